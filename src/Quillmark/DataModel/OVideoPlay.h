// The video plays of a video track:
// OVideoPlay (132): a play of a video asset, with the window it gives the
// streams it owns (none of its own);
// OMainVideoPlay (138): a play of the track's main video stream, whose
// streams are the track's;
// OAlternativeVideoPlay (133): a play of a story or angle stream, owning
// its audio and sub-picture streams (ordered by Stream Number) and,
// when asked for, a highlight stream;
// OAnglePlay (280) and OStoryPlay (281): the plays of angle and story
// streams, tied to the scenes they start and end in.
#pragma once

#include "OTrackPlay.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class OScene;
class OVideo;
class ooIterator;
class ooKey;
class ooOrderedList;

inline constexpr int32_t kOVideoPlayClassId = 132;
inline constexpr int32_t kOAlternativeVideoPlayClassId = 133;
inline constexpr int32_t kOMainVideoPlayClassId = 138;
inline constexpr int32_t kOAnglePlayClassId = 280;
inline constexpr int32_t kOStoryPlayClassId = 281;
inline constexpr int32_t kOAudioStreamClassId = 153;
inline constexpr int32_t kOSubPicStreamClassId = 154;
inline constexpr int32_t kOHighlightStreamClassId = 159;

inline constexpr uint32_t kOAlternativeVideoPlayAudioStreamsId = 0x20C033F4;
inline constexpr uint32_t kOAlternativeVideoPlaySubPicStreamsId = 0x20C033F5;
inline constexpr uint32_t kOAlternativeVideoPlayHighlightStreamId = 0x20C033F6;
// Sent, never stored: a story or angle play's highlight stream was made;
// it was taken away.
inline constexpr int32_t kOAlternativeVideoPlayHighlightMadeMessage = 0x20C0472D;
inline constexpr int32_t kOAlternativeVideoPlayHighlightRemovedMessage = 0x20C0472E;
// The streams' "Stream Number", the key of the stream lists.
inline constexpr uint32_t kOStreamNumberId = 0x56C03B60;

class OVideoPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OVideoPlay);

 public:
  // The play's video asset; null without data.
  OVideo* GetVideo();
  // The n-th sub-picture stream (counted from 1; the first for n of 1 or
  // less); null when there are fewer.
  ooObj* GetSubPicStreamAt(int32_t n);

  // With data, every owned audio, sub-picture and highlight stream is cut
  // to the play's window in the data's timecode.
  virtual void UpdateSubStreams();
  // A plain video play owns no streams.
  virtual ooIterator* GetAudioStreamIterator(ooKey* key, bool forward, int32_t start);
  virtual ooOrderedList* GetAudioStreamList();
  virtual ooIterator* GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start);
  virtual ooOrderedList* GetSubPicStreamList();
  virtual ooObj* GetHighlightStream();

  // The start applied again with its rules; a corrected start is
  // reported with the track's name.
  bool CheckValidity(message_action_t target) override;
  // Only video assets; anything else leaves the current data.
  ooObj* CheckData(ooObj* data) override;
  // The old asset's reader closed, the new one's opened.
  void DataChanged(ooObj* previous) override;
  CDuration ValidateDuration(const CDuration& record) override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void SyncFrameType() override;
  void UpdateDuration() override;
  // The play's share of the asset's bytes in thousands, with the packs'
  // overhead; 0 without data or whole seconds.
  int32_t GetPlaySize() override;
  // A timecode of the video file to the stream's time and back.
  CTimecode DataTimeToVideoTime(const CTimecode& time) override;
  CTimecode VideoTimeToDataTime(const CTimecode& time) override;
};

class OMainVideoPlay : public OVideoPlay {
  DM_PERSISTENT_CLASS(OMainVideoPlay);

 public:
  // The video track's reaction to new data or new file content: the
  // track shifts its scenes and streams to the main video's timecode.
  // The move of the play's start within the same data is carried by
  // UpdateDuration, which puts the first scene on the new start.
  void FollowMainVideo();
  // Refused with an error while the play is its stream's only play.
  bool CanRemove() override;
  void DataChanged(ooObj* previous) override;
  // The start on the nearest GOP, the end kept; refused when the start
  // cannot be aligned, the play leaves its stream's limit, or it would
  // cut away the track's second or last scene (or the track has none).
  CDuration ValidateDuration(const CDuration& record) override;
  // The angles' first plays take the play's start within the data; the
  // start in the video follows the data's own timecode.
  void SyncFrameType() override;
  // With validate, the start moves within the data instead.
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  void UpdateDuration() override;
  // A new file: the start on its GOPs, a play that ran to the old end
  // runs to the new one, a longer one is cut at the new end.
  void FitToData(bool flag, ooObj* object) override;
  void UpdateSubStreams() override;
  // The owning track's streams; null without a track.
  ooIterator* GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) override;
  ooOrderedList* GetAudioStreamList() override;
  ooIterator* GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) override;
  ooOrderedList* GetSubPicStreamList() override;
  ooObj* GetHighlightStream() override;
};

