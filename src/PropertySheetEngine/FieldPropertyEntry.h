// Typed field entries: the leaves of a property tree. Each holds one value
// of one type in its buffer, reads it from its object (GetValue), writes it
// back (SetValue, reporting a value the object did not keep), and turns it
// into text and back. The text forms are what rows show, editors edit and
// script lines carry, so they are a file format; numbers are written and
// read in the C locale whatever the process locale is.
//
// A number text is read as: leading blanks, an optional sign, then digits
// up to the first other character (none: 0). The value kept is the low 32
// bits of the number written (arithmetic modulo 2^32, also for texts longer
// than 32 bits can hold), then cut to the buffer's width: 4294967296 reads
// as 0, 4294967295 as -1 for 'slng' and 4294967295 for 'ulng'.
#pragma once

#include <cstdint>

#include "LList.h"
#include "MString.h"
#include "PropertyEntry.h"
#include "Timecode.h"

// The factory, the registration and the kind of one entry class.
#define DECLARE_ENTRY_KIND               \
  static CPropertyEntry* New();          \
  static CPropertyEntryMetaClass* sMeta; \
  uint32_t GetType() override;

class CFieldPropertyEntry : public CPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
  // The text of the current value; empty when the object has none.
  MString GetValueStringSelf() override;
  MString GetStringFromValue(void* value) override;
};

class CNumericPropertyEntry : public CFieldPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

// The value buffer of a typed entry and its reading and writing.
template <typename T, typename Base>
class TPropertyValueEntry : public Base {
 public:
  // Stores the value into the object, reads it back and reports a
  // difference (PrintErrorMessage); the object's answer. Null: false.
  bool SetValue(void* value) override;
  // The buffer filled from the object; null when it has no value.
  void* GetValue() override;

 protected:
  T mValue{};
};

class CCharPropertyEntry : public TPropertyValueEntry<int8_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CUCharPropertyEntry : public TPropertyValueEntry<uint8_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CShortPropertyEntry : public TPropertyValueEntry<int16_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CUShortPropertyEntry : public TPropertyValueEntry<uint16_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CLongPropertyEntry : public TPropertyValueEntry<int32_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

// Written as the 32 bits read as signed (4294967295 as -1).
class CULongPropertyEntry : public TPropertyValueEntry<uint32_t, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

// Six decimals ("%f" of the value widened to double).
class CFloatPropertyEntry : public TPropertyValueEntry<float, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CDoublePropertyEntry : public TPropertyValueEntry<double, CNumericPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

// A signed 32-bit value shown and written as the text of its choice. The
// choices come from the object (AddEnum) when it is set; setting an object
// again appends its choices again (matching takes the first).
class CEnumPropertyEntry : public CLongPropertyEntry {
 public:
  CEnumPropertyEntry() = default;
  CEnumPropertyEntry(const CEnumPropertyEntry&) = delete;
  ~CEnumPropertyEntry() override;  // ClearEnumList

  DECLARE_ENTRY_KIND
  using CLongPropertyEntry::SetObject;
  void SetObject(CPropertyObject* object) override;
  void AddEnum(int32_t value, const char16_t* text) override;
  uint32_t GetEnumTotal() override;
  CPropertyEnum* GetEnum(uint32_t index) override;
  // Only a choice whose text is equal (case counts) is taken; else false.
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;

  virtual void ClearEnumList();
  virtual CPropertyEnum* FindEnumByValue(int32_t value);
  virtual CPropertyEnum* FindEnumByText(MString& text);

 protected:
  LList mEnums;  // of CPropertyEnum*, owned, in the order added
};

// "Yes" or "No"; only the exact text "Yes" reads as true.
class CBooleanPropertyEntry : public TPropertyValueEntry<uint8_t, CFieldPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

class CStringPropertyEntry : public TPropertyValueEntry<MString, CFieldPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};

// A font face name.
class CFontPropertyEntry : public CStringPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

// Rich text, kept and written unchanged. In a script its value may span
// lines: a value that begins with "{" ends at the brace that balances it.
class CRTFPropertyEntry : public CStringPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
  // Past the brace that balances the value's first "{" (the end of the
  // text when none does); a value without "{" ends at its line end.
  char16_t* FindBlockEnd(char16_t* text) override;
};

// The timecode's own text; a text with ";" reads at 25 frames a second,
// any other at 30, whatever rate the entry held.
class CTimecodePropertyEntry : public TPropertyValueEntry<CTimecode, CFieldPropertyEntry> {
 public:
  DECLARE_ENTRY_KIND
  bool SetValueStringSelf(MString& text) override;
  MString GetStringFromValue(void* value) override;
};
