// Tests of the property script text: the written layout and its length,
// the export file in the ANSI code page (judged by iconv), export, import
// and export again byte for byte, the paste's failures and reports, the
// brace rules, the bounded copy, the ownership of the paste state and the
// export's memory bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "FieldPropertyEntry.h"
#include "LattimerServices.h"
#include "MessageIds.h"
#include "OutsideJudge.h"
#include "ScriptTestObjects.h"

using namespace script_test;

namespace {

// The valid-paste flag is static and a rejected paste leaves it false. It is set on both sides of
// each test, so a test that stops early cannot affect the next one.
class PropertyScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    CPropertyEntry::sValidPaste = true;
  }
  void TearDown() override { CPropertyEntry::sValidPaste = true; }
};

std::string U8(const std::u16string& text) { return MString::ToUtf8(text.c_str()); }

// The messages heard, as "E:" (error) or "I:" (information) and the text.
std::vector<std::string> Reports(const MessageRecorder& recorder, message_action_t target) {
  std::vector<std::string> out;
  for (const auto& m : recorder.messages) {
    // The id is compared with those of the expected target, so a message sent to another target
    // comes out as "?:" and fails the comparison.
    const char* kind = m.id == UserMessageId(target, kMessageKindError)    ? "E:"
                       : m.id == UserMessageId(target, kMessageKindInform) ? "I:"
                                                                           : "?:";
    out.push_back(kind + m.text.ToUtf8());
  }
  return out;
}

std::vector<std::string> Names(ClipList& list) {
  std::vector<std::string> out;
  // The loop ends when At() returns null past the last item.
  for (int32_t i = 1; Clip* clip = list.At(i); ++i) {
    auto it = clip->texts.find(kNameId);
    // "-" means that no name was ever stored, which is different from a stored empty name.
    out.push_back(it == clip->texts.end() ? "-" : it->second.ToUtf8());
  }
  return out;
}

TEST_F(PropertyScriptTest, WorkedExampleAndLength) {
  TestObject element;
  element.name = u"Element";
  TestObject part;
  part.name = u"Part";
  part.properties = {{20, K("slng"), u"Level"}};
  SetBytes<int32_t>(part, 20, 7);
  // Each row is written as "name=value": the stored byte 1 becomes "Yes", and the sub-object's row
  // carries that object's name. The sub-object's own rows follow in a block one tab deeper, which
  // gives "Level=7" two tabs.
  element.properties = {
      {kNameId, K("text"), u"Name"}, {11, K("bool"), u"Visible"}, {16, K("obj "), u"Sub", &part}};
  element.texts[kNameId] = u"Intro";
  SetBytes<uint8_t>(element, 11, 1);
  EXPECT_EQ(CopyText(&element),
            u"Object=Element\r\n{\r\n\tName=Intro\r\n\tVisible=Yes\r\n\tSub=Part\r\n\t{\r\n"
            u"\t\tLevel=7\r\n\t}\r\n}\r\n");

  // An object without rows still gets both braces, so a reader can expect a block after each
  // object line.
  TestObject empty;
  empty.name = u"Empty";
  EXPECT_EQ(CopyText(&empty), u"Object=Empty\r\n{\r\n}\r\n");
}

