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

// Text types whose entry keeps a fixed character array. They are copied as raw memory and can be
// handed out by pointer, while the native string keeps an engine string object and takes branches
// of its own.
template <typename P>
constexpr bool kIsArray = std::is_same_v<P, PZuzStringType> || std::is_same_v<P, PZuzUnicodeType>;
template <typename P>
constexpr bool kIsNative = std::is_same_v<P, PZuzNativeStringType>;

// The whole field of 33 units is cleared before the copy, so the unit after the text is zero
// whatever the field held before. A 5-character text leaves units 5 to 32 zero; a 40-character
// text fills units 0 to 31 and leaves only unit 32 zero. Readers rely on this to find the end of
// the text.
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
  // The value goes in ahead of the ID, the same sequence in which a leaf sorts its entries, so
  // objects with equal values are told apart by ID.
  key->InsertSubKey(new TZuzTypeKey<P>(tag, value));
  key->InsertSubKey(new CZuzIDKey(id));
  key->SetOrderCount(2);
  static_cast<CZuzSwizzlerBase*>(result)->AssignObject(key.Get());
}

// What `result` points to depends on the reason: a rating for key parts, a swizzler for the two
// key-making reasons. The rating case must therefore return before the cast to a swizzler below.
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
    // Cleared first, so that a null argument, an object without the value or an unhandled reason
    // all answer with no key.
    answer.Clear();
    if (!a) return;
    const uint32_t tag = CZuzTagList::GetDefaultTag();
    typename P::Value value{};
    if (reason == kZuzReasonNewKey) {
      auto* object = static_cast<CZuzPersistBase*>(a);
      if (object->GetValue(tag, P::kType, &value))
        AnswerValueKey<P>(result, tag, value, object->GetObjectID());
    } else if (reason == kZuzReasonEntryKey) {
      // The entry's own copy of the value and its ID are enough to make the key; the object is not
      // looked up.
      const auto& entry = *static_cast<const TZuzTypeEntry<P>*>(a);
      AnswerValueKey<P>(result, tag, entry.value, entry.GetID());
    }
  }
}

// The member description has to fit the C++ type of the entry's value field, because it works on
// that field through a bare offset. The text members are given 32 characters although the array
// has 33 units; the last unit is not part of the value.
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

// Each value type gets its own pair of statics. The meta class is given the address of `table`,
// and `holder` keeps the meta class until Unregister resets it.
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
  // A repeated call ends here, before a second meta class or member table is made for the same ID.
  if (CZuzMetaClassBase::IsRegistered(Node::kClassID)) return;
  TRegistration<P>::holder.Set(new CZuzMetaClassATL(Node::kClassID, kZuzPersistClassID, name,
                                                    &TRegistration<P>::table, MakeTypedNode<P>,
                                                    TypedNodeHook<P>, nullptr, false));
  // Describes the m_entries array inside the node: at most kMaxEntries records, each made of the
  // indirect entry's members and the value member.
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

namespace {

// The entry of the object for the member `tag`.
template <typename P>
void MakeEntryOf(typename TZuzNode<P>::Entry& entry, CZuzPersistBase* object, uint32_t tag) {
  entry.SetObjectID(object);
  if constexpr (kIsArray<P>) {
    const typename P::Char* text = nullptr;
    // A failed read may leave the pointer in any state, so it is set back to null, which
    // FillPrefix turns into an empty field.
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
    // Reset on failure for the same reason: an object without the value enters with exactly 0.
    if (!object->GetValue(tag, P::kType, &value)) value = typename P::Value{};
    entry.value = value;
  }
}

}  // namespace

// Reads the member named by the engine's current tag, so that tag must be set for the right index
// before the call. ObjectDigest shares the same helper but passes its tag itself.
template <typename P>
void TZuzNode<P>::SetFromObject(Entry& entry, CZuzPersistBase* object) {
  MakeEntryOf<P>(entry, object, CZuzTagList::GetDefaultTag());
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

// For the array types, the pointer type answers an address inside the entry, which holds good only
// while that entry stays in place and unchanged. The value type copies the characters out instead,
// and the caller's buffer needs room for 33 units: up to 32 characters and the terminator. Other
// types are converted from the stored copy, so a long text converts from its first 32 characters
// only.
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
  // The null tag is excluded because the current tag may itself be null, and a match between the
  // two would then pass for a request for the value.
  if (tag != kZuzNullTag && tag == CZuzTagList::GetDefaultTag()) return GetValueOf(entry, type, out);
  return CZuzNode::GetEntryValue(index, tag, type, out);
}

