// The layout pass on its own: the layer split of a two-layer DVD, the
// default layer-1 start, the placement modes of the file area, the path
// table sectors and the size checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "DirBox.h"
#include "FileBox.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "MessageCatalogue.h"
#include "Sectorist.h"

using filetest::MessageLog;
using listtest::Item;

namespace {

// Lets a test set the sector total directly, so the size checks and the default layer-1 start can
// be run without laying out any files.
class OpenLayout : public Sectorist {
 public:
  using Sectorist::Sectorist;
  void SetTotal(int64_t total) { mTotalSectors = total; }
};

// Compares whole texts but accepts the message at any position, so other messages around it do no
// harm.
bool LayoutMessagesHave(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages) {
    if (m == text) return true;
  }
  return false;
}

TEST(SectoristLayout, LayerSplitPadsLayerOneToSixteenSectors) {
  struct Case {
    int32_t kind;
    int32_t layerType;
    int64_t itemsTotal;
    // Zero leaves the split to the items total; any other value is the number of sectors from the
    // start to the list's break point.
    int64_t listLayer0;
    int32_t start;
    int32_t expectedStart;  // -1: refused
    // 1234 is the size set before each call, so it marks the rows where the layer-0 size must stay
    // untouched.
    int32_t expectedLayer0;
  };
  // The end of layer 0 is rounded up to a multiple of 16 and the start moves by the same amount.
  // In the fourth row 45 + 1000 = 1045 rounds up to 1056, 11 more, so the start becomes 56. The
  // limit applies before rounding: an end of 2084959 passes and is padded to 2084960, while an end
  // that is 2084960 from the outset is refused.
  const Case cases[] = {
      {7, 1, 4000000, 0, 300, 313, 2000464},        // layer 0 from the items total
      {7, 1, 0, 2084960 - 300, 300, -1, 1234},      // a layer-0 end of 2084960 is refused
      {7, 1, 0, 2084959 - 300, 300, 301, 2084960},  // one sector less passes, padded
      {6, 1, 0, 1000, 45, 56, 1056},                // the list's break point
      {7, 0, 4000000, 0, 300, 300, 1234},           // a single layer is not split
      {8, 1, 4000000, 0, 300, 300, 1234},           // nor a UDF-only disc
      {7, 2, 2000000, 0, 300, 300, 1234},           // a size that fits one layer
      {7, 2, 3000000, 0, 301, 312, 1500464},        // one that needs two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemsTotal + c.listLayer0 + c.kind);
    Sectorist layout(c.kind, 0, 0);
    layout.GetDiscInfo().SetMediaType(DiscInfo::kMediaDVD);
    layout.GetDiscInfo().SetLayerType(c.layerType);
    layout.GetDiscInfo().SetLayer0Size(1234);
    layout.SetItemsTotal(c.itemsTotal);
    layout.SetListLayer0Size(c.listLayer0);
    MessageLog log;
    EXPECT_EQ(layout.AdjustStartLocation(c.start), c.expectedStart);
    EXPECT_EQ(layout.GetDiscInfo().GetLayer0Size(), c.expectedLayer0);
    if (c.expectedStart < 0) {
      EXPECT_EQ(log.messages,
                std::vector<std::string>{"E:Exceeded max Layer 0 sectors (2084960 > 2084960 sectors)"});
    } else if (c.expectedStart != c.start) {
      // The inform must give the values after padding. When the start does not move, the log is
      // not checked.
      EXPECT_EQ(log.messages, std::vector<std::string>{
                                  "I:Extent start sector: layer0 = " + std::to_string(c.expectedStart) +
                                  ", layer1 = " + std::to_string(c.expectedLayer0)});
    }
  }
}

TEST(SectoristLayout, DefaultLayerOneStartForKindsNotSplit) {
  for (int32_t kind : {8, 11}) {
    SCOPED_TRACE(kind);
    OpenLayout udf(kind, 0, 0);
    udf.SetTotal(100000);
    MessageLog log;
    udf.SetDefaultLayer1Start();
    // Half of 100000 is 50000, which is already a multiple of 16, yet the expected start lies a
    // further 16 sectors on.
    EXPECT_EQ(udf.GetDiscInfo().GetLayer0Size(), 50016);
    EXPECT_EQ(log.messages,
              std::vector<std::string>{"I:Information: Extent start sector: layer1 = 50016.\n"});
  }
  // Kind 7 gets its split from AdjustStartLocation, so the default must leave the 777 set here
  // alone.
  OpenLayout video(7, 0, 0);
  video.GetDiscInfo().SetLayer0Size(777);
  video.SetTotal(100000);
  video.SetDefaultLayer1Start();
  EXPECT_EQ(video.GetDiscInfo().GetLayer0Size(), 777);
}

