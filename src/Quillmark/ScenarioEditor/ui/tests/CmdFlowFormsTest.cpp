// The flow-control forms of the single command view on the offscreen
// platform, over the data model's command-target project: every command
// they edit loaded from its 8 bytes and stored back unchanged in each
// domain and place that offers it, the edge cases of their values, the
// compare form's operand rules, the link part of set commands, and
// pictures of the forms.
#include "CmdFlowForms.h"
#include "CmdSetForms.h"
#include "CmdWidgets.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

#include "CmdViewFixture.h"

#include "MStringList.h"
#include "OCommandTargets.h"
#include "ObjectQt.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The destination names a row's command names, as the view's context
// lists them; `missing` when the context has no such line.
struct FlowNamer {
  // Borrowed, not owned; the fixture's context must be set up by Use before a name is asked for.
  CommandTargetList* context;
  int32_t domain;
  // Stays true once set, so a fresh namer is made for each try of a row.
  bool missing = false;
  // The index counts from 0. For kinds whose list depends on another choice, `text` names that
  // choice, such as the title set whose titles are wanted.
  MString operator()(int32_t kind, int32_t index, const MString& text = MString()) {
    MStringList names;
    context->FillNames(kind, text, names);
    if (index >= names.GetSize()) {
      missing = true;
      return MString();
    }
    return *names.GetAt(index);
  }
};

// Gives the two-part name a title-set menu jump carries, the set and then the title with a comma
// and no blank between, as in "Current-VTS," followed by the title's name.
MString FlowJoin(const MString& first, const MString& second) {
  MString joined;
  joined.Format(u"%s,%s", first, second);
  return joined;
}

// Adds the small readers the flow-form tests share to the view fixture; the view, its context and
// the recorder of list lines come from the base class.
class CmdFlowForms : public cmdviewtest::SingleViewTest {
 protected:
  static std::set<int32_t> EnabledEntries(const MOptionMenu* menu) {
    std::set<int32_t> on;
    for (int32_t e = 0; e < menu->count(); ++e)
      if (menu->IsItemEnabled(e)) on.insert(e);
    return on;
  }
  std::set<int32_t> ShownForms() const {
    std::set<int32_t> shown;
    for (int32_t f = 0; f < kCommandFormCount; ++f)
      if (!view->GetForm(ECommandForm(f))->isHidden()) shown.insert(f);
    return shown;
  }
  // The gap must be exactly 3 pixels: a form at y 10 with height 100 needs the next one at 113.
  // Both widgets must have the same parent, because y() is relative to it.
  bool Below(const QWidget* upper, const QWidget* lower) const {
    return lower->y() == upper->y() + upper->height() + 3;
  }
};

// One command to send through the view. `make` builds it with names from the current context, and
// a titleSource other than null replaces the title the context takes its names from.
struct SFlowRow {
  std::string what;
  std::function<void(C_NVCommand&, FlowNamer&)> make;
  OPGCAbstract* titleSource = nullptr;
};

