// The command list views: one ordered list of navigation commands, a line
// each ("%d: %s", its 1-based place and its text form), and below it a
// single command view that edits the selected command. CMultiCmdView edits
// a button's commands; CPGCMultiCmdView a program chain's pre-, post- or
// cell commands, with "No Command", "Add" and "Delete" and the chain's
// limit of 128 commands.
//
// The view edits owned copies of the host's commands (its working list).
// The form's values reach the working list when the selection changes and
// when the host asks for the commands back; the host writes them to its
// object when the view broadcasts 50370 ("Update Links") and before it
// shows another list. The view follows the edited object's broadcasts of
// commands added and removed, directly or as the object's notifications.
#pragma once

#include <QPoint>

#include <cstdint>

#include "Broadcaster.h"
#include "CmdView.h"
#include "NVCommandList.h"
#include "OMenu.h"
#include "ScrollList.h"
#include "SingleCmdView.h"

class CScroller;
class CommandTargetList;
class MLabel;
class MPushButton;
class MToggleButton;

// Messages of the command list views: the edited object's (a menu's) own
// broadcasts of its commands added and removed, and the view's.
enum : int32_t {
  kMsgCommandListUpdateLinks = 50370,               // the view itself
  kMsgCommandAdded = kOMenuButtonCommandAdded,      // parameter ignored
  kMsgCommandRemoved = kOMenuButtonCommandRemoved,  // pointer to the 0-based index
  kMsgCommandListReordered = 549479836,             // pointer to SCommandMoved
};

// What a drag that moved a line reports: the line's former index and the
// point it was dropped at (in the list's viewport).
struct SCommandMoved {
  int32_t source;
  QPoint point;
};

// The drag list of command lines: a drop that moves a line broadcasts
// 549479836 through the list's broadcaster.
class CCommandListBox : public MDragScrollList {
 public:
  explicit CCommandListBox(QWidget* parent = nullptr) : MDragScrollList(parent) {}
  void Dropped(int32_t source, QPoint point) override;
};

class CMultiCmdView : public CCmdView, public LListener, public CCmdLineHost {
 public:
  static constexpr int32_t kListId = 12000;
  static constexpr int32_t kUpdateLinksId = 12001;

  explicit CMultiCmdView(QWidget* parent = nullptr);
  ~CMultiCmdView() override;

  using CCmdView::Create;
  // A visible child of the parent at (0, 0), 410 by 650, whose single
  // view edits commands of the domain and place with the context's
  // destinations (not owned).
  bool Create(QWidget* parent, int32_t domain, int32_t place, CommandTargetList* context);
  // The title, the list, "Update Links" and the single view in its
  // scroller.
  int32_t CreateControls() override;
  void RemoveChildWindows() override;

  // Passed on to the single view, which offers the kinds again and resets
  // its forms.
  void SetDomain(int32_t domain);
  void SetPlace(int32_t place);
  // Hears the object's broadcasts (commands added and removed).
  void ListenToObject(LBroadcaster* object);

  // The buttons' state; the button view has none.
  virtual void UpdateButtons();
  // Edits copies of the commands, the first selected.
  virtual void SetCommands(C_NVCommandList& commands);
  // The form into the selected command, then copies of the working list.
  virtual void GetCommands(C_NVCommandList& commands);

  bool ListenToMessage(int32_t message, void* parameter) override;
  // The single view's text of the command it edits, for the selected line.
  void RefreshLineText(const MString& text) override;
  // The list's selection moved: the form goes into the command it showed,
  // the newly selected command into the form.
  void SelectionChanged();

  int32_t GetCurrentIndex() const { return mCurrent; }
  CNewCommandList& GetWorkingList() { return mWorking; }
  CCommandListBox* GetList() const { return mList; }
  MPushButton* GetUpdateButton() const { return mUpdate; }
  MLabel* GetTitle() const { return mTitle; }
  CSingleCmdView* GetSingleView() const { return mSingle; }
  CScroller* GetScroller() const { return mScroller; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Empties the list and writes a line for each command.
  void Refill();
  // Selects a line (none for -1) and runs the selection change.
  void Select(int32_t line);
  // The form's command, stored into the working list at the index.
  void StoreFormAt(int32_t index);
  void ShowSingleView(bool shown);
  // The line of a command of the working list.
  MString LineOf(int32_t index) const;

  CNewCommandList mWorking;
  int32_t mCurrent = -1;

 private:
  void Layout();
  void OnCommandAdded();
  void OnCommandRemoved(int32_t index);
  void OnReordered(const SCommandMoved& moved);

  MLabel* mTitle = nullptr;
  CCommandListBox* mList = nullptr;
  MPushButton* mUpdate = nullptr;
  CScroller* mScroller = nullptr;
  CSingleCmdView* mSingle = nullptr;
  int32_t mDomain = kCmdDomainTitle;
  int32_t mPlace = kCmdPlacePre;
  CommandTargetList* mContext = nullptr;
};

class CPGCMultiCmdView : public CMultiCmdView {
 public:
  static constexpr int32_t kNoCommandId = 12010;
  static constexpr int32_t kAddId = 12012;
  static constexpr int32_t kDeleteId = 12013;
  // Pre-, post- and cell commands of a chain together stay below this.
  static constexpr int32_t kCommandLimit = 128;
  static constexpr char16_t kLimitMessage[] = u"Number of pre + post + cell command shall be less than 128.";

  explicit CPGCMultiCmdView(QWidget* parent = nullptr) : CMultiCmdView(parent) {}

  // "No Command", "Add" and "Delete", then the base's controls.
  int32_t CreateControls() override;
  // "Delete" while more than one command is left, "Add"; nothing while
  // "No Command" is checked.
  void UpdateButtons() override;
  // An empty list checks "No Command" and holds one hidden No Operation
  // for the moment it is unchecked.
  void SetCommands(C_NVCommandList& commands) override;
  // Nothing while "No Command" is checked.
  void GetCommands(C_NVCommandList& commands) override;
  // The number of commands in the chain's two other lists.
  void SetOtherCommandCount(int32_t count) { mOtherCount = count; }
  int32_t GetOtherCommandCount() const { return mOtherCount; }

  // The controls' handling (also what their clicks run).
  void NoCommandChecked();
  void NoCommandUnchecked();
  void AddCommand();
  void DeleteCommand();

  MToggleButton* GetNoCommandBox() const { return mNoCommand; }
  MPushButton* GetAddButton() const { return mAdd; }
  MPushButton* GetDeleteButton() const { return mDelete; }

 private:
  // Whether another command keeps the chain below the limit; reports the
  // limit when not.
  bool RoomForMore();

  MToggleButton* mNoCommand = nullptr;
  MPushButton* mAdd = nullptr;
  MPushButton* mDelete = nullptr;
  int32_t mOtherCount = 0;
};
