// The single command view on the offscreen platform, over the data
// model's command-target project: its controls and forms, the kinds each
// domain and place offer, the form each chosen kind shows, loading every
// command of the loading table from its 8 bytes, storing by kind and
// domain, and the list line it keeps up to date.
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

#include <QDir>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the state of one command view back as sets and strings, so that a single comparison covers
// every form or menu entry and a failure prints what differs. The tests drive the view in two
// ways: by choosing a kind and working the controls of its forms, or by loading a command. They
// then look at which forms show, what the recorder last received, or what StoreCommand() writes
// into a command. Kinds double as indices into the kind menu, and ECommandForm values run from 0
// to kCommandFormCount - 1, which is what the loops in the helpers rely on.
class SingleCmdView : public cmdviewtest::SingleViewTest {
 protected:
  SingleCmdView() : SingleViewTest(kCmdPlaceButton) {}

  // The forms shown, by their place in ECommandForm.
  std::set<int32_t> ShownForms() const {
    // isHidden() asks for a form's own hidden flag, not whether it can be seen on screen, so the
    // result does not depend on the host window being shown.
    std::set<int32_t> shown;
    for (int32_t f = 0; f < kCommandFormCount; ++f)
      if (!view->GetForm(ECommandForm(f))->isHidden()) shown.insert(f);
    return shown;
  }
  std::set<int32_t> DisabledKinds() const {
    // Collects the greyed entries rather than the enabled ones, which keeps the expected sets
    // short: {1, 2, 18} stands for a menu with everything else enabled.
    std::set<int32_t> off;
    for (int32_t k = 0; k < kCommandKindCount; ++k)
      if (!view->GetKindMenu()->IsItemEnabled(k)) off.insert(k);
    return off;
  }
  // The user's choice in the menu.
  void UserChooses(int32_t kind) {
    // Setting the index from code does not emit activated(), which Qt keeps for choices by the
    // user, so the signal is sent by hand. Use this rather than Choose() where the skipping of
    // disabled entries matters: Choose() brings up the Go to form even at the button place, where
    // that entry is disabled.
    view->GetKindMenu()->setCurrentIndex(kind);
    emit view->GetKindMenu()->activated(kind);
  }
  // Here the kind is a destination kind (kTargetNames...), not a command kind. The names are
  // joined in the order the context gives them, each ended by ";", the same format as ListLines(),
  // so the two strings can be compared directly.
  std::string Names(int32_t kind) {
    MStringList names;
    context.FillNames(kind, MString(), names);
    std::string all;
    for (int32_t i = 0; i < names.GetSize(); ++i) all += names.GetAt(i)->ToUtf8() + ";";
    return all;
  }
  // Joins the lines in list order, so a comparison with Names() also fails on a wrong order, a
  // missing line or a line too many.
  std::string ListLines() const {
    std::string all;
    const MScrollList* list = view->GetLinkForm()->GetList();
    for (int32_t i = 0; i < list->count(); ++i) all += list->item(i)->text().toStdString() + ";";
    return all;
  }
};

