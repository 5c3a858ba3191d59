// The command list views on the offscreen platform, over the data model's
// command-target project: the lines and the single view, the working list
// the forms reach on a selection change, a menu's added and removed button
// commands, reordering by drag, and the program chain view's "No Command",
// "Add" and "Delete" with its limit of 128 commands.
#include "MultiCmdView.h"

#include "CmdFlowForms.h"
#include "CmdWidgets.h"
#include "OptionMenu.h"
#include "Scroller.h"

#include "PgcBuilders.h"
#include "dmCommandTargets.h"

#include "FileTestSupport.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OCommandTargets.h"
#include "OMenu.h"
#include "ObjectQt.h"
#include "ScrollWindow.h"

#include <memory>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"

namespace {

// Records what a broadcaster sends.
class ListMessageRecorder : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    messages.push_back(message);
    last = parameter;
    return true;
  }
  std::vector<int32_t> messages;
  void* last = nullptr;
};

C_NVCommand ListGoto(int line) {
  C_NVCommand c;
  c.Set_CMD_GOTO(GOTO_GOTO, static_cast<uint16_t>(line));
  return c;
}

class MultiCmdViews : public dmCommandTargetTest {
 protected:
  void SetUp() override {
    dmCommandTargetTest::SetUp();
    host = std::make_unique<QWidget>();
    host->resize(410, 650);
    context.SetSource(playing);
  }
  void TearDown() override {
    host.reset();
    dmCommandTargetTest::TearDown();
  }
  CPGCMultiCmdView* MakePGCView(int32_t place = kCmdPlacePre) {
    auto* view = new CPGCMultiCmdView;
    EXPECT_TRUE(view->Create(host.get(), kCmdDomainTitle, place, &context));
    return view;
  }
  static C_NVCommandList& Gotos(C_NVCommandList& list, std::initializer_list<int> lines) {
    list.DeleteAll();
    for (int line : lines) list.AddList(ListGoto(line));
    return list;
  }
  static std::vector<std::string> Lines(const CMultiCmdView* view) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < view->GetList()->count(); ++i)
      lines.push_back(view->GetList()->item(i)->text().toStdString());
    return lines;
  }
  static std::vector<std::string> Texts(C_NVCommandList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCommandNum(); ++i)
      texts.push_back(list.GetAt(i)->ConvertToStr().ToUtf8());
    return texts;
  }
  static bool FormShown(const CMultiCmdView* view) { return !view->GetSingleView()->isHidden(); }
  // The user selects a line.
  static void Click(CMultiCmdView* view, int32_t line) { view->GetList()->setCurrentRow(line); }
  static MTextField* GotoLine(CMultiCmdView* view) {
    return view->GetSingleView()->GetGotoForm()->GetLineField();
  }

  std::unique_ptr<QWidget> host;
  CommandTargetList context;
};

