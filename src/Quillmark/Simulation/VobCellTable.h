// CVobCellTable: the cell lines of one VOB information file (".vof"), which
// the VOB maker writes beside a multiplexed VOB: "CEL", then the angle (the
// VOB's number within the track), the cell, and the cell's first and last
// sector, 2048-byte sectors of that VOB. The scene playback builds one for
// each lookup to find the sector range that plays a run of cells.
//
// Every cell line is kept, however many the file holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct SVobCellRecord {
  int32_t angle = 0;
  int32_t cell = 0;
  int32_t firstSector = 0;
  int32_t lastSector = 0;
};

class CVobCellTable {
 public:
  // Reads a line as "%s %d %d %d %d" and appends its record; true when it
  // did. A line that does not begin with "CEL" is skipped, and so is one
  // whose four whole numbers cannot all be read.
  bool AddLine(std::u16string_view line);
  // The sectors of the run of `count` cells from `cell` of the angle: the
  // first sector is that of the cell's line (of the first line when there
  // is none), the last that of the line of the run's last cell. Without
  // such a line, a run of more than one cell ends at the last line, and
  // count becomes the number of lines less cell, plus one. False, with
  // nothing changed, when the table is empty.
  bool FindSectors(int32_t angle, int32_t cell, int32_t& count, int32_t& firstSector, int32_t& lastSector);
  void Clear();

  int32_t GetCount() const { return static_cast<int32_t>(mLines.size()); }
  const std::vector<SVobCellRecord>& GetLines() const { return mLines; }

 private:
  // The first line of the angle and cell, or -1.
  int32_t Find(int32_t angle, int64_t cell) const;

  int32_t mCurrentIndex = 0;
  std::vector<SVobCellRecord> mLines;
};
