// The property window's explorer over the two titles of the scenario
// editor's fixture: selections between two idle moments coalesce into one
// update, no object hides the controls behind "No object selected", the
// pin keeps the rows, and an explorer gone before its update is left
// alone.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cstdlib>

#include "CommandIds.h"
#include "ApplicationDisplayKinds.h"
#include "ApplicationPropertyDisplays.h"
#include "DrawButton.h"
#include "GroupPropertyDisplay.h"
#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "IdleProcess.h"
#include "PropertyExplorerView.h"
#include "PropertyList.h"
#include "PropertyListView.h"
#include "PropertyWindow.h"
#include "QuillmarkMultiSelect.h"
#include "ooObjectSelect.h"
#include "seProjectTest.h"

namespace {

// Drives a property explorer and a property window over the two titles of a small project and
// checks which object the rows end up showing. SetObject merely queues work in gIdleProcesses, so
// the tests call ExecuteAll before they look at the rows, while the pin, the combo and the up
// button are checked straight after their click or call. The fixture registers the display kinds
// before it makes the explorer and unregisters them after the explorer is gone. TearDown deletes
// the explorer first and then drains the shared idle queue, so no pending update is carried into
// the next test.
class Explorer : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    RegisterApplicationDisplayKinds();
    host.resize(320, 400);
    explorer = new CPropertyExplorerView(&host);
    explorer->resize(300, 400);
    explorer->CreateControls();
    host.show();
    explorer->show();
  }
  void TearDown() override {
    delete explorer;
    gIdleProcesses.ExecuteAll();
    UnregisterApplicationDisplayKinds();
    seProjectTest::TearDown();
  }
  CPropertyObject* Shown() const { return explorer->GetListView()->GetList()->GetObjectW(); }
  bool ControlsVisible() const {
    // Qt reports a child as visible only when its parents are shown too, which is why SetUp shows
    // both the host and the explorer.
    return explorer->GetCombo()->isVisible() && explorer->GetUpButton()->isVisible() &&
           explorer->GetPinButton()->isVisible() && explorer->GetScroller()->isVisible();
  }

  QWidget host;
  CPropertyExplorerView* explorer = nullptr;
};

TEST_F(Explorer, SelectionsBetweenIdleMomentsShowOnlyTheLast) {
  // The idle queue is shared by the whole process, so the test compares with a count taken
  // beforehand instead of expecting exactly one entry.
  const int32_t before = gIdleProcesses.GetCount();
  explorer->SetObject(Title(0));
  explorer->SetObject(Title(1));
  explorer->SetObject(Title(0));
  EXPECT_EQ(gIdleProcesses.GetCount(), before + 1);
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(Title(0)));
  EXPECT_TRUE(ControlsVisible());
  // The explorer is 300 wide: the buttons, 24 wide each, start at 248 and 272 and end at 296,
  // leaving a margin of 4. The combo gets 300 - 56 = 244. The scroller starts at 29 and takes the
  // remaining 371 of the height of 400.
  EXPECT_EQ(explorer->GetCombo()->geometry().width(), 300 - 56);
  EXPECT_EQ(explorer->GetUpButton()->geometry(), QRect(248, 4, 24, 23));
  EXPECT_EQ(explorer->GetPinButton()->geometry(), QRect(272, 4, 24, 23));
  EXPECT_EQ(explorer->GetScroller()->geometry(), QRect(0, 29, 300, 371));
  EXPECT_EQ(explorer->GetPinButton()->property("controlId").toInt(), kCmdExplorerPin);
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    explorer->grab().save(QString::fromUtf8(folder) + "/explorer-title.png");
}

TEST_F(Explorer, NoObjectHidesTheControlsBehindAMessage) {
  // A title is shown first, so that the controls have to go from visible to hidden; without this
  // step the test could pass on controls that had not been shown yet.
  explorer->SetObject(Title(0));
  gIdleProcesses.ExecuteAll();
  explorer->SetObject(nullptr);
  gIdleProcesses.ExecuteAll();
  EXPECT_FALSE(explorer->GetCombo()->isVisible());
  EXPECT_FALSE(explorer->GetScroller()->isVisible());
  const QImage picture = explorer->grab().toImage();
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    picture.save(QString::fromUtf8(folder) + "/explorer-none.png");
  // Black text in the middle band, the button face at the corner.
  int dark = 0;
  // Scans a single pixel row two below the middle. One dark pixel is enough, so the check does not
  // depend on the font or on the exact position of the text.
  for (int x = 0; x < picture.width(); ++x)
    if (QColor(picture.pixel(x, picture.height() / 2 + 2)).lightness() < 60) ++dark;
  EXPECT_GT(dark, 0);
  EXPECT_EQ(QColor(picture.pixel(2, 2)), explorer->palette().color(QPalette::Button));
}

TEST_F(Explorer, ThePinKeepsTheRowsUntilReleased) {
  explorer->SetObject(Title(0));
  gIdleProcesses.ExecuteAll();
  explorer->GetPinButton()->click();
  EXPECT_TRUE(explorer->IsPinned());
  // Counted after the pin's click, so that whatever the click itself may queue is not mistaken for
  // an update from SetObject.
  const int32_t before = gIdleProcesses.GetCount();
  explorer->SetObject(Title(1));
  EXPECT_EQ(gIdleProcesses.GetCount(), before);
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(Title(0)));
  explorer->GetPinButton()->click();
  EXPECT_FALSE(explorer->IsPinned());
  // Releasing the pin does not bring back the selection refused meanwhile: Title(0) stays until
  // SetObject is called again.
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(Title(0)));
  explorer->SetObject(Title(1));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(Title(1)));
}

