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
  // PENDING: Streams II (synchronisation and the first data).
  bool SetSynchronization(uint8_t synchronization);
  bool HasLanguage();
  ooObj* GetFirstAudioData();

  // PENDING: Streams II (audio compatibility and languages).
  virtual bool IsCompatibleAudio(OAudioStream* other);
  virtual bool HasSameLanguage(OAudioStream* other);

  // PENDING: Streams II (audio plays).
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
  bool RemoveThisSelf() override;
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
  // PENDING: Streams III (display mode against the track's video).
  bool SetDisplayMode(uint8_t mode, bool validate);
  uint8_t ValidateDisplayMode(uint8_t mode);
  bool SetLanguage(const MString& language);
  bool IsWideVideo();
  bool IsPanScanVideo();
  bool IsLetterboxPermitted();
  // PENDING: Streams IV (the sub-pictures under a highlight at the time:
  // their common span and whether the last has a display stop).
  static bool CheckHighlightSubPics(ooList* streams, const CTimecode& time, CDuration& span, bool& hasStop);

  // PENDING: Streams III (sub-picture plays, display modes, languages).
  virtual void RemoveAllPlays();
  virtual ooObj* GetSubPicAt(const CTimecode& time);
  virtual ooObj* GetSubPicAtIndex(int32_t index);
  virtual void Refresh();
  virtual void SetDefaultDisplayMode();
  virtual bool CoversEitherTime(const CTimecode& first, const CTimecode& second);
  virtual bool IsCompatibleSubPic(OSubPicStream* other);
  virtual bool HasSameLanguage(OSubPicStream* other);

  // PENDING: Streams III.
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
  uint8_t mDisplayMode = 0;
  char16_t mLanguage[256] = {};
};

class OHighlightStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OHighlightStream);

 public:
  // Element class 136.
  OHighlightStream();

  // PENDING: Streams IV (highlights fitted to their sub-pictures).
  OPlayReference* CreateHighlightAt(const CTimecode& time);
  OSubPicStream* GetAlignmentSubPicStream();
  void AlignHighlights();
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  bool CheckValidity(message_action_t target) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
};
