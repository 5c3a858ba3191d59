// The property list view and the property object combo over a button of a
// small project: the divider drag, expanding and collapsing rows, the
// removed object, tool tips, a member change reaching the row's editor,
// the combo's entries; and a grab of a button's and its colours' rows.
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryViews.h"
#include "ApplicationPropertyDisplays.h"
#include "BroadcastLog.h"
#include "Clock.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "GroupPropertyDisplay.h"
#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OPoint.h"
#include "PropertyEntry.h"
#include "PropertyList.h"
#include "PropertyListView.h"
#include "seProjectTest.h"

namespace {

// Counts the paint events of a widget.
class ListPaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // False passes the event on, so the watched widget still paints while it is being counted.
    return false;
  }
};

// Checks a property list view, and the combo that steers it, on one button object held by the
// fixture. SetObject builds a tree of rows under the root; the tests reach them through AllRows
// and FirstRow and send mouse events straight to the view with Send. The display kinds must be
// registered before rows are made, and SetUp does this before it creates the view. Rows have
// editors once StartStaticEdit has run, so tests that look at an editor call it first.
class ListView : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    RegisterApplicationDisplayKinds();
    button = TZuzSwizzler<OButton>(dynamic_cast<OButton*>(ooObj::CreateHeld(kOButtonClassId)));
    ASSERT_NE(button.Get(), nullptr);
    ooObj::InsertIntoDatabase(database.Get(), button.Get());
    host.resize(420, 700);
    view = CPropertyListView::Create(&host);
    view->resize(400, 600);
    host.show();
    view->show();
    // Lets the show and first paint events run now, so that they do not fall into the middle of a
    // test.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The mouse grab belongs to the whole application, so a drag left unfinished would otherwise
    // reach beyond this test.
    if (QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
    delete view;
    UnregisterApplicationDisplayKinds();
    seProjectTest::TearDown();
  }
  void Send(QEvent::Type type, QPoint p) {
    // Follows Qt's convention: a move names no button as its cause but reports the left one as
    // held, while a release names the left button and reports none as held.
    QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
  // Every row below the root, depth first.
  static void Rows(CPropertyDisplay* row, std::vector<CPropertyDisplay*>& out) {
    auto* group = dynamic_cast<CGroupPropertyDisplay*>(row);
    if (!group) return;
    for (CPropertyDisplay* child : group->GetChildren()) {
      // The parent goes in before its children: a root with a group A holding a1 and a2, followed
      // by B, yields A, a1, a2, B.
      out.push_back(child);
      Rows(child, out);
    }
  }
  std::vector<CPropertyDisplay*> AllRows() {
    std::vector<CPropertyDisplay*> rows;
    Rows(view->GetRoot(), rows);
    return rows;
  }
  template <class Row>
  Row* FirstRow() {
    for (CPropertyDisplay* row : AllRows())
      if (auto* found = dynamic_cast<Row*>(row)) return found;
    // Null when no row has the wanted type, so a caller must check before using the result.
    return nullptr;
  }

  TZuzSwizzler<OButton> button;
  QWidget host;
  CPropertyListView* view = nullptr;
};

TEST_F(ListView, DraggingTheDividerRightWidensEveryRowsTagColumn) {
  view->SetObject(button.Get(), kPropertySelf);
  ASSERT_NE(view->GetRoot(), nullptr);
  const int16_t before = view->GetRoot()->GetTagWidth();
  // Opens a group so that nested rows take part as well; the size check then makes sure that the
  // loop at the end has enough rows to compare.
  FirstRow<CRectPropertyDisplay>()->Expand(true, view);
  ASSERT_GT(AllRows().size(), 8u);
  // The drag starts once the button has been held 80 ms (a test clock).
  CFakeClock clock;
  CScopedClock scoped(clock);
  // Presses one pixel left of the divider and drags 50 to the right. With a tag width of 120 that
  // is from 119 to 169, and the new width must exceed 160, which leaves some play for the exact
  // landing point.
  Send(QEvent::MouseButtonPress, {before - 1, 5});
  // 100 ms on the test clock is past the 80 ms hold, so the move that follows counts as a drag
  // without any real waiting.
  clock.Advance(100);
  Send(QEvent::MouseMove, {before + 49, 5});
  Send(QEvent::MouseButtonRelease, {before + 49, 5});
  const int16_t after = view->GetRoot()->GetTagWidth();
  EXPECT_GT(after, before + 40);
  for (CPropertyDisplay* row : AllRows()) EXPECT_EQ(row->GetTagWidth(), after);
}

