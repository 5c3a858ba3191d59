// One program chain's PGCI: sizes and start addresses by content, the
// bytes of each part, the layout-log dump and writes that fail.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "PGCBox.h"
#include "support/IfoTableBuilder.h"

namespace {

using gentest::Be16;
using gentest::Be32;
using gentest::CellSpec;
using gentest::Command;
using gentest::PgcSpec;

// Fills a chain from a specification, writes it into a memory file and reads the big-endian fields
// back at fixed offsets. Commands and cells are numbered as they are made, so a byte in the output
// tells which one it came from and whether the order was kept. Where the layout log matters, the
// box is first given the fixture's run, whose log is opened before the write. The failure test
// counts writes, which makes the order of the parts in the file part of what is tested.
std::vector<Command> Commands(int count, unsigned char first) {
  std::vector<Command> commands;
  for (int i = 0; i < count; ++i) {
    commands.push_back({0x71, 0x00, 0x00, 0x01, 0x00, static_cast<unsigned char>(first + i), 0x00, 0x00});
  }
  return commands;
}

// Cells follow each other without a gap, 100 sectors each: the third one starts at 200, its last
// unit starts at 250 and ends at 299. Cell numbers count from 1 while the category's low bits
// count from 0, so a mix-up of the two shows.
std::vector<CellSpec> Cells(int count) {
  std::vector<CellSpec> cells;
  for (int i = 0; i < count; ++i) {
    CellSpec c;
    c.category = 0x02000000u + static_cast<unsigned>(i);
    c.firstVobuStart = 100u * i;
    c.lastVobuStart = 100u * i + 50;
    c.lastVobuEnd = 100u * i + 99;
    c.vobId = 1;
    c.cellId = i + 1;
    c.name = "cell" + std::to_string(i + 1);
    cells.push_back(c);
  }
  return cells;
}

// The run owns the layout log that the boxes write to once SetRun has linked them. It has to
// outlive the boxes, which holds because they are local to the tests.
struct PGCBoxTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
};

