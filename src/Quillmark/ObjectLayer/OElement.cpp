// Named elements: the name member, unique names and the Name row.
#include "OElement.h"

#include "ooClassRegistration.h"
#include "ooKey.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzDatabase.h"
#include "ZuzIndirectEntry.h"
#include "ZuzIterator.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzTagList.h"
#include "ZuzTypedNode.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kBaseLength = 25;
// A key relation: the member's value at or above the key's.
constexpr uint32_t kKeyAtOrAbove = 6;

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

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
  return true;
}

// n of a suffix written as "%d" for n >= 1 ("1", "27"; not "01" or "1a");
// 0 for any other text.
int32_t SuffixNumber(std::u16string_view digits) {
  if (digits.empty() || digits.size() > 9 || digits[0] == u'0') return 0;
  int32_t n = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// The name of the walk's current entry: the Name index's leaves hold the
// first 32 characters of each name, so only a name that may be longer
// loads its element.
std::u16string EntryName(CZuzIteratorBase& walk) {
  if (auto* leaf = dynamic_cast<TZuzNode<PZuzUnicodeType>*>(walk.GetNode())) {
    if (const char16_t* text = ZuzEntryText(*leaf, walk.GetNodeIndex())) {
      const std::u16string name(text);
      if (name.size() < size_t(kZuzEntryTextLength)) return name;
    }
  }
  TZuzSwizzler<CZuzPersistBase> object;
  walk.GetCurrent(object);
  char16_t buffer[256] = {};
  auto* element = dynamic_cast<OElement*>(object.Get());
  return element ? std::u16string(element->GetName(buffer)) : std::u16string();
}

// The suffixes n of the elements named "<base>_<n>" other than `self`,
// sorted, from one walk of the Name index from "<base>_" while the names
// keep that prefix (letters compared without case). Trying "<base>_1",
// "<base>_2" ... instead searched the database once per number: with a
// name shared by many elements (the scenes of a track are all named after
// it) the search count grew with the square of their number.
std::vector<int32_t> SuffixesInUse(CZuzDatabaseBase* database, const std::u16string& base, ooObj* self) {
  const std::u16string prefix = base + u"_";
  ooStringKey key(kOElementNameId, prefix);
  key.SetRelation(kKeyAtOrAbove);
  std::vector<int32_t> used;
  const int32_t selfId = self && self->GetDatabase() == database ? self->GetObjectID() : 0;
  StGlobalLock lock;
  TZuzSwizzler<CZuzIteratorBase> walk;
  database->NewSelectIterator(walk, uint32_t(kOElementClassId), true, key.GetZuzKey(), CZuzTagList(), true, 0,
                              false);
  for (void* at = walk ? walk->CurrentEntry() : nullptr; at; at = walk->NextEntry()) {
    const std::u16string name = EntryName(*walk);
    if (!StartsWithFolded(name, prefix)) break;
    if (selfId != 0 && static_cast<CZuzIndirectEntry*>(at)->GetID() == selfId) continue;
    if (const int32_t n = SuffixNumber(std::u16string_view(name).substr(prefix.size()))) used.push_back(n);
  }
  std::sort(used.begin(), used.end());
  return used;
}

// The first "<base>_<n>" that no other element bears: the numbers the walk
// found are passed over, and each candidate is searched once more, so a
// name the walk did not see (the index folds letters its own way) is never
// given twice.
std::u16string FirstFreeSuffixed(CZuzDatabaseBase* database, const std::u16string& base, ooObj* self) {
  const std::vector<int32_t> used = SuffixesInUse(database, base, self);
  auto at = used.begin();
  for (int32_t n = 1;; ++n) {
    while (at != used.end() && *at < n) ++at;
    if (at != used.end() && *at == n) continue;
    const std::u16string candidate = Suffixed(base, n);
    ooObj* found = FindElementNamed(database, candidate);
    if (!found || found == self) return candidate;
  }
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
  ooObj* found = FindElementNamed(database, base);
  if (!found || found == this) return MString(base);
  return MString(FirstFreeSuffixed(database, base, this));
}

MString OElement::MakeUniqueNameInDatabase(std::u16string_view name, CZuzDatabaseBase* database) {
  const std::u16string base(name);
  if (!database) return MString(base);
  StGlobalLock lock;
  if (!FindElementNamed(database, base)) return MString(base);
  return MString(FirstFreeSuffixed(database, base, nullptr));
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