TEST(SectoristLayout, SizeChecksAgainstTheDisc) {
  struct Case {
    int32_t layerType;
    int32_t layer0;
    int64_t total;
    int expected;
    const char* message;
  };
  // The limits are inclusive: 2294912 sectors fit a single layer and one more is refused with -1.
  // With two layers, layer 1 is the total less layer 0: 4000000 - 1000000 = 3000000 exceeds
  // 2084960 and gives -2, while an even split of 2000000 each passes.
  const Case cases[] = {
      {0, 0, 2294912, 0, nullptr},
      {0, 0, 2294913, -1, "E:Total sector size<2294913> is larger than DVD disc capacity<2294912> \n"},
      {1, 2000000, 4000000, 0, nullptr},
      {1, 1000000, 4000000, -2, "E:Check Layer Failed, Layer0<1000000>, Layer1<3000000>, Max<2084960> \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    OpenLayout layout(7, 0, 0);
    layout.GetDiscInfo().SetMediaType(DiscInfo::kMediaDVD);
    layout.GetDiscInfo().SetLayerType(c.layerType);
    layout.GetDiscInfo().SetLayer0Size(c.layer0);
    layout.SetTotal(c.total);
    MessageLog log;
    EXPECT_EQ(layout.CheckFileSystem(), c.expected);
    if (c.message) {
      EXPECT_TRUE(LayoutMessagesHave(log.messages, c.message))
          << (log.messages.empty() ? "" : log.messages.back());
    }
  }
}

class LayoutOfList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
    // could not be made.
    ASSERT_TRUE(mFolder.Valid());
    ::mkdir(mFolder.File("root").c_str(), 0755);
  }
  // Creates a real file, because its size on disk decides how many 2048-byte sectors it takes. The
  // path is returned so that several list items can name the same file.
  std::string File(const std::string& name, size_t bytes) {
    const std::string path = mFolder.File("root/" + name);
    filetest::WriteAll(path, std::string(bytes, 'x'));
    return path;
  }
  // Reads the lines, names and numbers the boxes, places the file area.
  int32_t Layout(Sectorist& layout, const std::vector<std::string>& lines, int32_t start) {
    filetest::WriteAll(mFolder.File("list.lst"), listtest::ListBytes(lines));
    // The root box must exist before the list is read into it, and names are converted before the
    // boxes are checked and placed. EXPECT is used because ASSERT needs a function that returns
    // void, so a failed step is recorded and the later ones still run.
    EXPECT_EQ(layout.CreateRootDirBox(2), 0);
    EXPECT_EQ(layout.ReadInputList(mFolder.Wide("list.lst"), 2), 0);
    EXPECT_EQ(layout.ConvertFileNames(2), 0);
    EXPECT_EQ(layout.CheckDirBoxes(), 0);
    return layout.LayoutFileArea(start, 2);
  }
  std::vector<std::string> RootLines() const {
    const std::string root = mFolder.File("root");
    // Both entries name the root folder itself, since the root is its own parent on the disc.
    return {Item('d', root, "\\."), Item('d', root, "\\..")};
  }
  filetest::TempFolder mFolder;
};

TEST_F(LayoutOfList, GapsAndSharedDataPlaceTheFiles) {
  struct Case {
    int32_t layer0;
    int32_t expectedLayer0;
  };
  // A gap at or before the end of layer 0 makes layer 0 longer by it.
  for (const Case& c : {Case{1000, 1005}, Case{400, 405}, Case{399, 399}}) {
    SCOPED_TRACE(c.layer0);
    Sectorist layout(7, 2, 0);
    // A fills sectors 300 to 399, so the gap opens at 400. Sizes of 1000 and 400 reach it and grow
    // by 5; 399 falls short and stays.
    layout.GetDiscInfo().SetLayer0Size(c.layer0);
    const std::string a = File("A.BIN", 100 * 2048);
    std::vector<std::string> lines = RootLines();
    lines.push_back(Item('f', a, "\\A.BIN"));
    // "@+5" leaves five sectors free in front of B, which moves it from 400 to 405.
    lines.push_back(Item('f', File("B.BIN", 3000), "\\B.BIN", 0, "@+5"));
    // C names A's file, so "@40,4096" places it 40 sectors into A's data with a size of its own
    // instead of A's 204800 bytes.
    lines.push_back(Item('f', a, "\\C.BIN", 0, "@40,4096"));
    lines.push_back(Item('f', File("D.BIN", 10), "\\D.BIN"));
    // The result is the sector after the last file: A takes 100, the gap 5, B's 3000 bytes 2 and D
    // 1, giving 408. C adds nothing.
    EXPECT_EQ(Layout(layout, lines, 300), 300 + 100 + 5 + 2 + 1);
    EXPECT_EQ(layout.GetDiscInfo().GetLayer0Size(), c.expectedLayer0);
    const std::vector<FileBox*>& area = layout.GetFileArea();
    ASSERT_EQ(area.size(), 4u);
    EXPECT_EQ(area[0]->GetLocation(), 300);
    EXPECT_EQ(area[1]->GetLocation(), 405);
    // On A's data, 40 sectors in, without advancing the running sector.
    EXPECT_EQ(area[2]->GetLocation(), 340);
    EXPECT_EQ(area[2]->GetSize(false), 4096);
    EXPECT_EQ(area[3]->GetLocation(), 407);
  }
}

