// The engine's side of the disc comparison: a navigation model of the
// tests' own, read from the disc's IFOs with libdvdread, under the
// simulator, and a minimal PGC runner on the test clock. The runner runs a
// PGC's pre-commands (going on, breaking off or leaving), its cells in
// order, each playing out for its playback time and ending with
// FinishDecode, their cell commands, then the post-commands; every move
// comes back through PlayTo. It writes a trace step at each cell entered
// and sends the key script's keys through the simulator's keys. Its
// title lookup refuses a title that the player's parental level and
// country (system parameters 13 and 12) do not allow by the disc's
// parental table.
#pragma once

#include <dvdread/ifo_read.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "MString.h"
#include "NVCommand.h"
#include "NavigationButton.h"
#include "NavigationPlayInfo.h"
#include "NavigationSimAbstract.h"
#include "NavigationTraceStep.h"
#include "Pci.h"
#include "ThreadTimers.h"

namespace navtest {

using Word = std::array<uint8_t, 8>;

struct SModelPgc {
  std::vector<Word> pre, post, cellCommands;
  std::vector<int> programCell;  // the first cell of each program
  std::vector<int> cellCommand;  // per cell, 0 for none
  std::vector<int> cellSeconds;
  std::vector<uint32_t> cellSector;  // the first sector of each cell
  // Per cell, the highlight (HLI) of its first navigation pack; empty
  // without buttons.
  std::vector<std::vector<uint8_t>> cellHighlight;
  int firstAudio = 15;               // the first audio stream available, 15 for none
  unsigned audioAvailable = 0;       // bit n: audio stream n available
  uint32_t subPictureAvailable = 0;  // bit n: sub-picture stream n available
  int next = 0, prev = 0, goUp = 0;
  int ProgramOf(int cell) const {
    int program = 0;
    for (size_t p = 0; p < programCell.size(); ++p)
      if (programCell[p] <= cell) program = static_cast<int>(p) + 1;
    return program;
  }
};

struct SModelSpace {
  std::vector<SModelPgc> pgcs;
  std::map<int, int> entries;  // menu id to PGC number
};

struct SModelVts {
  SModelSpace menus, titles;
  std::vector<std::vector<std::pair<int, int>>> ptts;  // per VTS title: (PGC, program) per part
};

struct SModelDisc {
  bool hasFirstPlay = false;
  SModelPgc firstPlay;
  SModelSpace vmgMenus;
  std::vector<SModelVts> sets;
  std::vector<std::pair<int, int>> titles;  // (VTS, VTS title)
  std::vector<uint16_t> titleParental;      // each title's parental ID field
  // The parental table: by country code, per video space (0 the video
  // manager, n title set n) the parental ID field of levels 1 to 8.
  std::map<uint16_t, std::vector<std::array<uint16_t, 8>>> parental;
};

inline int BcdSeconds(const dvd_time_t& t) {
  const auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
  return (bcd(t.hour) * 60 + bcd(t.minute)) * 60 + bcd(t.second);
}

inline SModelPgc ReadPgc(const pgc_t* pgc) {
  SModelPgc out;
  if (!pgc) return out;
  const auto words = [](vm_cmd_t* cmds, int count) {
    std::vector<Word> list;
    for (int i = 0; i < count; ++i) {
      Word w;
      std::memcpy(w.data(), cmds[i].bytes, 8);
      list.push_back(w);
    }
    return list;
  };
  if (pgc->command_tbl) {
    out.pre = words(pgc->command_tbl->pre_cmds, pgc->command_tbl->nr_of_pre);
    out.post = words(pgc->command_tbl->post_cmds, pgc->command_tbl->nr_of_post);
    out.cellCommands = words(pgc->command_tbl->cell_cmds, pgc->command_tbl->nr_of_cell);
  }
  for (int p = 0; p < pgc->nr_of_programs && pgc->program_map; ++p)
    out.programCell.push_back(pgc->program_map[p]);
  for (int c = 0; c < pgc->nr_of_cells && pgc->cell_playback; ++c) {
    out.cellCommand.push_back(pgc->cell_playback[c].cell_cmd_nr);
    out.cellSeconds.push_back(BcdSeconds(pgc->cell_playback[c].playback_time));
    out.cellSector.push_back(pgc->cell_playback[c].first_sector);
  }
  for (int a = 7; a >= 0; --a)
    if (pgc->audio_control[a] & 0x8000) {
      out.firstAudio = a;
      out.audioAvailable |= 1u << a;
    }
  for (int n = 0; n < 32; ++n)
    if (pgc->subp_control[n] & 0x80000000u) out.subPictureAvailable |= 1u << n;
  out.next = pgc->next_pgc_nr;
  out.prev = pgc->prev_pgc_nr;
  out.goUp = pgc->goup_pgc_nr;
  return out;
}

inline SModelSpace ReadSpace(pgcit_t* table) {
  SModelSpace out;
  if (!table) return out;
  for (int n = 0; n < table->nr_of_pgci_srp; ++n) {
    out.pgcs.push_back(ReadPgc(table->pgci_srp[n].pgc));
    if (table->pgci_srp[n].entry_id & 0x80) out.entries[table->pgci_srp[n].entry_id & 0x0F] = n + 1;
  }
  return out;
}

// Offsets of the highlight in a navigation pack: the PCI's data, and the
// HLI within it.
constexpr int kPciData = 0x2D;
constexpr int kHliInPci = 96;
constexpr int kHliBytes = 694;

// Reads the highlight of each cell's first navigation pack from the VOB
// set; a cell whose highlight has no buttons keeps none.
inline void ReadHighlights(dvd_file_t* vobs, SModelSpace& space) {
  if (!vobs) return;
  for (SModelPgc& pgc : space.pgcs) {
    pgc.cellHighlight.assign(pgc.cellSector.size(), {});
    for (size_t c = 0; c < pgc.cellSector.size(); ++c) {
      unsigned char block[DVD_VIDEO_LB_LEN];
      if (DVDReadBlocks(vobs, static_cast<int>(pgc.cellSector[c]), 1, block) != 1) continue;
      const uint8_t* hli = block + kPciData + kHliInPci;
      const int buttons = hli[17] & 0x3F;  // BTN_NS
      if (buttons > 0) pgc.cellHighlight[c].assign(hli, hli + kHliBytes);
    }
  }
}

inline pgcit_t* FirstMenuUnit(ifo_handle_t* ifo) {
  return ifo->pgci_ut && ifo->pgci_ut->nr_of_lus > 0 ? ifo->pgci_ut->lu[0].pgcit : nullptr;
}

// The disc's navigation as libdvdread reads its IFOs; false when it cannot.
inline bool ReadModel(const std::string& dvd, SModelDisc* disc) {
  dvd_reader_t* reader = DVDOpen(dvd.c_str());
  if (!reader) return false;
  ifo_handle_t* vmg = ifoOpen(reader, 0);
  bool ok = vmg && vmg->tt_srpt;
  if (ok) {
    disc->hasFirstPlay = vmg->first_play_pgc != nullptr;
    disc->firstPlay = ReadPgc(vmg->first_play_pgc);
    disc->vmgMenus = ReadSpace(FirstMenuUnit(vmg));
    dvd_file_t* vobs = DVDOpenFile(reader, 0, DVD_READ_MENU_VOBS);
    ReadHighlights(vobs, disc->vmgMenus);
    if (vobs) DVDCloseFile(vobs);
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
      disc->titles.push_back({vmg->tt_srpt->title[t].title_set_nr, vmg->tt_srpt->title[t].vts_ttn});
      disc->titleParental.push_back(vmg->tt_srpt->title[t].parental_id);
    }
    for (int c = 0; vmg->ptl_mait && c < vmg->ptl_mait->nr_of_countries; ++c) {
      const ptl_mait_country_t& country = vmg->ptl_mait->countries[c];
      auto& spaces = disc->parental[country.country_code];
      for (int v = 0; country.pf_ptl_mai && v <= vmg->ptl_mait->nr_of_vtss; ++v) {
        std::array<uint16_t, 8> levels{};
        std::copy(country.pf_ptl_mai[v], country.pf_ptl_mai[v] + 8, levels.begin());
        spaces.push_back(levels);
      }
    }
    for (int n = 1; ok && n <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++n) {
      ifo_handle_t* vts = ifoOpen(reader, n);
      ok = vts && vts->vts_pgcit && vts->vts_ptt_srpt;
      if (ok) {
        SModelVts set;
        set.menus = ReadSpace(FirstMenuUnit(vts));
        dvd_file_t* vobs = DVDOpenFile(reader, n, DVD_READ_MENU_VOBS);
        ReadHighlights(vobs, set.menus);
        if (vobs) DVDCloseFile(vobs);
        set.titles = ReadSpace(vts->vts_pgcit);
        for (int t = 0; t < vts->vts_ptt_srpt->nr_of_srpts; ++t) {
          std::vector<std::pair<int, int>> parts;
          for (int p = 0; p < vts->vts_ptt_srpt->title[t].nr_of_ptts; ++p)
            parts.push_back(
                {int{vts->vts_ptt_srpt->title[t].ptt[p].pgcn}, int{vts->vts_ptt_srpt->title[t].ptt[p].pgn}});
          set.ptts.push_back(parts);
        }
        disc->sets.push_back(set);
      }
      if (vts) ifoClose(vts);
    }
  }
  if (vmg) ifoClose(vmg);
  DVDClose(reader);
  return ok;
}

