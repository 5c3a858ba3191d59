// Version records: stamping, the data-format check and the hidden rows.
#include "OVersion.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooKey.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "VersionControl.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzTypes.h"

// Stamps the running program's version numbers into persistent records and compares a project's
// data format with the program's own. The numbers flow from the global holder into a record
// through the constructor or SetToCurrent. UpdateModifierVersion ties the steps together: it finds
// the record through the disc root, lets CheckVersion refuse a newer format, then stamps and
// commits. The property methods carry the same five fields to and from property entries, and
// CleanUp uses the data format to announce an old script during an import.
ooClassRegistration OVersion::sClass(kOVersionClassId, kOElementClassId, "OVersion", "Version",
                                     OVersion::New);

// New runs this constructor too, so a record from the class factory also starts with the running
// numbers. Unlike SetToCurrent, it does not mark the record changed.
OVersion::OVersion() {
  if (const CVersionControl* holder = CVersionControl::gVersionControl) {
    mMajor = holder->GetMajorVersion();
    mMinor = holder->GetMinorVersion();
    mBugFix = holder->GetBugFixVersion();
    mDataFormat = holder->GetDataFormatVersion();
    mBuild = holder->GetBuildVersion();
  }
}

CZuzRecordMember* OVersion::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The major version heads the chain and the others are appended to it. Code 0x56C0 goes with the
  // int16_t fields and 0x5AC0 with the int32_t build number; each is also the upper half of the
  // member's ID, as in 0x56C06A40.
  CZuzMember* own =
      CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OVersion, mMajor), kOVersionMajorId, "Major Version");
  ooAppendMember(
      own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OVersion, mMinor), kOVersionMinorId, "Minor Version"));
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OVersion, mBugFix), kOVersionBugFixId,
                                         "Bug Fix Version"));
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(OVersion, mDataFormat),
                                         kOVersionDataFormatId, "Data Format Version"));
  ooAppendMember(
      own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OVersion, mBuild), kOVersionBuildId, "Build Version"));
  return sClass.Finish(OElement::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OVersion::Register() { sClass.table = InitMetaClass(nullptr, kOVersionClassId); }

void OVersion::Withdraw() { sClass.Withdraw(); }

void OVersion::New(CZuzSwizzlerBase& result) { result.AssignObject(new OVersion()); }

OVersion* OVersion::Create() { return dynamic_cast<OVersion*>(CreateHeld(kOVersionClassId)); }

uint32_t OVersion::GetClassID() const { return kOVersionClassId; }

CZuzRecordMember* OVersion::GetMetaClass() const { return sClass.table; }

bool OVersion::IsInstanceOf(int32_t classId) {
  return classId == kOVersionClassId || OElement::IsInstanceOf(classId);
}

void OVersion::SetToCurrent() {
  const CVersionControl* holder = CVersionControl::gVersionControl;
  if (!holder) return;
  mMajor = holder->GetMajorVersion();
  mMinor = holder->GetMinorVersion();
  mBugFix = holder->GetBugFixVersion();
  mDataFormat = holder->GetDataFormatVersion();
  mBuild = holder->GetBuildVersion();
  // One report covers all five fields, under an ID that is none of theirs. Nothing is committed
  // here; that is left to the caller, as in UpdateModifierVersion.
  MakeDirty(kOVersionStampedId);
}

bool OVersion::CheckVersion() {
  const CVersionControl* holder = CVersionControl::gVersionControl;
  // Only the data format decides, and an equal one passes: with a running format of 7, a record
  // holding 8 fails, while 7 or 6 passes. Major, minor, bug fix and build numbers play no part.
  if (holder && mDataFormat > holder->GetDataFormatVersion()) {
    CMessageAction::Error(nullptr, u"This database has been modified by a later version of Quillmark.", 0);
    return false;
  }
  return true;
}

OVersion* OVersion::GetCreatorVersion(CZuzDatabaseBase* database) {
  ODVDFace* root = ODVDFace::GetDVD(database);
  return root ? root->GetCreatorVersion() : nullptr;
}

OVersion* OVersion::UpdateModifierVersion(CZuzDatabaseBase* database, bool stamp) {
  ODVDFace* root = ODVDFace::GetDVD(database);
  OVersion* record = root ? root->GetModifierVersion() : nullptr;
  // CheckVersion stands last because it reports an error: a plain lookup with `stamp` false stays
  // silent. A record that fails keeps its newer numbers, so the next check still sees them, and it
  // is returned all the same.
  if (record && stamp && record->CheckVersion()) {
    record->SetToCurrent();
    CommitDatabase(database);
  }
  return record;
}

// Searches the database by element name and does not go through the disc root as GetCreatorVersion
// does. A null database counts as lacking the record.
bool OVersion::LacksCreatorVersion(CZuzDatabaseBase* database) {
  if (!database) return true;
  ooStringKey key(kOElementNameId, u"CREATOR VERSION");
  return FindObjectByKey(database, kOVersionClassId, key.GetZuzKey(), false) == nullptr;
}

namespace {

bool IsVersionMember(uint32_t id) {
  return id == kOVersionMajorId || id == kOVersionMinorId || id == kOVersionBugFixId ||
         id == kOVersionDataFormatId || id == kOVersionBuildId;
}

}  // namespace

// The caller's buffer must fit the member: an int16_t for the first four, an int32_t for the build
// number. `value` is written without a null test.
bool OVersion::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVersionMajorId:
      *static_cast<int16_t*>(value) = mMajor;
      return true;
    case kOVersionMinorId:
      *static_cast<int16_t*>(value) = mMinor;
      return true;
    case kOVersionBugFixId:
      *static_cast<int16_t*>(value) = mBugFix;
      return true;
    case kOVersionDataFormatId:
      *static_cast<int16_t*>(value) = mDataFormat;
      return true;
    case kOVersionBuildId:
      *static_cast<int32_t*>(value) = mBuild;
      return true;
    default:
      return OElement::GetPropertyValue(entry, id, value);
  }
}

