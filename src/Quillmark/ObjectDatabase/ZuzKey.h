// Keys: values that find objects in an index. This is the part of the key
// classes the persistent objects and the engine's records use: the key base
// with its flag word, tag and next-key link, and the object-ID key that finds
// an object by its ID. The typed keys and the comparisons of the indexes
// build on them.
//
// Flag word: bit 0 the key carries no value (an ID key made with ID 0), bit 3
// the key lives by reference counting, bit 7 an index flag (cleared by the
// constructor, copied by the copying constructor). A key made on the stack
// is marked as not reference-counted: it then holds one extra reference, so
// releasing its holders never deletes it.
//
// Object-ID keys made on the heap come from a pool of freed blocks (at most
// 10 kept) and give their block back when destroyed, on the engine's thread.
#pragma once

#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzTypes.h"

#include <cstddef>
#include <cstdint>

class CZuzKeyBase : public CZuzRefCntATL {
public:
    static constexpr uint16_t kNoValue = 0x0001;
    static constexpr uint16_t kRefCounted = 0x0008;
    static constexpr uint16_t kFlag7 = 0x0080;
    static constexpr uint32_t kClassID = 0x82000000;

    explicit CZuzKeyBase(uint32_t tag = kZuzNullTag);
    CZuzKeyBase(const CZuzKeyBase& other);
    CZuzKeyBase& operator=(const CZuzKeyBase&) = delete;
    // Releases the next-key link.
    ~CZuzKeyBase() override;

    uint32_t GetClassID() const override { return kClassID; }

    // The value the key holds, converted to the type; false without one.
    virtual bool GetKeyValue(uint8_t type, void* out) const;
    // Sets the value from one of the type; false when refused.
    virtual bool SetKeyValue(uint8_t type, const void* value);

    uint16_t GetFlags() const { return m_flags; }
    bool CarriesValue() const { return (m_flags & kNoValue) == 0; }
    void SetCarriesValue(bool carries);
    // Clearing takes one extra reference, so that no holder deletes the key.
    void SetRefCounted(bool refCounted);
    bool IsRefCounted() const { return (m_flags & kRefCounted) != 0; }
    // -1 when bit 7 of the flag word is set, else 0.
    static int32_t GetFlag7(const CZuzKeyBase& key);

    uint32_t GetTag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }
    int32_t GetKindWord() const { return m_kindWord; }
    uint32_t GetSecondWord() const { return m_secondWord; }
    int32_t GetMatchWord() const { return m_matchWord; }
    CZuzKeyBase* GetNextKey() const { return m_next.Get(); }
    void SetNextKey(CZuzKeyBase* key) { m_next = key; }

    // A key of the key class for the tag holding the value, into the holder
    // (cleared when the key class is not registered or refuses the value).
    static void MakeKey(TZuzSwizzler<CZuzKeyBase>& holder, uint32_t keyClassID, uint32_t tag,
                        uint8_t type, const void* value, CZuzDatabaseBase* database);

protected:
    uint16_t m_flags = kRefCounted;
    int32_t m_kindWord = 0;
    uint32_t m_secondWord = 0;
    uint32_t m_tag;
    int32_t m_matchWord = 2;
    TZuzSwizzler<CZuzKeyBase> m_next;
};

// The object-ID key: a Long key on the identity tag.
class CZuzIDKey : public CZuzKeyBase {
public:
    static constexpr uint32_t kClassID = 0x825A2964;

    // ID 0 makes a key without value.
    explicit CZuzIDKey(int32_t id = 0);
    CZuzIDKey(const CZuzIDKey& other) = default;
    ~CZuzIDKey() override;

    uint32_t GetClassID() const override { return kClassID; }
    bool GetKeyValue(uint8_t type, void* out) const override;
    bool SetKeyValue(uint8_t type, const void* value) override;

    int32_t GetObjectID() const { return m_id; }
    void SetObjectID(int32_t id);

    // Heap keys come from the key pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    // The blocks the key pool keeps for reuse.
    static int32_t GetPoolKeptCount();

private:
    int32_t m_id;
};
