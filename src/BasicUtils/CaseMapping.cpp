// Unicode simple case mapping of UTF-16 code units, independent of the
// process locale; the tables are generated (see tools/make_case_tables.py).
#include "TextCodec.h"

#include <algorithm>
#include <cstdint>

namespace {

struct CasePair {
  uint16_t from;
  uint16_t to;
};

#include "CaseTables.inc"

template <size_t N>
char16_t Lookup(const CasePair (&table)[N], char16_t c) {
  const CasePair* end = table + N;
  const CasePair* it =
      std::lower_bound(table, end, c, [](const CasePair& p, char16_t v) { return p.from < v; });
  return (it != end && it->from == c) ? static_cast<char16_t>(it->to) : c;
}

}  // namespace

namespace TextCodec {

char16_t ToUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  return Lookup(kUpperPairs, c);
}

char16_t ToLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return Lookup(kLowerPairs, c);
}

char16_t Fold(char16_t c) { return ToLower(ToUpper(c)); }

}  // namespace TextCodec