// A PGC of the model as the engine's PGC node.
class CModelPGC : public CNavigationPGCAbstract {
 public:
  int32_t GetNextPGCNumber() override { return pgc ? pgc->next : 0; }
  int32_t GetPrevPGCNumber() override { return pgc ? pgc->prev : 0; }
  int32_t GetGoUpPGCNumber() override { return pgc ? pgc->goUp : 0; }
  int32_t GetProgramCount() override { return pgc ? static_cast<int32_t>(pgc->programCell.size()) : 0; }
  int32_t GetProgramOfCell(int32_t cell) override { return pgc ? pgc->ProgramOf(cell) : 0; }
  uint16_t GetAudioStreamNumber(int32_t stream) override { return static_cast<uint16_t>(stream); }
  uint16_t GetSubPicStreamNumber(int32_t stream) override { return static_cast<uint16_t>(stream); }
  pg_playbackmode_t GetPlaybackMode() override { return NV_PB_SEQUENTIAL; }
  int32_t GetUserOperation(int32_t) override { return 0; }
  const SModelPgc* pgc = nullptr;
};

class CModelSim;

class CModelPosition : public CNavigationPlayInfo {
 public:
  CModelPosition(CNavigationSimAbstract* sim, const SModelDisc& disc)
      : CNavigationPlayInfo(sim), mDisc(disc) {
    mPgc.SetParentPlayInfo(this);
  }
  CNavigationVMGAbstract* GetVMGNode() override { return nullptr; }
  CNavigationVTSAbstract* GetVTSNode() override { return nullptr; }
  CNavigationLangAbstract* GetLangNode() override { return nullptr; }
  CNavigationTitleAbstract* GetTitleNode() override { return nullptr; }
  CNavigationPGCAbstract* GetCurrentPGC() override {
    mPgc.pgc = Pgc();
    return &mPgc;
  }
  CNavigationProgramAbstract* GetProgramNode() override { return nullptr; }
  CNavigationCellAbstract* GetCellNode() override { return nullptr; }
  CNavigationTrackAbstract* GetCurrentTrack() override { return nullptr; }
  int32_t PlayCurrent() override { return 0; }
  int32_t PlayTo(CNavigationPlayNumberInfo* target) override {
    const nvact_condition_t condition = target->GetPlayCondition();
    CNavigationPlayNumberInfo::operator=(*target);
    SetPlayCondition(condition);
    ++moves;
    return Pgc() ? 0 : -1;
  }
  int32_t PauseCurrent() override { return 0; }
  int32_t StopCurrent() override { return 0; }
  void ConditionChanged() override { ++finished; }

