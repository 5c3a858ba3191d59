// A richer project through "Create DVD Video": two titles of two chapters
// with two audio streams each (English and French) and an English
// sub-picture stream, a video manager title menu whose buttons jump to
// each title and to the title set's root menu, a root menu whose buttons
// jump to each title of the set, and a first-play chain into the title
// menu. libdvdread reads the disc without complaint and finds the authored
// buttons and commands in the menus' navigation packs; lsdvd lists the
// titles, chapters, audio and sub-picture languages and the titles' own
// colour palette; mpv plays each title; libdvdnav, pressing each button,
// reaches the title its command names.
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
#include "DiscJudges.h"
#include "FileTestSupport.h"

#include "OColorPalette.h"
#include "OLanguage.h"
#include "OTrackDataStream.h"

#include "NVCommand.h"
#include "NVCommandList.h"

#include <string>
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

// Every navigation pack of a VOB file that starts its VOB set, read by
// libdvdread's navRead_DSI: its NV_PCK_LBN is its own sector, its VOBU_EA
// ends the unit just before the next navigation pack (or at the end of
// the file), and its next and previous VOBU addresses name the
// neighbouring navigation packs of the same cell, unset (0x3FFFFFFF)
// exactly where the cell (from the IFO's cell address table) has none.
// The faults found, none for a sound file; linked counts the next
// addresses that are set.
std::vector<std::string> VobuChainFaults(const std::string& vob, const c_adt_t* cells, size_t& linked) {
  std::vector<std::string> faults = discjudge::NavPackFaults(vob);
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  const uint32_t packs = static_cast<uint32_t>(filetest::ReadAll(vob).size() / 2048);
  if (judged.packs.empty()) faults.push_back("no navigation pack");
  if (!cells) return {"no cell address table"};
  const int cellCount = static_cast<int>((cells->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t));
  for (size_t n = 0; n < judged.packs.size(); ++n) {
    const navjudge::NavPack& pack = judged.packs[n];
    const std::string at = "pack " + std::to_string(pack.pack) + ": ";
    const cell_adr_t* cell = nullptr;
    for (int c = 0; c < cellCount; ++c)
      if (cells->cell_adr_table[c].start_sector <= pack.pack &&
          pack.pack <= cells->cell_adr_table[c].last_sector)
        cell = &cells->cell_adr_table[c];
    if (!cell) {
      faults.push_back(at + "in no cell");
      continue;
    }
    const uint32_t next = n + 1 < judged.packs.size() ? judged.packs[n + 1].pack : packs;
    if (pack.dsi.dsi_gi.nv_pck_lbn != pack.pack) faults.push_back(at + "NV_PCK_LBN");
    if (pack.pack + pack.dsi.dsi_gi.vobu_ea + 1 != next)
      faults.push_back(at + "VOBU_EA " + std::to_string(pack.dsi.dsi_gi.vobu_ea));
    const uint32_t forward = pack.dsi.vobu_sri.next_vobu & 0x3FFFFFFF;
    const bool nextInCell = next <= cell->last_sector;
    if (forward != 0x3FFFFFFF) ++linked;
    if (forward != (nextInCell ? next - pack.pack : 0x3FFFFFFFu))
      faults.push_back(at + "next VOBU " + std::to_string(forward));
    const uint32_t backward = pack.dsi.vobu_sri.prev_vobu & 0x3FFFFFFF;
    const bool previousInCell = n > 0 && judged.packs[n - 1].pack >= cell->start_sector;
    if (backward != (previousInCell ? pack.pack - judged.packs[n - 1].pack : 0x3FFFFFFFu))
      faults.push_back(at + "previous VOBU " + std::to_string(backward));
  }
  return faults;
}

