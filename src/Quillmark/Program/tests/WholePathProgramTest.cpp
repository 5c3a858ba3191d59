// A disc from an empty start through the windows alone, for each video
// standard: the project manager's New, the wizard, the clip, its AC-3 and
// a still imported on the data page, the clip dragged from the asset
// manager onto the track tree, the AC-3 onto the new track's audio row, a
// second scene made at ten seconds (the track's time set by Ctrl+click on
// the scene row), the track onto the title in the scenario tree, its two
// chapters seen in the Chapters Editor opened from the title node's menu
// in the scenario graph; on NTSC a still menu (the still dropped on the
// track tree as a still menu track, a forced sub-picture on its new
// sub-picture row, two buttons drawn with the simulation window's New
// Button tool, the track dropped on a new English menu language of the
// title set); then the layout page's Start. Every step is a click, a key
// or a drop carrying what the source view itself gives its drag; the
// model is only read, to say what went wrong. The disc is judged by
// libdvdread (every IFO read without a complaint), lsdvd (one title of
// two chapters with its AC-3 stream, the standard's frame rate and
// lines), libdvdnav (the title set's root menu, called from the title,
// shows the two buttons) and mpv (the title plays without an error line).
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AssetManager.h"
#include "ChapterEditor.h"
#include "BoundedWait.h"
#include "DataTreeView.h"
#include "FileTestSupport.h"
#include "LattimerUiServices.h"
#include "LayoutEditView.h"
#include "LayoutModuleView.h"
#include "LayoutPageControls.h"
#include "MuxTestSupport.h"
#include "NavigationEditView.h"
#include "NewObjectDesignView.h"
#include "NewSimWindow.h"
#include "OHighlightPlay.h"
#include "OTrackDataStream.h"
#include "NavigationIconView.h"
#include "OVideoTrack.h"
#include "ObjectIconNode.h"
#include "ODefaultInfoDE.h"
#include "NewProjectDriver.h"
#include "OutsideJudge.h"
#include "OverlexTestSupport.h"
#include "ScenarioModuleView.h"
#include "SimCommandRules.h"
#include "SceneView.h"
#include "StreamRows.h"
#include "ThreadAction.h"
#include "TrackEditView.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"
#include "TrackView.h"
#include "TrackViewRules.h"
#include "ooIterator.h"

#if !defined(QM_NO_DVDREAD)
#include "DiscJudges.h"
#endif

namespace {

using programtest::ModalCloser;

#if !defined(QM_NO_DVDREAD)
struct MenuVisit {
  std::string failure;  // what libdvdnav refused; empty when it did all
  int buttons = 0;      // the menu's buttons
  int title = 0;        // where the pressed button led (0: nowhere)
  int part = 0;
};

// libdvdnav plays title 1, calls the title set's root menu and, when
// `button` is not 0, presses that button once its buttons show, then plays
// on until a title plays.
MenuVisit VisitRootMenu(const std::string& dvd, int button) {
  MenuVisit visit;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return {"dvdnav_open"};
  if (dvdnav_title_play(nav, 1) != DVDNAV_STATUS_OK ||
      dvdnav_menu_call(nav, DVD_MENU_Root) != DVDNAV_STATUS_OK) {
    visit.failure = dvdnav_err_to_string(nav);
    dvdnav_close(nav);
    return visit;
  }
  pci_t* pci = discjudge::PlayToMenuButtons(nav, true);
  visit.buttons = pci ? pci->hli.hl_gi.btn_ns : 0;
  if (pci && button > 0) {
    if (dvdnav_button_select_and_activate(nav, pci, button) != DVDNAV_STATUS_OK)
      visit.failure = dvdnav_err_to_string(nav);
    uint8_t block[DVD_VIDEO_LB_LEN];
    for (int step = 0; step < 20000 && visit.failure.empty() && visit.title == 0; ++step) {
      int event = 0, length = 0;
      if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP)
        break;
      if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
      if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
      int32_t title = 0, part = 0;
      if (event == DVDNAV_CELL_CHANGE && dvdnav_is_domain_vts(nav) &&
          dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0) {
        visit.title = title;
        visit.part = part;
      }
    }
  }
  dvdnav_close(nav);
  return visit;
}
#endif
using programtest::NewProjectTest;
using programtest::WizardAnswers;
using programtest::WizardOutcome;

