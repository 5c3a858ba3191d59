// Tests of MFileUniv's descriptor modes: the open-mode table, text and line
// I/O (CR LF read as LF, UTF-16 lines), the stream and the descriptor kept
// in step, 64-bit positions beyond 2 GiB, sizes and status, and closing.
#include <gtest/gtest.h>

#include <cerrno>

#include <dirent.h>

#include <type_traits>

#include "File.h"
#include "FileTestSupport.h"

namespace {

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// Each test makes its own files in a TempFolder and stops at once if that folder is not valid,
// since the paths that follow depend on it. An MFileUniv is then driven through its calls, and its
// answers are compared with the bytes, size or mode bits found on disk through ReadAll, stat and
// SizeOf. Several tests open one object again and again, so state left behind by an earlier open
// or a failed call shows up in the next step. Data may wait in the object's stream, so files are
// closed before their bytes are read from outside.
static_assert(!std::is_copy_constructible_v<MFileUniv>, "open files are never copied");
static_assert(!std::is_copy_assignable_v<MFileUniv>, "open files are never copied");

// Counts the entries of the process's descriptor folder, which include "." and ".." and the
// descriptor opendir itself holds. The number is therefore too high by a constant, and only the
// difference between two calls means anything. If the folder cannot be opened the answer is 0.
int OpenDescriptorCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

// Lets the tests pass a plain number as the mode, including 10, 15 and -1, which FOpen has to
// refuse.
MFile::file_open_t Mode(int mode) { return static_cast<MFile::file_open_t>(mode); }

// One row holds what a mode must do. No row both truncates and starts at the end, and modes 7 and
// 9 do neither: they keep the old bytes and start at 0.
struct ModeRow {
  int mode;
  bool truncates;
  // The position right after opening is then 5, the length of "hello", and otherwise 0.
  bool atEnd;
  // When false, opening a missing path must give -1 and leave ENOENT as the open error.
  bool createsMissing;
  bool writes;
};

// The open-mode table: what each mode does to an existing file of 5 bytes
// and to a missing one.
const ModeRow kModes[] = {
    {0, false, false, false, false}, {1, false, false, false, false}, {2, true, false, true, true},
    {3, true, false, true, true},    {4, true, false, true, true},    {5, false, true, true, true},
    {6, false, true, true, true},    {7, false, false, true, true},   {8, false, true, true, true},
    {9, false, false, true, true},
};

TEST(MFileUniv, OpenModeTable) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  for (const ModeRow& row : kModes) {
    SCOPED_TRACE("mode " + std::to_string(row.mode));
    const std::string path = folder.File("existing" + std::to_string(row.mode));
    WriteAll(path, "hello");
    MFileUniv file;
    ASSERT_EQ(file.FOpen(MString::FromUtf8(path), Mode(row.mode)), 0);
    EXPECT_EQ(file.GetSizeAtOpen(), row.truncates ? 0 : 5);
    int64_t position = -1;
    // The position comes back twice, as the result and through the reference. The two agree here
    // because 5 fits in 32 bits.
    EXPECT_EQ(file.FTell64(position), row.atEnd ? 5 : 0);
    EXPECT_EQ(position, row.atEnd ? 5 : 0);
    if (row.writes) {
      EXPECT_EQ(file.FWrite("XY", 2), 2);
      // Created and reopened files can be read back through the descriptor.
      ASSERT_EQ(file.FSeek64(0, MFile::kSeekStart), 0);
      char back[16] = {};
      // A truncated file holds just the new bytes, a file opened at its end gives "helloXY", and
      // one opened at 0 has its first two bytes replaced, giving "XYllo".
      const std::string expected = row.truncates ? "XY" : row.atEnd ? "helloXY" : "XYllo";
      // The file holds at most 7 bytes, so asking for 16 must give a short count and no error. The
      // zeroed buffer then ends the text.
      EXPECT_EQ(file.FRead(back, 16), static_cast<int32_t>(expected.size()));
      EXPECT_EQ(std::string(back), expected);
    } else {
      EXPECT_EQ(file.FWrite("XY", 2), -1);
    }
    file.FClose();

    const std::string missing = folder.File("missing" + std::to_string(row.mode));
    // Only FOpen runs under the capture. It has to be ended in every round, because gtest allows
    // one stderr capture at a time.
    testing::internal::CaptureStderr();
    const int32_t opened = file.FOpen(MString::FromUtf8(missing), Mode(row.mode));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    if (row.createsMissing) {
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(file.GetOpenError(), 0);
      file.FClose();
      struct stat st {};
      ASSERT_EQ(::stat(missing.c_str(), &st), 0);
      // Only the owner's bits are compared, as the umask of the running process may take away
      // those of group and others.
      EXPECT_EQ(st.st_mode & (S_IRUSR | S_IWUSR), static_cast<mode_t>(S_IRUSR | S_IWUSR));
    } else {
      EXPECT_EQ(opened, -1);
      EXPECT_EQ(file.GetOpenError(), ENOENT);
    }
    // The file layer never writes to the terminal.
    EXPECT_EQ(stderrText, "");
  }
}

