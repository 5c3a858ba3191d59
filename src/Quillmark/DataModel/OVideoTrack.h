// OVideoTrack (183): a track of video: its main video stream, its story
// and angle streams (owned lists in Stream Number order) and the Divx
// settings of its multiplexer list.
#pragma once

#include "OTrack.h"

#include <cstdint>

class OMainVideoStream;
class OTrackGroup;

inline constexpr int32_t kOVideoTrackClassId = 183;

inline constexpr uint32_t kOVideoTrackVideoStreamId = 0x20C0477C;
inline constexpr uint32_t kOVideoTrackStoriesId = 0x20C0477D;
inline constexpr uint32_t kOVideoTrackAnglesId = 0x20C0477E;
inline constexpr uint32_t kOVideoTrackDivxId = 0x52C0477F;
inline constexpr uint32_t kOVideoTrackDivxIntervalId = 0x5AC04780;

class OVideoTrack : public OTrack {
  DM_PERSISTENT_CLASS(OVideoTrack);
  DM_PROPERTY_INTERFACE();

 public:
  // The track's defaults, Divx 0, Divx Interval 2, and the story and angle
  // lists.
  void InitNew() override;

  bool GetDivx() const { return mDivx != 0; }
  uint16_t GetDivxInterval() const { return uint16_t(mDivxInterval); }

  // The main video stream (made when missing).
  virtual OMainVideoStream* GetMainVideoStream();
  // The story and angle lists (made when missing), their counts and the
  // stream of a Stream Number (null when none).
  ooOrderedList* GetStoryList() override;
  ooOrderedList* GetAngleList() override;
  int32_t GetStoryCount() override;
  int32_t GetAngleCount() override;
  OStory* GetStory(int32_t number) override;
  OAngle* GetAngle(int32_t number) override;
  virtual ooIterator* GetStoryIterator(ooKey* key, bool forward, int32_t start);
  virtual ooIterator* GetAngleIterator(ooKey* key, bool forward, int32_t start);
  // The 0-based position in the list; -1 when it is not there.
  virtual int32_t GetStoryIndex(OStory* story);
  virtual int32_t GetAngleIndex(OAngle* angle);

  // A track for the video asset: named "<asset>-t" (made unique), in the
  // folder, its one main play at the asset's own start; the asset's file
  // committed (engine thread only); held.
  static OVideoTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // Called by the main video play when the main video moved or changed:
  // with refreshOnly the scenes only draw their icons again; otherwise
  // every scene and every audio, sub-picture and highlight play moves by
  // the track's start less the first scene's time (audio streams keep
  // their Synchronization). Stories and angles stay.
  void ShiftWithMainVideo(bool refreshOnly);
  // The last scene holding an angle or story scene linked to the play.
  OScene* FindSceneOfAlternativePlay(OPlayReference* play);
  // Whether the scene keeps 0.4 second from its neighbours and from the
  // track's ends (true while the track has no scene); each fault is
  // reported.
  bool CheckSceneSpacing(OScene* scene);
  // The length of a scene from the time to the track's end, its last
  // frame included.
  CTimecode LengthToEnd(const CTimecode& time);
  // The asset made the main video through a fresh stream whose play the
  // track's own stream takes over (SetMainVideoStream: the stream's
  // members and plays, Multiplexed cleared, 0x20C0477C sent).
  virtual bool SetMainVideoData(ooObj* data);
  virtual bool SetMainVideoStream(OMainVideoStream* stream);
  virtual OMainVideoStream* ValidateMainVideoStream(OMainVideoStream* stream);
  virtual void OnMainVideoStreamChanged();
  // Stories: at most 8, numbered count + 1; a removal drops their story
  // scenes, then the higher numbers move down (0x20C04786, 0x20C04787).
  virtual bool AddStory(OStory* story);
  virtual bool CanAddStory(OStory* story);
  virtual void OnStoryAdded(OStory* story);
  virtual bool RemoveStory(OStory* story);
  virtual bool CanRemoveStory(OStory* story);
  virtual void OnStoryRemoved(OStory* story);
  virtual void OnStoryPlayRemoved(OStory* story, OPlayReference* play);
  // Angles, as the stories (0x20C04788, 0x20C04789); an angle made for
  // data that yields no play is removed again.
  virtual OAngle* CreateAngleForData(ooObj* data);
  virtual bool AddAngle(OAngle* angle);
  virtual bool CanAddAngle(OAngle* angle);
  virtual void OnAngleAdded(OAngle* angle);
  virtual bool RemoveAngle(OAngle* angle);
  virtual bool CanRemoveAngle(OAngle* angle);
  virtual void OnAngleRemoved(OAngle* angle);
  virtual void OnAnglePlayRemoved(OAngle* angle, OPlayReference* play);
  // Divx: switched on, the interval follows the main play's length; an
  // interval keeps its low 16 bits and is never below 2.
  bool SetDivx(uint8_t divx);
  bool SetDivxInterval(uint32_t interval);
  void UpdateDivxInterval();
  uint32_t ValidateDivxInterval(uint32_t interval);
  uint32_t ComputeDivxInterval();