class OAlternativeVideoPlay : public OVideoPlay {
  DM_PERSISTENT_CLASS(OAlternativeVideoPlay);
  DM_PROPERTY_INTERFACE();

 public:
  // Both stream lists take their element classes (153, 154) and their
  // order (a short key on the Stream Number).
  void InitNew() override;

  // The own streams; the highlight stream as it is (never made here).
  ooOrderedList* GetAudioStreamList() override;
  ooOrderedList* GetSubPicStreamList() override;
  ooObj* GetHighlightStream() override;
  // PENDING: Plays III (iterators over the own streams).
  ooIterator* GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) override;
  ooIterator* GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) override;

  // PENDING: Plays III (the play in its scenes).
  virtual CTimecode PositionInScene();
  virtual void SyncSiblingStarts();
  virtual void UpdateStartSceneLinks();
  virtual void ClearSceneIcons();
  // PENDING: Plays III (the own audio streams).
  virtual bool AddAudioStream(ooObj* stream);
  virtual ooObj* CreateAudioStream();
  virtual bool CanAddAudioStream(ooObj* stream);
  virtual void AudioStreamAdded(ooObj* stream);
  virtual bool RemoveAudioStream(ooObj* stream);
  virtual bool RemoveAudioStreamNumber(int32_t number);
  virtual bool CanRemoveAudioStream(ooObj* stream);
  virtual void AudioStreamRemoved(ooObj* stream);
  virtual ooObj* GetAudioStream(int32_t number);
  // PENDING: Plays III (the own sub-picture streams).
  virtual bool AddSubPicStream(ooObj* stream);
  virtual ooObj* CreateSubPicStream();
  virtual bool CanAddSubPicStream(ooObj* stream);
  virtual void SubPicStreamAdded(ooObj* stream);
  virtual bool RemoveSubPicStream(ooObj* stream);
  virtual bool RemoveSubPicStreamNumber(int32_t number);
  virtual bool CanRemoveSubPicStream(ooObj* stream);
  virtual void SubPicStreamRemoved(ooObj* stream);
  virtual ooObj* GetSubPicStream(int32_t number);
  // PENDING: Plays III (the highlight stream).
  virtual ooObj* CreateHighlightStream();
  virtual bool CanCreateHighlightStream();
  virtual void HighlightStreamAdded(ooObj*) {}
  virtual bool RemoveHighlightStream();
  virtual bool HasHighlightStream();
  virtual void HighlightStreamRemoved(ooObj*) {}
  virtual bool HasSubStreamPlays();
  // PENDING: Plays III.
  virtual OScene* GetFirstScene();
  virtual OScene* GetLastScene();

  // PENDING: Plays III.
  bool CheckValidity(message_action_t target) override;
  void DataChanged(ooObj* previous) override;
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  int32_t GetPlaySize() override;
  CPropertyObject* CreateMaybeObject(uint32_t id) override;

 private:
  TZuzIDSwizzler<ooObj> mAudioStreams;
  TZuzIDSwizzler<ooObj> mSubPicStreams;
  TZuzIDSwizzler<ooObj> mHighlightStream;
};

class OAnglePlay : public OAlternativeVideoPlay {
  DM_PERSISTENT_CLASS(OAnglePlay);

 public:
  virtual void EndSceneLinksHook() {}
  // PENDING: Plays III (the angle play's scenes).
  virtual void UpdateEndSceneLinks();
  OScene* GetScene();
  CTimecode PositionInScene() override;
  void SyncSiblingStarts() override;
  void UpdateStartSceneLinks() override;
  OScene* GetFirstScene() override;
  OScene* GetLastScene() override;
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  void UpdateDuration() override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
};

class OStoryPlay : public OAlternativeVideoPlay {
  DM_PERSISTENT_CLASS(OStoryPlay);

 public:
  // PENDING: Plays III (the story play's scenes).
  CTimecode PositionInScene() override;
  void SyncSiblingStarts() override;
  OScene* GetFirstScene() override;
  OScene* GetLastScene() override;
};
