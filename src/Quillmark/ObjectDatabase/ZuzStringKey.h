// String keys: keys on a text member.
//
//   class                         value                     registered as
//   TZuzKey<PZuzStringPtrType>    8-bit text                "CZuzStringKey" 0x82940000,
//     (CZuzStringKey)                                       "CZuzStringPtrKey" 0x82950000
//   TZuzKey<PZuzUnicodePtrType>   UTF-16 text               "CZuzUnicodeKey" 0x82B40000,
//     (CZuzUnicodeKey)                                      "CZuzUnicodePtrKey" 0x82B50000
//   TZuzKey<PZuzNativeStringType> an engine string          "CZuzNativeStringKey" 0x829C0000
//     (CZuzNativeStringKey)
//   CZuzStringCaseKey             8-bit text, folded        "CZuzStringCaseKey" 0x73747263
//   CZuzWildKey                   8-bit pattern             "CZuzWildKey" 0x82F00000
//   CZuzBlobStringKey             a blob string             "CZuzBlobStringKey" 0x82980000
//
// Comparisons (ZuzTextCompare.h): the 8-bit, native and blob string keys
// compare bytes as unsigned values, case-sensitive when flag bit 1 is set,
// else folding A-Z to a-z; the wide key likewise over code units; the case
// key always through the folding table; the wild key matches its pattern
// through the case table (bit 1 set) or the folding table. The candidate's
// value is its member read as text of the key's width (from the object, or
// from entry `index` of an index node). Index entries of 8-bit and wide
// string leaves hold only the first 32 characters: a value held by exactly
// 32 characters is first compared on those, and a tie is decided by the
// whole value of the entry's object. Raw results 1 (value below the key),
// 4 (above), 2 (equal); a missing value and a key without text both count
// as empty. An empty key (flag bit 0) answers 2.
//
// Text held by the 8-bit and wide keys: a key made with a text borrows it
// (the caller keeps it alive while the key uses it), as does a value set as
// a pointer type (0x95, 0xB5) while flag bit 4 is clear; a value set as a
// value type (0x94, 0xB4) sets bit 4 and is copied, and so is every later
// value. Keys made by their class (reading, MakeKey), clones and the keys
// the string indexes make own copies. A null or empty text is no text.
//
// Stored forms (after the key header of ZuzKey.h; Booleans 'cs' = bit 1 and
// 'cc' = bit 2 first; the text only when the key is not stored as empty):
//   8-bit key    class 0x82950000, 256 bytes: the text, NULs after it
//   wide key     class 0x82B50000, 256 units (512 bytes) likewise
//   native key   class 0x829C0000, a native string of its length plus 1
//   case key     class 0x73747263, the text (at most 255 bytes) and a NUL
//   wild key     class 0x82F00000, the pattern likewise
//   blob key     an empty key of class 0x82980000 (a blob cannot be kept in
//                a key record; the header keeps the record readable)
// Reading takes exactly what was written. GetStoredSize counts the typed
// header (16), the two Booleans and the text room: 274, 530, 273, 274,
// 274 and 16 bytes.
//
// String indexes (the 8-bit, wide and native string leaves) make the key of
// an object ('ngky') or of an entry ('ngek') through ZuzStringIndexHook: an
// AND key of a string key of the leaf's width (a blob string key for an
// 8-bit leaf over a blob text member) on the current index tag and the ID
// key, both deciding the order.
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzKey.h"
#include "ZuzString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The text types of the string keys.
struct PZuzStringPtrType {
  using Char = char;
  static constexpr uint8_t kType = kZuzStringPtrType;
  static constexpr uint8_t kValueType = kZuzStringType;
  // The characters of the stored text.
  static constexpr uint32_t kRoom = 256;
};

struct PZuzUnicodePtrType {
  using Char = char16_t;
  static constexpr uint8_t kType = kZuzUnicodePtrType;
  static constexpr uint8_t kValueType = kZuzUnicodeType;
  static constexpr uint32_t kRoom = 256;
};

struct PZuzNativeStringType;

