// CSingleCmdView: creation, domain and place, choosing, loading and
// storing command kinds.
#include "SingleCmdView.h"

#include <QComboBox>

#include "CmdFlowForms.h"
#include "CmdSetForms.h"
#include "CmdWidgets.h"
#include "MStringList.h"
#include "OCommandTargets.h"
#include "OptionMenu.h"

CCmdLineHost::~CCmdLineHost() = default;

CSingleCmdView::CSingleCmdView(QWidget* parent) : CCmdView(parent) {}

// In a destructor the virtual call resolves to this class's RemoveChildWindows, so the forms are
// deleted here, before the base class is torn down.
CSingleCmdView::~CSingleCmdView() { RemoveChildWindows(); }

// The context and the list view are kept as plain pointers and never deleted here. Domain and
// place come last because they reset the forms and enable menu entries, which exist only once the
// inner Create has succeeded.
bool CSingleCmdView::Create(QWidget* parent, int32_t domain, int32_t place, CommandTargetList* context,
                            CCmdLineHost* listView) {
  mContext = context;
  mListView = listView;
  if (!Create(QRect(0, 0, 500, 400), parent)) return false;
  show();
  SetDomain(domain);
  SetPlace(place);
  return true;
}

int32_t CSingleCmdView::CreateControls() {
  mLabel = new MLabel;
  if (!mLabel->Create(this, 10, 10, u"Command")) return -1;
  MStringList kinds;
  // The names are added in kind order, so a menu index is the kind number. GetSelectedKind,
  // LoadCommand and UpdateAvailability all rely on that.
  for (int32_t kind = 0; kind < kCommandKindCount; ++kind) kinds.Add(CommandKindName(kind));
  mKindMenu = new MOptionMenu;
  if (!mKindMenu->Create(this, 80, 5, kinds, kKindMenuId)) return -1;
  mKindMenu->SetSelection(kKindGoto);
  // QComboBox emits activated for the user's choices only, so the SetSelection in LoadCommand does
  // not run ChooseKind and cannot discard a command just loaded.
  QObject::connect(mKindMenu, &QComboBox::activated, this, [this] { ChooseKind(); });
  return CreateForms() ? 0 : -1;
}

bool CSingleCmdView::CreateForms() {
  mGoto = new CGotoCmdForm;
  mBreak = new CBreakCmdForm;
  mLink = new CLinkCmdForm;
  mJumpSS = new CJumpSSCmdForm;
  mSetAAS = new CSetAASCmdForm;
  mJumpSIns = new CJumpSInsCmdForm;
  mSetGPRM = new CSetGPRMCmdForm;
  mChangeGPRM = new CChangeGPRMCmdForm;
  mSetHighlight = new CSetHighlightCmdForm;
  mSetNavTimer = new CSetNavTimerCmdForm;
  mSetKaraoke = new CSetKaraokeCmdForm;
  mSetParental = new CSetParentalCmdForm;
  mSubLink = new CSubLinkMenuForm;
  mType3 = new CType3CmdForm;
  mCompare = new CCompareCmdForm;
  // GetForm indexes this array with an ECommandForm value, and the rectangles below are paired
  // with it by position. A new form needs the same place in both lists.
  mForms = {mGoto,       mBreak,       mLink,       mJumpSS,       mSetAAS,
            mJumpSIns,   mSetGPRM,     mChangeGPRM, mSetHighlight, mSetNavTimer,
            mSetKaraoke, mSetParental, mSubLink,    mType3,        mCompare};
  const SViewRect rects[kCommandFormCount] = {
      CGotoCmdForm::kRect,        CBreakCmdForm::kRect,      CLinkCmdForm::kRect,
      CJumpSSCmdForm::kRect,      CSetAASCmdForm::kRect,     CJumpSInsCmdForm::kRect,
      CSetGPRMCmdForm::kRect,     CChangeGPRMCmdForm::kRect, CSetHighlightCmdForm::kRect,
      CSetNavTimerCmdForm::kRect, CSetKaraokeCmdForm::kRect, CSetParentalCmdForm::kRect,
      CSubLinkMenuForm::kRect,    CType3CmdForm::kRect,      CCompareCmdForm::kRect};
  for (int32_t f = 0; f < kCommandFormCount; ++f)
    if (!mForms[f]->CreateForm(this, rects[f])) return false;
  return true;
}

void CSingleCmdView::RemoveChildWindows() {
  // The array and the named members point to the same forms. Each form is deleted once through the
  // array and then both sets of pointers are nulled, so a second call finds nothing to delete.
  for (CCmdForm*& form : mForms) {
    delete form;
    form = nullptr;
  }
  mGoto = nullptr;
  mBreak = nullptr;
  mLink = nullptr;
  mJumpSS = nullptr;
  mSetAAS = nullptr;
  mJumpSIns = nullptr;
  mSetGPRM = nullptr;
  mChangeGPRM = nullptr;
  mSetHighlight = nullptr;
  mSetNavTimer = nullptr;
  mSetKaraoke = nullptr;
  mSetParental = nullptr;
  mSubLink = nullptr;
  mType3 = nullptr;
  mCompare = nullptr;
}

