// The path rows: a path imported from a folder is read relative to it,
// and refused when it is absolute or leads out of it; an imported info
// file of a multi-part file has its parts named in the folder; a value the
// object does not keep is reported by each row's rule; while exporting
// with the export's file-path list, a listed path is written as its
// archive path.
#include "FilepathPropertyEntry.h"

#include "ApplicationEntryKinds.h"

#include "dmTestProject.h"

#include "ExportFilePathList.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {

// The three ids run from 1 to 3 and index the holder's arrays directly, so a new property needs a
// longer array and a new upper bound in the checks.
constexpr uint32_t kHolderFileId = 1;
constexpr uint32_t kHolderFolderId = 2;
constexpr uint32_t kHolderOutputId = 3;

// An object with a file ('path'), a folder ('dir ') and an output file
// ('save') property, which keeps, refuses or changes what it is given.
class PathHolder : public CPropertyObject {
 public:
  // kAll stores the value as given. kNothing answers false and leaves the old value. kChanged
  // answers true but stores the value with "/" added, so "new" is read back as "new/".
  enum class Keeps { kAll, kNothing, kChanged };

  // This name appears in the failure messages that the import test compares word for word.
  MString GetObjectName() override { return u"Path Holder"; }
  bool GetPropertyName(uint32_t id, MString& name) const override {
    const char16_t* names[] = {u"", u"File", u"Folder", u"Output"};
    // The range is checked before the array is read; id 0 is refused although slot 0 exists.
    if (id < kHolderFileId || id > kHolderOutputId) return false;
    name = names[id];
    return true;
  }
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id < kHolderFileId || id > kHolderOutputId) return false;
    *static_cast<MString*>(value) = values[id];
    return true;
  }
  // A refusal is told by the return value, a change only by reading the value back. The rows under
  // test differ in which of the two they report.
  bool SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id < kHolderFileId || id > kHolderOutputId || keeps == Keeps::kNothing) return false;
    values[id] = *static_cast<const MString*>(value);
    if (keeps == Keeps::kChanged) values[id] += u"/";
    return true;
  }
  bool CanModify(CPropertyEntry*, uint32_t) override { return true; }
  void AddPropertyEntry(CPropertyEntry* group) override {
    // The order of these calls is the order of the lines File, Folder, Output that the export test
    // expects.
    group->AddEntry(this, kHolderFileId, PropertyKind("path"), false);
    group->AddEntry(this, kHolderFolderId, PropertyKind("dir "), false);
    group->AddEntry(this, kHolderOutputId, PropertyKind("save"), false);
  }

  // Indexed by property id; slot 0 stays unused.
  MString values[4];
  Keeps keeps = Keeps::kAll;
};

// The archive paths of an export, by object and property.
class ArchivePaths : public CExportFilePathList {
 public:
  // Returns true for a listed path even when that path is empty, so "listed as empty" stays
  // distinct from "not listed", where the output is left untouched.
  bool LookupArchivePath(CPropertyObject* object, uint32_t id, MString& path) override {
    const auto found = paths.find({object, id});
    if (found == paths.end()) return false;
    path = found->second.c_str();
    return true;
  }
  std::map<std::pair<CPropertyObject*, uint32_t>, std::u16string> paths;
};

class PathEntry : public ::testing::Test {
 protected:
  // The holder's rows are of the kinds 'path', 'dir ' and 'save', which exist only once the
  // application has registered them.
  void SetUp() override { RegisterApplicationEntryKinds(); }
  void TearDown() override {
    // The import folder and the valid-paste flag are static and would otherwise carry over into
    // the next test.
    CPropertyEntry::SetImportDirectory(u"");
    CPropertyEntry::sValidPaste = true;
    UnregisterApplicationEntryKinds();
  }

