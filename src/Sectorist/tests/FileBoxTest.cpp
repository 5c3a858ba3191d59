// The file and directory boxes: names and identifiers made unique in a
// directory, the order of entries and directories, short names of mode 1,
// host status, placement, copying into the image and the list lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <span>

#include "DirBox.h"
#include "File.h"
#include "FileBox.h"
#include "FsList.h"
#include "HostFolders.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "Sectorist.h"
#include "ShortPathName.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::TempFolder;
using listtest::Item;

namespace {

class Boxes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFolder.Valid()); }
  std::string Make(const std::string& name, size_t size = 0) {
    filetest::WriteAll(mFolder.File(name), std::string(size, 'd'));
    return mFolder.File(name);
  }
  std::string MakeFolder(const std::string& name) {
    ::mkdir(mFolder.File(name).c_str(), 0755);
    return mFolder.File(name);
  }
  // Reads a list into a fresh layout of the kind, names converted.
  int Read(const std::vector<std::string>& lines, int32_t kind, int32_t mode, int32_t fileSystem = 0) {
    filetest::WriteAll(mFolder.File("list.lst"), listtest::ListBytes(lines));
    mLayout = std::make_unique<Sectorist>(kind, mode, fileSystem);
    EXPECT_EQ(mLayout->CreateRootDirBox(mode), 0);
    const int read = mLayout->ReadInputList(mFolder.Wide("list.lst"), mode);
    return read < 0 ? read : mLayout->ConvertFileNames(mode);
  }
  std::vector<std::string> Identifiers(const DirBox* dir, int32_t tree = 0) const {
    std::vector<std::string> out;
    for (const FileBox* entry : dir->GetEntries()) out.push_back(entry->GetJolietIdentifier(tree).ToUtf8());
    return out;
  }

  TempFolder mFolder;
  std::unique_ptr<Sectorist> mLayout;
};

// A writer whose writes all fail.
class FailingWriter : public MFileUniv {
 public:
  int32_t FWriteVoid(const void*, int32_t, int32_t) override { return 0; }
  int32_t FPuttsForUnicodeFile(const char16_t*) override { return -1; }
  int32_t FWrite(const char*, int32_t) override { return 0; }
};

TEST_F(Boxes, NamesAndUniqueIdentifiersInOneFolder) {
  const std::string sub = MakeFolder("sub");
  const std::vector<std::string> lines = {
      Item('f', Make("readme"), "\\readme"),
      Item('f', Make("my.file.txt"), "\\my.file.txt"),
      Item('d', sub, "\\a.b"),
      Item('f', Make(".hidden"), "\\.hidden"),
      Item('f', Make("Report.doc"), "\\Report.doc"),
      Item('f', Make("report.DOC"), "\\report.DOC"),
      Item('f', Make("x"), "\\a.b\\x"),
  };
  ASSERT_EQ(Read(lines, 3, 0), 0);
  struct Case {
    const char16_t* discPath;
    const char* name;
    const char* identifier;
  };
  const Case cases[] = {
      {u"\\readme", "README.", "README."},
      {u"\\my.file.txt", "MY~FILE.TXT", "MY_FILE.TXT"},
      {u"\\a.b", "A~B", "A_B"},
      {u"\\.hidden", "~HIDDEN.", "_HIDDEN."},
      {u"\\Report.doc", "REPORT.DOC", "REPORT.DOC"},
      {u"\\report.DOC", "REPORT.DOC", "REPOR1.DOC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.discPath).ToUtf8());
    const FileBox* box = mLayout->FindFileBoxByPath(MString(c.discPath));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName().ToUtf8(), c.name);
    EXPECT_EQ(box->GetIdentifier().ToUtf8(), c.identifier);
  }
  // The entries in identifier order.
  EXPECT_EQ(
      Identifiers(mLayout->GetRootDirBox()),
      (std::vector<std::string>{"A_B", "MY_FILE.TXT", "README.", "REPOR1.DOC", "REPORT.DOC", "_HIDDEN."}));
  // A directory's own entry carries no number it cannot hold.
  EXPECT_EQ(mLayout->FindDirBox(MString(u"\\a.b"))->GetIdentifier().ToUtf8(), "A_B");
}

