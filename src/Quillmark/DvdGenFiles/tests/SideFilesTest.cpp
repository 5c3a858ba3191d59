// The side files of the write step: the location order file, the segment
// locations read back from the written IFOs (agreeing with the title set
// sectors of TT_SRPT) and the VOB location information file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "FileTestSupport.h"
#include "ConvertSegLoc.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LocationOrder.h"
#include "VobLocationInfo.h"
#include "support/VmgFixture.h"

namespace {

// Fixture of the tests below. The menu set is a member because C_VmgInfo is handed only its
// address, so it has to outlive the vmg object of the test that uses it.
struct SideFilesTest : gentest::VmgFixture {
  C_VobSet menus{"volMgr_menu"};
};

TEST_F(SideFilesTest, LocationOrder) {
  // Start of both expected files. The checks compare whole files, so indents, spaces at line ends,
  // the order of the entries and the empty last line all count.
  const std::string head =
      "[General]\n"
      "  File_ID = DVD_LOCODR\n"
      "  Version = 1.0\n"
      "  DiscName = \"\"\n"
      "  ### REGIONAL MANAGEMENT ###\n"
      "  ### COPY MANAGEMENT ###\n";
  C_VmgInfo vmg;
  Basic(vmg, 1);
  const std::string path = folder.File("locodr.txt");
  // Each list item gives a title set number, whether it has a menu VOB, and how many title VOBs it
  // has. {1, false, 2} therefore yields VTS_01_1.VOB and VTS_01_2.VOB but no VTS_01_0.VOB.
  ASSERT_EQ(WriteLocationOrder(path, vmg, {{1, false, 2}}), 0);
  // Num_Files counts every line under [LocationOrder], with VOLUME and ANCHOR included: those 2,
  // the 2 VMG files and the 4 files of the title set make 8.
  EXPECT_EQ(filetest::ReadAll(path), head +
                                         "  Num_VMGM = 0\n"
                                         "  Num_Files = 8\n"
                                         "\n"
                                         "[LocationOrder]\n"
                                         "  VOLUME \n"
                                         "  VIDEO_TS.IFO \n"
                                         "  VIDEO_TS.BUP \n"
                                         "  VTS_01_0.IFO \n"
                                         "  VTS_01_1.VOB \n"
                                         "  VTS_01_2.VOB \n"
                                         "  VTS_01_0.BUP \n"
                                         "  ANCHOR\n"
                                         "\n");

  menus.SetRun(&run);
  ASSERT_TRUE(gentest::ReadSizedSet(menus, folder.Path(), "menu", {10}));
  // With a menu set, Num_VMGM turns to 1 and VIDEO_TS.VOB appears between the IFO and the BUP of
  // the VMG.
  vmg.SetMenuVobSet(&menus);
  // Writing to the same path again also shows that the old content is replaced and not added to.
  // The count is 2 for VOLUME and ANCHOR, 3 for the VMG, 4 for set 1 and 5 for set 12, so 14. Set
  // numbers need not be consecutive.
  ASSERT_EQ(WriteLocationOrder(path, vmg, {{1, true, 1}, {12, false, 3}}), 0);
  EXPECT_EQ(filetest::ReadAll(path), head +
                                         "  Num_VMGM = 1\n"
                                         "    VMGMenu =   \n"
                                         "  Num_Files = 14\n"
                                         "\n"
                                         "[LocationOrder]\n"
                                         "  VOLUME \n"
                                         "  VIDEO_TS.IFO \n"
                                         "  VIDEO_TS.VOB \n"
                                         "  VIDEO_TS.BUP \n"
                                         "  VTS_01_0.IFO \n"
                                         "  VTS_01_0.VOB \n"
                                         "  VTS_01_1.VOB \n"
                                         "  VTS_01_0.BUP \n"
                                         "  VTS_12_0.IFO \n"
                                         "  VTS_12_1.VOB \n"
                                         "  VTS_12_2.VOB \n"
                                         "  VTS_12_3.VOB \n"
                                         "  VTS_12_0.BUP \n"
                                         "  ANCHOR\n"
                                         "\n");

  // No path: no file. A path that cannot be created: an error.
  EXPECT_EQ(WriteLocationOrder("", vmg, {}), 0);
  // Created only now, so that it holds nothing from the successful writes above.
  filetest::MessageLog messages;
  const std::string bad = folder.File("missing/locodr.txt");
  EXPECT_EQ(WriteLocationOrder(bad, vmg, {}), -1);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Error: Open failed. (File: " + bad + ")\n"});
  // Title set numbers run from 1 to 99.
  for (int number : {0, 100}) {
    // The log still holds the message of the failed open or of the previous pass; without this the
    // exact comparison below would fail.
    messages.messages.clear();
    // A file name of its own for each number, and a valid set ahead of the bad one: a number out
    // of range must leave no file behind even when it is not the first in the list.
    const std::string refused = folder.File(GenFormat("refused%d.txt", number));
    EXPECT_EQ(WriteLocationOrder(refused, vmg, {{1, false, 1}, {number, false, 1}}), -1);
    EXPECT_FALSE(filetest::Exists(refused));
    EXPECT_EQ(messages.messages, std::vector<std::string>{GenFormat(
                                     "E:Error: Title set number <%d> is out of range 1-99. (File: %s)\n",
                                     number, refused.c_str())});
  }
}

// A title set's IFO and BUP written by hand, with its list entries.
struct TitleSetSpec {
  // Length of the IFO; the BUP takes the same number of sectors again. Zero in one of the other
  // two fields means that the set has no menus or no titles.
  int ifoSectors;
  int menuSectors;
  int titleSectors;
};

// Lays a set out as IFO, menu VOBs, title VOBs, BUP, with addresses counted from the first sector
// of the IFO. The VOBs are only entered in the list and not written to disk. An ASSERT that fails
// in here leaves this helper only; the calling test runs on.
void WriteTitleSet(CGenFilesRun& run, const std::string& dir, int number, const TitleSetSpec& s) {
  C_VtsInfoMgrTab mat;
  std::memcpy(mat.GetImage(), "DVDVIDEO-VTS", 12);
  const int titleStart = s.ifoSectors + s.menuSectors;
  // End addresses name the last sector, hence the minus one. For {4, 100, 500} the titles start at
  // 104, the IFO ends at 3 and the set ends at 104 + 500 + 4 - 1 = 607, which makes 608 sectors.
  mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, s.ifoSectors - 1);
  mat.SetField32(C_VtsInfoMgrTab::kVtsEa, titleStart + s.titleSectors + s.ifoSectors - 1);
  mat.SetField32(C_VtsInfoMgrTab::kVtsmVobsSa, s.menuSectors ? s.ifoSectors : 0);
  // Filled in even for a set without titles, where it equals the first sector of the BUP: 52 for
  // {2, 50, 0}.
  mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, titleStart);
  // Zero in these two address fields goes with a missing kind of VOB: the set without menus has no
  // menu cell table address, and the set without titles has no title one.
  mat.SetField32(C_VtsInfoMgrTab::kVtsmCAdtSa, s.menuSectors ? 2 : 0);
  mat.SetField32(C_VtsInfoMgrTab::kVtsCAdtSa, s.titleSectors ? s.ifoSectors - 1 : 0);
  gentest::MemoryFile image;
  ASSERT_EQ(mat.Write(image), 0);
  // Brings the image to the full length that the addresses promise, filling with zero bytes where
  // it grows. IFO and BUP then get the same bytes.
  image.bytes.resize(static_cast<size_t>(s.ifoSectors) * 2048);
  const std::string name = GenFormat("VTS_%02d_0", number);
  filetest::WriteAll(dir + "/VIDEO_TS/" + name + ".IFO", image.bytes);
  filetest::WriteAll(dir + "/VIDEO_TS/" + name + ".BUP", image.bytes);
  // The entries go in by disc order, with backslashes in the names, while the files on disk are
  // written with slashes. The first title VOB is listed even when the set has no title sectors.
  ASSERT_GT(LayoutFAddEntry(run.fsList, "VIDEO_TS\\" + name + ".IFO", 'f', "", ""), 0);
  if (s.menuSectors) {
    ASSERT_GT(LayoutFAddEntry(run.fsList, "VIDEO_TS\\" + name + ".VOB", 'f', "", ""), 0);
  }
  ASSERT_GT(LayoutFAddEntry(run.fsList, GenFormat("VIDEO_TS\\VTS_%02d_1.VOB", number), 'f', "", ""), 0);
  ASSERT_GT(LayoutFAddEntry(run.fsList, "VIDEO_TS\\" + name + ".BUP", 'f', "", ""), 0);
}

