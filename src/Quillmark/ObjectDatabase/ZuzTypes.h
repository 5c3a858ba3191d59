// Type codes, data types and member tags of the object database engine, the
// four-character codes, and the names of all of them for diagnostics.
//
// A member tag is 32 bits: the type code of the value in bits 31-24, 0xC0
// plus a variant in bits 23-16, and the member number in bits 15-0 (often two
// ASCII characters). The upper 16 bits alone are the data type; a data type
// shifted left by 16 is its type constant (pZuz...Type).
#pragma once

#include <cstdint>

class CZuzString;

// ---- type codes (one byte) -------------------------------------------------
inline constexpr uint8_t kZuzNullType = 0;
inline constexpr uint8_t kZuzPointerType = 1;
inline constexpr uint8_t kZuzSwizzlerType = 16;
inline constexpr uint8_t kZuzIDSwizzlerType = 32;
inline constexpr uint8_t kZuzOddIDSwizzlerType = 48;
inline constexpr uint8_t kZuzBooleanType = 80;
inline constexpr uint8_t kZuzCharType = 82;
inline constexpr uint8_t kZuzUShortType = 84;
inline constexpr uint8_t kZuzShortType = 86;
inline constexpr uint8_t kZuzULongType = 88;
inline constexpr uint8_t kZuzLongType = 90;
inline constexpr uint8_t kZuzLongLongType = 94;
inline constexpr uint8_t kZuzFloatType = 100;
inline constexpr uint8_t kZuzDoubleType = 104;
inline constexpr uint8_t kZuzLongDoubleType = 108;
inline constexpr uint8_t kZuzStringType = 148;
inline constexpr uint8_t kZuzStringPtrType = 149;
inline constexpr uint8_t kZuzBlobStringType = 152;
inline constexpr uint8_t kZuzNativeStringType = 156;
inline constexpr uint8_t kZuzUnicodeType = 180;
inline constexpr uint8_t kZuzUnicodePtrType = 181;
inline constexpr uint8_t kZuzBlobUnicodeType = 184;
inline constexpr uint8_t kZuzListType = 208;
inline constexpr uint8_t kZuzBlobType = 226;
inline constexpr uint8_t kZuzFileSpecType = 228;
inline constexpr uint8_t kZuzKeyType = 232;
inline constexpr uint8_t kZuzOrderType = 234;
inline constexpr uint8_t kZuzSelectType = 236;
inline constexpr uint8_t kZuzSetType = 238;
inline constexpr uint8_t kZuzWildCardType = 240;
inline constexpr uint8_t kZuzMarkType = 242;

