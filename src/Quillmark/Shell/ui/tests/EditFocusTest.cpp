// The Edit commands on Qt's focus and clipboard (offscreen): a focused line
// edit, plain-text edit or rich-text edit is a text field whose own
// operations the commands run, a rich-text field pastes only what it can,
// Clear deletes a field's selected text, and a focused object tree sorts
// by the key when it can; the program's windows install the focus.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CommandIds.h"
#include "EditCommands.h"
#include "FacetteUiTestSupport.h"
#include "ObjectTreeControl.h"
#include "ObjectViewTestObjects.h"
#include "QtEditFocus.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "ScriptedAnswerer.h"
#include "ooObjectSelect.h"

namespace {

// A tree that sorts the items the test names.
class ShellUiSortingTree : public CSimpleObjectTreeControl {
 public:
  using CSimpleObjectTreeControl::CSimpleObjectTreeControl;
  // Says yes for one item and one key at a time: the item must equal sortable and the key must be
  // exactly "Name", so a sort by type is refused even for that item.
  bool CanSortItemBy(int32_t item, const char16_t* key) override {
    return item == sortable && std::u16string(key) == u"Name";
  }
  // Records the call instead of reordering anything; sorting item 5 by name would add "5 Name" to
  // sorts.
  bool SortItemBy(int32_t item, const char16_t* key) override {
    sorts.push_back(std::to_string(item) + " " + MString(key).ToUtf8());
    return true;
  }
  int32_t sortable = -1;
  std::vector<std::string> sorts;
};

// Puts the four focusable widgets in one shown window, so a test changes what the commands act on
// just by moving the focus. The window is the widgets' parent and deletes them.
class ShellUiEditFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    line = new QLineEdit(&window);
    plain = new QPlainTextEdit(&window);
    rich = new QTextEdit(&window);
    tree = new ShellUiSortingTree(&window);
    for (QWidget* widget : std::initializer_list<QWidget*>{line, plain, rich, tree})
      layout->addWidget(widget);
    window.show();
    // Qt reports a focus widget only within the active window, so without this the check in Focus
    // would fail.
    QApplication::setActiveWindow(&window);
    SetQuillmarkEditFocus(&focus);
    ooObj::DeselectAll();
    // The clipboard is shared by the whole process; text left by another test would enable Paste
    // for the rich-text field where an empty clipboard is expected.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is withdrawn before that
    // member is destroyed.
    SetQuillmarkEditFocus(nullptr);
    QGuiApplication::clipboard()->clear();
  }
  void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
  }
  // Asks for the command's state afresh on each call, so a test can change focus, selection or
  // clipboard and simply ask again.
  bool Enabled(uint32_t id) { return app.GetCommands().IsEnabled(id); }
  bool Run(uint32_t id) { return app.OnCommand(id); }

  CQuillmarkProApp app;
  CQtEditFocus focus;
  ScriptedAnswerer answers;
  QWidget window;
  QLineEdit* line = nullptr;
  QPlainTextEdit* plain = nullptr;
  QTextEdit* rich = nullptr;
  ShellUiSortingTree* tree = nullptr;
};

