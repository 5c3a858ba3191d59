// Button groups through "Create DVD Video": the video manager's title menu
// with 36 buttons in one button group and 18 in two; libdvdnav reads that
// many buttons and groups from the menu's navigation packs and highlights
// the last button when it is selected. 36 buttons stored in three groups
// (as a project written elsewhere holds them) refuse the build, naming the
// highlight, before anything is multiplexed.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdButtonGroupsInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "CreateDvdMenus.h"

#include <algorithm>
#include <string>

namespace {

struct Groups {
  int32_t buttons;
  uint16_t total;
  bool built;
};

void PrintTo(const Groups& row, std::ostream* out) { *out << row.buttons << " in " << row.total; }

// libdvdnav from the start of the disc (its first-play chain calls the
// title menu) to the menu's first navigation packet with buttons: the
// button count and groups it reads there, and the button it highlights
// when the last one is selected.
struct Seen {
  int buttons = 0, groups = 0, highlighted = 0;
};

Seen SelectLastButton(const std::string& dvd) {
  Seen seen;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return seen;
  if (pci_t* pci = discjudge::PlayToMenuButtons(nav, false)) {
    seen.buttons = pci->hli.hl_gi.btn_ns;
    seen.groups = pci->hli.hl_gi.btngr_ns;
    int32_t now = 0;
    if (dvdnav_button_select(nav, pci, seen.buttons) == DVDNAV_STATUS_OK &&
        dvdnav_get_current_highlight(nav, &now) == DVDNAV_STATUS_OK)
      seen.highlighted = now;
  }
  dvdnav_close(nav);
  return seen;
}

class CreateDvdButtonGroupsInterop : public CreateDvdMenuTest,
                                     public ::testing::WithParamInterface<Groups> {};

TEST_P(CreateDvdButtonGroupsInterop, EveryButtonReachesTheDiscOrTheBuildIsRefused) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const Groups& row = GetParam();
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  OVideoTrack* top = nullptr;
  OHighlightPlay* highlight = MenuTrack("top", 30, row.buttons, &top, row.total);
  ASSERT_NE(highlight, nullptr);
  ASSERT_EQ(highlight->GetButtonCount(), row.buttons);
  OPGC* titleMenu = ManagerTitleMenu(top);
  ASSERT_NE(titleMenu, nullptr);
  C_NVCommandList commands;
  for (int32_t k = 0; k < row.buttons; ++k) {
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
    commands.AddList(jump);
  }
  ASSERT_NE(menubuild::MenuOf(titleMenu, top->GetScene(1), highlight, commands, u"Buttons"), nullptr);
  FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);

  const createdvd::Run run = Create(false);
  if (!row.built) {
    EXPECT_NE(run.status, 0);
    const auto refused = std::find_if(run.messages.begin(), run.messages.end(), [&](const std::string& m) {
      return m.ends_with(" has " + std::to_string(row.buttons) + " buttons, but " +
                         std::to_string(row.total) + " button groups hold " + std::to_string(36 / row.total) +
                         ".");
    });
    EXPECT_NE(refused, run.messages.end()) << ::testing::PrintToString(run.messages);
    EXPECT_TRUE(std::none_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
      return m.find("Multiplexing") != std::string::npos;
    }));
    return;
  }
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const Seen seen = SelectLastButton(Dvd());
  EXPECT_EQ(seen.buttons, row.buttons);
  EXPECT_EQ(seen.groups, row.total);
  EXPECT_EQ(seen.highlighted, row.buttons);
}

INSTANTIATE_TEST_SUITE_P(Menus, CreateDvdButtonGroupsInterop,
                         ::testing::Values(Groups{36, 1, true}, Groups{18, 2, true}, Groups{36, 3, false}),
                         [](const ::testing::TestParamInfo<Groups>& info) {
                           return std::to_string(info.param.buttons) + "In" +
                                  std::to_string(info.param.total);
                         });

}  // namespace

#endif