// ---- data types (upper 16 bits of a tag) -----------------------------------
inline constexpr uint16_t kZuzNullDataType = 0x00C0;
inline constexpr uint16_t kZuzPointerDataType = 0x01C0;
inline constexpr uint16_t kZuzObjectPtrDataType = 0x01C1;
inline constexpr uint16_t kZuzSwizzlerDataType = 0x10C0;
inline constexpr uint16_t kZuzIDSwizzlerDataType = 0x20C0;
inline constexpr uint16_t kZuzOddIDSwizzlerDataType = 0x30C0;
inline constexpr uint16_t kZuzBooleanDataType = 0x50C0;
inline constexpr uint16_t kZuzCharDataType = 0x52C0;
inline constexpr uint16_t kZuzUShortDataType = 0x54C0;
inline constexpr uint16_t kZuzShortDataType = 0x56C0;
inline constexpr uint16_t kZuzULongDataType = 0x58C0;
inline constexpr uint16_t kZuzTagDataType = 0x58C1;
inline constexpr uint16_t kZuzVersionDataType = 0x58C2;
inline constexpr uint16_t kZuzTypeDataType = 0x58C3;
inline constexpr uint16_t kZuzAbsoluteOrdinalDataType = 0x58C4;
inline constexpr uint16_t kZuzEnumerationDataType = 0x58C5;
inline constexpr uint16_t kZuzLongDataType = 0x5AC0;
inline constexpr uint16_t kZuzIDDataType = 0x5AC1;
inline constexpr uint16_t kZuzClassIDDataType = 0x5AC2;
inline constexpr uint16_t kZuzLongLongDataType = 0x5EC0;
inline constexpr uint16_t kZuzFloatDataType = 0x64C0;
inline constexpr uint16_t kZuzDoubleDataType = 0x68C0;
inline constexpr uint16_t kZuzLongDoubleDataType = 0x6CC0;
inline constexpr uint16_t kZuzStringDataType = 0x94C0;
inline constexpr uint16_t kZuzStringPtrDataType = 0x95C0;
inline constexpr uint16_t kZuzBlobStringDataType = 0x98C0;
inline constexpr uint16_t kZuzURLDataType = 0x98C1;
inline constexpr uint16_t kZuzNativeStringDataType = 0x9CC0;
inline constexpr uint16_t kZuzUnicodeDataType = 0xB4C0;
inline constexpr uint16_t kZuzUnicodePtrDataType = 0xB5C0;
inline constexpr uint16_t kZuzBlobUnicodeDataType = 0xB8C0;
inline constexpr uint16_t kZuzListDataType = 0xD0C0;
inline constexpr uint16_t kZuzRecordDataType = 0xE0C0;
inline constexpr uint16_t kZuzIteratorDataType = 0xE0C1;
inline constexpr uint16_t kZuzObjectSpecifierDataType = 0xE0C2;
inline constexpr uint16_t kZuzBlobDataType = 0xE2C0;
inline constexpr uint16_t kZuzFileSpecDataType = 0xE4C0;
inline constexpr uint16_t kZuzKeyDataType = 0xE8C0;
inline constexpr uint16_t kZuzRangeDataType = 0xE8C1;
inline constexpr uint16_t kZuzOrderDataType = 0xEAC0;
inline constexpr uint16_t kZuzSelectDataType = 0xECC0;
inline constexpr uint16_t kZuzSetDataType = 0xEEC0;
inline constexpr uint16_t kZuzPseudoSetDataType = 0xEEC1;
inline constexpr uint16_t kZuzWildCardDataType = 0xF0C0;
inline constexpr uint16_t kZuzMarkDataType = 0xF2C0;

// ---- tags ------------------------------------------------------------------
inline constexpr uint32_t ZuzMakeTag(uint16_t dataType, uint16_t member) {
  return (uint32_t(dataType) << 16) | member;
}
inline constexpr uint16_t ZuzTagDataType(uint32_t tag) { return uint16_t(tag >> 16); }
inline constexpr uint8_t ZuzTagTypeCode(uint32_t tag) { return uint8_t(tag >> 24); }
inline constexpr uint16_t ZuzTagMember(uint32_t tag) { return uint16_t(tag); }

// The tag of structural values (list counts, class IDs, key headers).
inline constexpr uint32_t kZuzNullTag = 0x00C00000;

