// The shared write-back buffers, judged by the raw transfers they make and
// by the bytes of the resulting file.
#include "ZuzBuffer.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFileStream.h"
#include "ZuzIOState.h"
#include "ZuzTestFiles.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Transfer {
  char kind;  // 'R' or 'W'
  uint64_t offset;
  uint32_t length;
  bool operator==(const Transfer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Transfer& t) {
  return out << t.kind << '(' << t.offset << ',' << t.length << ')';
}

// A file stream that records its raw transfers and can fail its next write.
class CRecordingStream : public CZuzFileStream {
 public:
  std::vector<Transfer> log;
  bool failNextWrite = false;

  void ReadAt(void* destination, uint64_t offset, uint32_t length) override {
    log.push_back({'R', offset, length});
    CZuzFileStream::ReadAt(destination, offset, length);
  }
  void WriteAt(const void* source, uint64_t offset, uint32_t length) override {
    log.push_back({'W', offset, length});
    if (failNextWrite) {
      failNextWrite = false;
      ZuzThrowSystemError(ENOSPC, kZuzMsgWriteFailed);
    }
    CZuzFileStream::WriteAt(source, offset, length);
  }
};

class BufferedIO : public ::testing::Test {
 protected:
  void SetUp() override {
    CZuzEnvironment::Get().SetBufferCount(16);
    ASSERT_EQ(CZuzBufferPool::Instance().Size(), 16);
  }

  // A file of `size` pattern bytes, opened for reading and writing.
  void Open(size_t size) {
    original = ZuzPatternBytes(size);
    ZuzWriteWholeFile(folder.Path("db"), original);
    const std::u16string path = folder.WidePath("db");
    stream.SetPath(path.c_str());
    stream.Open(kZuzAccessReadWrite);
  }

  void Write(uint32_t mark, const Bytes& bytes, int mode = kZuzIOWrite) {
    CZuzIOFocus focus(stream, mark, mode);
    stream.WriteChunk(bytes.data(), uint32_t(bytes.size()));
  }

  Bytes File() { return ZuzReadWholeFile(folder.Path("db")); }

  // The file equals its starting contents except for `bytes` at `mark`.
  void ExpectFileWith(uint32_t mark, const Bytes& bytes) {
    Bytes expected = original;
    std::copy(bytes.begin(), bytes.end(), expected.begin() + mark);
    EXPECT_EQ(File(), expected);
  }

  CZuzTempFolder folder;
  CRecordingStream stream;
  Bytes original;
};

TEST_F(BufferedIO, EightBytesAtMarkEightWriteExactlyBytesEightToFifteen) {
  Open(8192);
  const Bytes eight(8, 0xEE);
  Write(8, eight);
  EXPECT_TRUE(stream.log.empty());
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 8, 8}}));
  ExpectFileWith(8, eight);
}

TEST_F(BufferedIO, APartlyWrittenUnitIsWrittenWhole) {
  Open(8192);
  Write(16, {1, 2, 3});
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 16, 8}}));
  // The unit's other bytes are padding: a new block starts as zeros.
  ExpectFileWith(16, {1, 2, 3, 0, 0, 0, 0, 0});
}

TEST_F(BufferedIO, DirtyUnitsJoinAcrossValidCleanGapsOnly) {
  Open(8192);
  const Bytes a(8, 0xAA), b(8, 0xBB), c(8, 0xCC);
  Write(16, b);
  stream.Flush(false);  // unit 2 is now valid and clean
  stream.log.clear();
  Write(8, a);
  Write(24, c);
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 8, 24}}));

  // With an unknown unit between them: two runs.
  stream.log.clear();
  Write(4096 + 8, a);
  Write(4096 + 24, c);
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 4104, 8}, {'W', 4120, 8}}));

  Bytes expected = original;
  std::fill(expected.begin() + 8, expected.begin() + 16, 0xAA);
  std::fill(expected.begin() + 16, expected.begin() + 24, 0xBB);
  std::fill(expected.begin() + 24, expected.begin() + 32, 0xCC);
  std::fill(expected.begin() + 4104, expected.begin() + 4112, 0xAA);
  std::fill(expected.begin() + 4120, expected.begin() + 4128, 0xCC);
  EXPECT_EQ(File(), expected);
}

