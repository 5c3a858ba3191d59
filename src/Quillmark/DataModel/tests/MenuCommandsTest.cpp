// A menu's button commands: kept in step with its highlight's buttons,
// stored over the objects already there, connected to a destination; the
// one-menu-per-highlight rule, the branch questions (with the forced
// activated button), removal and what trashing the highlight does.
#include "PgcBuilders.h"
#include "dmCommandTargets.h"
#include "dmHeardChange.h"

#include "OCell.h"
#include "OCommand.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills menus with link, jump and no-operation commands and checks how their command lists react
// when a highlight gains or loses buttons, when a button is connected and when the highlight goes
// to the trash. Store writes a list into a menu and Texts reads it back as strings for comparison.
// Highlight makes the play whose buttons a menu follows once it is linked. ConnectTo and the
// forced button count buttons from 1 while list entries start at 0, so button 2 owns entry 1.
C_NVCommand Link(int32_t button) {
  C_NVCommand command;
  command.Set_CMD_LINK(LinkPGCN, 1, button);
  return command;
}

// A jump counts as a branch command by itself, whereas a link counts only when the first argument
// of HasBranchCommand is true.
C_NVCommand Jump() {
  C_NVCommand command;
  command.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  return command;
}

C_NVCommand Nop() {
  C_NVCommand command;
  command.Set_CMD_NOP();
  return command;
}

std::vector<std::string> Texts(OMenu* menu) {
  C_NVCommandList commands;
  menu->GetCommands(commands);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < commands.GetCommandNum(); ++i)
    texts.push_back(commands.GetAt(i)->ConvertToStr().ToUtf8());
  return texts;
}

class MenuCommands : public dmCommandTargetTest {
 protected:
  OHighlightPlay* Highlight(int32_t buttons) {
    TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOHighlightPlayClassId));
    auto* play = dynamic_cast<OHighlightPlay*>(made.Get());
    ooObj::InsertIntoDatabase(database.Get(), play);
    held.push_back(made);
    for (int32_t n = 0; n < buttons; ++n) held.emplace_back(play->CreateButton(nullptr));
    return play;
  }
  void Store(OMenu* menu, const std::vector<C_NVCommand>& commands) {
    C_NVCommandList list;
    for (const C_NVCommand& command : commands) list.AddList(command);
    menu->SetCommands(list, true);
  }
  std::vector<TZuzSwizzler<ooObj>> held;
};

TEST_F(MenuCommands, TheCommandsFollowTheButtonsOfTheLinkedHighlight) {
  struct Case {
    const char* what;
    int32_t commands;
    int32_t buttons;
  };
  const Case cases[] = {{"3 buttons on 5 commands keep the first 3", 5, 3},
                        {"6 buttons on 3 commands append 3 NOPs", 3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OMenu* menu = dmAppendMenu(setRoot->GetCellByNumber(1), u"Buttons");
    std::vector<C_NVCommand> stored;
    for (int32_t n = 1; n <= c.commands; ++n) stored.push_back(Link(n));
    Store(menu, stored);
    // Taken after the store and before the link. The resize below then cuts 5 texts to 3 or pads 3
    // texts to 6, which is what linking has to do to the menu itself.
    std::vector<std::string> expected = Texts(menu);
    ASSERT_TRUE(menu->SetLinkedHighlight(Highlight(c.buttons), true));
    expected.resize(size_t(c.buttons), "Nop");
    EXPECT_EQ(Texts(menu), expected);
  }

  // Storing 2 commands over 4 objects leaves 2 objects holding them.
  OMenu* menu = dmAppendMenu(setRoot->GetCellByNumber(1), u"Four");
  Store(menu, {Link(1), Link(2), Link(3), Link(4)});
  Store(menu, {Jump(), Link(5)});
  EXPECT_EQ(dmCount(menu->GetCommandList()), 2);
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"JumpTT Title", "LinkPGCN SetRoot"}));
  C_NVCommand second;
  // Two commands fill entries 0 and 1, so entry 2 is the first one past the end and must yield
  // neither a command nor an object.
  ASSERT_TRUE(menu->GetCommandAt(1, second));
  EXPECT_EQ(second.ConvertToStr().ToUtf8(), "LinkPGCN SetRoot");
  EXPECT_FALSE(menu->GetCommandAt(2, second));
  EXPECT_EQ(menu->GetCommandObjectAt(2), nullptr);
}

