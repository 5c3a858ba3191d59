// The set value: construction and stored form.
#include "ZuzSetValue.h"

#include "ZuzContainerStream.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzOldClassIDs.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

namespace {

constexpr uint32_t kSetCountTag = 0x58C07363;       // 'sc'
constexpr uint32_t kElementClassTag = 0x5AC17374;   // 'st'
// The low halves of this tag and the element class tag are the same two letters; the upper halves,
// 0x5AC2 and 0x5AC1, tell the two class fields apart in the old layout.
constexpr uint32_t kOldIndexClassTag = 0x5AC27374;  // 'st', class-ID kind
constexpr uint32_t kUnorderedTag = 0x50C07372;      // 'sr'
constexpr uint32_t kDuplicatesTag = 0x50C07364;     // 'sd'
constexpr uint32_t kSetTargetTag = 0x20C07467;      // 'tg'

// With no format the current layout is assumed, so reading, writing and sizing agree on one
// default.
uint32_t VersionOf(const CZuzFormat* format) {
  return format ? format->GetVersion() : kZuzFirstCurrentFormat;
}

// On a stream that is not a container nothing is read and the mark keeps its value. WriteMarkFrom
// skips the same field, so both sides stay in step.
void ReadMarkInto(CZuzStream& stream, uint32_t& mark) {
  if (stream.IsContainer()) mark = static_cast<CZuzContainerStream&>(stream).ReadMark(kZuzNullTag);
}

void WriteMarkFrom(CZuzStream& stream, uint32_t mark) {
  if (stream.IsContainer()) static_cast<CZuzContainerStream&>(stream).WriteMark(mark, kZuzNullTag);
}

}  // namespace

ZuzSetCallbackProc CZuzSetValue::addCallback = nullptr;
ZuzSetCallbackProc CZuzSetValue::removeCallback = nullptr;
ZuzSetCallbackProc CZuzSetValue::walkCallback = nullptr;

CZuzSetValue::CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass,
                           const CZuzTagList* order, bool allowDuplicates, bool unordered, bool ownsElements)
    : m_owner(owner) {
  if (order) m_order = *order;
  Init(owner, elementClass, indexClass, allowDuplicates, unordered, ownsElements);
}

CZuzSetValue::CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass,
                           uint32_t orderTag, bool allowDuplicates, bool unordered, bool ownsElements)
    : m_owner(owner) {
  m_order.AddTag(orderTag);
  Init(owner, elementClass, indexClass, allowDuplicates, unordered, ownsElements);
}

// Needs m_order filled in first, because its first tag picks the index class when the caller
// passes 0. No tree is built here; the set just starts with a count of 0.
void CZuzSetValue::Init(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass,
                        bool allowDuplicates, bool unordered, bool ownsElements) {
  m_owner = owner;
  m_targetLocation.SetOwner(owner);
  // The default is provisional: with indexClass 0 and a real first order tag it is replaced below.
  // A nonzero indexClass is kept and the order stays exactly as given.
  m_rootRef.indexClass = indexClass != 0 ? indexClass : kDefaultIndexClass;
  if (indexClass == 0) {
    const uint32_t first = m_order.GetTag(0);
    if (first == kZuzNullTag) {
      // Without an order the set is keyed by object ID.
      m_order.Clear();
      m_order.AddTag(kZuzIDTag);
    } else {
      CZuzDatabaseBase* database = owner ? owner->GetDatabase() : nullptr;
      m_rootRef.indexClass = ZuzIndexClassForType(database, elementClass, first, 0);
    }
  }
  m_elementClass = elementClass;
  m_count = 0;
  // Every flag is replaced, so a new set is never suspended. Allowing duplicates and owning
  // elements, for example, gives 0x2 | 0x8 = 0xA.
  m_flags = (allowDuplicates ? kAllowDuplicates : 0) | (unordered ? kUnordered : 0) |
            (ownsElements ? kOwnsElements : 0);
  m_memberTag = kSetTag;
}

void CZuzSetValue::SetIndexClass(uint32_t indexClass) {
  CZuzObjectGuard guard(m_owner);
  m_rootRef.indexClass = indexClass;
}

void CZuzSetValue::SetOwner(CZuzPersistBase* owner) {
  m_owner = owner;
  m_targetLocation.SetOwner(owner);
}

