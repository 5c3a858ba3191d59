// The editors' default settings: the member table and the two parts.
#include "ODefaultInfo.h"

#include "ODVD.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "PropertyEntry.h"

#include "ZuzPersist.h"

// Holds the data editor's and the track editor's default settings as two owned parts, and passes
// initialising, clearing, display and copying on to them. The parts are reached through
// GetDefaultInfoDE and GetDefaultInfoTE, which make a missing part of the given class, while
// FindDefaultInfoDE loads what is stored and makes nothing. GetRoot is the way in from a database,
// through the root object's settings.
ooClassRegistration ODefaultInfo::sClass(kODefaultInfoClassId, kooObjClassId, "ODefaultInfo",
                                         "Default Setting", ODefaultInfo::New);

DM_DEFINE_PERSISTENT(ODefaultInfo, ooObj, kODefaultInfoClassId)

CZuzRecordMember* ODefaultInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfo, mDataEditor), kODefaultInfoDataEditorId,
             "Default Setting of Data Editor", kODefaultInfoDEClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultInfo, mTrackEditor), kODefaultInfoTrackEditorId,
              "Default Setting of Track Editor", kODefaultInfoTEClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfo* ODefaultInfo::GetRoot(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetSettings() : nullptr;
}

ODefaultInfoDE* ODefaultInfo::GetDefaultInfoDE() {
  return dynamic_cast<ODefaultInfoDE*>(dmReachOwned(this, mDataEditor, kODefaultInfoDEClassId));
}

ODefaultInfoDE* ODefaultInfo::FindDefaultInfoDE() {
  return dynamic_cast<ODefaultInfoDE*>(dmLoadOwned(mDataEditor));
}

ODefaultInfoTE* ODefaultInfo::GetDefaultInfoTE() {
  return dynamic_cast<ODefaultInfoTE*>(dmReachOwned(this, mTrackEditor, kODefaultInfoTEClassId));
}

// Reaching each part through its getter makes it here, so a new settings object starts with both
// parts filled in. The data editor's part does the same for its own parts.
void ODefaultInfo::InitNew() {
  ooObj::InitNew();
  if (ODefaultInfoDE* dataEditor = GetDefaultInfoDE()) dataEditor->InitNew();
  if (ODefaultInfoTE* trackEditor = GetDefaultInfoTE()) trackEditor->InitNew();
}

void ODefaultInfo::DeleteContents() {
  ooObj::DeleteContents();
  dmLetPartGo(this, mDataEditor, kODefaultInfoDEClassId);
  dmLetPartGo(this, mTrackEditor, kODefaultInfoTEClassId);
}

ooObj* ODefaultInfo::GetViewChild(int32_t index, int32_t) {
  if (index == 0) return GetDefaultInfoDE();
  if (index == 1) return GetDefaultInfoTE();
  return nullptr;
}

void ODefaultInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetDefaultInfoDE(), kODefaultInfoDataEditorId, PropertyKind("obj "), false);
  group->AddEntry(GetDefaultInfoTE(), kODefaultInfoTrackEditorId, PropertyKind("obj "), false);
}

// Both sides are reached through the making getters, so the source can gain a part too. A pair
// with a null side is skipped and the other pair is still copied.
void ODefaultInfo::CopyFrom(ODefaultInfo* other) {
  if (!other || other == this) return;
  ODefaultInfoDE* dataEditor = GetDefaultInfoDE();
  ODefaultInfoDE* theirDataEditor = other->GetDefaultInfoDE();
  if (dataEditor && theirDataEditor) dataEditor->CopyFrom(theirDataEditor);
  ODefaultInfoTE* trackEditor = GetDefaultInfoTE();
  ODefaultInfoTE* theirTrackEditor = other->GetDefaultInfoTE();
  if (trackEditor && theirTrackEditor) trackEditor->CopyFrom(theirTrackEditor);
}
