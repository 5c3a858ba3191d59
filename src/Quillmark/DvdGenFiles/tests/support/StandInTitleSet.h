// A title set written by the test itself, so that whole discs can be judged
// around the video manager: one title of one program chain whose programs
// are the cells of a multiplexed VOB set (one program per cell, each cell
// a chapter), the part-of-title table, the set's C_ADT and VOBU_ADMAP, and
// the management table's addresses. The generator's own title set classes
// replace it where they exist.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ByteFields.h"
#include "IfoImage.h"
#include "IfoTableBuilder.h"
#include "PttTabInfo.h"
#include "VobSet.h"
#include "VobUnit.h"
#include "VtsInfoMgrTab.h"

namespace gentest {

struct StandInCell {
  int vobId = 0;
  int cellId = 0;
  int firstSector = 0;
  int lastVobuStart = 0;
  int lastSector = 0;
};

// The cells of a VOB set in order, from its VOB units.
inline std::vector<StandInCell> CellsOf(const C_VobSet& set) {
  std::vector<StandInCell> cells;
  for (C_VobUnit* unit = set.GetFirstUnit(); unit; unit = unit->Next()) {
    const SVobUnitRecord& r = unit->record;
    if (cells.empty() || cells.back().vobId != r.vobId || cells.back().cellId != r.cellId) {
      cells.push_back({r.vobId, r.cellId, r.firstSector, r.firstSector, r.lastSector});
    } else {
      cells.back().lastVobuStart = r.firstSector;
      cells.back().lastSector = r.lastSector;
    }
  }
  return cells;
}

class StandInTitleSet {
 public:
  // secondsPerCell: each cell's playback time (30 frames a second).
  StandInTitleSet(C_VobSet& titles, int secondsPerCell) : mTitles(titles), mSeconds(secondsPerCell) {
    mCells = CellsOf(titles);
    std::memcpy(mat.GetImage(), "DVDVIDEO-VTS", 12);
    unsigned char* image = mat.GetImage();
    image[C_VtsInfoMgrTab::kVtsVAtr] = 0x4F;  // MPEG-2, NTSC, 16:9, letterbox off
    // One AC-3 stereo stream in English and one sub-picture stream in German.
    image[C_VtsInfoMgrTab::kVtsAstNs + 1] = 1;
    const unsigned char audio[8] = {0x04, 0x01, 'e', 'n', 0, 0, 0, 0};
    std::memcpy(image + C_VtsInfoMgrTab::kVtsAstAtr, audio, sizeof audio);
    image[C_VtsInfoMgrTab::kVtsSpstNs + 1] = 1;
    const unsigned char subPicture[6] = {0x01, 0, 'd', 'e', 0, 0};
    std::memcpy(image + C_VtsInfoMgrTab::kVtsSpstAtr, subPicture, sizeof subPicture);
    FillPttTable(ptt, {static_cast<int>(mCells.size())});
  }

