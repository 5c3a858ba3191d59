// The input file list: the folder scan's bytes judged by head, tail and
// iconv, its figures against find's sizes, its reading by the layout
// library; the parser's summary and whole-list reads and its hooks; the
// tree writer read back by the parser; and the scan's handling of the
// current folder and of names a list line cannot hold.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "BoundedWait.h"
#include "FileListParser.h"
#include "FileTestSupport.h"
#include "InputFileListFormat.h"
#include "InputFileListWriter.h"
#include "ListJudges.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "OutsideJudge.h"
#include "Sectorist.h"

namespace {

using ListLines = std::vector<std::string>;

using layouttest::CommandOutput;
const auto Entry = layouttest::EntryText;

std::string Quoted(const std::string& path) { return layouttest::ShellQuoted(path); }
// The 25 is a position counted from one: the list's 8-bit header fills bytes 1 to 24, so the
// UTF-16 text for iconv starts at byte 25.
ListLines IconvLines(const std::string& list) { return layouttest::IconvLinesFrom(list, 25); }

void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }
// The file is created empty and then stretched to its size, so no data is written and even a 5 GiB
// file takes next to no disk space.
void MakeFile(const std::string& path, off_t size) {
  filetest::WriteAll(path, "");
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

// The layer-0 figure of a scan computed from find's listing of the tree.
int64_t Layer0FromFind(const std::string& root) {
  // -mindepth 1 leaves out the root itself, which has no line in a scanned list. %s is the size in
  // bytes and %y the type letter, so names, which could hold blanks, never reach the parsing
  // below.
  std::istringstream text(CommandOutput("find " + Quoted(root) + " -mindepth 1 -printf '%s %y\\n'"));
  int64_t kilobytes = 0, entries = 0, folders = 0;
  int64_t size;
  char kind;
  while (text >> size >> kind) {
    if (kind == 'd') {
      ++folders;
      // A folder takes three list lines: its own, its "." and its "..".
      entries += 3;
    } else {
      // Sizes round up to whole 2048-byte sectors and are then told in kilobytes: 1 byte gives 2,
      // 3000 bytes give 4, and an empty file gives 0.
      kilobytes += (size + 2047) / 2048 * 2;
      ++entries;
    }
  }
  // Integer division drops the last term below ten entries. Two folders and two files of 1 and
  // 3000 bytes make 8 entries and 6 kilobytes: 512 + 6 + 16 + 0 = 534.
  return 512 + kilobytes + 2 * entries + entries / 10;
}

// Default-page errors, as text.
class DefaultPageErrors : public LListener {
 public:
  DefaultPageErrors() { CMessageAction::GetMessageAction()->AddListener(this); }
  // Leaving the broadcasters here keeps the message action, which outlives a test's listener, from
  // calling an object already gone.
  ~DefaultPageErrors() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    // Messages without a record or a text are passed over, as are those of any kind but the error
    // of window type 0. Tests compare the whole list of errors, so an unrelated message let
    // through here would fail them.
    if (info && info->text && message == UserMessageId(CMessageAction::GetWindowType(0), kMessageKindError)) {
      errors.push_back(MString(info->text).ToUtf8());
      // The callback runs inside the delivery of the message, after the text is stored, so a test
      // can look at the state of the process while the reporting code is still at work.
      if (onError) onError();
    }
    return true;
  }
  ListLines errors;
  std::function<void()> onError;
};

// One tree and what is expected of it. The tree is made under the root passed to make; lines gives
// the entry lines without the summary, which the test appends as the last line.
struct ScanCase {
  const char* name;
  std::function<void(const std::string&)> make;
  std::function<ListLines(const std::string&)> lines;
  std::string summary;
  int32_t parsedLayer0;  // the whole-list parse: without the 512
};

