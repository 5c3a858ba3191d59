// Text conversions the engine needs at its edges: UTF-16 names to UTF-8 for
// the operating system, and the 8-bit code page (Windows-1252) of the
// engine's narrow names.
#pragma once

#include <string>
#include <string_view>

// Unpaired surrogates become U+FFFD.
std::string ZuzUtf16ToUtf8(std::u16string_view text);
// Characters the code page lacks become '?'.
std::string ZuzUtf16ToCodePage(std::u16string_view text);
std::u16string ZuzCodePageToUtf16(std::string_view text);