TEST_F(MultiCmdViews, AButtonViewEditsCopiesLineByLine) {
  host->show();
  auto* view = new CMultiCmdView;
  ASSERT_TRUE(view->Create(host.get(), kCmdDomainTitleSetMenu, kCmdPlaceButton, &context));
  EXPECT_EQ(view->geometry(), QRect(0, 0, 410, 650));
  EXPECT_EQ(view->GetTitle()->text(), QStringLiteral("Command List"));
  EXPECT_EQ(view->GetTitle()->pos(), QPoint(5, 17));
  EXPECT_EQ(ControlIdOf(view->GetList()), CMultiCmdView::kListId);
  EXPECT_EQ(view->GetList()->geometry(), QRect(10, 35, 400, 100));
  EXPECT_EQ(ControlIdOf(view->GetUpdateButton()), CMultiCmdView::kUpdateLinksId);
  EXPECT_EQ(view->GetUpdateButton()->pos(), QPoint(105, 5));
  EXPECT_EQ(view->GetSingleView()->geometry(), QRect(0, 160, 410, 490));
  EXPECT_EQ(view->GetSingleView()->GetLogicalRect().size(), QSize(400, 400));
  EXPECT_EQ(view->GetScroller()->GetView(), view->GetSingleView());
  EXPECT_EQ(view->GetSingleView()->GetDomain(), kCmdDomainTitleSetMenu);
  EXPECT_EQ(view->GetSingleView()->GetPlace(), kCmdPlaceButton);
  EXPECT_EQ(view->GetCurrentIndex(), -1);

  C_NVCommand link;
  link.Set_CMD_LINK(LinkSIns, LINK_NEXTPGC, 2);
  C_NVCommand exit;
  exit.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE);
  C_NVCommandList commands;
  commands.AddList(link);
  commands.AddList(exit);
  view->SetCommands(commands);
  EXPECT_EQ(Lines(view), (std::vector<std::string>{"1: LinkNextPGC, button=2", "2: Exit"}));
  EXPECT_EQ(view->GetList()->GetSelection(), 0);
  EXPECT_EQ(view->GetCurrentIndex(), 0);
  EXPECT_EQ(view->GetSingleView()->GetSelectedKind(), kKindJumpSubInstruction);
  EXPECT_TRUE(FormShown(view));
  // The host's list is the host's: the view works on copies.
  commands.DeleteAll();
  EXPECT_EQ(view->GetWorkingList().GetCommandNum(), 2);

  // A form's change rewrites the selected line at once.
  view->GetSingleView()->GetKindMenu()->SetSelection(kKindExit);
  view->GetSingleView()->ChooseKind();
  EXPECT_EQ(Lines(view)[0], "1: Exit");
  EXPECT_EQ(view->GetWorkingList().GetAt(0)->ConvertToStr().ToUtf8(), "LinkNextPGC, button=2");
  // ... and reaches the working list when another line is chosen.
  Click(view, 1);
  EXPECT_EQ(view->GetWorkingList().GetAt(0)->ConvertToStr().ToUtf8(), "Exit");
  EXPECT_EQ(view->GetCurrentIndex(), 1);
  EXPECT_EQ(view->GetSingleView()->GetSelectedKind(), kKindExit);
  // ... or when the host asks for the commands.
  view->GetSingleView()->GetKindMenu()->SetSelection(kKindNop);
  view->GetSingleView()->ChooseKind();
  EXPECT_EQ(view->GetWorkingList().GetAt(1)->ConvertToStr().ToUtf8(), "Exit");
  C_NVCommandList back;
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), (std::vector<std::string>{"Exit", "Nop"}));

  // "Update Links" asks the host to take the commands.
  ListMessageRecorder hostEar;
  view->AddListener(&hostEar);
  view->GetUpdateButton()->click();
  EXPECT_EQ(hostEar.messages, std::vector<int32_t>{kMsgCommandListUpdateLinks});
  EXPECT_EQ(hostEar.last, static_cast<void*>(view));
  view->RemoveListener(&hostEar);
  facettetest::Grab(view, "cmded3-button-list");
}

TEST_F(MultiCmdViews, AMenuAddsAndRemovesItsButtonCommands) {
  auto* view = new CMultiCmdView;
  ASSERT_TRUE(view->Create(host.get(), kCmdDomainTitleSetMenu, kCmdPlaceButton, &context));
  context.SetSource(setRoot);
  OMenu* menu = dmAppendMenu(setRoot->GetCellByNumber(1), u"Buttons");
  ASSERT_NE(menu, nullptr);
  view->ListenToObject(menu);
  C_NVCommandList commands;
  view->SetCommands(Gotos(commands, {1, 2, 3}));
  Click(view, 2);

  menu->AddButtonCommand();
  EXPECT_EQ(Lines(view).size(), size_t(4));
  EXPECT_EQ(Lines(view)[3], "4: Nop");
  EXPECT_EQ(view->GetList()->GetSelection(), 3);
  EXPECT_EQ(view->GetCurrentIndex(), 3);
  EXPECT_EQ(view->GetSingleView()->GetSelectedKind(), kKindNop);

  menu->RemoveButtonCommand(1);
  C_NVCommandList back;
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), (std::vector<std::string>{"GoTo 1", "GoTo 3", "Nop"}));
  EXPECT_EQ(Lines(view), (std::vector<std::string>{"1: GoTo 1", "2: GoTo 3", "3: Nop"}));
  EXPECT_EQ(view->GetList()->GetSelection(), 0);
  EXPECT_EQ(view->GetCurrentIndex(), 0);

  // The same messages sent plainly, not as the object's notifications.
  LBroadcaster plain;
  view->ListenToObject(&plain);
  int32_t last = 2;
  plain.BroadcastMessage(kMsgCommandRemoved, &last);
  plain.BroadcastMessage(kMsgCommandAdded, nullptr);
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), (std::vector<std::string>{"GoTo 1", "GoTo 3", "Nop"}));
  EXPECT_EQ(view->GetList()->GetSelection(), 2);
}