inline constexpr uint32_t kZuzStringCaseKeyClassID = 0x73747263;  // 'strc'
inline constexpr uint32_t kZuzKeyCaseTag = 0x50C06373;            // 'cs'
inline constexpr uint32_t kZuzKeyOptionTag = 0x50C06363;          // 'cc'

template <typename P>
class TZuzKey : public CZuzTypeKey {
 public:
  using Char = typename P::Char;
  static constexpr uint32_t kClassID = kZuzKeyClassID | uint32_t(P::kType) << 16;

  // Borrows the text.
  explicit TZuzKey(uint32_t tag = kZuzNullTag, const Char* text = nullptr);
  // Owns a copy of the other's text.
  TZuzKey(const TZuzKey& other);
  ~TZuzKey() override;

  uint32_t GetClassID() const override { return kClassID; }
  void FinalRelease() override;

  CZuzKeyBase* Clone() const override;
  // The text pointer for the key's pointer type; false for other types.
  bool GetValue(uint8_t type, void* buffer) const override;
  // The pointer type borrows (or copies, with bit 4 set), the value type
  // copies and sets bit 4; other types are refused.
  bool SetValue(uint8_t type, const void* value) override;
  CZuzKeyBase* CreateEmpty() const override;
  uint32_t GetHash() override;
  // The text pointer: a text stored there is borrowed.
  void* GetValueBuffer(uint8_t) override { return &m_text; }
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  // The key's text, or null.
  const Char* GetText() const { return m_text; }
  // The text, borrowed or copied.
  void SetText(const Char* text, bool copy);
  // Whether the key holds its own copy of the text.
  bool HoldsCopy() const { return m_text && (m_text == m_inline || m_text == m_copy.get()); }
  // Every later value is copied (flag bit 4).
  void TakeOwnership() { SetFlag(kOwnsValue, true); }

  static void* operator new(size_t size);
  static void operator delete(void* block);

 protected:
  // The comparison of a candidate's text with the key's (-1, 0 or 1).
  virtual int32_t CompareText(const Char* value, const Char* key, int32_t limit) const;
  // Called after every change of the text.
  virtual void TextChanged() {}
  // The class ID the stored key is written under.
  virtual uint32_t GetStoredClassID() const { return kClassID; }
  // The stored text (after the Booleans) and its reading into a buffer of
  // kRoom + 1 characters.
  virtual void WriteText(CZuzStream& stream) const;
  virtual void ReadText(CZuzStream& stream, Char* buffer);

 private:
  // Compare through the candidate's value, read by the generic routes.
  int32_t CompareByValue(CZuzPersistBase* candidate, int32_t index, int32_t& order);

  // Whether a text leaf's entries compare with m_prefix (made by
  // MakePrefix when needed: 8-bit texts, a key of this very class holding
  // its own copy).
  bool ComparesByWords() {
    return m_prefixState == (IsCaseSensitive() ? kPrefixExact : kPrefixBlind) || MakePrefix();
  }
  bool MakePrefix();
  // An entry's text (its 33-character field) against m_prefix: the
  // comparison CompareText makes up to the entry's 32 characters.
  int32_t CompareEntryWords(const Char* value) const;

  // The characters a copy keeps in the key itself, its terminator
  // included (longer copies are allocated).
  static constexpr size_t kInlineRoom = 32;
  // What m_prefix holds.
  enum : uint8_t { kPrefixUnmade, kPrefixBlind, kPrefixExact, kPrefixNever };

  const Char* m_text = nullptr;
  std::unique_ptr<Char[]> m_copy;
  Char m_inline[kInlineRoom];
  // The first 32 characters of the own copy, NULs after them, in words of
  // eight: an entry compares a word at a step. Made again after any change
  // of the text or the case flag (m_prefixState: for which case).
  uint64_t m_prefix[4];
  uint8_t m_prefixState = kPrefixUnmade;
};

extern template class TZuzKey<PZuzStringPtrType>;
extern template class TZuzKey<PZuzUnicodePtrType>;

using CZuzStringKey = TZuzKey<PZuzStringPtrType>;
using CZuzUnicodeKey = TZuzKey<PZuzUnicodePtrType>;

