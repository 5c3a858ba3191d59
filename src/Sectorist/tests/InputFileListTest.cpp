// The input file list reader: versions, item lines, folders and their
// entries, depth, the layer-break data, progress and every failure, on
// lists written as the generator writes them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "DirBox.h"
#include "FileBox.h"
#include "InputFileList.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "DiscInfo.h"
#include "Sectorist.h"
#include "SectoristParams.h"

using filetest::MessageLog;
using filetest::TempFolder;
using listtest::Item;

namespace {

// Drives the list reader through real files in a temporary folder and compares the resulting
// layout, return codes and logged messages with fixed expectations. Each test builds item lines,
// and Read writes them out and loads them into a new layout, which the test then queries through
// the member. The source files have known sizes, so sector totals can be worked out by hand. The
// last test runs the complete entry point instead, which takes its list and work folder from a
// parameter block.
class InputFileList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(mFolder.Valid());
    filetest::WriteAll(mFolder.File("empty.bin"), "");
    // 5000 bytes fill two sectors of 2048 and part of a third, which is where the 3, 6 and 9 in
    // the sector totals below come from.
    filetest::WriteAll(mFolder.File("three.bin"), std::string(5000, 'x'));  // 3 sectors
    ::mkdir(mFolder.File("sub").c_str(), 0755);
  }
  std::string Path(const std::string& name) const { return mFolder.File(name); }
  std::string Sub() const { return Path("sub"); }
  std::string Empty() const { return Path("empty.bin"); }
  std::string Three() const { return Path("three.bin"); }
  // Writes the list and reads it into a fresh kind-7 layout.
  int Read(const std::string& bytes, int32_t mode = 0) {
    // Each call overwrites the same list and replaces the layout, so box pointers taken from an
    // earlier Read dangle afterwards. The root folder box must exist before the list is read. That
    // check is an EXPECT because ASSERT needs a function returning void.
    filetest::WriteAll(Path("list.lst"), bytes);
    mLayout = std::make_unique<Sectorist>(7, mode, 0);
    EXPECT_EQ(mLayout->CreateRootDirBox(mode), 0);
    return mLayout->ReadInputList(mFolder.Wide("list.lst"), mode);
  }

  TempFolder mFolder;
  std::unique_ptr<Sectorist> mLayout;
};

// Compares whole messages, so the text must include the severity prefix and any trailing newline.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