TEST_F(SingleCmdView, MakesItsMenuAndFifteenHiddenForms) {
  EXPECT_EQ(view->parentWidget(), host.get());
  EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 400));
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->GetLabel()->text(), QStringLiteral("Command"));
  EXPECT_EQ(view->GetLabel()->pos(), QPoint(10, 10));
  MOptionMenu* menu = view->GetKindMenu();
  EXPECT_EQ(ControlIdOf(menu), 10000);
  EXPECT_EQ(menu->pos(), QPoint(80, 2));
  ASSERT_EQ(menu->count(), kCommandKindCount);
  for (int32_t k = 0; k < kCommandKindCount; ++k)
    EXPECT_EQ(menu->itemText(k), QString::fromUtf16(CommandKindName(k))) << k;
  EXPECT_EQ(view->GetSelectedKind(), kKindGoto);
  // One row per form, in the geometry it has right after creation. Choosing a kind moves forms
  // later, so these rectangles hold only before the first choice. An ID of 0 means that the form
  // has no such box.
  const struct {
    ECommandForm form;
    QRect rect;
    int32_t compareId;  // 0: no "Compare" box
    QPoint compareAt;
    int32_t linkId;
  } forms[] = {
      {kFormCompare, QRect(10, 0, 350, 70), 0, {}, 0},
      {kFormGoto, QRect(10, 50, 210, 70), 10101, {35, 35}, 0},
      {kFormBreak, QRect(10, 50, 140, 40), 10900, {15, 5}, 0},
      {kFormLink, QRect(10, 30, 310, 135), 10202, {15, 105}, 0},
      {kFormJumpSIns, QRect(10, 50, 310, 100), 10500, {5, 75}, 0},
      {kFormSubLinkMenu, QRect(10, 30, 270, 40), 0, {}, 0},
      {kFormJumpSS, QRect(10, 50, 270, 200), 10400, {5, 165}, 0},
      {kFormSetAAS, QRect(10, 30, 340, 160), 10300, {10, 135}, 10315},
      {kFormSetGPRM, QRect(10, 50, 290, 100), 10600, {15, 75}, 10615},
      {kFormChangeGPRM, QRect(10, 50, 320, 130), 10700, {15, 95}, 10707},
      {kFormSetHighlight, QRect(10, 50, 210, 90), 13000, {15, 65}, 13005},
      {kFormSetNavTimer, QRect(10, 30, 290, 155), 13100, {5, 125}, 13106},
      {kFormSetKaraoke, QRect(10, 30, 330, 140), 13200, {15, 115}, 13210},
      {kFormSetParental, QRect(10, 40, 240, 70), 0, {}, 0},
      {kFormType3, QRect(10, 40, 240, 45), 0, {}, 0},
  };
  std::set<CCmdForm*> distinct;
  for (const auto& f : forms) {
    CCmdForm* form = view->GetForm(f.form);
    // An assertion that ends the test, because the lines below dereference the form.
    ASSERT_NE(form, nullptr) << f.form;
    distinct.insert(form);
    EXPECT_EQ(form->parentWidget(), view) << f.form;
    EXPECT_EQ(form->GetOwner(), view) << f.form;
    EXPECT_EQ(form->geometry(), f.rect) << f.form;
    EXPECT_TRUE(form->isHidden()) << f.form;
    EXPECT_EQ(ControlIdOf(form->GetCompareBox()), f.compareId) << f.form;
    // Without a "Compare" box there is no position to ask for; the ID check above already covers
    // that case.
    if (f.compareId) {
      EXPECT_EQ(form->GetCompareBox()->pos(), f.compareAt) << f.form;
    }
    EXPECT_EQ(ControlIdOf(form->GetLinkBox()), f.linkId) << f.form;
  }
  // Fifteen rows must give as many different pointers as there are forms. This catches two
  // ECommandForm values that share one widget, and also a form added to the enum but not to the
  // table.
  EXPECT_EQ(distinct.size(), size_t(kCommandFormCount));
}