// Runs a program (absolute path, no shell) with its output into a file.
int RunToFile(const std::vector<std::string>& args, const std::string& outPath) {
  std::vector<char*> argv;
  // posix_spawn() wants pointers to writable characters but does not change them. They point into
  // the caller's strings, which live until the call returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is the child's standard output. Truncating the file removes the longer output of
  // an earlier run.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn() returns its error number directly; there is then no child to wait for.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1, so 0 stands for a normal, successful
  // exit only.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PropertyScriptTest, ExportFileIsTheTextInWindows1252) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/iconv"), "iconv");
  ClipList list;
  list.AddChild(kClipClass);
  list.AddChild(kClipClass);
  // Both special characters exist in the code page but with different values there: the accented
  // letter is the byte E9 and the euro sign the byte 80.
  list.At(1)->Fill(u"Caf\u00e9 \u20ac5");
  list.At(2)->Fill(u"Scene 2");
  const std::string bytes = ExportBytes(&list);
  // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
  // and the "5" would become part of it.
  EXPECT_NE(bytes.find("\t\tName=Caf\xe9 \x80"
                       "5\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("x\r\n{\\i }\r\nend}\r\n"), std::string::npos);  // CR LF kept, not doubled
  const std::string in = TempPath("in.scp");
  const std::string out = TempPath("out.txt");
  { std::ofstream(in, std::ios::binary) << bytes; }
  ASSERT_EQ(RunToFile({"/usr/bin/iconv", "-f", "WINDOWS-1252", "-t", "UTF-8", in}, out), 0);
  // The file is turned back into UTF-8 by a program outside this code and then compared with the
  // in-memory text, so an error shared by the writer and the reader here cannot hide.
  EXPECT_EQ(ReadBytes(out), U8(CopyText(&list)));
  ::unlink(in.c_str());
  ::unlink(out.c_str());

  // Characters the code page lacks become "?".
  ClipList other;
  other.AddChild(kClipClass);
  other.At(1)->Fill(u"\u65e5\u672c");
  // One "?" for each character, so the two-character name gives two.
  EXPECT_NE(ExportBytes(&other).find("\t\tName=??\r\n"), std::string::npos);
}

TEST_F(PropertyScriptTest, ExportImportExportIsByteIdentical) {
  ClipList list;
  // Names that end or begin with a brace could be mistaken for the start or end of a block when
  // the script is read back.
  const char16_t* names[] = {u"Caf\u00e9", u"Scene }", u"Scene {", u"{Scene", u"  "};
  for (const char16_t* name : names) {
    list.AddChild(kClipClass);
    list.At(list.GetCount())->Fill(name);
  }
  // This replaces the fifth name. The missing value is written as an empty one and read back as a
  // stored empty text, so the list of names shows "" rather than "-", while both exports have the
  // same bytes.
  list.At(5)->texts.erase(kNameId);  // no value at all: an empty text
  const std::string first = ExportBytes(&list);
  ClipList back;
  ASSERT_TRUE(ImportBytes(first, back));
  ASSERT_EQ(back.GetCount(), 5);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Café", "Scene }", "Scene {", "{Scene", ""}));
  EXPECT_EQ(back.At(1)->texts[13], list.At(1)->texts[13]);
  EXPECT_EQ(ExportBytes(&back), first);
}

// Empty values pasted back, by kind.
TEST_F(PropertyScriptTest, EmptyValuesPasteBackByKind) {
  ClipList list;
  const std::u16string text =
      u"Object=List\r\n{\r\n\tItem 1=Clip\r\n\t{\r\n\t\tLong=\r\n\t\tVisible=\r\n"
      u"\t\tComment=\r\n\t\tQuality=\r\n\t}\r\n}\r\n";
  ASSERT_TRUE(PasteText(text, list, true));
  Clip* clip = list.At(1);
  ASSERT_NE(clip, nullptr);
  // An empty number is stored as a four-byte zero and an empty yes/no value as a single zero byte.
  EXPECT_EQ(clip->bytes[6], std::vector<uint8_t>(4, 0));
  EXPECT_EQ(clip->bytes[11], std::vector<uint8_t>(1, 0));
  EXPECT_EQ(clip->texts[15], u"");
  // count() is used because indexing the map would itself create the element. An empty text
  // matches none of the choices, so nothing is stored.
  EXPECT_EQ(clip->bytes.count(10), 0u);  // no choice has empty text
}

// The failure table and the edge cases of the paste, as one table.
TEST_F(PropertyScriptTest, PasteFailuresAndEdgeCases) {
  // Opens the list's block; each text has to close it again unless the missing brace is the point
  // of the case.
  const std::u16string head = u"Object=List\r\n{\r\n";
  // Used twice, as an import and as a clipboard paste. The results differ only in the extra
  // "Failed to paste" of the clipboard paste.
  const std::u16string rejected = head +
                                  u"\tItem 1=Rejecting\r\n\t{\r\n\t\tName=F\r\n\t}\r\n"
                                  u"\tItem 2=Clip\r\n\t{\r\n\t\tName=G\r\n\t}\r\n}\r\n";
  struct Case {
    const char* what;
    std::u16string text;
    bool importing;
    std::vector<std::string> reports;
    std::vector<std::string> names;
    bool valid;
  };
  // In "missing terminator" the last line has no line end, so its value is not applied and the
  // name stays "-". In "missing block" the first item is still created, but empty, and reading
  // goes on with the second. The row "Ghost" does not exist, yet the "Name=D" in its block reaches
  // the clip around it. In the rejected cases the first item has its name already when it is
  // refused, and the second item is never created.
  const Case cases[] = {
      {"missing terminator",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\tName=A",
       true,
       {"E:Script parsing error: Cannot find terminator."},
       {"-"},
       true},
      {"missing block",
       head + u"\tItem 1=Clip\r\n\tItem 2=Clip\r\n\t{\r\n\t\tName=B\r\n\t}\r\n}\r\n",
       true,
       {"E:Script parsing error. Cannot find block.", "I:Importing   B"},
       {"-", "B"},
       true},
      {"a line naming no row",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\tBogus=1\r\n\t\tName=C\r\n\t}\r\n}\r\n",
       true,
       {"I:Importing   C"},
       {"C"},
       true},
      {"the block of a line naming no row is read into the group",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\tGhost=Thing\r\n\t\t{\r\n\t\t\tName=D\r\n\t\t}\r\n"
              u"\t}\r\n}\r\n",
       true,
       {"I:Importing   D"},
       {"D"},
       true},
      {"a refused value while importing",
       head + u"\tItem 1=Refusing\r\n\t{\r\n\t\tLong=5\r\n\t}\r\n}\r\n",
       true,
       {"E:Class(Refusing)  Tag(Long, 6) failed to paste"},
       {"-"},
       true},
      {"a rejected sub-object: no later line applied", rejected, true, {"I:Importing   F"}, {"F"}, false},
      {"a rejected sub-object in a clipboard paste",
       rejected,
       false,
       {"I:Importing   F", "E:Failed to paste"},
       {"F"},
       false},
      {"a missing closing brace",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\tName=H\r\n",
       true,
       {"I:Importing   H"},
       {"H"},
       true},
      {"blanks around braces",
       head + u"\tItem 1=Clip\r\n  {  \r\n\t\tName=I\r\n \t}\t\r\n\tItem 2=Clip\r\n\t{\r\n"
              u"\t\tName=I2\r\n\t}\r\n}\r\n",
       true,
       {"I:Importing   I", "I:Importing   I2"},
       {"I", "I2"},
       true},
      {"bare line feeds",
       u"Object=List\n{\n\tItem 1=Clip\n\t{\n\t\tName=J\n\t}\n\tItem 2=Clip\n\t{\n\t\tName=J2\n"
       u"\t}\n}\n",
       true,
       {"I:Importing   J", "I:Importing   J2"},
       {"J", "J2"},
       true},
      {"blanks around name and value",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\t  Name = \t K L \t\r\n\t}\r\n}\r\n",
       true,
       {"I:Importing   K L"},
       {"K L"},
       true},
      {"braces in values keep the blocks",
       head + u"\tItem 1=Clip\r\n\t{\r\n\t\tComment=Scene }\r\n\t\tName=A1\r\n\t}\r\n"
              u"\tItem 2=Clip\r\n\t{\r\n\t\tComment=Scene {\r\n\t\tName=A2\r\n\t}\r\n"
              u"\tItem 3=Clip\r\n\t{\r\n\t\tComment={Scene\r\n\t\tName=A3\r\n\t}\r\n}\r\n",
       true,
       {"I:Importing   A1", "I:Importing   A2", "I:Importing   A3"},
       {"A1", "A2", "A3"},
       true},
      {"an unknown class's block is passed over",
       head + u"\tItem 1=Unknown\r\n\t{\r\n\t\tName=Z\r\n\t\tRich={\\rtf1 x\r\n}\r\n"
              u"\tItem 3=Clip\r\n\t{\r\n\t\tName=W\r\n\t}\r\n\t}\r\n"
              u"\tItem 2=Clip\r\n\t{\r\n\t\tName=Y\r\n\t}\r\n}\r\n",
       true,
       {"I:Importing   Y"},
       {"Y"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipList list;
    MessageRecorder recorder;
    // The result is whether the paste stayed valid. Of these cases only the rejected sub-object
    // makes it false; parsing errors and a refused value are reported and leave it true.
    EXPECT_EQ(PasteText(c.text, list, c.importing), c.valid);
    // The reports carry the target of the paste they belong to, so the one to look for changes
    // with the case.
    EXPECT_EQ(Reports(recorder, c.importing ? kMessageTargetImport : kMessageTargetGeneral), c.reports);
    EXPECT_EQ(Names(list), c.names);
    // The rejected cases leave the flag false, which would carry over into the next case.
    CPropertyEntry::sValidPaste = true;
  }
}

