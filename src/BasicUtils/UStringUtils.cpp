// Wide C-string functions, 8-bit conversions and path splitters.
#include "UStringUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string_view>

#include "TextCodec.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }

}  // namespace

std::string UStringUtils::TtoA(const char16_t* text) {
  if (!text) return std::string();
  return TextCodec::ToEightBit(text, false);
}

MString UStringUtils::AtoT(const char* text) {
  MString result;
  result.ImportASCII(text, -1);
  return result;
}

const char16_t* UStringUtils::strchr(const char16_t* s, char16_t c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}

char16_t* UStringUtils::strchr(char16_t* s, char16_t c) {
  return const_cast<char16_t*>(strchr(static_cast<const char16_t*>(s), c));
}

const char16_t* UStringUtils::strrchr(const char16_t* s, char16_t c) {
  const char16_t* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (*s == 0) return found;
  }
}

char16_t* UStringUtils::strrchr(char16_t* s, char16_t c) {
  return const_cast<char16_t*>(strrchr(static_cast<const char16_t*>(s), c));
}

const char16_t* UStringUtils::strstr(const char16_t* s, const char16_t* find) {
  const std::u16string_view text(s);
  const size_t at = text.find(std::u16string_view(find));
  return at == std::u16string_view::npos ? nullptr : s + at;
}

char16_t* UStringUtils::strstr(char16_t* s, const char16_t* find) {
  return const_cast<char16_t*>(strstr(static_cast<const char16_t*>(s), find));
}

size_t UStringUtils::strlen(const char16_t* s) { return std::u16string_view(s).size(); }

char16_t* UStringUtils::strcpy(char16_t* to, const char16_t* from) {
  char16_t* p = to;
  while ((*p++ = *from++) != 0) {}
  return to;
}

char16_t* UStringUtils::strncpy(char16_t* to, const char16_t* from, size_t n) {
  size_t i = 0;
  for (; i < n && from[i]; ++i) to[i] = from[i];
  for (; i < n; ++i) to[i] = 0;
  return to;
}

char16_t* UStringUtils::strcat(char16_t* to, const char16_t* from) {
  strcpy(to + strlen(to), from);
  return to;
}

char16_t* UStringUtils::strncat(char16_t* to, const char16_t* from, size_t n) {
  char16_t* p = to + strlen(to);
  size_t i = 0;
  for (; i < n && from[i]; ++i) p[i] = from[i];
  p[i] = 0;
  return to;
}

int UStringUtils::strcmp(const char16_t* a, const char16_t* b) { return strncmp(a, b, SIZE_MAX); }

int UStringUtils::strncmp(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) break;
  }
  return 0;
}

int UStringUtils::stricmp(const char16_t* a, const char16_t* b) { return strnicmp(a, b, SIZE_MAX); }

int UStringUtils::strnicmp(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = TextCodec::Fold(a[i]), y = TextCodec::Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  return 0;
}

int UStringUtils::atoi(const char16_t* s) {
  if (!s) return 0;
  while (IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == u'+' || *s == u'-') negative = (*s++ == u'-');
  long long value = 0;
  for (; *s >= u'0' && *s <= u'9'; ++s) {
    value = std::min<long long>(value * 10 + (*s - u'0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double UStringUtils::atof(const char16_t* s) {
  if (!s) return 0.0;
  // The leading ASCII run is all a number can use; it is read in the C
  // locale whatever the process locale says.
  std::string ascii;
  for (; *s > 0 && *s < 0x80; ++s) ascii.push_back(static_cast<char>(*s));
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t());
  return strtod_l(ascii.c_str(), nullptr, cLocale);
}

char16_t* UStringUtils::strtok(char16_t* s, const char16_t* delimiters) {
  thread_local char16_t* tNext = nullptr;
  char16_t* p = s ? s : tNext;
  if (!p) return nullptr;
  const std::u16string_view delims(delimiters ? delimiters : u"");
  while (*p && delims.find(*p) != std::u16string_view::npos) ++p;
  if (*p == 0) {
    tNext = nullptr;
    return nullptr;
  }
  char16_t* token = p;
  while (*p && delims.find(*p) == std::u16string_view::npos) ++p;
  if (*p) {
    *p = 0;
    tNext = p + 1;
  } else {
    tNext = nullptr;
  }
  return token;
}

const char* UStringUtils::basename(char* path) {
  if (!path || !*path) return ".";
  size_t i = std::strlen(path);
  const char first = path[0];
  while (i > 0 && (path[i - 1] == '/' || path[i - 1] == '\\')) path[--i] = 0;
  if (i == 0) {
    path[0] = first;
    return path;
  }
  while (i > 0 && path[i - 1] != '/' && path[i - 1] != '\\') --i;
  return path + i;
}

int strcasecmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    const char16_t x = AsciiUpper(*a), y = AsciiUpper(*b);
    const signed char lx = static_cast<signed char>(x & 0xFF), ly = static_cast<signed char>(y & 0xFF);
    if (lx != ly) return lx < ly ? -1 : 1;
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int strncasecmp(const char16_t* a, const char16_t* b, unsigned int n) {
  for (unsigned int i = 0; i < n; ++i) {
    const char16_t x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

MString DirName(const MString& path) {
  const std::u16string_view text = path.view();
  if (text.empty()) return MString(u".");
  const size_t at = text.find_last_of(u"/\\");
  if (at == std::u16string_view::npos) return path;
  return MString(text.substr(0, at));
}

MString BaseName(const MString& path) {
  const std::u16string_view text = path.view();
  if (text.empty()) return MString(u".");
  const size_t at = text.find_last_of(u"/\\");
  if (at == std::u16string_view::npos) return path;
  return MString(text.substr(at + 1));
}

const char16_t* dirname(char16_t* path) {
  if (!path || !*path) return u".";
  size_t end = UStringUtils::strlen(path) - 1;
  while (end > 0 && IsSeparator(path[end])) --end;
  if (end == 0 && IsSeparator(path[0])) return path[0] == u'/' ? u"/" : u"\\";
  // Back over the last component to the separator before it.
  size_t k = end + 1;
  while (k > 0 && !IsSeparator(path[k - 1])) --k;
  if (k == 0) return u".";
  k -= 1;  // the separator
  while (k > 0 && IsSeparator(path[k])) --k;
  path[k + 1] = 0;
  return path;
}

const char16_t* basename(char16_t* path) {
  if (!path || !*path) return u".";
  size_t i = UStringUtils::strlen(path);
  const char16_t first = path[0];
  while (i > 0 && IsSeparator(path[i - 1])) path[--i] = 0;
  if (i == 0) {
    path[0] = first;
    return path;
  }
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return path + i;
}
