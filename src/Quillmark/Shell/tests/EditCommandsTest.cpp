// The Edit commands over a stand-in of the focus and the clipboard, on a
// title's program chains: the command states by focus, selection and undo
// list; Clear's question, its refusal while a task is registered and the
// removal into the trash; Cut refused likewise, else copying then
// removing; Copy Special's menu text; the sort commands; and the thread
// class that no command starts.
#include "CommandIds.h"
#include "ShellTestFixture.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "DeleteObjectThread.h"
#include "EditCommands.h"
#include "MClipboard.h"
#include "OCell.h"
#include "OTitle.h"
#include "OVTS.h"
#include "PgcBuilders.h"
#include "OScene.h"
#include "OTrashCan.h"
#include "OperationList.h"
#include "PropertyEntryMeta.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ooObjectClipboard.h"
#include "ooObjectSelect.h"

namespace {

// The clipboard as bytes per format.
class ShellEditClipboard : public MClipboard {
 public:
  // Replaces what the format held. The length comes from the caller, so zero bytes inside the data
  // are kept: 4 and "text" store exactly four bytes.
  void Put(int32_t format, int32_t size, const void* data) override {
    bytes[format].assign(static_cast<const char*>(data), size_t(size));
  }
  // Leaves the pointer untouched when the format is missing or empty, so the caller must preset it
  // to tell. Otherwise the block comes from malloc and is the caller's to free.
  void GetAlloc(int32_t format, void** data) override {
    const auto found = bytes.find(format);
    if (found == bytes.end() || found->second.empty()) return;
    *data = std::malloc(found->second.size());
    std::memcpy(*data, found->second.data(), found->second.size());
  }
  // Copies no more than the smaller of the buffer and the stored bytes. A missing format leaves
  // the buffer as it was.
  void Get(int32_t format, int32_t size, void* buffer) override {
    const auto found = bytes.find(format);
    if (found != bytes.end())
      std::memcpy(buffer, found->second.data(), std::min(size_t(size), found->second.size()));
  }
  // A format without an entry is not on the clipboard; clearing the map empties it.
  std::map<int32_t, std::string> bytes;
};

// The focus as a test sets it; the field's and the tree's operations are
// logged.
class ShellEditFocus : public IQuillmarkEditFocus {
 public:
  EditFieldKind GetFocusedField() override { return field; }
  bool CanFieldPaste() override { return richCanPaste; }
  void FieldCopy() override { log.emplace_back("copy"); }
  void FieldCut() override { log.emplace_back("cut"); }
  void FieldPaste() override { log.emplace_back("paste"); }
  void FieldSelectAll() override { log.emplace_back("select all"); }
  void FieldDeleteSelection() override { log.emplace_back("delete selection"); }
  // The key is compared by its text, not by its address.
  bool CanSortFocusedTree(const char16_t* key) override { return sortKeys.count(key) != 0; }
  void SortFocusedTree(const char16_t* key) override { log.push_back("sort " + MString(key).ToUtf8()); }
  MClipboard* GetClipboard() override { return &clipboard; }

