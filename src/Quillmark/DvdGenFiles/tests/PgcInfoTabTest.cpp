// The program chain information table and the menu PGCI unit table: their
// headers, search pointers, padding, layout-log lines, the sector-stride
// warnings of a language unit and writes that fail.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LanguageUnit.h"
#include "LayoutLog.h"
#include "MenuPgciUnitTab.h"
#include "PgcInfoTab.h"
#include "support/IfoTableBuilder.h"

namespace {

using gentest::Be16;
using gentest::Be32;
using gentest::LanguageSpec;
using gentest::PgcSpec;

// Chains of a given PGCI size: 236 (nothing), 266 (one program and one
// cell) or 238 (one program, no cell).
PgcSpec SizedChain(int size, const std::string& name = "pgc") {
  PgcSpec spec;
  spec.name = name;
  // A program adds one map byte and a filler byte, 236 + 2 = 238. A cell adds 24 + 4 bytes, which
  // makes 266.
  if (size >= 238) spec.programs = {1};
  if (size == 266) spec.cells.resize(1);
  return spec;
}

// The pairs are a count and a size and are laid out in the order given: {11, 236}, {1, 266} makes
// eleven bare chains followed by one with a cell.
std::vector<PgcSpec> Chains(std::initializer_list<std::pair<int, int>> counts) {
  std::vector<PgcSpec> chains;
  for (auto [count, size] : counts) {
    for (int i = 0; i < count; ++i) chains.push_back(SizedChain(size));
  }
  return chains;
}

// The run carries the layout log, which a table writes to only after SetRun. Several tests leave
// it out and check just bytes and messages.
struct PgcInfoTabTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
};

TEST_F(PgcInfoTabTest, OneChainTable) {
  C_PgcInfoTab table;
  table.SetRun(&run);
  table.domain = 3;
  gentest::FillPgcTable(table, {SizedChain(236)});
  // The table is an 8-byte header, one 8-byte pointer and the chain: 8 + 8 + 236 = 252. This size
  // leaves out the padding.
  EXPECT_EQ(table.GetSize(), 252);
  gentest::MemoryFile file;
  filetest::MessageLog messages;
  // The aligned write returns the padded length, not the 252 bytes of content.
  ASSERT_EQ(table.WriteWithAlign(file), 2048);
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_EQ(file.bytes.size(), 2048u);
  EXPECT_EQ(Be16(file.bytes, 0), 1u);
  // The end address is that of the last byte of content, so it is one less than the size and does
  // not count the padding. The chain itself starts at 16, behind header and pointer.
  EXPECT_EQ(Be32(file.bytes, 4), 251u);
  EXPECT_EQ(Be32(file.bytes, 12), 16u);
  EXPECT_EQ(file.bytes.substr(252), std::string(1796, '\0'));

  // Inside a language unit the same table is written without padding.
  gentest::MemoryFile unpadded;
  // Writing the same table a second time has to give the same bytes, so a write must not change
  // the table.
  ASSERT_EQ(table.Write(unpadded), 252);
  EXPECT_EQ(unpadded.bytes, file.bytes.substr(0, 252));
}

TEST_F(PgcInfoTabTest, SearchPointersFollowChainSizes) {
  C_PgcInfoTab table;
  gentest::FillPgcTable(table, {SizedChain(266), SizedChain(236), SizedChain(238)});
  ASSERT_EQ(table.GetSize(), 8 + 24 + 266 + 236 + 238);
  gentest::MemoryFile file;
  ASSERT_EQ(table.WriteWithAlign(file), 2048);
  // The first chain starts behind the header and three pointers, 8 + 24 = 32. Each further address
  // adds the size of the chain before it: 32 + 266 = 298, then 298 + 236 = 534. Three different
  // sizes make a wrong addition visible.
  EXPECT_EQ(Be32(file.bytes, 8 + 4), 32u);
  EXPECT_EQ(Be32(file.bytes, 16 + 4), 32u + 266);
  EXPECT_EQ(Be32(file.bytes, 24 + 4), 32u + 266 + 236);
}

