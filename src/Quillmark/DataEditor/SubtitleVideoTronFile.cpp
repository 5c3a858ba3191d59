// The subtitling house's lists: the body after the "NO." line.
#include "SubtitleVideoTronFile.h"

#include <cstdio>

#include "RuleLines.h"

bool CSubtitleVideoTronFile::SeekBody() {
  CSubtitleLineFile& file = GetLineFile();
  if (file.Seek(0, SEEK_SET) != 0) return false;
  while (const char16_t* line = file.ReadLine()) {
    if (RuleLines::StartsWithNoCase(RuleLines::SkipBlanks(line), u"NO.") == 0) return true;
  }
  return true;
}

bool CSubtitleVideoTronFile::CheckFirstRecord() {
  SeekBody();
  return CheckFirstBodyRecord();
}
