// The VOB information file: the out list of a finished VOB condensed into
// the first and last sector of every cell and the sectors of the VOBUs
// that start a highlight. VobInfoCell is one cell; VobInfoFile reads the
// out list and writes the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class VobInfoCell {
 public:
  VobInfoCell(int vobNo, int cellId, int32_t firstLbn, int32_t lastLbn)
      : m_vobNo(vobNo), m_cellId(cellId), m_firstLbn(firstLbn), m_lastLbn(lastLbn) {}
  int SetHliLbn(int32_t lbn);

  int m_vobNo;
  int m_cellId;
  int32_t m_firstLbn;
  int32_t m_lastLbn;
  std::vector<int32_t> m_hli_list;
};

class VobInfoFile {
 public:
  VobInfoFile();
  ~VobInfoFile();
  VobInfoFile(const VobInfoFile&) = delete;
  VobInfoFile& operator=(const VobInfoFile&) = delete;

  // 0, or 22 (out list not readable), 40 (file not created), 41 (a line
  // not written), 4 (the out list has no row).
  int MakeVobInfoFile(const std::string& outList, const std::string& vofPath);
  int OpenVobInfoFile(const std::string& path);
  int SetVobuInfo(int vobNo, int cellId, int hli, int32_t firstLbn, int32_t lastLbn);

  const std::vector<std::unique_ptr<VobInfoCell>>& GetCells() const { return m_cell_list; }

 private:
  std::FILE* m_vof_file = nullptr;
  std::string m_vofPath;
  int m_firstVobId = 0;
  std::vector<std::unique_ptr<VobInfoCell>> m_cell_list;
};