class CreateDvdRichInterop : public CreateDvdMenuTest {
 protected:
  // The palette's colours as 0x00YYCrCb.
  static std::vector<uint32_t> Colours(OColorPalette* palette) {
    std::vector<uint32_t> colours;
    for (int32_t n = 0; palette && n < kOColorPaletteSize; ++n) {
      const ORGBColor* colour = palette->GetColor(n);
      colours.push_back(uint32_t(colour->GetY()) << 16 | uint32_t(colour->GetCr()) << 8 |
                        uint32_t(colour->GetCb()));
    }
    return colours;
  }
  // A palette of sixteen colours unlike the default's.
  OColorPalette* OwnPalette() {
    OColorPalette* made = Keep(OColorPalette::Create(database.Get(), u"Rich"));
    for (int16_t n = 0; made && n < kOColorPaletteSize; ++n) {
      ORGBColor colour;
      colour.SetRed(int16_t(n * 16));
      colour.SetGreen(int16_t(255 - n * 16));
      colour.SetBlue(int16_t(n * 37 % 256));
      EXPECT_TRUE(made->SetColor(n, &colour));
    }
    EXPECT_NE(Colours(made), Colours(Keep(OColorPalette::GetDefaultPalette(database.Get()))));
    return made;
  }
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
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kMpv), "mpv");
  ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Title 2")), nullptr);
  OColorPalette* palette = OwnPalette();
  ASSERT_NE(palette, nullptr);
  const std::vector<uint32_t> colours = Colours(palette);
  for (int32_t title = 1; title <= 2; ++title) {
    OVideoTrack* movie = MovieTrack("movie" + std::to_string(title), 60, 30, {440, 660});
    ASSERT_TRUE(movie->SetColorPaletteOfScenes(palette));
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

  {
    dvd_reader_t* reader = DVDOpen(Dvd().c_str());
    ASSERT_NE(reader, nullptr);
    ifo_handle_t* vmg = ifoOpen(reader, 0);
    ifo_handle_t* vts = ifoOpen(reader, 1);
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vts, nullptr);
    const struct {
      const char* vob;
      const c_adt_t* cells;
    } vobs[] = {{"VIDEO_TS.VOB", vmg->menu_c_adt},
                {"VTS_01_0.VOB", vts->menu_c_adt},
                {"VTS_01_1.VOB", vts->vts_c_adt}};
    // The menus hold several units in one cell, so their links are set.
    size_t linked = 0;
    for (const auto& vob : vobs) {
      const std::vector<std::string> faults =
          VobuChainFaults(Dvd() + "/VIDEO_TS/" + vob.vob, vob.cells, linked);
      EXPECT_TRUE(faults.empty()) << vob.vob << ": " << ::testing::PrintToString(faults);
    }
    EXPECT_GE(linked, 2u);
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(reader);
  }

  const discjudge::Listing listing = discjudge::List(Dvd());
  ASSERT_EQ(listing.titles.size(), 2u) << listing.xml;
  for (const discjudge::ListedTitle& title : listing.titles) {
    EXPECT_EQ(title.chapterLengths.size(), 2u) << listing.xml;
    EXPECT_EQ(title.audio, (std::vector<std::string>{"ac3", "ac3"})) << listing.xml;
    EXPECT_EQ(title.audioLanguages, (std::vector<std::string>{"en", "fr"})) << listing.xml;
    EXPECT_EQ(title.subpLanguages, (std::vector<std::string>{"en"})) << listing.xml;
    EXPECT_EQ(title.palette, colours) << listing.xml;
  }

  // mpv plays each title of the folder (numbered from 0): its video and
  // first audio stream decoded, the second audio stream offered.
  for (int title = 0; title < 2; ++title) {
    SCOPED_TRACE(title);
    const discjudge::MpvRun mpv =
        discjudge::PlayWithMpv(Dvd(), media.File("mpv" + std::to_string(title) + ".log"), title, 60);
    EXPECT_EQ(mpv.status, 0) << mpv.log;
    EXPECT_TRUE(mpv.errors.empty()) << ::testing::PrintToString(mpv.errors);
    EXPECT_NE(mpv.log.find("Selected codec: mpeg2video"), std::string::npos) << mpv.log;
    EXPECT_NE(mpv.log.find("Selected codec: ac3"), std::string::npos) << mpv.log;
    EXPECT_NE(mpv.log.find("--aid=2 (ac3"), std::string::npos) << mpv.log;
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
