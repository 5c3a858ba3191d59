// MString: UTF-16 text with exact-size buffers, its formatting and its
// conversions to and from 8-bit text.
#include "MString.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "TextCodec.h"

namespace {

// Holds each text in an owned, zero-terminated UTF-16 buffer without a stored length, so lengths
// are counted afresh up to the first zero. A null buffer stands for the empty text and counts as
// length 0. Copying, cutting and formatting replace the buffer, while trimming the tail, changing
// case and swapping characters write into the existing one. A pointer taken from a string is
// therefore valid only until its buffer is next replaced.
size_t Length(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Sets just the terminator; the characters before it are uninitialised, so the caller must fill
// them all before the text is read.
char16_t* NewBuffer(size_t characters) {
  char16_t* buffer = new char16_t[characters + 1];
  buffer[characters] = 0;
  return buffer;
}

// Neither pointer may be null. Order follows code units, not code points: U+1F600 begins with
// 0xD83D and so sorts before U+FFFD.
int Compare(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

void AppendAscii(std::u16string& out, const char* first, const char* last) {
  for (; first != last; ++first) out.push_back(static_cast<char16_t>(*first));
}

// A text or missing argument prints nothing, though the caller has already used it up.
void AppendInteger(std::u16string& out, const MFormatArg& arg, bool hex) {
  int64_t value = 0;
  if (arg.kind() == MFormatArg::Kind::kInteger) {
    value = arg.integer();
  } else if (arg.kind() == MFormatArg::Kind::kReal) {
    const double r = arg.real();
    // Truncated toward zero, kept within the 64-bit range (NaN gives 0).
    if (r >= 9.2233720368547758e18)
      value = INT64_MAX;
    else if (r <= -9.2233720368547758e18)
      value = INT64_MIN;
    else if (r == r)
      value = static_cast<int64_t>(r);
  } else {
    return;
  }
  char digits[24];
  std::to_chars_result r;
  // Width decides how negative numbers look in hexadecimal: a 32-bit -1 gives ffffffff, a 64-bit
  // -1 gives sixteen f digits. Reals count as wide because they were converted to the full 64-bit
  // range above.
  const bool wide = arg.isWide() || arg.kind() == MFormatArg::Kind::kReal;
  if (hex) {
    r = wide ? std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(value), 16)
             : std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16);
  } else {
    r = wide ? std::to_chars(digits, digits + sizeof digits, value)
             : std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
  }
  AppendAscii(out, digits, r.ptr);
}

// Integers are accepted too, so "%f" with 2 prints 2.000000; those beyond 2^53 may be rounded by
// the conversion to double.
void AppendReal(std::u16string& out, const MFormatArg& arg) {
  double value;
  if (arg.kind() == MFormatArg::Kind::kReal)
    value = arg.real();
  else if (arg.kind() == MFormatArg::Kind::kInteger)
    value = static_cast<double>(arg.integer());
  else
    return;
  // Up to 309 integer digits, a sign, a point and six decimals.
  char digits[330];
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  AppendAscii(out, digits, r.ptr);
}

void AppendText(std::u16string& out, const MFormatArg& arg) {
  if (arg.kind() != MFormatArg::Kind::kText || !arg.text()) return;
  if (arg.textLength() >= 0)
    out.append(arg.text(), static_cast<size_t>(arg.textLength()));
  else
    out.append(arg.text());
}

}  // namespace

MString::MString() = default;

// The whole text is measured before n is applied, so it must be zero-terminated even when n is
// given. A negative n takes everything, as 0 does.
MString::MString(const char16_t* text, int n) {
  size_t length = Length(text);
  if (n > 0) length = std::min(length, static_cast<size_t>(n));
  Assign(text, length);
}

MString::MString(std::u16string_view text) { Assign(text.data(), text.size()); }

MString::MString(const MString& other) { Assign(other.mText, Length(other.mText)); }

MString::MString(MString&& other) noexcept : mText(other.mText) { other.mText = nullptr; }

// Every position is zeroed, so whatever prefix the caller writes is already terminated and
// GetLength finds its end.
MString::MString(unsigned int n) {
  mText = NewBuffer(n);
  std::fill(mText, mText + n, u'\0');
}

