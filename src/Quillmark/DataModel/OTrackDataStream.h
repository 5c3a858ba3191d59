// The streams of a track, ordered lists of plays sorted by their start
// time in the video:
// OTrackDataStream (152): what every track stream adds (its Stream Number
// among the track's streams of its kind, its valid span, its bounding
// video play);
// OImageStream (155): a stream of pictures with a span in track time;
// OWebStream (165): the track's web stream;
// OAudioStream (153): audio plays, with the stream's language and
// synchronisation;
// OSubPicStream (154): sub-picture plays, with display mode and language;
// OHighlightStream (159): the button highlights of a track.
// The video streams are in OVideoStream.h, the still streams in
// OStillStream.h.
#pragma once

#include "dmPersistentClass.h"

#include "ODataStream.h"

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"

#include <cstdint>

class OScene;
class ooList;
class OTrack;
class OVideoPlay;

inline constexpr int32_t kOImageStreamClassId = 155;
inline constexpr int32_t kOWebStreamClassId = 165;

inline constexpr uint32_t kOAudioStreamLanguageId = 0xB4C03BC5;
inline constexpr uint32_t kOAudioStreamSynchronizationId = 0x52C03BC6;
inline constexpr uint32_t kOSubPicStreamDisplayModeId = 0x52C03C28;
inline constexpr uint32_t kOSubPicStreamLanguageId = 0xB4C03C29;

class OTrackDataStream : public ODataStream {
  DM_PERSISTENT_CLASS(OTrackDataStream);
  DM_PROPERTY_INTERFACE();

 public:
  int16_t GetStreamNumber() const { return mStreamNumber; }
  // The nearest track above the stream; null when none.
  OTrack* GetTrack();
  // Through ValidateStreamNumber; true when the stored number changed
  // (OnStreamNumberChanged, notified, marked dirty).
  bool SetStreamNumber(int16_t number);

  // The video play that bounds the stream: the story or angle play above
  // it, else the track's main video play; null when neither; held.
  virtual OVideoPlay* GetVideoPlay();
  // The span of video time in which plays may start: the bounding play's
  // span in its data's timecode (false when it has no data); without one
  // the track's span (false for the track's main stream itself and
  // outside a track).
  virtual bool GetValidDuration(CDuration& duration);
  virtual int16_t ValidateStreamNumber(int16_t number);
  virtual void OnStreamNumberChanged();
  // The estimated size of the stream's data in kilobytes: 0 here.
  virtual int32_t GetDataSize();
  // A scene of the track was added or changed: nothing here.
  virtual void UpdateForScene(OScene* scene);

  // The track's resolution, drop type and data start time; the base's
  // answers outside a track.
  resolution_t GetResolution() override;
  drop_nondrop_t GetDropType() override;
  CTimecode GetDropOrigin() override;
  // Inside a story or angle play with data, from the track's time line to
  // the play's data (a time before the play stays) and back; else the
  // time itself.
  CTimecode ToVideoTime(const CTimecode& time) override;
  CTimecode ToTrackTime(const CTimecode& time) override;
  // The base's check, then the time moves into an enclosing story or
  // angle play's data; refused (with an error) when the data's resolution
  // is not the track's.
  bool CheckData(ooObj* data, CTimecode& time) override;
  // The base's check, then a play must start within the valid span (end
  // included) when there is one, else an error.
  bool CheckPlay(OPlayReference* play) override;
  // Every play added or removed clears the track's Multiplexed.
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  // On a still menu track the first play whatever the time.
  OPlayReference* GetPlayAt(const CTimecode& time) override;

 private:
  int16_t mStreamNumber = 0;
};

class OImageStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OImageStream);

 public:
  // The span the stream occupies in track time: its valid span here (the
  // main video stream answers its own).
  virtual bool GetTrackDuration(CDuration& duration);
};

class OWebStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OWebStream);
};

class OAudioStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OAudioStream);
  DM_PROPERTY_INTERFACE();

 public:
  // Element class 131, Language "Not Specified", Synchronization 1.
  OAudioStream();

  MString GetLanguage() const;
  bool GetSynchronization() const { return mSynchronization != 0; }
  // Stores a new name (every name is valid), tells the owning track when
  // asked, then notifies and marks the member dirty; false when unchanged.
  bool SetLanguage(const MString& language, bool tellTrack = false, bool validate = true);
  // Stores the byte as given; false when unchanged.
  bool SetSynchronization(uint8_t synchronization);
  // A language other than "Not Specified".
  bool HasLanguage();
  // The data of the first play; null when empty or without data.
  ooObj* GetFirstAudioData();

  // True for a null stream; else the same language, and this stream's
  // first audio the same audio as the other's (false without audio).
  virtual bool IsCompatibleAudio(OAudioStream* other);
  // True for a null stream; else the Language names are equal.
  virtual bool HasSameLanguage(OAudioStream* other);

  // Audio assets (91 to 94) only, none on a default track. New audio goes
  // behind the last play; DTS only on streams 1 to 4; on an empty stream
  // it is placed by its own timecodes against the video, or at the video
  // play's start. A synchronised play on a video track whose audio starts
  // before the video begins as far into its data as the video is later.
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  void SetPlayStart(OPlayReference* play, const CTimecode& time) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  bool IsCompatibleWith(ODataStream* other) override;
  int32_t GetDataSize() override;
  bool CheckValidity(message_action_t target) override;
  // Refused inside a story or angle; else the track removes the stream.
  bool RemoveThisSelf() override;
  // After a paste (not an import) the stream is numbered the track's count.
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  char16_t mLanguage[256] = {};
  uint8_t mSynchronization = 1;
};

class OSubPicStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OSubPicStream);
  DM_PROPERTY_INTERFACE();

 public:
  // Element class 134, Display Mode 0, Language "Not Specified".
  OSubPicStream();

  int32_t GetDisplayMode() const { return mDisplayMode; }
  MString GetLanguage() const;
  // The display mode as a stream chooser shows it: "4:3" on a 4:3 track
  // (and outside a track), else "(Wide)", "(Wide & Letter)" ...
  MString GetDisplayModeText();
  // Through ValidateDisplayMode when asked; the track hears of a change
  // when asked; false when unchanged.
  bool SetDisplayMode(uint8_t mode, bool runHook = false, bool validate = false);
  // A 4:3 track takes only 0, a wide one anything but 0 (an error, and the
  // stored mode stays); without a track any mode.
  uint8_t ValidateDisplayMode(uint8_t mode);
  // As the audio stream's; the track hears of a change when asked.
  bool SetLanguage(const MString& language, bool tellTrack = false, bool validate = true);
  bool HasLanguage();
  bool IsWideVideo();
  bool IsPanScanVideo();
  bool IsLetterboxPermitted();
  // The sub-pictures a highlight at the track time lies over, one per
  // stream of the list in order until one fails: each must start within
  // the track's scene at the time, start by force and show no fade,
  // scroll or wipe. Fills their common stretch within the scene (in track
  // time) and whether the last one examined has a display stop; false
  // after the errors.
  static bool CheckHighlightSubPics(ooList* streams, const CTimecode& time, CDuration& span, bool& hasStop);

  virtual void RemoveAllPlays();
  // The sub-picture of the play at the time, of the play at the index.
  virtual ooObj* GetSubPicAt(const CTimecode& time);
  virtual ooObj* GetSubPicAtIndex(int32_t index);
  // Nothing.
  virtual void Refresh();
  // The mode that suits the aspect ratio: 4:3 Normal, 16:9 Wide/Letter,
  // 4:3 pan-scan Wide/Pan; other values change nothing.
  virtual void SetDefaultDisplayMode(int32_t aspectRatio);
  // Whether either time lies on a play (first and last frame included).
  virtual bool CoversEitherTime(const CTimecode& first, const CTimecode& second);
  virtual bool IsCompatibleSubPic(OSubPicStream* other);
  virtual bool HasSameLanguage(OSubPicStream* other);

  // Sub-pictures (100) only, none on a default track; the first
  // forced-start one on an empty stream starts with its scene. A drop on a
  // play whose sub-picture has a display stop replaces its data, else a
  // new play goes in. The track may move or refuse the time (MapTime); a
  // still menu holds one play. The program chains re-derive their
  // sub-picture entries when the stream gets its first play or loses its
  // last. A sub-picture without display stop lasts to its scene's end.
  OPlayReference* DropData(int32_t classId, int32_t objectId, const CTimecode& time) override;
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  bool CheckFormat(ooObj* data) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  OPlayReference* GetPlayAt(const CTimecode& time) override;
  bool IsCompatibleWith(ODataStream* other) override;
  int32_t GetDataSize() override;
  void UpdateForScene(OScene* scene) override;
  bool CheckValidity(message_action_t target) override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  // The program chains that play the track derive their sub-picture
  // entries again.
  void ResetProgramChains();

  uint8_t mDisplayMode = 0;
  char16_t mLanguage[256] = {};
};

class OHighlightStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OHighlightStream);

 public:
  // Element class 136.
  OHighlightStream();

  // A new highlight at the track time, fitted to its sub-pictures and
  // given the button groups the track's aspect ratio (and, for 4:3
  // pan-scan, its Display Mode) asks for; held. Null when refused.
  OPlayReference* CreateHighlightAt(const CTimecode& time);
  // Sub-picture stream 1 of the story or angle play around the stream,
  // else of the track; null when there is none.
  OSubPicStream* GetAlignmentSubPicStream();
  // The highlights in time order take the stretches of the forced-start
  // sub-pictures of the alignment stream in time order; with fewer
  // sub-pictures than highlights nothing moves (a warning).
  void AlignHighlights();
  // A pasted highlight is taken in as an added one: the track is to be
  // multiplexed again and the cells of its scene reach it.
  void HighlightPasted(OPlayReference* play);

  // Highlight plays only, fitted to the sub-pictures under their start:
  // the common stretch, its Has Stop and the picture's screen size.
  bool CheckPlay(OPlayReference* play) override;
  // The cells that play the highlight's scene get or keep its menu.
  void PlayAdded(OPlayReference* play) override;
  // Every highlight is validated on the same page.
  bool CheckValidity(message_action_t target) override;
  // The Stream Number is not shown.
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
};
