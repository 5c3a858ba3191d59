// Concatenation of a source of 5 GiB (a sparse file: its holes cost no
// disk): every byte must arrive, including those beyond 4 GiB, where a
// 32-bit size or offset would wrap.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include "File.h"
#include "FileTestSupport.h"

namespace {

using filetest::Pattern;
using filetest::TempFolder;

constexpr int64_t kSize = int64_t{5} << 30;  // as made by truncate -s 5G

// FNV-1a over count bytes of the file at offset.
uint64_t Checksum(int fd, int64_t offset, int64_t count) {
  std::vector<char> buffer(1 << 20);
  uint64_t hash = 1469598103934665603ull;
  while (count > 0) {
    const ssize_t n = ::pread(fd, buffer.data(), std::min<int64_t>(count, buffer.size()), offset);
    if (n <= 0) return 0;
    for (ssize_t i = 0; i < n; ++i) {
      hash = (hash ^ static_cast<uint8_t>(buffer[i])) * 1099511628211ull;
    }
    offset += n;
    count -= n;
  }
  return hash;
}

TEST(BigConcat, FiveGigabyteSourceArrivesWhole) {
  std::string base = filetest::DirectCapableBase();
  TempFolder folder(base);
  ASSERT_TRUE(folder.Valid());
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(folder.Path().c_str(), &vfs), 0);
  if (static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize) < kSize + (1 << 30)) {
    GTEST_SKIP() << "needs 6 GiB free in " << folder.Path();
  }

  // The source: holes, with data at its start, across 4 GiB and at its end.
  const std::string source = folder.File("source.vob");
  struct Piece {
    int64_t offset;
    std::string bytes;
  };
  const std::vector<Piece> pieces = {
      {0, Pattern(1 << 20, 1)},
      {(int64_t{1} << 32) - 40000, Pattern(80000, 2)},
      {kSize - (3 << 20) + 1234, Pattern((3 << 20) - 1234, 3)},
  };
  {
    const int fd = ::open(source.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    for (const Piece& piece : pieces) {
      ASSERT_EQ(::pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.offset),
                static_cast<ssize_t>(piece.bytes.size()));
    }
    ::close(fd);
  }

  const std::string image = folder.File("image.img");
  MFileUniv file;
  ASSERT_EQ(file.FOpen(MString::FromUtf8(image), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(file.ConcatInitialize(2048, 0), 0);
  std::atomic<bool> stop{false};
  filetest::ProgressLog progress;
  ASSERT_EQ(file.ConcatFile(MString::FromUtf8(source), 0, stop), 0);
  EXPECT_EQ(file.GetConcatOffset(), kSize);
  EXPECT_EQ(progress.Total(), kSize / 2048);
  file.FClose();
  EXPECT_EQ(filetest::SizeOf(image), kSize);

  const int in = ::open(source.c_str(), O_RDONLY);
  const int out = ::open(image.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  // Each piece, a stretch of hole between them, and the last 16 MiB.
  const std::pair<int64_t, int64_t> ranges[] = {
      {0, 2 << 20},
      {(int64_t{1} << 32) - (1 << 20), 2 << 20},
      {kSize - (16 << 20), 16 << 20},
      {int64_t{3} << 30, 1 << 20},
  };
  for (const auto& [offset, count] : ranges) {
    EXPECT_EQ(Checksum(out, offset, count), Checksum(in, offset, count)) << "at " << offset;
  }
  ::close(in);
  ::close(out);
}

}  // namespace
