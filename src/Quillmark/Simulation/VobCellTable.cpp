// The cell lines of a VOB information file: see VobCellTable.h.
#include "VobCellTable.h"

#include <limits>

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// One whole number as %d reads it: blanks, an optional sign, digits.
bool ReadNumber(std::u16string_view line, size_t& at, int32_t& value) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == u'-' || line[at] == u'+')) negative = line[at++] == u'-';
  const size_t digits = at;
  int64_t number = 0;
  for (; at < line.size() && line[at] >= u'0' && line[at] <= u'9'; ++at) {
    // The number is built as a positive 64-bit value. Stopping once it passes 2147483648 keeps a
    // long row of digits from overflowing; that one value is let through because -2147483648 needs
    // it.
    number = number * 10 + (line[at] - u'0');
    if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  // A sign or blanks without a digit are no number.
  if (at == digits) return false;
  number = negative ? -number : number;
  // Refuses 2147483648 without a minus sign.
  if (number > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

bool CVobCellTable::AddLine(std::u16string_view line) {
  if (!line.starts_with(u"CEL")) return false;
  size_t at = 0;
  while (at < line.size() && !IsBlank(line[at])) ++at;  // the word
  SVobCellRecord record;
  // Each call moves the position on, so the order of the calls is the order of the columns. Text
  // after the fourth number is ignored.
  if (!ReadNumber(line, at, record.angle) || !ReadNumber(line, at, record.cell) ||
      !ReadNumber(line, at, record.firstSector) || !ReadNumber(line, at, record.lastSector))
    return false;
  mLines.push_back(record);
  return true;
}

int32_t CVobCellTable::Find(int32_t angle, int64_t cell) const {
  for (size_t i = 0; i < mLines.size(); ++i)
    if (mLines[i].angle == angle && mLines[i].cell == cell) return static_cast<int32_t>(i);
  return -1;
}

bool CVobCellTable::FindSectors(int32_t angle, int32_t cell, int32_t& count, int32_t& firstSector,
                                int32_t& lastSector) {
  if (mLines.empty()) return false;
  const int32_t first = Find(angle, cell);
  // The index of the first cell's line stays in force for the last sector when count is 1.
  mCurrentIndex = first >= 0 ? first : 0;
  firstSector = mLines[size_t(mCurrentIndex)].firstSector;
  // The sum is made in 64 bits so that a large count cannot overflow. With lines for cells 1 to 5
  // of one angle, cell 2 and count 3 look for cell 4.
  if (const int32_t found = Find(angle, int64_t(cell) + count - 1); found >= 0) {
    mCurrentIndex = found;
  } else if (count != 1) {
    // In the same table, count 10 looks for cell 11 and finds none: the run ends at the fifth line
    // and count becomes 5 - 2 + 1 = 4.
    mCurrentIndex = GetCount() - 1;
    count = GetCount() - cell + 1;
  }
  lastSector = mLines[size_t(mCurrentIndex)].lastSector;
  return true;
}

void CVobCellTable::Clear() {
  mLines.clear();
  mCurrentIndex = 0;
}
