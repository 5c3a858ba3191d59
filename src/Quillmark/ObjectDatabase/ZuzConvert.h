// ZuzConvertValue: the one conversion between the engine's data types. Every
// member descriptor, key and attribute answers GetValue and SetValue for any
// type through it: a Short member read as text, a Long compared with a
// Double, a Unicode text set into a Boolean member.
//
// The value at each address has the in-memory form of its type:
//   Pointer            a void*
//   Swizzler           a counted pointer (CZuzSwizzlerBase, ZuzSwizzler.h)
//   IDSwizzler         an object reference (CZuzIDSwizzlerBase); converted
//                      only into each other: a reference is resolved into a
//                      counted pointer, a counted pointer's object assigned
//                      to a reference
//   Boolean            int32_t, written as 0 or 1, true when not 0
//   UShort, Short      uint16_t, int16_t
//   ULong, Long        uint32_t, int32_t
//   LongLong           int64_t
//   Float              float
//   Double, LongDouble double (the long double is held as a double)
//   String             a zero-terminated char text (the address is the text)
//   StringPtr          a const char* (null allowed)
//   NativeString       a CZuzString
//   Unicode            a zero-terminated char16_t text
//   UnicodePtr         a const char16_t* (null allowed)
//   Blob, BlobString,  a CZuzBlobValueBase (ZuzBlobValueBase.h): bytes, 8-bit
//   BlobUnicode        text with its NUL, UTF-16 text with its NUL unit
//   Order              a CZuzTagList
//
// Text forms: the texts "TRUE", "true", "T", "t" and "1" are Boolean true,
// every other text false; Boolean becomes "TRUE" or "FALSE". Numbers are read
// as the C scan formats read them (white space, a sign, digits; a text not
// beginning with a number leaves the target unchanged and still succeeds)
// and written as the C print formats "%u", "%d", "%lu", "%ld" and, for the
// floating types, "%e" (1.500000e+00), always in the C locale. LongLong goes
// through ZuzLongLong.h. 8-bit text is Windows-1252.
//
// String, NativeString and Unicode targets receive at most 254 characters
// and the terminator; String and Unicode targets need room for 255 units.
#pragma once

#include <cstdint>

// The room of a String or Unicode target: 254 characters and the terminator.
inline constexpr uint32_t kZuzTextRoom = 255;

// Converts the value at `source` of `sourceType` into `target` of
// `targetType` and answers true, or answers false for a pair the conversion
// does not allow, leaving the target as it was. Only the low byte of each
// type argument counts. Nothing is raised.
bool ZuzConvertValue(uint32_t sourceType, const void* source, uint32_t targetType, void* target);

// The same conversion, answering why: 0 when converted, 'unkn' for a pair
// outside the conversion's table, '~cps' for a pair the table names as
// impossible.
int32_t ZuzConvertValueCode(uint32_t sourceType, const void* source, uint32_t targetType, void* target);
