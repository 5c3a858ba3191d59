// CSubtitleFormat2File: the reader of subtitle format 2, the system's own
// list of bitmap subtitles. A header of keys (image folder, name, display
// and pixel areas, colours, contrasts, conversion rules, forced start) up to
// the "SP_NUMBER" line, then one line a sub-picture: number, start, end (or
// a word beginning with "-") and the image file name. It also writes a
// header-only list from its template record.
#pragma once

#include "SubtitleTextFile.h"

class CSubtitleFormat2File : public CSubtitleTextFile {
 public:
  explicit CSubtitleFormat2File(const char16_t* path) : CSubtitleTextFile(path, false) {}

  // SeekBody, then the first record's image tested and measured.
  bool CheckFirstRecord() override;
  // The body from where the file stands; true at its end.
  bool ReadRecords() override;
  // A header-only list (CR LF line ends, 8-bit) when no record has been
  // read; nothing, and true, otherwise. False when it cannot be written.
  bool WriteSkeleton(const char16_t* path, bool flag) override;
  // The header from the start of the file into the template record and
  // the name; true when the "SP_NUMBER" line was reached.
  bool ReadHeader() override;
  // From the start of the file, "Directory" lines applied, to just after
  // the "SP_NUMBER" line (to the end of the file for a list whose header
  // names another kind).
  bool SeekBody() override;
  int ParseRecordLine(const char16_t* line) override { return ParseNamedRecord(line, kSubtitleFormat2); }

  static CSubtitleTextFile* Make(const char16_t* path) { return new CSubtitleFormat2File(path); }
};
