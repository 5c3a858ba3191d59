// The sub-picture unit: its sequence list, the display-stop edits, reading
// unit files (the size limit, unsound units refused) and writing them back
// padded to a multiple of 4 bytes.
#include <gtest/gtest.h>

#include "GlossenTestSupport.h"
#include "SubPictureUnit.h"

using namespace glossentest;

namespace {

// Sequences at 0 (start) and 500 (stop) over a little pixel data.
Bytes StartStopUnit(int pixelBytes = 8) {
  // With the default 8 pixel bytes the table starts at 4 + 8 = 12. The first sequence takes 4 + 5
  // = 9 bytes and the stop sequence at 21 takes 4 + 2 = 6, so the unit has 27 bytes. The tests
  // below derive their offsets from this layout.
  return BuildUnit(Bytes(pixelBytes, 0x11), {{0, Concat({SetColor(3, 2, 1, 0), StaDsp(), EndCmd()})},
                                             {500, Concat({StpDsp(), EndCmd()})}});
}

// In the bytes the last sequence points to itself, but the parsed list has to end with a null
// GetNext, or this walk would not finish.
int CountSequences(const CSubPictureUnit& unit) {
  int n = 0;
  for (CSP_Dcsq* s = unit.GetFirstDcsq(); s; s = s->GetNext()) ++n;
  return n;
}

TEST(SubPictureUnit, TableAddressZeroHasNoSequences) {
  // Without sequences BuildUnit writes 0 as the table address, and that 0 must be read as "no
  // table", not as an offset into the header.
  Bytes bytes = BuildUnit(Bytes(6, 0), {});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  EXPECT_EQ(unit.GetDCSQAddr(), 0);
  EXPECT_EQ(unit.GetFirstDcsq(), nullptr);
}

TEST(SubPictureUnit, LastSequenceCommandsRunToTheUnitSize) {
  Bytes bytes = BuildUnit(Bytes(4, 0), {{7, Concat({StaDsp(), SetContr(1, 2, 3, 4), EndCmd()})}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  ASSERT_EQ(CountSequences(unit), 1);
  const CSP_Dcsq* s = unit.GetFirstDcsq();
  EXPECT_EQ(s->GetStartTime(), 7);
  // The last sequence has no following one to mark its end, so its size comes from the unit's:
  // STA_DSP 1 + SET_CONTR 3 + end 1 = 5 bytes.
  EXPECT_EQ(s->GetCommandSize(), 5);
  // The commands are a pointer into the unit's own buffer, not a copy: 4 header + 4 pixel bytes +
  // 4 bytes of sequence head = 12.
  EXPECT_EQ(s->GetCommands(), unit.GetReadBuffer() + 12);
}

TEST(SubPictureUnit, CommandSizes) {
  // The arguments start after the command code. For 0x07 they open with a big-endian size that
  // counts itself but not the code: 0x0102 + 1 = 0x103. The other codes have fixed sizes, and an
  // unknown one such as 0x42 counts as a single byte.
  const uint8_t colcon[2] = {0x01, 0x02};
  struct Case {
    unsigned code;
    int size;
  } cases[] = {{0x00, 1}, {0x01, 1}, {0x02, 1},     {0x03, 3}, {0x04, 3},
               {0x05, 7}, {0x06, 5}, {0x07, 0x103}, {0xFF, 1}, {0x42, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSP_Dcsq::GetCommandSize(c.code, colcon), c.size) << c.code;
  }
  // A CHG_COLCON cut before its size field runs past what remains.
  EXPECT_GT(CSP_Dcsq::GetCommandSize(0x07, colcon, 2), 2);
}

TEST(SubPictureUnit, StopIsFoundOnlyAtACommandBoundary) {
  // 0x02 as an argument of SET_COLOR (and of SET_DSPXA) is no stop.
  Bytes commands = Concat({SetColor(0, 2, 0, 2), SetDspxa(2, 0x0202), StaDsp(), EndCmd()});
  CSP_Dcsq sequence(0, static_cast<int>(commands.size()), commands.data());
  // The arguments here hold the byte 0x02 several times (03 02 02, then 06 00 02 02 02), so a
  // plain byte search would report a stop. HasCommand has to step from command to command by their
  // sizes.
  EXPECT_EQ(sequence.HasCommand(0x02), 0);
  EXPECT_EQ(sequence.HasCommand(0x01), 1);
  // No end command follows, so the stop is the very last byte and must still be found there.
  Bytes withStop = Concat({SetColor(0, 2, 0, 2), StpDsp()});
  CSP_Dcsq stop(0, static_cast<int>(withStop.size()), withStop.data());
  EXPECT_EQ(stop.HasCommand(0x02), 1);
}

TEST(SubPictureUnit, RemovingTheStopLeavesOneSelfPointingSequence) {
  TempFolder folder;
  Bytes bytes = StartStopUnit();
  const int stopBytes = 4 + 2;  // head + STP_DSP + end command
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  ASSERT_EQ(CountSequences(unit), 2);
  EXPECT_EQ(unit.RemoveDisplayStopDcsq(), 0);
  EXPECT_EQ(CountSequences(unit), 1);
  // The 27 bytes shrink to 21. The size is already right in memory, before anything is written.
  EXPECT_EQ(unit.GetSPUSize(), static_cast<int>(bytes.size()) - stopBytes);
  // Nothing more to remove: nothing changes.
  EXPECT_EQ(unit.RemoveDisplayStopDcsq(), 0);
  EXPECT_EQ(CountSequences(unit), 1);

  ASSERT_EQ(unit.WriteTo(folder.Wide("cut.sup")), 0);
  Bytes written = ReadFile(folder.File("cut.sup"));
  const int unpadded = static_cast<int>(bytes.size()) - stopBytes;
  // The outer % 4 turns a pad of 4 into 0 for sizes that already fit. Here 21 % 4 = 1, so 3 bytes
  // are added and the file has 24.
  const int pad = (4 - unpadded % 4) % 4;
  ASSERT_EQ(static_cast<int>(written.size()), unpadded + pad);
  const int table = written[2] << 8 | written[3];
  EXPECT_EQ(table, 4 + 8 + pad);
  // The first sequence used to point to the stop sequence at 21. After the removal it is the last
  // one, so its next address must become its own, 12 + 3 = 15; a stale address would lead past the
  // commands.
  EXPECT_EQ(written[table + 2] << 8 | written[table + 3], table);  // points to itself
  EXPECT_EQ(written[0] << 8 | written[1], static_cast<int>(written.size()));
}

TEST(SubPictureUnit, ModifyingTheStopTime) {
  struct Case {
    // One unit of start time is 1024 ticks, rounded down: 1023 gives 0 and 1024 gives 1. 0x3FFFBFF
    // gives 65534, the highest accepted time; 0x3FFFC00 would give 65535 and is refused, leaving
    // the 500 from StartStopUnit.
    unsigned long ticks;
    int result;
    int startTime;
  } cases[] = {{0, 0, 0},
               {1023, 0, 0},
               {1024, 0, 1},
               {0x3FFFBFFul, 0, 65534},
               {0x3FFFC00ul, -1, 500},
               {0xFFFFFFFFul, -1, 500}};
  for (const Case& c : cases) {
    // Each case needs a new unit, since a successful edit would replace the 500 that the refused
    // cases expect.
    Bytes bytes = StartStopUnit();
    CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
    EXPECT_EQ(unit.ModifyTimeOfDisplayStopDcsq(c.ticks), c.result) << c.ticks;
    EXPECT_EQ(unit.GetFirstDcsq()->GetNext()->GetStartTime(), c.startTime) << c.ticks;
    EXPECT_EQ(unit.GetFirstDcsq()->GetStartTime(), 0);
  }
  // Without a stop nothing changes and the result is 0.
  Bytes noStop = BuildUnit(Bytes(4, 0), {{3, Concat({StaDsp(), EndCmd()})}});
  CSubPictureUnit unit(Owned(noStop), static_cast<int>(noStop.size()));
  // The same tick count is refused above, but without a stop sequence there is nothing to set, so
  // the range plays no part in the result.
  EXPECT_EQ(unit.ModifyTimeOfDisplayStopDcsq(0xFFFFFFFFul), 0);
  EXPECT_EQ(unit.GetFirstDcsq()->GetStartTime(), 3);
}

TEST(SubPictureUnit, WritingPadsBeforeTheTable) {
  TempFolder folder;
  // 1002 bytes: 4 header + pixel data + two sequences of 4 + 2 bytes each.
  Bytes bytes = StartStopUnit(1002 - 4 - 4 - 5 - 4 - 2);
  // 983 pixel bytes put the table at 987 and the second sequence at 996. As 1002 % 4 = 2, two
  // bytes of padding are due, the case in which every address has to move.
  ASSERT_EQ(bytes.size(), 1002u);
  CSubPictureUnit unit(Owned(bytes), 1002);
  const int oldTable = unit.GetDCSQAddr();
  ASSERT_EQ(unit.WriteTo(folder.Wide("padded.sup")), 0);
  Bytes written = ReadFile(folder.File("padded.sup"));
  ASSERT_EQ(written.size(), 1004u);
  EXPECT_EQ(written[0] << 8 | written[1], 1004);
  EXPECT_EQ(written[2] << 8 | written[3], oldTable + 2);
  // Writing also updates the unit in memory: its size and table address now describe the padded
  // form, although the read buffer keeps the old bytes.
  EXPECT_EQ(unit.GetSPUSize(), 1004);
  EXPECT_EQ(unit.GetDCSQAddr(), oldTable + 2);
  // The padding is zeros and sits where the table used to begin, between pixel data and sequences,
  // so offsets into the pixel data stay valid.
  EXPECT_EQ(written[oldTable], 0);
  EXPECT_EQ(written[oldTable + 1], 0);
  // Pixel data and sequences as they were, the next address moved by 2.
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.begin() + oldTable, written.begin() + 4));
  const int second = bytes[oldTable + 2] << 8 | bytes[oldTable + 3];
  // The table moved by 2 and the next address is 2 bytes into a sequence head, hence oldTable + 4.
  // It must read 996 + 2 = 998.
  EXPECT_EQ(written[oldTable + 4] << 8 | written[oldTable + 5], second + 2);
  EXPECT_TRUE(
      std::equal(bytes.begin() + oldTable + 4, bytes.begin() + second, written.begin() + oldTable + 6));
  EXPECT_EQ(written[second + 4] << 8 | written[second + 5], second + 2);  // the last: itself
  EXPECT_TRUE(std::equal(bytes.begin() + second + 4, bytes.end(), written.begin() + second + 6));
  // The read buffer is never changed.
  EXPECT_EQ(unit.GetReadBuffer()[2] << 8 | unit.GetReadBuffer()[3], oldTable);
  // Written again: already a multiple of 4, the same bytes.
  ASSERT_EQ(unit.WriteTo(folder.Wide("again.sup")), 0);
  EXPECT_EQ(ReadFile(folder.File("again.sup")), written);
}

TEST(SubPictureUnit, ReadingKeepsToTheSizeLimit) {
  TempFolder folder;
  struct Case {
    int size;
    int result;
  } cases[] = {{CSubPictureUnit::kMaxUnitFileSize, 0}, {CSubPictureUnit::kMaxUnitFileSize + 1, -1}, {0, -1}};
  for (const Case& c : cases) {
    // A sound unit of the given size; an empty file for 0.
    Bytes bytes;
    if (c.size > 0) {
      // The unit's size field has 16 bits, so the unit itself is built with at most 0xFFFF bytes:
      // 4 for the header, 6 for the one sequence, the rest pixel data. Zeros after it fill the
      // file up to a larger size.
      bytes = BuildUnit(Bytes(static_cast<size_t>(std::min(c.size, 0xFFFF)) - 4 - 6, 0),
                        {{0, Concat({StaDsp(), EndCmd()})}});
      bytes.resize(static_cast<size_t>(c.size), 0);
    }
    WriteFile(folder.File("unit.sup"), bytes);
    CSubPictureUnit unit;
    EXPECT_EQ(unit.ReadFrom(folder.Wide("unit.sup")), c.result) << c.size;
    // A refused file leaves a new unit empty, so its buffer size stays 0.
    EXPECT_EQ(unit.GetReadBufferSize(), c.result == 0 ? c.size : 0);
  }
  CSubPictureUnit unit;
  EXPECT_EQ(unit.ReadFrom(folder.Wide("missing.sup")), -1);
  EXPECT_EQ(unit.ReadFrom(u""), -1);
  EXPECT_EQ(unit.ReadFrom(nullptr), -1);
}

TEST(SubPictureUnit, AFailedReadKeepsWhatTheUnitHeld) {
  TempFolder folder;
  Bytes good = StartStopUnit();
  WriteFile(folder.File("good.sup"), good);
  WriteFile(folder.File("empty.sup"), {});
  CSubPictureUnit unit;
  ASSERT_EQ(unit.ReadFrom(folder.Wide("good.sup")), 0);
  uint8_t* buffer = unit.GetReadBuffer();
  EXPECT_EQ(unit.ReadFrom(folder.Wide("empty.sup")), -1);
  // The same pointer shows that the old buffer was neither replaced nor reallocated. A failed read
  // may only give up the old unit once the new one is accepted.
  EXPECT_EQ(unit.GetReadBuffer(), buffer);
  EXPECT_EQ(CountSequences(unit), 2);
}

TEST(SubPictureUnit, EmptyUnitsAreNotWritten) {
  TempFolder folder;
  CSubPictureUnit unit;
  EXPECT_EQ(unit.WriteTo(folder.Wide("none.sup")), -1);
  EXPECT_EQ(unit.WriteTo(nullptr), -1);
  Bytes bytes = StartStopUnit();
  unit.SetSubPictureUnit(Owned(bytes), static_cast<int>(bytes.size()));
  // The unit itself can be written now, so this -1 comes from the folder that does not exist.
  EXPECT_EQ(unit.WriteTo(folder.Wide("no/such/folder/unit.sup")), -1);
  unit.ResetAll();
  EXPECT_EQ(unit.GetReadBuffer(), nullptr);
  EXPECT_EQ(unit.GetSPUSize(), 0);
  EXPECT_EQ(unit.WriteTo(folder.Wide("none.sup")), -1);
}

TEST(SubPictureUnit, RemovingTheOnlySequenceLeavesAUnitWithoutTable) {
  TempFolder folder;
  // The one sequence both starts and stops the display. Removal takes the whole sequence, not just
  // the stop command, which leaves 4 header + 3 pixel bytes = 7.
  Bytes bytes = BuildUnit(Bytes{0x12, 0x34, 0x56}, {{0, Concat({StaDsp(), StpDsp(), EndCmd()})}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  EXPECT_EQ(unit.RemoveDisplayStopDcsq(), 0);
  EXPECT_EQ(unit.GetFirstDcsq(), nullptr);
  EXPECT_EQ(unit.GetDCSQAddr(), 0);
  EXPECT_EQ(unit.GetSPUSize(), 7);
  ASSERT_EQ(unit.WriteTo(folder.Wide("bare.sup")), 0);
  // Without a table the padding simply follows the pixel data: 7 bytes become 8, the size field
  // says 8 and the table address stays 0 instead of moving with the padding.
  EXPECT_EQ(ReadFile(folder.File("bare.sup")), (Bytes{0x00, 0x08, 0x00, 0x00, 0x12, 0x34, 0x56, 0x00}));
  CSubPictureUnit reread;
  EXPECT_EQ(reread.ReadFrom(folder.Wide("bare.sup")), 0);
  EXPECT_EQ(reread.GetFirstDcsq(), nullptr);
}

}  // namespace
