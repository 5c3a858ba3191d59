// Safety of the module's lists: the CGMS list is private (it holds keys)
// also over an open file, no message shows its lines, and a writer that
// hits the file size limit or (streamed) a refused path fails whole, the
// old file unchanged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "DVDSegLocList.h"
#include "DiscInfoTestSupport.h"
#include "FileTestSupport.h"
#include "FsList.h"

using discinfotest::FilesIn;
using discinfotest::ModeOf;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

// Runs write under a file size limit of 4096 bytes; its result.
int UnderSizeLimit(const std::function<int()>& write) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const int result = write();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  const timespec now{};
  while (::sigtimedwait(&block, nullptr, &now) == SIGXFSZ) {}
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return result;
}

FsListEntry KeyedEntry(int n) {
  FsListEntry entry;
  entry.srcPath = MString::FromUtf8("/dvd/VIDEO_TS/VTS_01_" + std::to_string(n % 10) + ".VOB");
  const uint8_t bytes[8] = {1, 1, 2, 0x81, 0x02, 0x03, 0x04, 0x05};
  entry.SetCgms(bytes);
  entry.size = 123456789012;
  entry.sectorCount = n;
  return entry;
}

TEST(ListSafety, CgmsListIsPrivateEvenOverAnOpenFile) {
  TempFolder folder;
  WriteAll(folder.File("cgmsinfo.lst"), "old");
  ASSERT_EQ(::chmod(folder.File("cgmsinfo.lst").c_str(), 0644), 0);
  FsList list;
  list.Append(KeyedEntry(1));
  ASSERT_EQ(list.WriteCgmsInfo(folder.Wide("cgmsinfo.lst")), 0);
  EXPECT_EQ(ModeOf(folder.File("cgmsinfo.lst")), 0600u);
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(ListSafety, MessagesNeverShowKeys) {
  TempFolder folder;
  const std::string line = "\"/a\"  0  3   100   2048   0101028102030405   123456789012   1";
  std::string bytes;
  for (char c : line + "\n   \n" + std::string(70000, '7') + "\n") {
    bytes.push_back(c);
    bytes.push_back(0);
  }
  WriteAll(folder.File("c.lst"), bytes);
  MessageLog log;
  FsList list;
  EXPECT_EQ(list.ReadCgmsInfo(folder.Wide("c.lst")), -1);
  ASSERT_FALSE(log.messages.empty());
  for (const std::string& message : log.messages) {
    EXPECT_EQ(message.find("123456789012"), std::string::npos) << message;
    EXPECT_EQ(message.find("8102030405"), std::string::npos) << message;
  }
  FsList refused;
  FsListEntry quoted = KeyedEntry(1);
  quoted.srcPath = MString(u"/a\"b");
  refused.Append(quoted);
  EXPECT_EQ(refused.WriteCgmsInfo(folder.Wide("q.lst")), -1);
  EXPECT_FALSE(filetest::Exists(folder.File("q.lst")));
  EXPECT_EQ(log.messages.back(),
            "E:Cgms Info File \"" + folder.File("q.lst") + "\": a path holds a quote or a line end.");
}

// Makes count keyed entries one at a time, as the layout does; the one at
// quotedAt (if any) has a path that no list line can carry.
class CountedCgmsEntries : public FsListSource {
 public:
  CountedCgmsEntries(int count, int quotedAt) : mCount(count), mQuotedAt(quotedAt) {}
  bool Next(FsListEntry& entry) override {
    if (mNext >= mCount) return false;
    entry = KeyedEntry(mNext);
    if (mNext == mQuotedAt) entry.srcPath = MString(u"/a\nb");
    ++mNext;
    return true;
  }

 private:
  int mCount;
  int mQuotedAt;
  int mNext = 0;
};

TEST(ListSafety, StreamedCgmsListIsTheListsOwnOrNone) {
  TempFolder folder;
  FsList list;
  for (int k = 0; k < 3; ++k) list.Append(KeyedEntry(k));
  ASSERT_EQ(list.WriteCgmsInfo(folder.Wide("whole.lst")), 0);
  CountedCgmsEntries entries(3, -1);
  ASSERT_EQ(FsList::WriteCgmsInfo(folder.Wide("cgmsinfo.lst"), entries), 0);
  EXPECT_EQ(ReadAll(folder.File("cgmsinfo.lst")), ReadAll(folder.File("whole.lst")));
  EXPECT_EQ(ModeOf(folder.File("cgmsinfo.lst")), 0600u);

  // A refused path after lines were written leaves the old list whole.
  const std::string before = ReadAll(folder.File("cgmsinfo.lst"));
  MessageLog log;
  CountedCgmsEntries refused(5, 3);
  EXPECT_EQ(FsList::WriteCgmsInfo(folder.Wide("cgmsinfo.lst"), refused), -1);
  EXPECT_EQ(ReadAll(folder.File("cgmsinfo.lst")), before);
  EXPECT_EQ(FilesIn(folder.Path()), 2u);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0],
            "E:Cgms Info File \"" + folder.File("cgmsinfo.lst") + "\": a path holds a quote or a line end.");
}

TEST(ListSafety, WritersFailWholeAtTheSizeLimit) {
  TempFolder folder;
  FsList small;
  small.Append(KeyedEntry(1));
  ASSERT_EQ(small.WriteCgmsInfo(folder.Wide("cgmsinfo.lst")), 0);
  CDVDSegLocList fewSegments;
  fewSegments.Add(1, 2);
  ASSERT_EQ(fewSegments.Write(folder.Wide("seg.lst")), 0);
  const std::string cgmsBefore = ReadAll(folder.File("cgmsinfo.lst"));
  const std::string segBefore = ReadAll(folder.File("seg.lst"));

  FsList big;
  CDVDSegLocList manySegments;
  for (int k = 0; k < 2000; ++k) {
    big.Append(KeyedEntry(k));
    manySegments.Add(k * 100, 50);
  }
  MessageLog log;
  EXPECT_EQ(UnderSizeLimit([&] { return big.WriteCgmsInfo(folder.Wide("cgmsinfo.lst")); }), -1);
  EXPECT_EQ(UnderSizeLimit([&] { return manySegments.Write(folder.Wide("seg.lst")); }), -1);
  EXPECT_EQ(ReadAll(folder.File("cgmsinfo.lst")), cgmsBefore);
  EXPECT_EQ(ReadAll(folder.File("seg.lst")), segBefore);
  EXPECT_EQ(FilesIn(folder.Path()), 2u);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_EQ(log.messages[0], "E:Cgms Info File \"" + folder.File("cgmsinfo.lst") + "\":Write failed.");
  EXPECT_EQ(log.messages[1], "E:Segment Location file Write failed. (File: " + folder.File("seg.lst") + ")");
}

}  // namespace