// The element name is announced once, before it is set; each pasted value
// makes its object dirty once.
TEST_F(PropertyScriptTest, ImportingReportAndDirtyPerValue) {
  ClipList list;
  struct Watch : LListener {
    ClipList* list = nullptr;
    std::vector<bool> nameSetAtReport;
    bool ListenToMessage(int32_t, void*) override {
      Clip* clip = list->At(1);
      // Looks at the clip at the moment of the message. A clip that does not exist yet counts as
      // having no name.
      nameSetAtReport.push_back(clip && clip->texts.count(kNameId) > 0);
      return true;
    }
  } watch;
  watch.list = &list;
  CMessageAction::GetMessageAction()->AddListener(&watch);
  const std::u16string text =
      u"Object=List\r\n{\r\n\tItem 1=Clip\r\n\t{\r\n\t\tName=N\r\n\t\tLong=3\r\n"
      u"\t\tBogus=4\r\n\t\tVisible=Yes\r\n\t\tSettings=Settings\r\n\t\t{\r\n\t\t\tLevel=9\r\n"
      u"\t\t}\r\n\t}\r\n}\r\n";
  EXPECT_TRUE(PasteText(text, list, true));
  // The watcher is a local object, so it is taken off the shared message object as soon as the
  // paste is over.
  CMessageAction::GetMessageAction()->RemoveListener(&watch);
  // A vector with one false element checks two things: a single message was sent, and the name was
  // not yet set at that time.
  EXPECT_EQ(watch.nameSetAtReport, std::vector<bool>{false});
  // One mark each for "Name", "Long" and "Visible". "Bogus" names no row, and "Level" is a value
  // of the sub-object and does not mark the clip.
  EXPECT_EQ(list.At(1)->dirty, (std::vector<uint32_t>{0, 0, 0}));
  // The number 9 as a four-byte integer, lowest byte first.
  EXPECT_EQ(list.At(1)->sub.bytes[20], (std::vector<uint8_t>{9, 0, 0, 0}));
}

