// The checks of navigation commands where they stand: the domains each
// kind of command may be used in, the destinations JumpSS, CallSS and
// SetNVTMR name by number, the destination every command leads to as the
// disc gets it, and the head of the report that tells where a failing
// command stands.
#include "PgcBuilders.h"
#include "dmTestProject.h"

#include "OCommand.h"
#include "OPGC.h"
#include "OScenario.h"
#include "OTitle.h"

#include "MessageAction.h"
#include "NVCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

C_NVCommand Timer(int pgcNumber) {
  C_NVCommand command;
  command.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 10, pgcNumber);
  return command;
}

C_NVCommand Streams() {
  C_NVCommand command;
  command.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 1, PARAM_UNCHANGED, 0, 0, PARAM_UNCHANGED, 0);
  return command;
}

C_NVCommand TemporaryLevel() {
  C_NVCommand command;
  command.Set_CMD_SetTmpPML(2, 1);
  return command;
}

C_NVCommand ComparedLink() {
  C_NVCommand command;
  command.Set_CMD_CMP_LINK(LinkPTT, 1, 0, CMP_EQ, 1, PARAM_IMMEDIATE, 3);
  return command;
}

C_NVCommand NopCommand() {
  C_NVCommand command;
  command.Set_CMD_NOP();
  return command;
}

// A title set whose title holds four program chains ("Main" first, its
// program the title's part of title, "B" its Prev PGC), a program chain in
// each menu language and the first-play program chain.
class CommandChecks : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    chain = dmBuildPGC(title, u"Main", {{1}});
    OPGC* previous = nullptr;
    for (const char16_t* name : {u"B", u"C", u"D"}) {
      OPGC* built = dmBuildPGC(title, name, {{1}});
      if (!previous) previous = built;
    }
    ASSERT_TRUE(chain->SetPrevPGC(previous));
    ASSERT_TRUE(dynamic_cast<OTitle*>(title)->AddPTT(chain->GetProgramByNumber(1), false));
    setMenu = dmBuildPGC(setMenus, u"SetMenu", {{1}});
    managerMenu = dmBuildPGC(managerMenus, u"Top", {{1}});
  }
  // The first-play program chain, made when missing.
  OPGCAbstract* FirstPlay() {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    return dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
  }

  // A new pre command of the owner holding the command; a command in no
  // list without owner.
  OCommand* Place(OPGCAbstract* owner, const C_NVCommand& bytes) {
    OCommand* command = owner ? dmAppendCommand(owner->GetPreCommandList(), u"cmd")
                              : dynamic_cast<OCommand*>(ooObj::CreateHeld(kOCommandClassId));
    if (command) command->StoreCommand(bytes);
    return command;
  }

  struct Checked {
    bool answer = false;
    std::vector<std::string> texts;
  };
  static Checked Check(OCommand* command) {
    dmMessageCapture capture;
    Checked checked;
    checked.answer = command->CheckTree(kMessageTargetGeneral);
    for (const auto& message : capture.messages) {
      EXPECT_EQ(message.kind, 0) << message.text;
      EXPECT_EQ(message.page, 1) << "the default page";
      EXPECT_EQ(message.sender, command);
      checked.texts.push_back(message.text);
    }
    return checked;
  }
  // The reasons of the reports: the text in the last parentheses.
  static std::vector<std::string> Reasons(const Checked& checked) {
    std::vector<std::string> reasons;
    for (const auto& text : checked.texts) {
      const auto open = text.rfind(" (");
      reasons.push_back(open == std::string::npos ? text : text.substr(open + 2, text.size() - open - 3));
    }
    return reasons;
  }

  OPGC* chain = nullptr;
  OPGC* setMenu = nullptr;
  OPGC* managerMenu = nullptr;
};

