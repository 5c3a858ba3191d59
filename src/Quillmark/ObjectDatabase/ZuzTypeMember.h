// Members of fixed-size values.
//
// TZuzTypeMember<P> describes a numeric field; P names the type:
//
//   P                    code  kind    in memory  stored
//   PZuzBooleanType      0x50  0x50C0  int32_t    1 byte: 00 false, FF true
//   PZuzShortType        0x56  0x56C0  int16_t    2 bytes big-endian
//   PZuzULongType        0x58  0x58C0  uint32_t   4 bytes big-endian
//   PZuzLongType         0x5A  0x5AC0  int32_t    4 bytes big-endian
//   PZuzLongLongType     0x5E  0x5EC0  int64_t    8 bytes big-endian
//   PZuzFloatType        0x64  0x64C0  float      4 bytes IEEE big-endian
//   PZuzDoubleType       0x68  0x68C0  double     8 bytes IEEE big-endian
//   PZuzLongDoubleType   0x6C  0x6CC0  double     10-byte extended big-endian
//
// Integer and Boolean fields compare bit for bit (a Boolean 1 and 255
// differ); floating fields compare as numbers: Equal when neither is less
// or greater (so +0.0 equals -0.0), Differs when one is less or greater (so
// a NaN never differs), and SetValueIfChanged counts a NaN as a change.
//
// Special members built on them: CZuzClassIDMember (a Long holding a class
// ID, kind 0x5AC2, translated from the old numbering when read from a file
// below format 0x600), CZuzTagMember (a ULong holding a member tag, kind
// 0x58C1, translated from the old tags likewise). Also here: the character
// member (one byte, type Char only) and the mark member (a file position,
// stored only on container streams, as wide as the format's marks).
#pragma once

#include "ZuzMember.h"

#include <cstdint>

class CZuzStream;

#define ZUZ_VALUE_TYPE(NAME, VALUE, CODE, KIND, SIZE)                 \
  struct NAME {                                                       \
    using Value = VALUE;                                              \
    static constexpr uint8_t kType = CODE;                            \
    static constexpr uint16_t kKind = KIND;                           \
    static constexpr uint32_t kStoredSize = SIZE;                     \
    static Value Read(CZuzStream& stream, uint32_t tag);              \
    static void Write(CZuzStream& stream, Value value, uint32_t tag); \
  };

ZUZ_VALUE_TYPE(PZuzBooleanType, int32_t, kZuzBooleanType, kZuzBooleanDataType, 1)
ZUZ_VALUE_TYPE(PZuzShortType, int16_t, kZuzShortType, kZuzShortDataType, 2)
ZUZ_VALUE_TYPE(PZuzULongType, uint32_t, kZuzULongType, kZuzULongDataType, 4)
ZUZ_VALUE_TYPE(PZuzLongType, int32_t, kZuzLongType, kZuzLongDataType, 4)
ZUZ_VALUE_TYPE(PZuzLongLongType, int64_t, kZuzLongLongType, kZuzLongLongDataType, 8)
ZUZ_VALUE_TYPE(PZuzFloatType, float, kZuzFloatType, kZuzFloatDataType, 4)
ZUZ_VALUE_TYPE(PZuzDoubleType, double, kZuzDoubleType, kZuzDoubleDataType, 8)
ZUZ_VALUE_TYPE(PZuzLongDoubleType, double, kZuzLongDoubleType, kZuzLongDoubleDataType, 10)

#undef ZUZ_VALUE_TYPE

template <typename P>
class TZuzTypeMember : public CZuzMember {
 public:
  using Value = typename P::Value;

  TZuzTypeMember(int32_t offset, uint32_t tag, const char* label);

  Value GetDefaultValue() const { return m_defaultValue; }
  void SetDefaultValue(Value value) { m_defaultValue = value; }

  uint16_t GetKind() const override { return P::kKind; }
  bool GetDefault(uint8_t type, void* out) const override;
  // A new key of the member's type with the null tag.
  CZuzKeyBase* NewKey() const override;
  const void* GetDefaultAddress() const override { return &m_defaultValue; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  // The type argument is not looked at: the value is taken as this type.
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

  // The comparison rules of the type.
  static bool Same(Value a, Value b);
  static bool Different(Value a, Value b);

 protected:
  Value Field(const void* object) const;
  void SetField(void* object, Value value) const;

 private:
  Value m_defaultValue{};
};

extern template class TZuzTypeMember<PZuzBooleanType>;
extern template class TZuzTypeMember<PZuzShortType>;
extern template class TZuzTypeMember<PZuzULongType>;
extern template class TZuzTypeMember<PZuzLongType>;
extern template class TZuzTypeMember<PZuzLongLongType>;
extern template class TZuzTypeMember<PZuzFloatType>;
extern template class TZuzTypeMember<PZuzDoubleType>;
extern template class TZuzTypeMember<PZuzLongDoubleType>;

class CZuzClassIDMember : public TZuzTypeMember<PZuzLongType> {
 public:
  using TZuzTypeMember::TZuzTypeMember;
  uint16_t GetKind() const override { return kZuzClassIDDataType; }
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
};

class CZuzTagMember : public TZuzTypeMember<PZuzULongType> {
 public:
  CZuzTagMember(int32_t offset, uint32_t tag, const char* label);
  uint16_t GetKind() const override { return kZuzTagDataType; }
  void Read(void* object, CZuzStream& stream, void* context) const override;
};

// One 8-bit character; its value is had and set only as type Char.
class CZuzCharMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;

  uint16_t GetKind() const override { return kZuzCharDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_defaultValue; }
  uint32_t GetSize(const void*, const CZuzFormat*) const override { return 1; }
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
  char m_defaultValue = 0;
};

// A 32-bit file position of another stored record. Types Mark, ULong and
// Long pass unchanged; other types go through value conversion.
class CZuzMarkMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;

  uint16_t GetKind() const override { return kZuzMarkDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_defaultValue; }
  // The format's mark size.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  // Container streams only; elsewhere reading sets 0 and writing writes
  // nothing.
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  uint32_t m_defaultValue = 0;
};
