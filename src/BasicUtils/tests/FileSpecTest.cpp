// Tests of file names (MFileSpec), folders and path texts: separators, free
// names beside a file, volume checks, folder removal that never follows a
// symbolic link, and file names made from user text.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "FileSpec.h"
#include "FileTestSupport.h"

namespace {

using filetest::Exists;
using filetest::MessageLog;
using filetest::TempFolder;
using filetest::WriteAll;

std::string SpecUtf8(const MString& text) { return text.ToUtf8(); }

TEST(PathTexts, SeparatorsAtTheEnd) {
  struct Case {
    const char16_t* text;
    bool strip;
    int32_t count;
    const char* expected;
  };
  // With strip set, the whole run of trailing separators goes first, then count slashes are added;
  // without it they are added to what is there. Backslashes are stripped too, but what is added is
  // a forward slash. Empty and null texts stay empty, so an unset path never turns into the root
  // folder.
  const Case cases[] = {
      {u"/media/clips//", true, 1, "/media/clips/"},
      {u"/media/clips", true, 1, "/media/clips/"},
      {u"/media/clips//", true, 2, "/media/clips//"},
      {u"/media/clips/", false, 1, "/media/clips//"},
      {u"C:\\clips\\\\", true, 1, "C:\\clips/"},  // read from a Windows list
      {u"", true, 1, ""},
      {nullptr, true, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpecUtf8(AddDirectorySeparator(c.text, c.strip, c.count)), c.expected)
        << (c.text ? SpecUtf8(MString(c.text)) : "null");
  }
  // The root gets no special treatment: a text made only of separators shrinks to nothing. A
  // caller that may hold "/" has to expect an empty result.
  EXPECT_EQ(SpecUtf8(DeleteTailDirectorySeparator(u"///")), "");
  EXPECT_EQ(SpecUtf8(DeleteTailDirectorySeparator(u"a/b")), "a/b");
  EXPECT_EQ(SpecUtf8(DeleteTailDirectorySeparator(u"a/b/\\")), "a/b");
  EXPECT_EQ(SpecUtf8(DeleteTailDirectorySeparator(nullptr)), "");
  // The whole run at the end goes, while the same character inside the text stays.
  EXPECT_EQ(SpecUtf8(DeleteTailCharacter(u"a;b;;", u';')), "a;b");
  EXPECT_EQ(SpecUtf8(DeleteTailCharacter(u";;", u';')), "");
}

TEST(PathTexts, SplitPath) {
  MString folder, name, extension;
  // The split is at the last dot, so "intro.take1" keeps its own. The folder keeps its separator
  // and the extension its dot, which means joining the three parts gives the original path again.
  SplitPath(u"/clips/intro.take1.m2v", folder, name, extension);
  EXPECT_EQ(SpecUtf8(folder), "/clips/");
  EXPECT_EQ(SpecUtf8(name), "intro.take1");
  EXPECT_EQ(SpecUtf8(extension), ".m2v");
  // The same three variables are passed again on purpose: parts that are absent must be emptied,
  // not left with the values of the first split.
  SplitPath(u"intro", folder, name, extension);
  EXPECT_EQ(SpecUtf8(folder), "");
  EXPECT_EQ(SpecUtf8(name), "intro");
  EXPECT_EQ(SpecUtf8(extension), "");
}

TEST(MFileSpecWin, HoldsThePathExactly) {
  MFileSpecWin a(u"/clips/Intro.m2v");
  const MFileSpecWin b(u"/clips/intro.m2v");
  EXPECT_TRUE(a != b);  // letter case counts
  EXPECT_FALSE(a == b);
  MFileSpecWin c(a);
  EXPECT_TRUE(c == a);
  c = b;
  EXPECT_TRUE(c == b);
  // GetFilePathName is given no length, so the caller must provide room for the path and its
  // terminator.
  char16_t buffer[64];
  a.GetFilePathName(buffer);
  EXPECT_EQ(std::u16string(buffer), u"/clips/Intro.m2v");
  EXPECT_FALSE(a.IsNull());
  EXPECT_TRUE(MFileSpecWin().IsNull());
  // An empty path and a default-made spec are the same thing: both are null.
  a.SetFilePath(MString(u""));
  EXPECT_TRUE(a.IsNull());
  EXPECT_FALSE(a.FileExist());
}

TEST(MFileSpecWin, CreateUniqueFileSpecCountsUp) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("intro.m2v"), "video");
  const MFileSpecWin source(folder.Wide("intro.m2v"));
  EXPECT_TRUE(source.FileExist());
  MFileSpecWin result;
  // The new extension replaces the old one, and a number is added only when that name is taken:
  // intro.vif first, then intro_1.vif, and so on. The call only picks a name; the test creates
  // each file itself to make the next call move on.
  ASSERT_TRUE(MFileSpecWin::CreateUniqueFileSpec(source, u".vif", result));
  EXPECT_EQ(SpecUtf8(result.GetFilePath()), folder.File("intro.vif"));
  WriteAll(folder.File("intro.vif"), "");
  ASSERT_TRUE(MFileSpecWin::CreateUniqueFileSpec(source, u".vif", result));
  EXPECT_EQ(SpecUtf8(result.GetFilePath()), folder.File("intro_1.vif"));
  WriteAll(folder.File("intro_1.vif"), "");
  // A dangling link holds its name too: writing there would follow it.
  ASSERT_EQ(::symlink("/nonexistent/target", folder.File("intro_2.vif").c_str()), 0);
  ASSERT_TRUE(MFileSpecWin::CreateUniqueFileSpec(source, u".vif", result));
  EXPECT_EQ(SpecUtf8(result.GetFilePath()), folder.File("intro_3.vif"));
}

