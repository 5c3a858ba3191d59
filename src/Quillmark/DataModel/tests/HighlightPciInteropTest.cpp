// A highlight play as a navigation pack carries it: its button groups and
// their display types, offset, numerical-select count, forced buttons and
// each button's area per group, neighbours, auto action and colour set,
// written into the highlight information of a PCI image and read back by
// libdvdread's navRead_PCI as the same values; and the button groups a
// track's highlight stream gives a new highlight, read the same way.
#include "dmAssetTest.h"
#include "dmPciJudge.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"

#include "MRect.h"
#include "OutsideJudge.h"
#include "Pci.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class HighlightPciInterop : public dmAssetTest {};
class HighlightLayoutPciInterop : public dmTrackTest {};

#ifdef QM_NO_DVDREAD

TEST_F(HighlightPciInterop, ReadByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }
TEST_F(HighlightLayoutPciInterop, ReadByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#else

// Neighbours are 1-based button numbers; a colour set n is colour table
// entry n + 1 (0 means none).
uint32_t NumberOf(OButton* button) { return button ? uint32_t(button->GetButtonNumber()) + 1 : 0; }

void FillHighlight(OHighlightPlay* play, Hli& hli) {
  HlGi* info = hli.GetHlGi();
  const uint32_t groups = play->GetTotal();
  info->SetBtnMd(groups, play->GetButtonMode(0), play->GetButtonMode(1), play->GetButtonMode(2));
  info->SetBtnOfn(play->GetOffsetNumber());
  info->SetBtnNs(uint32_t(play->GetButtonCount()));
  info->SetNslBtnNs(play->GetNumericalSelectButtons());
  info->SetFoslBtnn(play->GetForcedSelectedButton());
  info->SetFoacBtnn(play->GetForcedActivatedButton());
  const int32_t perGroup = Hli::kButtons / int32_t(groups);
  for (int32_t g = 0; g < int32_t(groups); ++g) {
    for (int32_t n = 0; n < play->GetButtonCount(); ++n) {
      OButton* button = play->GetButton(n);
      Btnit* entry = hli.GetBtnit(g * perGroup + n);
      MRect area;
      button->GetHighlightAreaRect(g, area);
      BtnPosi* place = entry->GetBtnPosi();
      place->SetBtnColn(uint32_t(button->GetColorIndex()) + 1);
      place->SetStartX(uint32_t(area.GetLeft()));
      place->SetEndX(uint32_t(area.GetRight()));
      place->SetStartY(uint32_t(area.GetTop()));
      place->SetEndY(uint32_t(area.GetBottom()));
      place->SetAutoActionMode(button->GetAutoActionMode());
      entry->SetAjbtnPosi(NumberOf(button->GetUpButton()), NumberOf(button->GetDownButton()),
                          NumberOf(button->GetLeftButton()), NumberOf(button->GetRightButton()));
    }
  }
}

TEST_F(HighlightPciInterop, ButtonsAndTheirGroupsReadBackAsStored) {
  auto* play = Keep(dynamic_cast<OHighlightPlay*>(ooObj::CreateHeld(kOHighlightPlayClassId)));
  ooObj::InsertIntoDatabase(database.Get(), play);
  ASSERT_TRUE(play->SetTotal(2, true));
  play->SetButtonMode(0, 1, false);
  play->SetButtonMode(1, 2, false);
  std::vector<OButton*> b;
  for (int32_t n = 0; n < 3; ++n) b.push_back(Keep(play->CreateButton(nullptr)));
  play->LinkButtons(0);
  ASSERT_TRUE(b[0]->SetDownButton(b[0]));
  for (int32_t n = 0; n < 3; ++n) {
    // Distinct places per button and group; the last one reaches the
    // screen's right edge and bottom line.
    ASSERT_TRUE(
        b[size_t(n)]->SetHighlightAreaRect(0, MRect(40 + 200 * n, 60 + 100 * n, 120 + n, 50 + n), true));
    ASSERT_TRUE(b[size_t(n)]->SetHighlightAreaRect(1, MRect(619 - n, 380 - n, 101 + n, 100 + n), true));
    b[size_t(n)]->SetColorIndex(int16_t(n));
  }
  ASSERT_TRUE(b[1]->SetAutoActionMode(1));
  ASSERT_TRUE(play->SetOffsetNumber(7, true));
  ASSERT_TRUE(play->SetNumericalSelectButtons(2, true));
  ASSERT_TRUE(play->SetForcedSelectedButton(3, true));
  const uint16_t forcedActivated[] = {63, 2};

  for (const uint16_t activated : forcedActivated) {
    SCOPED_TRACE(activated);
    ASSERT_TRUE(play->SetForcedActivatedButton(activated, true));
    Pci pci;
    FillHighlight(play, *pci.GetHli());
    pci_t parsed;
    ASSERT_TRUE(dmReadPciBack(pci, parsed));
    const hl_gi_t& info = parsed.hli.hl_gi;
    EXPECT_EQ(info.btngr_ns, 2u);
    EXPECT_EQ(info.btngr1_dsp_ty, 1u);
    EXPECT_EQ(info.btngr2_dsp_ty, 2u);
    EXPECT_EQ(info.btngr3_dsp_ty, 0u);
    EXPECT_EQ(info.btn_ofn, 7);
    EXPECT_EQ(info.btn_ns, 3);
    EXPECT_EQ(info.nsl_btn_ns, 2);
    EXPECT_EQ(info.fosl_btnn, 3);
    EXPECT_EQ(info.foac_btnn, activated);
    for (int32_t g = 0; g < 2; ++g) {
      for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(testing::Message() << "group " << g << " button " << n);
        const btni_t& read = parsed.hli.btnit[g * 18 + n];
        OButton* button = b[size_t(n)];
        MRect area;
        button->GetHighlightAreaRect(g, area);
        EXPECT_EQ(read.x_start, uint32_t(area.GetLeft()));
        EXPECT_EQ(read.x_end, uint32_t(area.GetRight()));
        EXPECT_EQ(read.y_start, uint32_t(area.GetTop()));
        EXPECT_EQ(read.y_end, uint32_t(area.GetBottom()));
        EXPECT_EQ(read.btn_coln, uint32_t(n + 1));
        EXPECT_EQ(read.auto_action_mode, n == 1 ? 1u : 0u);
        EXPECT_EQ(read.left, uint32_t((n + 2) % 3 + 1));
        EXPECT_EQ(read.right, uint32_t((n + 1) % 3 + 1));
        EXPECT_EQ(read.up, uint32_t((n + 2) % 3 + 1));
        EXPECT_EQ(read.down, n == 0 ? 1u : uint32_t((n + 1) % 3 + 1));
      }
    }
  }
  EXPECT_EQ(b[2]->GetAreaText(1).ToUtf8(), "button 3: 617, 378, 719, 479");
}

