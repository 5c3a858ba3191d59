// Automation values as engine values and back.
#include "ZuzTypedValue.h"
#include "lowlevel/ByteOrder.h"

#include "ZuzTypes.h"
#include "ZuzVariant.h"

#include <cstring>

// Carries a value from an automation variant to the engine and back. ZuzVariantToValue fills the
// record with a type code, the variant's address and, for Booleans and strings, a converted copy;
// GetValue then chooses by the type code which of these the engine reads. The code is taken once,
// so a variant that changes type must be put through ZuzVariantToValue again before GetValue is
// called. ZuzValueToVariant goes the other way and needs no record.
const void* ZuzTypedValue::GetValue() const {
  switch (m_type) {
    case kZuzBooleanType:
      return &m_boolean;
    case kZuzCharType:
    case kZuzShortType:
    case kZuzLongType:
    case kZuzFloatType:
    case kZuzDoubleType:
      return m_variant->Data();
    case kZuzStringType:
      return m_text.Text();
    default:
      return nullptr;
  }
}

void ZuzVariantToValue(ZuzTypedValue& value, const CZuzVariant& variant) {
  value.m_variant = &variant;
  value.m_boolean = 0;
  value.m_text.MakeEmpty();
  switch (variant.GetType()) {
    case kZuzVtI2:
      value.m_type = kZuzShortType;
      break;
    case kZuzVtI4:
      value.m_type = kZuzLongType;
      break;
    case kZuzVtR4:
      value.m_type = kZuzFloatType;
      break;
    case kZuzVtR8:
    case kZuzVtDate:
      value.m_type = kZuzDoubleType;
      break;
    case kZuzVtBstr:
      value.m_type = kZuzStringType;
      value.m_text.Assign(ZuzStringToEngine(variant.GetString()).c_str());
      break;
    case kZuzVtBool:
      value.m_type = kZuzBooleanType;
      // A client's 1 fails this test and becomes 0. The result goes to a 32-bit word because the
      // variant's own Boolean field is only 16 bits wide.
      value.m_boolean = variant.GetBool() == -1 ? 1 : 0;
      break;
    case kZuzVtUI1:
      value.m_type = kZuzCharType;
      break;
    default:
      value.m_type = 0;
      break;
  }
}

namespace {

using lowlevel::LoadNative;

}  // namespace

void ZuzValueToVariant(uint8_t type, const void* value, CZuzVariant& variant) {
  variant.Clear();
  // A null address leaves the variant empty even for the String code, so no null string is made
  // here.
  if (!value) return;
  switch (type) {
    case kZuzBooleanType:
      variant = CZuzVariant::Bool(LoadNative<int32_t>(value) != 0);
      break;
    case kZuzCharType:
      variant = CZuzVariant::Byte(LoadNative<uint8_t>(value));
      break;
    case kZuzShortType:
      variant = CZuzVariant::Short(LoadNative<int16_t>(value));
      break;
    case kZuzLongType:
      variant = CZuzVariant::Long(LoadNative<int32_t>(value));
      break;
    case kZuzFloatType:
      variant = CZuzVariant::Float(LoadNative<float>(value));
      break;
    case kZuzDoubleType:
      variant = CZuzVariant::Double(LoadNative<double>(value));
      break;
    case kZuzStringType:
      // The variant takes over the new allocation and frees it later, so it must not be freed
      // here.
      variant.AttachString(ZuzAllocStringFromEngine(static_cast<const char*>(value)));
      break;
    default:
      break;
  }
}
