// The Advanced Effects page's time line on the offscreen platform: the
// shared scroll position driven by the scroll bar's pages, and the row's
// broadcasts passed on by the panel.
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DcsTimeLine.h"
#include "FacetteUiTestSupport.h"
#include "NewDcsView.h"
#include "NewSubPicDcsView.h"
#include "TimeHeaderView.h"
#include "dmAssetTest.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"

namespace {

// Checks on real panels that the scroll position is shared and that the row's messages are passed
// on. A test starts with a sub-picture holding one added fade and gets its panels from Panel(),
// which keeps them so that two can exist together. The position outlives the panels, so the
// fixture sets it to 0 both before and after a test; otherwise one test would start where another
// stopped.
class DcsPanelHeard : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    heard.push_back({message, parameter});
    return true;
  }
  std::vector<std::pair<int32_t, void*>> heard;
};

class DcsPanel : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    dcsrow::CDcsScrollPosition::Set(0);
    subPicture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPicture);
    subPicture->GetDisplayStart();
    CTimecode from;
    from.SetTotalFrame(100, kFrameType30);
    CTimecode to;
    to.SetTotalFrame(400, kFrameType30);
    ASSERT_NE(Keep(dcsrow::AddCommand(subPicture, dcsrow::kModeFade, from, to)), nullptr);
  }
  void TearDown() override {
    panels.clear();
    dcsrow::CDcsScrollPosition::Set(0);
    dmAssetTest::TearDown();
  }
  CNewSubPicDcsView* Panel() {
    panels.push_back(std::make_unique<CNewSubPicDcsView>());
    CNewSubPicDcsView* made = panels.back().get();
    made->resize(400, 100);
    made->SetSubPicture(subPicture);
    made->show();
    return made;
  }

  OSubPic* subPicture = nullptr;
  // Held by pointer, so a panel already handed out stays where it is when the vector grows.
  std::vector<std::unique_ptr<CNewSubPicDcsView>> panels;
};

TEST_F(DcsPanel, PagesStopAtTheLastFrameAndASecondPanelStartsThere) {
  CNewSubPicDcsView* first = Panel();
  EXPECT_EQ(first->GetRow()->geometry(), QRect(0, 40, 400, 40));
  EXPECT_EQ(first->GetRuler()->geometry(), QRect(0, 0, 400, 40));
  EXPECT_TRUE(first->GetRuler()->isVisible());
  // Position 0 gives frame 1 as the origin, not frame 0.
  EXPECT_EQ(first->GetRow()->GetOrigin().GetTotalFrame(), 1);
  // Ten pages of 10 reach 100; the other four show that the position stays there.
  for (int page = 0; page < 14; ++page)
    first->GetScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(first->GetScrollBar()->value(), 100);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Get(), 100);
  EXPECT_EQ(first->GetRow()->GetOrigin(), subPicture->GetEndTime());
  EXPECT_EQ(first->GetRuler()->GetOrigin(), subPicture->GetEndTime());
  first->GetScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Get(), 99);
  CNewSubPicDcsView* second = Panel();
  // The second panel was never scrolled, so its 99 can come just from the shared position.
  EXPECT_EQ(second->GetScrollBar()->value(), 99);
  EXPECT_EQ(second->GetRow()->GetOrigin(), first->GetRow()->GetOrigin());
  facettetest::Grab(second, "dcs_panel_scrolled");
}

TEST_F(DcsPanel, TheRowsBroadcastsArePassedOnWithThePanel) {
  CNewSubPicDcsView* panel = Panel();
  DcsPanelHeard listener;
  panel->AddListener(&listener);
  panel->GetRow()->SetAddMode(dcsrow::kModeStop);
  panel->GetRow()->SetAddMode(dcsrow::kModeStop);
  // Setting the same mode again is no change, so one message arrives for two calls.
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].first, dcsrow::kMessageDcsModeChanged);
  EXPECT_EQ(listener.heard[0].second, static_cast<void*>(panel));
}

}  // namespace