TEST_F(InputFileList, Cases) {
  struct Case {
    const char* what;
    // Built when the case runs and not with the table, so a list may use the fixture's paths and
    // the helpers above.
    std::function<std::string()> list;
    int result;
    std::vector<std::string> messages;  // each must be among those reported
    // May be empty, in which case the layout is not examined. It also runs after a failed read, to
    // show what the reader left behind.
    std::function<void(const Sectorist&)> check;
  };
  // Seven folders deep: one more name makes the eight components that are still accepted.
  const std::string deep = "\\a\\b\\c\\d\\e\\f\\g";
  // Lists a chain of nested folders, parents first, as the reader requires: folders(3) gives \a,
  // \a\b and \a\b\c. They all share one source folder, since only the disc path matters here.
  auto folders = [&](int count) {
    std::vector<std::string> lines;
    std::string disc;
    for (int k = 0; k < count; ++k) {
      disc += "\\" + std::string(1, static_cast<char>('a' + k));
      lines.push_back(Item('d', Sub(), disc));
    }
    return lines;
  };
  const Case cases[] = {
      {"a header alone",
       [&] { return listtest::ListBytes({}); },
       0,
       {},
       [](const Sectorist& layout) {
         EXPECT_EQ(layout.GetDirList().size(), 1u);
         EXPECT_EQ(layout.GetItemsTotal(), 0);
         EXPECT_TRUE(layout.GetFileArea().empty());
       }},
      {"eight components",
       [&] {
         std::vector<std::string> lines = folders(7);
         lines.push_back(Item('f', Empty(), deep + "\\h.bin"));
         return listtest::ListBytes(lines);
       },
       0,
       {},
       [&](const Sectorist& layout) {
         // The root and the seven listed folders.
         EXPECT_EQ(layout.GetDirList().size(), 8u);
         EXPECT_NE(layout.FindFileBoxByPath(MString::FromUtf8(deep + "\\h.bin")), nullptr);
       }},
      {"nine components",
       [&] {
         // Only the file on the last line reaches nine components; the folders stop at eight.
         std::vector<std::string> lines = folders(8);
         lines.push_back(Item('f', Empty(), deep + "\\h\\i.bin"));
         return listtest::ListBytes(lines);
       },
       -1,
       {"E:Exceed ISO limit of depth 8"},
       nullptr},
      {"forward slashes",
       [&] {
         // The path starting with a slash ends up under the listed folder docs. The one starting
         // with a backslash keeps its slash as part of a single name, so it needs no folder called
         // odd.
         return listtest::ListBytes({Item('d', Sub(), "/docs"), Item('f', Three(), "/docs/x.bin"),
                                     Item('f', Empty(), "\\odd/name")});
       },
       0,
       {},
       [](const Sectorist& layout) {
         const FileBox* box = layout.FindFileBoxByPath(MString(u"\\docs\\x.bin"));
         ASSERT_NE(box, nullptr);
         // The stored disc path has no leading separator, while the lookup takes one.
         EXPECT_EQ(box->GetDiscPath(), MString(u"docs\\x.bin"));
         // Forward slashes after the first character are kept.
         ASSERT_NE(layout.FindFileBoxByPath(MString(u"\\odd/name")), nullptr);
       }},
      {"a layer-break item",
       [&] {
         return listtest::ListBytes({Item('f', Three(), "\\one"), Item('f', Three(), "\\two"),
                                     Item('b', Empty(), "\\three"), Item('f', Three(), "\\four")});
       },
       0,
       {},
       [](const Sectorist& layout) {
         // The break falls before the item marked b: two files of 3 sectors give 6. The total is 3
         // + 3 + 1 + 3 = 10, because an empty file still counts as one sector.
         EXPECT_EQ(layout.GetListLayer0Size(), 6);
         EXPECT_EQ(layout.GetItemsTotal(), 10);
         EXPECT_EQ(layout.GetFileArea().size(), 4u);
       }},
      {"breaks in both areas",
       [&] {
         // The first item sets a break by its data and the second by its type. Either alone is
         // accepted, as the neighbouring cases show; together they give -3.
         return listtest::ListBytes({Item('f', Three(), "\\one", 0, ":2"), Item('b', Three(), "\\two"),
                                     Item('f', Three(), "\\three")});
       },
       -3,
       {"E:Detect layer break point in both video area and PC files area."},
       [](const Sectorist& layout) {
         // The whole list was read first.
         EXPECT_EQ(layout.GetItemsTotal(), 9);
         // The 3 sectors ahead of the b item; the first item's own break, 2 sectors in, does not
         // remain.
         EXPECT_EQ(layout.GetListLayer0Size(), 3);
       }},
      {"a layer-1 start",
       [&] {
         // The break lies inside the second file: 3 sectors of the first plus 2 make the expected
         // 5.
         return listtest::ListBytes({Item('f', Three(), "\\one"), Item('f', Three(), "\\two", 1, ":2 2048")});
       },
       0,
       {},
       [](const Sectorist& layout) { EXPECT_EQ(layout.GetListLayer0Size(), 5); }},
      {"version 100 without a header",
       [&] { return listtest::ListBytes({Item('f', Three(), "\\one")}, nullptr); },
       0,
       {},
       [](const Sectorist& layout) { EXPECT_EQ(layout.GetFileArea().size(), 1u); }},
      {"an unknown version",
       [&] { return listtest::ListBytes({}, "# DVD_FORMAT_FSLIST 0300\n"); },
       inputlist::kUnknownVersion,
       {},
       nullptr},
      {"a folder after its entries",
       [&] {
         // Reading stops at the first line, so the folder on the second never gets a box and the
         // root stays alone in the folder list.
         return listtest::ListBytes({Item('f', Empty(), "\\late\\x.bin"), Item('d', Sub(), "\\late")});
       },
       -1,
       {"E:The folder of \"\\late\\x.bin\" is not listed before it"},
       [](const Sectorist& layout) { EXPECT_EQ(layout.GetDirList().size(), 1u); }},
      {"neither file nor folder",
       [&] { return listtest::ListBytes({Item('f', "/dev/null", "\\null")}); },
       -1,
       {"E:File is not File/Dir: /dev/null\n"},
       nullptr},
      {"a missing source",
       [&] { return listtest::ListBytes({Item('f', Path("gone"), "\\gone")}); },
       -1,
       {"E:Fail to get status information on a file: " + Path("gone")},
       nullptr},
      {"a disc path naming only the root",
       [&] { return listtest::ListBytes({Item('f', Empty(), "\\")}); },
       -1,
       {"E:The disc path of " + Empty() + " names no file or folder"},
       nullptr},
  };
  // The log is new for each case and opened before the read. Messages beyond the expected ones do
  // not fail a case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog log;
    EXPECT_EQ(Read(c.list()), c.result);
    for (const std::string& message : c.messages) EXPECT_TRUE(Has(log.messages, message)) << message;
    if (c.check) c.check(*mLayout);
  }
}

