// The object edit page and the "Edit Object" bar offscreen, with the
// profile in a temporary configuration folder: the tabs a designer offers
// per mode and the one the page remembers, the coalesced rebuild, the
// view's place, the bar's start with its page, the navigation buttons'
// texts after every reset of their bar, and a grab of the page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QTabBar>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NavigationCommandHandler.h"
#include "NewObjectEditPage.h"
#include "NewObjectEditView.h"
#include "NewObjectEditWindow.h"
#include "QuillmarkToolBar.h"
#include "ToolBarButtons.h"

namespace {

using editpagetest::ProfileFolder;

// A view that records what the page and its designer call.
class CEpRecordingView : public CNewDirectObjectEditView {
 public:
  explicit CEpRecordingView(QWidget* parent = nullptr) : CNewDirectObjectEditView(parent) {}
  ~CEpRecordingView() override {
    // The page deletes the view itself, so the count is copied out here, at the last moment it can
    // be read. The int pointed to has to outlive the view.
    if (detachedWhenGone) *detachedWhenGone = detached;
  }
  // Keeps the names in UTF-8, so a test can compare the whole list of calls with plain strings.
  void Select(const MString& name) override { selected.push_back(name.ToUtf8()); }
  void AfterAttach() override { ++attached; }
  void BeforeDetach() override { ++detached; }
  std::vector<std::string> selected;
  int attached = 0;
  int detached = 0;
  int* detachedWhenGone = nullptr;  // set to `detached` as the view goes
};

// Offers the tabs it is given per mode and builds a recording view whose
// message is the tab's name for each (none for a name it does not offer);
// counts the page's requests for tabs.
class CEpTabDesigner : public editpagetest::ContentDesigner {
 public:
  void AddEditTabs(CNewObjectEditPage* page) override {
    // Counted before the loop, so a request that yields no tabs still counts. The tests read this
    // number as the number of times the page built its tabs.
    ++tabRequests;
    // The order of the list becomes the order of the tabs, which is why tests can use an index
    // into editTabs as a tab index.
    for (const std::string& name : editTabs) page->AddTab(MString::FromUtf8(name));
  }
  void AddParameterTabs(CNewObjectEditPage* page) override {
    ++tabRequests;
    for (const std::string& name : parameterTabs) page->AddTab(MString::FromUtf8(name));
  }
  CNewObjectEditView* CreateEditView(CNewObjectEditPage* page, const MString& name) override {
    // Looks the name up in the edit list alone, so a name that belongs to the parameter tabs gives
    // null here.
    return Make(page, name, editTabs);
  }
  CNewObjectEditView* CreateParameterView(CNewObjectEditPage* page, const MString& name) override {
    return Make(page, name, parameterTabs);
  }

  std::vector<std::string> editTabs;
  std::vector<std::string> parameterTabs;
  // Names in the order their views were made. A refused name is not added, so back() is the latest
  // view that really exists.
  std::vector<std::string> built;
  int tabRequests = 0;
  // Not owned: the page deletes the view when the tab changes or the designer goes, and the
  // pointer is not cleared then. Use it while that view is still the page's current one.
  CEpRecordingView* last = nullptr;