TEST_F(Boxes, DuplicateThatCannotBeNumberedFailsTheConversion) {
  // A short name after numbered duplicates starts at 0 again, and the try
  // with the duplicates' number that did not fit leaves no Error behind.
  MessageLog log;
  ASSERT_EQ(Read({Item('f', Make("ab1"), "\\ab.txt"), Item('f', Make("ab2"), "\\AB.txt"),
                  Item('f', Make("c"), "\\c.txt")},
                 3, 0),
            0);
  EXPECT_EQ(Identifiers(mLayout->GetRootDirBox()), (std::vector<std::string>{"A1.TXT", "AB.TXT", "C.TXT"}));
  EXPECT_EQ(log.messages, std::vector<std::string>{});
  ASSERT_EQ(Read({Item('f', Make("a1"), "\\a"), Item('f', Make("a2"), "\\A")}, 3, 0), -1);
  EXPECT_EQ(log.messages.back(),
            "E:ConvertFileName(): Too many files of the same name. (File: A) (num=1, pos=-1)\n");
}

TEST_F(Boxes, LongAndJolietLimitsThroughTheBoxes) {
  const std::string name30(30, 'n');
  ASSERT_EQ(Read({Item('f', Make(name30), "\\" + name30)}, 7, 2), 0);
  MessageLog log;
  const std::string name31(31, 'n');
  EXPECT_EQ(Read({Item('f', Make(name31), "\\" + name31)}, 7, 2), -1);
  EXPECT_EQ(log.messages.back(), "E:Over 30 Characters(File:" + name31 + ")");
  // The Joliet tree of mode 0: a name without a full stop gets "." and
  // ";1", so 107 characters make a record of 254 bytes and pass, while
  // 110 would pass the character limit but not the record's length byte.
  const std::string name107(107, 'j');
  ASSERT_EQ(Read({Item('f', Make(name107), "\\" + name107)}, 3, 0, 1), 0);
  EXPECT_EQ(Identifiers(mLayout->GetRootDirBox(), 1), std::vector<std::string>{name107});
  EXPECT_EQ(Identifiers(mLayout->GetRootDirBox(), 0), std::vector<std::string>{"JJJJJJJJ."});
  const std::string name110(110, 'j');
  EXPECT_EQ(Read({Item('f', Make(name110), "\\" + name110)}, 3, 0, 1), -1);
  EXPECT_NE(log.messages.back().find("(File:" + name110 + ")"), std::string::npos) << log.messages.back();
  const std::string name111(111, 'j');
  EXPECT_EQ(Read({Item('f', Make(name111), "\\" + name111)}, 3, 0, 1), -1);
  EXPECT_EQ(log.messages.back(), "E:Over 110 Unicode Characters(File:" + name111 + ")");
}

TEST_F(Boxes, SelfEntriesStayFirstWhateverTheirIdentifiersCompareTo) {
  const std::string sub = MakeFolder("sub");
  ASSERT_EQ(Read({Item('d', sub, "\\d"), Item('f', Make("-dash"), "\\d\\-dash"), Item('d', sub, "\\d\\."),
                  Item('d', sub, "\\d\\.."), Item('f', Make("+plus"), "\\d\\+plus")},
                 7, 2),
            0);
  EXPECT_EQ(Identifiers(mLayout->FindDirBox(MString(u"\\d"))),
            (std::vector<std::string>{".", "..", "+plus", "-dash"}));
}

TEST_F(Boxes, ShortNamesOfMode1) {
  const std::string sub = MakeFolder("m1");
  Make("m1/Long File Name.txt");
  Make("m1/Long File Name2.txt");
  Make("m1/short.txt");
  Make("m1/noext");
  struct Case {
    const char* file;
    const char* identifier;
  };
  const Case cases[] = {{"Long File Name.txt", "LONGFI~1.TXT"},
                        {"Long File Name2.txt", "LONGFI~2.TXT"},
                        {"short.txt", "SHORT.TXT"},
                        {"noext", "NOEXT"}};
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(Item('f', sub + "/" + c.file, std::string("\\") + c.file));
  ASSERT_EQ(Read(lines, 7, 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FileBox* box = mLayout->FindFileBoxByPath(MString::FromUtf8(std::string("\\") + c.file));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetIdentifier().ToUtf8(), c.identifier);
  }
  MString shortPath;
  EXPECT_EQ(shortpath::GetShortPathName(MString::FromUtf8(sub + "/gone"), shortPath), -1);
}