MString::~MString() { delete[] mText; }

// Assigning the string's own buffer is a no-op; a pointer further inside it is handled by Assign,
// which copies before freeing.
MString& MString::operator=(const char16_t* text) {
  if (text != mText) Assign(text, Length(text));
  return *this;
}

MString& MString::operator=(const MString& other) {
  if (&other != this) Assign(other.mText, Length(other.mText));
  return *this;
}

MString& MString::operator=(MString&& other) noexcept {
  if (&other != this) {
    delete[] mText;
    mText = other.mText;
    other.mText = nullptr;
  }
  return *this;
}

// Allocates a one-unit buffer for a null text, because the shared kEmpty is constant and must not
// be handed out for writing. The caller may write only within the room already allocated.
MString::operator char16_t*() {
  if (!mText) mText = NewBuffer(0);
  return mText;
}

// Takes ownership of a buffer made by NewBuffer, or null for empty. It must not be passed the
// current mText, which is deleted first.
void MString::Adopt(char16_t* buffer) {
  delete[] mText;
  mText = buffer;
}

// With n 0 the text pointer is not read and may be null. Zeros among the n units are copied, but
// the text then reads as ending at the first of them.
void MString::Assign(const char16_t* text, size_t n) {
  if (n == 0) {
    Adopt(nullptr);
    return;
  }
  char16_t* buffer = NewBuffer(n);
  std::copy(text, text + n, buffer);  // text may lie inside the old buffer
  Adopt(buffer);
}

// Shortens in place without reallocating; length must lie within the existing buffer.
void MString::TruncateAt(int length) {
  if (mText) mText[length] = 0;
}

int MString::GetLength() const { return static_cast<int>(Length(mText)); }

// Returns a yes or no, not an ordering: 1 means equal, the reverse of the usual comparison result
// of 0.
int MString::CaseCmp(const char16_t* text) const {
  const char16_t* a = c_str();
  const char16_t* b = text ? text : kEmpty;
  for (;; ++a, ++b) {
    if (TextCodec::Fold(*a) != TextCodec::Fold(*b)) return 0;
    if (*a == 0) return 1;
  }
}

// Both parts are copied before Adopt frees the old buffer, so a string can be appended to itself.
// Each append copies the whole text, which makes long loops of small appends costly.
MString& MString::operator+=(const char16_t* text) {
  const size_t add = Length(text);
  if (add == 0) return *this;
  const size_t have = Length(mText);
  char16_t* buffer = NewBuffer(have + add);
  std::copy(c_str(), c_str() + have, buffer);
  std::copy(text, text + add, buffer + have);
  Adopt(buffer);
  return *this;
}

// Builds the result apart from the string and assigns it last, so the string may be among its own
// arguments, as in s.Format(u"%s!", s).
void MString::FormatArgs(const char16_t* format, const MFormatArg* args, int count) {
  std::u16string out;
  int next = 0;
  const MFormatArg none;
  // Once the arguments run out, the empty one is returned and prints nothing: "%d of %d" with just
  // 3 gives "3 of ". Surplus arguments are ignored.
  auto take = [&]() -> const MFormatArg& { return next < count ? args[next++] : none; };
  for (const char16_t* p = format ? format : kEmpty; *p; ++p) {
    if (*p != u'%') {
      out.push_back(*p);
      continue;
    }
    const char16_t c = *++p;
    // Must leave the loop here: p already stands on the terminator, and the next ++p would step
    // past the end of the format.
    if (c == 0) break;  // a final "%" adds nothing
    switch (c) {
      case u'd':
        AppendInteger(out, take(), false);
        break;
      case u'x':
        AppendInteger(out, take(), true);
        break;
      case u'f':
        AppendReal(out, take());
        break;
      case u's':
        AppendText(out, take());
        break;
      default:
        out.push_back(c);
        break;
    }
  }
  Assign(out.data(), out.size());
}

