// The set-command forms of the single command view on the offscreen
// platform, over the data model's command-target project: every command
// they edit loaded from its 8 bytes and stored back unchanged, with its
// names; the rules between their controls (stream boxes, operand kinds,
// operations, the Type 3 registers, the compare and link boxes); their
// controls' places and ids; and pictures of the forms.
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

// Tests that drive the single command view the way a user would and judge it by the command it
// stores. A test sets the domain and place with Use, shows a form with Choose or loads a finished
// command, then clicks boxes and picks menu entries. Stored() gives the resulting command, whose
// fields are read back with the Get_ calls and whose text is compared with the last line in
// recorder. The controls keep their state from step to step inside a test, so the order of the
// clicks matters.
class CmdSetForms : public cmdviewtest::SingleViewTest {
 protected:
  // The kind starts as CMD_NONE, so a GetCommandType that wrote nothing would show up as that kind
  // and not as a random number.
  static nv_cmdID_t KindOf(const C_NVCommand& command) {
    nv_cmdID_t kind = CMD_NONE;
    command.GetCommandType(&kind, nullptr);
    return kind;
  }
};

// One command of the round trip. The domain and place must be ones where the command's kind is
// offered, because the loop asserts this before it loads the command; the defaults are a cell
// command of a title.
struct SSetRow {
  std::string what;
  // Writes the command into a fresh C_NVCommand. The test comes along as the second argument
  // because object names and their numbers have to be looked up in its context.
  std::function<void(C_NVCommand&, CmdSetForms&)> make;
  int32_t domain = kCmdDomainTitle;
  int32_t place = kCmdPlaceCell;
  // What the forms show after loading; empty: nothing more to look at.
  std::function<void(CSingleCmdView*)> shows = nullptr;
};

// A Type 3 command as its parts are written: kind, set, compare, link.
void SetType3(C_NVCommand& c, nv_cmdID_t kind, nv_set_op_t op, int target, nv_cmd_param_t type, int value,
              nv_cmp_op_t cmp, int left, nv_cmd_param_t cmpType, int cmpValue, int sub, int button) {
  // The command starts as a NOP and takes its kind before the set, compare and link parts are
  // written one after the other.
  c.Set_CMD_NOP();
  c.Set_CommandID(kind);
  c.Set_CMD_SET_SUB(op, target, type, value);
  c.Set_Compare(cmp, left, cmpType, cmpValue);
  // The operation is LinkSIns for all Type 3 kinds; sub picks the sub-instruction, such as
  // LINK_NEXTPGC, and button goes with it, 0 in the rows that choose none.
  c.Set_CMD_LINK(LinkSIns, sub, button);
}

