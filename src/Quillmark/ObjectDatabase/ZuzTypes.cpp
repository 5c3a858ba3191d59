// Diagnostic names of type codes, data types, type constants and
// four-character codes.
#include "ZuzTypes.h"

#include "ZuzString.h"

#include <cstdio>
#include <string>

namespace {

// Turns numeric codes into readable names for diagnostics. Two constant tables map type codes and
// data types to a bare word; a linear search gives the word or null, and AssignName puts the
// caller's prefix and suffix around it or uses the fallback name. Tag names reuse the data type
// table after a check on the member number. Four-character codes need no table: their bytes become
// the text, or a hexadecimal number when a byte is not printable ASCII.
struct TypeCodeRow {
  uint8_t code;
  const char* word;
};

// The search takes the first match, so a code must appear once; the order of rows doesn't matter.
// A code without a row gets the unknown name: 0xE0 has none here, although the data type 0xE0C0 is
// named Record below.
constexpr TypeCodeRow kTypeCodes[] = {
    {kZuzNullType, "Null"},
    {kZuzPointerType, "Pointer"},
    {kZuzSwizzlerType, "Swizzler"},
    {kZuzIDSwizzlerType, "IDSwizzler"},
    {kZuzOddIDSwizzlerType, "OddIDSwizzler"},
    {kZuzBooleanType, "Boolean"},
    {kZuzCharType, "Char"},
    {kZuzUShortType, "UShort"},
    {kZuzShortType, "Short"},
    {kZuzULongType, "ULong"},
    {kZuzLongType, "Long"},
    {kZuzLongLongType, "LongLong"},
    {kZuzFloatType, "Float"},
    {kZuzDoubleType, "Double"},
    {kZuzLongDoubleType, "LongDouble"},
    {kZuzStringType, "String"},
    {kZuzStringPtrType, "StringPtr"},
    {kZuzBlobStringType, "BlobString"},
    {kZuzNativeStringType, "NativeString"},
    {kZuzUnicodeType, "Unicode"},
    {kZuzUnicodePtrType, "UnicodePtr"},
    {kZuzBlobUnicodeType, "BlobUnicode"},
    {kZuzListType, "List"},
    {kZuzBlobType, "Blob"},
    {kZuzFileSpecType, "FileSpec"},
    {kZuzKeyType, "Key"},
    {kZuzOrderType, "Order"},
    {kZuzSelectType, "Select"},
    {kZuzSetType, "Set"},
    {kZuzWildCardType, "WildCard"},
    {kZuzMarkType, "Mark"},
};

struct DataTypeRow {
  uint16_t dataType;
  const char* word;
};

// Keyed by all 16 bits, since several data types share a type code: 0x58C0 is ULong while 0x58C1
// is Tag, both with type code 0x58.
constexpr DataTypeRow kDataTypes[] = {
    {kZuzNullDataType, "Null"},
    {kZuzPointerDataType, "Pointer"},
    {kZuzObjectPtrDataType, "ObjectPtr"},
    {kZuzSwizzlerDataType, "Swizzler"},
    {kZuzIDSwizzlerDataType, "IDSwizzler"},
    {kZuzOddIDSwizzlerDataType, "OddIDSwizzler"},
    {kZuzBooleanDataType, "Boolean"},
    {kZuzCharDataType, "Char"},
    {kZuzUShortDataType, "UShort"},
    {kZuzShortDataType, "Short"},
    {kZuzULongDataType, "ULong"},
    {kZuzTagDataType, "Tag"},
    {kZuzVersionDataType, "Version"},
    {kZuzTypeDataType, "Type"},
    {kZuzAbsoluteOrdinalDataType, "AbsoluteOrdinal"},
    {kZuzEnumerationDataType, "Enumeration"},
    {kZuzLongDataType, "Long"},
    {kZuzIDDataType, "ID"},
    {kZuzClassIDDataType, "ClassID"},
    {kZuzLongLongDataType, "LongLong"},
    {kZuzFloatDataType, "Float"},
    {kZuzDoubleDataType, "Double"},
    {kZuzLongDoubleDataType, "LongDouble"},
    {kZuzStringDataType, "String"},
    {kZuzStringPtrDataType, "StringPtr"},
    {kZuzBlobStringDataType, "BlobString"},
    {kZuzURLDataType, "URL"},
    {kZuzNativeStringDataType, "NativeString"},
    {kZuzUnicodeDataType, "Unicode"},
    {kZuzUnicodePtrDataType, "UnicodePtr"},
    {kZuzBlobUnicodeDataType, "BlobUnicode"},
    {kZuzListDataType, "List"},
    {kZuzRecordDataType, "Record"},
    {kZuzIteratorDataType, "Iterator"},
    {kZuzObjectSpecifierDataType, "ObjectSpecifier"},
    {kZuzBlobDataType, "Blob"},
    {kZuzFileSpecDataType, "FileSpec"},
    {kZuzKeyDataType, "Key"},
    {kZuzRangeDataType, "Range"},
    {kZuzOrderDataType, "Order"},
    {kZuzSelectDataType, "Select"},
    {kZuzSetDataType, "Set"},
    {kZuzPseudoSetDataType, "PseudoSet"},
    {kZuzWildCardDataType, "WildCard"},
    {kZuzMarkDataType, "Mark"},
};

const char* FindTypeCodeWord(uint8_t code) {
  for (const TypeCodeRow& row : kTypeCodes)
    if (row.code == code) return row.word;
  return nullptr;
}

const char* FindDataTypeWord(uint16_t dataType) {
  for (const DataTypeRow& row : kDataTypes)
    if (row.dataType == dataType) return row.word;
  return nullptr;
}

// prefix + word + suffix, or the unknown name when there is no word.
CZuzString& AssignName(CZuzString& name, const char* word, const char* prefix, const char* suffix,
                       const char* unknown) {
  // Null means that the search found no row; the fallback is used as it stands, without prefix or
  // suffix.
  if (!word) {
    name.Assign(unknown);
    return name;
  }
  std::string text = prefix;
  text += word;
  text += suffix;
  name.Assign(text.c_str());
  return name;
}

}  // namespace

