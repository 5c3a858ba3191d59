// MuxList: reads one multiplexer, cell or navigation list into MuxEntry
// records, in file order.
//
// Lines are 8-bit text (ANSI code page), at most 2047 characters; fields
// are separated by blanks or tabs; file and track names are in double
// quotes and may hold blanks.
//   1. A line beginning with "#" is a comment.
//   2. keyword, decimal number, multiplexing time (a word).
//   3. "DV" and its number alone make an entry (rule 8 fills the rest).
//   4. Then the first double-quoted text is the file (the cell name on a
//      "CEL" line; empty when the line has no quotes), and up to four
//      words follow: time 2, time 3, start time, end time.
//   5. With all four times, the next quoted text is the track name, then
//      "A": up to seven integers (the linear PCM description); "SP": one
//      integer (the sub-picture option); "V", "V_SM", "V_NSM": an integer
//      of Line 21 flags (low four bits the switch, bit 4 drop frame) and
//      two quoted Line 21 files; other keywords nothing more.
//   6. Exactly one word after the file: read as an integer into the value;
//      the times stay unset.
//   7. Nothing after the file: the four times are "00:00:00:00".
//   8. "DV": time "00:00:00:00", file "Divx", four times "00:00:00:00".
// Every other line is reported on the standard error stream as
// "line %d is unrecognized" (lines counted from 1, comments included) and
// skipped: an unknown keyword, a blank line, a keyword alone, another
// keyword with its number alone, two or three words after the file name,
// and a line longer than the limit.
//
// Times are read with the list's frame type (3: 30 frames a second, the
// default; 1: 25). File names written with "\" separators are read with
// "/".
#pragma once

#include <memory>
#include <vector>

#include "MString.h"
#include "MuxEntry.h"

class MFileUniv;

class MuxList {
 public:
  static constexpr int kLineSize = 2048;

  MuxList();
  MuxList(const MuxList&) = delete;
  MuxList& operator=(const MuxList&) = delete;
  virtual ~MuxList();

  // Reads the file's entries and appends them to those already held; 0,
  // or -1 when the file cannot be opened.
  int ReadList(const char16_t* path);
  // The next line that makes an entry, null at the end of the file. Needs
  // the file opened by ReadList.
  std::unique_ptr<MuxEntry> ReadEntry();

  void SetFrameType(int type) { frameType = type; }
  int GetFrameType() const { return frameType; }
  const MString& GetPath() const { return path; }
  int GetCount() const { return static_cast<int>(entries.size()); }

  // Iteration in file order; null past the end or for an empty list.
  // ViewNext gives the entry after the cursor without moving it.
  MuxEntry* GetHead();
  MuxEntry* GetNext();
  MuxEntry* ViewNext() const;

 private:
  // The next physical line into line; false at the end. tooLong is set
  // for a line longer than the buffer (its rest is skipped).
  bool ReadLine(bool& tooLong);
  std::unique_ptr<MuxEntry> ParseLine(const char16_t* text);

  MString path;
  std::unique_ptr<MFileUniv> file;
  std::vector<std::unique_ptr<MuxEntry>> entries;
  size_t cursor = 0;
  int frameType = 3;
  int lineNumber = 0;
  char16_t line[kLineSize] = {};
};
