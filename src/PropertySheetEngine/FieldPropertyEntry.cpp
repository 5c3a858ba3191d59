// Typed field entries: value buffers, comparisons after a write, and the
// text forms of each kind.
#include "FieldPropertyEntry.h"

#include <cstring>
#include <string>

#include "PropertyEntryMeta.h"
#include "UStringUtils.h"

// The factory, the registration and the kind of one entry class.
#define DEFINE_ENTRY_KIND(Class)                     \
  CPropertyEntryMetaClass* Class::sMeta = nullptr;   \
  CPropertyEntry* Class::New() { return new Class; } \
  uint32_t Class::GetType() { return KindOf(sMeta); }

namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Leading blanks, an optional sign, digits; the low 32 bits of the number.
uint32_t ReadInteger(const char16_t* text) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = (*text++ == u'-');
  uint32_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10u + uint32_t(*text - u'0');
  return negative ? 0u - value : value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text in the 8-bit code page, then leading blanks, an optional sign,
// digits, an optional point and digits, an optional exponent; read in the C
// locale. No number: 0.
double ReadDecimal(const char16_t* text) {
  const std::string bytes = UStringUtils::TtoA(text);
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r'))) ++i;
  const size_t start = i;
  if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < bytes.size() && IsDigit(bytes[i]); ++i) ++digits;
  if (i < bytes.size() && bytes[i] == '.') {
    ++i;
    for (; i < bytes.size() && IsDigit(bytes[i]); ++i) ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < bytes.size() && (bytes[i] == 'e' || bytes[i] == 'E')) {
    size_t j = i + 1;
    if (j < bytes.size() && (bytes[j] == '+' || bytes[j] == '-')) ++j;
    if (j < bytes.size() && IsDigit(bytes[j])) {
      while (j < bytes.size() && IsDigit(bytes[j])) ++j;
      end = j;
    }
  }
  const std::u16string number(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                              bytes.begin() + static_cast<std::ptrdiff_t>(end));
  return UStringUtils::atof(number.c_str());
}

MString Decimal(int32_t value) {
  MString text;
  text.Format(u"%d", value);
  return text;
}

MString SixDecimals(double value) {
  MString text;
  text.Format(u"%f", value);
  return text;
}

// Does the value read back differ from the one given?
template <typename T>
bool Differs(const T& a, const T& b) {
  return a != b;
}
// Numbers compare as numbers: a value that is not a number differs from
// nothing.
template <>
bool Differs(const float& a, const float& b) {
  return a < b || a > b;
}
template <>
bool Differs(const double& a, const double& b) {
  return a < b || a > b;
}

}  // namespace

// -- CFieldPropertyEntry, CNumericPropertyEntry ---------------------------

DEFINE_ENTRY_KIND(CFieldPropertyEntry)
DEFINE_ENTRY_KIND(CNumericPropertyEntry)

MString CFieldPropertyEntry::GetValueStringSelf() {
  void* value = GetValue();
  return value ? GetStringFromValue(value) : MString();
}

MString CFieldPropertyEntry::GetStringFromValue(void*) { return MString(); }

// -- Value buffers --------------------------------------------------------

template <typename T, typename Base>
bool TPropertyValueEntry<T, Base>::SetValue(void* value) {
  if (!value) return false;
  const T wanted = *static_cast<const T*>(value);
  mValue = wanted;
  const bool accepted = this->mObject && this->mObject->SetPropertyValue(this, this->mId, &mValue);
  // The object may adjust what it stores: compare with what it gives back.
  if (void* stored = GetValue()) {
    if (Differs(*static_cast<const T*>(stored), wanted)) this->PrintErrorMessage();
  }
  return accepted;
}

template <typename T, typename Base>
void* TPropertyValueEntry<T, Base>::GetValue() {
  if (!this->mObject) return nullptr;
  return this->mObject->GetPropertyValue(this, this->mId, &mValue) ? &mValue : nullptr;
}