TEST_F(SingleCmdView, DomainAndPlaceDisableKindsAndTheirParts) {
  // Each row gives the greyed command kinds, whether the "Link" boxes of the two GPRM forms show,
  // and the greyed entries of the link part and of the system-space targets. The numbers in the
  // sets are menu indices.
  const struct {
    int32_t domain;
    int32_t place;
    OPGCAbstract* source;
    std::set<int32_t> kinds;
    bool linkBoxes;
    std::set<int32_t> subLinksOff;
    std::set<int32_t> targetsOff;
  } cases[] = {
      {kCmdDomainFirstPlay, kCmdPlacePre, nullptr, {4, 5, 6, 7, 9, 10, 12, 16, 18, 19}, false, {}, {0}},
      {kCmdDomainManagerMenu, kCmdPlaceButton, nullptr, {1, 2, 9, 10, 12, 16, 18}, true, {3}, {1, 7}},
      {kCmdDomainTitleSetMenu, kCmdPlacePost, nullptr, {9, 16, 18}, true, {3}, {2, 3, 4, 5, 6}},
      {kCmdDomainTitle, kCmdPlaceCell, nullptr, {1, 2, 18}, true, {}, {}},
      {kCmdDomainTitle, kCmdPlacePre, nullptr, {7, 18, 19}, true, {4}, {}},
      // A title chain whose first cell plays nothing may not call the
      // system space; one that plays a scene may.
      {kCmdDomainTitle, kCmdPlacePost, nullptr, {7, 11, 18, 19}, true, {4}, {}},
      {kCmdDomainTitle, kCmdPlacePost, nullptr, {7, 18, 19}, true, {4}, {}},
  };
  // Goes with the rows above by position. The last two rows have the same domain and place and
  // differ just in their source: with the empty one entry 11 is greyed, with the playing one it is
  // not. A row added to one table needs its partner in the other.
  OPGCAbstract* sources[] = {playing, playing, playing, playing, playing, empty, playing};
  int32_t row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(row);
    // Declared before the view that gets its address, so that it is destroyed after it at the end
    // of each pass.
    CommandTargetList from;
    from.SetSource(sources[row++]);
    // A new view per row tests the domain and place given to Create(); the setters are tested
    // after the loop. It is a child of the host but lives on the stack, which works because it is
    // destroyed first and then removes itself from its parent.
    CSingleCmdView other;
    ASSERT_TRUE(other.Create(host.get(), c.domain, c.place, &from, nullptr));
    std::set<int32_t> off;
    for (int32_t k = 0; k < kCommandKindCount; ++k)
      if (!other.GetKindMenu()->IsItemEnabled(k)) off.insert(k);
    EXPECT_EQ(off, c.kinds);
    EXPECT_EQ(other.GetSetGPRMForm()->GetLinkBox()->isHidden(), !c.linkBoxes);
    EXPECT_EQ(other.GetChangeGPRMForm()->GetLinkBox()->isHidden(), !c.linkBoxes);
    std::set<int32_t> subLinksOff, targetsOff;
    for (int32_t e = 0; e < kSubLinkCount; ++e)
      if (!other.GetSubLinkForm()->GetMenu()->IsItemEnabled(e)) subLinksOff.insert(e);
    for (int32_t t = 0; t < kSystemSpaceTargetCount; ++t)
      if (!other.GetJumpSSForm()->GetTargetMenu()->IsItemEnabled(t)) targetsOff.insert(t);
    EXPECT_EQ(subLinksOff, c.subLinksOff);
    EXPECT_EQ(targetsOff, c.targetsOff);
  }
  // A change of domain or place re-evaluates the kinds.
  view->SetDomain(kCmdDomainFirstPlay);
  // The fixture's view starts at the button place, so 1 and 2 are greyed on top of the first-play
  // set. Moving to the pre-command place below must enable exactly these two again.
  EXPECT_EQ(DisabledKinds(), (std::set<int32_t>{1, 2, 4, 5, 6, 7, 9, 10, 12, 16, 18, 19}));
  view->SetPlace(kCmdPlacePre);
  EXPECT_EQ(DisabledKinds(), (std::set<int32_t>{4, 5, 6, 7, 9, 10, 12, 16, 18, 19}));
  EXPECT_TRUE(view->GetSetGPRMForm()->GetLinkBox()->isHidden());
  // The "Link" boxes are hidden in the first-play domain and have to come back when the domain is
  // left, not just be right at creation.
  view->SetDomain(kCmdDomainTitleSetMenu);
  EXPECT_FALSE(view->GetSetGPRMForm()->GetLinkBox()->isHidden());
}

