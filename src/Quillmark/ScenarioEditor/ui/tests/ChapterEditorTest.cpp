// The "Chapters Editor" on the offscreen platform over the chapters
// project: where it opens for a target (a title, a title set's language,
// the video manager's language), both trees rooted at the level combo's
// object (programs under their chains on the left, chapters in chapter
// order on the right), "Add >>" and "<< Remove" with their errors, a
// chapter dragged onto another, "Up", and a double click that shows its
// title in both trees; with QM_GRAB_DIR set the dialog is saved as
// chapter-editor.png there.
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChapterEditor.h"
#include "ChapterEditorRules.h"
#include "DrawButton.h"
#include "FacetteUiTestSupport.h"
#include "OVTS.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "seChapterProject.h"

namespace {

// Drives a real chapter editor over the project that seChapterTest builds and checks both the
// model's chapter order and what the two trees show. Open makes the dialog and points it at a
// target, Select picks objects in either tree, and the tests click the buttons and compare Lines
// with Chapters. Drags take a detour: the runDrag hook keeps the dragged block in dragBlock, and
// DropOnChapter hands that block back to the list as Qt drag events. Changes that wait for the
// event loop show up only after processEvents, so the helpers that change something call it before
// they return.
class ChapterEditorTest : public seChapterTest {
 protected:
  const StServices services;
  void SetUp() override {
    seChapterTest::SetUp();
    CQuillmarkDragSource::Startup();
    // The hook only keeps the bytes of the block, so no drag has to be carried on with a mouse;
    // DropOnChapter puts them into its own mime data.
    LattimerUiServices().runDrag = [this](QMimeData* data) { dragBlock = data->data(kQuillmarkDataMime); };
  }
  // The editor goes first because it works on objects of the scenario that the base class set up;
  // the rest is undone in the reverse order of SetUp.
  void TearDown() override {
    editor.reset();
    CQuillmarkDragSource::Shutdown();
    seChapterTest::TearDown();
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  // The scenario is set before the target. A second call replaces the dialog, so a reference kept
  // from an earlier call is dead after it.
  CChapterEditor& Open(ooObj* target) {
    editor = std::make_unique<CChapterEditor>();
    editor->SetScenario(Scenario());
    editor->SetTarget(target);
    editor->show();
    QApplication::processEvents();
    return *editor;
  }
  // Each item of the tree as "name" indented by two spaces a level.
  static std::vector<std::string> Lines(QTreeWidget* tree) {
    std::vector<std::string> lines;
    // A std::function, since the lambda has to call itself by name. Parents come before their
    // children: a1 under chain A under the title has depth 2 and gives four blanks and "a1".
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      lines.push_back(std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString());
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
    return lines;
  }
  // Works for both tree classes, which share GetObjectIndex and GetItem. The result is null when
  // the tree does not hold the object, and the remove test relies on that.
  template <class Tree>
  static QTreeWidgetItem* ItemOf(Tree* tree, ooObj* object) {
    return tree->GetItem(tree->GetObjectIndex(static_cast<CPropertyObject*>(object)));
  }
  // A null object clears the selection, while an object the tree does not hold is a failure. The
  // ASSERT leaves only this helper, not the calling test.
  template <class Tree>
  static void Select(Tree* tree, ooObj* object) {
    QTreeWidgetItem* item = object ? ItemOf(tree, object) : nullptr;
    ASSERT_TRUE(item || !object);
    if (item)
      tree->setCurrentItem(item);
    else
      tree->clearSelection();
    QApplication::processEvents();
  }
  ooObj* Level() { return dynamic_cast<ooObj*>(editor->GetLevelCombo()->GetSelectedObject()); }
  // Drags the object onto the item of the target in the chapters list and
  // drops it there; true when the drop was taken.
  bool DropOnChapter(ooObj* object, ooObj* target) {
    CPTTTreeView* list = editor->GetChapterList();
    CQuillmarkDragSource::GetDragSource()->AddObject(static_cast<CPropertyObject*>(object));
    // This has to come before the mime data is filled, because dragBlock gets its bytes from the
    // runDrag hook while the drag begins.
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    const QRect rect = list->visualItemRect(ItemOf(list, target));
    // visualItemRect answers in viewport coordinates, but the events below go to the list itself,
    // so the point is mapped over. It lies at mid-height of the target's row, 30 pixels in from
    // its left edge.
    const QPoint point = list->viewport()->mapTo(list, QPoint(rect.left() + 30, rect.center().y()));
    QMimeData data;
    data.setData(kQuillmarkDataMime, dragBlock);
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    QApplication::processEvents();
    return drop.isAccepted();
  }

  std::unique_ptr<CChapterEditor> editor;
  QByteArray dragBlock;
};

TEST_F(ChapterEditorTest, OpenedOnATitleBothTreesShowIt) {
  CChapterEditor& dialog = Open(first);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Chapters Editor");
  EXPECT_EQ(Level(), first);
  EXPECT_EQ(dialog.GetPendingObject(), nullptr);
  // The navigation tree has every program of the title's chains, also a3 and b1, which are no
  // chapters yet; the chapter list has only a1 and a2.
  EXPECT_EQ(Lines(dialog.GetNavigationTree()),
            (std::vector<std::string>{"Title", "  A", "    a1", "    a2", "    a3", "  B", "    b1"}));
  EXPECT_EQ(Lines(dialog.GetChapterList()), (std::vector<std::string>{"Title", "  a1", "  a2"}));
  EXPECT_EQ(dialog.GetNavigationTree()->objectName().toStdString(), "Navigation");
  EXPECT_EQ(dialog.GetChapterList()->objectName().toStdString(), "Chapters");
  EXPECT_EQ(dialog.GetChapterList()->GetItemImage(dialog.GetChapterList()->GetObjectIndex(Program(u"a1"))),
            12);
  facettetest::Grab(&dialog, "chapter-editor");
}

TEST_F(ChapterEditorTest, AMenuLanguageOpensItsTitleSetOrTheScenario) {
  ooObj* set = built.titleSets[0].Get();
  Open(built.languages[1].Get());
  EXPECT_EQ(Level(), set);
  Open(built.languages[0].Get());
  EXPECT_EQ(Level(), Scenario());
  // "Up" from a title: its title set.
  Open(first);
  editor->GetUpButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(Level(), set);
  EXPECT_EQ(editor->GetNavigationTree()->GetRootObject(), static_cast<CPropertyObject*>(set));
  EXPECT_EQ(editor->GetChapterList()->GetRootObject(), static_cast<CPropertyObject*>(set));
}

TEST_F(ChapterEditorTest, AddInsertsBeforeTheSelectedChapterOrAppends) {
  CChapterEditor& dialog = Open(first);
  dmMessageCapture capture;
  Select(dialog.GetNavigationTree(), Program(u"b1"));
  // The selected chapter marks the place: b1 goes in front of a2, which turns "a1 a2" into "a1 b1
  // a2".
  Select(dialog.GetChapterList(), Program(u"a2"));
  dialog.GetAddButton()->click();
  EXPECT_EQ(Chapters(first), "a1 b1 a2");
  EXPECT_EQ(Lines(dialog.GetChapterList()), (std::vector<std::string>{"Title", "  a1", "  b1", "  a2"}));

  Select(dialog.GetNavigationTree(), Program(u"a3"));
  Select(dialog.GetChapterList(), nullptr);
  dialog.GetAddButton()->click();
  EXPECT_EQ(Chapters(first), "a1 b1 a2 a3");
  EXPECT_EQ(Lines(dialog.GetChapterList()),
            (std::vector<std::string>{"Title", "  a1", "  b1", "  a2", "  a3"}));
  EXPECT_TRUE(capture.messages.empty());

  // A chain is not a program, so the click must give a message and leave the four chapters alone.
  Select(dialog.GetNavigationTree(), chainA);
  dialog.GetAddButton()->click();
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "Please select a Program to add to the chapter list.");
  EXPECT_EQ(Chapters(first), "a1 b1 a2 a3");
}

TEST_F(ChapterEditorTest, RemoveTakesTheChapterOutAndSelectsItsTitle) {
  // Opened on the title set, so the title is an item under the root and can take the selection
  // once its chapter is gone.
  CChapterEditor& dialog = Open(built.titleSets[0].Get());
  Select(dialog.GetChapterList(), Program(u"a2"));
  dialog.GetRemoveButton()->click();
  EXPECT_EQ(Chapters(first), "a1");
  EXPECT_EQ(dialog.GetChapterList()->GetSelectedObject(), static_cast<CPropertyObject*>(first));
  EXPECT_EQ(ItemOf(dialog.GetChapterList(), Program(u"a2")), nullptr);
  dmMessageCapture capture;
  // Relies on the selection the first removal left: the title is selected now, and a title cannot
  // be removed as a chapter.
  dialog.GetRemoveButton()->click();
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "Please select a Program to remove from the chapter list.");
}

