// Tests of MFileUniv's handle mode: sector reads with their spare-bytes
// contract (from the device, and from the cache when it holds the bytes),
// writes (through the cache, written behind), waits, the failure
// messages, and the double-buffered concatenation. Every case runs with
// reads on the path that bypasses the cache (O_DIRECT, on a file system
// that accepts it), on the buffered path forced, and on a file system that
// refuses O_DIRECT where there is one (tmpfs before Linux 6.6, overlay):
// the buffered path taken by itself. Last, the concatenation's kernel copy
// (copy_file_range) with the kernel's answers put in by the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "File.h"
#include "FileTestSupport.h"
#include "KernelCopyFakes.h"
#include "TransferEvent.h"

namespace {

using filetest::AlignedBlock;
using filetest::MessageLog;
using filetest::ProgressLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;
using kernelcopytest::KernelCopyGuard;

struct IoPath {
  const char* name;
  bool allowDirect;
  bool refusing;  // on a file system that refuses O_DIRECT
};

void PrintTo(const IoPath& path, std::ostream* out) { *out << path.name; }

// A folder whose file system refuses O_DIRECT; empty when there is none.
std::string RefusingBase() {
  for (const char* base : {"/dev/shm", "/run", "/run/user"}) {
    filetest::TempFolder probe(base);
    if (probe.Valid() && !filetest::AcceptsDirectIo(probe.Path())) return base;
  }
  return std::string();
}

// Puts the file's pages on the disk and drops them from the cache, so that
// a read that bypasses the cache goes to the device.
void DropFromCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fdatasync(fd), 0);
  EXPECT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
  ::close(fd);
}

class SectorIo : public testing::TestWithParam<IoPath> {
 protected:
  void SetUp() override {
    const IoPath& path = GetParam();
    std::string base;
    if (path.refusing) {
      base = RefusingBase();
      if (base.empty()) GTEST_SKIP() << "every file system here accepts O_DIRECT";
    } else if (path.allowDirect) {
      base = filetest::DirectCapableBase();
      if (base.empty()) GTEST_SKIP() << "no file system here accepts O_DIRECT";
    }
    mFolder = std::make_unique<TempFolder>(base);
    ASSERT_TRUE(mFolder->Valid());
    MFileUniv::SetUnbufferedIoAllowed(path.allowDirect);
    mExpectDirect = path.allowDirect && !path.refusing;
  }
  void TearDown() override { MFileUniv::SetUnbufferedIoAllowed(true); }

  std::string File(const std::string& name) const { return mFolder->File(name); }
  MString Wide(const std::string& name) const { return mFolder->Wide(name); }

  // Reads of the 16384-byte file "source" holding data.
  void ExpectWholeSectorReads(const std::string& data);

  std::unique_ptr<TempFolder> mFolder;
  bool mExpectDirect = false;
};

// The same reads with the file's bytes on the disk only, then in the cache
// too (a file that bypasses the cache copies what the cache holds).
TEST_P(SectorIo, ReadsWholeSectorsIntoTheSpareBytesInFront) {
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "on the disk only");
    const std::string data = filetest::Pattern(16384, cached ? 3 : 4);
    WriteAll(File("source"), data);
    DropFromCache(File("source"));
    if (cached) ReadAll(File("source"));
    ExpectWholeSectorReads(data);
  }
}