TEST_F(SingleCmdView, ChoosingAKindShowsItsFormOnly) {
  view->SetPlace(kCmdPlacePre);
  // The expected forms are the complete set for a kind, so a form left over from the row before
  // fails the comparison. A target of -1 marks a kind that does not use the Link form; its
  // highlight column is not looked at.
  const struct {
    int32_t kind;
    std::set<int32_t> forms;
    int32_t targets;  // the Link form's destination kind
    bool highlight;
  } cases[] = {
      {kKindNop, {}, -1, false},
      {kKindGoto, {kFormGoto}, -1, false},
      {kKindBreak, {kFormBreak}, -1, false},
      {kKindExit, {kFormBreak}, -1, false},
      {kKindJumpPGC, {kFormLink}, kTargetNamesPGCs, false},
      {kKindJumpProgram, {kFormLink}, kTargetNamesPrograms, true},
      {kKindJumpCell, {kFormLink}, kTargetNamesCells, true},
      {kKindJumpSubInstruction, {kFormJumpSIns}, -1, false},
      {kKindJumpTitle, {kFormLink}, kTargetNamesSetTitles, false},
      {kKindJumpPartOfTitle, {kFormLink}, kTargetNamesParts, true},
      {kKindJumpPartOfTitleInVTS, {kFormLink}, kTargetNamesSetParts, false},
      {kKindJumpSystemSpace, {kFormJumpSS}, -1, false},
      {kKindSetStreams, {kFormSetAAS}, -1, false},
      {kKindSetGPRM, {kFormSetGPRM}, -1, false},
      {kKindChangeGPRMMode, {kFormChangeGPRM}, -1, false},
      {kKindSetHighlight, {kFormSetHighlight}, -1, false},
      {kKindSetNavTimer, {kFormSetNavTimer}, -1, false},
      {kKindSetKaraoke, {kFormSetKaraoke}, -1, false},
      {kKindSetParental, {kFormSetParental}, -1, false},
      {kKindType3, {kFormType3, kFormSetGPRM, kFormCompare, kFormJumpSIns}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Choose(c.kind);
    EXPECT_EQ(ShownForms(), c.forms);
    if (c.targets < 0) continue;
    CLinkCmdForm* link = view->GetLinkForm();
    EXPECT_EQ(link->GetTargetKind(), c.targets);
    EXPECT_EQ(ListLines(), Names(c.targets));
    EXPECT_EQ(link->IsHighlightShown(), c.highlight);
    EXPECT_FALSE(link->GetCompareBox()->isHidden());
    // Below the kind menu, its own left edge kept.
    const QRect menu = view->GetKindMenu()->geometry();
    // The distance is built from top and height because QRect::bottom() is top + height - 1, which
    // would make the gap one pixel too small. The form was created at y = 30, so this also shows
    // that choosing a kind places it.
    EXPECT_EQ(link->pos(), QPoint(10, menu.top() + menu.height() + 3));
  }
  // In the first-play and video-manager domains "Jump to Title" lists the
  // titles of the disc.
  view->SetDomain(kCmdDomainManagerMenu);
  Choose(kKindJumpTitle);
  EXPECT_EQ(view->GetLinkForm()->GetTargetKind(), kTargetNamesAllTitles);
  EXPECT_EQ(ListLines(), Names(kTargetNamesAllTitles));

  // Type 3 "Set Compare LinkSIns": the Set GPRM form under the type, the
  // compare form under it, the sub-instruction form last, without boxes.
  Choose(kKindType3);
  // The same 3 pixel gap as below the kind menu. y() is relative to the parent, which is the view
  // for all forms, so the values can be compared.
  const auto below = [](QWidget* upper, QWidget* lower) {
    return lower->y() == upper->y() + upper->height() + 3;
  };
  EXPECT_TRUE(below(view->GetType3Form(), view->GetSetGPRMForm()));
  EXPECT_TRUE(below(view->GetSetGPRMForm(), view->GetCompareForm()));
  EXPECT_TRUE(below(view->GetCompareForm(), view->GetJumpSInsForm()));
  // Type 3 borrows the same form objects that other kinds use on their own, so boxes that show
  // there have to be hidden here.
  EXPECT_TRUE(view->GetSetGPRMForm()->GetLinkBox()->isHidden());
  EXPECT_TRUE(view->GetJumpSInsForm()->GetCompareBox()->isHidden());
  MOptionMenu* types = view->GetType3Form()->GetTypeMenu();
  types->setCurrentIndex(CType3CmdForm::kCompareAndSetLinkSIns);
  // Acts as the user's choice, since the index change alone sends no activated(). This type swaps
  // the order: compare now comes before set, and the sub-instruction form stays last.
  emit types->activated(CType3CmdForm::kCompareAndSetLinkSIns);
  EXPECT_TRUE(below(view->GetType3Form(), view->GetCompareForm()));
  EXPECT_TRUE(below(view->GetCompareForm(), view->GetSetGPRMForm()));
  EXPECT_TRUE(below(view->GetSetGPRMForm(), view->GetJumpSInsForm()));
}

TEST_F(SingleCmdView, FormsKeepTheirValuesAcrossKindsUntilTheDomainChanges) {
  Choose(kKindGoto);
  // click() toggles the box and sends its signals as a mouse click would, which is what brings up
  // the compare form.
  view->GetGotoForm()->GetCompareBox()->click();
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormGoto, kFormCompare}));
  Choose(kKindBreak);
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormBreak}));
  Choose(kKindGoto);
  // The box stayed checked while its form was hidden, so coming back to "Go to" brings the compare
  // form back without another click.
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormGoto, kFormCompare}));
  // The trailing underscore is needed because goto is a keyword.
  const QRect goto_ = view->GetGotoForm()->geometry();
  EXPECT_EQ(view->GetCompareForm()->geometry().topLeft(), QPoint(10, goto_.top() + goto_.height() + 3));

  // Setting the domain resets every form, the one on screen too.
  Choose(kKindJumpCell);
  // Any value other than the reset state of 0 will do; it makes the reset below visible.
  view->GetLinkForm()->GetButtonMenu()->SetSelection(5);
  view->SetDomain(kCmdDomainTitle);
  EXPECT_EQ(view->GetLinkForm()->GetButtonMenu()->GetSelection(), 0);

  // "Link" and "Compare" exclude each other; "Link" shows the link part
  // with its chosen link form below it.
  Choose(kKindSetHighlight);
  CSetHighlightCmdForm* form = view->GetSetHighlightForm();
  form->GetLinkBox()->click();
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormSetHighlight, kFormSubLinkMenu, kFormLink}));
  // Inside the link part the Link form is a piece of another command, so it appears without its
  // own "Compare" box and highlight controls, unlike when a link kind is chosen directly.
  EXPECT_TRUE(view->GetLinkForm()->GetCompareBox()->isHidden());
  EXPECT_FALSE(view->GetLinkForm()->IsHighlightShown());
  form->GetCompareBox()->click();
  EXPECT_FALSE(form->GetLinkBox()->GetCheck());
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormSetHighlight, kFormCompare}));
  // The other direction: "Compare" is checked at this point, and checking "Link" has to clear it.
  form->GetLinkBox()->click();
  EXPECT_FALSE(form->GetCompareBox()->GetCheck());
}

