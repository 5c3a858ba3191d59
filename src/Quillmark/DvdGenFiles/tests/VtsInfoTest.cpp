// A title set's layout (start addresses, end addresses, sizes), its IFO
// written table by table, the VOB copies with the menu limit and the
// layer marker, and the title-set files with their list entries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileTestSupport.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "VtsInfo.h"
#include "VtsInfoMgrTab.h"
#include "support/IfoTableBuilder.h"

namespace {

using gentest::Be16;
using gentest::Be32;
using Mat = C_VtsInfoMgrTab;

// Reduces the list's two-byte characters to plain text by keeping the first byte of each pair,
// which is enough for ASCII names. An odd last byte is dropped. The cast is unchecked, so the list
// must still hold the MemoryFile that the test gave it.
std::string FsListText(const C_FsList& list) {
  const std::string& bytes = static_cast<const gentest::MemoryFile*>(list.file.get())->bytes;
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
  return text;
}

// A title set with its two VOB sets, all attached to one run. The sets are declared before vts and
// so outlive it, since vts is only handed pointers to them. Tests first read sources into the
// sets, then fill vts, then lay it out.
struct VtsInfoTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VobSet titles{"vts01_title"};
  C_VobSet menus{"vts01_menu"};
  C_VtsInfo vts{"VTS 1"};
  // Numbers the out lists, so that several reads in one test each get a file of their own.
  int lists = 0;

  void SetUp() override {
    // The file list is kept in memory, where FsListText can read it back.
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    run.fsList.directory = folder.Path();
    for (CDvdGenFilesCommon* o : std::initializer_list<CDvdGenFilesCommon*>{&titles, &menus, &vts})
      o->SetRun(&run);
    // The IFO and VOB files are written below this folder, so it has to exist before any test
    // writes them.
    ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
  }

  // One zero-filled (sparse) source per unit, one scene per unit
  // (prefix1, prefix2 ...), read into the set through an out list.
  void ReadSized(C_VobSet& set, const std::string& prefix, const std::vector<int>& sizes) {
    std::string text;
    // Running start sector of the next unit. Sizes {10, 20} give the inclusive ranges 0 to 9 and
    // 10 to 29.
    int at = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
      // File names count from 0 and scene names from 1, so s0.vob holds scene s1.
      const std::string name = folder.File(prefix + std::to_string(i) + ".vob");
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      // Sizes are given in sectors of 2048 bytes. Extending the file without writing data keeps
      // even the gigabyte sources of the limit test cheap.
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(sizes[i]) * 2048), 0);
      ::close(fd);
      set.AddVobFile(name);
      text += gentest::Row("VOBU", static_cast<int>(i) + 1, at, at + sizes[i] - 1, "CEL", 1,
                           static_cast<int>(i) + 1, prefix + std::to_string(i + 1));
      at += sizes[i];
    }
    const std::string list = folder.File("out" + std::to_string(++lists) + ".lst");
    filetest::WriteAll(list, text);
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(set.ReadOutList(list, nullptr, nullptr), 0);
  }

  // Builds one title with one chain of two programs over the scenes s1 and s2. The title set must
  // therefore have been read with the prefix "s" and two sizes before this call, and the menu set
  // with the prefix "m" when menus are wanted.
  void Fill(bool withMenus) {
    gentest::TitleSetSpec spec;
    spec.titles = {{"t1", {{"s1"}, {"s2"}}}};
    if (withMenus)
      spec.menus = {
          gentest::LanguageSpec{"en", 0x80, "English", {gentest::ChainOverScenes(menus, "root", {"m1"})}}};
    gentest::FillTitleSet(vts, spec, &titles, withMenus ? &menus : nullptr);
  }
};

