// Short texts of the navigation engine, built on the stack: the messages
// and queued actions' texts that commands and parameter writes make by the
// thousand, too many for the general formatter's heap text.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace navtext {

// A format whose "%d"s are found when compiling (see Text below): the
// pieces of text between them are copied whole when the text is made.
template <size_t N>
struct Format {
  char16_t text[N]{};
  consteval Format(const char16_t (&literal)[N]) { std::copy_n(literal, N, text); }

  // The "%d"s of the format.
  consteval size_t Count() const {
    size_t count = 0;
    for (size_t at = 0; at + 2 < N; ++at) count += text[at] == u'%' && text[at + 1] == u'd' ? (++at, 1) : 0;
    return count;
  }
  // Where the k-th piece of text starts and ends (the pieces around the
  // "%d"s; piece Count() is the last).
  consteval std::pair<size_t, size_t> Piece(size_t k) const {
    size_t start = 0;
    for (size_t at = 0; at + 1 < N; ++at) {
      if (text[at] != u'%' || text[at + 1] != u'd') continue;
      if (k-- == 0) return {start, at};
      start = at + 2;
      ++at;
    }
    return {start, N - 1};
  }
};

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

  // A format known when compiling: its pieces copied whole, no search.
  template <Format F, typename... Numbers>
  static ShortText Make(Numbers... values) {
    static_assert(F.Count() == sizeof...(values), "one number a \"%d\"");
    static_assert(std::size(F.text) + 11 * sizeof...(values) <= kRoom);
    ShortText out;
    size_t n = 0;
    const int32_t numbers[sizeof...(values) + 1] = {static_cast<int32_t>(values)..., 0};
    [&]<size_t... K>(std::index_sequence<K...>) {
      ((n = out.CopyPiece<F, K>(n), n = out.PutNumber(n, numbers[K])), ...);
    }
    (std::make_index_sequence<sizeof...(values)>{});
    n = out.CopyPiece<F, sizeof...(values)>(n);
    out.mText[n] = 0;
    return out;
  }

 private:
  ShortText() = default;

  template <Format F, size_t K>
  size_t CopyPiece(size_t n) {
    constexpr std::pair<size_t, size_t> piece = F.Piece(K);
    std::copy(F.text + piece.first, F.text + piece.second, mText + n);
    return n + (piece.second - piece.first);
  }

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

// The same with a format known when compiling: Text<u"Overflow. (%d + %d)">(a, b).
template <Format F, typename... Numbers>
inline ShortText Text(Numbers... values) {
  return ShortText::Make<F>(values...);
}

}  // namespace navtext
