// The texts that describe lists of navigation commands.
#include "dmCommandText.h"

#include "OCommand.h"
#include "dmListReads.h"

#include "ooList.h"

#include <cstdio>
#include <string>

// Builds the numbered text of a command list and triples the ampersands of a text. dmCommandLines
// counts from 1 through dmCommandNumber and adds each command's quick description.
MString dmCommandNumber(int32_t number, bool padded) {
  // Padding lines up one and two digits: 3 gives "# 3." padded and "#3." plain, 12 gives "#12."
  // both ways.
  char digits[24] = {};
  std::snprintf(digits, sizeof digits, padded ? "#%2ld." : "#%ld.", long(number));
  MString text;
  text.ImportASCII(digits, -1);
  return text;
}

MString dmCommandLines(ooList* commands) {
  std::u16string lines;
  for (int32_t i = 0, count = dmCount(commands); i < count; ++i) {
    lines += dmCommandNumber(i + 1, true).view();
    if (auto* command = dmAt<OCommand>(commands, i)) {
      lines += command->GetQuickDescription(0).view();
      lines += u'\n';
    } else {
      lines += u"No Command. ";
    }
  }
  return MString(lines);
}

// "A&B" becomes "A&&&B"; an existing "&&" becomes six.
MString dmTripleAmpersands(const MString& text) {
  std::u16string out;
  for (const char16_t c : text.view()) {
    if (c == u'&')
      out += u"&&&";
    else
      out += c;
  }
  return MString(out);
}
