// Cell grouping of out-list rows into cell pieces, the pieces' C_ADT
// entries and first-ILVU ends.
#include <gtest/gtest.h>

#include "CellPiece.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "VobList.h"

namespace {

// Feeds hand-made VOB unit rows to C_VobList and C_CellPiece and checks how the rows are grouped,
// which sectors the pieces report and the bytes written for them. A list needs its CGenFilesRun
// before rows go in, because the run holds the last piece that grouping relies on. Output goes to
// memory files, so exact bytes and failing writes can both be checked. The last test does the same
// for the text of VOB location groups and entries.
SVobUnitRecord Unit(int first, int last, int kind, int vobId, int cellId, const char* scene,
                    const char* second = "track") {
  SVobUnitRecord row;
  row.firstSector = first;
  row.lastSector = last;
  row.kind = kind;
  row.vobId = vobId;
  row.cellId = cellId;
  row.sceneName = scene;
  row.secondName = second;
  return row;
}

constexpr int kCel = SVobUnitRecord::kCell;
constexpr int kIlv = SVobUnitRecord::kInterleaved;

// The run is declared before the list, so it is destroyed after the list that was given its
// address.
struct VobListTest : ::testing::Test {
  CGenFilesRun run;
  C_VobList list;
  void SetUp() override { list.SetRun(&run); }
};

TEST_F(VobListTest, GroupsRowsIntoPiecesByNamesAndCellIds) {
  // Three interleaved rows with equal names and ids make one piece; a
  // fourth with another CELL_ID starts a second.
  EXPECT_EQ(list.UploadFrom(Unit(0, 9, kIlv, 1, 1, "a"), "vts01_title"), 0);
  EXPECT_EQ(list.UploadFrom(Unit(10, 19, kIlv, 1, 1, "a"), "vts01_title"), 0);
  EXPECT_EQ(list.UploadFrom(Unit(20, 29, kIlv, 1, 1, "a"), "vts01_title"), 0);
  EXPECT_EQ(list.GetPieceCount(), 1);
  EXPECT_EQ(list.UploadFrom(Unit(30, 39, kIlv, 1, 2, "a"), "vts01_title"), 0);
  EXPECT_EQ(list.GetPieceCount(), 2);
  // A cell row whose CELL_ID has a piece joins it although its names differ.
  EXPECT_EQ(list.UploadFrom(Unit(40, 49, kCel, 1, 1, "other", "x"), "vts01_title"), 0);
  EXPECT_EQ(list.GetPieceCount(), 2);
  int vob = 0, cell = 0, start = 0, end = 0, lastStart = 0, type = 0;
  // The joined cell row moves the end to 49 and the last start to 40, while the start stays 0 and
  // the piece keeps its interleaved type.
  list.FindByCellId(1)->GetInfo(&vob, &cell, &start, &end, &lastStart, &type);
  EXPECT_EQ((std::vector<int>{vob, cell, start, end, lastStart, type}),
            (std::vector<int>{1, 1, 0, 49, 40, kIlv}));
  // A third piece; the C_ADT share is 12 bytes a piece.
  EXPECT_EQ(list.UploadFrom(Unit(50, 59, kCel, 1, 3, "b"), "vts01_title"), 0);
  EXPECT_EQ(list.GetPieceCount(), 3);
  EXPECT_EQ(list.GetSize(), 36);
  // Look-ups.
  EXPECT_EQ(list.FindByScene("b"), list.FindByCellId(3));
  EXPECT_EQ(list.FindBySceneAndStream("a", 0), list.FindByCellId(1));
  EXPECT_EQ(list.FindBySceneAndStream("a", 1), nullptr);
  EXPECT_EQ(list.FindByScene(""), nullptr);
  EXPECT_TRUE(list.IsVobId(1));
}

TEST_F(VobListTest, WritesTwelveByteEntries) {
  // The first two rows share names and ids and so form one piece from 0 to 0x12345. The third has
  // CELL_ID 7 and starts another, hence two entries of 12 bytes.
  list.UploadFrom(Unit(0, 99, kCel, 2, 1, "a"), "s");
  list.UploadFrom(Unit(100, 0x12345, kCel, 2, 1, "a"), "s");
  list.UploadFrom(Unit(0x12346, 0x12350, kCel, 2, 7, "b"), "s");
  gentest::MemoryFile file;
  EXPECT_EQ(list.Write(file), 24);
  // An entry is big-endian: two bytes of VOB ID, one of CELL_ID, a zero byte, then four bytes each
  // for start and end sector. The length of 24 must be passed because the literal holds zero
  // bytes, which would otherwise end the string at once.
  EXPECT_EQ(file.bytes, std::string("\x00\x02\x01\x00\x00\x00\x00\x00\x00\x01\x23\x45"
                                    "\x00\x02\x07\x00\x00\x01\x23\x46\x00\x01\x23\x50",
                                    24));
  gentest::MemoryFile failing;
  failing.failAt = 2;
  // A failed write has to come back as a negative result, never as a byte count.
  EXPECT_LT(list.Write(failing), 0);
}

TEST(CellPieceTest, FirstIlvuEndFollowsContiguousUnitsAndFreezesAtAGap) {
  struct Case {
    std::vector<std::pair<int, int>> units;
    int kind;
    int expected;
  };
  // The end moves on only while a unit starts right after the previous one. In the second case 40
  // does not follow 19, so the end stays at 19 even though 50 follows 49. Pieces of the cell kind
  // report 0.
  const Case cases[] = {
      {{{0, 9}, {10, 19}, {20, 29}}, kIlv, 29},
      {{{0, 9}, {10, 19}, {40, 49}, {50, 59}}, kIlv, 19},
      {{{0, 9}, {10, 19}}, kCel, 0},
  };
  for (const Case& c : cases) {
    C_CellPiece piece;
    for (const auto& [first, last] : c.units) piece.AddVobUnit(Unit(first, last, c.kind, 1, 1, "a"));
    EXPECT_EQ(piece.GetFirstIlvuEnd(), c.expected);
    EXPECT_EQ(piece.IsInterleaved(), c.kind == kIlv);
  }
  C_CellPiece odd;
  // Kind 5 gives -1, which keeps it apart from the 0 of a cell piece.
  odd.AddVobUnit(Unit(0, 9, 5, 1, 1, "a"));
  EXPECT_EQ(odd.GetFirstIlvuEnd(), -1);
}

TEST(VobListRunsTest, TwoRunsKeepTheirOwnLastPiece) {
  CGenFilesRun first;
  CGenFilesRun second;
  C_VobList a;
  C_VobList b;
  a.SetRun(&first);
  b.SetRun(&second);
  a.UploadFrom(Unit(0, 9, kIlv, 1, 1, "x"), "set");
  b.UploadFrom(Unit(0, 9, kIlv, 1, 1, "x"), "set");
  // This row comes after b has taken a row with the same names and ids. It must still join a's own
  // piece, which works because each run remembers its last piece separately.
  a.UploadFrom(Unit(10, 19, kIlv, 1, 1, "x"), "set");
  EXPECT_EQ(a.GetPieceCount(), 1);
  EXPECT_EQ(b.GetPieceCount(), 1);
  EXPECT_NE(first.lastPiece.piece, second.lastPiece.piece);
}

}  // namespace