  // Pastes "<row>=<value>" into the holder's block, importing or pasting.
  void Paste(const std::u16string& row, const std::u16string& value, bool importing) {
    // Clears what an earlier paste may have left, so the rows of a table do not depend on each
    // other.
    CPropertyEntry::sValidPaste = true;
    // For the row "File" and the value "clip.m2v" this gives a "Holder" line, an opening brace,
    // "File=clip.m2v" behind a tab, and a closing brace.
    std::u16string text = u"Holder\r\n{\r\n\t" + row + u"=" + value + u"\r\n}\r\n";
    CObjectPropertyEntry entry;
    // Exactly one of the two flags is set, because importing reads paths against the folder and
    // reports failures, while pasting does neither.
    entry.SetPasting(!importing);
    entry.SetImporting(importing);
    entry.SetObject(&holder);
    // The rows come from the holder's AddPropertyEntry, so the object is set before they are
    // expanded, and they must exist before the script is read into them.
    entry.ExpandAll();
    entry.PasteScript(text.data(), importing ? kMessageTargetImport : kMessageTargetGeneral);
  }
  // The holder's script text as an export writes it.
  std::u16string Exported(ArchivePaths& list, bool exporting = true) {
    // The list counts as the export's list while this claim lives. Tables call this function
    // repeatedly with a new list, so a claim has to end with its scope or the next one would not
    // be held.
    CScriptExportClaim claim(&list);
    EXPECT_TRUE(claim.IsHeld());
    CObjectPropertyEntry entry;
    entry.SetObject(&holder);
    entry.SetExporting(exporting);
    // Copying is the opposite of exporting here, which lets a row check that a copy ignores a list
    // that is claimed.
    entry.SetCopying(!exporting);
    entry.ExpandAll();
    // One spare character and a '#' filler, cut back below to the end that CopyScript returns.
    std::u16string text(entry.GetScriptLength() + 1, u'#');
    text.resize(size_t(entry.CopyScript(text.data(), text.size(), kMessageTargetExport) - text.data()));
    return text;
  }
  std::string Stored(uint32_t id) const { return holder.values[id].ToUtf8(); }

  // Shared by all rows of a test's table, so the loops set the values they depend on before they
  // paste.
  PathHolder holder;
  filetest::TempFolder folder;
};

TEST_F(PathEntry, ImportedPathsAreReadInsideTheImportFolder) {
  ASSERT_TRUE(folder.Valid());
  const std::string base = folder.Path() + "/import";
  // Creates the import folder along with its subfolder.
  std::filesystem::create_directories(base + "/sub");
  std::filesystem::create_directories(folder.Path() + "/outside");
  // The link lies inside the import folder but points to its neighbour, so "away/clip.m2v" looks
  // harmless as text and leads out only when the link is followed.
  ASSERT_EQ(::symlink((folder.Path() + "/outside").c_str(), (base + "/away").c_str()), 0);
  // A marker and not a path: a row holding it expects the old value and one message.
  const std::string refused = "(refused)";
  const struct {
    const char* what;
    std::u16string importFolder;
    bool importing;
    std::u16string value;
    std::string stored;  // refused: the old value stays, and it is reported
  } rows[] = {
      {"relative", MString::FromUtf8(base).c_str(), true, u"clip.m2v", base + "/clip.m2v"},
      {"written on Windows", MString::FromUtf8(base).c_str(), true, u"sub\\clip.m2v", base + "/sub/clip.m2v"},
      {"through a folder and back", MString::FromUtf8(base).c_str(), true, u"sub/../clip.m2v",
       base + "/sub/../clip.m2v"},
      {"the folder ending in a separator", MString::FromUtf8(base + "/").c_str(), true, u"clip.m2v",
       base + "/clip.m2v"},
      {"empty stays empty", MString::FromUtf8(base).c_str(), true, u"", ""},
      {"no import folder", u"", true, u"clip.m2v", "clip.m2v"},
      {"no import folder, absolute", u"", true, u"/media/clip.m2v", "/media/clip.m2v"},
      {"pasted, not imported", MString::FromUtf8(base).c_str(), false, u"clip.m2v", "clip.m2v"},
      {"absolute", MString::FromUtf8(base).c_str(), true, u"/etc/passwd", refused},
      {"absolute, written on Windows", MString::FromUtf8(base).c_str(), true, u"\\\\server\\share\\clip.m2v",
       refused},
      {"up and out", MString::FromUtf8(base).c_str(), true, u"..\\outside\\clip.m2v", refused},
      {"down, then further up", MString::FromUtf8(base).c_str(), true, u"sub/../../clip.m2v", refused},
      {"through a link that points out", MString::FromUtf8(base).c_str(), true, u"away/clip.m2v", refused},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Made anew in each round, so the messages counted belong to one row.
    dmMessageCapture messages;
    // A value that no row expects to store. It shows a refusal as unchanged, and it shows that an
    // empty import really overwrites the old path.
    holder.values[kHolderFileId] = u"old.m2v";
    // Has to come before the paste, which reads the value against this folder.
    CPropertyEntry::SetImportDirectory(row.importFolder.c_str());
    Paste(u"File", row.value, row.importing);
    if (row.stored == refused) {
      EXPECT_EQ(Stored(kHolderFileId), "old.m2v");
      // The first message is read next, so an empty list must stop the test.
      ASSERT_EQ(messages.messages.size(), 1u);
      // Made up of the object's name, the row's name and the property id, here 1 for the file.
      EXPECT_EQ(messages.messages[0].text, "Class(Path Holder)  Tag(File, 1) failed to paste");
    } else {
      // Backslashes are stored as slashes, but the path is not shortened: "sub/../clip.m2v" keeps
      // its detour after the folder, although it is judged by where it ends up.
      EXPECT_EQ(Stored(kHolderFileId), row.stored);
      // An accepted path must be silent, and a message that does appear is printed with the
      // failure.
      for (const auto& message : messages.messages) ADD_FAILURE() << message.text;
    }
  }
}

