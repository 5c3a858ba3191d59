// Whole title sets made by the builder over VOBs from the multiplexer and
// written by the generator (VTS_01_0.IFO, its backup and the VOB files)
// are judged by libdvdread: opened from the IFO alone and from the backup
// alone without a failed check, every table it reads equals what was
// built, the cells' VOB unit addresses name navigation packs of the VOB
// files, and time-map entries point at VOB unit starts.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// Multiplexes short tracks into VOB sets, fills a title set over them, lays it out, writes it and
// lets libdvdread parse the files. Where QM_NO_DVDREAD is defined, only this one test is built,
// and it tells the judge macro that libdvdread is not there. Otherwise a parameterised test runs
// the whole path once per scenario and compares what was read with the tables still in memory. The
// expected sector numbers come from those tables, so the comparison means something only after
// LayoutIt has succeeded. The fixture's sets, title set and generator share one run object.
TEST(TitleSetInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/ifo_read.h>

#include <cstdio>
#include <set>

#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "MapEntryTab.h"
#include "VobUnit.h"
#include "support/IfoTableBuilder.h"
#include "support/MuxedVobSets.h"
#include "support/ReaderChecks.h"

namespace {

using gentest::LanguageSpec;
using gentest::TitleSetSpec;
using Mat = C_VtsInfoMgrTab;

enum Scenario { kPlain, kMenus, kTimeMap, kAngles };

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
  // Indexed by the enumerator's value, so the names must keep the order of Scenario, and a new
  // scenario needs an entry here or the index runs past the array.
  static const char* const kNames[] = {"WithoutMenus", "MenusInTwoLanguages", "TimeMap", "TwoAngleBlock"};
  return kNames[info.param];
}

class TitleSetInterop : public ::testing::TestWithParam<Scenario> {
 protected:
  // The list file is kept in memory, and both VOB sets and the title set get the same run that the
  // generator is given later.
  void SetUp() override {
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    for (CDvdGenFilesCommon* o : std::initializer_list<CDvdGenFilesCommon*>{&titles, &menus, &vts})
      o->SetRun(&run);
  }

  // A title of two angles over the units of one multiplexed track: its out
  // list rewritten by hand as interleaved units of two VOB units each,
  // alternating between the cells ang_1 (angle 1) and ang_2 (angle 2).
  void ReadAngleTrack() {
    std::string dir;
    // A failed ASSERT returns without a value, so this helper is void and the folder comes back
    // through a pointer.
    ASSERT_EQ(tracks.Mux(titles, "g", muxrun::kNtsc, 120, {0}, &dir), "");
    const auto rows = muxrun::Rows(filetest::ReadAll(dir + "/out.lst"));
    std::string text = gentest::kHeader;
    int unit = 0;
    for (const auto& row : rows) {
      if (row.empty() || row[0] != "VOBU") continue;
      // Integer division pairs the units before the remainder picks the angle: units 0 and 1 give
      // 0, units 2 and 3 give 1, units 4 and 5 give 0 again.
      const int angle = unit / 2 % 2;
      // Columns 2, 3 and 10 are carried over from the multiplexer's row, while the cell number,
      // cell name and angle are replaced. out.vob itself is left as it is, so the new list still
      // describes its real units.
      text += gentest::Row("VOBU", unit + 1, std::stoi(row[2]), std::stoi(row[3]), "ILV", 1, angle + 1,
                           "ang_" + std::to_string(angle + 1), "track", angle, std::stoi(row[10]));
      ++unit;
    }
    // Both angles must get the same number of two-unit blocks: 8 units give each cell 4, but 6
    // would give ang_1 four and ang_2 two.
    ASSERT_EQ(unit % 4, 0) << unit;
    filetest::WriteAll(dir + "/angles.lst", text);
    titles.AddVobFile(dir + "/out.vob");
    ASSERT_EQ(titles.ReadOutList(dir + "/angles.lst", nullptr, nullptr), 0);
  }

  // The sectors of the VOB files as one byte string.
  static std::string ReadVobs(const std::string& dir, const std::vector<std::string>& names) {
    // The files are joined in the order of the names, so sector n of the set starts at byte n *
    // 2048 of the result.
    std::string bytes;
    for (const std::string& name : names) bytes += filetest::ReadAll(dir + "/" + name);
    return bytes;
  }

  static bool NavPackAt(const std::string& vobs, uint32_t sector) {
    // The whole sector must lie inside the data: with 10 sectors (20480 bytes), sector 9 passes
    // and sector 10 does not. Widening before the addition keeps sector 0xFFFFFFFF from wrapping
    // to 0 where size_t has 64 bits.
    if ((static_cast<size_t>(sector) + 1) * 2048 > vobs.size()) return false;
    return navjudge::IsNavPack(reinterpret_cast<const uint8_t*>(vobs.data()) +
                               static_cast<size_t>(sector) * 2048);
  }

  // The cells' first and last VOB unit starts are navigation packs; the
  // sector after a cell's end starts a unit or ends the set.
  static void ExpectCellsOnNavPacks(const pgc_t& pgc, const std::string& vobs) {
    for (int n = 0; n < pgc.nr_of_cells; ++n) {
      const cell_playback_t& cell = pgc.cell_playback[n];
      EXPECT_TRUE(NavPackAt(vobs, cell.first_sector)) << cell.first_sector;
      EXPECT_TRUE(NavPackAt(vobs, cell.last_vobu_start_sector)) << cell.last_vobu_start_sector;
      if ((static_cast<size_t>(cell.last_sector) + 1) * 2048 < vobs.size()) {
        EXPECT_TRUE(NavPackAt(vobs, cell.last_sector + 1)) << cell.last_sector;
      }
    }
  }

  // What libdvdread reads of the set equals what was built.
  void ExpectReadBack(ifo_handle_t& read, const std::string& ifo, const std::vector<gentest::PgcSpec>& chains,
                      const TitleSetSpec& spec) {
    const C_VtsInfoMgrTab& mat = vts.GetMgrTab();
    const vtsi_mat_t& m = *read.vtsi_mat;
    EXPECT_EQ(m.vts_last_sector, mat.GetField32(Mat::kVtsEa));
    EXPECT_EQ(m.vtsi_last_sector, mat.GetField32(Mat::kVtsiEa));
    EXPECT_EQ(m.vtsm_vobs, mat.GetField32(Mat::kVtsmVobsSa));
    EXPECT_EQ(m.vtstt_vobs, mat.GetField32(Mat::kVtsttVobsSa));
    EXPECT_EQ(m.vts_ptt_srpt, mat.GetField32(Mat::kVtsPttSrptSa));
    EXPECT_EQ(m.vts_pgcit, mat.GetField32(Mat::kVtsPgcitSa));
    EXPECT_EQ(m.vtsm_pgci_ut, mat.GetField32(Mat::kVtsmPgciUtSa));
    EXPECT_EQ(m.vts_tmapt, mat.GetField32(Mat::kVtsTmaptSa));
    EXPECT_EQ(m.vtsm_c_adt, mat.GetField32(Mat::kVtsmCAdtSa));
    EXPECT_EQ(m.vtsm_vobu_admap, mat.GetField32(Mat::kVtsmVobuAdmapSa));
    EXPECT_EQ(m.vts_c_adt, mat.GetField32(Mat::kVtsCAdtSa));
    EXPECT_EQ(m.vts_vobu_admap, mat.GetField32(Mat::kVtsVobuAdmapSa));
    EXPECT_EQ(m.nr_of_vts_audio_streams, spec.audio.size());
    for (size_t i = 0; i < spec.audio.size(); ++i) {
      // Bytes 2 and 3 of the attribute hold the two letters, and the reader gives them as one
      // big-endian number: 'e', 'n' is 0x656E.
      EXPECT_EQ(m.vts_audio_attr[i].lang_code, spec.audio[i][2] << 8 | spec.audio[i][3]);
    }
    EXPECT_EQ(m.nr_of_vts_subp_streams, spec.subpictures.size());

    ASSERT_NE(read.vts_ptt_srpt, nullptr);
    ASSERT_EQ(read.vts_ptt_srpt->nr_of_srpts, spec.titles.size());
    for (size_t t = 0; t < spec.titles.size(); ++t) {
      ASSERT_EQ(read.vts_ptt_srpt->title[t].nr_of_ptts, spec.titles[t].chapters.size());
      for (size_t k = 0; k < spec.titles[t].chapters.size(); ++k) {
        // Holds because the test makes one chain per title in title order, with one program per
        // chapter: the first chapter of the second title is chain 2, program 1.
        EXPECT_EQ(read.vts_ptt_srpt->title[t].ptt[k].pgcn, t + 1);
        EXPECT_EQ(read.vts_ptt_srpt->title[t].ptt[k].pgn, k + 1);
      }
    }
    ASSERT_NE(read.vts_pgcit, nullptr);
    ASSERT_EQ(read.vts_pgcit->nr_of_pgci_srp, chains.size());
    const std::string dir = folder.File("VIDEO_TS");
    // Cell sectors count from the start of the title VOBs, so the title set has to fit into this
    // first file for the lookups to find their packs.
    const std::string titleVobs = ReadVobs(dir, {"VTS_01_1.VOB"});
    for (size_t i = 0; i < chains.size(); ++i) {
      SCOPED_TRACE(chains[i].name);
      gentest::ExpectChain(*read.vts_pgcit->pgci_srp[i].pgc, chains[i]);
      ExpectCellsOnNavPacks(*read.vts_pgcit->pgci_srp[i].pgc, titleVobs);
    }
    if (spec.menus.empty()) {
      EXPECT_EQ(read.pgci_ut, nullptr);
    } else {
      ASSERT_NE(read.pgci_ut, nullptr);
      ASSERT_EQ(read.pgci_ut->nr_of_lus, spec.menus.size());
      const std::string menuVobs = ReadVobs(dir, {"VTS_01_0.VOB"});
      for (size_t l = 0; l < spec.menus.size(); ++l) {
        const pgci_lu_t& lu = read.pgci_ut->lu[l];
        EXPECT_EQ(lu.lang_code, spec.menus[l].code[0] << 8 | spec.menus[l].code[1]);
        EXPECT_EQ(lu.exists, spec.menus[l].existence);
        ASSERT_EQ(lu.pgcit->nr_of_pgci_srp, spec.menus[l].chains.size());
        for (size_t i = 0; i < spec.menus[l].chains.size(); ++i) {
          gentest::ExpectChain(*lu.pgcit->pgci_srp[i].pgc, spec.menus[l].chains[i]);
          ExpectCellsOnNavPacks(*lu.pgcit->pgci_srp[i].pgc, menuVobs);
        }
      }
      ExpectAddressTables(read.menu_c_adt, read.menu_vobu_admap, ifo, m.vtsm_c_adt, menus);
    }
    ExpectAddressTables(read.vts_c_adt, read.vts_vobu_admap, ifo, m.vts_c_adt, titles);

    // Without time maps the sector field must be 0 and there is nothing more to compare. Any check
    // meant for all scenarios belongs above this return.
    C_TMAPTabInfo* maps = vts.GetTMapTab();
    if (!maps) {
      EXPECT_EQ(m.vts_tmapt, 0u);
      return;
    }
    // Reads the table on demand if opening the handle left it unread; the call answers 1 on
    // success.
    if (!read.vts_tmapt) {
      ASSERT_EQ(ifoRead_VTS_TMAPT(&read), 1);
    }
    ASSERT_EQ(read.vts_tmapt->nr_of_tmaps, maps->GetCount());
    std::set<uint32_t> unitStarts;
    for (C_VobUnit* u = titles.GetFirstUnit(); u; u = u->Next()) unitStarts.insert(u->record.firstSector);
    int i = 0;
    // The built maps are a linked list and the read ones an array, so i and e advance along with
    // the pointers. The counts asserted first keep both indexes in range.
    for (C_TMAP* map = maps->GetFirstMap(); map; map = map->Next(), ++i) {
      const vts_tmap_t& tmap = read.vts_tmapt->tmap[i];
      EXPECT_EQ(tmap.tmu, map->GetTimeUnit());
      ASSERT_EQ(tmap.nr_of_entries, map->GetEntryCount());
      int e = 0;
      for (C_MapEntryTab* entry = map->GetFirstEntry(); entry; entry = entry->Next(), ++e) {
        EXPECT_EQ(tmap.map_ent[e], entry->GetValue());
        // The top bit of an entry is a flag and not part of the sector, so it is masked off for
        // the lookup: 0x80000123 means sector 0x123. The flag itself is covered by the comparison
        // of the full value.
        EXPECT_EQ(unitStarts.count(tmap.map_ent[e] & 0x7FFFFFFFu), 1u) << e;
        EXPECT_TRUE(NavPackAt(titleVobs, tmap.map_ent[e] & 0x7FFFFFFFu)) << e;
      }
    }
  }

  // The C_ADT entries are those written at the table's sector, and the
  // VOBU_ADMAP lists the set's units.
  static void ExpectAddressTables(const c_adt_t* cadt, const vobu_admap_t* admap, const std::string& ifo,
                                  uint32_t cadtSector, const C_VobSet& set) {
    ASSERT_NE(cadt, nullptr);
    ASSERT_NE(admap, nullptr);
    EXPECT_EQ(cadt->nr_of_vobs, set.GetVobIdCount());
    const size_t at = static_cast<size_t>(cadtSector) * 2048;
    // last_byte is the table's length less one, and 8 bytes of header precede the 12-byte entries:
    // 31 gives (32 - 8) / 12 = 2 entries.
    const size_t entries = (cadt->last_byte + 1 - 8) / 12;
    ASSERT_EQ(gentest::Be32(ifo, at + 4), cadt->last_byte);
    for (size_t e = 0; e < entries; ++e) {
      const cell_adr_t& cell = cadt->cell_adr_table[e];
      // Entry e starts at byte 8 + 12 * e of the table, with the VOB id at +0, the cell id at +2
      // and the two sectors at +4 and +8. For entry 1 these are bytes 20, 22, 24 and 28.
      EXPECT_EQ(cell.vob_id, gentest::Be16(ifo, at + 8 + 12 * e));
      EXPECT_EQ(cell.cell_id, static_cast<unsigned char>(ifo[at + 10 + 12 * e]));
      EXPECT_EQ(cell.start_sector, gentest::Be32(ifo, at + 12 + 12 * e));
      EXPECT_EQ(cell.last_sector, gentest::Be32(ifo, at + 16 + 12 * e));
    }
    std::vector<uint32_t> starts;
    for (C_VobUnit* u = set.GetFirstUnit(); u; u = u->Next()) starts.push_back(u->record.firstSector);
    // Four bytes of header, then four per unit: for 3 units last_byte is 15, and (16 - 4) / 4 = 3.
    ASSERT_EQ((admap->last_byte + 1 - 4) / 4, starts.size());
    for (size_t u = 0; u < starts.size(); ++u) EXPECT_EQ(admap->vobu_start_sectors[u], starts[u]);
  }

  ProfileGuard profile;
  filetest::TempFolder folder;
  gentest::MuxedTracks tracks{folder};
  // Declared before the sets and the title set that are given its address, so it is destroyed
  // after them.
  CGenFilesRun run;
  C_VobSet titles{"vts01_title"};
  C_VobSet menus{"vts01_menu"};
  C_VtsInfo vts{"VTS 1"};
};

TEST_P(TitleSetInterop, ReadBackFromIfoAndFromBackup) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const Scenario scenario = GetParam();
  TitleSetSpec spec;
  if (scenario == kAngles) {
    ReadAngleTrack();
    spec.titles = {{"angles", {{"ang_1", "ang_2"}}}};
  } else {
    // The scene starts 0 and 45 make the scenes a_1 and a_2, and track b has the single scene b_1.
    // The titles below find their cells by these names.
    ASSERT_EQ(tracks.Add(titles, "a", muxrun::kNtsc, 90, {0, 45}), "");
    ASSERT_EQ(tracks.Add(titles, "b", muxrun::kNtsc, 45, {0}), "");
    spec.titles = {{"first", {{"a_1"}, {"a_2"}}}, {"second", {{"b_1"}}}};
    spec.audio = {{0x04, 0x01, 'e', 'n', 0, 0, 0, 0}};
    spec.subpictures = {{0x01, 0x00, 'e', 'n', 0, 0}};
  }
  if (scenario == kMenus) {
    ASSERT_EQ(tracks.Add(menus, "m", muxrun::kNtsc, 60, {0, 30}), "");
    gentest::PgcSpec root = gentest::ChainOverScenes(menus, "root", {"m_1"});
    root.category = 0x83000000u;
    root.stillTime = 0xFF;
    root.pre = {gentest::Command{0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}};
    gentest::PgcSpec chapters = gentest::ChainOverScenes(menus, "chapters", {"m_2"});
    chapters.category = 0x87000000u;
    // The languages differ in code, existence byte and number of chains, so units that were
    // swapped would not pass the read-back.
    spec.menus = {LanguageSpec{"en", 0x80, "English", {root}},
                  LanguageSpec{"de", 0x88, "German", {root, chapters}}};
  }
  if (scenario == kTimeMap) {
    spec.timeMaps = true;
    spec.oneSequential = {1};
  }
  gentest::FillTitleSet(vts, spec, &titles, scenario == kMenus ? &menus : nullptr);
  std::vector<gentest::PgcSpec> chains;
  for (size_t t = 0; t < spec.titles.size(); ++t) {
    chains.push_back(gentest::TitleChain(titles, spec.titles[t], static_cast<int>(t) + 1));
  }
  if (scenario == kAngles) {
    // The read-back compares against these same chains, so a chain that lost its angle marking
    // would still match. The marking is therefore checked here first.
    ASSERT_EQ(chains[0].cells.size(), 2u);
    EXPECT_EQ(chains[0].cells[0].category >> 24, 0x55u);
    EXPECT_NE(chains[0].cells[0].firstIlvuEnd, 0u);
  }
  if (scenario == kTimeMap) {
    ASSERT_NE(vts.GetTMapTab(), nullptr);
    EXPECT_EQ(vts.GetTMapTab()->GetFirstMap()->GetTimeUnit(), 1);
    EXPECT_EQ(vts.GetTMapTab()->GetFirstMap()->GetEntryCount(), 2);
    // The second map exists but is empty, so the reader also has to take a map without entries.
    EXPECT_EQ(vts.GetTMapTab()->GetFirstMap()->Next()->GetEntryCount(), 0);
  }
  // The generator's own messages are information only.
  filetest::MessageLog messages;
  // Must precede WriteVTS and the comparison, because it settles the sectors that both use.
  ASSERT_EQ(vts.LayoutIt(), 0);
  ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.dvdRoot = folder.Path();
  ASSERT_GT(gen.WriteVTS(&vts, 1), 0);
  for (const std::string& m : messages.messages) EXPECT_EQ(m.rfind("I:", 0), 0u) << m;

  const std::string dir = folder.File("VIDEO_TS");
  const std::string ifo = filetest::ReadAll(dir + "/VTS_01_0.IFO");
  // Since both files are equal, the one string serves as the raw reference in both passes.
  ASSERT_EQ(filetest::ReadAll(dir + "/VTS_01_0.BUP"), ifo);
  // From the IFO with the backup absent, then from the backup alone.
  for (const char* absent : {"VTS_01_0.BUP", "VTS_01_0.IFO"}) {
    SCOPED_TRACE(absent);
    const std::string hidden = folder.File(std::string("hidden_") + absent);
    // Moved out of VIDEO_TS, so the library cannot fall back on the other copy.
    ASSERT_EQ(std::rename((dir + "/" + absent).c_str(), hidden.c_str()), 0);
    gentest::ReaderLog log;
    // The library is handed the log's address, so the log must outlive dvd. A new log for each
    // pass keeps their messages apart.
    dvd_reader_t* dvd = DVDOpen2(&log, &log.logger, folder.Path().c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* read = ifoOpen(dvd, 1);
    // Not an ASSERT, so that the disc is still closed and the file moved back when opening fails.
    EXPECT_NE(read, nullptr) << log.All();
    // A failed check is logged and need not make ifoOpen fail, so the log is searched as well.
    EXPECT_FALSE(log.Has("CHECK_VALUE failed")) << log.All();
    if (read) {
      ExpectReadBack(*read, ifo, chains, spec);
      ifoClose(read);
    }
    DVDClose(dvd);
    // The second pass opens the backup that the first one moved away, so it has to be back in
    // place.
    ASSERT_EQ(std::rename(hidden.c_str(), (dir + "/" + absent).c_str()), 0);
  }
}

// ScenarioName supplies the last part of each test's name, as in
// ReadBackFromIfoAndFromBackup/TimeMap.
INSTANTIATE_TEST_SUITE_P(Sets, TitleSetInterop, ::testing::Values(kPlain, kMenus, kTimeMap, kAngles),
                         ScenarioName);

}  // namespace

#endif
