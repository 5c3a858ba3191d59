// The file stream and the text environment: opening, creating, sizing and
// closing files, their failures and messages, and the sharing rules between
// openers in this process and in another one.
#include "ZuzError.h"
#include "ZuzFileStream.h"
#include "ZuzIOState.h"
#include "ZuzTestFiles.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the action and answers the engine error it raised (code 0 and no
// message when it raised none).
CZuzException ErrorOf(const std::function<void()>& action) {
  // Engine errors alone are caught; other exceptions go on to the test framework and fail the
  // test. The error is returned by value, so it can be examined after the handler has ended.
  try {
    action();
  } catch (const CZuzException& error) {
    return error;
  }
  return CZuzException(0, nullptr);
}

// Gives the tests a temporary folder and a wide text environment, so files of one test do not meet
// those of another.
class FileStream : public ::testing::Test {
 protected:
  // `path` is gone when this returns and the stream is opened later, so the tests rely on SetPath
  // keeping its own copy of the characters.
  void Bind(CZuzFileStream& stream, const std::string& name) {
    const std::u16string path = folder.WidePath(name);
    stream.SetPath(path.c_str());
  }

  CZuzTempFolder folder;
  // While it lives it is the current text environment, which one test asserts through GetCurrent.
  CZuzTextEnvUnicode unicode;
};

