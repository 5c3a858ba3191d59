// CZuzSelect: the select record that names a set of objects for the
// database's find and select operations: a deeply flag (objects of derived
// classes count too), a class ID, a member-tag list, and optionally a key.
//
// The key is held by a counted pointer: copying a record takes one more
// reference on it.
//
// Stored form: the deeply flag (Boolean, 1 byte), the class ID (an ID, 4
// bytes, never translated), the tag list (ZuzTagList.h), then a key word (4
// bytes): the null tag when the record holds no key, else the key's tag (a
// composite key's tag is its class ID), followed by the key's own stored
// form (ZuzKey.h) under the tag 0xE8C00000. A key whose tag is the null tag
// is announced by its class ID, so that a reader never takes its stored
// form for the members after the record.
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
      : m_deeply(deeply), m_classID(classID), m_tags(tags) {}
  // Takes a reference on the key.
  CZuzSelect(uint32_t classID, bool deeply, CZuzKeyBase* key, const CZuzTagList& tags = {});
  // With `cloneKey` the copy holds a clone of the source's key, else it
  // shares it.
  CZuzSelect(const CZuzSelect& other, bool cloneKey);
  CZuzSelect(const CZuzSelect& other) = default;
  CZuzSelect& operator=(const CZuzSelect& other) = default;

  bool IsDeeply() const { return m_deeply != 0; }
  void SetDeeply(bool deeply) { m_deeply = deeply; }
  uint32_t GetClassID() const { return m_classID; }
  void SetClassID(uint32_t classID) { m_classID = classID; }
  const CZuzTagList& GetTagList() const { return m_tags; }
  CZuzTagList& GetTagList() { return m_tags; }
  CZuzKeyBase* GetKey() const;
  void SetKey(CZuzKeyBase* key);

  bool operator==(const CZuzSelect& other) const;

  void Read(CZuzStream& stream);
  void Write(CZuzStream& stream) const;
  // Where the deeply flag and the key lie in the record (for members that
  // store one of them alone).
  static int32_t GetDeeplyOffset();
  static int32_t GetKeyOffset();

  // The size counted for a record in the format: 9 bytes (flag, class ID,
  // key word), the tag list's size and the key's stored size.
  uint32_t GetSize(const CZuzFormat* format) const;

 private:
  int32_t m_deeply = 1;
  uint32_t m_classID = 0x80000000;
  CZuzTagList m_tags;
  TZuzSwizzler<CZuzKeyBase> m_key;
};