 private:
  CNewObjectEditView* Make(CNewObjectEditPage* page, const MString& name,
                           const std::vector<std::string>& offered) {
    const std::string text = name.ToUtf8();
    // Leaves before `built` and `last` are touched, so a refused request changes neither of them.
    if (std::find(offered.begin(), offered.end(), text) == offered.end()) return nullptr;
    built.push_back(text);
    // The page becomes the view's parent, which hands it the ownership.
    last = CNewObjectEditView::MakeHidden<CEpRecordingView>(page);
    last->SetMessage(MString::FromUtf8(text + " view"));
    return last;
  }
};

// Reads the texts from the tab bar itself, so the result is what the user would see, from left to
// right.
std::vector<std::string> EpTabs(const CNewObjectEditPage& page) {
  std::vector<std::string> tabs;
  for (int i = 0; i < page.GetTabBar()->count(); ++i)
    tabs.push_back(page.GetTabBar()->tabText(i).toStdString());
  return tabs;
}

// Delivers what is already queued and returns without waiting, which lets a test look at the state
// just before and just after a queued rebuild.
void EpRunPosted() { QCoreApplication::sendPostedEvents(); }

// Members are destroyed in reverse order and after the test's own locals: a page on the test's
// stack goes first, then the designer it listens to, and the profile folder last.
class EditPageTest : public testing::Test {
 protected:
  ProfileFolder profile;
  simtest::CNoPlayers noPlayers;
  CEpTabDesigner designer;
};

TEST_F(EditPageTest, ADesignerShowingNothingGivesNoTabsAndWritesNothing) {
  {
    CNewObjectEditPage* page = CNewObjectEditPage::Create(nullptr, false);
    EXPECT_EQ(page->size(), QSize(300, 600));
    EXPECT_EQ(page->GetTabBar()->focusPolicy(), Qt::NoFocus);
    page->SetDesigner(&designer);
    EXPECT_TRUE(EpTabs(*page).empty());
    EXPECT_EQ(page->GetView(), nullptr);
    EXPECT_TRUE(page->IsEditTabs());
    page->SetDesigner(nullptr);
    delete page;
  }
  // Read after the page is deleted, so a write made on its way out would be noticed as well.
  EXPECT_EQ(ProfileFolder::Stored(u"Edit Page", u"Edit"), "(none)");
  EXPECT_EQ(ProfileFolder::Stored(u"Edit Page", u"Simulation"), "(none)");
}

TEST_F(EditPageTest, TheRememberedTabIsShownAndAnUnknownOneFallsBackToTheFirst) {
  // A program chain's tabs: "Button Commands" belongs to menus only.
  designer.editTabs = {"PGC Commands", "Navigation", "Track"};
  // With the three tabs above, "Navigation" is found at index 1 and stays stored. "Button
  // Commands" is not among them, so index 0 is chosen and "PGC Commands" replaces the stored text.
  struct Case {
    const char16_t* remembered;
    int selected;
    std::string writtenBack;
  };
  for (const Case& c : {Case{u"Navigation", 1, "Navigation"}, Case{u"Button Commands", 0, "PGC Commands"},
                        Case{u"", 0, "PGC Commands"}}) {
    SCOPED_TRACE(MString(c.remembered).ToUtf8());
    // Has to be stored before SetDesigner, because that call makes the tabs and picks the
    // remembered one.
    ProfileFolder::Store(u"Edit Page", u"Edit", c.remembered);
    // Starts each round with an empty list. The check below wants exactly one name, so a view
    // built for the first tab on the way to the remembered one would fail it.
    designer.built.clear();
    {
      CNewObjectEditPage page;
      page.SetDesigner(&designer);
      EXPECT_EQ(EpTabs(page), designer.editTabs);
      EXPECT_EQ(page.GetTabBar()->currentIndex(), c.selected);
      ASSERT_NE(page.GetView(), nullptr);
      EXPECT_EQ(designer.built, std::vector<std::string>{designer.editTabs[size_t(c.selected)]});
      EXPECT_EQ(page.GetView()->GetDesigner(), &designer);
      EXPECT_EQ(designer.last->attached, 1);
      EXPECT_TRUE(designer.HasListener(page.GetView()));
    }
    // The page's scope has ended here, so this is the value the next page would find.
    EXPECT_EQ(ProfileFolder::Stored(u"Edit Page", u"Edit"), c.writtenBack);
  }

  // A tab change builds the new tab's view and remembers the newly
  // selected tab at once; parameter tabs are remembered under their own
  // key.
  CNewObjectEditPage page;
  page.SetDesigner(&designer);
  // The last round left "PGC Commands" stored, so this page starts at index 0 and the step to 2 is
  // a real change. Qt sends no currentChanged signal for an index that is already current.
  page.GetTabBar()->setCurrentIndex(2);
  EXPECT_EQ(designer.built.back(), "Track");
  EXPECT_EQ(page.GetView(), designer.last);
  EXPECT_EQ(ProfileFolder::Stored(u"Edit Page", u"Edit"), "Track");
  designer.parameterTabs = {"Settings", "Controls"};
  // "Controls" is index 1 of the two parameter tabs, so the check below cannot pass through the
  // fallback to the first tab.
  ProfileFolder::Store(u"Edit Page", u"Simulation", u"Controls");
  designer.SetMode(kDesignerModeSoftwareSimulation);
  // SetMode merely queues the rebuild; until this runs the page still has its edit tabs.
  EpRunPosted();
  EXPECT_FALSE(page.IsEditTabs());
  EXPECT_EQ(EpTabs(page), designer.parameterTabs);
  EXPECT_EQ(page.GetTabBar()->currentIndex(), 1);
  // Taking the edit tabs away must not write to their key, or "Track" would be lost on the way
  // into the simulation.
  EXPECT_EQ(ProfileFolder::Stored(u"Edit Page", u"Edit"), "Track");
}

TEST_F(EditPageTest, ChangesBeforeTheQueuedRebuildCauseOneRebuild) {
  designer.editTabs = {"Scene"};
  designer.parameterTabs = {"Settings"};
  CNewObjectEditPage page;
  page.SetDesigner(&designer);
  // The later counts build on this one: 1 from SetDesigner, 2 after the burst, 3 after the single
  // change.
  ASSERT_EQ(designer.tabRequests, 1);
  designer.SetMode(kDesignerModeSoftwareSimulation);
  // Back to design before anything has run, so the two mode changes cancel out, yet a rebuild
  // stays due.
  designer.SetMode(kDesignerModeDesign);
  designer.Announce(kMessageDesignerObjectShown);
  EXPECT_EQ(designer.tabRequests, 1) << "rebuilt inside the designer's broadcast";
  EXPECT_TRUE(page.IsRebuildPending());
  EpRunPosted();
  EXPECT_EQ(designer.tabRequests, 2);
  EXPECT_FALSE(page.IsRebuildPending());
  // The rebuild goes by the mode at the time it runs: the edit tabs are back, although the first
  // request came with the simulation mode.
  EXPECT_EQ(EpTabs(page), designer.editTabs);
  // Other broadcasts ask for nothing; the next change asks again.
  designer.Announce(kMessageDesignerRedraw);
  EXPECT_FALSE(page.IsRebuildPending());
  designer.Announce(kMessageDesignerObjectShown);
  EpRunPosted();
  EXPECT_EQ(designer.tabRequests, 3);
  // A page gone before its queued rebuild runs leaves nothing behind.
  auto* gone = new CNewObjectEditPage;
  // This page is on the heap so that it can be deleted between the announcement and the run of the
  // queue.
  gone->SetDesigner(&designer);
  designer.Announce(kMessageDesignerModeChanged);
  delete gone;
  // There is nothing to compare: the run must simply get past the deleted page's request without
  // touching it.
  EpRunPosted();
}

TEST_F(EditPageTest, TheViewSitsSixPixelsInsideTheTabAreaAndShowTabSelects) {
  designer.editTabs = {"Still", "Audio", "Scene"};
  QWidget host;
  host.resize(500, 200);
  CNewObjectEditPage* page = CNewObjectEditPage::Create(&host, false);
  page->resize(480, 160);
  // A child counts as visible when its parents are shown, so the host has to be shown before
  // isVisible is asked.
  host.show();
  page->SetDesigner(&designer);
  // The height depends on the style and font, so it is read here and the expected rectangles are
  // derived from it.
  const int tabHeight = page->GetTabBar()->height();
  ASSERT_GT(tabHeight, 0);
  // Six pixels on each side take 12 from both sizes: the width is 480 - 12 = 468, and with a bar
  // 20 high the height would be 160 - 20 - 12 = 128.
  EXPECT_EQ(page->GetView()->geometry(), QRect(6, tabHeight + 6, 480 - 12, 160 - tabHeight - 12));
  EXPECT_TRUE(page->GetView()->isVisible());
  page->resize(400, 150);
  EXPECT_EQ(page->GetView()->geometry(), QRect(6, tabHeight + 6, 400 - 12, 150 - tabHeight - 12));

  // The first text names the tab, the third at index 2; the second text is handed to the new
  // view's Select.
  page->ShowTab(MString(u"Scene"), MString(u"Intro"));
  EXPECT_EQ(page->GetTabBar()->currentIndex(), 2);
  ASSERT_EQ(page->GetView(), designer.last);
  EXPECT_EQ(designer.last->selected, std::vector<std::string>{"Intro"});
  // A name without a tab leaves the selection and the view object as they were.
  page->ShowTab(MString(u"Subpicture"), MString(u"x"));
  EXPECT_EQ(page->GetTabBar()->currentIndex(), 2);
  EXPECT_EQ(page->GetView(), designer.last);
  // A view is detached before it goes.
  CEpRecordingView* before = designer.last;
  int detachedWhenGone = -1;
  // The view is gone when ShowTab returns, so the result goes to a local. -1 would mean that the
  // destructor did not run, 0 that it ran without BeforeDetach.
  before->detachedWhenGone = &detachedWhenGone;
  page->ShowTab(MString(u"Still"), MString());
  EXPECT_EQ(detachedWhenGone, 1);
  page->SetDesigner(nullptr);
  EXPECT_EQ(page->GetView(), nullptr);
  EXPECT_TRUE(EpTabs(*page).empty());
}

TEST_F(EditPageTest, InButtonStyleOnlyTheSelectedTabShowsTheFirstImage) {
  designer.editTabs = {"Scene", "Audio", "Still"};
  CNewObjectEditPage* page = CNewObjectEditPage::Create(nullptr, true);
  page->resize(600, 140);
  page->SetDesigner(&designer);
  page->show();
  // Icons cannot be compared by content, so each is drawn at 10 by 7 pixels and compared as an
  // image.
  const auto image = [page](int tab) { return page->GetTabBar()->tabIcon(tab).pixmap(10, 7).toImage(); };
  const QImage selected = image(0);
  ASSERT_FALSE(selected.isNull());
  EXPECT_NE(selected, image(1));
  EXPECT_EQ(image(1), image(2));
  page->GetTabBar()->setCurrentIndex(2);
  // `selected` was taken from tab 0 earlier, so this shows the image moving with the selection and
  // not belonging to a tab.
  EXPECT_EQ(image(2), selected);
  EXPECT_NE(image(0), selected);
  facettetest::Grab(page, "edit-page-buttons");
  delete page;
}

TEST_F(EditPageTest, TheBarMakesItsPageWithTheDesignerGivenBefore) {
  designer.editTabs = {"Scene", "Audio"};
  CNewObjectEditWindow early;
  early.SetEditText(MString(u"Scene"), MString(u"x"));
  // `early` has no Create call, so text and designer have no page to go to; the zero requests show
  // that no tabs are asked for yet.
  early.SetDesigner(&designer);
  EXPECT_EQ(early.GetEditPage(), nullptr);
  EXPECT_EQ(designer.tabRequests, 0);

  QMainWindow frame;
  frame.resize(800, 400);
  CNewObjectEditWindow* bar = CNewObjectEditWindow::CreateObjectEditWindow(&frame, false);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Edit Object"));
  EXPECT_EQ(bar->GetBarId(), 262);
  EXPECT_EQ(bar->size(), QSize(600, 120));
  EXPECT_FALSE(bar->isFloating());
  EXPECT_EQ(frame.dockWidgetArea(bar), Qt::BottomDockWidgetArea);
  EXPECT_EQ(bar->allowedAreas(), Qt::AllDockWidgetAreas);
  // The bar and its page are children of the frame and become visible with it.
  frame.show();
  EXPECT_TRUE(bar->isVisible());
  ASSERT_NE(bar->GetEditPage(), nullptr);
  EXPECT_TRUE(bar->GetEditPage()->isVisible());
  EXPECT_EQ(bar->GetEditPage()->GetDesigner(), nullptr);

  bar->SetDesigner(&designer);
  EXPECT_EQ(EpTabs(*bar->GetEditPage()), designer.editTabs);
  // Goes through the bar to its page: "Audio" picks tab 1 and "Sub" ends up in that tab's view.
  bar->SetEditText(MString(u"Audio"), MString(u"Sub"));
  EXPECT_EQ(bar->GetEditPage()->GetTabBar()->currentIndex(), 1);
  EXPECT_EQ(designer.last->selected, std::vector<std::string>{"Sub"});
  bar->RemoveChildWindows();
  EXPECT_EQ(bar->GetEditPage(), nullptr);

  // Made after SetDesigner, the page starts with the designer.
  CNewObjectEditWindow late;
  late.SetDesigner(&designer);
  // `late` is declared after the frame and so is destroyed first, which takes it out of the
  // frame's children before the frame deletes those.
  ASSERT_TRUE(late.Create(&frame, QStringLiteral("Edit Object"), 0x8034, 0, QRect(0, 0, 600, 120)));
  ASSERT_NE(late.GetEditPage(), nullptr);
  EXPECT_EQ(late.GetEditPage()->GetDesigner(), &designer);
  EXPECT_EQ(EpTabs(*late.GetEditPage()), designer.editTabs);
}

TEST_F(EditPageTest, EveryResetOfTheBarLabelsTheNavigationButtons) {
  editpagetest::InstalledSimulationUi installed;
  CQuillmarkToolBar bar;
  CNavigationCommandHandler handler;
  const uint32_t commands[3] = {kCmdMenu, kCmdTitle, kCmdReturn};
  // Paired with `commands` by position: the first number gives the button with kCmdMenu its label
  // "Menu", and so on.
  const uint32_t texts[3] = {61446, 61447, 61448};
  std::copy(commands, commands + 3, handler.mCommandIds);
  std::copy(texts, texts + 3, handler.mTextIds);
  bar.AddCommandHandler(&handler);
  // The second round shows that a reset replaces the handler's entries: the count stays 3, where
  // appending would give 6.
  for (int reset = 0; reset < 2; ++reset) {
    SCOPED_TRACE(reset);
    bar.ResetHandlers();
    ASSERT_EQ(bar.GetMapCount(), 3);
    // Index 3 lies just behind the three entries, so the map has to be closed by a terminator that
    // is not counted.
    EXPECT_TRUE(bar.GetButtonsMap()[3].IsTerminator());
    ASSERT_TRUE(bar.SetButtons(commands, 3));
    std::vector<std::string> labels;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
      auto* button = dynamic_cast<CToolBarTextButton*>(bar.GetButton(i));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetId(), commands[i]);
      labels.push_back(button->GetLabel().toStdString());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Menu", "Title", "Return"}));
  }
  // A handler on no bar adds nothing.
  CNavigationCommandHandler loose;
  loose.ResetSelf();
  EXPECT_EQ(bar.GetMapCount(), 3);
  // The handler is destroyed before the bar, being declared after it, so it is taken off the bar
  // while both exist.
  bar.RemoveCommandHandler(&handler);
}