template <typename P>
void TZuzNode<P>::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  out.Clear();
  if (index < 0 || index >= m_count) return;
  // Holds this node while the lookup runs, since the entry being searched from lies inside it.
  const TZuzSwizzler<CZuzPersistBase> self(this);
  m_entries[index].FindObject(out, this);
}

template <typename P>
void* TZuzNode<P>::GetEntryAddress(int32_t index) {
  // The limit is the capacity, not the count, so a slot past the last entry can be addressed too.
  return index >= 0 && index < kMaxEntries ? &m_entries[index] : nullptr;
}

template <typename P>
void TZuzNode<P>::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  Entry entry;
  // The entry is completed on the stack before the leaf is touched, so a failure while reading the
  // object leaves the leaf as it was.
  SetFromObject(entry, object);
  InsertAt(index, position, &entry, nullptr);
}

template <typename P>
void TZuzNode<P>::SetEntry(int32_t index, void* entry) {
  if (index < 0 || index >= kMaxEntries || !entry) ZuzThrowError(kZuzErrLimit);
  // An entry may be handed back at its own address; copying it onto itself would break the rule of
  // memcpy that source and target do not overlap.
  if (entry != &m_entries[index]) CopyEntry(m_entries[index], *static_cast<const Entry*>(entry));
}

template <typename P>
bool TZuzNode<P>::Revert(CZuzDatabaseBase* database) {
  // The guides are dropped before the entries are read again, so that none describes the old
  // contents, even if the base call fails.
  CZuzInode::ForgetAllGuides();
  return CZuzNode::Revert(database);
}

// The member functions are defined in this source file, so each value type must be instantiated
// here for other sources to link. A further type also needs a case in ForTypedNodeClass and a line
// in both registration functions.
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

// ---- digests ---------------------------------------------------------------------------------------------

