// The single command view's rules without a window: the kinds each domain
// and place allow, the entry and loader of every command the view edits
// (read back from its 8-byte form), and the storer of every entry.
#include "CommandKinds.h"

#include "NVCommand.h"
#include "OCommandTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// Checks the command view's rules case by case: which entries a domain and place switch off, which
// entry, form and call an existing command leads to, and which call stores an entry. Availability
// flags are turned into sets of the indices that are off, so a failure shows the entries that
// differ. Commands to be looked up in the big table first go through their 8-byte form and back,
// so the route is found from what the bytes hold.
std::set<int32_t> DisabledKinds(const SCommandKindAvailability& a) {
  std::set<int32_t> off;
  for (int32_t k = 0; k < kCommandKindCount; ++k)
    if (!a.kinds[k]) off.insert(k);
  return off;
}

// Does for a flag array of any length what DisabledKinds does for the kinds; N is deduced, so the
// sub-link and system-space arrays can differ in size.
template <size_t N>
std::set<int32_t> Off(const std::array<bool, N>& flags) {
  std::set<int32_t> off;
  for (size_t i = 0; i < N; ++i)
    if (!flags[i]) off.insert(int32_t(i));
  return off;
}

TEST(CommandKinds, MenuHoldsTheTwentyEntriesInOrder) {
  EXPECT_EQ(std::u16string(CommandKindName(kKindNop)), u"No Operation");
  EXPECT_EQ(std::u16string(CommandKindName(kKindGoto)), u"Go to");
  EXPECT_EQ(std::u16string(CommandKindName(kKindJumpSystemSpace)), u"Jump to PGC in System Space");
  EXPECT_EQ(std::u16string(CommandKindName(kKindType3)), u"Type3 Command");
  // One past the last entry and one before the first: both must give null instead of a
  // neighbouring name.
  EXPECT_EQ(CommandKindName(kCommandKindCount), nullptr);
  EXPECT_EQ(CommandKindName(-1), nullptr);
  EXPECT_EQ(CommandKindForm(kKindNop), kFormNone);
  EXPECT_EQ(CommandKindForm(kKindExit), kFormBreak);
  EXPECT_EQ(CommandKindForm(kKindJumpTitle), kFormLink);
  EXPECT_EQ(CommandKindForm(kKindJumpSubInstruction), kFormJumpSIns);
}

