// The part-of-title search pointer table: its bytes, padding and layout-log
// lines, its entries' defaults, and writes that fail.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "PttTabInfo.h"
#include "support/IfoTableBuilder.h"

namespace {

// Checks the table by filling it with chapter counts per title, writing it to memory and reading
// the big-endian bytes back. The layout runs header, one 4-byte pointer per title, then each
// title's 4-byte entries, with zeros up to 2048 bytes. A table gets its run before it is filled or
// written, since the layout log is reached through that run. Other tests cover a table left
// unfilled, single entries, and a write that fails partway.
struct PttTabInfoTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_PttTabInfo table;
  void SetUp() override { table.SetRun(&run); }
};

TEST_F(PttTabInfoTest, TablesByChapters) {
  struct Case {
    std::vector<int> chapters;
    int size;
    std::vector<unsigned> pointers;
  };
  // Size is 8 header bytes plus 4 per title and 4 per chapter: {2, 5} gives 8 + 8 + 28 = 44. Its
  // first pointer is 8 + 8 = 16, its second 16 + 2 * 4 = 24.
  const Case cases[] = {
      {{3}, 24, {12}},
      {{2, 5}, 44, {16, 24}},
      {{1, 1, 1}, 32, {20, 24, 28}},
  };
  for (const Case& c : cases) {
    C_PttTabInfo one;
    one.SetRun(&run);
    gentest::FillPttTable(one, c.chapters);
    EXPECT_EQ(one.GetSize(), c.size);
    gentest::MemoryFile file;
    filetest::MessageLog messages;
    ASSERT_EQ(one.Write(file), 2048);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(file.bytes.size(), 2048u);
    EXPECT_EQ(gentest::Be16(file.bytes, 0), c.chapters.size());
    EXPECT_EQ(gentest::Be16(file.bytes, 2), 0u);
    // The header holds the offset of the table's last byte, not its length, so 44 bytes store 43.
    EXPECT_EQ(gentest::Be32(file.bytes, 4), static_cast<unsigned>(c.size - 1));
    size_t at = 8;
    for (unsigned pointer : c.pointers) {
      EXPECT_EQ(gentest::Be32(file.bytes, at), pointer);
      at += 4;
    }
    for (size_t t = 0; t < c.chapters.size(); ++t) {
      // Reaching each pointer by plain walking proves the titles' entries follow in order without
      // gaps.
      EXPECT_EQ(at, c.pointers[t]);
      for (int k = 0; k < c.chapters[t]; ++k) {
        EXPECT_EQ(gentest::Be16(file.bytes, at), t + 1);  // PGCN
        EXPECT_EQ(file.bytes[at + 2], '\0');
        EXPECT_EQ(static_cast<unsigned char>(file.bytes[at + 3]), k + 1u);  // PGN
        at += 4;
      }
    }
    EXPECT_EQ(file.bytes.substr(at), std::string(2048 - at, '\0'));
  }
}

TEST_F(PttTabInfoTest, LayoutLogLines) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  gentest::FillPttTable(table, {2, 1});
  gentest::MemoryFile file;
  ASSERT_EQ(table.Write(file), 2048);
  // Closed before the file is read back, so that buffered lines are on disk.
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  // The lines after the log's own header.
  EXPECT_EQ(text.substr(std::min(text.size(), text.find("Part_of_Title"))),
            "Part_of_Title Search Pointer Table: num=2, size=8, tatal size=28\n"
            "Title Unit Search Pointer: num=2, size=8\n"
            "    TTU    StartAddress\n"
            "     1          16 (0x00000010)\n"
            "     2          24 (0x00000018)\n"
            "  -- Title Unit #1 :  num=2, size=8\n"
            "     1 - 1       1 [pgc1]    1 [pg1]\n"
            "     1 - 2       1 [pgc1]    2 [pg2]\n"
            "  -- Title Unit #2 :  num=1, size=4\n"
            "     2 - 1       2 [pgc2]    1 [pg1]\n");
}

TEST_F(PttTabInfoTest, EntryDefaultsAndNumbers) {
  C_PttSRP entry;
  // The explicit length keeps the zero bytes, which would otherwise end the string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.GetImage()), 4),
            std::string("\x00\x01\x00\x01", 4));
  EXPECT_EQ(entry.SetNumbers(0x1234, 0x56), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.GetImage()), 4),
            std::string("\x12\x34\x00\x56", 4));
  C_TTU_SRP unit;
  // A new unit counts one chapter yet has size 0, because it holds no entry.
  EXPECT_EQ(unit.GetPttCount(), 1);
  EXPECT_EQ(unit.GetSize(), 0);
  EXPECT_EQ(unit.AddPttSRP(nullptr), 0);
  EXPECT_EQ(unit.GetSize(), 0);
}

// A fresh table counts one title it does not hold: the size mismatch is
// reported and the write goes on through its padding.
TEST_F(PttTabInfoTest, SizeMismatchIsReportedAndWritten) {
  gentest::MemoryFile file;
  filetest::MessageLog messages;
  // Padding follows the computed size, 2048 - 8 = 2040, while 12 bytes were already written, so
  // the total is 2052.
  EXPECT_EQ(table.Write(file), 12 + 2040);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"E:C_PttTabInfo::WritePTT_SRP: size error: (total:12 <-> 8:size)\n"});
  EXPECT_EQ(gentest::Be16(file.bytes, 0), 1u);
  EXPECT_EQ(gentest::Be32(file.bytes, 4), 7u);
}

// A failure at each write stops the table with a negative status and the
// write's error; the padding is never written.
TEST_F(PttTabInfoTest, FailedWriteAtEachItem) {
  // Titles {1, 1} take five writes before the padding: header, two pointers, two entries.
  const std::vector<std::string> errors = {
      "E:Write failed. (PTT_SRPTI, st=-1)\n", "E:Write failed. (TTU_SRP#1, st=-1)",
      "E:Write failed. (TTU_SRP#2, st=-1)",   "E:Write failed. (PTT_SRP, st=-1)\n",
      "E:Write failed. (PTT_SRP, st=-1)\n",
  };
  for (size_t i = 0; i < errors.size(); ++i) {
    C_PttTabInfo one;
    one.SetRun(&run);
    gentest::FillPttTable(one, {1, 1});
    gentest::MemoryFile file;
    // Writes count from 1, so index 0 fails the header.
    file.failAt = static_cast<int>(i) + 1;
    filetest::MessageLog messages;
    EXPECT_LT(one.Write(file), 0) << i;
    // Comparing the whole list also proves that no size error follows the failed write.
    EXPECT_EQ(messages.messages, std::vector<std::string>{errors[i]}) << i;
    EXPECT_LT(file.bytes.size(), 2048u);
  }
}

}  // namespace