// Every row of the domain table, in each kind of place: the video manager
// menu (1), the title set menu (2), a title (4), the first play (8) and
// no owner (0). A row reports its text exactly where its domain is not
// allowed.
TEST_F(CommandChecks, EachKindIsAllowedInItsDomainsOnly) {
  OPGCAbstract* firstPlay = FirstPlay();
  ASSERT_NE(firstPlay, nullptr);
  const struct {
    const char* what;
    C_NVCommand command;
    std::vector<int32_t> allowed;
    std::string text;
  } rows[] = {
      {"SetTmpPML", TemporaryLevel(), {1}, "SetTmpPML is only used in VMGM domain"},
      {"LinkPTTN", dmLinkCommand(LinkPTT, 1), {4}, "LinkPTTN is only used in title domain"},
      {"LinkPTTN under a compare", ComparedLink(), {4}, "LinkPTTN is only used in title domain"},
      {"LinkPrevPGC", dmLinkCommand(LinkSIns, LINK_PREVPGC), {4}, "LinkPrevPGC is only used in title domain"},
      {"RSM", dmLinkCommand(LinkSIns, LINK_RSM), {1, 2}, "RSM is only used in VMGM or VTSM domain"},
      {"JumpTT", dmJumpCommand(JUMP_TT, 1, 0), {1, 8}, "JumpTT is only used in VMGM or FP domain"},
      {"JumpVTS_TT",
       dmJumpCommand(JUMP_VTS_TT, 1, 0),
       {2, 4},
       "JumpVTS_TT is only used in VTSM or title domain"},
      {"JumpVTS_PTT",
       dmJumpCommand(JUMP_VTS_PTT, 1, 1),
       {2, 4},
       "JumpVTS_PTT is only used in VTSM or title domain"},
      {"JumpSS",
       dmJumpCommand(JUMP_SS, 1, 0, VMGM_DOM_with_PGC),
       {0, 1, 2, 8},
       "JumpSS is only used in VMGM or VTSM or FP domain"},
      {"CallSS", dmJumpCommand(CALL_SS, 1, 0, VMGM_DOM_with_PGC), {4}, "CallSS is only used in title domain"},
      {"SetSTN", Streams(), {2, 4}, "SetSTN is only used in VTSM or title domain"},
      {"SetNVTMR", Timer(0), {4}, "SetNVTMR is only used in title domain"},
      {"NOP", NopCommand(), {0, 1, 2, 4, 8}, ""},
  };
  const struct {
    int32_t kind;
    OPGCAbstract* owner;
  } places[] = {{1, managerMenu}, {2, setMenu}, {4, chain}, {8, firstPlay}, {0, nullptr}};
  for (const auto& row : rows) {
    for (const auto& place : places) {
      OCommand* command = Place(place.owner, row.command);
      ASSERT_NE(command, nullptr);
      ASSERT_EQ(command->GetDomainKind(), place.kind);
      const Checked checked = Check(command);
      const bool allowed = std::find(row.allowed.begin(), row.allowed.end(), place.kind) != row.allowed.end();
      EXPECT_EQ(checked.answer, allowed) << row.what << " in domain kind " << place.kind;
      EXPECT_EQ(Reasons(checked), allowed ? std::vector<std::string>{} : std::vector<std::string>{row.text})
          << row.what << " in domain kind " << place.kind;
    }
  }
}

// A SETSYS_LINK command is tested for its set-system part and its link.
TEST_F(CommandChecks, ASetSystemLinkReportsBothParts) {
  C_NVCommand both = Timer(0);
  both.Set_CMD_LINK(LinkSIns, LINK_PREVPGC, 0);
  ASSERT_EQ(both.GetCommandType(nullptr, nullptr), CMD_SETSYS_LINK);
  const Checked inMenu = Check(Place(setMenu, both));
  EXPECT_FALSE(inMenu.answer);
  EXPECT_EQ(Reasons(inMenu), (std::vector<std::string>{"LinkPrevPGC is only used in title domain",
                                                       "SetNVTMR is only used in title domain"}));
  EXPECT_TRUE(Check(Place(chain, both)).answer);
}

