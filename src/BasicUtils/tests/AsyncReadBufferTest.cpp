// Tests of the read-ahead buffer: what it reads at the start, the file
// reassembled from reads of every size, requests before, across and beyond
// the window, and its failure results; on the path that bypasses the cache
// and on the buffered path forced.
#include <gtest/gtest.h>

#include <thread>

#include "AsyncReadBuffer.h"
#include "BoundedWait.h"
#include "File.h"
#include "FileTestSupport.h"

namespace {

using filetest::Pattern;
using filetest::TempFolder;
using filetest::WriteAll;

class ReadAhead : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const bool direct = GetParam();
    std::string base;
    if (direct) {
      base = filetest::DirectCapableBase();
      if (base.empty()) GTEST_SKIP() << "no file system here accepts O_DIRECT";
    }
    mFolder = std::make_unique<TempFolder>(base);
    ASSERT_TRUE(mFolder->Valid());
    MFileUniv::SetUnbufferedIoAllowed(direct);
  }
  void TearDown() override { MFileUniv::SetUnbufferedIoAllowed(true); }

  // Writes the bytes to a file and opens it as the audio readers do.
  void Open(MFileUniv& file, const std::string& bytes, const std::string& name = "stream") {
    WriteAll(mFolder->File(name), bytes);
    ASSERT_EQ(file.FOpen(mFolder->Wide(name), MFile::kHandleRead), 0);
    EXPECT_EQ(file.IsUnbuffered(), GetParam());
  }

  std::unique_ptr<TempFolder> mFolder;
};

TEST_P(ReadAhead, SmallFileInOneBuffer) {
  const std::string data = Pattern(100000);
  MFileUniv file;
  Open(file, data);
  AsyncReadBuffer buffer;
  ASSERT_EQ(buffer.InitReadBuffer(&file, 0, 262144), 0);
  EXPECT_EQ(file.GetPendingTransfers(), 0);  // no second read was started
  char out[32];
  EXPECT_EQ(buffer.ReadBuffer(99990, out, 20), 10);
  EXPECT_EQ(std::string(out, 10), data.substr(99990));
  EXPECT_EQ(buffer.ReadBuffer(100000, out, 20), 0);
  EXPECT_EQ(buffer.ReadBuffer(5, out, 20), 20);
  EXPECT_EQ(std::string(out, 20), data.substr(5, 20));
  EXPECT_EQ(buffer.InitReadBuffer(&file, 100000, 262144), -4);
  EXPECT_EQ(buffer.InitReadBuffer(&file, 200000, 262144), -4);
}

TEST_P(ReadAhead, SequentialReadsReassembleTheFile) {
  const std::string data = Pattern((1 << 20) + 12345, 5);
  MFileUniv file;
  Open(file, data);
  for (const int64_t start : {int64_t{0}, int64_t{1024}, int64_t{3072}}) {
    SCOPED_TRACE(start);
    AsyncReadBuffer buffer;
    ASSERT_EQ(buffer.InitReadBuffer(&file, start, 65536), 0);
    std::string back;
    int64_t offset = start;
    // Sizes that straddle every buffer end sooner or later.
    for (int32_t step = 1;; step = step % 9000 + 997) {
      std::string piece(step, '\0');
      const int32_t got = buffer.ReadBuffer(offset, piece.data(), step);
      ASSERT_GE(got, 0);
      if (got == 0) break;
      back.append(piece, 0, got);
      offset += got;
    }
    EXPECT_EQ(back.size(), data.size() - start);
    EXPECT_TRUE(back == data.substr(start));
  }
}

