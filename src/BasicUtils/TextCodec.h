// Conversions between UTF-16 text and the byte encodings the system meets:
// the ANSI code page (Windows-1252), the Macintosh code page (MacRoman) and
// UTF-8; and the locale-independent Unicode case mapping of single UTF-16
// code units. Every function is safe to call from any number of threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TextCodec {

// Windows-1252 bytes to UTF-16. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 ... U+009D.
std::u16string FromWindows1252(std::string_view bytes);

// UTF-16 to Windows-1252 (macintosh false) or MacRoman (macintosh true).
// A character the code page lacks becomes "?" (a surrogate pair gives one).
std::string ToEightBit(std::u16string_view text, bool macintosh);

// UTF-8 and UTF-16; malformed input and lone surrogates become U+FFFD.
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

// Unicode simple case mappings of one code unit (surrogates unchanged).
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
// The case-blind comparison key: ToLower(ToUpper(c)).
char16_t Fold(char16_t c);

}  // namespace TextCodec
