// CQuillmarkNavController: the application's base of the player
// controllers, over the engine's CNavController. It adds the object being
// previewed, the time where playing starts, the preparation thread that
// multiplexes a preview VOB while the player waits (the track module's
// CMuxThread, listened to while it exists), the names of temporary preview
// files, the warning VOBs shown when nothing playable exists, and the stop
// that tells the player to delete temporary files. The scenario, track and
// data controllers derive from it.
//
// Temporary preview files are "___<object>__<tick>_" with ".vob" and
// ".vof" in the project's Multiplexer Directory, or, when that is empty, in
// one private folder of this process (mode 0700, made on first use and
// removed with its files when the process ends). The player is told to
// delete on its stop only the files made for a preview, never a track's
// own VOB, information or out-list file.
//
// Threads: the controller lives on the user-interface thread (the object
// layer's engine thread). The preparation thread's progress is read from
// there by ShouldPlayNow; its end (29002 from its destructor) comes there
// too, since a finished self-deleting task is deleted on that thread.
// The player's 72134 (button activated) and 72135 (video ended) come on
// the player thread; their ButtonAction and ProcessNext read the data
// model and run navigation commands, so they are posted to the engine
// thread (in the order they came) and dropped when the controller is gone
// by then.
#pragma once

#include "NavController.h"

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CMuxThread;
class OColorPalette;
class OScene;
class ODataStream;
class OTrack;
class ooObj;

class CQuillmarkNavController : public CNavController {
 public:
  // Bytes of preparation the player waits for: ShouldPlayNow holds playing
  // back until the preparation thread's position passes it.
  static constexpr int64_t kPreparedBytesToPlay = 32768;
  // The byte range end that stands for the whole file.
  static constexpr int64_t kWholeFileEnd = (int64_t(1) << 62) - 1;
  // What a picture of the aspect ratio can show: 0 (4:3) normal (8), 1
  // (16:9) letterbox or wide (5), 2 (4:3 pan-scan) pan-scan or wide (6);
  // all four (15) for any other value.
  static int32_t CapableDisplayModeOfAspect(int32_t aspectRatio);

  CQuillmarkNavController();
  // Kills a running preparation thread and stops listening to it.
  ~CQuillmarkNavController() override;

  // ---- added virtual operations, in order --------------------------------------------
  // The object to preview (held; replaced only by a different one).
  // Subclasses take only the classes they play.
  virtual void SetPlayObject(ooObj* object);
  // The track being played; none here.
  virtual OTrack* GetCurrentTrack() { return nullptr; }
  // The start timecode becomes ConvertTime of the time.
  virtual void SetStartTimecode(const CTimecode& time);
  // The time unchanged here.
  virtual CTimecode ConvertTime(const CTimecode& time) { return time; }
  // A hook with one argument that no controller of this family uses.
  virtual void UnusedHook(void* /*argument*/) {}
  // The preparation thread ends: while a temporary preview plays, the
  // player is to delete its files when it stops; the thread is forgotten.
  virtual void PreparationFinished();
  // The resolution that chooses a warning VOB (0 NTSC, 1 PAL); 2 here,
  // which means none (the NTSC warning).
  virtual int32_t GetResolution();

  // ---- the engine's operations ---------------------------------------------------------
  // Kills the preparation thread (still listening: it is forgotten when
  // its end arrives); while a temporary preview plays, the player is to
  // delete its files; then the engine's stop.
  bool Stop() override;
  // True without a preparation thread, else once its position passes
  // kPreparedBytesToPlay.
  bool ShouldPlayNow() override;
  // 29002 from the preparation thread itself: PreparationFinished, true.
  // 72134 and 72135 off the engine thread (or while earlier ones wait
  // there) are posted to it, then go to the engine there. Anything else
  // goes to the engine.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // ---- services of the subclasses ----------------------------------------------------
  // Forgets an old preparation thread (killed, no longer listened to),
  // then makes a new one for the object and angle that writes the VOB and
  // VOB information files of the controller, and listens to it. The caller
  // gives it its span and starts it.
  CMuxThread* StartPreparation(ooObj* object, int32_t angle);
  // The start timecode plus the time the player has played.
  CTimecode GetCurrentTimecode();
  // Names the temporary preview files of the object as the VOB and VOB
  // information files; no out-list file is named (the preview makes none).
  // False without an object, or when no folder for them can be had.
  bool PrepareTemporaryVob(ooObj* object);
  // The track's own out-list (".olt") and information (".vof") files to
  // the player; false without a track.
  bool UseTrackMuxFiles(OTrack* track);
  // False only for the main angle (0) of a track without angles over the
  // whole track (its start to its end): that is multiplexed into the
  // track's own VOB; anything else into temporary preview files.
  bool NeedsTemporaryVob(OTrack* track, int32_t angle, const CDuration& range);
  // Plays the warning VOB of GetResolution, the place-holder one when the
  // place-holder flag is set, else the missing-VOB one, whole, through
  // the delayed play. A warning VOB that is not there is reported on the
  // "Simulation" page with its path, and nothing plays.
  void PlayWarningVob();

