// The disc build's navigation-pack templates read back by libdvdread's
// navRead_PCI: APSTB from the video space's copy-management record, no
// templates without one, the menu's button commands in every button
// group, the still flag of the menu's cell, and the menu searched in the
// template's own domain and video space.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(VtsNavTemplateInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "VtsTemplateFixture.h"

#include "PciDsiData.h"

#include <array>
#include <cstring>

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace {

class VtsNavTemplate : public VtsTemplateFixture {
 protected:
  // A menu track of two scenes (0-299, 300-599) whose first scene shows
  // an open highlight of the buttons and groups, used by a menu of the
  // first title set's root menu with the commands; the title set's record
  // has APS 2.
  void Build(int32_t buttons, uint16_t total, int32_t commands) {
    track = Track(u"Menu", Clip(files.File("menu.m2v"), 600), 600, {0, 300});
    scene = track->GetScene(1);
    highlight = Highlight(track, 0, 300, buttons, total);
    OpenPicture(track, 0, 300);
    // The first title set's menus (language 1).
    menu = MenuOf(Chain(1, u"Root"), scene, highlight, commands);
    Record(TitleSet(0), 2);
  }
  static pci_t Read(const std::string& bytes) {
    pci_t parsed{};
    EXPECT_EQ(bytes.size(), 979u);
    if (bytes.size() == 979u)
      navRead_PCI(&parsed, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())));
    return parsed;
  }
  static std::array<uint8_t, 8> Bytes(const btni_t& button) {
    std::array<uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), button.cmd.bytes, 8);
    return bytes;
  }
  // The button commands as entries: command k's bytes, or zeros.
  static std::array<std::array<uint8_t, 8>, 36> Expected(
      const std::vector<std::pair<int32_t, int32_t>>& placed) {
    std::array<std::array<uint8_t, 8>, 36> entries{};
    for (const auto& [entry, k] : placed) entries[size_t(entry)] = dmCommandTargetTest::Bytes(Command(k));
    return entries;
  }
  static std::array<std::array<uint8_t, 8>, 36> Commands(const pci_t& pci) {
    std::array<std::array<uint8_t, 8>, 36> entries{};
    for (size_t n = 0; n < 36; ++n) entries[n] = Bytes(pci.hli.btnit[n]);
    return entries;
  }

  OVideoTrack* track = nullptr;
  OScene* scene = nullptr;
  OHighlightPlay* highlight = nullptr;
  OMenu* menu = nullptr;
};

