// The video manager: the layout of its tables and menu VOBs (with the gap
// before the backup and the first title set's sector), the IFO it writes,
// VIDEO_TS.IFO/.BUP/.VOB with their list entries, and the 1 GiB limit of
// the menu VOBs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "support/VmgFixture.h"

namespace {

using gentest::Be32;

// A table of size bytes built elsewhere, whose own layout answers status.
class BlobTable : public CIfoTable {
 public:
  // The status lets a test make this one table's layout fail while its size stays valid.
  BlobTable(int size, int status = 0) : mSize(size), mStatus(status) {}
  int GetSize() const override { return mSize; }
  int SetAddress() override { return mStatus; }
  int Write(MFile& file) override {
    const std::string bytes(static_cast<size_t>(mSize), '\x5A');
    return file.FWrite(bytes.data(), mSize);
  }

 private:
  int mSize;
  int mStatus;
};

// The video manager's tables over two title sets of 1000 sectors.
struct VmgInfoTest : gentest::VmgFixture {
  // Each title set answers 1000 sectors, which puts the second one exactly 1000 after the first.
  // The callback has to be set before LayoutIt asks for it.
  void Basic(C_VmgInfo& vmg, bool firstPlay = false) {
    VmgFixture::Basic(vmg, 2, firstPlay);
    vmg.GetTitleSearchPointers()->SetVtsSectors([](int) { return 1000; });
  }
};

TEST_F(VmgInfoTest, Layouts) {
  struct Case {
    const char* name;
    bool firstPlay, menuPgci, parental, text;
    int menuSectors;  // 0: no menu VOB set
    int ifoSectors;
    // TT_SRPT, VMGM_PGCI_UT, PTL_MAIT, VTS_ATRT, TXTDT_MG, C_ADT, VOBU_ADMAP, VOBS
    std::array<uint32_t, 8> starts;
    uint32_t vmgEa;
  };
  // Sector 0 holds the management table, and a start of 0 means the table is absent. The text of
  // 3000 bytes takes two sectors, 4 and 5, which makes that IFO 6 sectors long. The last column
  // adds the IFO, the menu VOBs, the gap of 16 and the backup, less one: 2 * 3 + 16 - 1 = 21
  // without menus, and 5 + 200 + 16 + 5 - 1 = 225 with the menu VOBs only.
  const Case cases[] = {
      {"no menus", false, false, false, false, 0, 3, {1, 0, 0, 2, 0, 0, 0, 0}, 2 * 3 + 16 - 1},
      {"first play, parental, text", true, false, true, true, 0, 6, {1, 0, 2, 3, 4, 0, 0, 0}, 2 * 6 + 16 - 1},
      {"menu VOBs only", false, false, false, false, 200, 5, {1, 0, 0, 2, 0, 3, 4, 5}, 5 + 200 + 16 + 5 - 1},
      {"menus", false, true, false, false, 200, 6, {1, 2, 0, 3, 0, 4, 5, 6}, 6 + 200 + 16 + 6 - 1},
  };
  // Must keep the order of the starts column, since both are walked with the same index.
  const int offsets[8] = {C_VmgInfoMgrTab::kTtSrptSa,        C_VmgInfoMgrTab::kVmgmPgciUtSa,
                          C_VmgInfoMgrTab::kPtlMaitSa,       C_VmgInfoMgrTab::kVtsAtrtSa,
                          C_VmgInfoMgrTab::kTxtdtMgSa,       C_VmgInfoMgrTab::kVmgmCAdtSa,
                          C_VmgInfoMgrTab::kVmgmVobuAdmapSa, C_VmgInfoMgrTab::kVmgmVobsSa};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C_VmgInfo vmg;
    Basic(vmg, c.firstPlay);
    if (c.menuPgci) vmg.SetMenuPgciUnits(std::make_unique<BlobTable>(100));
    if (c.parental) vmg.SetParentalManagement(gentest::MakeParental(vmg, {"us"}, 2));
    if (c.text) vmg.SetTextData(std::make_unique<BlobTable>(3000));
    C_VobSet localMenus{"volMgr_menu"};
    if (c.menuSectors > 0) {
      localMenus.SetRun(&run);
      ASSERT_TRUE(gentest::ReadSizedSet(localMenus, folder.Path(), "m", {c.menuSectors}));
      vmg.SetMenuVobSet(&localMenus);
    }
    ASSERT_EQ(vmg.LayoutIt(), 0);
    EXPECT_EQ(vmg.GetIfoSize(), c.ifoSectors * 2048);
    const C_VmgInfoMgrTab& mat = *vmg.GetVmgiMat();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mat.GetField32(offsets[i]), c.starts[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(mat.GetField32(C_VmgInfoMgrTab::kVmgiEa), static_cast<uint32_t>(c.ifoSectors - 1));
    EXPECT_EQ(mat.GetField32(C_VmgInfoMgrTab::kVmgEa), c.vmgEa);
    // This is a byte offset and not a sector. It lies inside sector 0, so a first play chain adds
    // no sector to the IFO.
    EXPECT_EQ(mat.GetField32(C_VmgInfoMgrTab::kFpPgciSa), c.firstPlay ? 0x400u : 0u);
    // The first title set begins right after the video manager.
    const C_TTSRP* first = vmg.GetTitleSearchPointers()->GetFirstEntry();
    // Without menus the video manager ends at sector 21, so the title sets start at 22 and 1022.
    EXPECT_EQ(first->GetStartSector(), c.vmgEa + 1);
    EXPECT_EQ(first->Next()->GetStartSector(), c.vmgEa + 1 + 1000);
    if (c.parental) {
      // The low byte of the country's offset into the table: 8 bytes of header and one search
      // pointer of 8 bytes give 16.
      EXPECT_EQ(vmg.GetParentalManagement()->GetFirstCountry()->GetSearchPointer()[5], 16);
    }

    // The IFO written: every table padded to its sector. The result counts
    // the tables and their padding, not the menus' address tables.
    gentest::MemoryFile file;
    // In the "menus" case the file has 6 sectors, but the two address tables of one sector each
    // are left out of the result, which is 4 * 2048 = 8192.
    EXPECT_EQ(vmg.Write(file), (c.ifoSectors - (c.menuSectors ? 2 : 0)) * 2048);
    EXPECT_EQ(file.bytes.size(), static_cast<size_t>(c.ifoSectors) * 2048);
    EXPECT_EQ(file.bytes.substr(0, 12), "DVDVIDEO-VMG");
    // The table's last byte: 8 bytes of header and two entries of 12 bytes make 32, so the last
    // one is 31.
    EXPECT_EQ(Be32(file.bytes, 2048 * c.starts[0] + 4), 2 * 12 + 7u);
    EXPECT_EQ(gentest::Be16(file.bytes, 2048 * c.starts[3]), 2u);
  }
}

TEST_F(VmgInfoTest, MissingTablesAndFailingLayouts) {
  C_VmgInfo empty;
  EXPECT_EQ(empty.LayoutIt(), -1);
  gentest::MemoryFile file;
  EXPECT_EQ(empty.Write(file), -1);

  C_VmgInfo noAttributes;
  Basic(noAttributes);
  // Unlike the menu, parental and text tables, the attributes are required, and the layout fails
  // without them.
  noAttributes.SetVtsAttributes(nullptr);
  EXPECT_EQ(noAttributes.LayoutIt(), -1);

  C_VmgInfo badText;
  Basic(badText);
  badText.SetTextData(std::make_unique<BlobTable>(10, -7));
  // The table's own status comes through unchanged and is not turned into -1.
  EXPECT_EQ(badText.LayoutIt(), -7);
}

TEST_F(VmgInfoTest, LogLinesOfAbsentTables) {
  const std::string log = folder.File("layout.log");
  // The log is opened before the layout and closed before it is read, so the text covers both
  // LayoutIt and Write.
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  C_VmgInfo vmg;
  Basic(vmg);
  ASSERT_EQ(vmg.LayoutIt(), 0);
  gentest::MemoryFile file;
  ASSERT_EQ(vmg.Write(file), 3 * 2048);
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  for (const char* line :
       {"** No PGC in Menu.\n", "** No Parental Management Information in VMG.\n",
        "** No Text Data Management Information in VMG.\n", "** No Video Object in Menu.\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Basic supplies the attributes, so the line for their absence must not appear.
  EXPECT_EQ(text.find("** No Video Title Set Attribute.\n"), std::string::npos);
}

TEST_F(VmgInfoTest, WritesTheVideoManagerFiles) {
  for (const int menuSectors : {0, 200}) {
    SCOPED_TRACE(menuSectors);
    // Each pass starts with an empty folder and a new list, otherwise files and entries of the
    // pass without menus would show up in the next one.
    std::filesystem::remove_all(Dir());
    ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    C_VmgInfo vmg;
    Basic(vmg);
    vmg.GetCopyManagement().SetCpm(1);
    vmg.GetCopyManagement().SetCgms(2);
    C_VobSet localMenus{"volMgr_menu"};
    if (menuSectors) {
      localMenus.SetRun(&run);
      ASSERT_TRUE(gentest::ReadSizedSet(localMenus, folder.Path(), "w", {menuSectors}));
      vmg.SetMenuVobSet(&localMenus);
    }
    ASSERT_EQ(vmg.LayoutIt(), 0);
    filetest::MessageLog messages;
    const int ifoBytes = vmg.GetIfoSize();
    const int tableBytes = ifoBytes - (menuSectors ? 2 * 2048 : 0);
    // The result adds bytes and sectors: the IFO and its backup count in bytes, the menu VOBs in
    // sectors. With menus the IFO has 5 sectors, of which 3 count, so the sum is 2 * 6144 + 200 =
    // 12488.
    EXPECT_EQ(WriteVmgFiles(vmg, folder.Path()), 2 * tableBytes + menuSectors);
    const std::string ifo = filetest::ReadAll(Dir() + "/VIDEO_TS.IFO");
    EXPECT_EQ(ifo.size(), static_cast<size_t>(ifoBytes));
    EXPECT_EQ(filetest::ReadAll(Dir() + "/VIDEO_TS.BUP"), ifo);
    // SizeOf answers -1 for a file that does not exist, so without menus no VOB may be made at
    // all.
    EXPECT_EQ(filetest::SizeOf(Dir() + "/VIDEO_TS.VOB"), menuSectors ? menuSectors * 2048LL : -1);
    const std::string field = vmg.GetCopyField();
    std::string ifoField = field;
    // The IFO and the backup are listed with '0' as the fourth character of the copy field, while
    // the VOB keeps the field as it was set.
    ifoField[3] = '0';
    const std::string root = folder.Path();
    std::string expected = "f    \"" + root +
                           "/VIDEO_TS/VIDEO_TS.IFO\"    \"\\VIDEO_TS\\VIDEO_TS.IFO\"   1  " + ifoField +
                           "  \n";
    if (menuSectors) {
      expected += "f    \"" + root + "/VIDEO_TS/VIDEO_TS.VOB\"    \"\\VIDEO_TS\\VIDEO_TS.VOB\"   1  " +
                  field + "  \n";
    }
    // The backup comes last, and its "@+16" matches the gap of 16 sectors that the layout counts
    // before it.
    expected += "f    \"" + root + "/VIDEO_TS/VIDEO_TS.BUP\"    \"\\VIDEO_TS\\VIDEO_TS.BUP\"   1  " +
                ifoField + "  @+16\n";
    EXPECT_EQ(ListText(), expected);
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"I:Creating Video Manager Information. (File: VIDEO_TS.IFO)\r\n"});
  }
}

TEST_F(VmgInfoTest, FailuresOfTheFiles) {
  C_VmgInfo vmg;
  Basic(vmg);
  ASSERT_EQ(vmg.LayoutIt(), 0);
  filetest::MessageLog messages;
  const std::string missing = folder.File("missing");
  EXPECT_LT(WriteVmgFiles(vmg, missing), 0);
  // The failed open ends the work: no further file is tried, or there would be more messages than
  // this one.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], "E:Error: Fail to open. (File: " + missing + "/VIDEO_TS/VIDEO_TS.IFO)\r\n");
  // A backup that cannot be made: a folder in its place.
  ASSERT_EQ(::mkdir((Dir() + "/VIDEO_TS.BUP").c_str(), 0700), 0);
  messages.messages.clear();
  EXPECT_EQ(WriteVmgFiles(vmg, folder.Path()), -1);
  // Only the last message is compared, because the IFO is written before the copy fails.
  EXPECT_EQ(messages.messages.back(), "I:VIDEO_TS.IFO could not be copied to VIDEO_TS.BUP.");
}

TEST_F(VmgInfoTest, MenuVobsBelowOneGibibyte) {
  struct Case {
    int sectors;
    int result;
  };
  // 524288 sectors of 2048 bytes are exactly 1 GiB and are refused; one sector fewer is copied,
  // and the result is the number of sectors.
  for (const Case& c : {Case{524288, -1}, Case{524287, 524287}}) {
    SCOPED_TRACE(c.sectors);
    C_VobSet set{"volMgr_menu"};
    set.SetRun(&run);
    ASSERT_TRUE(gentest::ReadSizedSet(set, folder.Path(), "big", {c.sectors}));
    C_VmgInfo vmg;
    Basic(vmg);
    vmg.SetMenuVobSet(&set);
    filetest::MessageLog messages;
    EXPECT_EQ(vmg.WriteVobs(Dir(), "VIDEO_TS.VOB"), c.result);
    if (c.result < 0) {
      EXPECT_EQ(messages.messages, std::vector<std::string>{
                                       "E:VMG Menu(VMGM_VOBS) must be less than 524288Blocks(1GB), but this "
                                       "scenario's VMGM_VOBS size is <524288> blocks"});
      EXPECT_FALSE(filetest::Exists(Dir() + "/VIDEO_TS.VOB"));  // refused before the copy
    } else {
      EXPECT_EQ(filetest::SizeOf(Dir() + "/VIDEO_TS.VOB"), 524287LL * 2048);
      // The largest set allowed still goes into a single file.
      EXPECT_EQ(set.GetFilesWritten(), 1);
      std::filesystem::remove(Dir() + "/VIDEO_TS.VOB");
    }
    // The source is about 1 GiB, so it is deleted before the next case makes its own.
    std::filesystem::remove(folder.File("big0.vob"));
  }
  C_VmgInfo none;
  // Having no menu set is not an error: nothing is copied and the result is 0.
  EXPECT_EQ(none.WriteVobs(Dir(), "VIDEO_TS.VOB"), 0);
}

}  // namespace