struct VideoStandard {
  const char* name;
  bool pal;
  const char* size;
  const char* rate;
  double fps;
  int lines;
  // The disc has the still menu of two buttons: on PAL the simulation
  // window does not yet offer the New Button tool over the menu track.
  bool menu;
};

const VideoStandard kVideoStandards[] = {
    {"NTSC", false, "720x480", "30000/1001", 29.97, 480, true},
    {"PAL", true, "720x576", "25", 25.0, 576, false},
};

class WholePathProgram : public NewProjectTest, public ::testing::WithParamInterface<VideoStandard> {
 protected:
  // Lets the program run until done() holds; a hang fails the test.
  static void RunUntil(const std::function<bool()>& done, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + qm::test::kHangBound;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) qm::test::FailHang(what);
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Settle();
  }
  static void WaitForTasks(const std::string& what) {
    RunUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, what);
  }

  // The media of the standard, made by ffmpeg: a 20-second MPEG-2 clip,
  // its AC-3 and a BMP still.
  void MakeMedia(const VideoStandard& standard) {
    const std::string size = standard.size;
    const std::vector<std::vector<std::string>> runs = {
        {muxtest::kFfmpeg,
         "-nostdin",
         "-v",
         "error",
         "-y",
         "-f",
         "lavfi",
         "-i",
         "testsrc=size=" + size + ":rate=" + standard.rate + ":duration=20",
         "-c:v",
         "mpeg2video",
         "-b:v",
         "6M",
         "-maxrate",
         "8M",
         "-bufsize",
         "1835008",
         "-pix_fmt",
         "yuv420p",
         "-aspect",
         "4:3",
         "-f",
         "mpeg2video",
         clip},
        {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f",
         "ac3", audio},
        {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=navy:s=720x480",
         "-frames:v", "1", "-pix_fmt", "bgr24", still},
    };
    for (const auto& run : runs)
      ASSERT_EQ(muxtest::RunToFiles(run, media.File("ffmpeg.out"), media.File("ffmpeg.err")), 0)
          << filetest::ReadAll(media.File("ffmpeg.err"));
    // The menu's sub-picture: two boxes in the encoder's pixel code 1 on
    // its background, where the two buttons go.
    const int width = 720, height = standard.lines;
    std::vector<int> codes(size_t(width * height), 0);
    for (const QRect& box : kButtonBoxes)
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) codes[size_t(y * width + x)] = 1;
    ASSERT_TRUE(overlextest::WriteBmp(subPicture, overlextest::FromCodes(width, height, codes)));
  }
  static inline const QRect kButtonBoxes[] = {QRect(100, 100, 200, 60), QRect(100, 260, 200, 60)};

  // The item of the tree whose text is the name (expanded to it).
  static QTreeWidgetItem* NamedItem(QTreeWidget* tree, const QString& name) {
    tree->expandAll();
    return tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
  }
  static QTreeWidgetItem* ItemStarting(QTreeWidget* tree, const QString& start) {
    tree->expandAll();
    return tree->findItems(start, Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
  }
  static void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    Settle();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Settle();
  }

  // Drags the item of the source tree onto the target at the point (the
  // target's coordinates): pressed, held past the drag delay and moved;
  // the drag the tree starts is carried to the target as the desktop
  // would, entered, moved over and dropped. Empty when the target took it,
  // else what went wrong.
  static std::string Drag(QTreeWidget* source, QTreeWidgetItem* item, QWidget* target,
                          const std::function<QPoint()>& at) {
    std::string refused = "no drag started from the tree";
    auto& runDrag = LattimerUiServices().runDrag;
    const auto ownDrag = *runDrag;
    runDrag = [&](QMimeData* data) {
      const QPoint point = at();
      QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
      if (!enter.isAccepted()) {
        refused = "refused as it entered";
        return;
      }
      QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
      QDropEvent drop(point, enter.dropAction(), data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &drop);
      refused = drop.isAccepted() ? "" : "the drop refused";
    };
    source->scrollToItem(item);
    Settle();
    const QPoint from = source->visualItemRect(item).center();
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, from);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const QPoint to = from + QPoint(16, 8);
    QMouseEvent moved(QEvent::MouseMove, QPointF(to), source->viewport()->mapToGlobal(QPointF(to)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(source->viewport(), &moved);
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, to);
    runDrag = ownDrag;
    Settle();
    return refused;
  }

  // The data page's New > Data... with the file typed into its dialog,
  // and the kind the import asks for taken as it offers it (a picture is
  // a still image).
  void Import(const std::string& path, const QString& kind = {}) {
    filetest::MessageLog messages;
    bool chosen = false;
    if (!kind.isEmpty()) {
      // The file dialog, then the kind chosen in the list the import asks.
      WhenModalShows([&, path](QWidget* shown) {
        auto* files = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(files, nullptr) << shown->metaObject()->className();
        programtest::TypeIntoFileDialog(files, path);
        // The kind's list, once the file dialog has gone.
        answerKind = [this, kind, &chosen](QWidget* asked) {
          QListWidget* list = asked->findChild<QListWidget*>();
          if (!list || qobject_cast<QFileDialog*>(asked)) {
            WhenModalShows(answerKind);
            return;
          }
          const QList<QListWidgetItem*> items = list->findItems(kind, Qt::MatchExactly);
          ASSERT_FALSE(items.empty()) << kind.toStdString();
          list->scrollToItem(items.front());
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                            list->visualItemRect(items.front()).center());
          QTest::keyClick(list, Qt::Key_Return);
          chosen = true;
        };
        WhenModalShows(answerKind);
        QMetaObject::invokeMethod(files, "accept");
      });
    }
    // The dialogs are the script's when it chooses the kind.
    std::optional<ModalCloser> closer;
    if (kind.isEmpty()) {
      closer.emplace();
      closer->filePath = path;
      closer->accept.insert("Prompt");
    }
    ASSERT_NO_FATAL_FAILURE(Run(kCmdNewData));
    WaitForTasks("the import of " + path);
    if (closer) {
      closer->CloseOpen();
      EXPECT_TRUE(closer->texts.empty()) << path << ": " << ::testing::PrintToString(closer->texts);
    } else {
      EXPECT_TRUE(chosen) << path << ": the kind was not asked";
    }
    const std::string accepted = "I:1 file(s) accepted, 0 file(s) rejected";
    EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(), accepted),
              messages.messages.end())
        << path << ": " << ::testing::PrintToString(messages.messages);
  }

  // The middle of the object's node icon in the graph's coordinates;
  // (0, 0) when the graph shows no node of it.
  static QPoint IconOf(CNavigationIconView* graph, ooObj* object) {
    std::function<CObjectNode*(CObjectNode*)> find = [&](CObjectNode* node) -> CObjectNode* {
      if (!node) return nullptr;
      if (node->GetObjectW() == object && !node->IsAttached()) return node;
      for (int32_t i = 0; i < node->GetChildCount(); ++i)
        if (CObjectNode* found = find(node->GetChild(i))) return found;
      return nullptr;
    };
    auto* node = dynamic_cast<CObjectIconNode*>(find(graph->GetRootNode()));
    if (!node) return {};
    const SViewRect icon = node->GetIconRect(true);
    return QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2) - graph->GetGraphOrigin();
  }

  void MakeMenu(CTrackModuleView* trackPage, CTrackTreeView* trackTree, CNewScenarioModuleView* scenarioPage);

  CAssetManagerPage* Assets() {
    CAssetManagerWindow* window = CAssetManagerWindow::GetAssetManager();
    return window ? window->GetPage() : nullptr;
  }

  std::string clip, audio, still, subPicture;
  std::function<void(QWidget*)> answerKind;
};

