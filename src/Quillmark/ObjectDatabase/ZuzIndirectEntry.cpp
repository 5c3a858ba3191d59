// Index entries that stand for stored objects.
#include "ZuzIndirectEntry.h"

#include "ZuzClass.h"
#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzInode.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzRootMembers.h"
#include "ZuzSelect.h"
#include "ZuzStream.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTypeKey.h"
#include "ZuzTypeMember.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace {

CZuzDatabaseBase* LookUpDatabase(CZuzCollection* leaf) {
  CZuzDatabaseBase* current = ZuzGetCurrentDatabase();
  return current ? current : leaf->GetDatabase();
}

// Whether the leaf belongs to an index of a class (its root hangs from the
// class catalogue) rather than to a set.
bool IsClassIndexLeaf(CZuzCollection& leaf) {
  TZuzSwizzler<CZuzCollection> root;
  leaf.GetRoot(root);
  return root && dynamic_cast<CZuzClass*>(root->GetParent()) != nullptr;
}

}  // namespace

// ---- the common beginning ------------------------------------------------------------------------

bool CZuzIndirectEntry::GetValue(uint32_t tag, uint8_t type, void* out) const {
  if (tag != kZuzIDTag) return false;
  // Both types are 32 bits wide and get the key's bits unchanged, so a key of -1 reads as
  // 4294967295 for a ULong.
  if (type == kZuzULongType || type == kZuzLongType) {
    *static_cast<int32_t*>(out) = key;
    return true;
  }
  const int32_t id = key;
  ZuzConvertValue(kZuzLongType, &id, type, out);
  return true;
}

void CZuzIndirectEntry::FindObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf) const {
  out.Clear();
  CZuzDatabaseBase* database = LookUpDatabase(leaf);
  ZuzFindObject(out, database, ZuzGetCurrentClass(), key, true);
  // An entry of a stored leaf of a class's index whose object the class
  // does not hold is damage: a walk must not end there as if the index
  // ended. (A set keyed by ID may hold IDs of objects that are gone.)
  if (!out && database && leaf->GetMark() != 0 && database == leaf->GetDatabase() &&
      IsClassIndexLeaf(*leaf)) {
    char classText[16];
    std::snprintf(classText, sizeof classText, "%08X", ZuzGetCurrentClass());
    // The damage is noted before the throw, which ends the function. A class ID of 0x2A appears in
    // the text as 0000002A.
    database->NoteDamage({std::string("class ") + classText + ": an index entry names object " +
                          std::to_string(key) + ", which the class does not hold"});
    ZuzThrowError(kZuzErrNotDatabase);
  }
}

CZuzRecordMember* CZuzIndirectEntry::InitClass(CZuzMember* members) {
  CZuzMember* id =
      CZuzMember::Create(kZuzLongDataType, int32_t(offsetof(CZuzNodeEntry, key)), kZuzIDTag, "ID");
  id->SetNext(members);
  return new CZuzRecordMember(id);
}

// ---- swizzled entries ------------------------------------------------------------------------------

void EZuzEntrySwizzled::GetObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf,
                                  CZuzObjectGuard* guard) {
  out.Clear();
  // An object without a parent no longer belongs to a tree, so the entry lets it go and looks the
  // ID up afresh.
  if (pointer && !pointer->GetParent()) pointer.Clear();
  if (!pointer) FindObject(pointer, leaf);
  out = pointer;
  if (guard && out) guard->Attach(out.Get());
}

CZuzRecordMember* EZuzEntrySwizzled::InitClass() {
  // The transient wrapper keeps the memory pointer out of the stored entry.
  auto* pointer =
      new CZuzSwizzlerMember(ZUZ_FIELD_OFFSET(EZuzEntrySwizzled, pointer), kZuzNullTag, "Pointer");
  return CZuzIndirectEntry::InitClass(new CZuzTransientMember(pointer));
}

// ---- entries of the object-ID index ------------------------------------------------------------------

void EZuzIDIndexEntry::SetObject(CZuzPersistBase* object) {
  SetObjectID(object);
  pointer.Set(object);
  mark = object->GetMark();
}

// Three sources are tried in turn: the held object, another current database when the mark is 0,
// and otherwise the leaf's own file. The class searched for or created is the engine's current
// one, so the caller must have set it. The entry takes the object only at the end, so a load that
// throws leaves its pointer empty.
void EZuzIDIndexEntry::LoadObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* leaf,
                                  CZuzObjectGuard* guard) {
  out.Clear();
  if (pointer) {
    out = pointer;
    if (guard) guard->Attach(out.Get());
    return;
  }
  CZuzDatabaseBase* database = leaf->GetDatabase();
  if (mark == 0) {
    CZuzDatabaseBase* current = ZuzGetCurrentDatabase();
    // No object is an ordinary answer here, not an error, so callers test for null.
    if (!current || current == database) return;
    CZuzIDKey idKey(key);
    // The key lives on the stack, so counting is switched off before the select record takes it; a
    // released reference must not delete it.
    idKey.SetRefCounted(false);
    const CZuzSelect select(ZuzGetCurrentClass(), false, &idKey);
    current->FindObject(out, select, 2);
    if (!out) ZuzThrowError(kZuzErrNotFound);
  } else {
    if (!database) ZuzThrowError(kZuzErrNotDatabase);
    // Records lie at marks that are multiples of 8.
    if (mark % 8 != 0) {
      // Mark 20, for example, leaves a remainder of 4 and is refused, while 24 passes.
      database->NoteDamage(
          {"the index entry of object " + std::to_string(key) + " names mark " + std::to_string(mark)});
      ZuzThrowError(kZuzErrNotDatabase);
    }
    CZuzMetaClassBase::CreateByID(out, ZuzGetCurrentClass(), database);
    if (!out) ZuzThrowError(kZuzErrNoMetaClass);
    // Mark, parent and ID are set before the record is read. The qualified SetID calls that base
    // version directly, past any override.
    out->SetMark(mark);
    out->SetParent(leaf);
    out->CZuzRefCntID::SetID(uint32_t(key));
    CZuzStream* stream = database->GetFileStream();
    ZuzFailNil(stream);
    stream->ReadObject(*out, kZuzObjectTag);
    // The record names its own object: another one means a damaged entry or record.
    if (int64_t(out->GetObjectID()) != int64_t(key)) {
      database->NoteDamage({"the index entry of object " + std::to_string(key) +
                            " leads to the record of object " + std::to_string(out->GetObjectID())});
      out.Clear();
      ZuzThrowError(kZuzErrNotDatabase);
    }
  }
  pointer = out;
  if (guard) guard->Attach(out.Get());
}