// A command made by Brennic's setters, read back from its 8-byte form.
C_NVCommand Read(const std::function<void(C_NVCommand&)>& make) {
  C_NVCommand made;
  make(made);
  C_NVCommand read;
  // Decoding into a fresh command means that anything a setter leaves outside the 8 bytes cannot
  // reach the view, so each row depends on the encoded form alone.
  read.ConvertFromDVD(made.ConvertToDVD());
  return read;
}

TEST_F(SingleCmdView, LoadingSelectsTheEntryOfEveryCommandOfTheTable) {
  view->SetPlace(kCmdPlaceCell);
  // Rows that expect kFormSubLinkMenu leave out the Link form which the link part shows below
  // itself; the loop removes it before comparing.
  const struct {
    const char* what;
    std::function<void(C_NVCommand&)> make;
    int32_t kind;
    std::set<int32_t> forms;
  } rows[] = {
      {"NOP", [](C_NVCommand& c) { c.Set_CMD_NOP(); }, kKindNop, {}},
      {"GoTo", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 4); }, kKindGoto, {kFormGoto}},
      {"if Break",
       [](C_NVCommand& c) { c.Set_CMD_CMP_GOTO(GOTO_BREAK, 0, CMP_EQ, 2, PARAM_GPRM, 3); },
       kKindBreak,
       {kFormBreak, kFormCompare}},
      {"SetTmpPML", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(3, 1); }, kKindSetParental, {kFormSetParental}},
      {"LinkSIns",
       [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_TOPPG, 0); },
       kKindJumpSubInstruction,
       {kFormJumpSIns}},
      {"LinkPGCN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 1, 0); }, kKindJumpPGC, {kFormLink}},
      {"LinkPTTN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 1, 2); }, kKindJumpPartOfTitle, {kFormLink}},
      {"LinkPGN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 1, 2); }, kKindJumpProgram, {kFormLink}},
      {"LinkCN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 2, 3); }, kKindJumpCell, {kFormLink}},
      {"Exit",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); },
       kKindExit,
       {kFormBreak}},
      {"JumpTT",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE); },
       kKindJumpTitle,
       {kFormLink}},
      {"JumpVTS_TT",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 1, 0, FP_DOM, MENUID_NONE); },
       kKindJumpTitle,
       {kFormLink}},
      {"JumpVTS_PTT",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 1, 1, FP_DOM, MENUID_NONE); },
       kKindJumpPartOfTitleInVTS,
       {kFormLink}},
      {"JumpSS",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 0, 0, VMGM_DOM_with_MenuID, MENUID_TITLE); },
       kKindJumpSystemSpace,
       {kFormJumpSS}},
      {"CallSS",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_AUDIO); },
       kKindJumpSystemSpace,
       {kFormJumpSS}},
      {"SetSTN",
       [](C_NVCommand& c) {
         c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 1, PARAM_UNCHANGED, 0, 0, PARAM_UNCHANGED, 0);
       },
       kKindSetStreams,
       {kFormSetAAS}},
      {"SetNVTMR",
       [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 30, 1); },
       kKindSetNavTimer,
       {kFormSetNavTimer}},
      {"SetGPRMMD",
       [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 5, 1, 3); },
       kKindChangeGPRMMode,
       {kFormChangeGPRM}},
      {"SetAMXMD",
       [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_GPRM, 2, 0, 0, 0, 0, 0); },
       kKindSetKaraoke,
       {kFormSetKaraoke}},
      {"SetHL_BTNN; LinkPGN",
       [](C_NVCommand& c) {
         c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 2);
         c.Set_CMD_LINK(LinkPGN, 1, 0);
       },
       kKindSetHighlight,
       {kFormSetHighlight, kFormSubLinkMenu}},
      {"if Mov",
       [](C_NVCommand& c) { c.Set_CMD_CMP_SET(SET_MOV, 1, PARAM_GPRM, 2, CMP_GT, 3, PARAM_GPRM, 4); },
       kKindSetGPRM,
       {kFormSetGPRM, kFormCompare}},
      {"Add; LinkCN",
       [](C_NVCommand& c) {
         c.Set_CMD_SET(SET_ADD, 1, PARAM_IMMEDIATE, 2);
         c.Set_CMD_LINK(LinkCN, 1, 0);
       },
       kKindSetGPRM,
       {kFormSetGPRM, kFormSubLinkMenu}},
      {"CMPSET_LINKSI",
       [](C_NVCommand& c) {
         c.Set_CMD_SET(SET_SUB, 2, PARAM_GPRM, 3);
         c.Set_CommandID(CMD_CMPSET_LINKSI);
         c.Set_Compare(CMP_GE, 1, PARAM_IMMEDIATE, 5);
         c.Set_CMD_LINK(LinkSIns, LINK_PREVPG, 0);
       },
       kKindType3,
       {kFormType3, kFormSetGPRM, kFormCompare, kFormJumpSIns}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Starts from a kind that differs from the expected one: Break for the GoTo row, "Go to" for
    // the rest. Otherwise a load that selects nothing could pass, for example JumpVTS_TT right
    // after JumpTT, which expect the same entry.
    view->GetKindMenu()->SetSelection(row.kind == kKindGoto ? kKindBreak : kKindGoto);
    view->LoadCommand(Read(row.make));
    EXPECT_EQ(view->GetSelectedKind(), row.kind);
    std::set<int32_t> shown = ShownForms();
    // The link part shows its chosen link form below itself.
    if (row.forms.count(kFormSubLinkMenu)) shown.erase(kFormLink);
    EXPECT_EQ(shown, row.forms);
  }
  // The Link form lists the link's destinations and picks the named one.
  C_NVCommand cell;
  // Loaded directly instead of through Read(), with a name set on the command. Number 2 and button
  // 7 are followed through loading and storing below.
  cell.Set_CMD_LINK(LinkCN, 2, 7);
  MStringList cells;
  context.FillNames(kTargetNamesCells, MString(), cells);
  // Guards the access to entry 1 below and the selection expected from it.
  ASSERT_EQ(cells.GetSize(), 2);
  cell.SetObjName(*cells.GetAt(1));
  view->LoadCommand(cell);
  EXPECT_EQ(view->GetLinkForm()->GetList()->GetSelection(), 1);
  EXPECT_EQ(view->GetLinkForm()->GetButtonMenu()->GetSelection(), 7);
  C_NVCommand stored;
  view->StoreCommand(stored);
  // Starts with values other than the expected ones, so a getter that leaves them alone makes the
  // checks fail.
  nv_link_op_t op = LinkSIns;
  int number = 0, button = 0;
  stored.Get_CMD_LINK(&op, &number, &button);
  EXPECT_EQ(op, LinkCN);
  // Loaded as 2 and stored as 1: the number is not carried through, while button and name are.
  EXPECT_EQ(number, 1);  // the destination is named, not numbered
  EXPECT_EQ(button, 7);
  EXPECT_EQ(stored.GetObjName(), cell.GetObjName());
}

