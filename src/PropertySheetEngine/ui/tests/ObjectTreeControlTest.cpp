// The object tree controls and the tree list on an offscreen window: the
// coalesced repaint, sorting on the first expansion, removing a selected
// item with children, finding objects (deep, attached, top level only),
// renames the object refuses, delayed expansion, sorting by column, and
// the selection message sent only for the view's own selection changes.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "FacetteUiTestSupport.h"
#include "LattimerUiServices.h"
#include "ObjectViewTestObjects.h"
#include "Clock.h"
#include "ObjectMenuWindow.h"
#include "ObjectTreeControl.h"
#include "ObjectTreeList.h"
#include "QuillmarkDragDrop.h"

namespace {

// Exercises the tree controls over a small nested list whose order differs from its sorted order,
// so a missing or extra sort shows. The probe wraps the control under test and records what it
// does, while the fixture's access and listener stand behind it. Nothing waits for real time:
// tests call OnRefreshTimer themselves and deliver posted work with RunQueued, so each repaint or
// delayed step happens at a known point. Items are named by nonzero numbers, and 0 means that an
// object has no item. This counter of living displays is set to 0 before each tree is made and
// shows whether removed items free theirs.
int gDisplaysAlive = 0;

class CountedDisplay : public CObjectTreeDisplay {
 public:
  explicit CountedDisplay(CObjectInterface* view) : CObjectTreeDisplay(view) { ++gDisplaysAlive; }
  ~CountedDisplay() override { --gDisplaysAlive; }
};

// Counts the sorts and paints, answers sorting by column from a table and
// puts the pointer where the test says.
template <typename Base>
class Probe : public Base {
 public:
  // Item views paint on their viewport, so the filter has to sit there; on the tree itself it
  // would miss the paints of the items.
  explicit Probe(QWidget* parent) : Base(parent) { this->viewport()->installEventFilter(&mPaints); }
  void SortItemSelf(CPropertyObject* object) override {
    sorted.push_back(object);
    Base::SortItemSelf(object);
  }
  CObjectReference* CreateObjectReference(CPropertyObject*) override { return new CountedDisplay(this); }
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override {
    // Counts only inserts made while updates are on, so a result of 0 proves that the whole fill
    // ran under the lock.
    if (this->updatesEnabled()) ++insertsWithUpdates;
    return Base::CreateObjectListItemSelf(reference, name, position);
  }
  bool CanSortItemBy(int32_t item, const char16_t*) override {
    // Recorded before answering, so a test can tell whether the search stopped at the first item
    // that said yes.
    asked.push_back(item);
    return item == sortable;
  }
  QPoint GetPointerPosition() const override { return pointer; }
  int Paints() const { return mPaints.count; }

  std::vector<CPropertyObject*> sorted;
  int insertsWithUpdates = 0;
  std::vector<int32_t> asked;
  int32_t sortable = -1;
  // Outside the window, so the pointer is on no item until a test moves it.
  QPoint pointer{-100, -100};

 private:
  struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      // False lets the event go on, so the viewport still paints.
      return false;
    }
    int count = 0;
  } mPaints;
};

class ObjectTree : public ::testing::Test {
 protected:
  // root: b (list: c (list: deep, x), w), a
  ObjectTree() {
    b = new SelectableList(u"b", &selection);
    c = new SelectableList(u"c", &selection);
    deep = new SelectableObject(u"deep", &selection);
    // x goes in before deep, the reverse of sorted order; root likewise gets b before a.
    c->Append(new SelectableObject(u"x", &selection));
    c->Append(deep);
    b->Append(c);
    b->Append(new SelectableObject(u"w", &selection));
    a = new SelectableObject(u"a", &selection);
    root.Append(b);
    root.Append(a);
  }
  void SetUp() override {
    gDisplaysAlive = 0;
    frame.resize(320, 400);
    tree = new Probe<CSimpleObjectTreeControl>(&frame);
    frame.setCentralWidget(tree);
    frame.show();
    QApplication::processEvents();  // the window is exposed: repaints paint
    tree->SetObjectAccess(&access);
    tree->AddListener(&heard);
  }
  // Deleted here, while the access, the listener and the root list still exist; as members they go
  // only after TearDown. Deleting the tree also takes it out of the frame, which would otherwise
  // delete it.
  void TearDown() override { delete tree; }
  int32_t Item(CPropertyObject* object) { return tree->GetObjectIndex(object); }
  QString Text(int32_t item) { return tree->GetItem(item)->text(0); }
  int Changes() const {
    auto it = heard.counts.find(kMessageObjectSelectionChanged);
    return it == heard.counts.end() ? 0 : it->second;
  }
  // Delivers posted events, such as queued calls and update requests, without waiting for the
  // refresh timer's delay to pass.
  static void RunQueued() { QCoreApplication::sendPostedEvents(); }

