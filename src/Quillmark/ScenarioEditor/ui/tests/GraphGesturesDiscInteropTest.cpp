// Commands made by link drags on the scenario graph reach the disc (on the
// node displays, and with the mouse on the graph view): on the
// video manager's title menu chain, a command link onto the title's node
// becomes its post-command (the chosen place) and a button link through
// the button chooser becomes the second button's command. "Create DVD
// Video" builds the project; libdvdnav's command printer reads the
// post-command out of the IFO, and libdvdnav, pressing the second button
// in the menu, plays the title.
#include <gtest/gtest.h>

#include "CommandIds.h"
#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(GraphGesturesDiscInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "DiscJudges.h"
#include "TitleMenuDiscFixture.h"

#include "ButtonChooser.h"
#include "Clock.h"
#include "NavigationDisplays.h"
#include "NavigationIconView.h"
#include "ScenarioEditorUiServices.h"
#include "ScriptedAnswerer.h"
#include "ZuzObjectAccess.h"

#include "NVCommandPrinter.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "GuidewellServices.h"
#include "QuillmarkWizards.h"
#include "WizardTrack.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"

namespace {

CObjectNode* GestureNodeOf(CObjectNode* node, CPropertyObject* object) {
  if (!node || !object) return nullptr;
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = GestureNodeOf(node->GetChild(i), object)) return found;
  return nullptr;
}

class GraphGesturesDiscInterop : public menudisctest::TitleMenuDiscTest {};

TEST_F(GraphGesturesDiscInterop, CommandAndButtonLinksMadeOnTheGraphReachTheDisc) {
  const StServices services;
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildTitleMenu();
  if (HasFatalFailure()) return;

  {
    CZuzObjectAccess access;
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    std::unique_ptr<CActionDisplay> graph(
        dynamic_cast<CActionDisplay*>(NewNodeDisplay(NodeDisplayOf(scenario), nullptr)));
    ASSERT_NE(graph, nullptr);
    graph->SetObjectAccess(&access);
    graph->SetObject(scenario);
    auto* chain = dynamic_cast<CPGCDisplay*>(GestureNodeOf(graph.get(), titleMenu));
    CObjectNode* title = GestureNodeOf(graph.get(), TitleSet(1)->GetTitle(1));
    ASSERT_TRUE(chain && title);

    ScriptedAnswerer answers;
    answers.Answer(u"Set as the only post command");
    chain->Link(title, kLinkCommand);

    // The chooser, clicked inside the second button's area (frame 100,
    // 145, 200 x 40: at half size 100, 82).
    ScenarioEditorUiServices().chooseMenuButton = [](OMenu* shown, int32_t& number) {
      CChooseButtonDialog dialog(shown, nullptr);
      auto* designer = dynamic_cast<CMenuPictureDesigner*>(dialog.GetDesigner());
      if (!designer || !dialog.GetDesignView()) return false;
      designer->ClickAt(QPoint(100, 82), dialog.GetDesignView()->size());
      if (dialog.result() != QDialog::Accepted) return false;
      number = dialog.GetChosenButton();
      return true;
    };
    chain->Link(title, kLinkButton);
  }
  ASSERT_EQ(titleMenu->GetPostCommandCount(), 1);
  ASSERT_NE(menu->GetCommandObjectAt(1), nullptr);
  EXPECT_EQ(menu->GetCommandObjectAt(1)->GetToAction(), static_cast<OAction*>(TitleSet(1)->GetTitle(1)));

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  // The title menu's post-command jumps to the title.
  const std::vector<menudisctest::Word> post = TitleMenuCommands(true);
  ASSERT_EQ(post.size(), 1u);
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(printer.Print(post[0]), "JumpTT 1");

  // Pressing the second button plays the title.
  const Pressed pressed = PressMenuButtons(Dvd(), {Press{false, 2}});
  EXPECT_EQ(pressed.presses, 1);
  EXPECT_EQ(pressed.title, 1);
}