// Tries each row in all sixteen pairs of domain and place. A pair is left out when a name is
// missing there, when the kind is not offered, or when the view would store the command as the
// other of jump and call; the last loop makes sure no row was left out everywhere.
TEST_F(CmdFlowForms, EveryCommandGoesBackAsItCameInEachDomainAndPlace) {
  // Wraps a setter so that the name of the destination is added after the command is made. Index 1
  // is the second name, which belongs to number 2.
  const auto named = [](std::function<void(C_NVCommand&)> set, int32_t kind, int32_t index) {
    return [set, kind, index](C_NVCommand& c, FlowNamer& n) {
      set(c);
      c.SetObjName(n(kind, index));
    };
  };
  std::vector<SFlowRow> rows = {
      {"GoTo", [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_GOTO(GOTO_GOTO, 4); }},
      {"if GPRM != GPRM GoTo 128",
       [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_CMP_GOTO(GOTO_GOTO, 128, CMP_NE, 3, PARAM_GPRM, 7); }},
      {"if GPRM & SPRM GoTo",
       [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_CMP_GOTO(GOTO_GOTO, 1, CMP_BC, 15, PARAM_SPRM, 20); }},
      {"if GPRM < 65535 GoTo",
       [](C_NVCommand& c, FlowNamer&) {
         // 65535 is the largest value the 16-bit compare operand holds.
         c.Set_CMD_CMP_GOTO(GOTO_GOTO, 9, CMP_LT, 0, PARAM_IMMEDIATE, 65535);
       }},
      {"Break", [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_GOTO(GOTO_BREAK, 0); }},
      {"if GPRM >= 300 Break",
       [](C_NVCommand& c, FlowNamer&) {
         c.Set_CMD_CMP_GOTO(GOTO_BREAK, 0, CMP_GE, 6, PARAM_IMMEDIATE, 300);
       }},
      {"Exit", [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); }},
      {"if GPRM > SPRM Exit",
       [](C_NVCommand& c, FlowNamer&) {
         c.Set_CMD_CMP_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE, CMP_GT, 2, PARAM_SPRM, 5);
       }},
      {"LinkPGCN", named([](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 1, 0); }, kTargetNamesPGCs, 1)},
      {"if GPRM <= GPRM LinkPGN",
       named([](C_NVCommand& c) { c.Set_CMD_CMP_LINK(LinkPGN, 1, 5, CMP_LE, 1, PARAM_GPRM, 14); },
             kTargetNamesPrograms, 1)},
      {"LinkCN", named([](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 1, 36); }, kTargetNamesCells, 1)},
      {"LinkPTT", named([](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 1, 1); }, kTargetNamesParts, 2),
       chapters},
      {"JumpTT", named([](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 0, 0, FP_DOM, MENUID_NONE); },
                       kTargetNamesAllTitles, 3)},
      {"if GPRM == GPRM JumpTT", named(
                                     [](C_NVCommand& c) {
                                       c.Set_CMD_CMP_JUMP(JUMP_TT, 0, 0, FP_DOM, MENUID_NONE, CMP_EQ, 8,
                                                          PARAM_GPRM, 9);
                                     },
                                     kTargetNamesAllTitles, 0)},
      {"JumpVTS_TT", named([](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 0, 0, FP_DOM, MENUID_NONE); },
                           kTargetNamesSetTitles, 1)},
      {"JumpVTS_PTT", named([](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 0, 0, FP_DOM, MENUID_NONE); },
                            kTargetNamesSetParts, 2)},
      {"JumpSS first play",
       [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_JUMP(JUMP_SS, 1, 0, FP_DOM, MENUID_NONE); }},
      {"JumpSS title menu",
       [](C_NVCommand& c, FlowNamer&) { c.Set_CMD_JUMP(JUMP_SS, 1, 0, VMGM_DOM_with_MenuID, MENUID_TITLE); }},
      {"JumpSS video manager PGC",
       [](C_NVCommand& c, FlowNamer& n) {
         // The name itself is not used: the lookup only marks the row as missing where the context
         // has no second manager PGC, the one that number 2 below refers to.
         n(kTargetNamesManagerPGCs, 1);
         c.Set_CMD_JUMP(JUMP_SS, 2, 0, VMGM_DOM_with_PGC, MENUID_NONE);
       }},
      {"if GPRM != SPRM JumpSS title menu",
       [](C_NVCommand& c, FlowNamer&) {
         c.Set_CMD_CMP_JUMP(JUMP_SS, 1, 0, VMGM_DOM_with_MenuID, MENUID_TITLE, CMP_NE, 1, PARAM_SPRM, 8);
       }},
      {"CallSS first play",
       [](C_NVCommand& c, FlowNamer& n) {
         // For a call the third argument is the resume cell. Cell 2 is the second name of the
         // list, hence index 1 for the second name below.
         c.Set_CMD_JUMP(CALL_SS, 0, 2, FP_DOM, MENUID_NONE);
         c.SetObj2Name(n(kTargetNamesCells, 1));
       }},
      {"CallSS title menu",
       [](C_NVCommand& c, FlowNamer& n) {
         c.Set_CMD_JUMP(CALL_SS, 0, 1, VMGM_DOM_with_MenuID, MENUID_TITLE);
         c.SetObj2Name(n(kTargetNamesCells, 0));
       }},
      {"if GPRM < GPRM CallSS video manager PGC",
       [](C_NVCommand& c, FlowNamer& n) {
         // Looked up for its effect on `missing` alone, as in the JumpSS row for a manager PGC.
         n(kTargetNamesManagerPGCs, 1);
         c.Set_CMD_CMP_JUMP(CALL_SS, 2, 1, VMGM_DOM_with_PGC, MENUID_NONE, CMP_LT, 12, PARAM_GPRM, 4);
         c.SetObj2Name(n(kTargetNamesCells, 0));
       }},
  };
  for (pgc_menuid_t menu : {MENUID_ROOT, MENUID_SUBPICTURE, MENUID_AUDIO, MENUID_ANGLE, MENUID_PTT}) {
    rows.push_back({"JumpSS title-set menu " + std::to_string(menu), [menu](C_NVCommand& c, FlowNamer& n) {
                      // A title-set menu can only reach menus of its own set, so the command has
                      // set 0 and the fixed word for the current set; from elsewhere the set is
                      // given by number and by name.
                      if (n.domain == kCmdDomainTitleSetMenu) {
                        // The current title set's menu: title set 0.
                        c.Set_CMD_JUMP(JUMP_SS, 2, 0, VTSM_DOM_with_MenuID, menu);
                        c.SetObjName(FlowJoin(u"Current-VTS", n(kTargetNamesSetTitles, 1)));
                      } else {
                        // The set's name is fetched first because it is needed twice, as the first
                        // half of the joined name and to list that set's titles.
                        const MString set = n(kTargetNamesTitleSets, 1);
                        // Here the second argument is the title and the third the title set, both
                        // number 2.
                        c.Set_CMD_JUMP(JUMP_SS, 2, 2, VTSM_DOM_with_MenuID, menu);
                        c.SetObjName(FlowJoin(set, n(kTargetNamesSetTitles, 1, set)));
                      }
                    }});
    rows.push_back({"CallSS title-set menu " + std::to_string(menu), [menu](C_NVCommand& c, FlowNamer& n) {
                      // A call keeps a resume cell where the jump has its title set, so the 2 is
                      // the second cell and its name goes into the second name.
                      c.Set_CMD_JUMP(CALL_SS, 0, 2, VTSM_DOM_with_MenuID, menu);
                      c.SetObj2Name(n(kTargetNamesCells, 1));
                    }});
  }
  // Every sub-instruction, with a button it may take.
  for (int32_t entry = 0; entry < CJumpSInsCmdForm::kEntryCount; ++entry) {
    const int32_t code = CJumpSInsCmdForm::CodeOfEntry(entry);
    // "Resume" only takes button 0 and "No Jump" never does, so these two get buttons they keep.
    // The others get three times their entry, for example 15 for entry 5, which stays within 36.
    const int32_t button = code == LINK_RSM ? 0 : code == LINK_NOLINK ? 3 : entry * 3;
    rows.push_back({"LinkSIns " + std::to_string(code),
                    [code, button](C_NVCommand& c, FlowNamer&) { c.Set_CMD_LINK(LinkSIns, code, button); }});
  }
  rows.push_back({"if GPRM > 7 LinkSIns", [](C_NVCommand& c, FlowNamer&) {
                    c.Set_CMD_CMP_LINK(LinkSIns, LINK_NEXTPGC, 2, CMP_GT, 10, PARAM_IMMEDIATE, 7);
                  }});

  // Counts the runs of each row, so that a row skipped everywhere is noticed at the end.
  std::vector<int32_t> ran(rows.size(), 0);
  for (int32_t domain :
       {kCmdDomainFirstPlay, kCmdDomainManagerMenu, kCmdDomainTitleSetMenu, kCmdDomainTitle}) {
    for (int32_t place : {kCmdPlacePre, kCmdPlacePost, kCmdPlaceCell, kCmdPlaceButton}) {
      for (size_t r = 0; r < rows.size(); ++r) {
        const SFlowRow& row = rows[r];
        SCOPED_TRACE(row.what + " in domain " + std::to_string(domain) + ", place " + std::to_string(place));
        // Comes before make, since the names a row asks for depend on the context set here.
        Use(domain, place, row.titleSource);
        FlowNamer namer{&context, domain};
        C_NVCommand made;
        row.make(made, namer);
        // The context has no such destination, so the command would name something that does not
        // exist.
        if (namer.missing) continue;
        SCommandKindRoute route;
        ASSERT_TRUE(FindCommandKindRoute(made, route));
        const SCommandKindAvailability offered =
            EvaluateCommandKinds(domain, place, context.IsSourcePlayable());
        // The second test compares jump with call: a CallSS in a menu domain, for example, would
        // be stored there as a JumpSS, and its bytes could not come back the same.
        if (!offered.kinds[route.kind] || StoreRouteOfKind(route.kind, domain).call != route.call) continue;
        // A loaded target or sub-instruction the user could not choose here
        // goes back as it came too.
        view->LoadCommand(cmdviewtest::ReadBack(made));
        const C_NVCommand stored = Stored();
        EXPECT_EQ(Bytes(stored), Bytes(made));
        EXPECT_EQ(stored.GetObjName().ToUtf8(), made.GetObjName().ToUtf8());
        EXPECT_EQ(stored.GetObj2Name().ToUtf8(), made.GetObj2Name().ToUtf8());
        // The list line is the stored command's text.
        EXPECT_EQ(recorder.Last(), C_NVCommand(stored).ConvertToStr().ToUtf8());
        ++ran[r];
      }
    }
  }
  // Without this check a row that no domain and place offers would pass without ever being tested.
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_GT(ran[r], 0) << rows[r].what << " ran nowhere";
}