TEST_F(MultiCmdViews, ADraggedLineMovesItsCommand) {
  host->show();
  auto* view = new CMultiCmdView;
  ASSERT_TRUE(view->Create(host.get(), kCmdDomainTitle, kCmdPlacePre, &context));
  C_NVCommandList commands;
  view->SetCommands(Gotos(commands, {1, 2, 3, 4}));
  ListMessageRecorder listEar;
  view->GetList()->AddListener(&listEar);
  CCommandListBox* list = view->GetList();
  const auto pointOf = [list](int32_t line) { return list->visualItemRect(list->item(line)).center(); };

  // Dropped where it stands (on itself or on the line after it): nothing.
  list->SetSelection(1);
  list->Dropped(1, pointOf(1));
  list->Dropped(1, pointOf(2));
  EXPECT_TRUE(listEar.messages.empty());
  EXPECT_EQ(Lines(view)[1], "2: GoTo 2");

  // Line 1 (edited in the form) dropped before line 4: the command moves
  // with its edit, the list is renumbered and the moved line selected.
  Click(view, 0);
  GotoLine(view)->SetText(u"9");
  list->Dropped(0, pointOf(3));
  EXPECT_EQ(listEar.messages, std::vector<int32_t>{kMsgCommandListReordered});
  C_NVCommandList back;
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), (std::vector<std::string>{"GoTo 2", "GoTo 3", "GoTo 9", "GoTo 4"}));
  EXPECT_EQ(Lines(view)[2], "3: GoTo 9");
  EXPECT_EQ(view->GetList()->GetSelection(), 2);
  EXPECT_EQ(view->GetCurrentIndex(), 2);
  view->GetList()->RemoveListener(&listEar);
}

