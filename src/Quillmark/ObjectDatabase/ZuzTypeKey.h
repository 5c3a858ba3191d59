// Numeric typed keys: one key class per numeric type, TZuzTypeKey<P> over the
// type classes of ZuzTypeMember.h, and the object-ID key built on the Long
// key.
//
//   P                   class ID    name                  stored value
//   PZuzBooleanType     0x82500000  "CZuzBooleanKey"      1 byte (00 / FF)
//   PZuzShortType       0x82560000  "CZuzShortKey"        2 bytes
//   PZuzULongType       0x82580000  "CZuzULongKey"        4 bytes
//   PZuzLongType        0x825A0000  "CZuzLongKey"         4 bytes
//   PZuzLongLongType    0x825E0000  "CZuzLongLongKey"     8 bytes
//   PZuzFloatType       0x82640000  "CZuzFloatKey"        4 bytes
//   PZuzDoubleType      0x82680000  "CZuzDoubleTKey"      8 bytes
//   PZuzLongDoubleType  0x826C0000  "CZuzLongDoubleKey"   10 bytes
//   CZuzIDKey           0x825A2964  "CZuzIDKey"           4 bytes (the ID)
//
// Comparison of a candidate's value v with the key's value k (raw 2 equal,
// 1 v below k, 4 otherwise): Boolean and Long as signed 32-bit words (a
// Boolean 2 is not a Boolean 1), Short signed 16-bit, ULong unsigned 32-bit,
// LongLong unsigned 64-bit (the order of the engine's 64-bit text form);
// Float, Double and LongDouble in extended precision, where -0.0 equals 0.0
// and a NaN equals everything. A candidate without a value for the tag
// compares as 0. An empty key compares equal with everything; the raw
// result then goes through the relation set.
//
// Hash (computed on first request, cleared when the value changes; never 0
// or all ones), with K = 0x6B5ACDA5: Boolean, ULong, Long: value ^ K; Short:
// the sign-extended value ^ K; LongLong: its high word ^ K, or its low word
// ^ K when the high word is 0; Float: the low 32 bits of the integer part of
// value + 1801112960.0, Double and LongDouble of value + 1801112997.0 (a
// result beyond 64 bits, an infinity or a NaN gives 0); 0 then becomes 1 and
// 0xFFFFFFFF becomes 0xFFFFFFFE.
//
// Stored key: the key header, then the value with the type's stream form.
// GetStoredSize counts the typed header as 16 bytes (15 are written) plus
// the larger of the value's size in memory and its stored size less one, so
// it is never less than what is written (25 bytes for a LongDouble key).
//
// Keys of one class come from a block pool of the class that keeps at most
// 10 free blocks; the ID key shares the Long key's pool. A typed key is
// destroyed at once when its last reference goes.
#pragma once

#include "ZuzKey.h"
#include "ZuzTypeMember.h"

#include <cstddef>
#include <cstdint>

template <typename P>
class TZuzTypeKey : public CZuzTypeKey {
 public:
  using Value = typename P::Value;
  static constexpr uint32_t kClassID = kZuzKeyClassID | uint32_t(P::kType) << 16;

  // Value 0.
  explicit TZuzTypeKey(uint32_t tag = kZuzNullTag);
  TZuzTypeKey(uint32_t tag, Value value);
  TZuzTypeKey(const TZuzTypeKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  // Destroyed at once (on the engine's thread).
  void FinalRelease() override;

  CZuzKeyBase* Clone() const override;
  bool GetValue(uint8_t type, void* buffer) const override;
  bool SetValue(uint8_t type, const void* value) override;
  // The null tag and value 0.
  CZuzKeyBase* CreateEmpty() const override;
  uint32_t GetHash() override;
  void* GetValueBuffer(uint8_t) override { return &m_value; }
  uint32_t GetStoredSize(const CZuzStream* stream) const override;
  void ReadFrom(CZuzStream& stream, uint32_t tag, uint32_t relation, uint32_t blockTag) override;
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;

  Value Get() const { return m_value; }
  void Set(Value value) {
    m_value = value;
    ClearHash();
  }

  // The raw comparison of a candidate's value with the key's.
  static int32_t CompareValues(Value candidate, Value key);
  static uint32_t HashOf(Value value);

  static void* operator new(size_t size);
  static void operator delete(void* block);
  static int32_t GetPoolKeptCount();

 protected:
  Value m_value{};
};

extern template class TZuzTypeKey<PZuzBooleanType>;
extern template class TZuzTypeKey<PZuzShortType>;
extern template class TZuzTypeKey<PZuzULongType>;
extern template class TZuzTypeKey<PZuzLongType>;
extern template class TZuzTypeKey<PZuzLongLongType>;
extern template class TZuzTypeKey<PZuzFloatType>;
extern template class TZuzTypeKey<PZuzDoubleType>;
extern template class TZuzTypeKey<PZuzLongDoubleType>;

using CZuzBooleanKey = TZuzTypeKey<PZuzBooleanType>;
using CZuzShortKey = TZuzTypeKey<PZuzShortType>;
using CZuzULongKey = TZuzTypeKey<PZuzULongType>;
using CZuzLongKey = TZuzTypeKey<PZuzLongType>;
using CZuzLongLongKey = TZuzTypeKey<PZuzLongLongType>;
using CZuzFloatKey = TZuzTypeKey<PZuzFloatType>;
using CZuzDoubleKey = TZuzTypeKey<PZuzDoubleType>;
using CZuzLongDoubleKey = TZuzTypeKey<PZuzLongDoubleType>;

// The object-ID key: a Long key on the identity tag 0x5AC10000. ID 0 makes
// an empty key, which matches every entry.
class CZuzIDKey : public CZuzLongKey {
 public:
  static constexpr uint32_t kClassID = 0x825A2964;

  explicit CZuzIDKey(int32_t id = 0);
  CZuzIDKey(const CZuzIDKey& other) = default;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzKeyBase* Clone() const override;
  CZuzKeyBase* CreateEmpty() const override;
  // The header under 0x825A2964, then the ID in its stream form.
  void WriteTo(CZuzStream& stream, uint32_t tag) const override;

  int32_t GetObjectID() const { return m_value; }
  // Sets the ID; the key then carries a value (even ID 0).
  void SetObjectID(int32_t id);
};

// Registers the key root, the typed key base, the eight numeric key classes
// and the ID key.
void ZuzRegisterTypeKeys();
void ZuzUnregisterTypeKeys();