// The destinations named by number: the first play, the video manager's
// title menu (whatever menu id), a title set's menus by menu id, and the
// program chain a timer leads to within the nearest domain.
TEST_F(CommandChecks, DestinationsNamedByNumberMustExist) {
  const std::string rootMissing = "JumpSS or CallSS destination is Root Menu PGC, but it does not exist";
  const std::string titleMenuMissing =
      "JumpSS or CallSS destination is Title Menu PGC, but it does not exist";
  const C_NVCommand callRoot = dmJumpCommand(CALL_SS, 0, 0, VTSM_DOM_with_MenuID, MENUID_ROOT);
  const C_NVCommand toManager = dmJumpCommand(JUMP_SS, 0, 0, VMGM_DOM_with_MenuID, MENUID_ROOT);

  EXPECT_EQ(Reasons(Check(Place(chain, callRoot))), std::vector<std::string>{rootMissing});
  EXPECT_EQ(Reasons(Check(Place(managerMenu, callRoot))),
            (std::vector<std::string>{"CallSS is only used in title domain", rootMissing}));
  EXPECT_EQ(Reasons(Check(Place(setMenu, toManager))), std::vector<std::string>{titleMenuMissing});

  ASSERT_TRUE(setMenu->SetMenuID(MENUID_ROOT, false));
  ASSERT_TRUE(managerMenu->SetMenuID(MENUID_TITLE, false));
  EXPECT_TRUE(Check(Place(chain, callRoot)).answer);
  EXPECT_TRUE(Check(Place(setMenu, toManager)).answer);

  const struct {
    pgc_menuid_t menu;
    std::string text;
  } missingSets[] = {
      {MENUID_ROOT, rootMissing},
      {MENUID_SUBPICTURE, "JumpSS or CallSS destination is Subpicture Menu PGC, but it does not exist"},
      {MENUID_AUDIO, "JumpSS or CallSS destination is Audio Menu PGC, but it does not exist"},
      {MENUID_ANGLE, "JumpSS or CallSS destination is Angle Menu PGC, but it does not exist"},
      {MENUID_PTT, "JumpSS or CallSS destination is PTT Menu PGC, but it does not exist"},
      {MENUID_TITLE, ""},
  };
  for (const auto& row : missingSets) {
    const Checked checked =
        Check(Place(setMenu, dmJumpCommand(JUMP_SS, 0, 5, VTSM_DOM_with_MenuID, row.menu)));
    EXPECT_FALSE(checked.answer) << row.text;
    EXPECT_EQ(Reasons(checked), std::vector<std::string>{row.text});
  }
  const Checked existing =
      Check(Place(setMenu, dmJumpCommand(JUMP_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_ROOT)));
  EXPECT_TRUE(existing.answer) << ::testing::PrintToString(existing.texts);

  const Checked five = Check(Place(chain, Timer(5)));
  EXPECT_EQ(Reasons(five),
            std::vector<std::string>{"SetNVTMR destination is No.5 PGC, but it does not exist"});
  EXPECT_TRUE(Check(Place(chain, Timer(4))).answer);
  EXPECT_TRUE(Check(Place(chain, Timer(0))).answer);
}

// Every command as the disc gets it must lead to something its place has:
// each row once with a destination that is missing (reported with the
// command's text and what is missing) and once with one that exists.
TEST_F(CommandChecks, EveryDestinationMustExist) {
  C_NVCommand next = dmLinkCommand(LinkSIns, LINK_NEXTPGC);
  C_NVCommand goUp = dmLinkCommand(LinkSIns, LINK_GOUPPGC);
  const struct {
    const char* what;
    OPGCAbstract* owner;
    C_NVCommand missing, existing;
    std::string reason;
  } rows[] = {
      {"title", managerMenu, dmJumpCommand(JUMP_TT, 9, 0), dmJumpCommand(JUMP_TT, 2, 0),
       "JumpTT 9: No destination ( Title No.9 )"},
      {"title of the title set", setMenu, dmJumpCommand(JUMP_VTS_TT, 3, 0), dmJumpCommand(JUMP_VTS_TT, 2, 0),
       "JumpVTS_TT 3: No destination ( Title No.3 )"},
      {"part of title", chain, dmLinkCommand(LinkPTT, 2), dmLinkCommand(LinkPTT, 1),
       "LinkPTT 2, button=0: No destination ( PTT No.2 )"},
      {"part of a title of the title set", setMenu, dmJumpCommand(JUMP_VTS_PTT, 1, 2),
       dmJumpCommand(JUMP_VTS_PTT, 1, 1), "JumpVTS_PTT ptt_2 @ vts_ttn_1: No destination ( PTT No.2 )"},
      {"program chain", chain, dmLinkCommand(LinkPGCN, 9), dmLinkCommand(LinkPGCN, 4),
       "LinkPGCN 9: No destination ( PGC No.9)"},
      {"program", chain, dmLinkCommand(LinkPGN, 2), dmLinkCommand(LinkPGN, 1),
       "LinkPGN 2, button=0: No destination ( Program No.2 )"},
      {"cell", chain, dmLinkCommand(LinkCN, 2), dmLinkCommand(LinkCN, 1),
       "LinkCN 2, button=0: No destination ( Cell No.2 )"},
      {"manager chain", managerMenu, dmJumpCommand(JUMP_SS, 2, 0, VMGM_DOM_with_PGC),
       dmJumpCommand(JUMP_SS, 1, 0, VMGM_DOM_with_PGC), "JumpSS pgc_2: No destination ( PGC No.2)"},
      {"next chain", chain, next, dmLinkCommand(LinkSIns, LINK_PREVPGC),
       "LinkNextPGC, button=0: No destination ( Next PGC )"},
      {"go-up chain", chain, goUp, dmLinkCommand(LinkSIns, LINK_TOPPGC),
       "LinkGoUpPGC, button=0: No destination ( Goup PGC )"},
  };
  for (const auto& row : rows) {
    const Checked missing = Check(Place(row.owner, row.missing));
    EXPECT_FALSE(missing.answer) << row.what;
    ASSERT_EQ(missing.texts.size(), 1u) << row.what;
    EXPECT_TRUE(missing.texts[0].ends_with(" (" + row.reason + ")")) << missing.texts[0];
    const Checked existing = Check(Place(row.owner, row.existing));
    EXPECT_TRUE(existing.answer) << row.what << ::testing::PrintToString(existing.texts);
  }
  // A button's command is told by its menu and its number.
  OMenu* menu = dmAppendMenu(managerMenu->GetCellByNumber(1), u"Buttons");
  ASSERT_NE(menu, nullptr);
  dmAppendCommand(menu->GetCommandList(), u"button")->StoreCommand(NopCommand());
  OCommand* button = dmAppendCommand(menu->GetCommandList(), u"button");
  button->StoreCommand(dmJumpCommand(JUMP_TT, 9, 0));
  EXPECT_EQ(Check(button).texts,
            std::vector<std::string>{"No.2 command error at Menu\"Buttons\", \"element\" (JumpTT 9: "
                                     "No destination ( Title No.9 ))"});
}