TEST_F(ChapterEditorTest, DraggingAChapterOntoAnotherMovesItBefore) {
  CChapterEditor& dialog = Open(first);
  // Added in the model, not through the dialog; the list must show a3 without being asked to
  // refill.
  first->AddPTT(Program(u"a3"), false);
  EXPECT_EQ(Lines(dialog.GetChapterList()), (std::vector<std::string>{"Title", "  a1", "  a2", "  a3"}));
  EXPECT_TRUE(DropOnChapter(Program(u"a3"), Program(u"a2")));
  EXPECT_EQ(Chapters(first), "a1 a3 a2");
  EXPECT_EQ(Lines(dialog.GetChapterList()), (std::vector<std::string>{"Title", "  a1", "  a3", "  a2"}));
  // The navigation tree takes nothing dragged.
  EXPECT_EQ(dialog.GetNavigationTree()->WillAcceptClass(kOProgramClassId), kObjectOperationNone);
}

TEST_F(ChapterEditorTest, ADoubleClickedProgramShowsItsTitle) {
  CChapterEditor& dialog = Open(built.titleSets[0].Get());
  CChaptersNavigationTreeView* tree = dialog.GetNavigationTree();
  QTreeWidgetItem* item = ItemOf(tree, Program(u"c1"));
  ASSERT_NE(item, nullptr);
  // The row must be scrolled into view first, or the centre of its rectangle could lie outside the
  // viewport that gets the click.
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &click);
  // The double click only notes the title, and the level changes when events are next processed.
  // The pending object must therefore be read before processEvents, which clears it.
  EXPECT_EQ(dialog.GetPendingObject(), second);
  QApplication::processEvents();
  EXPECT_EQ(dialog.GetPendingObject(), nullptr);
  EXPECT_EQ(Level(), second);
  EXPECT_EQ(Lines(dialog.GetChapterList()), (std::vector<std::string>{"Title_1", "  c1"}));
  EXPECT_EQ(Lines(tree), (std::vector<std::string>{"Title_1", "  C", "    c1"}));
}

}  // namespace