TEST_F(MenuCommands, ButtonsAddedAndRemovedReachEveryMenuOfTheHighlight) {
  OHighlightPlay* play = Highlight(2);
  OMenu* first = dmAppendMenu(setRoot->GetCellByNumber(1), u"First", play);
  OMenu* second = dmAppendMenu(managerTitleMenu->GetCellByNumber(1), u"Second", play);
  for (OMenu* menu : {first, second}) Store(menu, {Link(1), Jump()});
  // Each menu's own texts are kept, as a link is written out with the name of its target, which
  // can differ between domains.
  const std::vector<std::string> before[] = {Texts(first), Texts(second)};

  // The recorders start after the stores, so they hear only the button changes that follow.
  dmNotificationRecorder heardFirst(first), heardSecond(second);
  held.emplace_back(play->CreateButton(nullptr));
  EXPECT_EQ(Texts(first), (std::vector<std::string>{before[0][0], "JumpTT Title", "Nop"}));
  EXPECT_EQ(Texts(second), (std::vector<std::string>{before[1][0], "JumpTT Title", "Nop"}));
  // Index 0 is the first button, so the link goes, and the jump and the added Nop move up one
  // entry.
  ASSERT_TRUE(play->RemoveButton(0));
  for (OMenu* menu : {first, second})
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"JumpTT Title", "Nop"}));
  for (dmNotificationRecorder* heard : {&heardFirst, &heardSecond}) {
    std::vector<int32_t> messages;
    for (const auto& n : heard->notifications)
      if (n.message == kOMenuButtonCommandAdded || n.message == kOMenuButtonCommandRemoved)
        messages.push_back(n.message);
    EXPECT_EQ(messages, (std::vector<int32_t>{kOMenuButtonCommandAdded, kOMenuButtonCommandRemoved}));
  }
}

TEST_F(MenuCommands, OneMenuPerHighlightInADomainKindAndVideoSpace) {
  OHighlightPlay* play = Highlight(1);
  dmAppendMenu(setRoot->GetCellByNumber(1), u"Taken", play);
  // This menu shares both the domain kind and the video space of the one that already has the
  // highlight, so it must be refused. The next two differ in video space or in kind and may take
  // it.
  OMenu* sameKind = dmAppendMenu(setAudio->GetCellByNumber(1), u"SameKind");
  OMenu* otherSpace = dmAppendMenu(secondSetRoot->GetCellByNumber(1), u"OtherSpace");
  OMenu* otherKind = dmAppendMenu(managerTitleMenu->GetCellByNumber(1), u"OtherKind");
  EXPECT_FALSE(sameKind->SetLinkedHighlight(play, true));
  EXPECT_EQ(sameKind->GetLinkedHighlight(), nullptr);
  EXPECT_TRUE(otherSpace->SetLinkedHighlight(play, true));
  EXPECT_TRUE(otherKind->SetLinkedHighlight(play, true));
  EXPECT_EQ(FindMenuOfHighlight(play, kDomainVTSMenu, secondSetRoot->GetVideoSpace()), otherSpace);
  EXPECT_EQ(FindMenuOfHighlight(play, kDomainVMGMenu, nullptr), otherKind);
}

