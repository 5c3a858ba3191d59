// Automation values as engine values and back. A variant from a scripting
// client becomes a typed value (a type code and the address of a value in
// the engine's in-memory form, ZuzConvert.h) that member descriptors and
// keys take; an engine value of a type code becomes a variant.
//
//   variant type          type code     value
//   2-byte integer        0x56 Short    the variant's data
//   4-byte integer        0x5A Long     the variant's data
//   4-byte real           0x64 Float    the variant's data
//   8-byte real, date     0x68 Double   the variant's data (a date: its days)
//   string                0x94 String   the text in 8-bit form (Windows-1252,
//                                       at most 254 characters), held by the
//                                       record; a null string is empty
//   Boolean               0x50 Boolean  1 when the variant holds -1, else 0
//   unsigned byte         0x52 Char     the variant's data
//   any other             0             none
//
// The other way: Boolean gives a Boolean variant (-1 for non-zero), Char an
// unsigned byte, Short, Long, Float and Double their variants, String a new
// automation string of the text; any other type code an empty variant.
#pragma once

#include "ZuzString.h"

#include <cstdint>

class CZuzVariant;

class ZuzTypedValue {
 public:
  ZuzTypedValue() = default;
  ZuzTypedValue(const ZuzTypedValue&) = delete;
  ZuzTypedValue& operator=(const ZuzTypedValue&) = delete;

  // The type code (0 when unset or unsupported).
  uint8_t GetType() const { return m_type; }
  // The address of the value: the Boolean scratch word, the variant's data
  // for Char, Short, Long, Float and Double, the engine text for String,
  // null for any other type code. Valid while the record and its variant
  // live.
  const void* GetValue() const;

 private:
  friend void ZuzVariantToValue(ZuzTypedValue& value, const CZuzVariant& variant);

  uint8_t m_type = 0;
  const CZuzVariant* m_variant = nullptr;
  int32_t m_boolean = 0;
  CZuzString m_text;
};

// Points the record at the variant (which must outlive it) with the type
// code of the variant's type.
void ZuzVariantToValue(ZuzTypedValue& value, const CZuzVariant& variant);
// The engine value of the type code at `value` into the variant (cleared
// first).
void ZuzValueToVariant(uint8_t type, const void* value, CZuzVariant& variant);
