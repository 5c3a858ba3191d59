// Navigation command objects: the destination each kind of command links
// (by number or by object name), the numbers a command reads back from its
// link while its stored bytes stay, the failures with their texts, a
// trashed destination, and the command's text in copies, pastes and
// imports.
#include "PgcBuilders.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "OCell.h"
#include "OCommand.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "ooBlob.h"
#include "ooList.h"

#include "MString.h"
#include "NVCommand.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

std::string Text(const C_NVCommand& command) { return command.ConvertToStr().ToUtf8(); }

std::array<uint8_t, 8> Bytes(const C_NVCommand& command) {
  C_NVCommand copy(command);
  const uint8_t* bytes = copy.ConvertToDVD();
  std::array<uint8_t, 8> out{};
  std::copy(bytes, bytes + 8, out.begin());
  return out;
}

std::array<uint8_t, 8> StoredBytes(OCommand* command) {
  std::array<uint8_t, 8> out{};
  ooBinary* blob = command->GetCommandData();
  const uint8_t* bytes = blob ? blob->GetData() : nullptr;
  if (bytes && blob->GetLength() >= 8) std::copy(bytes, bytes + 8, out.begin());
  return out;
}

C_NVCommand Link(nv_link_op_t op, int value, const char16_t* name = nullptr) {
  C_NVCommand command;
  command.Set_CMD_LINK(op, value, 0);
  command.SetObjName(name);
  return command;
}

C_NVCommand Jump(nv_jump_op_t op, int first, int second, nv_jumpss_domain_t domain = FP_DOM,
                 const char16_t* name = nullptr) {
  C_NVCommand command;
  command.Set_CMD_JUMP(op, first, second, domain, MENUID_NONE);
  command.SetObjName(name);
  return command;
}

// A project of one title set of two titles; in the first title a program
// chain of three programs (the second a block of two cells) and a second
// program chain, in the second title one of three programs that are its
// parts of title, one program chain in each menu language.
class NavigationCommands : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    chain = dmBuildPGC(title, u"Main", {{1}, {2}, {1}});
    other = dmBuildPGC(title, u"Other", {{1}});
    extras = dmBuildPGC(secondTitle, u"Extras", {{1}, {1}, {1}});
    for (int32_t n = 1; n <= 3; ++n)
      dynamic_cast<OTitle*>(secondTitle)->GetPTTList()->Add(extras->GetProgramByNumber(n), false);
    dynamic_cast<OTitle*>(title)->GetPTTList()->Add(chain->GetProgramByNumber(2), false);
    dynamic_cast<OTitle*>(title)->GetPTTList()->Add(chain->GetProgramByNumber(3), false);
    setMenu = dmBuildPGC(setMenus, u"Root", {{1}});
    managerMenu = dmBuildPGC(managerMenus, u"Top", {{1}});
    managerSecond = dmBuildPGC(managerMenus, u"Second", {{1}});
    command = dmAppendCommand(chain->GetPreCommandList(), u"Main_cmd_1");
  }

  OPGC* chain = nullptr;
  OPGC* other = nullptr;
  OPGC* extras = nullptr;
  OPGC* setMenu = nullptr;
  OPGC* managerMenu = nullptr;
  OPGC* managerSecond = nullptr;
  OCommand* command = nullptr;
  dmMessageCapture messages;
};