TEST_F(SingleCmdView, ACommandNoEntryEditsIsKeptWhole) {
  // Gives the menu a known entry, to show that loading the unknown command leaves it where it was
  // even though no form is shown.
  Choose(kKindExit);
  const C_NVCommand unknown(CMD_SETSYS, 5);  // an unassigned set-system operation
  const std::string text = unknown.ConvertToStr().ToUtf8();
  // Drops the line reported for Exit, so that the last line can come only from the load.
  recorder.lines.clear();
  view->LoadCommand(unknown);
  EXPECT_EQ(view->GetSelectedKind(), kKindExit);
  EXPECT_TRUE(ShownForms().empty());
  EXPECT_EQ(recorder.Last(), text);
  C_NVCommand stored;
  // Filled with a different command first, so that the store has to replace it whole to match the
  // text.
  stored.Set_CMD_GOTO(GOTO_GOTO, 9);
  view->StoreCommand(stored);
  EXPECT_EQ(stored.ConvertToStr().ToUtf8(), text);
  // Choosing a kind edits with its form again.
  Choose(kKindExit);
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormBreak}));
  view->StoreCommand(stored);
  C_NVCommand exit;
  exit.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE);
  EXPECT_EQ(stored.ConvertToStr(), exit.ConvertToStr());
}