void SectorIo::ExpectWholeSectorReads(const std::string& data) {
  MFileUniv file;
  ASSERT_EQ(file.FOpen(Wide("source"), MFile::kHandleRead), 0);
  EXPECT_EQ(file.IsUnbuffered(), mExpectDirect);
  AlignedBlock block(16384);
  CTransferEvent event;
  STransferRecord record;

  // 100 bytes at 5000: one sector at 4096, landing 904 bytes before the pointer.
  char* wanted = block.get() + 904;
  std::memset(block.get(), 0x55, 8192);
  ASSERT_EQ(file.FReadOverlapped(5000, wanted, 100, &record, &event), 0);
  EXPECT_EQ(file.GetSectorRemainder(), 904);
  EXPECT_EQ(record.offset, 4096);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_FALSE(event.IsSet());  // the wait resets it
  EXPECT_EQ(record.error, 0);
  EXPECT_EQ(record.transferred, 2048);
  EXPECT_EQ(std::string(wanted, 100), data.substr(5000, 100));
  EXPECT_EQ(std::string(block.get(), 2048), data.substr(4096, 2048));
  EXPECT_EQ(static_cast<uint8_t>(block.get()[2048]), 0x55);  // nothing beyond the sector

  // 2049 bytes at 4096 take two sectors.
  ASSERT_EQ(file.FReadOverlapped(4096, block.get(), 2049, &record, &event), 0);
  EXPECT_EQ(file.GetSectorRemainder(), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.transferred, 4096);
  EXPECT_EQ(std::string(block.get(), 4096), data.substr(4096, 4096));

  // At the end of the file a read moves what is left, and nothing after it.
  ASSERT_EQ(file.FReadOverlapped(16384 - 1000, block.get() + 1048, 1000, &record, &event), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.transferred, 2048);
  ASSERT_EQ(file.FReadOverlapped(16384, block.get(), 10, &record, &event), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.error, 0);
  EXPECT_EQ(record.transferred, 0);
  EXPECT_EQ(file.IsUnbuffered(), mExpectDirect);  // no read fell back
}

TEST_P(SectorIo, UnalignedTransfersFallBackToTheBufferedPath) {
  const std::string data = filetest::Pattern(8192);
  WriteAll(File("source"), data);
  DropFromCache(File("source"));  // the read goes to the device
  MFileUniv file;
  ASSERT_EQ(file.FOpen(Wide("source"), MFile::kHandleReadWrite), 0);
  AlignedBlock block(16384);
  CTransferEvent event;
  STransferRecord record;
  // A block in front of the pointer that is not aligned to a sector.
  char* wanted = block.get() + 100 + 904;
  ASSERT_EQ(file.FReadOverlapped(5000, wanted, 100, &record, &event), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.error, 0);
  EXPECT_EQ(std::string(wanted, 100), data.substr(5000, 100));
  // A write of a length no device block divides.
  ASSERT_EQ(file.FWriteOverlapped(2048, "odd length", 10, &record, &event), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.error, 0);
  EXPECT_EQ(record.transferred, 10);
  EXPECT_FALSE(file.IsUnbuffered());
  file.FClose();
  EXPECT_EQ(ReadAll(File("source")), data.substr(0, 2048) + "odd length" + data.substr(2058));
}

TEST_P(SectorIo, WritesAndTheFileLength) {
  MFileUniv file;
  ASSERT_EQ(file.FOpen(Wide("written"), MFile::kHandleWriteCreate), 0);
  EXPECT_FALSE(file.IsUnbuffered());  // writers go through the cache
  AlignedBlock block(8192);
  const std::string data = filetest::Pattern(8192, 7);
  std::memcpy(block.get(), data.data(), data.size());
  CTransferEvent event;
  STransferRecord record;
  ASSERT_EQ(file.FWriteOverlapped(2048, block.get(), 4096, &record, &event), 0);
  EXPECT_EQ(record.offset, 2048);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(record.transferred, 4096);
  ASSERT_EQ(file.FWriteOverlapped(0, block.get() + 4096, 2048, &record, &event), 0);
  ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(file.GetSize(), 6144);
  EXPECT_EQ(file.FSetFileSize(10000), 0);
  file.FClose();
  const std::string back = ReadAll(File("written"));
  ASSERT_EQ(back.size(), 10000u);
  EXPECT_EQ(back.substr(0, 2048), data.substr(4096, 2048));
  EXPECT_EQ(back.substr(2048, 4096), data.substr(0, 4096));
  EXPECT_EQ(back.substr(6144), std::string(10000 - 6144, '\0'));

  // Mode 12 keeps what is there; 11 starts anew.
  ASSERT_EQ(file.FOpen(Wide("written"), MFile::kHandleWriteOpen), 0);
  EXPECT_EQ(file.GetSizeAtOpen(), 10000);
  file.FClose();
  ASSERT_EQ(file.FOpen(Wide("written"), MFile::kHandleWriteCreate), 0);
  EXPECT_EQ(file.GetSizeAtOpen(), 0);
  file.FClose();
  EXPECT_EQ(file.FOpen(Wide("absent"), MFile::kHandleRead), -1);
  EXPECT_FALSE(file.IsHandleMode());
  EXPECT_EQ(file.FOpen(Wide("absent"), MFile::kHandleReadWrite), -1);
}