TEST_F(Boxes, HostStatusSizesAndTimes) {
  const std::string empty = Make("empty");
  const std::string data = Make("data", 4097);
  DVDFileBox file;
  ASSERT_EQ(file.SetSource(MString::FromUtf8(data), MString(u"data")), 0);
  EXPECT_EQ(file.GetSize(false), 4097);
  EXPECT_EQ(file.GetSectorCount(), 3);
  EXPECT_GT(file.GetModifyTime(), 0);
  DVDFileBox none;
  ASSERT_EQ(none.SetSource(MString::FromUtf8(empty), MString(u"empty")), 0);
  EXPECT_EQ(none.GetSectorCount(), 1);
  DVDFileBox folder;
  ASSERT_EQ(folder.SetSource(MString::FromUtf8(MakeFolder("f") + "/"), MString(u"f")), 0);
  EXPECT_TRUE(folder.IsDirectory());
  EXPECT_EQ(folder.GetSectorCount(), 0);
  EXPECT_EQ(folder.GetSourcePath().ToUtf8(), mFolder.File("f"));  // the separator at the end dropped

  DVDFileBox zero;
  {
    voltest::ScopedEnv timeZero("TIME_ZERO", "1");
    ASSERT_EQ(zero.SetSource(MString::FromUtf8(data), MString(u"data")), 0);
  }
  EXPECT_EQ(zero.GetAccessTime(), 0);
  EXPECT_EQ(zero.GetModifyTime(), 0);
  EXPECT_EQ(zero.GetChangeTime(), 0);

  MessageLog log;
  DVDFileBox gone;
  EXPECT_EQ(gone.SetSource(MString::FromUtf8(mFolder.File("gone")), MString(u"gone")), -1);
  EXPECT_EQ(log.messages.back(), "E:_tstati64 failed. path \"" + mFolder.File("gone") + "\"");
}

TEST_F(Boxes, DirectoryOrderAndNumbers) {
  const std::string sub = MakeFolder("sub");
  const std::string file = Make("file");
  // Folders of one parent are added out of name order; every folder has
  // an entry.
  std::vector<std::string> lines;
  for (const char* path : {"\\zeta", "\\alpha", "\\mid", "\\zeta\\inner", "\\alpha\\b2", "\\alpha\\a1"}) {
    lines.push_back(Item('d', sub, path));
    lines.push_back(Item('f', file, std::string(path) + "\\f"));
  }
  filetest::WriteAll(mFolder.File("list.lst"), listtest::ListBytes(lines));
  mLayout = std::make_unique<Sectorist>(7, 0, 0);
  ASSERT_EQ(mLayout->CreateRootDirBox(0), 0);
  ASSERT_EQ(mLayout->ReadInputList(mFolder.Wide("list.lst"), 0), 0);
  auto paths = [&] {
    std::vector<std::string> out;
    for (const DirBox* dir : mLayout->GetDirList()) out.push_back(dir->GetPath().ToUtf8());
    return out;
  };
  // By level, then by the parent's number (the order of adding), then name.
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "alpha", "mid", "zeta", "zeta\\inner", "alpha\\a1",
                                               "alpha\\b2"}));
  ASSERT_EQ(mLayout->ConvertFileNames(0), 0);
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "alpha", "mid", "zeta", "alpha\\a1", "alpha\\b2",
                                               "zeta\\inner"}));
  int32_t number = 1;
  for (const DirBox* dir : mLayout->GetDirList()) EXPECT_EQ(dir->GetNumber(), number++);
  ASSERT_EQ(mLayout->CheckDirBoxes(), 0);
  EXPECT_EQ(mLayout->GetUdfChain().front(), mLayout->GetRootDirBox());
  EXPECT_EQ(mLayout->GetUdfChain().size(), 7u);
  EXPECT_EQ(mLayout->GetRootDirBox()->GetSubdirCount(), 3);
}

