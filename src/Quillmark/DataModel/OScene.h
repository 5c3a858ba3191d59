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

class OAnglePlay;
class OAngleScene;
class OColorPalette;
class OStoryPlay;
class OStoryScene;
class OTrack;
class OVideo;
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
// SetSceneTime's mode for times moving in (pasted or imported): stored as
// given, without alignment or checks.
inline constexpr int32_t kOSceneTimeAsGiven = 3;

class OSceneAbstract : public OIconElement {
  DM_PERSISTENT_CLASS(OSceneAbstract);

 public:
  // The scene's track, place, times and duration: nothing in the base.
  virtual ooObj* GetTrack();
  virtual bool IsOnStillMenuTrack();
  virtual bool IsOnStillShowTrack();
  virtual bool IsOnSlideShowTrack();
  virtual bool IsFirstScene();
  virtual bool IsLastScene();
  virtual CDuration GetDuration();
  virtual OColorPalette* GetColorPalette();
  // Every cell that plays the scene reaches, through its Menu List, an
  // entry for the highlight play: the entry of its domain kind and video
  // space when there is one, else a new one the cell makes.
  virtual void LinkCellsToHighlightPlay(ooObj* highlightPlay);
  virtual int32_t GetSceneNumber();
  virtual CTimecode GetSceneTime();
  virtual CTimecode GetEndTime();
  virtual int32_t GetAngleType();
  virtual uint16_t GetStreamNumber();
  // The track's highlight plays over the scene: a range key (low and high
  // keys handed out too; the caller deletes all three) and an iterator.
  virtual ooKey* MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey);
  virtual ooIterator* NewHighlightPlayIterator(ooKey* key);

  // A rename leaves the track to be multiplexed again.
  void NameChanged(const char16_t* oldName) override;
  // A change reported by the scene's own dependents list stays here.
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  // The base's commands, then "Edit <name>" for every cell that plays the
  // scene; such a command is taken and does nothing more.
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  // The scene's track as a track; null when none.
  OTrack* FindTrack();
  // The video's frame at the time (in the video's own timecode) as the
  // icon's picture; false when there is none.
  bool DrawIconFromVideo(OVideo* video, const CTimecode& time, SIconPicture& picture);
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

  // Through ValidateAngleType when validating; the block follows only
  // then. True when Angle Type changed.
  virtual bool SetAngleType(int32_t value, bool validate);
  virtual int32_t ValidateAngleType(int32_t value);
  virtual void OnAngleTypeChanged();
  // Mode 3 stores the time as given; any other mode stores what
  // CorrectSceneTime answers. True when Scene Time changed.
  virtual bool SetSceneTime(const CTimecode& time, int32_t mode, bool check);
  // The track's alignment of the time; with check the current time when
  // the track refuses the scene there. The time itself without a track.
  virtual CTimecode CorrectSceneTime(const CTimecode& time, int32_t mode, bool check);
  virtual void OnSceneTimeChanged();
  virtual CTimecode GetSceneTimeInData();
  // The display forms: drop-frame readings from the data's start on a
  // drop-frame track, the stored time otherwise.
  virtual bool SetSceneTimeUI(const CTimecode& time, int32_t mode);
  virtual CTimecode GetSceneTimeUI();
  // A scene holds story scenes or angle scenes, never both.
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
  // The scene's share of the track's size in kilobytes, by its length in
  // frames.
  virtual int32_t GetEstimatedSize();

  // ---- story and angle scenes, and the blocks they form ----
  bool HasStoryScenes();
  bool HasAngleScenes();
  // The first story (angle) scene whose play lies on the story (angle)
  // stream of that number; null when none.
  OStoryScene* GetStoryScene(int32_t number);
  OAngleScene* GetAngleScene(int32_t number);
  // The play of that scene.
  OStoryPlay* GetStoryPlay(int32_t number);
  OAnglePlay* GetAnglePlay(int32_t number);
  OAngleScene* FindAngleSceneOfPlay(ooObj* play);
  bool IsAnglePlayOfScene(ooObj* play);
  bool IsStoryPlayOfScene(ooObj* play);
  // An angle play among the angle scenes, a story play among the story
  // scenes; false for anything else.
  bool IsVideoPlayOfScene(ooObj* play);
  // A new story scene "<scene>-a<stream number>" on the play, starting at
  // this scene's time; null when refused.
  OStoryScene* CreateStoryScene(ooObj* storyPlay);
  OStoryScene* AddStoryScene(OStoryScene* storyScene);
  // Whether the angle play covers the whole scene.
  bool CanCreateAngleScene(ooObj* anglePlay);
  // A new angle scene "<scene>-a<stream number>" on the play; null when
  // the play does not cover the scene or the scene refuses it.
  OAngleScene* CreateAngleScene(ooObj* anglePlay);
  OAngleScene* AddAngleScene(OAngleScene* angleScene);
  // The play's start in the video given to the play of every angle
  // (story) scene; a call during the walk returns at once.
  void SyncAnglePlayStarts(ooObj* play);
  void SyncStoryPlayStarts(ooObj* play);
  // The play of the first angle scene that has one, else of the first
  // story scene that has one; null when none.
  ooObj* GetFirstVideoPlay();
  // The neighbour when it shares this scene's first video play.
  OScene* GetPreviousSceneOfBlock();
  OScene* GetNextSceneOfBlock();
  // The last scene the first angle play fills entirely (this scene when
  // it fills none); null without angle scenes.
  OScene* GetAngleBlockEndScene();
  // This scene when it has story scenes, else null.
  OScene* GetStoryBlockEndScene();
  // The first story scene starting strictly after the given one.
  OStoryScene* GetNextStoryScene(OStoryScene* storyScene);
  // The icon of the angle scene of that angle stream drawn again.
  void ClearAngleSceneIcon(int32_t number);

  int32_t GetDropType();
  CTimecode GetDataStartTime();
  OScene* GetPreviousScene();
  OScene* GetNextScene();
  int32_t GetUOP(int32_t n);
  bool SetUOP(int32_t n, int32_t value);
  int32_t ValidateUOP(int32_t n, int32_t value);
  // Bit n set for a prohibited user operation n (3 to 24, not 17).
  uint32_t GetUOPMask();
  bool SetColorPalette(OColorPalette* palette, bool applyToTrack);
  // Whether the scene starts at least 0.4 second (12 frames at 30 frames a
  // second, 10 otherwise) after the previous one; reported when not.
  bool CheckMinimumLength(OScene* previousScene);
  // Whether a scene of that length lasts 0.4 second (12 frames at 30
  // frames a second, 10 otherwise); reported when not.
  static bool LastsMinimumLength(const CTimecode& length);
  // After a change of the track: the icon cleared, the track's streams
  // told about the scene, the track to be multiplexed again.
  void Refresh();
  // A picture of the main video at the scene time into the icon (MakeIcon).
  void UpdateIcon();

  // The icon's contents, then both scene lists emptied and let go.
  void DeleteContents() override;
  // For an OColorPalette the current palette (nothing is made).
  ooObj* CreateChild(int32_t classId) override;
  // The Color Palette member takes an OColorPalette (null clears it);
  // anything else as the object base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  void DropReferences() override;
  // The main video's frame at the scene time.
  bool DrawIcon(SIconPicture& picture) override;
  // The scene time applied again; when it moved, warnings on the check's
  // page that it was corrected and from which time to which.
  bool CheckValidity(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  // The track removes the scene; false without a track.
  bool RemoveThisSelf() override;

 private:
  int32_t mAngleType = 0;
  TZuzIDSwizzler<ooObj> mStoryScenes;
  TZuzIDSwizzler<ooObj> mAngleScenes;
  CTimecode mSceneTime;
  int32_t mUOP[kOSceneUOPCount] = {};
  TZuzIDSwizzler<ooObj> mColorPalette;
  // Set while the plays' starts are being synchronised (never stored).
  bool mSyncingAngles = false;
  bool mSyncingStories = false;
};