  // The PGC the position names; null when the disc has none there.
  const SModelPgc* Pgc() const {
    const auto at = [](const SModelSpace& s, int n) {
      return n >= 1 && n <= static_cast<int>(s.pgcs.size()) ? &s.pgcs[n - 1] : nullptr;
    };
    const int vts = GetVTSNumber();
    const bool inSet = vts >= 1 && vts <= static_cast<int>(mDisc.sets.size());
    switch (GetDomain()) {
      case NV_DOMAIN_FIRST_PGC:
        return mDisc.hasFirstPlay ? &mDisc.firstPlay : nullptr;
      case NV_DOMAIN_VMG:
        return at(mDisc.vmgMenus, GetPGCNumber());
      case NV_DOMAIN_VTS_MENU:
        return inSet ? at(mDisc.sets[vts - 1].menus, GetPGCNumber()) : nullptr;
      case NV_DOMAIN_VTS_TITLE:
        return inSet ? at(mDisc.sets[vts - 1].titles, GetPGCNumber()) : nullptr;
      default:
        return nullptr;
    }
  }

  int moves = 0;
  int finished = 0;

 private:
  const SModelDisc& mDisc;
  CModelPGC mPgc;
};

// The simulator over the model: finds titles, parts and system spaces.
class CModelSim : public CNavigationSimAbstract {
 public:
  explicit CModelSim(const SModelDisc& disc) : position(this, disc), mDisc(disc) {}
  int32_t GetFirstPlayInfo() override {
    position.SetDomain(NV_DOMAIN_FIRST_PGC);
    position.SetPGCNumber(1);
    return NV_DOMAIN_FIRST_PGC;
  }
  int32_t GetPlayPTTInfo(int32_t title, int32_t part, CNavigationPlayNumberInfo* info) override {
    if (title < 1 || title > static_cast<int32_t>(mDisc.titles.size())) return -1;
    const auto [vts, vtsTitle] = mDisc.titles[title - 1];
    return Part(title, vts, vtsTitle, part, info);
  }
  // A player set to a parental level (system parameter 13, 1 to 8) in a
  // country (system parameter 12) the disc's parental table lists plays a
  // title only when the field the table gives the title's title set at
  // that level in that country shares a bit with the title's parental ID
  // field. Without a level, a table, that country or a title's field,
  // every title plays.
  bool ParentalAllows(int32_t title) {
    const int level = GetSystemParam(13);
    const auto country = mDisc.parental.find(static_cast<uint16_t>(GetSystemParam(12)));
    if (level < 1 || level > 8 || country == mDisc.parental.end()) return true;
    if (title < 1 || title > static_cast<int32_t>(mDisc.titleParental.size())) return true;
    const uint16_t field = mDisc.titleParental[static_cast<size_t>(title - 1)];
    const size_t vts = static_cast<size_t>(mDisc.titles[static_cast<size_t>(title - 1)].first);
    if (field == 0 || vts >= country->second.size()) return true;
    return (country->second[vts][static_cast<size_t>(level - 1)] & field) != 0;
  }
  int32_t GetPlayVTS_TTInfo(int32_t vts, int32_t vtsTitle, CNavigationPlayNumberInfo* info) override {
    return GetPlayVTS_PTTInfo(vts, vtsTitle, 1, info);
  }
  int32_t GetPlayVTS_PTTInfo(int32_t vts, int32_t vtsTitle, int32_t part,
                             CNavigationPlayNumberInfo* info) override {
    for (size_t t = 0; t < mDisc.titles.size(); ++t)
      if (mDisc.titles[t] == std::make_pair(static_cast<int>(vts), static_cast<int>(vtsTitle)))
        return Part(static_cast<int32_t>(t) + 1, vts, vtsTitle, part, info);
    return -1;
  }
  int32_t GetPlayJumpSSInfo(int32_t domain, int32_t menuId, int32_t number, int32_t vts,
                            CNavigationPlayNumberInfo* info) override {
    return Space(domain, menuId, number, domain == 2 ? vts : 0, info);
  }
  int32_t GetPlayCallSSInfo(int32_t domain, int32_t menuId, int32_t pgc,
                            CNavigationPlayNumberInfo* info) override {
    return Space(domain, menuId, pgc, position.GetVTSNumber(), info);
  }
  void StopPlayer() override {}
  CNavigationPlayInfo* GetPlayInfo() override { return &position; }
  void WriteInfo(const char16_t* text) override { messages.push_back("I:" + MString::ToUtf8(text)); }
  void WriteWarning(const char16_t* text) override { messages.push_back("W:" + MString::ToUtf8(text)); }
  void WriteError(const char16_t* text) override { messages.push_back("E:" + MString::ToUtf8(text)); }
  int64_t GetPlaybackLocation() override { return 0; }
  uint32_t GetSpSynca(int32_t) override { return 0; }