// Pages of the file in the page cache among the first bytes.
size_t ResidentPages(const std::string& path, size_t bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return SIZE_MAX;
  void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return SIZE_MAX;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  const bool known = ::mincore(map, bytes, resident.data()) == 0;
  ::munmap(map, bytes);
  if (!known) return SIZE_MAX;
  return static_cast<size_t>(
      std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST_P(SectorIo, AStreamLongerThanTheWriteBehindWindowLeavesTheCacheUnlessKept) {
  // 40 MiB in 4 MiB writes, past the 32 MiB after which the written ranges
  // are made durable and dropped from the cache, unless the file keeps
  // them for a reader that comes next.
  constexpr size_t kChunk = size_t{4} << 20;
  const std::string data = filetest::Pattern(10 * kChunk, 9);
  struct statfs fs {};
  ASSERT_EQ(::statfs(mFolder->Path().c_str(), &fs), 0);
  // A file system in memory, such as tmpfs, keeps every page.
  const bool inMemory = fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "dropped");
    const std::string name = keep ? "kept" : "stream";
    MFileUniv file;
    ASSERT_EQ(file.FOpen(Wide(name), MFile::kHandleWriteCreate), 0);
    if (keep) file.FKeepWrittenInCache();
    CTransferEvent event;
    STransferRecord record;
    for (size_t at = 0; at < data.size(); at += kChunk) {
      ASSERT_EQ(file.FWriteOverlapped(static_cast<int64_t>(at), data.data() + at, kChunk, &record, &event),
                0);
      ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
      ASSERT_EQ(record.error, 0);
      ASSERT_EQ(record.transferred, static_cast<int64_t>(kChunk));
    }
    file.FClose();  // the I/O thread is done with the stream
    const size_t pages = 8 * kChunk / static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (!inMemory) {
      EXPECT_EQ(ResidentPages(File(name), 8 * kChunk), keep ? pages : 0u);
    }
    EXPECT_TRUE(ReadAll(File(name)) == data);
  }
}

TEST_P(SectorIo, FailedTransfersAndWaits) {
  WriteAll(File("data"), filetest::Pattern(8192));
  AlignedBlock block(8192);
  CTransferEvent event;
  STransferRecord record;
  MessageLog log;
  {
    // Reading a handle open for writing only fails twice: retried, then reported.
    MFileUniv writeOnly;
    ASSERT_EQ(writeOnly.FOpen(Wide("data"), MFile::kHandleWriteOpen), 0);
    ASSERT_EQ(writeOnly.FReadOverlapped(4096, block.get(), 100, &record, &event), 0);
    ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
    EXPECT_EQ(record.error, EBADF);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"W:Retry ReadFile at sector 2 due to Win32 error 9 ...",
                                                      "E:ReadFile at sector 2 failed, Win32 error 9"}));
  }
  log.messages.clear();
  {
    MFileUniv readOnly;
    ASSERT_EQ(readOnly.FOpen(Wide("data"), MFile::kHandleRead), 0);
    ASSERT_EQ(readOnly.FWriteOverlapped(2048, block.get(), 2048, &record, &event), 0);
    ASSERT_EQ(MFileUniv::FWaitOverlappedCompletion(&event, 120), 0u);
    EXPECT_EQ(record.error, EBADF);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"E:WriteFile failed at sector 1, error 9"}));
  }
  log.messages.clear();
  MFileUniv closed;
  EXPECT_EQ(closed.FReadOverlapped(0, block.get(), 10, &record, &event), EBADF);
  EXPECT_EQ(closed.FWriteOverlapped(6144, block.get(), 10, &record, &event), EBADF);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"E:WriteFile failed at sector 3, error 9"}));
  // A wait that runs out of time, and one without an event.
  CTransferEvent never;
  EXPECT_EQ(MFileUniv::FWaitOverlappedCompletion(&never, 0), MFileUniv::kWaitTimeout);
  EXPECT_EQ(MFileUniv::FWaitOverlappedCompletion(nullptr, 1), MFileUniv::kWaitFailed);
}

