// Commands entered through the command list views reach the disc: the
// video manager's title menu gets its pre-commands through a program
// chain's list view and its two buttons' commands through a button list
// view, the views hand them to the program chain and the menu, and
// "Create DVD Video" builds the project. libdvdread's IFO reader finds
// the pre-commands in the menu's program chain, and navRead_PCI the
// button commands in every navigation pack of the menu, byte for byte as
// the views stored them.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CmdViewsDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "DiscJudges.h"
#include "NavPackJudge.h"
#include "TitleMenuDiscFixture.h"

#include "CmdFlowForms.h"
#include "CmdSetForms.h"
#include "CmdWidgets.h"
#include "MultiCmdView.h"
#include "OptionMenu.h"

#include "OCommandTargets.h"
#include "OMenu.h"

#include "NVCommand.h"
#include "NVCommandList.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "FacetteUiTestSupport.h"

namespace {

using menudisctest::Word;

std::vector<Word> DiscWords(C_NVCommandList& commands) {
  std::vector<Word> words;
  for (int32_t i = 0; i < commands.GetCommandNum(); ++i) {
    const uint8_t* bytes = commands.GetAt(i)->ConvertToDVD();
    Word word{};
    std::copy(bytes, bytes + 8, word.begin());
    words.push_back(word);
  }
  return words;
}

Word DiscWord(const vm_cmd_t& command) {
  Word word{};
  std::copy(command.bytes, command.bytes + 8, word.begin());
  return word;
}

class CmdViewsDiscInterop : public menudisctest::TitleMenuDiscTest {
 protected:
  static void PickEntry(MOptionMenu* menu, int32_t entry) {
    menu->setCurrentIndex(entry);
    emit menu->activated(entry);
  }
  static void ChooseKind(CSingleCmdView* view, int32_t kind) {
    view->GetKindMenu()->SetSelection(kind);
    view->ChooseKind();
  }
};

TEST_F(CmdViewsDiscInterop, CommandsEnteredInTheViewsReachTheDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildTitleMenu();
  if (HasFatalFailure()) return;

  C_NVCommandList pre, buttons;
  {
    QWidget host;
    host.resize(410, 650);
    CommandTargetList context;
    context.SetSource(titleMenu);

    // The pre-commands: none at first; "No Command" unchecked gives the
    // first, "Add" the next.
    auto* chain = new CPGCMultiCmdView;
    ASSERT_TRUE(chain->Create(&host, kCmdDomainManagerMenu, kCmdPlacePre, &context));
    C_NVCommandList none;
    titleMenu->GetPreCommands(none);
    chain->SetCommands(none);
    chain->GetNoCommandBox()->click();
    CSingleCmdView* single = chain->GetSingleView();
    ChooseKind(single, kKindChangeGPRMMode);
    CChangeGPRMCmdForm* mode = single->GetChangeGPRMForm();
    PickEntry(mode->GetTargetMenu(), 4);
    mode->GetModeGroup().GetButton(CChangeGPRMCmdForm::kModeCounter)->click();
    mode->GetInitialGroup().GetButton(CChangeGPRMCmdForm::kInitialImmediate)->click();
    mode->GetNumberField()->SetText(u"30");
    chain->GetAddButton()->click();
    ChooseKind(single, kKindSetHighlight);
    PickEntry(single->GetSetHighlightForm()->GetButtonMenu(), 1);
    chain->GetAddButton()->click();
    ChooseKind(single, kKindSetGPRM);
    CSetGPRMCmdForm* set = single->GetSetGPRMForm();
    PickEntry(set->GetTargetMenu(), 1);
    set->GetOperandGroup().GetButton(CSetGPRMCmdForm::kOperandSPRM)->click();
    PickEntry(set->GetSPRMMenu(), 8);
    set->GetCompareBox()->click();
    PickEntry(single->GetCompareForm()->GetOperatorMenu(), CMP_LT - 1);
    chain->GetCommands(pre);
    ASSERT_EQ(pre.GetCommandNum(), 3);
    ASSERT_TRUE(titleMenu->SetPreCommands(pre, false));

    // The buttons' commands.
    auto* list = new CMultiCmdView;
    ASSERT_TRUE(list->Create(&host, kCmdDomainManagerMenu, kCmdPlaceButton, &context));
    list->ListenToObject(menu);
    C_NVCommandList current;
    menu->GetCommands(current);
    list->SetCommands(current);
    single = list->GetSingleView();
    set = single->GetSetGPRMForm();
    ChooseKind(single, kKindSetGPRM);
    PickEntry(set->GetOperationMenu(), SET_ADD - 1);
    PickEntry(set->GetTargetMenu(), 2);
    set->GetOperandGroup().GetButton(CSetGPRMCmdForm::kOperandImmediate)->click();
    set->GetNumberField()->SetText(u"5");
    set->GetLinkBox()->click();
    PickEntry(single->GetSubLinkForm()->GetMenu(), kSubLinkSubInstruction);
    PickEntry(single->GetJumpSInsForm()->GetSubInstructionMenu(), 7);  // "Current PGC"
    list->GetList()->setCurrentRow(1);
    ChooseKind(single, kKindType3);
    PickEntry(single->GetType3Form()->GetTypeMenu(), CType3CmdForm::kCompareAndSetLinkSIns);
    CCompareCmdForm* compare = single->GetCompareForm();
    PickEntry(compare->GetLeftMenu(), 2);
    PickEntry(compare->GetOperatorMenu(), CMP_GE - 1);
    compare->GetOperandGroup().GetButton(CCompareCmdForm::kOperandImmediate)->click();
    compare->GetNumberField()->SetText(u"10");
    PickEntry(set->GetTargetMenu(), 2);
    // The title menu has no Next PGC: a link there would lead nowhere.
    PickEntry(single->GetJumpSInsForm()->GetSubInstructionMenu(), 11);  // "Post Command of Current PGC"
    list->GetCommands(buttons);
    ASSERT_EQ(buttons.GetCommandNum(), 2);
    ASSERT_TRUE(menu->SetCommands(buttons, false));
  }
  const std::vector<Word> preWords = DiscWords(pre);
  const std::vector<Word> buttonWords = DiscWords(buttons);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  // The title menu's program chain holds the pre-commands.
  EXPECT_EQ(TitleMenuCommands(false), preWords);

  // Every navigation pack of the menu carries the buttons' commands.
  const navjudge::Judgement judged = navjudge::Judge(Dvd() + "/VIDEO_TS/VIDEO_TS.VOB", 0);
  ASSERT_FALSE(judged.packs.empty());
  for (const navjudge::NavPack& pack : judged.packs) {
    SCOPED_TRACE(pack.pack);
    ASSERT_EQ(pack.pci.hli.hl_gi.btn_ns, 2);
    EXPECT_EQ(DiscWord(pack.pci.hli.btnit[0].cmd), buttonWords[0]);
    EXPECT_EQ(DiscWord(pack.pci.hli.btnit[1].cmd), buttonWords[1]);
  }
}

}  // namespace

#endif