TEST_F(ShellUiEditFocus, FocusedFieldsEnableTheirOwnCommands) {
  const uint32_t commands[] = {kCmdCopy, kCmdCut, kCmdPaste, kCmdClear, kCmdSelectAll};
  // Nothing selected: without a field every one is off.
  Focus(tree);
  // The tree has the focus here, and it does not count as a text field.
  for (uint32_t id : commands) EXPECT_FALSE(Enabled(id)) << id;
  const struct {
    const char* what;
    QWidget* field;
    EditFieldKind kind;
    bool pasteWithEmptyClipboard;
  } rows[] = {
      {"line edit", line, EditFieldKind::kPlain, true},
      {"plain-text edit", plain, EditFieldKind::kPlain, true},
      {"rich-text edit", rich, EditFieldKind::kRich, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Focus(row.field);
    EXPECT_EQ(focus.GetFocusedField(), row.kind);
    EXPECT_TRUE(Enabled(kCmdCopy));
    EXPECT_TRUE(Enabled(kCmdCut));
    EXPECT_TRUE(Enabled(kCmdClear));
    EXPECT_TRUE(Enabled(kCmdSelectAll));
    // Just the rich-text field depends on the clipboard's content; the two plain kinds offer Paste
    // even when there is nothing to paste.
    EXPECT_EQ(Enabled(kCmdPaste), row.pasteWithEmptyClipboard) << "empty clipboard";
  }
  // A rich-text field pastes once the clipboard holds text.
  QGuiApplication::clipboard()->setText("words");
  // The focus is still on the rich-text edit, the last row of the table, so this asks about that
  // field.
  EXPECT_TRUE(focus.CanFieldPaste());
  EXPECT_TRUE(Enabled(kCmdPaste));
}

TEST_F(ShellUiEditFocus, CommandsRunTheFieldsOwnOperations) {
  line->setText("one two");
  Focus(line);
  line->setSelection(0, 4);
  // The selection is four characters from position 0, "one " with its space, which leaves "two".
  EXPECT_TRUE(Run(kCmdCut));
  EXPECT_EQ(line->text(), QString("two"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("one "));
  line->setCursorPosition(3);
  EXPECT_TRUE(Run(kCmdPaste));
  EXPECT_EQ(line->text(), QString("twoone "));
  EXPECT_TRUE(Run(kCmdSelectAll));
  EXPECT_EQ(line->selectedText(), QString("twoone "));
  EXPECT_TRUE(Run(kCmdCopy));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("twoone "));

  // Clear deletes the selected text and asks nothing; without a selection
  // nothing goes.
  line->setSelection(3, 3);
  // Three characters from position 3 are selected, so "twoone " loses "one" and keeps its trailing
  // space.
  EXPECT_TRUE(Run(kCmdClear));
  EXPECT_EQ(line->text(), QString("two "));
  line->deselect();
  EXPECT_TRUE(Run(kCmdClear));
  EXPECT_EQ(line->text(), QString("two "));
  rich->setPlainText("keep this and that");
  Focus(rich);
  QTextCursor cursor = rich->textCursor();
  // Positions 4 to 9 span " this" with its leading space, so a single space remains between "keep"
  // and "and".
  cursor.setPosition(4);
  cursor.setPosition(9, QTextCursor::KeepAnchor);
  // textCursor() returns a copy, so the selection reaches the widget only when the cursor is set
  // back.
  rich->setTextCursor(cursor);
  EXPECT_TRUE(Run(kCmdClear));
  EXPECT_EQ(rich->toPlainText(), QString("keep and that"));
  EXPECT_TRUE(answers.asked.empty());
}

TEST_F(ShellUiEditFocus, AFocusedTreeSortsBySelectedItemsThatCan) {
  std::vector<CPropertyObject*> chosen;
  TableAccess access;
  SelectableList root(u"root", &chosen);
  auto* child = new SelectableObject(u"child", &chosen);
  root.Append(child);
  tree->SetObjectAccess(&access);
  tree->SetRootObject(&root);
  const int32_t item = tree->GetObjectIndex(child);
  ASSERT_NE(item, 0);
  tree->SelectIndex(item, true);
  // The item is already selected, so the two refusals that follow have separate causes: first the
  // focus is elsewhere, then the tree has it but sortable is still -1.
  Focus(line);
  EXPECT_FALSE(Enabled(kCmdSortByName)) << "the tree has no focus";
  Focus(tree);
  EXPECT_FALSE(Enabled(kCmdSortByName)) << "no item can";
  tree->sortable = item;
  EXPECT_TRUE(Enabled(kCmdSortByName));
  EXPECT_FALSE(Enabled(kCmdSortByType));
  EXPECT_TRUE(Run(kCmdSortByName));
  // Comparing the whole list also proves that the item was sorted exactly once and that asking
  // whether a command is enabled sorts nothing.
  EXPECT_EQ(tree->sorts, std::vector<std::string>{std::to_string(item) + " Name"});
  // The root is a local of this test while the tree lives until the fixture goes, so the tree must
  // let go of it first.
  tree->SetRootObject(nullptr);
}

TEST(ShellUiWindowsFocus, TheProgramsWindowsInstallTheFocus) {
  {
    // Constructing the windows object installs the focus and leaving the scope removes it; this
    // test stands outside the fixture, which would install one of its own.
    CQtQuillmarkWindows windows;
    EXPECT_NE(dynamic_cast<CQtEditFocus*>(GetQuillmarkEditFocus()), nullptr);
  }
  EXPECT_EQ(GetQuillmarkEditFocus(), nullptr);
}

}  // namespace