TEST_F(PgcInfoTabTest, ParentalBlockPhrases) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  struct Case {
    uint32_t category;
    const char* line;
  };
  // In these cases the third hexadecimal digit decides the phrase. Its low two bits are 01 for a
  // chain in a block, and its high two bits say where: 5 is 01 01, the first, D is 11 01, the
  // last, while 1 and 9 are in between. With 0 the chain is in no block and the phrase is missing,
  // but its place leaves two spaces.
  const Case cases[] = {
      {0x81500000u, "               PGC_CAT: 0x81500000 \"The first PGC in the block\" \n"},
      {0x01D00000u, "               PGC_CAT: 0x01d00000 \"The last PGC in the block\" \n"},
      {0x01100000u, "               PGC_CAT: 0x01100000 \"PGC in the block\" \n"},
      {0x01900000u, "               PGC_CAT: 0x01900000 \"PGC in the block\" \n"},
      {0x81000000u, "               PGC_CAT: 0x81000000  \n"},
  };
  C_PgcInfoTab table;
  table.SetRun(&run);
  std::vector<PgcSpec> chains;
  for (const Case& c : cases) {
    // The name is taken from the count before the chain is added, so the chains are called c1 to
    // c5.
    chains.push_back(SizedChain(236, "c" + std::to_string(chains.size() + 1)));
    chains.back().category = c.category;
  }
  gentest::FillPgcTable(table, chains);
  gentest::MemoryFile file;
  ASSERT_EQ(table.WriteWithAlign(file), 2048);
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  // Five bare chains take 8 + 40 + 5 * 236 = 1228 bytes, and the first one starts at 48, behind
  // header and pointers.
  EXPECT_NE(text.find("PGCI Table Information: num=5, size=8, tatal_size=1228\n"
                      "PGCI Search Pointer: num=5, size=40\n"
                      "     1          48 (0x00000030) [c1] \n"),
            std::string::npos);
  size_t at = 0;
  for (const Case& c : cases) {
    // The search goes on from the last hit, so the lines have to appear in the order of the
    // chains. After a miss the later searches fail as well.
    at = text.find(c.line, at);
    EXPECT_NE(at, std::string::npos) << c.line;
    // The distance from the start of the array gives the chain's index, which works only because
    // the loop takes its cases by reference.
    EXPECT_EQ(Be32(file.bytes, 8 + 8 * (&c - cases)), c.category);
  }
}

TEST_F(PgcInfoTabTest, FailedWrites) {
  struct Case {
    int failAt;
    std::string error;
  };
  // The header is the first write and each pointer is a write of its own, so two chains put their
  // pointers at writes 2 and 3.
  const Case cases[] = {
      {1, "E:C_PgcInfoTab::WriteTableInfo: Write failed.\n"},
      {2, "E:C_PgcInfoTab::WriteSRP(): Write Failed. (cnt=1)\n"},
      {3, "E:C_PgcInfoTab::WriteSRP(): Write Failed. (cnt=2)\n"},
  };
  for (const Case& c : cases) {
    C_PgcInfoTab table;
    gentest::FillPgcTable(table, {SizedChain(236), SizedChain(236)});
    gentest::MemoryFile file;
    file.failAt = c.failAt;
    filetest::MessageLog messages;
    EXPECT_LT(table.WriteWithAlign(file), 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.error});
  }
  // A chain that fails names itself and its place.
  C_PgcInfoTab table;
  gentest::FillPgcTable(table, {SizedChain(236), SizedChain(236, "second")});
  gentest::MemoryFile file;
  // A bare chain takes one write. After the header and two pointers the first chain is write 4 and
  // the second is write 5. The chain reports its own error first, then the table adds the
  // position.
  file.failAt = 5;
  filetest::MessageLog messages;
  EXPECT_LT(table.WriteWithAlign(file), 0);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"E:Write failed. (second:PGC_GI, st=-1)",
                                                         "E:Write failed. (2th PGC)"}));
}

TEST_F(PgcInfoTabTest, MenuUnitTable) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  C_MenuPgciUnitTab table;
  table.SetRun(&run);
  gentest::FillMenuTable(table, {LanguageSpec{"en", 0xA8, "English", {}},
                                 LanguageSpec{"fr", 0xF8, "French", {SizedChain(236)}}});
  // Header and two pointers take 24 bytes, the empty English unit is just its 8-byte header, and
  // the French one with a bare chain takes 252.
  ASSERT_EQ(table.GetSize(), 24 + 8 + 252);
  gentest::MemoryFile file;
  filetest::MessageLog messages;
  // The unit table pads itself to the full sector, while the chain tables within it are written
  // without padding.
  ASSERT_EQ(table.Write(file), 2048);
  EXPECT_TRUE(messages.messages.empty());
  const std::string& b = file.bytes;
  EXPECT_EQ(Be16(b, 0), 2u);
  EXPECT_EQ(Be32(b, 4), 283u);
  // A pointer holds the two letters, a zero byte, the given flag byte and a four-byte address. The
  // first unit is at 0x18 = 24, the second 8 bytes later at 0x20.
  EXPECT_EQ(b.substr(8, 8), std::string("en\0\xA8\0\0\0\x18", 8));
  EXPECT_EQ(b.substr(16, 8), std::string("fr\0\xF8\0\0\0\x20", 8));
  // Each unit is its own chain table: 0 chains (size 7), then 1 chain.
  EXPECT_EQ(Be16(b, 24), 0u);
  EXPECT_EQ(Be32(b, 28), 7u);
  EXPECT_EQ(Be16(b, 32), 1u);
  EXPECT_EQ(Be32(b, 36), 251u);
  // The chain address counts from the start of its own unit, at 32, and not from the start of the
  // whole table.
  EXPECT_EQ(Be32(b, 44), 16u);
  EXPECT_EQ(b.substr(284), std::string(2048 - 284, '\0'));
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  EXPECT_NE(text.find("\nMenu PGCI Unit Table Information: lang=2, size=8, total_size=284\n"
                      "Language Unit Search Pointer: num=2, size=16\n"
                      "    num     Address\n"
                      "     1          24 (0x00000018)\n"
                      "     2          32 (0x00000020)\n"
                      "LanguageUnit #1 (English:en, exst<0xa8>)\n"),
            std::string::npos);
  EXPECT_NE(text.find("LanguageUnit #2 (French:fr, exst<0xf8>)\n"), std::string::npos);
}

