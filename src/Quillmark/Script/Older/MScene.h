// The scenes of an older workstation script's main blocks (MMainVideo.h):
// MScene, a "Scene" block that cuts a stretch of the main video into one
// project scene; MSceneBlock, a "SceneBlock" of angle scenes (MAngleScene)
// that plays as consecutive project scenes with the block's angle videos;
// and MSlideScene, a "Scene" of a main still block, the stills of a still
// track.
//
//   Scene Opening {
//     Duration = (01:00:00:00, 01:00:09:29)
//     SubpicList = (menu@01:00:02:00, more@01:00:05:00)
//     ImposeList = (MainMenu, MoreMenu)
//   }
//
// The i-th overlay of "ImposeList" makes the highlight of the i-th
// "SubpicList" entry. The track's check makes the scene's start relative
// to its main block and the sub-picture times relative to the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Duration.h"
#include "MElement.h"
#include "MStringList.h"
#include "SGIObjectLists.h"
#include "Timecode.h"

class MImpose;
class MMainVideo;
class MTrack;
class MVolManager;
class OAlternativeVideoPlay;
class OScene;
class OStillStream;
class OTrack;

// A new scene of the track at the track's video offset plus a time of the
// video (the track counts the time it is given from its main data's
// start); null when the track refuses the time. Held.
OScene* SplitSGITrackScene(OTrack& track, const CTimecode& start);

class MScene : public MElement {
 public:
  MScene() : MElement(4) {}

  // "Duration" (its texts kept; start, then inclusive end at 30 frames a
  // second), "VOBUStill", "SubpicList" (adding), "ImposeList" (replacing),
  // after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  // The scene's angle in a cell block: 0 the block's own scene, 1, 2, ...
  // its members' scenes; -1 in no angle block.
  int32_t GetAngleNumber() const { return mAngleNumber; }
  void SetAngleNumber(int32_t number) { mAngleNumber = number; }
  // Appends the scene of a cell block's member as one of this scene's
  // angles (not owned).
  void AddLinkedCell(MScene* scene) { mLinkedCells.push_back(scene); }
  int32_t GetLinkedCellCount() const { return static_cast<int32_t>(mLinkedCells.size()); }
  // 0-based; null out of range.
  MScene* GetLinkedCell(int32_t index) const;
  void AddLinkedImpose(MImpose* overlay);
  int32_t GetLinkedImposeCount() const { return mLinkedImposes.GetCount(); }

  // The main block that holds the scene (not owned), and its track.
  void SetOwner(MMainVideo* owner) { mOwner = owner; }
  MMainVideo* GetOwner() const { return mOwner; }
  MTrack* GetOwnerTrack() const;

  // Start and length of the scene; the start counts from the main block's
  // start once the track has been checked.
  const CDuration& GetDuration() const { return mDuration; }
  CDuration& GetDuration() { return mDuration; }
  const MString& GetDurationStartText() const { return mDurationStartText; }
  const MString& GetDurationEndText() const { return mDurationEndText; }
  bool IsVobuStill() const { return mVobuStill; }
  NameTimecodeList& GetSubPictures() { return mSubPictures; }
  MStringList& GetImposeNames() { return mImposeNames; }

  // The sub-picture times and the scene's span keep their digits and count
  // 25 frames a second; the span becomes PAL.
  virtual void RetimeForPAL();
  // The sub-picture times made relative to the scene's start (one earlier
  // than it: false, without a report), then the start relative to the main
  // block's start. True.
  virtual bool CheckTimes(const CTimecode& mainStart);
  // Each overlay of "ImposeList" found in the action domain of the scene's
  // data domain ("Linked Impose(%s) does not exist.\n": false, those found
  // before stay linked); an overlay without a sub-picture entry to pair
  // with is warned of. True.
  virtual bool LinkImposes(MVolManager& root);
  // The project scene named after the scene, each sub-picture set placed
  // on its track at the scene's time plus the entry's, the paired
  // overlays as highlight plays; a block a cell block plays as its own
  // scene takes angle type 1. False when the scene is missing, a set is
  // not found ("SubPicSet(%s) does not exist.") or refused, or a highlight
  // cannot be made.
  virtual bool Convert(OScene* scene);
  // The same placement on an angle play, from the play's track time of the
  // scene's start; no report, no name.
  virtual bool ConvertAngleScene(OAlternativeVideoPlay* anglePlay);

