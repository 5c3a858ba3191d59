// CSubtitleFormat3File: the reader of subtitle format 3 ("Quillmark Format
// 3"), lists of text subtitles. After the "st_format 3" line each entry is
// a block between a "{" line and a "}" line of keys (times, colours, font,
// style, alignment, text area, RTF and bitmap file names, text lines); each
// block is parsed into the one template record, so a key holds for the
// later blocks until one changes it.
#pragma once

#include "SubtitleTextFile.h"

class CSubtitleFormat3File : public CSubtitleTextFile {
 public:
  explicit CSubtitleFormat3File(const char16_t* path) : CSubtitleTextFile(path, false) {}

  // The template's image is the full frame (720 x 480, or 576 for PAL).
  bool CheckFirstRecord() override;
  // Blocks from where the file stands (after the line detection stopped
  // at); false at a block that fails, the records before it kept.
  bool ReadRecords() override;
  // A list of the one line "st_format 3" when no record has been read;
  // nothing, and true, otherwise.
  bool WriteSkeleton(const char16_t* path, bool flag) override;

  static CSubtitleTextFile* Make(const char16_t* path) { return new CSubtitleFormat3File(path); }
};
