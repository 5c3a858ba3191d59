// A disc of 99 titles (one title set, a title per track, every track
// playing one short clip) whose title set root menu holds 12 buttons in
// 3 button groups (all 36 button entries of a navigation pack) built
// through "Create DVD Video". libdvdread reads every navigation pack of the
// menu without a failed check and finds 3 groups of 12 buttons; libdvdnav
// selects each of the 12 buttons and reaches the titles they jump to; mpv
// plays the first, a middle and the last title without libdvdread
// complaining.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdManyTitlesInterop, JudgedByLibdvdreadLibdvdnavAndMpv) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdMenus.h"
#include "DiscJudges.h"
#include "NavPackJudge.h"

#include "OLanguage.h"

#include "NVCommand.h"
#include "NVCommandList.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kTitles = 99;
constexpr int32_t kButtons = 12;
constexpr uint16_t kGroups = 3;
constexpr int32_t kClipFrames = 15;

// The title button k (1 to 12) jumps to: 1, 9, 18, ... 99.
int32_t TitleOfButton(int32_t k) { return 1 + (k - 1) * (kTitles - 1) / (kButtons - 1); }

// libdvdnav from the start of the disc (its first-play chain calls the
// root menu) to the menu's first navigation packet with buttons; then each
// button selected in turn. The buttons libdvdnav took, and the menu's
// button count and groups as libdvdnav read them.
struct Selected {
  std::vector<int32_t> buttons;
  int count = 0, groups = 0;
};

Selected SelectEachButton(const std::string& dvd) {
  Selected selected;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return selected;
  if (pci_t* pci = discjudge::PlayToMenuButtons(nav, true)) {
    selected.count = pci->hli.hl_gi.btn_ns;
    selected.groups = pci->hli.hl_gi.btngr_ns;
    for (int32_t k = 1; k <= kButtons; ++k) {
      int32_t now = 0;
      if (dvdnav_button_select(nav, pci, k) == DVDNAV_STATUS_OK &&
          dvdnav_get_current_highlight(nav, &now) == DVDNAV_STATUS_OK)
        selected.buttons.push_back(now);
    }
  }
  dvdnav_close(nav);
  return selected;
}

using CreateDvdManyTitlesInterop = CreateDvdMenuTest;

TEST_F(CreateDvdManyTitlesInterop, NinetyNineTitlesBehindARootMenuOfThreeButtonGroups) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kMpv), "mpv");
  OVTS* set = TitleSet(1);
  OVideo* clip = VideoAsset("clip", kClipFrames);
  for (int32_t n = 1; n <= kTitles; ++n) {
    SCOPED_TRACE(n);
    if (n > 1) {
      ASSERT_NE(set->AddTitle(MString(Wide("Title " + std::to_string(n)))), nullptr);
    }
    OVideoTrack* track = Keep(OVideoTrack::CreateForData(tracks, clip));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetSceneCount(), 1);
    ASSERT_NE(TitleFromTrack(set, n, track), nullptr);
  }

  OVideoTrack* rootTrack = nullptr;
  OHighlightPlay* buttons = MenuTrack("root", 30, kButtons, &rootTrack, kGroups);
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->GetButtonCount(), kButtons);
  C_NVCommandList commands;
  for (int32_t k = 1; k <= kButtons; ++k) {
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_VTS_TT, TitleOfButton(k), 0, FP_DOM, MENUID_NONE);
    commands.AddList(jump);
  }
  ASSERT_TRUE(set->AddMenuTrack(rootTrack, false));
  OLanguage* language = set->CreateLanguage(MString(u"English"));
  ASSERT_NE(language, nullptr);
  language->SetLanguageName(MString(u"English"), false, false);
  OPGC* root = dmBuildPGC(language, u"Root", {{1}});
  ASSERT_NE(root, nullptr);
  root->SetMenuID(MENUID_ROOT, false);
  ASSERT_NE(menubuild::MenuOf(root, rootTrack->GetScene(1), buttons, commands, u"Root"), nullptr);
  FirstPlayCallsMenu(VTSM_DOM_with_MenuID, MENUID_ROOT);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  // Every navigation pack of the menu: three groups of twelve, read
  // without a failed check.
  const std::string menuVob = Dvd() + "/VIDEO_TS/VTS_01_0.VOB";
  EXPECT_EQ(discjudge::NavPackFaults(menuVob), std::vector<std::string>{});
  const navjudge::Judgement judged = navjudge::Judge(menuVob, 0);
  ASSERT_FALSE(judged.packs.empty());
  for (const navjudge::NavPack& pack : judged.packs) {
    SCOPED_TRACE(pack.pack);
    EXPECT_EQ(pack.pci.hli.hl_gi.btngr_ns, kGroups);
    EXPECT_EQ(pack.pci.hli.hl_gi.btn_ns, kButtons);
    EXPECT_LE(pack.pci.hli.hl_gi.nsl_btn_ns, kButtons);
  }

  const Selected selected = SelectEachButton(Dvd());
  EXPECT_EQ(selected.count, kButtons);
  EXPECT_EQ(selected.groups, kGroups);
  std::vector<int32_t> all;
  for (int32_t k = 1; k <= kButtons; ++k) all.push_back(k);
  EXPECT_EQ(selected.buttons, all);
  for (const int32_t k : {1, 6, kButtons}) {
    SCOPED_TRACE(k);
    const Pressed pressed = PressMenuButtons(Dvd(), {{true, k}});
    EXPECT_EQ(pressed.presses, 1);
    EXPECT_EQ(pressed.title, TitleOfButton(k));
  }

  // mpv numbers the titles from 0; libdvdread prints a failed check on
  // mpv's error output.
  for (const int title : {0, kTitles / 2, kTitles - 1}) {
    SCOPED_TRACE(title);
    const discjudge::MpvRun mpv =
        discjudge::PlayWithMpv(Dvd(), media.File("mpv" + std::to_string(title) + ".log"), title, 10);
    EXPECT_EQ(mpv.status, 0) << mpv.log;
    EXPECT_TRUE(mpv.errors.empty()) << ::testing::PrintToString(mpv.errors);
    EXPECT_EQ(mpv.output.find("CHECK_VALUE"), std::string::npos) << mpv.output;
    EXPECT_NE(mpv.log.find("Selected codec: mpeg2video"), std::string::npos) << mpv.log;
  }
}

}  // namespace

#endif
