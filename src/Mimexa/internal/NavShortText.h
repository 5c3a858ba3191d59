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
    Write(format, numbers, sizeof...(values));
  }
  // The same with the numbers in an array of count.
  ShortText(const char16_t* format, const int32_t* numbers, size_t count) { Write(format, numbers, count); }
  operator const char16_t*() const { return mText; }

 private:
  size_t PutNumber(size_t n, int32_t number) {
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number);
    for (const char* d = digits; d != r.ptr; ++d) mText[n++] = static_cast<char16_t>(*d);
    return n;
  }

  void Write(const char16_t* format, const int32_t* numbers, size_t count) {
    const size_t room = std::size(mText) - 12;  // a number always fits
    size_t n = 0, next = 0;
    for (const char16_t* f = format; n < room;) {
      const char16_t c = *f++;
      // Most characters lie above "%".
      if (c > u'%') {
        mText[n++] = c;
        continue;
      }
      if (c == 0) break;
      if (c == u'%' && *f == u'd' && next < count) {
        n = PutNumber(n, numbers[next++]);
        ++f;
      } else {
        mText[n++] = c;
      }
    }
    mText[n] = 0;
  }

  static constexpr size_t kRoom = 256;
  char16_t mText[kRoom];
};

template <typename... Numbers>
inline ShortText Text(const char16_t* format, Numbers... values) {
  return ShortText(format, values...);
}

}  // namespace navtext
