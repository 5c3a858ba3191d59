// Scenes of a track:
// OSceneAbstract (174): what every scene answers (its track, times,
// duration, neighbours, colour palette and highlight plays) and one
// context command per cell that plays it; no members of its own.
// OScene (170): the scene of a track, a span of its timeline from its
// Scene Time to the next scene's: angle type, its story and angle scenes
// (owned lists, made on first use), user-operation flags and the
// sub-picture colour palette it refers to.
#pragma once

#include "dmPersistentClass.h"

#include "OIcon.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OColorPalette;
class ooIterator;
class ooKey;
class ooObjectCommands;
class ooOrderedList;
class MString;

inline constexpr int32_t kOSceneAbstractClassId = 174;
inline constexpr int32_t kOSceneClassId = 170;
inline constexpr int32_t kOVideoSceneClassId = 171;
inline constexpr int32_t kOAngleSceneClassId = 172;
inline constexpr int32_t kOStorySceneClassId = 173;

inline constexpr uint32_t kOSceneAngleTypeId = 0x5AC04268;
inline constexpr uint32_t kOSceneStoryScenesId = 0x20C04269;
inline constexpr uint32_t kOSceneAngleScenesId = 0x20C0426A;
// UOP n is kOSceneUOPFirstId + n (n = 0..24).
inline constexpr uint32_t kOSceneUOPFirstId = 0x5AC0427C;
inline constexpr int32_t kOSceneUOPCount = 25;
inline constexpr uint32_t kOSceneColorPaletteId = 0x20C04275;
// Answered by the property interface, never stored: the group row of the
// user operations and the raw Scene Time.
inline constexpr uint32_t kOSceneUOPGroupId = 0x5AC042A4;
inline constexpr uint32_t kOSceneDebugSceneTimeId = 0xF0C0429A;

class OSceneAbstract : public OIconElement {
  DM_PERSISTENT_CLASS(OSceneAbstract);

 public:
  // PENDING: Plays II (the scene's track, place, times and duration).
  virtual ooObj* GetTrack();
  virtual bool IsOnStillMenuTrack();
  virtual bool IsOnStillShowTrack();
  virtual bool IsOnSlideShowTrack();
  virtual bool IsFirstScene();
  virtual bool IsLastScene();
  virtual CDuration GetDuration();
  virtual OColorPalette* GetColorPalette();
  // PENDING: Plays IV (every cell that plays the scene reaches the play).
  virtual void LinkCellsToHighlightPlay(ooObj* highlightPlay);
  // PENDING: Plays II.
  virtual int32_t GetSceneNumber();
  virtual CTimecode GetSceneTime();
  virtual CTimecode GetEndTime();
  virtual int32_t GetAngleType();
  virtual uint16_t GetStreamNumber();
  // PENDING: Plays IV (the track's highlight plays over the scene).
  virtual ooKey* MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey);
  virtual ooIterator* NewHighlightPlayIterator(ooKey* key);

  // PENDING: Plays II (clears the track's Multiplexed flag).
  void NameChanged(const char16_t* oldName) override;
  // PENDING: Plays II (a change of the own dependents stays here).
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  // PENDING: Plays II (one "Edit " command per cell).
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;
};

class OScene : public OSceneAbstract {
  DM_PERSISTENT_CLASS(OScene);
  DM_PROPERTY_INTERFACE();

 public:
  // The stored Scene Time, as kept.
  CTimecode GetStoredSceneTime() const { return mSceneTime; }
  int32_t GetStoredAngleType() const { return mAngleType; }
  // UOP n as stored (0 for n out of range).
  int32_t GetStoredUOP(int32_t n) const;
  // The lists as they are, made when missing.
  ooOrderedList* GetStorySceneList();
  ooOrderedList* GetAngleSceneList();
  // The referenced palette as it is (loaded by ID); null when none.
  OColorPalette* GetStoredColorPalette();

  // PENDING: Plays II (the scene's own answers; see OSceneAbstract).
  ooObj* GetTrack() override;
  bool IsOnStillMenuTrack() override;
  bool IsOnStillShowTrack() override;
  bool IsOnSlideShowTrack() override;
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

  // PENDING: Plays V (angle type over the block).
  virtual bool SetAngleType(int32_t value, bool validate);
  virtual int32_t ValidateAngleType(int32_t value);
  virtual void OnAngleTypeChanged();
  // PENDING: Plays II (scene time, alignment and checks).
  virtual bool SetSceneTime(const CTimecode& time, int32_t mode, bool check);
  virtual CTimecode CorrectSceneTime(const CTimecode& time, int32_t mode, bool check);
  virtual void OnSceneTimeChanged();
  virtual CTimecode GetSceneTimeInData();
  virtual bool SetSceneTimeUI(const CTimecode& time, int32_t mode);
  virtual CTimecode GetSceneTimeUI();
  // PENDING: Plays V (story and angle scenes).
  virtual bool CanAddStoryScene(ooObj* storyScene);
  virtual void OnStorySceneAdded(ooObj* storyScene);
  virtual bool RemoveStorySceneOfStream(int32_t number);
  virtual bool RemoveStoryScene(ooObj* storyScene);
  virtual bool CanRemoveStoryScene(ooObj* storyScene);
  virtual void OnStorySceneRemoved(ooObj* storyScene);
  virtual bool CanAddAngleScene(ooObj* angleScene);
  virtual void OnAngleSceneAdded(ooObj* angleScene);
  virtual bool RemoveAngleSceneOfStream(int32_t number);
  virtual bool RemoveAngleScene(ooObj* angleScene);
  virtual bool RemoveAngleSceneOfPlay(ooObj* play);
  virtual bool CanRemoveAngleScene(ooObj* angleScene);
  virtual bool CanRemoveAngleSceneOfPlay(ooObj* play);
  virtual void OnAngleSceneRemoved(ooObj* angleScene);
  // PENDING: Plays II (kilobytes).
  virtual int32_t GetEstimatedSize();

  // PENDING: Plays II.
  int32_t GetDropType();
  CTimecode GetDataStartTime();
  OScene* GetPreviousScene();
  OScene* GetNextScene();
  int32_t GetUOP(int32_t n);
  bool SetUOP(int32_t n, int32_t value);
  int32_t ValidateUOP(int32_t n, int32_t value);
  uint32_t GetUOPMask();
  bool SetColorPalette(OColorPalette* palette, bool applyToTrack);
  bool CheckMinimumLength(OScene* previousScene);

  // PENDING: Plays II (the lists' contents, then the lists).
  void DeleteContents() override;
  ooObj* CreateChild(int32_t classId) override;
  // The Color Palette member takes an OColorPalette (null clears it);
  // anything else as the object base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  void DropReferences() override;
  // PENDING: Plays II (a picture of the video at the scene time).
  void MakeIcon() override;
  // PENDING: Plays II (the scene time applied again, with a warning).
  bool CheckValidity(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool RemoveThisSelf() override;

 private:
  int32_t mAngleType = 0;
  TZuzIDSwizzler<ooObj> mStoryScenes;
  TZuzIDSwizzler<ooObj> mAngleScenes;
  CTimecode mSceneTime;
  int32_t mUOP[kOSceneUOPCount] = {};
  TZuzIDSwizzler<ooObj> mColorPalette;
};
