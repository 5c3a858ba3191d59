// Reaching owned parts from any thread.
#include "dmReach.h"

#include "ooEngineThread.h"
#include "ooMemberKinds.h"
#include "ooList.h"
#include "ooObj.h"

#include "ORGBColor.h"

#include "ScopeLocks.h"
#include "ZuzIDSwizzler.h"

// Reads, makes and clears the parts an owner holds through swizzler fields. dmReachOwned first
// tries the plain read of dmLoadOwned and turns to the engine thread only when that finds nothing;
// dmPrepareList and dmLetPartGo build on it.
void dmRunOnEngineThread(const std::function<void()>& work) {
  ooRunOnEngineThread(work, "dmRunOnEngineThread");
}

ooObj* dmLoadOwned(CZuzIDSwizzlerBase& field) {
  StGlobalLock lock;
  if (!field.IsSet()) return nullptr;
  return dynamic_cast<ooObj*>(field.GetTarget());
}

ooObj* dmReachOwned(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId,
                    const std::function<void(ooObj*)>& made) {
  if (!owner) return nullptr;
  if (ooObj* present = dmLoadOwned(field)) return present;
  ooObj* answer = nullptr;
  dmRunOnEngineThread([&] {
    // Another caller may have made it while this one waited.
    const bool empty = dmLoadOwned(field) == nullptr;
    answer = ooReachOwned(owner, field, classId);
    // The callback runs only if the field was still empty here, so a part another caller made
    // meanwhile is not set up twice.
    if (empty && answer && made) made(answer);
  });
  return answer;
}

void dmLetPartGo(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId) {
  // The contents go while the field still leads to the part; the field is let go afterwards, under
  // the global lock.
  if (ooObj* part = dmReachOwned(owner, field, classId)) part->DeleteContents();
  StGlobalLock lock;
  field.Unswizzle();
}

// Copies only between two level objects of the same class id; for other pairs, null included,
// nothing happens.
void dmAssignLevels(ooObj* own, ooObj* theirs) {
  auto* mine = dynamic_cast<OSubPictureLevels*>(own);
  auto* other = dynamic_cast<OSubPictureLevels*>(theirs);
  if (mine && other && mine->GetClassID() == other->GetClassID()) mine->AssignLevels(*other);
}

ooList* dmPrepareList(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t listClassId, int32_t elementClassId,
                      bool unsorted) {
  auto* list = dynamic_cast<ooList*>(dmReachOwned(owner, field, listClassId));
  if (!list) return nullptr;
  // Set on each call, also for a list that already existed.
  list->SetObjectClassId(elementClassId);
  if (unsorted) list->SetListClassId(0);
  return list;
}
