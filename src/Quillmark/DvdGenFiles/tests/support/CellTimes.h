// The times of a title set's cells as a disc states them twice, read with
// libdvdread: the IFO's cell playback time and the time the cell's
// navigation packs give, both in frames.
#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gentest {

// A BCD time's frames at its own rate.
inline int TimeFrames(const dvd_time_t& t) {
  const auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
  const int fps = (t.frame_u >> 6) == 1 ? 25 : 30;
  return ((bcd(t.hour) * 60 + bcd(t.minute)) * 60 + bcd(t.second)) * fps + bcd(t.frame_u & 0x3F);
}

struct CellTime {
  int ifoFrames = 0;  // the cell playback time
  int navFrames = 0;  // the last VOBU's elapsed cell time plus its length
};

// Each cell of the title set's first chain; false when libdvdread could
// not read them (what was read stays in `times`).
inline bool ReadCellTimes(const std::string& dvd, int titleSet, int fps, std::vector<CellTime>* times) {
  dvd_reader_t* reader = DVDOpen(dvd.c_str());
  if (!reader) return false;
  ifo_handle_t* ifo = ifoOpen(reader, titleSet);
  dvd_file_t* vobs = DVDOpenFile(reader, titleSet, DVD_READ_TITLE_VOBS);
  bool ok = ifo && vobs && ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0;
  if (ok) {
    const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[0].pgc;
    const int64_t frameTicks = fps == 25 ? 3600 : 3003;
    for (int c = 0; ok && c < pgc->nr_of_cells; ++c) {
      const cell_playback_t& cell = pgc->cell_playback[c];
      unsigned char block[DVD_VIDEO_LB_LEN];
      ok = DVDReadBlocks(vobs, static_cast<int>(cell.last_vobu_start_sector), 1, block) == 1;
      if (!ok) break;
      pci_t pci;
      dsi_t dsi;
      navRead_PCI(&pci, block + 0x2D);
      navRead_DSI(&dsi, block + 0x407);
      const int64_t ticks = static_cast<int64_t>(pci.pci_gi.vobu_e_ptm) - pci.pci_gi.vobu_s_ptm;
      const int last = static_cast<int>((ticks + frameTicks / 2) / frameTicks);
      times->push_back({TimeFrames(cell.playback_time), TimeFrames(dsi.dsi_gi.c_eltm) + last});
    }
  }
  if (vobs) DVDCloseFile(vobs);
  if (ifo) ifoClose(ifo);
  DVDClose(reader);
  return ok;
}

}  // namespace gentest