// The groups of a new highlight by the track's aspect ratio and Display
// Mode, as a player reads them: their count and each group's display type
// (1 wide, 2 letterbox, 4 pan-scan, 0 normal).
TEST_F(HighlightLayoutPciInterop, ANewHighlightsGroupsReadBackAsThePlayerSeesThem) {
  struct Case {
    const char* what;
    int32_t aspect;
    int32_t displayMode;
    uint32_t groups;
    uint32_t types[3];
  };
  const Case cases[] = {
      {"4:3", 0, 0, 1, {0, 0, 0}},
      {"16:9", 1, 0, 2, {1, 2, 0}},
      {"4:3 pan-scan only", 2, 1, 2, {1, 4, 0}},
      {"4:3 pan-scan and letterbox", 2, 0, 3, {1, 4, 2}},
  };
  const CTimecode zero(0, 0, 0, 0, kFrameType30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dmPictureTrack* track = PictureTrack(u"Menu", c.aspect);
    dmPokeMember(track, kOTrackDisplayModeId, c.displayMode);
    Keep(dmAddScene(track, zero, u"scene"));
    OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPic);
    subPic->GetDisplayStart();
    subPic->SetForcedStart(true);
    Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, zero, subPic, zero, zero + 90);
    auto* play =
        Keep(dynamic_cast<OHighlightPlay*>(Keep(dmReachHighlightStream(track))->CreateHighlightAt(zero)));
    ASSERT_NE(play, nullptr);
    Pci pci;
    FillHighlight(play, *pci.GetHli());
    pci_t parsed;
    ASSERT_TRUE(dmReadPciBack(pci, parsed));
    const hl_gi_t& info = parsed.hli.hl_gi;
    EXPECT_EQ(info.btngr_ns, c.groups);
    EXPECT_EQ(info.btngr1_dsp_ty, c.types[0]);
    EXPECT_EQ(info.btngr2_dsp_ty, c.types[1]);
    EXPECT_EQ(info.btngr3_dsp_ty, c.types[2]);
    tracks->RemoveTrack(track);
  }
}

#endif

}  // namespace