TEST_F(CommandChecks, AJumpToAMissingFirstPlayIsReported) {
  const C_NVCommand toFirstPlay = dmJumpCommand(JUMP_SS, 0, 0, FP_DOM);
  EXPECT_EQ(Reasons(Check(Place(setMenu, toFirstPlay))),
            std::vector<std::string>{"JumpSS or CallSS destination is First PGC, but it does not exist"});
  ASSERT_NE(FirstPlay(), nullptr);
  EXPECT_TRUE(Check(Place(setMenu, toFirstPlay)).answer);
}

// The head tells where the command stands: its list and position, the
// program chain and its video space, or the menu.
TEST_F(CommandChecks, TheReportTellsWhereTheCommandStands) {
  const C_NVCommand jump = dmJumpCommand(JUMP_TT, 1, 0);
  const std::string reason = " (JumpTT is only used in VMGM or FP domain)";
  dmAppendCommand(chain->GetPreCommandList(), u"first")->StoreCommand(NopCommand());
  OCommand* second = dmAppendCommand(chain->GetPreCommandList(), u"second");
  OCommand* post = dmAppendCommand(chain->GetPostCommandList(), u"post");
  OCommand* cell = dmAppendCommand(chain->GetCellCommandList(), u"cell");
  OMenu* menu = dmAppendMenu(setMenu->GetCellByNumber(1), u"Buttons");
  ASSERT_NE(menu, nullptr);
  OCommand* button = dmAppendCommand(menu->GetCommandList(), u"button");
  OCommand* firstPlayCommand = Place(FirstPlay(), dmJumpCommand(JUMP_VTS_TT, 1, 0));
  const struct {
    OCommand* command;
    std::string text;
  } rows[] = {
      {second, "No.2 pre-command error at PGC\"Main\", \"VTS\"" + reason},
      {post, "No.1 post-command error at PGC\"Main\", \"VTS\"" + reason},
      {cell, "No.1 cell-command error at PGC\"Main\", \"VTS\"" + reason},
      {button, "No.1 command error at Menu\"Buttons\", \"VTS\"" + reason},
  };
  for (const auto& row : rows) {
    row.command->StoreCommand(jump);
    EXPECT_EQ(Check(row.command).texts, std::vector<std::string>{row.text});
  }
  // The menu checks every button command.
  OCommand* secondButton = dmAppendCommand(menu->GetCommandList(), u"button");
  secondButton->StoreCommand(jump);
  {
    dmMessageCapture capture;
    EXPECT_FALSE(menu->CheckTree(kMessageTargetGeneral));
    EXPECT_EQ(capture.messages.size(), 2u);
  }
  EXPECT_EQ(Check(firstPlayCommand).texts,
            std::vector<std::string>{"No.1 pre-command error at PGC\"First PGC\" (JumpVTS_TT is only used in "
                                     "VTSM or title domain)"});

  // A command under the program chain in none of its command lists.
  TZuzSwizzler<ooObj> held(ooObj::CreateHeld(kOCommandClassId));
  auto* stray = dynamic_cast<OCommand*>(held.Get());
  ooObj::InsertIntoDatabase(database.Get(), stray);
  stray->StoreCommand(jump);
  stray->SetParent(chain);
  ASSERT_EQ(stray->GetParentAction(), chain);
  EXPECT_EQ(Check(stray).texts, std::vector<std::string>{"Command error at PGC\"Main\", \"VTS\"" + reason});
}

}  // namespace
