// Reading out lists into a VOB set, and the set's C_ADT and VOBU_ADMAP
// bytes with their layout-log lines.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "CellPiece.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "VobList.h"
#include "VobSet.h"
#include "VobUnit.h"

namespace {

using gentest::Row;

// Turns small list files into the chained units of a C_VobSet and checks what the set then reports
// and writes. Each test stores its rows in the temporary folder through List, passes the path to
// ReadOutList and compares counts, chains and lookups; the last two go on to write the address
// tables into a memory file. SetUp ties the set to the fixture's run before anything is read. The
// run's layout log is opened in the one test that compares its text.
struct VobSetTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VobSet set{"vts01_title"};
  void SetUp() override { set.SetRun(&run); }
  std::string List(const std::string& name, const std::string& text) {
    filetest::WriteAll(folder.File(name), text);
    return folder.File(name);
  }
};

TEST_F(VobSetTest, ListWithoutRowsOrUnreadableFails) {
  filetest::MessageLog messages;
  // Starting both at 7 shows that a failed read without rows still overwrites them with 0.
  int first = 7, last = 7;
  EXPECT_EQ(set.ReadOutList(List("a.lst", std::string(gentest::kHeader) + "# more\n"), &first, &last), -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  EXPECT_LT(set.ReadOutList(folder.File("missing.lst"), &first, &last), 0);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_NE(messages.messages.back().find("read-open failed"), std::string::npos);
  // A row that does not scan is refused with the file's name.
  EXPECT_EQ(set.ReadOutList(List("bad.lst", "VOBU\t1\tx\n"), &first, &last), -1);
  EXPECT_NE(messages.messages.back().find("bad.lst"), std::string::npos);
}

// The second list starts again at VOBU 1 and sector 0, so the set has to renumber it. With 2 units
// and 200 sectors already held, row 2 at 50 to 79 becomes unit 4 at 250 to 279. The VOB ids 2 and
// 3 are kept as the list gives them.
TEST_F(VobSetTest, SecondTrackIsShiftedBehindTheFirst) {
  int first = 0, last = 0;
  ASSERT_EQ(
      set.ReadOutList(List("1.lst", std::string(gentest::kHeader) + Row("VOBU", 1, 0, 99, "CEL", 1, 1, "s1") +
                                        Row("VOBU", 2, 100, 199, "CEL", 1, 2, "s2")),
                      &first, &last),
      0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 199);
  EXPECT_EQ(set.GetNextVobId(), 2);
  EXPECT_EQ(set.GetNextStartSector(), 200);
  ASSERT_EQ(
      set.ReadOutList(List("2.lst", std::string(gentest::kHeader) + Row("VOBU", 1, 0, 49, "CEL", 2, 1, "t1") +
                                        Row("VOBU", 2, 50, 79, "CEL", 3, 1, "t2")),
                      &first, &last),
      0);
  // The range handed back stays in the list's own numbering, 0 to 79, although the units were
  // stored at 200 to 279.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 79);
  EXPECT_EQ(set.GetVobuCount(), 4);
  EXPECT_EQ(set.GetVobIdCount(), 3);
  EXPECT_EQ(set.GetNextVobId(), 4);
  EXPECT_EQ(set.GetTotalSectors(), 280);
  std::vector<std::vector<int>> units;
  for (C_VobUnit* u = set.GetFirstUnit(); u; u = u->Next()) {
    units.push_back({u->record.vobuNumber, u->record.firstSector, u->record.lastSector, u->record.vobId});
  }
  EXPECT_EQ(units, (std::vector<std::vector<int>>{
                       {1, 0, 99, 1}, {2, 100, 199, 1}, {3, 200, 249, 2}, {4, 250, 279, 3}}));
  EXPECT_EQ(set.FindUnitByScene("t2")->record.firstSector, 250);
  EXPECT_EQ(set.FindVobList(3)->GetPieceCount(), 1);
  // Scene s2 is the second cell of VOB 1, so the lookup by scene has to end at the same list
  // object as the lookup by id.
  EXPECT_EQ(set.FindVobListByScene("s2"), set.FindVobList(1));
  EXPECT_EQ(set.FindVobList(9), nullptr);
}

TEST_F(VobSetTest, RowsWithLongNamesReadWhole) {
  const std::string scene(255, 's');
  const std::string data(255, 'd');
  int first = 0, last = 0;
  ASSERT_EQ(set.ReadOutList(List("long.lst", std::string(gentest::kHeader) +
                                                 Row("VOBU", 1, 0, 9, "ILV", 1, 1, scene, data, 3, 44) +
                                                 Row("VOBU", 2, 10, 19, "ILV", 1, 1, scene, data, 3, 45)),
                            &first, &last),
            0);
  EXPECT_EQ(set.GetVobuCount(), 2);
  const C_VobUnit* unit = set.GetFirstUnit();
  EXPECT_EQ(unit->record.sceneName, scene);
  EXPECT_EQ(unit->record.secondName, data);
  EXPECT_EQ(unit->record.stream, 3);
  EXPECT_EQ(unit->record.frame, 44);
  EXPECT_TRUE(unit->IsInterleaved());
  // Both rows carry VOB 1 and cell 1, so two units make a single piece.
  EXPECT_EQ(set.FindVobList(1)->GetPieceCount(), 1);
}

TEST_F(VobSetTest, AddressTablesGoldenBytesAndLog) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  int first = 0, last = 0;
  ASSERT_EQ(
      set.ReadOutList(List("1.lst", std::string(gentest::kHeader) + Row("VOBU", 1, 0, 99, "CEL", 1, 1, "s1") +
                                        Row("VOBU", 2, 100, 299, "CEL", 1, 1, "s1") +
                                        Row("VOBU", 3, 300, 309, "ILV", 1, 2, "s2")),
                      &first, &last),
      0);
  // The size is an 8-byte header plus 12 bytes per cell. Rows 1 and 2 share VOB 1, cell 1, so
  // three rows give two entries: 8 + 2 * 12 = 32.
  EXPECT_EQ(set.GetCAdtSize(), 32);
  // The map has a 4-byte header and 4 bytes per VOBU: 4 + 3 * 4 = 16.
  EXPECT_EQ(set.GetVobuAdmapSize(), 16);
  gentest::MemoryFile file;
  ASSERT_EQ(set.WriteAddressTables(file), 0);
  // Each table is padded to a full 2048-byte sector.
  ASSERT_EQ(file.bytes.size(), 4096u);
  // The header holds one VOB and the last byte's index, 31 (0x1f). The entries are big-endian:
  // cell 1 runs from 0 to 299 (0x12b), cell 2 from 300 (0x12c) to 309 (0x135). The explicit length
  // keeps the zero bytes inside the literal.
  const std::string cadt(
      "\x00\x01\x00\x00\x00\x00\x00\x1f"
      "\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x01\x2b"
      "\x00\x01\x02\x00\x00\x00\x01\x2c\x00\x00\x01\x35",
      32);
  EXPECT_EQ(file.bytes.substr(0, 32), cadt);
  EXPECT_EQ(file.bytes.substr(32, 2048 - 32), std::string(2048 - 32, '\0'));
  // The last byte's index is 15, followed by the start sectors 0, 100 (0x64) and 300 (0x12c).
  const std::string admap("\x00\x00\x00\x0f\x00\x00\x00\x00\x00\x00\x00\x64\x00\x00\x01\x2c", 16);
  EXPECT_EQ(file.bytes.substr(2048, 16), admap);
  EXPECT_EQ(file.bytes.substr(2064), std::string(2048 - 16, '\0'));
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  const std::string expected =
      "Cell Address Table: VOB=1, size=8, total_size=32\n"
      "  VOB_ID CELL_ID       Start Address          End Addres\n"
      "      1     1          0 (0x00000000)        299 (0x0000012b)\n"
      "      1     2        300 (0x0000012c)        309 (0x00000135)\n"
      "\n"
      "Video Object Unit Address Map: num=3, size=4, total_size=16\n"
      "       num          Address            type : name\n"
      "        1 :         0 (0x00000000)    [ CEL : s1 ]\n"
      "        2 :       100 (0x00000064)    [ CEL : s1 ]\n"
      "        3 :       300 (0x0000012c)    [ ILV : s2 ]\n";
  ASSERT_NE(text.find("############################################### \n\n"), std::string::npos);
  // The comparison runs to the end of the log, so any extra line after the map would fail it.
  EXPECT_EQ(text.substr(text.find("Cell Address")), expected);
}

TEST_F(VobSetTest, AddressTablesStopAtAFailedWrite) {
  int first = 0, last = 0;
  ASSERT_EQ(set.ReadOutList(List("1.lst", Row("VOBU", 1, 0, 9, "CEL", 1, 1, "a") +
                                              Row("VOBU", 2, 10, 19, "CEL", 1, 2, "b")),
                            &first, &last),
            0);
  // Writes: header, two entries, pad, map header, two units, pad.
  for (int k = 1; k <= 8; ++k) {
    // A new file in each round starts the count of writes again, so that round k fails at exactly
    // the k-th one.
    gentest::MemoryFile file;
    file.failAt = k;
    EXPECT_LT(set.WriteAddressTables(file), 0) << k;
  }
}

}  // namespace