TEST_P(SectorIo, ConcatenationZeroFillsToTheUnitAndCarriesOn) {
  const std::string first = filetest::Pattern(5000, 1);
  const std::string second = filetest::Pattern(3000, 2);
  WriteAll(File("first"), first);
  WriteAll(File("second"), second);
  WriteAll(File("empty"), "");
  MFileUniv image;
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleWriteOpen), 0);
  ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
  std::atomic<bool> stop{false};
  ProgressLog progress;
  EXPECT_EQ(image.ConcatFile(Wide("first"), 0, stop), 0);
  EXPECT_EQ(image.GetConcatOffset(), 6144);
  EXPECT_EQ(image.ConcatFile(Wide("empty"), 0, stop), 0);
  EXPECT_EQ(image.GetConcatOffset(), 6144);
  EXPECT_EQ(image.ConcatFile(Wide("second"), 0, stop), 0);
  EXPECT_EQ(image.GetConcatOffset(), 6144 + 4096);
  EXPECT_EQ(image.ConcatBufferSynchronously("tail", 4), 0);
  EXPECT_EQ(image.GetConcatOffset(), 6144 + 4096 + 2048);
  EXPECT_EQ(progress.Total(), 5);  // sectors of the two files
  {
    MessageLog log;
    EXPECT_EQ(image.ConcatFile(Wide("missing"), 0, stop), -1);
    EXPECT_TRUE(log.messages.empty());
  }
  EXPECT_EQ(image.GetPendingTransfers(), 0);
  image.FClose();

  const std::string expected =
      first + std::string(1144, '\0') + second + std::string(1096, '\0') + "tail" + std::string(2044, '\0');
  EXPECT_EQ(ReadAll(File("image")), expected);
}

// Gathering small appends gives the bytes and offsets of the plain path:
// units of 8 bytes make buffers of 16 KiB, so the small files overflow
// one, a file above a quarter of a buffer goes after what is gathered,
// and the close writes the rest.
TEST_P(SectorIo, GatheredAppendsLandInOrder) {
  std::string expected;
  std::vector<std::string> names;
  for (int k = 0; k < 12; ++k) {
    const std::string data = filetest::Pattern(1000 + static_cast<size_t>(k) * 397, k + 1);
    names.push_back("small" + std::to_string(k));
    WriteAll(File(names.back()), data);
    if (k == 6) names.push_back("large");
  }
  WriteAll(File("large"), filetest::Pattern(20000, 99));
  for (const std::string& name : names) {
    const std::string data = ReadAll(File(name));
    expected += data + std::string((8 - data.size() % 8) % 8, '\0');
  }
  expected += std::string("tail") + std::string(4, '\0');
  MFileUniv image;
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(image.ConcatInitialize(8, 0), 0);
  image.ConcatSetGathering(true);
  std::atomic<bool> stop{false};
  int64_t offset = 0;
  for (const std::string& name : names) {
    ASSERT_EQ(image.ConcatFile(Wide(name), 0, stop), 0) << name;
    offset += (static_cast<int64_t>(ReadAll(File(name)).size()) + 7) / 8 * 8;
    EXPECT_EQ(image.GetConcatOffset(), offset) << name;
  }
  EXPECT_EQ(image.ConcatBufferSynchronously("tail", 4), 0);
  EXPECT_EQ(image.GetConcatOffset(), offset + 8);
  image.FClose();
  EXPECT_TRUE(ReadAll(File("image")) == expected);
}