TEST_F(CmdSetForms, EverySetCommandGoesBackAsItCame) {
  // Makes a row's maker for a set command followed by a link to a named object. The inner lambda
  // copies what it captures: the table keeps it long after this call has returned, when references
  // to the parameters would dangle.
  const auto linked = [](std::function<void(C_NVCommand&)> set, nv_link_op_t op, int button, int32_t names,
                         int32_t index) {
    return [=](C_NVCommand& c, CmdSetForms& t) {
      set(c);
      // The link's number is 1 whichever name index the row gives. Number and button are checked
      // through the bytes, the name by a comparison of its own.
      c.Set_CMD_LINK(op, 1, button);
      c.SetObjName(t.Name(names, index));
    };
  };
  // Fits a setter that needs no names to the two arguments of SSetRow::make by dropping the
  // second.
  const auto plain = [](std::function<void(C_NVCommand&)> set) {
    return [set](C_NVCommand& c, CmdSetForms&) { set(c); };
  };
  // Between them the rows take every operand kind, the plain, compared and linked shapes, and
  // values at the ends of their ranges, such as register 15, value 65535 and button 36.
  const std::vector<SSetRow> rows = {
      // SetSTN.
      {"SetSTN of every stream", plain([](C_NVCommand& c) {
         // After the operand kind the arguments run audio, sub-picture, angle, each led by whether
         // it is assigned; the sub-picture has its display flag before its stream. Here that is
         // audio 7, sub-picture 31 displayed and angle 9, the highest that DVD-Video has.
         c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 7, PARAM_ASSIGN, 1, 31, PARAM_ASSIGN, 9);
       })},
      {"SetSTN of the dummy sub-picture stream, not shown", plain([](C_NVCommand& c) {
         // Display flag 0 and stream 63, with audio and angle left unchanged.
         c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_UNCHANGED, 0, PARAM_ASSIGN, 0, 63, PARAM_UNCHANGED, 0);
       }),
       kCmdDomainTitle, kCmdPlaceCell,
       [](CSingleCmdView* v) {
         // The menu has 33 entries, so 63 cannot be an entry's index: the form has to turn the
         // stream number into its dummy entry. The angle is not assigned, which is why its menu
         // must be disabled.
         MOptionMenu* sub = v->GetSetAASForm()->GetSubpictureMenu();
         EXPECT_EQ(sub->GetSelection(), CSetAASCmdForm::kDummyEntry);
         EXPECT_EQ(sub->currentText(), QStringLiteral("Dummy(63)"));
         EXPECT_FALSE(v->GetSetAASForm()->GetDisplayBox()->GetCheck());
         EXPECT_FALSE(v->GetSetAASForm()->GetAngleMenu()->isEnabled());
       }},
      {"SetSTN of the first streams", plain([](C_NVCommand& c) {
         // Audio stream 0 is a real assignment and must not be taken for an unassigned stream; the
         // sub-picture beside it has the same 0 but is unchanged.
         c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 0, PARAM_UNCHANGED, 0, 0, PARAM_ASSIGN, 1);
       })},
      {"SetSTN from registers", plain([](C_NVCommand& c) {
         // Under PARAM_GPRM the numbers name registers: 3 for audio, 15 for the sub-picture, 0 for
         // the angle.
         c.Set_CMD_SetSTN(PARAM_GPRM, PARAM_ASSIGN, 3, PARAM_ASSIGN, 0, 15, PARAM_ASSIGN, 0);
       }),
       kCmdDomainTitleSetMenu, kCmdPlaceButton,
       [](CSingleCmdView* v) {
         // isHidden() asks whether the widget itself was hidden. isVisible() would also depend on
         // its parents being shown, which says nothing about the form's choice between the two
         // menus.
         EXPECT_FALSE(v->GetSetAASForm()->GetAudioRegisterMenu()->isHidden());
         EXPECT_TRUE(v->GetSetAASForm()->GetAudioMenu()->isHidden());
         EXPECT_FALSE(v->GetSetAASForm()->GetDisplayBox()->isEnabled());
       }},
      {"if GPRM >= GPRM SetSTN", plain([](C_NVCommand& c) {
         // The last four arguments are the compare: operator, left register, kind of the right
         // operand and its value. It reads "if GPRM 4 >= GPRM 9, set audio 2".
         c.Set_CMD_CMP_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 2, PARAM_UNCHANGED, 0, 0, PARAM_UNCHANGED, 0,
                              CMP_GE, 4, PARAM_GPRM, 9);
       })},
      {"SetSTN; LinkPGCN", linked(
                               [](C_NVCommand& c) {
                                 c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_UNCHANGED, 0, PARAM_UNCHANGED, 0, 0,
                                                  PARAM_ASSIGN, 2);
                               },
                               LinkPGCN, 0, kTargetNamesPGCs, 1)},
      // SET.
      {"Mov a value", plain([](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 15, PARAM_IMMEDIATE, 65535); })},
      {"Mov a system register", plain([](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 2, PARAM_SPRM, 20); })},
      {"Swp", plain([](C_NVCommand& c) { c.Set_CMD_SET(SET_SWP, 1, PARAM_GPRM, 2); })},
      {"Rnd", plain([](C_NVCommand& c) { c.Set_CMD_SET(SET_RND, 3, PARAM_IMMEDIATE, 6); })},
      {"Xor a register", plain([](C_NVCommand& c) { c.Set_CMD_SET(SET_XOR, 0, PARAM_GPRM, 15); })},
      {"if GPRM < 300 Div", plain([](C_NVCommand& c) {
         // Reads "if GPRM 6 < 300, divide GPRM 4 by GPRM 5". A value on the right of the compare
         // is possible here because this is a Set GPRM command; the system-setting kinds compare
         // with a register, as CompareAndLinkTakeTurns checks.
         c.Set_CMD_CMP_SET(SET_DIV, 4, PARAM_GPRM, 5, CMP_LT, 6, PARAM_IMMEDIATE, 300);
       }),
       kCmdDomainFirstPlay, kCmdPlacePre},
      {"And; LinkCN", linked([](C_NVCommand& c) { c.Set_CMD_SET(SET_AND, 7, PARAM_IMMEDIATE, 255); }, LinkCN,
                             3, kTargetNamesCells, 1)},
      // SetGPRMMD.
      {"SetGPRMMD counter from a value",
       plain([](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 1000, 1, 12); })},
      {"SetGPRMMD register from a register",
       plain([](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_GPRM, 9, 0, 2); }), kCmdDomainFirstPlay,
       kCmdPlacePost},
      {"if GPRM & GPRM SetGPRMMD", plain([](C_NVCommand& c) {
         // The set's arguments are operand kind, initial value, mode and target, so GPRM 3 becomes
         // a counter (mode 1) starting at 5, if the bit compare of GPRM 1 with GPRM 14 holds.
         c.Set_CMD_CMP_SetGPRMMD(PARAM_IMMEDIATE, 5, 1, 3, CMP_BC, 1, PARAM_GPRM, 14);
       })},
      {"SetGPRMMD; LinkSIns", plain([](C_NVCommand& c) {
         c.Set_CMD_SetGPRMMD(PARAM_GPRM, 4, 1, 8);
         // A LinkSIns goes to a relative place such as the next program and names no object, so
         // this row needs no name and does without the linked helper.
         c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 5);
       })},
      // SetHL_BTNN.
      {"SetHL_BTNN button 36", plain([](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 36); }),
       kCmdDomainManagerMenu, kCmdPlaceButton},
      {"SetHL_BTNN from a register", plain([](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_GPRM, 15); })},
      {"if GPRM > GPRM SetHL_BTNN",
       plain([](C_NVCommand& c) { c.Set_CMD_CMP_SetHL_BTNN(PARAM_IMMEDIATE, 1, CMP_GT, 0, PARAM_GPRM, 1); })},
      {"SetHL_BTNN; LinkPGN", linked([](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 2); },
                                     LinkPGN, 7, kTargetNamesPrograms, 1)},
      // SetNVTMR: the PGC by number and by name.
      {"SetNVTMR of a value",
       [](C_NVCommand& c, CmdSetForms& t) {
         // The chain's number is looked up from its name and not written as a constant: the form
         // stores the number that belongs to the chain selected in its list, so a number that did
         // not match the name would not come back.
         const MString pgc = t.Name(kTargetNamesPGCs, 1);
         int32_t number = -1;
         t.context.GetNumberOfName(kTargetNamesPGCs, pgc, number);
         c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 65535, number);
         c.SetObj2Name(pgc);
       }},
      {"if GPRM != GPRM SetNVTMR of a register",
       [](C_NVCommand& c, CmdSetForms& t) {
         const MString pgc = t.Name(kTargetNamesPGCs, 0);
         int32_t number = -1;
         t.context.GetNumberOfName(kTargetNamesPGCs, pgc, number);
         // The time comes from GPRM 13, and the compare reads "GPRM 2 != GPRM 3".
         c.Set_CMD_CMP_SetNVTMR(PARAM_GPRM, 13, number, CMP_NE, 2, PARAM_GPRM, 3);
         c.SetObj2Name(pgc);
       }},
      // SetAMXMD.
      {"SetAMXMD of three flags",
       plain([](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 1, 0, 1, 0, 1, 0); })},
      {"SetAMXMD of the other three",
       plain([](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 0, 1, 0, 1, 0, 1); })},
      {"SetAMXMD from a register",
       plain([](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_GPRM, 11, 0, 0, 0, 0, 0); }), kCmdDomainTitle,
       kCmdPlaceCell,
       [](CSingleCmdView* v) {
         // With a register as operand the mixing flags have no meaning, so their boxes are hidden.
         // The first of the six numbers is then the register, 11, which its menu must show.
         EXPECT_TRUE(v->GetSetKaraokeForm()->GetMixingBox(0)->isHidden());
         EXPECT_EQ(v->GetSetKaraokeForm()->GetRegisterMenu()->GetSelection(), 11);
       }},
      {"SetAMXMD; LinkCN",
       linked([](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 1, 1, 1, 1, 1, 1); }, LinkCN, 0,
              kTargetNamesCells, 0)},
      // SetTmpPML (menus of the video manager, pre- and post-commands).
      {"SetTmpPML 8", plain([](C_NVCommand& c) { c.Set_CMD_SetTmpPML(8, 128); }), kCmdDomainManagerMenu,
       kCmdPlacePre},
      {"SetTmpPML 1", plain([](C_NVCommand& c) { c.Set_CMD_SetTmpPML(1, 1); }), kCmdDomainManagerMenu,
       kCmdPlacePost},
      // Type 3.
      {"Set Compare LinkSIns",
       [](C_NVCommand& c, CmdSetForms&) {
         // Adds 7 to GPRM 3, compares GPRM 3 > GPRM 4, then links to the next PGC with button 2.
         // The set's target and the compare's left side are both 3, as the form ties the two for
         // this kind.
         SetType3(c, CMD_SET_CMP_LINKSI, SET_ADD, 3, PARAM_IMMEDIATE, 7, CMP_GT, 3, PARAM_GPRM, 4,
                  LINK_NEXTPGC, 2);
       },
       kCmdDomainTitleSetMenu, kCmdPlaceButton,
       [](CSingleCmdView* v) {
         // The compare names the register the command sets, and no other.
         MOptionMenu* left = v->GetCompareForm()->GetLeftMenu();
         EXPECT_EQ(left->GetSelection(), 3);
         for (int32_t r = 0; r < 16; ++r) EXPECT_EQ(left->IsItemEnabled(r), r == 3) << r;
       }},
      {"Compare & Set-LinkSIns",
       [](C_NVCommand& c, CmdSetForms&) {
         // Target 9 and left register 11 differ, which this kind allows. In return the two
         // operands may not both be values: the compare has 500, so the set takes GPRM 10.
         SetType3(c, CMD_CMP_SET_LINKSI, SET_MUL, 9, PARAM_GPRM, 10, CMP_EQ, 11, PARAM_IMMEDIATE, 500,
                  LINK_PREVC, 0);
       },
       kCmdDomainTitleSetMenu, kCmdPlaceButton},
      {"Compare-Set & LinkSIns",
       [](C_NVCommand& c, CmdSetForms&) {
         // The other way round from the row above: the set has the value, 40, and the compare ends
         // in a register, GPRM 0.
         SetType3(c, CMD_CMPSET_LINKSI, SET_SUB, 2, PARAM_IMMEDIATE, 40, CMP_LE, 1, PARAM_GPRM, 0, LINK_RSM,
                  0);
       },
       kCmdDomainManagerMenu, kCmdPlaceButton},
  };
  for (const SSetRow& row : rows) {
    SCOPED_TRACE(row.what);
    // This comes before make, which reads names and numbers from the context.
    Use(row.domain, row.place);
    C_NVCommand made;
    row.make(made, *this);
    // Checks the row itself before the view: the command must belong to a kind, and that kind must
    // be offered at the row's domain and place. A failed ASSERT ends the whole test, so the rows
    // after it do not run.
    SCommandKindRoute route;
    ASSERT_TRUE(FindCommandKindRoute(made, route));
    ASSERT_TRUE(EvaluateCommandKinds(row.domain, row.place, context.IsSourcePlayable()).kinds[route.kind]);
    view->LoadCommand(cmdviewtest::ReadBack(made));
    EXPECT_EQ(view->GetSelectedKind(), route.kind);
    // An empty std::function throws when it is called, so rows without a look of their own are
    // passed over.
    if (row.shows) row.shows(view);
    const C_NVCommand stored = Stored();
    EXPECT_EQ(Bytes(stored), Bytes(made));
    // The names are compared apart from the bytes. The linked rows put their target in the first
    // name, the SetNVTMR rows their program chain in the second; in the other rows no name is set,
    // and none may appear.
    EXPECT_EQ(stored.GetObjName().ToUtf8(), made.GetObjName().ToUtf8());
    EXPECT_EQ(stored.GetObj2Name().ToUtf8(), made.GetObj2Name().ToUtf8());
    // The last recorded line must be the text of the command just stored. The copy gives
    // ConvertToStr a non-const command to work on.
    EXPECT_EQ(recorder.lines.back(), C_NVCommand(stored).ConvertToStr().ToUtf8());
  }
}