// Only the suspended bit changes. Passing the returned value back later restores the earlier
// state, so nested suspensions work.
bool CZuzSetValue::SetSuspended(bool suspended) {
  const bool was = IsSuspended();
  m_flags = suspended ? m_flags | kSuspended : m_flags & ~kSuspended;
  return was;
}

uint32_t CZuzSetValue::GetStoredSize(const CZuzFormat* format) {
  const uint32_t version = VersionOf(format);
  const uint32_t markSize = format ? format->GetMarkSize() : 4;
  // The fours are the index class, count and element class. For format 0x600 this gives 4 + 4 + 4
  // + 20 + 4 = 36, then 2 for the Booleans and 4 for the target location: 42. Any field added to
  // ReadFrom and WriteTo must be counted here too.
  uint32_t size = markSize + 4 + 4 + CZuzTagList::GetSize(format) + 4;
  if (version >= kZuzFormatVersion500) size += 2;
  if (version >= kZuzFormatVersion501) size += 4;
  return size;
}

void CZuzSetValue::ReadFrom(CZuzStream& stream) {
  const uint32_t version = VersionOf(stream.GetReadFormat());
  // The root in memory belongs to the mark about to be replaced, so it must go first.
  m_rootRef.root.Clear();
  if (version >= kZuzFirstCurrentFormat) {
    ReadMarkInto(stream, m_rootRef.mark);
    // Class IDs such as 0x815A008B have the top bit set; they pass through a signed long and the
    // cast restores the same bits.
    m_rootRef.indexClass = uint32_t(stream.ReadLong(kZuzNullTag));
    m_count = stream.ReadULong(kSetCountTag);
    m_order.Read(stream);
    m_elementClass = uint32_t(stream.ReadLong(kElementClassTag));
  } else {
    m_count = stream.ReadULong(kSetCountTag);
    ReadMarkInto(stream, m_rootRef.mark);
    // The owner's record changes: it is written in the current form.
    SetIndexClass(ZuzClassIDFromOld(uint32_t(stream.ReadLong(kOldIndexClassTag))));
    m_order.Read(stream);
    m_elementClass = ZuzClassIDFromOld(uint32_t(stream.ReadLong(kElementClassTag)));
  }
  if (version >= kZuzFormatVersion500) {
    // The suspended and owns-elements bits are not stored and keep their present values. Before
    // 0x500 these two settings also stay as they were.
    m_flags = stream.ReadBoolean(kUnorderedTag) ? m_flags | kUnordered : m_flags & ~kUnordered;
    m_flags = stream.ReadBoolean(kDuplicatesTag) ? m_flags | kAllowDuplicates : m_flags & ~kAllowDuplicates;
  }
  if (version >= kZuzFormatVersion501) m_targetLocation.ReadFrom(stream, kSetTargetTag, m_owner);
}

void CZuzSetValue::WriteTo(CZuzStream& stream) const {
  // The write format may differ from the read format, so a value read in the old layout can be
  // written in the current one.
  const uint32_t version = VersionOf(stream.GetWriteFormat());
  if (version >= kZuzFirstCurrentFormat) {
    WriteMarkFrom(stream, m_rootRef.mark);
    stream.WriteLong(int32_t(m_rootRef.indexClass), kZuzNullTag);
    stream.WriteULong(m_count, kSetCountTag);
    m_order.Write(stream);
    stream.WriteLong(int32_t(m_elementClass), kElementClassTag);
  } else {
    stream.WriteULong(m_count, kSetCountTag);
    WriteMarkFrom(stream, m_rootRef.mark);
    // Memory always holds current class IDs; they are turned into old numbers only on the way out,
    // mirroring the conversion in ReadFrom.
    stream.WriteLong(int32_t(ZuzClassIDToOld(m_rootRef.indexClass)), kOldIndexClassTag);
    m_order.Write(stream);
    stream.WriteLong(int32_t(ZuzClassIDToOld(m_elementClass)), kElementClassTag);
  }
  if (version >= kZuzFormatVersion500) {
    stream.WriteBoolean(IsUnordered(), kUnorderedTag);
    stream.WriteBoolean(AllowsDuplicates(), kDuplicatesTag);
  }
  if (version >= kZuzFormatVersion501)
    const_cast<TZuzIDSwizzler<CZuzPersistBase>&>(m_targetLocation).WriteTo(stream, kSetTargetTag);
}