TEST_F(SideFilesTest, SegmentLocationsAgreeWithTitleSearchPointers) {
  // One set without menus, one with both kinds of VOB and one without titles, so that each shape
  // of segment list occurs.
  const std::vector<TitleSetSpec> sets = {{3, 0, 1000}, {4, 100, 500}, {2, 50, 0}};
  for (const bool vmgMenus : {false, true}) {
    SCOPED_TRACE(vmgMenus);
    // The run is shared by both passes, so its file list must start empty again; otherwise the
    // second pass would still hold the entries of the first.
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    run.fsList.sourcePaths.clear();
    C_VmgInfo vmg;
    Basic(vmg, 3);
    C_VobSet localMenus{"volMgr_menu"};
    if (vmgMenus) {
      localMenus.SetRun(&run);
      ASSERT_TRUE(gentest::ReadSizedSet(localMenus, folder.Path(), "menu", {40}));
      vmg.SetMenuVobSet(&localMenus);
    }
    // Set numbers start at 1, the vector at 0. The IFO length counts twice because the BUP is as
    // long, which gives 1006, 608 and 54 sectors, the same sizes that WriteTitleSet puts into the
    // IFOs.
    vmg.GetTitleSearchPointers()->SetVtsSectors([&](int v) {
      const TitleSetSpec& s = sets[static_cast<size_t>(v - 1)];
      return 2 * s.ifoSectors + s.menuSectors + s.titleSectors;
    });
    ASSERT_EQ(vmg.LayoutIt(), 0);
    ASSERT_GE(WriteVmgFiles(vmg, folder.Path()), 0);
    // The title sets come after the VMG files and in ascending order, since their place on the
    // disc follows from the sizes of what stands before them.
    for (size_t v = 0; v < sets.size(); ++v)
      WriteTitleSet(run, folder.Path(), static_cast<int>(v) + 1, sets[v]);

    const std::string path = folder.File("segloc.txt");
    ASSERT_EQ(WriteSegmentLocations(run.fsList, path), 0);
    // The written file is read back through its own reader, so the test depends on the values and
    // not on the text format.
    CDVDSegLocList read;
    ASSERT_EQ(read.Read(MString::FromUtf8(path)), 0);
    std::vector<std::pair<int, int>> segments;
    for (const CDVDSegLocList::Segment& s : read.GetSegments()) segments.emplace_back(s.location, s.size);
    // VMG_EA is the last sector of the VMG, so the first title set begins one sector later. Menus
    // in the VMG may move this base, which is why it is read and not written out as a number.
    const int base = static_cast<int>(vmg.GetVmgiMat()->GetField32(C_VmgInfoMgrTab::kVmgEa)) + 1;
    const int second = base + 1006;
    const int third = second + 608;
    // Each pair is a start sector and a length. BUPs get no segment: the titles of the first set
    // end at base + 1002, its BUP fills base + 1003 to base + 1005, and the next set starts at
    // base + 1006. The VMG has no segment either.
    EXPECT_EQ(segments, (std::vector<std::pair<int, int>>{{base, 3},
                                                          {base + 3, 1000},  // no menus: two
                                                          {second, 4},
                                                          {second + 4, 100},
                                                          {second + 104, 500},  // menus: three
                                                          {third, 2},
                                                          {third + 2, 50}}));  // no titles
    // The IFO segments are where TT_SRPT says the title sets begin.
    std::vector<int> starts;
    for (C_TTSRP* e = vmg.GetTitleSearchPointers()->GetFirstEntry(); e; e = e->Next())
      starts.push_back(static_cast<int>(e->GetStartSector()));
    EXPECT_EQ(starts, (std::vector<int>{base, second, third}));
  }
}