  std::vector<CPropertyObject*> selection;
  TableAccess access;
  SelectableList root{u"root", &selection};
  SelectableList* b;
  SelectableList* c;
  SelectableObject* a;
  SelectableObject* deep;
  CountingListener heard;
  QMainWindow frame;
  Probe<CSimpleObjectTreeControl>* tree = nullptr;
};

TEST_F(ObjectTree, TheRootIsTheTopItemWithItsWholeSubtreeUnsorted) {
  tree->SetRootObject(&root);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->insertsWithUpdates, 0);  // filled under the update lock
  EXPECT_TRUE(tree->updatesEnabled());
  EXPECT_TRUE(tree->sorted.empty());
  const int32_t top = Item(&root);
  EXPECT_EQ(Text(tree->GetChildItems(top)[0]), "b");  // as the list has them
  EXPECT_EQ(Text(tree->GetChildItems(Item(c))[0]), "x");
  EXPECT_EQ(Item(deep), tree->GetChildItems(Item(c))[1]);  // three levels down
  // One display for each object: root, b, c, x, deep, w and a.
  EXPECT_EQ(gDisplaysAlive, 7);
  EXPECT_EQ(tree->GetSelectedObject(), &root);

  // The refill for a new root repaints once, when the timer runs.
  SelectableList other(u"other", &selection);
  other.Append(new SelectableObject(u"o", &selection));
  // Flushes paints left from the first fill, so the count taken next is a clean baseline.
  RunQueued();
  const int paints = tree->Paints();
  tree->SetRootObject(&other);
  // Only other and o remain; the seven displays of the old root are gone at once, before any
  // repaint.
  EXPECT_EQ(gDisplaysAlive, 2);
  EXPECT_TRUE(tree->IsRefreshPending());
  tree->OnRefreshTimer();
  RunQueued();
  EXPECT_EQ(tree->Paints(), paints + 1);
  EXPECT_FALSE(tree->GetRefreshTimer().isActive());
}

TEST_F(ObjectTree, TwentyItemsInARowStartTheRefreshOnce) {
  tree->SetRootObject(&root);
  // Ends the refresh begun by the fill. Were it still pending, the first append below would not
  // start a new one and the count would not rise.
  tree->OnRefreshTimer();
  RunQueued();
  const int starts = tree->GetRefreshStartCount();
  const int paints = tree->Paints();
  for (int i = 0; i < 20; ++i) c->Append(new SelectableObject(u"n", &selection));
  // The first append starts the timer and the other nineteen find it pending. The items themselves
  // are there at once: 2 + 20 = 22 under c.
  EXPECT_EQ(tree->GetRefreshStartCount(), starts + 1);
  EXPECT_TRUE(tree->GetRefreshTimer().isActive());
  EXPECT_EQ(tree->GetRefreshTimer().interval(), kTreeRefreshDelay);
  EXPECT_EQ(tree->GetChildItems(Item(c)).size(), 22u);
  tree->OnRefreshTimer();
  RunQueued();
  EXPECT_EQ(tree->Paints(), paints + 1);
  tree->OnRefreshTimer();  // nothing pending: no repaint
  RunQueued();
  EXPECT_EQ(tree->Paints(), paints + 1);
}

TEST_F(ObjectTree, AnItemsChildrenAreSortedOnItsFirstExpansion) {
  tree->SetRootObject(&root);
  const int32_t item = Item(c);
  tree->GetItem(item)->setExpanded(true);
  EXPECT_EQ(tree->sorted, std::vector<CPropertyObject*>{c});
  EXPECT_EQ(Text(tree->GetChildItems(item)[0]), "deep");
  // Closing and opening again must not sort: the record still holds c once.
  tree->GetItem(item)->setExpanded(false);
  tree->GetItem(item)->setExpanded(true);
  EXPECT_EQ(tree->sorted, std::vector<CPropertyObject*>{c});
  // A child added later sorts its list's children again.
  c->Append(new SelectableObject(u"Able", &selection));
  // One sort from the first expansion and one from the append. Only c is counted, so sorts of
  // other lists would not disturb the check.
  EXPECT_EQ(std::count(tree->sorted.begin(), tree->sorted.end(), c), 2);
  EXPECT_EQ(Text(tree->GetChildItems(item)[0]), "Able");
  EXPECT_EQ(Text(tree->GetChildItems(item)[1]), "deep");

  // Opens the ancestors: c was expanded by itself above, while b was still closed.
  tree->ExpandTo(Item(deep));
  EXPECT_TRUE(tree->GetItem(Item(b))->isExpanded());
}