TEST(PcFileList, FolderScanCases) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/iconv"), "iconv");
  // The figures differ by 512 between summary and parse: one byte is 2 kilobytes plus 2 for its
  // line, so 516 against 4. The 5 GiB case passes the 32-bit range of byte counts, where the size
  // would wrap to 1 GiB; it gives 5242880 + 2 = 5242882, and 5243394 with the 512. Its off_t cast
  // comes before the shift, as 5 << 30 does not fit an int.
  const ScanCase cases[] = {
      {"empty root", [](const std::string&) {}, [](const std::string&) { return ListLines{}; },
       "#SINGLE 512 0 0 0", 0},
      {"one byte", [](const std::string& r) { MakeFile(r + "/a.txt", 1); },
       [](const std::string& r) { return ListLines{Entry('f', r + "/a.txt", "\\a.txt")}; },
       "#SINGLE 516 0 0 1", 4},
      {"subfolders first, each with its subtree",
       [](const std::string& r) {
         // The root's file is made before the folder, yet is expected last, so the order of the
         // list cannot come from the order of creation.
         MakeFile(r + "/c.txt", 3000);
         MakeFolder(r + "/A");
         MakeFile(r + "/A/b.txt", 1);
         MakeFolder(r + "/A/D");
       },
       [](const std::string& r) {
         return ListLines{Entry('d', r + "/A", "\\A"),
                          Entry('d', r + "/A/.", "\\A\\."),
                          Entry('d', r + "/A/..", "\\A\\.."),
                          Entry('d', r + "/A/D", "\\A\\D"),
                          Entry('d', r + "/A/D/.", "\\A\\D\\."),
                          Entry('d', r + "/A/D/..", "\\A\\D\\.."),
                          Entry('f', r + "/A/b.txt", "\\A\\b.txt"),
                          Entry('f', r + "/c.txt", "\\c.txt")};
       },
       // 2 + 4 kilobytes of files, 2 for each of the 8 lines, 8 / 10.
       "#SINGLE 534 0 6 2", 22},
      {"5 GiB sparse file", [](const std::string& r) { MakeFile(r + "/big.bin", off_t(5) << 30); },
       [](const std::string& r) { return ListLines{Entry('f', r + "/big.bin", "\\big.bin")}; },
       "#SINGLE 5243394 0 0 1", 5242882},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::TempFolder folder;
    const std::string root = folder.File("root");
    MakeFolder(root);
    c.make(root);
    // The list lies beside the root and not in it; inside, it could turn up among the scanned
    // files and change the figures.
    const std::string list = folder.File("input_fslist.lst");
    // The root ends in a slash here and has none in the other tests; the expected source paths
    // hold a single slash either way.
    InputFileListWriter writer(MString::FromUtf8(root + "/"));
    ASSERT_TRUE(writer.Write(MString::FromUtf8(list)));
    EXPECT_EQ(CommandOutput("head -c 24 " + Quoted(list)), "# DVD_INPUT_FSLIST 0200\n");
    ListLines expected = c.lines(root);
    expected.push_back(c.summary);
    EXPECT_EQ(IconvLines(list), expected);
    // The writer's own figure includes the 512, unlike the parser's below.
    EXPECT_EQ(writer.GetLayer0Size(), Layer0FromFind(root));
    CFileListParser parser(MString::FromUtf8(list));
    EXPECT_EQ(parser.Parse(), c.parsedLayer0);
    // After a Parse the getter gives the parsed figure and no longer the summary's: 4 and not 516
    // for the one-byte file.
    EXPECT_EQ(parser.GetLayer0Size(), c.parsedLayer0);
  }
}

// The scanned list under the format list's header is read by the layout
// library, every file and folder found.
TEST(PcFileList, LayoutLibraryReadsTheScannedList) {
  filetest::TempFolder folder;
  const std::string root = folder.File("pc");
  MakeFolder(root);
  MakeFolder(root + "/docs");
  MakeFolder(root + "/docs/deep");
  MakeFile(root + "/docs/deep/x.pdf", 70000);
  MakeFile(root + "/docs/readme.txt", 10);
  MakeFile(root + "/setup.exe", 5000);
  InputFileListWriter writer(MString::FromUtf8(root));
  ASSERT_TRUE(writer.Write(folder.Wide("input_fslist.lst")));
  const std::string bytes = filetest::ReadAll(folder.File("input_fslist.lst"));
  // Both kinds of list share the form of their lines, so changing the header is enough. Exactly 24
  // bytes must go: one more or less would shift the UTF-16 text that follows by a byte and garble
  // it.
  filetest::WriteAll(folder.File("format.lst"), "# DVD_FORMAT_FSLIST 0200\n" + bytes.substr(24));
  Sectorist layout(7, 0, 0);
  ASSERT_EQ(layout.CreateRootDirBox(0), 0);
  ASSERT_EQ(layout.ReadInputList(folder.Wide("format.lst"), 0), 0);
  for (const char16_t* file : {u"\\docs\\deep\\x.pdf", u"\\docs\\readme.txt", u"\\setup.exe"})
    EXPECT_NE(layout.FindFileBoxByPath(MString(file)), nullptr) << MString(file).ToUtf8();
  // The list holds six folder lines, three each for docs and deep; a count of 3 shows that the "."
  // and ".." lines add no directories.
  EXPECT_EQ(layout.GetDirList().size(), 3u);  // the root, docs and deep
}