// The runs a flush makes, where the units' maps change words (32 units a
// word) and at the block's ends: each case writes its known units and
// flushes (they are then valid and clean), writes its changed units, and
// flushes again; a loaded block is written in one span.
TEST_F(BufferedIO, FlushRunsAcrossTheWordsOfTheUnitMaps) {
  struct SUnits {
    uint32_t first, end;  // units [first, end)
  };
  struct SCase {
    const char* name;
    bool loaded;
    std::vector<SUnits> known;
    std::vector<SUnits> changed;
    std::vector<SUnits> runs;
  };
  const SCase cases[] = {
      {"adjacent across a word", false, {}, {{31, 32}, {32, 33}}, {{31, 33}}},
      {"the block's first and last units", false, {}, {{0, 1}, {511, 512}}, {{0, 1}, {511, 512}}},
      {"the whole block", false, {}, {{0, 512}}, {{0, 512}}},
      {"a known word between", false, {{32, 64}}, {{31, 32}, {64, 65}}, {{31, 65}}},
      {"an unknown unit ends the gap", false, {{33, 63}}, {{32, 33}, {64, 65}}, {{32, 33}, {64, 65}}},
      {"known units after the last change", false, {{40, 100}}, {{35, 41}}, {{35, 41}}},
      {"runs over several words",
       false,
       {{1, 95}, {97, 300}},
       {{0, 2}, {94, 95}, {96, 98}, {299, 301}},
       {{0, 95}, {96, 301}}},
      {"loaded, first and last units", true, {}, {{0, 1}, {511, 512}}, {{0, 512}}},
      {"loaded, within one word", true, {}, {{70, 71}, {75, 76}}, {{70, 76}}},
      {"loaded, across words", true, {}, {{33, 34}, {200, 201}, {100, 101}}, {{33, 201}}},
  };
  Open(uint32_t(std::size(cases)) * 4096);
  Bytes expected = original;
  uint32_t block = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t base = block++ * 4096;
    const auto write = [&](const SUnits& units, uint8_t value) {
      const Bytes bytes((units.end - units.first) * 8, value);
      Write(base + units.first * 8, bytes);
      std::copy(bytes.begin(), bytes.end(), expected.begin() + base + units.first * 8);
    };
    if (c.loaded) {
      CZuzIOFocus focus(stream, base, kZuzIORead);
      stream.ReadChar(kZuzNullTag);
    }
    for (const SUnits& units : c.known) write(units, 0xC0);
    stream.Flush(false);
    stream.log.clear();
    for (const SUnits& units : c.changed) write(units, uint8_t(0xD0 + (&units - c.changed.data())));
    stream.Flush(false);
    std::vector<Transfer> runs;
    for (const SUnits& run : c.runs)
      runs.push_back({'W', base + run.first * 8ull, (run.end - run.first) * 8});
    EXPECT_EQ(stream.log, runs);
  }
  EXPECT_EQ(File(), expected);
}

