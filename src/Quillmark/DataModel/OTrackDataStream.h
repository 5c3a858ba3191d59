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

  // PENDING: Streams I (the bounding play and span, the number's hooks).
  virtual OVideoPlay* GetVideoPlay();
  virtual bool GetValidDuration(CDuration& duration);
  virtual int16_t ValidateStreamNumber(int16_t number);
  virtual void OnStreamNumberChanged();
  virtual int32_t GetDataSize();
  virtual void UpdateForScene(OScene* scene);

  // PENDING: Streams I (the track's format, times and checks).
  drop_nondrop_t GetDropType() override;
  CTimecode GetDropOrigin() override;
  CTimecode ToVideoTime(const CTimecode& time) override;
  CTimecode ToTrackTime(const CTimecode& time) override;
  bool CheckData(ooObj* data, const CTimecode& time) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  OPlayReference* GetPlayAt(const CTimecode& time) override;
  resolution_t GetResolution() override;

 private:
  int16_t mStreamNumber = 0;
};

class OImageStream : public OTrackDataStream {
  DM_PERSISTENT_CLASS(OImageStream);

 public:
  // PENDING: Streams I (the span in track time).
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
  // PENDING: Streams II (language, synchronisation and the first data).
  bool SetLanguage(const MString& language);
  bool SetSynchronization(uint8_t synchronization);
  bool HasLanguage();
  ooObj* GetFirstAudioData();

  // PENDING: Streams II (audio compatibility and languages).
  virtual bool IsCompatibleAudio(OAudioStream* other);
  virtual bool HasSameLanguage(OAudioStream* other);

  // PENDING: Streams II (audio plays).
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;
  bool CheckData(ooObj* data, const CTimecode& time) override;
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
  // PENDING: Streams III (display mode against the track's video).
  bool SetDisplayMode(uint8_t mode, bool validate);
  uint8_t ValidateDisplayMode(uint8_t mode);
  bool SetLanguage(const MString& language);
  MString GetDisplayModeText();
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
  bool CheckData(ooObj* data, const CTimecode& time) override;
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