TEST_F(FileStream, OpeningAMissingFileFails) {
  CZuzFileStream stream;
  Bind(stream, "missing.scn");
  const CZuzException error = ErrorOf([&] { stream.Open(kZuzAccessReadWrite); });
  EXPECT_EQ(error.Code(), ENOENT);
  EXPECT_STREQ(error.Message(), "File open failed!");
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(FileStream, CreateWriteCloseAndReadBack) {
  // Starts with 1000 bytes so that CreateFile visibly empties an existing file. Until the stream
  // is opened, its physical length is a fixed 256, not the size on disk.
  ZuzWriteWholeFile(folder.Path("a.scn"), Bytes(1000, 0x11));
  CZuzFileStream stream;
  Bind(stream, "a.scn");
  EXPECT_EQ(stream.GetClassID(), 0x87000001u);
  EXPECT_EQ(stream.GetPhysicalLength(), 256u);
  stream.CreateFile();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_TRUE(ZuzReadWholeFile(folder.Path("a.scn")).empty());

  stream.Open(kZuzAccessReadWrite);
  EXPECT_FALSE(stream.IsReadOnly());
  EXPECT_EQ(stream.GetLength(), 0u);
  // The length is raised first, so the four bytes written at 256 lie within the file and the 40
  // after them exist without being written.
  stream.SetLength(300, true);
  {
    // Reads and writes of values take their position from the focus. The braces end it before
    // Flush and Close run.
    CZuzIOFocus focus(stream, 256, kZuzIOWrite);
    stream.WriteLong(42, 0x5AC00000);
  }
  stream.Flush(true);
  stream.Close();
  stream.Close();  // closing a closed stream does nothing
  const Bytes file = ZuzReadWholeFile(folder.Path("a.scn"));
  ASSERT_EQ(file.size(), 300u);
  EXPECT_EQ(Bytes(file.begin() + 256, file.begin() + 260), (Bytes{0, 0, 0, 42}));

  stream.Open(kZuzAccessRead);
  EXPECT_TRUE(stream.IsReadOnly());
  EXPECT_EQ(stream.GetLength(), 300u);
  EXPECT_EQ(stream.GetCommittedLength(), 300u);
  EXPECT_EQ(stream.GetPhysicalLength(), 300u);
  CZuzIOFocus focus(stream, 256, kZuzIORead);
  EXPECT_EQ(stream.ReadLong(0x5AC00000), 42);
}

TEST_F(FileStream, ReadsAfterAChangeSeeTheChange) {
  // A small read fills the read-ahead; each change below must reach the
  // reads that follow it.
  struct SCase {
    const char* name;
    std::function<void(CZuzFileStream&, const Bytes&)> change;
  };
  // Three ways for four bytes of 0x44 to reach offset 20000: a plain write, a write inside a
  // commit, and a change made behind the stream's back while it is closed. In the last, bytes
  // buffered before Close must not outlive it.
  const SCase cases[] = {
      {"write", [](CZuzFileStream& s, const Bytes& b) { s.WriteAt(b.data(), 20000, uint32_t(b.size())); }},
      {"commit",
       [](CZuzFileStream& s, const Bytes& b) {
         s.BeginCommit();
         s.WriteAt(b.data(), 20000, uint32_t(b.size()));
         s.EndCommit();
       }},
      {"reopen",
       [this](CZuzFileStream& s, const Bytes& b) {
         s.Close();
         Bytes file = ZuzReadWholeFile(folder.Path("w.scn"));
         std::copy(b.begin(), b.end(), file.begin() + 20000);
         ZuzWriteWholeFile(folder.Path("w.scn"), file);
         s.Open(kZuzAccessReadWrite);
       }},
  };
  for (const SCase& c : cases) {
    ZuzWriteWholeFile(folder.Path("w.scn"), Bytes(100000, 0x33));
    CZuzFileStream stream;
    Bind(stream, "w.scn");
    stream.Open(kZuzAccessReadWrite);
    Bytes got(8);
    // Reads in several places first, so that every window holds some of
    // the file when the change comes.
    for (uint64_t at : {60000, 80000, 40000, 19996}) {
      stream.ReadAt(got.data(), at, 8);
      EXPECT_EQ(got, Bytes(8, 0x33)) << c.name;
    }
    c.change(stream, Bytes(4, 0x44));
    stream.ReadAt(got.data(), 19996, 8);
    // The read covers 19996 to 20003, four bytes before the change and four in it, so old buffered
    // bytes would show in the second half.
    EXPECT_EQ(got, (Bytes{0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44})) << c.name;
    // These places were not changed and must still read 0x33, whether their windows were kept or
    // filled again.
    for (uint64_t at : {60000, 80000, 40000}) {
      stream.ReadAt(got.data(), at, 8);
      EXPECT_EQ(got, Bytes(8, 0x33)) << c.name;
    }
    // The end of the file: the last bytes read, none beyond.
    stream.ReadAt(got.data(), 99992, 8);
    EXPECT_EQ(got, Bytes(8, 0x33)) << c.name;
    // 99996 + 8 = 100004, four bytes past the end. The read fails as a whole instead of answering
    // the four bytes that exist.
    EXPECT_STREQ(ErrorOf([&] { stream.ReadAt(got.data(), 99996, 8); }).Message(), "File read failed!")
        << c.name;
    // A shorter file reads as the shorter file.
    stream.SetLength(50000, true);
    // After the cut, 49996 + 8 passes the new end by four. Bytes buffered from the longer file
    // must not be used to answer it.
    EXPECT_STREQ(ErrorOf([&] { stream.ReadAt(got.data(), 49996, 8); }).Message(), "File read failed!")
        << c.name;
    stream.Close();
  }
}

TEST_F(FileStream, InterleavedWalksReadTheFilesBytes) {
  // Several walks through one file at once, as an index walk reads its
  // nodes and the records they lead to: each read answers the file's own
  // bytes, whichever windows serve it, however many walks there are.
  Bytes file(600000);
  // A fixed seed repeats the same bytes and read lengths in later runs, so a failure can be
  // reproduced.
  std::mt19937 random(29);
  for (uint8_t& byte : file) byte = uint8_t(random());
  ZuzWriteWholeFile(folder.Path("walks.scn"), file);
  CZuzFileStream stream;
  Bind(stream, "walks.scn");
  stream.Open(kZuzAccessRead);
  struct SCase {
    const char* name;
    int walks;
    uint32_t step;     // how far each walk moves on between reads
    uint32_t largest;  // the largest read
  };
  // The last row moves on by 32764, so the first walk's second read starts four bytes before
  // offset 32768 and crosses it when it is 5 to 8 bytes long.
  const SCase cases[] = {
      {"one walk", 1, 100, 300},
      {"three walks", 3, 48, 64},
      {"four walks", 4, 4096, 4096},
      {"seven walks", 7, 700, 8192},
      {"reads past the end of a window", 2, 32 * 1024 - 4, 8},
  };
  for (const SCase& c : cases) {
    std::vector<uint64_t> at;
    // Spreads the walks over the file: three start at 0, 200013 and 400026. The extra 13 per walk
    // keeps the later starts off round offsets.
    for (int w = 0; w < c.walks; ++w) at.push_back(uint64_t(w) * file.size() / uint64_t(c.walks) + w * 13);
    for (int round = 0; round < 400; ++round) {
      for (uint64_t& offset : at) {
        const uint32_t length = 1 + uint32_t(random() % c.largest);
        // A read that would pass the end is skipped and its offset stays, so a shorter one in a
        // later round may still fit there.
        if (offset + length > file.size()) continue;
        Bytes got(length);
        stream.ReadAt(got.data(), offset, length);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), file.begin() + ptrdiff_t(offset)))
            << c.name << ": " << length << " bytes at " << offset;
        // The step does not depend on the length just read, so reads overlap or leave gaps, as
        // records do when an index is followed.
        offset += c.step;
      }
    }
  }
}