// Follows "Display Subpicture" through the two things that can disable it, the register operand
// and the sub-picture box. The first must leave its check alone; the second clears it. The steps
// build on each other and cannot be reordered freely.
TEST_F(CmdSetForms, StreamBoxesAndTheOperandKindKeepDisplaySubpicture) {
  Choose(kKindSetStreams);
  CSetAASCmdForm* form = view->GetSetAASForm();
  MToggleButton* display = form->GetDisplayBox();
  MToggleButton* gprm = form->GetOperandGroup().GetButton(kSetSysGPRM);
  MToggleButton* immediate = form->GetOperandGroup().GetButton(kSetSysImmediate);
  // The defaults: every stream set, numbers shown.
  for (MToggleButton* box : {form->GetAngleBox(), form->GetAudioBox(), form->GetSubpictureBox(), display})
    EXPECT_TRUE(box->GetCheck());
  EXPECT_EQ(form->GetOperandKind(), kSetSysImmediate);
  EXPECT_TRUE(form->GetAngleRegisterMenu()->isHidden());
  // Entries count from 0 and labels from 1, so entry 7 reads "8".
  EXPECT_EQ(form->GetAudioMenu()->itemText(7), QStringLiteral("8"));
  // 32 sub-picture streams and the dummy entry.
  EXPECT_EQ(form->GetSubpictureMenu()->count(), 33);

  // Stores the command anew at each call and gives its sub-picture stream and display flag. Both
  // start at -1, which no stored command should give, so a value that was not filled in is
  // noticed.
  const auto subpicture = [&] {
    int sub = -1, shown = -1;
    Stored().Get_CMD_SetSTN(nullptr, nullptr, nullptr, nullptr, &shown, &sub, nullptr, nullptr);
    return std::make_pair(sub, shown);
  };
  // The dummy entry is stored as stream 63, whereas entry 5 below is stored as its own index.
  Pick(form->GetSubpictureMenu(), CSetAASCmdForm::kDummyEntry);
  EXPECT_EQ(subpicture(), std::make_pair(63, 1));
  Pick(form->GetSubpictureMenu(), 5);
  EXPECT_EQ(subpicture(), std::make_pair(5, 1));

  // A register disables "Display Subpicture" and leaves its check, both
  // ways.
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    // Back to Immediate first: click() does nothing on a disabled Qt button, so the display box
    // could not be set while a register is chosen. The next line clicks only when the state
    // differs, since a click toggles.
    immediate->click();
    if (display->GetCheck() != checked) display->click();
    gprm->click();
    EXPECT_FALSE(display->isEnabled());
    EXPECT_EQ(display->GetCheck(), checked);
    EXPECT_FALSE(form->GetSubpictureRegisterMenu()->isHidden());
    immediate->click();
    EXPECT_TRUE(display->isEnabled());
    EXPECT_EQ(display->GetCheck(), checked);
    EXPECT_EQ(subpicture().second, checked ? 1 : 0);
  }

  // Each stream's box governs its menus; the sub-picture box also the
  // display.
  form->GetAngleBox()->click();
  EXPECT_FALSE(form->GetAngleMenu()->isEnabled());
  // The register menu is hidden at this point but must be disabled too, or a later change to GPRM
  // would bring up a live menu for a stream that is not set.
  EXPECT_FALSE(form->GetAngleRegisterMenu()->isEnabled());
  form->GetAudioBox()->click();
  EXPECT_FALSE(form->GetAudioMenu()->isEnabled());
  form->GetSubpictureBox()->click();
  EXPECT_FALSE(form->GetSubpictureMenu()->isEnabled());
  EXPECT_FALSE(display->isEnabled());
  EXPECT_FALSE(display->GetCheck());
  // All three start as PARAM_ASSIGN, so the expected PARAM_UNCHANGED can only come from the stored
  // command.
  nv_param_assign_t audio = PARAM_ASSIGN, sub = PARAM_ASSIGN, angle = PARAM_ASSIGN;
  Stored().Get_CMD_SetSTN(nullptr, &audio, nullptr, &sub, nullptr, nullptr, &angle, nullptr);
  EXPECT_EQ(std::make_tuple(audio, sub, angle),
            std::make_tuple(PARAM_UNCHANGED, PARAM_UNCHANGED, PARAM_UNCHANGED));
  // Unchecked under a register, checked again under a number: shown.
  gprm->click();
  form->GetSubpictureBox()->click();
  EXPECT_FALSE(display->isEnabled());
  immediate->click();
  EXPECT_TRUE(display->isEnabled());
  // Two clicks take the box off and on again, this time with Immediate chosen throughout. Display
  // must end enabled and checked, although the loop above left it unchecked.
  form->GetSubpictureBox()->click();
  form->GetSubpictureBox()->click();
  EXPECT_TRUE(display->isEnabled());
  EXPECT_TRUE(display->GetCheck());
}