// An info file of a multi-part file imported from the folder names its
// parts in the folder afterwards; an info file outside is never rewritten,
// and a folder row leaves an info file alone.
TEST_F(PathEntry, AnImportedMultiPartFileHasItsPartsNamedInTheFolder) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/head"), "head");
  ASSERT_TRUE(folder.Valid());
  const std::string base = folder.Path() + "/import";
  std::filesystem::create_directories(base);
  // A header line, then one part per line, each ended by CR LF. The parts have bare names, so a
  // rewrite is easy to see.
  const std::string info = "# Quillmark c_files \r\na.vob\r\nb.vob\r\n";
  // All three files have the same content; what differs is where they lie and which row names
  // them.
  filetest::WriteAll(base + "/clip.cfx", info);
  filetest::WriteAll(base + "/folder.cfx", info);
  filetest::WriteAll(folder.Path() + "/outside.cfx", info);
  CPropertyEntry::SetImportDirectory(MString::FromUtf8(base));

  Paste(u"File", u"clip.cfx", true);
  EXPECT_EQ(Stored(kHolderFileId), base + "/clip.cfx");
  // The folder is put before each part's name, while the header, with its blank before the line
  // end, stays byte for byte.
  EXPECT_EQ(filetest::ReadAll(base + "/clip.cfx"),
            "# Quillmark c_files \r\n" + base + "/a.vob\r\n" + base + "/b.vob\r\n");
  // A separate program reads the start of the file as well. The header text without its trailing
  // blank is 19 bytes: 2 for "# ", 9 for the name, 1 blank and 7 for "c_files".
  EXPECT_EQ(filetest::RunAndCapture({"/usr/bin/head", "-c", "19", base + "/clip.cfx"}),
            "# Quillmark c_files");

  // This path leads out of the import folder, so the file it names must stay as it was.
  Paste(u"Output", u"../outside.cfx", true);
  Paste(u"Folder", u"folder.cfx", true);
  // The folder row did take the path, so the unchanged file below is not the result of a refusal.
  EXPECT_EQ(Stored(kHolderFolderId), base + "/folder.cfx");
  EXPECT_EQ(filetest::ReadAll(folder.Path() + "/outside.cfx"), info);
  EXPECT_EQ(filetest::ReadAll(base + "/folder.cfx"), info);
}