TEST_F(ObjectTree, RemovingASelectedItemWithChildrenSelectsItsParentAlone) {
  tree->SetRootObject(&root);
  tree->clearSelection();
  tree->SelectIndex(Item(a), false);
  // False keeps what is selected, so a and b are now selected together.
  tree->SelectIndex(Item(b), false);
  selection = {b};
  const int alive = gDisplaysAlive;
  root.deleteFromList(b, true);
  EXPECT_EQ(gDisplaysAlive, alive - 5);  // b, c, x, deep and w
  // Not even a stays selected, although it was not removed.
  EXPECT_EQ(tree->GetSelectedItems(), std::vector<int32_t>{Item(&root)});
  EXPECT_EQ(Item(deep), 0);
  EXPECT_FALSE(tree->ValidIndex(0));
}

TEST_F(ObjectTree, ObjectsAreFoundDeepAndThroughAttachments) {
  tree->SetRootObject(&root);
  SelectableObject held(u"held");
  auto* attached = new CObjectReference;
  attached->SetObject(&held);
  ASSERT_TRUE(tree->GetObjectReference(Item(c))->AddAttachment(attached));
  EXPECT_EQ(Item(&held), Item(c));
  EXPECT_NE(Item(deep), 0);

  // A child of the frame, yet on the stack: it is destroyed first and leaves the frame's children,
  // so it is not deleted twice.
  CSimpleObjectTreeList list(&frame);
  list.SetObjectAccess(&access);
  list.SetRootObject(&root);
  // The root has no item of its own here; b and a are the top items.
  EXPECT_EQ(list.topLevelItemCount(), 2);  // one subtree per object
  EXPECT_NE(list.GetObjectIndex(b), 0);
  // deep does have an item below b and c, but the lookup does not descend, so the answer is 0.
  EXPECT_EQ(list.GetObjectIndex(deep), 0);  // the top level only
  EXPECT_EQ(list.GetItem(list.GetObjectIndex(b))->childCount(), 2);
  list.setColumnCount(2);
  EXPECT_EQ(list.GetItem(list.GetObjectIndex(a))->data(1, Qt::DisplayRole).toString(), "Testing");
  EXPECT_TRUE(list.GetGridStyle());
}

TEST_F(ObjectTree, ARefusedRenameShowsTheNameOnceTheRefreshRan) {
  deep->fixedName = true;
  tree->SetRootObject(&root);
  const int32_t item = Item(deep);
  const QString typed("typed");
  // The editor has already written its text into the item when the end of the edit is reported, so
  // the refusal has something to undo.
  tree->GetItem(item)->setText(0, typed);  // as the editor left it
  tree->OnEndLabelEdit(item, &typed);
  EXPECT_EQ(Text(item), "typed");
  // The old name returns only with the queued refresh; until then the item keeps the typed text.
  RunQueued();
  EXPECT_EQ(Text(item), "deep");

  tree->OnEndLabelEdit(Item(a), &typed);
  EXPECT_EQ(access.texts[std::make_pair(static_cast<CPropertyObject*>(a), kPropertyElementName)],
            MString(u"typed"));
  tree->OnEndLabelEdit(Item(a), nullptr);  // cancelled: nothing queued
  RunQueued();
  EXPECT_EQ(Text(Item(a)), "typed");
}

TEST_F(ObjectTree, ADelayedExpansionNeedsThePointerStillOnTheItem) {
  tree->SetRootObject(&root);
  const int32_t item = Item(b);
  // b must be showing: visualItemRect gives an empty rectangle for an item under a closed parent.
  tree->GetItem(Item(&root))->setExpanded(true);
  tree->DelayedExpand(item);
  EXPECT_FALSE(tree->GetItem(item)->isExpanded());  // later, not now
  RunQueued();
  // The queued call has run, but the pointer was at (-100, -100), so b stays closed.
  EXPECT_FALSE(tree->GetItem(item)->isExpanded());
  tree->pointer = tree->visualItemRect(tree->GetItem(item)).center();
  tree->DelayedExpand(item);
  RunQueued();
  EXPECT_TRUE(tree->GetItem(item)->isExpanded());
}

TEST_F(ObjectTree, SortingByColumnAsksEverySelectedItem) {
  tree->SetRootObject(&root);
  tree->clearSelection();
  EXPECT_FALSE(tree->CanSortBy(u"Name"));
  tree->SelectIndex(Item(a), false);
  tree->SelectIndex(Item(b), false);
  tree->sortable = Item(a);
  EXPECT_TRUE(tree->CanSortBy(u"Name"));
  // Both come from the second call, as the first had no selected item to ask. One item that can be
  // sorted is enough for true, but the other is asked too.
  EXPECT_EQ(tree->asked.size(), 2u);
  EXPECT_FALSE(tree->SortBy(u"Name"));
}

