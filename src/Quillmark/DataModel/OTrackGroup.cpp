// Track folders: the Tracks list, its reads, the folder tree walk, the
// children a folder makes, moves and gives up.
#include "OTrackGroup.h"

#include "ODVD.h"
#include "ODefaultTrack.h"
#include "OStillTrack.h"
#include "OVideoTrack.h"
#include "dmKeyedList.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Keeps tracks and nested folders together in one ordered list per folder, which makes the folders
// a tree. InitNew prepares that list and GetTrackList reaches it later, both with this same shape,
// and the other methods go through GetTrackList. New children enter through CreateChild or
// AddFolder, MoveInto shifts them between folders, and RemoveChild takes them out, emptying a
// folder before the folder itself goes. CollectTracks flattens the tree into a plain list of
// tracks.
constexpr dmListShape kTracks{kOTrackAbstractClassId, 0, 0};

}  // namespace

ooClassRegistration OTrackGroup::sClass(kOTrackGroupClassId, kOTrackAbstractClassId, "OTrackGroup",
                                        "Track Folder", OTrackGroup::New);

DM_DEFINE_PERSISTENT(OTrackGroup, OTrackAbstract, kOTrackGroupClassId)

CZuzRecordMember* OTrackGroup::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OTrackGroup, mTracks), kOTrackGroupTracksId, "Tracks", kooOrderedListClassId);
  return dmFinishMetaClass<OTrackAbstract>(sClass, own.Take(), members, classId);
}

void OTrackGroup::InitNew() {
  OTrackAbstract::InitNew();
  if (ooOrderedList* list = dmPrepareKeyedList(this, mTracks, kTracks)) list->SetPasted(true);
}

OTrackGroup* OTrackGroup::GetRoot(CZuzDatabaseBase* database) {
  ODVD* root = database ? ODVD::GetDVD(database) : nullptr;
  // Null covers a missing database, a missing root object and a Tracks object that is not a
  // folder.
  return root ? dynamic_cast<OTrackGroup*>(root->GetTracks()) : nullptr;
}

ooOrderedList* OTrackGroup::GetTrackList() { return dmReachKeyedList(this, mTracks, kTracks); }

ooIterator* OTrackGroup::NewTrackIterator(ooKey* key, bool forward, int32_t start) {
  // The caller owns the iterator; RemoveChild keeps it in a unique_ptr.
  return dmIterate(GetTrackList(), key, forward, start);
}

void OTrackGroup::AddTrack(ooObj* object) {
  if (ooOrderedList* list = GetTrackList(); list && object) list->Add(object, true);
}

void OTrackGroup::RemoveTrack(ooObj* object) {
  if (ooOrderedList* list = GetTrackList(); list && object) list->Remove(object, true);
}

OTrackGroup* OTrackGroup::AddFolder(std::u16string_view name) {
  TZuzSwizzler<OTrackGroup> folder(Create());
  if (!folder) return nullptr;
  // The folder joins the list before it is named, so SetName works on an object that already has
  // its place here.
  AddTrack(folder.Get());
  folder->SetName(name, true, false);
  // The swizzler lets go of its reference on return, so the caller gets a hold of its own.
  return dynamic_cast<OTrackGroup*>(ooObjectHolder::Hold(folder.Get()));
}

void OTrackGroup::CollectTracks(ooList* tracks) {
  if (!tracks) return;
  ooOrderedList* list = GetTrackList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    ooObj* child = list->GetObjectAt(i);
    // Folders are entered where they stand, so A, a folder with B and C, then D gives A, B, C, D.
    // A track already in the output is not added twice, which lets a caller pass a list that has
    // entries.
    if (auto* folder = dynamic_cast<OTrackGroup*>(child))
      folder->CollectTracks(tracks);
    else if (child && child->IsInstanceOf(kOTrackClassId) && tracks->IndexOf(child) < 0)
      tracks->Add(child, false);
  }
}

void OTrackGroup::MoveInto(ooObj* object) {
  // Moving a folder into itself or into one of its own descendants would close a loop in the tree,
  // and CollectTracks would then never end.
  if (!object || object == this || IsDescendantOf(object)) return;
  auto* from = dynamic_cast<OTrackGroup*>(object->FindParentOfClass(kOTrackGroupClassId));
  if (!from || from == this) return;
  // Between the two list calls the object is in neither folder, so this reference keeps it alive.
  TZuzSwizzler<ooObj> keep(object);
  if (ooOrderedList* list = from->GetTrackList()) list->Remove(object, false);
  if (ooOrderedList* list = GetTrackList()) list->Add(object, false);
}

bool OTrackGroup::CanRemoveTrack(ooObj* track) {
  // Only a folder with no folder above it protects the default track; nested folders give up any
  // track.
  if (FindParentOfClass(kOTrackGroupClassId)) return true;
  return !track || !track->IsInstanceOf(kODefaultTrackClassId);
}

void OTrackGroup::OnTrackRemoved(ooObj*) {}

bool OTrackGroup::RemoveChild(ooObj* child) {
  if (!child) return false;
  if (child->IsInstanceOf(kOTrackClassId)) {
    if (!CanRemoveTrack(child)) return false;
    // OnTrackRemoved still needs the track after the list has dropped it.
    TZuzSwizzler<ooObj> keep(child);
    RemoveTrack(child);
    OnTrackRemoved(child);
    return true;
  }
  TZuzSwizzler<OTrackGroup> folder(dynamic_cast<OTrackGroup*>(child));
  if (!folder) return false;
  // Taken first, so that each removal cannot disturb the walk.
  std::vector<TZuzSwizzler<ooObj>> children;
  std::unique_ptr<ooIterator> walk(folder->NewTrackIterator(nullptr, false, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    children.emplace_back(found);
  // The iterator is closed before the first removal, so none is open on the list while it changes.
  walk.reset();
  for (const TZuzSwizzler<ooObj>& next : children) {
    // The first child that refuses ends the removal, and nothing is restored. If the second of
    // three refuses, the first is already gone, while the folder and the other two stay.
    if (next->Remove()) continue;
    MString message;
    message.Format(u"Cannot remove track folder %s because it contains other objects.",
                   dmNameOf(folder.Get()));
    CMessageAction::Error(nullptr, message);
    return false;
  }
  RemoveTrack(folder.Get());
  return true;
}

ooObj* OTrackGroup::CreateChild(int32_t classId) {
  static constexpr int32_t kMade[] = {kOTrackGroupClassId, kOVideoTrackClassId, kOStillShowTrackClassId,
                                      kOStillMenuTrackClassId, kOSlideShowTrackClassId};
  // Only the listed classes can be made here; any other id, the default track's included, gives
  // null and creates nothing.
  if (std::find(std::begin(kMade), std::end(kMade), classId) == std::end(kMade)) return nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(classId));
  if (!made) return nullptr;
  AddTrack(made.Get());
  return ooObjectHolder::Hold(made.Get());
}

MString OTrackGroup::MakeUniqueName(std::u16string_view name) {
  const MString current = dmNameOf(this);
  // The test is on the folder's current name and not on the requested one, so a folder now called
  // "Tracks" keeps that name whatever is asked for.
  if (current == MString(u"Tracks")) return current;
  return OTrackAbstract::MakeUniqueName(name);
}

void OTrackGroup::AddPropertyEntry(CPropertyEntry* group) {
  OTrackAbstract::AddPropertyEntry(group);
  // The row is bound to the list object itself and not to the folder.
  if (group) group->AddEntry(GetTrackList(), kOTrackGroupTracksId, PropertyKind("list"), false);
}
