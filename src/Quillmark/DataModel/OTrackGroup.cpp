// Track folders: the Tracks list, its reads and the folder tree walk.
#include "OTrackGroup.h"

#include "ODVD.h"
#include "dmKeyedList.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"
#include "ooObjectCache.h"

#include "ZuzPersist.h"

namespace {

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
  return root ? dynamic_cast<OTrackGroup*>(root->GetTracks()) : nullptr;
}

ooOrderedList* OTrackGroup::GetTrackList() { return dmReachKeyedList(this, mTracks, kTracks); }

ooIterator* OTrackGroup::NewTrackIterator(ooKey* key, bool forward, int32_t start) {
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
  folder->SetName(name, true, false);
  AddTrack(folder.Get());
  return dynamic_cast<OTrackGroup*>(ooObjectHolder::Hold(folder.Get()));
}

void OTrackGroup::CollectTracks(ooList* tracks) {
  if (!tracks) return;
  ooOrderedList* list = GetTrackList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    ooObj* child = list->GetObjectAt(i);
    if (auto* folder = dynamic_cast<OTrackGroup*>(child))
      folder->CollectTracks(tracks);
    else if (child && child->IsInstanceOf(kOTrackClassId) && tracks->IndexOf(child) < 0)
      tracks->Add(child, false);
  }
}

bool OTrackGroup::CanRemoveTrack(ooObj*) { return false; }
void OTrackGroup::OnTrackRemoved(ooObj*) {}
bool OTrackGroup::RemoveChild(ooObj* child) { return OTrackAbstract::RemoveChild(child); }
ooObj* OTrackGroup::CreateChild(int32_t classId) { return OTrackAbstract::CreateChild(classId); }
MString OTrackGroup::MakeUniqueName(std::u16string_view name) { return OTrackAbstract::MakeUniqueName(name); }
void OTrackGroup::AddPropertyEntry(CPropertyEntry* group) { OTrackAbstract::AddPropertyEntry(group); }