TEST(MFileUniv, RefusedModesAndClosedFiles) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("a"), "abc");
  MFileUniv file;
  for (int mode : {10, 15, -1}) {
    // The file exists and can be read by other modes, so the failure comes from the mode number
    // alone. The read below shows that a refused open leaves the object closed.
    EXPECT_EQ(file.FOpen(folder.Wide("a"), Mode(mode)), -1);
    char buffer[4];
    EXPECT_EQ(file.FRead(buffer, 3), -1);
  }
  // The starting value 7 makes it visible that a failing FTell64 leaves the caller's variable as
  // it was.
  int64_t position = 7;
  int32_t position32 = 7;
  char line[8];
  char16_t wide[8];
  EXPECT_EQ(file.FTell64(position), -1);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(file.FTell(position32), -1);
  EXPECT_EQ(file.FSeek64(0, MFile::kSeekStart), -1);
  EXPECT_EQ(file.FSeek(0, MFile::kSeekStart), -1);
  EXPECT_EQ(file.FWrite("x", 1), -1);
  EXPECT_EQ(file.FGets(line, 8), -1);
  EXPECT_EQ(file.FGetts(wide, 8), -1);
  EXPECT_EQ(file.FPuts("x"), -1);
  EXPECT_EQ(file.FPutts(u"x"), -1);
  EXPECT_EQ(file.FSetEndOfFile(), -1);
  // Still three bytes: neither the refused opens nor the calls on the closed object, FSetEndOfFile
  // among them, touched the file.
  EXPECT_EQ(filetest::SizeOf(folder.File("a")), 3);
}

TEST(MFileUniv, FCreateMakesAReadableWritableTextFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("made"), "old contents");
  // The owner's write bit is taken away first, so finding it set at the end shows that FCreate
  // restored it on a file that already existed.
  ASSERT_EQ(::chmod(folder.File("made").c_str(), 0400), 0);
  MFileUniv file;
  // FCreate takes no path; it works on the one set here, which must come first.
  file.SetFileSpec(MFileSpecWin(folder.Wide("made")));
  ASSERT_EQ(file.FCreate(), 0);  // root may open it; the mode is then mended
  EXPECT_EQ(file.FPuts("line\n"), 0);
  file.FClose();
  EXPECT_EQ(ReadAll(folder.File("made")), "line\n");
  struct stat st {};
  ASSERT_EQ(::stat(folder.File("made").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & (S_IRUSR | S_IWUSR), static_cast<mode_t>(S_IRUSR | S_IWUSR));
  // FDelete answers 0 and the file is still there afterwards, so callers cannot take 0 as proof
  // that a file is gone.
  EXPECT_EQ(file.FDelete(), 0);
  EXPECT_TRUE(filetest::Exists(folder.File("made")));
}

TEST(MFileUniv, TextLinesEndingInCrLfOrLf) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("lines.txt"), "one\r\ntwo\n\r\nCaf\xE9\r\nab\r\ncd");
  MFileUniv file;
  ASSERT_EQ(file.FOpen(folder.Wide("lines.txt"), MFile::kReadText), 0);
  char line[64];
  std::vector<std::string> lines;
  while (file.FGets(line, sizeof line) == 0) lines.push_back(line);
  // The last line has no line end and still counts as a line. Only the call after it fails and
  // ends the loop.
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "\n", "Caf\xE9\n", "ab\n", "cd"}));

  // Wide lines convert from the ANSI code page; a CR at the end of the room
  // still takes its LF along.
  ASSERT_EQ(file.FSeek64(0, MFile::kSeekStart), 0);
  // Room for four units means three characters and the terminator.
  char16_t wide[4];
  std::vector<std::u16string> pieces;
  while (file.FGetts(wide, 4) == 0) pieces.push_back(wide);
  // "one" fills the room, so its line end comes alone as the next piece. "ab" leaves one place,
  // which the CR LF pair takes as a single LF, giving "ab\n" and no stray empty line.
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"one", u"\n", u"two", u"\n", u"\n", u"Caf", u"\u00e9\n",
                                                 u"ab\n", u"cd"}));

  // Binary reading keeps every byte.
  MFileUniv binary;
  ASSERT_EQ(binary.FOpen(folder.Wide("lines.txt"), MFile::kReadBinary), 0);
  ASSERT_EQ(binary.FGets(line, sizeof line), 0);
  EXPECT_STREQ(line, "one\r\n");
}