#include "VobLocation.h"

namespace {

TEST(VobLocationTest, GroupAndEntryLines) {
  CVobLocationGroup group(CVobLocationGroup::kVtsMenu, 2);
  CVobLocationEntry entry(1, 3);
  entry.SetMuxFile("m.vob");
  entry.SetStartVobFile("VTS_02_0.VOB");
  entry.SetStartRelSector(0);
  entry.SetStartAbsSector(100);
  entry.SetEndVobFile("VTS_02_0.VOB");
  entry.SetEndRelSector(9);
  entry.SetEndAbsSector(109);
  group.Add(entry);
  gentest::MemoryFile file;
  EXPECT_TRUE(group.Write(file));
  EXPECT_EQ(file.bytes,
            "VTS 2 Menu \n{\n\tTrack 3\n\t{\n\t\tMuxFile = \"m.vob\" \n"
            "\t\tStartVobFile = \"VTS_02_0.VOB\" \n\t\tStartRelSector = 0 \n"
            "\t\tStartAbsSector = 100 \n\t\tEndVobFile = \"VTS_02_0.VOB\" \n"
            "\t\tEndRelSector = 9 \n\t\tEndAbsSector = 109 \n\t}\n\n}\n");
  gentest::MemoryFile other;
  // Write refuses a group built with 7 and an entry built with 2 as first argument.
  EXPECT_FALSE(CVobLocationGroup(7, 1).Write(other));
  EXPECT_FALSE(CVobLocationEntry(2, 1).Write(other));
  gentest::MemoryFile failing;
  failing.failAt = 3;
  EXPECT_FALSE(group.Write(failing));
}

}  // namespace