TEST_F(Explorer, AnExplorerGoneBeforeItsUpdateIsNotTouched) {
  explorer->SetObject(Title(0));
  delete explorer;
  // TearDown deletes this pointer again, which is harmless only when it is null.
  explorer = nullptr;
  gIdleProcesses.ExecuteAll();
  // There is nothing left to inspect; the test passes by getting through ExecuteAll with the
  // explorer deleted while its update was queued.
  SUCCEED();
}

// The window follows the application-wide selection: one object, then
// the multi-selection object for two, then the one left; hiding pins the
// explorer, showing releases it.
TEST_F(Explorer, TheWindowFollowsTheSelectionAndPinsWhileHidden) {
  QMainWindow frame;
  frame.resize(800, 600);
  CPropertyWindow* window = CPropertyWindow::CreateForFrame(&frame);
  frame.show();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CPropertyWindow::GetNewest(), window);
  EXPECT_EQ(window->windowTitle().toStdString(), "Property Browser");
  ooObjectSelect* selection = ooObjectSelect::Get();
  ASSERT_NE(selection, nullptr);
  CPropertyListView* rows = window->GetExplorer()->GetListView();
  // Reads the object afresh at each call, since the list's object changes with the selection.
  auto shown = [&] { return rows->GetList()->GetObjectW(); };

  selection->Select(Title(0));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(shown(), static_cast<CPropertyObject*>(Title(0)));
  selection->ExtendSelection(Title(1));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(shown(), static_cast<CPropertyObject*>(window->GetMultiSelect()));
  selection->Deselect(Title(0));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(shown(), static_cast<CPropertyObject*>(Title(1)));

  window->DelayShow(false);
  EXPECT_TRUE(window->IsExplorerPinned());
  // The window is hidden and its explorer pinned, so this selection must leave Title(1) in the
  // rows even after the idle run.
  selection->Select(Title(0));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(shown(), static_cast<CPropertyObject*>(Title(1)));
  window->DelayShow(true);
  EXPECT_FALSE(window->IsExplorerPinned());
  // A pin the user set stays through hiding and showing.
  window->PinExplorer(true);
  window->DelayShow(false);
  window->DelayShow(true);
  EXPECT_TRUE(window->IsExplorerPinned());
  // Takes back the user's pin, since a pinned explorer would ignore the objects shown below.
  window->PinExplorer(false);

  CPropertyWindow::ShowObject(Title(1));
  gIdleProcesses.ExecuteAll();
  EXPECT_EQ(shown(), static_cast<CPropertyObject*>(Title(1)));
  selection->DeselectAll();
  gIdleProcesses.ExecuteAll();
  EXPECT_FALSE(window->GetExplorer()->GetScroller()->isVisible());
  // Deleted by hand while the frame still exists, so that the test can see GetNewest fall back to
  // null.
  delete window;
  EXPECT_EQ(CPropertyWindow::GetNewest(), nullptr);
}

// The up button is enabled while the combo shows another object than its
// root and steps back to it.
TEST_F(Explorer, UpStepsBackToTheRoot) {
  explorer->SetObject(Title(0));
  gIdleProcesses.ExecuteAll();
  EXPECT_FALSE(explorer->GetUpButton()->isEnabled());
  ooObj* chains = Title(0)->GetPGCList();
  ASSERT_NE(chains, nullptr);
  // Goes to the combo directly, past SetObject and its idle update. The rows therefore change at
  // once, but the up button has to be brought up to date by calling EnableUp.
  explorer->GetCombo()->ShowProperty(chains, kPropertySelf);
  explorer->EnableUp();
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(chains));
  EXPECT_TRUE(explorer->GetUpButton()->isEnabled());
  explorer->GetUpButton()->click();
  EXPECT_EQ(Shown(), static_cast<CPropertyObject*>(Title(0)));
  EXPECT_FALSE(explorer->GetUpButton()->isEnabled());
}

// A double click on a sub-object row (a button's highlight area) shows
// that object in the combo.
TEST_F(Explorer, ADoubleClickOnASubObjectRowShowsThatObject) {
  TZuzSwizzler<OButton> button(dynamic_cast<OButton*>(ooObj::CreateHeld(kOButtonClassId)));
  ASSERT_NE(button.Get(), nullptr);
  ooObj::InsertIntoDatabase(database.Get(), button.Get());
  explorer->SetObject(button.Get());
  gIdleProcesses.ExecuteAll();
  CPropertyListView* view = explorer->GetListView();
  CRectPropertyDisplay* area = nullptr;
  auto* root = dynamic_cast<CGroupPropertyDisplay*>(view->GetRoot());
  ASSERT_NE(root, nullptr);
  // Takes the first rectangle row among the root's direct children; rows nested deeper are not
  // searched.
  for (CPropertyDisplay* child : root->GetChildren())
    if (!area) area = dynamic_cast<CRectPropertyDisplay*>(child);
  ASSERT_NE(area, nullptr);
  CPropertyObject* rect = area->GetPropertyEntry()->GetObjectW();
  // In the view's own coordinates: 5 pixels below the top of the row, wherever the rows above have
  // pushed it.
  const QPoint at(10, area->GetTop() + 5);
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the event before it returns, so the new object can be checked without an
  // idle run.
  QApplication::sendEvent(view, &click);
  EXPECT_EQ(Shown(), rect);
  EXPECT_TRUE(explorer->GetUpButton()->isEnabled());
  // The button is held by a local variable, but the explorer lives until TearDown. It is emptied
  // here, idle run included, so that it does not still show the button when that variable goes.
  explorer->SetObject(nullptr);
  gIdleProcesses.ExecuteAll();
}

}  // namespace
