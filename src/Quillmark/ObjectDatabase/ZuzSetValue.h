// CZuzSetValue: the in-memory value of the Set data type, embedded in its
// owner (a persistent set, a set attribute, a query): the root reference of
// the set's own index, the owner, the set's settings, its element count, the
// order its elements are keyed by and a reference to the location object of
// the database that holds the elements when that is not the owner's.
//
// Fields:
//   rootRef        mark and counted root node of the set's index, and the
//                  index class (the node class that holds the elements)
//   owner          the persistent object whose field this is (not counted)
//   flags          bit 0 suspended, bit 1 allow duplicates, bit 2 unordered,
//                  bit 3 owns elements
//   memberTag      the set field's tag in its owner, 0xEEC00000
//   elementClass   class of the elements, 0x80000000 for any
//   count          number of elements
//   order          the member tags the elements are keyed by
//   targetLocation object reference, owned by `owner`
//
// Index class: the given one; without one 0x815A008B (an index of object
// IDs), or, when the order's first tag is not the null tag, the index class
// derived from that member in the element class (ZuzIndexClassForType). An
// order that is missing, empty or starts with the null tag becomes the single
// object-ID tag.
//
// Stored form, in the owner's record, for a file of format 0x600:
//   mark (container streams only, 4), index class (Long, 4), count (ULong
//   'sc', 4), order (counted tag list, 20 reserved), element class (Long
//   'st', 4), unordered (Boolean 'sr', 1), allow duplicates (Boolean 'sd',
//   1), target location (object reference 'tg', 4): 42 bytes.
// Older formats: count, mark, index class (in the old numbering), the first
// order tag (the null tag for the object-ID tag), element class (old
// numbering), the two Booleans from 0x500, the target location from 0x501;
// 20, 22 and 26 bytes for 0x400, 0x500 and 0x501. Reading an old index class
// marks the owner changed; reading drops the root node (it is read again
// from the mark when needed).
//
// The operations on the elements (add, remove, walk) belong to the index
// code.
#pragma once

#include "ZuzIDSwizzler.h"
#include "ZuzIndexRecords.h"
#include "ZuzTagList.h"

#include <cstdint>

class CZuzFormat;
class CZuzPersistBase;
class CZuzStream;

// Callbacks the set code fills in at start-up.
using ZuzSetCallbackProc = int32_t (*)(void* a, void* b, void* c, void* d);

class CZuzSetValue {
public:
    static constexpr uint32_t kDefaultIndexClass = 0x815A008B;
    static constexpr uint32_t kSetTag = 0xEEC00000;
    static constexpr uint32_t kSuspended = 0x1;
    static constexpr uint32_t kAllowDuplicates = 0x2;
    static constexpr uint32_t kUnordered = 0x4;
    static constexpr uint32_t kOwnsElements = 0x8;

    // `order` may be null.
    CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass,
                 const CZuzTagList* order, bool allowDuplicates, bool unordered, bool ownsElements);
    CZuzSetValue(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass, uint32_t orderTag,
                 bool allowDuplicates, bool unordered, bool ownsElements);
    CZuzSetValue(const CZuzSetValue&) = delete;
    CZuzSetValue& operator=(const CZuzSetValue&) = delete;
    // Releases the target location, then the root node.
    ~CZuzSetValue() = default;

    // The common end of the constructors.
    void Init(CZuzPersistBase* owner, uint32_t elementClass, uint32_t indexClass, bool allowDuplicates,
              bool unordered, bool ownsElements);

    // ---- fields -------------------------------------------------------------------
    CZuzClassNodeRef& GetRootRef() { return m_rootRef; }
    uint32_t GetIndexClass() const { return m_rootRef.indexClass; }
    // Under a write guard of the owner, which is then marked changed.
    void SetIndexClass(uint32_t indexClass);
    CZuzPersistBase* GetOwner() const { return m_owner; }
    // Sets the owner and the target location's owner.
    void SetOwner(CZuzPersistBase* owner);
    uint32_t GetFlags() const { return m_flags; }
    bool AllowsDuplicates() const { return (m_flags & kAllowDuplicates) != 0; }
    bool IsUnordered() const { return (m_flags & kUnordered) != 0; }
    bool OwnsElements() const { return (m_flags & kOwnsElements) != 0; }
    bool IsSuspended() const { return (m_flags & kSuspended) != 0; }
    // Answers the previous state.
    bool SetSuspended(bool suspended);
    uint32_t GetMemberTag() const { return m_memberTag; }
    void SetMemberTag(uint32_t tag) { m_memberTag = tag; }
    uint32_t GetElementClass() const { return m_elementClass; }
    uint32_t GetCount() const { return m_count; }
    const CZuzTagList& GetOrder() const { return m_order; }
    TZuzIDSwizzler<CZuzPersistBase>& GetTargetLocation() { return m_targetLocation; }

    // ---- stored form ----------------------------------------------------------------
    static uint32_t GetStoredSize(const CZuzFormat* format);
    void ReadFrom(CZuzStream& stream);
    void WriteTo(CZuzStream& stream) const;

    // ---- callbacks set at start-up by the set code -------------------------------------
    static ZuzSetCallbackProc addCallback;
    static ZuzSetCallbackProc removeCallback;
    static ZuzSetCallbackProc walkCallback;

private:
    // The root reference comes first: an index record points at it as the
    // set's root.
    CZuzClassNodeRef m_rootRef;
    CZuzPersistBase* m_owner;
    uint32_t m_flags = 0;
    uint32_t m_memberTag = kSetTag;
    uint32_t m_elementClass = 0;
    uint32_t m_count = 0;
    CZuzTagList m_order;
    TZuzIDSwizzler<CZuzPersistBase> m_targetLocation;
};
