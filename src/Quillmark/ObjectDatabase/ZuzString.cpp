// The engine's fixed single-byte string.
#include "ZuzString.h"

#include <algorithm>
#include <cstring>

void CZuzString::Assign(const char* text) { Replace(0, text, text ? std::strlen(text) : 0); }

void CZuzString::Assign(const CZuzString& other) {
  if (&other != this) Replace(0, other.m_text, other.Length());
}

void CZuzString::Replace(size_t position, const char* text, size_t count) {
  position = std::min(position, Length());
  count = text ? strnlen(text, count) : 0;
  // Keeps position + count within 254, so the terminator fits: at position 250, ten characters are
  // cut to four and the zero goes to index 254.
  count = std::min(count, kMaxLength - position);
  // The text may lie inside this same buffer, which memcpy would not allow. Null text copies
  // nothing and simply truncates at `position`.
  std::memmove(m_text + position, text ? text : "", count);
  m_text[position + count] = '\0';
}

size_t CZuzString::Length() const { return strnlen(m_text, kMaxLength); }

bool CZuzString::operator==(const CZuzString& other) const { return std::strcmp(m_text, other.m_text) == 0; }

bool CZuzString::operator==(const char* text) const { return std::strcmp(m_text, text ? text : "") == 0; }

const CZuzString& ZuzEmptyNativeString() {
  static const CZuzString empty;
  return empty;
}