TEST_F(CmdFlowForms, GotoKeepsItsLineBetweenOneAnd128) {
  Use(kCmdDomainTitle, kCmdPlacePre);
  Choose(kKindGoto);
  MTextField* line = view->GetGotoForm()->GetLineField();
  EXPECT_EQ(ControlIdOf(line), CGotoCmdForm::kLineId);
  EXPECT_EQ(line->GetText().ToUtf8(), "1");
  const struct {
    const char* typed;
    int line;
    const char* shown;
  } cases[] = {{"", 1, "1"},        {"0", 1, "1"},       {"abc", 1, "1"},
               {"500", 128, "128"}, {"128", 128, "128"}, {"37", 37, "37"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    line->SetText(FromQString(QString::fromUtf8(c.typed)));
    // Starts from an operation the form does not store, so the check fails if nothing is read
    // back.
    nv_goto_op_t op = GOTO_NOP;
    int stored = 0;
    Stored().Get_CMD_GOTO(&op, &stored);
    EXPECT_EQ(op, GOTO_GOTO);
    EXPECT_EQ(stored, c.line);
    // The field itself is corrected too: after "500" it shows 128, the number that was stored.
    EXPECT_EQ(line->GetText().ToUtf8(), c.shown);
  }
  // The finished edit rewrites the list line.
  line->SetText(u"12");
  // Setting the text from code does not end an edit as leaving the field does, so the signal is
  // sent by hand.
  emit line->editingFinished();
  C_NVCommand twelve;
  twelve.Set_CMD_GOTO(GOTO_GOTO, 12);
  EXPECT_EQ(recorder.Last(), twelve.ConvertToStr().ToUtf8());
}

TEST_F(CmdFlowForms, ALinkWithoutADestinationIsNamelessAndNumberedOne) {
  // The chapters source gives the part-of-title kinds something to list.
  Use(kCmdDomainTitle, kCmdPlaceButton, chapters);
  for (int32_t kind : {kKindJumpPGC, kKindJumpProgram, kKindJumpCell, kKindJumpPartOfTitle, kKindJumpTitle,
                       kKindJumpPartOfTitleInVTS}) {
    SCOPED_TRACE(kind);
    Choose(kind);
    MScrollList* list = view->GetLinkForm()->GetList();
    // The list must have entries, or clearing its selection would prove nothing.
    ASSERT_GT(list->count(), 0);
    list->SetSelection(-1);
    C_NVCommand command;
    // The command starts with a name so that the check below shows it was cleared, not merely
    // never set.
    command.SetObjName(u"left over");
    view->StoreCommand(command);
    EXPECT_TRUE(command.GetObjName().IsEmpty());
    nv_cmdID_t type = CMD_NONE;
    command.GetCommandType(&type, nullptr);
    // Only the link kinds hold a number that can be read this way; for the title jumps the check
    // of the empty name has to do.
    if (type == CMD_LINK) {
      int number = 0;
      command.Get_CMD_LINK(nullptr, &number, nullptr);
      EXPECT_EQ(number, 1);
    }
  }
  // A command of another kind forgets the name it had.
  C_NVCommand named;
  named.Set_CMD_LINK(LinkPGCN, 1, 0);
  named.SetObjName(Name(kTargetNamesPGCs, 0));
  view->LoadCommand(named);
  Choose(kKindExit);
  // Stores into the same object that was loaded, name included. Exit has no destination, so the
  // old PGC name must not stay behind.
  view->StoreCommand(named);
  EXPECT_TRUE(named.GetObjName().IsEmpty());
  EXPECT_EQ(named.ConvertToStr().ToUtf8(), "Exit");
}

TEST_F(CmdFlowForms, SubInstructionsFollowThePlaceAndTheButtonRule) {
  CJumpSInsCmdForm* form = view->GetJumpSInsForm();
  MOptionMenu* subs = form->GetSubInstructionMenu();
  MOptionMenu* buttons = form->GetButtonMenu();
  EXPECT_EQ(ControlIdOf(subs), CJumpSInsCmdForm::kSubInstructionMenuId);
  EXPECT_EQ(ControlIdOf(buttons), CJumpSInsCmdForm::kButtonMenuId);
  ASSERT_EQ(subs->count(), CJumpSInsCmdForm::kEntryCount);
  EXPECT_EQ(subs->itemText(0), QStringLiteral("No Jump"));
  EXPECT_EQ(subs->itemText(11), QStringLiteral("Post Command of Current PGC"));
  EXPECT_EQ(subs->itemText(12), QStringLiteral("Resume"));
  // Button 0, for none, and the buttons 1 to 36.
  ASSERT_EQ(buttons->count(), 37);

  // Pre- and post-commands offer "Resume" alone, and in a title nothing.
  const std::set<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::set<int32_t> allButResume = all;
  allButResume.erase(CJumpSInsCmdForm::kEntryResume);
  // `offered` is the set of enabled entries and `chosen` the one selected once the context
  // changes. In a title's pre-commands nothing is enabled, yet "Resume" is still the selected
  // entry.
  const struct {
    int32_t domain;
    int32_t place;
    std::set<int32_t> offered;
    int32_t chosen;
  } places[] = {
      {kCmdDomainManagerMenu, kCmdPlacePre, {CJumpSInsCmdForm::kEntryResume}, CJumpSInsCmdForm::kEntryResume},
      {kCmdDomainTitleSetMenu,
       kCmdPlacePost,
       {CJumpSInsCmdForm::kEntryResume},
       CJumpSInsCmdForm::kEntryResume},
      {kCmdDomainTitle, kCmdPlacePre, {}, CJumpSInsCmdForm::kEntryResume},
      {kCmdDomainTitleSetMenu, kCmdPlaceButton, all, CJumpSInsCmdForm::kEntryNoJump},
      {kCmdDomainTitle, kCmdPlaceCell, allButResume, CJumpSInsCmdForm::kEntryNoJump},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(std::to_string(p.domain) + "/" + std::to_string(p.place));
    // Changing the context alone must bring the menus up to date, without the kind being chosen
    // again.
    Use(p.domain, p.place);
    EXPECT_EQ(EnabledEntries(subs), p.offered);
    EXPECT_EQ(subs->GetSelection(), p.chosen);
  }

  // "No Jump" never writes button 0, "Resume" always does; the others
  // take any button.
  Use(kCmdDomainTitleSetMenu, kCmdPlaceButton);
  Choose(kKindJumpSubInstruction);
  EXPECT_EQ(buttons->GetSelection(), 1);  // moved off button 0 by default
  std::set<int32_t> oneTo36;
  for (int32_t b = 1; b <= 36; ++b) oneTo36.insert(b);
  EXPECT_EQ(EnabledEntries(buttons), oneTo36);
  Pick(buttons, 0);  // a disabled button gives way to the next
  // Reads the stored word afresh at each call and gives the sub-instruction and the button; both
  // start at -1, which neither can be.
  const auto written = [&] {
    int code = -1, button = -1;
    Stored().Get_CMD_LINK(nullptr, &code, &button);
    return std::make_pair(code, button);
  };
  EXPECT_EQ(written(), std::make_pair(int(LINK_NOLINK), 1));
  // A button other than 0, so that the change to "Resume" has something to take away.
  Pick(buttons, 7);
  Pick(subs, CJumpSInsCmdForm::kEntryResume);
  EXPECT_EQ(EnabledEntries(buttons), std::set<int32_t>{0});
  EXPECT_EQ(written(), std::make_pair(int(LINK_RSM), 0));
  Pick(buttons, 9);  // disabled: no button follows that may be chosen
  EXPECT_EQ(written(), std::make_pair(int(LINK_RSM), 0));
  Pick(subs, 5);  // "Next Program"
  EXPECT_EQ(EnabledEntries(buttons).size(), size_t(37));
  // Button 0 was refused under "No Jump" but is allowed here, so the pick must stay at 0.
  Pick(buttons, 0);
  EXPECT_EQ(written(), std::make_pair(int(LINK_NEXTPG), 0));
  EXPECT_EQ(recorder.Last(), Stored().ConvertToStr().ToUtf8());

  // Loaded buttons obey the same rule.
  const struct {
    int code;
    int button;
    int stored;
  } loads[] = {{LINK_NOLINK, 0, 1}, {LINK_NOLINK, 20, 20}, {LINK_RSM, 5, 0}, {LINK_PREVC, 0, 0}};
  // A loaded command is corrected just like a picked one: "No Jump" with button 0 becomes button 1
  // while its button 20 stays, and "Resume" with button 5 goes back to 0.
  for (const auto& l : loads) {
    SCOPED_TRACE(l.code);
    C_NVCommand command;
    command.Set_CMD_LINK(LinkSIns, l.code, l.button);
    view->LoadCommand(command);
    int button = -1;
    Stored().Get_CMD_LINK(nullptr, nullptr, &button);
    EXPECT_EQ(button, l.stored);
  }
}

TEST_F(CmdFlowForms, SystemSpaceListsFollowTheTargetAndTheDomain) {
  CJumpSSCmdForm* form = view->GetJumpSSForm();
  EXPECT_EQ(ControlIdOf(form->GetFirstList()), CJumpSSCmdForm::kFirstListId);
  EXPECT_EQ(ControlIdOf(form->GetSecondList()), CJumpSSCmdForm::kSecondListId);
  EXPECT_EQ(form->GetFirstList()->geometry(), QRect(10, 60, 100, 100));
  EXPECT_EQ(form->GetSecondList()->geometry(), QRect(150, 60, 100, 100));
  // Joins the lines of a list into one text, each closed by a semicolon, so that an emptied list
  // gives an empty text.
  const auto lines = [](const MScrollList* list) {
    std::string all;
    for (int32_t i = 0; i < list->count(); ++i) all += list->item(i)->text().toStdString() + ";";
    return all;
  };
  // Joins the context's names in the same form as `lines`, so that a list can be compared with its
  // source in one step.
  const auto names = [&](int32_t kind, const MString& text = MString()) {
    MStringList found;
    context.FillNames(kind, text, found);
    std::string all;
    for (int32_t i = 0; i < found.GetSize(); ++i) all += found.GetAt(i)->ToUtf8() + ";";
    return all;
  };
  const std::string none = "(disabled)";
  // One row for each target and domain, with the labels the two lists must have and the kind of
  // names they must hold.
  const struct {
    int32_t domain;
    int32_t target;
    const char* firstLabel;  // nullptr: label and list disabled
    int32_t firstKind;       // -1: emptied, -2: left as it was
    const char* secondLabel;
    int32_t secondKind;
  } cases[] = {
      {kCmdDomainTitle, kSystemSpaceFirstPlay, "Cell for Resume", kTargetNamesCells, nullptr, -2},
      {kCmdDomainTitle, kSystemSpaceAngleMenu, "Cell for Resume", kTargetNamesCells, nullptr, -2},
      {kCmdDomainTitle, kSystemSpaceManagerPGC, "Cell for Resume", kTargetNamesCells, "PGC in Video Manager",
       kTargetNamesManagerPGCs},
      {kCmdDomainTitleSetMenu, kSystemSpaceTitleMenu, nullptr, -1, nullptr, -2},
      {kCmdDomainTitleSetMenu, kSystemSpaceRootMenu, nullptr, -2, "Title in the VTS", kTargetNamesSetTitles},
      {kCmdDomainTitleSetMenu, kSystemSpaceManagerPGC, "PGC in Video Manager", kTargetNamesManagerPGCs,
       nullptr, -2},
      {kCmdDomainManagerMenu, kSystemSpaceFirstPlay, nullptr, -1, nullptr, -2},
      {kCmdDomainManagerMenu, kSystemSpaceAudioMenu, "Video Title Set", kTargetNamesTitleSets,
       "Title in the VTS", kTargetNamesSetTitles},
      {kCmdDomainFirstPlay, kSystemSpacePartOfTitleMenu, "Video Title Set", kTargetNamesTitleSets,
       "Title in the VTS", kTargetNamesSetTitles},
      {kCmdDomainFirstPlay, kSystemSpaceManagerPGC, "PGC in Video Manager", kTargetNamesManagerPGCs, nullptr,
       -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.domain) + "/" + std::to_string(c.target));
    Use(c.domain, kCmdPlaceButton);
    Choose(kKindJumpSystemSpace);
    // Taken after the kind is chosen and before the target changes, because a list marked -2 must
    // still hold exactly these lines.
    const std::string firstBefore = lines(form->GetFirstList());
    const std::string secondBefore = lines(form->GetSecondList());
    // Some targets are no choice in the domain but come with a loaded
    // command.
    form->GetTargetMenu()->SetSelection(c.target);
    // The target was set directly instead of being picked like a user's choice, so the lists are
    // filled by an explicit call.
    form->FillLists();
    EXPECT_EQ(form->GetFirstLabel()->isEnabled(), c.firstLabel != nullptr);
    EXPECT_EQ(form->GetFirstList()->isEnabled(), c.firstLabel != nullptr);
    EXPECT_EQ(form->GetSecondLabel()->isEnabled(), c.secondLabel != nullptr);
    EXPECT_EQ(form->GetSecondList()->isEnabled(), c.secondLabel != nullptr);
    if (c.firstLabel) {
      EXPECT_EQ(form->GetFirstLabel()->text().toStdString(), c.firstLabel);
    }
    if (c.secondLabel) {
      EXPECT_EQ(form->GetSecondLabel()->text().toStdString(), c.secondLabel);
    }
    const std::string first = lines(form->GetFirstList());
    EXPECT_EQ(first, c.firstKind == -1 ? "" : c.firstKind == -2 ? firstBefore : names(c.firstKind));
    // When the first list holds title sets, the second depends on the set selected in it, so the
    // expected titles are asked for with that set's name.
    MString set;
    if (c.firstKind == kTargetNamesTitleSets) form->GetFirstList()->GetSelectedText(set);
    EXPECT_EQ(lines(form->GetSecondList()), c.secondKind == -2 ? secondBefore : names(c.secondKind, set));
  }

  // Choosing another title set lists its titles.
  Use(kCmdDomainManagerMenu, kCmdPlaceButton);
  Choose(kKindJumpSystemSpace);
  EXPECT_EQ(form->GetTargetMenu()->GetSelection(), kSystemSpaceRootMenu);
  EXPECT_EQ(form->GetFirstList()->GetSelection(), 0);
  EXPECT_EQ(lines(form->GetSecondList()), names(kTargetNamesSetTitles, Name(kTargetNamesTitleSets, 0)));
  // Choosing a title set must also rewrite the command's line in the list, which shows as more
  // recorded lines than before.
  const size_t before = recorder.lines.size();
  form->GetFirstList()->setCurrentRow(1);
  EXPECT_EQ(lines(form->GetSecondList()), names(kTargetNamesSetTitles, Name(kTargetNamesTitleSets, 1)));
  EXPECT_GT(recorder.lines.size(), before);
  // The target is picked before the title because it refills the lists. The title set chosen
  // earlier, row 1, must survive that change.
  const C_NVCommand audio = [&] {
    Pick(form->GetTargetMenu(), kSystemSpaceAudioMenu);
    form->GetSecondList()->setCurrentRow(1);
    return Stored();
  }();
  int number = 0, second = 0;
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menu = MENUID_NONE;
  audio.Get_CMD_JUMP(nullptr, &number, &second, &domain, &menu);
  // The first number is the title and the second the title set: row 1 in both lists gives 2 and 2.
  EXPECT_EQ(std::make_tuple(number, second, domain, menu),
            std::make_tuple(2, 2, VTSM_DOM_with_MenuID, MENUID_AUDIO));
  EXPECT_EQ(audio.GetObjName(), FlowJoin(Name(kTargetNamesTitleSets, 1),
                                         Name(kTargetNamesSetTitles, 1, Name(kTargetNamesTitleSets, 1))));

  // From a title-set menu the title-set menus are the current set's: title
  // set 0 and "Current-VTS".
  Use(kCmdDomainTitleSetMenu, kCmdPlaceButton);
  Choose(kKindJumpSystemSpace);
  EXPECT_EQ(form->GetTargetMenu()->GetSelection(), kSystemSpaceTitleMenu);
  C_NVCommand here;
  // Loaded with title 1, because the form starts on the title menu in this domain. Choosing row 1
  // then changes only the title, to 2, and the set stays 0.
  here.Set_CMD_JUMP(JUMP_SS, 1, 0, VTSM_DOM_with_MenuID, MENUID_ROOT);
  view->LoadCommand(here);
  form->GetSecondList()->setCurrentRow(1);
  const C_NVCommand current = Stored();
  current.Get_CMD_JUMP(nullptr, &number, &second, &domain, &menu);
  EXPECT_EQ(std::make_tuple(number, second, domain, menu),
            std::make_tuple(2, 0, VTSM_DOM_with_MenuID, MENUID_ROOT));
  EXPECT_EQ(current.GetObjName(), FlowJoin(u"Current-VTS", Name(kTargetNamesSetTitles, 1)));
  EXPECT_EQ(recorder.Last(), C_NVCommand(current).ConvertToStr().ToUtf8());
}

