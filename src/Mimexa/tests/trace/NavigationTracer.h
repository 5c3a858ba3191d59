// Plays a VIDEO_TS folder in libdvdnav with a key script and writes one
// trace step at each cell entered: the domain, title set, title and part,
// PGC, program and cell, the highlighted button and the active audio and
// sub-picture streams (NavigationTraceStep.h). Stills and waits are
// skipped. A step is written at the first navigation pack of its cell, so
// that the highlight is known; the keys due at that step are sent then.
#pragma once

#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MString.h"
#include "NVCommand.h"
#include "NavigationTraceJudgeHooks.h"
#include "NavigationTraceStep.h"

namespace navtest {

// Which PGC of the domain holds cell `cell` at the sector `lbn` of the
// domain's VOB set: the IFO's tables as libdvdread reads them (the first
// menu language unit in the menu domains). 0 when none does.
class CPgcFinder {
 public:
  explicit CPgcFinder(const std::string& dvd) : mReader(DVDOpen(dvd.c_str())) {}
  ~CPgcFinder() {
    for (auto& [n, ifo] : mIfos)
      if (ifo) ifoClose(ifo);
    if (mReader) DVDClose(mReader);
  }
  CPgcFinder(const CPgcFinder&) = delete;
  CPgcFinder& operator=(const CPgcFinder&) = delete;

  int Find(ETraceDomain domain, int vts, int cell, uint32_t lbn) {
    ifo_handle_t* ifo = Ifo(domain == kTraceTitle || domain == kTraceVtsMenu ? vts : 0);
    if (!ifo) return 0;
    if (domain == kTraceFirstPlay) return 1;
    pgcit_t* table = nullptr;
    if (domain == kTraceTitle) {
      table = ifo->vts_pgcit;
    } else {
      pgci_ut_t* units = ifo->pgci_ut;
      if (units && units->nr_of_lus > 0) table = units->lu[0].pgcit;
    }
    if (!table) return 0;
    for (int n = 0; n < table->nr_of_pgci_srp; ++n) {
      const pgc_t* pgc = table->pgci_srp[n].pgc;
      if (!pgc || cell < 1 || cell > pgc->nr_of_cells) continue;
      const cell_playback_t& c = pgc->cell_playback[cell - 1];
      if (c.first_sector <= lbn && lbn <= c.last_sector) return n + 1;
    }
    return 0;
  }

 private:
  ifo_handle_t* Ifo(int n) {
    auto found = mIfos.find(n);
    if (found != mIfos.end()) return found->second;
    ifo_handle_t* ifo = mReader ? ifoOpen(mReader, n) : nullptr;
    mIfos[n] = ifo;
    return ifo;
  }

  dvd_reader_t* mReader;
  std::map<int, ifo_handle_t*> mIfos;
};

// Sends one key of the script to libdvdnav; false when libdvdnav refused it.
inline bool SendKey(dvdnav_t* nav, const std::string& key) {
  pci_t* pci = dvdnav_get_current_nav_pci(nav);
  dvdnav_status_t status = DVDNAV_STATUS_ERR;
  if (key == "title") {
    status = dvdnav_menu_call(nav, DVD_MENU_Title);
  } else if (key == "menu") {
    status = dvdnav_menu_call(nav, DVD_MENU_Root);
  } else if (key == "goup") {
    status = dvdnav_go_up(nav);
  } else if (key == "next") {
    status = dvdnav_next_pg_search(nav);
  } else if (key == "prev") {
    status = dvdnav_prev_pg_search(nav);
  } else if (key == "top") {
    status = dvdnav_top_pg_search(nav);
  } else if (key == "up") {
    status = dvdnav_upper_button_select(nav, pci);
  } else if (key == "down") {
    status = dvdnav_lower_button_select(nav, pci);
  } else if (key == "left") {
    status = dvdnav_left_button_select(nav, pci);
  } else if (key == "right") {
    status = dvdnav_right_button_select(nav, pci);
  } else if (key == "enter") {
    status = dvdnav_button_activate(nav, pci);
  } else if (key.compare(0, 4, "cmd ") == 0) {
    // A command run as the command of button 1.
    C_NVCommand command;
    if (command.ConvertFromStr(MString::FromUtf8(key.substr(4))) != 0) return false;
    vm_cmd_t word;
    std::memcpy(word.bytes, command.ConvertToDVD(), 8);
    status = dvdnav_button_activate_cmd(nav, 1, &word);
  } else if (key.size() > 7 && key.compare(0, 7, "button ") == 0) {
    // A numeric key selects that button and activates it.
    status = dvdnav_button_select_and_activate(nav, pci, std::stoi(key.substr(7)));
  }
  return status == DVDNAV_STATUS_OK;
}

// libdvdnav's registers now: a command that does nothing runs as the
// command of the button already highlighted, and its evaluator leaves a
// copy of the registers it ran on (counters read at the judge clock).
// False when no copy came.
inline bool JudgeRegistersNow(dvdnav_t* nav, STraceStep* step) {
  ForgetJudgeRegisters();
  vm_cmd_t nothing{};
  int32_t button = 0;
  if (dvdnav_get_current_highlight(nav, &button) != DVDNAV_STATUS_OK || button < 1) button = 1;
  dvdnav_button_activate_cmd(nav, button, &nothing);
  SJudgeRegisters r{};
  if (!LastJudgeRegisters(&r)) return false;
  for (int n = 0; n < 16; ++n) {
    step->counter[n] = r.mode[n] & 1;
    step->gprm[n] = step->counter[n] ? JudgeCounterValue(r, n) : r.gprm[n];
  }
  std::memcpy(step->sprm, r.sprm, sizeof step->sprm);
  step->hasRegisters = true;
  return true;
}

// The played time libdvdnav's clock reads: the cells played before, and in
// the cell the end of the video unit of the last navigation pack.
class CPlayedClock {
 public:
  void CellChanged() {
    mDoneMicros += mCellMicros;
    mCellMicros = 0;
    mCellStart = -1;
  }
  void NavPack(const pci_t* pci) {
    if (!pci) return;
    if (mCellStart < 0) mCellStart = pci->pci_gi.vobu_s_ptm;
    mPackMicros = (int64_t{pci->pci_gi.vobu_s_ptm} - mCellStart) * 1'000'000 / 90'000;
    mCellMicros = (int64_t{pci->pci_gi.vobu_e_ptm} - mCellStart) * 1'000'000 / 90'000;
  }
  // The end of the last unit read: where commands after it run.
  int64_t Micros() const { return mDoneMicros + mCellMicros; }
  // The start of the last unit read: where its cell's step is written.
  int64_t PackMicros() const { return mDoneMicros + mPackMicros; }