TEST_F(InputFileList, VersionDetection) {
  MessageLog log;
  // A tab may separate the word from the number. Detection only reports 300; refusing it is left
  // to the read, as the end of this test shows.
  filetest::WriteAll(Path("v.lst"), listtest::ListBytes({}, "# DVD_FORMAT_FSLIST\t0300\n"));
  EXPECT_EQ(inputlist::DetectFileListVersion(mFolder.Wide("v.lst")), 300);
  filetest::WriteAll(Path("v.lst"), listtest::ListBytes({Item('f', Empty(), "\\x")}, nullptr));
  EXPECT_EQ(inputlist::DetectFileListVersion(mFolder.Wide("v.lst")), 100);
  // An empty file is a read error, -2, and not a headerless list of version 100; a file that
  // cannot be opened gives -1.
  filetest::WriteAll(Path("v.lst"), "");
  EXPECT_EQ(inputlist::DetectFileListVersion(mFolder.Wide("v.lst")), -2);
  EXPECT_EQ(log.messages.back(), "E:Read error (" + Path("v.lst") + ")");
  EXPECT_EQ(inputlist::DetectFileListVersion(mFolder.Wide("none.lst")), -1);
  EXPECT_EQ(log.messages.back(), "E:Open file error (" + Path("none.lst") + ")");
  EXPECT_EQ(Read(listtest::ListBytes({}, "# DVD_FORMAT_FSLIST 0300\n")), inputlist::kUnknownVersion);
  EXPECT_EQ(log.messages.back(), "E:Unknown version type (" + Path("list.lst") + ")");
}