TEST(MFileUniv, WideTextWrittenAndReadBack) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  MFileUniv file;
  ASSERT_EQ(file.FOpen(folder.Wide("ansi.txt"), MFile::kCreateText), 0);
  // In the code page the u with diaeresis becomes byte FC and the euro sign byte 80, one byte
  // each.
  EXPECT_GE(file.FPutts(u"Men\u00fc \u20ac\n"), 0);
  // A character without a code page byte is written as "?" and the call still succeeds, so the
  // loss can't be told from the result.
  EXPECT_GE(file.FPutts(u"\u65e5\n"), 0);  // not in the code page
  file.FClose();
  EXPECT_EQ(ReadAll(folder.File("ansi.txt")), "Men\xFC \x80\n?\n");

  ASSERT_EQ(file.FOpen(folder.Wide("utf16.txt"), MFile::kCreateBinary), 0);
  EXPECT_GE(file.FPuttsForUnicodeFile(u"a\u65e5\n"), 0);
  EXPECT_GE(file.FPuttsForUnicodeFile(u"\nlast"), 0);
  file.FClose();
  // Eight units of two bytes, low byte first and with no byte-order mark, make 16 bytes. The
  // length is given because the text contains zero bytes, which would otherwise end it after "a".
  EXPECT_EQ(ReadAll(folder.File("utf16.txt")), std::string("a\0\xE5\x65\n\0\n\0l\0a\0s\0t\0", 16));
  ASSERT_EQ(file.FOpen(folder.Wide("utf16.txt"), MFile::kReadBinary), 0);
  char16_t line[16];
  ASSERT_EQ(file.FGettsForUnicodeFile(line, 16), 0);
  EXPECT_EQ(std::u16string(line), u"a\u65e5\n");
  ASSERT_EQ(file.FGettsForUnicodeFile(line, 16), 0);  // an empty line
  EXPECT_EQ(std::u16string(line), u"\n");
  // Room for three units takes two and the terminator. The rest of the line is not dropped: the
  // next call returns "st".
  ASSERT_EQ(file.FGettsForUnicodeFile(line, 3), 0);  // cut to the room
  EXPECT_EQ(std::u16string(line), u"la");
  ASSERT_EQ(file.FGettsForUnicodeFile(line, 16), 0);
  EXPECT_EQ(std::u16string(line), u"st");
  EXPECT_EQ(file.FGettsForUnicodeFile(line, 16), -1);
}