 private:
  int64_t mDoneMicros = 0;
  int64_t mCellMicros = 0;
  int64_t mPackMicros = 0;
  int64_t mCellStart = -1;
};

// Holds libdvdnav's clock at the played time while it lives.
class CJudgeClockHold {
 public:
  CJudgeClockHold() { SetJudgeClock(0); }
  ~CJudgeClockHold() { ReleaseJudgeClock(); }
  CJudgeClockHold(const CJudgeClockHold&) = delete;
  CJudgeClockHold& operator=(const CJudgeClockHold&) = delete;
};

// The trace of the folder played from its first-play chain; error takes
// what went wrong (a key refused, a block not read, no stop).
inline std::vector<STraceStep> TraceLibdvdnav(const std::string& dvd, const TraceKeys& keys,
                                              std::string* error, int maxSteps = 64) {
  std::vector<STraceStep> trace;
  CJudgeClockHold clockHold;
  CPlayedClock played;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) {
    *error = "dvdnav_open failed on " + dvd;
    return trace;
  }
  dvdnav_set_readahead_flag(nav, 0);
  dvdnav_set_PGC_positioning_flag(nav, 1);
  CPgcFinder finder(dvd);
  uint8_t block[DVD_VIDEO_LB_LEN];
  int vts = 0;
  int cell = 0;
  int program = 0;
  bool pending = false;
  for (int events = 0; events < 200000; ++events) {
    int event = 0, length = 0;
    SetJudgeClock(played.Micros());
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) {
      *error += std::string("dvdnav_get_next_block: ") + dvdnav_err_to_string(nav) + "\n";
      break;
    }
    if (event == DVDNAV_STOP) {
      trace.push_back(StopStep());
      dvdnav_close(nav);
      return trace;
    }
    if (event == DVDNAV_STILL_FRAME) {
      dvdnav_still_skip(nav);
    } else if (event == DVDNAV_WAIT) {
      dvdnav_wait_skip(nav);
    } else if (event == DVDNAV_VTS_CHANGE) {
      vts = reinterpret_cast<dvdnav_vts_change_event_t*>(block)->new_vtsN;
    } else if (event == DVDNAV_CELL_CHANGE) {
      const auto* change = reinterpret_cast<dvdnav_cell_change_event_t*>(block);
      cell = change->cellN;
      program = change->pgN;
      pending = true;
      played.CellChanged();
    } else if (event == DVDNAV_NAV_PACKET) {
      played.NavPack(dvdnav_get_current_nav_pci(nav));
    }
    if (event == DVDNAV_NAV_PACKET && pending) {
      pending = false;
      STraceStep step;
      step.domain = dvdnav_is_domain_fp(nav)     ? kTraceFirstPlay
                    : dvdnav_is_domain_vmgm(nav) ? kTraceVmgMenu
                    : dvdnav_is_domain_vtsm(nav) ? kTraceVtsMenu
                    : dvdnav_is_domain_vts(nav)  ? kTraceTitle
                                                 : kTraceStop;
      step.vts = step.domain == kTraceTitle || step.domain == kTraceVtsMenu ? vts : 0;
      if (step.domain == kTraceTitle) {
        int32_t title = 0, part = 0;
        if (dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK) {
          step.title = title;
          step.part = part;
        }
      }
      const dsi_t* dsi = dvdnav_get_current_nav_dsi(nav);
      step.pgc = dsi ? finder.Find(step.domain, step.vts, cell, dsi->dsi_gi.nv_pck_lbn) : 0;
      step.program = program;
      step.cell = cell;
      int32_t button = 0;
      pci_t* pci = dvdnav_get_current_nav_pci(nav);
      const bool hasButtons = pci && pci->hli.hl_gi.btn_ns > 0;
      if (hasButtons && dvdnav_get_current_highlight(nav, &button) == DVDNAV_STATUS_OK) step.button = button;
      step.audio = dvdnav_get_active_audio_stream(nav);
      // Below 0: no sub-picture stream shown.
      step.subPicture = dvdnav_get_active_spu_stream(nav) < 0 ? -1 : dvdnav_get_active_spu_stream(nav);
      SetJudgeClock(played.PackMicros());
      if (!JudgeRegistersNow(nav, &step))
        *error += "no registers of libdvdnav at step " + std::to_string(trace.size() + 1) + "\n";
      trace.push_back(step);
      if (static_cast<int>(trace.size()) >= maxSteps) {
        *error += "no stop within " + std::to_string(maxSteps) + " steps\n";
        break;
      }
      for (const std::string& key : KeysAt(keys, trace.size())) {
        if (!SendKey(nav, key))
          *error += "libdvdnav refused the key " + key + " at step " + std::to_string(trace.size()) + "\n";
      }
    }
  }
  dvdnav_close(nav);
  return trace;
}

}  // namespace navtest