// A start outside the text or an n below 1 empties the string and returns 0.
int MString::Cut(int start, int n) {
  const int length = GetLength();
  if (start < 0 || n <= 0 || start >= length) {
    Adopt(nullptr);
    return 0;
  }
  // Subtracting start, rather than adding n to it, avoids overflow for a huge n. On "abcdef",
  // Cut(4, 5) keeps min(5, 2) = 2 characters, "ef".
  const int kept = std::min(n, length - start);
  Assign(mText + start, static_cast<size_t>(kept));
  return kept;
}

long MString::Split(char16_t ch, MString& first, MString& second, bool fromStart) const {
  const std::u16string_view text = view();
  size_t p = fromStart ? text.find(ch) : text.rfind(ch);
  // A missing separator is treated as one at position 0: "abc" split at "-" gives an empty first
  // and "bc" as second. The return value does not tell the cases apart.
  if (p == std::u16string_view::npos) p = 0;
  const std::u16string_view before = text.substr(0, p);
  // The check matters for an empty text, where substr(1) would throw.
  const std::u16string_view after = p + 1 <= text.size() ? text.substr(p + 1) : std::u16string_view();
  // Copies first: either output may be this string itself.
  MString a(before), b(after);
  first = std::move(a);
  second = std::move(b);
  return 0;
}

bool MString::StripNewline() { return RemoveTailChar(u'\n'); }

bool MString::RemoveTailChar(char16_t ch) {
  const int length = GetLength();
  if (length == 0 || mText[length - 1] != ch) return false;
  TruncateAt(length - 1);
  return true;
}

// The first removal alone decides the result; if it finds no space, the loop finds none either.
bool MString::RemoveTailSpace(bool all) {
  bool removed = RemoveTailChar(u' ');
  while (all && RemoveTailChar(u' ')) {}
  return removed;
}

bool MString::RemoveTailCR(bool all) {
  bool removed = RemoveTailChar(u'\n');
  while (all && RemoveTailChar(u'\n')) {}
  return removed;
}

// Line feeds go first, then spaces: "a \n" becomes "a", but "a\n " keeps its line feed. Both steps
// run before the results are combined, so neither is skipped.
bool MString::RemoveTailSpaceAndCR(bool all) {
  const bool cr = RemoveTailCR(all);
  const bool space = RemoveTailSpace(all);
  return cr || space;
}

bool MString::RemoveHeadChar(char16_t ch) {
  // Character 0 is refused because it would match the terminator of an empty text and lead to
  // reading beyond it.
  if (ch == 0 || c_str()[0] != ch) return false;
  Assign(mText + 1, Length(mText + 1));
  return true;
}

bool MString::RemoveHeadSpace(bool all) {
  if (!all) return RemoveHeadChar(u' ');
  const std::u16string_view text = view();
  size_t first = text.find_first_not_of(u' ');
  if (text.empty() || first == 0) return false;
  // A text of nothing but spaces has no other character to find; moving first to the end leaves
  // zero characters to assign, so the string becomes empty.
  if (first == std::u16string_view::npos) first = text.size();
  Assign(text.data() + first, text.size() - first);
  return true;
}

void MString::Change2Upper() {
  if (!mText) return;
  for (char16_t* p = mText; *p; ++p) *p = TextCodec::ToUpper(*p);
}

void MString::Change2Lower() {
  if (!mText) return;
  for (char16_t* p = mText; *p; ++p) *p = TextCodec::ToLower(*p);
}

// Passing 0 as the new character makes the text end at the first match.
void MString::ChangeChar(char16_t from, char16_t to) {
  if (!mText || from == 0) return;
  for (char16_t* p = mText; *p; ++p) {
    if (*p == from) *p = to;
  }
}

// The old text is dropped first, so null or zero-length input leaves the string empty.
void MString::ImportASCII(const char* text, long length) {
  Adopt(nullptr);
  if (!text) return;
  const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  if (n == 0) return;
  const std::u16string wide = TextCodec::FromWindows1252(std::string_view(text, n));
  // A zero byte inside the given length ends the text, as it ends a C text.
  Assign(wide.data(), std::min(wide.size(), wide.find(u'\0')));
}