// Links dragged with the mouse on the graph view reach the disc: a
// pre-command link from the title menu chain's "Pre" tag onto the title
// (libdvdread reads the pre-command; libdvdnav, starting the disc, goes
// through the menu into the title), and a Ctrl drag between the title's
// two chains (libdvdread reads the next chain's number; libdvdnav plays on
// from the first chain into the second).
TEST_F(GraphGesturesDiscInterop, LinksDraggedOnTheViewPlayOnTheDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildTitleMenu();
  if (HasFatalFailure()) return;
  OTitle* title = TitleSet(1)->GetTitle(1);
  ooObj* language = titleMenu->FindParentOfClass(kOLanguageClassId);
  ASSERT_TRUE(title && language);
  // A second chain in the title, played after the first through a next
  // link made by a Ctrl drag.
  auto* first = dynamic_cast<OAction*>(title->GetPGCList()->GetObjectAt(0));
  OAction* second = TitleFromTrack(TitleSet(1), 1, MovieTrack("second", 30, 30));
  ASSERT_TRUE(first && second);
  const struct {
    OAction* action;
    int32_t left, top;
  } kPlaces[] = {{dynamic_cast<OAction*>(language), 900, 600},
                 {titleMenu, 900, 720},
                 {TitleSet(1), 1200, 600},
                 {title, 1200, 720},
                 {first, 1200, 840},
                 {second, 1400, 840}};
  for (const auto& place : kPlaces) {
    place.action->SetLeftPoint(place.left);
    place.action->SetTopPoint(place.top);
  }
  {
    CFakeClock clock;
    CScopedClock scoped(clock);
    QWidget frame;
    frame.resize(1000, 800);
    CNavigationIconView view;
    view.Create(QRect(0, 0, 4000, 3000), &frame);
    frame.show();
    view.SetGridOn(false);
    view.SetGraphRoot(OScenario::GetScenario(database.Get(), false));
    auto* chain = dynamic_cast<CObjectIconNode*>(GestureNodeOf(view.GetRootNode(), titleMenu));
    auto* target = dynamic_cast<CObjectIconNode*>(GestureNodeOf(view.GetRootNode(), title));
    ASSERT_TRUE(chain && target);
    SViewRect pre;
    ASSERT_TRUE(chain->GetTagRect(pre, 1, 0));
    const QPoint origin = view.GetGraphOrigin();
    const QPoint from = QPoint((pre.left + pre.right) / 2, (pre.top + pre.bottom) / 2) - origin;
    const SViewRect icon = target->GetIconRect(true);
    const QPoint to = QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2) - origin;
    const auto mouse = [&](QEvent::Type type, QPoint at) {
      clock.Advance(100);
      QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &event);
    };
    ScriptedAnswerer answers;
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, from + QPoint(1, 0));
    EXPECT_EQ(view.GetLinkFlag(), kLinkPreCommand);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);

    // Ctrl drag from the first chain onto the second.
    const auto centre = [&](ooObj* object) {
      auto* node = dynamic_cast<CObjectIconNode*>(GestureNodeOf(view.GetRootNode(), object));
      EXPECT_NE(node, nullptr);
      const SViewRect r = node ? node->GetIconRect(true) : SViewRect{};
      return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) - origin;
    };
    const QPoint a = centre(first);
    const QPoint b = centre(second);
    const auto ctrl = [&](QEvent::Type type, QPoint at) {
      clock.Advance(100);
      QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::ControlModifier);
      QApplication::sendEvent(&view, &event);
    };
    ctrl(QEvent::MouseButtonPress, a);
    ctrl(QEvent::MouseMove, b);
    ctrl(QEvent::MouseButtonRelease, b);
  }
  ASSERT_EQ(titleMenu->GetPreCommandCount(), 1);
  ASSERT_EQ(dynamic_cast<OPGCAbstract*>(first)->GetNextPGC(), second);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const std::vector<menudisctest::Word> pre = TitleMenuCommands(false);
  ASSERT_EQ(pre.size(), 1u);
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(printer.Print(pre[0]), "JumpTT 1");
  const Pressed played = PressMenuButtons(Dvd(), {});
  EXPECT_EQ(played.title, 1);

  // libdvdread: the first chain of the title set names the second as its
  // next; libdvdnav plays on from the first into the second.
  int next = -1;
  if (dvd_reader_t* reader = DVDOpen(Dvd().c_str())) {
    if (ifo_handle_t* vts = ifoOpen(reader, 1)) {
      if (vts->vts_pgcit && vts->vts_pgcit->nr_of_pgci_srp >= 2)
        next = vts->vts_pgcit->pgci_srp[0].pgc->next_pgc_nr;
      ifoClose(vts);
    }
    DVDClose(reader);
  }
  EXPECT_EQ(next, 2);
  int reached = 0;
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, Dvd().c_str()), DVDNAV_STATUS_OK);
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 40000 && reached < 2; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    int32_t playing = 0, pgcn = 0, pgn = 0;
    if (dvdnav_is_domain_vts(nav) &&
        dvdnav_current_title_program(nav, &playing, &pgcn, &pgn) == DVDNAV_STATUS_OK && playing == 1)
      reached = std::max(reached, int(pgcn));
  }
  dvdnav_close(nav);
  EXPECT_EQ(reached, 2);
}

