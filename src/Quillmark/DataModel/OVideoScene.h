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
  // PENDING: Plays III (validation and change hooks, notification).
  bool SetVideoPlay(ooObj* play);
  // PENDING: Plays V (the play of the stream at the scene's place).
  void RelinkVideoPlay();
  // PENDING: Plays III (the main scene's answers, the play's stream).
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
  // PENDING: Plays III (a picture of the play at the scene time).
  void MakeIcon() override;
  // PENDING: Plays III (nothing to report).
  bool CheckValidity(message_action_t target) override;

 private:
  TZuzIDSwizzler<ooObj> mVideoPlay;
};

class OStoryScene : public OVideoScene {
  DM_PERSISTENT_CLASS(OStoryScene);
  DM_PROPERTY_INTERFACE();

 public:
  CTimecode GetStoredSceneTime() const { return mSceneTime; }

  // PENDING: Plays III (its own time and length).
  CTimecode GetSceneTime() override;
  CTimecode GetEndTime() override;
  CDuration GetDuration() override;
  virtual bool SetSceneTime(const CTimecode& time);
  virtual CTimecode ValidateSceneTime(const CTimecode& time);
  virtual void OnSceneTimeChanged();
  // PENDING: Plays V (the story block).
  OStoryScene* GetNextStoryScene();
  OStoryScene* GetBlockEndStoryScene();

 private:
  CTimecode mSceneTime;
};

class OAngleScene : public OVideoScene {
  DM_PERSISTENT_CLASS(OAngleScene);
  DM_PROPERTY_INTERFACE();

 public:
  // PENDING: Plays V (the angle block).
  OAngleScene* GetBlockEndAngleScene();
};