TEST_F(PropertyScriptTest, ExportingReportPerElementBlock) {
  ClipList list;
  for (const char16_t* text : {u"First", u"Second"}) {
    Clip* clip = static_cast<Clip*>(list.AddChild(kClipClass));
    clip->text = text;
    // An element is announced only if it has a text and at least one class, so both are set here.
    clip->classes = {60};
  }
  {
    MessageRecorder recorder;
    ExportBytes(&list);
    EXPECT_EQ(Reports(recorder, kMessageTargetExport),
              (std::vector<std::string>{"I:Exporting     First", "I:Exporting     Second"}));
  }
  {
    MessageRecorder recorder;
    // The same list written for the default target announces nothing.
    CopyText(&list, kMessageTargetDefault);
    EXPECT_TRUE(recorder.messages.empty());
  }
}

TEST_F(PropertyScriptTest, TrimStringKeepsLettersAboveAscii) {
  // Trimmed at both ends are blanks and control characters, including those from 7F to 9F; from A0
  // upwards characters are kept. The fourth case, for example, loses 85, 9F and a blank in front
  // and a blank, 7F and 80 behind, leaving "a". A comparison on signed or narrowed characters
  // would take the accented letters away too.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Caf\u00e9", u"Caf\u00e9"},
      {u"\u00e9t\u00e9", u"\u00e9t\u00e9"},
      {u" \t\u00ff\u00a0x\u00a0\r\n", u"\u00ff\u00a0x\u00a0"},
      {u"\u0085\u009f a \u007f\u0080", u"a"},
      {u" \t\r\n", u""},
      {u"", u""},
  };
  for (const auto& [in, expected] : cases) {
    // TrimString() takes a writable buffer, so the constant case is copied first.
    std::u16string copy = in;
    EXPECT_EQ(std::u16string(CPropertyEntry::TrimString(copy.data())), expected) << U8(in);
  }
}