// Writes list bytes: an optional 8-bit header, then UTF-16LE lines.
void WriteList(const std::string& path, const ListLines& lines, bool header = true) {
  // Without the header the UTF-16 text starts at byte 0, which is what marks a version-100 list.
  std::string bytes = header ? InputFileList::kHeader : "";
  for (const std::string& line : lines)
    InputFileList::AppendUtf16le(bytes, MString::FromUtf8(line + "\n").view());
  filetest::WriteAll(path, bytes);
}

// Records the hooks' calls; the entries it keeps stand for tree items.
class HookRecorder : public CFileListParser {
 public:
  using CFileListParser::CFileListParser;
  ListLines calls;
  // Parents are handed to the parser as bare pointers to these entries. Each entry is held through
  // its own unique_ptr, so its address stays valid when the vector grows.
  std::vector<std::unique_ptr<FileListItem>> items;

 protected:
  // The entries kept so far are searched by disc path, whatever the current item is; the base
  // class decides only when none matches.
  TreeItem FindParentFrom(const MString& folder, TreeItem current) override {
    for (auto& item : items)
      if (item->discPath == folder) return item.get();
    return FindParent(folder, current);
  }
  TreeItem AddDirectory(std::unique_ptr<FileListItem> entry, TreeItem parent) override {
    return Keep("dir", std::move(entry), parent);
  }
  TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem parent) override {
    return Keep("file", std::move(entry), parent);
  }

 private:
  TreeItem Keep(const char* hook, std::unique_ptr<FileListItem> entry, TreeItem parent) {
    const std::string under = parent ? static_cast<FileListItem*>(parent)->discPath.ToUtf8() : "-";
    // The text is made before the entry is moved into items, since the pointer is null after the
    // move. A call reads like "file \D\b in \D 2 break": hook, disc path, parent ("-" for none),
    // kilobytes, and the mark of a layer break.
    calls.push_back(std::string(hook) + " " + entry->discPath.ToUtf8() + " in " + under + " " +
                    std::to_string(entry->size) + (entry->layerBreak ? " break" : ""));
    items.push_back(std::move(entry));
    return items.back().get();
  }
};

TEST(PcFileList, ParserReadsTheWholeList) {
  filetest::TempFolder folder;
  MakeFile(folder.File("a"), 5000);  // 6 kilobytes
  MakeFile(folder.File("b"), 2048);  // 2
  const std::string a = folder.File("a"), b = folder.File("b");
  const std::string list = folder.File("list.lst");
  // The source path is spelled with backslashes only. The 6 kilobytes expected for \D\a2 show that
  // the parser still finds the file on disk.
  std::string backslashed = a;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  // Each odd line has its own outcome: the comment is skipped, the missing file neither counts nor
  // reaches a hook, the "b" line starts layer 1, and the unknown kind "x" arrives as a file of
  // size 0 although its source has 5000 bytes.
  WriteList(list, {Entry('d', folder.Path(), "\\D"), Entry('d', folder.Path() + "/.", "\\D\\."),
                   Entry('d', folder.Path() + "/..", "\\D\\.."), "# a comment", Entry('f', a, "/D/a"),
                   Entry('f', folder.File("gone"), "\\D\\gone"), Entry('b', b, "\\D\\b"),
                   Entry('f', backslashed, "\\D\\a2"), Entry('x', a, "\\odd")});
  HookRecorder parser(MString::FromUtf8(list));
  // No summary line: the whole list, without the 512.
  EXPECT_EQ(parser.GetTotalSize(), 6 + 2 + 6 + 2 * 7 + 7 / 10);
  EXPECT_TRUE(parser.IsParsed());
  // Layer 0 holds the one file before the break, 6 kilobytes, and the cost of all 7 lines. Layer 1
  // holds only file data from the break on: 2 for b and 6 for a2.
  EXPECT_EQ(parser.GetLayer0Size(), 6 + 2 * 7);
  EXPECT_EQ(parser.GetLayer1Size(), 8);
  // The "." and ".." lines count as folder entries though no hook is called for them, so one
  // folder gives 3. The 4 files are a, b, a2 and odd.
  EXPECT_EQ(parser.GetFolderEntries(), 3);
  EXPECT_EQ(parser.GetFileEntries(), 4);
  EXPECT_EQ(parser.calls, (ListLines{"dir \\D in - 0", "file \\D\\a in \\D 6", "file \\D\\b in \\D 2 break",
                                     "file \\D\\a2 in \\D 6", "file \\odd in - 0"}));
  // Forward slashes read as backslashes, in both paths.
  EXPECT_EQ(parser.items[1]->sourcePath.ToUtf8().find('/'), std::string::npos);
  EXPECT_EQ(parser.items[1]->name.ToUtf8(), "a");
  EXPECT_EQ(parser.items[1]->attributes.ToUtf8(), "0  0000000000000000  ");
}