TEST_F(LayoutOfList, SharedDataWithoutAnEarlierHolderIsRefused) {
  Sectorist layout(7, 2, 0);
  std::vector<std::string> lines = RootLines();
  // A.BIN is the first file in the list, so its own shared-data mark has no earlier item to refer
  // to.
  lines.push_back(Item('f', File("A.BIN", 2048), "\\A.BIN", 0, "@4,2048"));
  MessageLog log;
  EXPECT_EQ(Layout(layout, lines, 300), -1);
  ASSERT_FALSE(log.messages.empty());
  // Tests only how the message begins, because the text goes on after this prefix.
  EXPECT_EQ(log.messages.back().rfind("E:No earlier item holds the data of ", 0), 0u);
}

TEST_F(LayoutOfList, PathTablesTakeWholeSectorsPerType) {
  // The root's record (10 bytes) and 99 folders of 20 and 22 bytes: 2050
  // bytes, so each of the two tables takes 2 sectors.
  const std::string root = mFolder.File("root");
  std::vector<std::string> lines = RootLines();
  for (int k = 0; k < 99; ++k) {
    // A path table record is 8 bytes plus the name, padded to an even length. The first 30 names
    // have 13 characters and take 22 bytes, the other 69 have 12 and take 20: 660 + 1380 + 10 for
    // the root = 2050.
    std::string name = (k < 30 ? "LONGFOLDER" : "FOLDERNAM") + std::to_string(100 + k);
    ::mkdir((root + "/" + name).c_str(), 0755);
    lines.push_back(Item('d', root + "/" + name, "\\" + name));
    lines.push_back(Item('d', root + "/" + name, "\\" + name + "\\."));
    // The parent entry points at the root folder, not at the folder that contains it in the list.
    lines.push_back(Item('d', root, "\\" + name + "\\.."));
  }
  lines.push_back(Item('f', File("A.BIN", 10), "\\A.BIN"));
  Sectorist layout(7, 2, 0);
  filetest::WriteAll(mFolder.File("list.lst"), listtest::ListBytes(lines));
  ASSERT_EQ(layout.CreateRootDirBox(2), 0);
  ASSERT_EQ(layout.ReadInputList(mFolder.Wide("list.lst"), 2), 0);
  ASSERT_EQ(layout.ConvertFileNames(2), 0);
  // The fixture's Layout places only the file area, so this test runs the steps itself and calls
  // the full pass, which includes the path tables.
  ASSERT_EQ(layout.LayoutFileSystem(272, 2), 0);
  // Just 2 bytes more than one sector of 2048, so rounding down or sharing a sector between the
  // tables would show in the location below.
  EXPECT_EQ(layout.GetPathTableSize(0), 2050);
  // The root's records follow the four path table sectors.
  EXPECT_EQ(layout.GetRootDirBox()->GetSelfLocation(0), 276);
}

TEST(SectoristLayout, CdImagesAreCheckedAgainstTheCdLimits) {
  // Makes SECTORIST the current message set, so the texts do not depend on which set was opened
  // before in the same process.
  OpenMessages(kSectoristCategory, "SECTORIST", kSectoristMessages);
  struct Case {
    int32_t kind;
    int64_t total;
    int expected;
    const char* message;
  };
  // The reported size is the total less 150, so 149 gives -1. Likewise 315150 leaves 315000
  // sectors of 2048 bytes, about 615 Mbyte, and is the last total without a warning. One more
  // sector warns but still returns 0; only the higher limit refuses the image.
  const Case cases[] = {
      {3, 315150, 0, nullptr},
      {5, 315151, 0, "E:Warning: formatter: Video CD image too large. (615 Mbyte)\n"},
      {3, 333151, -1, "E:Total Video CD image must be less than 650Mbyte. (650 Mbyte)\n"},
      {5, 149, -1, "E:Error: illegal size. (size: -1 sectors)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    OpenLayout layout(c.kind, 0, 0);
    layout.SetTotal(c.total);
    MessageLog log;
    EXPECT_EQ(layout.CheckFileSystem(), c.expected);
    if (c.message) {
      // The whole log is compared, so a refused image must report its error alone, without the
      // size warning in front of it.
      EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(log.messages.empty());
    }
  }
}

}  // namespace