// A value that grows between measuring and copying is cut at the room
// given.
TEST_F(PropertyScriptTest, CopyNeverWritesBeyondTheRoomGiven) {
  class Growing : public TestObject {
   public:
    bool GetPropertyValue(CPropertyEntry*, uint32_t, void* value) override {
      // Four characters more at every read, so the text is already longer when it is copied than
      // it was when it was measured.
      grown += u"grow";
      *static_cast<MString*>(value) = grown.c_str();
      return true;
    }
    std::u16string grown;
  } object;
  object.name = u"G";
  object.properties = {{1, K("text"), u"V"}};
  CObjectPropertyEntry root;
  root.SetObject(&object);
  root.SetCopying(true);
  root.SetTag(kPropertySelf);
  root.ExpandAll();
  const uint32_t length = root.GetScriptLength();
  // GetScriptLength() leaves out the terminator, hence the + 1. The other two rooms are far too
  // small: 5 holds four characters and the terminator, 1 holds the terminator alone.
  for (size_t room : {size_t(length) + 1, size_t(5), size_t(1)}) {
    // Allocated with exactly the room given, so a sanitizer build reports even one character
    // written too far.
    auto buffer = std::make_unique<char16_t[]>(room);
    char16_t* end = root.CopyScript(buffer.get(), room, kMessageTargetDefault);
    // The copy fills the room completely and returns the position of the terminator, which is the
    // last place in the buffer.
    EXPECT_EQ(end, buffer.get() + room - 1);
    EXPECT_EQ(*end, u'\0');
  }
  // Without any room there is not even a place for the terminator, so nothing is written and null
  // is returned.
  EXPECT_EQ(root.CopyScript(nullptr, 0, kMessageTargetDefault), nullptr);
}

