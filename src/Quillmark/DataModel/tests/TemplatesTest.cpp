// The template library: the tree read from a templates folder (plain
// folders and ".tpl" files only, links never followed), saving an object
// as a template file, applying templates and folders, moves, renames and
// removals on disk, and what is left as it was when the disk refuses.
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "OTrackLanguage.h"
#include "OTemplate.h"
#include "TemplateFile.h"
#include "dmListReads.h"

#include "ooList.h"
#include "ooObjectSelect.h"

#include "FileSpec.h"
#include "ObjectCommands.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string TplUtf8(const MString& text) { return text.ToUtf8(); }

std::string TplName(OElement* element) { return TplUtf8(dmNameOf(element)); }

// The tree as text: a folder is its Name and its items in braces (sorted,
// since items of one Name may stand in either order), a template its Name.
std::string TplTree(OTemplateAbstract* item) {
  // Tells a folder from a template by its type and not by its path, since a folder may be named
  // like a template file.
  auto* folder = dynamic_cast<OTemplateFolder*>(item);
  if (!folder) return TplName(item);
  std::vector<std::string> items;
  ooOrderedList* list = folder->GetItemList();
  for (int32_t i = 0; i < list->GetCount(); ++i)
    items.push_back(TplTree(dynamic_cast<OTemplateAbstract*>(list->GetObjectAt(i))));
  // Sorts the finished texts, contents included, so two folders of the same Name also get a fixed
  // order: Menus{M} comes before Menus{}.
  std::sort(items.begin(), items.end());
  std::string text = TplName(item) + "{";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
  return text + "}";
}

// Reads in binary mode, so zero bytes and line ends come back as they are. A file that cannot be
// opened gives an empty text, not an error.
std::string TplRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TplWrite(const std::string& path, const std::string& bytes) {
  // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
  // before the next line of a test reads them.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text as UTF-16LE bytes (units below 256 only).
std::string TplUnits(const std::string& text) {
  std::string bytes;
  // Puts a zero after each character: "Ob" becomes 4F 00 62 00.
  for (const char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

std::string TplBytesOf(const std::u16string& text) {
  std::string bytes;
  // The low byte goes first whatever the machine's byte order: the unit 0x20AC becomes AC 20.
  for (const char16_t unit : text) bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
  return bytes;
}

class Templates : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    // The library lies one level below base, so a typed name such as "../Up" that left the
    // templates folder would land in base, where the tests look for it.
    base = folder.Path("lib");
    root = base + "/Templates";
    fs::create_directories(root);
    // The selection is shared by the whole program, so it is emptied before and after each test;
    // otherwise one test's objects would still be selected in the next.
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    // The tree is released while the project fixture is still set up, before the base class takes
    // it down.
    tree.Clear();
    dmProjectTest::TearDown();
  }
  // Reads the tree from the templates folder.
  OTemplateFolder* ReadTree() {
    // Replaces the tree of an earlier call, so item pointers taken from that tree must not be used
    // afterwards.
    tree = OTemplateFolder::Create();
    // A folder's path ends with a slash, and the paths of its items are built on it.
    tree->SetPath(MString::FromUtf8(root + "/"));
    return tree.Get();
  }
  template <class T = OTemplateAbstract>
  T* Item(OTemplateFolder* parent, const std::u16string& name) {
    return dmFindNamed<T>(parent->GetItemList(), MString(name.c_str()));
  }
  // A language setting other than the defaults.
  static TZuzSwizzler<OLanguageSetting> Setting(const char16_t* language, uint8_t mode) {
    TZuzSwizzler<OLanguageSetting> setting(OLanguageSetting::Create());
    setting->SetLanguage(language);
    setting->SetDisplayMode(mode);
    return setting;
  }
  // Returns the texts of all messages since the test began and does not clear them, so a second
  // call in the same test would list the earlier ones again.
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& message : messages.messages) {
      EXPECT_EQ(message.page, 1) << message.text;  // the default page
      EXPECT_EQ(message.sender, nullptr) << message.text;
      texts.push_back(message.text);
    }
    return texts;
  }
  // The same text serves moves and renames, and the path in it is the new place, not the old one.
  static std::string MoveFailure(const std::string& path) {
    return "Failed to move file path \"" + path +
           "\". Please check if the file path exist and has read/write access.";
  }

  std::string base;
  std::string root;
  TZuzSwizzler<OTemplateFolder> tree;
  dmMessageCapture messages;
  ScriptedAnswerer answers;
  dmSelectionPasteRoot::Installed pasteRoot;
};

