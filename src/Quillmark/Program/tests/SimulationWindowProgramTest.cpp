// The simulation window of the program whole, driven as the user drives
// it (offscreen): an asset clicked in the data page's tree is shown in the
// window; its File menu's "Export Video Image As..." saves the shown
// picture where the house's file dialog says (ffprobe reads it back), and
// "Pick Background Video..." puts the chosen video behind a sub-picture
// shown alone. The window opens with every bar whole and every tab's
// controls unclipped, its menus and tool tips legible, each button with a
// picture of its own.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "BoundedWait.h"
#include "DataModuleView.h"
#include "DataTreeView.h"
#include "FileTestSupport.h"
#include "NewObjectDesignView.h"
#include "NewObjectEditPage.h"
#include "NewObjectEditView.h"
#include "NewObjectEditWindow.h"
#include "OStill.h"
#include "OSubPic.h"
#include "NewScenarioDesigner.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "OSubPicDcs.h"
#include "TrackEncoder.h"
#include "dmListReads.h"
#include "NewSimWindow.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"
#include "ScenarioModuleView.h"
#include "SimWindowResources.h"

namespace {

using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

// The contrast ratio of two colours as the web's accessibility rules
// reckon it: (lighter + 0.05) / (darker + 0.05) of their relative
// luminances; 4.5 or more is legible text.
double ContrastRatio(const QColor& one, const QColor& other) {
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double c) {
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
  };
  const double a = luminance(one), b = luminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour most pixels of the picture have.
QColor CommonestColour(const QImage& picture) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// The bar is folded: some of its buttons do not show on it (they went
// behind its extension button, "»").
bool Folded(QToolBar* bar) {
  for (QAction* action : bar->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    QWidget* button = bar->widgetForAction(action);
    if (!button || !button->isVisible() || !bar->rect().contains(button->geometry())) return true;
  }
  return false;
}

class SimulationWindow : public ProgramPagesTest {
 protected:
  // The window opened from the main frame's menu, and the first asset of
  // the class clicked in the data page's tree (the window shows the
  // selection).
  CNewSimWindow* ShowAsset(int32_t classId) {
    EXPECT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
    if (HasFatalFailure()) return nullptr;
    EXPECT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    auto* page = dynamic_cast<CDataModuleView*>(Pages()->GetCurrentView());
    if (!window || !page) return nullptr;
    QTreeWidget* tree = page->GetTree();
    tree->expandAll();
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) names.push_back((*it)->text(0).toStdString());
    for (const std::string& name : names) {
      ooObj* clicked = ClickInTree(tree, name.c_str());
      if (clicked && clicked->IsInstanceOf(classId)) return window;
    }
    return nullptr;
  }
  // The window's File entry once the shown asset enables it (the picture
  // is made on a worker).
  static QAction* FileCommand(CNewSimWindow* window, uint32_t id) {
    QAction* action = window->GetCommandAction(id);
    qm::test::PollUntil(
        [&] {
          QApplication::processEvents();
          window->RefreshCommandStates();
          return action && action->isEnabled();
        },
        "the command " + std::to_string(id) + " enabled");
    return action;
  }
  // The window opened from the main frame's menu over the scenario page,
  // the title menu's chain selected there (the window shows it), at the
  // window's first size.
  CNewSimWindow* ShowTitleMenu() {
    EXPECT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
    if (HasFatalFailure()) return nullptr;
    EXPECT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
    auto* page = dynamic_cast<CNewScenarioModuleView*>(Pages()->GetCurrentView());
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    if (!window || !page) return nullptr;
    EXPECT_NE(ClickInTree(page->GetTree(), "Top_2"), nullptr);
    Settle();
    return window;
  }
  // The window's bars that show, none folded; their titles otherwise.
  static std::vector<std::string> FoldedBars(CNewSimWindow* window) {
    std::vector<std::string> folded;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
      if (bar->isVisible() && Folded(bar))
        folded.push_back(bar->windowTitle().toStdString() + " " + std::to_string(bar->width()) + " of " +
                         std::to_string(bar->sizeHint().width()));
    return folded;
  }
  // Answers the house's file dialog that opens next with the path.
  static void ChooseInFileDialog(const std::string& path, std::string& title) {
    WhenModalShows([path, &title](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle().toStdString();
      programtest::TypeIntoFileDialog(dialog, path);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
};

TEST_F(SimulationWindow, ExportVideoImageAsSavesTheShownPictureWhereTheFileDialogSays) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/ffprobe"), "ffprobe");
  CNewSimWindow* window = ShowAsset(kOStillClassId);
  ASSERT_NE(window, nullptr);
  const std::string saved = media.File("exported.bmp");
  QAction* exportImage = FileCommand(window, kCmdSaveImageAs);
  std::string title;
  ChooseInFileDialog(saved, title);
  ASSERT_NO_FATAL_FAILURE(Run(exportImage));
  EXPECT_FALSE(title.empty());
  ASSERT_TRUE(std::filesystem::exists(saved)) << "nothing saved";
  int status = -1;
  const std::string size = filetest::RunAndCapture(
      {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", saved},
      &status);
  EXPECT_EQ(status, 0);
  // The still's 720 x 480 picture as the window shows it (at half size
  // when the window shows half size).
  EXPECT_EQ(size, window->GetObjectDesignView()->IsHalfSize() ? "360,240\n" : "720,480\n");
}

TEST_F(SimulationWindow, PickBackgroundVideoPutsTheChosenVideoBehindTheSubPicture) {
  CNewSimWindow* window = ShowAsset(kOSubPicClassId);
  ASSERT_NE(window, nullptr);
  const std::string video = media.File("movie.m2v");
  ASSERT_TRUE(std::filesystem::exists(video));
  QAction* pick = FileCommand(window, kCmdPickBackgroundVideo);
  std::string title;
  ChooseInFileDialog(video, title);
  filetest::MessageLog log;
  ASSERT_NO_FATAL_FAILURE(Run(pick));
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(window->GetScenarioDesigner()->GetVideoFile().GetFilePath(), MString::FromUtf8(video));
  EXPECT_EQ(log.messages, std::vector<std::string>{
                              "I:Sub-picture simulation will use only the first frame of the video file."});
}

TEST_F(SimulationWindow, OpensWithEveryBarWholeAndEachParameterTabsControlsUnclipped) {
  CNewSimWindow* window = ShowTitleMenu();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FoldedBars(window), std::vector<std::string>{}) << "in design mode";
  // The design view whole in the free area.
  const CNewObjectDesignView* view = window->GetObjectDesignView();
  EXPECT_EQ(view->size(), QSize(view->GetScaledWidth(), view->GetScaledHeight()));
  // Software simulation: the player's tools and the parameter tabs.
  ASSERT_NO_FATAL_FAILURE(Run(window->GetCommandAction(kCmdModeSoftwareSimulation)));
  Settle();
  EXPECT_EQ(FoldedBars(window), std::vector<std::string>{}) << "in software simulation";
  CNewObjectEditPage* page = window->GetEditBar()->GetEditPage();
  QWidget* inside = window->GetEditBar()->GetInside();
  QTabBar* tabs = page->GetTabBar();
  for (const char* name : {"Controls", "System Params", "General Params", "Settings"}) {
    SCOPED_TRACE(name);
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QLatin1String(name)) index = i;
    ASSERT_GE(index, 0) << "no such tab";
    tabs->setCurrentIndex(index);
    Settle();
    CNewObjectEditView* view = page->GetView();
    ASSERT_NE(view, nullptr);
    // Every control inside the view, the view inside the bar that shows it.
    const QRect shown = inside->rect();
    const QRect viewInBar(view->mapTo(inside, QPoint(0, 0)), view->size());
    EXPECT_TRUE(shown.contains(viewInBar)) << "the view is cut off by the bar";
    for (QWidget* control : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisible()) continue;
      EXPECT_TRUE(view->rect().contains(control->geometry()))
          << control->metaObject()->className() << " cut off at " << control->geometry().bottom() << " of "
          << view->height();
    }
  }
}

