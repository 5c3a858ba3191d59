// Tests of MFileWin: its open modes (none creates), its 1/0 results, what
// stays the base behaviour through MFile, 64-bit positions and the file
// times.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "FileTestSupport.h"
#include "FileWin.h"

using filetest::TempFolder;
using filetest::WriteAll;

namespace {

// The tests put real files in a TempFolder and compare what MFileWin answers with what is then on
// disk. Failure has several forms: FOpen, FCreate and FTell give 0, FRead and FWrite give a count
// of 0, while FSeek and GetSize give -1. The overload matters too, since FSeek and FTell exist for
// 32-bit and 64-bit positions and the argument's type picks one. It also matters whether a call
// goes through MFileWin or through an MFile reference, because some calls then reach different
// code.
MFile::file_open_t FileWinMode(int mode) { return static_cast<MFile::file_open_t>(mode); }

// Only builds the path and makes no file, so it serves for missing names as well.
MFileSpecWin Spec(const TempFolder& folder, const std::string& name) {
  return MFileSpecWin(folder.Wide(name));
}

TEST(MFileWin, OpenModesNeverCreateAndAnswerOneOrZero) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  for (int mode = 0; mode <= 14; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const std::string name = "existing" + std::to_string(mode);
    // Each mode gets a fresh file, so a write made in one round cannot change what the next one
    // reads.
    WriteAll(folder.File(name), "hello");
    MFileWin file;
    ASSERT_EQ(file.FOpen(Spec(folder, name), FileWinMode(mode)), 1);
    // Starts at -1 so that the 0 checked below must have been stored by FTell.
    int32_t position = -1;
    EXPECT_EQ(file.FTell(position), 1);
    EXPECT_EQ(position, 0);  // no mode places at the end or truncates
    EXPECT_EQ(file.GetSize(), 5);
    // Mode 2 only writes, modes 0 and 1 only read, and the rest do both.
    const bool readable = mode != 2;
    const bool writable = mode != 0 && mode != 1;
    char back[8] = {};
    EXPECT_EQ(file.FRead(back, 8), readable ? 5 : 0);
    // The read may have moved the position to 5. Without this step "XY" would land behind "hello"
    // and not over its first two bytes.
    EXPECT_EQ(file.FSeek(0, MFile::kSeekStart), 0);
    EXPECT_EQ(file.FWrite("XY", 2), writable ? 2 : 0);
    file.FClose();
    EXPECT_EQ(filetest::ReadAll(folder.File(name)), writable ? "XYllo" : "hello");

    const std::string missing = "missing" + std::to_string(mode);
    EXPECT_EQ(file.FOpen(Spec(folder, missing), FileWinMode(mode)), 0);
    EXPECT_FALSE(filetest::Exists(folder.File(missing)));
  }
}

TEST(MFileWin, CreateDeleteAndClosedFiles) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("old"), "old text");
  MFileWin file;
  file.SetFileSpec(Spec(folder, "old"));
  EXPECT_EQ(file.FCreate(), 1);  // truncates, and leaves the file closed
  EXPECT_EQ(filetest::SizeOf(folder.File("old")), 0);
  EXPECT_FALSE(file.IsOpen());
  file.SetFileSpec(Spec(folder, "new"));
  EXPECT_EQ(file.FCreate(), 1);
  EXPECT_TRUE(filetest::Exists(folder.File("new")));
  // The parent folders do not exist, and FCreate does not make them.
  file.SetFileSpec(Spec(folder, "no/such/folder"));
  EXPECT_EQ(file.FCreate(), 0);
  file.SetFileSpec(MFileSpecWin());
  EXPECT_EQ(file.FCreate(), 0);
  // The path is empty at this point, so there is nothing to delete and the file created before
  // stays.
  EXPECT_EQ(file.FDelete(), 0);
  EXPECT_TRUE(filetest::Exists(folder.File("new")));

  // Closed: nothing is read, written or told.
  char buffer[4];
  int32_t position32 = 7;
  int64_t position = 7;
  EXPECT_EQ(file.FRead(buffer, 4), 0);
  EXPECT_EQ(file.FWrite("x", 1), 0);
  EXPECT_EQ(file.FSeek(0, MFile::kSeekStart), -1);
  // The int64_t argument selects the other overload, which must fail on a closed file in the same
  // way.
  EXPECT_EQ(file.FSeek(int64_t{0}, MFile::kSeekStart), -1);
  EXPECT_EQ(file.FTell(position32), 0);
  EXPECT_EQ(file.FTell(position), 0);
  EXPECT_EQ(position32, 7);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(file.GetSize(), -1);
}