TEST_F(CmdFlowForms, CallSSFindsItsResumeCellByName) {
  Use(kCmdDomainTitle, kCmdPlaceCell);
  Choose(kKindJumpSystemSpace);
  CJumpSSCmdForm* form = view->GetJumpSSForm();
  Pick(form->GetTargetMenu(), kSystemSpaceFirstPlay);
  form->GetFirstList()->setCurrentRow(1);
  const C_NVCommand call = Stored();
  // All five start at values the call must not have, so each check also shows that the value was
  // really read.
  int number = -1, second = -1;
  nv_jump_op_t op = JUMP_EXIT;
  nv_jumpss_domain_t domain = VMGM_DOM_with_PGC;
  pgc_menuid_t menu = MENUID_PTT;
  call.Get_CMD_JUMP(&op, &number, &second, &domain, &menu);
  EXPECT_EQ(op, CALL_SS);
  EXPECT_EQ(domain, FP_DOM);
  EXPECT_EQ(menu, MENUID_NONE);
  const MString cell = Name(kTargetNamesCells, 1);
  EXPECT_EQ(call.GetObj2Name(), cell);
  int32_t byName = -1;
  // Asks the context for the number behind the stored name. The name at index 1 must give cell 2,
  // the same number the word holds.
  context.GetNumberOfName(1, cell, byName);
  EXPECT_EQ(byName, 2);
  EXPECT_EQ(second, byName);
  // Without a resume cell the title resumes where it left (cell 0).
  form->GetFirstList()->SetSelection(-1);
  Stored().Get_CMD_JUMP(nullptr, nullptr, &second, nullptr, nullptr);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(Stored().GetObj2Name().IsEmpty());
}