int MString::ExportASCII(char* buffer, int size, character_set_type set) const {
  if (!buffer) return 0;
  if (IsEmpty() || size <= 0) {
    buffer[0] = 0;
    return 0;
  }
  std::memset(buffer, 0, static_cast<size_t>(size));
  const std::string bytes = TextCodec::ToEightBit(view(), set == kMacintoshCharacterSet);
  // Nothing is cut short to fit. An exact fit passes, and its terminator then lands in
  // buffer[size], the extra byte beyond the cleared ones.
  if (bytes.size() > static_cast<size_t>(size)) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
  return static_cast<int>(bytes.size());
}

// The result is not the text length. With size 8, "abc" is padded with zeros and returns 8, while
// seven or more characters store the first seven and return 7. An empty text sets one zero and
// returns 0.
int MString::ExportUnicode(char16_t* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  const int length = GetLength();
  if (length == 0) {
    buffer[0] = 0;
    return 0;
  }
  if (length < size - 1) {
    std::copy(mText, mText + length, buffer);
    std::fill(buffer + length, buffer + size, u'\0');
    return size;
  }
  std::copy(mText, mText + (size - 1), buffer);
  buffer[size - 1] = 0;
  return size - 1;
}

void MString::DoMapWindowsCharactersToASCII(char* text, long length) {
  // Windows Latin-1 0xA0..0xFF to Macintosh Roman; 0x5F stands for a
  // character without a counterpart, 0x7C for the broken bar.
  static constexpr unsigned char kHigh[96] = {
      0x20, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0x7C, 0xA4, 0xAC, 0xA9, 0x5F, 0xC7, 0xC2, 0xD1, 0xA8, 0xD1,
      0xBC, 0xB1, 0x5F, 0x5F, 0xAB, 0xB5, 0xB8, 0xA5, 0x5F, 0x5F, 0x5F, 0xC8, 0x5F, 0x5F, 0x5F, 0xC0,
      0xCB, 0xE7, 0x89, 0x8B, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,
      0x5F, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x5F, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x5F, 0x5F, 0xA7,
      0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
      0x5F, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x5F, 0x5F, 0xD8,
  };
  if (!text) return;
  for (long i = 0; i < length; ++i) {
    // Plain char may be signed, which would make high bytes negative and fail both tests below;
    // bytes up to 0x80 stay unchanged.
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0xA0)
      text[i] = static_cast<char>(kHigh[b - 0xA0]);
    else if (b >= 0x81)
      text[i] = 0x20;
  }
}

MString MString::FromUtf8(std::string_view utf8) { return MString(TextCodec::FromUtf8(utf8)); }

std::string MString::ToUtf8(const char16_t* text) {
  return TextCodec::ToUtf8(text ? std::u16string_view(text) : std::u16string_view());
}

// In all these operators a null pointer operand counts as the empty text, since Compare cannot
// take null.
bool operator==(const MString& a, const MString& b) { return Compare(a, b) == 0; }
bool operator==(const char16_t* a, const MString& b) { return Compare(a ? a : u"", b) == 0; }
bool operator==(const MString& a, const char16_t* b) { return Compare(a, b ? b : u"") == 0; }
bool operator!=(const MString& a, const MString& b) { return !(a == b); }
bool operator!=(const char16_t* a, const MString& b) { return !(a == b); }
bool operator!=(const MString& a, const char16_t* b) { return !(a == b); }
bool operator<(const MString& a, const MString& b) { return Compare(a, b) < 0; }
bool operator<(const char16_t* a, const MString& b) { return Compare(a ? a : u"", b) < 0; }
bool operator<(const MString& a, const char16_t* b) { return Compare(a, b ? b : u"") < 0; }
bool operator>(const MString& a, const MString& b) { return Compare(a, b) > 0; }
bool operator>(const char16_t* a, const MString& b) { return Compare(a ? a : u"", b) > 0; }
bool operator>(const MString& a, const char16_t* b) { return Compare(a, b ? b : u"") > 0; }

MString operator+(const MString& a, const MString& b) {
  MString result(a);
  result += b;
  return result;
}