TEST_P(ReadAhead, RequestsOutsideTheWindowReadTheRightBytes) {
  const std::string data = Pattern(300000, 6);
  MFileUniv file;
  Open(file, data);
  AsyncReadBuffer buffer;
  ASSERT_EQ(buffer.InitReadBuffer(&file, 0, 65536), 0);
  std::string out(70000, '\0');
  // Into the second buffer: it becomes the window (65536 .. 131071).
  ASSERT_EQ(buffer.ReadBuffer(65000, out.data(), 1000), 1000);
  EXPECT_EQ(out.substr(0, 1000), data.substr(65000, 1000));
  // Wholly before the window, straddling its start, and beyond it.
  ASSERT_EQ(buffer.ReadBuffer(100, out.data(), 5000), 5000);
  EXPECT_EQ(out.substr(0, 5000), data.substr(100, 5000));
  ASSERT_EQ(buffer.ReadBuffer(65000, out.data(), 2000), 2000);
  EXPECT_EQ(out.substr(0, 2000), data.substr(65000, 2000));
  ASSERT_EQ(buffer.ReadBuffer(60000, out.data(), 70000), 70000);  // before and past it
  EXPECT_TRUE(out.substr(0, 70000) == data.substr(60000, 70000));
  ASSERT_EQ(buffer.ReadBuffer(250000, out.data(), 100), 100);
  EXPECT_EQ(out.substr(0, 100), data.substr(250000, 100));
  // The window is where it was: sequential reading goes on.
  ASSERT_EQ(buffer.ReadBuffer(66000, out.data(), 65536), 65536);
  EXPECT_TRUE(out.substr(0, 65536) == data.substr(66000, 65536));
  // A request longer than a buffer walks on through the next ones.
  ASSERT_EQ(buffer.ReadBuffer(131536, out.data(), 70000), 70000);
  EXPECT_TRUE(out.substr(0, 70000) == data.substr(131536, 70000));
  ASSERT_EQ(buffer.ReadBuffer(299990, out.data(), 100), 10);
}

TEST_P(ReadAhead, FailureResults) {
  const std::string data = Pattern(200000, 8);
  AsyncReadBuffer buffer;
  MFileUniv closed;
  char out[16];
  EXPECT_EQ(buffer.ReadBuffer(0, out, 16), -1);  // not initialised
  EXPECT_EQ(buffer.InitReadBuffer(nullptr, 0, 65536), -2);
  EXPECT_EQ(buffer.InitReadBuffer(&closed, 0, 0), -2);
  WriteAll(mFolder->File("data"), data);
  // A handle that cannot be read: the first read fails.
  MFileUniv writeOnly;
  ASSERT_EQ(writeOnly.FOpen(mFolder->Wide("data"), MFile::kHandleWriteOpen), 0);
  filetest::MessageLog log;
  EXPECT_EQ(buffer.InitReadBuffer(&writeOnly, 0, 65536), -3);
  EXPECT_EQ(log.messages.size(), 2u);            // retried, then reported
  EXPECT_EQ(buffer.ReadBuffer(0, out, 16), -1);  // the buffers were released

  // A file that shrinks under the reader: the refill comes back short.
  MFileUniv file;
  ASSERT_EQ(file.FOpen(mFolder->Wide("data"), MFile::kHandleRead), 0);
  AsyncReadBuffer shrinking;
  ASSERT_EQ(shrinking.InitReadBuffer(&file, 0, 65536), 0);
  // The second buffer's read lands before the file shrinks.
  qm::test::PollUntil([&] { return file.GetPendingTransfers() == 0; }, "the second buffer's read");
  ASSERT_EQ(::truncate(mFolder->File("data").c_str(), 70000), 0);
  std::string piece(1000, '\0');
  ASSERT_EQ(shrinking.ReadBuffer(0, piece.data(), 1000), 1000);  // still in the window
  int32_t got = 0;
  EXPECT_EQ(shrinking.FillInReadBuffer(got), 0);  // the second buffer was whole
  EXPECT_EQ(got, 65536);
  EXPECT_EQ(shrinking.ReadBuffer(131000, piece.data(), 1000), -1);  // the third is short
  EXPECT_EQ(shrinking.ReadBuffer(150000, piece.data(), 100), -1);   // beyond: from the file
}

INSTANTIATE_TEST_SUITE_P(Paths, ReadAhead, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Direct" : "Buffered");
                         });

}  // namespace
