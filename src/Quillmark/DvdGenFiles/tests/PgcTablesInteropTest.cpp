// A title set's IFO assembled by hand from our tables (VTSI_MAT, the
// part-of-title table, a PGCIT of chains with commands, programs, cells
// and colours, a PGCI_UT of two languages and the address tables of VOBs
// made by the multiplexer) is opened by libdvdread without a complaint,
// and every field it reads back is the one the builder filled.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

TEST(PgcTablesInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#else

#include <dvdread/ifo_read.h>

#include "../../../Tressary/tests/MuxProfileGuard.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "MenuPgciUnitTab.h"
#include "PgcInfoTab.h"
#include "PttTabInfo.h"
#include "VtsInfoMgrTab.h"
#include "support/IfoTableBuilder.h"
#include "support/MuxedVobSets.h"

namespace {

using gentest::Command;
using gentest::LanguageSpec;
using gentest::PgcSpec;

int Sectors(int bytes) { return (bytes + 2047) / 2048; }

// What libdvdread read of one chain equals its description.
void ExpectChain(const pgc_t& pgc, const PgcSpec& spec) {
  ASSERT_EQ(pgc.nr_of_programs, spec.programs.size());
  ASSERT_EQ(pgc.nr_of_cells, spec.cells.size());
  EXPECT_EQ(pgc.playback_time.hour, spec.time[0]);
  EXPECT_EQ(pgc.playback_time.frame_u, spec.time[3]);
  EXPECT_EQ(pgc.next_pgc_nr, spec.next);
  EXPECT_EQ(pgc.prev_pgc_nr, spec.previous);
  EXPECT_EQ(pgc.goup_pgc_nr, spec.goUp);
  EXPECT_EQ(pgc.pg_playback_mode, spec.playbackMode);
  EXPECT_EQ(pgc.still_time, spec.stillTime);
  for (size_t i = 0; i < spec.audioControl.size(); ++i) EXPECT_EQ(pgc.audio_control[i], spec.audioControl[i]);
  for (size_t i = 0; i < spec.subpictureControl.size(); ++i) {
    EXPECT_EQ(pgc.subp_control[i], spec.subpictureControl[i]);
  }
  for (size_t i = 0; i < 16; ++i) {
    const uint32_t expected =
        i < spec.colors.size()
            ? static_cast<uint32_t>(spec.colors[i].y << 16 | spec.colors[i].cr << 8 | spec.colors[i].cb)
            : 0u;
    EXPECT_EQ(pgc.palette[i], expected) << i;
  }
  const size_t commands = spec.pre.size() + spec.post.size() + spec.cellCommands.size();
  if (commands > 0) {
    ASSERT_NE(pgc.command_tbl, nullptr);
    ASSERT_EQ(pgc.command_tbl->nr_of_pre, spec.pre.size());
    ASSERT_EQ(pgc.command_tbl->nr_of_post, spec.post.size());
    ASSERT_EQ(pgc.command_tbl->nr_of_cell, spec.cellCommands.size());
    const auto same = [](const vm_cmd_t& read, const Command& c) {
      return std::equal(c.begin(), c.end(), read.bytes);
    };
    for (size_t i = 0; i < spec.pre.size(); ++i) EXPECT_TRUE(same(pgc.command_tbl->pre_cmds[i], spec.pre[i]));
    for (size_t i = 0; i < spec.post.size(); ++i)
      EXPECT_TRUE(same(pgc.command_tbl->post_cmds[i], spec.post[i]));
    for (size_t i = 0; i < spec.cellCommands.size(); ++i) {
      EXPECT_TRUE(same(pgc.command_tbl->cell_cmds[i], spec.cellCommands[i]));
    }
  } else {
    EXPECT_EQ(pgc.command_tbl_offset, 0);
  }
  for (size_t p = 0; p < spec.programs.size(); ++p) EXPECT_EQ(pgc.program_map[p], spec.programs[p]);
  for (size_t n = 0; n < spec.cells.size(); ++n) {
    const gentest::CellSpec& c = spec.cells[n];
    const cell_playback_t& read = pgc.cell_playback[n];
    EXPECT_EQ(read.block_mode, c.category >> 30);
    EXPECT_EQ(read.block_type, (c.category >> 28) & 3);
    EXPECT_EQ(read.interleaved, (c.category >> 26) & 1);
    EXPECT_EQ(read.cell_cmd_nr, c.category & 0xFF);
    EXPECT_EQ(read.first_sector, c.firstVobuStart);
    EXPECT_EQ(read.first_ilvu_end_sector, c.firstIlvuEnd);
    EXPECT_EQ(read.last_vobu_start_sector, c.lastVobuStart);
    EXPECT_EQ(read.last_sector, c.lastVobuEnd);
    EXPECT_EQ(pgc.cell_position[n].vob_id_nr, c.vobId);
    EXPECT_EQ(pgc.cell_position[n].cell_nr, c.cellId);
  }
}

TEST(PgcTablesInterop, HandMadeTitleSetIsReadBack) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::MessageLog messages;
  filetest::TempFolder folder;
  CGenFilesRun run;
  run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());

  C_VobSet titles{"vts01_title"};
  titles.SetRun(&run);
  gentest::MuxedTracks tracks(folder);
  ASSERT_EQ(tracks.Add(titles, "a", muxrun::kNtsc, 60, {0, 30}), "");
  ASSERT_EQ(tracks.Add(titles, "b", muxrun::kNtsc, 45, {0}), "");

  // Title 1 over both cells of track a with commands; title 2 over track b.
  PgcSpec first = gentest::ChainOverScenes(titles, "title1", {"a_1", "a_2"});
  ASSERT_EQ(first.cells.size(), 2u);
  first.category = 0x81000000u;
  first.time = {0x00, 0x00, 0x02, 0xC0};
  first.next = 2;
  first.playbackMode = 0;
  first.colors = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240}};
  first.pre = {Command{0x71, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00}};
  first.post = {Command{0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
  first.cellCommands = {Command{0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
  first.cells[1].category |= 1;  // the cell command
  PgcSpec second = gentest::ChainOverScenes(titles, "title2", {"b_1"});
  ASSERT_EQ(second.cells.size(), 1u);
  second.category = 0x82000000u;
  second.previous = 1;
  second.stillTime = 0xFF;
  const std::vector<PgcSpec> chains = {first, second};

  PgcSpec root;
  root.name = "root";
  root.category = 0x83000000u;
  root.pre = {Command{0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}};
  PgcSpec chapters = root;
  chapters.name = "chapters";
  chapters.category = 0x87000000u;
  const std::vector<LanguageSpec> languages = {LanguageSpec{"en", 0x80, "English", {root}},
                                               LanguageSpec{"fr", 0x88, "French", {root, chapters}}};

  C_VtsInfoMgrTab mat;
  C_PttTabInfo ptt;
  C_PgcInfoTab pgcit;
  C_MenuPgciUnitTab menus;
  for (CDvdGenFilesCommon* table : std::initializer_list<CDvdGenFilesCommon*>{&mat, &ptt, &pgcit, &menus}) {
    table->SetRun(&run);
  }
  gentest::FillPttTable(ptt, {2, 1});
  pgcit.domain = 3;
  gentest::FillPgcTable(pgcit, chains);
  gentest::FillMenuTable(menus, languages);

  // Start addresses in sectors, each table padded to its sector.
  const int pttSa = 1;
  const int pgcitSa = pttSa + Sectors(ptt.GetSize());
  const int menusSa = pgcitSa + Sectors(pgcit.GetSize());
  const int cadtSa = menusSa + Sectors(menus.GetSize());
  const int admapSa = cadtSa + Sectors(titles.GetCAdtSize());
  const int ifoSectors = admapSa + Sectors(titles.GetVobuAdmapSize());
  std::copy_n("DVDVIDEO-VTS", 12, mat.GetImage());
  mat.SetField32(C_VtsInfoMgrTab::kVtsPttSrptSa, pttSa);
  mat.SetField32(C_VtsInfoMgrTab::kVtsPgcitSa, pgcitSa);
  mat.SetField32(C_VtsInfoMgrTab::kVtsmPgciUtSa, menusSa);
  mat.SetField32(C_VtsInfoMgrTab::kVtsCAdtSa, cadtSa);
  mat.SetField32(C_VtsInfoMgrTab::kVtsVobuAdmapSa, admapSa);
  mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, ifoSectors);
  mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, ifoSectors - 1);
  mat.SetField32(C_VtsInfoMgrTab::kVtsEa, 2 * ifoSectors + titles.GetTotalSectors() - 1);
  mat.GetImage()[C_VtsInfoMgrTab::kVtsmVAtr] = 0x40;
  mat.GetImage()[C_VtsInfoMgrTab::kVtsVAtr] = 0x40;

  gentest::MemoryFile ifo;
  ASSERT_EQ(mat.Write(ifo), 0);
  ASSERT_EQ(ptt.Write(ifo), 2048);
  ASSERT_EQ(pgcit.WriteWithAlign(ifo), Sectors(pgcit.GetSize()) * 2048);
  ASSERT_EQ(menus.Write(ifo), Sectors(menus.GetSize()) * 2048);
  ASSERT_EQ(titles.WriteAddressTables(ifo), 0);
  ASSERT_EQ(ifo.bytes.size(), static_cast<size_t>(ifoSectors) * 2048);
  for (const std::string& m : messages.messages) EXPECT_EQ(m.rfind("I:", 0), 0u) << m;

  const std::string videoTs = folder.File("VIDEO_TS");
  ASSERT_EQ(::mkdir(videoTs.c_str(), 0700), 0);
  filetest::WriteAll(videoTs + "/VTS_01_0.IFO", ifo.bytes);
  const int isTitle = 1;
  ASSERT_EQ(titles.WriteVobFiles(videoTs, "VTS_01_%d.VOB", &isTitle, "", ""), titles.GetTotalSectors());

  gentest::ReaderLog log;
  dvd_reader_t* dvd = DVDOpen2(&log, &log.callbacks, folder.Path().c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* read = ifoOpen(dvd, 1);
  ASSERT_NE(read, nullptr) << log.All();
  EXPECT_FALSE(log.Has("CHECK_VALUE failed")) << log.All();

  EXPECT_EQ(read->vtsi_mat->vtsi_last_sector, static_cast<uint32_t>(ifoSectors - 1));
  EXPECT_EQ(read->vtsi_mat->vtstt_vobs, static_cast<uint32_t>(ifoSectors));
  ASSERT_NE(read->vts_ptt_srpt, nullptr);
  ASSERT_EQ(read->vts_ptt_srpt->nr_of_srpts, 2);
  const int chaptersOf[] = {2, 1};
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(read->vts_ptt_srpt->title[t].nr_of_ptts, chaptersOf[t]);
    for (int k = 0; k < chaptersOf[t]; ++k) {
      EXPECT_EQ(read->vts_ptt_srpt->title[t].ptt[k].pgcn, t + 1);
      EXPECT_EQ(read->vts_ptt_srpt->title[t].ptt[k].pgn, k + 1);
    }
  }
  ASSERT_NE(read->vts_pgcit, nullptr);
  ASSERT_EQ(read->vts_pgcit->nr_of_pgci_srp, chains.size());
  for (size_t i = 0; i < chains.size(); ++i) {
    SCOPED_TRACE(chains[i].name);
    EXPECT_EQ(read->vts_pgcit->pgci_srp[i].entry_id, chains[i].category >> 24);
    ExpectChain(*read->vts_pgcit->pgci_srp[i].pgc, chains[i]);
  }
  ASSERT_NE(read->pgci_ut, nullptr);
  ASSERT_EQ(read->pgci_ut->nr_of_lus, languages.size());
  for (size_t l = 0; l < languages.size(); ++l) {
    SCOPED_TRACE(languages[l].code);
    const pgci_lu_t& lu = read->pgci_ut->lu[l];
    EXPECT_EQ(lu.lang_code, languages[l].code[0] << 8 | languages[l].code[1]);
    EXPECT_EQ(lu.exists, languages[l].existence);
    ASSERT_NE(lu.pgcit, nullptr);
    ASSERT_EQ(lu.pgcit->nr_of_pgci_srp, languages[l].chains.size());
    for (size_t i = 0; i < languages[l].chains.size(); ++i) {
      EXPECT_EQ(lu.pgcit->pgci_srp[i].entry_id, languages[l].chains[i].category >> 24);
      ExpectChain(*lu.pgcit->pgci_srp[i].pgc, languages[l].chains[i]);
    }
  }
  ASSERT_NE(read->vts_c_adt, nullptr);
  EXPECT_EQ(read->vts_c_adt->nr_of_vobs, 2);
  ASSERT_NE(read->vts_vobu_admap, nullptr);
  EXPECT_EQ(static_cast<int>((read->vts_vobu_admap->last_byte + 1 - 4) / 4), titles.GetVobuCount());
  ifoClose(read);
  DVDClose(dvd);
}

}  // namespace

#endif
