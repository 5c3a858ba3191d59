// The pre, post and cell command lists of program chains: the limit of
// 128 commands, command objects kept, trashed and named when a list is
// replaced, cells that lose their cell command, the owner of a cell
// command, and commands added by connecting a program chain or a cell to
// a target.
#include "PgcBuilders.h"
#include "dmTestProject.h"

#include "OCell.h"
#include "OCommand.h"
#include "OPGC.h"
#include "OProgram.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

C_NVCommand LinkTo(int program) {
  C_NVCommand command;
  command.Set_CMD_LINK(LinkPGN, program, 0);
  return command;
}

void Fill(C_NVCommandList& commands, int32_t count) {
  commands.DeleteAll();
  for (int32_t i = 0; i < count; ++i) commands.AddList(LinkTo(1 + i % 3));
}

std::vector<std::string> Texts(C_NVCommandList& commands) {
  std::vector<std::string> texts;
  for (C_NVCommand* command = commands.GetHead(); command; command = commands.GetNext())
    texts.push_back(command->ConvertToStr().ToUtf8());
  return texts;
}

class CommandLists : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    chain = dmBuildPGC(title, u"Main", {{1}, {2}, {1}, {1}});
  }
  std::string Named(ooList* list, int32_t index) { return dmNameOf(dmAt<OElement>(list, index)).ToUtf8(); }

  OPGC* chain = nullptr;
  dmMessageCapture messages;
};

TEST_F(CommandLists, AtMost128CommandsInAProgramChain) {
  C_NVCommandList commands;
  Fill(commands, 100);
  ASSERT_TRUE(chain->SetPostCommands(commands, true));
  Fill(commands, 20);
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  messages.messages.clear();
  Fill(commands, 10);
  EXPECT_FALSE(chain->SetPreCommands(commands, true));
  EXPECT_EQ(commands.GetCommandNum(), 8);
  EXPECT_EQ(chain->GetPreCommandCount(), 0);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Number of pre + post + cell command shall be less than 128.");
  dmNotificationRecorder heard(chain);
  EXPECT_TRUE(chain->SetPreCommands(commands, true));
  EXPECT_EQ(chain->GetPreCommandCount(), 8);
  ASSERT_FALSE(heard.notifications.empty());
  EXPECT_EQ(heard.notifications.back().message, int32_t(kOPGCPreCommandId));
}

// Replacing keeps the last objects, trashes the surplus from the front,
// and names new objects from the program chain's name and 1, made unique.
TEST_F(CommandLists, ReplacingKeepsTheLastObjectsAndNamesNewOnes) {
  ooOrderedList* cells = chain->GetCellCommandList();
  for (const char16_t* name : {u"first", u"second", u"third"}) dmAppendCommand(cells, name);
  TZuzSwizzler<ooObj> first(dmAt<ooObj>(cells, 0));
  C_NVCommandList commands;
  commands.AddList(LinkTo(2));
  commands.AddList(LinkTo(4));
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  ASSERT_EQ(dmCount(cells), 2);
  EXPECT_EQ(Named(cells, 0), "second");
  EXPECT_EQ(Named(cells, 1), "third");
  EXPECT_EQ(cells->IndexOf(first.Get()), -1);
  EXPECT_NE(first->GetParent(), cells);
  EXPECT_EQ(dmAt<OCommand>(cells, 1)->GetToAction(), chain->GetProgramByNumber(4));

  commands.AddList(LinkTo(1));
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  EXPECT_EQ(Named(cells, 2), "Main_cmd_1");
  // The name taken, the next new object gets the first free form.
  commands.AddList(LinkTo(3));
  ASSERT_TRUE(chain->SetPreCommands(commands, true));
  EXPECT_EQ(Named(chain->GetPreCommandList(), 0), "Main_cmd_1_1");
  EXPECT_EQ(Named(chain->GetPreCommandList(), 1), "Main_cmd_2");

  C_NVCommandList read;
  chain->GetCellCommands(read);
  const std::string program = dmNameOf(chain->GetProgramByNumber(2)).ToUtf8();
  ASSERT_EQ(Texts(read).size(), 3u);
  EXPECT_EQ(Texts(read)[0], "LinkPGN " + program + ", button=0");
}

