// A title set written by the test itself, so that whole discs can be judged
// around the video manager: one title of one program chain whose programs
// are the cells of a multiplexed VOB set (one program per cell, each cell
// a chapter), the part-of-title table, the set's C_ADT and VOBU_ADMAP, and
// the management table's addresses; and the video manager's menu program
// chains in several languages. The generator's own program chain and title
// set classes replace them where they exist.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ByteFields.h"
#include "IfoImage.h"
#include "IfoTable.h"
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

// Colour c of a stand-in program chain's palette (Y, Cr, Cb in the low bytes).
inline int32_t StandInPaletteColor(int c) { return 0x108080 + 0x0A0000 * c; }

// A playback time of whole seconds at 30 frames a second, in BCD.
inline void StandInTime(char* at, int seconds) {
  at[1] = static_cast<char>(((seconds / 60 / 10) << 4) | (seconds / 60 % 10));
  at[2] = static_cast<char>(((seconds % 60 / 10) << 4) | (seconds % 60 % 10));
  at[3] = static_cast<char>(0xC0);
}

// A program chain of one program per cell, each cell secondsPerCell long,
// with audio and sub-picture stream 1 available and the stand-in palette.
inline std::string StandInPgc(const std::vector<StandInCell>& cells, int secondsPerCell) {
  constexpr int kGi = 0xEC;
  const int n = static_cast<int>(cells.size());
  const int map = kGi;
  const int playback = map + (n + 1) / 2 * 2;
  const int position = playback + 24 * n;
  std::string b(static_cast<size_t>(position + 4 * n), '\0');
  char* pgc = b.data();
  pgc[2] = static_cast<char>(n);
  pgc[3] = static_cast<char>(n);
  StandInTime(pgc + 4, secondsPerCell * n);
  SetShort(pgc + 0x0C, static_cast<int16_t>(0x8000));
  SetLong(pgc + 0x1C, static_cast<int32_t>(0x80000000u));
  for (int c = 0; c < 16; ++c) SetLong(pgc + 0xA4 + 4 * c, StandInPaletteColor(c));
  SetShort(pgc + 0xE6, static_cast<int16_t>(map));
  SetShort(pgc + 0xE8, static_cast<int16_t>(playback));
  SetShort(pgc + 0xEA, static_cast<int16_t>(position));
  for (int c = 0; c < n; ++c) {
    const StandInCell& cell = cells[static_cast<size_t>(c)];
    pgc[map + c] = static_cast<char>(c + 1);
    char* entry = pgc + playback + 24 * c;
    StandInTime(entry + 4, secondsPerCell);
    SetLong(entry + 8, cell.firstSector);
    SetLong(entry + 16, cell.lastVobuStart);
    SetLong(entry + 20, cell.lastSector);
    SetShort(pgc + position + 4 * c, static_cast<int16_t>(cell.vobId));
    pgc[position + 4 * c + 3] = static_cast<char>(cell.cellId);
  }
  return b;
}

// A program chain table of one chain with the given entry id.
inline std::string StandInPgcit(unsigned char entryId, const std::string& pgc) {
  std::string b(16, '\0');
  SetShort(&b[0], 1);
  SetLong(&b[4], static_cast<int32_t>(16 + pgc.size() - 1));
  b[8] = static_cast<char>(entryId);
  SetLong(&b[12], 16);
  return b + pgc;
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

  C_VtsInfoMgrTab mat;
  C_PttTabInfo ptt;

 private:
  int PgcitSize() const { return static_cast<int>(Pgcit().size()); }
  std::string Pgcit() const { return StandInPgcit(0x81, StandInPgc(mCells, mSeconds)); }  // title 1's entry

  C_VobSet& mTitles;
  int mSeconds;
  int mIfoSectors = 0;
  std::vector<StandInCell> mCells;
};

// The video manager's menu program chains: one language unit per language
// code, each holding the title menu, one chain over the menu VOB set's cells.
class StandInMenuUnits : public CIfoTable {
 public:
  StandInMenuUnits(const C_VobSet& menus, std::vector<std::string> languages, int secondsPerCell)
      : mLanguages(std::move(languages)) {
    mUnit = StandInPgcit(0x82, StandInPgc(CellsOf(menus), secondsPerCell));  // title menu entry
  }
  int GetSize() const override { return static_cast<int>(Bytes().size()); }
  int Write(MFile& file) override {
    const std::string bytes = Bytes();
    return file.FWrite(bytes.data(), static_cast<int32_t>(bytes.size()));
  }

 private:
  std::string Bytes() const {
    const int n = static_cast<int>(mLanguages.size());
    std::string b(static_cast<size_t>(8 + 8 * n), '\0');
    SetShort(&b[0], static_cast<int16_t>(n));
    for (int l = 0; l < n; ++l) {
      char* srp = &b[static_cast<size_t>(8 + 8 * l)];
      srp[0] = mLanguages[static_cast<size_t>(l)][0];
      srp[1] = mLanguages[static_cast<size_t>(l)][1];
      srp[3] = static_cast<char>(0x80);  // a title menu exists
      SetLong(srp + 4, static_cast<int32_t>(8 + 8 * n + l * mUnit.size()));
    }
    for (int l = 0; l < n; ++l) b += mUnit;
    SetLong(&b[4], static_cast<int32_t>(b.size() - 1));
    return b;
  }

  std::vector<std::string> mLanguages;
  std::string mUnit;
};

}  // namespace gentest