TEST_F(SideFilesTest, SegmentLocationsOfUnreadableFiles) {
  // This file has a full sector but a wrong identifier, while SHORT.IFO has a correct identifier
  // but only 12 bytes. That keeps the two error messages apart.
  filetest::WriteAll(folder.File("VIDEO_TS/VIDEO_TS.IFO"), std::string(2048, 'x'));
  filetest::WriteAll(folder.File("VIDEO_TS/SHORT.IFO"), "DVDVIDEO-VTS");
  std::string vmg(2048, '\0');
  vmg.replace(0, 12, "DVDVIDEO-VMG");
  filetest::WriteAll(folder.File("VIDEO_TS/GOOD.IFO"), vmg);
  struct Case {
    std::vector<std::string> paths;
    int status;
    std::string message;
  };
  // The first path is taken as the VMG and later ones as title set files. A missing IFO is an
  // error, even with a lower case extension, but a missing VOB is not, because VOBs are not read
  // for this.
  const Case cases[] = {
      {{}, 0, ""},
      {{folder.File("VIDEO_TS/VIDEO_TS.IFO")},
       -1,
       "E:Not a DVDVIDEO-VMG file. (File: " + folder.File("VIDEO_TS/VIDEO_TS.IFO") + ")"},
      {{folder.File("VIDEO_TS/GOOD.IFO"), folder.File("VIDEO_TS/SHORT.IFO")},
       -1,
       "E:Read failed. (File: " + folder.File("VIDEO_TS/SHORT.IFO") + ")"},
      {{folder.File("VIDEO_TS/GOOD.IFO"), folder.File("VIDEO_TS/none.ifo")},
       -1,
       "E:Read failed. (File: " + folder.File("VIDEO_TS/none.ifo") + ")"},
      {{folder.File("VIDEO_TS/GOOD.IFO"), folder.File("VIDEO_TS/none.vob")}, 0, ""},
  };
  for (const Case& c : cases) {
    filetest::MessageLog messages;
    CConvertSegLoc convert;
    EXPECT_EQ(convert.Convert(c.paths), c.status);
    EXPECT_EQ(messages.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // Holds for the successful cases too, since a VMG without title sets gives no segments.
    EXPECT_TRUE(convert.GetList().GetSegments().empty());
  }
  // An empty list writes no file.
  CConvertSegLoc empty;
  EXPECT_EQ(empty.WriteTo(folder.File("none.txt")), 0);
  EXPECT_FALSE(filetest::Exists(folder.File("none.txt")));
}

TEST_F(SideFilesTest, SegmentLocationsOfDisorderedAddresses) {
  std::string vmg(2048, '\0');
  vmg.replace(0, 12, "DVDVIDEO-VMG");
  // Low byte of a big-endian 32-bit field whose other bytes are zero. With the VMG ending at
  // sector 21, the first title set begins at 22.
  vmg[0x0F] = 21;  // VMG_EA
  filetest::WriteAll(folder.File("VIDEO_TS/VIDEO_TS.IFO"), vmg);
  struct Case {
    const char* name;
    // Sector numbers within the title set, signed so that a case can hold a negative one; they are
    // cast when stored.
    int32_t vtsiEa, vtsEa, menuVobs, titleVobs, menuCAdt, titleCAdt;
    bool good;
  };
  // In the first case the IFO fills 0 to 2, the menus 3 to 102, the titles 103 to 1102 and the BUP
  // 1103 to 1105. In the case that ends at 1000, a BUP of 3 sectors would begin at 998, before the
  // titles at 999. In the last case the set would start at 22 + 1003 = 1025, so its end passes
  // INT32_MAX.
  const Case cases[] = {
      {"titles and menus", 2, 1105, 3, 103, 1, 2, true},
      {"no menus", 2, 1002, 0, 3, 0, 2, true},
      {"negative IFO end", -1, 100, 0, 3, 0, 2, false},
      {"titles inside the IFO", 2, 100, 0, 2, 0, 2, false},
      {"menus inside the IFO", 2, 1105, 1, 103, 1, 2, false},
      {"menus after the titles", 2, 1105, 104, 103, 1, 2, false},
      {"set ends before its backup", 2, 1000, 3, 999, 1, 2, false},
      {"set beyond the last sector", 2, INT32_MAX - 5, 3, 103, 1, 2, false},
  };
  const auto writeIfo = [&](const Case& c, const std::string& path) {
    C_VtsInfoMgrTab mat;
    std::memcpy(mat.GetImage(), "DVDVIDEO-VTS", 12);
    mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, static_cast<uint32_t>(c.vtsiEa));
    mat.SetField32(C_VtsInfoMgrTab::kVtsEa, static_cast<uint32_t>(c.vtsEa));
    mat.SetField32(C_VtsInfoMgrTab::kVtsmVobsSa, static_cast<uint32_t>(c.menuVobs));
    mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, static_cast<uint32_t>(c.titleVobs));
    mat.SetField32(C_VtsInfoMgrTab::kVtsmCAdtSa, static_cast<uint32_t>(c.menuCAdt));
    mat.SetField32(C_VtsInfoMgrTab::kVtsCAdtSa, static_cast<uint32_t>(c.titleCAdt));
    gentest::MemoryFile image;
    mat.Write(image);
    filetest::WriteAll(path, image.bytes);
  };
  const std::string good = folder.File("VIDEO_TS/VTS_01_0.IFO");
  // The set without menus serves as the good one in front. It is 1003 sectors long and adds two
  // segments, IFO and titles.
  writeIfo(cases[1], good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("VIDEO_TS/VTS_02_0.IFO");
    writeIfo(c, path);
    filetest::MessageLog messages;
    CConvertSegLoc convert;
    // A good title set first, so that a failure must also drop its segments.
    EXPECT_EQ(convert.Convert({folder.File("VIDEO_TS/VIDEO_TS.IFO"), good, path}), c.good ? 0 : -1);
    if (c.good) {
      // Two segments come from the good set in front; the tested set adds three with menus or two
      // without.
      EXPECT_EQ(convert.GetList().GetSegments().size(), c.menuCAdt ? 5u : 4u);
      EXPECT_EQ(convert.GetList().GetSegments()[0].location, 22);
      EXPECT_TRUE(messages.messages.empty());
    } else {
      EXPECT_TRUE(convert.GetList().GetSegments().empty());
      // The message must name the second title set and not the valid one read before it.
      EXPECT_EQ(messages.messages,
                std::vector<std::string>{"E:The addresses of the IFO do not follow one another. "
                                         "(File: " +
                                         path + ")"});
    }
  }
}

