// The command list views: the list of lines, the single view below it, the
// working list and the program chain view's buttons.
#include "MultiCmdView.h"

#include <QAbstractButton>
#include <QListWidget>

#include "CmdWidgets.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "Scroller.h"

// ---- CCommandListBox --------------------------------------------------------------------------

void CCommandListBox::Dropped(int32_t source, QPoint point) {
  // The base handles the drop first, so the selection read next is the line's new place. When that
  // equals the source, the order did not change and nothing is sent.
  MDragScrollList::Dropped(source, point);
  if (GetSelection() == source) return;
  // Lives on the stack, so a listener must read it during the call and not keep its address.
  SCommandMoved moved{source, point};
  BroadcastMessage(kMsgCommandListReordered, &moved);
}

// ---- CMultiCmdView ----------------------------------------------------------------------------

CMultiCmdView::CMultiCmdView(QWidget* parent) : CCmdView(parent) {}

CMultiCmdView::~CMultiCmdView() { RemoveChildWindows(); }

bool CMultiCmdView::Create(QWidget* parent, int32_t domain, int32_t place, CommandTargetList* context) {
  // Stored before the base Create, because that call runs CreateControls, which hands all three
  // values to the single view.
  mDomain = domain;
  mPlace = place;
  mContext = context;
  if (!CCmdView::Create(QRect(0, 0, 410, 650), parent)) return false;
  show();
  return true;
}

