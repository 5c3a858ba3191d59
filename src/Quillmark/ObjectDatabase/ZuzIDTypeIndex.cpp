// The object-ID type index.
#include "ZuzIDTypeIndex.h"

#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzDelegateMember.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTypeKey.h"
#include "ZuzTypeMember.h"

#include <cstddef>
#include <limits>

namespace {

constexpr uint32_t kZuzClassIDTag = 0x5AC20000;
constexpr uint32_t kOldIDTag = 0x49442020;  // 'ID  '
// The largest uint32_t, used in InitClass as the upper end of format ranges that have no limit.
constexpr uint32_t kAnyIndexFormat = std::numeric_limits<uint32_t>::max();

CZuzRecordMember* gIDTypeMembers = nullptr;
CZuzMetaClassHolder gIDTypeMeta;

// Answers two reasons, the rating of a key and the making of an object's key. For any other reason
// the result is left untouched.
void Hook(void* result, uint32_t reason, void* a, void*, void*) {
  if (!result) return;
  const uint32_t tag = CZuzTagList::GetDefaultTag();
  if (reason == kZuzReasonKeyParts) {
    ZuzSetRating(result, ZuzRateKeyForOrder(static_cast<CZuzKeyBase*>(a), tag));
    return;
  }
  if (reason != kZuzReasonNewKey || !a) return;
  auto* object = static_cast<CZuzPersistBase*>(a);
  auto& out = *static_cast<CZuzSwizzlerBase*>(result);
  if (tag == kZuzNullTag) {
    out.AssignObject(new CZuzIDKey(object->GetObjectID()));
    return;
  }
  int32_t value = 0;
  // An object without a value for the tag gets no key, and the result stays as the caller passed
  // it.
  if (!object->GetValue(tag, kZuzLongType, &value)) return;
  auto* key = new CZuzIDKey(value);
  // The key is built from the value alone, so the tag it belongs to has to be set separately.
  key->SetTag(tag);
  out.AssignObject(key);
}

void MakeIDTypeNode(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzIDTypeIndex()); }

}  // namespace

// ---- entries ------------------------------------------------------------------------------------------

void EZuzIDTypeEntry::SetObject(CZuzPersistBase* object) {
  // The object must not be null, since its class is asked for on the next line.
  EZuzIDIndexEntry::SetObject(object);
  classID = int32_t(object->GetClassID());
}

bool EZuzIDTypeEntry::GetValue(uint32_t tag, uint8_t type, void* out) const {
  if (tag != kZuzClassIDTag) return EZuzIDIndexEntry::GetValue(tag, type, out);
  // Both types take the same 32 bits unchanged. Other types are converted from the signed value:
  // class 0x8100009C has its top bit set and enters the conversion as -2130706276.
  if (type == kZuzULongType || type == kZuzLongType) {
    *static_cast<int32_t*>(out) = classID;
    return true;
  }
  return ZuzConvertValue(kZuzLongType, &classID, type, out);
}

CZuzRecordMember* EZuzIDTypeEntry::InitClass() {
  const auto keyOffset = int32_t(offsetof(CZuzNodeEntry, key));
  CZuzMember* mark = new CZuzMarkMember(ZUZ_FIELD_OFFSET(EZuzIDTypeEntry, mark), kZuzNullTag, "Mark");
  CZuzMember* classID =
      new CZuzClassIDMember(ZUZ_FIELD_OFFSET(EZuzIDTypeEntry, classID), kZuzClassIDTag, "Class ID");
  // Both ID members describe the same key field in memory. The old one covers formats up to 0x501
  // and is handed to the newer one, which applies from 0x600, as its alternative.
  auto* oldID =
      new CZuzFormatMember(new CZuzTagMember(keyOffset, kOldIDTag, "ID"), 0, kAnyIndexFormat, 0, 0x501);
  CZuzMember* id = new CZuzFormatMember(CZuzMember::Create(kZuzLongDataType, keyOffset, kZuzIDTag, "ID"), 0,
                                        kAnyIndexFormat, kZuzFormatVersion600, kAnyIndexFormat, oldID);
  CZuzMember* pointer =
      new CZuzSwizzlerMember(ZUZ_FIELD_OFFSET(EZuzIDTypeEntry, pointer), kZuzNullTag, "Pointer");
  // These links fix the order of the fields in the record: mark, class ID, ID, pointer. Changing
  // them would change the layout of the record.
  mark->SetNext(classID);
  classID->SetNext(id);
  id->SetNext(pointer);
  return new CZuzRecordMember(mark);
}

// A class ID of 0 means the entry has no class recorded, and the focus then stays on the class
// that is already current.
EZuzIDTypeEntry::Focus::Focus(const EZuzIDTypeEntry& entry)
    : focus(entry.classID != 0 ? uint32_t(entry.classID) : ZuzGetCurrentClass()) {}

// ---- the node ----------------------------------------------------------------------------------------------

int32_t CZuzIDTypeIndex::EntriesOffset() { return ZUZ_FIELD_OFFSET(CZuzIDTypeIndex, m_entries); }

void CZuzIDTypeIndex::Register() {
  // A repeated call ends here, so the metaclass and its members are not built a second time.
  if (CZuzMetaClassBase::IsRegistered(kClassID)) return;
  // The metaclass receives the address of gIDTypeMembers, not a finished list, and is in place
  // before InitClass is called with the class ID below.
  gIDTypeMeta.Set(new CZuzMetaClassATL(kClassID, kZuzPersistClassID, "CZuzIDTypeIndex", &gIDTypeMembers,
                                       MakeIDTypeNode, Hook, nullptr, false));
  // Describes the entry array to the generic node record: where it starts, how many entries fit
  // and the record layout of one entry.
  auto* list = new TZuzListMember<EZuzIDTypeEntry>(EntriesOffset(), CZuzCollection::kEntryListTag, "Entry",
                                                   CZuzNode::kMaxEntries, EZuzIDTypeEntry::InitClass());
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(CZuzNode::MakeNodeMembers(list, nullptr), nullptr),
                             kClassID);
}

void CZuzIDTypeIndex::Unregister() { gIDTypeMeta.Reset(); }
