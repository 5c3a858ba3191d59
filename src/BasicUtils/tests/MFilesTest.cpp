// Tests of multi-part files: plain files as sets of one, info files and
// their reading rules, splitting at the part limit (judged by cat), seeking
// that grows the set, reads across parts, the info file's bytes, and
// deleting only the parts a set made itself.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "MFiles.h"
#include "MStringList.h"
#include "TransferEvent.h"

namespace {

using filetest::Exists;
using filetest::Pattern;
using filetest::ReadAll;
using filetest::SizeOf;
using filetest::TempFolder;
using filetest::WriteAll;

const std::string kHeader = "# Quillmark c_files ";

std::string ReadAllOf(MFiles& set) {
  std::string all;
  char buffer[777];
  for (int32_t n; (n = set.FRead(buffer, sizeof buffer)) > 0;) all.append(buffer, n);
  return all;
}

std::string PartPath(MFiles& set, int32_t n) {
  void* item = nullptr;
  set.GetFileNames().FetchItemAt(n, &item);
  return item ? static_cast<MFileSpecWin*>(item)->GetFilePath().ToUtf8() : std::string();
}

TEST(MFiles, PlainFileIsASetOfOne) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("plain.m2v"), "0123456789");
  MFiles set;
  EXPECT_EQ(set.GetCurrentFileNum(), -1);
  ASSERT_EQ(set.FOpen(folder.Wide("plain.m2v"), MFile::kReadBinary), 0);
  EXPECT_EQ(set.GetFileNum(), 1);
  EXPECT_EQ(set.GetCurrentFileNum(), 1);
  EXPECT_TRUE(set.GetInfoFilePath().IsEmpty());
  EXPECT_EQ(set.GetSize(), 10);
  EXPECT_EQ(set.FGetFileSize(), 10);
  EXPECT_EQ(set.FSeek64(3, MFile::kSeekStart), 3);
  char buffer[4] = {};
  EXPECT_EQ(set.FRead(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  int64_t position = 0;
  EXPECT_EQ(set.FTell64(position), 7);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(set.FSeek64(-2, MFile::kSeekEnd), 8);
  EXPECT_EQ(set.FSeek(-1, MFile::kSeekCurrent), 7);
  EXPECT_EQ(set.GetFilePath().ToUtf8(), folder.File("plain.m2v"));
  set.FClose();
  EXPECT_EQ(set.GetFileNum(), 0);
  EXPECT_EQ(set.FRead(buffer, 1), -1);
  EXPECT_TRUE(MFiles::FileExist(folder.Wide("plain.m2v")));
  EXPECT_FALSE(MFiles::FileExist(folder.Wide("missing")));
  EXPECT_FALSE(MFiles::IsQuillmarkMFiles(folder.Wide("plain.m2v")));
}

TEST(MFiles, InfoFileNamesThePartsInOrder) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("a.m2v"), "AAAA\nsecond line of a\n");
  WriteAll(folder.File("b.m2v"), "BB\nlast");
  // Written on Windows: CR LF, comments anywhere, a blank line.
  WriteAll(folder.File("set"), kHeader + "\r\n# comment\r\n" + folder.File("a.m2v") + "\r\n#another\r\n\r\n" +
                                   folder.File("b.m2v") + "\r\n");
  EXPECT_TRUE(MFiles::IsQuillmarkMFiles(folder.Wide("set")));
  EXPECT_EQ(IsQuillmarkMFiles(MFileSpecWin(folder.Wide("set"))), 1);
  MFiles set;
  ASSERT_EQ(set.FOpen(folder.Wide("set"), MFile::kReadBinary), 0);
  EXPECT_EQ(set.GetFileNum(), 2);
  EXPECT_EQ(PartPath(set, 1), folder.File("a.m2v"));
  EXPECT_EQ(PartPath(set, 2), folder.File("b.m2v"));
  EXPECT_EQ(set.GetInfoFilePath().ToUtf8(), folder.File("set"));
  EXPECT_EQ(set.GetSize(), 29);
  EXPECT_EQ(set.FGetFileSize(), 29);
  struct stat st {};
  ASSERT_EQ(set.FStat(st), 0);
  EXPECT_EQ(st.st_size, 29);
  // One read takes the tail of a and the head of b.
  ASSERT_EQ(set.FSeek64(20, MFile::kSeekStart), 20);
  char buffer[8] = {};
  ASSERT_EQ(set.FRead(buffer, 6), 6);
  EXPECT_EQ(std::string(buffer, 6), "a\nBB\nl");
  EXPECT_EQ(set.GetCurrentFileNum(), 2);
  int64_t position = 0;
  EXPECT_EQ(set.FTell64(position), 26);
  EXPECT_EQ(set.FSeek64(5, MFile::kSeekStart), 5);  // back to part 1
  EXPECT_EQ(set.GetCurrentFileNum(), 1);
  EXPECT_EQ(set.FSeek64(20, MFile::kSeekCurrent), 25);  // on into part 2
  EXPECT_EQ(set.GetCurrentFileNum(), 2);
  EXPECT_EQ(set.FSeek64(-27, MFile::kSeekEnd), 2);
  set.FClose();

  // Lines follow on from one part to the next.
  ASSERT_EQ(set.FOpen(folder.Wide("set"), MFile::kReadText), 0);
  char line[64];
  std::vector<std::string> lines;
  while (set.FGets(line, sizeof line) == 0) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"AAAA\n", "second line of a\n", "BB\n", "last"}));
  set.FClose();
  EXPECT_EQ(set.FStat(folder.Wide("set").c_str(), st), 0);
  EXPECT_EQ(st.st_size, 29);
  EXPECT_TRUE(MFiles::FileExist(folder.Wide("set")));
  ::unlink(folder.File("b.m2v").c_str());
  EXPECT_FALSE(MFiles::FileExist(folder.Wide("set")));
}