TEST_F(SimulationWindow, ASizeTheUserGivesIsTheWindowsNextTime) {
  CNewSimWindow* window = ShowTitleMenu();
  ASSERT_NE(window, nullptr);
  const QSize given = window->size() + QSize(37, 23);
  window->resize(given);
  qm::test::PollUntil(
      [window] {
        QApplication::processEvents();
        return !window->IsSavePending();
      },
      "the window's size kept");
  // Closed and opened again from the main frame's menu.
  ASSERT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
  ASSERT_EQ(CNewSimWindow::GetSimWindow(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
  window = CNewSimWindow::GetSimWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), given);
}

TEST_F(SimulationWindow, EveryMenuIsPaintedInItsPaletteWithLegibleTextAsAreTheToolTips) {
  CNewSimWindow* window = ShowTitleMenu();
  ASSERT_NE(window, nullptr);
  const QPalette tips = QToolTip::palette();
  EXPECT_GE(ContrastRatio(tips.color(QPalette::ToolTipText), tips.color(QPalette::ToolTipBase)), 4.5);
  for (QAction* entry : window->menuBar()->actions()) {
    QMenu* menu = entry->menu();
    if (!menu) continue;
    SCOPED_TRACE(entry->text().toStdString());
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    Settle();
    ASSERT_TRUE(menu->isVisible());
    const QImage grab = menu->grab().toImage();
    menu->hide();
    const QPalette colours = menu->palette();
    const QColor text = colours.color(QPalette::Active, QPalette::WindowText);
    EXPECT_GE(ContrastRatio(text, colours.color(QPalette::Active, QPalette::Window)), 4.5);
    // The palette's text stands out of the background the menu painted,
    // and some painted text does.
    const QColor painted = CommonestColour(grab);
    EXPECT_GE(ContrastRatio(text, painted), 4.5) << painted.name().toStdString();
    bool legible = false;
    for (int y = 0; y < grab.height() && !legible; ++y)
      for (int x = 0; x < grab.width() && !legible; ++x)
        legible = ContrastRatio(grab.pixelColor(x, y), painted) >= 4.5;
    EXPECT_TRUE(legible) << "no text stands out of the menu";
  }
}