TEST(MFileUniv, StreamAndDescriptorStayInStep) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  MFileUniv file;
  ASSERT_EQ(file.FOpen(folder.Wide("mixed"), MFile::kReadWriteBinary), 0);
  // Three different write calls follow one another, and their bytes must reach the file in call
  // order, even if the first text is still buffered when the next call writes.
  EXPECT_GE(file.FPuts("abc"), 0);
  EXPECT_EQ(file.FWrite("def", 3), 3);
  const char items[] = "ghi";
  EXPECT_EQ(file.FWriteVoid(items, 1, 3), 3);
  EXPECT_EQ(file.GetSize(), 9);
  EXPECT_EQ(file.FSeek(1, MFile::kSeekStart), 1);
  char buffer[16] = {};
  // The result counts items, not bytes: two items of two bytes are "bcde", which moves the
  // position from 1 to 5. The next read starts there and ends at 7.
  EXPECT_EQ(file.FReadVoid(buffer, 2, 2), 2);
  EXPECT_EQ(std::string(buffer, 4), "bcde");
  EXPECT_EQ(file.FRead(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "fg");
  int32_t position = 0;
  EXPECT_EQ(file.FTell(position), 7);
  // With 9 bytes in the file, 2 before the end is 7, and one step back is 6. Going back 7 more
  // would give -1, so that seek fails.
  EXPECT_EQ(file.FSeek(-2, MFile::kSeekEnd), 7);
  EXPECT_EQ(file.FSeek(-1, MFile::kSeekCurrent), 6);
  EXPECT_EQ(file.FSeek(-7, MFile::kSeekCurrent), -1);  // before the start: stays
  EXPECT_EQ(file.FTell(position), 6);
  // Cuts the file at the current position 6, which drops "ghi". The failed seek before it must not
  // have moved that position.
  EXPECT_EQ(file.FSetEndOfFile(), 0);
  file.FClose();
  EXPECT_EQ(ReadAll(folder.File("mixed")), "abcdef");

  WriteAll(folder.File("text"), "first\nsecond\nthird\n");
  ASSERT_EQ(file.FOpen(folder.Wide("text"), MFile::kReadWriteText), 0);
  char line[32];
  ASSERT_EQ(file.FGets(line, sizeof line), 0);
  EXPECT_STREQ(line, "first\n");
  // The descriptor continues where the stream's reader stopped.
  EXPECT_EQ(file.FRead(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "sec");
  // The steps also work the other way round: after three bytes were read at 6, the line reader
  // resumes at 9 and returns the rest of the second line.
  ASSERT_EQ(file.FGets(line, sizeof line), 0);
  EXPECT_STREQ(line, "ond\n");
}

TEST(MFileUniv, PositionsBeyondTwoGigabytes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string path = folder.File("sparse");
  // The constant is made 64 bits wide before the shift, since 3 << 30 is 3221225472 and overflows
  // a 32-bit int.
  const int64_t threeGiB = int64_t{3} << 30;
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, threeGiB + 10), 0);  // sparse: costs nothing
    // The marker goes in at an absolute offset, so a position cut to 32 bits would not find it.
    ASSERT_EQ(::pwrite(fd, "tail", 4, threeGiB), 4);
    ::close(fd);
  }
  MFileUniv file;
  ASSERT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kReadWriteBinary), 0);
  EXPECT_EQ(file.GetSize(), threeGiB + 10);
  EXPECT_EQ(file.FSeek64(threeGiB, MFile::kSeekStart), threeGiB);
  int64_t position = 0;
  EXPECT_EQ(file.FTell64(position), -1);  // no 32-bit result ...
  EXPECT_EQ(position, threeGiB);          // ... but the reference holds it
  int32_t position32 = 0;
  EXPECT_EQ(file.FTell(position32), -1);
  char buffer[8] = {};
  EXPECT_EQ(file.FRead(buffer, 8), 8);
  EXPECT_EQ(std::string(buffer, 6), std::string("tail\0\0", 6));
  // The read of 8 bytes ended at 3 GiB + 8, so 6 back is 3 GiB + 2. "XY" then replaces "il" and
  // turns "tail" into "taXY".
  EXPECT_EQ(file.FSeek64(-6, MFile::kSeekCurrent), threeGiB + 2);
  EXPECT_EQ(file.FWrite("XY", 2), 2);
  EXPECT_EQ(file.FSeek64(-10, MFile::kSeekEnd), threeGiB);
  char line[16];
  ASSERT_EQ(file.FGets(line, 5), 0);  // the stream follows the 64-bit position
  EXPECT_STREQ(line, "taXY");
  EXPECT_EQ(file.FSeek(0, MFile::kSeekEnd), -1);  // beyond a 32-bit position
  // A seek whose target does not fit in 32 bits fails without moving: the position is still 4 past
  // 3 GiB, where FGets stopped.
  EXPECT_EQ(file.FSeek64(0, MFile::kSeekCurrent), threeGiB + 4);
  file.FClose();

  // In handle mode the position is not asked: 0 and the reference stays.
  ASSERT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kHandleRead), 0);
  position = 12345;
  EXPECT_EQ(file.FTell64(position), 0);
  EXPECT_EQ(position, 12345);
  EXPECT_EQ(file.GetSize(), threeGiB + 10);
}