template class TPropertyValueEntry<int8_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<uint8_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<int16_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<uint16_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<int32_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<uint32_t, CNumericPropertyEntry>;
template class TPropertyValueEntry<float, CNumericPropertyEntry>;
template class TPropertyValueEntry<double, CNumericPropertyEntry>;
template class TPropertyValueEntry<uint8_t, CFieldPropertyEntry>;
template class TPropertyValueEntry<MString, CFieldPropertyEntry>;
template class TPropertyValueEntry<CTimecode, CFieldPropertyEntry>;

// -- Integers -------------------------------------------------------------

DEFINE_ENTRY_KIND(CCharPropertyEntry)
DEFINE_ENTRY_KIND(CUCharPropertyEntry)
DEFINE_ENTRY_KIND(CShortPropertyEntry)
DEFINE_ENTRY_KIND(CUShortPropertyEntry)
DEFINE_ENTRY_KIND(CLongPropertyEntry)
DEFINE_ENTRY_KIND(CULongPropertyEntry)

bool CCharPropertyEntry::SetValueStringSelf(MString& text) {
  int8_t value = static_cast<int8_t>(ReadInteger(text));
  return SetValue(&value);
}
MString CCharPropertyEntry::GetStringFromValue(void* value) { return Decimal(*static_cast<int8_t*>(value)); }

bool CUCharPropertyEntry::SetValueStringSelf(MString& text) {
  uint8_t value = static_cast<uint8_t>(ReadInteger(text));
  return SetValue(&value);
}
MString CUCharPropertyEntry::GetStringFromValue(void* value) {
  return Decimal(*static_cast<uint8_t*>(value));
}

bool CShortPropertyEntry::SetValueStringSelf(MString& text) {
  int16_t value = static_cast<int16_t>(ReadInteger(text));
  return SetValue(&value);
}
MString CShortPropertyEntry::GetStringFromValue(void* value) {
  return Decimal(*static_cast<int16_t*>(value));
}

bool CUShortPropertyEntry::SetValueStringSelf(MString& text) {
  uint16_t value = static_cast<uint16_t>(ReadInteger(text));
  return SetValue(&value);
}
MString CUShortPropertyEntry::GetStringFromValue(void* value) {
  return Decimal(*static_cast<uint16_t*>(value));
}

bool CLongPropertyEntry::SetValueStringSelf(MString& text) {
  int32_t value = static_cast<int32_t>(ReadInteger(text));
  return SetValue(&value);
}
MString CLongPropertyEntry::GetStringFromValue(void* value) { return Decimal(*static_cast<int32_t*>(value)); }

bool CULongPropertyEntry::SetValueStringSelf(MString& text) {
  uint32_t value = ReadInteger(text);
  return SetValue(&value);
}
MString CULongPropertyEntry::GetStringFromValue(void* value) {
  return Decimal(static_cast<int32_t>(*static_cast<uint32_t*>(value)));
}

// -- Floating point -------------------------------------------------------

DEFINE_ENTRY_KIND(CFloatPropertyEntry)
DEFINE_ENTRY_KIND(CDoublePropertyEntry)

bool CFloatPropertyEntry::SetValueStringSelf(MString& text) {
  float value = static_cast<float>(ReadDecimal(text));
  return SetValue(&value);
}
MString CFloatPropertyEntry::GetStringFromValue(void* value) {
  return SixDecimals(static_cast<double>(*static_cast<float*>(value)));
}

bool CDoublePropertyEntry::SetValueStringSelf(MString& text) {
  double value = ReadDecimal(text);
  return SetValue(&value);
}
MString CDoublePropertyEntry::GetStringFromValue(void* value) {
  return SixDecimals(*static_cast<double*>(value));
}

// -- Choices --------------------------------------------------------------

DEFINE_ENTRY_KIND(CEnumPropertyEntry)

CEnumPropertyEntry::~CEnumPropertyEntry() { ClearEnumList(); }