// An operation limits the kinds of operand on offer. If the chosen kind is still offered it is
// kept; if not, the form falls back to the GPRM operand.
TEST_F(CmdSetForms, OperationsChooseTheOperandsTheyTake) {
  Use(kCmdDomainTitle, kCmdPlacePre);
  Choose(kKindSetGPRM);
  CSetGPRMCmdForm* form = view->GetSetGPRMForm();
  MRadioButton& operand = form->GetOperandGroup();
  // The set of operand buttons that are enabled now. The button numbers 0 to 2 are the kOperand
  // constants, so the result can be compared with sets of those.
  const auto offered = [&] {
    std::set<int32_t> on;
    for (int32_t k = 0; k < 3; ++k)
      if (operand.GetButton(k)->isEnabled()) on.insert(k);
    return on;
  };
  using F = CSetGPRMCmdForm;
  const std::set<int32_t> all = {F::kOperandGPRM, F::kOperandSPRM, F::kOperandImmediate};
  // An operation's entry is its nv_set_op_t value less one, hence the "- 1" in the Pick calls: the
  // last of the 11 entries, index 10, stands for value 11.
  EXPECT_EQ(form->GetOperationMenu()->count(), 11);
  EXPECT_EQ(form->GetOperationMenu()->itemText(10), QStringLiteral("Exclusive OR"));
  // SET_ADD, for instance, does not offer a system register, so a chosen SPRM becomes GPRM, while
  // SET_AND offers all three and keeps it.
  const struct {
    nv_set_op_t op;
    int32_t chosen;  // before the operation
    int32_t kept;    // after it
    std::set<int32_t> offered;
  } cases[] = {
      {SET_SWP, F::kOperandImmediate, F::kOperandGPRM, {F::kOperandGPRM}},
      {SET_MOV, F::kOperandGPRM, F::kOperandGPRM, all},
      {SET_ADD, F::kOperandSPRM, F::kOperandGPRM, {F::kOperandGPRM, F::kOperandImmediate}},
      {SET_RND, F::kOperandImmediate, F::kOperandImmediate, {F::kOperandGPRM, F::kOperandImmediate}},
      {SET_AND, F::kOperandSPRM, F::kOperandSPRM, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // Mov offers all three operands. Without going back to it, the operand left disabled by the
    // case before could not be clicked: after SET_SWP only GPRM is enabled.
    Pick(form->GetOperationMenu(), SET_MOV - 1);
    operand.GetButton(c.chosen)->click();
    Pick(form->GetOperationMenu(), c.op - 1);
    EXPECT_EQ(form->GetOperandKind(), c.kept);
    EXPECT_EQ(offered(), c.offered);
    // The source register menu is shown exactly when the operand is a GPRM.
    EXPECT_EQ(form->GetSourceMenu()->isHidden(), c.kept != F::kOperandGPRM);
    nv_set_op_t op = SET_MOV;
    nv_cmd_param_t type = PARAM_GPRM;
    Stored().Get_CMD_SET(&op, nullptr, &type, nullptr);
    EXPECT_EQ(op, c.op);
    EXPECT_EQ(type, c.kept == F::kOperandImmediate ? PARAM_IMMEDIATE
                    : c.kept == F::kOperandSPRM    ? PARAM_SPRM
                                                   : PARAM_GPRM);
  }

  // A random value from 0 is no range: 1 is written and shown. Values are
  // kept to 16 bits.
  Pick(form->GetOperationMenu(), SET_RND - 1);
  // The cases above end on a system register, which a random number does not take. Immediate is
  // offered by both Rnd and Mov, so it stays chosen through the loop below.
  operand.GetButton(F::kOperandImmediate)->click();
  const struct {
    nv_set_op_t op;
    const char16_t* typed;
    int stored;
    const char* shown;
  } values[] = {{SET_RND, u"0", 1, "1"},
                {SET_RND, u"", 1, "1"},
                {SET_MOV, u"0", 0, "0"},
                {SET_MOV, u"70000", 65535, "65535"},
                {SET_MOV, u"-3", 0, "0"}};
  // Both the stored value and the field are checked: 70000 typed for a Mov is stored as 65535, and
  // the field must then read "65535" as well. An empty field counts as 0, which Rnd raises to 1.
  for (const auto& v : values) {
    SCOPED_TRACE(MString(v.typed).ToUtf8());
    Pick(form->GetOperationMenu(), v.op - 1);
    form->GetNumberField()->SetText(v.typed);
    int value = -1;
    Stored().Get_CMD_SET(nullptr, nullptr, nullptr, &value);
    EXPECT_EQ(value, v.stored);
    EXPECT_EQ(form->GetNumberField()->GetText().ToUtf8(), v.shown);
  }
}

// Two rules of Type 3. "Set Compare LinkSIns" has one register for the set's target and the
// compare's left side; the other two types have separate registers but room for a single value
// between the two operands.
TEST_F(CmdSetForms, AType3CommandTiesItsRegistersAndHoldsOneValue) {
  Use(kCmdDomainTitleSetMenu, kCmdPlaceButton);
  Choose(kKindType3);
  CSetGPRMCmdForm* set = view->GetSetGPRMForm();
  CCompareCmdForm* compare = view->GetCompareForm();
  MOptionMenu* types = view->GetType3Form()->GetTypeMenu();
  // "Set Compare LinkSIns": the compare follows the target.
  EXPECT_EQ(types->GetSelection(), CType3CmdForm::kSetCompareLinkSIns);
  // Register 5 and both ends of the range, 0 and 15.
  for (int32_t target : {5, 0, 15}) {
    SCOPED_TRACE(target);
    Pick(set->GetTargetMenu(), target);
    EXPECT_EQ(compare->GetLeftMenu()->GetSelection(), target);
    for (int32_t r = 0; r < 16; ++r) EXPECT_EQ(compare->GetLeftMenu()->IsItemEnabled(r), r == target) << r;
    const C_NVCommand stored = Stored();
    EXPECT_EQ(KindOf(stored), CMD_SET_CMP_LINKSI);
    int setTarget = -1, left = -1;
    stored.Get_CMD_SET(nullptr, &setTarget, nullptr, nullptr);
    stored.Get_Compare(nullptr, &left, nullptr, nullptr);
    EXPECT_EQ(std::make_pair(setTarget, left), std::make_pair(target, target));
  }
  // Both may be values here.
  set->GetOperandGroup().GetButton(CSetGPRMCmdForm::kOperandImmediate)->click();
  compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
  // The set keeps its value although the compare took one after it; under the other two types the
  // later choice would have turned it back to GPRM.
  EXPECT_EQ(set->GetOperandKind(), CSetGPRMCmdForm::kOperandImmediate);

  // The other two types: never two values, whichever is chosen last.
  for (int32_t type : {CType3CmdForm::kCompareAndSetLinkSIns, CType3CmdForm::kCompareSetAndLinkSIns}) {
    SCOPED_TRACE(type);
    // Both operands are put on Immediate directly, so that choosing the type has two values to
    // part. The compare is the one that gives way.
    set->SetOperandKind(CSetGPRMCmdForm::kOperandImmediate);
    compare->SetOperandKind(CCompareCmdForm::kOperandImmediate);
    Pick(types, type);
    // Choosing the type frees the left registers and parts the values.
    EXPECT_TRUE(compare->GetLeftMenu()->IsItemEnabled(2));
    EXPECT_EQ(compare->GetOperandKind(), CCompareCmdForm::kOperandGPRM);
    compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
    EXPECT_EQ(set->GetOperandKind(), CSetGPRMCmdForm::kOperandGPRM);
    set->GetOperandGroup().GetButton(CSetGPRMCmdForm::kOperandImmediate)->click();
    EXPECT_EQ(compare->GetOperandKind(), CCompareCmdForm::kOperandGPRM);
    const C_NVCommand stored = Stored();
    // Counts on the three CMD_ kinds following one another in the order of the type menu, starting
    // with CMD_SET_CMP_LINKSI for entry 0.
    EXPECT_EQ(KindOf(stored), CMD_SET_CMP_LINKSI + type);
    nv_cmd_param_t setType = PARAM_GPRM, cmpType = PARAM_GPRM;
    stored.Get_CMD_SET(nullptr, nullptr, &setType, nullptr);
    stored.Get_Compare(nullptr, nullptr, &cmpType, nullptr);
    EXPECT_FALSE(setType == PARAM_IMMEDIATE && cmpType == PARAM_IMMEDIATE);
  }
  // Leaving Type 3 frees the compare's left registers for other commands.
  Pick(types, CType3CmdForm::kSetCompareLinkSIns);
  Choose(kKindSetGPRM);
  set->GetCompareBox()->click();
  EXPECT_TRUE(compare->GetLeftMenu()->IsItemEnabled(2));
  EXPECT_TRUE(compare->IsImmediateEnabled());
}

// A set command can carry a compare or a link but not both, so checking one box must clear the
// other and swap the forms below. Four clicks on each form go from compare to link, back to
// compare and then to neither.
TEST_F(CmdSetForms, CompareAndLinkTakeTurns) {
  Use(kCmdDomainTitle, kCmdPlaceCell);
  // For each kind, the command kinds expected with a compare and with a link, and whether the
  // compare may take a value. Set GPRM has command kinds of its own; the other five are all system
  // settings and share theirs.
  const struct {
    int32_t kind;
    nv_cmdID_t compared;
    nv_cmdID_t linked;
    bool immediate;
  } kinds[] = {{kKindSetStreams, CMD_CMP_SETSYS, CMD_SETSYS_LINK, false},
               {kKindSetGPRM, CMD_CMP_SET, CMD_SET_LINK, true},
               {kKindChangeGPRMMode, CMD_CMP_SETSYS, CMD_SETSYS_LINK, false},
               {kKindSetHighlight, CMD_CMP_SETSYS, CMD_SETSYS_LINK, false},
               {kKindSetNavTimer, CMD_CMP_SETSYS, CMD_SETSYS_LINK, false},
               {kKindSetKaraoke, CMD_CMP_SETSYS, CMD_SETSYS_LINK, false}};
  CCompareCmdForm* compare = view->GetCompareForm();
  CSubLinkMenuForm* link = view->GetSubLinkForm();
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Choose(k.kind);
    CCmdForm* form = view->GetForm(CommandKindForm(k.kind));
    EXPECT_FALSE(form->GetCompareBox()->isHidden());
    EXPECT_FALSE(form->GetLinkBox()->isHidden());
    form->GetCompareBox()->click();
    EXPECT_FALSE(compare->isHidden());
    // The compare form sits 3 pixels below the set form, whatever that form's height; the link
    // form takes the same place when its turn comes.
    EXPECT_EQ(compare->y(), form->y() + form->height() + 3);
    EXPECT_EQ(compare->IsImmediateEnabled(), k.immediate);
    EXPECT_EQ(KindOf(Stored()), k.compared);
    // The compare box is still checked here, so this one click has to clear it, hide its form and
    // show both parts of the link.
    form->GetLinkBox()->click();
    EXPECT_FALSE(form->GetCompareBox()->GetCheck());
    EXPECT_TRUE(compare->isHidden());
    EXPECT_FALSE(link->isHidden());
    EXPECT_FALSE(view->GetLinkForm()->isHidden());
    EXPECT_EQ(link->y(), form->y() + form->height() + 3);
    EXPECT_EQ(KindOf(Stored()), k.linked);
    form->GetCompareBox()->click();
    EXPECT_FALSE(form->GetLinkBox()->GetCheck());
    EXPECT_TRUE(link->isHidden());
    EXPECT_TRUE(view->GetLinkForm()->isHidden());
    // Unchecking the compare leaves the bare command, with neither form shown.
    form->GetCompareBox()->click();
    EXPECT_TRUE(compare->isHidden());
    EXPECT_EQ(KindOf(Stored()), k.kind == kKindSetGPRM ? CMD_SET : CMD_SETSYS);
  }
  // A first-play command links nowhere: the Set GPRM and GPRM mode forms
  // hide their "Link" boxes.
  Use(kCmdDomainFirstPlay, kCmdPlacePre);
  for (int32_t kind : {kKindSetGPRM, kKindChangeGPRMMode}) {
    Choose(kind);
    EXPECT_TRUE(view->GetForm(CommandKindForm(kind))->GetLinkBox()->isHidden());
    EXPECT_FALSE(view->GetForm(CommandKindForm(kind))->GetCompareBox()->isHidden());
  }
}

