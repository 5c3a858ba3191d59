// The scenes of an older workstation script's main blocks (MMainVideo.h):
// MScene, a "Scene" block that cuts a stretch of the main video into one
// project scene; MSceneBlock, a "SceneBlock" of angle scenes (MAngleScene)
// that plays as one multi-angle scene; and MSlideScene, a "Scene" of a
// main still block, the stills of a still track.
//
// Here a scene has its place (angle number and the cells linked to it, set
// by the cell blocks' check), its duration and its owner; it reads only
// the keywords of its element base, and its checks, links and conversion
// succeed without doing anything: a main block of such scenes converts its
// first scene alone (it becomes the track's first scene), without
// overlays or sub-pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Duration.h"
#include "MElement.h"
#include "Timecode.h"

class MMainVideo;
class MVolManager;
class OAlternativeVideoPlay;
class OScene;
class OStillStream;

class MScene : public MElement {
 public:
  MScene() : MElement(4) {}

  // The scene's angle in a cell block: 0 the block's own scene, 1, 2, ...
  // its members' scenes; -1 in no angle block.
  int32_t GetAngleNumber() const { return mAngleNumber; }
  void SetAngleNumber(int32_t number) { mAngleNumber = number; }
  // Appends the scene of a cell block's member as one of this scene's
  // angles (not owned).
  void AddLinkedCell(MScene* scene) { mLinkedCells.push_back(scene); }
  int32_t GetLinkedCellCount() const { return static_cast<int32_t>(mLinkedCells.size()); }

  // The main block that holds the scene (not owned).
  void SetOwner(MMainVideo* owner) { mOwner = owner; }
  MMainVideo* GetOwner() const { return mOwner; }

  // Start and length of the scene; the start counts from the main block's
  // start once the track has been checked.
  const CDuration& GetDuration() const { return mDuration; }
  CDuration& GetDuration() { return mDuration; }

  // The scene's times keep their digits and count 25 frames a second:
  // nothing here.
  virtual void RetimeForPAL();
  // The scene's times made relative to the main block's start: true here.
  virtual bool CheckTimes(const CTimecode& mainStart);
  // The scene's overlays found in the root: true here.
  virtual bool LinkImposes(MVolManager& root);
  // The scene converted into the project scene (none: nothing to do):
  // true here.
  virtual bool Convert(OScene* scene);
  // The scene's sub-pictures placed on the angle play: true here.
  virtual bool ConvertAngleScene(OAlternativeVideoPlay* anglePlay);

 protected:
  explicit MScene(int32_t elementKind) : MElement(elementKind) {}

 private:
  int32_t mAngleNumber = -1;
  std::vector<MScene*> mLinkedCells;
  MMainVideo* mOwner = nullptr;
  CDuration mDuration;
};

class MAngleScene : public MScene {
 public:
  MAngleScene() : MScene(29) {}
};

// A block of angle scenes, each with its start time, in file order.
class MSceneBlock : public MScene {
 public:
  MSceneBlock() : MScene(26) {}
  ~MSceneBlock() override;

  void AddAngleScene(const CTimecode& start, std::unique_ptr<MAngleScene> scene);
  int32_t GetAngleSceneCount() const { return static_cast<int32_t>(mAngleScenes.size()); }
  // 0-based; null out of range.
  MAngleScene* GetAngleScene(int32_t index) const;
  const CTimecode& GetAngleSceneStart(int32_t index) const { return mAngleScenes[size_t(index)].start; }

 private:
  struct STimedAngleScene {
    CTimecode start;
    std::unique_ptr<MAngleScene> scene;
  };
  std::vector<STimedAngleScene> mAngleScenes;
};

class MSlideScene : public MScene {
 public:
  MSlideScene() : MScene(28) {}

  // The scene's stills as plays of the still stream: true here.
  virtual bool ConvertInto(OStillStream* stream);
};