TEST_F(Boxes, PlacementOfTheFileAreaAndTheChain) {
  const std::string big = Make("big", 100 * 2048);
  const std::string one = Make("one", 10);
  ASSERT_EQ(Read({Item('f', big, "\\big"), Item('f', one, "\\gap", 0, "@+16"),
                  Item('f', big, "\\part", 0, "@40 , 1000"), Item('f', one, "\\last")},
                 7, 0),
            0);
  mLayout->GetDiscInfo().SetLayer0Size(1000);
  ASSERT_EQ(mLayout->CheckDirBoxes(), 0);
  EXPECT_EQ(mLayout->LayoutFileArea(300, 0), 418);
  auto at = [&](const char16_t* path) { return mLayout->FindFileBoxByPath(MString(path))->GetLocation(); };
  EXPECT_EQ(at(u"\\big"), 300);
  EXPECT_EQ(at(u"\\gap"), 416);  // 16 sectors after the big file
  EXPECT_EQ(mLayout->GetDiscInfo().GetLayer0Size(), 1016);
  EXPECT_EQ(at(u"\\part"), 340);  // 40 sectors into the big file's data
  EXPECT_EQ(mLayout->FindFileBoxByPath(MString(u"\\part"))->GetSize(false), 1000);
  EXPECT_EQ(at(u"\\last"), 417);
  // A share of data that no earlier item holds is refused.
  MessageLog log;
  ASSERT_EQ(Read({Item('f', one, "\\part", 0, "@4")}, 7, 0), 0);
  ASSERT_EQ(mLayout->CheckDirBoxes(), 0);
  EXPECT_EQ(mLayout->LayoutFileArea(300, 0), -1);
  EXPECT_EQ(log.messages.back(), "E:No earlier item holds the data of " + one);
}

TEST_F(Boxes, PlacementChainInNameOrder) {
  struct Case {
    const char* what;
    int32_t mode;   // of "b"
    int32_t value;  // of "b"
    int32_t b;      // b's start
    int32_t c;      // c's start
  };
  // a: 2 sectors, b: 1, c: 1; the chain starts at 100.
  const Case cases[] = {
      {"in order", 0, 0, 102, 103},
      {"mode 1 raised to its value", 1, 500, 500, 501},
      {"mode 1 at its value", 1, 102, 102, 103},
      {"mode 1 past its value", 1, 50, 102, 103},
      {"mode 2 gap", 2, 7, 109, 110},
  };
  const std::string a = Make("a", 4096);
  const std::string small = Make("small", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UDFDirBox dir(0, 0);
    dir.SetNumber(1);
    FileBox* boxes[3] = {};
    for (const char* name : {"c", "a", "b"}) {
      auto box = std::make_unique<UDFFileBox>();
      ASSERT_EQ(box->SetSource(MString::FromUtf8(name[0] == 'a' ? a : small), MString::FromUtf8(name)), 0);
      if (name[0] == 'b') {
        box->SetPlacement(c.mode);
        box->SetPlacementValue(c.value);
      }
      boxes[name[0] - 'a'] = box.get();
      dir.AddFile(std::move(box));
    }
    FileBox* first = nullptr;
    FileBox* last = nullptr;
    ASSERT_EQ(dir.PlaceFiles(first, last, 100, 0), 0);
    EXPECT_EQ(first, boxes[0]);
    EXPECT_EQ(last, boxes[2]);
    EXPECT_EQ(boxes[0]->GetLocation(), 100);
    EXPECT_EQ(boxes[1]->GetLocation(), c.b);
    EXPECT_EQ(boxes[2]->GetLocation(), c.c);
  }
}

// The status and the opening of a file through kept folders answer as
// the plain calls on the whole path, errors included, from folder to
// folder and back.
TEST_F(Boxes, HostFoldersAnswerAsThePlainCalls) {
  MakeFolder("one");
  MakeFolder("two");
  Make("one/a", 10);
  Make("one/b", 20);
  Make("two/c", 30);
  const std::vector<std::string> paths = {mFolder.File("one/a"),
                                          mFolder.File("one/b"),
                                          mFolder.File("two/c"),
                                          mFolder.File("one/a"),
                                          mFolder.File("one"),
                                          mFolder.File("one/"),
                                          mFolder.File("one/none"),
                                          mFolder.File("none/a"),
                                          mFolder.File("one/a/b"),
                                          "/",
                                          "relative-name-that-is-not-there"};
  HostFolders folders;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    struct stat plain {};
    errno = 0;
    const int plainResult = ::stat(path.c_str(), &plain);
    const int plainError = errno;
    struct stat kept {};
    errno = 0;
    EXPECT_EQ(folders.Stat(path, kept), plainResult);
    EXPECT_EQ(errno, plainError);
    if (plainResult == 0) {
      EXPECT_EQ(kept.st_ino, plain.st_ino);
      EXPECT_EQ(kept.st_size, plain.st_size);
    }
    if (plainResult != 0 || !S_ISREG(plain.st_mode)) continue;
    const int descriptor = folders.OpenForReading(path);
    ASSERT_GE(descriptor, 0);
    char bytes[64] = {};
    EXPECT_EQ(::read(descriptor, bytes, sizeof bytes), plain.st_size);
    ::close(descriptor);
  }
}

