// A menu track with buttons, its lists written by CVTSMakeMuxList and
// multiplexed by the VOB maker with the real multiplexer: libdvdread's
// navRead_PCI finds, in every navigation pack inside the highlight's time,
// the buttons as authored and APSTB from the title set's record, and no
// highlight after it; libdvdnav's command printer reads each button's
// command as the menu holds it. A title set without a copy-management
// record gets no templates, and the VOB maker refuses its lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(VtsMenuVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "VtsTemplateFixture.h"

#include "CVTSMakeMuxList.h"
#include "MakeVob.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NVCommandPrinter.h"
#include "NavPackJudge.h"

#include "Color.h"
#include "FileSpec.h"
#include "MRect.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLbnBase = 500;
constexpr int32_t kFrames = 90;
constexpr int32_t kHighlightFrames = 45;

class VtsMenuVob : public VtsTemplateFixture {
 protected:
  // The menu track of one scene over a 90-frame closed-GOP video, a
  // highlight of three buttons over its first 45 frames, used by a menu
  // of the first title set's menus with three commands.
  void Build() {
    const std::string video = files.File("menu.m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kFrames, "4M", true).empty());
    track = Track(u"Menu", Clip(video, kFrames), kFrames, {0});
    highlight = Highlight(track, 0, kHighlightFrames, 3, 1);
    highlight->LinkButtons(1);
    for (int32_t n = 0; n < 3; ++n) {
      OButton* button = highlight->GetButton(n);
      ASSERT_TRUE(button->SetHighlightAreaRect(0, MRect(100 + 180 * n, 300 + n, 150, 60 - n), true));
      button->SetColorIndex(int16_t(n));
    }
    ASSERT_TRUE(highlight->GetButton(2)->SetAutoActionMode(1));
    menu = MenuOf(Chain(1, u"Root"), track->GetScene(1), highlight, 0);
    C_NVCommand jump, set;
    jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
    set.Set_CMD_NOP();
    C_NVCommandList commands;
    for (const C_NVCommand& command : {Command(1), jump, set}) commands.AddList(command);
    menu->SetCommands(commands, true);
    ASSERT_TRUE(TitleSet(0)->AddMenuTrack(track, false));
  }

  // Writes the lists for the title set's menus and runs the VOB maker; its
  // result.
  int MakeMenuVob(OVTS* titleSet) {
    CVTSMakeMuxList writer;
    const MString info = files.Wide("menu-info.lst");
    EXPECT_TRUE(writer.MakeMuxList(1, titleSet, track, MFileSpecWin(info)));
    MMakeVobArg arg;
    arg.m_outputFile = files.Wide("VTS_01_0.VOB");
    arg.m_outListFile = files.Wide("VTS_01_0.lst");
    arg.m_vobInfoFile = files.Wide("VTS_01_0.vof");
    arg.m_infoListFile = info;
    arg.m_lbnBase = kLbnBase;
    return MakeVob(&arg);
  }

  OVideoTrack* track = nullptr;
  OHighlightPlay* highlight = nullptr;
  OMenu* menu = nullptr;
  ProfileGuard profile;
};

TEST_F(VtsMenuVob, NavigationPacksCarryTheButtonsAndTheirCommands) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
#if QM_HAVE_DVDNAV
  Build();
  Record(TitleSet(0), 2);
  filetest::MessageLog log;
  ASSERT_EQ(MakeMenuVob(TitleSet(0)), 0) << ::testing::PrintToString(log.messages);

  const navjudge::Judgement judged = navjudge::Judge(files.File("VTS_01_0.VOB"), kLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_GE(judged.packs.size(), 4u);
  const uint32_t first = judged.packs.front().pci.pci_gi.vobu_s_ptm;
  const uint32_t highlightEnd = first + kHighlightFrames * 3003;
  int inside = 0, after = 0;
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  C_NVCommandList held;
  menu->GetCommands(held);
  ASSERT_EQ(held.GetCommandNum(), 3);
  for (const navjudge::NavPack& pack : judged.packs) {
    SCOPED_TRACE(pack.pack);
    EXPECT_EQ(navjudge::CheckFailures(pack.complaints), std::vector<std::string>{});
    EXPECT_EQ(pack.pci.pci_gi.vobu_cat >> 14, 2);
    const hli_t& hli = pack.pci.hli;
    if (pack.pci.pci_gi.vobu_s_ptm >= highlightEnd) {
      ++after;
      EXPECT_EQ(hli.hl_gi.hli_ss, 0u);
      continue;
    }
    ++inside;
    EXPECT_NE(hli.hl_gi.hli_ss, 0u);
    EXPECT_EQ(hli.hl_gi.btn_ns, 3);
    EXPECT_EQ(hli.hl_gi.btngr_ns, 1u);
    OButtonColor* colors = highlight->GetButtonColor(0);
    CButtonColor selection;
    colors->GetSelectionColors(selection);
    int c[4];
    selection.GetColor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(hli.btn_colit.btn_coli[0][0] >> 16, uint32_t(c[0] << 12 | c[1] << 8 | c[2] << 4 | c[3]));
    for (int32_t n = 0; n < 3; ++n) {
      SCOPED_TRACE(n);
      const btni_t& button = hli.btnit[n];
      EXPECT_EQ(button.x_start, uint32_t(100 + 180 * n));
      EXPECT_EQ(button.x_end, uint32_t(100 + 180 * n + 149));
      EXPECT_EQ(button.y_start, uint32_t(300 + n));
      EXPECT_EQ(button.y_end, uint32_t(300 + n + 60 - n - 1));
      EXPECT_EQ(button.btn_coln, uint32_t(n + 1));
      EXPECT_EQ(button.auto_action_mode, n == 2 ? 1u : 0u);
      EXPECT_EQ(button.left, uint32_t((n + 2) % 3 + 1));
      EXPECT_EQ(button.right, uint32_t((n + 1) % 3 + 1));
      std::array<uint8_t, 8> bytes{};
      std::memcpy(bytes.data(), button.cmd.bytes, 8);
      EXPECT_EQ(printer.Print(bytes), printer.Print(dmCommandTargetTest::Bytes(*held.GetAt(n))));
    }
    std::array<uint8_t, 8> word{};
    std::memcpy(word.data(), hli.btnit[1].cmd.bytes, 8);
    EXPECT_NE(printer.Print(word).find("JumpTT 1"), std::string::npos) << printer.Print(word);
  }
  EXPECT_GE(inside, 1);
  EXPECT_GE(after, 1);
#endif
}

TEST_F(VtsMenuVob, ATitleSetWithoutARecordMakesNoVob) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  Build();
  ASSERT_EQ(TitleSet(1)->GetCMI(), nullptr);
  filetest::MessageLog log;
  EXPECT_NE(MakeMenuVob(TitleSet(1)), 0);
  bool refused = false;
  for (const std::string& message : log.messages)
    refused = refused || message.find("Can't open input PCI stream") != std::string::npos;
  EXPECT_TRUE(refused) << ::testing::PrintToString(log.messages);
  EXPECT_FALSE(filetest::Exists(files.File("VTS_01_0.VOB")) &&
               filetest::SizeOf(files.File("VTS_01_0.VOB")) > 0);
}

}  // namespace

#endif
