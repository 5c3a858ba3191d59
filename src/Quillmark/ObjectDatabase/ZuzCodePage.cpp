// UTF-16, UTF-8 and Windows-1252 conversions of the engine.
#include "ZuzCodePage.h"

#include "lowlevel/Utf.h"

#include <cstdint>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined map to the C1 control of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string ZuzUtf16ToUtf8(std::u16string_view text) { return lowlevel::Utf16ToUtf8(text); }

std::string ZuzUtf16ToCodePage(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) {
    char byte = '?';
    if (unit < 0x80 || (unit >= 0xA0 && unit < 0x100)) {
      byte = char(unit);
    } else {
      for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit) {
          byte = char(0x80 + i);
          break;
        }
      }
    }
    out += byte;
  }
  return out;
}

std::u16string ZuzCodePageToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    const uint8_t byte = uint8_t(c);
    out += byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte);
  }
  return out;
}