TEST_F(VtsInfoTest, SetWithoutMenus) {
  ReadSized(titles, "s", {10, 20});
  Fill(false);
  filetest::MessageLog messages;
  ASSERT_EQ(vts.LayoutIt(), 0);
  // The missing menu language is only an information line; the layout still succeeds.
  EXPECT_EQ(messages.messages, std::vector<std::string>{"I:No VTS Language found"});
  const C_VtsInfoMgrTab& mat = vts.GetMgrTab();
  // A table or VOB set that the title set lacks keeps the address 0.
  for (int offset :
       {Mat::kVtsmPgciUtSa, Mat::kVtsmCAdtSa, Mat::kVtsmVobuAdmapSa, Mat::kVtsmVobsSa, Mat::kVtsTmaptSa}) {
    EXPECT_EQ(mat.GetField32(offset), 0u) << offset;
  }
  // VTSI_MAT, PTT, PGCIT, C_ADT, VOBU_ADMAP: one sector each.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vts.GetVtsiMatImage()), 12), "DVDVIDEO-VTS");
  EXPECT_EQ(mat.GetField32(Mat::kVtsPttSrptSa), 1u);
  EXPECT_EQ(mat.GetField32(Mat::kVtsPgcitSa), 2u);
  EXPECT_EQ(mat.GetField32(Mat::kVtsCAdtSa), 3u);
  EXPECT_EQ(mat.GetField32(Mat::kVtsVobuAdmapSa), 4u);
  // The five tables take sectors 0 to 4, so the title VOBS start at sector 5, while VTSI_EA names
  // the last sector of the IFO, 4.
  EXPECT_EQ(mat.GetField32(Mat::kVtsttVobsSa), 5u);
  EXPECT_EQ(mat.GetField32(Mat::kVtsiEa), 4u);
  // End addresses are inclusive: 5 IFO sectors, 30 title sectors and 5 backup sectors make 40, and
  // the last one is 39.
  EXPECT_EQ(mat.GetField32(Mat::kVtsEa), 5u + 30 + 5 - 1);
  EXPECT_EQ(vts.GetIfoSize(), 5 * 2048);
  // The IFO is counted twice, once for itself and once for its backup: 30 + 2 * 5 = 40.
  EXPECT_EQ(vts.GetVtsSectors(), 30 + 2 * 5);
}

// Menu VOBS of 100 sectors and title VOBS of 1000: the VOB sets follow
// the IFO, and the backup follows the title VOBS.
TEST_F(VtsInfoTest, AddressesWithMenusAndTimeMaps) {
  // The sets are read first because the chain and the tables below are built over their scenes.
  ReadSized(menus, "m", {100});
  ReadSized(titles, "s", {400, 600});
  gentest::TitleSetSpec spec;
  spec.titles = {{"t1", {{"s1"}, {"s2"}}}};
  spec.menus = {
      gentest::LanguageSpec{"en", 0x80, "English", {gentest::ChainOverScenes(menus, "root", {"m1"})}}};
  spec.timeMaps = true;
  gentest::FillTitleSet(vts, spec, &titles, &menus);
  filetest::MessageLog messages;
  ASSERT_EQ(vts.LayoutIt(), 0);
  EXPECT_TRUE(messages.messages.empty());
  const C_VtsInfoMgrTab& mat = vts.GetMgrTab();
  // With menus and time maps there are nine one-sector tables in sectors 0 to 8. The menu VOBS
  // take 9 to 108, the title VOBS 109 to 1108 and the backup 1109 to 1117, which is the value
  // expected for VTS_EA.
  const struct {
    int offset;
    unsigned value;
  } expected[] = {
      {Mat::kVtsPttSrptSa, 1},  {Mat::kVtsPgcitSa, 2},     {Mat::kVtsmPgciUtSa, 3},
      {Mat::kVtsTmaptSa, 4},    {Mat::kVtsmCAdtSa, 5},     {Mat::kVtsmVobuAdmapSa, 6},
      {Mat::kVtsCAdtSa, 7},     {Mat::kVtsVobuAdmapSa, 8}, {Mat::kVtsmVobsSa, 9},
      {Mat::kVtsttVobsSa, 109}, {Mat::kVtsiEa, 8},         {Mat::kVtsEa, 9 + 1100 + 9 - 1},
  };
  // The offset is printed on failure, since the loop would not otherwise show which field was
  // wrong.
  for (const auto& e : expected) EXPECT_EQ(mat.GetField32(e.offset), e.value) << e.offset;
  EXPECT_EQ(vts.GetVtsSectors(), 1100 + 2 * 9);

  // Each table is written at its address.
  gentest::MemoryFile file;
  EXPECT_GT(vts.Write(file), 0);
  ASSERT_EQ(file.bytes.size(), 9u * 2048);
  EXPECT_EQ(file.bytes.substr(0, 12), "DVDVIDEO-VTS");
  EXPECT_EQ(Be16(file.bytes, 1 * 2048), 1u);            // one title
  EXPECT_EQ(Be16(file.bytes, 2 * 2048), 1u);            // one chain
  // The language code is not at the start of its table but 8 bytes in.
  EXPECT_EQ(file.bytes.substr(3 * 2048 + 8, 2), "en");  // one language
  EXPECT_EQ(Be16(file.bytes, 4 * 2048), 1u);            // one time map
  EXPECT_EQ(Be16(file.bytes, 5 * 2048), 1u);            // one menu VOB
  // This table starts with its own inclusive end address: a four-byte field plus four bytes for
  // each unit, less one. One unit gives 7, and the two title units below give 11.
  EXPECT_EQ(Be32(file.bytes, 6 * 2048), 4u + 4 - 1);    // one menu unit
  EXPECT_EQ(Be16(file.bytes, 7 * 2048), 1u);            // one title VOB
  EXPECT_EQ(Be32(file.bytes, 8 * 2048), 4u + 8 - 1);    // two title units
}