TEST(MFileSpecWin, VolumesWithoutFreeSpaceAreReadOnly) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const MString root = MString::FromUtf8(folder.Path());
  EXPECT_FALSE(MFileSpecWin::IsDriveReadOnly(root, false));
  // Neither "new" nor "deeper" exists, yet the answer is that of the volume they would be created
  // on.
  EXPECT_FALSE(MFileSpecWin::IsFileOnReadOnlyDrive(folder.Wide("new/deeper/file.vob")));
  EXPECT_FALSE(MFileSpecWin(folder.Wide("file.vob")).IsOnReadOnlyDrive());
  // /proc has no blocks at all: no file can go there.
  EXPECT_TRUE(MFileSpecWin::IsDriveReadOnly(u"/proc", true));
  EXPECT_TRUE(MFileSpecWin::IsFileOnReadOnlyDrive(u"/proc/intro.m2v"));
  // A volume that cannot be found counts as read-only, so callers refuse to write there.
  EXPECT_TRUE(MFileSpecWin::IsDriveReadOnly(u"/nonexistent-volume", false));

  MessageLog log;
  // The marker text shows that a failed call leaves the caller's result alone.
  MFileSpecWin result(u"unchanged");
  EXPECT_FALSE(MFileSpecWin::CreateUniqueFileSpec(MFileSpecWin(u"/proc/intro.m2v"), u".vif", result));
  EXPECT_EQ(SpecUtf8(result.GetFilePath()), "unchanged");
  ASSERT_EQ(log.messages.size(), 1u);
  // The "E:" stands before the message text and is no drive letter: the path handed in was
  // /proc/intro.m2v.
  EXPECT_EQ(log.messages[0],
            "E:/proc/intro.m2v is on a read-only drive. This is not supported. please copy it "
            "to a writable disk.");
}

// A test refuses a folder through the installed query; the real volume
// test answers again once the scope ends.
TEST(MFileSpecWin, AnInstalledQueryAnswersTheVolumeTest) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const MString refused = folder.Wide("refused/clip.m2v");
  const MString other = folder.Wide("other/clip.m2v");
  {
    // The query is in force only while this object lives, hence the inner block. It refuses paths
    // below the given folder, which need not exist on disk.
    filetest::ReadOnlyVolume volume(folder.Wide("refused").c_str());
    EXPECT_TRUE(MFileSpecWin::IsFileOnReadOnlyDrive(refused));
    EXPECT_FALSE(MFileSpecWin::IsFileOnReadOnlyDrive(other));
    // For paths outside the refused folder the real test still decides: /proc remains read-only,
    // and the other folder remains writable.
    EXPECT_TRUE(MFileSpecWin::IsFileOnReadOnlyDrive(u"/proc/intro.m2v"));
  }
  // The same path that was refused inside the block is accepted here, which shows that the query
  // was removed again.
  EXPECT_FALSE(MFileSpecWin::IsFileOnReadOnlyDrive(refused));
}

TEST(PathTexts, WindowsSeparatorsBecomeNative) {
  // Only the separators change. The drive letter stays in the text, and a trailing separator is
  // kept as a slash.
  EXPECT_EQ(SpecUtf8(PathWithNativeSeparators(u"D:\\work\\mux_data\\")), "D:/work/mux_data/");
  EXPECT_EQ(SpecUtf8(PathWithNativeSeparators(u"/data/a b")), "/data/a b");
  EXPECT_EQ(SpecUtf8(PathWithNativeSeparators(nullptr)), "");
}