  // The IFO: VTSI_MAT, PTT table, PGCIT, C_ADT and VOBU_ADMAP; the
  // management table's addresses are set first. Empty when a write fails.
  std::string Ifo() {
    const int pgcit = (PgcitSize() + 2047) / 2048;
    const int tables = (mTitles.GetCAdtSize() + 2047) / 2048 + (mTitles.GetVobuAdmapSize() + 2047) / 2048;
    mIfoSectors = 1 + (ptt.GetSize() + 2047) / 2048 + pgcit + tables;
    mat.SetField32(C_VtsInfoMgrTab::kVtsPttSrptSa, 1);
    mat.SetField32(C_VtsInfoMgrTab::kVtsPgcitSa, 1 + (ptt.GetSize() + 2047) / 2048);
    const int cadt = 1 + (ptt.GetSize() + 2047) / 2048 + pgcit;
    mat.SetField32(C_VtsInfoMgrTab::kVtsCAdtSa, cadt);
    mat.SetField32(C_VtsInfoMgrTab::kVtsVobuAdmapSa, cadt + (mTitles.GetCAdtSize() + 2047) / 2048);
    mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, mIfoSectors);
    mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, mIfoSectors - 1);
    mat.SetField32(C_VtsInfoMgrTab::kVtsEa, GetSectors() - 1);
    C_IfoImage image;
    if (mat.Write(image) < 0 || ptt.Write(image) < 0) return std::string();
    std::string bytes = image.GetBytes() + Pgcit();
    bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
    C_IfoImage tablesImage;
    if (mTitles.WriteAddressTables(tablesImage) < 0) return std::string();
    return bytes + tablesImage.GetBytes();
  }

  // IFO, title VOBs and BUP (after Ifo()).
  int GetSectors() const { return 2 * mIfoSectors + mTitles.GetTotalSectors(); }
  const std::vector<StandInCell>& GetCells() const { return mCells; }

  // Colour c of the program chain's palette (Y, Cr, Cb in the low bytes).
  static int32_t PaletteColor(int c) { return 0x108080 + 0x0A0000 * c; }

  C_VtsInfoMgrTab mat;
  C_PttTabInfo ptt;

 private:
  static constexpr int kGi = 0xEC;

  int PgcSize() const { return kGi + ProgramMapSize() + 28 * static_cast<int>(mCells.size()); }
  int ProgramMapSize() const { return (static_cast<int>(mCells.size()) + 1) / 2 * 2; }
  int PgcitSize() const { return 16 + PgcSize(); }

  static void Time(char* at, int seconds) {
    at[1] = static_cast<char>(((seconds / 60 / 10) << 4) | (seconds / 60 % 10));
    at[2] = static_cast<char>(((seconds % 60 / 10) << 4) | (seconds % 60 % 10));
    at[3] = static_cast<char>(0xC0);  // 30 frames a second, frame 0
  }

  std::string Pgcit() const {
    const int n = static_cast<int>(mCells.size());
    std::string b(static_cast<size_t>(PgcitSize()), '\0');
    SetShort(&b[0], 1);
    SetLong(&b[4], PgcitSize() - 1);
    b[8] = static_cast<char>(0x81);  // entry program chain of title 1
    SetLong(&b[12], 16);
    char* pgc = &b[16];
    pgc[2] = static_cast<char>(n);
    pgc[3] = static_cast<char>(n);
    Time(pgc + 4, mSeconds * n);
    SetShort(pgc + 0x0C, static_cast<int16_t>(0x8000));      // audio stream 1 available
    SetLong(pgc + 0x1C, static_cast<int32_t>(0x80000000u));  // sub-picture stream 1 available
    for (int c = 0; c < 16; ++c) SetLong(pgc + 0xA4 + 4 * c, PaletteColor(c));
    const int map = kGi;
    const int playback = map + ProgramMapSize();
    const int position = playback + 24 * n;
    SetShort(pgc + 0xE6, static_cast<int16_t>(map));
    SetShort(pgc + 0xE8, static_cast<int16_t>(playback));
    SetShort(pgc + 0xEA, static_cast<int16_t>(position));
    for (int c = 0; c < n; ++c) {
      const StandInCell& cell = mCells[static_cast<size_t>(c)];
      pgc[map + c] = static_cast<char>(c + 1);
      char* entry = pgc + playback + 24 * c;
      Time(entry + 4, mSeconds);
      SetLong(entry + 8, cell.firstSector);
      SetLong(entry + 16, cell.lastVobuStart);
      SetLong(entry + 20, cell.lastSector);
      SetShort(pgc + position + 4 * c, static_cast<int16_t>(cell.vobId));
      pgc[position + 4 * c + 3] = static_cast<char>(cell.cellId);
    }
    return b;
  }

  C_VobSet& mTitles;
  int mSeconds;
  int mIfoSectors = 0;
  std::vector<StandInCell> mCells;
};

}  // namespace gentest
