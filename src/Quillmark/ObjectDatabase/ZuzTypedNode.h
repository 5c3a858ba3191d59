// Typed index leaves: one node class per value type, each entry holding the
// indexed object's ID and a copy of its value, so that keys compare against
// entries without loading objects. Entries stand in key order: by value,
// then by object ID.
//
//   value type    class ID    class name                                  value held
//   Boolean       0x81500080  "CZuzBooleanIndirectNodeIndex"               32-bit word
//   Short         0x81560080  "CZuzShortIndirectNodeIndex"                 signed 16-bit
//   ULong         0x81580080  "CZuzULongIndirectNodeIndex"                 unsigned 32-bit
//   Long          0x815A0080  "CZuzLongIndirectNodeIndex"                  signed 32-bit
//   LongLong      0x815E0080  "CZuzLongLongIndirectNodeIndex"              64-bit
//   Float         0x81640080  "CZuzFloatIndirectNodeIndex"                 float
//   Double        0x81680080  "CZuzDoubleIndirectNodeIndex"                double
//   LongDouble    0x816C0080  "CZuzLongDoubleIndirectNodeIndex"            double
//   String        0x81940080  "CZuzStringIndirectNodeIndex"                the first 32 bytes
//   Unicode       0x81B40080  "CZuzUnicodeIndirectNodeIndex"               the first 32 units
//   NativeString  0x819C0080  "CZuzNativeStringIndirectNodeIndexClass"     the whole engine string
//
// A String or Unicode entry holds a value shorter than 32 characters with
// its terminator (and character 31 cleared); a value of 32 characters or
// more as exactly its first 32 characters, without a terminator on file (in
// memory the field keeps one more, always zero, unit). An object that has no
// value for the indexed member enters with 0 or the empty text.
//
// Record: the node record with "Entry" (0x4E4E6574): per entry "ID" (Long)
// and "Value" (0xF0C07675) in the type's stream form (32 bytes, 64 bytes, or
// the native string's length byte and text).
//
// The member an entry holds is the first tag of the engine's current
// member-tag list, which the code that works on the index sets; entries
// answer that tag and the ID tag themselves and look their objects up in
// the current database (else the node's) among the current class's objects.
// The numeric classes' creation hooks make the AND key of value and ID for
// an object ('ngky') or an entry ('ngek') and rate keys ('ncsp'); the text
// classes rate keys and make their keys with the string keys.
#pragma once

#include "ZuzCollection.h"
#include "ZuzIndirectEntry.h"
#include "ZuzString.h"
#include "ZuzTypeMember.h"

#include <cstdint>

// The three text value types of the typed leaves.
struct PZuzStringType {
  using Char = char;
  static constexpr uint8_t kType = kZuzStringType;
  static constexpr uint8_t kPointerType = kZuzStringPtrType;
  // The first 32 characters of the text into the field; a shorter text
  // is followed by NULs, a null text leaves the field empty.
  static void CopyValue(const Char* text, Char* field);
};

struct PZuzUnicodeType {
  using Char = char16_t;
  static constexpr uint8_t kType = kZuzUnicodeType;
  static constexpr uint8_t kPointerType = kZuzUnicodePtrType;
  static void CopyValue(const Char* text, Char* field);
};

struct PZuzNativeStringType {
  static constexpr uint8_t kType = kZuzNativeStringType;
};

inline constexpr int32_t kZuzEntryTextLength = 32;
inline constexpr uint32_t kZuzEntryValueTag = 0xF0C07675;

// The entry kind of the typed leaves: each entry refers to its object
// indirectly, by object ID.
struct PZuzIndirectEntry {
  using Base = CZuzIndirectEntry;
};

template <typename P>
struct TZuzTypeEntry : PZuzIndirectEntry::Base {
  typename P::Value value{};
};

template <typename P>
struct TZuzArrayEntry : PZuzIndirectEntry::Base {
  // 32 characters and a unit that stays zero.
  typename P::Char value[kZuzEntryTextLength + 1] = {};
};

struct TZuzEntry : PZuzIndirectEntry::Base {
  CZuzString value;
};

// The entry of each value type.
template <typename P>
struct TZuzEntryOf {
  using Type = TZuzTypeEntry<P>;
};
template <>
struct TZuzEntryOf<PZuzStringType> {
  using Type = TZuzArrayEntry<PZuzStringType>;
};
template <>
struct TZuzEntryOf<PZuzUnicodeType> {
  using Type = TZuzArrayEntry<PZuzUnicodeType>;
};
template <>
struct TZuzEntryOf<PZuzNativeStringType> {
  using Type = TZuzEntry;
};