TEST_F(Templates, TheTreeHoldsPlainFoldersAndTplFilesOnly) {
  const std::string outside = folder.Path("outside");
  fs::create_directories(outside);
  TplWrite(outside + "/Far.tpl", "x");
  // A.tpl and Menus/M.tpl are the ones that show. The others fail by the upper case ending, the
  // wrong ending, an empty title, a hidden folder, and a folder that is made read-only below.
  for (const char* name :
       {"A.tpl", "b.TPL", "x.tp", ".tpl", "Menus/M.tpl", ".hidden/H.tpl", "Locked/L.tpl"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    TplWrite(root + "/" + name, "x");
  }
  fs::create_directories(root + "/Menus.old");
  fs::create_directories(root + "/Folder.tpl");
  // The write permission goes only after L.tpl is in the folder, as nothing could be written there
  // later. It is given back at the end so that the test folder can be removed.
  ASSERT_EQ(::chmod((root + "/Locked").c_str(), 0555), 0);
  // One link leads to a folder and the next to a file with a valid template name, so neither kind
  // may show in the tree.
  ASSERT_EQ(::symlink(outside.c_str(), (root + "/Linked").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/Far.tpl").c_str(), (root + "/Near.tpl").c_str()), 0);

  OTemplateFolder* top = ReadTree();
  // "Menus.old" shows as Menus; a folder named like a template is a folder.
  EXPECT_EQ(TplTree(top), "Templates{A,Folder{},Menus{M},Menus{}}");
  auto* menus = Item<OTemplateFolder>(top, u"Folder");
  ASSERT_NE(menus, nullptr);
  // The title drops the ending, but the path keeps the real directory name, which is needed for
  // every later access to the disk.
  EXPECT_EQ(TplUtf8(menus->GetPath()), root + "/Folder.tpl/");
  auto* a = Item<OTemplate>(top, u"A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(TplUtf8(a->GetPath()), root + "/A.tpl");
  EXPECT_EQ(a->GetFolder(), top);
  EXPECT_EQ(a->GetFullPath(), a->GetPath());
  ::chmod((root + "/Locked").c_str(), 0755);
}

TEST_F(Templates, TitlesOfPaths) {
  // A title is the last part of the path without its final slash, cut at the last dot. So
  // "a.b.tpl" gives "a.b", a name without a dot stays whole, and ".tpl" leaves nothing.
  const struct {
    const char16_t* path;
    const char* title;
  } cases[] = {
      {u"/t/Templates/", "Templates"},
      {u"/t/Logo menu.tpl", "Logo menu"},
      {u"/t/Menus.old/", "Menus"},
      {u"/t/a.b.tpl", "a.b"},
      {u"plain", "plain"},
      {u"/t/.tpl", ""},
  };
  for (const auto& c : cases) {
    TZuzSwizzler<OTemplate> item(OTemplate::Create());
    item->SetPath(MString(c.path));
    EXPECT_EQ(TplUtf8(item->GetTitle()), c.title) << TplUtf8(MString(c.path));
  }
}

TEST_F(Templates, SavingWritesTheCopyTextAndRefusesAUsedName) {
  OTemplateFolder* top = ReadTree();
  TZuzSwizzler<OLanguageSetting> colors = Setting(u"French", 2);
  // Answers are queued before the call that asks for them.
  answers.Answer(u"Blue");
  EXPECT_TRUE(top->SaveAsTemplate(colors.Get()));
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(TplUtf8(answers.asked[0].text), "Save the selected object as template...");
  const std::u16string text = dmScriptOf(colors.Get());
  // Makes sure that the copy text really holds an object; with an empty text the file comparison
  // below would prove little.
  ASSERT_NE(text.find(u"Object="), std::u16string::npos);
  EXPECT_EQ(TplRead(root + "/Blue.tpl"), TplBytesOf(text) + std::string(2, '\0'));
  auto* blue = Item<OTemplate>(top, u"Blue");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(TplUtf8(blue->GetPath()), root + "/Blue.tpl");

  // The same name again: refused, the file as it was, no second item.
  TZuzSwizzler<OLanguageSetting> other = Setting(u"German", 1);
  answers.Answer(u"Blue");
  // A used name is the one case here that answers false. The different language and mode would
  // show in the file if it had been overwritten.
  EXPECT_FALSE(top->SaveAsTemplate(other.Get()));
  EXPECT_EQ(Errors(), std::vector<std::string>{"A template with the same name already exists."});
  EXPECT_EQ(TplRead(root + "/Blue.tpl"), TplBytesOf(text) + std::string(2, '\0'));
  EXPECT_EQ(TplTree(top), "Templates{Blue}");

  // Cancelled, blank, or a template item: nothing asked or written.
  answers.Refuse();
  // Cancelling is not a failure, so the answer is true, and the same goes for a blank name.
  EXPECT_TRUE(top->SaveAsTemplate(other.Get()));
  answers.Answer(u"  ");
  EXPECT_TRUE(top->SaveAsTemplate(other.Get()));
  // Saving a template item as a template must end before the question, so the count of questions
  // is compared and not just the tree.
  const size_t asked = answers.asked.size();
  EXPECT_TRUE(top->SaveAsTemplate(blue));
  EXPECT_EQ(answers.asked.size(), asked);
  EXPECT_EQ(TplTree(top), "Templates{Blue}");
  EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(Templates, SavingNamesTheFaultAndKeepsTypedNamesInsideTheFolder) {
  fs::create_directories(root + "/Gone");
  OTemplateFolder* top = ReadTree();
  TZuzSwizzler<OLanguageSetting> colors = Setting(u"French", 2);
  // Each of these names would lead out of the folder or into a sub-folder if it were used as
  // typed. Saving still succeeds, under a changed name.
  for (const char16_t* typed : {u"../Escape", u"a/b", u".."}) {
    answers.Answer(typed);
    EXPECT_TRUE(top->SaveAsTemplate(colors.Get())) << TplUtf8(MString(typed));
  }
  EXPECT_FALSE(fs::exists(base + "/Escape.tpl"));
  int inside = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.path().extension() != ".tpl") continue;
    ++inside;
    EXPECT_TRUE(
        LiesDirectlyIn(MString::FromUtf8(root).c_str(), MString::FromUtf8(entry.path().string()).c_str()));
  }
  // Three files for three names also shows that the changed names differ from one another.
  EXPECT_EQ(inside, 3);

  // A folder removed behind the tree's back: its path and the reason.
  auto* gone = Item<OTemplateFolder>(top, u"Gone");
  ASSERT_NE(gone, nullptr);
  // Removes only the directory. The tree still holds the item, so the save gets as far as creating
  // the file and fails there.
  fs::remove(root + "/Gone");
  answers.Answer(u"Lost");
  EXPECT_FALSE(gone->SaveAsTemplate(colors.Get()));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot create template file \"" + root +
                                               "/Gone/Lost.tpl\": No such file or directory"});
  // The item is added only after the file was written, so a failed save leaves no entry without a
  // file.
  EXPECT_EQ(TplTree(gone), "Gone{}");
}

TEST_F(Templates, ApplyingPastesTheSavedText) {
  OTemplateFolder* top = ReadTree();
  TZuzSwizzler<OLanguageSetting> colors = Setting(u"Spanish", 3);
  answers.Answer(u"Marked");
  ASSERT_TRUE(top->SaveAsTemplate(colors.Get()));
  auto* marked = Item<OTemplate>(top, u"Marked");
  ASSERT_NE(marked, nullptr);

  TZuzSwizzler<OLanguageSetting> other = Setting(u"German", 1);
  // Another object is selected first, so the check below shows that applying replaces the
  // selection and does not add to it.
  other->Select();
  TZuzSwizzler<OLanguageSetting> fresh(OLanguageSetting::Create());
  EXPECT_TRUE(marked->ApplyTo(fresh.Get()));
  EXPECT_EQ(dmScriptOf(fresh.Get()), dmScriptOf(colors.Get()));
  EXPECT_TRUE(fresh->GetLanguage() == MString(u"Spanish"));
  EXPECT_EQ(fresh->GetDisplayMode(), 3);
  // The target became the only selected object.
  ASSERT_EQ(ooObjectSelect::Get()->GetCount(), 1);
  EXPECT_EQ(ooObjectSelect::Get()->GetObjectAt(0), fresh.Get());

  // A file that is gone, or too large to be a template: the error,
  // nothing pasted.
  fs::remove(root + "/Marked.tpl");
  TZuzSwizzler<OLanguageSetting> untouched(OLanguageSetting::Create());
  EXPECT_FALSE(marked->ApplyTo(untouched.Get()));
  // The text itself is valid again, so the size is the only thing that can stop it.
  TplWrite(root + "/Marked.tpl", TplBytesOf(dmScriptOf(colors.Get())));
  // Two bytes are one UTF-16 unit, which makes the file just one unit longer than the limit and
  // keeps its length even.
  fs::resize_file(root + "/Marked.tpl", uintmax_t(kTemplateFileLimit) + 2);  // sparse
  EXPECT_FALSE(marked->ApplyTo(untouched.Get()));
  EXPECT_EQ(Errors(), std::vector<std::string>(2, "Cannot open template file."));
  // After both failures the object still gives the same copy text as a newly made one.
  EXPECT_EQ(dmScriptOf(untouched.Get()), dmScriptOf(OLanguageSetting::Create()));
}

TEST_F(Templates, AFolderAppliesEachItemAndTextEndsAtItsZero) {
  // Hand-made files, one row each: the first without a zero and with an
  // odd last byte, the second ending at its zero (the row after it is not
  // read).
  const std::string head = "Object=Language Setting\r\n{\r\n";
  const std::string tail = "}\r\n";
  fs::create_directories(root + "/Set");
  TplWrite(root + "/Set/1.tpl", TplUnits(head + "\tLanguage=Italian\r\n" + tail) + "\x01");
  // The first row ends at two zero bytes and a second row follows them. If reading went on, the
  // language would become Hidden.
  TplWrite(root + "/Set/2.tpl", TplUnits(head + "\tDisplay Mode=Pan\r\n" + tail) + std::string(2, '\0') +
                                    TplUnits(head + "\tLanguage=Hidden\r\n" + tail));
  fs::create_directories(root + "/Other");
  TplWrite(root + "/Other/3.tpl", TplUnits(head + "\tLanguage=Dutch\r\n" + tail));
  OTemplateFolder* top = ReadTree();
  auto* set = Item<OTemplateFolder>(top, u"Set");
  ASSERT_NE(set, nullptr);

  TZuzSwizzler<OLanguageSetting> target(OLanguageSetting::Create());
  // Both files work on the same target: the first sets only the language and the second only the
  // display mode, where Pan is 4. Each therefore has to leave the other's value alone.
  EXPECT_TRUE(set->ApplyTo(target.Get()));
  EXPECT_TRUE(target->GetLanguage() == MString(u"Italian"));
  EXPECT_EQ(target->GetDisplayMode(), 4);
  // Applying a further folder writes over the language set before, so the last template applied
  // wins.
  EXPECT_TRUE(Item<OTemplateFolder>(top, u"Other")->ApplyTo(target.Get()));
  EXPECT_TRUE(target->GetLanguage() == MString(u"Dutch"));
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Templates, MovesCarryTheFilesAndNeverGoBelowThemselves) {
  // The hidden .keep only serves to create Other, which still shows as empty. Each file holds its
  // own first path as content, so it can be recognised after a move.
  for (const char* name : {"A.tpl", "B.tpl", "Menus/M.tpl", "Menus/Sub/S.tpl", "Other/.keep"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    TplWrite(root + "/" + name, name);
  }
  OTemplateFolder* top = ReadTree();
  auto* menus = Item<OTemplateFolder>(top, u"Menus");
  auto* other = Item<OTemplateFolder>(top, u"Other");
  ASSERT_TRUE(menus && other);
  auto* sub = Item<OTemplateFolder>(menus, u"Sub");
  ASSERT_NE(sub, nullptr);

  // Onto itself or below itself: nothing moves.
  EXPECT_TRUE(menus->ApplyTo(sub));
  EXPECT_TRUE(menus->ApplyTo(menus));
  EXPECT_EQ(TplTree(top), "Templates{A,B,Menus{M,Sub{S}},Other{}}");
  EXPECT_TRUE(fs::exists(root + "/Menus/Sub/S.tpl"));

  // A template moves its file; a folder its directory, and the items
  // below it follow.
  EXPECT_TRUE(Item(top, u"A")->ApplyTo(other));
  EXPECT_TRUE(menus->ApplyTo(other));
  EXPECT_EQ(TplTree(top), "Templates{B,Other{A,Menus{M,Sub{S}}}}");
  EXPECT_EQ(TplRead(root + "/Other/A.tpl"), "A.tpl");
  EXPECT_FALSE(fs::exists(root + "/A.tpl"));
  EXPECT_EQ(TplUtf8(menus->GetPath()), root + "/Other/Menus/");
  auto* s = Item(sub, u"S");
  // The path of S changes although only Menus was moved, so a folder's move has to rewrite the
  // paths of all levels below it. The pointer sub stays good, as the items are moved and not made
  // again.
  EXPECT_EQ(TplUtf8(s->GetPath()), root + "/Other/Menus/Sub/S.tpl");
  EXPECT_EQ(TplRead(TplUtf8(s->GetPath())), "Menus/Sub/S.tpl");

  // A file already at the new place: the move fails, B stays where it was.
  TplWrite(root + "/Other/B.tpl", "theirs");
  auto* b = Item(top, u"B");
  // The answer is true even though the move fails; the failure shows in the message, the tree and
  // the two files. A plain rename on disk would have replaced the other file.
  EXPECT_TRUE(b->ApplyTo(other));
  EXPECT_EQ(Errors(), std::vector<std::string>{MoveFailure(root + "/Other/B.tpl")});
  EXPECT_EQ(TplTree(top), "Templates{B,Other{A,Menus{M,Sub{S}}}}");
  EXPECT_EQ(TplUtf8(b->GetPath()), root + "/B.tpl");
  EXPECT_EQ(TplRead(root + "/B.tpl"), "B.tpl");
  EXPECT_EQ(TplRead(root + "/Other/B.tpl"), "theirs");
}

TEST_F(Templates, RenamesKeepNameAndPathWhenTheDiskRefuses) {
  for (const char* name : {"A.tpl", "B.tpl", "F/X.tpl"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    TplWrite(root + "/" + name, name);
  }
  OTemplateFolder* top = ReadTree();
  auto* a = Item(top, u"A");
  ASSERT_NE(a, nullptr);
  MString rename(u"Rename...");

  answers.Answer(u"B");
  // The command answers true because it was handled, not because the rename worked.
  EXPECT_TRUE(a->DoCommand(rename, 0));
  EXPECT_EQ(TplUtf8(answers.asked.back().text), "Enter the new name...");
  EXPECT_EQ(Errors(), std::vector<std::string>{MoveFailure(root + "/B.tpl")});
  // Name and path have to stay together: a new name kept after the failed move would no longer fit
  // the file.
  EXPECT_EQ(TplName(a), "A");
  EXPECT_EQ(TplUtf8(a->GetPath()), root + "/A.tpl");
  EXPECT_EQ(TplRead(root + "/A.tpl"), "A.tpl");
  EXPECT_EQ(TplRead(root + "/B.tpl"), "B.tpl");

  answers.Answer(u"C");
  a->Rename();
  EXPECT_EQ(TplName(a), "C");
  // The content is still "A.tpl", which shows that the file was moved and not written anew.
  EXPECT_EQ(TplRead(root + "/C.tpl"), "A.tpl");
  EXPECT_FALSE(fs::exists(root + "/A.tpl"));

  // A folder's items follow it; the root keeps its name and path.
  auto* f = Item<OTemplateFolder>(top, u"F");
  answers.Answer(u"G");
  f->Rename();
  EXPECT_EQ(TplUtf8(Item(f, u"X")->GetPath()), root + "/G/X.tpl");
  EXPECT_EQ(TplRead(root + "/G/X.tpl"), "F/X.tpl");
  answers.Answer(u"Library");
  top->Rename();
  // The root's name stands for the templates folder itself, so the typed name has no effect on the
  // tree or on disk.
  EXPECT_EQ(TplTree(top), "Templates{B,C,G{X}}");
  EXPECT_EQ(TplUtf8(top->GetPath()), root + "/");
  // Still the one message from the clash with B; leaving the root alone is not reported as an
  // error.
  EXPECT_EQ(messages.messages.size(), 1u);

  // Cancelled: nothing changes.
  answers.Refuse();
  f->Rename();
  EXPECT_EQ(TplName(f), "G");
}

TEST_F(Templates, RemovalsAndNewFoldersGoToTheDiskFirst) {
  for (const char* name : {"A.tpl", "Full/F.tpl", "Empty/.x"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    TplWrite(root + "/" + name, name);
  }
  // The file was needed only to get the directory made; without it Empty is really empty and can
  // be removed.
  fs::remove(root + "/Empty/.x");
  OTemplateFolder* top = ReadTree();
  auto* full = Item<OTemplateFolder>(top, u"Full");
  ASSERT_NE(full, nullptr);
  // A folder that still holds a template is refused, so removing never deletes files the user did
  // not name.
  EXPECT_FALSE(full->RemoveThisSelf());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Failed to remove file path \"" + root +
                                               "/Full/\". Please check if the file path exist and has "
                                               "read/write access."});
  MString remove(u"Remove...");
  EXPECT_TRUE(Item(top, u"Empty")->DoCommand(remove, 0));
  EXPECT_TRUE(Item(top, u"A")->RemoveThisSelf());
  // The root refuses as well, but without a message: the count of two further down leaves room
  // only for Full and for the second Menus.
  EXPECT_FALSE(top->RemoveThisSelf());
  EXPECT_EQ(TplTree(top), "Templates{Full{F}}");
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_FALSE(fs::exists(root + "/Empty"));
  EXPECT_FALSE(fs::exists(root + "/A.tpl"));

  // New folders: the directory made first and never one already there;
  // typed names stay inside the folder.
  MString newFolder(u"New Folder...");
  // The first name is new, the second is already there, and the third tries to leave the folder.
  for (const char16_t* typed : {u"Menus", u"Menus", u"../Up"}) {
    answers.Answer(typed);
    // True in all three passes, so a failure can be seen only in the messages.
    EXPECT_TRUE(top->DoCommand(newFolder, 0));
  }
  EXPECT_EQ(TplUtf8(answers.asked.back().text), "Enter the name for the new folder...");
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[1].text, "Cannot create the folder \"" + root + "/Menus\": File exists");
  EXPECT_TRUE(fs::is_directory(root + "/Menus"));
  EXPECT_FALSE(fs::exists(base + "/Up"));
  auto* menus = Item<OTemplateFolder>(top, u"Menus");
  ASSERT_NE(menus, nullptr);
  // Found by the path with its final slash, like the folders read from disk, so items added later
  // get correct paths.
  EXPECT_EQ(TplUtf8(menus->GetPath()), root + "/Menus/");
  EXPECT_EQ(menus->GetItemList()->GetCount(), 0);
}

// The commands each item offers, the children a folder makes and gives
// up (nothing on disk), and the folder's item-list row.
TEST_F(Templates, FoldersMakeChildrenAndOfferTheirCommands) {
  OTemplateFolder* top = ReadTree();
  auto commandsOf = [](ooObj* object) {
    ooObjectCommands commands;
    object->AddCommands(&commands);
    std::vector<std::string> texts;
    // Commands are counted from 1, so the last one has the number GetCommandCount().
    for (uint32_t i = 1; i <= commands.GetCommandCount(); ++i)
      texts.push_back(commands.GetCommand(i)->GetString().ToUtf8());
    return texts;
  };
  EXPECT_EQ(commandsOf(top), (std::vector<std::string>{"New Folder...", "Rename...", "Remove..."}));
  // CreateChild puts the new item into the list itself, which is why the count below is 2 without
  // any further call.
  auto* made = dynamic_cast<OTemplate*>(top->CreateChild(kOTemplateClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(commandsOf(made), (std::vector<std::string>{"Rename...", "Remove..."}));
  auto* sub = dynamic_cast<OTemplateFolder*>(top->CreateChild(kOTemplateFolderClassId));
  ASSERT_NE(sub, nullptr);
  // A class that is neither a template nor a template folder gives null and adds nothing to the
  // list.
  EXPECT_EQ(top->CreateChild(kOLanguageSettingClassId), nullptr);
  EXPECT_EQ(top->GetItemList()->GetCount(), 2);
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_EQ(made->GetFolder(), top);
  // Takes the item out of the list, so made must not be used after this line.
  EXPECT_TRUE(top->DeleteChild(made));
  // Only an item of the folder's own list can be deleted, and a folder is not in its own list.
  EXPECT_FALSE(top->DeleteChild(top));
  EXPECT_EQ(top->GetItemList()->GetCount(), 1);

  // The list row, after the element's rows, holds the items.
  dmRowRecorder rows;
  top->AddPropertyEntry(&rows);
  // Guards the next check, since back() on an empty vector is undefined.
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back(),
            (dmRowRecorder::Row{top->GetItemList(), kOTemplateFolderItemsId, PropertyKind("list")}));
  // The root keeps its name; a sub-folder takes the one proposed.
  EXPECT_TRUE(sub->MakeUniqueName(u"Templates") == MString(u"Templates"));
  // The proposed name is ignored and the present one given back, in line with the root that cannot
  // be renamed.
  EXPECT_TRUE(top->MakeUniqueName(u"Library") == MString(u"Templates"));
}

}  // namespace