// Every record's length, as the layout counts it, is the length of the
// record made: its identifier, the fill byte after an even one and the
// six copy-control bytes, in both trees, for names of ASCII characters
// (counted) and of others (made and measured), long and short names.
TEST_F(Boxes, RecordLengthsAreTheLengthsOfTheRecordsMade) {
  for (const int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    MakeFolder("Sub");
    ASSERT_EQ(Read({Item('d', MakeFolder("Sub"), "\\Sub"), Item('f', Make("f1"), "\\readme"),
                    Item('f', Make("f2"), "\\my.file.txt"), Item('f', Make("f3"), "\\\u00e9t\u00e9.txt"),
                    Item('f', Make("f4"), "\\\u65e5\u672c.dat"), Item('f', Make("f5"), "\\ab")},
                   7, mode, 1),
              0);
    const DirBox* root = mLayout->GetRootDirBox();
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->GetEntries().size(), 6u);
    for (const FileBox* entry : root->GetEntries()) {
      for (const int32_t tree : {0, 1}) {
        SCOPED_TRACE(entry->GetJolietIdentifier(tree).ToUtf8() + " tree " + std::to_string(tree));
        uint8_t record[256] = {};
        const int made = entry->FormatDirectoryRecord(record, tree);
        EXPECT_EQ(made, entry->GetRecordLength(tree));
        EXPECT_EQ(made, 33 + record[32] + (record[32] % 2 == 0 ? 1 : 0) + 6);
        EXPECT_EQ(record[0], made);
      }
    }
  }
}

// The files opened through kept folders are closed, whether a run of
// them at once or one by one, and a descriptor opened by someone else
// among them stays open; a long run never keeps more than the limit.
TEST_F(Boxes, HostFoldersCloseTheirOwnDescriptorsOnly) {
  MakeFolder("one");
  Make("one/a", 10);
  const std::string path = mFolder.File("one/a");
  const auto isOpen = [](int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; };
  HostFolders folders;
  std::vector<int> ours;
  for (int k = 0; k < 3; ++k) ours.push_back(folders.OpenForReading(path));
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  for (int k = 0; k < 3; ++k) ours.push_back(folders.OpenForReading(path));
  // Another gap: a descriptor closed by its owner, so ours are not one run.
  const int freed = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ours.push_back(folders.OpenForReading(path));
  ::close(freed);
  for (int descriptor : ours) {
    ASSERT_GE(descriptor, 0);
    folders.Close(descriptor);
  }
  folders.CloseKept();
  for (int descriptor : ours) EXPECT_FALSE(isOpen(descriptor)) << descriptor;
  EXPECT_TRUE(isOpen(other));
  ::close(other);

  std::vector<int> many;
  for (size_t k = 0; k < 3 * HostFolders::kKeptMost; ++k) {
    many.push_back(folders.OpenForReading(path));
    folders.Close(many.back());
  }
  size_t open = 0;
  for (int descriptor : many) open += isOpen(descriptor) ? 1 : 0;
  EXPECT_LT(open, HostFolders::kKeptMost);
  folders.CloseKept();
  for (int descriptor : many) EXPECT_FALSE(isOpen(descriptor)) << descriptor;
}