// A new focus writes its first bytes straight into its block when the
// stream holds it. What the bytes around them become must not depend on
// that: a reading writer keeps the unwritten bytes of its units (read from
// the file unless known), a write-only one pads them as its block holds
// them (zeros unless loaded), and a write across the block's end goes on
// into the next block.
TEST_F(BufferedIO, AFocusWritesTheSameWhetherItsBlockIsHeldOrNot) {
  enum EHeld { kNotHeld, kLoaded, kWritten };
  struct SCase {
    const char* name;
    EHeld held;
    int mode;
    uint32_t mark;  // in the case's block
  };
  const SCase cases[] = {
      {"not held, write-only", kNotHeld, kZuzIOWrite, 21},
      {"not held, reading writer", kNotHeld, kZuzIOReadWrite, 21},
      {"loaded, write-only", kLoaded, kZuzIOWrite, 21},
      {"loaded, reading writer", kLoaded, kZuzIOReadWrite, 21},
      {"written, write-only", kWritten, kZuzIOWrite, 21},
      {"written, reading writer", kWritten, kZuzIOReadWrite, 21},
      {"written, into its unit", kWritten, kZuzIOReadWrite, 3},
      {"not held, across the end", kNotHeld, kZuzIOWrite, 4094},
      {"loaded, across the end", kLoaded, kZuzIOReadWrite, 4094},
      {"written, across the end", kWritten, kZuzIOWrite, 4094},
      {"written, reading across the end", kWritten, kZuzIOReadWrite, 4094},
  };
  // Each case has two blocks of its own.
  Open(uint32_t(std::size(cases)) * 2 * 4096);
  const Bytes data = {0xA1, 0xA2, 0xA3};
  uint32_t block = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t base = block * 4096;
    block += 2;
    Bytes expected = original;
    if (c.held == kLoaded) {
      CZuzIOFocus focus(stream, base, kZuzIORead);
      stream.ReadChar(kZuzNullTag);
    }
    if (c.held == kWritten) {
      Write(base, Bytes(8, 0x11));
      std::fill(expected.begin() + base, expected.begin() + base + 8, 0x11);
    }
    Write(base + c.mark, data, c.mode);
    // The units the write touched, beyond its own bytes.
    const uint32_t first = (base + c.mark) & ~7u, end = (base + c.mark + 3 + 7) & ~7u;
    for (uint32_t at = first; at < end; ++at) {
      const bool loaded = c.held == kLoaded && at < base + 4096;
      const bool written = c.held == kWritten && at < base + 8;
      if (c.mode == kZuzIOWrite && !loaded && !written) expected[at] = 0;
    }
    std::copy(data.begin(), data.end(), expected.begin() + base + c.mark);
    stream.Flush(false);
    const Bytes file = File();
    EXPECT_EQ(Bytes(file.begin() + base, file.begin() + base + 8192),
              Bytes(expected.begin() + base, expected.begin() + base + 8192));
  }
}

TEST_F(BufferedIO, LargeReadCopiesBlockEndsAndReadsTheMiddleDirectly) {
  Open(16384);
  Bytes read(10000);
  {
    CZuzIOFocus focus(stream, 100, kZuzIORead);
    stream.ReadChunk(read.data(), 10000);
    EXPECT_EQ(stream.GetMark(), 10100u);
  }
  // 3996 bytes from the buffer of block 0, 4096 straight into the
  // caller's memory, the last 1908 from the buffer of block 2.
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'R', 0, 4096}, {'R', 4096, 4096}, {'R', 8192, 4096}}));
  EXPECT_EQ(read, Bytes(original.begin() + 100, original.begin() + 10100));
}

TEST_F(BufferedIO, LargeWriteGoesStraightToTheFileInTheMiddle) {
  Open(16384);
  const Bytes data = ZuzPatternBytes(10007);
  Write(104, Bytes(data.begin(), data.begin() + 10000));
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 4096, 4096}}));
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 4096, 4096}, {'W', 104, 3992}, {'W', 8192, 1912}}));
  const Bytes file = File();
  EXPECT_EQ(Bytes(file.begin() + 104, file.begin() + 10104), Bytes(data.begin(), data.begin() + 10000));
  EXPECT_EQ(Bytes(file.begin() + 10104, file.end()), Bytes(original.begin() + 10104, original.end()));
}

TEST_F(BufferedIO, NothingIsWrittenAtOrBeyondTheCommittedLength) {
  Open(4092);
  Write(4088, Bytes(16, 0x55));  // the last unit of block 0 and block 1
  Write(8192, Bytes(8, 0x66));   // a block wholly beyond the file
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 4088, 4}}));
  ExpectFileWith(4088, Bytes(4, 0x55));
  EXPECT_EQ(stream.GetPhysicalLength(), 4092u);
}

TEST_F(BufferedIO, ShorteningReleasesBuffersWithoutWritingBeyondTheNewLength) {
  Open(16384);
  const Bytes data(4000, 0x77);
  Write(4096, data);
  Write(12288, Bytes(8, 0x78));
  stream.SetLength(5000, false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 4096, 904}}));
  EXPECT_EQ(stream.GetLength(), 5000u);
  EXPECT_EQ(stream.GetCommittedLength(), 16384u);
  stream.log.clear();
  stream.Flush(false);
  EXPECT_TRUE(stream.log.empty());
  ExpectFileWith(4096, Bytes(904, 0x77));
}