TEST(MFileUniv, StatusAndSizes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("seven"), "1234567");
  MFileUniv file;
  struct stat st {};
  EXPECT_EQ(file.FStat(st), -1);
  EXPECT_EQ(file.FStat(MFileSpecWin(), st), -1);
  // A status by path needs no open file, while the call without a path fails until one is open.
  ASSERT_EQ(file.FStat(MFileSpecWin(folder.Wide("seven")), st), 0);
  EXPECT_EQ(st.st_size, 7);
  EXPECT_EQ(file.FStat(folder.Wide("missing").c_str(), st), -1);
  EXPECT_EQ(file.GetSize(), -1);
  ASSERT_EQ(file.FOpen(MFileSpecWin(folder.Wide("seven")), MFile::kEndBinary), 0);
  EXPECT_EQ(file.FWriteVoid("89", 1, 2), 2);
  EXPECT_EQ(file.GetSize(), 9);  // what the stream holds counts
  ASSERT_EQ(file.FStat(st), 0);
  EXPECT_EQ(st.st_size, 9);
  // Setting the size can shrink a file: the 9 bytes are cut to 4.
  EXPECT_EQ(file.FSetFileSize(4), 0);
  EXPECT_EQ(file.GetSize(), 4);
  // The three time getters answer a default CDateTime even for an open file that exists, so this
  // class is no source of file times.
  EXPECT_EQ(file.GetCreateTime(), CDateTime());
  EXPECT_EQ(file.GetModifyTime(), CDateTime());
  EXPECT_EQ(file.GetAccessTime(), CDateTime());
  EXPECT_EQ(file.GetFilePath().ToUtf8(), folder.File("seven"));
  EXPECT_TRUE(MFile::FileExist(folder.Wide("seven")));
  EXPECT_FALSE(MFile::FileExist(folder.Wide("missing")));
  EXPECT_FALSE(MFile::FileExist(MString()));
}

TEST(MFileUniv, ClosingNeverLeaksTheDescriptor) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("a"), "abc");
  // Taken before the object opens anything, so each later count can be compared with it.
  const int before = OpenDescriptorCount();
  {
    MFileUniv file;
    ASSERT_EQ(file.FOpen(folder.Wide("a"), MFile::kReadBinary), 0);
    // A file whose path was emptied while open is still closed.
    file.SetFileSpec(MFileSpecWin());
    file.FClose();
    EXPECT_EQ(OpenDescriptorCount(), before);
    char buffer[4];
    EXPECT_EQ(file.FRead(buffer, 3), -1);
    // Opening an open file closes the first descriptor.
    ASSERT_EQ(file.FOpen(folder.Wide("a"), MFile::kReadBinary), 0);
    ASSERT_EQ(file.FOpen(folder.Wide("a"), MFile::kReadText), 0);
    // Exactly one more than before: the second open replaced the first descriptor. This file stays
    // open, so the count after the block shows that the destructor closes it.
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(MFileUniv, ReadFailuresAreReported) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  MFileUniv file;
  // A folder opens for reading but cannot be read.
  ASSERT_EQ(file.FOpen(MString::FromUtf8(folder.Path()), MFile::kReadBinary), 0);
  // Created after the open, so the log holds just what the read reports.
  MessageLog log;
  char buffer[8];
  EXPECT_EQ(file.FRead(buffer, 8), -1);
  ASSERT_EQ(log.messages.size(), 1u);
  // The message joins a severity mark, the system's text for the error and the name of the failing
  // method. A change to any of these breaks this comparison.
  EXPECT_EQ(log.messages[0], "E:Read file error(Is a directory) (MFileUniv::FRead)");
}

TEST(MFileUniv, ReadCache) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("data"), filetest::Pattern(2000000));
  MFileUniv file;
  ASSERT_EQ(file.FOpen(folder.Wide("data"), MFile::kReadBinary), 0);
  // This is an eighth of the 2000000 bytes. The one-byte file below gets 100000, so small files do
  // not shrink the cache to nothing.
  EXPECT_EQ(file.GetIdealCacheSize(), 250000);
  // The seek sets where the cached read begins. After one cache of 250000 bytes and the sync, the
  // position is 1000 + 250000 = 251000.
  file.FSeek64(1000, MFile::kSeekStart);
  file.ReadPhysicalOffset();
  file.ReadCache();
  file.SyncLogicalOffset();
  file.ResetCache();
  int64_t position = 0;
  file.FTell64(position);
  EXPECT_EQ(position, 251000);
  WriteAll(folder.File("small"), "x");
  MFileUniv small;
  ASSERT_EQ(small.FOpen(folder.Wide("small"), MFile::kReadBinary), 0);
  EXPECT_EQ(small.GetIdealCacheSize(), 100000);
}

}  // namespace