  EditFieldKind field = EditFieldKind::kNone;
  // Matters for a rich field only. One row of the state table sets it with no field focused, and
  // Paste stays disabled.
  bool richCanPaste = false;
  std::set<std::u16string> sortKeys;
  std::vector<std::string> log;
  ShellEditClipboard clipboard;
};

class ShellEditTask : public CQuillmarkThread {
 public:
  // Registers itself for as long as it lives, so a task in scope is all it takes for the commands
  // to see a background task. Leaving the scope ends that.
  ShellEditTask() : CQuillmarkThread(false) { CThreadAction::GetThreadAction()->AddThread(this); }
  ~ShellEditTask() override { CThreadAction::GetThreadAction()->RemoveThread(this); }
};

// An element whose class names a special copy.
class ShellSpecialElement : public OElement {
 public:
  // The menu shows this label behind three spaces in place of "Copy Special".
  MString GetCopySpecialText() override { return MString(u"Copy As Template"); }
};

class ShellEdit : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    CQuillmarkProDoc* doc = app->OpenDocumentFile(MString(folder.WidePath("Project.scn").c_str()));
    ASSERT_NE(doc, nullptr);
    database = doc->GetDatabase();
    // Program chains need a place to live, so a title set and a title are built under the
    // scenario. The tests append their chains to that title's list.
    OScenario* scenario = ODVD::GetDVD(database)->GetScenario(false);
    auto* set = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    ASSERT_NE(set, nullptr);
    title = dynamic_cast<OTitle*>(dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title"));
    ASSERT_TRUE(title);
    // The program keeps a pointer to this member, so TearDown must clear it before the fixture
    // goes.
    SetQuillmarkEditFocus(&focus);
    // Checked once here, because the tests use the selection without testing for null.
    ASSERT_NE(ooObjectSelect::Get(), nullptr);
    ooObj::DeselectAll();
  }
  void TearDown() override {
    // Selection, focus and held references are all dropped before the documents close, while the
    // database the objects belong to is still there.
    ooObj::DeselectAll();
    SetQuillmarkEditFocus(nullptr);
    held.clear();
    title.Clear();
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    ShellTest::TearDown();
  }
  // New program chains of the title with these names, selected in order.
  std::vector<ooObj*> SelectChains(const std::vector<std::u16string>& names) {
    std::vector<ooObj*> chains;
    for (const std::u16string& name : names) {
      ooObj* made = dmAppendPGC(title->GetPGCList(), name);
      held.emplace_back(made);
      // Adds to the selection without clearing it, so a caller that wants only the new chains must
      // deselect first.
      made->ExtendSelection();
      chains.push_back(made);
    }
    return chains;
  }
  // Adds an object of the project to the selection whatever its kind.
  void AddToSelection(ooObj* object) {
    held.emplace_back(object);
    // A freshly created scene or menu belongs to no database yet and is inserted. The scenario and
    // an appended chain already have one and are left alone.
    if (!object->GetDatabase()) ooObj::InsertIntoDatabase(database, object);
    ooObjectSelect::Get()->Add(object);
  }
  int32_t ChainCount() { return title->GetPGCList()->GetCount(); }
  // The tests compare it with a count taken earlier, so what the trash already holds does not
  // matter.
  int32_t TrashCount() { return OTrashCan::GetTrashCan(database)->GetCount(); }
  bool Enabled(uint32_t id) { return app->GetCommands().IsEnabled(id); }

  std::unique_ptr<CQuillmarkProApp> app;
  CZuzDatabaseBase* database = nullptr;
  TZuzSwizzler<OTitle> title;
  ShellEditFocus focus;
  std::vector<TZuzSwizzler<ooObj>> held;
};