TEST_F(SingleCmdView, StoringWritesTheChosenKindByDomain) {
  // The command starts as a GoTo, so a store that writes nothing shows up as CMD_GOTO instead of
  // the expected type.
  const auto stored = [&](int32_t kind) {
    Choose(kind);
    C_NVCommand command;
    command.Set_CMD_GOTO(GOTO_GOTO, 5);
    view->StoreCommand(command);
    return command;
  };
  // Reduces a command to its type and operation code, for example (CMD_JUMP, JUMP_EXIT), leaving
  // its operands out of the comparison.
  const auto kindOf = [](const C_NVCommand& command) {
    nv_cmdID_t kind = CMD_NONE;
    int code = 0;
    command.GetCommandType(&kind, &code);
    return std::pair<int, int>(kind, code);
  };
  EXPECT_EQ(kindOf(stored(kKindNop)), std::make_pair(int(CMD_NOP), 0));
  EXPECT_EQ(kindOf(stored(kKindBreak)), std::make_pair(int(CMD_GOTO), int(GOTO_BREAK)));
  EXPECT_EQ(kindOf(stored(kKindExit)), std::make_pair(int(CMD_JUMP), int(JUMP_EXIT)));
  // The same menu entry stores different operations. "Jump to Title" becomes JUMP_TT in the first
  // two domains and JUMP_VTS_TT in the last two; the system-space entry becomes CALL_SS in the
  // title domain and JUMP_SS elsewhere.
  const struct {
    int32_t domain;
    int title;
    int systemSpace;
  } domains[] = {{kCmdDomainFirstPlay, JUMP_TT, JUMP_SS},
                 {kCmdDomainManagerMenu, JUMP_TT, JUMP_SS},
                 {kCmdDomainTitleSetMenu, JUMP_VTS_TT, JUMP_SS},
                 {kCmdDomainTitle, JUMP_VTS_TT, CALL_SS}};
  for (const auto& d : domains) {
    SCOPED_TRACE(d.domain);
    view->SetDomain(d.domain);
    EXPECT_EQ(kindOf(stored(kKindJumpTitle)), std::make_pair(int(CMD_JUMP), d.title));
    EXPECT_EQ(kindOf(stored(kKindJumpSystemSpace)), std::make_pair(int(CMD_JUMP), d.systemSpace));
  }
  // A link names its selected destination and numbers it 1.
  view->SetDomain(kCmdDomainTitle);
  Choose(kKindJumpPGC);
  // Choosing the kind has to come first, as it fills the list. stored() then chooses the same kind
  // again, and the command must still carry the name of entry 0.
  view->GetLinkForm()->GetList()->SetSelection(0);
  const C_NVCommand link = stored(kKindJumpPGC);
  nv_link_op_t op = LinkSIns;
  // The button starts at -1 because 0 is the expected result and would otherwise prove nothing.
  int number = 0, button = -1;
  link.Get_CMD_LINK(&op, &number, &button);
  EXPECT_EQ(op, LinkPGCN);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(link.GetObjName(), FromQString(view->GetLinkForm()->GetList()->item(0)->text()));
  // Without an entry nothing is written.
  view->GetKindMenu()->SetSelection(-1);
  C_NVCommand untouched;
  untouched.Set_CMD_GOTO(GOTO_GOTO, 5);
  view->StoreCommand(untouched);
  EXPECT_EQ(kindOf(untouched), std::make_pair(int(CMD_GOTO), int(GOTO_GOTO)));
}

