// The VOB information file: see VobInfoFile.h.
#include "VobInfoFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "InfoLine.h"

namespace {

// Turns an out list into a text file of cell and highlight lines. MakeVobInfoFile opens the output
// and feeds the rows to SetVobuInfo, which widens a known cell or starts a new one; the text is
// built only after the last row, in the order the cells first appeared. Number guards the numeric
// fields by accepting only text that strtol reads to its end. The cells outlive the written file
// and stay available through GetCells until the next run clears them.
bool Number(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

int VobInfoCell::SetHliLbn(int32_t lbn) {
  m_hli_list.push_back(lbn);
  return 0;
}

VobInfoFile::VobInfoFile() = default;

VobInfoFile::~VobInfoFile() {
  if (m_vof_file) std::fclose(m_vof_file);
}

// A file still open from an earlier call is closed first. After a failed open the handle is null,
// so the destructor has nothing to close.
int VobInfoFile::OpenVobInfoFile(const std::string& path) {
  if (m_vof_file) std::fclose(m_vof_file);
  m_vofPath = path;
  m_vof_file = std::fopen(path.c_str(), "wb");
  return m_vof_file ? 0 : 40;
}

// The search starts at the newest cell, so consecutive rows of one cell match at once. Rows 0-99
// and 100-180 of the same cell become one cell 0-180: the first sector stays that of the first
// row, and the last can only grow.
int VobInfoFile::SetVobuInfo(int vobNo, int cellId, int hli, int32_t firstLbn, int32_t lastLbn) {
  VobInfoCell* cell = nullptr;
  for (auto it = m_cell_list.rbegin(); it != m_cell_list.rend(); ++it) {
    if ((*it)->m_vobNo == vobNo && (*it)->m_cellId == cellId) {
      cell = it->get();
      break;
    }
  }
  if (cell) {
    cell->m_lastLbn = std::max(cell->m_lastLbn, lastLbn);
  } else {
    m_cell_list.push_back(std::make_unique<VobInfoCell>(vobNo, cellId, firstLbn, lastLbn));
    cell = m_cell_list.back().get();
  }
  return hli == 1 ? cell->SetHliLbn(firstLbn) : 0;
}

int VobInfoFile::MakeVobInfoFile(const std::string& outList, const std::string& vofPath) {
  std::vector<std::string> lines;
  // Read before the output is opened, so an unreadable list does not truncate an existing file.
  if (!makevob::ReadLines(outList, lines)) return 22;
  int code = OpenVobInfoFile(vofPath);
  if (code != 0) return code;
  m_cell_list.clear();
  bool first = true;
  for (const std::string& raw : lines) {
    const std::string line = makevob::Chomp(raw);
    if (line.empty()) break;
    if (line[0] == '#') continue;
    // The fields as the out list's writer lays them out, the scene and data
    // names in double quotes (blanks kept).
    std::vector<std::string> f;
    for (const makevob::TextField& field : makevob::SplitFields(line)) f.push_back(field.text);
    // type, number, first, last, cell word, VOB_ID, cell id, scene, data,
    // stream id, frame count, hli flag.
    long values[7] = {};
    bool read = f.size() >= 7;
    for (size_t i : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{6}})
      read = read && Number(f[i], values[i]);
    // A row that is too short or has a bad number ends the reading without an error; the cells
    // gathered so far are still written.
    if (!read) break;
    long hli = 0;
    if (f.size() >= 12 && !Number(f[11], hli)) hli = 0;
    // VOB numbers count from the first row's id: ids 5, 5, 6 become 1, 1, 2.
    if (first) {
      m_firstVobId = static_cast<int>(values[5]);
      first = false;
    }
    code =
        SetVobuInfo(static_cast<int>(values[5]) - m_firstVobId + 1, static_cast<int>(values[6]),
                    static_cast<int>(hli), static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]));
    if (code != 0) return code;
  }
  // The output was already created, so an empty file remains beside code 4.
  if (m_cell_list.empty()) {
    std::fclose(m_vof_file);
    m_vof_file = nullptr;
    return 4;
  }
  std::string text = "Quillmark VOB info file V1.0\n# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\n";
  for (const auto& cell : m_cell_list) {
    text += "CEL\t" + std::to_string(cell->m_vobNo) + "\t" + std::to_string(cell->m_cellId) + "\t" +
            std::to_string(cell->m_firstLbn) + "\t" + std::to_string(cell->m_lastLbn) + "\n";
    for (int32_t lbn : cell->m_hli_list)
      text += "HLI\t" + std::to_string(cell->m_vobNo) + "\t" + std::to_string(cell->m_cellId) + "\t" +
              std::to_string(lbn) + "\n";
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), m_vof_file) == text.size();
  // Buffered bytes may reach the disk only in fclose, so its result counts as part of the write.
  const bool closed = std::fclose(m_vof_file) == 0;
  m_vof_file = nullptr;
  return written && closed ? 0 : 41;
}
