// Short texts of the navigation engine, built on the stack: the messages
// and queued actions' texts that commands and parameter writes make by the
// thousand, too many for the general formatter's heap text.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace navtext {

// A message or a queued action's text: the format's "%d"s replaced by the
// numbers in turn. Commands write one for every link and many a refusal,
// so it is built on the stack rather than through the general formatter;
// it lives until the end of the statement that makes it.
class ShortText {
 public:
  template <typename... Numbers>
  explicit ShortText(const char16_t* format, Numbers... values) {
    const int32_t numbers[sizeof...(values) + 1] = {static_cast<int32_t>(values)..., 0};
    const size_t room = std::size(mText) - 12;  // a number always fits
    size_t n = 0, next = 0;
    for (const char16_t* f = format; *f && n < room;) {
      // The text up to the next "%", copied whole.
      const char16_t* run = f;
      while (*f && *f != u'%') ++f;
      const size_t length = std::min(static_cast<size_t>(f - run), room - n);
      std::copy(run, run + length, mText + n);
      n += length;
      if (!*f || n >= room) break;
      if (f[1] == u'd' && next < sizeof...(values)) {
        char digits[12];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, numbers[next++]);
        for (const char* d = digits; d != r.ptr; ++d) mText[n++] = static_cast<char16_t>(*d);
        f += 2;
      } else {
        mText[n++] = *f++;
      }
    }
    mText[n] = 0;
  }
  operator const char16_t*() const { return mText; }

 private:
  char16_t mText[256];
};

template <typename... Numbers>
inline ShortText Text(const char16_t* format, Numbers... values) {
  return ShortText(format, values...);
}

}  // namespace navtext
