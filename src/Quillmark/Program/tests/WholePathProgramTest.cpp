// A disc from an empty start through the windows alone, for each video
// standard: the project manager's New, the wizard, the clip, its AC-3 and
// a still imported on the data page, the clip dragged from the asset
// manager onto the track tree, the AC-3 onto the new track's audio row, a
// second scene made at ten seconds (the track's time set by Ctrl+click on
// the scene row), the track onto the title in the scenario tree, its two
// chapters seen in the Chapters Editor opened from the title node's menu
// in the scenario graph, then the layout page's Start. Every step is a
// click, a key or a drop carrying what the source view itself gives its
// drag; the model is only read, to say what went wrong. The disc is
// judged by libdvdread (every IFO read without a complaint), lsdvd (one
// title of two chapters with its AC-3 stream, the standard's frame rate
// and lines) and mpv (the title plays without an error line).
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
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
#include "NavigationIconView.h"
#include "OVideoTrack.h"
#include "ObjectIconNode.h"
#include "ODefaultInfoDE.h"
#include "NewProjectDriver.h"
#include "OutsideJudge.h"
#include "ScenarioModuleView.h"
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
};

const VideoStandard kVideoStandards[] = {
    {"NTSC", false, "720x480", "30000/1001", 29.97, 480},
    {"PAL", true, "720x576", "25", 25.0, 576},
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
  }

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
  void Import(const std::string& path) {
    filetest::MessageLog messages;
    ModalCloser closer;
    closer.filePath = path;
    closer.accept.insert("Prompt");
    ASSERT_NO_FATAL_FAILURE(Run(kCmdNewData));
    WaitForTasks("the import of " + path);
    closer.CloseOpen();
    EXPECT_TRUE(closer.texts.empty()) << path << ": " << ::testing::PrintToString(closer.texts);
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

  CAssetManagerPage* Assets() {
    CAssetManagerWindow* window = CAssetManagerWindow::GetAssetManager();
    return window ? window->GetPage() : nullptr;
  }

  std::string clip, audio, still;
};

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
  EXPECT_EQ(listed, (std::vector<std::string>{"Data", "clip", "sound", "still"})) << "the imported assets";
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
  const discjudge::MpvRun played = discjudge::PlayWithMpv(dvdRoot, media.File("mpv.log"), 0, 100);
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
#endif
}

INSTANTIATE_TEST_SUITE_P(EachStandard, WholePathProgram, ::testing::ValuesIn(kVideoStandards),
                         [](const ::testing::TestParamInfo<VideoStandard>& info) { return info.param.name; });

}  // namespace
