// The words the flow and set forms store, read by libdvdnav's command
// printer: each says the command the form shows, with its compare,
// numbers, registers and button.
#include "CmdFlowForms.h"
#include "CmdSetForms.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

#include "CmdViewFixture.h"

#include "NVCommandPrinter.h"
#include "OCommandTargets.h"
#include "OutsideJudge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Blanks collapsed, the line end and trailing blanks dropped.
std::string FlowSqueeze(const std::string& text) {
  // Leading blanks go too, since a blank is kept only after some other character. The line end
  // leaves no blank behind: "  a  b \n" becomes "a b", but "a\nb" would become "ab".
  std::string out;
  for (char c : text) {
    if (c == '\n') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Lets libdvdnav read back what the forms stored, so that a form and its encoder cannot be wrong
// in the same way unnoticed. Without the library the class is empty and each test is left with its
// QM_REQUIRE_JUDGE line.
class CmdFlowFormsJudged : public cmdviewtest::SingleViewTest {
#if QM_HAVE_DVDNAV
 protected:
  // One step of a table: `what` names it in a failure, `edit` works the controls, and `printed` is
  // the expected text after FlowSqueeze.
  struct SPrintedRow {
    const char* what;
    std::function<void()> edit;
    std::string printed;
  };
  // Each row's edit, then what libdvdnav prints for the word stored.
  void ExpectPrinted(const std::vector<SPrintedRow>& rows) {
    NVCommandPrinter printer;
    ASSERT_TRUE(printer.Ready());
    // The rows run in order on one view, and a row without Use or Choose goes on from the state
    // the row before it left. Moving or dropping a row can change what later ones print.
    for (const SPrintedRow& row : rows) {
      SCOPED_TRACE(row.what);
      row.edit();
      EXPECT_EQ(FlowSqueeze(printer.Print(Bytes(Stored()))), row.printed);
    }
  }
#endif
};

TEST_F(CmdFlowFormsJudged, TheStoredWordsSayWhatTheFormsShow) {
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
#if QM_HAVE_DVDNAV
  CCompareCmdForm* compare = view->GetCompareForm();
  const auto immediate = [compare](const char16_t* value) {
    compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
    compare->GetNumberField()->SetText(value);
  };
  // The edits capture the locals by reference; that holds because they all run inside this call.
  ExpectPrinted({
      {"Go to under a compare with a value",
       [&] {
         Use(playing, kCmdDomainTitle, kCmdPlacePre);
         Choose(kKindGoto);
         // The line number is held to 128 at most, so the 500 typed here is printed as "Goto 128".
         view->GetGotoForm()->GetLineField()->SetText(u"500");
         view->GetGotoForm()->GetCompareBox()->click();
         Pick(compare->GetLeftMenu(), 3);
         // Menu entries count from 0 with "&" first and "==" second; entry 6 is "<". The value 300
         // is printed as 0x12c.
         Pick(compare->GetOperatorMenu(), 6);
         immediate(u"300");
       },
       "if (g[3] < 0x12c) Goto 128"},
      {"Exit under a compare of two registers",
       [&] {
         Use(setRoot, kCmdDomainTitleSetMenu, kCmdPlaceButton);
         Choose(kKindExit);
         view->GetBreakForm()->GetCompareBox()->click();
         Pick(compare->GetLeftMenu(), 2);
         Pick(compare->GetOperatorMenu(), 4);
         compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandSPRM)->click();
         Pick(compare->GetSPRMMenu(), 8);
       },
       "if (g[2] > Highlighted Button Number (SRPM:8)) Exit"},
      {"No Jump keeps a button",
       [&] {
         // "No Jump" does not allow button 0, so the word carries button 1 though no button was
         // picked.
         Choose(kKindJumpSubInstruction);
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), CJumpSInsCmdForm::kEntryNoJump);
       },
       "LinkNoLink (button 1)"},
      {"Resume",
       [&] {
         // Button 12 is chosen first to show that "Resume" throws it away: the word must say
         // button 0.
         Pick(view->GetJumpSInsForm()->GetButtonMenu(), 12);
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), CJumpSInsCmdForm::kEntryResume);
       },
       "RSM (button 0)"},
      {"a title-set menu of the current title set",
       [&] {
         // The command is loaded instead of picked, because a title-set menu is not a target the
         // user can choose from this domain. Title set 0 stands for the current one, and row 1 of
         // the list makes it title 2.
         C_NVCommand loaded;
         loaded.Set_CMD_JUMP(JUMP_SS, 1, 0, VTSM_DOM_with_MenuID, MENUID_ANGLE);
         view->LoadCommand(loaded);
         view->GetJumpSSForm()->GetSecondList()->setCurrentRow(1);
       },
       "JumpSS VTSM (vts 0, title 2, menu 6)"},
      {"another title set's menu from the manager",
       [&] {
         Use(managerTitleMenu, kCmdDomainManagerMenu, kCmdPlaceButton);
         Choose(kKindJumpSystemSpace);
         Pick(view->GetJumpSSForm()->GetTargetMenu(), kSystemSpaceAudioMenu);
         // The title set is chosen before the title, since a change in the first list refills the
         // second. Rows count from 0, so row 1 in both lists gives title set 2 and title 2.
         view->GetJumpSSForm()->GetFirstList()->setCurrentRow(1);
         view->GetJumpSSForm()->GetSecondList()->setCurrentRow(1);
       },
       "JumpSS VTSM (vts 2, title 2, menu 5)"},
      {"a manager PGC",
       [&] {
         Use(setRoot, kCmdDomainTitleSetMenu, kCmdPlaceCell);
         Choose(kKindJumpSystemSpace);
         Pick(view->GetJumpSSForm()->GetTargetMenu(), kSystemSpaceManagerPGC);
         view->GetJumpSSForm()->GetFirstList()->setCurrentRow(1);
       },
       "JumpSS VMGM (pgc 2)"},
      {"a call to the first play, resuming at the second cell",
       [&] {
         Use(playing, kCmdDomainTitle, kCmdPlaceCell);
         Choose(kKindJumpSystemSpace);
         Pick(view->GetJumpSSForm()->GetTargetMenu(), kSystemSpaceFirstPlay);
         // From a title the same form stores a CallSS, and its first list holds the resume cells;
         // row 1 is cell 2.
         view->GetJumpSSForm()->GetFirstList()->setCurrentRow(1);
       },
       "CallSS FP (rsm_cell 2)"},
  });

  // Why a jump's compare offers no immediate value: its word has room for
  // a second register only, so a value would be read as a system register.
  C_NVCommand valued;
  // Made directly, as the form disables this operand for Exit. The 5 comes back as SRPM:5, not as
  // the value 0x5.
  valued.Set_CMD_CMP_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE, CMP_EQ, 0, PARAM_IMMEDIATE, 5);
  NVCommandPrinter printer;
  EXPECT_EQ(FlowSqueeze(printer.Print(Bytes(valued))), "if (g[0] == VTS Title Track Number (SRPM:5)) Exit");
