// Named elements: the name member, unique names and the Name row.
#include "OElement.h"

#include "ooClassRegistration.h"
#include "ooKey.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t kBaseLength = 25;

// The first element (class 60, deep) of the database named `name`.
ooObj* FindElementNamed(CZuzDatabaseBase* database, const std::u16string& name) {
  ooStringKey key(kOElementNameId, name);
  return ooObj::FindObjectByKey(database, kOElementClassId, key.GetZuzKey(), true);
}

std::u16string Suffixed(const std::u16string& base, int32_t n) {
  MString text;
  text.Format(u"%s_%d", base.c_str(), n);
  return std::u16string(text.view());
}

}  // namespace

ooClassRegistration OElement::sClass(kOElementClassId, kooObjClassId, "OElement", "Element", OElement::New);

OElement::OElement() { std::u16string_view(u"element").copy(mName, 7); }

CZuzRecordMember* OElement::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own =
      CZuzMember::Create(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OElement, mName), kOElementNameId, "Name");
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OElement::Register() { sClass.table = InitMetaClass(nullptr, kOElementClassId); }

void OElement::Withdraw() { sClass.Withdraw(); }

void OElement::New(CZuzSwizzlerBase& result) { result.AssignObject(new OElement()); }

uint32_t OElement::GetClassID() const { return kOElementClassId; }

CZuzRecordMember* OElement::GetMetaClass() const { return sClass.table; }

bool OElement::IsInstanceOf(int32_t classId) {
  return classId == kOElementClassId || ooObj::IsInstanceOf(classId);
}

MString OElement::MakeUniqueName(std::u16string_view name) { return UniqueNameIn(name, GetDatabase()); }

MString OElement::UniqueNameIn(std::u16string_view name, CZuzDatabaseBase* database) {
  StGlobalLock lock;
  if (name.empty()) return MString(mName);
  char16_t buffer[256] = {};
  name.substr(0, 255).copy(buffer, 255);
  std::u16string base(CPropertyEntry::TrimString(buffer));
  if (base.empty()) return MString(mName);
  if (base.size() > kBaseLength) base.resize(kBaseLength);
  if (!database) return MString(base);
  std::u16string candidate = base;
  for (int32_t n = 1;; ++n) {
    ooObj* found = FindElementNamed(database, candidate);
    if (!found || found == this) return MString(candidate);
    candidate = Suffixed(base, n);
  }
}

MString OElement::MakeUniqueNameInDatabase(std::u16string_view name, CZuzDatabaseBase* database) {
  const std::u16string base(name);
  if (!database) return MString(base);
  StGlobalLock lock;
  std::u16string candidate = base;
  for (int32_t n = 1; FindElementNamed(database, candidate); ++n) candidate = Suffixed(base, n);
  return MString(candidate);
}

void OElement::NameChanged(const char16_t*) {}

bool OElement::SetName(std::u16string_view name, bool makeUnique, bool callNameChanged) {
  const MString unique = makeUnique ? MakeUniqueName(name) : MString(name.substr(0, 255));
  const std::u16string newName(unique.view().substr(0, 255));
  if (newName == mName) return false;
  const std::u16string oldName(mName);
  if (GetDatabase()) {
    StGlobalLock lock;
    SetValue(kOElementNameId, kZuzUnicodeType, newName.c_str());
  } else {
    std::fill(std::begin(mName), std::end(mName), u'\0');
    newName.copy(mName, 255);
  }
  if (callNameChanged) NameChanged(oldName.c_str());
  Notify(int32_t(kOElementNameId), 0, 0);
  MakeDirty(kOElementNameId);
  return true;
}

char16_t* OElement::GetName(char16_t* buffer) const {
  std::copy(std::begin(mName), std::end(mName), buffer);
  return buffer;
}

void OElement::AddToDatabase(CZuzDatabaseBase& database) {
  // The element is not in the database yet: search the one it enters.
  const MString unique = UniqueNameIn(std::u16string_view(mName), &database);
  const std::u16string newName(unique.view().substr(0, 255));
  if (newName != mName) {
    const std::u16string oldName(mName);
    std::fill(std::begin(mName), std::end(mName), u'\0');
    newName.copy(mName, 255);
    NameChanged(oldName.c_str());
    Notify(int32_t(kOElementNameId), 0, 0);
  }
  ooObj::AddToDatabase(database);
}

MString OElement::GetObjectText() {
  MString text = GetObjectName();
  text += u" \"";
  text += mName;
  text += u"\"";
  return text;
}

bool OElement::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOElementNameId) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<MString*>(value) = MString(mName);
  return true;
}

bool OElement::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOElementNameId) return CPropertyObject::SetPropertyValue(entry, id, value);
  return SetName(static_cast<MString*>(value)->view(), true, true);
}

void OElement::AddPropertyEntry(CPropertyEntry* group) {
  CPropertyObject::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOElementNameId, PropertyKind("name"), false);
}

bool OElement::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOElementNameId || CPropertyObject::CanModify(entry, id);
}