// Reads `value` with the same widths as GetPropertyValue. A data format set here replaces the
// running one from the constructor, which is what gives CleanUp a difference to find.
bool OVersion::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVersionMajorId:
      mMajor = *static_cast<int16_t*>(value);
      return true;
    case kOVersionMinorId:
      mMinor = *static_cast<int16_t*>(value);
      return true;
    case kOVersionBugFixId:
      mBugFix = *static_cast<int16_t*>(value);
      return true;
    case kOVersionDataFormatId:
      mDataFormat = *static_cast<int16_t*>(value);
      return true;
    case kOVersionBuildId:
      mBuild = *static_cast<int32_t*>(value);
      return true;
    default:
      return OElement::SetPropertyValue(entry, id, value);
  }
}

void OVersion::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group) return;
  // The kinds must agree with the widths used in GetPropertyValue and SetPropertyValue: "ssht" for
  // the int16_t members, "slng" for the int32_t build number.
  group->AddEntry(this, kOVersionMajorId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOVersionMinorId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOVersionBugFixId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOVersionDataFormatId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOVersionBuildId, PropertyKind("slng"), false);
}

// AddPropertyEntry still adds entries for the five version members; they are only kept from being
// shown. Other IDs are left to the base class.
bool OVersion::CanShow(CPropertyEntry* entry, uint32_t id) {
  return !IsVersionMember(id) && OElement::CanShow(entry, id);
}

bool OVersion::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OElement::CleanUp(entry, where)) return false;
  const CVersionControl* holder = CVersionControl::gVersionControl;
  // Format 5 in a record against a running 7 brings the message; 7 against 7 does not. This step
  // only informs: it leaves the record's numbers alone and does not make the clean-up fail.
  if (entry && entry->GetImporting() && holder && mDataFormat < holder->GetDataFormatVersion())
    CMessageAction::Inform(this, u"This script is old version script. It will be converted.", where);
  return true;
}
