// Attributes: small persistent objects that each hold one value of one data
// type under a member tag, for objects whose properties are not all fixed by
// their class (dynamic objects and class prototypes keep them in a set).
//
// An attribute's object ID is the member tag it stands for. Its one stored
// member is "Value" (tag 0xF0C07675, 'vu'), so an attribute is read,
// written, converted and indexed like any other object: its record is the
// persistent object record followed by the value in the stored form of the
// value's member. Two flags of the flag word steer class prototypes: bit 7
// (0x80) not inherited, bit 6 (0x40) shared; both are clear for a new
// attribute.
//
//   class                              name                         class ID    value member
//   CZuzAttributeBase                  "CZuzAttribute"              0x84000000  none (no factory)
//   TZuzTypeAttribute<PZuzBooleanType> "CZuzBooleanAttribute"       0x84500000  Boolean
//   TZuzTypeAttribute<PZuzShortType>   "CZuzShortAttribute"         0x84560000  Short
//   TZuzTypeAttribute<PZuzULongType>   "CZuzULongAttribute"         0x84580000  ULong
//   TZuzTypeAttribute<PZuzLongType>    "CZuzLongAttribute"          0x845A0000  Long
//   TZuzTypeAttribute<PZuzLongLongType> "CZuzLongLongAttribute"     0x845E0000  LongLong
//   TZuzTypeAttribute<PZuzFloatType>   "CZuzFloatAttribute"         0x84640000  Float
//   TZuzTypeAttribute<PZuzDoubleType>  "CZuzDoubleAttribute"        0x84680000  Double
//   TZuzTypeAttribute<PZuzLongDoubleType> "CZuzLongDoubleAttribute" 0x846C0000  LongDouble
//   TZuzArrayAttribute<PZuzStringType> "CZuzStringAttribute"        0x84940000  8-bit text, 255 characters
//   CZuzBlobStringAttribute            "CZuzBlobStringAttribute"    0x84980000  blob string
//   TZuzAttribute<PZuzNativeStringType> "CZuzNativeStringAttribute" 0x849C0000  engine string, 255 characters
//   CZuzBlobUnicodeAttribute           "CZuzBlobUnicodeAttribute"   0x84B80000  blob UTF-16 text
//   CZuzBlobAttribute                  "CZuzBlobAttribute"          0x84E20000  blob
//
// Class IDs are 0x84000000 | (type code << 16); the metaclasses keep no
// parent class. The set attribute (0x84EE0000) is in ZuzSet.h.
//
// Values are set and read by type through the value member, which converts
// (ZuzConvert.h): a refused conversion leaves the value and answers false.
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzPersist.h"
#include "ZuzString.h"
#include "ZuzTypeMember.h"

#include <cstdint>

struct PZuzStringType;
struct PZuzNativeStringType;

inline constexpr uint32_t kZuzAttributeValueTag = 0xF0C07675;

class CZuzAttributeBase : public CZuzPersistATL {
 public:
  static constexpr uint32_t kClassID = 0x84000000;
  static constexpr uint16_t kNotInheritedFlag = 0x80;
  static constexpr uint16_t kSharedFlag = 0x40;

  // The object ID is the tag; both flags clear.
  explicit CZuzAttributeBase(uint32_t tag = kZuzNullTag);

  uint32_t GetClassID() const override { return kClassID; }
  // The type code of the value (0 for the root class).
  virtual uint8_t GetDataType() const { return 0; }
  // SetValue (0xF0C07675, type, value).
  virtual bool SetAttributeValue(uint8_t type, const void* value);
  // GetValue (0xF0C07675, type, out).
  bool GetAttributeValue(uint8_t type, void* out);

  uint32_t GetTag() const { return GetID(); }
  bool IsNotInherited() const { return (GetFlags() & kNotInheritedFlag) != 0; }
  void SetNotInherited(bool flag);
  bool IsShared() const { return (GetFlags() & kSharedFlag) != 0; }
  void SetShared(bool flag);

  static constexpr uint32_t ClassIDForType(uint8_t type) { return kClassID | uint32_t(type) << 16; }
  // A new attribute of class 0x84000000 | (type << 16) made by its
  // registered factory, its ID the tag and, when `value` is not null, its
  // value set from the value of that type. Null when no attribute class
  // is registered for the type.
  static void MakeAttribute(TZuzSwizzler<CZuzAttributeBase>& out, uint8_t type, uint32_t tag,
                            const void* value);
  // The same for a class, without a value; null when the class is not a
  // registered attribute class.
  static void MakeAttributeOfClass(TZuzSwizzler<CZuzAttributeBase>& out, uint32_t classID, uint32_t tag);
};