TEST_F(FileStream, FailuresOfTransfersCarryTheirMessages) {
  ZuzWriteWholeFile(folder.Path("b.scn"), Bytes(100, 0x22));
  CZuzFileStream stream;
  Bind(stream, "b.scn");
  stream.Open(kZuzAccessRead);
  {
    // Offset 8192 is far beyond the 100 bytes of the file.
    CZuzIOFocus focus(stream, 8192, kZuzIORead);
    const CZuzException error = ErrorOf([&] { stream.ReadLong(0); });
    EXPECT_STREQ(error.Message(), "File read failed!");
    EXPECT_NE(error.Code(), 0);
  }
  {
    CZuzIOFocus focus(stream, 8, kZuzIOWrite);
    // Writing on a stream opened for reading raises nothing yet, since the value is held in
    // memory. The failure comes at Flush, so callers cannot take a quiet write as a sign that the
    // file accepts it.
    stream.WriteLong(1, 0);
  }
  const CZuzException error = ErrorOf([&] { stream.Flush(false); });
  EXPECT_EQ(error.Code(), EBADF);
  EXPECT_STREQ(error.Message(), "File write failed!");
  EXPECT_EQ(ZuzReadWholeFile(folder.Path("b.scn")), Bytes(100, 0x22));

  // A stream that is not open: a read the read-ahead would serve fails as
  // asking the file's length does, a larger one as the read.
  CZuzFileStream closed;
  Bind(closed, "b.scn");
  const struct {
    uint32_t length;
    const char* message;
  } reads[] = {{8, "Get file length failed!"}, {16384, "File read failed!"}};
  // Both codes are EBADF; the message tells which step met the closed file first.
  for (const auto& read : reads) {
    Bytes got(read.length);
    const CZuzException failure = ErrorOf([&] { closed.ReadAt(got.data(), 0, read.length); });
    EXPECT_EQ(failure.Code(), EBADF) << read.length;
    EXPECT_STREQ(failure.Message(), read.message) << read.length;
  }
}