// The box around the dark pixels (the smoothed text's ink).
QRect EpInkBox(const QImage& image) {
  // Starts empty, and uniting it with the first dark pixel gives that pixel. Dark pixels at (3, 2)
  // and (8, 5) give left 3, right 8 and a width of 6; with none the box stays empty, which the
  // caller checks.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(EditPageTest, TheGrabShowsTheTabsAndTheViewsMessageCentred) {
  designer.editTabs = {"Scene", "Navigation", "Track"};
  ProfileFolder::Store(u"Edit Page", u"Edit", u"Navigation");
  CNewObjectEditPage* page = CNewObjectEditPage::Create(nullptr, false);
  page->resize(600, 140);
  page->SetDesigner(&designer);
  page->show();
  ASSERT_NE(page->GetView(), nullptr);
  EXPECT_TRUE(page->GetView()->ShowsMessage());
  facettetest::Grab(page, "edit-page");

  // Grabs the view alone, so the tabs' texts cannot count as ink.
  const QImage view = page->GetView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect ink = EpInkBox(view);
  ASSERT_FALSE(ink.isEmpty()) << "no message drawn";
  // "Navigation view", centred on one line.
  EXPECT_LE(std::abs((ink.left() + ink.right()) - (view.width() - 1)), 3) << ink.left() << " " << ink.right();
  // For centred ink the two edges add up to the size minus one: rows 10 to 29 of 40 give 39. The
  // sum moves by two for each pixel of shift, so 4 allows two pixels.
  EXPECT_LE(std::abs((ink.top() + ink.bottom()) - (view.height() - 1)), 4)
      << ink.top() << " " << ink.bottom();
  // Less than two lines of text, so a wrapped message would fail.
  EXPECT_LT(ink.height(), 20);
  // Wide enough to be words and not a stray mark.
  EXPECT_GT(ink.width(), 40);
  // The tabs are drawn above the view.
  const QImage whole = page->grab().toImage();
  EXPECT_EQ(page->GetTabBar()->tabText(1), QStringLiteral("Navigation"));
  EXPECT_GT(page->GetTabBar()->tabRect(2).right(), page->GetTabBar()->tabRect(0).right());
  EXPECT_FALSE(whole.isNull());
  delete page;
}

}  // namespace
