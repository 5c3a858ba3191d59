// A richer project through "Create DVD Video": two titles of two chapters
// with two audio streams each (English and French) and an English
// sub-picture stream, a video manager title menu whose buttons jump to
// each title and to the title set's root menu, a root menu whose buttons
// jump to each title of the set, and a first-play chain into the title
// menu. libdvdread reads the disc without complaint and finds the authored
// buttons and commands in the menus' navigation packs; lsdvd lists the
// titles, chapters, audio and sub-picture languages; libdvdnav, pressing
// each button, reaches the title its command names.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdRichInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdMenus.h"

#include "OLanguage.h"
#include "OTrackDataStream.h"

#include "NVCommand.h"
#include "NVCommandList.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const C_NVCommand& command) {
  C_NVCommand copy = command;
  const uint8_t* bytes = copy.ConvertToDVD();
  return Bytes(bytes, bytes + 8);
}

// The commands of the buttons of every navigation pack of the VOB, as
// libdvdread's navRead_PCI reads them; each pack must carry the same.
std::vector<Bytes> ButtonCommands(const std::string& vob) {
  EXPECT_TRUE(discjudge::NavPackFaults(vob).empty()) << vob;
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  EXPECT_FALSE(judged.packs.empty()) << vob;
  std::vector<Bytes> first;
  for (const navjudge::NavPack& pack : judged.packs) {
    std::vector<Bytes> commands;
    for (int b = 0; b < pack.pci.hli.hl_gi.btn_ns; ++b) {
      const vm_cmd_t& command = pack.pci.hli.btnit[b].cmd;
      commands.emplace_back(command.bytes, command.bytes + 8);
    }
    if (&pack == &judged.packs.front()) first = commands;
    EXPECT_EQ(commands, first) << vob << " pack " << pack.pack;
  }
  return first;
}

class CreateDvdRichInterop : public CreateDvdMenuTest {
 protected:
  // The menu's chain in the video space's English menu language, with the
  // menu ID, playing the menu track's scene under its highlight and the
  // buttons' commands.
  void Menu(OVideoSpace* space, const std::u16string& name, int32_t menuId, OVideoTrack* track,
            OHighlightPlay* highlight, C_NVCommandList& commands) {
    ASSERT_TRUE(space->AddMenuTrack(track, false));
    OLanguage* language = space->CreateLanguage(MString(u"English"));
    ASSERT_NE(language, nullptr);
    language->SetLanguageName(MString(u"English"), false, false);
    OPGC* chain = dmBuildPGC(language, name, {{1}});
    ASSERT_NE(chain, nullptr);
    chain->SetMenuID(menuId, false);
    ASSERT_NE(menubuild::MenuOf(chain, track->GetScene(1), highlight, commands, name), nullptr);
  }
};

TEST_F(CreateDvdRichInterop, MenusReachTheTitlesTheirButtonsName) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Title 2")), nullptr);
  for (int32_t title = 1; title <= 2; ++title) {
    OVideoTrack* movie = MovieTrack("movie" + std::to_string(title), 60, 30, {440, 660});
    ASSERT_TRUE(movie->GetAudioStream(1)->SetLanguage(MString(u"English")));
    ASSERT_TRUE(movie->GetAudioStream(2)->SetLanguage(MString(u"French")));
    SubPicture("movie" + std::to_string(title), movie, 60);
    ASSERT_TRUE(movie->GetSubPicStream(1)->SetLanguage(MString(u"English")));
    ASSERT_NE(TitleFromTrack(TitleSet(1), title, movie), nullptr);
  }

  // The title menu: JumpTT 1, JumpTT 2, the title set's root menu.
  C_NVCommand toTitle[2], toRoot;
  toTitle[0].Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  toTitle[1].Set_CMD_JUMP(JUMP_TT, 2, 0, FP_DOM, MENUID_NONE);
  toRoot.Set_CMD_JUMP(JUMP_SS, 1, 1, VTSM_DOM_with_MenuID, MENUID_ROOT);
  OVideoTrack* top = nullptr;
  OHighlightPlay* topButtons = MenuTrack("top", 60, 3, &top);
  ASSERT_NE(topButtons, nullptr);
  C_NVCommandList topCommands;
  topCommands.AddList(toTitle[0]);
  topCommands.AddList(toTitle[1]);
  topCommands.AddList(toRoot);
  Menu(OVideoMgr::GetVideoManagerOf(database.Get()), u"Top", MENUID_TITLE, top, topButtons, topCommands);

  // The root menu: JumpVTS_TT 1 and 2.
  C_NVCommand toSetTitle[2];
  toSetTitle[0].Set_CMD_JUMP(JUMP_VTS_TT, 1, 0, FP_DOM, MENUID_NONE);
  toSetTitle[1].Set_CMD_JUMP(JUMP_VTS_TT, 2, 0, FP_DOM, MENUID_NONE);
  OVideoTrack* root = nullptr;
  OHighlightPlay* rootButtons = MenuTrack("root", 60, 2, &root);
  ASSERT_NE(rootButtons, nullptr);
  C_NVCommandList rootCommands;
  rootCommands.AddList(toSetTitle[0]);
  rootCommands.AddList(toSetTitle[1]);
  Menu(TitleSet(1), u"Root", MENUID_ROOT, root, rootButtons, rootCommands);

  FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  EXPECT_EQ(ButtonCommands(Dvd() + "/VIDEO_TS/VIDEO_TS.VOB"),
            (std::vector<Bytes>{Written(toTitle[0]), Written(toTitle[1]), Written(toRoot)}));
  EXPECT_EQ(ButtonCommands(Dvd() + "/VIDEO_TS/VTS_01_0.VOB"),
            (std::vector<Bytes>{Written(toSetTitle[0]), Written(toSetTitle[1])}));

  const discjudge::Listing listing = discjudge::List(Dvd());
  ASSERT_EQ(listing.titles.size(), 2u) << listing.xml;
  for (const discjudge::ListedTitle& title : listing.titles) {
    EXPECT_EQ(title.chapterLengths.size(), 2u) << listing.xml;
    EXPECT_EQ(title.audio, (std::vector<std::string>{"ac3", "ac3"})) << listing.xml;
    EXPECT_EQ(title.audioLanguages, (std::vector<std::string>{"en", "fr"})) << listing.xml;
    EXPECT_EQ(title.subpLanguages, (std::vector<std::string>{"en"})) << listing.xml;
  }

  struct Road {
    std::vector<Press> presses;
    int title;
  };
  const Road roads[] = {
      {{{false, 1}}, 1}, {{{false, 2}}, 2}, {{{false, 3}, {true, 1}}, 1}, {{{false, 3}, {true, 2}}, 2}};
  for (const Road& road : roads) {
    SCOPED_TRACE(::testing::Message()
                 << "presses " << road.presses.size() << ", last button " << road.presses.back().button);
    const Pressed pressed = PressMenuButtons(Dvd(), road.presses);
    EXPECT_EQ(pressed.presses, int(road.presses.size()));
    EXPECT_EQ(pressed.title, road.title);
  }
}

}  // namespace

#endif
