// ListLineCursor: reads the blank-separated words, integers and
// double-quoted texts of one line of a multiplexer list from left to right,
// as the list reader and the picture-rate probe see them.
#pragma once

#include <string>
#include <string_view>

namespace muxlist {

inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Reads the fields of one line from left to right.
class LineCursor {
 public:
  explicit LineCursor(const char16_t* text) : rest(text) {}

  // The next run of characters other than blanks; false when none is left.
  bool Word(std::u16string& word) {
    SkipBlanks();
    size_t n = 0;
    while (n < rest.size() && !IsBlank(rest[n])) ++n;
    if (n == 0) return false;
    word.assign(rest.substr(0, n));
    rest.remove_prefix(n);
    return true;
  }

  // The next word when it is a whole decimal integer (optional sign).
  bool Integer(int& value) {
    const std::u16string_view saved = rest;
    std::u16string word;
    if (!Word(word) || !ParseInteger(word, value)) {
      rest = saved;
      return false;
    }
    return true;
  }

  // The next double-quoted text; false (and an empty text) when there is
  // no pair of quotes left, and then nothing is left to read.
  bool Quoted(std::u16string& text) {
    text.clear();
    const size_t open = rest.find(u'"');
    const size_t close = open == std::u16string_view::npos ? open : rest.find(u'"', open + 1);
    if (close == std::u16string_view::npos) {
      rest = std::u16string_view();
      return false;
    }
    text.assign(rest.substr(open + 1, close - open - 1));
    rest.remove_prefix(close + 1);
    return true;
  }

  static bool ParseInteger(const std::u16string& word, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == u'-' || word[i] == u'+')) negative = word[i++] == u'-';
    if (i == word.size()) return false;
    long long v = 0;
    for (; i < word.size(); ++i) {
      if (word[i] < u'0' || word[i] > u'9') return false;
      v = v * 10 + (word[i] - u'0');
      if (v > 0x7FFFFFFFLL) return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
  }

 private:
  void SkipBlanks() {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  }

  std::u16string_view rest;
};

// A path as this system spells it: "\" separators become "/".
inline std::u16string PathOf(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
}

}  // namespace muxlist
