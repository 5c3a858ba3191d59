// Quoted fields of list-file lines, in wide and 8-bit text.
#include "StringExtract.h"

#include <climits>

#include "MString.h"

namespace {

// Finds the next double quote and copies what stands before it, one template serving both
// character widths. The result is an offset to add to the read position, one past the quote, so a
// loop over a line can end on 0. A null source counts as text without a quote.
template <typename Char>
int FindQuote(const Char* source) {
  if (!source) return -1;
  for (int i = 0; source[i]; ++i) {
    if (source[i] == Char('"')) return i;
  }
  return -1;
}

template <typename Char>
int Extract(const Char* source, Char* target, int targetSize) {
  const int quote = FindQuote(source);
  if (!target || targetSize <= 0) return quote < 0 ? 0 : quote + 1;
  // One place is kept for the terminator: with the quote at 5 and targetSize 4, three characters
  // are copied, yet 6 is returned, so the caller still moves past the whole field.
  const int copied = quote < 0 ? 0 : (quote < targetSize - 1 ? quote : targetSize - 1);
  for (int i = 0; i < copied; ++i) target[i] = source[i];
  target[copied] = 0;
  return quote < 0 ? 0 : quote + 1;
}

template <typename Char>
int Seek(const Char* source) {
  return FindQuote(source) + 1;  // -1 + 1 = 0 when there is none
}

}  // namespace

int CStringExtract::GetString(const char16_t* source, char16_t* target) {
  return Extract(source, target, INT_MAX);
}

int CStringExtract::GetString(const char16_t* source, char16_t* target, int targetSize) {
  return Extract(source, target, targetSize);
}

int CStringExtract::GetString(const char16_t* source, MString& target) {
  const int quote = FindQuote(source);
  // The view is built only after a quote was found, so a null source never reaches it.
  target = quote < 0 ? MString() : MString(std::u16string_view(source, static_cast<size_t>(quote)));
  return quote < 0 ? 0 : quote + 1;
}

int CStringExtract::SeekLeftDoubleQuat(const char16_t* source) { return Seek(source); }

int CStringExtract::GetStringChar(const char* source, char* target) {
  return Extract(source, target, INT_MAX);
}

int CStringExtract::GetStringChar(const char* source, char* target, int targetSize) {
  return Extract(source, target, targetSize);
}

int CStringExtract::SeekLeftDoubleQuatChar(const char* source) { return Seek(source); }
