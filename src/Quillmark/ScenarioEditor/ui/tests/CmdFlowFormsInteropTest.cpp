// The words the flow forms store, read by libdvdnav's command printer:
// each says the command the form shows, with its compare, numbers and
// button.
#include "CmdFlowForms.h"
#include "OptionMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

#include "dmCommandTargets.h"

#include "NVCommandPrinter.h"
#include "OCommandTargets.h"
#include "OutsideJudge.h"

#include <functional>
#include <memory>
#include <string>

#include "FacetteUiTestSupport.h"

namespace {

// Blanks collapsed, the line end and trailing blanks dropped.
std::string FlowSqueeze(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class CmdFlowFormsJudged : public dmCommandTargetTest {
 protected:
  void SetUp() override {
    dmCommandTargetTest::SetUp();
    host = std::make_unique<QWidget>();
    view = new CSingleCmdView;
    ASSERT_TRUE(view->Create(host.get(), kCmdDomainTitle, kCmdPlaceCell, &context, nullptr));
  }
  void TearDown() override {
    host.reset();
    dmCommandTargetTest::TearDown();
  }
  void Use(OPGCAbstract* source, int32_t domain, int32_t place) {
    context.SetSource(source);
    view->SetDomain(domain);
    view->SetPlace(place);
  }
  void Choose(int32_t kind) {
    view->GetKindMenu()->SetSelection(kind);
    view->ChooseKind();
  }
  static void Pick(MOptionMenu* menu, int32_t entry) {
    menu->setCurrentIndex(entry);
    emit menu->activated(entry);
  }

  std::unique_ptr<QWidget> host;
  CommandTargetList context;
  CSingleCmdView* view = nullptr;
};

TEST_F(CmdFlowFormsJudged, TheStoredWordsSayWhatTheFormsShow) {
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
#if QM_HAVE_DVDNAV
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  CCompareCmdForm* compare = view->GetCompareForm();
  const auto immediate = [compare](const char16_t* value) {
    compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
    compare->GetNumberField()->SetText(value);
  };
  const struct {
    const char* what;
    std::function<void()> edit;
    std::string printed;
  } rows[] = {
      {"Go to under a compare with a value",
       [&] {
         Use(playing, kCmdDomainTitle, kCmdPlacePre);
         Choose(kKindGoto);
         view->GetGotoForm()->GetLineField()->SetText(u"500");
         view->GetGotoForm()->GetCompareBox()->click();
         Pick(compare->GetLeftMenu(), 3);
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
         Choose(kKindJumpSubInstruction);
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), CJumpSInsCmdForm::kEntryNoJump);
       },
       "LinkNoLink (button 1)"},
      {"Resume",
       [&] {
         Pick(view->GetJumpSInsForm()->GetButtonMenu(), 12);
         Pick(view->GetJumpSInsForm()->GetSubInstructionMenu(), CJumpSInsCmdForm::kEntryResume);
       },
       "RSM (button 0)"},
      {"a title-set menu of the current title set",
       [&] {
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
         view->GetJumpSSForm()->GetFirstList()->setCurrentRow(1);
       },
       "CallSS FP (rsm_cell 2)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.edit();
    C_NVCommand stored;
    view->StoreCommand(stored);
    EXPECT_EQ(FlowSqueeze(printer.Print(Bytes(stored))), row.printed);
  }

  // Why a jump's compare offers no immediate value: its word has room for
  // a second register only, so a value would be read as a system register.
  C_NVCommand valued;
  valued.Set_CMD_CMP_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE, CMP_EQ, 0, PARAM_IMMEDIATE, 5);
  EXPECT_EQ(FlowSqueeze(printer.Print(Bytes(valued))), "if (g[0] == VTS Title Track Number (SRPM:5)) Exit");
#endif
}

}  // namespace