  CModelPosition position;
  std::vector<std::string> messages;

 private:
  int32_t Part(int32_t title, int32_t vts, int32_t vtsTitle, int32_t part, CNavigationPlayNumberInfo* info) {
    if (vts < 1 || vts > static_cast<int32_t>(mDisc.sets.size())) return -1;
    if (!ParentalAllows(title)) {
      messages.push_back("parental: title " + std::to_string(title) + " refused");
      return -1;
    }
    const auto& ptts = mDisc.sets[vts - 1].ptts;
    if (vtsTitle < 1 || vtsTitle > static_cast<int32_t>(ptts.size())) return -1;
    const auto& parts = ptts[vtsTitle - 1];
    if (part < 1 || part > static_cast<int32_t>(parts.size())) return -1;
    info->SetDomain(NV_DOMAIN_VTS_TITLE);
    info->SetVTSNumber(vts);
    info->SetTitleNumber(title);
    info->SetVTSTTNumber(vtsTitle);
    info->SetPGCNumber(parts[part - 1].first);
    info->SetPGNumber(parts[part - 1].second);
    info->SetCellNumber(0);
    return 0;
  }
  // domain 0 first play, 1 the video manager's menus (3 its chain by
  // number), 2 a title set's.
  int32_t Space(int32_t domain, int32_t menuId, int32_t pgc, int32_t vts, CNavigationPlayNumberInfo* info) {
    if (domain == 3) domain = 1;
    const SModelSpace* space = domain == 1 ? &mDisc.vmgMenus
                               : domain == 2 && vts >= 1 && vts <= static_cast<int32_t>(mDisc.sets.size())
                                   ? &mDisc.sets[vts - 1].menus
                                   : nullptr;
    if (domain == 0) {
      info->SetDomain(NV_DOMAIN_FIRST_PGC);
      info->SetPGCNumber(1);
    } else if (space) {
      const auto entry = space->entries.find(menuId);
      const int32_t number = pgc ? pgc : entry != space->entries.end() ? entry->second : 0;
      if (number < 1 || number > static_cast<int32_t>(space->pgcs.size())) return -1;
      info->SetDomain(domain == 1 ? NV_DOMAIN_VMG : NV_DOMAIN_VTS_MENU);
      info->SetVTSNumber(domain == 1 ? 0 : vts);
      info->SetPGCNumber(number);
    } else {
      return -1;
    }
    info->SetPGNumber(1);
    info->SetCellNumber(0);
    return 0;
  }