TEST_F(FileStream, SizingFailures) {
  ZuzWriteWholeFile(folder.Path("f.scn"), Bytes(100, 6));
  CZuzFileStream stream;
  Bind(stream, "f.scn");
  stream.Open(kZuzAccessRead);
  CZuzException error = ErrorOf([&] { stream.SetLength(50, true); });
  EXPECT_NE(error.Code(), 0);
  EXPECT_STREQ(error.Message(), "Set file length failed!");
  EXPECT_EQ(stream.GetLength(), 50u);  // the logical length had already changed
  // The committed length still gives the real size of the file, so after a failed SetLength the
  // two lengths disagree until the stream is closed.
  EXPECT_EQ(stream.GetCommittedLength(), 100u);
  stream.Close();

  // Marks are 32-bit: a longer file cannot be a database of this engine.
  // (The file is sparse: it takes no room on the disk.)
  ZuzWriteWholeFile(folder.Path("g.scn"), {});
  // 5 << 30 is 5,368,709,120 bytes, more than the 4,294,967,296 that 32-bit marks can reach. The
  // cast comes before the shift because the result does not fit an int.
  ASSERT_EQ(truncate(folder.Path("g.scn").c_str(), off_t(5) << 30), 0);
  Bind(stream, "g.scn");
  error = ErrorOf([&] { stream.Open(kZuzAccessRead); });
  EXPECT_EQ(error.Code(), EFBIG);
  EXPECT_STREQ(error.Message(), "Get file length failed!");
  // The size is found to be too large during Open, after the file was reached, so the failing call
  // has to leave the stream closed.
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(FileStream, TextEnvironmentFailures) {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  ASSERT_EQ(&environment, &unicode);
  // The files differ in content, so a rename that replaced the second would show in the check
  // after the loop.
  ZuzWriteWholeFile(folder.Path("one"), Bytes(4, 1));
  ZuzWriteWholeFile(folder.Path("two"), Bytes(4, 2));
  const std::u16string one = folder.WidePath("one"), two = folder.WidePath("two");
  const std::u16string missing = folder.WidePath("missing");
  const std::u16string inMissingFolder = folder.WidePath("none/file");
  const std::u16string folderPath = folder.WidePath("");

  struct Case {
    const char* what;
    std::function<void()> action;
    int code;
    const char* message;
  } cases[] = {
      {"rename onto an existing file", [&] { environment.RenameFile(one.c_str(), two.c_str()); }, EEXIST,
       "File rename failed!"},
      {"rename a missing file", [&] { environment.RenameFile(missing.c_str(), two.c_str()); }, ENOENT,
       "File rename failed!"},
      {"delete a missing file", [&] { environment.DeleteFileByName(missing.c_str()); }, ENOENT,
       "File delete failed!"},
      {"create in a missing folder", [&] { environment.CreateNewFile(inMissingFolder.c_str()); }, ENOENT,
       "File create failed!"},
      {"open a folder", [&] { environment.OpenFile(folderPath.c_str(), kZuzAccessRead); }, EISDIR,
       "File open failed!"},
  };
  // The first row needs more than a plain POSIX rename, which replaces an existing target without
  // an error; here the target must be kept and EEXIST reported.
  for (const Case& c : cases) {
    const CZuzException error = ErrorOf(c.action);
    EXPECT_EQ(error.Code(), c.code) << c.what;
    EXPECT_STREQ(error.Message(), c.message) << c.what;
  }
  EXPECT_EQ(ZuzReadWholeFile(folder.Path("two")), Bytes(4, 2));

  // Set to something other than 0 so that the check shows the call clearing it, both for an empty
  // name and for a file that exists.
  errno = 5;
  EXPECT_FALSE(environment.FileExistsByName(u""));
  EXPECT_EQ(errno, 0);
  errno = 5;
  EXPECT_TRUE(environment.FileExistsByName(one.c_str()));
  EXPECT_EQ(errno, 0);
  // The same call succeeds now because the target name is free, and it also shows that the refused
  // renames left the source in place.
  environment.RenameFile(one.c_str(), missing.c_str());
  EXPECT_FALSE(environment.FileExistsByName(one.c_str()));
  EXPECT_TRUE(environment.FileExistsByName(missing.c_str()));
}

TEST_F(FileStream, SharingRulesBetweenOpenersOfOneProcess) {
  ZuzWriteWholeFile(folder.Path("c.scn"), Bytes(512, 3));
  // Sharing has to be asked for. In the table one pair is admitted, two readers that both carry
  // the share flag; a reader without it is refused whether it comes first or second.
  const uint32_t sharedRead = kZuzAccessRead | kZuzAccessShareRead;
  struct Case {
    uint32_t first;
    uint32_t second;
    bool admitted;
  } cases[] = {
      {kZuzAccessReadWrite, kZuzAccessReadWrite, false},
      {kZuzAccessReadWrite, sharedRead, false},
      {sharedRead, kZuzAccessReadWrite, false},
      {sharedRead, kZuzAccessWrite | kZuzAccessShareRead, false},
      {sharedRead, sharedRead, true},
      {kZuzAccessRead, sharedRead, false},
      {sharedRead, kZuzAccessRead, false},
  };
  for (const Case& c : cases) {
    // New streams for each row, so a hold left by one pair cannot decide the next.
    CZuzFileStream first, second;
    Bind(first, "c.scn");
    Bind(second, "c.scn");
    first.Open(c.first);
    const CZuzException error = ErrorOf([&] { second.Open(c.second); });
    EXPECT_EQ(second.IsOpen(), c.admitted) << std::hex << c.first << " then " << c.second;
    if (!c.admitted) {
      EXPECT_EQ(error.Code(), EBUSY);
      EXPECT_STREQ(error.Message(), "File open failed!");
    }
    first.Close();
    // Harmless for a second stream that was refused, because closing a closed stream does nothing.
    // The open after it shows that neither the first opener nor the refused attempt leaves a hold
    // behind.
    second.Close();
    second.Open(c.second);  // admitted once the first has gone
  }
}

// Runs `child` in a forked process and answers its exit status.
int InChildProcess(const std::function<int()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Stays 99 when the action throws, a value that OpenInChild does not return, so an escaped
    // exception is not taken for a refusal.
    int status = 99;
    try {
      status = child();
    } catch (...) {}
    // Ends the child at once, without exit handlers or a return into the test, which would
    // otherwise go on running in two processes.
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when the file opened, 1 when it was refused as shared, 2 otherwise.
int OpenInChild(const std::u16string& path, uint32_t access) {
  // The child opens a stream of its own instead of using the parent's, which fork copied along
  // with the rest of memory.
  return InChildProcess([&] {
    CZuzFileStream stream;
    stream.SetPath(path.c_str());
    try {
      stream.Open(access);
      return 0;
    } catch (const CZuzException& error) {
      // Both code and message must match to count as a refusal; another engine error gives 2 and
      // does not pass for one.
      return error.Code() == EBUSY && std::strcmp(error.Message(), "File open failed!") == 0 ? 1 : 2;
    }
  });
}

TEST_F(FileStream, ASecondWriterInAnotherProcessIsRefused) {
  ZuzWriteWholeFile(folder.Path("d.scn"), Bytes(512, 4));
  const std::u16string path = folder.WidePath("d.scn");
  CZuzFileStream writer;
  Bind(writer, "d.scn");
  writer.Open(kZuzAccessReadWrite);
  // The writer holds the file open in this process throughout, and it keeps out a sharing reader
  // as well as a second writer.
  EXPECT_EQ(OpenInChild(path, kZuzAccessReadWrite), 1);
  EXPECT_EQ(OpenInChild(path, kZuzAccessRead | kZuzAccessShareRead), 1);
  writer.Close();

  CZuzFileStream reader;
  Bind(reader, "d.scn");
  reader.Open(kZuzAccessRead | kZuzAccessShareRead);
  EXPECT_EQ(OpenInChild(path, kZuzAccessRead | kZuzAccessShareRead), 0);
  EXPECT_EQ(OpenInChild(path, kZuzAccessReadWrite), 1);
  reader.Close();
  // The same request was refused two lines earlier, so closing the reader is what admits it.
  EXPECT_EQ(OpenInChild(path, kZuzAccessReadWrite), 0);
}

TEST_F(FileStream, AnOpenFileIsNeitherDeletedNorRecreated) {
  ZuzWriteWholeFile(folder.Path("e.scn"), Bytes(512, 5));
  CZuzFileStream holder, other;
  Bind(holder, "e.scn");
  Bind(other, "e.scn");
  holder.Open(kZuzAccessRead | kZuzAccessShareRead);
  // A sharing reader is enough to block both actions. CreateFile fails with the delete message
  // too: what is refused is the removal of the old file, and the contents checked below survive.
  for (const auto& action : {std::function<void()>([&] { other.DeleteFile(); }),
                             std::function<void()>([&] { other.CreateFile(); })}) {
    const CZuzException error = ErrorOf(action);
    EXPECT_EQ(error.Code(), EBUSY);
    EXPECT_STREQ(error.Message(), "File delete failed!");
  }
  EXPECT_EQ(ZuzReadWholeFile(folder.Path("e.scn")), Bytes(512, 5));
  holder.Close();
  other.DeleteFile();
  EXPECT_FALSE(other.FileExists());
}

TEST_F(FileStream, PathForms) {
  CZuzFileStream stream;
  // Without a path the pointer is null, while the file name is an empty string that can be used
  // directly.
  EXPECT_EQ(stream.GetPath(), nullptr);
  EXPECT_EQ(stream.GetFileName(), u"");
  stream.SetPath(u"/projects/disc/b\u00E9.scn");
  EXPECT_EQ(stream.GetFileName(), u"b\u00E9.scn");
  // The narrow form takes one byte per character: U+00E9 becomes E9, not the two bytes of UTF-8.
  EXPECT_EQ(stream.GetFileNameNarrow(), "b\xE9.scn");
  EXPECT_EQ(stream.GetPathName(), u"/projects/disc/b\u00E9.scn");
  EXPECT_EQ(stream.GetPathNameNarrow(), "/projects/disc/b\xE9.scn");
  // A backslash separates folders as well, so paths written on Windows give the right file name.
  stream.SetPath(u"C:\\a\\b.scn");
  EXPECT_EQ(stream.GetFileName(), u"b.scn");
  stream.SetPathNarrow("caf\xE9 \x80");
  // Byte 0x80 becomes the euro sign, as in Windows-1252; Latin-1 would give U+0080.
  EXPECT_EQ(stream.GetPathName(), u"caf\u00E9 \u20AC");
  stream.SetNativePath(u"\u03A9.scn");
  // The capital omega has no narrow character, so SetNativePath loses it to a question mark even
  // when the wide form is asked for.
  EXPECT_EQ(stream.GetPathName(), u"?.scn");
}

TEST_F(FileStream, WideAndNarrowTextEnvironments) {
  const std::string omega = "\xCE\xA9mega";  // UTF-8 of the Greek capital omega
  const std::u16string wideOmega = folder.WidePath(omega);
  const std::u16string wideAccent = folder.WidePath("caf\xC3\xA9");
  unicode.CreateNewFile(wideOmega.c_str());
  EXPECT_TRUE(std::filesystem::exists(folder.Path(omega)));

  CZuzTextEnvAscii narrow;
  // The narrow environment turns the omega into a question mark and looks for "?mega", which does
  // not exist yet, although the wide file does. Creating through it then makes that second file.
  EXPECT_FALSE(narrow.FileExistsByName(wideOmega.c_str()));
  narrow.CreateNewFile(wideOmega.c_str());
  EXPECT_TRUE(std::filesystem::exists(folder.Path("?mega")));
  narrow.CreateNewFile(wideAccent.c_str());
  // The accented letter does have a narrow character, so nothing is lost: the name on disk is
  // UTF-8 and both environments mean the same file.
  EXPECT_TRUE(std::filesystem::exists(folder.Path("caf\xC3\xA9")));
  EXPECT_TRUE(unicode.FileExistsByName(wideAccent.c_str()));
}

}  // namespace