TEST_F(BufferedIO, TheSeventeenthBlockEvictsTheLeastRecentlyUsedBuffer) {
  Open(17 * 4096);
  for (uint32_t block = 0; block < 16; ++block) Write(block * 4096, Bytes(8, uint8_t(block)));
  EXPECT_TRUE(stream.log.empty());
  Write(16 * 4096, Bytes(8, 16));
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 0, 8}}));
  ExpectFileWith(0, Bytes(8, 0));
  stream.Flush(false);
  Bytes expected = original;
  for (uint32_t block = 0; block < 17; ++block)
    std::fill(expected.begin() + block * 4096, expected.begin() + block * 4096 + 8, uint8_t(block));
  EXPECT_EQ(File(), expected);
}

// The stream keeps its buffers in offset order, whatever order its blocks
// came and went in: a flush writes them in rising order.
TEST_F(BufferedIO, BuffersFlushInOffsetOrderAfterBlocksCameAndWent) {
  Open(40 * 4096);
  const uint32_t order[] = {17, 3, 29, 8,  0, 36, 12, 25, 5,  39, 21, 1,  33, 14, 9,
                            27, 6, 38, 19, 2, 30, 11, 24, 35, 4,  16, 28, 10, 37, 22};
  for (const uint32_t block : order) Write(block * 4096 + 8, Bytes(8, uint8_t(block)));
  // The last sixteen blocks written are still held, the others went out.
  std::vector<uint32_t> held(std::end(order) - 16, std::end(order));
  std::sort(held.begin(), held.end());
  std::vector<Transfer> expected;
  for (const uint32_t block : held) expected.push_back({'W', uint64_t(block) * 4096 + 8, 8});
  stream.log.clear();
  stream.Flush(false);
  EXPECT_EQ(stream.log, expected);
  Bytes file = original;
  for (const uint32_t block : order)
    std::fill(file.begin() + block * 4096 + 8, file.begin() + block * 4096 + 16, block);
  EXPECT_EQ(File(), file);
}

// A buffer one stream gave up may hold the same block of another stream
// next; the first stream must not find it again.
TEST_F(BufferedIO, AStreamNeverFindsABufferItGaveUp) {
  Open(20 * 4096);
  const Bytes otherOriginal = ZuzPatternBytes(20 * 4096 + 1);
  ZuzWriteWholeFile(folder.Path("other"), otherOriginal);
  CRecordingStream other;
  const std::u16string path = folder.WidePath("other");
  other.SetPath(path.c_str());
  other.Open(kZuzAccessReadWrite);

  // Written twice: the second write finds the block the first one took.
  const uint32_t mark = 3 * 4096 + 8;
  Write(mark, Bytes(8, 0x30));
  Write(mark, Bytes(8, 0x31));
  // Fifteen blocks of the other stream fill the pool; its block 3 then
  // takes the buffer that held this stream's block 3.
  for (uint32_t block = 4; block < 19; ++block) {
    CZuzIOFocus focus(other, block * 4096, kZuzIOWrite);
    other.WriteChunk("\x42", 1);
  }
  {
    CZuzIOFocus focus(other, mark, kZuzIOWrite);
    other.WriteChunk(Bytes(8, 0x32).data(), 8);
  }
  Bytes read(8);
  {
    CZuzIOFocus focus(stream, mark, kZuzIORead);
    stream.ReadChunk(read.data(), 8);
  }
  EXPECT_EQ(read, Bytes(8, 0x31));
  stream.Flush(false);
  other.Flush(false);
  ExpectFileWith(mark, Bytes(8, 0x31));
  const Bytes otherFile = ZuzReadWholeFile(folder.Path("other"));
  EXPECT_EQ(Bytes(otherFile.begin() + mark, otherFile.begin() + mark + 8), Bytes(8, 0x32));
  other.Close();
}

TEST_F(BufferedIO, AReadingWriterKeepsTheUnwrittenBytesOfItsUnits) {
  Open(8192);
  Write(21, {0xA1, 0xA2}, kZuzIOReadWrite);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'R', 16, 8}}));
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'R', 16, 8}, {'W', 16, 8}}));
  ExpectFileWith(21, {0xA1, 0xA2});
}

TEST_F(BufferedIO, AReadingWriterKeepsTheUnwrittenBytesOfEachWriteInItsBlock) {
  Open(8192);
  {
    // The second write starts in the unit the first one completed and ends
    // in one nothing has read yet.
    CZuzIOFocus focus(stream, 21, kZuzIOReadWrite);
    stream.WriteChunk("\xA1\xA2", 2);
    stream.WriteChunk("\xB1\xB2\xB3\xB4", 4);
  }
  stream.Flush(false);
  ExpectFileWith(21, {0xA1, 0xA2, 0xB1, 0xB2, 0xB3, 0xB4});
}