// The timer stores its program chain twice, as a name and as the number the context gives for that
// name. Both must follow the selected line.
TEST_F(CmdSetForms, ATimerNamesItsProgramChainAndNumbersIt) {
  Use(kCmdDomainTitle, kCmdPlaceCell);
  Choose(kKindSetNavTimer);
  CSetNavTimerCmdForm* form = view->GetSetNavTimerForm();
  MScrollList* pgcs = form->GetPGCList();
  MStringList names;
  context.FillNames(kTargetNamesPGCs, MString(), names);
  // With fewer than two chains the loop below would never change the selection.
  ASSERT_GE(names.GetSize(), 2);
  ASSERT_EQ(pgcs->count(), names.GetSize());
  EXPECT_EQ(pgcs->GetSelection(), 0);
  for (int32_t line = 0; line < pgcs->count(); ++line) {
    SCOPED_TRACE(line);
    pgcs->setCurrentRow(line);
    EXPECT_EQ(recorder.lines.back(), Stored().ConvertToStr().ToUtf8());
    const C_NVCommand stored = Stored();
    int32_t byName = -1;
    context.GetNumberOfName(kTargetNamesPGCs, *names.GetAt(line), byName);
    int number = -1;
    stored.Get_CMD_SetNVTMR(nullptr, nullptr, &number);
    // A real chain has a number above 0, as 0 is what is stored when none is chosen.
    EXPECT_GT(byName, 0);
    EXPECT_EQ(number, byName);
    EXPECT_EQ(stored.GetObj2Name(), *names.GetAt(line));
  }
  // Without a chain: none named, number 0.
  pgcs->SetSelection(-1);
  int number = -1;
  Stored().Get_CMD_SetNVTMR(nullptr, nullptr, &number);
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(Stored().GetObj2Name().IsEmpty());
  // Another domain lists its own chains, the first chosen.
  Use(kCmdDomainTitle, kCmdPlaceCell);
  EXPECT_EQ(pgcs->GetSelection(), 0);
}