TEST_F(SideFilesTest, VobLocationInformation) {
  CVobLocationInfo info;
  info.SetTargetDir("/target");
  info.SetDvdVideoFilesDir("/dvd/VIDEO_TS");
  info.SetMuxFilesDir("/mux");
  CVobLocationGroup menu(CVobLocationGroup::kVmg, 0);
  // Entries are filled in before Add and groups before AddGroup, so the expected text does not
  // depend on whether these calls copy.
  CVobLocationEntry track(1, 1);
  track.SetMuxFile("/mux/m1.vob");
  track.SetStartVobFile("VIDEO_TS.VOB");
  track.SetStartRelSector(0);
  track.SetStartAbsSector(5);
  track.SetEndVobFile("VIDEO_TS.VOB");
  track.SetEndRelSector(99);
  track.SetEndAbsSector(104);
  menu.Add(track);
  info.AddGroup(menu);
  CVobLocationGroup titles(CVobLocationGroup::kVtsTitle, 2);
  // The relative start sector is left unset here on purpose of the default: the expected text
  // shows it as 0.
  CVobLocationEntry title(1, 1);
  title.SetMuxFile("/mux/t1.vob");
  title.SetStartVobFile("VTS_02_1.VOB");
  title.SetEndVobFile("VTS_02_2.VOB");
  title.SetStartAbsSector(300);
  title.SetEndRelSector(7);
  title.SetEndAbsSector(524599);
  titles.Add(title);
  info.AddGroup(titles);

  // A failed write must leave the object usable: the same info is written properly once it has a
  // path that can be created.
  EXPECT_FALSE(info.Write());  // no path
  info.SetFilePath(folder.File("missing/vobloc.txt"));
  EXPECT_FALSE(info.Write());
  info.SetFilePath(folder.File("vobloc.txt"));
  ASSERT_TRUE(info.Write());
  EXPECT_EQ(filetest::ReadAll(folder.File("vobloc.txt")),
            "#VOB_LOCATION_INFO\n"
            "TargetDirPath = \"/target\"\n"
            "DVD_VIDEOFilesDirPath = \"/dvd/VIDEO_TS\"\n"
            "MuxFilesDirPath = \"/mux\"\n"
            "\n"
            "VMG \n"
            "{\n"
            "\tTrack 1\n"
            "\t{\n"
            "\t\tMuxFile = \"/mux/m1.vob\" \n"
            "\t\tStartVobFile = \"VIDEO_TS.VOB\" \n"
            "\t\tStartRelSector = 0 \n"
            "\t\tStartAbsSector = 5 \n"
            "\t\tEndVobFile = \"VIDEO_TS.VOB\" \n"
            "\t\tEndRelSector = 99 \n"
            "\t\tEndAbsSector = 104 \n"
            "\t}\n"
            "\n"
            "}\n"
            "\n"
            "VTS 2 Title \n"
            "{\n"
            "\tTrack 1\n"
            "\t{\n"
            "\t\tMuxFile = \"/mux/t1.vob\" \n"
            "\t\tStartVobFile = \"VTS_02_1.VOB\" \n"
            "\t\tStartRelSector = 0 \n"
            "\t\tStartAbsSector = 300 \n"
            "\t\tEndVobFile = \"VTS_02_2.VOB\" \n"
            "\t\tEndRelSector = 7 \n"
            "\t\tEndAbsSector = 524599 \n"
            "\t}\n"
            "\n"
            "}\n"
            "\n");
  // Every failed write stops the file.
  for (int failAt = 1; failAt <= 30; ++failAt) {
    // A new file for each pass, as failAt picks the write that fails. WriteTo must make at least
    // 30 writes for the last pass to fail, so the bound has to come down if the sample text is
    // ever made much shorter.
    gentest::MemoryFile file;
    file.failAt = failAt;
    EXPECT_FALSE(info.WriteTo(file)) << failAt;
  }
  gentest::MemoryFile file;
  // The number is the count of leading tabs, and each helper ends its own line. The && chain stops
  // at the first failure, so the text below needs all three to succeed.
  EXPECT_TRUE(WriteIndented(file, 2, "x") && WriteOpenBrace(file, 1) && WriteCloseBrace(file, 0));
  EXPECT_EQ(file.bytes, "\t\tx\n\t{\n}\n");
}

}  // namespace