// Each set lists what is off, not what is offered. In these rows the cell and button places switch
// off entries 1 and 2, which the pre and post places leave on; the rest depends mostly on the
// domain.
TEST(CommandKinds, DomainAndPlaceDisableTheirKinds) {
  const struct {
    int32_t domain;
    int32_t place;
    // Changes the answer in the title domain only: there false adds entry 11 to the disabled
    // kinds, while the last row passes false in the title set menu and 11 stays on.
    bool canCall;
    std::set<int32_t> kinds;
    // False only for the two first-play rows.
    bool linkBoxes;
    // Empty for first play, where the link boxes are hidden, and for the cell and button places of
    // the title domain.
    std::set<int32_t> subLinks;
    // The two menu domains switch off separate targets, 1 and 7 against 2 to 6; the title domain
    // leaves all of them on.
    std::set<int32_t> targets;
  } cases[] = {
      {kCmdDomainFirstPlay, kCmdPlacePre, true, {4, 5, 6, 7, 9, 10, 12, 16, 18, 19}, false, {}, {0}},
      {kCmdDomainFirstPlay, kCmdPlacePost, true, {4, 5, 6, 7, 9, 10, 12, 16, 18, 19}, false, {}, {0}},
      {kCmdDomainManagerMenu, kCmdPlacePre, true, {9, 10, 12, 16}, true, {3}, {1, 7}},
      {kCmdDomainManagerMenu, kCmdPlaceButton, true, {1, 2, 9, 10, 12, 16, 18}, true, {3}, {1, 7}},
      {kCmdDomainTitleSetMenu, kCmdPlacePost, true, {9, 16, 18}, true, {3}, {2, 3, 4, 5, 6}},
      {kCmdDomainTitleSetMenu, kCmdPlaceCell, true, {1, 2, 9, 16, 18}, true, {3}, {2, 3, 4, 5, 6}},
      {kCmdDomainTitle, kCmdPlacePre, true, {7, 18, 19}, true, {4}, {}},
      {kCmdDomainTitle, kCmdPlacePost, false, {7, 11, 18, 19}, true, {4}, {}},
      {kCmdDomainTitle, kCmdPlaceCell, true, {1, 2, 18}, true, {}, {}},
      {kCmdDomainTitle, kCmdPlaceButton, false, {1, 2, 11, 18}, true, {}, {}},
      // The system-space rule belongs to the title domain alone.
      {kCmdDomainTitleSetMenu, kCmdPlacePre, false, {9, 16, 18}, true, {3}, {2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const SCommandKindAvailability a = EvaluateCommandKinds(c.domain, c.place, c.canCall);
    const std::string at = "domain " + std::to_string(c.domain) + " place " + std::to_string(c.place);
    EXPECT_EQ(DisabledKinds(a), c.kinds) << at;
    EXPECT_EQ(a.linkBoxesShown, c.linkBoxes) << at;
    EXPECT_EQ(Off(a.subLinks), c.subLinks) << at;
    EXPECT_EQ(Off(a.systemSpaceTargets), c.targets) << at;
  }
}

// A command made by Brennic's setters, read back from its 8-byte form as
// a navigation file would give it.
C_NVCommand FromBytes(const std::function<void(C_NVCommand&)>& make) {
  // Two objects are needed: `read` starts out blank and gets nothing but the bytes, so state the
  // setters left in `made` cannot help the lookup.
  C_NVCommand made;
  make(made);
  C_NVCommand read;
  read.ConvertFromDVD(made.ConvertToDVD());
  return read;
}

TEST(CommandKinds, EveryCommandOfTheLoadingTableFindsItsEntryAndLoader) {
  const struct {
    const char* what;
    // Starts from a blank command and may call several setters in turn, which is how the combined
    // commands further down are put together.
    std::function<void(C_NVCommand&)> make;
    int32_t kind;
    ECommandForm form;
    // Kind and form do not settle this: JumpTT and JumpVTS_TT share kKindJumpTitle and kFormLink
    // and differ only in the call.
    ECommandFormCall call;
  } rows[] = {
      {"NOP", [](C_NVCommand& c) { c.Set_CMD_NOP(); }, kKindNop, kFormNone, kCallNone},
      {"GoTo", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 3); }, kKindGoto, kFormGoto, kCallCommand},
      {"if GoTo", [](C_NVCommand& c) { c.Set_CMD_CMP_GOTO(GOTO_GOTO, 3, CMP_EQ, 1, PARAM_IMMEDIATE, 7); },
       kKindGoto, kFormGoto, kCallCommand},
      {"Break", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_BREAK, 0); }, kKindBreak, kFormBreak, kCallBreak},
      {"SetTmpPML", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(4, 2); }, kKindSetParental, kFormSetParental,
       kCallCommand},
      {"LinkSIns", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 0); }, kKindJumpSubInstruction,
       kFormJumpSIns, kCallCommand},
      {"LinkPGCN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 2, 0); }, kKindJumpPGC, kFormLink,
       kCallLink},
      {"LinkPTTN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 2, 1); }, kKindJumpPartOfTitle, kFormLink,
       kCallLink},
      {"LinkPGN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 2, 1); }, kKindJumpProgram, kFormLink,
       kCallLink},
      {"if LinkCN", [](C_NVCommand& c) { c.Set_CMD_CMP_LINK(LinkCN, 2, 1, CMP_LT, 0, PARAM_GPRM, 1); },
       kKindJumpCell, kFormLink, kCallLink},
      {"Exit", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); }, kKindExit,
       kFormBreak, kCallExit},
      {"JumpTT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 2, 0, FP_DOM, MENUID_NONE); }, kKindJumpTitle,
       kFormLink, kCallJumpTT},
      {"JumpVTS_TT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 1, 0, FP_DOM, MENUID_NONE); },
       kKindJumpTitle, kFormLink, kCallJumpVTS_TT},
      {"JumpVTS_PTT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 1, 2, FP_DOM, MENUID_NONE); },
       kKindJumpPartOfTitleInVTS, kFormLink, kCallJumpVTS_PTT},
      {"JumpSS", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 1, 1, VTSM_DOM_with_MenuID, MENUID_ROOT); },
       kKindJumpSystemSpace, kFormJumpSS, kCallJumpSS},
      {"CallSS", [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 1, FP_DOM, MENUID_NONE); },
       kKindJumpSystemSpace, kFormJumpSS, kCallCallSS},
      {"SetSTN",
       [](C_NVCommand& c) {
         c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 1, PARAM_ASSIGN, 1, 2, PARAM_ASSIGN, 1);
       },
       kKindSetStreams, kFormSetAAS, kCallCommand},
      {"SetNVTMR", [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 10, 1); }, kKindSetNavTimer,
       kFormSetNavTimer, kCallCommand},
      {"SetGPRMMD", [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 5, 1, 3); },
       kKindChangeGPRMMode, kFormChangeGPRM, kCallCommand},
      {"SetAMXMD", [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 1, 0, 1, 0, 1, 0); },
       kKindSetKaraoke, kFormSetKaraoke, kCallCommand},
      {"if SetHL_BTNN",
       [](C_NVCommand& c) { c.Set_CMD_CMP_SetHL_BTNN(PARAM_IMMEDIATE, 2, CMP_EQ, 0, PARAM_GPRM, 1); },
       kKindSetHighlight, kFormSetHighlight, kCallCommand},
      {"SetHL_BTNN; LinkPGCN",
       [](C_NVCommand& c) {
         // The set half decides the entry when a link is joined to it: the result is the highlight
         // entry, although the same kind of link alone leads to kKindJumpPGC.
         c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 2);
         c.Set_CMD_LINK(LinkPGCN, 1, 0);
       },
       kKindSetHighlight, kFormSetHighlight, kCallCommand},
      {"SetSTN; LinkSIns",
       [](C_NVCommand& c) {
         // One stream is assigned and the other two are marked unchanged; the command still
         // belongs to the stream entry, and the joined link does not alter that.
         c.Set_CMD_SetSTN(PARAM_GPRM, PARAM_ASSIGN, 1, PARAM_UNCHANGED, 0, 0, PARAM_UNCHANGED, 0);
         c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
       },
       kKindSetStreams, kFormSetAAS, kCallCommand},
      {"Mov", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 1, PARAM_IMMEDIATE, 9); }, kKindSetGPRM,
       kFormSetGPRM, kCallCommand},
      {"if Add",
       [](C_NVCommand& c) { c.Set_CMD_CMP_SET(SET_ADD, 1, PARAM_GPRM, 2, CMP_GT, 3, PARAM_IMMEDIATE, 4); },
       kKindSetGPRM, kFormSetGPRM, kCallCommand},
      {"Mov; LinkPGN",
       [](C_NVCommand& c) {
         // A register set with a link stays a plain kKindSetGPRM. The Type 3 rows below differ in
         // that they also set a command id of their own.
         c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2);
         c.Set_CMD_LINK(LinkPGN, 1, 0);
       },
       kKindSetGPRM, kFormSetGPRM, kCallCommand},
      {"SET_CMP_LINKSI",
       [](C_NVCommand& c) {
         // Built in parts: the set, the id that combines set, compare and link, then the compare
         // and the link. The set alone would lead to kKindSetGPRM, as in the "Mov" row.
         c.Set_CMD_SET(SET_MOV, 1, PARAM_IMMEDIATE, 3);
         c.Set_CommandID(CMD_SET_CMP_LINKSI);
         c.Set_Compare(CMP_EQ, 1, PARAM_GPRM, 2);
         c.Set_CMD_LINK(LinkSIns, LINK_NEXTC, 0);
       },
       kKindType3, kFormType3, kCallCommand},
      {"CMP_SET_LINKSI",
       [](C_NVCommand& c) {
         // The immediate value sits in the compare here and the set reads a register, the reverse
         // of the row above.
         c.Set_CMD_SET(SET_ADD, 2, PARAM_GPRM, 3);
         c.Set_CommandID(CMD_CMP_SET_LINKSI);
         c.Set_Compare(CMP_NE, 1, PARAM_IMMEDIATE, 5);
         c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 0);
       },
       kKindType3, kFormType3, kCallCommand},
      {"CMPSET_LINKSI",
       [](C_NVCommand& c) {
         c.Set_CMD_SET(SET_SUB, 2, PARAM_GPRM, 3);
         // The three Type 3 ids share one kind, form and call, so the route does not tell them
         // apart; only the command itself does.
         c.Set_CommandID(CMD_CMPSET_LINKSI);
         c.Set_Compare(CMP_GE, 1, PARAM_IMMEDIATE, 5);
         c.Set_CMD_LINK(LinkSIns, LINK_PREVPG, 0);
       },
       kKindType3, kFormType3, kCallCommand},
  };
  for (const auto& row : rows) {
    const C_NVCommand command = FromBytes(row.make);
    // Checked apart from the lookup, so bytes that do not decode can be told from a command the
    // table lacks.
    EXPECT_TRUE(command.IsUnderstood()) << row.what;
    // No row expects kind -7 or kFormCompare, so a lookup that answers true without filling the
    // route fails the comparisons below.
    SCommandKindRoute route{-7, kFormCompare, kCallExit};
    // Ends the test at the first row without a route, since the comparisons would then read only
    // the starting values.
    ASSERT_TRUE(FindCommandKindRoute(command, route)) << row.what << ": " << command.ConvertToStr().ToUtf8();
    EXPECT_EQ(route.kind, row.kind) << row.what;
    EXPECT_EQ(route.form, row.form) << row.what;
    EXPECT_EQ(route.call, row.call) << row.what;
  }
}