TEST(MFileSpecWin, ReadOnlyMountsWhereThereAreAny) {
  // Any read-only mount of this machine must be seen as one.
  std::ifstream mounts("/proc/self/mounts");
  // A line of this table starts with device, mount point, type and options. The remaining fields
  // are read away with getline so that the next pass starts on a new line.
  std::string device, point, type, options;
  int checked = 0;
  while (mounts >> device >> point >> type >> options) {
    std::string rest;
    std::getline(mounts, rest);
    // The options are a comma-separated list in which "ro" comes first, so both "ro" alone and
    // "ro," at the start are accepted. Searching anywhere would also hit options that merely
    // contain these letters.
    if (options.rfind("ro,", 0) != 0 && options != "ro") continue;
    struct statvfs vfs {};
    // The volume is asked again because a later mount can cover the same point with a writable
    // one. Points that cannot be queried are passed over too, such as those whose names hold
    // spaces, which the table writes as octal escapes.
    if (::statvfs(point.c_str(), &vfs) != 0 || !(vfs.f_flag & ST_RDONLY)) continue;
    EXPECT_TRUE(MFileSpecWin::IsDriveReadOnly(MString::FromUtf8(point), false)) << point;
    ++checked;
  }
  // Without this the test would pass on a machine where nothing was checked.
  if (checked == 0) GTEST_SKIP() << "no read-only mount on this machine";
}

TEST(MDirectory, ExistsOnDiskLeavesTheCurrentFolder) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  WriteAll(folder.File("file"), "x");
  // The current folder belongs to the whole process. It is compared at the end because a check
  // that entered the folder to see whether it exists would disturb all other code using relative
  // paths.
  const std::string before = std::filesystem::current_path();
  EXPECT_TRUE(MDirectory::ExistsOnDisk(MString::FromUtf8(folder.Path())));
  EXPECT_TRUE(MDirectory(MString::FromUtf8(folder.Path())).ExistsOnDisk());
  EXPECT_FALSE(MDirectory::ExistsOnDisk(folder.Wide("file")));
  EXPECT_FALSE(MDirectory::ExistsOnDisk(folder.Wide("missing")));
  // An empty path is not taken to mean the current folder.
  EXPECT_FALSE(MDirectory::ExistsOnDisk(u""));
  EXPECT_EQ(std::string(std::filesystem::current_path()), before);

  MDirectory directory(MString::FromUtf8(folder.Path()));
  // False here means that nothing was created, since the folder is already there.
  EXPECT_FALSE(directory.CreateNew());
  EXPECT_EQ(directory.GetPath(), MString::FromUtf8(folder.Path()));
  EXPECT_EQ(MString(static_cast<const char16_t*>(directory)), directory.GetPath());
}

TEST(MDirectory, FreeSpaceInKilobytes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(folder.Path().c_str(), &vfs), 0);
  // f_bavail counts blocks free to ordinary users, in units of f_frsize bytes. With 1000 blocks of
  // 4096 bytes the result is 4000 kilobytes. The cast comes before the product so that it is
  // computed in 64 bits.
  const int64_t expected = static_cast<int64_t>(vfs.f_bavail) * vfs.f_frsize / 1024;
  const int64_t reported = MDirectory(MString::FromUtf8(folder.Path())).GetDiskFreeSpaceW();
  // Other processes write meanwhile: within a few megabytes.
  EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(expected), 65536.0);
  // A folder still to be made is on its parent's volume.
  const int64_t unmade = MDirectory(folder.Wide("to/be/made")).GetDiskFreeSpaceW();
  EXPECT_NEAR(static_cast<double>(unmade), static_cast<double>(expected), 65536.0);
  EXPECT_EQ(MDirectory(u"/proc").GetDiskFreeSpaceW(), 0);
}

