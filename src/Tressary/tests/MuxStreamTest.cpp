// Tests of the output VOB writer: whole packs only, appending to an
// existing VOB and truncating it, the pack header check with its messages
// and results, a failed write shown at Close, and 64 MiB of packs written
// through it equal to the same packs written plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "File.h"
#include "MuxLogSink.h"
#include "MuxStream.h"
#include "OutsideJudge.h"

namespace {

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

constexpr char kCmp[] = "/usr/bin/cmp";

// A pack whose header carries the SCR base (extension 0), the rest a
// pattern of its number.
std::string PackWithScr(uint32_t scr, int number = 0) {
  // The cast keeps the low byte of the number only, so the fill repeats every 256 packs.
  std::string pack(2048, static_cast<char>(number));
  // The 33-bit base is split round the marker bits. With scr 1000 the five bytes come out as 44 00
  // 04 1F 44: 1000 >> 5 is 31 (0x1F), and the low five bits, 8, are shifted left by 3 to 0x40 and
  // joined with the marker 0x04. Bit 32 of the base is 0 for any argument, as scr has 32 bits.
  const uint64_t base = scr;
  const uint8_t header[14] = {0x00,
                              0x00,
                              0x01,
                              0xBA,
                              static_cast<uint8_t>(0x44 | ((base >> 27) & 0x38) | ((base >> 28) & 0x03)),
                              static_cast<uint8_t>(base >> 20),
                              static_cast<uint8_t>(((base >> 12) & 0xF8) | 0x04 | ((base >> 13) & 0x03)),
                              static_cast<uint8_t>(base >> 5),
                              static_cast<uint8_t>(((base << 3) & 0xF8) | 0x04),
                              0x01,
                              0x01,
                              0x89,
                              0xC3,
                              0xF8};
  // Fourteen bytes replace fourteen, so the pack keeps its 2048 bytes.
  pack.replace(0, 14, reinterpret_cast<const char*>(header), 14);
  return pack;
}

class LogLines : public MuxLogSink {
 public:
  // Converted to UTF-8 so that the lines compare directly with the expected std::string messages.
  void WriteLog(const char16_t* text) override { lines.push_back(MString(text).ToUtf8()); }
  std::vector<std::string> lines;
};

struct MuxIoPath {
  const char* name;
  bool allowDirect;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the row instead of its
// raw bytes.
void PrintTo(const MuxIoPath& path, std::ostream* out) { *out << path.name; }

class MuxStreamIo : public testing::TestWithParam<MuxIoPath> {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    std::string base;
    if (GetParam().allowDirect) {
      base = filetest::DirectCapableBase();
      if (base.empty()) GTEST_SKIP() << "no file system here accepts O_DIRECT";
    }
    folder = std::make_unique<TempFolder>(base);
    ASSERT_TRUE(folder->Valid());
    // The switch is static and outlives the test, which is why TearDown sets it back to true for
    // whatever runs next.
    MFileUniv::SetUnbufferedIoAllowed(GetParam().allowDirect);
  }
  void TearDown() override { MFileUniv::SetUnbufferedIoAllowed(true); }

  std::unique_ptr<TempFolder> folder;
};

// The refused writes, before Open and with 2047 bytes, return -1, and the short one leaves the
// position at 0. The position counts a pack as soon as it is accepted, before any flush. Flushing
// the same block twice is allowed.
TEST_P(MuxStreamIo, OnlyWholePacksToAnOpenFile) {
  MuxStream stream;
  const std::string pack = PackWithScr(0);
  EXPECT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2048), -1);
  stream.SetFileName(folder->Wide("a.vob").c_str());
  ASSERT_EQ(stream.Open(MuxStream::kNew), 0);
  EXPECT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2047), -1);
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2048), 0);
  EXPECT_EQ(stream.GetPosition(), 2048);
  EXPECT_EQ(stream.Flush(0), 0);
  EXPECT_EQ(stream.Flush(0), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(ReadAll(folder->File("a.vob")), pack);
}