  const SModelDisc& mDisc;
};

// Plays the model from first play with the key script; the trace ends with
// a stop step when the runner stops.
class CModelRunner {
 public:
  // parentalLevel: the player's setting (15: none).
  explicit CModelRunner(const SModelDisc& disc, int parentalLevel = 15) : mDisc(disc), mSim(disc) {
    mClock.Advance(1'000'000);
    mSim.GetPlayerSetting().SetParentalLevel(parentalLevel);
  }

  // The player's parental level (15 for none) and its country's two
  // letters, system parameters 13 and 12 from the start of the run.
  void SetParental(int level, const char* country) {
    mSim.GetPlayerSetting().SetParentalLevel(level);
    mCountry = static_cast<uint16_t>(country[0] << 8 | country[1]);
  }

  std::vector<STraceStep> Run(const TraceKeys& keys, std::string* error, int maxSteps = 64) {
    mSim.Start();
    if (mCountry) mSim.SetSystemParam(12, mCountry, true);
    mSim.GetFirstPlayInfo();
    mSim.position.SetPlayCondition(NV_COND_PRE_COMMAND);
    for (int guard = 0; guard < 10 * maxSteps && static_cast<int>(mTrace.size()) < maxSteps; ++guard) {
      if (!Step(keys)) {
        mTrace.push_back(StopStep());
        return mTrace;
      }
    }
    *error += "no stop within " + std::to_string(maxSteps) + " steps\n";
    return mTrace;
  }

