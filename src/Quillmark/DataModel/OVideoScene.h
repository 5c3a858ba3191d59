// The scenes of a scene's alternative videos, held in its Story Scenes or
// Angle Scenes list:
// OVideoScene (171): the link to the story or angle play it shows;
// OStoryScene (173): a story stream's scene, with a Scene Time of its own;
// OAngleScene (172): an angle stream's scene, no members of its own.
#pragma once

#include "OScene.h"
#include "OVideoPlay.h"

#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr uint32_t kOVideoSceneVideoPlayId = 0x20C042CC;

class OVideoScene : public OSceneAbstract {
  DM_PERSISTENT_CLASS(OVideoScene);
  DM_PROPERTY_INTERFACE();

 public:
  // The Video Play (class 133, subclasses included), loaded by its stored
  // ID; null when none.
  ooObj* GetVideoPlay();
  // True when the play changed (null clears it); told with 0x20C042CC.
  bool SetVideoPlay(ooObj* play);
  // After a paste: the play of the stream numbered by this scene's place
  // in its main scene's list, at the main scene's time (null when none).
  void RelinkVideoPlay();
  // The nearest scene of the track above; null when none. Most answers
  // below are the main scene's, or a plain default without one.
  OScene* GetMainScene();
  ooObj* GetTrack() override;
  bool IsFirstScene() override;
  bool IsLastScene() override;
  CDuration GetDuration() override;
  OColorPalette* GetColorPalette() override;
  int32_t GetSceneNumber() override;
  CTimecode GetSceneTime() override;
  CTimecode GetEndTime() override;
  int32_t GetAngleType() override;
  uint16_t GetStreamNumber() override;
  ooKey* MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey) override;
  ooIterator* NewHighlightPlayIterator(ooKey* key) override;

  // The Video Play member takes an OAlternativeVideoPlay (null clears it);
  // anything else as the object base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  void DropReferences() override;
  // A picture of the play's video at the scene time.
  bool DrawIcon(SIconPicture& picture) override;
  void UpdateIcon();
  // Nothing to report.
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

 private:
  TZuzIDSwizzler<ooObj> mVideoPlay;
};

class OStoryScene : public OVideoScene {
  DM_PERSISTENT_CLASS(OStoryScene);
  DM_PROPERTY_INTERFACE();

 public:
  CTimecode GetStoredSceneTime() const { return mSceneTime; }

  // Its own Scene Time, lasting to the next story scene's or to the end
  // of its play.
  CTimecode GetSceneTime() override;
  CTimecode GetEndTime() override;
  CDuration GetDuration() override;
  // Stored as given (no alignment, no neighbours); true when changed.
  virtual bool SetSceneTime(const CTimecode& time);
  virtual CTimecode ValidateSceneTime(const CTimecode& time);
  virtual void OnSceneTimeChanged();
  // The main scene's next story scene after this one, and the story
  // scene of this stream where the story block ends; null without a main
  // scene.
  OStoryScene* GetNextStoryScene();
  OStoryScene* GetBlockEndStoryScene();

 private:
  CTimecode mSceneTime;
};

class OAngleScene : public OVideoScene {
  DM_PERSISTENT_CLASS(OAngleScene);
  DM_PROPERTY_INTERFACE();

 public:
  // The angle scene of this stream in the scene where the angle block
  // ends; null without a main scene.
  OAngleScene* GetBlockEndAngleScene();
};
