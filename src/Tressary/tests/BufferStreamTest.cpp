// Tests of the read-ahead reader and the double-buffered writer, on the
// path that bypasses the cache (O_DIRECT, where a file system here takes
// it) and on the buffered path forced; both must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "BufferStream.h"
#include "File.h"
#include "MFiles.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

struct IoPath {
  const char* name;
  bool allowDirect;
};

void PrintTo(const IoPath& path, std::ostream* out) { *out << path.name; }

class StreamIo : public testing::TestWithParam<IoPath> {
 protected:
  void SetUp() override {
    std::string base;
    if (GetParam().allowDirect) {
      base = filetest::DirectCapableBase();
      if (base.empty()) GTEST_SKIP() << "no file system here accepts O_DIRECT";
    }
    folder = std::make_unique<TempFolder>(base);
    ASSERT_TRUE(folder->Valid());
    MFileUniv::SetUnbufferedIoAllowed(GetParam().allowDirect);
  }
  void TearDown() override { MFileUniv::SetUnbufferedIoAllowed(true); }

  // A file of size reproducible bytes, opened for overlapped reading.
  std::string MakeInput(size_t size) {
    content = filetest::Pattern(size, 7);
    WriteAll(folder->File("input.m2v"), content);
    EXPECT_EQ(input.FOpen(folder->Wide("input.m2v"), MFile::kHandleRead), 0);
    return content;
  }
  std::string Bytes(const std::vector<uint8_t>& bytes, int32_t count) {
    return std::string(bytes.begin(), bytes.begin() + std::max(count, 0));
  }

  std::unique_ptr<TempFolder> folder;
  std::string content;
  MFiles input;
};

TEST_P(StreamIo, ShortFileIsReadAtOpenWithNothingInFlight) {
  MakeInput(5000);
  BufferStreamOverlapped reader;
  ASSERT_EQ(reader.Open(&input, 0, 65536, 0), 0);
  EXPECT_FALSE(reader.IsPending());
  EXPECT_EQ(reader.GetValidBytes(), 5000);
  int32_t bytes = -1;
  EXPECT_EQ(reader.NextBuffer(bytes), 0);
  EXPECT_EQ(bytes, 0);
  std::vector<uint8_t> out(5000);
  EXPECT_EQ(reader.Read(0, out.data(), 5000), 5000);
  EXPECT_EQ(Bytes(out, 5000), content);
  EXPECT_EQ(reader.Read(5000, out.data(), 10), 0);  // at the file size
}

TEST_P(StreamIo, ReadAcrossTheWindowEndTakesTheRestFromTheNextBlock) {
  constexpr int32_t kChunk = 32768;
  MakeInput(200000);
  BufferStreamOverlapped reader;
  ASSERT_EQ(reader.Open(&input, 1024, kChunk, 0), 0);
  EXPECT_TRUE(reader.IsPending());
  std::vector<uint8_t> out(300);
  const int64_t at = 1024 + kChunk - 100;
  EXPECT_EQ(reader.Read(at, out.data(), 300), 300);
  EXPECT_EQ(Bytes(out, 300), content.substr(at, 300));
  EXPECT_EQ(reader.GetWindowPosition(), 1024 + kChunk);
  EXPECT_EQ(reader.Read(200000, out.data(), 300), 0);
}

// Reads of many lengths at increasing positions from an unaligned start,
// with reads before the window (direct) and straddling its start, put
// together equal the file.
TEST_P(StreamIo, ReadsReassembleTheFile) {
  constexpr int32_t kChunk = 65536;
  const size_t size = (1 << 20) + 777;
  MakeInput(size);
  const int64_t start = 5120;
  BufferStreamOverlapped reader;
  ASSERT_EQ(reader.Open(&input, start, kChunk, 0), 0);
  std::string assembled;
  std::vector<uint8_t> out(kChunk);
  int64_t position = start;
  for (int i = 0; position < static_cast<int64_t>(size); ++i) {
    const int32_t length = 1 + (i * 7919) % kChunk;
    const int32_t got = reader.Read(position, out.data(), length);
    ASSERT_GT(got, 0) << "at " << position;
    assembled += Bytes(out, got);
    position += got;
  }
  EXPECT_EQ(assembled, content.substr(start));

  // Before the window: all of it, and a read that ends inside it.
  ASSERT_EQ(reader.Read(10, out.data(), 3000), 3000);
  EXPECT_EQ(Bytes(out, 3000), content.substr(10, 3000));
  const int64_t window = reader.GetWindowPosition();
  ASSERT_EQ(reader.Read(window - 1000, out.data(), 1500), 1500);
  EXPECT_EQ(Bytes(out, 1500), content.substr(window - 1000, 1500));
}

TEST_P(StreamIo, WholeFileInOneChunk) {
  const size_t size = 300000;
  MakeInput(size);
  BufferStreamOverlapped reader;
  ASSERT_EQ(reader.Open(&input, 0, static_cast<int32_t>(size), 0), 0);
  std::vector<uint8_t> out(size);
  EXPECT_EQ(reader.Read(0, out.data(), static_cast<int32_t>(size)), static_cast<int32_t>(size));
  EXPECT_EQ(Bytes(out, static_cast<int32_t>(size)), content);
}