// Nothing is read or filled here, so vts has no title VOB set. The layout and the IFO size fail
// with -1, but the sector count answers 0, so callers cannot test it for a negative value.
TEST_F(VtsInfoTest, WithoutTitleVobs) {
  filetest::MessageLog messages;
  EXPECT_EQ(vts.LayoutIt(), -1);
  EXPECT_EQ(vts.GetIfoSize(), -1);
  EXPECT_EQ(vts.GetVtsSectors(), 0);
  // The log collects the messages of the three calls above in order. The two "VOB is needed" lines
  // differ only in the capital T, and both are matched as they are emitted.
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"I:No VTS Language found", "E:VOB is needed in VTS Title.",
                                      "E:VOB is needed in VTS title.", "E:No video found. (Name: VTS 1)"}));
}

TEST_F(VtsInfoTest, WriteLogLines) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  ReadSized(titles, "s", {10, 20});
  Fill(false);
  // Removing the chain table after filling leaves four tables, hence the 8192 bytes in the log and
  // the four sectors in the file, and it brings out the "No PGC in Title" line.
  vts.SetPgcInfoTab(nullptr);
  ASSERT_EQ(vts.LayoutIt(), 0);
  gentest::MemoryFile file;
  EXPECT_EQ(vts.Write(file), 2048);  // the PTT's padded bytes; the rest add 0
  EXPECT_EQ(file.bytes.size(), 4u * 2048);
  // The log has to be closed before it is read, and it is opened again below for the second set.
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  for (const char* line : {"Video Title Set Information (VTS 1): size=8192\n", "** No PGC in Title.\n",
                           "** No PGC in Menu.\n", "** No Video Object in Menu.\n", "\nTitle "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Without a title set the message keeps its typo ("Tile").
  C_VtsInfo empty{"VTS 2"};
  empty.SetRun(&run);
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  filetest::MessageLog messages;
  gentest::MemoryFile none;
  // Writing a set that was never filled or laid out is not an error; only the log tells what it
  // lacks.
  EXPECT_GE(empty.Write(none), 0);
  CloseLayoutLog(run.layoutLog);
  EXPECT_NE(filetest::ReadAll(log).find("** No Video Object in Tile.\n"), std::string::npos);
}

// The limit is exclusive: 524288 sectors of 2048 bytes are exactly 1 GiB and are refused, while
// 524287 pass. The result counts the sectors copied, so the accepted case returns 524287 menu
// sectors plus the one title sector.
TEST_F(VtsInfoTest, MenuVobsLimit) {
  struct Case {
    int sectors;
    int result;
  };
  for (const Case& c : {Case{524287, 524287 + 1}, Case{524288, -1}}) {
    C_VobSet big{"vts01_menu"};
    big.SetRun(&run);
    // The sector count is part of the prefix, so the two cases use separate source files.
    ReadSized(big, "m" + std::to_string(c.sectors) + "_", {c.sectors});
    C_VobSet small{"vts01_title"};
    small.SetRun(&run);
    ReadSized(small, "s" + std::to_string(c.sectors) + "_", {1});
    C_VtsInfo set{"VTS 1"};
    set.SetRun(&run);
    // WriteVobs needs only the two VOB sets; no tables are filled and no layout is made here.
    set.SetMenuVobSet(&big);
    set.SetTitleVobSet(&small);
    ::unlink(folder.File("VIDEO_TS/VTS_01_0.VOB").c_str());
    filetest::MessageLog messages;
    // The number put into the name pattern is 0 for the menu file and counts from 1 for the title
    // files.
    EXPECT_EQ(set.WriteVobs(folder.Path(), "VTS_01_%d.VOB"), c.result);
    if (c.result < 0) {
      EXPECT_EQ(messages.messages, (std::vector<std::string>{
                                       "I:Creating VTS<VTS 1> Menu",
                                       "E:VTS Menu(VTSM_VOBS) must be less than 524288Blocks(1GB), but this "
                                       "scenario's VTSM_VOBS size is <524288> Blocks \n"}));
      // The accepted case leaves a file of this name behind. It is unlinked before each case, so
      // this check shows that the refused menu created none.
      EXPECT_FALSE(filetest::Exists(folder.File("VIDEO_TS/VTS_01_0.VOB")));
    } else {
      EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_0.VOB")), 524287LL * 2048);
      EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_1.VOB")), 2048);
      // One title sector fits in a single file, so no second title file may appear.
      EXPECT_FALSE(filetest::Exists(folder.File("VIDEO_TS/VTS_01_2.VOB")));
    }
  }
}

// Each case lays out a fresh title set of 30 sectors and compares the complete list text. Scene t2
// starts after the ten sectors of t1, so a layer there is marked ":10" on the VOB entry. A layer
// at the start of the set is marked ":0" on the IFO entry instead.
TEST_F(VtsInfoTest, TitleSetFilesAndListEntries) {
  struct Case {
    bool atStart;
    std::string scene;
    const char* ifoExtra;
    const char* vobExtra;
  };
  const Case cases[] = {
      {true, "t1", ":0", ""},    // the layer at the set's first scene
      {false, "t2", "", ":10"},  // inside the title VOBS
      {false, "", "", ""},
  };
  for (const Case& c : cases) {
    C_VobSet set{"vts01_title"};
    set.SetRun(&run);
    ReadSized(set, "t", {10, 20});
    C_VtsInfo info{"VTS 1"};
    info.SetRun(&run);
    gentest::TitleSetSpec spec;
    spec.titles = {{"t1", {{"t1"}, {"t2"}}}};
    gentest::FillTitleSet(info, spec, &set, nullptr);
    // The 1 shows up as the second pair of digits in the VOB's field only; the IFO and its backup
    // keep zeros there. The key text is on all three lines.
    info.GetTitleCopyManagement().SetCpSec(1);
    info.GetTitleCopyManagement().SetKeyText("key", 3);
    info.SetLayerScene(c.scene);
    // The domain is set in every case, so the last one shows that without a scene there is no
    // marker.
    info.SetLayerDomain(C_VtsInfo::kLayerInTitle);
    info.SetLayerAtStart(c.atStart);
    ASSERT_EQ(info.LayoutIt(), 0);
    // A new list for each case, so the comparison below sees only the three entries of this one.
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    CDvdGenFiles gen;
    gen.SetRun(&run);
    gen.dvdRoot = folder.Path();
    const int written = gen.WriteVTS(&info, 1);
    // The result mixes units: 30 is the title VOBS in sectors, the rest is bytes. It is also less
    // than the files hold, as the IFO alone has 5 * 2048 bytes, so it must not be used as a size.
    EXPECT_EQ(written, 2 * (2048 + 2048) + 30);
    const std::string ifo = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_0.IFO"));
    EXPECT_EQ(ifo.size(), 5u * 2048);
    EXPECT_EQ(filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_0.BUP")), ifo);
    EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_1.VOB")), 30 * 2048);
    const std::string root = folder.Path();
    // Builds one list entry: the path on disk, the path on the disc with backslashes, the copy
    // field with the key text, and the layer marker, which may be empty.
    const auto line = [&](const std::string& name, const std::string& field, const std::string& extra) {
      return "f    \"" + root + "/VIDEO_TS/" + name + "\"    \"\\VIDEO_TS\\" + name + "\"   0  " + field +
             "  " + extra + "\n";
    };
    // The entries stand in disc order, with the backup after the title VOB.
    EXPECT_EQ(FsListText(run.fsList), line("VTS_01_0.IFO", "0000000000000000,key", c.ifoExtra) +
                                          line("VTS_01_1.VOB", "0001000000000000,key", c.vobExtra) +
                                          line("VTS_01_0.BUP", "0000000000000000,key", ""));
  }
}

// One laid-out title set serves both failures, so the first failed write must leave it fit for the
// second.
TEST_F(VtsInfoTest, WriteVtsFailures) {
  ReadSized(titles, "s", {10, 20});
  Fill(false);
  ASSERT_EQ(vts.LayoutIt(), 0);
  CDvdGenFiles gen;
  gen.SetRun(&run);
  {
    gen.dvdRoot = folder.File("missing");
    filetest::MessageLog messages;
    EXPECT_LT(gen.WriteVTS(&vts, 1), 0);
    // The message is matched as emitted, including the spelling "VriteVTS".
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"E:VriteVTS: Open failed. (File: " + folder.File("missing") +
                                       "/VIDEO_TS/VTS_01_0.IFO)\n"});
  }
  {
    // A folder in the backup's place.
    gen.dvdRoot = folder.Path();
    // A file cannot be created where a folder of the same name exists, so the IFO is written but
    // its copy fails.
    ASSERT_EQ(::mkdir(folder.File("VIDEO_TS/VTS_01_0.BUP").c_str(), 0700), 0);
    filetest::MessageLog messages;
    EXPECT_EQ(gen.WriteVTS(&vts, 1), -1);
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"E:VTS_01_0.IFO could not be copied to VTS_01_0.BUP"});
    // A failed backup leaves no title VOB behind, although its source was available.
    EXPECT_FALSE(filetest::Exists(folder.File("VIDEO_TS/VTS_01_1.VOB")));
  }
}

}  // namespace