TEST_F(ShellEdit, CommandStatesFollowTheFocusAndTheSelection) {
  enum class Chosen { kNothing, kChains, kScene, kMenu, kScenario, kChainThenScene, kSceneThenChain };
  // A focused field decides alone, and only a rich field that cannot paste loses Paste. Without a
  // field, any selection enables Paste and Clear, while Copy and Cut go by the first object
  // selected: chain then scene enables them, scene then chain does not. Select All needs a field.
  const struct {
    const char* what;
    EditFieldKind field;
    bool richCanPaste;
    Chosen selection;
    bool copy, paste, clear, selectAll;  // Cut follows Copy
  } rows[] = {
      {"plain field, nothing selected", EditFieldKind::kPlain, false, Chosen::kNothing, true, true, true,
       true},
      {"plain field over a scene", EditFieldKind::kPlain, false, Chosen::kScene, true, true, true, true},
      {"rich field that cannot paste", EditFieldKind::kRich, false, Chosen::kNothing, true, false, true,
       true},
      {"rich field that can paste", EditFieldKind::kRich, true, Chosen::kNothing, true, true, true, true},
      {"no field, nothing selected", EditFieldKind::kNone, true, Chosen::kNothing, false, false, false,
       false},
      {"program chains", EditFieldKind::kNone, false, Chosen::kChains, true, true, true, false},
      {"a scene", EditFieldKind::kNone, false, Chosen::kScene, false, true, true, false},
      {"a menu", EditFieldKind::kNone, false, Chosen::kMenu, false, true, true, false},
      {"the scenario", EditFieldKind::kNone, false, Chosen::kScenario, false, true, true, false},
      {"a chain, then a scene", EditFieldKind::kNone, false, Chosen::kChainThenScene, true, true, true,
       false},
      {"a scene, then a chain", EditFieldKind::kNone, false, Chosen::kSceneThenChain, false, true, true,
       false},
  };
  // Objects are pasted from text: there is some on the clipboard.
  focus.clipboard.Put(kClipboardText, 4, "text");
  // Counts every row, so each gets its own name prefix: the sixth row, the first with chains,
  // makes "Ff1" and "Ff2". Chains of earlier rows stay in the title, so names must not repeat.
  int chainNumber = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ooObj::DeselectAll();
    const std::u16string chainName = u"F" + std::u16string(1, char16_t(u'a' + chainNumber++));
    switch (row.selection) {
      case Chosen::kNothing:
        break;
      case Chosen::kChains:
        SelectChains({chainName + u"1", chainName + u"2"});
        break;
      case Chosen::kScene:
        AddToSelection(ooObj::CreateHeld(kOSceneClassId));
        break;
      case Chosen::kMenu:
        AddToSelection(ooObj::CreateHeld(kOMenuClassId));
        break;
      case Chosen::kScenario:
        AddToSelection(ODVD::GetDVD(database)->GetScenario(false));
        break;
      case Chosen::kChainThenScene:
        SelectChains({chainName});
        AddToSelection(ooObj::CreateHeld(kOSceneClassId));
        break;
      case Chosen::kSceneThenChain:
        AddToSelection(ooObj::CreateHeld(kOSceneClassId));
        AddToSelection(dmAppendPGC(title->GetPGCList(), chainName));
        break;
    }
    focus.field = row.field;
    focus.richCanPaste = row.richCanPaste;
    EXPECT_EQ(Enabled(kCmdCopy), row.copy);
    // Tested against the Copy column, since Cut is to be enabled exactly when Copy is.
    EXPECT_EQ(Enabled(kCmdCut), row.copy);
    EXPECT_EQ(Enabled(kCmdPaste), row.paste);
    EXPECT_EQ(Enabled(kCmdClear), row.clear);
    EXPECT_EQ(Enabled(kCmdSelectAll), row.selectAll);
  }
  // With nothing on the clipboard a paste over a selection could do
  // nothing: it is disabled.
  focus.clipboard.bytes.clear();
  focus.field = EditFieldKind::kNone;
  ooObj::DeselectAll();
  // The eleven rows used the letters a to k, so this name is still free.
  SelectChains({u"Fz1"});
  EXPECT_TRUE(Enabled(kCmdCopy));
  EXPECT_FALSE(Enabled(kCmdPaste));

  // With a field focused the field's own operations run.
  focus.field = EditFieldKind::kPlain;
  for (uint32_t id : {kCmdCopy, kCmdCut, kCmdPaste, kCmdSelectAll, kCmdClear})
    EXPECT_TRUE(app->OnCommand(id));
  // The chain is still selected, yet each command goes to the field, in the order of the loop.
  EXPECT_EQ(focus.log, (std::vector<std::string>{"copy", "cut", "paste", "select all", "delete selection"}));
  // Emptied above and still empty: the selected chain was not copied behind the field's back.
  EXPECT_TRUE(focus.clipboard.bytes.empty());
  EXPECT_TRUE(answers.asked.empty());
}

class ShellEditOperation : public COperation {
 public:
  // Reports success without doing anything, so the test sees the list's own bookkeeping and no
  // effect of an operation.
  bool ExecuteSelf() override { return true; }
};