// One paste or import at a time: a second is refused and changes nothing.
TEST_F(PropertyScriptTest, SecondPasteIsRefusedWhileOneRuns) {
  ClipList list;
  TestPasteRoot import(&list, true);
  // This root holds the paste state until the test ends, so every later root in this test meets a
  // paste that is still running.
  ASSERT_TRUE(import.OwnsPasteState());
  // The first item is rejected, which makes the import invalid and stops it before the second
  // item. The list is left with one item and the flag with false, and the refused pastes must
  // change neither.
  std::u16string text =
      u"Object=List\r\n{\r\n\tItem 1=Rejecting\r\n\t{\r\n\t}\r\n\tItem 2=Clip\r\n\t{\r\n"
      u"\t\tName=G\r\n\t}\r\n}\r\n";
  import.PasteScript(text.data(), kMessageTargetImport);
  ASSERT_FALSE(CPropertyEntry::GetValidPaste());

  MessageRecorder recorder;
  ClipList other;
  // Tried once on the import's own thread and once on another one, since a claim that only kept
  // out other threads would let the first round through.
  for (int round = 0; round < 2; ++round) {
    auto paste = [&] {
      // Ends at the close of the lambda without ever having owned the state. Its destruction must
      // not release or reset what the import holds.
      TestPasteRoot clipboard(&other, false);
      EXPECT_FALSE(clipboard.OwnsPasteState());
      // A valid script that would add an item if it were read, so the empty list shows that it was
      // not.
      std::u16string more = u"Object=List\r\n{\r\n\tItem 1=Clip\r\n\t{\r\n\t}\r\n}\r\n";
      EXPECT_EQ(clipboard.PasteScript(more.data(), kMessageTargetGeneral), nullptr);
    };
    if (round == 0)
      paste();
    else
      std::thread(paste).join();
  }
  EXPECT_EQ(Reports(recorder, kMessageTargetGeneral),
            (std::vector<std::string>{"E:Another paste or import is running.",
                                      "E:Another paste or import is running."}));
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_FALSE(CPropertyEntry::GetValidPaste());  // the import still failed
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(PropertyScriptTest, PasteRootMakerAndExportClaim) {
  const StServices services;
  // Without a maker there is nothing to create a root with, and the call returns null.
  LattimerServices().makePasteRoot = nullptr;
  EXPECT_EQ(CPasteRootEntry::MakePasteRoot(nullptr, false), nullptr);
  LattimerServices().makePasteRoot = [](CPropertyObject*, bool importing) -> CPasteRootEntry* {
    return new TestPasteRoot(nullptr, importing);
  };
  CPasteRootEntry* root = CPasteRootEntry::MakePasteRoot(nullptr, true);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->GetImporting());
  // An import counts as pasting as well, so code that asks only for pasting also covers it.
  EXPECT_TRUE(root->GetPasting());
  // The caller owns the root it is given.
  delete root;

  int someList = 0;
  // Only two different addresses are needed here to tell the claims apart; neither points to a
  // real list, so nothing may be read through them.
  auto* list = reinterpret_cast<CExportFilePathList*>(&someList);
  MessageRecorder recorder;
  {
    CScriptExportClaim first(list);
    EXPECT_TRUE(first.IsHeld());
    // The refused claim leaves the first one's list in place and sends one error report.
    CScriptExportClaim second(reinterpret_cast<CExportFilePathList*>(&recorder));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(CPropertyEntry::GetExportFilePathList(), list);
  }
  // The list is cleared once the claims have ended, which lets a later export begin.
  EXPECT_EQ(CPropertyEntry::GetExportFilePathList(), nullptr);
  EXPECT_EQ(Reports(recorder, kMessageTargetExport),
            std::vector<std::string>{"E:Another script export is running."});
}

// A child whose paste ends past the block's end ends the group's paste.
TEST_F(PropertyScriptTest, ChildEndingPastTheBlockEndsTheGroup) {
  class Overrunner : public CPropertyEntry {
   public:
    Overrunner() {
      mName = u"Run";
      // With the name set and marked as known, the group can match the line "Run=1" to this entry
      // although there is no object to ask for a name.
      mNameKnown = true;
    }
    char16_t* PasteScript(char16_t* text, message_action_t) override {
      // Claims to have read the whole text, far beyond the closing brace of the group's block.
      return text + std::char_traits<char16_t>::length(text);
    }
  };
  class OpenGroup : public CGroupPropertyEntry {
   public:
    // Puts a ready-made child straight into the list, without the object and registered kind that
    // AddEntry() works from.
    void Adopt(CPropertyEntry* child) { mChildren.InsertItemsAt(1, LArray::kLastIndex, &child); }
  } group;
  group.Adopt(new Overrunner);
  // "After=2" lies behind the group's block. The group must take over the child's end position;
  // going back to its own closing brace would read text that has been consumed already.
  std::u16string text = u"G\r\n{\r\n\tRun=1\r\n}\r\nAfter=2\r\n";
  char16_t* end = group.PasteScript(text.data(), kMessageTargetDefault);
  EXPECT_EQ(end, text.data() + text.size());
}

// An unbalanced rich-text value at the end of the text reads nothing past
// it.
TEST_F(PropertyScriptTest, UnbalancedRichTextStopsAtTheEnd) {
  TestObject object;
  object.properties = {{13, K("rtf "), u"Rich"}};
  CObjectPropertyEntry entry;
  entry.SetObject(&object);
  entry.ExpandAll();
  // The value opens two braces. The two closing ones in the text, meant for the block, are taken
  // to close them, so the value runs to the last character and no closing brace is left for the
  // block.
  const std::u16string script = u"X\r\n{\r\n\tRich={\\rtf1 {abc\r\n\t}\r\n}";
  // Sized to the script and its terminator, so a sanitizer build reports any read past the end.
  auto text = std::make_unique<char16_t[]>(script.size() + 1);
  std::copy(script.begin(), script.end(), text.get());
  text[script.size()] = 0;
  char16_t* end = entry.PasteScript(text.get(), kMessageTargetDefault);
  EXPECT_EQ(end, text.get() + script.size());
  EXPECT_EQ(object.texts[13], u"{\\rtf1 {abc\r\n\t}\r\n}");

  // Without a "{" a rich-text value is read as a plain line.
  CRTFPropertyEntry rich;
  std::u16string plain = u"abc\r\nNext=1\r\n";
  // The end is the carriage return after the three letters; the next line stays outside the value.
  EXPECT_EQ(rich.FindBlockEnd(plain.data()), plain.data() + 3);
}

