// Where a menu stands (the cell that refers to its list, that cell's
// program chain and domain) and what its button commands take from it:
// their domain kind, the program chain their destinations are found in,
// the source a command editor lists from.
#include "PgcBuilders.h"
#include "dmCommandTargets.h"
#include "dmScriptText.h"

#include "OCell.h"
#include "OCommand.h"
#include "OCommandTargets.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "dmListReads.h"

#include "ooList.h"

#include "NVCommand.h"

#include <gtest/gtest.h>

namespace {

using MenuPlace = dmCommandTargetTest;

TEST_F(MenuPlace, AMenuStandsWhereItsCellStands) {
  OCellAbstract* cell = setRoot->GetCellByNumber(1);
  OMenu* menu = dmAppendMenu(cell, u"Buttons");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetCell(), cell);
  EXPECT_EQ(menu->GetParentAction(), cell);
  EXPECT_EQ(menu->GetCellAbstract(), cell);
  EXPECT_EQ(menu->GetProgram(), setRoot->GetProgramByNumber(1));
  EXPECT_EQ(menu->GetPGC(), setRoot);
  EXPECT_EQ(menu->GetPGCAbstract(), setRoot);
  EXPECT_EQ(menu->GetPGCDomain(), setRoot->GetDomain());
  EXPECT_EQ(menu->GetDomain(), setRoot->GetDomain());
  EXPECT_EQ(menu->GetVideoSpace(), built.titleSets[0].Get());
  EXPECT_EQ(menu->GetDomainKind(), kDomainVTSMenu);

  // A list no cell refers to places its menus nowhere.
  TZuzSwizzler<ooObj> list(ooObj::CreateHeld(kooOrderedListClassId));
  auto* loose =
      dynamic_cast<OMenu*>(dmAppendNamed(dynamic_cast<ooOrderedList*>(list.Get()), kOMenuClassId, u"Loose"));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetCell(), nullptr);
  EXPECT_EQ(loose->GetPGC(), nullptr);
  EXPECT_EQ(loose->GetDomainKind(), kDomainNone);
}

TEST_F(MenuPlace, ButtonCommandsWorkInTheMenusProgramChain) {
  OMenu* menu = dmAppendMenu(setRoot->GetCellByNumber(1), u"Buttons");
  OCommand* command = dmAppendCommand(menu->GetCommandList(), u"Buttons_cmd_1");
  EXPECT_EQ(command->GetDomainKind(), kDomainVTSMenu);
  C_NVCommand link;
  link.Set_CMD_LINK(LinkPGCN, 1, 0);
  link.SetObjName(u"SetAudio");
  EXPECT_TRUE(command->SetCommand(menu, link, false));
  EXPECT_EQ(command->GetToAction(), setAudio);

  // Pasted into another title set's menu, it finds program chain 2 (the
  // number the copy carries) there and the menu hears of its list.
  const std::u16string text = dmScriptOf(command);
  OPGC* secondAudio = dmBuildPGC(secondSetRoot->GetDomain(), u"Set2Audio", {{1}});
  OMenu* other = dmAppendMenu(secondSetRoot->GetCellByNumber(1), u"Other");
  OCommand* pasted = dmAppendCommand(other->GetCommandList(), u"Other_cmd_1");
  dmNotificationRecorder heard(other);
  dmPasteAll({{pasted, text}});
  EXPECT_EQ(pasted->GetToAction(), secondAudio);
  bool listHeard = false;
  for (const auto& n : heard.notifications) listHeard |= n.message == int32_t(kOMenuCommandListId);
  EXPECT_TRUE(listHeard);

  // A command editor lists from the menu's program chain; a menu with a
  // highlight keeps it from offering menu-only commands.
  CommandTargetList targets;
  targets.SetSource(menu);
  EXPECT_EQ(targets.GetSource(), setRoot);
  EXPECT_TRUE(targets.GetMenuFlag());
  TZuzSwizzler<ooObj> highlight(ooObj::CreateHeld(kOHighlightPlayClassId));
  ooObj::InsertIntoDatabase(database.Get(), highlight.Get());
  ASSERT_TRUE(menu->SetLinkedHighlight(highlight.Get(), false));
  targets.SetSource(menu);
  EXPECT_FALSE(targets.GetMenuFlag());
  targets.SetSource(setAudio);
  EXPECT_TRUE(targets.GetMenuFlag());

  C_NVCommand made;
  ASSERT_TRUE(MakeNavigationCommand(menu, setAudio, made));
  EXPECT_EQ(made.ConvertToStr().ToUtf8(), "LinkPGCN SetAudio");
}

}  // namespace