TEST_F(CmdFlowForms, CompareOffersImmediateWhereTheCommandCanHoldIt) {
  CCompareCmdForm* compare = view->GetCompareForm();
  // Its controls and defaults.
  const struct {
    QWidget* control;
    int32_t id;
    QPoint at;
  } controls[] = {
      {compare->GetOperandGroup().GetButton(0), 11000, {75, 8}},
      {compare->GetLeftMenu(), 11003, {10, 37}},
      {compare->GetOperatorMenu(), 11004, {90, 37}},
      {compare->GetRightMenu(), 11005, {170, 37}},
      {compare->GetSPRMMenu(), 11006, {170, 37}},
      {compare->GetNumberField(), 11007, {170, 35}},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(ControlIdOf(c.control), c.id);
    EXPECT_EQ(c.control->pos(), c.at) << c.id;
  }
  EXPECT_EQ(ControlIdOf(compare->GetOperandGroup().GetButton(2)), 11002);
  EXPECT_EQ(compare->GetOperandGroup().GetButton(2)->text(), QStringLiteral("Immediate"));
  EXPECT_EQ(compare->GetLeftMenu()->itemText(15), QStringLiteral("GPRM15"));
  // The system registers 0 to 20, while the left menu goes up to GPRM15.
  EXPECT_EQ(compare->GetSPRMMenu()->count(), 21);
  EXPECT_EQ(compare->GetSPRMMenu()->itemText(20), QStringLiteral("SPRM20"));
  EXPECT_EQ(compare->GetOperatorMenu()->itemText(0), QStringLiteral("&"));
  EXPECT_EQ(compare->GetOperatorMenu()->GetSelection(), 1);  // "=="
  EXPECT_EQ(compare->GetRightMenu()->GetSelection(), 1);
  EXPECT_EQ(compare->GetOperandKind(), CCompareCmdForm::kOperandGPRM);
  EXPECT_TRUE(compare->GetSPRMMenu()->isHidden());
  EXPECT_TRUE(compare->GetNumberField()->isHidden());

  // Which kinds let the compare hold an immediate value: the GoTo and link
  // families compare with a 16-bit value, jumps compare two registers
  // (Exit among them).
  Use(kCmdDomainTitleSetMenu, kCmdPlaceCell);
  const struct {
    int32_t kind;
    bool immediate;
  } kinds[] = {{kKindBreak, true},
               {kKindExit, false},
               {kKindJumpPGC, true},
               {kKindJumpCell, true},
               {kKindJumpTitle, false},
               {kKindJumpPartOfTitleInVTS, false},
               {kKindJumpSubInstruction, true},
               {kKindJumpSystemSpace, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Choose(k.kind);
    CCmdForm* form = view->GetForm(CommandKindForm(k.kind));
    // A form can still be ticked from before, and clicking then would untick it and hide the
    // compare form.
    if (!form->IsCompareChecked()) form->GetCompareBox()->click();
    EXPECT_FALSE(compare->isHidden());
    // The compare form moves to sit right under whichever form is shown, so its place is checked
    // for each kind.
    EXPECT_TRUE(Below(form, compare));
    EXPECT_EQ(compare->IsImmediateEnabled(), k.immediate);
  }
  // An immediate value chosen under Break turns into a register where the
  // command cannot hold it.
  Choose(kKindBreak);
  compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
  EXPECT_FALSE(compare->GetNumberField()->isHidden());
  EXPECT_TRUE(compare->GetRightMenu()->isHidden());
  // Changing the kind must turn the operand into a register at once, both in the controls and in
  // the word read back below.
  Choose(kKindExit);
  EXPECT_EQ(compare->GetOperandKind(), CCompareCmdForm::kOperandGPRM);
  EXPECT_FALSE(compare->GetRightMenu()->isHidden());
  nv_cmp_op_t op = CMP_NONE;
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  Stored().Get_Compare(&op, nullptr, &type, nullptr);
  EXPECT_EQ(type, PARAM_GPRM);

  // The values the compare form writes, clamped where typed.
  Use(kCmdDomainTitle, kCmdPlacePre);
  Choose(kKindGoto);
  view->GetGotoForm()->GetCompareBox()->click();
  Pick(compare->GetLeftMenu(), 9);
  Pick(compare->GetOperatorMenu(), 6);  // "<"
  compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
  // More than 16 bits can hold, so both the stored value and the field must come back as 65535.
  compare->GetNumberField()->SetText(u"70000");
  int left = -1, value = -1;
  Stored().Get_Compare(&op, &left, &type, &value);
  EXPECT_EQ(std::make_tuple(op, left, type, value), std::make_tuple(CMP_LT, 9, PARAM_IMMEDIATE, 65535));
  EXPECT_EQ(compare->GetNumberField()->GetText().ToUtf8(), "65535");
  compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandSPRM)->click();
  Pick(compare->GetSPRMMenu(), 17);
  Stored().Get_Compare(&op, &left, &type, &value);
  EXPECT_EQ(std::make_tuple(type, value), std::make_tuple(PARAM_SPRM, 17));
  EXPECT_EQ(recorder.Last(), Stored().ConvertToStr().ToUtf8());
  // Unchecked, nothing is compared.
  view->GetGotoForm()->GetCompareBox()->click();
  // Unticking hides the compare form and leaves a plain GoTo, not a compare that is ignored.
  EXPECT_TRUE(compare->isHidden());
  nv_cmdID_t kind = CMD_NONE;
  Stored().GetCommandType(&kind, nullptr);
  EXPECT_EQ(kind, CMD_GOTO);
}

