// Commands made by link drags on the scenario graph reach the disc: on the
// video manager's title menu chain, a command link onto the title's node
// becomes its post-command (the chosen place) and a button link through
// the button chooser becomes the second button's command. "Create DVD
// Video" builds the project; libdvdnav's command printer reads the
// post-command out of the IFO, and libdvdnav, pressing the second button
// in the menu, plays the title.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(GraphGesturesDiscInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "DiscJudges.h"
#include "TitleMenuDiscFixture.h"

#include "ButtonChooser.h"
#include "NavigationDisplays.h"
#include "ScriptedAnswerer.h"
#include "ZuzObjectAccess.h"

#include "NVCommandPrinter.h"
#include "OMenu.h"
#include "OScenario.h"
#include "OVTS.h"

#include <memory>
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
    CMenuDisplay::ButtonChooser previous = CMenuDisplay::SetButtonChooser([](OMenu* shown, int32_t& number) {
      CChooseButtonDialog dialog(shown, nullptr);
      auto* designer = dynamic_cast<CMenuPictureDesigner*>(dialog.GetDesigner());
      if (!designer || !dialog.GetDesignView()) return false;
      designer->ClickAt(QPoint(100, 82), dialog.GetDesignView()->size());
      if (dialog.result() != QDialog::Accepted) return false;
      number = dialog.GetChosenButton();
      return true;
    });
    chain->Link(title, kLinkButton);
    CMenuDisplay::SetButtonChooser(previous);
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

}  // namespace

#endif