TEST_F(MenuCommands, ConnectingAButtonReplacesItsCommandOnly) {
  OMenu* menu = dmAppendMenu(setRoot->GetCellByNumber(1), u"Buttons");
  Store(menu, {Link(1), Link(2), Link(3)});
  const std::vector<std::string> before = Texts(menu);
  // ConnectTo's own result is not used, so the lambda returns true just to give dmHearChange an
  // answer. The menu has three commands, so button 4 finds none and the list must stay as it was.
  const dmHeardChange refused = dmHearChange(menu, [&] {
    menu->ConnectTo(setAudio, 4);
    return true;
  });
  EXPECT_EQ(refused.texts, std::vector<std::string>{"Cannot found button command."});
  EXPECT_EQ(Texts(menu), before);

  menu->ConnectTo(setAudio, 2);
  EXPECT_EQ(menu->GetCommandObjectAt(1)->GetToAction(), setAudio);
  EXPECT_EQ(Texts(menu)[0], before[0]);
  EXPECT_EQ(Texts(menu)[2], before[2]);
}

TEST_F(MenuCommands, BranchCommandsCountByKindAndForcedButton) {
  OMenu* jumps = dmAppendMenu(managerTitleMenu->GetCellByNumber(1), u"Jumps");
  Store(jumps, {Nop(), Jump()});
  OMenu* links = dmAppendMenu(managerTitleMenu->GetCellByNumber(1), u"Links");
  Store(links, {Link(1)});
  EXPECT_TRUE(jumps->HasBranchCommand(false, false));
  EXPECT_FALSE(links->HasBranchCommand(false, false));
  EXPECT_TRUE(jumps->HasBranchCommand(true, false));
  EXPECT_TRUE(links->HasBranchCommand(true, false));
  EXPECT_TRUE(jumps->HasCommands());

  // Forced Activated Button #: 0 none, n button n (entry n - 1), 63 the
  // selected button (any entry).
  OHighlightPlay* play = Highlight(3);
  OMenu* forced = dmAppendMenu(setRoot->GetCellByNumber(1), u"Forced", play);
  // The jump sits at entry 2, so the values 1 and 2 point at a Nop, 3 points at the jump, and 63
  // finds it at whichever entry it is.
  Store(forced, {Nop(), Nop(), Jump()});
  struct Case {
    uint16_t value;
    bool answer;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{63, true}}) {
    play->SetForcedActivatedButton(c.value, true);
    ASSERT_EQ(play->GetForcedActivatedButton(), c.value);
    EXPECT_EQ(forced->HasBranchCommand(false, true), c.answer) << c.value;
  }
  // With the jump moved to entry 0 the value 1 now finds it, although the same value found a Nop
  // before.
  Store(forced, {Jump(), Nop(), Nop()});
  play->SetForcedActivatedButton(1, true);
  EXPECT_TRUE(forced->HasBranchCommand(false, true));
  auto* cell = dynamic_cast<OCell*>(setRoot->GetCellByNumber(1));
  // The cell answers for the menus in it: setRoot's holds the forced one, while this test puts
  // none in setAudio's.
  EXPECT_TRUE(cell->HasMenuWithBranchCommand(false, true));
  EXPECT_FALSE(dynamic_cast<OCell*>(setAudio->GetCellByNumber(1))->HasMenuWithBranchCommand(true, false));
}

TEST_F(MenuCommands, AMenuGoesOnlyWithItsHighlight) {
  OHighlightPlay* play = Highlight(1);
  OCellAbstract* cell = setRoot->GetCellByNumber(1);
  OMenu* menu = dmAppendMenu(cell, u"Buttons", play);
  const dmHeardChange refused = dmHearChange(menu, [&] { return menu->CanRemove(); });
  EXPECT_FALSE(refused.answer);
  EXPECT_EQ(refused.texts,
            std::vector<std::string>{
                "Cannot delete menu, please delete highlight information first(Track Editor)"});
  EXPECT_EQ(refused.senders, std::vector<const void*>{menu});
  EXPECT_EQ(cell->GetChildCount(), 1);

  // Trashing the highlight takes the linked menu out of its cell, although removing the menu
  // directly was refused. The menu pointer is not used after this.
  play->MoveToTrash();
  EXPECT_EQ(cell->GetChildCount(), 0);
}

}  // namespace
