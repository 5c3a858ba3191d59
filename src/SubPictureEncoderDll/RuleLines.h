// The line functions of the colour-conversion rule text, shared with the
// subtitle list readers: every one looks at 2048 characters at most and
// stops at a NUL, so a line without an end is never read past.
#pragma once

#include <string>

namespace RuleLines {

// The most characters any of these functions looks at.
inline constexpr int kMaxLine = 2048;

// Compares the start of the line with the key over the key's length,
// ignoring the letter case of ASCII letters; 0 when they are equal.
int StartsWithNoCase(const char16_t* line, const char16_t* key);

// The first character that is neither a space nor a tab.
const char16_t* SkipBlanks(const char16_t* line);

// The start of the next word: past the current word and the run of tabs,
// spaces and "=" after it. At the end of the line (NUL, CR or LF after a
// separator) the position of that terminator; null when no separator was
// seen within the line.
const char16_t* NextToken(const char16_t* line);

// Mode 0: one word, up to a blank, tab, CR or LF. Mode 1: the rest of the
// line up to CR or LF, trailing spaces removed.
std::u16string CopyToken(const char16_t* line, int mode);

// Words separated by spaces, tabs and "="; -1 when the line runs past
// 2048 characters.
int CountWords(const char16_t* line);

// Runs of blanks, tabs and commas become one space ("=" too when
// equalsIsBlank), "(" is followed by a space and ")" preceded by one; the
// text ends after the first ")" or at CR, LF or NUL.
std::u16string NormaliseLine(const char16_t* line, bool equalsIsBlank);

// The text between the first and the last double quote, the quotes
// inside dropped; empty with fewer than two quotes.
std::u16string GetQuoted(const char16_t* line);

// Whether the word occurs in the line (letter case counts).
bool ContainsWord(const char16_t* line, const char16_t* word);

// The first occurrence of the character within the line, or null.
const char16_t* FindChar(const char16_t* line, char16_t c);

}  // namespace RuleLines