// The native key: the text held in an engine string (254 characters).
template <>
class TZuzKey<PZuzNativeStringType> : public CZuzTypeKey {
 public:
  static constexpr uint32_t kClassID = 0x829C0000;

  explicit TZuzKey(uint32_t tag = kZuzNullTag, const char* text = nullptr);
  TZuzKey(const TZuzKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  void FinalRelease() override;

  CZuzKeyBase* Clone() const override;
  // The text for type 0x9C; false for other types.
  bool GetValue(uint8_t type, void* buffer) const override;
  // Type 0x9C copied, other types converted into the text.
  bool SetValue(uint8_t type, const void* value) override;
  CZuzKeyBase* CreateEmpty() const override;
  uint32_t GetHash() override;
  void* GetValueBuffer(uint8_t) override { return &m_value; }
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  const CZuzString& GetText() const { return m_value; }

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  CZuzString m_value;
};

using CZuzNativeStringKey = TZuzKey<PZuzNativeStringType>;

// The case key: compares through the folding table whatever flag bit 1
// says.
class CZuzStringCaseKey : public CZuzStringKey {
 public:
  static constexpr uint32_t kClassID = kZuzStringCaseKeyClassID;

  using CZuzStringKey::CZuzStringKey;
  CZuzStringCaseKey(const CZuzStringCaseKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzStringCaseKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzStringCaseKey(); }

 protected:
  int32_t CompareText(const char* value, const char* key, int32_t limit) const override;
  uint32_t GetStoredClassID() const override { return kClassID; }
  void WriteText(CZuzStream& stream) const override;
  void ReadText(CZuzStream& stream, char* buffer) override;
};

// The wild key: its text is a pattern. A pattern beginning with '?', '%' or
// '*' cannot position a search (flag bit 7).
class CZuzWildKey : public CZuzStringCaseKey {
 public:
  static constexpr uint32_t kClassID = 0x82F00000;

  explicit CZuzWildKey(uint32_t tag = kZuzNullTag, const char* pattern = nullptr);
  CZuzWildKey(const CZuzWildKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override { return new CZuzWildKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzWildKey(); }
  // Type 0xF0 counts as 0x94.
  bool SetValue(uint8_t type, const void* value) override;

 protected:
  int32_t CompareText(const char* value, const char* key, int32_t limit) const override;
  void TextChanged() override;
  uint32_t GetStoredClassID() const override { return kClassID; }
};

// The blob string key: a blob string value of any length.
class CZuzBlobStringKey : public CZuzTypeKey {
 public:
  static constexpr uint32_t kClassID = 0x82980000;

  explicit CZuzBlobStringKey(uint32_t tag = kZuzNullTag);
  // A copy of the blob's text.
  CZuzBlobStringKey(uint32_t tag, CZuzBlobValueBase& blob);
  CZuzBlobStringKey(const CZuzBlobStringKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  void FinalRelease() override;

  CZuzKeyBase* Clone() const override { return new CZuzBlobStringKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzBlobStringKey(); }
  bool GetValue(uint8_t, void*) const override { return false; }
  // Any value converted into the blob string (8-bit texts whole).
  bool SetValue(uint8_t type, const void* value) override;
  // The hash stays 0.
  uint32_t GetHash() override { return 0; }
  void* GetValueBuffer(uint8_t) override { return &m_value; }
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  const CZuzBlobString& GetBlob() const { return m_value; }

  // A key on the object's member read as a blob string; null when the
  // member cannot be read so.
  static CZuzBlobStringKey* MakeForObject(CZuzPersistBase* object, uint32_t tag);

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  CZuzBlobString m_value;
};

// The creation hook's key making of the string leaves: for 'ngky' (`a` an
// object) and 'ngek' (`a` an entry of the leaf whose value type is
// `nodeType`: 0x94, 0xB4 or 0x9C) the AND key of value and ID into the
// counted pointer at `result`, or null when the value cannot be read. An
// entry holding only the first 32 characters takes the whole value from its
// object when the current database has it.
void ZuzStringIndexHook(void* result, uint32_t reason, void* a, uint8_t nodeType);

// Registers the string key classes (and unregisters them).
void ZuzRegisterStringKeys();
void ZuzUnregisterStringKeys();
