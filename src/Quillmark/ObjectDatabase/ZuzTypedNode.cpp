// Typed index leaves: entries of (object ID, value) for each value type.
#include "ZuzTypedNode.h"

#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzError.h"
#include "ZuzInode.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzStringKey.h"
#include "ZuzStringMember.h"
#include "ZuzTagList.h"
#include "ZuzTypeKey.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

template <typename P>
constexpr bool kIsArray = std::is_same_v<P, PZuzStringType> || std::is_same_v<P, PZuzUnicodeType>;
template <typename P>
constexpr bool kIsNative = std::is_same_v<P, PZuzNativeStringType>;

template <typename Char>
void FillPrefix(const Char* text, Char* field) {
  std::fill(field, field + kZuzEntryTextLength + 1, Char(0));
  if (!text) return;
  for (int32_t i = 0; i < kZuzEntryTextLength && text[i] != Char(0); ++i) field[i] = text[i];
}

// The AND key of the value and the object ID, both deciding the order.
template <typename P>
void AnswerValueKey(void* result, uint32_t tag, typename P::Value value, int32_t id) {
  TZuzSwizzler<CZuzAndKeyATL> key(new CZuzAndKeyATL());
  key->InsertSubKey(new TZuzTypeKey<P>(tag, value));
  key->InsertSubKey(new CZuzIDKey(id));
  key->SetOrderCount(2);
  static_cast<CZuzSwizzlerBase*>(result)->AssignObject(key.Get());
}

template <typename P>
void TypedNodeHook(void* result, uint32_t reason, void* a, void*, void*) {
  if (!result) return;
  if (reason == kZuzReasonKeyParts) {
    ZuzSetRating(result, ZuzRateKeyForOrder(static_cast<CZuzKeyBase*>(a), CZuzTagList::GetDefaultTag()));
    return;
  }
  if constexpr (kIsArray<P> || kIsNative<P>) {
    ZuzStringIndexHook(result, reason, a, P::kType);
  } else {
    auto& answer = *static_cast<CZuzSwizzlerBase*>(result);
    answer.Clear();
    if (!a) return;
    const uint32_t tag = CZuzTagList::GetDefaultTag();
    typename P::Value value{};
    if (reason == kZuzReasonNewKey) {
      auto* object = static_cast<CZuzPersistBase*>(a);
      if (object->GetValue(tag, P::kType, &value))
        AnswerValueKey<P>(result, tag, value, object->GetObjectID());
    } else if (reason == kZuzReasonEntryKey) {
      const auto& entry = *static_cast<const TZuzTypeEntry<P>*>(a);
      AnswerValueKey<P>(result, tag, entry.value, entry.GetID());
    }
  }
}

template <typename P>
CZuzMember* MakeValueMember() {
  using Entry = typename TZuzNode<P>::Entry;
  const int32_t offset = ZUZ_FIELD_OFFSET(Entry, value);
  if constexpr (std::is_same_v<P, PZuzStringType>)
    return new CZuzStringMember(offset, kZuzEntryValueTag, "Value", kZuzEntryTextLength);
  else if constexpr (std::is_same_v<P, PZuzUnicodeType>)
    return new CZuzUnicodeMember(offset, kZuzEntryValueTag, "Value", kZuzEntryTextLength);
  else if constexpr (kIsNative<P>)
    return new CZuzNativeStringMember(offset, kZuzEntryValueTag, "Value");
  else
    return new TZuzTypeMember<P>(offset, kZuzEntryValueTag, "Value");
}

template <typename P>
struct TRegistration {
  static CZuzRecordMember* table;
  static CZuzMetaClassHolder holder;
};
template <typename P>
CZuzRecordMember* TRegistration<P>::table = nullptr;
template <typename P>
CZuzMetaClassHolder TRegistration<P>::holder;

template <typename P>
void MakeTypedNode(CZuzSwizzlerBase& result) {
  result.AssignObject(new TZuzNode<P>());
}

template <typename P>
void Register(const char* name) {
  using Node = TZuzNode<P>;
  if (CZuzMetaClassBase::IsRegistered(Node::kClassID)) return;
  TRegistration<P>::holder.Set(new CZuzMetaClassATL(Node::kClassID, kZuzPersistClassID, name,
                                                    &TRegistration<P>::table, MakeTypedNode<P>,
                                                    TypedNodeHook<P>, nullptr, false));
  auto* list = new TZuzListMember<typename Node::Entry>(Node::EntriesOffset(), CZuzCollection::kEntryListTag,
                                                        "Entry", CZuzNode::kMaxEntries,
                                                        CZuzIndirectEntry::InitClass(MakeValueMember<P>()));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(CZuzNode::MakeNodeMembers(list, nullptr), nullptr),
                             Node::kClassID);
}

template <typename P>
void Unregister() {
  TRegistration<P>::holder.Reset();
}

}  // namespace

// ---- text values ---------------------------------------------------------------------------------------

void PZuzStringType::CopyValue(const Char* text, Char* field) { FillPrefix(text, field); }

void PZuzUnicodeType::CopyValue(const Char* text, Char* field) { FillPrefix(text, field); }

// ---- entries -------------------------------------------------------------------------------------------

template <typename P>
void TZuzNode<P>::SetFromObject(Entry& entry, CZuzPersistBase* object) {
  entry.SetObjectID(object);
  const uint32_t tag = CZuzTagList::GetDefaultTag();
  if constexpr (kIsArray<P>) {
    const typename P::Char* text = nullptr;
    if (!object->GetValue(tag, P::kPointerType, &text)) text = nullptr;
    FillPrefix(text, entry.value);
  } else if constexpr (kIsNative<P>) {
    CZuzString text;
    if (object->GetValue(tag, P::kType, &text))
      entry.value = text;
    else
      entry.value.MakeEmpty();
  } else {
    typename P::Value value{};
    if (!object->GetValue(tag, P::kType, &value)) value = typename P::Value{};
    entry.value = value;
  }
}