// The wizard dialog, answered with real clips: the first one the first
// list's track, the others the loop's tracks.
class ClipWizardRunner : public CWizardDialogRunner {
 public:
  explicit ClipWizardRunner(std::vector<std::u16string> paths) : clips(std::move(paths)) {}
  bool RunWizardDialog(SWizardTracks& tracks) override {
    bool taken = tracks.firstRoot.AddTrack(clips[0].c_str()) != nullptr;
    for (size_t i = 1; i < clips.size(); ++i) taken = tracks.secondRoot.AddTrack(clips[i].c_str()) && taken;
    return taken;
  }
  std::vector<std::u16string> clips;
};

TEST_F(GraphGesturesDiscInterop, ALoopWizardRunOnTheGraphLoopsOnTheDisc) {
  const StServices services;
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::vector<std::u16string> clips;
  for (const std::string name : {"intro", "loop-a", "loop-b"}) {
    ASSERT_NE(VideoAsset(name, 30), nullptr);
    clips.push_back(Wide(media.File(name + ".m2v")));
  }
  OTitle* title = TitleSet(1)->GetTitle(1);
  ASSERT_NE(title, nullptr);
  {
    QWidget frame;
    frame.resize(1000, 800);
    CNavigationIconView view;
    view.Create(QRect(0, 0, 4000, 3000), &frame);
    view.SetGraphRoot(OScenario::GetScenario(database.Get(), false));
    ooObj::DeselectAll();
    title->ExtendSelection();
    ClipWizardRunner runner(clips);
    GuidewellServices().wizardDialog = &runner;
    view.DoCommand(kCmdLoopWizard);
    ooObj::DeselectAll();
  }
  ASSERT_EQ(title->GetPGCList()->GetCount(), 3);
  FirstPlayJumpsTo(1);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  // libdvdread: the intro leads into the loop, whose last chain leads back
  // to its first.
  std::vector<int> next;
  if (dvd_reader_t* reader = DVDOpen(Dvd().c_str())) {
    if (ifo_handle_t* vts = ifoOpen(reader, 1)) {
      for (int i = 0; vts->vts_pgcit && i < vts->vts_pgcit->nr_of_pgci_srp; ++i)
        next.push_back(vts->vts_pgcit->pgci_srp[i].pgc->next_pgc_nr);
      ifoClose(vts);
    }
    DVDClose(reader);
  }
  EXPECT_EQ(next, (std::vector<int>{2, 3, 2}));

  // libdvdnav: the chains played in turn, the loop taken round once.
  std::vector<int> played;
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, Dvd().c_str()), DVDNAV_STATUS_OK);
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 60000 && played.size() < 4; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    int32_t playing = 0, pgcn = 0, pgn = 0;
    if (dvdnav_is_domain_vts(nav) &&
        dvdnav_current_title_program(nav, &playing, &pgcn, &pgn) == DVDNAV_STATUS_OK && playing == 1 &&
        (played.empty() || played.back() != pgcn))
      played.push_back(pgcn);
  }
  dvdnav_close(nav);
  EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 2}));
}

}  // namespace

#endif