TEST(PcFileList, ParserSummaryAndVersions) {
  filetest::TempFolder folder;
  const std::string list = folder.File("list.lst");
  // Sources that do not exist: the summary alone is read.
  WriteList(list, {Entry('f', "/nowhere/a", "\\a"), "#DUAL 900 300 0 1"});
  CFileListParser parser(MString::FromUtf8(list));
  EXPECT_EQ(parser.GetTotalSize(), 1200);
  EXPECT_EQ(parser.GetLayer0Size(), 900);
  EXPECT_EQ(parser.GetLayer1Size(), 300);
  // The getters were content with the summary line, so no whole-list parse has taken place; the
  // missing source would have made its figures differ.
  EXPECT_FALSE(parser.IsParsed());
  // Read afresh on every call.
  WriteList(list, {"#SINGLE 700"});
  EXPECT_EQ(parser.GetLayer0Size(), 700);
  EXPECT_EQ(parser.GetLayer1Size(), 0);  // a missing figure reads as 0
  // Version 100: UTF-16 from byte 0.
  MakeFile(folder.File("a"), 1);
  WriteList(list, {Entry('f', folder.File("a"), "\\a")}, false);
  EXPECT_EQ(InputFileList::GetVersion(MString::FromUtf8(list)), 100);
  CFileListParser old(MString::FromUtf8(list));
  // One byte rounds up to 2 kilobytes, and its single line adds 2.
  EXPECT_EQ(old.Parse(), 2 + 2);
  EXPECT_EQ(old.GetFileEntries(), 1);
  WriteList(list, {});
  EXPECT_EQ(InputFileList::GetVersion(MString::FromUtf8(list)), 200);
  // A tab serves as the separator, text after the number is ignored, and the leading zero does not
  // make it octal, which would give 192.
  filetest::WriteAll(list, "# DVD_INPUT_FSLIST\t0300 x\n");
  EXPECT_EQ(InputFileList::GetVersion(MString::FromUtf8(list)), 300);
  filetest::WriteAll(list, "");
  EXPECT_EQ(InputFileList::GetVersion(MString::FromUtf8(list)), -2);
  // The listener starts only now, so the exact comparison below covers the missing file alone. An
  // empty list gives -2 and a missing one -1.
  DefaultPageErrors page;
  EXPECT_EQ(InputFileList::GetVersion(folder.Wide("missing.lst")), -1);
  EXPECT_EQ(page.errors, ListLines{"GetVersion: Open file " + folder.File("missing.lst") + " failed"});
}

TEST(PcFileList, MissingListThrowsAndKeepsTheFigures) {
  filetest::TempFolder folder;
  CFileListParser parser(folder.Wide("input_fslist.lst"));
  // Each way into the list gets its own turn, because the first exception ends the try block;
  // three calls in a row would test only the first.
  for (int call = 0; call < 3; ++call) {
    try {
      if (call == 0) parser.GetLayer0Size();
      if (call == 1) parser.Parse();
      if (call == 2) parser.ReadSummaryLine();
      ADD_FAILURE() << "no exception from call " << call;
    } catch (const CFileListException& error) {
      EXPECT_EQ(error.GetPath(), folder.Wide("input_fslist.lst"));
      EXPECT_EQ(error.GetCause(), ENOENT);
    }
  }
  // A Parse that throws must not count as done, or the getters would answer from figures never
  // read. The same parser then reads the list as soon as it exists.
  EXPECT_FALSE(parser.IsParsed());
  WriteList(folder.File("input_fslist.lst"), {"#SINGLE 514 0 0 1"});
  EXPECT_EQ(parser.GetLayer0Size(), 514);
}