TEST_F(CommandLists, CellsAboveTheNewCountLoseTheirCommand) {
  C_NVCommandList commands;
  Fill(commands, 5);
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  OCellAbstract* user = chain->GetCellByNumber(2);
  OCellAbstract* keeper = chain->GetCellByNumber(5);
  ASSERT_TRUE(user->SetCellCommand(4, true));
  ASSERT_TRUE(keeper->SetCellCommand(3, true));
  dmNotificationRecorder heard(user);
  Fill(commands, 3);
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  EXPECT_EQ(user->GetCellCommand(), 0);
  EXPECT_EQ(keeper->GetCellCommand(), 3);
  bool told = false;
  for (const auto& n : heard.notifications) told |= n.message == kOCellCommandCountChanged;
  EXPECT_TRUE(told);
}

// A cell command's owner is the cell with its number; other commands are
// the program chain's.
TEST_F(CommandLists, ACellCommandBelongsToTheCellOfItsNumber) {
  C_NVCommandList commands;
  Fill(commands, 3);
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  ASSERT_TRUE(chain->SetPreCommands(commands, true));
  EXPECT_EQ(chain->OwnsChild(dmAt<ooObj>(chain->GetCellCommandList(), 1)), chain->GetCellByNumber(2));
  EXPECT_EQ(chain->OwnsChild(dmAt<ooObj>(chain->GetPreCommandList(), 1)), chain);
  OPGC* other = dmBuildPGC(title, u"Other", {{1}});
  EXPECT_EQ(other->OwnsChild(dmAt<ooObj>(chain->GetPreCommandList(), 0)), nullptr);
}

TEST_F(CommandLists, ConnectingAddsACommandToTheTarget) {
  OPGC* target = dmBuildPGC(title, u"Target", {{1}});
  C_NVCommandList commands;
  Fill(commands, 2);
  ASSERT_TRUE(chain->SetPreCommands(commands, true));
  chain->ConnectTo(target, 2);
  chain->GetPreCommands(commands);
  ASSERT_EQ(commands.GetCommandNum(), 3);
  EXPECT_EQ(Texts(commands)[0], "LinkPGCN Target");
  chain->ConnectTo(target, 4);
  EXPECT_EQ(chain->GetPostCommandCount(), 1);

  // Nothing leads to a video space.
  messages.messages.clear();
  chain->ConnectTo(dynamic_cast<OAction*>(secondTitle->GetVideoSpace()), 3);
  EXPECT_EQ(chain->GetPreCommandCount(), 3);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot create command link to that particular object.");
}

// A cell without a cell command appends one and takes its number; a cell
// with one has it replaced in place.
TEST_F(CommandLists, ACellConnectedUsesItsOwnCellCommand) {
  C_NVCommandList commands;
  Fill(commands, 2);
  ASSERT_TRUE(chain->SetCellCommands(commands, true));
  OCellAbstract* cell = chain->GetCellByNumber(4);
  EXPECT_FALSE(cell->HasEffectiveCellCommand());
  EXPECT_EQ(cell->DescribeCellCommand().ToUtf8(), "No cell command.");
  cell->ConnectTo(dmBuildPGC(title, u"Target", {{1}}), 0);
  EXPECT_EQ(chain->GetCellCommandCount(), 3);
  EXPECT_EQ(cell->GetCellCommand(), 3);
  EXPECT_TRUE(cell->HasEffectiveCellCommand());

  OAction* second = secondTitle;
  cell->ConnectTo(second, 0);
  EXPECT_EQ(chain->GetCellCommandCount(), 3);
  EXPECT_EQ(cell->GetCellCommand(), 3);
  C_NVCommand read;
  cell->GetCellCommandNV(read);
  const std::string expected = "JumpVTS_TT " + dmNameOf(second).ToUtf8();
  EXPECT_EQ(read.ConvertToStr().ToUtf8(), expected);
  EXPECT_EQ(cell->DescribeCellCommand().ToUtf8(), expected);
  EXPECT_EQ(cell->GetQuickDescription(2).ToUtf8(), expected);
  EXPECT_TRUE(chain->HasLinkJumpCallInCells(false));
  EXPECT_FALSE(chain->HasLinkJumpCallInPrePost(true));
}

}  // namespace