int32_t CMultiCmdView::CreateControls() {
  mTitle = new MLabel;
  if (!mTitle->Create(this, 5, 17, u"Command List")) return -1;
  mList = new CCommandListBox;
  if (!mList->Create(this, 10, 40, kListId)) return -1;
  mUpdate = new MPushButton;
  if (!mUpdate->Create(this, 100, 0, u"Update Links", kUpdateLinksId)) return -1;
  mList->setGeometry(10, 35, 390, 120);
  mList->AddListener(this);
  // SelectionChanged works on mSingle, which is made further down, so the list must stay without
  // lines until then.
  QObject::connect(mList, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  QObject::connect(mUpdate, &QAbstractButton::clicked, this,
                   [this] { BroadcastMessage(kMsgCommandListUpdateLinks, this); });

  mScroller = CScroller::CreateView(this, true, true);
  mSingle = new CSingleCmdView;
  if (!mSingle->Create(this, mDomain, mPlace, mContext, this)) return -1;
  mScroller->InstallView(mSingle);
  mSingle->LogicalMoveWindow(QRect(0, 0, 400, 400), false);
  mScroller->SetHIncrement(10);
  mScroller->SetVIncrement(10);
  mScroller->ShowWindow(1);
  // -1 means the form holds no command of the working list; StoreFormAt ignores that index.
  mCurrent = -1;
  Layout();
  return 0;
}

void CMultiCmdView::RemoveChildWindows() {
  // The list goes first, quietly: its last signals must not reach a view
  // that is being taken down.
  if (mList) {
    mList->RemoveListener(this);
    // Blocked for good: a blocker object would unblock the list after it
    // is gone.
    mList->blockSignals(true);
    delete mList;
    mList = nullptr;
  }
  // With the pointers null, Layout, SetDomain and SetPlace skip the missing views, and a second
  // call of this method does nothing.
  delete mSingle;
  mSingle = nullptr;
  delete mScroller;
  mScroller = nullptr;
}

void CMultiCmdView::resizeEvent(QResizeEvent* event) {
  CCmdView::resizeEvent(event);
  Layout();
}

void CMultiCmdView::Layout() {
  // A resize can arrive before CreateControls has made both parts. At 410 by 650 the list becomes
  // 400 by 100, and the scroller takes the 490 pixels below y 160.
  if (!mList || !mScroller) return;
  mList->setGeometry(10, 35, width() - 10, 100);
  mScroller->MoveWindow(0, 160, width(), height() - 160, true);
}

void CMultiCmdView::SetDomain(int32_t domain) {
  mDomain = domain;
  if (mSingle) mSingle->SetDomain(domain);
}

void CMultiCmdView::SetPlace(int32_t place) {
  mPlace = place;
  if (mSingle) mSingle->SetPlace(place);
}

void CMultiCmdView::ListenToObject(LBroadcaster* object) {
  if (object) object->AddListener(this);
}

// The base has no Add or Delete button to update; SetCommands calls this for derived views that
// do.
void CMultiCmdView::UpdateButtons() {}

// Lines are numbered from 1, so index 0 gives "1: ..."; an index for which GetAt answers null
// gives an empty line.
MString CMultiCmdView::LineOf(int32_t index) const {
  MString line;
  if (const C_NVCommand* command = mWorking.GetAt(index))
    line.Format(u"%d: %s", index + 1, command->ConvertToStr());
  return line;
}

// Rebuilds all lines, since each carries its number and an insertion or removal shifts those after
// it. It leaves mCurrent alone and restores no selection; the callers select a line afterwards.
void CMultiCmdView::Refill() {
  mList->Clear();
  for (int32_t i = 0; i < mWorking.GetCommandNum(); ++i) mList->AddString(LineOf(i));
}

// SelectionChanged is called directly, so the form is loaded even when the list raises no signal,
// as when that line was selected already.
void CMultiCmdView::Select(int32_t line) {
  mList->SetSelection(line);
  SelectionChanged();
}

// Builds a fresh command from the form and replaces the one at the index. Edits reach mWorking
// only this way; until then they exist in the form alone.
void CMultiCmdView::StoreFormAt(int32_t index) {
  if (index < 0 || index >= mWorking.GetCommandNum()) return;
  C_NVCommand command;
  mSingle->StoreCommand(command);
  mWorking.SetAt(index, command);
}

void CMultiCmdView::ShowSingleView(bool shown) { mScroller->ShowWindow(shown ? 1 : 0); }

void CMultiCmdView::SelectionChanged() {
  const int32_t selected = mList->GetSelection();
  StoreFormAt(mCurrent);
  if (const C_NVCommand* command = mWorking.GetAt(selected)) mSingle->LoadCommand(*command);
  mCurrent = selected;
}

void CMultiCmdView::RefreshLineText(const MString& text) {
  // RemoveChildWindows clears mList before it deletes the single view, so the list can be missing
  // here. Only the shown text changes; the command itself is stored later by StoreFormAt.
  const int32_t selected = mList ? mList->GetSelection() : -1;
  if (selected < 0) return;
  MString line;
  line.Format(u"%d: %s", selected + 1, text);
  mList->ReplaceString(selected, line);
}

void CMultiCmdView::SetCommands(C_NVCommandList& commands) {
  mWorking = commands;
  // The form still shows a command of the previous list. Without this, SelectionChanged would
  // store it over a command of the new one.
  mCurrent = -1;
  Refill();
  mList->setEnabled(true);
  UpdateButtons();
  mList->SetSelection(0);
  ShowSingleView(true);
  SelectionChanged();
}

void CMultiCmdView::GetCommands(C_NVCommandList& commands) {
  // Brings in the edits of the command on screen, which would otherwise be absent from the copy.
  StoreFormAt(mList->GetSelection());
  commands = mWorking;
}

bool CMultiCmdView::ListenToMessage(int32_t message, void* parameter) {
  // The data model's objects send their messages as notifications.
  if (message == kMessageNotification && parameter) {
    const auto* notice = static_cast<const SNotification*>(parameter);
    message = notice->message;
    // The notification carries its parameter as a number in value2. It is turned back into a
    // pointer, so the cases below treat both kinds of message alike.
    parameter = reinterpret_cast<void*>(notice->value2);
  }
  switch (message) {
    case kMsgCommandAdded:
      OnCommandAdded();
      return true;
    case kMsgCommandRemoved:
      if (parameter) OnCommandRemoved(*static_cast<const int32_t*>(parameter));
      return true;
    case kMsgCommandListReordered:
      if (parameter) OnReordered(*static_cast<const SCommandMoved*>(parameter));
      return true;
    default:
      return false;
  }
}

void CMultiCmdView::OnCommandAdded() {
  C_NVCommand nop;
  nop.Set_CMD_NOP();
  // Appending shifts no index, so mCurrent still fits, and Select stores the edits of the shown
  // command before it loads the new one.
  mWorking.AddList(nop);
  mList->AddString(LineOf(mWorking.GetCommandNum() - 1));
  Select(mWorking.GetCommandNum() - 1);
}

void CMultiCmdView::OnCommandRemoved(int32_t index) {
  // Edits of another command are kept before the list is renumbered.
  if (mCurrent != index) StoreFormAt(mCurrent);
  mWorking.DeleteAt(index);
  Refill();
  // The indexes have shifted, so the form must not be stored again. With three commands and the
  // second one shown and removed, storing at index 1 would overwrite the former third.
  mCurrent = -1;
  Select(0);
}

void CMultiCmdView::OnReordered(const SCommandMoved& moved) {
  // The form still holds the command it showed before the drag.
  StoreFormAt(mCurrent);
  // The list has already moved its line, so its selection is the target index, and the same move
  // is repeated in mWorking. The selection is also read before Refill, which clears the list.
  mWorking.Move(moved.source, mList->GetSelection());
  const int32_t line = mList->GetSelection();
  Refill();
  mCurrent = -1;
  Select(line);
}

// ---- CPGCMultiCmdView -------------------------------------------------------------------------

int32_t CPGCMultiCmdView::CreateControls() {
  mNoCommand = new MToggleButton;
  if (!mNoCommand->Create(this, 10, 128, u"No Command", kNoCommandId, kToggleCheckBox)) return -1;
  mAdd = new MPushButton;
  if (!mAdd->Create(this, 130, 128, u"Add", kAddId)) return -1;
  mDelete = new MPushButton;
  if (!mDelete->Create(this, 170, 128, u"Delete", kDeleteId)) return -1;
  // clicked comes after the box has changed, so GetCheck gives the new state.
  QObject::connect(mNoCommand, &QAbstractButton::clicked, this,
                   [this] { mNoCommand->GetCheck() ? NoCommandChecked() : NoCommandUnchecked(); });
  QObject::connect(mAdd, &QAbstractButton::clicked, this, [this] { AddCommand(); });
  QObject::connect(mDelete, &QAbstractButton::clicked, this, [this] { DeleteCommand(); });
  return CMultiCmdView::CreateControls();
}

void CPGCMultiCmdView::UpdateButtons() {
  // While "No Command" is checked, both buttons stay off as NoCommandChecked left them.
  if (mNoCommand->GetCheck()) return;
  // The last command cannot be deleted; an empty chain is expressed by checking "No Command"
  // instead.
  mDelete->setEnabled(mWorking.GetCommandNum() != 1);
  mAdd->setEnabled(true);
}

void CPGCMultiCmdView::SetCommands(C_NVCommandList& commands) {
  mWorking = commands;
  mCurrent = -1;
  if (mWorking.GetCommandNum() > 0) {
    Refill();
    mNoCommand->SetCheck(false);
    GetList()->setEnabled(true);
    UpdateButtons();
    GetList()->SetSelection(0);
    ShowSingleView(true);
    SelectionChanged();
    return;
  }
  mNoCommand->SetCheck(true);
  // SetCheck raises no click, so the handler is called directly. It runs while mWorking is empty,
  // so its StoreFormAt stores nothing; with the NOP added first, the form's old values could land
  // in it.
  NoCommandChecked();
  // The command the chain gets when "No Command" is unchecked.
  C_NVCommand nop;
  nop.Set_CMD_NOP();
  mWorking.AddList(nop);
}

void CPGCMultiCmdView::GetCommands(C_NVCommandList& commands) {
  // mWorking still holds commands here, at least the NOP kept for unchecking, so the box decides
  // that the chain is empty.
  if (mNoCommand->GetCheck()) {
    commands.DeleteAll();
    return;
  }
  CMultiCmdView::GetCommands(commands);
}

void CPGCMultiCmdView::NoCommandChecked() {
  mAdd->setEnabled(false);
  mDelete->setEnabled(false);
  ShowSingleView(false);
  // The selection must be read before Clear removes the lines. mWorking keeps its commands, so
  // unchecking the box brings them back with their edits.
  StoreFormAt(GetList()->GetSelection());
  GetList()->setEnabled(false);
  GetList()->Clear();
  mCurrent = -1;
}

bool CPGCMultiCmdView::RoomForMore() {
  // Strictly less, so that one more command still fits; a total equal to the limit is refused.
  if (mWorking.GetCommandNum() + mOtherCount < kCommandLimit) return true;
  CMessageAction::Error(nullptr, kLimitMessage, kMessageTargetDefault);
  return false;
}

void CPGCMultiCmdView::NoCommandUnchecked() {
  if (!RoomForMore()) {
    // The click has already cleared the box, so a refusal checks it again. The buttons and list
    // were not touched yet and stay disabled.
    mNoCommand->SetCheck(true);
    return;
  }
  mAdd->setEnabled(true);
  mDelete->setEnabled(true);
  GetList()->setEnabled(true);
  Refill();
  GetList()->SetSelection(0);
  ShowSingleView(true);
  SelectionChanged();
  // Comes last because Delete was enabled above regardless of the count; with a single command
  // this turns it off again.
  UpdateButtons();
}

void CPGCMultiCmdView::AddCommand() {
  if (!RoomForMore()) return;
  const int32_t i = GetList()->GetSelection();
  // The edits on screen go into the working list before it changes; afterwards the selection moves
  // one line down, from i to i + 1.
  StoreFormAt(i);
  C_NVCommand nop;
  nop.Set_CMD_NOP();
  mWorking.InsertAt(i, nop);
  Refill();
  GetList()->SetSelection(i + 1);
  SelectionChanged();
  UpdateButtons();
}

void CPGCMultiCmdView::DeleteCommand() {
  const int32_t i = GetList()->GetSelection();
  if (i < 0) return;
  mWorking.DeleteAt(i);
  Refill();
  // Keeps the same position, or steps back when the last line went. Of three commands, deleting
  // index 0 selects 0 again, while deleting index 2 leaves two and selects 1.
  GetList()->SetSelection(i < mWorking.GetCommandNum() ? i : i - 1);
  mCurrent = -1;
  SelectionChanged();
  UpdateButtons();
}
