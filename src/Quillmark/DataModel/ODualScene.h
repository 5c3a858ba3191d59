// ODualScene (270): the dual-layer scene link, owned by the video manager:
// the domain kind, video space and scene at whose start the disc changes
// layer.
#pragma once

#include "dmPersistentClass.h"

#include "OVideoMgr.h"

#include "ooObj.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class OScene;
class OVideoSpace;

inline constexpr uint32_t kODualSceneDomainId = 0x5AC06978;
inline constexpr uint32_t kODualSceneVideoSpaceId = 0x20C06979;
inline constexpr uint32_t kODualSceneSceneId = 0x20C0697A;

class ODualScene : public ooObj {
  DM_PERSISTENT_CLASS(ODualScene);
  DM_PROPERTY_INTERFACE();

 public:
  int32_t GetSceneDomain() const { return mSceneDomain; }
  // The linked objects, loaded by ID; null when none.
  OVideoSpace* GetVideoSpace();
  OScene* GetScene();
  // Stores the three members together (null clears a link), even when
  // nothing changes: listeners hear the three ids, the domain is marked
  // changed. True.
  bool Set(int32_t sceneDomain, ooObj* videoSpace, ooObj* scene);

  // The video space (232) and scene (170) links are set for objects of
  // their classes; anything else as the object base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;

 private:
  int32_t mSceneDomain = 0;
  TZuzIDSwizzler<ooObj> mVideoSpace;
  TZuzIDSwizzler<ooObj> mScene;
};