TEST(DeleteDirectory, RemovesTheTreeButNothingALinkPointsTo) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string outside = folder.File("outside");
  const std::string tree = folder.File("tree");
  std::filesystem::create_directories(outside + "/keep");
  WriteAll(outside + "/keep/precious.txt", "precious");
  WriteAll(outside + "/file.txt", "file");
  // The tree holds what a careless removal trips over: nested folders, a hidden file, links to a
  // folder and to a file, and a dangling link. If one of them were left behind, its parent would
  // not be empty and could not be removed.
  std::filesystem::create_directories(tree + "/a/b/c");
  WriteAll(tree + "/top.txt", "1");
  WriteAll(tree + "/a/b/c/deep.txt", "2");
  WriteAll(tree + "/a/.hidden", "3");
  ASSERT_EQ(::symlink(outside.c_str(), (tree + "/a/link-to-folder").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/file.txt").c_str(), (tree + "/link-to-file").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent", (tree + "/a/b/dangling").c_str()), 0);

  MessageLog log;
  // Trailing separators on the given path do no harm.
  EXPECT_EQ(DeleteDirectory(MString::FromUtf8(tree + "//")), 0);
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(log.messages.empty());
  // The two link targets lie outside the tree. Their contents are read back, since following the
  // folder link would have emptied "outside".
  EXPECT_EQ(filetest::ReadAll(outside + "/keep/precious.txt"), "precious");
  EXPECT_EQ(filetest::ReadAll(outside + "/file.txt"), "file");
}

TEST(DeleteDirectory, NullMissingAndLinkedPaths) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  // Null is an error, while a missing folder gives 0: there is nothing to remove, and callers need
  // not test for it first.
  EXPECT_EQ(DeleteDirectory(nullptr), -1);
  EXPECT_EQ(DeleteDirectory(folder.Wide("missing")), 0);  // cannot be listed
  // A link given as the folder is not followed.
  std::filesystem::create_directories(folder.File("real"));
  WriteAll(folder.File("real/file"), "x");
  ASSERT_EQ(::symlink(folder.File("real").c_str(), folder.File("link").c_str()), 0);
  // The result is 0 as well, so success does not mean that the folder behind the link is gone.
  EXPECT_EQ(DeleteDirectory(folder.Wide("link")), 0);
  EXPECT_TRUE(Exists(folder.File("real/file")));
}

TEST(DeleteDirectory, StopsAtAFileThatCannotBeDeleted) {
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string tree = folder.File("tree");
  std::filesystem::create_directories(tree + "/sub");
  WriteAll(tree + "/sub/locked", "x");
  // An immutable file resists even the superuser.
  const int fd = ::open((tree + "/sub/locked").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  // The present flags are read first and the immutable bit is added to them, so the others
  // survive. The comma expression sets the bit and then yields whether the change was accepted. It
  // needs a privilege and a file system that knows the flag; otherwise the test is skipped.
  const bool locked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!locked) {
    ::close(fd);
    GTEST_SKIP() << "cannot make a file immutable here";
  }
  MessageLog log;
  EXPECT_EQ(DeleteDirectory(MString::FromUtf8(tree)), -1);
  // The lock is removed before the checks. A failing ASSERT returns at once and would otherwise
  // leave a file behind that cannot be deleted.
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_TRUE(Exists(tree + "/sub/locked"));
  // One message only: the file is named, and the folders that could not be removed because of it
  // are not reported as well.
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "E:" + tree + "/sub/locked could not be deleted");
}