template <typename P>
void TZuzNode<P>::CopyEntry(Entry& entry, const Entry& source) {
  entry.CopyKey(source);
  // Entries never overlap: a copy of the fixed size, made in place (a
  // general copy calls the library for every entry a leaf shifts).
  if constexpr (kIsArray<P>)
    std::memcpy(entry.value, source.value, sizeof entry.value);
  else
    entry.value = source.value;
}

template <typename P>
bool TZuzNode<P>::GetValueOf(const Entry& entry, uint8_t type, void* out) {
  if constexpr (kIsArray<P>) {
    using Char = typename P::Char;
    if (type == P::kPointerType) {
      *static_cast<const Char**>(out) = entry.value;
      return true;
    }
    if (type == P::kType) {
      Char* target = static_cast<Char*>(out);
      int32_t i = 0;
      for (; i < kZuzEntryTextLength && entry.value[i] != Char(0); ++i) target[i] = entry.value[i];
      target[i] = Char(0);
      return true;
    }
    return ZuzConvertValue(P::kType, entry.value, type, out);
  } else {
    if (type == P::kType) {
      *static_cast<std::remove_const_t<decltype(entry.value)>*>(out) = entry.value;
      return true;
    }
    return ZuzConvertValue(P::kType, &entry.value, type, out);
  }
}

// ---- the node ---------------------------------------------------------------------------------------------

template <typename P>
int32_t TZuzNode<P>::EntriesOffset() {
  return ZUZ_FIELD_OFFSET(TZuzNode<P>, m_entries);
}

template <typename P>
bool TZuzNode<P>::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (index < 0 || index >= m_count) return false;
  const Entry& entry = m_entries[index];
  if (entry.GetValue(tag, type, out)) return true;
  if (tag != kZuzNullTag && tag == CZuzTagList::GetDefaultTag()) return GetValueOf(entry, type, out);
  return CZuzNode::GetEntryValue(index, tag, type, out);
}

template <typename P>
void TZuzNode<P>::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  out.Clear();
  if (index < 0 || index >= m_count) return;
  const TZuzSwizzler<CZuzPersistBase> self(this);
  m_entries[index].FindObject(out, this);
}

template <typename P>
void* TZuzNode<P>::GetEntryAddress(int32_t index) {
  return index >= 0 && index < kMaxEntries ? &m_entries[index] : nullptr;
}

template <typename P>
void TZuzNode<P>::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  Entry entry;
  SetFromObject(entry, object);
  InsertAt(index, position, &entry, nullptr);
}

template <typename P>
void TZuzNode<P>::SetEntry(int32_t index, void* entry) {
  if (index < 0 || index >= kMaxEntries || !entry) ZuzThrowError(kZuzErrLimit);
  if (entry != &m_entries[index]) CopyEntry(m_entries[index], *static_cast<const Entry*>(entry));
}

template <typename P>
bool TZuzNode<P>::Revert(CZuzDatabaseBase* database) {
  CZuzInode::ForgetAllGuides();
  return CZuzNode::Revert(database);
}

template class TZuzNode<PZuzBooleanType>;
template class TZuzNode<PZuzShortType>;
template class TZuzNode<PZuzULongType>;
template class TZuzNode<PZuzLongType>;
template class TZuzNode<PZuzLongLongType>;
template class TZuzNode<PZuzFloatType>;
template class TZuzNode<PZuzDoubleType>;
template class TZuzNode<PZuzLongDoubleType>;
template class TZuzNode<PZuzStringType>;
template class TZuzNode<PZuzUnicodeType>;
template class TZuzNode<PZuzNativeStringType>;

// ---- registration ---------------------------------------------------------------------------------------------

void ZuzRegisterTypedNodes() {
  Register<PZuzBooleanType>("CZuzBooleanIndirectNodeIndex");
  Register<PZuzShortType>("CZuzShortIndirectNodeIndex");
  Register<PZuzULongType>("CZuzULongIndirectNodeIndex");
  Register<PZuzLongType>("CZuzLongIndirectNodeIndex");
  Register<PZuzLongLongType>("CZuzLongLongIndirectNodeIndex");
  Register<PZuzFloatType>("CZuzFloatIndirectNodeIndex");
  Register<PZuzDoubleType>("CZuzDoubleIndirectNodeIndex");
  Register<PZuzLongDoubleType>("CZuzLongDoubleIndirectNodeIndex");
  Register<PZuzStringType>("CZuzStringIndirectNodeIndex");
  Register<PZuzUnicodeType>("CZuzUnicodeIndirectNodeIndex");
  Register<PZuzNativeStringType>("CZuzNativeStringIndirectNodeIndexClass");
}

void ZuzUnregisterTypedNodes() {
  Unregister<PZuzNativeStringType>();
  Unregister<PZuzUnicodeType>();
  Unregister<PZuzStringType>();
  Unregister<PZuzLongDoubleType>();
  Unregister<PZuzDoubleType>();
  Unregister<PZuzFloatType>();
  Unregister<PZuzLongLongType>();
  Unregister<PZuzLongType>();
  Unregister<PZuzULongType>();
  Unregister<PZuzShortType>();
  Unregister<PZuzBooleanType>();
}
