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

  // The first play in start order (held); null when empty.
  OVideoPlay* GetFirstVideoPlay();
  // Whether some play's asset carries captions in field one (else field
  // two): the asset's switches, or with fromFile its video file's own.
  bool HasLine21(bool fieldOne, bool fromFile);
  // Video assets (95) only; the plays' size estimates summed; every play
  // validated.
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
  // One play: a second is refused ("Two video plays in one stream is not
  // allowed." when made by class, silently on the play path); it starts
  // at the asset's own start. The valid span is the first play's data's
  // whole record (false without data); the track span is the play's
  // record at its start in the video (false without a play).
  ooObj* CreateChild(int32_t classId) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  bool GetValidDuration(CDuration& duration) override;
  bool GetTrackDuration(CDuration& duration) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

  // The whole stream made the source's: its stored members and its plays,
  // which leave the source; this stream's old plays go to the trash.
  void AssignFrom(OMainVideoStream* source);
};

class OAlternativeVideo : public OVideoStream {
  DM_PERSISTENT_CLASS(OAlternativeVideo);

 public:
  // Element class 133.
  OAlternativeVideo();

  // A scene linked to the play running through it; the plays' own audio,
  // sub-picture and highlight streams made or removed by number.
  virtual void AddSceneLink(OScene* scene);
  virtual void AddAudioStreamNumber(int32_t number);
  virtual void RemoveAudioStreamNumber(int32_t number);
  virtual void AddSubPicStreamNumber(int32_t number);
  virtual void RemoveSubPicStreamNumber(int32_t number);
  virtual void CreateHighlightStreams();
  virtual void RemoveHighlightStreams();

  // Alternative video plays only; the plays' sizes summed; the track
  // removes the stream.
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
  // Story plays start at a scene free of angles and give story scenes to
  // the scenes their data outlasts.
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  bool GetValidDuration(CDuration& duration) override;
};

class OAngle : public OAlternativeVideo {
  DM_PERSISTENT_CLASS(OAngle);

 public:
  // Angle plays fill a scene free of stories and give angle scenes to the
  // scenes they last through.
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  void UpdateForScene(OScene* scene) override;
};