TEST_P(SectorIo, ConcatenationOfManyBuffersAtAStart) {
  // Three buffers of 4 MiB and a piece, written after a 2048-byte header.
  const std::string data = filetest::Pattern((size_t{12} << 20) + 777, 3);
  WriteAll(File("big"), data);
  MFileUniv image;
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(image.ConcatInitialize(2048, 2048), 0);
  std::atomic<bool> stop{false};
  ProgressLog progress;
  ASSERT_EQ(image.ConcatFile(Wide("big"), 0, stop), 0);
  const int64_t rounded = (static_cast<int64_t>(data.size()) + 2047) / 2048 * 2048;
  EXPECT_EQ(image.GetConcatOffset(), 2048 + rounded);
  EXPECT_EQ(progress.Total(), rounded / 2048);
  EXPECT_EQ(progress.advances.size(), 4u);
  image.FClose();
  const std::string back = ReadAll(File("image"));
  ASSERT_EQ(back.size(), static_cast<size_t>(2048 + rounded));
  EXPECT_EQ(back.substr(0, 2048), std::string(2048, '\0'));
  EXPECT_TRUE(back.compare(2048, data.size(), data) == 0);
  EXPECT_EQ(back.substr(2048 + data.size()), std::string(rounded - data.size(), '\0'));
}

TEST_P(SectorIo, StopEndsEarlyWithNothingOutstanding) {
  const std::string data = filetest::Pattern(size_t{20} << 20, 4);
  WriteAll(File("big"), data);
  MFileUniv image;
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
  std::atomic<bool> stop{false};
  ProgressLog progress;
  progress.onAdvance = [&stop] { stop.store(true); };  // as another thread would
  EXPECT_EQ(image.ConcatFile(Wide("big"), 0, stop), 0);
  EXPECT_EQ(image.GetPendingTransfers(), 0);
  const int64_t written = image.GetConcatOffset();
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int64_t>(data.size()));
  EXPECT_EQ(written % (int64_t{4} << 20), 0);
  EXPECT_EQ(image.GetSize(), written);
  // The buffers are free again: the next piece goes on at the offset.
  EXPECT_EQ(image.ConcatBufferSynchronously("end", 3), 0);
  image.FClose();
  const std::string back = ReadAll(File("image"));
  ASSERT_EQ(back.size(), static_cast<size_t>(written + 2048));
  EXPECT_TRUE(back.compare(0, written, data, 0, written) == 0);
  EXPECT_EQ(back.substr(written, 3), "end");
}

TEST_P(SectorIo, ConcatenationFailuresAreReported) {
  WriteAll(File("source"), filetest::Pattern(10000));
  WriteAll(File("image"), "");
  MFileUniv image;
  // Not initialised: refused.
  std::atomic<bool> stop{false};
  EXPECT_EQ(image.ConcatFile(Wide("source"), 0, stop), -1);
  EXPECT_EQ(image.ConcatBufferSynchronously("x", 1), -1);
  EXPECT_EQ(image.ConcatInitialize(0, 0), -1);
  // A destination that cannot be written.
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleRead), 0);
  ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
  MessageLog log;
  EXPECT_EQ(image.ConcatFile(Wide("source"), 0, stop), -1);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"E:Bad file descriptor"}));
  EXPECT_EQ(image.GetPendingTransfers(), 0);
  // The error stays recorded for the synchronous writes after it.
  EXPECT_EQ(image.ConcatBufferSynchronously("x", 1), -1);
  ASSERT_EQ(image.ConcatInitialize(2, 0), 0);
  EXPECT_EQ(image.ConcatBufferSynchronously("toolong", 5), -1);  // beyond one buffer
}