TEST_F(SingleCmdView, TheListLineFollowsEveryChange) {
  view->SetPlace(kCmdPlacePre);
  recorder.lines.clear();
  Choose(kKindBreak);
  C_NVCommand expected;
  expected.Set_CMD_GOTO(GOTO_BREAK, 0);
  EXPECT_EQ(recorder.Last(), expected.ConvertToStr().ToUtf8());
  // Counts lines instead of comparing text: the click also brings up the compare form, and the
  // whole change has to be reported exactly once.
  const size_t before = recorder.lines.size();
  view->GetBreakForm()->GetCompareBox()->click();
  EXPECT_EQ(recorder.lines.size(), before + 1);
  Choose(kKindNop);
  // A default-constructed command gives the same text as the NOP entry, so no setter is needed
  // here.
  EXPECT_EQ(recorder.Last(), C_NVCommand().ConvertToStr().ToUtf8());
  // Choosing a disabled kind lands on the next enabled one (Go to and
  // Break are disabled for buttons).
  view->SetPlace(kCmdPlaceButton);
  UserChooses(kKindGoto);
  // Starting from "Go to", the search also passes Break, which is disabled too, and stops at Exit.
  EXPECT_EQ(view->GetSelectedKind(), kKindExit);
  // The Break form's "Compare" box is still checked.
  EXPECT_EQ(ShownForms(), (std::set<int32_t>{kFormBreak, kFormCompare}));
}

// Pictures of the view for a look (QM_GRAB_DIR names their folder).
TEST_F(SingleCmdView, GrabsChosenKinds) {
  host->show();
  const struct {
    int32_t kind;
    const char* name;
  } shots[] = {{kKindGoto, "single-cmd-goto"},
               {kKindJumpCell, "single-cmd-jump-cell"},
               {kKindSetHighlight, "single-cmd-highlight-link"},
               {kKindType3, "single-cmd-type3"}};
  for (const auto& shot : shots) {
    Choose(shot.kind);
    if (shot.kind == kKindSetHighlight) view->GetSetHighlightForm()->GetLinkBox()->click();
    if (shot.kind == kKindJumpCell) view->GetLinkForm()->GetList()->SetSelection(1);
    const QImage image = view->grab().toImage();
    // An image's size is in device pixels, so this holds at a device pixel ratio of 1.
    EXPECT_EQ(image.size(), QSize(500, 400));
    facettetest::Grab(view, shot.name);
  }
  // The kind menu's entries as the drop-down draws them, for button
  // commands of a title ("Go to", "Break" and the parental level greyed).
  MOptionMenu* menu = view->GetKindMenu();
  const int32_t height = menu->MeasureItem();
  // One strip with a row of equal height for each entry. Entry k covers the pixel rows from k *
  // height up to, but not including, (k + 1) * height, and darkest() uses the same split.
  QImage entries(menu->width(), height * menu->count(), QImage::Format_RGB32);
  entries.fill(Qt::white);
  QPainter painter(&entries);
  for (int32_t k = 0; k < menu->count(); ++k) {
    // One entry is drawn as selected so that the picture shows that state too; it is not one of
    // the two entries measured below.
    const uint32_t state = k == kKindJumpCell ? uint32_t(MOptionMenu::kStateSelected) : 0u;
    menu->DrawItem(&painter, k, MOptionMenu::kDrawEntire, state, QRect(0, k * height, menu->width(), height));
  }
  // The painter has to let go of the image before its pixels are read and it is saved.
  painter.end();
  // The darkest ink of an entry: greyed text never reaches the black of
  // an enabled one.
  const auto darkest = [&](int32_t row) {
    // Starts at white and keeps the lowest grey value of the row, so a row without any ink gives
    // 255.
    int ink = 255;
    for (int x = 0; x < entries.width(); ++x)
      for (int y = row * height; y < (row + 1) * height; ++y) ink = std::min(ink, qGray(entries.pixel(x, y)));
    return ink;
  };
  // Smoothed text edges blend towards the light background, so greyed text gets no darker than its
  // own colour. That colour is the lower limit for Break; Exit has to fall below half of it. With
  // a grey of 160, Break must stay at 160 or above and Exit must reach below 80.
  const int grey = qGray(menu->palette().color(QPalette::Disabled, QPalette::Text).rgb());
  EXPECT_GE(darkest(kKindBreak), grey);
  EXPECT_LT(darkest(kKindExit), grey / 2);
  // An unset variable and an empty one both skip the saving; the checks above run either way.
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    entries.save(QString::fromUtf8(folder) + "/single-cmd-kind-menu.png");
}

}  // namespace