namespace {

constexpr uint64_t kDigestPrime = 0x9E3779B97F4A7C15u;

// Each step can be undone (a shift folded in by exclusive or, a multiplication by an odd number),
// so different inputs never give the same output. Zero stays zero.
uint64_t MixDigest(uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDu;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53u;
  value ^= value >> 33;
  return value;
}

// The ID and the value's bytes, eight at a time, each step mixed whole so
// that a change of any bit changes the digest.
uint64_t DigestOf(int32_t id, const void* bytes, size_t size) {
  // The ID fills the low half and the size the high half. The cast through uint32_t stops a
  // negative ID from spreading its sign into the size: -1 gives 0x00000000FFFFFFFF. Including the
  // size tells apart values that differ only in trailing zero bytes.
  uint64_t digest = MixDigest(uint64_t(uint32_t(id)) ^ (uint64_t(size) << 32) ^ kDigestPrime);
  const auto* at = static_cast<const unsigned char*>(bytes);
  for (size_t done = 0; done < size; done += 8) {
    uint64_t word = 0;
    // The last word may be short: 10 bytes make one full word and one with 2 bytes, the rest
    // staying zero. Words are taken in the machine's byte order, so digests compare only between
    // machines of the same order.
    std::memcpy(&word, at + done, std::min<size_t>(8, size - done));
    digest = MixDigest((digest ^ word) * kDigestPrime);
  }
  return digest;
}

template <typename P>
uint64_t EntryDigest(const typename TZuzNode<P>::Entry& entry) {
  if constexpr (kIsArray<P>) {
    int32_t length = 0;
    while (length < kZuzEntryTextLength && entry.value[length] != 0) ++length;
    // Only the units before the terminator count, measured in bytes: five wide characters give 10.
    return DigestOf(entry.GetID(), entry.value, size_t(length) * sizeof entry.value[0]);
  } else if constexpr (kIsNative<P>) {
    return DigestOf(entry.GetID(), entry.value.Text(), entry.value.Length());
  } else if constexpr (std::is_same_v<P, PZuzBooleanType>) {
    // The stored form keeps only true or false, so the words 1 and 255 must give one digest.
    const uint8_t truth = entry.value != 0;
    return DigestOf(entry.GetID(), &truth, 1);
  } else {
    return DigestOf(entry.GetID(), &entry.value, sizeof entry.value);
  }
}

template <typename P>
bool AddLeafDigests(CZuzCollection& leaf, uint64_t& sum) {
  // The class ID alone does not prove the layout; the cast does, before entries are read through
  // it.
  auto* node = dynamic_cast<TZuzNode<P>*>(&leaf);
  if (!node) return false;
  // The clamp keeps a count outside the valid range from leading past the array.
  const int32_t count = std::clamp(node->CZuzNode::GetCount(), 0, int32_t(CZuzNode::kMaxEntries));
  // The sum wraps modulo 2^64 and does not depend on order, so it comes out the same however the
  // entries are spread over leaves.
  for (int32_t i = 0; i < count; ++i) sum += EntryDigest<P>(node->EntryAt(i));
  return true;
}

// Goes through the same entry an insertion would make, so cut texts and missing values match what
// the leaf holds: a 40-character text is digested as its first 32 characters.
template <typename P>
uint64_t ObjectDigest(CZuzPersistBase& object, uint32_t tag) {
  typename TZuzNode<P>::Entry entry;
  MakeEntryOf<P>(entry, &object, tag);
  return EntryDigest<P>(entry);
}

// Calls `work.template operator()<P>()` for the typed leaf class, false for
// another class.
template <typename Work>
bool ForTypedNodeClass(uint32_t nodeClassID, Work&& work) {
  switch (nodeClassID) {
    case CZuzBooleanNode::kClassID:
      // The comma runs the work, drops its result and returns true, so the answer tells only that
      // the class ID was known.
      return work.template operator()<PZuzBooleanType>(), true;
    case CZuzShortNode::kClassID:
      return work.template operator()<PZuzShortType>(), true;
    case CZuzULongNode::kClassID:
      return work.template operator()<PZuzULongType>(), true;
    case CZuzLongNode::kClassID:
      return work.template operator()<PZuzLongType>(), true;
    case CZuzLongLongNode::kClassID:
      return work.template operator()<PZuzLongLongType>(), true;
    case CZuzFloatNode::kClassID:
      return work.template operator()<PZuzFloatType>(), true;
    case CZuzDoubleNode::kClassID:
      return work.template operator()<PZuzDoubleType>(), true;
    case CZuzLongDoubleNode::kClassID:
      return work.template operator()<PZuzLongDoubleType>(), true;
    case CZuzStringNode::kClassID:
      return work.template operator()<PZuzStringType>(), true;
    case CZuzUnicodeNode::kClassID:
      return work.template operator()<PZuzUnicodeType>(), true;
    case CZuzNativeStringNode::kClassID:
      return work.template operator()<PZuzNativeStringType>(), true;
    default:
      return false;
  }
}

}  // namespace

bool ZuzAddTypedLeafDigests(CZuzCollection& leaf, uint64_t& sum) {
  bool added = false;
  // The answer of ForTypedNodeClass is ignored here, because `added` also covers a leaf that fails
  // the cast.
  ForTypedNodeClass(leaf.GetClassID(), [&]<typename P>() { added = AddLeafDigests<P>(leaf, sum); });
  return added;
}

bool ZuzIsTypedNodeClass(uint32_t nodeClassID) {
  return ForTypedNodeClass(nodeClassID, []<typename P>() {});
}

uint64_t ZuzTypedObjectDigest(uint32_t nodeClassID, CZuzPersistBase& object, uint32_t tag) {
  uint64_t digest = 0;
  ForTypedNodeClass(nodeClassID, [&]<typename P>() { digest = ObjectDigest<P>(object, tag); });
  return digest;
}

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
  // This is the one name that ends in "Class"; the class table in the header lists it the same
  // way.
  Register<PZuzNativeStringType>("CZuzNativeStringIndirectNodeIndexClass");
}

void ZuzUnregisterTypedNodes() {
  // Released in the reverse order of registration.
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