// A small ordered tree over parsed entries, for the tree writer.
class EntryTree : public IFileListTree {
 public:
  struct Node {
    FileListItem entry;
    std::vector<Node> children;
    bool marked = false;
  };
  std::vector<Node> roots;

  Item FirstRoot() const override { return roots.empty() ? nullptr : &roots[0]; }
  Item FirstChild(Item item) const override {
    const Node* node = static_cast<const Node*>(item);
    return node->children.empty() ? nullptr : &node->children[0];
  }
  Item NextSibling(Item item) const override {
    const Node* node = static_cast<const Node*>(item);
    const std::vector<Node>& siblings = Siblings(node);
    // The node's distance from the start of its level is its index. The last sibling gives null,
    // as an empty level does in FirstRoot and FirstChild.
    const size_t next = static_cast<size_t>(node - siblings.data()) + 1;
    return next < siblings.size() ? &siblings[next] : nullptr;
  }
  const FileListItem& EntryOf(Item item) const override { return static_cast<const Node*>(item)->entry; }
  bool IsMarked(Item item) const override { return static_cast<const Node*>(item)->marked; }

 private:
  // The node must belong to this tree, since the result of the search is dereferenced.
  const std::vector<Node>& Siblings(const Node* node) const {
    if (!roots.empty() && node >= &roots.front() && node <= &roots.back()) return roots;
    return *FindSiblings(roots, node);
  }
  static const std::vector<Node>* FindSiblings(const std::vector<Node>& level, const Node* node) {
    for (const Node& n : level) {
      // The test for empty comes first because front and back of an empty vector are undefined.
      if (!n.children.empty() && node >= &n.children.front() && node <= &n.children.back())
        return &n.children;
      if (const auto* found = FindSiblings(n.children, node)) return found;
    }
    return nullptr;
  }
};

// Builds the tree from the hooks of a parse, as the dual-layer editor does.
class TreeBuildingParser : public CFileListParser {
 public:
  using CFileListParser::CFileListParser;
  EntryTree tree;

 protected:
  // The search starts at the roots each time and ignores the current item. A folder not in the
  // tree gives null, which Add takes to mean the top level.
  TreeItem FindParentFrom(const MString& folder, TreeItem) override { return Find(tree.roots, folder); }
  TreeItem AddDirectory(std::unique_ptr<FileListItem> entry, TreeItem parent) override {
    return Add(std::move(entry), parent);
  }
  TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem parent) override {
    return Add(std::move(entry), parent);
  }

 private:
  static EntryTree::Node* Find(std::vector<EntryTree::Node>& level, const MString& disc) {
    for (EntryTree::Node& node : level) {
      if (node.entry.discPath == disc) return &node;
      if (EntryTree::Node* found = Find(node.children, disc)) return found;
    }
    return nullptr;
  }
  TreeItem Add(std::unique_ptr<FileListItem> entry, TreeItem parent) {
    auto& level = parent ? static_cast<EntryTree::Node*>(parent)->children : tree.roots;
    level.reserve(16);  // the test's trees are small: no reallocation moves a node
    // The node gets a copy, and the parsed entry is freed when Add returns. The layer break
    // becomes the node's mark, which is how a written break shows up again in the second parse.
    level.push_back({*entry, {}, entry->layerBreak});
    return &level.back();
  }
};

