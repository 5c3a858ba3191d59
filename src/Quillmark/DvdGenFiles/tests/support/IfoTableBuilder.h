// Fills a title set's IFO tables by hand, so that a test describes them in
// a few lines: the part-of-title table (one title unit per title, one
// entry per chapter), program chains from a plain description or over
// the cell pieces of a VOB set, the program chain tables of the title
// domain, the menu PGCI unit table of languages, time maps, and a whole
// title set (C_VtsInfo) of these. Every new object takes its table's run
// and stop flag.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CellPiece.h"
#include "LanguageUnit.h"
#include "MenuPgciUnitTab.h"
#include "PGCBox.h"
#include "PgcInfoTab.h"
#include "PttTabInfo.h"
#include "VobList.h"
#include "VobSet.h"
#include "VobUnit.h"
#include "VtsInfo.h"
#include "VtsInfoMgrTab.h"
#include "TMap.h"
#include "TMapTabInfo.h"

namespace gentest {

using Command = std::array<unsigned char, 8>;
using Time = std::array<unsigned char, 4>;

// One cell of a chain: its C_PBI and C_POSI.
struct CellSpec {
  uint32_t category = 0;
  Time time = {0, 0, 1, 0xC0};
  uint32_t firstVobuStart = 0;
  uint32_t firstIlvuEnd = 0;
  uint32_t lastVobuStart = 0;
  uint32_t lastVobuEnd = 0;
  int vobId = 1;
  int cellId = 1;
  std::string name;
};

struct Color {
  int y, cr, cb;
};

// One program chain as the upload would fill it.
struct PgcSpec {
  std::string name;
  uint32_t category = 0;
  Time time = {0, 0, 0, 0xC0};
  uint32_t uop = 0;
  std::vector<uint16_t> audioControl;
  std::vector<uint32_t> subpictureControl;
  int next = 0, previous = 0, goUp = 0;
  int playbackMode = 0;
  int stillTime = 0;
  std::vector<Color> colors;
  std::vector<Command> pre, post, cellCommands;
  // The entry cell (1-based) of each program; its size is the program count.
  std::vector<int> programs;
  std::vector<CellSpec> cells;
};

inline void FillPgc(C_PGCBox& box, const PgcSpec& spec) {
  box.SetName(MString::FromUtf8(spec.name));
  box.SetCategory(spec.category);
  box.SetProgramCount(static_cast<int>(spec.programs.size()));
  box.SetCellCount(static_cast<int>(spec.cells.size()));
  box.SetCounts();
  box.SetPlaybackTime(spec.time.data());
  box.SetUopCtl(spec.uop);
  for (size_t i = 0; i < spec.audioControl.size(); ++i)
    box.SetAudioControl(static_cast<int>(i), spec.audioControl[i]);
  for (size_t i = 0; i < spec.subpictureControl.size(); ++i) {
    box.SetSubpictureControl(static_cast<int>(i), spec.subpictureControl[i]);
  }
  box.SetLinks(spec.next, spec.previous, spec.goUp);
  box.SetPlaybackMode(spec.playbackMode);
  box.SetStillTime(spec.stillTime);
  for (size_t i = 0; i < spec.colors.size(); ++i) {
    box.SetColor(static_cast<int>(i), spec.colors[i].y, spec.colors[i].cr, spec.colors[i].cb);
  }
  int slot = 0;
  for (const auto* group : {&spec.pre, &spec.post, &spec.cellCommands}) {
    for (const Command& c : *group) box.SetCommand(slot++, c.data());
  }
  box.SetCommandCounts(static_cast<int>(spec.pre.size()), static_cast<int>(spec.post.size()),
                       static_cast<int>(spec.cellCommands.size()));
  for (size_t i = 0; i < spec.programs.size(); ++i)
    box.SetProgramEntryCell(static_cast<int>(i), spec.programs[i]);
  for (size_t i = 0; i < spec.cells.size(); ++i) {
    const CellSpec& c = spec.cells[i];
    const int n = static_cast<int>(i);
    box.SetCellPlayback(n, c.category, c.time.data(), c.firstVobuStart, c.firstIlvuEnd, c.lastVobuStart,
                        c.lastVobuEnd);
    box.SetCellPosition(n, c.vobId, c.cellId);
    box.SetCellName(n, MString::FromUtf8(c.name));
  }
}

// Appends one chain per description, numbered from 0 in the table's domain.
inline void FillPgcTable(C_PgcInfoTab& table, const std::vector<PgcSpec>& chains) {
  int index = 0;
  for (const PgcSpec& spec : chains) {
    auto* box = new C_PGCBox(index++, table.domain, table.applicationType, table.displayMode);
    box->CopyCommon(table);
    FillPgc(*box, spec);
    table.Add(box);
  }
}

// The cell of the scene over a set's cell pieces (the scene's name as the
// cell's): an interleaved cell lies in several pieces, from the first
// piece's start and first-run end to the last piece's last unit. False
// when the set has no piece of the scene.
inline bool CellOfScene(const C_VobSet& set, const std::string& scene, CellSpec* cell) {
  C_VobList* list = set.FindVobListByScene(scene);
  C_CellPiece* first = list ? list->FindByScene(scene) : nullptr;
  if (!first) return false;
  C_CellPiece* last = first;
  for (C_CellPiece* piece = first; piece; piece = piece->Next()) {
    if (piece->GetFirstUnit().sceneName == scene) last = piece;
  }
  int vobId = 0, cellId = 0, start = 0, end = 0, lastStart = 0, type = 0;
  first->GetInfo(&vobId, &cellId, &start, nullptr, nullptr, &type);
  last->GetInfo(nullptr, nullptr, nullptr, &end, &lastStart, nullptr);
  cell->category = first->IsInterleaved() ? 0x04000000u : 0;
  cell->firstVobuStart = static_cast<uint32_t>(start);
  cell->firstIlvuEnd = static_cast<uint32_t>(first->GetFirstIlvuEnd());
  cell->lastVobuStart = static_cast<uint32_t>(lastStart);
  cell->lastVobuEnd = static_cast<uint32_t>(end);
  cell->vobId = vobId;
  cell->cellId = cellId;
  cell->name = scene;
  return true;
}

// A chain over the cell pieces of the scenes, one program (chapter) per
// scene; scenes the set lacks are left out.
inline PgcSpec ChainOverScenes(const C_VobSet& set, const std::string& name,
                               const std::vector<std::string>& scenes) {
  PgcSpec spec;
  spec.name = name;
  for (const std::string& scene : scenes) {
    CellSpec cell;
    if (!CellOfScene(set, scene, &cell)) continue;
    spec.cells.push_back(cell);
    spec.programs.push_back(static_cast<int>(spec.cells.size()));
  }
  return spec;
}

// One menu language: its code, existence flags and menu chains.
struct LanguageSpec {
  std::string code = "en";
  unsigned char existence = C_LanguageUnit::kRootMenu;
  std::string name = "English";
  std::vector<PgcSpec> chains;
};

// Appends one language unit per description, numbered from 1, with its
// chains in the title-set menu domain.
inline void FillMenuTable(C_MenuPgciUnitTab& table, const std::vector<LanguageSpec>& languages,
                          const std::string& spaceName = "VTS 1") {
  int number = 0;
  for (const LanguageSpec& language : languages) {
    auto* unit = new C_LanguageUnit;
    unit->CopyCommon(table);
    unit->SetUnitNumber(++number);
    unit->SetLanguageCode(language.code);
    unit->SetExistence(language.existence);
    unit->SetNames(language.name, "lang_" + language.code, spaceName);
    unit->GetPgcTable().CopyCommon(*unit);
    unit->GetPgcTable().domain = 2;
    FillPgcTable(unit->GetPgcTable(), language.chains);
    table.Add(unit);
  }
}

// Appends a title unit per entry of chapters (its number of chapters), each
// chapter k of title t pointing at program chain t, program k.
inline void FillPttTable(C_PttTabInfo& table, const std::vector<int>& chapters) {
  for (size_t t = 0; t < chapters.size(); ++t) {
    auto* unit = new C_TTU_SRP;
    unit->CopyCommon(table);
    const int title = static_cast<int>(t) + 1;
    unit->SetVtsTitleNumber(title);
    unit->SetTitleNumber(title);
    for (int k = 0; k < chapters[t]; ++k) {
      auto* entry = new C_PttSRP;
      entry->CopyCommon(table);
      entry->SetTitlePtt(title, k);
      entry->SetPGC(title, "pgc" + std::to_string(title));
      entry->SetProgram(k + 1, "pg" + std::to_string(k + 1));
      unit->AddPttSRP(entry);
    }
    table.Add(unit);
  }
}

// One title of a title set: its chapters, each the scenes of its cells.
// A chapter of several scenes is an angle block (one cell per angle).
struct TitleSpec {
  std::string name;
  std::vector<std::vector<std::string>> chapters;
};

// The category bits of cell n (0-based) of an angle block of count cells.
inline uint32_t AngleBlockBits(size_t n, size_t count, bool seamless = true) {
  const uint32_t mode = n == 0 ? 1u : n + 1 == count ? 3u : 2u;
  return mode << 30 | 1u << 28 | (seamless ? 1u : 0u) << 24;  // block mode, angle block, seamless angle
}

// The seconds of a BCD playback time (hours, minutes, seconds, frames).
inline int TimeSeconds(const Time& time) {
  const auto bcd = [](unsigned char b) { return (b >> 4) * 10 + (b & 0x0F); };
  return bcd(time[0]) * 3600 + bcd(time[1]) * 60 + bcd(time[2]);
}

// Whole seconds as a BCD playback time at 30 frames a second.
inline Time SecondsTime(int seconds) {
  const auto bcd = [](int v) { return static_cast<unsigned char>((v / 10) << 4 | v % 10); };
  return {bcd(seconds / 3600 % 100), bcd(seconds / 60 % 60), bcd(seconds % 60), 0xC0};
}

// A title's chain: the chapters' cells in order, each chapter a program;
// its playback time is the cells' (of the first angle of a block).
inline PgcSpec TitleChain(const C_VobSet& set, const TitleSpec& title, int titleNumber,
                          bool seamlessAngles = true) {
  PgcSpec spec;
  spec.name = title.name;
  spec.category = 0x80000000u | static_cast<uint32_t>(titleNumber) << 24;
  int seconds = 0;
  for (const std::vector<std::string>& chapter : title.chapters) {
    spec.programs.push_back(static_cast<int>(spec.cells.size()) + 1);
    for (size_t n = 0; n < chapter.size(); ++n) {
      CellSpec cell;
      if (!CellOfScene(set, chapter[n], &cell)) continue;
      if (chapter.size() > 1) cell.category |= AngleBlockBits(n, chapter.size(), seamlessAngles);
      if (n == 0) seconds += TimeSeconds(cell.time);
      spec.cells.push_back(cell);
    }
  }
  spec.time = SecondsTime(seconds);
  return spec;
}

// A whole title set described in a few lines.
struct TitleSetSpec {
  std::vector<TitleSpec> titles;
  // Menu languages; none leaves the set without a PGCI_UT.
  std::vector<LanguageSpec> menus;
  // A time map per title (filled for the titles named in oneSequential).
  bool timeMaps = false;
  std::vector<int> oneSequential;
  int resolution = C_TMAP::kNtsc;
  // Audio and sub-picture attributes of the titles, 8 and 6 bytes each.
  std::vector<std::array<unsigned char, 8>> audio;
  std::vector<std::array<unsigned char, 6>> subpictures;
  // When set, the titles' cell and chain times are the frames of their
  // VOB units.
  bool timesFromUnits = false;
  // Whether the titles' angle blocks change angles seamlessly.
  bool seamlessAngles = true;
  // The palette of the title chains (whose stream controls make every
  // stream above available).
  std::vector<Color> colors;
};

// A playback time of frames at the resolution's rate (BCD, rate flag).
inline Time TimeOfFrames(int frames, int resolution) {
  const int fps = resolution == C_TMAP::kPal ? 25 : 30;
  const auto bcd = [](int v) { return static_cast<unsigned char>((v / 10) << 4 | v % 10); };
  const int seconds = frames / fps;
  return {bcd(seconds / 3600), bcd(seconds / 60 % 60), bcd(seconds % 60),
          static_cast<unsigned char>((resolution == C_TMAP::kPal ? 0x40 : 0xC0) | bcd(frames % fps))};
}

// The chain's cell times from the frames of their scenes' VOB units, the
// chain's the sum.
inline void TimeChainFromUnits(const C_VobSet& set, const TitleSetSpec& spec, PgcSpec& chain) {
  int total = 0;
  for (CellSpec& cell : chain.cells) {
    int frames = 0;
    for (C_VobUnit* unit = set.GetFirstUnit(); unit; unit = unit->Next())
      if (unit->record.sceneName == cell.name) frames += unit->GetFrame();
    cell.time = TimeOfFrames(frames, spec.resolution);
    total += frames;
  }
  chain.time = TimeOfFrames(total, spec.resolution);
}

// Fills the title set's tables over its VOB sets (the menu set may be
// null): the part-of-title table, one chain per title, the menus and the
// time maps; the video attributes follow the resolution.
inline void FillTitleSet(C_VtsInfo& vts, const TitleSetSpec& spec, C_VobSet* titles, C_VobSet* menus) {
  vts.SetTitleVobSet(titles);
  vts.SetMenuVobSet(menus);
  C_PttTabInfo& ptt = vts.GetPttTab();
  ptt.CopyCommon(vts);
  std::vector<int> chapters;
  for (const TitleSpec& title : spec.titles) chapters.push_back(static_cast<int>(title.chapters.size()));
  FillPttTable(ptt, chapters);
  C_PgcInfoTab& pgcit = *vts.GetPgcInfoTab();
  pgcit.CopyCommon(vts);
  pgcit.domain = 3;
  std::vector<PgcSpec> chains;
  for (size_t t = 0; t < spec.titles.size(); ++t) {
    chains.push_back(TitleChain(*titles, spec.titles[t], static_cast<int>(t) + 1, spec.seamlessAngles));
    chains.back().colors = spec.colors;
    // Every stream of the set is available in every title, as stream i.
    for (size_t i = 0; i < spec.audio.size(); ++i)
      chains.back().audioControl.push_back(static_cast<uint16_t>(0x8000 | i << 8));
    for (size_t i = 0; i < spec.subpictures.size(); ++i)
      chains.back().subpictureControl.push_back(static_cast<uint32_t>(0x80000000u | i * 0x010101u << 8));
    if (spec.timesFromUnits) TimeChainFromUnits(*titles, spec, chains.back());
  }
  FillPgcTable(pgcit, chains);
  if (!spec.menus.empty()) {
    auto* table = new C_MenuPgciUnitTab;
    table->CopyCommon(vts);
    FillMenuTable(*table, spec.menus, vts.GetName());
    vts.SetMenuPgciUnitTab(table);
  }
  if (spec.timeMaps) {
    auto* table = new C_TMAPTabInfo;
    table->CopyCommon(vts);
    for (size_t t = 0; t < spec.titles.size(); ++t) {
      auto* map = new C_TMAP;
      map->CopyCommon(*table);
      map->SetTitleName(spec.titles[t].name);
      map->SetVobSet(titles);
      map->SetResolution(spec.resolution);
      const int number = static_cast<int>(t) + 1;
      if (std::find(spec.oneSequential.begin(), spec.oneSequential.end(), number) !=
          spec.oneSequential.end()) {
        for (const std::vector<std::string>& chapter : spec.titles[t].chapters)
          map->AddSceneName(chapter.front());
        map->Upload();
      }
      table->Add(map);
    }
    vts.SetTMapTab(table);
  }
  unsigned char* mat = vts.GetMgrTab().GetImage();
  const unsigned char video = spec.resolution == C_TMAP::kPal ? 0x50 : 0x40;
  mat[C_VtsInfoMgrTab::kVtsVAtr] = video;
  if (menus) mat[C_VtsInfoMgrTab::kVtsmVAtr] = video;
  mat[C_VtsInfoMgrTab::kVtsAstNs + 1] = static_cast<unsigned char>(spec.audio.size());
  for (size_t i = 0; i < spec.audio.size(); ++i) {
    std::copy(spec.audio[i].begin(), spec.audio[i].end(), mat + C_VtsInfoMgrTab::kVtsAstAtr + 8 * i);
  }
  mat[C_VtsInfoMgrTab::kVtsSpstNs + 1] = static_cast<unsigned char>(spec.subpictures.size());
  for (size_t i = 0; i < spec.subpictures.size(); ++i) {
    std::copy(spec.subpictures[i].begin(), spec.subpictures[i].end(),
              mat + C_VtsInfoMgrTab::kVtsSpstAtr + 6 * i);
  }
}

}  // namespace gentest