TEST(MFiles, InfoFileReadingRules) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("part"), "xy");
  std::string many = kHeader + "\n";
  for (int i = 0; i < MFiles::kMaxParts; ++i) many += folder.File("part") + "\n";
  WriteAll(folder.File("full"), many);
  WriteAll(folder.File("over"), many + folder.File("part") + "\n");
  MFiles set;
  ASSERT_EQ(set.FOpen(folder.Wide("full"), MFile::kReadBinary), 0);
  EXPECT_EQ(set.GetFileNum(), 2048);
  EXPECT_EQ(set.GetSize(), 4096);
  set.FClose();
  EXPECT_EQ(set.FOpen(folder.Wide("over"), MFile::kReadBinary), -1);
  EXPECT_EQ(set.GetFileNum(), 0);
  EXPECT_EQ(set.GetCurrentFileNum(), -1);

  // The header without its last letter and space is no header.
  WriteAll(folder.File("almost"), "# Quillmark c_file\n" + folder.File("part") + "\n");
  EXPECT_FALSE(MFiles::IsQuillmarkMFiles(folder.Wide("almost")));
  ASSERT_EQ(set.FOpen(folder.Wide("almost"), MFile::kReadBinary), 0);
  EXPECT_EQ(set.GetFileNum(), 1);
  EXPECT_TRUE(set.GetInfoFilePath().IsEmpty());
  set.FClose();

  // Windows separators in a part line; a part line too long is an error.
  ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0755), 0);
  WriteAll(folder.File("sub/p"), "z");
  WriteAll(folder.File("windows"), kHeader + "\r\n" + folder.File("sub\\p") + "\r\n");
  ASSERT_EQ(set.FOpen(folder.Wide("windows"), MFile::kReadBinary), 0);
  EXPECT_EQ(PartPath(set, 1), folder.File("sub/p"));
  set.FClose();
  WriteAll(folder.File("long"), kHeader + "\n" + std::string(3000, 'a') + "\n");
  EXPECT_EQ(set.FOpen(folder.Wide("long"), MFile::kReadBinary), -1);
  // A missing part makes the open fail and leaves the set closed.
  WriteAll(folder.File("broken"), kHeader + "\n" + folder.File("nothing") + "\n");
  EXPECT_EQ(set.FOpen(folder.Wide("broken"), MFile::kReadBinary), -1);
  EXPECT_EQ(set.GetFileNum(), 0);
}