// A stream stored as a set of part files: reads across the parts' seam
// equal the parts put together.
TEST_P(StreamIo, ReadsAcrossThePartsOfASet) {
  const std::string first = filetest::Pattern(100000, 3);
  const std::string second = filetest::Pattern(77777, 4);
  WriteAll(folder->File("a.m2v"), first);
  WriteAll(folder->File("b.m2v"), second);
  WriteAll(folder->File("set"),
           "# Quillmark c_files \r\n" + folder->File("a.m2v") + "\r\n" + folder->File("b.m2v") + "\r\n");
  ASSERT_EQ(input.FOpen(folder->Wide("set"), MFile::kHandleRead), 0);
  BufferStreamOverlapped reader;
  ASSERT_EQ(reader.Open(&input, 1024, 32768, 0), 0);
  std::string assembled;
  std::vector<uint8_t> out(32768);
  for (int64_t position = 1024; position < 177777;) {
    const int32_t got = reader.Read(position, out.data(), 5000);
    ASSERT_GT(got, 0) << "at " << position;
    assembled += Bytes(out, got);
    position += got;
  }
  EXPECT_EQ(assembled, (first + second).substr(1024));
}

// Writer ---------------------------------------------------------------------------------

std::vector<uint8_t> Pack(int number) {
  std::vector<uint8_t> pack(2048);
  for (size_t i = 0; i < pack.size(); ++i) pack[i] = static_cast<uint8_t>(number * 31 + i);
  return pack;
}

std::string PackRange(int from, int to) {
  std::string bytes;
  for (int n = from; n < to; ++n) {
    const auto pack = Pack(n);
    bytes.append(pack.begin(), pack.end());
  }
  return bytes;
}

class WriterIo : public StreamIo {
 protected:
  void SetUp() override {
    StreamIo::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(output.FOpen(folder->Wide("out.vob"), MFile::kHandleWriteCreate), 0);
    ASSERT_EQ(writer.Init(&output, 0, 16), 0);
  }
  void Append(int from, int to) {
    for (int n = from; n < to; ++n) {
      const auto pack = Pack(n);
      ASSERT_EQ(writer.Append(position, pack.data(), 2048), 0);
      position += 2048;
    }
  }
  std::string Written() {
    EXPECT_EQ(writer.WaitPending(), 0);
    return ReadAll(folder->File("out.vob"));
  }

  MFileUniv output;
  BufferStreamOverlappedWrite writer;
  int64_t position = 0;
};

TEST_P(WriterIo, FlushWaitsForTheWriteOfItsBlockAndEmptyBlocksWriteNothing) {
  filetest::ProgressLog progress;
  Append(0, 3);
  EXPECT_EQ(writer.Flush(0), 0);
  EXPECT_TRUE(writer.IsBusy(0));
  EXPECT_EQ(writer.Flush(1), 0);  // waits for A; B is empty
  EXPECT_FALSE(writer.IsPending());
  EXPECT_FALSE(writer.IsBusy(0));
  EXPECT_FALSE(writer.IsBusy(1));
  Append(3, 5);  // A again
  EXPECT_EQ(writer.GetFill(0), 2 * 2048);
  EXPECT_EQ(writer.Flush(0), 0);
  Append(5, 6);  // B, while A is written
  EXPECT_EQ(writer.GetFill(1), 2048);
  EXPECT_EQ(writer.Flush(0), 0);  // waits for A's write; A is empty again
  EXPECT_EQ(writer.Flush(1), 0);
  EXPECT_EQ(Written(), PackRange(0, 6));
  EXPECT_EQ(progress.Total(), 6 * 2048);
}

TEST_P(WriterIo, PatchesReachTheFileInMemoryAndAfterAFlush) {
  Append(0, 4);
  ASSERT_EQ(writer.Flush(0), 0);  // packs 0..3 handed to a write
  Append(4, 6);                   // the current VOBU, in block B
  auto bytes = [](const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); };
  const std::string patch = "NAVI";
  // The first pack of the current block, in memory.
  ASSERT_EQ(writer.SeekAndWrite(4 * 2048 + 10, bytes(patch), 4), 0);
  // A pack written before the last flush, in the file.
  ASSERT_EQ(writer.SeekAndWrite(1 * 2048 + 20, bytes(patch), 4), 0);
  // A range across both.
  const std::string across(40, 'x');
  ASSERT_EQ(writer.SeekAndWrite(4 * 2048 - 20, bytes(across), 40), 0);
  std::vector<uint8_t> back(40);
  ASSERT_EQ(writer.SeekAndRead(4 * 2048 - 20, back.data(), 40), 0);
  EXPECT_EQ(Bytes(back, 40), across);
  // Beyond what was appended: refused.
  EXPECT_EQ(writer.SeekAndWrite(6 * 2048 - 2, back.data(), 4), -1);

  ASSERT_EQ(writer.Flush(1), 0);
  std::string expected = PackRange(0, 6);
  expected.replace(4 * 2048 + 10, 4, patch);
  expected.replace(1 * 2048 + 20, 4, patch);
  expected.replace(4 * 2048 - 20, 40, across);
  EXPECT_EQ(Written(), expected);
}

// A VOBU of 3 MiB in blocks of 32 KiB: the block grows, nothing is lost.
TEST_P(WriterIo, AVobuLargerThanABlockIsWrittenWhole) {
  constexpr int kPacks = 3 * 512;
  Append(0, kPacks);
  EXPECT_GE(writer.GetBlockBytes(0), kPacks * 2048);
  ASSERT_EQ(writer.Flush(0), 0);
  Append(kPacks, kPacks + 3);
  ASSERT_EQ(writer.Flush(1), 0);
  EXPECT_EQ(Written(), PackRange(0, kPacks + 3));
}

const IoPath kPaths[] = {{"Direct", true}, {"Buffered", false}};
INSTANTIATE_TEST_SUITE_P(Paths, StreamIo, testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Paths, WriterIo, testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