  CModelSim& Sim() { return mSim; }

 private:
  // Carries out what the position's condition asks; false at the stop.
  bool Step(const TraceKeys& keys) {
    CModelPosition& p = mSim.position;
    const SModelPgc* pgc = p.Pgc();
    if (!pgc) return false;
    switch (p.GetPlayCondition()) {
      case NV_COND_PRE_COMMAND:
        if (RunList(pgc->pre)) return true;
        return PlayCell(FirstCellOf(*pgc, p.GetPGNumber()), keys);
      case NV_COND_NONE:
      case NV_COND_SKIP:
        return PlayCell(p.GetCellNumber() > 0 && p.GetPlayCondition() == NV_COND_NONE
                            ? p.GetCellNumber()
                            : FirstCellOf(*pgc, p.GetPGNumber()),
                        keys);
      default:  // the programs are done, the tail or the post-commands
        if (RunList(pgc->post)) return true;
        return false;
    }
  }

  static int FirstCellOf(const SModelPgc& pgc, int program) {
    if (program >= 1 && program <= static_cast<int>(pgc.programCell.size()))
      return pgc.programCell[program - 1];
    return pgc.cellSeconds.empty() ? 0 : 1;
  }

  // Runs a command list: true when a command left it and the move came.
  bool RunList(const std::vector<Word>& list) {
    for (int line = 1, guard = 0; line >= 1 && line <= static_cast<int>(list.size()) && guard < 256;
         ++guard) {
      C_NVCommand command;
      command.ConvertFromDVD(list[line - 1].data());
      CNavigationCmdDecodeStat stat;
      mSim.position.SetNVCommandNumber(line);
      mSim.DoNVCommand(command, &stat);
      if (stat.GetAction() == NVCMD_LEAVE) return FollowMove();
      if (stat.GetAction() == NVCMD_BREAK) return false;
      line = stat.GetArg() ? stat.GetArg() : line + 1;
    }
    return false;
  }

  // Ticks until the queued move reaches PlayTo; false when none does.
  bool FollowMove() {
    const int before = mSim.position.moves;
    for (int tick = 0; tick < 2 && mSim.position.moves == before; ++tick) Tick();
    return mSim.position.moves != before;
  }

  void Tick() { CThreadTimers::ForThisThread().AdvanceAndFire(mClock, 500); }