TEST(MFiles, WritingSplitsAtThePartLimit) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string x = folder.File("X");
  const std::string data = Pattern(1500, 9);
  MFiles set;
  set.SetMaxFileSize(1000);
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kCreateBinary), 0);
  EXPECT_EQ(set.FWrite(data.data(), 1500), 1500);
  EXPECT_EQ(set.GetCurrentFileNum(), 2);
  set.FClose();
  EXPECT_EQ(SizeOf(x + ".cfx.0"), 1000);
  EXPECT_EQ(SizeOf(x + ".cfx.1"), 500);
  EXPECT_EQ(ReadAll(x), kHeader + "\r\n" + x + ".cfx.0\r\n" + x + ".cfx.1\r\n");
  // cat of the parts is the stream.
  int status = -1;
  EXPECT_EQ(filetest::RunAndCapture({"/bin/cat", x + ".cfx.0", x + ".cfx.1"}, &status), data);
  EXPECT_EQ(status, 0);

  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kReadBinary), 0);
  EXPECT_EQ(set.GetFileNum(), 2);
  EXPECT_EQ(ReadAllOf(set), data);
  set.FClose();

  // Appending (mode 5) starts at the end of the whole set and goes on.
  set.SetMaxFileSize(1000);
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kEndBinary), 0);
  int64_t position = 0;
  EXPECT_EQ(set.FTell64(position), 1500);
  EXPECT_EQ(set.FWrite(data.data(), 700), 700);
  set.FClose();
  EXPECT_EQ(SizeOf(x + ".cfx.1"), 1000);
  EXPECT_EQ(SizeOf(x + ".cfx.2"), 200);
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kReadBinary), 0);
  EXPECT_EQ(ReadAllOf(set), data + data.substr(0, 700));
}

TEST(MFiles, SeekingFromTheStartGrowsZeroFilledParts) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string x = folder.File("X");
  WriteAll(x, "");
  MFiles set;
  set.SetMaxFileSize(1000);
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kReadWriteBinary), 0);
  EXPECT_EQ(set.FSeek64(2500, MFile::kSeekStart), 2500);
  EXPECT_EQ(set.GetFileNum(), 3);
  EXPECT_EQ(set.FWrite("end", 3), 3);
  set.FClose();
  EXPECT_EQ(ReadAll(x + ".cfx.0"), std::string(1000, '\0'));
  EXPECT_EQ(ReadAll(x + ".cfx.1"), std::string(1000, '\0'));
  EXPECT_EQ(ReadAll(x + ".cfx.2"), std::string(500, '\0') + "end");
  EXPECT_EQ(ReadAll(x), kHeader + "\r\n" + x + ".cfx.0\r\n" + x + ".cfx.1\r\n" + x + ".cfx.2\r\n");

  // Within the last part's limit the part just grows.
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kReadWriteBinary), 0);
  EXPECT_EQ(set.FSeek64(2900, MFile::kSeekStart), 2900);
  EXPECT_EQ(set.GetFileNum(), 3);
  EXPECT_EQ(set.FGetFileSize(), 2900);
  EXPECT_EQ(set.FSeek64(1000, MFile::kSeekStart), 1000);  // the end of part 1 stays in it
  EXPECT_EQ(set.GetCurrentFileNum(), 1);
}

TEST(MFiles, SectorReadsAcrossParts) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string x = folder.File("stream.vob");
  const std::string data = Pattern(10000, 11);
  MFiles set;
  set.SetMaxFileSize(4096);  // parts of whole sectors
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kCreateBinary), 0);
  // One write is split once at most: the stream goes in pieces.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(set.FWrite(data.data() + i * 1000, 1000), 1000);
  set.FClose();
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kHandleRead), 0);
  EXPECT_EQ(set.GetFileNum(), 3);
  filetest::AlignedBlock block(16384);
  CTransferEvent event;
  STransferRecord record;

  int32_t count = 7900;  // from 2048 across part 2 into part 3
  ASSERT_EQ(set.FReadOverlapped(2048, block.get(), count, &record, &event), 0);
  ASSERT_EQ(MFiles::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(std::string(block.get(), 7900), data.substr(2048, 7900));
  EXPECT_EQ(set.GetCurrentFileNum(), 3);

  count = 100;  // back in part 1, 904 bytes into a sector
  ASSERT_EQ(set.FReadOverlapped(3000, block.get() + 952, count, &record, &event), 0);
  ASSERT_EQ(MFiles::FWaitOverlappedCompletion(&event, 120), 0u);
  EXPECT_EQ(std::string(block.get() + 952, 100), data.substr(3000, 100));
  EXPECT_EQ(set.GetCurrentFileNum(), 1);

  count = 9000;  // runs out at the end of the last part
  EXPECT_EQ(set.FReadOverlapped(4096, block.get(), count, &record, &event), MFiles::kEndOfFile);
  EXPECT_EQ(count, 10000 - 4096);
  EXPECT_EQ(std::string(block.get(), count), data.substr(4096));
  count = 10;
  EXPECT_EQ(set.FReadOverlapped(10000, block.get(), count, &record, &event), MFiles::kEndOfFile);
  EXPECT_EQ(count, 0);
}

