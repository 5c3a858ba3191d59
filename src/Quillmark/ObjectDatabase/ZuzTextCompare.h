// The text comparisons of the string keys, independent of the process
// locale (stored index order depends on them):
//
//   ZuzCompareBytes   8-bit texts byte by byte as unsigned values, at most
//                     `limit` characters; case-blind folds A-Z to a-z first
//                     (so bytes 0x80-0xFF sort above every ASCII character)
//   ZuzCompareUnits   the same over UTF-16 code units
//   ZuzFoldCompare    the case key's comparison through the folding table
//   ZuzWildMatch      the wild key's pattern match through a table
//
// The two tables map every byte to itself except:
//   folding table  0x41-0x5A -> 0x61-0x7A, 0x80 -> 0x8A, 0x85 -> 0x9A,
//                  0x86 -> 0x9F, 0xC1-0xDA -> 0xE1-0xFA
//   case table     0xC1-0xDA -> 0xE1-0xFA
// Their values compare as signed bytes, so in the case and wild keys the
// bytes 0x80-0xFF sort below every ASCII character.
//
// Wild-card patterns: '?' and '%' stand for exactly one character, '*' for
// any run of characters (also none); a pattern matches every value that
// begins with a matching text. The limit counts pattern characters ('*'
// included): once `limit` of them were taken the value matches, except
// that a '*' found just at the limit only checks that the value's next
// character equals the character after it. A '*' is tried at every
// position of the value short of its end. A mismatch answers the sign of
// T(value character) - T(pattern character), a value that ends first -1.
// The match runs in time proportional to value length times pattern
// length.
//
// Every comparison answers -1, 0 or 1.
#pragma once

#include <cstdint>

// No limit on the characters compared.
inline constexpr int32_t kZuzNoLimit = 0x7FFFFFFF;
// How many characters of a text an index entry keeps.
inline constexpr int32_t kZuzPrefixLength = 32;

const int8_t* ZuzFoldingTable();
const int8_t* ZuzCaseTable();

int32_t ZuzCompareBytes(const char* a, const char* b, int32_t limit, bool caseSensitive);
int32_t ZuzCompareUnits(const char16_t* a, const char16_t* b, int32_t limit, bool caseSensitive);
int32_t ZuzFoldCompare(const char* a, const char* b, int32_t limit);
// When steps is given it receives how many pattern characters the match
// tried against value characters: the measure of its cost.
int32_t ZuzWildMatch(const char* value, const char* pattern, int32_t limit, const int8_t* table,
                     int64_t* steps = nullptr);

// The hash of a text (ELF hash over bytes or code units, taken unsigned);
// a null text hashes as the empty one. 0 becomes 1, since 0 means "not
// computed".
uint32_t ZuzTextHash(const char* text);
uint32_t ZuzTextHash(const char16_t* text);