TEST_F(ListView, ExpandingAGroupLengthensTheScrollHeightAtOnceAndCollapsingShortensIt) {
  view->SetObject(button.Get(), kPropertySelf);
  auto* area = FirstRow<CRectPropertyDisplay>();
  ASSERT_NE(area, nullptr);
  const int closed = view->height();
  EXPECT_EQ(closed, view->GetRoot()->GetChildDisplayHeight());
  area->Expand(true, view);
  const int open = view->height();
  // Closed at 200 with 80 of rows inside the area, the view must be 340 - 60 = 280 high. No events
  // are processed in between, so the height has to change within Expand itself.
  EXPECT_EQ(open, closed + area->GetChildDisplayHeight());
  EXPECT_GT(open, closed);
  area->Expand(false, view);
  EXPECT_EQ(view->height(), closed);
}

TEST_F(ListView, RemovingTheShownObjectEmptiesTheView) {
  view->SetObject(button.Get(), kPropertySelf);
  ASSERT_NE(view->GetRoot(), nullptr);
  // Shown again (1): still the button, all of it.
  button->Notify(1, 0, 0);
  EXPECT_EQ(view->GetList()->GetObjectW(), button.Get());
  EXPECT_NE(view->GetRoot(), nullptr);
  // Unlike the notification above, this one must clear both the rows and the list's object, so
  // that the view does not hold on to a removed button.
  button->Notify(1250, 0, 0);
  EXPECT_EQ(view->GetRoot(), nullptr);
  EXPECT_EQ(view->GetList()->GetObjectW(), nullptr);
}

TEST_F(ListView, RowsButNotTheRootShowTheirNamesAsTips) {
  view->SetObject(button.Get(), kPropertySelf);
  CPropertyDisplay* first = nullptr;
  for (CPropertyDisplay* row : AllRows()) {
    if (!first && row->GetHeight() > 0) first = row;  // hidden rows take no room
  }
  ASSERT_NE(first, nullptr);
  QString text;
  QRect rect;
  // The point lies 5 pixels down, inside the first row that has a height. That row starts at the
  // top of the view, hence the rectangle's top of 0.
  ASSERT_TRUE(view->GetToolTipText(QPoint(10, 5), text, rect));
  EXPECT_EQ(text.toStdString(), first->GetPropertyEntry()->GetName().ToUtf8());
  EXPECT_EQ(rect.top(), 0);
  // Below every row: the root's own space, no tip.
  EXPECT_FALSE(view->GetToolTipText(QPoint(10, view->GetRoot()->GetChildDisplayHeight() + 30), text, rect));
}

TEST_F(ListView, AMemberChangeReachesTheRectanglesEditorButASelectionDoesNotRepaint) {
  view->SetObject(button.Get(), kPropertySelf);
  view->StartStaticEdit();
  auto* row = FirstRow<CRectPropertyDisplay>();
  ASSERT_NE(row, nullptr);
  auto* editor = dynamic_cast<CRectPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  // The editor covers the value side of its row: it starts where the tag column ends, at the row's
  // top.
  EXPECT_EQ(editor->geometry().topLeft(), QPoint(row->GetTagWidth(), row->GetTop()));
  ORect* area = button->GetHighlightArea(0);
  ASSERT_NE(area, nullptr);
  area->SetX(33, true);
  // The change is made on the rectangle, not on the button, and must still reach the open editor's
  // field without an event loop pass.
  EXPECT_EQ(editor->GetField(2)->text().toStdString(), "33");

  ListPaintCounter counter;
  // Flushes the paints still pending from the change above before the counter is installed;
  // otherwise they would be counted against the two refreshes.
  QApplication::processEvents();
  view->installEventFilter(&counter);
  // Refreshes with 10 and 11 must cause no paint. Events are processed afterwards because a
  // repaint that was merely scheduled would not show up before.
  row->RefreshDisplay(view, 10);
  row->RefreshDisplay(view, 11);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  view->removeEventFilter(&counter);
  // With its editor closed, a change repaints the row and opens nothing.
  view->StopStaticEdit();
  ASSERT_EQ(row->GetEditor(), nullptr);
  area->SetX(44, true);
  EXPECT_EQ(row->GetEditor(), nullptr);
}