void CSingleCmdView::SetDefaults() {
  CCmdForm* const order[] = {mGoto,        mJumpSS,     mJumpSIns,    mSetAAS,     mBreak,
                             mSetGPRM,     mCompare,    mLink,        mChangeGPRM, mSetHighlight,
                             mSetNavTimer, mSetKaraoke, mSetParental, mSubLink,    mType3};
  // The null check lets SetDomain and SetPlace run before the forms are made; UpdateAvailability
  // likewise returns early while there is no menu.
  for (CCmdForm* form : order)
    if (form) form->SetDefaults();
}

void CSingleCmdView::SetDomain(int32_t domain) {
  mDomain = domain;
  SetDefaults();
  UpdateAvailability();
}

// Values entered in the forms are lost here, so a command being edited has to be loaded after the
// domain and place are set, not before. Neither the chosen menu entry nor a held command is reset
// by this method.
void CSingleCmdView::SetPlace(int32_t place) {
  mPlace = place;
  SetDefaults();
  UpdateAvailability();
}

void CSingleCmdView::UpdateAvailability() {
  if (!mKindMenu) return;
  // Without a destination context the source counts as playable, so its absence alone does not
  // rule out any kind.
  const bool canCall = !mContext || mContext->IsSourcePlayable();
  const SCommandKindAvailability a = EvaluateCommandKinds(mDomain, mPlace, canCall);
  for (int32_t kind = 0; kind < kCommandKindCount; ++kind) mKindMenu->EnableItem(kind, a.kinds[kind]);
  mSetGPRM->ShowLinkBox(a.linkBoxesShown);
  mChangeGPRM->ShowLinkBox(a.linkBoxesShown);
  for (int32_t entry = 0; entry < kSubLinkCount; ++entry) mSubLink->EnableEntry(entry, a.subLinks[entry]);
  mJumpSS->EnableTargets(a.systemSpaceTargets);
}

int32_t CSingleCmdView::GetSelectedKind() const { return mKindMenu ? mKindMenu->GetSelection() : -1; }

// An out-of-range form number gives null. ShowKindForm, LoadInto and StoreCommand use the result
// unchecked, so the rules in CommandKinds.h must name a real form for the kinds they send through
// here.
CCmdForm* CSingleCmdView::GetForm(ECommandForm form) const {
  return form >= 0 && form < kCommandFormCount ? mForms[form] : nullptr;
}

void CSingleCmdView::HideForms() {
  for (CCmdForm* form : mForms)
    if (form) form->hide();
}

void CSingleCmdView::ChooseKind() {
  // The held command has to be dropped before RefreshLineText: StoreCommand would otherwise hand
  // it back and the list line would ignore the new choice.
  mHoldingUnknown = false;
  HideForms();
  ShowKindForm(GetSelectedKind());
  RefreshLineText();
}

// Expects the forms to be hidden already, as ChooseKind does; it only shows the one that belongs
// to the kind. A kind that falls to the default leaves the area empty.
void CSingleCmdView::ShowKindForm(int32_t kind) {
  switch (kind) {
    case kKindGoto:
    case kKindBreak:
    case kKindExit:
    case kKindJumpSystemSpace:
    case kKindSetStreams:
    case kKindChangeGPRMMode:
    case kKindSetHighlight:
    case kKindSetNavTimer:
    case kKindSetKaraoke: {
      CCmdForm* form = GetForm(CommandKindForm(kind));
      form->show();
      form->UpdateParts();
      break;
    }
    case kKindJumpPGC:
    case kKindJumpProgram:
    case kKindJumpCell:
    case kKindJumpTitle:
    case kKindJumpPartOfTitle:
    case kKindJumpPartOfTitleInVTS:
      mLink->PlaceBelow(mKindMenu);
      // Six kinds share the link form, so its targets and highlight part are set anew for each
      // choice; otherwise those of the previously shown kind would remain. UpdateParts follows
      // once these settings are in place.
      mLink->SetTargets(LinkTargetKindOf(kind, mDomain), true);
      mLink->ShowHighlight(LinkShowsHighlight(kind));
      mLink->ShowCompareBox(true);
      mLink->show();
      mLink->UpdateParts();
      break;
    case kKindJumpSubInstruction:
      mJumpSIns->PlaceBelow(mKindMenu);
      mJumpSIns->ShowCompareBox(true);
      mJumpSIns->show();
      mJumpSIns->UpdateParts();
      break;
    case kKindSetGPRM:
      mSetGPRM->PlaceBelow(mKindMenu);
      // Commands of the First Play domain get no link box; in the other domains it is offered.
      mSetGPRM->ShowLinkBox(mDomain != kCmdDomainFirstPlay);
      mSetGPRM->ShowCompareBox(true);
      mSetGPRM->show();
      mSetGPRM->UpdateParts();
      break;
    case kKindSetParental:
      mSetParental->show();
      break;
    case kKindType3:
      mType3->show();
      mType3->Arrange();
      break;
    default:  // "No Operation", or no entry
      break;
  }
}