  ooObj* GetPlayObject() const;
  const CTimecode& GetStartTimecode() const { return mStartTimecode; }
  CMuxThread* GetPreparationThread() const { return mPreparationThread.load(); }
  bool IsTemporaryPreview() const { return mTemporaryPreview; }
  bool IsPlaceHolder() const { return mPlaceHolder; }

  // The private folder of temporary preview files (with a final "/"): made
  // on first use; empty when it cannot be made.
  static MString GetPrivatePreviewFolder();

 protected:
  // The multiplexing task StartPreparation makes (the track module's;
  // tests put a stand-in in its place).
  virtual CMuxThread* NewMuxThread(ooObj* object, int32_t angle);
  // The description of the track's stretch for a player of elementary
  // streams, into the engine's track structure (the multiplexer-list
  // generator's); true when it was described.
  virtual bool DescribeTrack(OTrack* track, int32_t angle, const CDuration& range);
  // What the shapes of the track's main video can show: aspect ratio 0
  // (4:3) normal (8), 1 (16:9) letterbox or wide (5), 2 (4:3 pan-scan)
  // pan-scan or wide (6); all four (15) without a track, video data or
  // for any other value.
  static int32_t CapableDisplayModeOf(OTrack* track);
  // The player's angle and video settings for the track: the video stream
  // of the engine's angle id (the main stream for 0, and for an angle the
  // track lacks, which sets the angle id back to 0), SetAngle, and the
  // resolution, encode and size type of the video data of its first play.
  // The stream, or null (nothing set) without a track, player or stream.
  ODataStream* PrepareTrackVideo(OTrack* track);
  // The audio coding type of the player's audio stream to the player: the
  // track's stream of that number for angle 0, else the stream the first
  // play of the angle's video carries.
  void PrepareTrackAudioType(OTrack* track, ODataStream* video);
  // The coding type of the first audio data of the audio stream (an
  // OAudioStream) to the player; nothing without one.
  void TellAudioType(ooObj* audioStream);
  // The 16 colours of the scene's palette to the player (the project's
  // default palette for a scene without one, read without linking it: a
  // preview changes nothing of the project, and so keeps the track's
  // multiplexed mark); nothing without a scene or player.
  void SendColorPalette(OScene* scene);
  // The palette's 16 colours, in order, to the player; nothing without a
  // palette or player.
  void SendPaletteColors(OColorPalette* palette);
  // The player is about to get files that are not a temporary preview's:
  // no temporary preview, and nothing to delete at the stop.
  void EndTemporaryPreview();

  TZuzSwizzler<ooObj> mPlayObject;
  CTimecode mStartTimecode;
  std::atomic<CMuxThread*> mPreparationThread{nullptr};
  bool mTemporaryPreview = false;
  bool mPlaceHolder = false;

 private:
  // Kills the thread, stops listening to it and forgets it.
  void DropPreparation();
  // Posts the player's report to the engine thread; false when it is to
  // be handled at once (on the engine thread with nothing of the kind
  // waiting, or with no engine thread named).
  bool PostPlayerReport(int32_t message);

  // The player's reports posted and not yet run. The posts hold it weakly:
  // it goes with the controller, and a post that runs later does nothing.
  std::shared_ptr<std::atomic<int32_t>> mPostedReports = std::make_shared<std::atomic<int32_t>>(0);
};
