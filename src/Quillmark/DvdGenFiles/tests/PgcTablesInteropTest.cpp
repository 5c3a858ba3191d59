// A title set's IFO assembled by hand from our tables (VTSI_MAT, the
// part-of-title table, a PGCIT of chains with commands, programs, cells
// and colours, a PGCI_UT of two languages and the address tables of VOBs
// made by the multiplexer) is opened by libdvdread without a complaint,
// and every field it reads back is the one the builder filled.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// A build without libdvdread still has a test under this suite name: the macro gets a constant
// false, so nothing of the table building below is compiled or run.
TEST(PgcTablesInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/ifo_read.h>

#include "MuxProfileGuard.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "MenuPgciUnitTab.h"
#include "PgcInfoTab.h"
#include "PttTabInfo.h"
#include "VtsInfoMgrTab.h"
#include "support/IfoTableBuilder.h"
#include "support/MuxedVobSets.h"
#include "support/ReaderChecks.h"

namespace {

using gentest::Command;
using gentest::ExpectChain;
using gentest::LanguageSpec;
using gentest::PgcSpec;

// Rounds a byte count up to whole 2048-byte sectors: 1 and 2048 both give 1, 2049 gives 2, and 0
// gives 0.
int Sectors(int bytes) { return (bytes + 2047) / 2048; }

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
  // Its second cell where a GOP starts (ffmpeg's open GOPs of 15 begin two
  // pictures before each I-picture), so that no cell moves.
  ASSERT_EQ(tracks.Add(titles, "a", muxrun::kNtsc, 60, {0, 28}), "");
  ASSERT_EQ(tracks.Add(titles, "b", muxrun::kNtsc, 45, {0}), "");

  // Title 1 over both cells of track a with commands; title 2 over track b.
  PgcSpec first = gentest::ChainOverScenes(titles, "title1", {"a_1", "a_2"});
  // The second cell is indexed further down, so the test has to stop here if the scene lookup gave
  // another number of cells.
  ASSERT_EQ(first.cells.size(), 2u);
  first.category = 0x81000000u;
  // BCD hours, minutes, seconds, then a frame byte whose top two bits give the rate: 0xC0 is 30
  // frames a second and frame 0. Two seconds are the 60 frames of track a.
  first.time = {0x00, 0x00, 0x02, 0xC0};
  // Chain numbers count from 1, so this 2 names the second chain, and that chain's previous link
  // of 1 points back here.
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
  // The existence byte has to agree with the menus listed: 0x80 announces a root menu, and 0x88
  // adds the chapter menu bit 0x08 for French, which alone carries the second chain.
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
  // Sector 0 belongs to the VTSI_MAT. Each start is the previous start plus that table's rounded
  // size, so this order must stay the same as the order of the writes below.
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
  // There are no menu VOBs, so the title VOBs follow the IFO directly; the count of IFO sectors is
  // also the first sector after it.
  mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, ifoSectors);
  mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, ifoSectors - 1);
  // A title set ends with a backup copy of its IFO, hence the doubled count. With 6 IFO sectors
  // and 100 VOB sectors the last sector is 2 * 6 + 100 - 1 = 111.
  mat.SetField32(C_VtsInfoMgrTab::kVtsEa, 2 * ifoSectors + titles.GetTotalSectors() - 1);
  // The top two bits, 01, mean MPEG-2, and the two zero bits after them mean NTSC, matching the
  // tracks made above.
  mat.GetImage()[C_VtsInfoMgrTab::kVtsmVAtr] = 0x40;
  mat.GetImage()[C_VtsInfoMgrTab::kVtsVAtr] = 0x40;

  gentest::MemoryFile ifo;
  ASSERT_EQ(mat.Write(ifo), 0);
  // Two titles with three parts in total fit in one sector, so the padded size can be a plain
  // 2048.
  ASSERT_EQ(ptt.Write(ifo), 2048);
  ASSERT_EQ(pgcit.WriteWithAlign(ifo), Sectors(pgcit.GetSize()) * 2048);
  ASSERT_EQ(menus.Write(ifo), Sectors(menus.GetSize()) * 2048);
  ASSERT_EQ(titles.WriteAddressTables(ifo), 0);
  // Proves that the start addresses stored in the VTSI_MAT before writing agree with what was
  // really written: a table that grew or moved would change the total.
  ASSERT_EQ(ifo.bytes.size(), static_cast<size_t>(ifoSectors) * 2048);
  for (const std::string& m : messages.messages) EXPECT_EQ(m.rfind("I:", 0), 0u) << m;

  const std::string videoTs = folder.File("VIDEO_TS");
  ASSERT_EQ(::mkdir(videoTs.c_str(), 0700), 0);
  filetest::WriteAll(videoTs + "/VTS_01_0.IFO", ifo.bytes);
  const int isTitle = 1;
  ASSERT_EQ(titles.WriteVobFiles(videoTs, "VTS_01_%d.VOB", &isTitle, "", ""), titles.GetTotalSectors());

  gentest::ReaderLog log;
  dvd_reader_t* dvd = DVDOpen2(&log, &log.logger, folder.Path().c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* read = ifoOpen(dvd, 1);
  ASSERT_NE(read, nullptr) << log.All();
  // libdvdread logs a failed value check and may still return a handle, so a non-null result alone
  // would not show that the tables are accepted.
  EXPECT_FALSE(log.Has("CHECK_VALUE failed")) << log.All();

  EXPECT_EQ(read->vtsi_mat->vtsi_last_sector, static_cast<uint32_t>(ifoSectors - 1));
  EXPECT_EQ(read->vtsi_mat->vtstt_vobs, static_cast<uint32_t>(ifoSectors));
  ASSERT_NE(read->vts_ptt_srpt, nullptr);
  ASSERT_EQ(read->vts_ptt_srpt->nr_of_srpts, 2);
  const int chaptersOf[] = {2, 1};
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(read->vts_ptt_srpt->title[t].nr_of_ptts, chaptersOf[t]);
    for (int k = 0; k < chaptersOf[t]; ++k) {
      // Title t plays chain t + 1 alone, and its parts are that chain's programs in order: title 1
      // gives (1,1) and (1,2), title 2 gives (2,1).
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
    // The two letters are packed high byte first, so "en" reads back as 0x656E.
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
  // last_byte is the offset of the table's final byte, counted from its 4-byte header, and each
  // entry takes 4 bytes. Three units end at byte 15, and (15 + 1 - 4) / 4 = 3.
  EXPECT_EQ(static_cast<int>((read->vts_vobu_admap->last_byte + 1 - 4) / 4), titles.GetVobuCount());
  // The IFO handle was opened through the reader, so it is closed first.
  ifoClose(read);
  DVDClose(dvd);
}

}  // namespace

#endif