 protected:
  explicit MScene(int32_t elementKind) : MElement(elementKind) {}

 private:
  // Places every set and highlight through the two hooks, from base.
  template <typename Place, typename Highlight>
  bool PlaceSubPictures(const CTimecode& base, const Place& place, const Highlight& highlight);

  int32_t mAngleNumber = -1;
  CDuration mDuration;
  MString mDurationStartText;
  MString mDurationEndText;
  bool mVobuStill = false;
  NameTimecodeList mSubPictures;
  MStringList mImposeNames;
  ObjectList mLinkedImposes;
  std::vector<MScene*> mLinkedCells;
  MMainVideo* mOwner = nullptr;
};

// An "AngleScene" of a scene block: a scene with its angle settings, which
// are kept but not converted.
class MAngleScene : public MScene {
 public:
  MAngleScene() : MScene(29) {}

  // "Interval", "SeamlessType", "EncodeFile", after the scene's.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  int32_t GetInterval() const { return mInterval; }
  // 0 non-seamless, 1 joint-point, 2 all-point seamless.
  int32_t GetSeamlessType() const { return mSeamlessType; }
  const MString& GetEncodeFile() const { return mEncodeFile; }

 private:
  int32_t mInterval = 3;
  int32_t mSeamlessType = 1;
  MString mEncodeFile;
};

// A block of angle scenes, each with its start time, in file order, and
// the videos that play as its angles.
class MSceneBlock : public MScene {
 public:
  MSceneBlock() : MScene(26) {}
  ~MSceneBlock() override;

  // "AngleVideoList" (replacing), "AngleScene", after "IconPosition"; the
  // scene's own keywords are illegal here.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // A block without an angle scene has no time: "SceneBlock(%s) has no
  // angle scene." and false.
  bool Check() override;

  void AddAngleScene(const CTimecode& start, std::unique_ptr<MAngleScene> scene);
  int32_t GetAngleSceneCount() const { return static_cast<int32_t>(mAngleScenes.size()); }
  // 0-based; null out of range.
  MAngleScene* GetAngleScene(int32_t index) const;
  const CTimecode& GetAngleSceneStart(int32_t index) const { return mAngleScenes[size_t(index)].start; }
  MStringList& GetAngleVideos() { return mAngleVideos; }

  // The block's own times, then the angle starts keep their digits.
  void RetimeForPAL() override;
  // The block's own times, then the angle starts relative to the first
  // one, then each angle scene's times relative to the first one's start.
  // False, without a report, for a block without angle scenes, an angle
  // start before the first or an angle scene's failure.
  bool CheckTimes(const CTimecode& mainStart) override;
  // Every angle scene's overlays; false at the first that fails.
  bool LinkImposes(MVolManager& root) override;
  // The first angle scene into the scene, every later one into a scene
  // split off at the track's video offset plus its start, then each angle
  // video as a play of a new angle of the track at the track's start.
  // False, without a report, when a scene cannot be split off, a video is
  // missing or was not converted, or a play is refused.
  bool Convert(OScene* scene) override;

 private:
  struct STimedAngleScene {
    CTimecode start;
    std::unique_ptr<MAngleScene> scene;
  };
  std::vector<STimedAngleScene> mAngleScenes;
  MStringList mAngleVideos;
};

// A "Scene" of a main still block: stills, each shown for a span from the
// scene's start, the last to the scene's end.
class MSlideScene : public MScene {
 public:
  MSlideScene() : MScene(28) {}

  // "MenuFlag", "StillList", after the scene's.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // At the block's "}": the last still lasts to the scene's end. False for
  // a scene without stills or whose last still starts after its end.
  bool Check() override;
  // The scene's times, then the still spans keep their digits.
  void RetimeForPAL() override;
  // Each still as a play of its project still at its span's start, for its
  // span. False, without a report, when a still is missing or was not
  // converted or its play is refused.
  virtual bool ConvertInto(OStillStream* stream);

  bool IsMenu() const { return mMenuFlag; }
  NameDurationList& GetStills() { return mStills; }
  // The class of the still track the scene makes: a menu's still-menu
  // track, else a VOBU still's still-show track, else a slide show.
  int32_t GetStillTrackClassId() const;

 private:
  bool mMenuFlag = false;
  NameDurationList mStills;
};