TEST(FileNamesFromText, StayInsideTheirFolderKeepExtensionAndNeverShare) {
  struct Case {
    std::u16string text;
    const char* expectedOrPrefix;  // whole name when kept, else what precedes the digest
    bool changed;
  };
  // Each of these characters takes two bytes in UTF-8, 600 in all, far above the 255 bytes allowed
  // for a file name.
  const std::u16string longText(300, u'\u00e9');
  // A text that can be used as it is keeps its name; one that must be altered also gets a digest.
  // Without it "a/b" and "a\b" would both become "a_b" and collide with the text "a_b" itself.
  // Likewise "..", "." and the empty text all turn into "_". Three dots are an ordinary name and
  // stay.
  const Case cases[] = {
      {u"Main Menu", "Main Menu.mps", false},
      {u"Caf\u00e9 \u65e5\u672c", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.mps", false},
      {u"...", "....mps", false},
      {u"a_b", "a_b.mps", false},
      {u"a/b", "a_b", true},
      {u"a\\b", "a_b", true},
      {u"../../etc/passwd", ".._.._etc_passwd", true},
      {u"..", "_", true},
      {u".", "_", true},
      {u"", "_", true},
      {u"tab\there\n\x7F", "tab_here__", true},
      {u"x~0123abcd", "x~0123abcd", true},  // looks like a digest: gets its own
      {longText, "", true},
  };
  TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  const MString folderText = MString::FromUtf8(folder.Path());
  // The temporary folder may itself be reached through a link, so its resolved path is what the
  // resolved path of each written file is compared with.
  char* resolved = ::realpath(folder.Path().c_str(), nullptr);
  ASSERT_NE(resolved, nullptr);
  const std::string real = resolved;
  std::free(resolved);
  std::set<std::string> seen;
  for (const Case& c : cases) {
    const std::string name = MakeFileNameFromText(c.text.c_str(), u".mps").ToUtf8();
    SCOPED_TRACE(name);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".mps");
    // The set spans all cases, so two different texts that end up with one name fail here,
    // whichever pair it is.
    EXPECT_TRUE(seen.insert(name).second) << "shared by two texts";
    if (!c.changed) {
      EXPECT_EQ(name, c.expectedOrPrefix);
    } else {
      // The tail is 13 bytes: a tilde, eight digest characters and the four of ".mps". For "a/b"
      // the name has 16 bytes, so the prefix is the first 3, "a_b", and the tilde sits at index 3.
      const std::string prefix = name.substr(0, name.size() - 13);
      EXPECT_EQ(name[name.size() - 13], '~');
      // An empty expectation means that the prefix is not compared; the long text uses it because
      // its cut is checked separately below.
      if (*c.expectedOrPrefix) {
        EXPECT_EQ(prefix, c.expectedOrPrefix);
      }
    }
    // Written where it was meant to be, nowhere else.
    const MString path = MakePathFromText(folderText, c.text.c_str(), u".mps");
    WriteAll(path.ToUtf8(), "x");
    char* written = ::realpath(path.ToUtf8().c_str(), nullptr);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::filesystem::path(written).parent_path().string(), real);
    std::free(written);
    EXPECT_TRUE(LiesDirectlyIn(folderText, path));
  }
  // A long name is cut, never in half a character, and keeps its digest.
  const std::string cut = MakeFileNameFromText(longText.c_str()).ToUtf8();
  EXPECT_LE(cut.size(), 255u);
  // Without an extension the tail is 9 bytes, the tilde and the digest. What precedes it consists
  // of two-byte characters, so an odd length would mean that one was cut in half.
  EXPECT_EQ((cut.size() - 9) % 2, 0u);
  EXPECT_EQ(MakePathFromText(folderText, u"Scene 1", u".scn").ToUtf8(), folder.File("Scene 1.scn"));
}

TEST(FileNamesFromText, DeletingChecksTheFolderAndNeverFollowsLinks) {
  TempFolder folder;
  TempFolder elsewhere;
  ASSERT_TRUE(folder.Valid() && elsewhere.Valid());
  WriteAll(elsewhere.File("kept.mps"), "target");
  const MString folderText = MString::FromUtf8(folder.Path());
  const MString link = MakePathFromText(folderText, u"Menu", u".mps");
  ASSERT_EQ(::symlink(elsewhere.File("kept.mps").c_str(), link.ToUtf8().c_str()), 0);
  // The name is removed, not what it points to: the link goes and the file in the other folder
  // stays.
  EXPECT_TRUE(DeleteFileInFolder(folderText, link));
  EXPECT_FALSE(std::filesystem::is_symlink(link.ToUtf8()));
  EXPECT_TRUE(Exists(elsewhere.File("kept.mps")));
  // Outside the folder, or the folder itself: refused, untouched.
  EXPECT_FALSE(DeleteFileInFolder(folderText, elsewhere.Wide("kept.mps")));
  // This path begins with the folder's own text but names its parent, so comparing beginnings
  // would not be enough.
  EXPECT_FALSE(DeleteFileInFolder(folderText, MString::FromUtf8(folder.File(".."))));
  EXPECT_TRUE(Exists(elsewhere.File("kept.mps")));
}

// Both ways of moving: the system's no-replace rename and the fallback for
// file systems without it behave alike.
struct RenameWay {
  const char* name;
  // Returns 0 or an errno value. The last argument receives the message and may be null when the
  // caller does not want it.
  int (*rename)(const char16_t*, const char16_t*, MString*);
};
const RenameWay kRenameWays[] = {{"flag", RenameNoReplace}, {"link", RenameNoReplaceByLink}};