TEST(CommandKinds, KindsAndCodesOutsideTheTableFindNothing) {
  const struct {
    nv_cmdID_t kind;
    // A known kind is not enough: go-to commands made with GOTO_GOTO and GOTO_BREAK have entries
    // in the table above, while CMD_GOTO with GOTO_NOP finds none.
    int code;
  } unknown[] = {{CMD_NONE, 0},     {CMD_GOTO, GOTO_NOP}, {CMD_LINK, 2},
                 {CMD_CMP_LINK, 3}, {CMD_JUMP, 4},        {CMD_CMP_JUMP, 7},
                 {CMD_SETSYS, 5},   {CMD_CMP_SETSYS, 0},  {CMD_SETSYS, 7}};
  for (const auto& u : unknown) {
    const C_NVCommand command(u.kind, u.code);
    // Starts as a valid Break route, because a failed lookup must leave the caller's route as it
    // was; the kind and the call are read back to prove it.
    SCommandKindRoute route{kKindBreak, kFormBreak, kCallBreak};
    EXPECT_FALSE(FindCommandKindRoute(command, route)) << u.kind << "/" << u.code;
    EXPECT_EQ(route.kind, kKindBreak);
    EXPECT_EQ(route.call, kCallBreak);
  }
  // A set-system-and-link command whose set-system half is unassigned.
  C_NVCommand linked(CMD_SETSYS_LINK, (5 << 16) | LinkPGCN);
  SCommandKindRoute route;
  // The code of `linked` holds 5 in its upper 16 bits and LinkPGCN in its lower ones. Code 5 is
  // refused under CMD_SETSYS above, and a valid link half does not rescue it.
  EXPECT_FALSE(FindCommandKindRoute(linked, route));
}