// A source that is gone or has another size than when it was listed
// fails the copy with an error naming it.
TEST_F(Boxes, CopyDataNamesASourceGoneOrChanged) {
  struct Case {
    const char* name;
    size_t bytes;  // -1: removed
    std::string message;
  };
  const std::string path = mFolder.File("data");
  const Case cases[] = {{"grown", 3001, "E:The file " + path + " changed size after it was listed"},
                        {"shrunk", 2999, "E:The file " + path + " changed size after it was listed"},
                        {"gone", static_cast<size_t>(-1),
                         "E:Could not open the file " + path + " (No such file or directory)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::WriteAll(path, filetest::Pattern(3000, 5));
    DVDFileBox file;
    ASSERT_EQ(file.SetSource(mFolder.Wide("data"), MString(u"data")), 0);
    file.SetLocation(0);
    if (c.bytes == static_cast<size_t>(-1)) {
      ::unlink(path.c_str());
    } else {
      filetest::WriteAll(path, filetest::Pattern(c.bytes, 5));
    }
    MFileUniv image;
    ASSERT_EQ(image.FOpen(mFolder.Wide("image"), MFile::kHandleWriteCreate), 0);
    ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
    image.ConcatSetGathering(true);
    MessageLog log;
    EXPECT_LT(file.CopyData(image, 0, 0), 0);
    EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
  }
}

TEST_F(Boxes, CopyData) {
  const std::string data = filetest::Pattern(3000, 5);
  filetest::WriteAll(mFolder.File("data"), data);
  const std::string empty = Make("empty");
  DVDFileBox file;
  ASSERT_EQ(file.SetSource(mFolder.Wide("data"), MString(u"data")), 0);
  file.SetFlags(FileBox::kRemoveSource, FileBox::kRemoveSource);
  file.SetLocation(2);
  DVDFileBox none;
  ASSERT_EQ(none.SetSource(MString::FromUtf8(empty), MString(u"empty")), 0);
  none.SetLocation(4);

  MFileUniv image;
  ASSERT_EQ(image.FOpen(mFolder.Wide("image"), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
  EXPECT_EQ(file.CopyData(image, 0, FileBox::kCountOnly), 4);
  EXPECT_EQ(none.CopyData(image, 4, FileBox::kCountOnly), 1);
  EXPECT_EQ(image.GetConcatOffset(), 0);  // counting writes nothing
  EXPECT_EQ(file.CopyData(image, 0, 0), 4);
  EXPECT_EQ(none.CopyData(image, 4, 0), 1);
  image.FClose();
  EXPECT_EQ(filetest::ReadAll(mFolder.File("image")),
            std::string(4096, '\0') + data + std::string(4096 - data.size(), '\0') + std::string(2048, '\0'));
  // The source stays; the run removes it once it has succeeded.
  EXPECT_TRUE(filetest::Exists(mFolder.File("data")));
  EXPECT_TRUE(file.IsSourceToRemove());
  EXPECT_FALSE(none.IsSourceToRemove());

  // A stop during the copy.
  std::atomic<bool> stop{true};
  file.SetStopFlagPtr(&stop);
  MFileUniv second;
  ASSERT_EQ(second.FOpen(mFolder.Wide("second"), MFile::kHandleWriteCreate), 0);
  ASSERT_EQ(second.ConcatInitialize(2048, 0), 0);
  MessageLog log;
  EXPECT_EQ(file.CopyData(second, 2, 0), FileBox::kCancelled);
  EXPECT_EQ(log.messages, std::vector<std::string>{"I:Cancel accepted"});
  file.SetStopFlagPtr(nullptr);
  EXPECT_TRUE(filetest::Exists(mFolder.File("data")));
}

// Small files placed one after the other in one host folder are copied
// as one run, with the bytes, the sector count and the removal marks of
// CopyData one by one; a gap, another folder, a file the image does not
// gather, a folder or the limit ends a run; a file gone in the middle
// fails it with an error naming that file.
TEST_F(Boxes, RunsOfSmallFilesCopyAsOneByOne) {
  MakeFolder("one");
  MakeFolder("two");
  struct Source {
    const char* path;
    size_t bytes;
  };
  const Source sources[] = {{"one/a", 1000}, {"one/b", 4096}, {"one/c", 1},      {"one/d", 5000},
                            {"two/e", 100},  {"one/f", 100},  {"one/g", 2 << 20}};
  std::vector<std::unique_ptr<DVDFileBox>> owned;
  std::vector<FileBox*> boxes;
  int32_t sector = 0;
  for (const Source& source : sources) {
    filetest::WriteAll(mFolder.File(source.path), filetest::Pattern(source.bytes, source.bytes & 0xFF));
    owned.push_back(std::make_unique<DVDFileBox>());
    ASSERT_EQ(owned.back()->SetSource(mFolder.Wide(source.path), MString::FromUtf8(source.path)), 0);
    owned.back()->SetFlags(FileBox::kRemoveSource, FileBox::kRemoveSource);
    owned.back()->SetLocation(sector);
    sector += owned.back()->GetSectorCount();
    boxes.push_back(owned.back().get());
  }
  const auto open = [&](MFileUniv& image, const std::string& name) {
    ASSERT_EQ(image.FOpen(mFolder.Wide(name), MFile::kHandleWriteCreate), 0);
    ASSERT_EQ(image.ConcatInitialize(2048, 0), 0);
    image.ConcatSetGathering(true);
  };
  MFileUniv image;
  open(image, "image");
  const std::span<FileBox* const> all(boxes);
  // From a, b, c, d: e is in another folder. From e: f too. From f: g is
  // too large to gather. Not from another sector, nor where nothing is
  // gathered.
  EXPECT_EQ(FileBox::RunLength(all, 0, image), 4u);
  EXPECT_EQ(FileBox::RunLength(all.subspan(4), boxes[4]->GetLocation(), image), 1u);
  EXPECT_EQ(FileBox::RunLength(all.subspan(5), boxes[5]->GetLocation(), image), 1u);
  EXPECT_EQ(FileBox::RunLength(all, 1, image), 0u);
  MFileUniv plain;
  open(plain, "plain");
  plain.ConcatSetGathering(false);
  EXPECT_EQ(FileBox::RunLength(all, 0, plain), 0u);
  plain.FClose();
  boxes[1]->SetPlacement(3);  // b on another file's data: it writes nothing
  EXPECT_EQ(FileBox::RunLength(all, 0, image), 1u);
  boxes[1]->SetPlacement(0);
  boxes[2]->SetLocation(boxes[2]->GetLocation() + 1);  // a gap before c
  EXPECT_EQ(FileBox::RunLength(all, 0, image), 2u);
  boxes[2]->SetLocation(boxes[2]->GetLocation() - 1);

  HostFolders folders;
  EXPECT_EQ(FileBox::CopyRun(all.first(4), image, folders), boxes[4]->GetLocation());
  image.FClose();
  for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(boxes[k]->IsSourceToRemove()) << k;
  EXPECT_FALSE(boxes[4]->IsSourceToRemove());
  MFileUniv single;
  open(single, "single");
  int32_t counter = 0;
  for (size_t k = 0; k < 4; ++k) counter += boxes[k]->CopyData(single, counter, 0);
  single.FClose();
  EXPECT_EQ(counter, boxes[4]->GetLocation());
  EXPECT_TRUE(filetest::ReadAll(mFolder.File("image")) == filetest::ReadAll(mFolder.File("single")));

  ::unlink(mFolder.File("one/c").c_str());
  MFileUniv broken;
  open(broken, "broken");
  MessageLog log;
  EXPECT_EQ(FileBox::CopyRun(all.first(4), broken, folders), -1);
  EXPECT_EQ(log.messages, std::vector<std::string>{"E:Could not open the file " + mFolder.File("one/c") +
                                                   " (No such file or directory)"});
}

TEST_F(Boxes, LocationAndCgmsLines) {
  const std::string data = Make("data", 3000);
  JolietFileBox cd;
  ASSERT_EQ(cd.SetSource(MString::FromUtf8(data), MString(u"DIR\\DATA.BIN")), 0);
  cd.SetLocation(150 + 61 * 75 + 5);
  DVDFileBox dvd;
  ASSERT_EQ(dvd.SetSource(MString::FromUtf8(data), MString(u"VIDEO_TS\\VTS_01_1.VOB")), 0);
  dvd.SetLocation(1234);
  const uint8_t cgms[8] = {1, 2, 3, 0xA, 0xB, 0xC, 0xD, 0xE};
  dvd.SetCgmsInfo(cgms);
  dvd.SetListSize(77);
  dvd.SetFlags(FileBox::kListedItem, FileBox::kListedItem);
  DVDFileBox folder;
  ASSERT_EQ(folder.SetSource(MString::FromUtf8(MakeFolder("f")), MString(u"F")), 0);
  MacDVDVideoFileBox mac(3, nullptr);
  ASSERT_EQ(mac.SetSource(MString::FromUtf8(data), MString(u"VIDEO_TS\\VTS_01_1.VOB")), 0);
  mac.SetLocation(1234);
  mac.SetCgmsInfo(cgms);
  mac.SetListSize(77);
  mac.SetFlags(FileBox::kListedItem, FileBox::kListedItem);

  MFileUniv writer;
  ASSERT_EQ(writer.FOpen(mFolder.Wide("lines"), MFile::kCreateBinary), 0);
  EXPECT_EQ(cd.PutLocationLine(writer), 0);
  EXPECT_EQ(dvd.PutLocationLine(writer), 0);
  EXPECT_EQ(folder.PutLocationLine(writer), 0);
  EXPECT_EQ(dvd.PutCgmsLine(writer), 0);
  EXPECT_EQ(mac.PutCgmsLine(writer), 0);
  EXPECT_EQ(cd.PutCgmsLine(writer), 0);  // no copy-control data: no line
  writer.FClose();
  const std::string text = listtest::FromUtf16(filetest::ReadAll(mFolder.File("lines")));
  const size_t cgmsStart = text.find("\n", text.find("\n") + 1) + 1;
  EXPECT_EQ(text.substr(0, cgmsStart),
            "DIR\\DATA.BIN\t01:01:05\t3000\tF1\t0\t2048\n"
            "VIDEO_TS\\VTS_01_1.VOB\t  1234:1234  \t3000\tF1\t0\t2048\n");
  FsListEntry entry;
  std::string cgmsLine = text.substr(cgmsStart);
  // The Macintosh DVD box's line is the same UTF-16 line.
  ASSERT_FALSE(cgmsLine.empty());
  EXPECT_EQ(cgmsLine.substr(0, cgmsLine.size() / 2), cgmsLine.substr(cgmsLine.size() / 2));
  cgmsLine.resize(cgmsLine.size() / 2);
  EXPECT_EQ(cgmsLine.back(), '\n');
  cgmsLine.pop_back();
  ASSERT_EQ(entry.ParseCgmsLine(MString::FromUtf8(cgmsLine)), 8);
  EXPECT_EQ(entry.srcPath.ToUtf8(), data);
  EXPECT_EQ(entry.firstValue, 0);
  EXPECT_EQ(entry.sectorCount, 2);
  EXPECT_EQ(entry.startValue, 1234);
  EXPECT_EQ(entry.blockSize, 2048);
  EXPECT_EQ(std::vector<uint8_t>(entry.cgms, entry.cgms + 8), std::vector<uint8_t>(cgms, cgms + 8));
  EXPECT_EQ(entry.size, 77);
  EXPECT_EQ(entry.number, 1);

  // Writers that fail give a negative status.
  FailingWriter failing;
  EXPECT_LT(cd.PutLocationLine(failing), 0);
  EXPECT_LT(dvd.PutLocationLine(failing), 0);
  EXPECT_LT(dvd.PutCgmsLine(failing), 0);
  EXPECT_LT(dvd.PutConvertedName(failing, MString(u"VIDEO_TS\\"), 0), 0);
  EXPECT_LT(dvd.PadToStart(failing, 0), 0);
}

TEST_F(Boxes, UnplacedFilesAreReported) {
  DVDFileBox file;
  ASSERT_EQ(file.SetSource(MString::FromUtf8(Make("x")), MString(u"X")), 0);
  MessageLog log;
  EXPECT_EQ(file.CheckPlaced(), 1);
  EXPECT_EQ(log.messages.back(), "E:    (File: X)\n");
  file.SetLocation(20);
  EXPECT_EQ(file.CheckPlaced(), 0);
}

TEST_F(Boxes, RepeatedSelfEntriesTakeNoNumber) {
  const std::string sub = MakeFolder("sub");
  ASSERT_EQ(Read({Item('d', sub, "\\d"), Item('d', sub, "\\d\\."), Item('d', sub, "\\d\\."),
                  Item('f', Make("x"), "\\d\\x")},
                 7, 0),
            0);
  EXPECT_EQ(Identifiers(mLayout->FindDirBox(MString(u"\\d"))), (std::vector<std::string>{".", ".", "X."}));
}

}  // namespace
