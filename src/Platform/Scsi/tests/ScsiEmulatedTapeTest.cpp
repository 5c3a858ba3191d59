// The emulated DLT tape drive: its SCSI answers, the medium it leaves (read
// back by a small extractor of the SIMH tape-image layout kept here), and
// the tape reading interface over that medium and over st nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ScsiTestSupport.h"
#include "ScsiEmulatedTape.h"
#include "TapeDevice.h"

namespace {

using filetest::TempFolder;

// The tests drive an emulated tape at 0:5:0 with raw command blocks and then look at the image
// file it leaves on the host. Drive wraps the set, the device and the common commands, while
// ExtractFiles parses the image independently of the drive's own code. A fixed block length has to
// be set before a write is accepted, so most write tests start with SetBlock. The last two tests
// go through CTapeDevice instead, first over an image written that way and then over a made-up
// sysfs and device tree.
const SScsiAddress kTape{0, 5, 0};
const SScsiIdentity kTapeIdentity{1, "QUANTUM", "DLT7000", "2560"};

// Tape files of a SIMH image: records are a 4-byte little-endian length,
// the data, the length again; a zero length is a file mark. Each entry is
// the data of one tape file, its records joined.
std::vector<std::string> ExtractFiles(const std::string& image, size_t* records = nullptr) {
  // Starting with one entry makes the result one longer than the number of file marks, so an image
  // that ends in a mark yields an empty last entry.
  std::vector<std::string> files(1);
  size_t at = 0, count = 0;
  // Builds the value from the highest byte down, as the image stores the lowest first. It does not
  // check bounds, so the offset must leave four bytes in the image.
  auto word = [&](size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(image[offset + static_cast<size_t>(i)]);
    return v;
  };
  while (at + 4 <= image.size()) {
    const uint32_t length = word(at);
    if (length == 0) {
      files.emplace_back();
      at += 4;
      continue;
    }
    files.back() += image.substr(at + 4, length);
    // The length behind the data must repeat the one before it; a mismatch means that the record
    // was written wrongly or that the parser lost its place.
    EXPECT_EQ(word(at + 4 + length), length);
    // Eight is the two 4-byte length words around the data.
    at += length + 8;
    ++count;
  }
  // The loop stops when fewer than four bytes remain, so a truncated word at the end shows up
  // here.
  EXPECT_EQ(at, image.size());
  if (records) *records = count;
  return files;
}

using scsitest::Cdb;

// The folder outlives the set because members are destroyed in reverse order, so the medium's
// directory is still there while the drive is torn down. The tape pointer does not own the device.
struct Drive {
  TempFolder folder;
  CScsiEmulation set;
  CScsiEmulatedTape* tape = nullptr;
  Drive() {
    tape = static_cast<CScsiEmulatedTape*>(
        &set.AddDevice(kTape, std::make_unique<CScsiEmulatedTape>(
                                  MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), folder.File("medium.tap"))));
    set.ExpectDevice(kTape, kTapeIdentity);
  }
  // Expects that the command reached the drive; whether the drive accepted it is in the outcome.
  // Commands that should be refused before delivery must call Execute directly.
  SScsiOutcome Run(const SScsiCommand& command) {
    SScsiOutcome outcome;
    EXPECT_EQ(set.Execute(kTape, command, outcome), 0);
    return outcome;
  }
  SScsiOutcome SetBlock(uint32_t length) {
    // A 4-byte header with buffered mode 1 (0x10) and descriptor length 8, then the descriptor:
    // density 0x19 and the block length in its last three bytes, high byte first. 32864 becomes 00
    // 80 60.
    uint8_t list[12] = {
        0, 0, 0x10, 8, 0x19, 0, 0, 0, 0, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    return Run(Cdb({0x15, 0x10, 0, 0, 12, 0}, EScsiDirection::kOut, list, 12));
  }
  // With the fixed bit set, the count in bytes 2-4 is in blocks, and the drive compares it with
  // the transfer size taken from data. Passing a mismatched pair is how the refusal test gets its
  // bad length.
  SScsiOutcome Write(uint32_t blocks, std::string& data, bool fixed = true) {
    return Run(
        Cdb({0x0A, uint8_t(fixed ? 1 : 0), uint8_t(blocks >> 16), uint8_t(blocks >> 8), uint8_t(blocks), 0},
            EScsiDirection::kOut, data.data(), static_cast<int32_t>(data.size())));
  }
  // Only the low byte of the count is sent, so it must stay below 256.
  SScsiOutcome Filemarks(uint32_t count) { return Run(Cdb({0x10, 0, 0, 0, uint8_t(count), 0})); }
  // Reads the file again on each call, so a test sees what has reached the medium while the drive
  // is still in use.
  std::string Medium() { return filetest::ReadAll(tape->GetMediumPath()); }
};

TEST(ScsiEmulatedTape, ModeSelectKeepsDensityBlockBufferingAndCompression) {
  Drive drive;
  // Zero stands for variable length, the state before any MODE SELECT.
  EXPECT_EQ(drive.tape->GetBlockLength(), 0u);
  EXPECT_TRUE(drive.SetBlock(32864).completed);
  EXPECT_EQ(drive.tape->GetBlockLength(), 32864u);
  EXPECT_EQ(drive.tape->GetDensity(), 0x19);
  EXPECT_EQ(drive.tape->GetBufferedMode(), 1);
  // Header without descriptor, then the data compression page with DCE off.
  uint8_t list[4 + 16] = {0, 0, 0x10, 0, 0x0F, 14, 0x40, 0};
  // The list is 4 header bytes plus a page of 2 + 14 bytes, 20 in all. In the page's third byte
  // 0x40 is set and 0x80, the enable bit, is clear, so compression goes off.
  EXPECT_TRUE(drive.Run(Cdb({0x15, 0x10, 0, 0, 20, 0}, EScsiDirection::kOut, list, 20)).completed);
  EXPECT_FALSE(drive.tape->GetCompression());
  // With a descriptor length of 0 in the header, the block length set earlier has to survive.
  EXPECT_EQ(drive.tape->GetBlockLength(), 32864u);
  // A page that runs past the list is refused and changes nothing.
  uint8_t bad[8] = {0, 0, 0, 0, 0x0F, 14, 0x80, 0};
  // The page claims 14 more bytes but the list ends after two of them. Its enable bit is set, so
  // compression still being off afterwards proves that the page was not applied in part.
  const SScsiOutcome outcome = drive.Run(Cdb({0x15, 0x10, 0, 0, 8, 0}, EScsiDirection::kOut, bad, 8));
  EXPECT_EQ(outcome.targetStatus, 2);
  EXPECT_EQ(outcome.sense[12], 0x26);
  EXPECT_FALSE(drive.tape->GetCompression());
}

// Each case breaks one condition: no length set, the fixed bit missing, or 65535 bytes where two
// blocks need 65536. All end as an illegal request with 24h, and nothing reaches the medium.
TEST(ScsiEmulatedTape, WritesAreRefusedWithoutAFittingFixedLength) {
  struct Case {
    const char* name;
    uint32_t blockLength;
    bool fixed;
    uint32_t blocks;
    size_t bytes;
  } cases[] = {
      {"no block length set", 0, true, 1, 32768},
      {"variable-length write", 32768, false, 1, 32768},
      {"length not N blocks", 32768, true, 2, 32768 * 2 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive drive;
    // A zero skips MODE SELECT altogether, which leaves the drive in its initial variable-length
    // state.
    if (c.blockLength) {
      ASSERT_TRUE(drive.SetBlock(c.blockLength).completed);
    }
    std::string data(c.bytes, 'x');
    const SScsiOutcome outcome = drive.Write(c.blocks, data, c.fixed);
    EXPECT_EQ(outcome.targetStatus, 2);
    // The high bits of this sense byte are flags such as end of medium, so the key is masked out
    // of it.
    EXPECT_EQ(outcome.sense[2] & 0x0F, 0x05);
    EXPECT_EQ(outcome.sense[12], 0x24);
    EXPECT_TRUE(drive.Medium().empty());
  }
}

TEST(ScsiEmulatedTape, MediumHoldsBlocksAndFileMarksAndRewindWritesOver) {
  Drive drive;
  ASSERT_TRUE(drive.SetBlock(1024).completed);
  std::string first = filetest::Pattern(2048, 3), second = filetest::Pattern(1024, 4);
  std::string none;
  EXPECT_TRUE(drive.Write(2, first).completed);
  // A write of zero blocks succeeds but must leave no trace: a record of length zero would read
  // back as a file mark.
  EXPECT_TRUE(drive.Write(0, none).completed);
  EXPECT_TRUE(drive.Filemarks(1).completed);
  EXPECT_TRUE(drive.Write(1, second).completed);
  EXPECT_TRUE(drive.Filemarks(2).completed);
  size_t records = 0;
  auto files = ExtractFiles(drive.Medium(), &records);
  // Three marks split the image into four entries, the last two empty: the second mark of the
  // final pair follows the first directly, and nothing follows it.
  ASSERT_EQ(files.size(), 4u);
  // Two blocks from the first write and one from the last; records are per block, not per command.
  EXPECT_EQ(records, 3u);
  EXPECT_EQ(files[0], first);
  EXPECT_EQ(files[1], second);
  EXPECT_TRUE(files[2].empty());
  EXPECT_TRUE(files[3].empty());

  // After a rewind the next write starts the medium again.
  EXPECT_TRUE(drive.Run(Cdb({0x01, 0, 0, 0, 0, 0})).completed);
  EXPECT_TRUE(drive.Write(1, second).completed);
  EXPECT_TRUE(drive.Filemarks(1).completed);
  files = ExtractFiles(drive.Medium());
  // One mark gives two entries. Any remainder of the earlier, longer contents would add more, so
  // the write at the start has to discard what lay behind it.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], second);
}

// Both cases stop inside the second two-block write, once by capacity in bytes and once by block
// number. A capacity of 0 means no limit here, and -1 means no write error.
TEST(ScsiEmulatedTape, EndOfMediumAndWriteErrorStopAtTheirBlock) {
  struct Case {
    const char* name;
    int64_t capacity;
    int64_t errorBlock;
    uint8_t key;
    uint8_t asc;
    uint8_t ascq;
  } cases[] = {
      {"end of medium after 3 blocks", 3 * 512, -1, 0x0D, 0x00, 0x02},
      {"write error at block 3", 0, 3, 0x03, 0x0C, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive drive;
    drive.tape->SetCapacity(c.capacity);
    drive.tape->SetWriteErrorAtBlock(c.errorBlock);
    ASSERT_TRUE(drive.SetBlock(512).completed);
    std::string two = filetest::Pattern(1024, 7);
    EXPECT_TRUE(drive.Write(2, two).completed);
    // Block 2 fits and block 3 does not: 3 * 512 = 1536 bytes are full by then, and error block 3
    // counts from zero. The command fails as a whole, yet its first block stays on the medium,
    // hence the three records below.
    const SScsiOutcome outcome = drive.Write(2, two);
    EXPECT_EQ(outcome.targetStatus, 2);
    EXPECT_EQ(outcome.sense[2] & 0x0F, c.key);
    EXPECT_EQ(outcome.sense[12], c.asc);
    EXPECT_EQ(outcome.sense[13], c.ascq);
    EXPECT_EQ(drive.set.GetLog().back().senseKey & 0x0F, c.key);
    size_t records = 0;
    ExtractFiles(drive.Medium(), &records);
    EXPECT_EQ(records, 3u);
  }
}

TEST(ScsiEmulatedTape, TestUnitReadyFollowsTheFaultScript) {
  Drive drive;
  // Opcode, number of times, block address (-1 for no particular one), kind, then sense key and
  // its two codes. Faults for the same opcode are used up in the order they were added, which
  // gives 6, 6, 2 and then the drive's own good answer.
  drive.set.AddFault({0x00, 2, -1, CScsiEmulation::EFault::kCheckCondition, 0x06, 0x28, 0x00});
  drive.set.AddFault({0x00, 1, -1, CScsiEmulation::EFault::kCheckCondition, 0x02, 0x04, 0x01});
  std::vector<int> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(drive.Run(Cdb({0, 0, 0, 0, 0, 0})).sense[2]);
  EXPECT_EQ(keys, (std::vector<int>{6, 6, 2, 0}));
  drive.tape->SetMedium(false);
  EXPECT_EQ(drive.Run(Cdb({0, 0, 0, 0, 0, 0})).sense[12], 0x3A);
}

TEST(ScsiEmulatedTape, WritesNeedTheExpectedIdentity) {
  Drive drive;
  // Drops the identity that the constructor registered, so that the check runs against the DLT8000
  // named next while the drive still answers DLT7000.
  drive.set.ForgetDevice(kTape);
  drive.set.ExpectDevice(kTape, {1, "QUANTUM", "DLT8000", "2560"});
  SScsiOutcome outcome;
  // WRITE FILEMARKS carries no data but changes the tape, so it is subject to the identity check.
  // Execute is called directly because Run would treat -1 as a failure.
  EXPECT_EQ(drive.set.Execute(kTape, Cdb({0x10, 0, 0, 0, 1, 0}), outcome), -1);
  EXPECT_TRUE(drive.Medium().empty());
}

TEST(TapeDevice, ReadsTheMediumOfTheDriveAtTheAddressOnly) {
  Drive drive;
  TempFolder other;
  const SScsiAddress otherAddress{0, 6, 0};
  // A second drive of the same model, so the address alone can tell the two apart.
  drive.set.AddDevice(otherAddress,
                      std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"),
                                                          other.File("other.tap")));
  ASSERT_TRUE(drive.SetBlock(1024).completed);
  std::string a = filetest::Pattern(2048, 11), b = filetest::Pattern(1024, 12);
  ASSERT_TRUE(drive.Write(2, a).completed);
  ASSERT_TRUE(drive.Filemarks(1).completed);
  ASSERT_TRUE(drive.Write(1, b).completed);
  ASSERT_TRUE(drive.Filemarks(2).completed);

  // Open looks in the interface in use, so the set is installed just for that call. The old one is
  // put back before the ASSERT, since an early return would otherwise leave a pointer to a
  // destroyed local set.
  CScsiInterface* previous = CScsiInterface::Install(&drive.set);
  std::string error;
  std::unique_ptr<CTapeDevice> tape = CTapeDevice::Open(kTape, error);
  CScsiInterface::Install(previous);
  ASSERT_TRUE(tape) << error;
  EXPECT_TRUE(tape->IsReady());
  EXPECT_TRUE(tape->SetBlockSize(1024));
  // Skips the two blocks of the first tape file together with its mark, so the next read returns
  // the first block of b.
  ASSERT_TRUE(tape->SpaceFilemarks(1));
  std::vector<char> block(1024);
  EXPECT_EQ(tape->ReadBlock(block.data(), block.size()), 1024);
  EXPECT_EQ(std::string(block.data(), 1024), b);
  // The read that meets the mark returns 0 and no data, which callers must keep apart from -1.
  EXPECT_EQ(tape->ReadBlock(block.data(), block.size()), 0);
  ASSERT_TRUE(tape->Rewind());
  EXPECT_EQ(tape->ReadBlock(block.data(), block.size()), 1024);
  EXPECT_EQ(std::string(block.data(), 1024), a.substr(0, 1024));
  // The next block has 1024 bytes and the buffer 512: that is an error with a text, not a
  // shortened read.
  EXPECT_EQ(tape->ReadBlock(block.data(), 512), -1);
  EXPECT_FALSE(tape->GetError().empty());
  // The other drive's medium stays untouched and empty.
  EXPECT_TRUE(filetest::ReadAll(other.File("other.tap")).empty());

  previous = CScsiInterface::Install(&drive.set);
  EXPECT_FALSE(CTapeDevice::Open({0, 9, 0}, error));
  CScsiInterface::Install(previous);
  EXPECT_NE(error.find("no tape drive at 0:9:0"), std::string::npos);
}

TEST(TapeDevice, FindsTheStNodeWithTheSameAddress) {
  TempFolder folder;
  namespace fs = std::filesystem;
  const std::string sys = folder.File("sys"), dev = folder.File("dev");
  fs::create_directories(sys);
  fs::create_directories(dev);
  // Only nst1 fits 0:5:0. nst0 has the target on host 2, st1 is the node that rewinds on closing,
  // and nst1a has the right address but a suffix in its name.
  struct Node {
    const char* name;
    const char* target;
  } nodes[] = {{"nst0", "2:0:5:0"}, {"nst1", "0:0:5:0"}, {"st1", "0:0:5:0"}, {"nst1a", "0:0:5:0"}};
  for (const Node& n : nodes) {
    // Three nodes share one target; creating a directory that already exists is not an error.
    fs::create_directories(folder.File(std::string("devices/") + n.target));
    fs::create_directories(sys + "/" + n.name);
    fs::create_symlink(folder.File(std::string("devices/") + n.target), sys + "/" + n.name + "/device");
  }
  std::string error;
  // The sysfs entry matches but the device node does not exist yet, so the error has to name the
  // node that could not be opened rather than say that there is no drive.
  EXPECT_FALSE(CTapeDevice::OpenLinux(kTape, sys, dev, error));
  EXPECT_NE(error.find("/dev/nst1"), std::string::npos) << error;
  // An empty ordinary file is enough, since opening is all that is tested here.
  filetest::WriteAll(dev + "/nst1", "");
  EXPECT_TRUE(CTapeDevice::OpenLinux(kTape, sys, dev, error)) << error;
  // The same target with LUN 1 must not fall back to the drive at LUN 0.
  EXPECT_FALSE(CTapeDevice::OpenLinux({0, 5, 1}, sys, dev, error));
  EXPECT_NE(error.find("no tape drive at 0:5:1"), std::string::npos);
}

}  // namespace
