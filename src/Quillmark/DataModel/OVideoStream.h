// The video streams of a video track:
// OVideoStream (156): a stream of video plays;
// OMainVideoStream (157): the track's main video, one play at the asset's
// own start time, which bounds every other stream of the track;
// OAlternativeVideo (137): a stream of alternative video plays, each with
// its own audio, sub-picture and highlight streams;
// OStory (160) and OAngle (161): the story and angle streams, numbered
// among their kind by the track.
#pragma once

#include "OTrackDataStream.h"

#include <cstdint>

inline constexpr int32_t kOVideoStreamClassId = 156;
inline constexpr int32_t kOMainVideoStreamClassId = 157;
inline constexpr int32_t kOAlternativeVideoClassId = 137;
inline constexpr int32_t kOStoryClassId = 160;
inline constexpr int32_t kOAngleClassId = 161;

class OVideoStream : public OImageStream {
  DM_PERSISTENT_CLASS(OVideoStream);

 public:
  // Element class 132.
  OVideoStream();

  // Whether a play's video has Line21 captions in the field: the asset's
  // switch, or with fromFile its video file's (the first play that has
  // them answers).
  bool HasLine21(bool fieldOne, bool fromFile);
  // PENDING: Streams V (video plays, sizes and checks).
  OVideoPlay* GetFirstVideoPlay();
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;
  int32_t GetDataSize() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
};

class OMainVideoStream : public OVideoStream {
  DM_PERSISTENT_CLASS(OMainVideoStream);

 public:
  // PENDING: Streams V (one play at the asset's own start).
  ooObj* CreateChild(int32_t classId) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

  // The span the track's other streams may use: the whole data of the
  // first play in its own timecode; false without a play or its data.
  bool GetValidDuration(CDuration& duration) override;
  // The first play's span placed in the video (from its Start Time To
  // Video); false without a play.
  bool GetTrackDuration(CDuration& duration) override;
};

class OAlternativeVideo : public OVideoStream {
  DM_PERSISTENT_CLASS(OAlternativeVideo);

 public:
  // Element class 133.
  OAlternativeVideo();

  // PENDING: Streams VI (scene links and the plays' own streams).
  virtual void AddSceneLink(OScene* scene);
  virtual void AddAudioStreamNumber(int32_t number);
  virtual void RemoveAudioStreamNumber(int32_t number);
  virtual void AddSubPicStreamNumber(int32_t number);
  virtual void RemoveSubPicStreamNumber(int32_t number);
  virtual void CreateHighlightStreams();
  virtual void RemoveHighlightStreams();

  // PENDING: Streams VI.
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  int32_t GetDataSize() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  bool RemoveThisSelf() override;
};

class OStory : public OAlternativeVideo {
  DM_PERSISTENT_CLASS(OStory);

 public:
  // PENDING: Streams VI (story plays start at their scene).
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  bool GetValidDuration(CDuration& duration) override;
};

class OAngle : public OAlternativeVideo {
  DM_PERSISTENT_CLASS(OAngle);

 public:
  // PENDING: Streams VI (angle plays fill their scenes).
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  void UpdateForScene(OScene* scene) override;
};