TEST_F(PGCBoxTest, LayoutByContent) {
  struct Case {
    const char* what;
    int pre, post, cell;
    std::vector<int> programs;
    int cells;
    int size;
    unsigned commandSa, mapSa, pbiSa, posiSa;
  };
  // The sizes add up part by part: 236 for the general information, 8 plus 8 per command, one map
  // byte per program rounded up to an even count, then 24 and 4 bytes per cell. With 2, 1 and 3
  // commands the table takes 8 + 48 = 56, so the map starts at 292, the cells at 294 and their
  // positions at 318, and the chain ends at 322.
  const Case cases[] = {
      {"no commands", 0, 0, 0, {1}, 1, 236 + 2 + 28, 0, 236, 238, 262},
      {"three programs", 0, 0, 0, {1, 2, 3}, 3, 236 + 4 + 84, 0, 236, 240, 312},
      {"2 pre, 1 post, 3 cell", 2, 1, 3, {1}, 1, 236 + 56 + 2 + 28, 236, 292, 294, 318},
      {"no programs, no cells", 0, 0, 0, {}, 0, 236, 0, 0, 0, 0},
      {"commands only", 3, 0, 0, {}, 0, 244 + 24, 236, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PgcSpec spec;
    spec.name = "pgc";
    spec.pre = Commands(c.pre, 0x10);
    spec.post = Commands(c.post, 0x20);
    spec.cellCommands = Commands(c.cell, 0x30);
    spec.programs = c.programs;
    spec.cells = Cells(c.cells);
    C_PGCBox box(0, 3, 0, 0);
    box.SetRun(&run);
    gentest::FillPgc(box, spec);
    // A program map byte beyond the count is not written.
    box.SetProgramEntryCell(static_cast<int>(c.programs.size()), 9);
    // The size is known before anything is written, and the write has to return the same number.
    EXPECT_EQ(box.GetSize(), c.size);
    gentest::MemoryFile file;
    filetest::MessageLog messages;
    ASSERT_EQ(box.Write(file), c.size);
    EXPECT_TRUE(messages.messages.empty());
    const std::string& b = file.bytes;
    ASSERT_EQ(b.size(), static_cast<size_t>(c.size));
    EXPECT_EQ(static_cast<unsigned char>(b[2]), c.programs.size());
    EXPECT_EQ(static_cast<unsigned char>(b[3]), static_cast<unsigned>(c.cells));
    // Start addresses count from the first byte of the chain. A part that is missing has address 0
    // and takes no room, so the next part moves up.
    EXPECT_EQ(Be16(b, 228), c.commandSa);
    EXPECT_EQ(Be16(b, 230), c.mapSa);
    EXPECT_EQ(Be16(b, 232), c.pbiSa);
    EXPECT_EQ(Be16(b, 234), c.posiSa);
    const int commands = c.pre + c.post + c.cell;
    if (commands > 0) {
      EXPECT_EQ(Be16(b, 236), static_cast<unsigned>(c.pre));
      EXPECT_EQ(Be16(b, 238), static_cast<unsigned>(c.post));
      EXPECT_EQ(Be16(b, 240), static_cast<unsigned>(c.cell));
      // The end address is that of the table's last byte, counted from the table: 6 commands give
      // 8 + 48 - 1 = 55.
      EXPECT_EQ(Be16(b, 242), 8u * commands + 7);
      // Pre, post, then cell commands.
      EXPECT_EQ(static_cast<unsigned char>(b[244 + 5]), c.pre > 0 ? 0x10 : c.post > 0 ? 0x20 : 0x30);
      // The last command is a cell command if there are some. Otherwise it is a pre command, which
      // holds because no case has post commands without cell commands: three pre commands end with
      // 0x12.
      EXPECT_EQ(static_cast<unsigned char>(b[244 + 8 * (commands - 1) + 5]),
                c.cell > 0 ? 0x30 + c.cell - 1 : 0x10 + c.pre - 1);
    }
    if (c.mapSa != 0) {
      // Three programs take four bytes and one takes two. The filler has to be 0, and it sits just
      // where the 9 was set beyond the count, so a stray copy of that 9 would be caught here.
      const size_t mapSize = (c.programs.size() + 1) / 2 * 2;
      for (size_t p = 0; p < mapSize; ++p) {
        EXPECT_EQ(static_cast<unsigned char>(b[c.mapSa + p]), p < c.programs.size() ? c.programs[p] : 0) << p;
      }
    }
    // Playback records are 24 bytes long with the last sector at offset 20. Position records are 4
    // bytes, with the VOB number in front and the cell number in the last byte.
    for (int n = 0; n < c.cells; ++n) {
      EXPECT_EQ(Be32(b, c.pbiSa + 24 * n), 0x02000000u + n);
      EXPECT_EQ(Be32(b, c.pbiSa + 24 * n + 20), 100u * n + 99);
      EXPECT_EQ(Be16(b, c.posiSa + 4 * n), 1u);
      EXPECT_EQ(static_cast<unsigned char>(b[c.posiSa + 4 * n + 3]), n + 1u);
    }
  }
}

TEST_F(PGCBoxTest, GeneralInformationFields) {
  PgcSpec spec;
  spec.time = {0x01, 0x02, 0x03, 0x44};
  spec.uop = 0x01FFFFEF;
  spec.audioControl = {0x8000, 0x8100};
  spec.subpictureControl = {0x80000000u, 0x81010101u};
  spec.next = 2;
  spec.previous = 3;
  spec.goUp = 4;
  spec.playbackMode = 0x81;
  spec.stillTime = 0xFF;
  // Each color fills four bytes with a leading 0: 16, 128, 128 becomes 0x00108080 and 235 becomes
  // 0xEB. The entry after the two given ones stays 0.
  spec.colors = {{16, 128, 128}, {235, 128, 128}};
  spec.programs = {1};
  spec.cells = Cells(1);
  C_PGCBox box(3, 0, 0);
  gentest::FillPgc(box, spec);
  gentest::MemoryFile file;
  ASSERT_EQ(box.Write(file), 266);
  const std::string& b = file.bytes;
  // The length is passed because the text starts with zero bytes, which would otherwise end it.
  // After two zeros come the program count, the cell count and the four time bytes.
  EXPECT_EQ(b.substr(0, 8), std::string("\x00\x00\x01\x01\x01\x02\x03\x44", 8));
  EXPECT_EQ(Be32(b, 8), 0x01FFFFEFu);
  EXPECT_EQ(Be16(b, 12), 0x8000u);
  EXPECT_EQ(Be16(b, 14), 0x8100u);
  EXPECT_EQ(Be32(b, 28), 0x80000000u);
  EXPECT_EQ(Be32(b, 32), 0x81010101u);
  EXPECT_EQ(Be16(b, 156), 2u);
  EXPECT_EQ(Be16(b, 158), 3u);
  EXPECT_EQ(Be16(b, 160), 4u);
  EXPECT_EQ(static_cast<unsigned char>(b[162]), 0x81);
  EXPECT_EQ(static_cast<unsigned char>(b[163]), 0xFF);
  EXPECT_EQ(Be32(b, 164), 0x00108080u);
  EXPECT_EQ(Be32(b, 168), 0x00EB8080u);
  EXPECT_EQ(Be32(b, 172), 0u);
  // The constructor with three arguments takes no index, so it stays 0 and the first argument is
  // the domain.
  EXPECT_EQ(box.GetIndex(), 0);
  EXPECT_EQ(box.GetDomain(), 3);
}

TEST_F(PGCBoxTest, CommandRoomIsKept) {
  C_PGCBox box(0, 3, 0, 0);
  // The three lists share room for 128 commands: 100 + 28 fits exactly and one more is refused. A
  // refused call, a negative count included, leaves the earlier counts as they were.
  EXPECT_EQ(box.SetCommandCounts(100, 28, 0), 0);
  EXPECT_EQ(box.GetCommandCount(), 128);
  EXPECT_EQ(box.SetCommandCounts(100, 28, 1), -1);
  EXPECT_EQ(box.SetCommandCounts(-1, 0, 0), -1);
  EXPECT_EQ(box.GetCommandCount(), 128);
  // Program and cell counts are not refused but brought into range: 1000 becomes 256 and -3
  // becomes 0.
  box.SetProgramCount(1000);
  box.SetCellCount(-3);
  EXPECT_EQ(box.GetProgramCount(), 256);
  EXPECT_EQ(box.GetCellCount(), 0);
}

TEST_F(PGCBoxTest, LayoutLogShowsCommandsAndCells) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  PgcSpec spec;
  spec.name = "Main";
  spec.pre = {Command{0x71, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00}};
  spec.cellCommands = {Command{0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
  spec.programs = {1, 2, 3};
  spec.cells = Cells(3);
  C_PGCBox box(4, 3, 0, 0);
  box.SetRun(&run);
  gentest::FillPgc(box, spec);
  gentest::MemoryFile file;
  ASSERT_EQ(box.Write(file), box.GetSize());
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  for (const char* line : {
           "PGCI 4 [Main]: size=348\n",
           "  -- PGC General Information: size=236\n",
           "  -- PGC Comand Table: num=2\n",
           "     -- Pre Command: num=1 \n",
           "        Line 001: 7100 0001 0005 0000 (Mov GPRM1, 5)\n",
           "     -- Post Command: num=0 \n",
           "     -- Cell Command: num=1 \n",
           "        Line 002: 3001 0000 0000 0000 (Exit)\n",
           "  -- PGC_PGMAP: num=3\n     Cell number\n     1\n     2\n     3\n",
           "  -- C_PBIT: num=3\n",
           "[cell3]\n",
           "  -- C_POSIT: num=3\n",
           "       2        1         2     [cell2]\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST_F(PGCBoxTest, PlaybackTimeRateInTheLog) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  struct Case {
    unsigned char frameByte;
    const char* line;
  };
  // The two top bits of the last byte give the rate and the other six the frame in decimal digits.
  // 0x44 has 01 on top and frame 04, 0xD9 has 11 and frame 19. The tops 00 and 10, as in 0x05 and
  // 0x81, are reported as reserved.
  const Case cases[] = {
      {0x44, "PG_Ns: 0, C_Ns: 0, PGC_PB_TM: 01:02:03:04 (25frames/s)\n"},
      {0xD9, "PG_Ns: 0, C_Ns: 0, PGC_PB_TM: 01:02:03:19 (30frames/s)\n"},
      {0x05, "PG_Ns: 0, C_Ns: 0, PGC_PB_TM: 01:02:03:05 (tc_flag:reserved)\n"},
      {0x81, "PG_Ns: 0, C_Ns: 0, PGC_PB_TM: 01:02:03:01 (tc_flag:reserved)\n"},
  };
  for (const Case& c : cases) {
    PgcSpec spec;
    spec.time = {0x01, 0x02, 0x03, c.frameByte};
    C_PGCBox box(0, 3, 0, 0);
    box.SetRun(&run);
    gentest::FillPgc(box, spec);
    gentest::MemoryFile file;
    // Without programs, cells and commands only the general information is written.
    ASSERT_EQ(box.Write(file), 236);
  }
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  for (const Case& c : cases) EXPECT_NE(text.find(c.line), std::string::npos) << c.line;
}

// A failure at each part stops the chain with a negative status and that
// part's error; the command table's failures go to the layout log only.
TEST_F(PGCBoxTest, FailedWriteAtEachPart) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  struct Case {
    int failAt;
    std::vector<std::string> errors;
    const char* logLine;
  };
  // With one command, one program and one cell a chain takes six writes: general information,
  // command table header, commands, map, cell playback and cell position. The number of the
  // refused write therefore picks the part.
  const Case cases[] = {
      {1, {"E:Write failed. (box:PGC_GI, st=-1)"}, nullptr},
      {2, {}, "Write (m_pgcNVCmdTab) failed. (PGC_CMDTI, st=-1)\n"},
      {3, {}, "Write (m_command) failed. (PGC_CMDTI, st=-1)\n"},
      {4, {"E:Write failed. (box:PGMAP, st=-1)\n"}, nullptr},
      {5, {"E:Write failed. (box:C_PBI, st=-1)\n"}, nullptr},
      {6, {"E:Write failed. (box:C_POSIT, st=-1)\n"}, nullptr},
  };
  for (const Case& c : cases) {
    PgcSpec spec;
    spec.name = "box";
    // Every part has to be present. Without a command, for example, writes 2 and 3 would fall away
    // and the later cases would hit other parts.
    spec.pre = Commands(1, 1);
    spec.programs = {1};
    spec.cells = Cells(1);
    C_PGCBox box(0, 3, 0, 0);
    box.SetRun(&run);
    gentest::FillPgc(box, spec);
    gentest::MemoryFile file;
    file.failAt = c.failAt;
    filetest::MessageLog messages;
    EXPECT_LT(box.Write(file), 0) << c.failAt;
    EXPECT_EQ(messages.messages, c.errors) << c.failAt;
    if (c.logLine) {
      // The log is still open at this point, so the error line has to be in the file as soon as
      // the write returns.
      EXPECT_NE(filetest::ReadAll(log).find(c.logLine), std::string::npos) << c.failAt;
    }
  }
  CloseLayoutLog(run.layoutLog);
}

}  // namespace