TEST_F(SimulationWindow, EachButtonOfEveryBarHasAPictureOfItsOwn) {
  CNewSimWindow* window = ShowTitleMenu();
  ASSERT_NE(window, nullptr);
  // Every button set the bars load; the buttons that are controls or
  // texts have no picture.
  std::map<uint32_t, QImage> pictures;
  for (uint32_t set : {492u, 501u, 452u, 524u, 505u, 497u, 507u})
    for (uint32_t id : GetSimToolBarResource(set)) {
      if (id == 0) continue;
      const QPixmap face = DrawSimButton(id);
      QAction* action = window->GetCommandAction(id);
      const bool control =
          id == kCmdTimeField || id == kCmdTimeSpin || id == kCmdFontName || id == kCmdFontSize;
      const bool text = id == kCmdTitle || id == kCmdMenu || id == kCmdReturn;
      EXPECT_EQ(face.isNull(), control || text) << id;
      if (face.isNull()) continue;
      EXPECT_EQ(face.size(), QSize(16, 15)) << id;
      pictures[id] = face.toImage();
      if (action) {
        EXPECT_FALSE(action->icon().isNull()) << id;
      }
    }
  for (auto one = pictures.begin(); one != pictures.end(); ++one)
    for (auto other = std::next(one); other != pictures.end(); ++other)
      EXPECT_NE(one->second, other->second) << one->first << " and " << other->first << " look alike";
}

// The errors told while the step ran.
std::vector<std::string> ErrorsOf(const std::function<void()>& step) {
  filetest::MessageLog log;
  step();
  std::vector<std::string> errors;
  for (const std::string& message : log.messages)
    if (message.rfind("E:", 0) == 0) errors.push_back(message);
  return errors;
}

// The design view and the disc build answer alike for the title menu's
// sub-picture: both encode it as built, and both refuse an area the
// encoder's rule refuses, with the same messages naming it.
TEST_F(SimulationWindow, TheDesignViewAndTheDiscBuildAgreeOnTheMenuSubPicturesArea) {
  CNewSimWindow* window = ShowTitleMenu();
  ASSERT_NE(window, nullptr);
  auto* page = dynamic_cast<CNewScenarioModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(page, nullptr);
  // The objects may be unloaded while the events run: each step reaches
  // them again from the menu the window shows.
  const auto displayArea = [window]() -> ODisplayArea* {
    OSubPic* picture = window->GetScenarioDesigner()->GetSubPicAsset();
    OSubPicDcsDisplayStart* start = picture ? picture->GetDisplayStart() : nullptr;
    return start ? start->GetDisplayArea() : nullptr;
  };
  ASSERT_NE(displayArea(), nullptr) << "the menu shows no sub-picture";
  const int16_t left = displayArea()->GetLeft(), top = displayArea()->GetTop();
  const std::string name = dmNameOf(window->GetScenarioDesigner()->GetSubPicAsset()).ToUtf8();
  const std::string wrong = "E:Subpicture encoder failed(DISPLAY_START). The display area is wrong. ";
  const std::string failed = "E:Failed to encode subpicture " + name + ".";
  const struct {
    const char* what;
    int16_t left, top;  // the display area's corner (the picture's size kept)
    std::vector<std::string> errors;
  } kCases[] = {
      {"as built", left, top, {}},
      {"from line 0", left, 0, {wrong + "Y1 should be bigger than 2, or equals 2.", failed}},
      {"past the right edge", 700, top, {wrong + "X2 should be smaller than 720.", failed}},
      {"left of the screen", -4, top, {wrong + "X1 should be bigger than 0 , or equals 0.", failed}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ODisplayArea* area = displayArea();
    ASSERT_NE(area, nullptr);
    area->SetLeft(c.left, false);
    area->SetTop(c.top, false);
    OSubPic* picture = window->GetScenarioDesigner()->GetSubPicAsset();
    // The disc build reads the sub-picture's control script as its list
    // writer does before it encodes.
    picture->SetEncoded(false);
    STrackEncodeJob job = MakeTrackEncodeJob(picture);
    bool read = false;
    const std::vector<std::string> built = ErrorsOf([&] { read = ReadTrackSubPicture(picture, job); });
    EXPECT_EQ(read, c.errors.empty());
    EXPECT_EQ(built, c.errors) << "in the disc build";
    // The design view encodes what it shows once the menu is chosen again.
    picture->SetEncoded(false);
    ASSERT_NE(ClickInTree(page->GetTree(), "Title"), nullptr);
    const std::vector<std::string> shown = ErrorsOf([&] { ClickInTree(page->GetTree(), "Top_2"); });
    EXPECT_EQ(shown, c.errors) << "in the design view";
  }
}

}  // namespace