TEST_F(VtsNavTemplate, ApstbComesFromTheVideoSpacesRecord) {
  Build(2, 1, 2);
  struct Case {
    const char* what;
    int32_t kind;
    OVideoSpace* space;
    int32_t aps;
    uint32_t apstb;
  };
  const Case cases[] = {{"title set, Type 2", 1, TitleSet(0), 2, 2},
                        {"title set, Off", 1, TitleSet(0), 0, 0},
                        {"video manager, Type 3", 0, Manager(), 3, 3},
                        {"video manager, Type 1", 0, Manager(), 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record(c.space, c.aps);
    // Every template of the track: without a highlight and with one.
    for (OHighlightPlay* shown : {static_cast<OHighlightPlay*>(nullptr), highlight}) {
      const pci_t pci = Read(Make(c.kind, c.space, At(0), scene, shown));
      EXPECT_EQ(pci.pci_gi.vobu_cat >> 14, c.apstb);
    }
  }
}

TEST_F(VtsNavTemplate, NoRecordNoTemplates) {
  Build(2, 1, 2);
  // The second title set has no entry in the title list.
  ASSERT_EQ(TitleSet(1)->GetCMI(), nullptr);
  CVTSNavTemplate made;
  made.SetDomainKind(1);
  made.SetVideoSpace(TitleSet(1));
  PciDsiData data;
  ASSERT_EQ(data.Init(), 0);
  EXPECT_EQ(made.BuildPciDsi(data), -1);
  EXPECT_EQ(Make(made, At(0), scene, highlight), "");
  EXPECT_FALSE(filetest::Exists(files.File("t.dsi")));
}

TEST_F(VtsNavTemplate, ButtonCommandsFillEveryGroupUpToItsLastButton) {
  struct Case {
    const char* what;
    int32_t buttons;
    uint16_t total;
    int32_t commands;
    std::vector<std::pair<int32_t, int32_t>> placed;  // entry, command
  };
  std::vector<std::pair<int32_t, int32_t>> fiveInTwo, twelveInThree;
  for (int32_t k = 0; k < 5; ++k) fiveInTwo.insert(fiveInTwo.end(), {{k, k}, {18 + k, k}});
  for (int32_t k = 0; k < 12; ++k)
    twelveInThree.insert(twelveInThree.end(), {{k, k}, {12 + k, k}, {24 + k, k}});
  const Case cases[] = {
      {"5 commands, 2 groups", 5, 2, 5, fiveInTwo},
      {"14 commands, 3 groups of 12", 14, 3, 14, twelveInThree},
      {"3 commands, 1 group", 3, 1, 3, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.buttons, c.total, c.commands);
    ASSERT_EQ(highlight->GetTotal(), c.total);
    C_NVCommandList stored;
    menu->GetCommands(stored);
    ASSERT_EQ(stored.GetCommandNum(), c.commands);
    const pci_t pci = Read(Make(1, TitleSet(0), At(0), scene, highlight));
    EXPECT_EQ(Commands(pci), Expected(c.placed));
  }
}

TEST_F(VtsNavTemplate, TheMenusCellStillTimeSetsTheStillFlag) {
  Build(2, 1, 2);
  const uint32_t ends[] = {0xFFFFFFFE, 0xFFFFFFFF};
  const uint16_t stills[] = {0, 255};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(stills[i]);
    ASSERT_TRUE(menu->GetCell()->SetCellStillTime(stills[i], false) || stills[i] == 0);
    ASSERT_EQ(menu->GetCell()->GetCellStillTime(), stills[i]);
    const pci_t pci = Read(Make(1, TitleSet(0), At(0), scene, highlight));
    EXPECT_EQ(pci.hli.hl_gi.hli_e_ptm, ends[i]);
    EXPECT_EQ(pci.hli.hl_gi.btn_se_e_ptm, ends[i]);
  }
}

// The same highlight used by title-domain menus of both title sets: each
// template takes the commands of its own title set's menu; a domain with
// no menu of the highlight gets no commands and no still flag.
TEST_F(VtsNavTemplate, TheMenuIsSearchedInTheTemplatesDomainAndVideoSpace) {
  track = Track(u"Title", Clip(files.File("title.m2v"), 600), 600, {0, 300});
  scene = track->GetScene(1);
  highlight = Highlight(track, 0, 300, 3, 1);
  OpenPicture(track, 0, 300);
  // Titles 1 and 3: the first title of each title set.
  OMenu* otherMenu = MenuOf(Chain(-3, u"Other"), scene, highlight, 0);
  C_NVCommandList three;
  for (int32_t k = 10; k < 13; ++k) three.AddList(Command(k));
  otherMenu->SetCommands(three, true);
  ASSERT_TRUE(otherMenu->GetCell()->SetCellStillTime(255, false));
  MenuOf(Chain(-1, u"Own"), scene, highlight, 3);
  for (int32_t n : {0, 1}) Record(TitleSet(n), 0);

  struct Case {
    const char* what;
    int32_t kind;
    OVideoSpace* space;
    std::vector<std::pair<int32_t, int32_t>> placed;
    uint32_t end;
  };
  const Case cases[] = {
      {"own title set", 2, TitleSet(0), {{0, 0}, {1, 1}, {2, 2}}, 0xFFFFFFFE},
      {"other title set", 2, TitleSet(1), {{0, 10}, {1, 11}, {2, 12}}, 0xFFFFFFFF},
      {"title set menus: none of the highlight", 1, TitleSet(0), {}, 0xFFFFFFFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pci_t pci = Read(Make(c.kind, c.space, At(0), scene, highlight));
    EXPECT_EQ(Commands(pci), Expected(c.placed));
    EXPECT_EQ(pci.hli.hl_gi.hli_e_ptm, c.end);
    EXPECT_EQ(pci.hli.hl_gi.btn_ns, 3);
  }
}

}  // namespace

#endif
