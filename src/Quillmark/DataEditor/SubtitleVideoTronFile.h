// CSubtitleVideoTronFile: the reader of the subtitling house's bitmap
// subtitle lists ("VideoTron" in the windows), marked by an "EVC" line. A
// header up to the first "NO." line is ignored; the body reads like format
// 2's, its record lines giving the times as separate numbers.
#pragma once

#include "SubtitleTextFile.h"

class CSubtitleVideoTronFile : public CSubtitleTextFile {
 public:
  explicit CSubtitleVideoTronFile(const char16_t* path) : CSubtitleTextFile(path, false) {}

  // SeekBody, then the first record's image tested and measured.
  bool CheckFirstRecord() override;
  bool ReadRecords() override { return ReadRecordLines(true); }
  // From the start of the file to just after the first "NO." line (any
  // letter case); true at the end of the file too.
  bool SeekBody() override;
  // 14 words (number, start h m s f, end h m s f, four numbers, file) or 7
  // (number, start h m s f, a number, file; no end time, no display stop).
  int ParseRecordLine(const char16_t* line) override { return ParseNamedRecord(line, kSubtitleHouse); }

  static CSubtitleTextFile* Make(const char16_t* path) { return new CSubtitleVideoTronFile(path); }
};
