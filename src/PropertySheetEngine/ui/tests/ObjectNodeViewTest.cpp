// The icon graph's views: the logical size from the root's rectangle,
// moves snapped to the grid, moving every selected node once (a node under
// another moves through it), the rubber band, renaming in the name field,
// the grid distance, tool tips from every part but the name box, and a
// grab of a drawn graph.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <gtest/gtest.h>

#include "FacetteUiTestSupport.h"
#include "ObjectViewTestObjects.h"
#include "EntryField.h"
#include "IconGraphTestNodes.h"
#include "ObjectNodeSelection.h"
#include "ObjectNodeView.h"
#include "ScrollWindow.h"

namespace {

// An access whose parents come from its table and whose DeSelectAll
// empties the test's selection.
class GraphAccess : public TableAccess {
 public:
  explicit GraphAccess(std::vector<CPropertyObject*>* selection) : mSelection(selection) {}
  bool IsParent(CPropertyObject* object, CPropertyObject* other) override {
    for (CPropertyObject* up = parents[object]; up; up = parents[up])
      if (up == other) return true;
    return false;
  }
  void DeSelectAll() override { mSelection->clear(); }

 private:
  std::vector<CPropertyObject*>* mSelection;
};

class TestView : public CObjectIconNodeView {
 public:
  TestView(QWidget* parent, GraphLog* log) : CObjectIconNodeView(parent), mLog(log) {}
  CObjectNode* CreateObjectNode(CPropertyObject*) override {
    auto* node = new TestNode(nullptr, mLog);
    node->allowed = allowed;
    return node;
  }
  bool IsMovingMode() override { return moving; }
  int32_t GetLinkFlag() override { return 7; }
  int32_t allowed = 0xFFF;
  bool moving = true;

 private:
  GraphLog* mLog;
};

// Hears the logical rectangle the view asks for.
class SizeListener : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != kMsgScrollLogicalMove) return false;
    size = static_cast<SMoveWindowStruct*>(parameter)->rect.size();
    return true;
  }
  QSize size;
};

class GraphView : public ::testing::Test {
 protected:
  // root (0, 0): b (65, 107): c (65, 207): deep; a (374, 240)
  GraphView() {
    b = new SelectableList(u"b", &selection);
    c = new SelectableList(u"c", &selection);
    deep = new SelectableObject(u"deep", &selection);
    a = new SelectableObject(u"a", &selection);
    c->Append(deep);
    b->Append(c);
    root.Append(b);
    root.Append(a);
    log.positions = {{&root, {0, 0}}, {b, {65, 107}}, {c, {165, 207}}, {deep, {265, 107}}, {a, {374, 240}}};
  }
  void SetUp() override {
    frame.resize(1000, 800);
    view = new TestView(&frame, &log);
    view->Create(QRect(0, 0, 1000, 800), &frame);
    auto* access = new GraphAccess(&selection);
    access->parents = {{c, b}, {deep, c}, {b, &root}, {a, &root}};
    view->SetObjectAccess(access);
    view->AddListener(&sizes);
    frame.show();
    view->SetObject(&root);
  }
  void TearDown() override { delete view; }
  TestNode* Node(CPropertyObject* object) {
    CObjectNode* root = view->GetRootNode();
    return dynamic_cast<TestNode*>(root->GetObjectReference(root->GetObjectIndex(object)));
  }
  // A graph point in view coordinates.
  QPoint At(int x, int y) { return QPoint(x, y) - view->GetGraphOrigin(); }
  void Drag(QPoint from, QPoint to) {
    QRect rect;
    EXPECT_EQ(view->MouseDownDragSelf(from, rect, true), 0);  // the move started by the base
    ASSERT_TRUE(view->IsDragging());
    view->MouseUpDragSelf(to, rect);
    view->StopDrag();
  }

  std::vector<CPropertyObject*> selection;
  SelectableList root{u"root", &selection};
  SelectableList* b;
  SelectableList* c;
  SelectableObject* deep;
  SelectableObject* a;
  GraphLog log;
  SizeListener sizes;
  QMainWindow frame;
  TestView* view = nullptr;
};

TEST_F(GraphView, TheLogicalSizeIsTheRootsRectangleAndFourHundred) {
  const SViewRect r = view->GetRootNode()->GetRefreshRect(true);
  ASSERT_EQ(r.right - r.left, 500);
  ASSERT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(sizes.size, QSize(900, 700));
  EXPECT_EQ(view->GetObjectW(), &root);
  CObjectNode* first = view->GetRootNode();
  view->SetObject(&root);  // the shown object: nothing
  EXPECT_EQ(view->GetRootNode(), first);
}

TEST_F(GraphView, MovesSnapToTheGridUnlessSnappingIsOff) {
  selection = {b};
  ASSERT_EQ(Node(b)->GetDragRect().left, 33);
  ASSERT_EQ(Node(b)->GetDragRect().top, 107);
  log.positions[b] = {65, 47};
  Node(b)->InvalidateDrawRect();
  view->GetRootNode()->RePaintNode(Node(b));
  ASSERT_EQ(Node(b)->GetDragRect().top, 47);
  Drag(At(100, 60), At(110, 80));
  EXPECT_EQ(log.positions[b], QPoint(72, 60));  // (7, 13): the drag rectangle lands on (40, 60)

  view->SetGridDistance(0);
  EXPECT_EQ(view->GetGridDistance(), 20);
  view->SetGridOn(false);
  selection = {b};
  Drag(At(110, 70), At(120, 90));
  EXPECT_EQ(log.positions[b], QPoint(82, 80));
}