TEST_F(InputFileList, FoldersTheirSelfEntriesAndItemData) {
  // A source written with backslashes reads as a host path.
  std::string backslashed = Sub() + "\\";
  // Turns every separator round, including those of the temporary folder's path. The stored source
  // must come back with slashes and without the trailing separator.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  MessageLog log;
  // The last argument carries placement data: "@+16" asks for a gap of 16, and "@40 , 1000" for
  // shared data at 40 with sort key 1000, blanks around the comma being allowed.
  ASSERT_EQ(Read(listtest::ListBytes({
                Item('d', backslashed, "\\VIDEO_TS"),
                Item('d', Sub() + "/.", "\\VIDEO_TS\\."),
                Item('d', Sub() + "/..", "\\VIDEO_TS\\.."),
                Item('f', Three(), "\\VIDEO_TS\\VIDEO_TS.IFO", 1),
                Item('f', Three(), "\\VIDEO_TS\\VIDEO_TS.BUP", 0, "@+16"),
                Item('f', Three(), "\\VIDEO_TS\\VTS_01_1.VOB", 0, "@40 , 1000"),
            })),
            0);
  EXPECT_TRUE(log.messages.empty());
  const DirBox* root = mLayout->GetRootDirBox();
  const DirBox* video = mLayout->FindDirBox(MString(u"\\VIDEO_TS"));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->GetParent(), root);
  EXPECT_EQ(video->GetPath(), MString(u"VIDEO_TS"));
  ASSERT_NE(video->GetOwnEntry(), nullptr);
  EXPECT_EQ(video->GetOwnEntry()->GetSourcePath().ToUtf8(), Sub());
  EXPECT_EQ(video->GetOwnEntry()->GetDirBox(), video);
  std::vector<std::string> names;
  // Entries come back ordered by name: BUP precedes IFO although it was listed after it.
  for (const FileBox* entry : video->GetEntries()) names.push_back(entry->GetName().ToUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_01_1.VOB"}));
  // The dot entry leads to the folder itself and the double dot to its parent, here the root.
  EXPECT_EQ(video->GetEntries()[0]->GetDirBox(), video);
  EXPECT_EQ(video->GetEntries()[1]->GetDirBox(), root);
  EXPECT_EQ(video->GetSelfEntry(), video->GetOwnEntry());
  EXPECT_EQ(mLayout->ChkFileBox("Assertion Check"), 0);

  const FileBox* ifo = mLayout->FindFileBoxByPath(MString(u"\\VIDEO_TS\\VIDEO_TS.IFO"));
  const FileBox* bup = mLayout->FindFileBoxByPath(MString(u"\\VIDEO_TS\\VIDEO_TS.BUP"));
  const FileBox* vob = mLayout->FindFileBoxByPath(MString(u"\\VIDEO_TS\\VTS_01_1.VOB"));
  // Stops before the pointers are used if a lookup failed.
  ASSERT_TRUE(ifo && bup && vob);
  EXPECT_EQ(ifo->TestFlags(0xFFFFFFFF), FileBox::kListedItem);  // the run's options and 0x400
  EXPECT_EQ(bup->TestFlags(0xFFFFFFFF), 0u);
  EXPECT_EQ(bup->GetPlacement(), FileBox::kPlaceAfterGap);
  EXPECT_EQ(bup->GetPlacementValue(), 16);
  EXPECT_EQ(vob->GetPlacement(), FileBox::kPlaceOnSharedData);
  EXPECT_EQ(vob->GetPlacementValue(), 40);
  EXPECT_EQ(vob->GetSortKey(), 1000);
  // Three files of 3 sectors; the folder and its dot entries add nothing.
  EXPECT_EQ(mLayout->GetItemsTotal(), 9);
  // This lookup goes by source path, not disc name. Three boxes share the source, and the one
  // listed first is returned.
  EXPECT_EQ(mLayout->FindFileBoxByName(MString::FromUtf8(Three())), ifo);
}

// Items land in their folder's box whichever folder the item before
// named, and a folder listed again takes the items after it.
TEST_F(InputFileList, ItemsLandInTheBoxOfTheirFolderAsListedLast) {
  ASSERT_EQ(Read(listtest::ListBytes({
                Item('d', Sub(), "\\A"),
                Item('d', Sub(), "\\B"),
                Item('f', Three(), "\\A\\ONE.BIN"),
                Item('f', Three(), "\\B\\TWO.BIN"),
                Item('f', Three(), "\\A\\THREE.BIN"),
                Item('f', Three(), "\\A\\FOUR.BIN"),
                Item('d', Sub(), "\\A"),
                Item('f', Three(), "\\A\\FIVE.BIN"),
            })),
            0);
  const auto names = [](const DirBox* dir) {
    std::vector<std::string> out;
    for (const FileBox* entry : dir->GetEntries()) out.push_back(entry->GetName().ToUtf8());
    return out;
  };
  // The root, B and two separate boxes for A: listing a folder again adds a box and leaves the
  // earlier one with its entries.
  ASSERT_EQ(mLayout->GetDirList().size(), 4u);
  std::vector<std::vector<std::string>> contents;
  for (const DirBox* dir : mLayout->GetDirList()) {
    if (dir != mLayout->GetRootDirBox()) contents.push_back(names(dir));
  }
  // Sorted so that the comparison does not depend on the order of the folder list.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::vector<std::string>>{
                          {"FIVE.BIN"}, {"FOUR.BIN", "ONE.BIN", "THREE.BIN"}, {"TWO.BIN"}}));
  // A lookup by path finds the box listed last, so it shows only the item that followed the second
  // listing.
  EXPECT_EQ(names(mLayout->FindDirBox(MString(u"\\A"))), (std::vector<std::string>{"FIVE.BIN"}));
}

