// A button set of an older script converted into a project highlight
// play, its commands linked to the menu that shows it, then written into a
// navigation pack by the track module's template (the button commands by
// the disc build's) and read back by libdvdread's navRead_PCI: the button
// groups, inclusive rectangles, neighbours, colour sets and commands.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(SGIHighlightPciInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <array>
#include <cstring>
#include <string>

#include "CNavTemplate.h"
#include "CVTSNavTemplate.h"
#include "FileTestSupport.h"
#include "NVCommand.h"
#include "Pci.h"
#include "PciDsiData.h"
#include "SGIHighlightConverting.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace {

// The track module's fill, then each button's command of the menu in the
// entries of every group, as the disc build places them.
class SGICommandTemplate : public CNavTemplate {
 public:
  explicit SGICommandTemplate(OMenu* shown) : mMenu(shown) {}
  int Fill(PciDsiData& data) override {
    const int filled = CNavTemplate::Fill(data);
    Hli& hli = *data.GetPci()->GetHli();
    const int32_t groups = GetHighlight()->GetTotal();
    const int32_t buttons = GetHighlight()->GetButtonCount();
    for (int32_t g = 0; g < groups; ++g)
      for (int32_t k = 0; k < buttons; ++k) {
        C_NVCommand command;
        if (mMenu->GetCommandAt(k, command))
          CVTSNavTemplate::SetButtonCommand(command, *hli.GetBtnit(36 * g / groups + k));
      }
    return filled;
  }

 private:
  OMenu* mMenu;
};

using SGIHighlightPciInterop = SGIHighlightProject;

TEST_F(SGIHighlightPciInterop, ReadBackAsTheScriptWroteIt) {
  QM_REQUIRE_JUDGE(true, "libdvdread");
  ASSERT_TRUE(Read(kSGITwoButtonSets));
  // The first of the overlay's two sets.
  ASSERT_TRUE(ButtonSet(0)->Convert(play));
  ASSERT_TRUE(ButtonSet(0)->LinkMenu(play));

  filetest::TempFolder folder;
  SGICommandTemplate made(menu);
  const std::string pciPath = folder.File("t.pci");
  ASSERT_EQ(made.Create(MString::FromUtf8(pciPath).c_str(), MString::FromUtf8(folder.File("t.dsi")).c_str(),
                        CTimecode(), nullptr, play),
            CNavTemplate::kCreated);
  std::string bytes = filetest::ReadAll(pciPath);
  ASSERT_EQ(bytes.size(), 979u);
  pci_t pci{};
  navRead_PCI(&pci, reinterpret_cast<unsigned char*>(bytes.data()));

  const hl_gi_t& info = pci.hli.hl_gi;
  EXPECT_EQ(info.btngr_ns, 2u);
  EXPECT_EQ(info.btngr1_dsp_ty, 1u);
  EXPECT_EQ(info.btngr2_dsp_ty, 4u);
  EXPECT_EQ(info.btn_ofn, 0);
  EXPECT_EQ(info.nsl_btn_ns, 2);
  EXPECT_EQ(info.btn_ns, 2);
  EXPECT_EQ(info.fosl_btnn, 2);
  // Colour set 2, selection then action: colours then contrasts, each
  // emphasis 2, emphasis 1, pattern, background, as the script lists them.
  EXPECT_EQ(pci.hli.btn_colit.btn_coli[1][0], 0x1234FEDCu);
  EXPECT_EQ(pci.hli.btn_colit.btn_coli[1][1], 0x9ABC3210u);

  struct Expected {
    int32_t entry;
    std::array<uint32_t, 4> box;    // x start, x end, y start, y end (inclusive)
    std::array<uint32_t, 4> links;  // up, down, left, right
    uint32_t colourSet;
    uint32_t autoAction;
    std::array<uint8_t, 8> command;
  };
  // LinkPGCN 1 and JumpTT 1 in their eight-byte forms.
  const std::array<uint8_t, 8> link = {0x20, 0x04, 0, 0, 0, 0, 0, 0x01};
  const std::array<uint8_t, 8> jump = {0x30, 0x02, 0, 0, 0, 0x01, 0, 0};
  const Expected entries[] = {
      {0, {10, 110, 20, 60}, {2, 1, 2, 2}, 2, 1, link},
      {1, {200, 300, 20, 60}, {1, 1, 1, 1}, 1, 0, jump},
      {18, {30, 80, 40, 90}, {2, 1, 2, 2}, 2, 1, link},
      {19, {210, 260, 40, 90}, {1, 1, 1, 1}, 1, 0, jump},
  };
  for (const Expected& e : entries) {
    SCOPED_TRACE(e.entry);
    const btni_t& read = pci.hli.btnit[e.entry];
    EXPECT_EQ((std::array<uint32_t, 4>{read.x_start, read.x_end, read.y_start, read.y_end}), e.box);
    EXPECT_EQ((std::array<uint32_t, 4>{read.up, read.down, read.left, read.right}), e.links);
    EXPECT_EQ(read.btn_coln, e.colourSet);
    EXPECT_EQ(read.auto_action_mode, e.autoAction);
    std::array<uint8_t, 8> command{};
    std::memcpy(command.data(), read.cmd.bytes, 8);
    EXPECT_EQ(command, e.command);
  }
}

}  // namespace

#endif