TEST_F(BufferedIO, AWriteOnlyPositionCarriesAPartUnitAcrossEviction) {
  Open(18 * 4096);
  {
    CZuzIOFocus writer(stream, 16, kZuzIOWrite);
    stream.WriteChunk("\x01\x02\x03", 3);
    for (uint32_t block = 1; block <= 16; ++block)  // evicts block 0
      Write(block * 4096, Bytes(8, 0x44));
    stream.WriteChunk("\x04\x05\x06\x07\x08", 5);
  }
  stream.Flush(false);
  const Bytes file = File();
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 24), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BufferedIO, ListCountsArePatchedAfterTheirBlockWasEvicted) {
  Open(20 * 4096);
  const Bytes piece = ZuzPatternBytes(1000);
  {
    CZuzIOFocus writer(stream, 4088, kZuzIOWrite);
    stream.BeginList(pZuzListType);
    for (int i = 0; i < 70; ++i) {  // 70 000 bytes: many blocks pass through the pool
      stream.WriteChunk(piece.data(), uint32_t(piece.size()));
      stream.CountListItem();
    }
    stream.EndList();
  }
  stream.Flush(false);
  const Bytes file = File();
  EXPECT_EQ(file[4088], 0);
  EXPECT_EQ(file[4089], 70);
  EXPECT_EQ(Bytes(file.begin() + 4080, file.begin() + 4088),
            Bytes(original.begin() + 4080, original.begin() + 4088));
  for (int i = 0; i < 70; ++i)
    ASSERT_EQ(Bytes(file.begin() + 4090 + 1000 * i, file.begin() + 5090 + 1000 * i), piece) << i;
}

TEST_F(BufferedIO, AFailedFlushKeepsTheChangesForTheNextOne) {
  Open(8192);
  Write(8, Bytes(8, 0x99));
  Write(40, Bytes(8, 0x9A));
  stream.failNextWrite = true;
  EXPECT_THROW(stream.Flush(false), CZuzException);
  stream.log.clear();
  stream.Flush(false);
  EXPECT_EQ(stream.log, (std::vector<Transfer>{{'W', 8, 8}, {'W', 40, 8}}));
  Bytes expected = original;
  std::fill(expected.begin() + 8, expected.begin() + 16, 0x99);
  std::fill(expected.begin() + 40, expected.begin() + 48, 0x9A);
  EXPECT_EQ(File(), expected);
}