TEST(RenameNoReplace, NeverReplacesAFileOrAnEmptyFolder) {
  for (const RenameWay& way : kRenameWays) {
    SCOPED_TRACE(way.name);
    // Each way gets a fresh folder, so the second does not meet what the first left behind.
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    WriteAll(folder.File("a.tpl"), "mine");
    WriteAll(folder.File("b.tpl"), "theirs");
    std::filesystem::create_directories(folder.File("dir/inner"));
    std::filesystem::create_directories(folder.File("empty"));
    struct Case {
      const char* from;
      const char* to;
      int expected;
    };
    // Every case must fail and change nothing, which is why "a.tpl" can be the source more than
    // once. The expected codes are the same for both ways, so a caller need not know which one
    // ran.
    const Case cases[] = {
        {"a.tpl", "b.tpl", EEXIST},    // a file onto a file
        {"dir", "empty", EEXIST},      // plain rename would replace an empty folder
        {"a.tpl", "empty", EEXIST},    // a file onto a folder
        {"missing", "c.tpl", ENOENT},  // nothing to move
    };
    for (const Case& c : cases) {
      MString error;
      EXPECT_EQ(way.rename(folder.Wide(c.from), folder.Wide(c.to), &error), c.expected) << c.from;
      // The message names both full paths and ends with the system's text for the returned code,
      // so code and message cannot disagree.
      EXPECT_EQ(SpecUtf8(error), "Cannot move " + folder.File(c.from) + " to " + folder.File(c.to) + ": " +
                                     std::strerror(c.expected));
    }
    // Checked after all the cases: the source is still in place, the target keeps its contents,
    // the folder tree is whole, and the failed move of a missing file created nothing.
    EXPECT_EQ(filetest::ReadAll(folder.File("a.tpl")), "mine");
    EXPECT_EQ(filetest::ReadAll(folder.File("b.tpl")), "theirs");
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("dir/inner")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("empty")));
    EXPECT_FALSE(Exists(folder.File("c.tpl")));
  }
}

TEST(RenameNoReplace, MovesFilesFoldersAndLinksAcrossFolders) {
  for (const RenameWay& way : kRenameWays) {
    SCOPED_TRACE(way.name);
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::filesystem::create_directories(folder.File("from/tree"));
    std::filesystem::create_directories(folder.File("to"));
    WriteAll(folder.File("from/a.tpl"), "file");
    WriteAll(folder.File("from/tree/b.tpl"), "inside");
    WriteAll(folder.File("target"), "target");
    ASSERT_EQ(::symlink(folder.File("target").c_str(), folder.File("from/link").c_str()), 0);
    for (const char* name : {"a.tpl", "tree", "link"}) {
      const std::string from = std::string("from/") + name;
      const std::string to = std::string("to/") + name;
      // Files, whole folders and links go through the same call, and the parent folder changes
      // with the move.
      EXPECT_EQ(way.rename(folder.Wide(from), folder.Wide(to), nullptr), 0) << name;
      EXPECT_FALSE(Exists(folder.File(from))) << name;
    }
    EXPECT_EQ(filetest::ReadAll(folder.File("to/a.tpl")), "file");
    EXPECT_EQ(filetest::ReadAll(folder.File("to/tree/b.tpl")), "inside");
    // The link itself was moved, not a copy of what it points to, and its target is still there
    // with its old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("to/link")));
    EXPECT_EQ(filetest::ReadAll(folder.File("target")), "target");
  }
}

}  // namespace

TEST(FileNamesFromText, LiesInsideJudgesTheResolvedPath) {
  TempFolder folder;
  TempFolder elsewhere;
  ASSERT_TRUE(folder.Valid() && elsewhere.Valid());
  ASSERT_EQ(::mkdir(folder.File("video").c_str(), 0700), 0);
  // A link inside the folder whose target is outside: the text of a path through it looks
  // harmless, and only resolving it shows that it leaves.
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), folder.File("out").c_str()), 0);
  const std::string top = folder.Path();
  // What counts is where the path ends, not the steps on the way: leaving by ".." and returning
  // through the folder's own name is inside, while "video/../../etc/passwd" ends beside the
  // folder. The folder itself, also when written as "video/..", is not inside itself. Files that
  // do not exist yet are judged too, so the check can come before the first write. Relative paths
  // are refused.
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {top + "/video/a.m2v", true},  // not there yet
      {top + "/video/../b.m2v", true},
      {top + "/video/./sub/c.m2v", true},
      {top + "/video/../../etc/passwd", false},
      {top + "/../" + std::filesystem::path(top).filename().string() + "/x", true},
      {top + "/out/x", false},  // through a link that leaves
      {top, false},
      {top + "/video/..", false},
      {"/etc/passwd", false},
      {"video/a.m2v", false},  // relative
  };
  const MString folderText = MString::FromUtf8(top);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LiesInside(folderText, MString::FromUtf8(c.path)), c.inside);
  }
}