// A source appended by descriptor with the size its caller knows: one
// that has shrunk or grown since is refused without a message (the caller
// names the file), whether gathered or copied a buffer at a time, and
// nothing of the call is left moving.
TEST_P(SectorIo, ASourceOfAnotherSizeIsRefused) {
  struct Case {
    const char* name;
    size_t bytes;
    int64_t listed;
  };
  const Case cases[] = {{"small grown", 3000, 2000},
                        {"small shrunk", 3000, 4000},
                        {"small grown by a unit's end", 4096, 2048},
                        {"large grown", (size_t{5} << 20) + 11, size_t{5} << 20},
                        {"large shrunk", size_t{5} << 20, (size_t{5} << 20) + 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(File("source"), filetest::Pattern(c.bytes, 7));
    MFileUniv image;
    ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleWriteCreate), 0);
    ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
    image.ConcatSetGathering(true);
    const int source = ::open(File("source").c_str(), O_RDONLY);
    ASSERT_GE(source, 0);
    std::atomic<bool> stop{false};
    MessageLog log;
    EXPECT_EQ(image.ConcatFile(source, c.listed, stop), MFileUniv::kConcatSizeChanged);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(image.GetPendingTransfers(), 0);
    // The right size appends the bytes as the path form does.
    EXPECT_EQ(image.ConcatInitialize(2048, 0), 0);
    EXPECT_EQ(image.ConcatFile(source, static_cast<int64_t>(c.bytes), stop), 0);
    ::close(source);
    image.FClose();
    const std::string back = ReadAll(File("image"));
    EXPECT_TRUE(back.compare(0, c.bytes, filetest::Pattern(c.bytes, 7)) == 0);
  }
}

// A gathered buffer is written while the next one gathers: a write that
// fails is reported once, by the call that finds it, and every later
// append and the flush fail too.
TEST_P(SectorIo, AFailedGatheredWriteIsReportedOnce) {
  WriteAll(File("small"), filetest::Pattern(3000, 8));
  WriteAll(File("image"), "");
  MFileUniv image;
  ASSERT_EQ(image.FOpen(Wide("image"), MFile::kHandleRead), 0);
  ASSERT_EQ(image.ConcatInitialize(8, 0), 0);  // buffers of 16 KiB
  image.ConcatSetGathering(true);
  std::atomic<bool> stop{false};
  MessageLog log;
  int failedAt = -1;
  for (int k = 0; k < 20 && failedAt < 0; ++k) {
    if (image.ConcatFile(Wide("small"), 0, stop) != 0) failedAt = k;
  }
  EXPECT_GT(failedAt, 0);
  EXPECT_EQ(image.ConcatFile(Wide("small"), 0, stop), -1);
  EXPECT_EQ(image.ConcatFlush(), -1);
  EXPECT_EQ(image.GetPendingTransfers(), 0);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"E:Bad file descriptor"}));
}

// A concatenation in units of 2048 bytes onto a new file, the kernel's
// copy on or off.
std::unique_ptr<MFileUniv> KernelStream(const TempFolder& folder, bool kernel) {
  auto image = std::make_unique<MFileUniv>();
  if (image->FOpen(folder.Wide("image"), MFile::kHandleWriteCreate) != 0 ||
      image->ConcatInitialize(2048, 0) != 0)
    return nullptr;
  image->ConcatSetKernelCopy(kernel);
  return image;
}