TEST_F(CmdFlowForms, AType3CommandHoldsOneImmediateValue) {
  Use(kCmdDomainTitleSetMenu, kCmdPlaceButton);
  CCompareCmdForm* compare = view->GetCompareForm();
  CSetGPRMCmdForm* set = view->GetSetGPRMForm();
  MOptionMenu* types = view->GetType3Form()->GetTypeMenu();
  MToggleButton* immediate = compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate);
  // "Set Compare" has room for a value in both parts, so the set operand stays. The other two
  // types share one value, so choosing it for the compare turns the set operand into a register.
  const struct {
    int32_t type;
    int32_t setOperand;  // after the compare chose "Immediate"
  } cases[] = {{CType3CmdForm::kSetCompareLinkSIns, CSetGPRMCmdForm::kOperandImmediate},
               {CType3CmdForm::kCompareAndSetLinkSIns, CSetGPRMCmdForm::kOperandGPRM},
               {CType3CmdForm::kCompareSetAndLinkSIns, CSetGPRMCmdForm::kOperandGPRM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Choose(kKindType3);
    Pick(types, c.type);
    EXPECT_TRUE(compare->IsImmediateEnabled());
    // The set part takes the value first and the compare is put back to a register, so that the
    // click below is a real change; clicking a radio button already chosen would do nothing.
    set->SetOperandKind(CSetGPRMCmdForm::kOperandImmediate);
    compare->SetOperandKind(CCompareCmdForm::kOperandGPRM);
    immediate->click();
    EXPECT_EQ(compare->GetOperandKind(), CCompareCmdForm::kOperandImmediate);
    EXPECT_EQ(set->GetOperandKind(), c.setOperand);
  }
  // Outside Type 3 the choice frees every left register.
  Use(kCmdDomainTitle, kCmdPlacePre);
  Choose(kKindGoto);
  view->GetGotoForm()->GetCompareBox()->click();
  // Disables a left register by hand so that the click has something to free.
  compare->GetLeftMenu()->EnableItem(4, false);
  immediate->click();
  EXPECT_TRUE(compare->GetLeftMenu()->IsItemEnabled(4));
}