TEST(MFiles, InfoFilesMadeByHand) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("notinfo"), "precious");
  MFiles set;
  EXPECT_EQ(set.NewInfo(MFileSpecWin(folder.Wide("notinfo"))), -1);
  EXPECT_EQ(ReadAll(folder.File("notinfo")), "precious");
  EXPECT_EQ(set.AddToInfoFile(MFileSpecWin(folder.Wide("a"))), -1);  // no info path yet

  ASSERT_EQ(set.NewInfo(MFileSpecWin(folder.Wide("info"))), 0);
  EXPECT_EQ(set.AddToInfoFile(MFileSpecWin(u"a.vob")), 0);
  EXPECT_EQ(set.AddToInfoFile(MFileSpecWin(u"b.vob")), 0);
  EXPECT_EQ(set.AddToInfoFile(MFileSpecWin(u"\u65e5.vob")), -1);  // not in the code page
  EXPECT_EQ(ReadAll(folder.File("info")), kHeader + "\r\na.vob\r\nb.vob\r\n");
  EXPECT_EQ(set.NewInfo(MFileSpecWin(folder.Wide("info"))), 0);  // an info file starts anew
  EXPECT_EQ(ReadAll(folder.File("info")), kHeader + "\r\n");

  MFiles video;
  const std::string clips = folder.File("clips");
  ASSERT_EQ(::mkdir(clips.c_str(), 0755), 0);
  ASSERT_EQ(video.AddVideoFile(MFileSpecWin(MString::FromUtf8(clips + "/intro.m2v"))), 0);
  ASSERT_EQ(video.AddVideoFile(MFileSpecWin(MString::FromUtf8(clips + "/more.m2v"))), 0);
  EXPECT_EQ(video.GetInfoFilePath().ToUtf8(), clips + "/intro.m2v.cfx");
  EXPECT_EQ(ReadAll(clips + "/intro.m2v.cfx"),
            kHeader + " \r\n" + clips + "/intro.m2v\r\n" + clips + "/more.m2v\r\n");

  // Moving the parts of an imported project into its folder.
  WriteAll(folder.File("moved"), kHeader + "\r\na.vob\r\nb.vob\r\n");
  WriteAll(clips + "/a.vob", "A");
  WriteAll(clips + "/b.vob", "B");
  MFiles imported;
  ASSERT_EQ(imported.FOpen(folder.Wide("moved"), MFile::kHandleRead), -1);  // not here
  WriteAll(folder.File("a.vob"), "");
  WriteAll(folder.File("b.vob"), "");
  MFiles local;
  // Bare part names are relative to the current folder: moved there for
  // the scope, and back.
  struct CurrentFolder {
    explicit CurrentFolder(const std::string& to) : back(std::filesystem::current_path()) {
      std::filesystem::current_path(to);
    }
    ~CurrentFolder() { std::filesystem::current_path(back); }
    std::filesystem::path back;
  } inFolder(folder.Path());
  ASSERT_EQ(local.FOpen(u"moved", MFile::kReadBinary), 0);
  ASSERT_EQ(local.ChangeAllFilesDirectory(MString::FromUtf8(clips)), 0);
  EXPECT_EQ(ReadAll(folder.File("moved")), kHeader + "\r\n" + clips + "/a.vob\r\n" + clips + "/b.vob\r\n");
  ASSERT_EQ(local.FOpen(u"moved", MFile::kReadBinary), 0);
  EXPECT_EQ(ReadAllOf(local), "AB");
  // A folder the info file cannot name leaves it as it was.
  const std::string before = ReadAll(folder.File("moved"));
  EXPECT_EQ(local.ChangeAllFilesDirectory(u"/\u65e5"), -1);
  EXPECT_EQ(ReadAll(folder.File("moved")), before);
  EXPECT_FALSE(Exists(folder.File("moved.new")));
  local.FClose();

  MStringList names;
  names.Add(u"one");
  EXPECT_EQ(local.SetInfoFilesNameList(&names), 0);
  EXPECT_FALSE(local.IsInfoFilesOnly());
  EXPECT_EQ(local.SetInfoFilesOnly(), 0);
  EXPECT_TRUE(local.IsInfoFilesOnly());
  EXPECT_EQ(local.UnSetInfoFilesOnly(), 0);
  EXPECT_FALSE(local.IsInfoFilesOnly());
}

