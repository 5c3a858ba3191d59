// Timecode text: see TimecodeText.h.
#include "TimecodeText.h"

#include <string>

namespace {

// Turns loosely typed timecodes into four two-digit fields and into frame counts. The text is
// scanned from its right end, so the fields left out are the leading ones and count as 0. Every
// check comes before the first write, so a refused text leaves the buffer and the output arguments
// alone. TimecodeToFrames runs the same parser on a copy.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The decimal value of digits [begin, end) of the text.
int ValueOf(const std::u16string& digits, size_t begin, size_t end) {
  int value = 0;
  for (size_t i = begin; i < end; ++i) value = value * 10 + (digits[i] - u'0');
  return value;
}

void WriteTwoDigits(char16_t* out, int value) {
  out[0] = static_cast<char16_t>(u'0' + value / 10);
  out[1] = static_cast<char16_t>(u'0' + value % 10);
}

}  // namespace

int NormalizeTimecode(char16_t* text, int& hours, int& minutes, int& seconds, int& frames, int rate) {
  if (!text) return -1;
  // The digits in their order in the text, each field of a single digit
  // padded to two; built from the right.
  std::u16string digits;
  size_t length = 0;
  while (text[length] != 0) ++length;
  size_t fieldDigits = 0;
  // The index is tested before it is lowered, so the unsigned value reaches 0 without wrapping
  // inside the loop.
  for (size_t i = length; i-- > 0;) {
    const char16_t c = text[i];
    if (c == u':' || c == u';') {
      if (fieldDigits == 1) digits.insert(digits.begin(), u'0');
      fieldDigits = 0;
    } else if (IsDigit(c)) {
      digits.insert(digits.begin(), c);
      ++fieldDigits;
      if (digits.size() > 8) return -1;
    } else {
      return -1;
    }
  }
  // The leftmost field has no separator before it, so it is padded here: "1:2:3:4" becomes
  // "01020304".
  if (fieldDigits == 1) digits.insert(digits.begin(), u'0');

  const size_t n = digits.size();
  // Padding can add a ninth digit after the check in the loop, as in "1:2345678".
  if (n > 8) return -1;
  int h = 0, m = 0, s = 0, f = 0;
  // "1224" gives 12 seconds and 24 frames; "12324" gives 1 minute, 23 seconds and 24 frames.
  if (n <= 2) {
    f = ValueOf(digits, 0, n);
  } else {
    f = ValueOf(digits, n - 2, n);
    if (n <= 4) {
      s = ValueOf(digits, 0, n - 2);
    } else {
      s = ValueOf(digits, n - 4, n - 2);
      if (n <= 6) {
        m = ValueOf(digits, 0, n - 4);
      } else {
        m = ValueOf(digits, n - 6, n - 4);
        h = ValueOf(digits, 0, n - 6);
      }
    }
  }
  if (f >= rate || s > 59 || m > 59 || h > 24) return -1;

  WriteTwoDigits(text, h);
  text[2] = u':';
  WriteTwoDigits(text + 3, m);
  text[5] = u':';
  WriteTwoDigits(text + 6, s);
  text[8] = rate == 30 ? u':' : u';';
  WriteTwoDigits(text + 9, f);
  text[11] = 0;
  hours = h;
  minutes = m;
  seconds = s;
  frames = f;
  return 0;
}

int TimecodeToFrames(const char16_t* text, int rate) {
  if (!text) return -1;
  std::u16string work(text);
  // The normal form takes 11 characters and a terminator, however short the typed text was.
  if (work.size() < 12) work.resize(12, u'\0');
  int h = 0, m = 0, s = 0, f = 0;
  if (NormalizeTimecode(work.data(), h, m, s, f, rate) != 0) return -1;
  return FramesOf(h, m, s, f, rate);
}

int FramesOf(int hours, int minutes, int seconds, int frames, int rate) {
  return ((hours * 60 + minutes) * 60 + seconds) * rate + frames;
}