TEST_F(CmdFlowForms, TheLinkPartOfSetCommandsGoesBackWhole) {
  // Each row pairs a set command with a link: what the link holds, the name it carries, and the
  // link-part entry that must be selected after loading.
  const struct {
    const char* what;
    std::function<void(C_NVCommand&)> setPart;
    nv_link_op_t op;
    int value;
    int button;
    int32_t nameKind;  // -1: none
    int32_t nameIndex;
    int32_t entry;  // the link-part menu's
  } rows[] = {
      {"SetHL_BTNN; LinkPGCN", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 2); }, LinkPGCN, 1,
       0, kTargetNamesPGCs, 0, kSubLinkPGC},
      {"SetHL_BTNN; LinkPGN", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_GPRM, 4); }, LinkPGN, 1, 4,
       kTargetNamesPrograms, 2, kSubLinkProgram},
      {"SetNVTMR; LinkCN", [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 30, 1); }, LinkCN, 1, 9,
       kTargetNamesCells, 2, kSubLinkCell},
      {"SetAMXMD; LinkPTT", [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_GPRM, 3, 0, 0, 0, 0, 0); }, LinkPTT,
       1, 2, kTargetNamesParts, 1, kSubLinkPartOfTitle},
      {"SetGPRMMD; LinkSIns", [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 5, 1, 3); }, LinkSIns,
       LINK_NEXTC, 6, -1, 0, kSubLinkSubInstruction},
      {"Add; LinkCN", [](C_NVCommand& c) { c.Set_CMD_SET(SET_ADD, 1, PARAM_IMMEDIATE, 2); }, LinkCN, 1, 3,
       kTargetNamesCells, 2, kSubLinkCell},
      {"Mov; LinkSIns", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 7, PARAM_SPRM, 4); }, LinkSIns,
       LINK_PREVPGC, 0, -1, 0, kSubLinkSubInstruction},
  };
  Use(kCmdDomainTitle, kCmdPlaceButton, chapters);
  CSubLinkMenuForm* part = view->GetSubLinkForm();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    C_NVCommand made;
    row.setPart(made);
    // The link is laid over the set command made above and must leave that part alone; together
    // they make one 8-byte word.
    made.Set_CMD_LINK(row.op, row.value, row.button);
    if (row.nameKind >= 0) made.SetObjName(Name(row.nameKind, row.nameIndex));
    view->LoadCommand(cmdviewtest::ReadBack(made));
    EXPECT_FALSE(part->isHidden());
    EXPECT_EQ(part->GetMenu()->GetSelection(), row.entry);
    // A sub-instruction has a form of its own, and the other four link kinds share the link form.
    // The casts give both branches one type.
    CCmdForm* shown = row.entry == kSubLinkSubInstruction ? static_cast<CCmdForm*>(view->GetJumpSInsForm())
                                                          : static_cast<CCmdForm*>(view->GetLinkForm());
    EXPECT_FALSE(shown->isHidden());
    EXPECT_TRUE(Below(part, shown));
    // The link form brings its own compare box, which must stay hidden while it serves as the link
    // part of a set command.
    EXPECT_TRUE(shown->GetCompareBox()->isHidden());
    // The set part stays the set form's: the link part goes onto it.
    C_NVCommand stored;
    // Starts from the set part alone, so the bytes match only if the link-part form adds the whole
    // link and changes nothing else.
    row.setPart(stored);
    part->StoreCommand(stored);
    EXPECT_EQ(Bytes(stored), Bytes(made));
    EXPECT_EQ(stored.GetObjName().ToUtf8(), made.GetObjName().ToUtf8());
  }
}