#endif
}

TEST_F(CmdFlowFormsJudged, TheSetFormsStoredWordsSayWhatTheyShow) {
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
#if QM_HAVE_DVDNAV
  CCompareCmdForm* compare = view->GetCompareForm();
  CSetAASCmdForm* streams = view->GetSetAASForm();
  CSetGPRMCmdForm* set = view->GetSetGPRMForm();
  CChangeGPRMCmdForm* mode = view->GetChangeGPRMForm();
  CSetKaraokeCmdForm* karaoke = view->GetSetKaraokeForm();
  const auto click = [](MRadioButton& group, int32_t button) { group.GetButton(button)->click(); };
  ExpectPrinted({
      {"streams by number, the dummy sub-picture shown",
       [&] {
         Use(playing, kCmdDomainTitle, kCmdPlaceCell);
         Choose(kKindSetStreams);
         Pick(streams->GetAudioMenu(), 3);
         Pick(streams->GetSubpictureMenu(), CSetAASCmdForm::kDummyEntry);
         // The angle menu starts at angle 1, so entry 8 is angle 9, while the audio entry 3 above
         // is printed as 0x3.
         Pick(streams->GetAngleMenu(), 8);
       },
       "Audio Stream Number (SRPM:1) = 0x3 Sub-picture Stream Number (SRPM:2) = 0x7f Angle Number (SRPM:3) = "
       "0x9"},
      {"streams from registers, the angle left",
       [&] {
         click(streams->GetOperandGroup(), kSetSysGPRM);
         // Unticks the angle that the row before had set; the printed text then has no angle part
         // at all.
         streams->GetAngleBox()->click();
         Pick(streams->GetAudioRegisterMenu(), 2);
         Pick(streams->GetSubpictureRegisterMenu(), 7);
       },
       "Audio Stream Number (SRPM:1) = g[2] Sub-picture Stream Number (SRPM:2) = g[7]"},
      {"exchange under a compare",
       [&] {
         Choose(kKindSetGPRM);
         // The menu has no entry for the operation numbered 0, so an operation sits one entry
         // below its code. The other operation picks here subtract 1 for the same reason.
         Pick(set->GetOperationMenu(), SET_SWP - 1);
         Pick(set->GetTargetMenu(), 4);
         Pick(set->GetSourceMenu(), 9);
         set->GetCompareBox()->click();
         Pick(compare->GetLeftMenu(), 1);
         click(compare->GetOperandGroup(), CCompareCmdForm::kOperandImmediate);
         compare->GetNumberField()->SetText(u"12");
       },
       "if (g[1] == 0xc) g[4] <-> g[9]"},
      {"a random value linked to a cell",
       [&] {
         // The register g[4] stays from the row before, but the expected text has no "if": ticking
         // the link gives up the compare ticked there.
         set->GetLinkBox()->click();
         Pick(set->GetOperationMenu(), SET_RND - 1);
         click(set->GetOperandGroup(), CSetGPRMCmdForm::kOperandImmediate);
         // A random value needs a limit of at least 1, so the 0 typed here is stored as 0x1.
         set->GetNumberField()->SetText(u"0");
         Pick(view->GetSubLinkForm()->GetMenu(), kSubLinkCell);
         Pick(view->GetLinkForm()->GetButtonMenu(), 3);
       },
       "g[4] rnd 0x1, LinkCN 1 (button 3)"},
      {"a counter from a value",
       [&] {
         Choose(kKindChangeGPRMMode);
         Pick(mode->GetTargetMenu(), 6);
         click(mode->GetModeGroup(), CChangeGPRMCmdForm::kModeCounter);
         click(mode->GetInitialGroup(), CChangeGPRMCmdForm::kInitialImmediate);
         mode->GetNumberField()->SetText(u"1000");
       },
       "SetMode Counter g[6] = 0x3e8"},
      {"the highlighted button from a register under a compare",
       [&] {
         Choose(kKindSetHighlight);
         click(view->GetSetHighlightForm()->GetOperandGroup(), kSetSysGPRM);
         Pick(view->GetSetHighlightForm()->GetRegisterMenu(), 5);
         view->GetSetHighlightForm()->GetCompareBox()->click();
         Pick(compare->GetLeftMenu(), 2);
         Pick(compare->GetRightMenu(), 3);
       },
       "if (g[2] == g[3]) Highlighted Button Number (SRPM:8) = g[5]"},
      {"a timer on the second PGC",
       [&] {
         Choose(kKindSetNavTimer);
         view->GetSetNavTimerForm()->GetNumberField()->SetText(u"600");
         // Row 1 is PGC 2, and the 600 typed above is printed as 0x258.
         view->GetSetNavTimerForm()->GetPGCList()->setCurrentRow(1);
       },
       "Navigation Timer (SRPM:9) = 0x258 Title PGC Number for Navigation Timer (SRPM:10) = 2"},
      {"karaoke mixing",
       [&] {
         Choose(kKindSetKaraoke);
         karaoke->GetMixingBox(0)->click();
         karaoke->GetMixingBox(4)->click();
       },
       // libdvdnav does not carry out SetAMXMD; its warning names the
       // bits it left: the immediate flag and the two mixing flags chosen
       // (ACH4 into ACH0 at bit 19, ACH3 into ACH1 at bit 28).
       "WARNING: Unknown system set instruction (4) libdvdnav: vmcmd.c: [WARNING, unknown bits: "
       "1000000010080000]"},
      {"a parental level",
       [&] {
         Use(managerTitleMenu, kCmdDomainManagerMenu, kCmdPlacePre);
         Choose(kKindSetParental);
         // The levels start at 1, so entry 5 is level 6.
         Pick(view->GetSetParentalForm()->GetLevelMenu(), 5);
         view->GetSetParentalForm()->GetLineField()->SetText(u"3");
       },
       "SetTmpPML 6, Goto 3"},
      {"Set Compare LinkSIns",
       [&] {
         Use(setRoot, kCmdDomainTitleSetMenu, kCmdPlaceButton);
         Choose(kKindType3);
         Pick(set->GetOperationMenu(), SET_ADD - 1);
         // No left register is picked for the compare: in this type it is the register being set,
         // so g[3] appears in both parts of the text.
         Pick(set->GetTargetMenu(), 3);
         click(set->GetOperandGroup(), CSetGPRMCmdForm::kOperandImmediate);
         set->GetNumberField()->SetText(u"2");
         Pick(compare->GetOperatorMenu(), CMP_GT - 1);
         click(compare->GetOperandGroup(), CCompareCmdForm::kOperandImmediate);
         compare->GetNumberField()->SetText(u"9");
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), 8);  // "Next PGC"
       },
       "g[3] += 0x2, if (g[3] > 0x9) LinkNextPGC (button 1)"},
      {"Compare & Set-LinkSIns",
       [&] {
         // This type has room for one immediate value. The set part keeps its 0x2, the compare
         // falls back to register g[1], and its left register may now differ from the target.
         Pick(view->GetType3Form()->GetTypeMenu(), CType3CmdForm::kCompareAndSetLinkSIns);
         Pick(compare->GetLeftMenu(), 7);
       },
       "if (g[7] > g[1]) { g[3] += 0x2, LinkNextPGC (button 1) }"},
      {"Compare-Set & LinkSIns",
       [&] { Pick(view->GetType3Form()->GetTypeMenu(), CType3CmdForm::kCompareSetAndLinkSIns); },
       "if (g[7] > g[1]) { g[3] += 0x2 } LinkNextPGC (button 1)"},
  });
#endif
}

}  // namespace
