// Titles: the kinds of navigation commands a title uses, read by the
// navigation file generator for the title's playback type: pre and post
// commands, cell commands and the buttons of the cells' menus, with the
// forced-activated button of each menu's highlight; blocks looked into.
#include "PgcBuilders.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OTitle.h"
#include "OVTS.h"

#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Place { None, Pre, Post, Cell, Button, BlockCellButton, BlockChainPre, BlockChainButton };
enum class Kind { Jump, Link };

C_NVCommand TitleCommand(Kind kind) {
  C_NVCommand command;
  if (kind == Kind::Jump)
    command.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  else
    command.Set_CMD_LINK(LinkPGCN, 1, 0);
  return command;
}

C_NVCommand TitleNop() {
  C_NVCommand command;
  command.Set_CMD_NOP();
  return command;
}

class TitleCommands : public dmProgramChainTest {
 protected:
  void TearDown() override {
    held.clear();
    dmProgramChainTest::TearDown();
  }
  OHighlightPlay* Highlight(int32_t buttons) {
    TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOHighlightPlayClassId));
    auto* play = dynamic_cast<OHighlightPlay*>(made.Get());
    ooObj::InsertIntoDatabase(database.Get(), play);
    held.push_back(made);
    for (int32_t n = 0; n < buttons; ++n) held.emplace_back(play->CreateButton(nullptr));
    return play;
  }
  // A menu of three buttons on the cell whose last button holds the
  // command; the highlight forces `forced`.
  void ButtonOn(OCellAbstract* cell, Kind kind, uint16_t forced) {
    OHighlightPlay* play = Highlight(3);
    OMenu* menu = dmAppendMenu(cell, u"Menu", play);
    C_NVCommandList list;
    list.AddList(TitleNop());
    list.AddList(TitleNop());
    list.AddList(TitleCommand(kind));
    menu->SetCommands(list, true);
    ASSERT_TRUE(play->SetForcedActivatedButton(forced, true) || forced == 0);
  }
  static void Store(OPGCAbstract* chain, Place place, Kind kind) {
    C_NVCommandList list;
    list.AddList(TitleCommand(kind));
    if (place == Place::Post)
      chain->SetPostCommands(list, true);
    else if (place == Place::Cell)
      chain->SetCellCommands(list, true);
    else
      chain->SetPreCommands(list, true);
  }
  std::vector<TZuzSwizzler<ooObj>> held;
};

// The answers, as "abcd": in cells or forced buttons with links; jumps
// and calls anywhere but unforced buttons; any button with links; any
// command with links.
TEST_F(TitleCommands, CombinationsOverCellsPrePostAndButtons) {
  struct Case {
    const char* what;
    Place place;
    Kind kind;
    uint16_t forced;
    const char* answers;
  };
  const Case cases[] = {
      {"nothing", Place::None, Kind::Jump, 0, "0000"},
      {"pre jump", Place::Pre, Kind::Jump, 0, "0101"},
      {"post link", Place::Post, Kind::Link, 0, "0001"},
      {"cell jump", Place::Cell, Kind::Jump, 0, "1101"},
      {"cell link", Place::Cell, Kind::Link, 0, "1001"},
      {"button jump, none forced", Place::Button, Kind::Jump, 0, "0011"},
      {"button jump, button 1 forced", Place::Button, Kind::Jump, 1, "0011"},
      {"button jump, its button forced", Place::Button, Kind::Jump, 3, "1111"},
      {"button jump, selected forced", Place::Button, Kind::Jump, 63, "1111"},
      {"button link, its button forced", Place::Button, Kind::Link, 3, "1011"},
      {"button in a cell block", Place::BlockCellButton, Kind::Jump, 63, "1111"},
      {"pre jump in a program chain block", Place::BlockChainPre, Kind::Jump, 0, "0101"},
      {"button link in a program chain block", Place::BlockChainButton, Kind::Link, 63, "1011"},
  };
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTitle* title = set->AddTitle(MString(u"Q" + std::u16string(1, char16_t(u'a' + made++))));
    ASSERT_NE(title, nullptr);
    OPGC* chain = dmBuildPGC(title, u"A", {{1}, {2}});
    OCellAbstract* cell = chain->GetCellByNumber(1);
    switch (c.place) {
      case Place::None:
        break;
      case Place::Pre:
      case Place::Post:
      case Place::Cell:
        Store(chain, c.place, c.kind);
        break;
      case Place::Button:
        ButtonOn(cell, c.kind, c.forced);
        break;
      case Place::BlockCellButton:
        ButtonOn(chain->GetCellByNumber(3), c.kind, c.forced);
        break;
      case Place::BlockChainPre: {
        OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
        Store(dmAppendPGC(block->GetPGCList(), u"Inner"), Place::Pre, c.kind);
        break;
      }
      case Place::BlockChainButton: {
        OPGC* inner = dmAppendPGC(dmAppendPGCBlock(title, u"Block")->GetPGCList(), u"Inner");
        ButtonOn(dmAppendCell(dmAppendProgram(inner, u"Inner-pg")->GetCellList(), u"Inner-cell"), c.kind,
                 c.forced);
        break;
      }
    }
    std::string answers;
    for (const bool answer : {title->HasLinkJumpCallInCellsOrForcedButtons(), title->HasJumpCallCommands(),
                              title->HasLinkJumpCallInButtons(), title->HasLinkJumpCallCommands()})
      answers += answer ? '1' : '0';
    EXPECT_EQ(answers, c.answers);
  }
}

// A plain cell counts one angle, a cell block its cells, in program
// chains and in the chains of a block; what may be dropped on a title.
TEST_F(TitleCommands, AnglesAndDrops) {
  auto* own = dynamic_cast<OTitle*>(title);
  EXPECT_EQ(own->GetMaxAngleCount(), 0);
  dmBuildPGC(own, u"A", {{1}, {2}});
  dmBuildPGC(own, u"B", {{3, 1}});
  EXPECT_EQ(own->GetMaxAngleCount(), 3);
  // A program chain block's chains count one by one.
  OPGC* inner = dmAppendPGC(dmAppendPGCBlock(own, u"Block")->GetPGCList(), u"Inner");
  dmAppendCellBlock(dmAppendProgram(inner, u"Inner-pg"), u"Inner_cellB", 4);
  EXPECT_EQ(own->GetMaxAngleCount(), 4);
  EXPECT_EQ(own->GetDomainKind(), 4);
  for (const int32_t classId : {183, 185, 186, 187, 170}) EXPECT_TRUE(own->AcceptsClass(classId)) << classId;
  for (const int32_t classId : {184, 188, 171, 245}) EXPECT_FALSE(own->AcceptsClass(classId)) << classId;
}

}  // namespace