bool EZuzIDIndexEntry::Release() {
  if (pointer) {
    // Others may still hold the object, so it must not keep pointing to this leaf. The mark stays,
    // and a later LoadObject reads the record again.
    if (mark != 0) pointer->SetParent(nullptr);
    pointer.Clear();
  }
  return true;
}

bool EZuzIDIndexEntry::StoreObject(CZuzCollection* leaf, CZuzStream& stream, bool load, bool move,
                                   bool deep) {
  if (!deep || mark == 0 || (!pointer && !load)) return false;
  TZuzSwizzler<CZuzPersistBase> object;
  LoadObject(object, leaf, nullptr);
  if (!object) return false;
  const uint32_t before = object->GetMark();
  bool result = object->Store(stream, load, move, deep);
  // If the object moved from mark 64 to 128, the stored leaf still names 64, so the entry takes
  // 128 and the leaf is marked changed. A mark of 0 is not recorded.
  if (object->GetMark() != before && object->GetMark() != 0) {
    mark = object->GetMark();
    leaf->SetDirty(kZuzChanged, nullptr);
    result = true;
  }
  return result;
}

void EZuzIDIndexEntry::AddObject(CZuzCollection* leaf, CZuzDatabaseBase& database) {
  if (!pointer || pointer->IsStored()) return;
  // A second counted reference keeps the object alive through the steps below, whatever happens to
  // the entry's own.
  const TZuzSwizzler<CZuzPersistBase> object(pointer);
  object->AddToDatabase(database);
  object->SetParent(leaf);
  mark = object->GetMark();
}

void EZuzIDIndexEntry::RemoveObject(CZuzCollection* leaf, CZuzDatabaseBase& database) {
  if (mark == 0) return;
  TZuzSwizzler<CZuzPersistBase> object;
  // Removal needs the object in memory, so it is loaded if necessary; if that throws, the mark
  // stays.
  LoadObject(object, leaf, nullptr);
  if (object && object->IsStored()) {
    CZuzObjectGuard guard(object.Get());
    object->RemoveFromDatabase(database);
  }
  // The entry keeps its pointer and from here on counts as one without a mark.
  mark = 0;
}

bool EZuzIDIndexEntry::Relocate(CZuzCollection* leaf, const CZuzFormat* from, const CZuzFormat* to) {
  if (mark == 0) return false;
  TZuzSwizzler<CZuzPersistBase> object;
  LoadObject(object, leaf, nullptr);
  if (!object) return false;
  const uint32_t moved = object->ChangeFormat(from, to);
  if (moved == 0) return false;
  CZuzObjectGuard guard(leaf);
  mark = moved;
  return true;
}

bool EZuzIDIndexEntry::Purge(bool& continueFlag) {
  if (!pointer) return true;
  if (mark == 0) {
    // A changed ID changes the entry in place: no guide may keep the old.
    if (key != int32_t(pointer->GetObjectID())) CZuzInode::ForgetAllGuides();
    // Once the pointer is gone the key is all that identifies the object, so it takes the object's
    // present ID first.
    key = pointer->GetObjectID();
    pointer.Clear();
    return true;
  }
  // The entry's own pointer is handed over for the purge to clear, so the result is read from it
  // afterwards.
  pointer->PurgeIfUnused(pointer, continueFlag);
  return pointer.IsNull();
}

CZuzRecordMember* EZuzIDIndexEntry::InitClass() {
  CZuzMember* pointerMember =
      new CZuzSwizzlerMember(ZUZ_FIELD_OFFSET(EZuzIDIndexEntry, pointer), kZuzNullTag, "Pointer");
  pointerMember->SetNext(new CZuzMarkMember(ZUZ_FIELD_OFFSET(EZuzIDIndexEntry, mark), kZuzNullTag, "Mark"));
  return CZuzIndirectEntry::InitClass(pointerMember);
}

bool CZuzIndirectEntry::CanDrop(TZuzSwizzler<CZuzPersistBase>& pointer) {
  CZuzPersistBase* object = pointer.Get();
  // A count of 3 means someone besides the entry and the caller uses the object; dropping the
  // pointer then would leave it in memory without the entry knowing of it.
  if (!object || object->IsBusy() || object->GetChangeState() != kZuzClean || object->GetCount() > 2)
    return false;
  pointer.Clear();
  return true;
}