// Places and ids are read without choosing a kind first: the view has all its forms from the
// start, and pos() is relative to the control's parent, so hidden forms can be checked too.
TEST_F(CmdSetForms, ControlsSitAtTheirPlacesWithTheirIds) {
  // An x of -1 leaves the x unchecked, as for the Counter button at {-1, 38}, where only the y of
  // 38 counts.
  const struct {
    const char* what;
    QWidget* control;
    int32_t id;
    QPoint at;
  } controls[] = {
      {"streams: Immediate", view->GetSetAASForm()->GetOperandGroup().GetButton(0), 10301, {15, 8}},
      {"streams: angle box", view->GetSetAASForm()->GetAngleBox(), 10303, {10, 30}},
      {"streams: angle", view->GetSetAASForm()->GetAngleMenu(), 10304, {220, 32}},
      {"streams: sub-picture register",
       view->GetSetAASForm()->GetSubpictureRegisterMenu(),
       10311,
       {220, 107}},
      {"streams: display", view->GetSetAASForm()->GetDisplayBox(), 10312, {10, 80}},
      {"set: GPRM", view->GetSetGPRMForm()->GetOperandGroup().GetButton(0), 10601, {45, 8}},
      {"set: operation", view->GetSetGPRMForm()->GetOperationMenu(), 10604, {10, 37}},
      {"set: target", view->GetSetGPRMForm()->GetTargetMenu(), 10605, {130, 37}},
      {"set: SPRM", view->GetSetGPRMForm()->GetSPRMMenu(), 10607, {210, 37}},
      {"set: number", view->GetSetGPRMForm()->GetNumberField(), 10608, {210, 35}},
      {"mode: target", view->GetChangeGPRMForm()->GetTargetMenu(), 10701, {80, 7}},
      {"mode: Counter", view->GetChangeGPRMForm()->GetModeGroup().GetButton(1), 10703, {-1, 38}},
      {"mode: Immediate", view->GetChangeGPRMForm()->GetInitialGroup().GetButton(1), 10705, {-1, 68}},
      {"mode: source", view->GetChangeGPRMForm()->GetSourceMenu(), 10706, {245, 69}},
      {"mode: number", view->GetChangeGPRMForm()->GetNumberField(), 10708, {245, 67}},
      {"highlight: button", view->GetSetHighlightForm()->GetButtonMenu(), 13004, {10, 37}},
      {"timer: number", view->GetSetNavTimerForm()->GetNumberField(), 13104, {80, 35}},
      {"timer: PGCs", view->GetSetNavTimerForm()->GetPGCList(), 13105, {170, 55}},
      {"karaoke: ACH3 mixing ACH1", view->GetSetKaraokeForm()->GetMixingBox(4), 13207, {165, 60}},
      {"karaoke: register", view->GetSetKaraokeForm()->GetRegisterMenu(), 13203, {10, 37}},
      {"parental: level", view->GetSetParentalForm()->GetLevelMenu(), 13300, {100, 7}},
      {"parental: line", view->GetSetParentalForm()->GetLineField(), 13301, {170, 35}},
      {"type 3: type", view->GetType3Form()->GetTypeMenu(), 13400, {50, 7}},
  };
  std::set<int32_t> ids;
  for (const auto& c : controls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ControlIdOf(c.control), c.id);
    if (c.at.x() >= 0) {
      EXPECT_EQ(c.control->pos(), c.at);
    } else {
      EXPECT_EQ(c.control->y(), c.at.y());
    }
    ids.insert(c.id);
  }
  // Each mended field has an id of its own within its form.
  const auto idsOf = [](QWidget* form) {
    // A multiset, so that an id used twice is counted twice. Controls without an id and labels,
    // which share kLabelId, are left out; only direct children are searched, not the parts inside
    // a control.
    std::multiset<int32_t> found;
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (ControlIdOf(child) != 0 && ControlIdOf(child) != MLabel::kLabelId) found.insert(ControlIdOf(child));
    return found;
  };
  // The casts give both pointers the one type that the braced list needs.
  for (CCmdForm* form : {static_cast<CCmdForm*>(view->GetSetParentalForm()),
                         static_cast<CCmdForm*>(view->GetChangeGPRMForm())}) {
    const std::multiset<int32_t> found = idsOf(form);
    for (int32_t id : found) EXPECT_EQ(found.count(id), size_t(1)) << id;
  }
  EXPECT_EQ(view->GetSetParentalForm()->GetLevelMenu()->itemText(7), QStringLiteral("8"));
  EXPECT_EQ(view->GetSetHighlightForm()->GetButtonMenu()->itemText(35), QStringLiteral("36"));
  // Box 1 and box 4 in the table above both belong to ACH3, for ACH0 and ACH1: the boxes of one
  // source channel come three in a row.
  EXPECT_EQ(view->GetSetKaraokeForm()->GetMixingBox(1)->text(), QStringLiteral("ACH3 mixing ACH0"));
}