// Entries that count how many of them are alive.
struct Live {
  static inline int now = 0;
  static inline int peak = 0;
  // Counts first and compares afterwards, so the new entry is included in the peak.
  static void Up() { peak = std::max(peak, ++now); }
};
class CountedObject : public CObjectPropertyEntry {
 public:
  CountedObject() { Live::Up(); }
  ~CountedObject() override { --Live::now; }
  // Registered as the maker of a kind, so the entries that a group creates during the export are
  // counted as well.
  static CPropertyEntry* New() { return new CountedObject; }
};
class CountedLong : public CLongPropertyEntry {
 public:
  CountedLong() { Live::Up(); }
  ~CountedLong() override { --Live::now; }
  static CPropertyEntry* New() { return new CountedLong; }
};

// Only the path to the entry being written and the siblings still to
// write exist during an export.
TEST_F(PropertyScriptTest, ExportKeepsOnlyThePathAndSiblingsAlive) {
  // Both kinds leave the registry when the test ends, so the test of the registered kinds does not
  // see them.
  CPropertyEntryMetaClass objectKind(K("cobj"), K("obj "), &CountedObject::New);
  CPropertyEntryMetaClass longKind(K("clng"), K("slng"), &CountedLong::New);
  // Each node: two numbers, then three sub-objects down to depth 4.
  constexpr int kDepth = 4;
  constexpr int kWidth = 3;
  std::vector<std::unique_ptr<TestObject>> nodes;
  // Held in a std::function so that the lambda can call itself. The nodes vector may move its
  // elements while the sub-objects are made, so each call keeps the plain pointer to its node,
  // which stays valid.
  std::function<TestObject*(int)> make = [&](int depth) {
    nodes.push_back(std::make_unique<TestObject>());
    TestObject* node = nodes.back().get();
    node->properties = {{1, K("clng"), u"A"}, {2, K("clng"), u"B"}};
    if (depth < kDepth) {
      for (uint32_t i = 0; i < kWidth; ++i) {
        node->properties.push_back({10 + i, K("cobj"), u"Sub", make(depth + 1)});
      }
    }
    return node;
  };
  TestObject* top = make(0);
  // Reset before the root is made, because the root is a counted entry too and is the 1 in the
  // bound below.
  Live::now = Live::peak = 0;
  {
    CountedObject root;
    root.SetObject(top);
    root.SetTag(kPropertySelf);
    root.SetExporting(true);
    const std::string path = TempPath("bound.scp");
    MFileUniv file;
    ASSERT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kCreateText), 0);
    root.ExpandAndCopy(&file);
    file.FClose();
    ::unlink(path.c_str());
    // Every child is gone once it has been written; only the root remains.
    EXPECT_EQ(Live::now, 1);
  }
  // The root, at each of the levels above the deepest its three
  // sub-objects (the numbers before them are written), and the deepest
  // node's own two numbers plus its siblings.
  const int bound = 1 + kWidth * (kDepth - 1) + (2 + kWidth);
  // The bound is 1 + 3 * 3 + (2 + 3) = 15. The tree has 1 + 3 + 9 + 27 + 81 = 121 objects, so
  // expanding everything before writing would go far beyond it, and the peak would grow with the
  // size of the document instead of its depth and width.
  EXPECT_EQ(Live::peak, bound);
  EXPECT_LT(Live::peak, static_cast<int>(nodes.size()));
}

}  // namespace
