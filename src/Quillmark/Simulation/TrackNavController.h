// CTrackNavController: the player controller that previews one track in
// the simulation window, without navigation. It plays the track's
// multiplexed VOB whole when that exists and the preview starts at the
// track's start, or else multiplexes the track (or its part from the start
// time) for the preview: into the track's own files for the whole track's
// main angle, otherwise into temporary preview files; a player of
// elementary streams gets the track described instead. The user steps
// through the track's audio streams, the sub-picture streams that suit the
// display shape, and the angles of the scene now playing. Streams are
// chosen by their numbers in the track (StreamSelection.h).
//
// Threads: the user-interface thread (the object layer's engine thread);
// the preparation thread is the only worker.
#pragma once

#include "QuillmarkNavController.h"

#include "Duration.h"
#include "Timecode.h"

#include <cstdint>

class OTrack;

class CTrackNavController : public CQuillmarkNavController {
 public:
  // The text on the "Simulation" page when a track is multiplexed for a
  // preview.
  static constexpr const char16_t* kNotMultiplexedText = u"The track is not multiplexed. Multiplex track...";

  CTrackNavController();
  ~CTrackNavController() override;

  // ---- the engine's operations, in slot order ----------------------------------------
  // From the track's main video (CapableDisplayModeOf).
  int32_t GetCapableDisplayMode() override;
  // A new shape is stored and, with a player, the sub-picture stream is
  // chosen again for it and the shape passed on. No system parameter.
  void SetDisplayMode(decoder_tv_shape_t mode) override;
  // The engine's settings, then the track's video, angle block type and
  // audio coding type.
  void PrepareSettings() override;
  // The colours of the track's first scene's palette.
  void PrepareColorPalette() override;
  // The track's VOB whole when it is ready and the player reads VOB data;
  // else a preview multiplexed for the player, played once enough is
  // made. False when nothing could be set up (no warning VOB here).
  bool Play() override;
  // At the end of a cell played in another angle: back to the main angle,
  // true. Else the engine's.
  bool ProcessNext() override;
  // The next angle of the scene now playing.
  void NextAngle() override;
  void NextAudioSelf() override;
  void NextSubPicSelf() override;
  // The track's alternative angles plus 1; 1 without a track.
  uint32_t GetAngleCount() override;
  // The player changes angle in the track's ready VOB; otherwise playing
  // starts again from the current time in the new angle.
  void SwitchAngle() override;
  // Stream n, or 1 past the track's count.
  void SetAudioId(unsigned long id) override;
  // The first stream from n that suits the display shape.
  void SetSubPicId(unsigned long id) override;
  // The track's first scene is on a still-show track that is not a
  // still-menu track.
  bool IsStillShowPlay() override;

  // ---- the base controller's -----------------------------------------------------------
  // Only a track is taken; its start becomes the start timecode.
  void SetPlayObject(ooObj* object) override;
  OTrack* GetCurrentTrack() override;
  // A still track: a zero time of the start timecode's frame type; other
  // tracks convert; unchanged without a track.
  CTimecode ConvertTime(const CTimecode& time) override;
  // The track's resolution; 2 (none) without a track or video data.
  int32_t GetResolution() override;

  // ---- services -------------------------------------------------------------------------
  // The track is marked multiplexed and its own VOB is there (a mark whose VOB is missing is cleared), and either a
  // still show or previewed from the track's start.
  bool IsTrackVobReady(OTrack* track);
  // Sets up the preparation of the preview: the track described for a
  // player of elementary streams, or a multiplexing task started for a
  // player of VOB data. False for a track with place holders, without a
  // player, or when nothing started.
  bool MultiplexTrackForPreview(OTrack* track);
  // From the start timecode to the track's end, or, in an angle, to the
  // end of that angle's play at the start.
  CDuration GetPreviewRange(OTrack* track);
};