// Each row of the destination table: the command built by the setters,
// its owner, whether it names its destination by number, the object it
// links. The stored bytes are always the command's own.
TEST_F(NavigationCommands, EachKindLinksItsDestination) {
  const MString part = dmNameOf(extras->GetProgramByNumber(2)) + u"@" + dmNameOf(secondTitle);
  const struct {
    const char* what;
    C_NVCommand command;
    OPGC* owner;
    bool byNumber;
    std::function<OAction*()> destination;
  } rows[] = {
      {"JumpSS to a video manager PGC", Jump(JUMP_SS, 2, 0, VMGM_DOM_with_PGC), setMenu, false,
       [&] { return managerSecond; }},
      {"LinkPGCN by number", Link(LinkPGCN, 2), chain, true, [&] { return other; }},
      {"LinkPGCN by name", Link(LinkPGCN, 9, u"Other"), chain, false, [&] { return other; }},
      {"LinkPGN", Link(LinkPGN, 3), chain, true, [&] { return chain->GetProgramByNumber(3); }},
      {"LinkPGN by name", Link(LinkPGN, 1, u"Main-pg_2"), chain, false,
       [&] { return chain->GetProgramByNumber(3); }},
      {"LinkCN", Link(LinkCN, 4), chain, true, [&] { return chain->GetCellByNumber(4); }},
      {"LinkCN by name", Link(LinkCN, 1, u"Main-cell_1"), chain, false,
       [&] { return chain->GetCellByNumber(4); }},
      {"LinkPTTN", Link(LinkPTT, 2), chain, true, [&] { return chain->GetProgramByNumber(3); }},
      {"JumpVTS_TT by number", Jump(JUMP_VTS_TT, 2, 0), chain, true, [&] { return secondTitle; }},
      {"JumpVTS_TT by name", Jump(JUMP_VTS_TT, 1, 0, FP_DOM, dmNameOf(secondTitle).c_str()), chain, false,
       [&] { return secondTitle; }},
      {"JumpVTS_PTT", Jump(JUMP_VTS_PTT, 2, 3), chain, true, [&] { return extras->GetProgramByNumber(3); }},
      {"JumpVTS_PTT by name", Jump(JUMP_VTS_PTT, 1, 1, FP_DOM, part.c_str()), chain, false,
       [&] { return extras->GetProgramByNumber(2); }},
      {"JumpTT by number", Jump(JUMP_TT, 2, 0), chain, true, [&] { return secondTitle; }},
      {"JumpTT by name", Jump(JUMP_TT, 1, 0, FP_DOM, dmNameOf(secondTitle).c_str()), chain, false,
       [&] { return secondTitle; }},
      {"Exit clears the link", Jump(JUMP_EXIT, 0, 0), chain, true, [] { return nullptr; }},
      {"JumpSS to the first play clears the link", Jump(JUMP_SS, 1, 0, FP_DOM), chain, true,
       [] { return nullptr; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    command->SetToAction(title);
    EXPECT_TRUE(command->SetCommand(row.owner, row.command, row.byNumber));
    EXPECT_EQ(command->GetToAction(), row.destination());
    EXPECT_EQ(StoredBytes(command), Bytes(row.command));
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NavigationCommands, NumbersFollowTheLinkWhileTheBytesStay) {
  ASSERT_TRUE(command->SetCommand(chain, Link(LinkPGN, 3), true));
  OProgram* third = chain->GetProgramByNumber(3);
  ASSERT_TRUE(chain->GetProgramList()->MoveTo(third, 0));
  C_NVCommand read;
  command->GetCommand(read);
  EXPECT_EQ(Text(read), "LinkPGN " + dmNameOf(third).ToUtf8() + ", button=0");
  int number = 0;
  read.Get_PG_Number(&number);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(StoredBytes(command), Bytes(Link(LinkPGN, 3)));

  // A part of title of the title set's second title: its title's place in
  // the title set, its own number, "program@title".
  OProgram* part = extras->GetProgramByNumber(3);
  command->SetCommand(nullptr, Jump(JUMP_VTS_PTT, 7, 9), false);
  command->SetToAction(part);
  command->GetCommand(read);
  int titleNumber = 0;
  int partNumber = 0;
  read.Get_TT_Number(&titleNumber);
  read.Get_PTT_Number(&partNumber);
  EXPECT_EQ(titleNumber, 2);
  EXPECT_EQ(partNumber, 3);
  EXPECT_EQ(read.GetObjName().ToUtf8(), dmNameOf(part).ToUtf8() + "@" + dmNameOf(secondTitle).ToUtf8());

  // Without a link: the stored numbers, no name.
  command->SetCommand(nullptr, Jump(JUMP_VTS_PTT, 7, 9, FP_DOM, u"lost"), false);
  command->GetCommand(read);
  read.Get_TT_Number(&titleNumber);
  read.Get_PTT_Number(&partNumber);
  EXPECT_EQ(titleNumber, 7);
  EXPECT_EQ(partNumber, 9);
  EXPECT_TRUE(read.GetObjName().IsEmpty());
}

// Titles are numbered across the title sets, program chains of a title
// across the titles of its title set; a command reads back the numbers
// of where its destination stands now.
TEST_F(NavigationCommands, TitlesAndProgramChainsNumberAcrossTheirSets) {
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  auto* nextSet = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
  auto* nextTitle = dynamic_cast<OTitle*>(dmAppendNamed(nextSet->GetTitleList(), kOTitleClassId, u"Title"));
  ASSERT_TRUE(command->SetCommand(chain, Jump(JUMP_TT, 3, 0), true));
  EXPECT_EQ(command->GetToAction(), nextTitle);
  ASSERT_TRUE(command->SetCommand(chain, Jump(JUMP_TT, 2, 0), true));
  ASSERT_EQ(command->GetToAction(), secondTitle);
  ASSERT_TRUE(dynamic_cast<OVTS*>(title->GetParentAction())->GetTitleList()->MoveTo(secondTitle, 0));
  C_NVCommand read;
  command->GetCommand(read);
  int number = 0;
  read.Get_TT_Number(&number);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(read.GetObjName().ToUtf8(), dmNameOf(secondTitle).ToUtf8());
  EXPECT_EQ(StoredBytes(command), Bytes(Jump(JUMP_TT, 2, 0)));
  ASSERT_TRUE(dynamic_cast<OVTS*>(title->GetParentAction())->GetTitleList()->MoveTo(secondTitle, 1));

  // From the second title: the first title's two program chains come
  // first.
  OPGC* bonus = dmBuildPGC(secondTitle, u"Bonus", {{1}});
  OCommand* fromSecond = dmAppendCommand(extras->GetPreCommandList(), u"Extras_cmd_1");
  const struct {
    int number;
    OPGC* linked;
  } rows[] = {{1, chain}, {3, extras}, {4, bonus}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    ASSERT_TRUE(fromSecond->SetCommand(extras, Link(LinkPGCN, row.number), true));
    EXPECT_EQ(fromSecond->GetToAction(), row.linked);
    fromSecond->GetCommand(read);
    read.Get_PGC_Number(&number, 0);
    EXPECT_EQ(number, row.number);
  }
  EXPECT_FALSE(fromSecond->SetCommand(extras, Link(LinkPGCN, 5), true));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "No destination ( PGC No.5)");
}

TEST_F(NavigationCommands, FailuresNameWhatWasMissing) {
  OPGC* managerChain = managerMenu;
  OCommand* menuCommand = dmAppendCommand(managerChain->GetPreCommandList(), u"Top_cmd_1");
  OCommand* setCommand = dmAppendCommand(setMenu->GetPreCommandList(), u"Root_cmd_1");
  const std::string manager = dmNameOf(dynamic_cast<OElement*>(managerChain->GetVideoSpace())).ToUtf8();
  const struct {
    const char* what;
    OCommand* command;
    OPGC* owner;
    C_NVCommand stored;
    bool byNumber;
    bool linked;
    std::string message;
  } rows[] = {
      {"LinkPTTN in a menu domain", setCommand, setMenu, Link(LinkPTT, 1), true, false,
       "No destination ( " + dmNameOf(setMenus).ToUtf8() + " )"},
      {"JumpTT beyond the titles", command, chain, Jump(JUMP_TT, 9, 0), true, false,
       "No destination ( Title No.9 )"},
      {"JumpVTS_TT in the video manager", menuCommand, managerChain, Jump(JUMP_VTS_TT, 1, 0), true, false,
       manager + " is OVideoMgr(OCommand::AssocTitleWithVTS)"},
      {"JumpVTS_TT by name in the video manager", menuCommand, managerChain,
       Jump(JUMP_VTS_TT, 1, 0, FP_DOM, u"Title"), false, false, "Video Manager is illegal domain\n"},
      {"JumpVTS_PTT in the video manager", menuCommand, managerChain, Jump(JUMP_VTS_PTT, 1, 1), true, false,
       manager + " is OVideoMgr(OCommand::AssocTitleWithVTS)\n"},
      {"JumpVTS_PTT to a missing part", command, chain, Jump(JUMP_VTS_PTT, 2, 4), true, false,
       "No destination ( PTT No.4 )"},
      {"JumpSS to a missing video manager PGC", setCommand, setMenu, Jump(JUMP_SS, 5, 0, VMGM_DOM_with_PGC),
       true, true, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    messages.messages.clear();
    row.command->SetToAction(title);
    EXPECT_EQ(row.command->SetCommand(row.owner, row.stored, row.byNumber), row.linked);
    EXPECT_EQ(row.command->GetToAction(), title);
    EXPECT_EQ(StoredBytes(row.command), Bytes(row.stored));
    if (row.message.empty()) {
      EXPECT_TRUE(messages.messages.empty());
    } else {
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, row.message);
    }
  }

  // A link of the wrong class met while reading: the stored numbers.
  messages.messages.clear();
  command->SetCommand(nullptr, Link(LinkPGN, 2), false);
  command->SetToAction(title);
  C_NVCommand read;
  command->GetCommand(read);
  EXPECT_EQ(Text(read), "LinkPGN 2, button=0");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "action(" + dmNameOf(title).ToUtf8() +
                                           ") type is not Program(OCommand::GetAssocProgramWithPGC)\n");
}

TEST_F(NavigationCommands, ATrashedDestinationLeavesANop) {
  command->SetCommand(nullptr, Jump(JUMP_TT, 2, 0), false);
  EXPECT_EQ(command->GetToAction(), nullptr);
  ASSERT_TRUE(command->SetCommand(chain, Jump(JUMP_TT, 2, 0), true));
  ASSERT_EQ(command->GetToAction(), secondTitle);
  EXPECT_FALSE(command->IsNop());
  EXPECT_TRUE(command->IsJumpCall());
  secondTitle->MoveToTrash();
  EXPECT_TRUE(command->IsNop());
  EXPECT_EQ(command->GetToAction(), nullptr);
  EXPECT_FALSE(command->IsLinkJumpCall());
}

TEST_F(NavigationCommands, ScriptTextCarriesNumbersAndPastesByNumber) {
  ASSERT_TRUE(command->SetCommand(chain, Link(LinkPGN, 3), true));
  const std::u16string text = dmScriptOf(command);
  EXPECT_NE(text.find(u"Command=LinkPGN 3, button=0\r\n"), std::u16string::npos) << MString(text).ToUtf8();
  CObjectPropertyEntry display;
  MString shown;
  ASSERT_TRUE(command->GetPropertyValue(&display, kOCommandTextId, &shown));
  EXPECT_EQ(shown.ToUtf8(), "LinkPGN " + dmNameOf(chain->GetProgramByNumber(3)).ToUtf8() + ", button=0");
  EXPECT_FALSE(command->CanModify(&display, kOCommandTextId));
  EXPECT_FALSE(command->CanShow(&display, kOCommandToActionId));
  EXPECT_FALSE(command->CanShow(&display, kOElementNameId));
  EXPECT_TRUE(command->CanShow(&display, kOCommandTextId));

  // Into another program chain: program 3 there; one with a single
  // program finds none and becomes a NOP with the warning.
  OPGC* target = dmBuildPGC(title, u"Target", {{1}, {1}, {1}});
  OCommand* pasted = dmAppendCommand(target->GetPostCommandList(), u"Target_cmd_1");
  OCommand* lost = dmAppendCommand(other->GetPreCommandList(), u"Other_cmd_1");
  dmNotificationRecorder heard(target);
  messages.messages.clear();
  dmPasteAll({{pasted, text}, {lost, text}});
  EXPECT_EQ(pasted->GetToAction(), target->GetProgramByNumber(3));
  bool listHeard = false;
  for (const auto& n : heard.notifications) listHeard |= n.message == int32_t(kOPGCPostCommandId);
  EXPECT_TRUE(listHeard);
  EXPECT_TRUE(lost->IsNop());
  EXPECT_EQ(lost->GetToAction(), nullptr);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages.back().text, "The command( LinkPGN 3, button=0 ) is changed to 'Nop'.");

  // An import links the target it names.
  pasted->LinkObject(chain, kOCommandToActionId, 0);
  EXPECT_EQ(pasted->GetToAction(), chain);
}

}  // namespace

namespace {

// What the author reads of a stored word is what the player does with it: a
// compared set whose link never runs shows that link inert, in the command's
// text row and in its description alike.
TEST_F(NavigationCommands, AWordWhoseLinkNeverRunsShowsItInert) {
  const uint8_t bytes[8] = {0x71, 0x55, 0x08, 0x0D, 0xA1, 0xF3, 0x19, 0x97};
  C_NVCommand word;
  word.ConvertFromDVD(bytes);
  ASSERT_TRUE(command->SetCommand(nullptr, word, false));
  const std::string expected =
      "if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 97]";
  EXPECT_EQ(command->GetQuickDescription(0).ToUtf8(), expected);
  CObjectPropertyEntry display;
  MString shown;
  ASSERT_TRUE(command->GetPropertyValue(&display, kOCommandTextId, &shown));
  EXPECT_EQ(shown.ToUtf8(), expected);
}

}  // namespace