TEST_P(MuxStreamIo, AppendingToAVobAndTruncatingIt) {
  std::string existing;
  for (int i = 0; i < 10; ++i) existing += PackWithScr(1000 * i, i);
  WriteAll(folder->File("b.vob"), existing);
  MuxStream stream;
  stream.SetFileName(folder->Wide("b.vob").c_str());
  ASSERT_EQ(stream.Open(MuxStream::kAppend), 0);
  // Ten packs of 2048 bytes were there before, and appending starts behind them.
  EXPECT_EQ(stream.GetBaseOffset(), 20480);
  const std::string added = PackWithScr(20000, 10) + PackWithScr(21000, 11) + PackWithScr(22000, 12);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(added.data()) + 2048 * i, 2048), 0);
  }
  ASSERT_EQ(stream.Flush(0), 0);
  ASSERT_EQ(stream.Flush(0), 0);
  ASSERT_EQ(stream.Close(), 0);
  EXPECT_EQ(ReadAll(folder->File("b.vob")), existing + added);
  // Truncate works after Close and counts from the base offset, not from the start of the file. It
  // rounds down to whole packs: 5000 becomes 2 * 2048 = 4096, so the ten old packs and two of the
  // three added ones stay.
  EXPECT_EQ(stream.Truncate(5000), 0);
  EXPECT_EQ(stream.GetTruncatedSize(), 4096);
  EXPECT_EQ(filetest::SizeOf(folder->File("b.vob")), 20480 + 4096);
}

TEST_P(MuxStreamIo, FailedWriteShowsAtCloseAsDiskFull) {
  if (!filetest::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Created before the stream does anything, so that the message of the failed write is caught.
  MessageLog log;
  MuxStream stream;
  stream.SetFileName(u"/dev/full");
  ASSERT_EQ(stream.Open(MuxStream::kNew), 0);
  const std::string pack = PackWithScr(0);
  // Succeeds although the device takes no data, so a caller can't learn of a full disk from
  // WritePack alone. The result of Flush is left unchecked below, and Close is where the error
  // must come out, as 15.
  ASSERT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2048), 0);
  stream.Flush(0);
  EXPECT_EQ(stream.Close(), 15);
  EXPECT_NE(std::find(log.messages.begin(), log.messages.end(),
                      "E:Disk may be full since failed in writing to disk: (/dev/full)"),
            log.messages.end());
}

// 64 MiB in VOBUs of varying size through the writer, flushed at each
// VOBU boundary alternating the blocks, equal to the packs written plainly.
TEST_P(MuxStreamIo, SixtyFourMegabytesEqualPlainWrites) {
  QM_REQUIRE_JUDGE(filetest::Exists(kCmp), "cmp");
  // 32768 packs of 2048 bytes are 64 MiB.
  constexpr int kPacks = 64 * 512;
  MuxStream stream;
  stream.SetFileName(folder->Wide("big.vob").c_str());
  ASSERT_EQ(stream.Open(MuxStream::kNew), 0);
  std::ofstream plain(folder->File("plain.vob"), std::ios::binary);
  // The fixed seed gives the same bytes and VOBU lengths on each run, so a failure can be
  // repeated.
  std::mt19937 random(3);
  int index = 0;
  int inVobu = 0;
  int vobuLength = 1;
  for (int n = 0; n < kPacks; ++n) {
    std::string pack = PackWithScr(static_cast<uint32_t>(n) * 150, n);
    // Random bytes inside the pack and at its very end tell apart packs whose fill is the same.
    pack[100] = static_cast<char>(random());
    pack[2047] = static_cast<char>(random());
    ASSERT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2048), 0);
    plain.write(pack.data(), 2048);
    if (++inVobu == vobuLength) {
      // The index names the block to flush and flips after each VOBU, so the two blocks take
      // turns.
      ASSERT_EQ(stream.Flush(index), 0);
      index ^= 1;
      inVobu = 0;
      vobuLength = 1 + static_cast<int>(random() % 1400);  // up to beyond one block
    }
  }
  plain.close();
  // The loop can end in the middle of a VOBU, whose packs are still waiting here. The second flush
  // repeats the same index before Close.
  ASSERT_EQ(stream.Flush(index), 0);
  ASSERT_EQ(stream.Flush(index), 0);
  ASSERT_EQ(stream.Close(), 0);
  int status = -1;
  // With -s cmp prints nothing and tells the result by its exit status, 0 for equal files.
  filetest::RunAndCapture({kCmp, "-s", folder->File("big.vob"), folder->File("plain.vob")}, &status);
  EXPECT_EQ(status, 0);
  // Equal files could still both be short, so the length is checked too.
  EXPECT_EQ(filetest::SizeOf(folder->File("big.vob")), int64_t{kPacks} * 2048);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