void WholePathProgram::MakeMenu(CTrackModuleView* trackPage, CTrackTreeView* trackTree,
                                CNewScenarioModuleView* scenarioPage) {
  // The still from the asset manager onto the track tree: a still menu
  // track, the kind the drop asks for.
  ShowPage(EEditorPage::kTrack);
  Assets()->SelectTab(CAssetManagerPage::kDataTab);
  Settle();
  QTreeWidget* assetData = Assets()->GetDataTree();
  QTreeWidgetItem* trackFolder = trackTree->topLevelItem(0);
  QTreeWidgetItem* stillItem = NamedItem(assetData, QStringLiteral("still"));
  ASSERT_NE(stillItem, nullptr);
  {
    ModalCloser closer;
    closer.accept.insert("Prompt");
    const std::string refused = Drag(assetData, stillItem, trackTree->viewport(), [&] {
      trackTree->scrollToItem(trackFolder);
      return trackTree->visualItemRect(trackFolder).center();
    });
    ASSERT_EQ(refused, "") << "the still onto the track tree " << ::testing::PrintToString(closer.closed);
    WaitForTasks("the menu track");
  }
  QTreeWidgetItem* menuItem = ItemStarting(trackTree, QStringLiteral("still"));
  ASSERT_NE(menuItem, nullptr) << "no track made from the still";
  const QString menuName = menuItem->text(0);
  Click(trackTree, menuItem);
  CTrackView* editor = trackPage->GetEditView()->GetTrackEditor();
  ASSERT_NE(editor, nullptr);
  const auto shownRow = [editor]<typename Row>(Row*) -> Row* {
    for (QWidget* child : editor->findChildren<QWidget*>())
      if (auto* row = dynamic_cast<Row*>(child); row && row->isVisible()) return row;
    return nullptr;
  };
  const auto rowNames = [editor] {
    std::vector<std::string> rows;
    for (QWidget* child : editor->findChildren<QWidget*>())
      if (child->isVisible() && dynamic_cast<CTrackDataStreamView*>(child))
        rows.push_back(typeid(*child).name());
    return ::testing::PrintToString(rows);
  };

  // The sub-picture: New > Subpicture Stream, the picture dropped on its
  // row at the start.
  if (!shownRow(static_cast<CSubPicStreamView*>(nullptr))) {
    filetest::MessageLog said;
    ASSERT_NO_FATAL_FAILURE(Run(kCmdNewSubpictureStream)) << ::testing::PrintToString(said.messages);
    Settle();
  }
  CSubPicStreamView* subPicRow = shownRow(static_cast<CSubPicStreamView*>(nullptr));
  ASSERT_NE(subPicRow, nullptr) << rowNames();
  QTreeWidgetItem* pictureItem = NamedItem(assetData, QStringLiteral("buttons"));
  ASSERT_NE(pictureItem, nullptr);
  {
    filetest::MessageLog said;
    const std::string refused = Drag(assetData, pictureItem, subPicRow, [&] {
      return QPoint(subPicRow->LogicalToPhysicalPoint(QPoint(subPicRow->TimeToX(CTimecode()), 0)).x() + 10,
                    subPicRow->height() / 2);
    });
    ASSERT_EQ(refused, "") << "the sub-picture onto its row " << ::testing::PrintToString(said.messages);
    WaitForTasks("the sub-picture play");
  }

  // The buttons: the simulation window over the menu track, in design
  // mode showing the button colours, each button drawn with the New
  // Button tool (the first makes the track's highlight).
  ASSERT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
  CNewSimWindow* window = CNewSimWindow::GetSimWindow();
  ASSERT_NE(window, nullptr);
  Click(trackTree, menuItem);
  const auto choose = [&](uint32_t id) {
    QAction* action = window->GetCommandAction(id);
    ASSERT_NE(action, nullptr) << id;
    qm::test::PollUntil(
        [&] {
          QApplication::processEvents();
          window->RefreshCommandStates();
          return action->isChecked() || action->isEnabled();
        },
        "the simulation window's command " + std::to_string(id) + " enabled");
    if (!action->isChecked()) action->trigger();
    Settle();
  };
  ASSERT_NO_FATAL_FAILURE(choose(kCmdModeDesign));
  ASSERT_NO_FATAL_FAILURE(choose(kCmdDisplayColor));
  ASSERT_NO_FATAL_FAILURE(choose(kCmdNewButton));
  CNewObjectDesignView* design = window->GetObjectDesignView();
  ASSERT_NE(design, nullptr);
  const int scale = design->IsHalfSize() ? 2 : 1;
  for (const QRect& box : kButtonBoxes) {
    const QPoint from = box.topLeft() / scale, to = box.bottomRight() / scale;
    QTest::mousePress(design, Qt::LeftButton, {}, from);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    for (int step = 1; step <= 4; ++step) {
      const QPoint at = from + (to - from) * step / 4;
      QMouseEvent moved(QEvent::MouseMove, QPointF(at), design->mapToGlobal(QPointF(at)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(design, &moved);
    }
    QTest::mouseRelease(design, Qt::LeftButton, {}, to);
    Settle();
  }
  auto* menuTrack = dynamic_cast<OTrack*>(subPicRow->GetStream()->FindParentOfClass(kOTrackClassId));
  OHighlightStream* highlights = menuTrack ? menuTrack->GetHighlightStream() : nullptr;
  ASSERT_NE(highlights, nullptr) << "no highlight made";
  std::unique_ptr<ooIterator> walk(highlights->NewPlayIterator(nullptr, true, -1));
  auto* highlight = dynamic_cast<OHighlightPlay*>(ooIterator::SafeCurrent(walk.get()));
  ASSERT_NE(highlight, nullptr);
  ASSERT_EQ(highlight->GetButtonCount(), 2) << "the buttons drawn";

  // The simulation window closed from its File menu.
  window->GetCommandAction(kCmdClose)->trigger();
  Settle();

  // A menu language in the title set: VTS_1 chosen, New > Language...,
  // English chosen.
  ShowPage(EEditorPage::kScenario);
  CNavigationTreeView* scenarioTree = scenarioPage->GetTree();
  {
    ModalCloser closer;
    ASSERT_NE(ClickInTree(scenarioTree, "VTS_1"), nullptr) << ::testing::PrintToString(closer.closed);
    EXPECT_TRUE(closer.closed.empty())
        << ::testing::PrintToString(closer.closed) << ::testing::PrintToString(closer.texts);
  }
  std::string asked;
  WhenModalShows([&](QWidget* shown) {
    asked = shown->metaObject()->className() + std::string(" \"") + shown->windowTitle().toStdString() + "\"";
    QListWidget* list = shown->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr) << asked;
    const QList<QListWidgetItem*> english = list->findItems(QStringLiteral("English"), Qt::MatchStartsWith);
    ASSERT_FALSE(english.empty()) << asked;
    list->scrollToItem(english.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(english.front()).center());
    QPushButton* ok = nullptr;
    for (auto* button : shown->findChildren<QPushButton*>())
      if (button->text().remove('&') == QStringLiteral("OK")) ok = button;
    ASSERT_NE(ok, nullptr) << asked;
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  ASSERT_NO_FATAL_FAILURE(Run(kCmdNewLanguage));
  Settle();
  const auto scenarioNames = [scenarioTree] {
    scenarioTree->expandAll();
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(scenarioTree); *it; ++it) names.push_back((*it)->text(0).toStdString());
    return names;
  };
  QTreeWidgetItem* languageItem = ItemStarting(scenarioTree, QStringLiteral("English"));
  ASSERT_NE(languageItem, nullptr) << asked << ::testing::PrintToString(scenarioNames());

  // The menu track from the asset manager's tracks tab onto the language.
  Assets()->SelectTab(CAssetManagerPage::kTracksTab);
  Settle();
  QTreeWidget* assetTracks = Assets()->GetTracksTree();
  QTreeWidgetItem* assetMenu = NamedItem(assetTracks, menuName);
  ASSERT_NE(assetMenu, nullptr) << "the menu track is not in the tracks tab";
  {
    filetest::MessageLog said;
    ModalCloser closer;
    const std::string refused = Drag(assetTracks, assetMenu, scenarioTree->viewport(), [&] {
      scenarioTree->scrollToItem(languageItem);
      return scenarioTree->visualItemRect(languageItem).center();
    });
    ASSERT_EQ(refused, "") << "the menu track onto the language " << ::testing::PrintToString(said.messages)
                           << ::testing::PrintToString(closer.closed);
    Settle();
  }
  const std::vector<std::string> menuChain = {"English", "still-t-pgc", "still-t-scn-pg", "still-t-scn-cell"};
  const std::vector<std::string> names = scenarioNames();
  EXPECT_NE(std::search(names.begin(), names.end(), menuChain.begin(), menuChain.end()), names.end())
      << "the menu's chain in the language " << ::testing::PrintToString(names);
}

TEST_P(WholePathProgram, ADiscFromAnEmptyStartThroughTheWindows) {
  const VideoStandard& standard = GetParam();
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
#if defined(QM_NO_DVDREAD)
  QM_REQUIRE_JUDGE(false, "libdvdread");
#else
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kMpv), "mpv");
  clip = media.File("clip.m2v");
  audio = media.File("sound.ac3");
  still = media.File("still.bmp");
  subPicture = media.File("buttons.bmp");
  ASSERT_NO_FATAL_FAILURE(MakeMedia(standard));

  // The project manager's New, the wizard with the standard and a target.
  WizardAnswers answers;
  answers.scenario = media.File("work/demo.scn");
  answers.pal = standard.pal;
  answers.target = media.File("disc");
  const WizardOutcome made = NewProject(answers);
  ASSERT_EQ(made.refusedOn, -1) << ::testing::PrintToString(made.said);
  ASSERT_NE(Document(), nullptr);
  ASSERT_NE(Document()->GetDatabase(), nullptr) << "no project open after the wizard";
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(Document()->GetDatabase());
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->GetResolution(), standard.pal ? kResolutionPAL : kResolutionNTSC)
      << "the project's standard";

  // The data page: the root folder chosen, each file imported.
  ShowPage(EEditorPage::kData);
  const QList<CDataTreeView*> dataTrees = Pages()->GetCurrentView()->findChildren<CDataTreeView*>();
  ASSERT_FALSE(dataTrees.empty());
  CDataTreeView* dataTree = dataTrees.front();
  ASSERT_GT(dataTree->topLevelItemCount(), 0);
  Click(dataTree, dataTree->topLevelItem(0));
  for (const std::string& file : {clip, audio, still}) ASSERT_NO_FATAL_FAILURE(Import(file));
  ASSERT_NO_FATAL_FAILURE(Import(subPicture, QStringLiteral("Sub-picture with Forced Start")));

  // The clip from the asset manager's data tab onto the track tree's
  // top folder makes its video track.
  ShowPage(EEditorPage::kTrack);
  auto* trackPage = dynamic_cast<CTrackModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(trackPage, nullptr);
  CTrackTreeView* trackTree = trackPage->GetTree();
  ASSERT_GT(trackTree->topLevelItemCount(), 0);
  QTreeWidgetItem* trackFolder = trackTree->topLevelItem(0);
  ASSERT_NE(Assets(), nullptr);
  Assets()->SelectTab(CAssetManagerPage::kDataTab);
  Settle();
  QTreeWidget* assetData = Assets()->GetDataTree();
  std::vector<std::string> listed;
  for (QTreeWidgetItemIterator it(assetData); *it; ++it) listed.push_back((*it)->text(0).toStdString());
  EXPECT_EQ(listed, (std::vector<std::string>{"Data", "clip", "sound", "still", "buttons"}))
      << "the imported assets";
  QTreeWidgetItem* clipItem = NamedItem(assetData, QStringLiteral("clip"));
  ASSERT_NE(clipItem, nullptr) << "the clip is not in the data tree";
  std::string refused = Drag(assetData, clipItem, trackTree->viewport(), [&] {
    trackTree->scrollToItem(trackFolder);
    return trackTree->visualItemRect(trackFolder).center();
  });
  ASSERT_EQ(refused, "") << "the clip onto the track tree";
  WaitForTasks("the new track");
  QTreeWidgetItem* trackItem = ItemStarting(trackTree, QStringLiteral("clip"));
  ASSERT_NE(trackItem, nullptr) << "no track made from the clip";
  const QString trackName = trackItem->text(0);

  // The AC-3 onto the track's first audio row.
  Click(trackTree, trackItem);
  CTrackView* editor = trackPage->GetEditView()->GetTrackEditor();
  ASSERT_NE(editor, nullptr);
  const auto firstAudioRow = [editor]() -> CAudioStreamView* {
    for (QWidget* child : editor->findChildren<QWidget*>())
      if (auto* row = dynamic_cast<CAudioStreamView*>(child); row && row->isVisible()) return row;
    return nullptr;
  };
  // A track without an audio stream is given one: New > Audio Stream.
  if (!firstAudioRow()) {
    ModalCloser closer;
    closer.answerYes = true;
    ASSERT_NO_FATAL_FAILURE(Run(kCmdNewAudioStream));
    Settle();
  }
  CAudioStreamView* audioRow = firstAudioRow();
  ASSERT_NE(audioRow, nullptr) << "the track shows no audio row";
  QTreeWidgetItem* audioItem = NamedItem(assetData, QStringLiteral("sound"));
  ASSERT_NE(audioItem, nullptr) << "the AC-3 is not in the data tree";
  filetest::MessageLog dropMessages;
  refused = Drag(assetData, audioItem, audioRow, [&] {
    return QPoint(audioRow->LogicalToPhysicalPoint(QPoint(audioRow->TimeToX(CTimecode()), 0)).x() + 10,
                  audioRow->height() / 2);
  });
  ASSERT_EQ(refused, "") << "the AC-3 onto the audio row";
  WaitForTasks("the audio play");
  const auto playCount = [](ODataStream* stream) {
    int count = 0;
    std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(nullptr, true, -1));
    for (ooObj* play = ooIterator::SafeCurrent(walk.get()); play; play = ooIterator::SafeNext(walk.get()))
      ++count;
    return count;
  };
  ASSERT_EQ(playCount(audioRow->GetStream()), 1)
      << "the AC-3 is not played on the row: " << ::testing::PrintToString(dropMessages.messages);

  // A second scene at ten seconds: the track's time set by a Ctrl+click
  // on the scene row, then New > Scene.
  CSceneView* sceneRow = nullptr;
  for (QWidget* child : editor->findChildren<QWidget*>())
    if (auto* row = dynamic_cast<CSceneView*>(child); row && row->isVisible()) sceneRow = row;
  ASSERT_NE(sceneRow, nullptr) << "the track shows no scene row";
  const CTimecode tenSeconds(0, 0, 10, 0, standard.pal ? kFrameType25 : kFrameType30);
  QPoint sceneAt = sceneRow->LogicalToPhysicalPoint(QPoint(sceneRow->TimeToX(tenSeconds), 0));
  sceneAt.setY(sceneRow->height() / 2);
  ASSERT_LT(sceneAt.x(), sceneRow->width()) << "ten seconds is off the shown row";
  QTest::mouseClick(sceneRow, Qt::LeftButton, Qt::ControlModifier, sceneAt);
  Settle();
  {
    filetest::MessageLog sceneMessages;
    ASSERT_NO_FATAL_FAILURE(Run(kCmdNewScene));
    auto* track = dynamic_cast<OVideoTrack*>(sceneRow->GetTrack());
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetSceneCount(), 2) << ::testing::PrintToString(sceneMessages.messages);
  }

  // The track from the asset manager's tracks tab onto the title in the
  // scenario tree.
  ShowPage(EEditorPage::kScenario);
  auto* scenarioPage = dynamic_cast<CNewScenarioModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(scenarioPage, nullptr);
  CNavigationTreeView* scenarioTree = scenarioPage->GetTree();
  QTreeWidgetItem* titleItem = ItemStarting(scenarioTree, QStringLiteral("Title"));
  ASSERT_NE(titleItem, nullptr) << "the new project has no title";
  Assets()->SelectTab(CAssetManagerPage::kTracksTab);
  Settle();
  QTreeWidget* assetTracks = Assets()->GetTracksTree();
  QTreeWidgetItem* assetTrack = NamedItem(assetTracks, trackName);
  ASSERT_NE(assetTrack, nullptr) << "the track is not in the tracks tab";
  refused = Drag(assetTracks, assetTrack, scenarioTree->viewport(), [&] {
    scenarioTree->scrollToItem(titleItem);
    return scenarioTree->visualItemRect(titleItem).center();
  });
  ASSERT_EQ(refused, "") << "the track onto the title";
  Settle();

  // The title's chapters in the Chapters Editor, from the title node's
  // context menu in the scenario graph: each program of the title a
  // chapter.
  ooObj* title = ClickInTree(scenarioTree, titleItem->text(0).toUtf8().constData());
  ASSERT_NE(title, nullptr);
  CNavigationIconView* graph = scenarioPage->GetEditView()->GetGraph();
  const QPoint titleAt = IconOf(graph, title);
  ASSERT_NE(titleAt, QPoint()) << "the title has no node in the graph";
  std::vector<std::string> offered, navigation, chapters;
  bool editorShown = false;
  WhenModalShows([&](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(menu, nullptr) << shown->metaObject()->className();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || !action->isEnabled()) continue;
      offered.push_back(action->text().toStdString());
      if (action->text() == QStringLiteral("Rearrange Chapters...")) chosen = action;
    }
    if (!chosen) {
      menu->close();
      return;
    }
    WhenModalShows([&](QWidget* dialog) {
      auto* chaptersEditor = dynamic_cast<CChapterEditor*>(dialog);
      ASSERT_NE(chaptersEditor, nullptr) << dialog->metaObject()->className();
      editorShown = true;
      QTreeWidget* left = chaptersEditor->GetNavigationTree();
      QTreeWidget* right = chaptersEditor->GetChapterList();
      ASSERT_NE(left, nullptr);
      ASSERT_NE(right, nullptr);
      left->expandAll();
      right->expandAll();
      for (QTreeWidgetItemIterator it(left); *it; ++it) navigation.push_back((*it)->text(0).toStdString());
      for (QTreeWidgetItemIterator it(right); *it; ++it) chapters.push_back((*it)->text(0).toStdString());
      QPushButton* ok = nullptr;
      for (auto* button : chaptersEditor->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK")) ok = button;
      ASSERT_NE(ok, nullptr);
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent menuClick(QContextMenuEvent::Mouse, titleAt, graph->mapToGlobal(titleAt));
  QApplication::sendEvent(graph, &menuClick);
  Settle();
  ASSERT_TRUE(editorShown) << "offered: " << ::testing::PrintToString(offered);
  // The title's two programs, one a scene, are its two chapters.
  const auto programs = [](const std::vector<std::string>& items) {
    return std::count_if(items.begin(), items.end(), [](const std::string& item) {
      return item.size() > 3 && item.compare(item.size() - 3, 3, "-pg") == 0;
    });
  };
  EXPECT_EQ(programs(navigation), 2) << ::testing::PrintToString(navigation);
  EXPECT_EQ(programs(chapters), 2) << ::testing::PrintToString(chapters);

  if (standard.menu) {
    ASSERT_NO_FATAL_FAILURE(MakeMenu(trackPage, trackTree, scenarioPage));
  }

  // The layout page: Create DVD Video ticked, Start.
  ShowPage(EEditorPage::kLayout);
  auto* layoutPage = dynamic_cast<CLayoutModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(layoutPage, nullptr);
  CLayoutEditView* layout = layoutPage->GetEditView();
  const auto widget = [layout](int32_t key) { return layout->Control(key); };
  const std::string dvdRoot = qobject_cast<QLineEdit*>(widget(kLayoutDvdRootPath))->text().toStdString();
  ASSERT_FALSE(dvdRoot.empty());
  auto* create = qobject_cast<QCheckBox*>(widget(kLayoutCreateDvdVideo));
  if (!create->isChecked()) QTest::mouseClick(create, Qt::LeftButton);
  ASSERT_TRUE(create->isChecked());
  ASSERT_TRUE(widget(kLayoutStart)->isEnabled());
  ModalCloser closer;
  filetest::MessageLog messages;
  QTest::mouseClick(widget(kLayoutStart), Qt::LeftButton);
  ASSERT_TRUE(layout->Page().BuildState().running)
      << "answered: " << ::testing::PrintToString(closer.closed) << ::testing::PrintToString(closer.texts)
      << "\nmessages: " << ::testing::PrintToString(messages.messages);
  RunUntil([&] { return !layout->Page().BuildState().running; }, "the disc build");
  RunUntil([&] { return !closer.texts.empty(); }, "the disc build's final box");
  ASSERT_EQ(closer.texts.back(), "Layout Completed Sucessfully")
      << "boxes: " << ::testing::PrintToString(closer.texts)
      << "\nmessages: " << ::testing::PrintToString(messages.messages);

  // The judges.
  const discjudge::IfoReport read = discjudge::ReadIfos(dvdRoot);
  EXPECT_TRUE(read.complaints.empty()) << ::testing::PrintToString(read.complaints);
  const discjudge::Listing listing = discjudge::List(dvdRoot);
  ASSERT_EQ(listing.titles.size(), 1u) << listing.xml;
  EXPECT_EQ(listing.titles[0].audio, std::vector<std::string>{"ac3"}) << listing.xml;
  EXPECT_EQ(listing.titles[0].chapters, 2) << listing.xml;
  EXPECT_NE(listing.xml.find(standard.pal ? "<fps>25.00</fps>" : "<fps>29.97</fps>"), std::string::npos)
      << listing.xml;
  EXPECT_NE(listing.xml.find("<height>" + std::to_string(standard.lines) + "</height>"), std::string::npos)
      << listing.xml;
  // libdvdnav calls the title set's root menu from the title: the menu
  // with its two buttons.
  if (standard.menu) {
    const MenuVisit visit = VisitRootMenu(dvdRoot, 0);
    EXPECT_EQ(visit.failure, "");
    EXPECT_EQ(visit.buttons, 2) << "the buttons of the title set's root menu";
  }
  const discjudge::MpvRun played = discjudge::PlayWithMpv(dvdRoot, media.File("mpv.log"), 0, 100);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
#endif
}

INSTANTIATE_TEST_SUITE_P(EachStandard, WholePathProgram, ::testing::ValuesIn(kVideoStandards),
                         [](const ::testing::TestParamInfo<VideoStandard>& info) { return info.param.name; });

}  // namespace