TEST(PcFileList, TreeWriterRoundTrip) {
  filetest::TempFolder folder;
  const std::string root = folder.File("pc");
  MakeFolder(root);
  MakeFolder(root + "/A");
  MakeFolder(root + "/A/B");
  MakeFile(root + "/A/B/deep.bin", 9000);
  MakeFile(root + "/A/one.bin", 100);
  MakeFile(root + "/top.bin", 4096);
  const MString list = folder.Wide("input_fslist.lst");
  ASSERT_TRUE(InputFileListWriter(MString::FromUtf8(root)).Write(list));
  TreeBuildingParser reader(list);
  const int32_t parsed = reader.Parse();
  ASSERT_EQ(reader.tree.roots.size(), 2u);  // A and top.bin
  // Mark the file deep in A\B as the first of layer 1 and write the tree.
  EntryTree::Node& deep = reader.tree.roots[0].children[0].children[0];
  ASSERT_EQ(deep.entry.name.ToUtf8(), "deep.bin");
  deep.marked = true;
  // The reader writes over the very list it was read from; its tree is already in memory.
  ASSERT_TRUE(reader.WriteFileList(reader.tree));
  const std::string bytes = filetest::ReadAll(folder.File("input_fslist.lst"));
  EXPECT_EQ(bytes.substr(0, 24), "# DVD_INPUT_FSLIST 0200\n");
  const ListLines lines = IconvLines(folder.File("input_fslist.lst"));
  ASSERT_FALSE(lines.empty());
  // The walk meets deep.bin first, so every file is on layer 1: deep.bin
  // (10), one.bin (2) and top.bin (4).
  EXPECT_EQ(lines.back(), "#DUAL " + std::to_string(512 + 2 * 9) + " 16 6 3");
  TreeBuildingParser again(list);
  // Parse returns both layers together: 18 on layer 0 and 16 on layer 1 make the same 34 as before
  // the mark moved the files.
  EXPECT_EQ(again.Parse(), parsed);
  EXPECT_EQ(again.GetLayer1Size(), 16);
  EXPECT_EQ(again.GetFolderEntries(), 6);
  EXPECT_EQ(again.GetFileEntries(), 3);
  ASSERT_EQ(again.tree.roots.size(), 2u);
  EXPECT_TRUE(again.tree.roots[0].children[0].children[0].marked);
}

// The scan never changes the current folder (checked from a second thread
// while it reports a name it leaves out), and names a list line cannot
// hold are reported and left out.
TEST(PcFileList, ScanKeepsTheCurrentFolderAndLeavesOutUnlistableNames) {
  filetest::TempFolder folder;
  const std::string root = folder.File("pc");
  MakeFolder(root);
  // Paths stand between quotes on a line, backslashes separate their parts and a line feed ends
  // the line, so none of these names could be read back.
  for (const char* name : {"quote\"d", "back\\slash", "line\nfeed"}) MakeFile(root + "/" + name, 1);
  MakeFolder(root + "/bad\"folder");
  // The name of this file is harmless, but it lies under a folder that is left out. Only the
  // folder is reported, which keeps the number of errors at 4.
  MakeFile(root + "/bad\"folder/inside", 1);
  MakeFile(root + "/fine", 1);
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<std::filesystem::path> seen;
  DefaultPageErrors page;
  page.onError = [&] {
    std::thread checker([&] { seen.push_back(std::filesystem::current_path()); });
    // Joining here holds the scan at the point of the report while the other thread looks, and it
    // keeps two threads from writing to seen at once. The current folder belongs to the whole
    // process, so the second thread would see a change made by the scan.
    checker.join();
  };
  ASSERT_TRUE(InputFileListWriter(MString::FromUtf8(root)).Write(folder.Wide("input_fslist.lst")));
  EXPECT_EQ(std::filesystem::current_path(), before);
  // Without this count, a callback that never ran would leave seen empty and the loop below would
  // pass without checking anything.
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& path : seen) EXPECT_EQ(path, before);
  ListLines reported = page.errors;
  // The order in which a directory gives its names is not fixed, so the reports are sorted before
  // the comparison.
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported,
            (ListLines{root + "/back\\slash cannot be listed", root + "/bad\"folder cannot be listed",
                       root + "/line\nfeed cannot be listed", root + "/quote\"d cannot be listed"}));
  EXPECT_EQ(IconvLines(folder.File("input_fslist.lst")),
            (ListLines{Entry('f', root + "/fine", "\\fine"), "#SINGLE 516 0 0 1"}));
}

// A writer that cannot read its root or make its list keeps the old list.
TEST(PcFileList, FailedScanKeepsThePreviousList) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("input_fslist.lst"), "old");
  DefaultPageErrors page;
  // This call names the old list itself, so a writer that emptied its target before finding the
  // root missing would fail the check of "old". The second call has a good root but a list folder
  // that does not exist.
  EXPECT_FALSE(InputFileListWriter(folder.Wide("missing")).Write(folder.Wide("input_fslist.lst")));
  EXPECT_FALSE(InputFileListWriter(MString::FromUtf8(folder.Path())).Write(folder.Wide("no/such/list.lst")));
  EXPECT_EQ(filetest::ReadAll(folder.File("input_fslist.lst")), "old");
  // Both failures are told by the return value alone.
  EXPECT_TRUE(page.errors.empty());
}

}  // namespace
