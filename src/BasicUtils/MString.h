// MString: the text type of the whole system. A character is one UTF-16
// code unit (char16_t); "wide text" is a zero-terminated char16_t array.
// 8-bit text in the ANSI code page (Windows-1252) or the Macintosh code page
// (MacRoman) is converted through ImportASCII / ExportASCII; UTF-8 for the
// operating system through FromUtf8 / ToUtf8.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Selects the 8-bit code page of MString::ExportASCII: 1 is the Macintosh
// code page, every other value the ANSI code page (callers pass 2).
enum character_set_type : int {
  kMacintoshCharacterSet = 1,
  kWindowsCharacterSet = 2,
};

class MString;

// One argument of MString::Format. Built implicitly from integers, enums,
// floating-point numbers and texts, so that the formatter sees the type of
// every argument and never reads one it was not given.
class MFormatArg {
 public:
  enum class Kind : uint8_t { kNone, kInteger, kReal, kText };

  MFormatArg() = default;
  template <std::integral T>
  MFormatArg(T value) : mKind(Kind::kInteger), mWide(sizeof(T) > 4), mInteger(static_cast<int64_t>(value)) {}
  template <typename T>
  requires std::is_enum_v<T> MFormatArg(T value)
      : MFormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  MFormatArg(double value) : mKind(Kind::kReal), mReal(value) {}
  MFormatArg(const char16_t* text) : mKind(Kind::kText), mText(text) {}
  MFormatArg(std::u16string_view text)
      : mKind(Kind::kText), mText(text.data()), mTextLength(static_cast<int64_t>(text.size())) {}
  MFormatArg(const MString& text);
  MFormatArg(std::nullptr_t) : mKind(Kind::kText) {}

  Kind kind() const { return mKind; }
  bool isWide() const { return mWide; }  // a 64-bit integer
  int64_t integer() const { return mInteger; }
  double real() const { return mReal; }
  const char16_t* text() const { return mText; }      // may be null
  int64_t textLength() const { return mTextLength; }  // -1: up to the terminator

 private:
  Kind mKind = Kind::kNone;
  bool mWide = false;
  int64_t mInteger = 0;
  double mReal = 0.0;
  const char16_t* mText = nullptr;
  int64_t mTextLength = -1;
};

class MString {
 public:
  MString();
  // n == 0: the whole text; otherwise at most its first n characters.
  MString(const char16_t* text, int n = 0);
  MString(std::u16string_view text);
  MString(const MString& other);
  MString(MString&& other) noexcept;
  // An empty string with room for n characters and the terminator, to be
  // written through the writable conversion.
  explicit MString(unsigned int n);
  virtual ~MString();

  MString& operator=(const char16_t* text);
  MString& operator=(const MString& other);
  MString& operator=(MString&& other) noexcept;

  // The buffer itself; never null, always terminated.
  operator const char16_t*() const { return mText ? mText : kEmpty; }
  operator char16_t*();
  const char16_t* c_str() const { return mText ? mText : kEmpty; }

  // The character at a 0-based position within 0..length (not checked).
  template <std::integral I>
  char16_t& operator[](I i) {
    return static_cast<char16_t*>(*this)[i];
  }
  template <std::integral I>
  char16_t operator[](I i) const {
    return c_str()[i];
  }

  int GetLength() const;
  int getLength() const { return GetLength(); }
  bool IsEmpty() const { return c_str()[0] == 0; }
  void PrintToStdout() const {}

  // 1 when the texts are equal ignoring case (Unicode simple case folding).
  int CaseCmp(const char16_t* text) const;
  int CaseCmp(const MString& text) const { return CaseCmp(text.c_str()); }

  MString& operator+=(const MString& text) { return *this += text.c_str(); }
  MString& operator+=(const char16_t* text);

  // Replaces the text by the format with its arguments: "%d" (signed
  // decimal), "%x" (lower-case hexadecimal), "%f" (six decimals, always
  // with a full stop) and "%s" (a text; null prints nothing). Any other
  // character after "%" is copied and takes no argument ("%%" gives "%",
  // "%5d" gives "5d"); a final "%" adds nothing. The result is as long as
  // it needs to be and never depends on the process locale.
  template <typename... Args>
  void Format(const char16_t* format, const Args&... args) {
    const MFormatArg list[] = {MFormatArg(args)..., MFormatArg()};
    FormatArgs(format, list, static_cast<int>(sizeof...(Args)));
  }
  void FormatArgs(const char16_t* format, const MFormatArg* args, int count);

  // Keeps the n characters from position start; returns how many were kept.
  int Cut(int start, int n);
  // Splits at the first (fromStart) or last occurrence of ch; see Split's
  // definition for a missing separator. Returns 0.
  long Split(char16_t ch, MString& first, MString& second, bool fromStart) const;
  // The tail and head removers return true when they removed something.
  bool StripNewline();  // one trailing line feed
  bool RemoveTailChar(char16_t ch);
  bool RemoveTailSpace(bool all);  // one trailing space, or all of them
  bool RemoveTailCR(bool all);     // one trailing line feed, or all of them
  bool RemoveTailSpaceAndCR(bool all);
  bool RemoveHeadChar(char16_t ch);
  bool RemoveHeadSpace(bool all);
  void Change2Upper();
  void Change2Lower();
  void ChangeChar(char16_t from, char16_t to);

  // 8-bit text in the ANSI code page; length -1: up to the zero byte.
  void ImportASCII(const char* text, long length);
  // Writes at most size bytes of 8-bit text and a zero byte after them:
  // the buffer must hold size + 1 bytes. Returns the bytes of text written;
  // a text that does not fit gives an empty result and 0.
  int ExportASCII(char* buffer, int size, character_set_type set) const;
  // Copies the text into a buffer of size characters (see the definition).
  int ExportUnicode(char16_t* buffer, int size) const;
  // Maps Windows Latin bytes 0x81..0xFF in place to Macintosh Roman codes.
  static void DoMapWindowsCharactersToASCII(char* text, long length);

  // The operating system's boundary: UTF-8 from and to UTF-16. Malformed
  // input becomes U+FFFD.
  static MString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const { return ToUtf8(c_str()); }
  static std::string ToUtf8(const char16_t* text);
  std::u16string_view view() const { return std::u16string_view(c_str()); }

 private:
  void Adopt(char16_t* buffer);
  void Assign(const char16_t* text, size_t n);
  void TruncateAt(int length);

  static constexpr char16_t kEmpty[1] = {0};
  char16_t* mText = nullptr;  // null stands for the empty text
};

// Whole-text comparisons, case-sensitive; ordering code unit by code unit.
bool operator==(const MString& a, const MString& b);
bool operator==(const char16_t* a, const MString& b);
bool operator==(const MString& a, const char16_t* b);
bool operator!=(const MString& a, const MString& b);
bool operator!=(const char16_t* a, const MString& b);
bool operator!=(const MString& a, const char16_t* b);
bool operator<(const MString& a, const MString& b);
bool operator<(const char16_t* a, const MString& b);
bool operator<(const MString& a, const char16_t* b);
bool operator>(const MString& a, const MString& b);
bool operator>(const char16_t* a, const MString& b);
bool operator>(const MString& a, const char16_t* b);
MString operator+(const MString& a, const MString& b);

inline MFormatArg::MFormatArg(const MString& text) : mKind(Kind::kText), mText(text.c_str()) {}