// The second unit starts 6 bytes before a multiple of 8 near the end of
// the first sector; with 12 chains its pointers cross into the next
// sector, and the advice follows where the unit ends modulo 8.
TEST_F(PgcInfoTabTest, SectorStrideWarnings) {
  const std::string head =
      "W:The Pgci Serch Pointer of lang_fr(Lang:<French>, Spece:<VTS 1>) strides the sector.";
  const std::string tail = "W:    Some DVD players have problems with this limitation.";
  struct Case {
    std::vector<PgcSpec> second;
    std::string solution;  // empty: no warning
  };
  // Twelve pointers run from 1958 to 2054 and so cross 2048. The unit then ends at 4886, 4916,
  // 4946 or 4888, which is 6, 4, 2 and 0 beyond a multiple of 8, in the order of the first four
  // cases. Two pointers end at 1974.
  const Case cases[] = {
      {Chains({{12, 236}}),
       "W:  Solution: Please add a PGC which has 1 Program and 1 Cell and a PGC which has No Cell(Dummy "
       "PGC)"},
      {Chains({{11, 236}, {1, 266}}), "W:  Solution: Please add a PGC which has No Cell(Dummy PGC)"},
      {Chains({{10, 236}, {2, 266}}), "W:  Solution: Please add a PGC which has 1 Program and 1 Cell"},
      {Chains({{11, 236}, {1, 238}}), ""},  // ends on a multiple of 8
      {Chains({{2, 236}}), ""},             // pointers within the sector
  };
  for (const Case& c : cases) {
    C_MenuPgciUnitTab table;
    // Seven full chains make the first unit 8 + 56 + 7 * 266 = 1926 bytes long, which puts the
    // second where the test needs it. A change to this count or size moves every case.
    gentest::FillMenuTable(table, {LanguageSpec{"en", 0x80, "English", Chains({{7, 266}})},
                                   LanguageSpec{"fr", 0x80, "French", c.second}});
    gentest::MemoryFile file;
    filetest::MessageLog messages;
    // A warning is only a message; the table is still written completely.
    EXPECT_GT(table.Write(file), 0);
    // The second unit starts at 24 + 1926.
    EXPECT_EQ(Be32(file.bytes, 20), 1950u);
    if (c.solution.empty()) {
      EXPECT_TRUE(messages.messages.empty()) << c.second.size();
    } else {
      // The advice stands between two fixed lines, so a warned unit gives exactly three messages.
      EXPECT_EQ(messages.messages, (std::vector<std::string>{head, c.solution, tail}));
    }
  }
}

TEST_F(PgcInfoTabTest, MenuUnitTableFailedWrites) {
  struct Case {
    int failAt;
    std::string error;
  };
  // The third write is already the header of the chain table inside the unit, so the error comes
  // from that class and the unit table adds none of its own.
  const Case cases[] = {
      {1, "E:Menu PGCI Unit Table Info write failed."},
      {2, "E:WriteLU_SRP(): Write failed. st<-1>"},
      {3, "E:C_PgcInfoTab::WriteTableInfo: Write failed.\n"},
  };
  for (const Case& c : cases) {
    C_MenuPgciUnitTab table;
    // One default unit is enough, since it has no chains and all three refused writes come before
    // any would be written.
    gentest::FillMenuTable(table, {LanguageSpec{}});
    gentest::MemoryFile file;
    file.failAt = c.failAt;
    filetest::MessageLog messages;
    EXPECT_LT(table.Write(file), 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.error});
  }
}

}  // namespace
