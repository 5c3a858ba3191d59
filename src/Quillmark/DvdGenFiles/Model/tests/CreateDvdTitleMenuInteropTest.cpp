// JumpTT where it belongs: the video manager's title menu, over a menu
// track whose sub-picture stream carries an encoded picture and whose
// highlight has one button with the menu command JumpTT 1, builds through
// "Create DVD Video". libdvdread's navRead_PCI finds the button and its
// command in the menu's navigation packs, and libdvdnav, pressing the
// button (dvdnav_button_select_and_activate), reaches title 1.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdTitleMenuInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdMenus.h"
#include "DiscJudges.h"
#include "NavPackJudge.h"

#include "NVCommand.h"

#include <vector>

namespace {

using CreateDvdTitleMenuInterop = CreateDvdMenuTest;

TEST_F(CreateDvdTitleMenuInterop, AButtonJumpsToTheTitle) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);

  // The menu track: one scene, an encoded picture on sub-picture stream 1
  // and a highlight of one button over its whole length; the disc starts
  // in the title menu.
  ASSERT_NE(TitleMenuPlaying(1), nullptr);
  C_NVCommand jump;
  jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  EXPECT_GT(encoder.subPictures.load(), 0);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  // Every navigation pack of the menu carries the button and its command.
  const std::string menuVob = Dvd() + "/VIDEO_TS/VIDEO_TS.VOB";
  EXPECT_TRUE(discjudge::NavPackFaults(menuVob).empty());
  const navjudge::Judgement judged = navjudge::Judge(menuVob, 0);
  ASSERT_FALSE(judged.packs.empty());
  C_NVCommand written = jump;
  const uint8_t* bytes = written.ConvertToDVD();
  const std::vector<uint8_t> expected(bytes, bytes + 8);
  for (const navjudge::NavPack& pack : judged.packs) {
    SCOPED_TRACE(pack.pack);
    ASSERT_EQ(pack.pci.hli.hl_gi.btn_ns, 1);
    const vm_cmd_t& command = pack.pci.hli.btnit[0].cmd;
    EXPECT_EQ(std::vector<uint8_t>(command.bytes, command.bytes + 8), expected);
  }

  const Pressed pressed = PressMenuButtons(Dvd(), {{false, 1}});
  EXPECT_EQ(pressed.presses, 1);
  EXPECT_EQ(pressed.title, 1);
}

}  // namespace

#endif