TEST(MFileWin, ThroughTheAbstractFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("data"), "0123456789");
  MFileWin win;
  // Calls through this reference reach MFileWin only where it overrides the base method. The
  // object is the same open file either way.
  MFile& file = win;
  ASSERT_EQ(file.FOpen(Spec(folder, "data"), MFile::kReadWriteBinary), 1);
  EXPECT_EQ(file.GetFilePath().ToUtf8(), folder.File("data"));
  EXPECT_EQ(file.FSeek(4, MFile::kSeekStart), 4);
  EXPECT_EQ(file.FSeek(2, MFile::kSeekCurrent), 6);
  EXPECT_EQ(file.FSeek(-1, MFile::kSeekEnd), 9);
  // A target before the start is refused and the position stays at 9, as the next FTell shows.
  EXPECT_EQ(file.FSeek(-20, MFile::kSeekStart), -1);
  int32_t position = 0;
  EXPECT_EQ(file.FTell(position), 1);
  EXPECT_EQ(position, 9);
  EXPECT_EQ(file.GetSize(), 10);

  // The operations MFileWin leaves to the base answer as the base does.
  char buffer[4];
  int64_t position64 = 3;
  struct stat st {};
  // Gives -1 although the file is open and readable, while win.FRead further down returns data.
  // Code that holds only an MFile reference cannot read or write through these two calls.
  EXPECT_EQ(file.FRead(buffer, 4), -1);
  EXPECT_EQ(file.FWrite("ab", 2), -1);
  EXPECT_EQ(file.FSeek64(0, MFile::kSeekStart), -1);
  EXPECT_EQ(file.FTell64(position64), -1);
  EXPECT_EQ(position64, 3);
  EXPECT_EQ(file.FGets(buffer, 4), -1);
  EXPECT_EQ(file.FPuts("x"), -1);
  EXPECT_EQ(file.FStat(st), -1);

  // Its own reads and writes, which a direct call reaches; a write grows
  // the length at once.
  win.FSeek(int64_t{10}, MFile::kSeekStart);
  EXPECT_EQ(win.FWrite("AB", 2), 2);
  EXPECT_EQ(file.GetSize(), 12);
  // From 8 to the new end at 12 there are four bytes, two old and two new, so the read of 8 gives
  // 4.
  EXPECT_EQ(win.FSeek(int64_t{8}, MFile::kSeekStart), 8);
  char tail[8] = {};
  EXPECT_EQ(win.FRead(tail, 8), 4);
  EXPECT_STREQ(tail, "89AB");
  file.FClose();
  EXPECT_EQ(filetest::ReadAll(folder.File("data")), "0123456789AB");
}

TEST(MFileWin, PositionsBeyondFourGigabytes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  // 5 GiB is beyond what 32 bits can hold even unsigned. 3 GiB would fit unsigned but not in an
  // int32_t, so the two sizes test different limits.
  const int64_t five = int64_t{5} << 30;
  const int64_t three = int64_t{3} << 30;
  {
    const int descriptor = ::open(folder.File("big").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, five), 0);  // sparse
    ::close(descriptor);
  }
  MFileWin file;
  ASSERT_EQ(file.FOpen(Spec(folder, "big"), MFile::kReadWriteBinary), 1);
  EXPECT_EQ(file.GetSize(), five);
  EXPECT_EQ(file.FSeek(three, MFile::kSeekStart), three);
  int64_t position = 0;
  EXPECT_EQ(file.FTell(position), 1);
  EXPECT_EQ(position, three);
  int32_t position32 = 7;
  // The int32_t overload fails and leaves the variable alone, whereas the int64_t one has just
  // returned the same position.
  EXPECT_EQ(file.FTell(position32), 0);  // does not fit
  EXPECT_EQ(position32, 7);
  EXPECT_EQ(file.FWrite("Z", 1), 1);
  EXPECT_EQ(file.FSeek(three, MFile::kSeekStart), three);
  char back = 0;
  EXPECT_EQ(file.FRead(&back, 1), 1);
  EXPECT_EQ(back, 'Z');
  // The read left the position at 3 GiB + 1. Even a move by 0 fails here, as the 32-bit overload
  // has no way to return that position.
  EXPECT_EQ(file.FSeek(int32_t{0}, MFile::kSeekCurrent), -1);
}

TEST(MFileWin, TimesInLocalTime) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("dated"), "x");
  std::tm local{};
  local.tm_year = 2020 - 1900;
  // Months count from 0 in std::tm, so 2 is March, which GetMonth reports as 3.
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  // Leaves it to mktime whether daylight saving applies on that day. A fixed value could shift the
  // hour by one in some zones.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  // The first entry is the access time and the second the modification time. They are equal, so
  // one loop can check both.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.File("dated").c_str(), times, 0), 0);

  MFileWin file;
  file.SetFileSpec(Spec(folder, "dated"));
  // The first pass asks by path with the file closed, the second with it open; both must give the
  // same times.
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (open) {
      ASSERT_EQ(file.FOpen(MFile::kReadBinary), 1);
    }
    for (const CDateTime& stamp : {file.GetModifyTime(), file.GetAccessTime()}) {
      EXPECT_EQ(stamp.GetYear(), 2020);
      EXPECT_EQ(stamp.GetMonth(), 3);
      EXPECT_EQ(stamp.GetDay(), 4);
      EXPECT_EQ(stamp.GetHour(), 5);
      EXPECT_EQ(stamp.GetMinute(), 6);
      EXPECT_EQ(stamp.GetSecond(), 7);
    }
    // utimensat cannot set a creation time, so only a lower bound is checked.
    EXPECT_GE(file.GetCreateTime().GetYear(), 2020);
  }
  file.FClose();
  file.SetFileSpec(Spec(folder, "missing"));
  EXPECT_EQ(file.GetModifyTime(), CDateTime());
  EXPECT_EQ(file.GetCreateTime(), CDateTime());
}

}  // namespace