// The attribute with its automation face (IZuzAttribute,
// ZuzAutomationObjects.h).
class CZuzAttributeATL : public CZuzAttributeBase {
 public:
  using CZuzAttributeBase::CZuzAttributeBase;
};

// An attribute whose value is a number or a Boolean.
template <typename P>
class TZuzTypeAttribute : public CZuzAttributeATL {
 public:
  using Value = typename P::Value;
  static constexpr uint32_t kClassID = ClassIDForType(P::kType);

  explicit TZuzTypeAttribute(uint32_t tag = kZuzNullTag, Value initial = Value{})
      : CZuzAttributeATL(tag), value(initial) {}

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return P::kType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  Value value;
  // The class's member table, set by the registration.
  static inline CZuzRecordMember* memberTable = nullptr;
};

using CZuzBooleanAttribute = TZuzTypeAttribute<PZuzBooleanType>;
using CZuzShortAttribute = TZuzTypeAttribute<PZuzShortType>;
using CZuzULongAttribute = TZuzTypeAttribute<PZuzULongType>;
using CZuzLongAttribute = TZuzTypeAttribute<PZuzLongType>;
using CZuzLongLongAttribute = TZuzTypeAttribute<PZuzLongLongType>;
using CZuzFloatAttribute = TZuzTypeAttribute<PZuzFloatType>;
using CZuzDoubleAttribute = TZuzTypeAttribute<PZuzDoubleType>;
using CZuzLongDoubleAttribute = TZuzTypeAttribute<PZuzLongDoubleType>;

template <typename P>
class TZuzArrayAttribute;
template <typename P>
class TZuzAttribute;

// The 8-bit text attribute: at most 255 characters and a terminator.
template <>
class TZuzArrayAttribute<PZuzStringType> : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x84940000;
  static constexpr int32_t kMaxLength = 255;

  // The text is cut to 255 characters; null is empty.
  explicit TZuzArrayAttribute(uint32_t tag = kZuzNullTag, const char* text = nullptr);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzStringType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  char value[kMaxLength + 1] = {};
  static inline CZuzRecordMember* memberTable = nullptr;
};
using CZuzStringAttribute = TZuzArrayAttribute<PZuzStringType>;

// The engine-string attribute (a CZuzString of at most 254 characters).
template <>
class TZuzAttribute<PZuzNativeStringType> : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x849C0000;

  explicit TZuzAttribute(uint32_t tag = kZuzNullTag, const char* text = nullptr);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzNativeStringType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  CZuzString value;
  static inline CZuzRecordMember* memberTable = nullptr;
};
using CZuzNativeStringAttribute = TZuzAttribute<PZuzNativeStringType>;

// The blob attributes: the value is a blob whose owner is the attribute
// (changing it marks the attribute changed), copied from a given blob when
// one is given.
class CZuzBlobAttribute : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x84E20000;

  explicit CZuzBlobAttribute(uint32_t tag = kZuzNullTag);
  CZuzBlobAttribute(uint32_t tag, CZuzBlobValueBase& blob);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzBlobType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  CZuzBlobValue value;
  static inline CZuzRecordMember* memberTable = nullptr;
};

class CZuzBlobStringAttribute : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x84980000;

  // The text and its NUL; nothing for a null or empty text.
  explicit CZuzBlobStringAttribute(uint32_t tag = kZuzNullTag, const char* text = nullptr);
  CZuzBlobStringAttribute(uint32_t tag, CZuzBlobValueBase& blob);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzBlobStringType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  CZuzBlobString value;
  static inline CZuzRecordMember* memberTable = nullptr;
};

class CZuzBlobUnicodeAttribute : public CZuzAttributeATL {
 public:
  static constexpr uint32_t kClassID = 0x84B80000;

  // The text's units and a NUL unit; nothing for a null or empty text.
  explicit CZuzBlobUnicodeAttribute(uint32_t tag = kZuzNullTag, const char16_t* text = nullptr);
  CZuzBlobUnicodeAttribute(uint32_t tag, CZuzBlobValueBase& blob);

  uint32_t GetClassID() const override { return kClassID; }
  uint8_t GetDataType() const override { return kZuzBlobUnicodeType; }
  CZuzRecordMember* GetMembers() override {
    return memberTable ? memberTable : CZuzPersistBase::GetMembers();
  }

  CZuzBlobValue value;
  static inline CZuzRecordMember* memberTable = nullptr;
};

// Registers "CZuzAttribute" and every attribute class above; the engine's
// registration calls it after the blob member kind. ZuzUnregisterAttributeClasses removes them again
// in reverse order.
void ZuzRegisterAttributeClasses();
void ZuzUnregisterAttributeClasses();