TEST(MFiles, DeleteRemovesOnlyWhatTheSetMade) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  // An info file that came with an imported project names a file elsewhere.
  const std::string outside = folder.File("outside.m2v");
  const std::string x = folder.File("X");
  WriteAll(outside, "keep me");
  WriteAll(x + ".cfx.0", "own part");
  WriteAll(x + ".cfx.00x", "similar name");
  WriteAll(x, kHeader + "\r\n" + outside + "\r\n" + x + ".cfx.0\r\n" + x + ".cfx.00x\r\n");
  MFiles set;
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kReadBinary), 0);
  EXPECT_EQ(ReadAllOf(set), "keep meown partsimilar name");
  EXPECT_EQ(set.FDelete(), 0);
  EXPECT_EQ(set.GetFileNum(), 0);
  EXPECT_EQ(ReadAll(outside), "keep me");
  EXPECT_TRUE(Exists(x + ".cfx.00x"));
  EXPECT_FALSE(Exists(x + ".cfx.0"));
  EXPECT_FALSE(Exists(x));

  // A set of video files keeps the videos; a plain file is its own.
  const std::string video = folder.File("intro.m2v");
  WriteAll(video, "video");
  MFiles videos;
  ASSERT_EQ(videos.AddVideoFile(MFileSpecWin(MString::FromUtf8(video))), 0);
  ASSERT_EQ(videos.FOpen(MString::FromUtf8(video + ".cfx"), MFile::kReadBinary), 0);
  EXPECT_EQ(videos.FDelete(), 0);
  EXPECT_TRUE(Exists(video));
  EXPECT_FALSE(Exists(video + ".cfx"));
  MFiles plain;
  ASSERT_EQ(plain.FOpen(MString::FromUtf8(video), MFile::kReadBinary), 0);
  EXPECT_EQ(plain.FDelete(), 0);
  EXPECT_FALSE(Exists(video));
}

// An imported info file names its parts bare, relative to its own folder:
// read without opening a part, it can be pointed at that folder.
TEST(MFiles, AnInfoFileReadAloneMovesItsBarePartsIntoAFolder) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string info = folder.File("clip.cfx");
  WriteAll(info, kHeader + "\r\na.vob\r\n# a note\r\nsub\\b.vob\r\n");
  WriteAll(folder.File("a.vob"), "A");
  MFiles set;
  ASSERT_EQ(set.OpenInfoOnly(folder.Wide("clip.cfx")), 0);
  EXPECT_EQ(set.GetFileNum(), 2);
  EXPECT_EQ(PartPath(set, 2), "sub/b.vob");
  ASSERT_EQ(set.ChangeAllFilesDirectory(MString::FromUtf8(folder.Path())), 0);
  EXPECT_EQ(ReadAll(info),
            kHeader + "\r\n" + folder.File("a.vob") + "\r\n" + folder.File("sub/b.vob") + "\r\n");

  // A plain file, a missing one and an info file without parts are left
  // alone.
  WriteAll(folder.File("plain"), "data");
  WriteAll(folder.File("empty.cfx"), kHeader + "\r\n");
  for (const char* name : {"plain", "missing", "empty.cfx"}) {
    SCOPED_TRACE(name);
    MFiles other;
    EXPECT_EQ(other.OpenInfoOnly(folder.Wide(name)), -1);
    EXPECT_EQ(other.GetFileNum(), 0);
  }
  EXPECT_EQ(ReadAll(folder.File("plain")), "data");
  EXPECT_EQ(ReadAll(folder.File("empty.cfx")), kHeader + "\r\n");
}

}  // namespace

namespace {

TEST(MFiles, OneWriteSplitsOnceAtMost) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string x = folder.File("X");
  MFiles set;
  set.SetMaxFileSize(1000);
  ASSERT_EQ(set.FOpen(MString::FromUtf8(x), MFile::kCreateBinary), 0);
  const std::string data = Pattern(3500, 12);
  EXPECT_EQ(set.FWrite(data.data(), 3500), 3500);
  EXPECT_EQ(set.FWrite("+", 1), 1);  // the part beyond the limit takes nothing more
  set.FClose();
  EXPECT_EQ(SizeOf(x + ".cfx.0"), 1000);
  EXPECT_EQ(SizeOf(x + ".cfx.1"), 2500);
  EXPECT_EQ(SizeOf(x + ".cfx.2"), 1);
}

}  // namespace
