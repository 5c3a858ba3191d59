// Locale-independent text comparisons of the string keys.
#include "ZuzTextCompare.h"

#include <locale.h>
#include <strings.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using Table = std::array<int8_t, 256>;

constexpr Table MakeTable(bool folding) {
  Table table{};
  for (int c = 0; c < 256; ++c) table[size_t(c)] = int8_t(uint8_t(c));
  for (int c = 0xC1; c <= 0xDA; ++c) table[size_t(c)] = int8_t(uint8_t(c + 0x20));
  if (folding) {
    for (int c = 'A'; c <= 'Z'; ++c) table[size_t(c)] = int8_t(c + 0x20);
    table[0x80] = int8_t(uint8_t(0x8A));
    table[0x85] = int8_t(uint8_t(0x9A));
    table[0x86] = int8_t(uint8_t(0x9F));
  }
  return table;
}

constexpr Table kFoldingTable = MakeTable(true);
constexpr Table kCaseTable = MakeTable(false);

int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

int32_t Mapped(const int8_t* table, char c) { return table[uint8_t(c)]; }

bool StandsForOne(char c) { return c == '?' || c == '%'; }

template <typename Unit>
uint32_t Lower(Unit unit) {
  const uint32_t value = uint32_t(unit);
  return value >= 'A' && value <= 'Z' ? value + 0x20 : value;
}

template <typename Char, typename Unit>
int32_t CompareTexts(const Char* a, const Char* b, int32_t limit, bool caseSensitive) {
  for (int32_t k = 0; k < limit; ++k) {
    // Equal units are equal folded too: only a difference is folded.
    if (a[k] == b[k]) {
      if (a[k] == Char(0)) return 0;
      continue;
    }
    const uint32_t x = caseSensitive ? uint32_t(Unit(a[k])) : Lower(Unit(a[k]));
    const uint32_t y = caseSensitive ? uint32_t(Unit(b[k])) : Lower(Unit(b[k]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// Whether the pattern from index `p` (just after a '*' taken within the
// limit) matches the value at some position from `value` on, short of its
// end. Only the last '*' met is ever retried: the text between two stars has
// a fixed length, so placing it later never opens a position the earlier
// placement did not already offer.
// Every pattern character tried against a value character counts a step.
bool MatchAfterStar(const char* value, const char* pattern, int64_t p, int64_t limit, const int8_t* table,
                    int64_t& steps) {
  int64_t starPattern = p;
  const char* starValue = value;
  while (*starValue != '\0') {
    int64_t i = starPattern;
    const char* s = starValue;
    bool failed = false;
    for (;; ++steps) {
      if (i >= limit) {
        // The limit: a match, unless a '*' stands there, which only
        // checks the next character.
        if (pattern[i] != '*' || pattern[i + 1] == '\0') return true;
        if (Mapped(table, *s) == Mapped(table, pattern[i + 1])) return true;
        failed = true;
        break;
      }
      const char c = pattern[i];
      if (c == '\0') return true;
      if (c == '*') {
        if (pattern[i + 1] == '\0') return true;
        starPattern = i + 1;
        starValue = s;
        break;
      }
      if (*s == '\0' || !(StandsForOne(c) || Mapped(table, c) == Mapped(table, *s))) {
        failed = true;
        break;
      }
      ++i;
      ++s;
    }
    if (failed) ++starValue;
  }
  return false;
}

template <typename Char>
uint32_t ElfHash(const Char* text) {
  uint32_t hash = 0;
  for (; text && *text; ++text) {
    hash = (hash << 4) + uint32_t(std::make_unsigned_t<Char>(*text));
    const uint32_t high = hash & 0xF0000000;
    if (high != 0) hash ^= high >> 24;
    hash &= ~high;
  }
  return hash == 0 ? 1 : hash;
}

}  // namespace

const int8_t* ZuzFoldingTable() { return kFoldingTable.data(); }

const int8_t* ZuzCaseTable() { return kCaseTable.data(); }

int32_t ZuzCompareBytes(const char* a, const char* b, int32_t limit, bool caseSensitive) {
  // strncmp answers the same order (unsigned bytes, up to the first NUL or
  // the limit), many bytes at a step; so does strncasecmp in the "C" locale
  // for the case-blind order (A-Z folded to a-z, every other byte itself),
  // whatever locale the process runs in.
  if (limit <= 0) return 0;
  if (caseSensitive) return Sign(std::strncmp(a, b, size_t(limit)));
  static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (plain) return Sign(strncasecmp_l(a, b, size_t(limit), plain));
  return CompareTexts<char, uint8_t>(a, b, limit, caseSensitive);
}

int32_t ZuzCompareUnits(const char16_t* a, const char16_t* b, int32_t limit, bool caseSensitive) {
  return CompareTexts<char16_t, uint16_t>(a, b, limit, caseSensitive);
}

int32_t ZuzFoldCompare(const char* a, const char* b, int32_t limit) {
  const int8_t* table = ZuzFoldingTable();
  for (int32_t k = 0; k < limit; ++k) {
    const int32_t difference = Mapped(table, a[k]) - Mapped(table, b[k]);
    if (difference != 0) return Sign(difference);
    if (a[k] == '\0') return 0;
  }
  return 0;
}

namespace {

int32_t WildMatch(const char* value, const char* pattern, int32_t limit, const int8_t* table,
                  int64_t& steps) {
  // The characters before the first '*' decide the sign of a mismatch.
  int64_t i = 0;
  for (;; ++i, ++value, ++steps) {
    if (i >= limit || pattern[i] == '\0' || pattern[i] == '*') break;
    if (*value == '\0') return -1;
    if (!StandsForOne(pattern[i]) && Mapped(table, pattern[i]) != Mapped(table, *value))
      return Sign(Mapped(table, *value) - Mapped(table, pattern[i]));
  }
  if (pattern[i] != '*') return 0;
  ++i;
  if (pattern[i] == '\0') return 0;
  if (i - 1 >= limit) return Sign(Mapped(table, *value) - Mapped(table, pattern[i]));
  if (MatchAfterStar(value, pattern, i, limit, table, steps)) return 0;
  // No position matched: the value was tried up to its end.
  return Sign(-Mapped(table, pattern[i]));
}

}  // namespace

int32_t ZuzWildMatch(const char* value, const char* pattern, int32_t limit, const int8_t* table,
                     int64_t* steps) {
  int64_t taken = 0;
  const int32_t result = WildMatch(value, pattern, limit, table, taken);
  if (steps) *steps = taken;
  return result;
}

uint32_t ZuzTextHash(const char* text) { return ElfHash(text); }

uint32_t ZuzTextHash(const char16_t* text) { return ElfHash(text); }