TEST_F(ShellEdit, UndoAndRedoFollowTheUndoList) {
  EXPECT_EQ(app->GetCommands().GetText(kCmdUndo), MString(u"&Undo Ctrl+Z"));
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdRedo));
  // Adding makes the operation undoable at once. With a single entry, every Undo or Redo then
  // flips both states.
  app->GetUndoList().addOperation(new ShellEditOperation);
  EXPECT_TRUE(Enabled(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdRedo));
  EXPECT_TRUE(app->OnCommand(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_TRUE(Enabled(kCmdRedo));
  EXPECT_TRUE(app->OnCommand(kCmdRedo));
  EXPECT_TRUE(Enabled(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdRedo));
}

TEST_F(ShellEdit, ClearAsksWithAtMostSixNamesAndTrashesOnYes) {
  const struct {
    const char* what;
    std::vector<std::u16string> names;
    bool yes;
    const char* question;
  } rows[] = {
      {"seven objects",
       {u"A", u"B", u"C", u"D", u"E", u"F", u"G"},
       true,
       "Are you sure you want to remove the selected A, B, C, D, E, F...?"},
      {"six objects",
       {u"H", u"I", u"J", u"K", u"L", u"M"},
       true,
       "Are you sure you want to remove the selected H, I, J, K, L, M?"},
      {"one object", {u"N"}, true, "Are you sure you want to remove the selected N?"},
      {"answered No", {u"O", u"P"}, false, "Are you sure you want to remove the selected O, P?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ooObj::DeselectAll();
    // Questions and window calls pile up over the rows; clearing them makes entry 0 belong to this
    // row.
    answers.asked.clear();
    windows.calls.clear();
    SelectChains(row.names);
    // The rows share one title and one trash, so the checks compare with the counts just before
    // the command.
    const int32_t chains = ChainCount();
    const int32_t trashed = TrashCount();
    // The answer has to be ready first, because the question is asked while the command runs.
    if (row.yes)
      answers.Accept();
    else
      answers.Refuse();
    EXPECT_TRUE(app->OnCommand(kCmdClear));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].kind, kAskYesNo);
    EXPECT_EQ(answers.asked[0].title, MString(u"Remove Object"));
    // Seven names are cut to six and followed by dots, while exactly six are listed in full
    // without them.
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), row.question);
    const int32_t removed = row.yes ? int32_t(row.names.size()) : 0;
    EXPECT_EQ(ChainCount(), chains - removed);
    EXPECT_EQ(TrashCount(), trashed + removed);
    // Removal empties the selection. After No it is kept, here both chains, so the user can go on
    // with it.
    EXPECT_EQ(ooObjectSelect::Get()->GetCount(), row.yes ? 0 : int32_t(row.names.size()));
    // The trash cursor is switched on and off again around the removal, and is not touched at all
    // when the answer is No.
    const std::vector<std::string> cursor = {"SetTrashCursor 1", "SetTrashCursor 0"};
    EXPECT_EQ(windows.Cursors("SetTrashCursor"), row.yes ? cursor : std::vector<std::string>());
  }
}

TEST_F(ShellEdit, ClearOnAFieldOrWhileATaskRunsRemovesNothing) {
  SelectChains({u"A", u"B"});
  const int32_t chains = ChainCount();
  focus.field = EditFieldKind::kRich;
  EXPECT_TRUE(app->OnCommand(kCmdClear));
  // The selected chains are ignored while a field has the focus.
  EXPECT_EQ(focus.log, std::vector<std::string>{"delete selection"});

  focus.field = EditFieldKind::kNone;
  dmMessageCapture messages;
  {
    // Lives only for this block, so the refusal is tied to a registered task and not to the
    // selection.
    ShellEditTask task;
    EXPECT_TRUE(app->OnCommand(kCmdClear));
  }
  // The capture started after the field's deletion, so this single message is the refusal.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot delete object because there are background tasks running.");
  EXPECT_EQ(messages.messages[0].kind, 0) << "an error";
  EXPECT_EQ(messages.messages[0].page, 1) << "the default page";
  // The refusal comes before the question: the user is not asked about something that cannot be
  // done.
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(ChainCount(), chains);
  // The refused command leaves both chains selected.
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 2);
}