  // Enters the cell (a trace step), sends the keys due, plays the cell out
  // and runs its cell command; then the next cell, or the post-commands.
  bool PlayCell(int cell, const TraceKeys& keys) {
    CModelPosition& p = mSim.position;
    const SModelPgc* pgc = p.Pgc();
    if (cell < 1 || cell > static_cast<int>(pgc->cellSeconds.size())) {
      p.SetPlayCondition(NV_COND_PROGRAMS_DONE);
      return true;
    }
    p.SetCellNumber(cell);
    p.SetPGNumber(pgc->ProgramOf(cell));
    SetTitleParameters();
    // A menu cell's buttons: the highlight of its navigation pack, the
    // initial button, and a forced activation.
    const std::vector<uint8_t>& highlight = pgc->cellHighlight.size() > static_cast<size_t>(cell - 1)
                                                ? pgc->cellHighlight[cell - 1]
                                                : kNoHighlight;
    mHighlight = highlight.empty() ? nullptr : &highlight;
    if (mHighlight) {
      mButtons.ClearButtonInfo();
      mButtons.SetHLIBuffer(mHighlight->data());
      mButtons.SetHLI();
      mButtons.InitButton();
    }
    mTrace.push_back(Here());
    const int before = p.moves;
    if (mHighlight && mButtons.GetForcedActivateButtonNumber() > 0)
      Activate(mButtons.GetForcedActivateButtonNumber());
    if (p.moves != before) return true;
    for (const std::string& key : KeysAt(keys, mTrace.size())) Press(key);
    if (p.moves != before) return true;
    for (int t = 0; t < 2 * pgc->cellSeconds[cell - 1] && p.moves == before; ++t) Tick();
    if (p.moves != before) return true;
    const int finished = p.finished;
    mSim.FinishDecode();
    for (int tick = 0; tick < 4 && p.finished == finished && p.moves == before; ++tick) Tick();
    if (p.moves != before) return true;
    const int command = pgc->cellCommand[cell - 1];
    if (command >= 1 && command <= static_cast<int>(pgc->cellCommands.size())) {
      C_NVCommand word;
      word.ConvertFromDVD(pgc->cellCommands[command - 1].data());
      CNavigationCmdDecodeStat stat;
      mSim.DoNVCommand(word, &stat);
      if (stat.GetAction() == NVCMD_LEAVE && FollowMove()) return true;
    }
    if (cell < static_cast<int>(pgc->cellSeconds.size())) {
      p.SetPlayCondition(NV_COND_NONE);
      p.SetCellNumber(cell + 1);
    } else {
      p.SetPlayCondition(NV_COND_POST_COMMAND);
    }
    return true;
  }

  // Runs button n's command of the current highlight.
  void Activate(int n) {
    if (!mHighlight || n < 1 || n > Hli::kButtons) return;
    Hli hli;
    hli.BufToInfo(mHighlight->data());
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = hli.GetBtnit(n - 1)->GetBtnCmd(i);
    C_NVCommand command;
    command.ConvertFromDVD(bytes);
    mSim.DoButtonCommand(command, n);
    if (command.IsLinkJumpCallCommand()) FollowMove();
  }

  // A button move: the new button, activated when its mode says so.
  void MoveTo(int n) {
    if (n > 0 && mButtons.GetAutoActionMode(n)) Activate(n);
  }

  void Press(const std::string& key) {
    if (mHighlight) {
      if (key == "up") return MoveTo(mButtons.GetUpperButtonNumber());
      if (key == "down") return MoveTo(mButtons.GetLowerButtonNumber());
      if (key == "left") return MoveTo(mButtons.GetLeftButtonNumber());
      if (key == "right") return MoveTo(mButtons.GetRightButtonNumber());
      if (key == "enter") return Activate(mButtons.GetCurrentButtonNumber());
      if (key.compare(0, 7, "button ") == 0) {
        // A numeric key selects that button and activates it.
        const int chosen = mButtons.SetCurrentButtonNumber(std::stoi(key.substr(7)));
        if (chosen > 0) Activate(chosen);
        return;
      }
    }
    if (key == "title") mSim.OnTitleButton();
    if (key == "menu") mSim.OnMenuButton();
    if (key == "goup") mSim.OnGoupButton();
    if (key == "next") mSim.SkipNext();
    if (key == "prev") mSim.SkipPrev();
    if (key.compare(0, 4, "cmd ") == 0) {
      // Keys pressed at once: the clock moves only for a command that may
      // link.
      C_NVCommand command;
      command.ConvertFromStr(MString::FromUtf8(key.substr(4)));
      mSim.DoButtonCommand(command, 1);
      if (!command.IsLinkJumpCallCommand()) return;
    }
    FollowMove();
  }