TEST_F(InputFileList, ProgressOfALongList) {
  std::vector<std::string> lines;
  // Two full steps of 10000 and a remainder, so progress appears twice before the closing total.
  // Each empty file counts as one, hence the total of 25000.
  for (int k = 0; k < 25000; ++k) lines.push_back(Item('f', Empty(), "\\f" + std::to_string(k)));
  MessageLog log;
  ASSERT_EQ(Read(listtest::ListBytes(lines)), 0);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"I:10000 items", "I:20000 items",
                                                    "I:All items read. Total 25000 items"}));
  EXPECT_EQ(mLayout->GetItemsTotal(), 25000);
  EXPECT_EQ(mLayout->ChkFileBox("Assertion Check"), 0);
}

TEST_F(InputFileList, EmptyFolderIsReported) {
  ASSERT_EQ(Read(listtest::ListBytes({Item('d', Sub(), "\\lonely")})), 0);
  // Opened after the read, so it holds the check's messages alone: one for the folder and one with
  // the error count, which is also the return value.
  MessageLog log;
  EXPECT_EQ(mLayout->ChkFileBox("Assertion Check"), 1);
  EXPECT_EQ(log.messages, (std::vector<std::string>{
                              "E:Sectorist::ChkFileBox: No files found in lonely (Name:Assertion Check).\n",
                              "E:Sectorist::ChkFileBox: Assertion Check (total 1 error)\n"}));
}

TEST_F(InputFileList, TheEntryReadsChecksAndConvertsTheList) {
  // Has to be in the work folder before the run starts.
  ASSERT_EQ(DiscInfo().WriteTo(mFolder.Wide("discinfo.ifo")), 0);
  filetest::WriteAll(Path("in.lst"),
                     listtest::ListBytes({Item('d', Sub(), "\\VIDEO_TS"), Item('d', Sub(), "\\VIDEO_TS\\."),
                                          Item('f', Three(), "\\VIDEO_TS\\VIDEO_TS.IFO")}));
  SectoristParams params;
  params.m_kind = 7;
  params.m_fileNameMode = 0;
  params.m_workFolder = MString::FromUtf8(mFolder.Path());
  params.m_inputListPath = mFolder.Wide("in.lst");
  MessageLog log;
  // Without a volume header the writing fails, and no image is left.
  EXPECT_EQ(sectorist(&params), 5);
  // The first and last messages, with neither the check's nor the conversion's error between them,
  // show that the run passed those stages and failed only at writing.
  EXPECT_EQ(log.messages.front(), "I:Reading file list");
  EXPECT_EQ(log.messages.back(), "E:Failed to write file system");
  EXPECT_FALSE(filetest::Exists(Path("DiscImage.dvd")));
  EXPECT_FALSE(Has(log.messages, "E:CheckFileBox() failed."));
  EXPECT_FALSE(Has(log.messages, "E:Convert file name failed."));

  // A list that names a folder after its entry ends the run with -1.
  filetest::WriteAll(Path("in.lst"), listtest::ListBytes({Item('f', Three(), "\\VIDEO_TS\\VIDEO_TS.IFO")}));
  // The same parameters now pick up the rewritten list; the reader's -1 comes through unchanged,
  // distinct from the 5 of a failed write.
  EXPECT_EQ(sectorist(&params), -1);
}

}  // namespace