template <typename P>
class TZuzNode : public CZuzNode {
 public:
  using Entry = typename TZuzEntryOf<P>::Type;
  static constexpr uint32_t kClassID = 0x81000080u | uint32_t(P::kType) << 16;

  uint32_t GetClassID() const override { return kClassID; }
  // The current tag and the ID tag from the entry, any other from the
  // entry's object. Final: the string keys read a text leaf's entries
  // directly (ZuzEntryText), as this answers them.
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) final;
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void* GetEntryAddress(int32_t index) override;
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  void SetEntry(int32_t index, void* entry) override;
  CZuzCollection* NewEntryCopyNode() const override { return new TZuzNode<P>(); }
  // Entries read back in place: the inner nodes' guides forget them.
  bool Revert(CZuzDatabaseBase* database) override;

  Entry& EntryAt(int32_t index) { return m_entries[index]; }

  // The entry's ID and its value for the current tag, 0 or empty when the
  // object has none.
  static void SetFromObject(Entry& entry, CZuzPersistBase* object);
  // ID and value of the source entry.
  static void CopyEntry(Entry& entry, const Entry& source);
  // The entry's value for the current tag in the type.
  static bool GetValueOf(const Entry& entry, uint8_t type, void* out);
  static int32_t EntriesOffset();

 private:
  Entry m_entries[kMaxEntries];
};

// The text entry `index` of an 8-bit or wide leaf holds (its first 32
// characters), as GetEntryValue answers it for the current tag in the
// pointer type; null at or past the leaf's count.
template <typename P>
const typename P::Char* ZuzEntryText(TZuzNode<P>& node, int32_t index) {
  return index >= 0 && index < node.CZuzNode::GetCount() ? node.EntryAt(index).value : nullptr;
}

// The index-class tag of each typed leaf: the value type whose node class
// an index uses, and that class's ID.
template <typename P>
struct TZuzNodeIndexClass {
  using Node = TZuzNode<P>;
  static constexpr uint32_t kClassID = Node::kClassID;
};
using PZuzBooleanIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzBooleanType>;
using PZuzShortIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzShortType>;
using PZuzULongIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzULongType>;
using PZuzLongIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzLongType>;
using PZuzLongLongIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzLongLongType>;
using PZuzFloatIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzFloatType>;
using PZuzDoubleIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzDoubleType>;
using PZuzLongDoubleIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzLongDoubleType>;
using PZuzStringIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzStringType>;
using PZuzUnicodeIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzUnicodeType>;
using PZuzNatStringIndirectNodeIndexClass = TZuzNodeIndexClass<PZuzNativeStringType>;
static_assert(PZuzBooleanIndirectNodeIndexClass::kClassID == 0x81500080u);
static_assert(PZuzNatStringIndirectNodeIndexClass::kClassID == 0x819C0080u);

using CZuzBooleanNode = TZuzNode<PZuzBooleanType>;
using CZuzShortNode = TZuzNode<PZuzShortType>;
using CZuzULongNode = TZuzNode<PZuzULongType>;
using CZuzLongNode = TZuzNode<PZuzLongType>;
using CZuzLongLongNode = TZuzNode<PZuzLongLongType>;
using CZuzFloatNode = TZuzNode<PZuzFloatType>;
using CZuzDoubleNode = TZuzNode<PZuzDoubleType>;
using CZuzLongDoubleNode = TZuzNode<PZuzLongDoubleType>;
using CZuzStringNode = TZuzNode<PZuzStringType>;
using CZuzUnicodeNode = TZuzNode<PZuzUnicodeType>;
using CZuzNativeStringNode = TZuzNode<PZuzNativeStringType>;

// Digests of typed entries, for comparing what an index holds with what its
// objects make without looking each entry's object up: the object ID and
// the value an entry keeps (a text up to its terminator, a Boolean as
// false or true), mixed into 64 bits. Equal entries give equal digests;
// the sums of two different sets of entries differ but by chance.
//
// The sum of the digests of the leaf's entries, added to `sum`; false (and
// nothing added) when the leaf is no typed leaf.
bool ZuzAddTypedLeafDigests(CZuzCollection& leaf, uint64_t& sum);
// Whether leaves of the class are typed leaves.
bool ZuzIsTypedNodeClass(uint32_t nodeClassID);
// The digest of the entry the object makes in a typed leaf of the class
// for the member `tag` (as an insertion does); 0 for another class.
uint64_t ZuzTypedObjectDigest(uint32_t nodeClassID, CZuzPersistBase& object, uint32_t tag);

// Registers the eleven typed leaf classes (each with its member table,
// factory and creation hook), and unregisters them.
void ZuzRegisterTypedNodes();
void ZuzUnregisterTypedNodes();