// A commit that makes the file longer knows the whole blocks it added to
// read as zeros: a block's first buffer writes its changes in one run, the
// zeros between them too. A block the file held before, a block that went
// out once and came back or that a large write reached, and a file grown
// outside a commit are written in runs of their changes alone. Each case
// writes two units with a gap and flushes.
TEST_F(BufferedIO, BlocksACommitAddedAreWrittenInOneRunWithTheirZerosOnce) {
  struct Case {
    const char* name;
    bool commit;
    uint32_t block;                                   // where the two units go
    enum { kFresh, kEvicted, kWrittenWhole } before;  // what the block saw first
    uint32_t firstOffset;                             // in the block
    std::vector<Transfer> expected;
  };
  const Case cases[] = {
      {"an added block", true, 3 * 4096, Case::kFresh, 8, {{'W', 3 * 4096 + 8, 40}}},
      {"the block of the old end",
       true,
       4096,
       Case::kFresh,
       200,
       {{'W', 4096 + 200, 8}, {'W', 4096 + 232, 8}}},
      {"an added block that came back",
       true,
       3 * 4096,
       Case::kEvicted,
       0,
       {{'W', 3 * 4096, 8}, {'W', 3 * 4096 + 32, 8}}},
      {"an added block written whole",
       true,
       3 * 4096,
       Case::kWrittenWhole,
       0,
       {{'W', 3 * 4096, 8}, {'W', 3 * 4096 + 32, 8}}},
      {"an added block outside a commit",
       false,
       3 * 4096,
       Case::kFresh,
       8,
       {{'W', 3 * 4096 + 8, 8}, {'W', 3 * 4096 + 40, 8}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    stream.Close();
    stream.log.clear();
    Open(4096 + 100);
    if (test.commit) stream.BeginCommit();
    stream.SetLength(40 * 4096, true);
    Bytes expected = original;
    expected.resize(40 * 4096, 0);
    const auto put = [&](uint32_t mark, uint8_t value) {
      Write(mark, Bytes(8, value));
      std::fill(expected.begin() + mark, expected.begin() + mark + 8, value);
    };
    if (test.before == Case::kWrittenWhole) {
      // Straight to the file, past the buffers.
      Write(test.block, Bytes(4096, 0x22));
      std::fill(expected.begin() + test.block, expected.begin() + test.block + 4096, 0x22);
    }
    if (test.before == Case::kEvicted) {
      // Between the two units the block comes back to: sixteen other
      // blocks push it out.
      put(test.block + 16, 0x11);
      for (uint32_t other = 20; other < 36; ++other) put(other * 4096, uint8_t(other));
      stream.Flush(false);
    }
    stream.log.clear();
    put(test.block + test.firstOffset, 0xAA);
    put(test.block + test.firstOffset + 32, 0xCC);
    stream.Flush(false);
    EXPECT_EQ(stream.log, test.expected);
    if (test.commit) stream.EndCommit();
    EXPECT_EQ(File(), expected);
  }
}

// A whole block given up when the blocks after it continue its changes
// from their first byte goes out with them in one transfer (blocks a
// commit added, filled in order); a gap at the start of the next block
// keeps the transfers apart, and the block after the gap is the first of
// the next transfer. Each case fills blocks 2 to 4 from the given
// offsets to the given ends, then pushes block 2 out with sixteen others.
TEST_F(BufferedIO, BlocksFilledInOrderGoOutTogether) {
  struct Case {
    const char* name;
    uint32_t starts[3];
    uint32_t ends[3];
    std::vector<Transfer> expected;
  };
  const Case cases[] = {
      {"filled in order", {0, 0, 0}, {4096, 4096, 100}, {{'W', 8192, 2 * 4096 + 104}}},
      {"a gap at a block's start",
       {0, 8, 0},
       {4096, 4096, 100},
       {{'W', 8192, 4096}, {'W', 12296, 4088 + 104}}},
      {"a block ending early", {0, 0, 0}, {4096, 4000, 100}, {{'W', 8192, 4096 + 4000}, {'W', 16384, 104}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    stream.Close();
    Open(4096);
    stream.BeginCommit();
    stream.SetLength(40 * 4096, true);
    Bytes expected = original;
    expected.resize(40 * 4096, 0);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t block = (2 + i) * 4096;
      // In two writes, so that none goes straight to the file.
      const Bytes first(8, uint8_t(0x30 + i)), rest(test.ends[i] - test.starts[i] - 8, uint8_t(0x40 + i));
      Write(block + test.starts[i], first);
      Write(block + test.starts[i] + 8, rest);
      std::copy(first.begin(), first.end(), expected.begin() + block + test.starts[i]);
      std::copy(rest.begin(), rest.end(), expected.begin() + block + test.starts[i] + 8);
    }
    stream.log.clear();
    for (uint32_t other = 20; other < 36; ++other) Write(other * 4096, Bytes(8, 0));
    std::vector<Transfer> written = stream.log;
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [](const Transfer& t) { return t.offset >= 20 * 4096; }),
                  written.end());
    EXPECT_EQ(written, test.expected);
    stream.EndCommit();
    EXPECT_EQ(File(), expected);
  }
}

TEST_F(BufferedIO, LengthChangesAndTheMaximumFileLength) {
  Open(8192);
  stream.SetLength(20000, false);
  EXPECT_EQ(stream.GetLength(), 20000u);
  EXPECT_EQ(stream.GetCommittedLength(), 8192u);
  EXPECT_EQ(File().size(), 8192u);
  stream.SetLength(12288, true);
  EXPECT_EQ(stream.GetCommittedLength(), 12288u);
  EXPECT_EQ(File().size(), 12288u);

  CZuzEnvironment& environment = CZuzEnvironment::Get();
  environment.SetMaxFileLength(10000.0f);
  try {
    stream.SetLength(10001, true);
    ADD_FAILURE() << "a length beyond the maximum was taken";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  environment.SetMaxFileLength(4294967296.0f);
  EXPECT_EQ(stream.GetLength(), 12288u);
  stream.SetLength(0xFFFFFFFF, false);  // no 32-bit length is refused by default
}

// A focus's position stands in the block it reads until the focus ends,
// also when an error ends it; the position below reads on where it stood.
TEST_F(BufferedIO, AFocusLeavesTheBlockItReadWhenItEnds) {
  Open(8192);
  const auto stored16 = [&](uint32_t mark) { return uint16_t(original[mark] << 8 | original[mark + 1]); };
  CZuzBuffer* block = nullptr;
  {
    CZuzIOFocus outer(stream, 4100, kZuzIORead);
    EXPECT_EQ(stream.ReadUShort(kZuzNullTag), stored16(4100));
    block = static_cast<CZuzIOState&>(outer.State()).GetBuffer();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetPositions(), &outer.State());
    uint32_t mark = 4102;
    for (const bool fails : {false, true}) {
      try {
        CZuzIOFocus inner(stream, 4200, kZuzIORead);
        stream.ReadLongLong(kZuzNullTag);
        ASSERT_EQ(block->GetPositions(), &inner.State());
        EXPECT_EQ(block->GetPositions()->GetNextAttached(), &outer.State());
        if (fails) throw std::runtime_error("failed");
      } catch (const std::runtime_error&) {
        EXPECT_TRUE(fails);
      }
      EXPECT_EQ(block->GetPositions(), &outer.State()) << fails;
      EXPECT_EQ(block->GetPositions()->GetNextAttached(), nullptr) << fails;
      ASSERT_EQ(CZuzIOStateBase::GetCurrent(), &outer.State()) << fails;
      EXPECT_EQ(stream.ReadUShort(kZuzNullTag), stored16(mark)) << fails;
      mark += 2;
    }
  }
  EXPECT_EQ(block->GetPositions(), nullptr);
  EXPECT_EQ(CZuzIOStateBase::GetCurrent(), nullptr);
}

// Reads `count` bytes at `mark` two at a time, as a record's fields are read.
Bytes ReadPiecewise(CZuzFileStream& from, uint32_t mark, uint32_t count) {
  Bytes bytes(count);
  CZuzIOFocus focus(from, mark, kZuzIORead);
  for (uint32_t at = 0; at < count; at += 2) from.ReadChunk(bytes.data() + at, std::min(2u, count - at));
  return bytes;
}

// Small reads come from the block the position stands in, found again
// without a search: after every change of that block (a write by another
// position, its eviction, a shortening that drops it) they answer the
// stream's current bytes, as a fresh read of the file does.
TEST_F(BufferedIO, PiecewiseReadsSeeEveryChangeOfTheirBlock) {
  Open(20 * 4096);
  Bytes expected = original;
  const auto write = [&](uint32_t mark, uint8_t value) {
    Write(mark, Bytes(6, value));
    std::fill(expected.begin() + mark, expected.begin() + mark + 6, value);
  };
  struct SStep {
    const char* what;
    std::function<void()> change;
  };
  const SStep steps[] = {
      {"nothing changed", [] {}},
      {"a write by another position", [&] { write(4100, 0x5A); }},
      {"a write across the block's end", [&] { write(8190, 0x5B); }},
      {"the blocks evicted by seventeen others",
       [&] {
         for (uint32_t block = 3; block < 20; ++block) ReadPiecewise(stream, block * 4096, 8);
       }},
      {"a write after the eviction", [&] { write(4200, 0x5C); }},
      {"flushed", [&] { stream.Flush(false); }},
      {"shortened before the blocks and grown again",
       [&] {
         stream.Flush(false);
         stream.SetLength(4096, true);
         stream.SetLength(20 * 4096, true);
         std::fill(expected.begin() + 4096, expected.end(), 0);
       }},
      {"a write after the shortening", [&] { write(4100, 0x5D); }},
  };
  for (const SStep& step : steps) {
    step.change();
    for (const uint32_t mark : {0u, 4096u, 4100u, 4200u, 8180u})
      ASSERT_EQ(ReadPiecewise(stream, mark, 16), Bytes(expected.begin() + mark, expected.begin() + mark + 16))
          << step.what << ", mark " << mark;
  }
  stream.Flush(false);
  EXPECT_EQ(File(), expected);
}

// Numbers are read in place from the block a position stands in and
// copied together otherwise; both ways answer the stored big-endian bytes
// (zeros past the end of the file within its last block) and a number in a
// block wholly past the end fails, as one running past 2^32 does (with
// the error of a limit). Each number is read by a fresh focus:
// with its blocks evicted, with them loaded, and with its block holding a
// write that was never read back.
TEST_F(BufferedIO, NumbersReadTheSameInAndAcrossLoadedBlocks) {
  constexpr uint32_t kBlocks = 20;
  Open(kBlocks * 4096 + 5);
  Bytes stored = original;
  stored.resize((kBlocks + 1) * 4096, 0);
  struct SKind {
    const char* name;
    uint32_t width;
    std::function<uint64_t(CZuzFileStream&)> read;
  };
  const SKind kinds[] = {
      {"Char", 1, [](CZuzFileStream& s) { return uint64_t(uint8_t(s.ReadChar(kZuzNullTag))); }},
      {"Short", 2, [](CZuzFileStream& s) { return uint64_t(uint16_t(s.ReadShort(kZuzNullTag))); }},
      {"UShort", 2, [](CZuzFileStream& s) { return uint64_t(s.ReadUShort(kZuzNullTag)); }},
      {"Long", 4, [](CZuzFileStream& s) { return uint64_t(uint32_t(s.ReadLong(kZuzNullTag))); }},
      {"ULong", 4, [](CZuzFileStream& s) { return uint64_t(s.ReadULong(kZuzNullTag)); }},
      {"Float", 4,
       [](CZuzFileStream& s) { return uint64_t(std::bit_cast<uint32_t>(s.ReadFloat(kZuzNullTag))); }},
      {"LongLong", 8, [](CZuzFileStream& s) { return uint64_t(s.ReadLongLong(kZuzNullTag)); }},
      {"Double", 8, [](CZuzFileStream& s) { return std::bit_cast<uint64_t>(s.ReadDouble(kZuzNullTag)); }},
  };
  // Sixteen reads of blocks no mark below lies in evict every other block.
  const auto evictAll = [&] {
    for (uint32_t block = 3; block < 19; ++block) ReadPiecewise(stream, block * 4096, 2);
  };
  const uint32_t end = kBlocks * 4096 + 5;
  const uint32_t marks[] = {0,       4088,    4090,    4092,    4093,  4094,  4095,  4096,       8190,
                            end - 9, end - 6, end - 1, end + 3, 85000, 86012, 86020, 0xFFFFFFF8, 0xFFFFFFFC};
  for (const SKind& kind : kinds) {
    for (const uint32_t mark : marks) {
      const auto storedAt = [&](uint32_t at) {
        uint64_t value = 0;
        for (uint32_t i = 0; i < kind.width; ++i) value = value << 8 | stored[at + i];
        return value;
      };
      for (const char* state : {"evicted", "loaded", "holding a write"}) {
        if (state[0] == 'e') evictAll();
        if (state[0] == 'h' && mark < stored.size()) {
          evictAll();
          // The whole 8-byte unit, as it is stored (a part unit is padded).
          const uint32_t unit = mark & ~7u;
          Write(unit, Bytes(stored.begin() + unit, stored.begin() + unit + 8));
        }
        SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(mark) + ", blocks " + state);
        CZuzIOFocus focus(stream, mark, kZuzIORead);
        if (uint64_t(mark) + kind.width > stored.size()) {
          // Past 2^32 is a limit of the marks; otherwise the file is short.
          const bool pastMarks = uint64_t(mark) + kind.width > (uint64_t(1) << 32);
          try {
            kind.read(stream);
            ADD_FAILURE() << "read past the file";
          } catch (const CZuzException& error) {
            EXPECT_EQ(error.Code() == kZuzErrLimit, pastMarks) << error.Code();
          }
          continue;
        }
        EXPECT_EQ(kind.read(stream), storedAt(mark));
        EXPECT_EQ(stream.GetMark(), mark + kind.width);
        // The next number follows where the first stopped.
        if (mark + 2 * kind.width <= stored.size()) {
          EXPECT_EQ(kind.read(stream), storedAt(mark + kind.width));
        }
      }
    }
  }
}

}  // namespace