// The kernel's copy appends what the buffers append: a file of whole units
// longer than a copy's chunk, one that ends in a part unit (that part goes
// through the buffers), a small file gathered and a buffer, whether the
// kernel copies (in short pieces too), refuses at once (another file
// system, no such copy) or refuses after a first piece; the bytes, offsets
// and progress are the same.
TEST(KernelConcatenation, AppendsWhatTheBuffersAppend) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string whole = filetest::Pattern(size_t{9} << 20, 21);
  const std::string part = filetest::Pattern((size_t{3} << 20) + 777, 22);
  const std::string small = filetest::Pattern(5000, 23);
  WriteAll(folder.File("whole"), whole);
  WriteAll(folder.File("part"), part);
  WriteAll(folder.File("small"), small);
  const std::string expected = std::string(2048, 'h') + whole + part + std::string(2048 - 777, '\0') + small +
                               std::string(6144 - 5000, '\0') + "tail" + std::string(2044, '\0');
  const int64_t wholeUnits = (int64_t{9} << 20) + (int64_t{3} << 20);
  struct Case {
    const char* name;
    MFileUniv::KernelCopyFunction copy;
    bool kernelOn;
    int64_t kernelBytes;
  };
  const Case cases[] = {
      {"buffers only", &kernelcopytest::Counted, false, 0},
      {"kernel", &kernelcopytest::Counted, true, wholeUnits},
      {"kernel in short pieces", &kernelcopytest::ShortPieces, true, wholeUnits},
      {"another file system", &kernelcopytest::AcrossFileSystems, true, 0},
      {"no such copy", &kernelcopytest::NoSuchCopy, true, 0},
      {"refused after a piece", &kernelcopytest::RefusesAfterAPiece, true, int64_t{1} << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelCopyGuard guard(c.copy);
    const std::unique_ptr<MFileUniv> image = KernelStream(folder, c.kernelOn);
    ASSERT_NE(image, nullptr);
    image->ConcatSetGathering(true);
    std::atomic<bool> stop{false};
    ProgressLog progress;
    MessageLog log;
    ASSERT_EQ(image->ConcatBufferSynchronously(std::string(2048, 'h').data(), 2048), 0);
    for (const char* name : {"whole", "part", "small"})
      EXPECT_EQ(image->ConcatFile(folder.Wide(name), 0, stop), 0);
    EXPECT_EQ(image->ConcatBufferSynchronously("tail", 4), 0);
    EXPECT_EQ(image->GetConcatOffset(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(image->GetPendingTransfers(), 0);
    image->FClose();
    EXPECT_EQ(progress.Total(), (static_cast<int64_t>(expected.size()) - 2 * 2048) / 2048);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(kernelcopytest::gCopiedBytes, c.kernelBytes);
    EXPECT_TRUE(ReadAll(folder.File("image")) == expected);
  }
}

// A kernel copy that fails is reported with the system's text, and a
// source that ends before its listed size is refused without a message,
// nothing of either left moving.
TEST(KernelConcatenation, FailuresAndShortSources) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("source"), filetest::Pattern(size_t{2} << 20, 24));
  struct Case {
    const char* name;
    MFileUniv::KernelCopyFunction copy;
    int64_t listed;
    int32_t result;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"failed copy", &kernelcopytest::Failing, int64_t{2} << 20, -1, {"E:Input/output error"}},
      {"shrunk source", &kernelcopytest::Counted, (int64_t{3} << 20), MFileUniv::kConcatSizeChanged, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelCopyGuard guard(c.copy);
    const std::unique_ptr<MFileUniv> image = KernelStream(folder, true);
    ASSERT_NE(image, nullptr);
    const int source = ::open(folder.File("source").c_str(), O_RDONLY);
    ASSERT_GE(source, 0);
    std::atomic<bool> stop{false};
    MessageLog log;
    EXPECT_EQ(image->ConcatFile(source, c.listed, stop), c.result);
    ::close(source);
    EXPECT_EQ(log.messages, c.messages);
    EXPECT_EQ(image->GetPendingTransfers(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, SectorIo,
                         testing::Values(IoPath{"Direct", true, false}, IoPath{"Buffered", false, false},
                                         IoPath{"Refusing", true, true}),
                         [](const testing::TestParamInfo<IoPath>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
