// Create DVD projects with menus: the project fixture with the track
// module's test encoder installed, so that the sub-pictures under menu
// highlights are encoded (Overlex's subpic_cmp) when the disc is built,
// and every disc it builds walked by libdvdnav, every button of every menu
// pressed: a disc that stops the player fails the test.
#pragma once

#include "CreateDvdProject.h"
#include "DiscJudges.h"
#include "MenuBuilders.h"
#include "MuxListEncoder.h"
#include "OverlexTestSupport.h"

#include "OSubPic.h"
#include "OHighlightPlay.h"
#include "OLanguage.h"
#include "dmLimitedStream.h"

#include "MRect.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CreateDvdMenuTest : public CreateDvdTest {
 protected:
  // "Create DVD Video" as the project fixture runs it; a disc it made is
  // then walked (discjudge::WalkEveryButton).
  createdvd::Run Create(bool layOut = true) {
    createdvd::Run run = CreateDvdTest::Create(layOut);
    if (run.status == 0) {
      const discjudge::ButtonWalk walk = discjudge::WalkEveryButton(run.folders.dvdRoot);
      EXPECT_EQ(walk.failure, "") << "a button or command of the disc stops libdvdnav";
    }
    return run;
  }

  // An encoded sub-picture of the frames on the track's stream 1, from a
  // small picture drawn in the encoder's colour codes.
  void SubPicture(const std::string& name, OVideoTrack* track, int32_t frames) {
    const int width = 64, height = 32;
    std::vector<int> codes(size_t(width * height), 1);
    const std::string bmp = media.File(name + "-picture.bmp");
    ASSERT_TRUE(overlextest::WriteBmp(bmp, overlextest::FromCodes(width, height, codes)));
    auto* picture = Keep(dynamic_cast<OSubPic*>(ooObj::CreateHeld(kOSubPicClassId)));
    root->AddData(picture);
    CDuration record = dmSpan(At(0), At(frames));
    record.SetResolution(kResolutionNTSC);
    record.SetDropType(kNonDrop);
    picture->SetDurationRecord(record);
    dmPokeText(picture, kODataFileFileId, MString::FromUtf8(bmp).view());
    Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(0), picture, At(0), At(frames));
  }

  menubuild::Keeper Keeper() {
    return [this](ooObj* made) { Keep(made); };
  }

  // A menu track of the frames: one scene, an encoded picture on
  // sub-picture stream 1 and a highlight over its whole length of the
  // buttons in `groups` button groups, linked in order in all four
  // directions, button k's area in every group 120 x 40 at (100, 100 + 45 k)
  // in a column of eight, the next column 125 to the right (five columns,
  // 40 buttons, fit the screen).
  OHighlightPlay* MenuTrack(const std::string& name, int32_t frames, int32_t buttons, OVideoTrack** made,
                            uint16_t groups = 1) {
    OVideoTrack* track = MovieTrack(name, frames, frames, {});
    *made = track;
    SubPicture(name, track, frames);
    OHighlightPlay* highlight = menubuild::Highlight(track, At(0), At(frames), buttons, groups, Keeper());
    EXPECT_NE(highlight, nullptr);
    if (!highlight) return nullptr;
    highlight->LinkButtons(0);
    for (int32_t k = 0; k < buttons; ++k)
      for (int32_t g = 0; g < groups; ++g)
        EXPECT_TRUE(highlight->GetButton(k)->SetHighlightAreaRect(
            g, MRect(100 + 125 * (k / 8), 100 + 45 * (k % 8), 120, 40), true));
    return highlight;
  }

  // The video manager's title menu: the track among the manager's menu
  // tracks, and a program chain "Top" of one cell with Menu ID 2 in a new
  // menu language "English"; null when one of them is refused.
  OPGC* ManagerTitleMenu(OVideoTrack* track) {
    OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database.Get());
    if (!manager->AddMenuTrack(track, false)) return nullptr;
    OLanguage* language = manager->CreateLanguage(MString(u"English"));
    if (!language) return nullptr;
    language->SetLanguageName(MString(u"English"), false, false);
    OPGC* titleMenu = dmBuildPGC(language, u"Top", {{1}});
    if (titleMenu) titleMenu->SetMenuID(2, false);
    return titleMenu;
  }

  // The video manager's title menu over a menu track "top" of the frames
  // whose one button's command is JumpTT to the title, the disc starting
  // in the menu; the menu's program chain, null (with a failure added)
  // when a part of it is refused.
  OPGC* TitleMenuPlaying(int32_t title, int32_t frames = 60) {
    OVideoTrack* top = nullptr;
    OHighlightPlay* highlight = MenuTrack("top", frames, 1, &top);
    OPGC* titleMenu = highlight ? ManagerTitleMenu(top) : nullptr;
    EXPECT_NE(titleMenu, nullptr);
    if (!titleMenu) return nullptr;
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_TT, title, 0, FP_DOM, MENUID_NONE);
    C_NVCommandList commands;
    commands.AddList(jump);
    if (!menubuild::MenuOf(titleMenu, top->GetScene(1), highlight, commands, u"Buttons")) {
      ADD_FAILURE() << "the menu's buttons were refused";
      return nullptr;
    }
    FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);
    return titleMenu;
  }

  // The scenario's first-play chain with the one pre-command JumpSS to the
  // menu (a video manager's or title set 1's), as a disc starts in a menu.
  void FirstPlayCallsMenu(nv_jumpss_domain_t domain, pgc_menuid_t menu) {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* firstPlay = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
    ASSERT_NE(firstPlay, nullptr);
    C_NVCommand call;
    const bool titleSet = domain == VTSM_DOM_with_MenuID;
    call.Set_CMD_JUMP(JUMP_SS, titleSet ? 1 : 0, titleSet ? 1 : 0, domain, menu);
    dmAppendCommand(firstPlay->GetPreCommandList(), u"menu")->StoreCommand(call);
  }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

struct Pressed {
  int presses = 0;  // buttons pressed, each at a navigation packet of its menu with buttons
  int title = 0;    // the title libdvdnav played after the last press (0: none)
};

// A button to press in the video manager's menu (`titleSetMenu` false)
// or in a title set's menu.
struct Press {
  bool titleSetMenu = false;
  int button = 1;
};

// Starts the disc (its first-play chain calls a menu) and presses the
// buttons in order, each at the first navigation packet with buttons of
// its menu's domain, then reads on until a title plays.
inline Pressed PressMenuButtons(const std::string& dvd, const std::vector<Press>& presses) {
  Pressed result;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return result;
  uint8_t block[DVD_VIDEO_LB_LEN];
  const int all = int(presses.size());
  for (int step = 0; step < 20000 && result.title == 0; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) break;
    if (event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event == DVDNAV_NAV_PACKET && result.presses < all) {
      const Press& next = presses[size_t(result.presses)];
      const bool inMenu = next.titleSetMenu ? dvdnav_is_domain_vtsm(nav) : dvdnav_is_domain_vmgm(nav);
      pci_t* pci = dvdnav_get_current_nav_pci(nav);
      if (inMenu && pci && pci->hli.hl_gi.btn_ns > 0) {
        if (dvdnav_button_select_and_activate(nav, pci, next.button) != DVDNAV_STATUS_OK) break;
        ++result.presses;
      }
    }
    if (result.presses == all && dvdnav_is_domain_vts(nav)) {
      int32_t title = 0, part = 0;
      if (dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0)
        result.title = title;
    }
  }
  dvdnav_close(nav);
  return result;
}
