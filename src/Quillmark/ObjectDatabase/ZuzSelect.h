// CZuzSelect: the select record that names a set of objects for the
// database's find and select operations: a deeply flag (objects of derived
// classes count too), a class ID, a member-tag list, and optionally a key.
//
// The key is held by a counted pointer: copying a record takes one more
// reference on it.
//
// Stored form: the deeply flag (Boolean, 1 byte), the class ID (an ID, 4
// bytes, never translated), the tag list (ZuzTagList.h), then a member tag:
// the null tag when the record holds no key, else the key's tag followed by
// the key's own stored form. The stored form of keys belongs to the index
// code: reading a record with a key raises 'unkn', and so does writing one,
// so that no key is lost without notice.
#pragma once

#include "ZuzSwizzler.h"
#include "ZuzTagList.h"

#include <cstdint>

class CZuzFormat;
class CZuzKeyBase;
class CZuzStream;

class CZuzSelect {
public:
    // Class 0x80000000 (every persistent object), deeply, no key, no tags.
    CZuzSelect() = default;
    CZuzSelect(uint32_t classID, bool deeply, const CZuzTagList& tags = {})
        : m_deeply(deeply), m_classID(classID), m_tags(tags)
    {
    }
    // Takes a reference on the key.
    CZuzSelect(uint32_t classID, bool deeply, CZuzKeyBase* key, const CZuzTagList& tags = {});

    bool IsDeeply() const { return m_deeply != 0; }
    void SetDeeply(bool deeply) { m_deeply = deeply; }
    uint32_t GetClassID() const { return m_classID; }
    void SetClassID(uint32_t classID) { m_classID = classID; }
    const CZuzTagList& GetTags() const { return m_tags; }
    CZuzTagList& GetTags() { return m_tags; }
    CZuzKeyBase* GetKey() const;
    void SetKey(CZuzKeyBase* key);

    bool operator==(const CZuzSelect& other) const;

    void Read(CZuzStream& stream);
    void Write(CZuzStream& stream) const;
    // The size counted for a record in the format: 9 bytes (flag, class ID,
    // key tag) and the tag list's size.
    uint32_t GetSize(const CZuzFormat* format) const;

private:
    int32_t m_deeply = 1;
    uint32_t m_classID = 0x80000000;
    CZuzTagList m_tags;
    TZuzSwizzler<CZuzKeyBase> m_key;
};