// Each change must reach the recorder by itself, without a call to store, and the line it leaves
// must match the command stored afterwards.
TEST_F(CmdSetForms, EveryChangeRewritesTheLine) {
  Use(kCmdDomainManagerMenu, kCmdPlacePre);
  // One change of each kind of control, in the form shown.
  const struct {
    int32_t kind;
    std::function<void()> change;
  } changes[] = {
      {kKindSetHighlight, [&] { Pick(view->GetSetHighlightForm()->GetButtonMenu(), 20); }},
      {kKindSetHighlight,
       [&] { view->GetSetHighlightForm()->GetOperandGroup().GetButton(kSetSysGPRM)->click(); }},
      {kKindChangeGPRMMode, [&] { view->GetChangeGPRMForm()->GetModeGroup().GetButton(1)->click(); }},
      {kKindChangeGPRMMode,
       [&] {
         view->GetChangeGPRMForm()->GetInitialGroup().GetButton(1)->click();
         view->GetChangeGPRMForm()->GetNumberField()->SetText(u"77");
         // editingFinished comes from the user pressing Return or leaving the field, not from
         // setting its text, so the test sends it itself.
         emit view->GetChangeGPRMForm()->GetNumberField()->editingFinished();
       }},
      {kKindSetKaraoke, [&] { view->GetSetKaraokeForm()->GetMixingBox(5)->click(); }},
      {kKindSetParental,
       [&] {
         view->GetSetParentalForm()->GetLineField()->SetText(u"500");
         emit view->GetSetParentalForm()->GetLineField()->editingFinished();
       }},
      {kKindSetParental, [&] { Pick(view->GetSetParentalForm()->GetLevelMenu(), 6); }},
      {kKindSetGPRM, [&] { Pick(view->GetSetGPRMForm()->GetTargetMenu(), 9); }},
      {kKindType3, [&] { Pick(view->GetType3Form()->GetTypeMenu(), CType3CmdForm::kCompareSetAndLinkSIns); }},
  };
  for (const auto& c : changes) {
    Choose(c.kind);
    // Taken after Choose, so that a line recorded by the choice of the kind is not mistaken for
    // one from the change.
    const size_t before = recorder.lines.size();
    const std::string was = recorder.lines.back();
    c.change();
    // More than one new line is allowed; what counts is that the last one is new in text and
    // matches the stored command.
    ASSERT_GT(recorder.lines.size(), before) << c.kind;
    EXPECT_NE(recorder.lines.back(), was) << c.kind;
    EXPECT_EQ(recorder.lines.back(), Stored().ConvertToStr().ToUtf8()) << c.kind;
  }
  // The parental line is kept to 1 to 128.
  EXPECT_EQ(view->GetSetParentalForm()->GetLineField()->GetText().ToUtf8(), "128");
  Choose(kKindSetParental);
  view->GetSetParentalForm()->GetLineField()->SetText(u"0");
  int level = 0, line = 0;
  Stored().Get_CMD_SetTmpPML(&level, &line);
  EXPECT_EQ(std::make_pair(level, line), std::make_pair(7, 1));
}

