// Text members: 8-bit text in a fixed field (CZuzStringMember), UTF-16 text
// in a fixed field (CZuzUnicodeMember) and an engine string stored with a
// length byte (CZuzNativeStringMember). `maxLength` (1 to 255, 255 unless
// set) is the number of characters the field holds.
//
//   member        kind    own type  field in memory            stored form
//   String        0x95C0  0x94      char[maxLength + 1]        maxLength bytes: the field as it lies
//   Unicode       0xB5C0  0xB4      char16_t[maxLength + 1]    2 x maxLength bytes, low byte first
//   NativeString  0x9CC0  0x9C      CZuzString                 a length byte L, then L characters;
//                                                              L is cut to maxLength - 1
//
// The fixed fields keep one character more than they store, so that a text
// of maxLength characters (which files may hold, unterminated) still ends
// with a terminator in memory: reading always terminates, setting a text
// copies at most maxLength characters, terminates and clears the rest of the
// field. A member without a field skips its fixed size on container streams
// and writes zeros; the native member reads into a scratch string and
// writes an empty one.
#pragma once

#include "ZuzMember.h"
#include "ZuzString.h"

#include <cstdint>

struct PZuzStringPtrType;
struct PZuzUnicodePtrType;
struct PZuzNativeStringType;

// The base of the three text members, over the key's value type: a new key
// of that type (the null tag) and the field's address (object + offset).
// It is never used on its own.
template <typename P>
class TZuzMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;
  using CZuzMember::GetAddress;

  CZuzKeyBase* NewKey() const override;
};

extern template class TZuzMember<PZuzStringPtrType>;
extern template class TZuzMember<PZuzUnicodePtrType>;
extern template class TZuzMember<PZuzNativeStringType>;

class CZuzStringMember : public TZuzMember<PZuzStringPtrType> {
 public:
  CZuzStringMember(int32_t offset, uint32_t tag, const char* label, int16_t maxLength = 255);

  int16_t GetMaxLength() const { return m_maxLength; }
  // 0 sets 255; 1 to 255 are taken; other values are ignored.
  void SetMaxLength(int16_t length) override;

  uint16_t GetKind() const override { return kZuzStringPtrDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return m_defaultText; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // Own type: copies at most maxLength characters and a terminator; `out`
  // needs maxLength + 1 bytes.
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  void Assign(void* object, const char* text) const;

  const char* m_defaultText = "";
  int16_t m_maxLength;
};

class CZuzUnicodeMember : public TZuzMember<PZuzUnicodePtrType> {
 public:
  CZuzUnicodeMember(int32_t offset, uint32_t tag, const char* label, int16_t maxLength = 255);

  int16_t GetMaxLength() const { return m_maxLength; }
  void SetMaxLength(int16_t length) override;

  uint16_t GetKind() const override { return kZuzUnicodePtrDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return m_defaultText; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // Own type: copies at most maxLength code units and a terminator; `out`
  // needs maxLength + 1 units.
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  void Assign(void* object, const char16_t* text) const;

  const char16_t* m_defaultText = u"";
  int16_t m_maxLength;
};

class CZuzNativeStringMember : public TZuzMember<PZuzNativeStringType> {
 public:
  CZuzNativeStringMember(int32_t offset, uint32_t tag, const char* label, int16_t maxLength = 255);

  int16_t GetMaxLength() const { return m_maxLength; }
  void SetMaxLength(int16_t length) override;

  uint16_t GetKind() const override { return kZuzNativeStringDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_defaultText; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  CZuzString m_defaultText;
  int16_t m_maxLength;
};
