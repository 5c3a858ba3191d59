// The project information: its member table and its five owned parts.
#include "OProjectInfo.h"

#include "ODVD.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzPersist.h"

// Keeps five parts behind swizzled ID members. Each typed getter reaches its part through
// dmReachOwned, and GetPart numbers them 0 to 4 so that emptying, view children, checks and
// property rows can share one loop form. That numbering is the common contract: a new or moved
// part has to change in GetPart and in everything that loops over it.
ooClassRegistration OProjectInfo::sClass(kOProjectInfoClassId, kooObjClassId, "OProjectInfo", "Project Info",
                                         OProjectInfo::New);

DM_DEFINE_PERSISTENT(OProjectInfo, ooObj, kOProjectInfoClassId)

CZuzRecordMember* OProjectInfo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mJacketInfo), kOProjectInfoJacketId, "Jacket Information",
             kOJacketInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mTextDataInfo), kOProjectInfoTextDataId, "Text Data Information",
              kOTextDataInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mLayoutInfo), kOProjectInfoLayoutId, "Layout Information",
              kOLayoutInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mDiscInfo), kOProjectInfoDiscId, "Disc Information",
              kODiscInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(OProjectInfo, mEncryptionInfo), kOProjectInfoEncryptionId,
              "Encryption Information", kOEncryptionInfoClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// Goes through the database's root ODVD; without a root the answer is null.
OProjectInfo* OProjectInfo::GetProjectInfo(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetProjectInfo() : nullptr;
}

void OProjectInfo::InitNew() {
  ooObj::InitNew();
  // Only the encryption part gets an InitNew call from here; a null part skips it.
  if (OEncryptionInfo* encryption = GetEncryptionInfo()) encryption->InitNew();
}

// The cast turns a part of another class into null, so callers test the result; the other four
// getters work the same way.
OJacketInfo* OProjectInfo::GetJacketInfo() {
  return dynamic_cast<OJacketInfo*>(dmReachOwned(this, mJacketInfo, kOJacketInfoClassId));
}

OTextDataInfo* OProjectInfo::GetTextDataInfo() {
  return dynamic_cast<OTextDataInfo*>(dmReachOwned(this, mTextDataInfo, kOTextDataInfoClassId));
}

OLayoutInfo* OProjectInfo::GetLayoutInfo() {
  return dynamic_cast<OLayoutInfo*>(dmReachOwned(this, mLayoutInfo, kOLayoutInfoClassId));
}

ODiscInfo* OProjectInfo::GetDiscInfo() {
  return dynamic_cast<ODiscInfo*>(dmReachOwned(this, mDiscInfo, kODiscInfoClassId));
}

OEncryptionInfo* OProjectInfo::GetEncryptionInfo() {
  return dynamic_cast<OEncryptionInfo*>(dmReachOwned(this, mEncryptionInfo, kOEncryptionInfoClassId));
}

// Any index outside 0 to 4, negative ones included, gives null.
ooObj* OProjectInfo::GetPart(int32_t index) {
  switch (index) {
    case 0:
      return GetJacketInfo();
    case 1:
      return GetTextDataInfo();
    case 2:
      return GetLayoutInfo();
    case 3:
      return GetDiscInfo();
    case 4:
      return GetEncryptionInfo();
    default:
      return nullptr;
  }
}

void OProjectInfo::DeleteContents() {
  ooObj::DeleteContents();
  // Same order as GetPart, since the loop pairs them by index: fields[3] is mDiscInfo and
  // GetPart(3) reaches the disc part.
  CZuzIDSwizzlerBase* fields[] = {&mJacketInfo, &mTextDataInfo, &mLayoutInfo, &mDiscInfo, &mEncryptionInfo};
  for (int32_t i = 0; i < kPartCount; ++i) {
    // The part is emptied before its member lets go of it; the lock comes after that and lasts
    // only to the end of this pass.
    if (ooObj* part = GetPart(i)) part->DeleteContents();
    // The member keeps the ID: the next access loads the part again.
    StGlobalLock lock;
    fields[i]->Unswizzle();
  }
}

ooObj* OProjectInfo::GetViewChild(int32_t index, int32_t) { return GetPart(index); }

bool OProjectInfo::CheckValidity(message_action_t target) {
  bool valid = true;
  // Validate stands left of && so it runs for every part: when part 1 fails, parts 2 to 4 are
  // still checked and the result stays false.
  for (int32_t i = 0; i < kPartCount; ++i)
    if (ooObj* part = GetPart(i)) valid = part->Validate(target) && valid;
  return valid;
}

bool OProjectInfo::CheckTree(message_action_t target) {
  // The base's result seeds the answer, so a failure there survives five good parts.
  bool valid = ooObj::CheckTree(target);
  for (int32_t i = 0; i < kPartCount; ++i)
    if (ooObj* part = GetPart(i)) valid = part->CheckTree(target) && valid;
  return valid;
}

void OProjectInfo::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // Row IDs are computed, so the part IDs must be consecutive in GetPart's order: i = 3 has to
  // land on kOProjectInfoDiscId.
  for (int32_t i = 0; i < kPartCount; ++i)
    group->AddEntry(GetPart(i), kOProjectInfoJacketId + uint32_t(i), PropertyKind("obj "), false);
}