// Storing takes the domain as well as the kind. In the table below, only the title domain reaches
// system space by kCallCallSS, and title jumps use kCallJumpTT in first play and the manager menu
// but kCallJumpVTS_TT in the two title set domains.
TEST(CommandKinds, EachEntryStoresThroughItsFormByDomain) {
  EXPECT_EQ(StoreRouteOfKind(kKindNop, kCmdDomainTitle).call, kCallNone);
  EXPECT_EQ(StoreRouteOfKind(kKindBreak, kCmdDomainTitle).call, kCallBreak);
  EXPECT_EQ(StoreRouteOfKind(kKindExit, kCmdDomainTitle).call, kCallExit);
  for (int32_t kind : {kKindJumpPGC, kKindJumpProgram, kKindJumpCell, kKindJumpPartOfTitle})
    EXPECT_EQ(StoreRouteOfKind(kind, kCmdDomainTitle).call, kCallLink) << kind;
  EXPECT_EQ(StoreRouteOfKind(kKindJumpPartOfTitleInVTS, kCmdDomainTitle).call, kCallJumpVTS_PTT);
  const struct {
    int32_t domain;
    ECommandFormCall title;
    // Has to match the call: kCallJumpTT goes with the names of all titles, kCallJumpVTS_TT with
    // those of the set.
    int32_t titleNames;
    ECommandFormCall systemSpace;
  } domains[] = {
      {kCmdDomainFirstPlay, kCallJumpTT, kTargetNamesAllTitles, kCallJumpSS},
      {kCmdDomainManagerMenu, kCallJumpTT, kTargetNamesAllTitles, kCallJumpSS},
      {kCmdDomainTitleSetMenu, kCallJumpVTS_TT, kTargetNamesSetTitles, kCallJumpSS},
      {kCmdDomainTitle, kCallJumpVTS_TT, kTargetNamesSetTitles, kCallCallSS},
  };
  for (const auto& d : domains) {
    EXPECT_EQ(StoreRouteOfKind(kKindJumpTitle, d.domain).call, d.title) << d.domain;
    EXPECT_EQ(StoreRouteOfKind(kKindJumpTitle, d.domain).form, kFormLink) << d.domain;
    EXPECT_EQ(LinkTargetKindOf(kKindJumpTitle, d.domain), d.titleNames) << d.domain;
    EXPECT_EQ(StoreRouteOfKind(kKindJumpSystemSpace, d.domain).call, d.systemSpace) << d.domain;
  }
  for (int32_t kind : {kKindGoto, kKindJumpSubInstruction, kKindSetStreams, kKindSetGPRM, kKindType3}) {
    EXPECT_EQ(StoreRouteOfKind(kind, kCmdDomainTitle).call, kCallCommand) << kind;
    // The form an entry stores from must be the one CommandKindForm gives for it, or values would
    // be read from a different form than the entry's own.
    EXPECT_EQ(StoreRouteOfKind(kind, kCmdDomainTitle).form, CommandKindForm(kind)) << kind;
  }
  // An index outside the menu is not corrected: -1 comes back as the route's kind, and one past
  // the end has no call to store by.
  EXPECT_EQ(StoreRouteOfKind(-1, kCmdDomainTitle).kind, -1);
  EXPECT_EQ(StoreRouteOfKind(kCommandKindCount, kCmdDomainTitle).call, kCallNone);
}

TEST(CommandKinds, LinkEntriesListTheirDestinations) {
  const struct {
    int32_t kind;
    // The value -1 stands for an entry without a destination list, as for kKindGoto.
    int32_t names;
    // Not true of every link: program, cell and part of title show it, while kKindJumpPGC does
    // not.
    bool highlight;
  } links[] = {{kKindJumpPGC, kTargetNamesPGCs, false},
               {kKindJumpProgram, kTargetNamesPrograms, true},
               {kKindJumpCell, kTargetNamesCells, true},
               {kKindJumpPartOfTitle, kTargetNamesParts, true},
               {kKindJumpPartOfTitleInVTS, kTargetNamesSetParts, false},
               {kKindGoto, -1, false}};
  for (const auto& l : links) {
    EXPECT_EQ(LinkTargetKindOf(l.kind, kCmdDomainTitle), l.names) << l.kind;
    EXPECT_EQ(LinkShowsHighlight(l.kind), l.highlight) << l.kind;
  }
  // The title jump also uses kFormLink but shows no highlight; its destination names vary by
  // domain and are checked in the storing test.
  EXPECT_FALSE(LinkShowsHighlight(kKindJumpTitle));
}

}  // namespace
