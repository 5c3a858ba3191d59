// The bounded line functions of rule texts and subtitle lists.
#include "RuleLines.h"

namespace RuleLines {

namespace {

// Only a to z are folded, so accented and other non-ASCII letters match in their exact form only.
char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == 0 || c == u'\r' || c == u'\n'; }
bool IsWordSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'='; }

}  // namespace

// The end of the line needs no test of its own: its NUL differs from the key's next character and
// gives -1, so nothing after it is read. A null pointer gives -1 too.
int StartsWithNoCase(const char16_t* line, const char16_t* key) {
  if (!line || !key) return -1;
  for (int i = 0; i < kMaxLine && key[i]; ++i) {
    const char16_t a = FoldAscii(line[i]);
    const char16_t b = FoldAscii(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

const char16_t* SkipBlanks(const char16_t* line) {
  if (!line) return line;
  int i = 0;
  while (i < kMaxLine && IsBlank(line[i])) ++i;
  return line + i;
}

const char16_t* NextToken(const char16_t* line) {
  if (!line) return nullptr;
  int i = 0;
  while (i < kMaxLine && !IsLineEnd(line[i]) && !IsWordSeparator(line[i])) ++i;
  // A word that runs into the line end gives null, while "KEY =" followed by the end gives a
  // pointer to the terminator, so callers can tell the two apart.
  if (i >= kMaxLine || !IsWordSeparator(line[i])) return nullptr;
  while (i < kMaxLine && IsWordSeparator(line[i])) ++i;
  if (i >= kMaxLine) return nullptr;
  return line + i;
}

std::u16string CopyToken(const char16_t* line, int mode) {
  std::u16string out;
  if (!line) return out;
  for (int i = 0; i < kMaxLine && !IsLineEnd(line[i]); ++i) {
    if (mode == 0 && IsBlank(line[i])) break;
    out += line[i];
  }
  if (mode == 1) {
    while (!out.empty() && out.back() == u' ') out.pop_back();
  }
  return out;
}

int CountWords(const char16_t* line) {
  if (!line) return 0;
  int words = 0;
  bool inWord = false;
  for (int i = 0;; ++i) {
    // The terminator must lie within the first 2048 positions: 2047 characters and a NUL are
    // counted, 2048 characters give -1.
    if (i >= kMaxLine) return -1;
    const char16_t c = line[i];
    if (IsLineEnd(c)) break;
    if (IsWordSeparator(c)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words;
}

std::u16string NormaliseLine(const char16_t* line, bool equalsIsBlank) {
  std::u16string out;
  if (!line) return out;
  bool pendingSpace = false;
  auto space = [&] {
    // A space is only noted here and written before the next character, so leading and trailing
    // blanks vanish. "BG(128,255 &)" becomes "BG( 128 255 & )".
    if (!out.empty()) pendingSpace = true;
  };
  for (int i = 0; i < kMaxLine && !IsLineEnd(line[i]); ++i) {
    const char16_t c = line[i];
    if (IsBlank(c) || c == u',' || (equalsIsBlank && c == u'=')) {
      space();
      continue;
    }
    if (c == u')') {
      // A noted space is ignored here, since the literal brings its own; otherwise " )" would get
      // two.
      out += u" )";
      return out;
    }
    if (pendingSpace) out += u' ';
    pendingSpace = false;
    out += c;
    if (c == u'(') pendingSpace = true;
  }
  return out;
}

std::u16string GetQuoted(const char16_t* line) {
  std::u16string out;
  if (!line) return out;
  int first = -1;
  int last = -1;
  int end = 0;
  while (end < kMaxLine && !IsLineEnd(line[end])) {
    if (line[end] == u'"') {
      if (first < 0) first = end;
      last = end;
    }
    ++end;
  }
  // With a single quote both positions are the same, which counts as no quoted text.
  if (first < 0 || last == first) return out;
  for (int i = first + 1; i < last; ++i) {
    if (line[i] != u'"') out += line[i];
  }
  return out;
}

bool ContainsWord(const char16_t* line, const char16_t* word) {
  if (!line || !word || !*word) return false;
  // Each position is tried in turn. A partial match stops at the line's NUL, because that differs
  // from any character left in the word.
  for (int i = 0; i < kMaxLine && line[i]; ++i) {
    int k = 0;
    while (word[k] && i + k < kMaxLine && line[i + k] == word[k]) ++k;
    if (!word[k]) return true;
  }
  return false;
}

const char16_t* FindChar(const char16_t* line, char16_t c) {
  if (!line) return nullptr;
  for (int i = 0; i < kMaxLine && line[i]; ++i) {
    if (line[i] == c) return line + i;
  }
  return nullptr;
}

}  // namespace RuleLines