// Pictures of the forms for a look (QM_GRAB_DIR names their folder).
TEST_F(CmdSetForms, GrabsTheForms) {
  // A shot is a domain and place, the steps that bring the form into its state and the name of its
  // picture. The steps start with Choose, since the controls they touch belong to the form it
  // shows.
  GrabShots({
      {kCmdDomainTitle, kCmdPlaceCell,
       [&] {
         Choose(kKindSetStreams);
         Pick(view->GetSetAASForm()->GetSubpictureMenu(), CSetAASCmdForm::kDummyEntry);
         view->GetSetAASForm()->GetAngleBox()->click();
       },
       "cmded3-setstn"},
      {kCmdDomainTitle, kCmdPlaceCell,
       [&] {
         Choose(kKindSetStreams);
         view->GetSetAASForm()->GetOperandGroup().GetButton(kSetSysGPRM)->click();
         view->GetSetAASForm()->GetCompareBox()->click();
       },
       "cmded3-setstn-gprm-compare"},
      {kCmdDomainTitle, kCmdPlacePre,
       [&] {
         Choose(kKindSetGPRM);
         // The operation comes before the operand because it decides which operands are enabled;
         // Add offers Immediate, so the click after it takes effect.
         Pick(view->GetSetGPRMForm()->GetOperationMenu(), SET_ADD - 1);
         view->GetSetGPRMForm()->GetOperandGroup().GetButton(CSetGPRMCmdForm::kOperandImmediate)->click();
         view->GetSetGPRMForm()->GetNumberField()->SetText(u"42");
         view->GetSetGPRMForm()->GetLinkBox()->click();
       },
       "cmded3-set-link"},
      {kCmdDomainTitle, kCmdPlacePre,
       [&] {
         Choose(kKindChangeGPRMMode);
         view->GetChangeGPRMForm()->GetModeGroup().GetButton(1)->click();
         view->GetChangeGPRMForm()->GetInitialGroup().GetButton(1)->click();
       },
       "cmded3-gprm-mode"},
      {kCmdDomainTitleSetMenu, kCmdPlaceButton, [&] { Choose(kKindSetHighlight); }, "cmded3-highlight"},
      {kCmdDomainTitle, kCmdPlaceCell,
       [&] {
         Choose(kKindSetNavTimer);
         view->GetSetNavTimerForm()->GetNumberField()->SetText(u"600");
       },
       "cmded3-timer"},
      {kCmdDomainTitle, kCmdPlaceCell,
       [&] {
         Choose(kKindSetKaraoke);
         view->GetSetKaraokeForm()->GetMixingBox(0)->click();
         view->GetSetKaraokeForm()->GetMixingBox(4)->click();
       },
       "cmded3-karaoke"},
      {kCmdDomainManagerMenu, kCmdPlacePre, [&] { Choose(kKindSetParental); }, "cmded3-parental"},
      {kCmdDomainTitleSetMenu, kCmdPlaceButton,
       [&] {
         Choose(kKindType3);
         // Moves the compare's left register to 4 as well, so the picture shows the two tied
         // together.
         Pick(view->GetSetGPRMForm()->GetTargetMenu(), 4);
       },
       "cmded3-type3-set-compare"},
      {kCmdDomainTitleSetMenu, kCmdPlaceButton,
       [&] {
         Choose(kKindType3);
         Pick(view->GetType3Form()->GetTypeMenu(), CType3CmdForm::kCompareAndSetLinkSIns);
       },
       "cmded3-type3-compare-set"},
  });
}

}  // namespace