TEST_F(GraphView, EverySelectedNodeMovesOnceAndANodeUnderAnotherThroughIt) {
  view->SetGridOn(false);
  selection = {b, a, c};
  Drag(At(100, 120), At(105, 130));  // one of the selected nodes
  EXPECT_EQ(log.positions[b], QPoint(70, 117));
  EXPECT_EQ(log.positions[a], QPoint(379, 250));
  EXPECT_EQ(log.positions[c], QPoint(170, 217));  // through b only
  EXPECT_EQ(log.positions[deep], QPoint(270, 117));
  EXPECT_FALSE(view->GetSelection()->ContainsSelection());
}

TEST_F(GraphView, TheRubberBandSelectsTheIconsItMeets) {
  selection = {&root};
  Node(c)->Expand(false);  // deep is inside a collapsed subtree
  QRect rect;
  EXPECT_EQ(view->MouseDownDragSelf(At(60, 100), rect, true), 256);
  EXPECT_TRUE(selection.empty());  // everything deselected first
  view->MouseUpDragSelf(At(400, 260), QRect(At(60, 100), At(400, 260)));
  view->StopDrag();
  EXPECT_EQ(selection, (std::vector<CPropertyObject*>{b, c, a}));
}

TEST_F(GraphView, AClickOnTheNameBoxOpensTheFieldWhoseEndRenames) {
  view->allowed = kLocationIcon | kLocationName;
  view->SetObject(nullptr);
  view->SetObject(&root);
  const SViewRect name = Node(a)->GetTextRect(true);
  view->MouseDownSelf(At(name.left + 3, name.top + 3));
  CEntryField* field = view->GetNameField();
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->text(), "a");
  EXPECT_EQ(view->GetEditedNode(), Node(a));
  field->setText("renamed");
  QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
  auto* access = static_cast<GraphAccess*>(view->GetObjectAccess());
  EXPECT_EQ(access->texts[std::make_pair(static_cast<CPropertyObject*>(a), kPropertyElementName)],
            MString(u"renamed"));
  EXPECT_FALSE(field->isVisible());
  EXPECT_EQ(view->GetEditedNode(), nullptr);

  // The icon selects and opens nothing.
  view->MouseDownSelf(At(380, 250));
  EXPECT_FALSE(field->isVisible());
  EXPECT_EQ(selection, std::vector<CPropertyObject*>{a});
}

TEST_F(GraphView, LinkDragsShiftTogglingAndDoubleClicksReachTheNodes) {
  view->moving = false;
  selection = {b};
  QRect rect;
  view->MouseDownDragSelf(At(100, 120), rect, true);
  ASSERT_EQ(view->GetDragType(), 1024);  // a line
  view->MouseUpDragSelf(At(380, 250), rect);
  view->StopDrag();
  EXPECT_EQ(log.events.back(), "link b a 7");
  view->moving = true;

  view->MouseDownWithShiftSelf(At(380, 250));
  EXPECT_EQ(selection, (std::vector<CPropertyObject*>{b, a}));
  view->MouseDownWithShiftSelf(At(380, 250));
  EXPECT_EQ(selection, std::vector<CPropertyObject*>{b});
  view->MouseUpSelf(At(900, 700));  // on no node: everything deselected
  EXPECT_TRUE(selection.empty());

  view->MouseDoubleClick(At(380, 250));
  EXPECT_EQ(log.events.back(), "double a 1");
}

TEST_F(GraphView, BringingANodeIntoViewOpensItsAncestorsAndScrollsToItsIcon) {
  struct ScrollListener : LListener {
    bool ListenToMessage(int32_t message, void*) override {
      messages.push_back(message);
      return true;
    }
    std::vector<int32_t> messages;
  } scrolls;
  view->AddListener(&scrolls);
  Node(b)->Expand(false);
  ASSERT_FALSE(Node(deep)->IsReallyVisible());
  view->BringObjectIntoFocus(deep, 2);
  EXPECT_TRUE(Node(deep)->IsReallyVisible());
  EXPECT_EQ(scrolls.messages, std::vector<int32_t>{7459 + 2});
  view->RemoveListener(&scrolls);
}

TEST_F(GraphView, ToolTipsComeFromEveryPartButTheNameBox) {
  QString text;
  QRect rect;
  EXPECT_TRUE(view->GetToolTipText(At(380, 250), text, rect));  // the icon
  EXPECT_EQ(rect, QRect(At(374, 240), QSize(62, 42)));
  EXPECT_TRUE(view->GetToolTipText(At(374 - 20, 245), text, rect));  // a tag
  const SViewRect name = Node(a)->GetTextRect(true);
  EXPECT_FALSE(view->GetToolTipText(At(name.left + 2, name.bottom - 2), text, rect));
}

TEST_F(GraphView, AGrabShowsTheGraphWithItsLinksTagsAndSelection) {
  CImage picture(62, 42, 24);
  for (TestNode* each : {Node(&root), Node(a), Node(b), Node(c), Node(deep)}) each->picture = &picture;
  CObjectIconNodeLink link;
  ASSERT_TRUE(link.Link(Node(a), Node(b), kLocationLinkRight));
  Node(a)->links.push_back(&link);
  selection = {c};
  view->SetGridVisible(true);
  const QImage grab = view->grab().toImage();
  facettetest::Grab(view, "icon-graph-view");
  const auto pixel = [&](int x, int y) { return grab.pixel(At(x, y)); };
  // The child line from b's bottom point (96, 149) to c's top point (196, 207).
  EXPECT_EQ(pixel(96, 149), facettetest::Table(kColorBlack));
  // A grid dot at (20, 80) in blue while snapping is on.
  EXPECT_EQ(pixel(20, 80), facettetest::Table(kColorBlue));
  // c is selected: a handle at its icon's corner.
  EXPECT_NE(pixel(165, 207), qRgb(255, 255, 255));
}

}  // namespace