// A file row reports every value read back different from the one given;
// a folder row only one the object refused; nothing while pasting.
TEST_F(PathEntry, ValuesNotKeptAreReportedByEachRowsRule) {
  const struct {
    const char* what;
    std::u16string row;
    PathHolder::Keeps keeps;
    bool importing;
    bool reported;
  } rows[] = {
      {"file kept", u"File", PathHolder::Keeps::kAll, true, false},
      {"file changed", u"File", PathHolder::Keeps::kChanged, true, true},
      {"file refused", u"File", PathHolder::Keeps::kNothing, true, true},
      {"output changed", u"Output", PathHolder::Keeps::kChanged, true, true},
      {"folder changed", u"Folder", PathHolder::Keeps::kChanged, true, false},
      {"folder refused", u"Folder", PathHolder::Keeps::kNothing, true, true},
      {"file changed while pasting", u"File", PathHolder::Keeps::kChanged, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dmMessageCapture messages;
    // Sets all three to the same old value, as the row under test changes from round to round and
    // "new" must differ from what is there.
    holder.values[kHolderFileId] = holder.values[kHolderFolderId] = holder.values[kHolderOutputId] = u"old";
    holder.keeps = row.keeps;
    Paste(row.row, u"new", row.importing);
    // "Folder changed" expects 0 although "new/" is stored, because the object accepted the value;
    // "file changed" expects 1 for the same stored text.
    EXPECT_EQ(messages.messages.size(), row.reported ? 1u : 0u);
  }
}

TEST_F(PathEntry, AnExportWritesTheArchivePathsOfListedPaths) {
  holder.values[kHolderFileId] = u"/media/clip.m2v";
  holder.values[kHolderFolderId] = u"/media/layout";
  // Left empty so that one row can list an archive path for it and still expect "Output=" with
  // nothing after it.
  holder.values[kHolderOutputId] = u"";
  const struct {
    const char* what;
    std::map<uint32_t, std::u16string> listed;
    bool exporting;
    std::u16string lines;
  } rows[] = {
      {"nothing listed", {}, true, u"\tFile=/media/clip.m2v\r\n\tFolder=/media/layout\r\n\tOutput=\r\n"},
      {"a file listed",
       {{kHolderFileId, u"Assets\\clip.m2v"}},
       true,
       u"\tFile=Assets\\clip.m2v\r\n\tFolder=/media/layout\r\n\tOutput=\r\n"},
      {"a folder listed with the empty path",
       {{kHolderFolderId, u""}},
       true,
       u"\tFile=/media/clip.m2v\r\n\tFolder=\r\n\tOutput=\r\n"},
      {"an empty path is not looked up",
       {{kHolderOutputId, u"Assets\\o.vob"}},
       true,
       u"\tFile=/media/clip.m2v\r\n\tFolder=/media/layout\r\n\tOutput=\r\n"},
      {"a copy writes the stored paths",
       {{kHolderFileId, u"Assets\\clip.m2v"}},
       false,
       u"\tFile=/media/clip.m2v\r\n\tFolder=/media/layout\r\n\tOutput=\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ArchivePaths list;
    // The list is keyed by object and property together, so the address must be that of the holder
    // being exported.
    for (const auto& [id, path] : row.listed) list.paths[{&holder, id}] = path;
    const std::u16string text = Exported(list, row.exporting);
    // Searching with both braces around the lines checks the whole block: an extra, missing or
    // reordered row would not match.
    EXPECT_NE(text.find(u"{\r\n" + row.lines + u"}\r\n"), std::u16string::npos)
        << MString(text.c_str()).ToUtf8();
  }
  // The stored paths are unchanged.
  EXPECT_EQ(Stored(kHolderFileId), "/media/clip.m2v");
  EXPECT_EQ(Stored(kHolderFolderId), "/media/layout");
}

}  // namespace