TEST_F(ShellEdit, CutWhileATaskRunsRemovesNothingElseCopiesThenRemoves) {
  RegisterPropertyEntryKinds();
  const std::vector<ooObj*> cut = SelectChains({u"A", u"B"});
  // Taken while the chains are still in the title, as the text the clipboard must hold after the
  // cut.
  const std::u16string script = ooObjectsAsScript(cut);
  const int32_t chains = ChainCount();
  const int32_t trashed = TrashCount();
  // Drops earlier window calls, since the whole log is compared at the end.
  windows.calls.clear();
  {
    dmMessageCapture messages;
    ShellEditTask task;
    EXPECT_TRUE(app->OnCommand(kCmdCut));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Cannot delete object because there are background tasks running.");
    EXPECT_EQ(messages.messages[0].kind, 0);
  }
  EXPECT_TRUE(focus.clipboard.bytes.empty()) << "not even copied";
  EXPECT_EQ(ChainCount(), chains);
  // Refused before any cursor was changed.
  EXPECT_TRUE(windows.calls.empty());

  // The task is gone and the refusal kept the selection, so the same two chains are cut now
  // without being selected again.
  EXPECT_TRUE(app->OnCommand(kCmdCut));
  MString text;
  // The length -1 reads up to the terminating zero, which c_str supplies. Had nothing been copied,
  // the lookup would give an empty text and the comparison would fail.
  text.ImportASCII(focus.clipboard.bytes[kClipboardText].c_str(), -1);
  EXPECT_EQ(std::u16string(text.c_str()), script);
  // Searching backwards from position 0 tests the beginning only. It also rules out that both
  // texts agree merely by being empty.
  EXPECT_EQ(script.rfind(u"Object=", 0), 0u);
  EXPECT_EQ(ChainCount(), chains - 2);
  // Cut moves the chains to the trash just as Clear does, so they are not simply destroyed.
  EXPECT_EQ(TrashCount(), trashed + 2);
  EXPECT_TRUE(answers.asked.empty()) << "Cut does not ask";
  // The complete log: Cut shows the busy cursor and not the trash cursor that Clear uses.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"SetBusyCursor 1", "SetBusyCursor 0"}));
}

TEST_F(ShellEdit, CopySpecialOffersOnlyALabelOfItsClass) {
  // Text and state are worked out when asked for, so this one reference follows each change of the
  // selection below.
  const CAppCommandTable& commands = app->GetCommands();
  EXPECT_EQ(commands.GetText(kCmdCopySpecial), MString(u"   Copy Special"));
  EXPECT_FALSE(commands.IsEnabled(kCmdCopySpecial));
  SelectChains({u"A"});
  EXPECT_EQ(commands.GetText(kCmdCopySpecial), MString(u"   Copy Special"))
      << "no data-model class has a label";
  EXPECT_FALSE(commands.IsEnabled(kCmdCopySpecial));

  ooObj::DeselectAll();
  TZuzSwizzler<ShellSpecialElement> special(new ShellSpecialElement);
  special->ExtendSelection();
  // The object's label comes after the same three spaces as the usual text, and having a label is
  // also what enables the command.
  EXPECT_EQ(commands.GetText(kCmdCopySpecial), MString(u"   Copy As Template"));
  EXPECT_TRUE(commands.IsEnabled(kCmdCopySpecial));
  // Taken out of the selection before the holder lets go of the object at the end of the test.
  special->Deselect();
}

TEST_F(ShellEdit, SortCommandsNeedAFocusedTreeThatCanSort) {
  EXPECT_FALSE(Enabled(kCmdSortByType));
  EXPECT_FALSE(Enabled(kCmdSortByName));
  // The tree can now sort by name but not by type, so the two commands must differ.
  focus.sortKeys = {u"Name"};
  EXPECT_FALSE(Enabled(kCmdSortByType));
  EXPECT_TRUE(Enabled(kCmdSortByName));
  // A sort that is not possible returns false and leaves no entry in the log. This differs from
  // Clear and Cut, which return true even when they refuse.
  EXPECT_FALSE(app->OnCommand(kCmdSortByType));
  EXPECT_TRUE(app->OnCommand(kCmdSortByName));
  EXPECT_EQ(focus.log, std::vector<std::string>{"sort Name"});
  SetQuillmarkEditFocus(nullptr);
  EXPECT_FALSE(Enabled(kCmdSortByName)) << "no focus: nothing to sort";
}

TEST(ShellDeleteObjectThread, BeginsFromItsCreationFunctionAndEnds) {
  CQuillmarkUIThread owner;
  // The thread object is made by the function passed in, not by the caller.
  CQuillmarkWinThread* thread = owner.BeginUIThread(&CDeleteObjectThread::CreateObject);
  ASSERT_NE(thread, nullptr);
  // The pointer returned is of the base class, so the cast shows that the creation function's own
  // object was started.
  EXPECT_NE(dynamic_cast<CDeleteObjectThread*>(thread), nullptr);
  // Accepting a message shows that the thread was really begun.
  EXPECT_TRUE(thread->PostThreadMessage(0x400, 0, 0));
}

}  // namespace