  STraceStep Here() {
    const CModelPosition& p = mSim.position;
    STraceStep s;
    switch (p.GetDomain()) {
      case NV_DOMAIN_FIRST_PGC:
        s.domain = kTraceFirstPlay;
        break;
      case NV_DOMAIN_VMG:
        s.domain = kTraceVmgMenu;
        break;
      case NV_DOMAIN_VTS_MENU:
        s.domain = kTraceVtsMenu;
        break;
      case NV_DOMAIN_VTS_TITLE:
        s.domain = kTraceTitle;
        break;
      default:
        s.domain = kTraceStop;
    }
    s.vts = s.domain == kTraceTitle || s.domain == kTraceVtsMenu ? p.GetVTSNumber() : 0;
    if (s.domain == kTraceTitle) {
      s.title = p.GetTitleNumber();
      s.part = PartOf(p.GetVTSNumber(), p.GetVTSTTNumber(), p.GetPGCNumber(), p.GetPGNumber());
    }
    s.pgc = p.GetPGCNumber();
    s.program = p.GetPGNumber();
    s.cell = p.GetCellNumber();
    s.button = mHighlight ? mSim.GetSystemParam(8) >> 10 : 0;
    // The stream played: the one system parameter 1 names, or, with that
    // one not available in the PGC, the player's choice of the first that
    // is (the parameter keeps its value).
    const int audio = mSim.GetSystemParam(1);
    const SModelPgc* pgc = p.Pgc();
    s.audio = pgc && (audio > 7 || !(pgc->audioAvailable & (1u << audio))) ? pgc->firstAudio : audio;
    // A menu shows its sub-picture stream 0 (its highlight) whatever
    // system parameter 2 says; elsewhere the stream it names shows when
    // it is on and the PGC has it.
    const int sub = mSim.GetSystemParam(2);
    const bool menu = s.domain == kTraceVmgMenu || s.domain == kTraceVtsMenu;
    const bool shown =
        (sub & 0x40) && pgc && (sub & 0x3F) < 32 && (pgc->subPictureAvailable >> (sub & 0x3F)) & 1u;
    s.subPicture = menu ? 0 : shown ? (sub & 0x3F) : -1;
    ReadRegisters(mSim.GetCmdDecoder(), &s);
    return s;
  }

  // In the title domain the position's title, its PGC and its part, as the
  // program's navigation nodes keep them: system parameters 4 and 5 the
  // title numbers, 6 the PGC, 7 the part of a title of one chain (1 in a
  // title of several).
  void SetTitleParameters() {
    const CModelPosition& p = mSim.position;
    if (p.GetDomain() != NV_DOMAIN_VTS_TITLE) return;
    const int vts = p.GetVTSNumber();
    const int vtsTitle = p.GetVTSTTNumber();
    // A title of one chain: all its parts lie in the one PGC.
    bool oneChain = vts >= 1 && vts <= static_cast<int>(mDisc.sets.size()) && vtsTitle >= 1 &&
                    vtsTitle <= static_cast<int>(mDisc.sets[vts - 1].ptts.size());
    if (oneChain) {
      for (const auto& [pgc, program] : mDisc.sets[vts - 1].ptts[vtsTitle - 1])
        oneChain = oneChain && pgc == p.GetPGCNumber();
    }
    mSim.SetSystemParam(4, p.GetTitleNumber(), true);
    mSim.SetSystemParam(5, vtsTitle, true);
    mSim.SetSystemParam(6, p.GetPGCNumber(), true);
    mSim.SetSystemParam(7, oneChain ? PartOf(vts, vtsTitle, p.GetPGCNumber(), p.GetPGNumber()) : 1, true);
  }

  // The last part of the title that starts at or before the program.
  int PartOf(int vts, int vtsTitle, int pgc, int program) const {
    if (vts < 1 || vts > static_cast<int>(mDisc.sets.size())) return 0;
    const auto& ptts = mDisc.sets[vts - 1].ptts;
    if (vtsTitle < 1 || vtsTitle > static_cast<int>(ptts.size())) return 0;
    int part = 0;
    for (size_t n = 0; n < ptts[vtsTitle - 1].size(); ++n)
      if (ptts[vtsTitle - 1][n].first == pgc && ptts[vtsTitle - 1][n].second <= program)
        part = static_cast<int>(n) + 1;
    return part;
  }

  const SModelDisc& mDisc;
  uint16_t mCountry = 0;
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  CModelSim mSim;
  CNavigationButtonVob mButtons;
  const std::vector<uint8_t>* mHighlight = nullptr;
  inline static const std::vector<uint8_t> kNoHighlight{};
  std::vector<STraceStep> mTrace;
};

}  // namespace navtest