  // The main stream is the main video stream.
  ODataStream* GetMainStream() override;
  // A video track can carry everything.
  bool IsTimedLikeVideo() override { return true; }
  bool PlaysVideoFiles() override { return true; }
  bool IsVideoTrackKind() override { return true; }
  bool CanHaveAngles() override { return true; }
  bool CanHaveAudioStreams() override { return true; }
  bool CanHaveSubPicStreams() override { return true; }
  bool CanHaveHighlights() override { return true; }

  // Stories and angles made and numbered; views show 0 the main stream,
  // 1 the stories, 2 the angles, 3 the audio and 4 the sub-picture
  // streams, 5 the highlight stream; stories and angles leave through
  // the track. The data counts the main video and the angles (not the
  // stories); the disc needs twice the bytes, three times with angles.
  OStory* CreateStory() override;
  OAngle* CreateAngle() override;
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  bool RemoveChild(ooObj* child) override;
  int32_t GetDataSize() override;
  uint64_t GetDataBytes() override;
  uint64_t GetRequiredDiskSpace() override;
  // The main video stream's first play and its data; null when none.
  OVideoPlay* GetMainVideoPlay() override;
  ooObj* GetMainData() override;
  // The main video, every scene, every angle and every story are checked
  // (all of them, so that one pass lists every fault); the scenes correct
  // their times without deciding the answer.
  bool CheckValidity(message_action_t target) override;
  // The whole check with the one scene in place of every scene.
  bool ValidateForScene(OScene* scene, message_action_t target) override;
  // An error, false, when the track has a main video play and no scene
  // on its start (none at all, or a first scene later).
  bool CheckFirstScene(message_action_t target);
  bool CheckTree(message_action_t target) override;
  // A place-holder main video puts the scenes on its scene breaks again
  // (the first scene stays); otherwise as every track.
  void RefreshScenes() override;
  // The readers of the main video and of every angle play's video; story
  // videos are not opened.
  void OpenDataFiles() override;
  void CloseDataFiles() override;
  // Stories and angles follow the track's streams: numbers, languages,
  // display modes and highlight streams reach every play. Scenes are
  // placed on the main video (AddSceneAt and GetSceneTime count from the
  // main data's start) and kept 0.4 second apart; times snap to the
  // video's GOPs by mode (kAlignGop...) through the video offset.
  void OnAudioStreamAdded(OAudioStream* stream) override;
  bool RemoveAudioStream(OAudioStream* stream) override;
  void OnAudioStreamRemoved(OAudioStream* stream) override;
  void OnAudioLanguageChanged(OAudioStream* stream) override;
  void OnSubPicStreamAdded(OSubPicStream* stream) override;
  bool RemoveSubPicStream(OSubPicStream* stream) override;
  void OnSubPicStreamRemoved(OSubPicStream* stream) override;
  void OnSubPicLanguageChanged(OSubPicStream* stream) override;
  void OnSubPicDisplayModeChanged(OSubPicStream* stream) override;
  OScene* AddSceneAt(const CTimecode& time, bool flag) override;
  bool PrepareScene(OScene* scene, bool flag) override;
  bool CanMoveScene(OScene* scene, const CTimecode& time) override;
  void OnSceneAdded(OScene* scene) override;
  CTimecode GetSceneTime(OScene* scene) override;
  void UpdateStreamsForScene(OScene* scene) override;
  void OnHighlightStreamCreated(OHighlightStream* stream) override;
  void OnHighlightStreamRemoved() override;
  OHighlightStream* GetHighlightStreamFor(ooObj* play) override;
  bool HasLine21(bool fieldOne, bool fromFile) override;
  CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) override;
  void UpdateTimes() override;
  void UpdateSceneTime(OScene* scene) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  TZuzIDSwizzler<ooObj> mVideoStream;
  TZuzIDSwizzler<ooObj> mStories;
  TZuzIDSwizzler<ooObj> mAngles;
  uint8_t mDivx = 0;
  int32_t mDivxInterval = 2;
  // While ValidateForScene runs, the one scene CheckValidity visits.
  OScene* mCheckedScene = nullptr;
};