// Code 90 finds "Long" and gives "kZuzLongType"; code 91 has no row and gives "kZuzUnknownType".
CZuzString& ZuzTypeCodeName(uint8_t code, CZuzString& name) {
  return AssignName(name, FindTypeCodeWord(code), "kZuz", "Type", "kZuzUnknownType");
}

// Empty prefix and suffix leave the bare table word. The fallback ends in a blank, which callers
// get as part of the name.
CZuzString& ZuzTypeShortName(uint8_t code, CZuzString& name) {
  return AssignName(name, FindTypeCodeWord(code), "", "", "Unknown ");
}

CZuzString& ZuzDataTypeName(uint16_t dataType, CZuzString& name) {
  return AssignName(name, FindDataTypeWord(dataType), "kZuz", "DataType", "kZuzUnknownDataType");
}

CZuzString& ZuzTypeTagName(uint32_t tag, CZuzString& name) {
  const uint16_t dataType = ZuzTagDataType(tag);
  // Only a pure type constant has a name: 0x5AC10000 splits into data type 0x5AC1 and member 0 and
  // gives "pZuzIDType", while 0x5AC10001 is unknown. The null data type is left out although the
  // table has a row for it, so kZuzNullTag also gives "pZuzUnknownTag".
  const char* word =
      ZuzTagMember(tag) == 0 && dataType != kZuzNullDataType ? FindDataTypeWord(dataType) : nullptr;
  return AssignName(name, word, "pZuz", "Type", "pZuzUnknownTag");
}

CZuzString& ZuzFourCharName(uint32_t value, CZuzString& name) {
  char text[16];
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    // Shifts of 24, 16, 8 and 0 take the most significant byte first, the order in which ZuzFourCC
    // packs the characters.
    const uint8_t byte = uint8_t(value >> (24 - 8 * i));
    printable = printable && byte >= 32 && byte <= 126;
    text[i] = char(byte);
  }
  if (printable) {
    // A blank ends the name: "ab  " is "ab", a leading blank gives "".
    text[4] = '\0';
    // A blank in the middle ends the name too: "a bc" gives "a".
    for (int i = 0; i < 4; ++i)
      if (text[i] == ' ') text[i] = '\0';
  } else {
    // The longest result, "0xffffffff", takes 11 bytes with its NUL and fits the buffer. Zero is
    // written as "0", because the # flag adds no prefix to it.
    std::snprintf(text, sizeof text, "%#x", unsigned(value));
  }
  name.Assign(text);
  return name;
}