TEST_F(ObjectTree, OnlyTheViewsOwnSelectionChangesAreAnnounced) {
  tree->SetRootObject(&root);
  const int before = Changes();
  // Opens the root so that a has a rectangle to click on.
  tree->ExpandTo(Item(a));
  QTreeWidgetItem* node = tree->GetItem(Item(a));
  const QPoint at = tree->visualItemRect(node).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &release);
  EXPECT_TRUE(node->isSelected());
  // The click selected the item but sent no message, unlike a click on the object tabs.
  EXPECT_EQ(Changes(), before);

  tree->SetSelectedObject(b);
  EXPECT_EQ(Changes(), before + 1);
  // The menu follows the new selection, b, not the item clicked before.
  EXPECT_EQ(tree->GetMenuObject(nullptr, SMenuPoint{}), b);

  tree->SetImageId(129);
  ASSERT_EQ(tree->GetImages().size(), 2);
  tree->SetImageId(130);  // ignored
  EXPECT_EQ(tree->GetImages().size(), 2);
}

TEST_F(ObjectTree, TheSelectedItemsAreDraggedFromASelectedItem) {
  // The drag depends on the time since the press, so the test moves the clock itself. The clock is
  // declared before its scope and so outlives it.
  CFakeClock clock;
  CScopedClock scoped(clock);
  const StServices services;
  CQuillmarkDragSource::Startup();
  std::vector<QByteArray> drags;
  // Stands in for the real drag, which would wait for the mouse, and keeps the data it would have
  // carried.
  LattimerUiServices().runDrag = [&](QMimeData* data) {
    drags.push_back(data->data(QString::fromLatin1(kQuillmarkDataMime)));
  };
  tree->SetRootObject(&root);
  tree->GetItem(Item(&root))->setExpanded(true);
  tree->clearSelection();
  tree->SelectIndex(Item(b), false);
  tree->SelectIndex(Item(a), false);
  const QPoint onA = tree->visualItemRect(tree->GetItem(Item(a))).center();
  const QPoint onRoot = tree->visualItemRect(tree->GetItem(Item(&root))).center();
  // From an item that is not selected: nothing.
  tree->OnLButtonDown(onRoot);
  clock.Advance(81);
  // Two pixels after 81 on the clock is enough to start a drag, as the last move below shows, so
  // only the unselected item holds this one back.
  tree->OnMouseMove(onRoot + QPoint(0, 2), Qt::LeftButton);
  EXPECT_TRUE(drags.empty());
  tree->OnLButtonDown(onA);
  clock.Advance(81);
  // Same wait, but one pixel each way is too short; the next move, two pixels along one axis from
  // the press, starts the drag.
  tree->OnMouseMove(onA + QPoint(1, 1), Qt::LeftButton);
  EXPECT_TRUE(drags.empty());
  tree->OnMouseMove(onA + QPoint(2, 0), Qt::LeftButton);
  ASSERT_EQ(drags.size(), 1u);
  // 36 bytes for the two selected items, b and a: 4 in front and 16 for each.
  EXPECT_EQ(drags[0].size(), 4 + 2 * 16);
  // No release was sent, so starting the drag must itself clear the pressed state.
  EXPECT_FALSE(tree->IsButtonPressed());
  CQuillmarkDragSource::Shutdown();
}

TEST_F(ObjectTree, TheContextMenuShowsTheEditItemsForTheSelectedObject) {
  const StServices services;
  std::vector<QString> shown;
  // Takes the place of the popup, which would wait for a choice, and notes the entries offered.
  LattimerUiServices().chooseObjectMenu = [&](QMenu& menu, const QPoint&) -> uint32_t {
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) shown.push_back(action->text());
    return 0;
  };
  tree->SetRootObject(&root);
  tree->SetSelectedObject(a);
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                            tree->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(tree->viewport(), &request);
  EXPECT_EQ(shown, (std::vector<QString>{"Cut", "Copy", "Paste", "Clear"}));
  EXPECT_EQ(selection, std::vector<CPropertyObject*>{a});  // the menu's object is selected
}

TEST_F(ObjectTree, TheDirectTreeWalksPlainLists) {
  CDirectTreeControl direct(&frame);
  direct.SetObjectAccess(&access);
  direct.SetRootObject(&root);
  // deep lies three levels down, so the lookup here searches the nested lists too.
  EXPECT_NE(direct.GetObjectIndex(deep), 0);
  EXPECT_EQ(direct.GetChildItems(direct.GetObjectIndex(&root)).size(), 2u);
}

}  // namespace