// Pictures of the forms for a look (QM_GRAB_DIR names their folder).
TEST_F(CmdFlowForms, GrabsTheForms) {
  // Each shot gives the domain, the place, the steps that bring the form into view, and a name for
  // the picture. Nothing is compared here; the pictures are for looking at.
  GrabShots({
      {kCmdDomainTitle, kCmdPlacePre,
       [&] {
         Choose(kKindGoto);
         view->GetGotoForm()->GetLineField()->SetText(u"12");
         view->GetGotoForm()->GetCompareBox()->click();
         view->GetCompareForm()->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
         view->GetCompareForm()->GetNumberField()->SetText(u"300");
       },
       "cmded2-goto-compare"},
      {kCmdDomainTitleSetMenu, kCmdPlaceCell,
       [&] {
         Choose(kKindExit);
         // Shows the compare form under a jump, where the immediate operand cannot be chosen.
         view->GetBreakForm()->GetCompareBox()->click();
       },
       "cmded2-exit-compare"},
      {kCmdDomainTitleSetMenu, kCmdPlaceButton,
       [&] {
         Choose(kKindJumpSubInstruction);
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), 5);
         Pick(view->GetJumpSInsForm()->GetButtonMenu(), 4);
       },
       "cmded2-sub-instruction"},
      {kCmdDomainManagerMenu, kCmdPlaceButton,
       [&] {
         Choose(kKindJumpSystemSpace);
         Pick(view->GetJumpSSForm()->GetTargetMenu(), kSystemSpaceAudioMenu);
         view->GetJumpSSForm()->GetFirstList()->setCurrentRow(1);
       },
       "cmded2-jumpss-menus"},
      {kCmdDomainTitle, kCmdPlaceCell,
       [&] {
         Choose(kKindJumpSystemSpace);
         // From a title this target fills both lists, the resume cells on the left and the
         // manager's PGCs on the right.
         Pick(view->GetJumpSSForm()->GetTargetMenu(), kSystemSpaceManagerPGC);
         view->GetJumpSSForm()->GetCompareBox()->click();
       },
       "cmded2-callss-compare"},
      {kCmdDomainTitle, kCmdPlaceButton,
       [&] {
         Choose(kKindSetHighlight);
         view->GetSetHighlightForm()->GetLinkBox()->click();
         // The link part then shows the sub-instruction form under its own menu instead of the
         // link form.
         Pick(view->GetSubLinkForm()->GetMenu(), kSubLinkSubInstruction);
       },
       "cmded2-link-part-sub-instruction"},
  });
}

}  // namespace