const MuxIoPath kMuxPaths[] = {{"Direct", true}, {"Buffered", false}};
INSTANTIATE_TEST_SUITE_P(Paths, MuxStreamIo, testing::ValuesIn(kMuxPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The pack header check over a VOB read back.
TEST(MuxStream, CheckPackHeaders) {
  struct Case {
    const char* name;
    std::vector<std::string> packs;
    int32_t minStep;
    int result;
    std::vector<std::string> messages;
  };
  std::string wrong = PackWithScr(3000);
  wrong[3] = static_cast<char>(0xBB);
  // In the first case the bad header is in the third pack, at 2 * 2048 = 0x1000, and the fall from
  // 2000 to 500 after it goes unreported. A step of 100 is below 146 and gives 48, while a fall
  // from 5000 to 4000 gives 47 instead. In the last case 4000 follows a zero and isn't measured
  // against 5000.
  const std::vector<Case> cases = {
      {"wrong header, then no SCR compared",
       {PackWithScr(1000), PackWithScr(2000), wrong, PackWithScr(500)},
       146,
       36,
       {"PackHeader is wrong (0x000001bb) at address 0x1000"}},
      {"step too small",
       {PackWithScr(1000), PackWithScr(1100)},
       146,
       48,
       {"SCR difference is less than 146 from previous pack. (1000 and 1100)"}},
      {"decrease",
       {PackWithScr(5000), PackWithScr(4000), PackWithScr(6000)},
       146,
       47,
       {"SCR(4000) is decreaesed from previous SCR(5000)."}},
      {"a zero SCR hides the decrease", {PackWithScr(5000), PackWithScr(0), PackWithScr(4000)}, 146, 0, {}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (const std::string& pack : c.packs) bytes += pack;
    WriteAll(folder.File("c.vob"), bytes);
    // A new log for each case, so that messages of one case don't count in the next.
    MessageLog log;
    LogLines logLines;
    MuxStream stream;
    stream.SetFileName(folder.Wide("c.vob").c_str());
    ASSERT_EQ(stream.Open(MuxStream::kReadBack), 0);
    EXPECT_EQ(stream.CheckPackHeaders(&logLines, c.minStep), c.result);
    std::vector<std::string> errors;
    // Each message is expected twice: with the prefix "E:" in the message log and bare in the log
    // sink.
    for (const std::string& m : c.messages) errors.push_back("E:" + m);
    EXPECT_EQ(log.messages, errors);
    EXPECT_EQ(logLines.lines, c.messages);
    stream.Close();
  }
}

// A file in a folder that doesn't exist gives 14 both for writing and for reading back. The second
// handle needs no Open before it, and its first write lands on byte 0 of the existing file.
TEST(MuxStream, OpenFailuresAndTheAuxHandle) {
  TempFolder folder;
  MuxStream stream;
  stream.SetFileName(folder.Wide("missing/x.vob").c_str());
  EXPECT_EQ(stream.Open(MuxStream::kNew), 14);
  EXPECT_EQ(stream.Open(MuxStream::kReadBack), 14);
  WriteAll(folder.File("d.vob"), PackWithScr(0));
  stream.SetFileName(folder.Wide("d.vob").c_str());
  EXPECT_EQ(stream.OpenAux(), 0);
  ASSERT_NE(stream.GetAuxFile(), nullptr);
  EXPECT_EQ(stream.GetAuxFile()->FWrite("\xAB", 1), 1);
  EXPECT_EQ(stream.CloseAux(), 0);
  EXPECT_EQ(static_cast<uint8_t>(ReadAll(folder.File("d.vob"))[0]), 0xAB);
}

}  // namespace