TEST_F(MultiCmdViews, AnEmptyChainListShowsNoCommand) {
  filetest::MessageLog log;
  CPGCMultiCmdView* view = MakePGCView();
  EXPECT_EQ(ControlIdOf(view->GetNoCommandBox()), CPGCMultiCmdView::kNoCommandId);
  EXPECT_EQ(view->GetNoCommandBox()->pos(), QPoint(15, 133));
  EXPECT_EQ(ControlIdOf(view->GetAddButton()), CPGCMultiCmdView::kAddId);
  EXPECT_EQ(view->GetAddButton()->pos(), QPoint(135, 133));
  EXPECT_EQ(ControlIdOf(view->GetDeleteButton()), CPGCMultiCmdView::kDeleteId);
  EXPECT_EQ(view->GetDeleteButton()->pos(), QPoint(175, 133));

  C_NVCommandList none;
  view->SetCommands(none);
  EXPECT_TRUE(view->GetNoCommandBox()->GetCheck());
  EXPECT_EQ(view->GetList()->count(), 0);
  EXPECT_FALSE(view->GetList()->isEnabled());
  EXPECT_FALSE(FormShown(view));
  EXPECT_FALSE(view->GetAddButton()->isEnabled());
  EXPECT_FALSE(view->GetDeleteButton()->isEnabled());
  // The hidden No Operation is no command of the chain.
  C_NVCommandList back;
  back.AddList(ListGoto(5));
  view->GetCommands(back);
  EXPECT_EQ(back.GetCommandNum(), 0);
  EXPECT_EQ(view->GetWorkingList().GetCommandNum(), 1);

  // 127 commands in the other lists leave no room for one more.
  view->SetOtherCommandCount(127);
  view->GetNoCommandBox()->click();
  EXPECT_TRUE(view->GetNoCommandBox()->GetCheck());
  EXPECT_EQ(log.messages,
            std::vector<std::string>{"E:Number of pre + post + cell command shall be less than 128."});
  EXPECT_EQ(view->GetList()->count(), 0);
  EXPECT_FALSE(FormShown(view));

  // With 126 the box gives one No Operation line, its form shown.
  view->SetOtherCommandCount(126);
  view->GetNoCommandBox()->click();
  EXPECT_FALSE(view->GetNoCommandBox()->GetCheck());
  EXPECT_EQ(Lines(view), std::vector<std::string>{"1: Nop"});
  EXPECT_TRUE(view->GetList()->isEnabled());
  EXPECT_TRUE(FormShown(view));
  EXPECT_EQ(view->GetSingleView()->GetSelectedKind(), kKindNop);
  EXPECT_TRUE(view->GetAddButton()->isEnabled());
  EXPECT_FALSE(view->GetDeleteButton()->isEnabled());
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), std::vector<std::string>{"Nop"});
  // "Add" would make 128: refused with the same message.
  view->SetOtherCommandCount(127);
  view->GetAddButton()->click();
  EXPECT_EQ(view->GetWorkingList().GetCommandNum(), 1);
  EXPECT_EQ(log.messages.size(), size_t(2));

  // Checked again, the form's edit is kept for the next unchecking, and
  // the chain has no command meanwhile.
  view->SetOtherCommandCount(0);
  view->GetSingleView()->GetKindMenu()->SetSelection(kKindGoto);
  view->GetSingleView()->ChooseKind();
  GotoLine(view)->SetText(u"7");
  view->GetNoCommandBox()->click();
  EXPECT_FALSE(FormShown(view));
  view->GetCommands(back);
  EXPECT_EQ(back.GetCommandNum(), 0);
  view->GetNoCommandBox()->click();
  view->GetCommands(back);
  EXPECT_EQ(Texts(back), std::vector<std::string>{"GoTo 7"});
}

TEST_F(MultiCmdViews, AddAndDeleteKeepTheSelectionInPlace) {
  host->show();
  CPGCMultiCmdView* view = MakePGCView();
  C_NVCommandList commands;
  view->SetCommands(Gotos(commands, {1, 2, 3}));
  EXPECT_FALSE(view->GetNoCommandBox()->GetCheck());
  EXPECT_TRUE(view->GetDeleteButton()->isEnabled());

  // "Add" puts a No Operation after the selected line and selects it; the
  // edit of the selected command is kept.
  Click(view, 1);
  GotoLine(view)->SetText(u"20");
  view->GetAddButton()->click();
  EXPECT_EQ(Lines(view), (std::vector<std::string>{"1: GoTo 1", "2: GoTo 20", "3: Nop", "4: GoTo 3"}));
  EXPECT_EQ(view->GetList()->GetSelection(), 2);
  EXPECT_EQ(view->GetSingleView()->GetSelectedKind(), kKindNop);
  facettetest::Grab(view, "cmded3-pgc-list");

  // Deleting a line other than the last keeps the line number; the last
  // gives way to the one above.
  const struct {
    int32_t line;
    int32_t selected;
    std::vector<std::string> left;
  } deletes[] = {
      {1, 1, {"GoTo 1", "Nop", "GoTo 3"}},
      {2, 1, {"GoTo 1", "Nop"}},
      {0, 0, {"Nop"}},
  };
  for (const auto& d : deletes) {
    SCOPED_TRACE(d.line);
    Click(view, d.line);
    view->GetDeleteButton()->click();
    EXPECT_EQ(view->GetList()->GetSelection(), d.selected);
    EXPECT_EQ(view->GetCurrentIndex(), d.selected);
    C_NVCommandList back;
    view->GetCommands(back);
    EXPECT_EQ(Texts(back), d.left);
  }
  // One command left: it cannot be deleted.
  EXPECT_FALSE(view->GetDeleteButton()->isEnabled());
  EXPECT_TRUE(view->GetAddButton()->isEnabled());
  view->GetAddButton()->click();
  EXPECT_TRUE(view->GetDeleteButton()->isEnabled());
}

}  // namespace