// Type constants: a data type with an empty member number.
inline constexpr uint32_t pZuzPointerType = 0x01C00000;
inline constexpr uint32_t pZuzObjectPtrType = 0x01C10000;
inline constexpr uint32_t pZuzSwizzlerType = 0x10C00000;
inline constexpr uint32_t pZuzIDSwizzlerType = 0x20C00000;
inline constexpr uint32_t pZuzOddIDSwizzlerType = 0x30C00000;
inline constexpr uint32_t pZuzBooleanType = 0x50C00000;
inline constexpr uint32_t pZuzCharType = 0x52C00000;
inline constexpr uint32_t pZuzUShortType = 0x54C00000;
inline constexpr uint32_t pZuzShortType = 0x56C00000;
inline constexpr uint32_t pZuzULongType = 0x58C00000;
inline constexpr uint32_t pZuzTagType = 0x58C10000;
inline constexpr uint32_t pZuzVersionType = 0x58C20000;
inline constexpr uint32_t pZuzTypeType = 0x58C30000;
inline constexpr uint32_t pZuzAbsoluteOrdinalType = 0x58C40000;
inline constexpr uint32_t pZuzEnumerationType = 0x58C50000;
inline constexpr uint32_t pZuzLongType = 0x5AC00000;
inline constexpr uint32_t pZuzIDType = 0x5AC10000;
inline constexpr uint32_t pZuzClassIDType = 0x5AC20000;
inline constexpr uint32_t pZuzLongLongType = 0x5EC00000;
inline constexpr uint32_t pZuzFloatType = 0x64C00000;
inline constexpr uint32_t pZuzDoubleType = 0x68C00000;
inline constexpr uint32_t pZuzLongDoubleType = 0x6CC00000;
inline constexpr uint32_t pZuzStringType = 0x94C00000;
inline constexpr uint32_t pZuzStringPtrType = 0x95C00000;
inline constexpr uint32_t pZuzBlobStringType = 0x98C00000;
inline constexpr uint32_t pZuzURLType = 0x98C10000;
inline constexpr uint32_t pZuzNativeStringType = 0x9CC00000;
inline constexpr uint32_t pZuzUnicodeType = 0xB4C00000;
inline constexpr uint32_t pZuzUnicodePtrType = 0xB5C00000;
inline constexpr uint32_t pZuzBlobUnicodeType = 0xB8C00000;
inline constexpr uint32_t pZuzListType = 0xD0C00000;
inline constexpr uint32_t pZuzRecordType = 0xE0C00000;
inline constexpr uint32_t pZuzIteratorType = 0xE0C10000;
inline constexpr uint32_t pZuzObjectSpecifierType = 0xE0C20000;
inline constexpr uint32_t pZuzBlobType = 0xE2C00000;
inline constexpr uint32_t pZuzFileSpecType = 0xE4C00000;
inline constexpr uint32_t pZuzKeyType = 0xE8C00000;
inline constexpr uint32_t pZuzRangeType = 0xE8C10000;
inline constexpr uint32_t pZuzOrderType = 0xEAC00000;
inline constexpr uint32_t pZuzSelectType = 0xECC00000;
inline constexpr uint32_t pZuzSetType = 0xEEC00000;
inline constexpr uint32_t pZuzPseudoSetType = 0xEEC10000;
inline constexpr uint32_t pZuzWildCardType = 0xF0C00000;
inline constexpr uint32_t pZuzMarkType = 0xF2C00000;

// ---- one data-type code -----------------------------------------------------
// Bit 0 of a string type code marks its pointer variant (149 String pointer,
// 181 Unicode pointer): the value is handed over as a pointer to the text.
class CZuzDataType {
 public:
  constexpr explicit CZuzDataType(uint32_t type) : m_code(uint8_t(type)) {}
  constexpr uint8_t GetCode() const { return m_code; }
  constexpr bool IsPointer() const { return (m_code & 1) != 0; }

 private:
  uint8_t m_code;
};

inline constexpr bool ZuzIsPointerDataType(uint32_t type) { return CZuzDataType(type).IsPointer(); }

// ---- four-character codes --------------------------------------------------
// ZuzFourCC("data") is 0x64617461: the first character is the most
// significant byte.
inline constexpr uint32_t ZuzFourCC(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// ---- names for diagnostics -------------------------------------------------
// Each writes into the engine string and answers it.
CZuzString& ZuzTypeCodeName(uint8_t code, CZuzString& name);       // "kZuzLongType"
CZuzString& ZuzTypeShortName(uint8_t code, CZuzString& name);      // "Long"
CZuzString& ZuzDataTypeName(uint16_t dataType, CZuzString& name);  // "kZuzIDDataType"
CZuzString& ZuzTypeTagName(uint32_t tag, CZuzString& name);        // "pZuzIDType"
CZuzString& ZuzFourCharName(uint32_t value, CZuzString& name);     // "data", "0x1"