void CEnumPropertyEntry::SetObject(CPropertyObject* object) {
  CLongPropertyEntry::SetObject(object);
  if (object) object->AddEnum(this);
}

void CEnumPropertyEntry::AddEnum(int32_t value, const char16_t* text) {
  CPropertyEnum* choice = new CPropertyEnum(value, text);
  mEnums.InsertItemsAt(1, LArray::kLastIndex, &choice);
}

uint32_t CEnumPropertyEntry::GetEnumTotal() { return static_cast<uint32_t>(mEnums.GetCount()); }

CPropertyEnum* CEnumPropertyEntry::GetEnum(uint32_t index) {
  CPropertyEnum* choice = nullptr;
  if (index < 1 || index > GetEnumTotal()) return nullptr;
  return mEnums.FetchItemAt(static_cast<int32_t>(index), &choice) ? choice : nullptr;
}

void CEnumPropertyEntry::ClearEnumList() {
  CPropertyEnum* choice = nullptr;
  for (int32_t i = 1; mEnums.FetchItemAt(i, &choice); ++i) delete choice;
  mEnums.RemoveItemsAt(mEnums.GetCount(), 1);
}

CPropertyEnum* CEnumPropertyEntry::FindEnumByValue(int32_t value) {
  CPropertyEnum* choice = nullptr;
  for (int32_t i = 1; mEnums.FetchItemAt(i, &choice); ++i) {
    if (choice->GetValue() == value) return choice;
  }
  return nullptr;
}

CPropertyEnum* CEnumPropertyEntry::FindEnumByText(MString& text) {
  CPropertyEnum* choice = nullptr;
  for (int32_t i = 1; mEnums.FetchItemAt(i, &choice); ++i) {
    if (choice->GetText() == text) return choice;
  }
  return nullptr;
}

bool CEnumPropertyEntry::SetValueStringSelf(MString& text) {
  CPropertyEnum* choice = FindEnumByText(text);
  if (!choice) return false;
  int32_t value = choice->GetValue();
  return SetValue(&value);
}

MString CEnumPropertyEntry::GetStringFromValue(void* value) {
  CPropertyEnum* choice = FindEnumByValue(*static_cast<int32_t*>(value));
  return choice ? choice->GetText() : MString();
}

// -- Yes and no -----------------------------------------------------------

DEFINE_ENTRY_KIND(CBooleanPropertyEntry)

bool CBooleanPropertyEntry::SetValueStringSelf(MString& text) {
  uint8_t value = (text == u"Yes") ? 1 : 0;
  return SetValue(&value);
}

MString CBooleanPropertyEntry::GetStringFromValue(void* value) {
  return MString(*static_cast<uint8_t*>(value) ? u"Yes" : u"No");
}

// -- Texts ----------------------------------------------------------------

DEFINE_ENTRY_KIND(CStringPropertyEntry)
DEFINE_ENTRY_KIND(CFontPropertyEntry)
DEFINE_ENTRY_KIND(CRTFPropertyEntry)

bool CStringPropertyEntry::SetValueStringSelf(MString& text) {
  MString value(text);
  return SetValue(&value);
}

MString CStringPropertyEntry::GetStringFromValue(void* value) { return *static_cast<MString*>(value); }

// -- Timecodes ------------------------------------------------------------

DEFINE_ENTRY_KIND(CTimecodePropertyEntry)

bool CTimecodePropertyEntry::SetValueStringSelf(MString& text) {
  CTimecodeParser parser;
  parser.Parse(text, false);
  CTimecode value(mValue);
  value.SetTime(parser.GetHour(), parser.GetMinute(), parser.GetSecond(), parser.GetFrame(),
                parser.GetFrameType());
  return SetValue(&value);
}

MString CTimecodePropertyEntry::GetStringFromValue(void* value) {
  MString text;
  static_cast<CTimecode*>(value)->GetTime(text);
  return text;
}