TEST_F(ListView, ADoubleClickOnAGroupRowMakesItCurrentAndIsAnnounced) {
  view->SetObject(button.Get(), kPropertySelf);
  auto* area = FirstRow<CRectPropertyDisplay>();
  ASSERT_NE(area, nullptr);
  BroadcastLog log(view);
  const struct {
    const char* what;
    int y;
    CPropertyDisplay* current;
  } clicks[] = {
      {"the button number, no group", 5, nullptr},
      {"a highlight area", area->GetTop() + 5, area},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    // Empties the log so that a message from the previous click cannot satisfy or spoil this case.
    log.heard.clear();
    Send(QEvent::MouseButtonDblClick, {10, c.y});
    // The plain row is clicked first, while no row is current yet, so null here means that the
    // click did not make it current.
    EXPECT_EQ(view->GetCurrentRow(), c.current);
    // The message carries the view as its parameter, not the row; a listener has to ask the view
    // for its current row.
    EXPECT_EQ(log.ParametersOf(kMessagePropertyRowOpened),
              c.current ? std::vector<void*>{static_cast<void*>(view)} : std::vector<void*>{});
  }
}

TEST_F(ListView, TheComboKeepsOneEntryForEachObjectAndProperty) {
  CPropertyObjectCombo combo(&host);
  combo.SetView(view);
  EXPECT_EQ(combo.ShowProperty(nullptr, kPropertySelf), -1);
  EXPECT_EQ(combo.ShowProperty(button.Get(), kPropertySelf), 0);
  EXPECT_EQ(view->GetList()->GetObjectW(), button.Get());
  // The same object and property again: the existing index 0 comes back and the count stays at 1.
  EXPECT_EQ(combo.ShowProperty(button.Get(), kPropertySelf), 0);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.itemText(0).toStdString(), button->GetObjectText().ToUtf8());

  MString areaName;
  ASSERT_TRUE(button->GetPropertyName(kOButtonHighlightAreaId, areaName));
  // The same button under another property is a separate entry, so it gets index 1, and the view's
  // list takes over that property as its tag.
  EXPECT_EQ(combo.ShowProperty(button.Get(), kOButtonHighlightAreaId), 1);
  EXPECT_EQ(combo.itemText(1).toStdString(), areaName.ToUtf8());
  EXPECT_EQ(view->GetList()->GetTag(), kOButtonHighlightAreaId);
  // A property the button does not name: the button's text.
  const uint32_t unnamed = 0x12345678;
  EXPECT_EQ(combo.GetItemText(button.Get(), unnamed).ToUtf8(), button->GetObjectText().ToUtf8());
  // Without an object there is no text to fall back on, so the combo answers with a fixed word
  // instead of failing.
  EXPECT_EQ(combo.GetItemText(nullptr, unnamed).ToUtf8(), "Error");

  // Back to the first entry: the later one goes, the view shows it all.
  combo.SelectIndex(0, true);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(view->GetList()->GetTag(), kPropertySelf);
}

TEST_F(ListView, GrabOfAButtonsRows) {
  TZuzSwizzler<OButtonColor> colors(dynamic_cast<OButtonColor*>(ooObj::CreateHeld(kOButtonColorClassId)));
  ASSERT_NE(colors.Get(), nullptr);
  ooObj::InsertIntoDatabase(database.Get(), colors.Get());
  // Room for both views side by side: the second starts at 410 and is 400 wide, so it ends at 810
  // of 820.
  host.resize(820, 600);
  // Drawn at once rather than after the coalescing timer.
  view->SetDelayedRepaint(false);
  view->SetObject(button.Get(), kPropertySelf);
  view->StartStaticEdit();
  CPropertyListView* second = CPropertyListView::Create(&host);
  second->setGeometry(410, 0, 400, 300);
  second->SetDelayedRepaint(false);
  // The object is set before the view is shown, which is the order that the position checks below
  // are about.
  second->SetObject(colors.Get(), kPropertySelf);
  second->StartStaticEdit();
  second->show();
  QApplication::processEvents();
  EXPECT_NE(FirstRow<CRectPropertyDisplay>()->GetEditor(), nullptr);
  // Shown after its rows were made, the second view still starts them at
  // its top and is as high as they are.
  auto* colorRoot = dynamic_cast<CGroupPropertyDisplay*>(second->GetRoot());
  ASSERT_NE(colorRoot, nullptr);
  int top = 0;
  for (CPropertyDisplay* row : colorRoot->GetChildren()) {
    // Rows without height are skipped, since they take no room. Heights of 20, 0 and 20 give tops
    // of 0 and 20 and a view 40 high.
    if (row->GetHeight() == 0) continue;
    EXPECT_EQ(row->GetTop(), top);
    top += row->GetHeight();
  }
  EXPECT_EQ(second->height(), top);
  facettetest::Grab(&host, "propviews4-button");
  // TearDown deletes just the fixture's own view, so this one goes here, while the colours it
  // shows are still held.
  delete second;
}

}  // namespace