void CSingleCmdView::LoadCommand(const C_NVCommand& command) {
  HideForms();
  SCommandKindRoute route;
  if (FindCommandKindRoute(command, route)) {
    // The menu entry is set before the form is loaded, so that the refresh at the end stores
    // through the route of the newly loaded kind.
    mHoldingUnknown = false;
    mKindMenu->SetSelection(route.kind);
    LoadInto(route, command);
  } else {
    // A command no form can show stays as it is until a kind is chosen.
    mHoldingUnknown = true;
    mHeld = command;
  }
  // The line is built from what StoreCommand would write, not from the command passed in, so the
  // list shows the result of the round trip through the form. For a held command that is the
  // command itself.
  RefreshLineText();
}

void CSingleCmdView::LoadInto(const SCommandKindRoute& route, const C_NVCommand& command) {
  // The route's call, not its form alone, picks the loader, because one form can serve several
  // kinds: the break form also loads exits, and the jump form also loads calls. The three title
  // jumps share LoadJump here, while StoreCommand has to pass each one's opcode.
  switch (route.call) {
    case kCallCommand:
      GetForm(route.form)->LoadCommand(command);
      break;
    case kCallBreak:
      mBreak->LoadBreak(command);
      break;
    case kCallExit:
      mBreak->LoadExit(command);
      break;
    case kCallLink:
      mLink->LoadLink(command);
      break;
    case kCallJumpTT:
    case kCallJumpVTS_TT:
    case kCallJumpVTS_PTT:
      mLink->LoadJump(command);
      break;
    case kCallJumpSS:
      mJumpSS->LoadJumpSS(command);
      break;
    case kCallCallSS:
      mJumpSS->LoadCallSS(command);
      break;
    case kCallNone:
      break;
  }
}

void CSingleCmdView::StoreCommand(C_NVCommand& command) {
  if (mHoldingUnknown) {
    command = mHeld;
    return;
  }
  // The route depends on the domain as well as on the menu entry, so a change of domain can change
  // how the same entry is stored.
  const SCommandKindRoute route = StoreRouteOfKind(GetSelectedKind(), mDomain);
  // The forms name what the new command names; a name the command had
  // before would stand for a destination it no longer has.
  if (route.kind >= 0) command.ClearObjectName();
  switch (route.call) {
    case kCallNone:
      // This call also covers the case of no selected entry. Only the real "No Operation" kind
      // writes a NOP; otherwise the command keeps its contents.
      if (route.kind == kKindNop) command.Set_CMD_NOP();
      break;
    case kCallCommand:
      GetForm(route.form)->StoreCommand(command);
      break;
    case kCallBreak:
      mBreak->StoreBreak(command);
      break;
    case kCallExit:
      mBreak->StoreExit(command);
      break;
    case kCallLink:
      mLink->StoreLink(command);
      break;
    case kCallJumpTT:
      mLink->StoreJump(command, JUMP_TT);
      break;
    case kCallJumpVTS_TT:
      mLink->StoreJump(command, JUMP_VTS_TT);
      break;
    case kCallJumpVTS_PTT:
      mLink->StoreJump(command, JUMP_VTS_PTT);
      break;
    case kCallJumpSS:
      mJumpSS->StoreJumpSS(command);
      break;
    case kCallCallSS:
      mJumpSS->StoreCallSS(command);
      break;
  }
}

void CSingleCmdView::RefreshLineText() {
  if (!mListView) return;
  // Storing into a scratch command gives the text without touching the command in the list; that
  // one changes only when the owner calls StoreCommand.
  C_NVCommand scratch;
  StoreCommand(scratch);
  mListView->RefreshLineText(scratch.ConvertToStr());
}

void CSingleCmdView::GetTargetNames(int32_t kind, const MString& text, MStringList& names) {
  if (mContext) mContext->FillNames(kind, text, names);
}

// Without a context the number is left as the caller set it, so the caller should give it a
// meaningful start value.
void CSingleCmdView::GetTargetNumber(int32_t kind, const MString& name, int32_t& number) {
  if (mContext) mContext->GetNumberOfName(kind, name, number);
}
