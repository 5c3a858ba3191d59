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

class ODataFace;
class ODataStream;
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

 protected:
  // The play's share of the data's bytes in thousands over the whole
  // seconds given (both above 0), with the packs' overhead.
  int32_t EstimatePlaySize(ODataFace* face, int64_t dataSeconds, int64_t playSeconds);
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
  ooIterator* GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) override;
  ooIterator* GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) override;

  // The start in the video the play takes in the scene; a bare
  // alternative play keeps its current start.
  virtual CTimecode PositionInScene(OScene* scene);
  virtual void SyncSiblingStarts();
  virtual void UpdateStartSceneLinks();
  // The icons of the angle scenes from the first to the last covered
  // scene are drawn again.
  virtual void ClearSceneIcons();

  // The own audio streams, numbered 1 to the count without gaps: a stream
  // is added when its number is free (null when refused) and takes the
  // language of the track's stream of its number; a removal moves the
  // numbers above it down by one.
  virtual ooObj* AddAudioStream(ooObj* stream);
  virtual ooObj* CreateAudioStream(int32_t number);
  virtual bool CanAddAudioStream(ooObj* stream);
  virtual void AudioStreamAdded(ooObj* stream);
  virtual bool RemoveAudioStream(ooObj* stream);
  virtual bool RemoveAudioStreamNumber(int32_t number);
  virtual bool CanRemoveAudioStream(ooObj* stream);
  virtual void AudioStreamRemoved(ooObj* stream);
  // The own stream of the number, made when missing with create.
  virtual ooObj* GetAudioStream(int32_t number, bool create = false);
  int32_t GetAudioStreamCount();
  // The sub-picture family: the first stream brings the highlight stream,
  // the last one takes it away.
  virtual ooObj* AddSubPicStream(ooObj* stream);
  virtual ooObj* CreateSubPicStream(int32_t number);
  virtual bool CanAddSubPicStream(ooObj* stream);
  virtual void SubPicStreamAdded(ooObj* stream);
  virtual bool RemoveSubPicStream(ooObj* stream);
  virtual bool RemoveSubPicStreamNumber(int32_t number);
  virtual bool CanRemoveSubPicStream(ooObj* stream);
  virtual void SubPicStreamRemoved(ooObj* stream);
  virtual ooObj* GetSubPicStream(int32_t number, bool create = false);
  int32_t GetSubPicStreamCount();
  // The highlight stream: made (with at least one own sub-picture stream)
  // and removed with a commit and a notice to the listeners.
  virtual ooObj* CreateHighlightStream();
  virtual bool CanCreateHighlightStream();
  virtual void HighlightStreamAdded(ooObj*) {}
  virtual bool RemoveHighlightStream();
  virtual bool HasHighlightStream();
  virtual void HighlightStreamRemoved(ooObj*) {}
  // Whether an own stream or the highlight stream holds a play.
  virtual bool HasSubStreamPlays();
  // The first and last covered scene; a bare alternative play answers the
  // scene at its start and no last scene.
  virtual OScene* GetFirstScene();
  virtual OScene* GetLastScene();

  // Whether the first covered scene starts a non-seamless angle block.
  bool IsNonSeamlessAngle();
  // The play moved to the scene's time; ended at it; its angle scene's
  // icon cleared and its sub-picture plays re-fitted there.
  void MoveToScene(OScene* scene);
  void EndAtScene(OScene* scene);
  void RefreshAtScene(OScene* scene);

  // In a non-seamless angle the own streams the track can play, and the
  // highlight stream, are checked too.
  bool CheckValidity(message_action_t target) override;
  void DataChanged(ooObj* previous) override;
  // The start on the nearest GOP, the end kept.
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  // The track-play check, then the start the scene in effect there gives.
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  // As a video play's, with lengths under a second counted as one second.
  int32_t GetPlaySize() override;
  CPropertyObject* CreateMaybeObject(uint32_t id) override;

 protected:
  // The story or angle stream above the play and its number (0 without).
  ODataStream* GetAlternativeStream();
  int16_t GetAlternativeNumber();

 private:
  TZuzIDSwizzler<ooObj> mAudioStreams;
  TZuzIDSwizzler<ooObj> mSubPicStreams;
  TZuzIDSwizzler<ooObj> mHighlightStream;
};

class OAnglePlay : public OAlternativeVideoPlay {
  DM_PERSISTENT_CLASS(OAnglePlay);

 public:
  virtual void EndSceneLinksHook() {}
  // The scenes after the last covered one up to the one in effect at the
  // end get angle scenes; the ones past it lose theirs.
  virtual void UpdateEndSceneLinks();
  // The first covered scene.
  OScene* GetScene();
  // True in a seamless block, and while the play covers no scene.
  bool IsSeamlessAngle();
  // The record's end on the last frame of the scene, or of the latest
  // earlier scene the video fills; the current record when none can.
  CDuration FitEndToScene(OScene* scene, const CDuration& record);
  CTimecode PositionInScene(OScene* scene) override;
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
  CTimecode PositionInScene(OScene* scene) override;
  void SyncSiblingStarts() override;
  OScene* GetFirstScene() override;
  OScene* GetLastScene() override;
};
