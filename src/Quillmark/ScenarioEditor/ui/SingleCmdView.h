// CSingleCmdView: the editor of one navigation command. Under the label
// "Command" a menu offers twenty command kinds; below it the form of the
// chosen kind shows the command's values. The view lives in a command list
// view, which gives it the domain and place of the commands and the
// destination context, and has it load a command into the forms and store
// the forms into a command; every change of a form rewrites the list's
// selected line with the command's text form. Which kinds a domain and a
// place allow, and which form loads and stores each kind, are the rules of
// CommandKinds.h.
#pragma once

#include <array>
#include <cstdint>

#include "CmdView.h"
#include "CommandKinds.h"
#include "MString.h"

class CBreakCmdForm;
class CChangeGPRMCmdForm;
class CCompareCmdForm;
class CGotoCmdForm;
class CJumpSInsCmdForm;
class CJumpSSCmdForm;
class CLinkCmdForm;
class CommandTargetList;
class CSetAASCmdForm;
class CSetGPRMCmdForm;
class CSetHighlightCmdForm;
class CSetKaraokeCmdForm;
class CSetNavTimerCmdForm;
class CSetParentalCmdForm;
class CSubLinkMenuForm;
class CType3CmdForm;
class MLabel;
class MOptionMenu;
class MStringList;

// The command list view a single view belongs to: it rewrites its
// selected line with the text form of the command being edited.
class CCmdLineHost {
 public:
  virtual ~CCmdLineHost();
  virtual void RefreshLineText(const MString& text) = 0;
};

class CSingleCmdView : public CCmdView {
 public:
  static constexpr int32_t kKindMenuId = 10000;

  explicit CSingleCmdView(QWidget* parent = nullptr);
  ~CSingleCmdView() override;

  using CCmdView::Create;
  // A visible child of the parent at (0, 0), 500 by 400, with its controls
  // and forms; then the domain and the place are set.
  bool Create(QWidget* parent, int32_t domain, int32_t place, CommandTargetList* context,
              CCmdLineHost* listView);
  // The label, the kind menu ("Go to" chosen) and the fifteen hidden forms.
  int32_t CreateControls() override;
  // Every form's defaults, in a fixed order.
  void SetDefaults() override;
  void RemoveChildWindows() override;

  // Each stores the value, resets every form to its defaults and offers
  // the kinds the domain and place allow.
  void SetDomain(int32_t domain);
  void SetPlace(int32_t place);
  int32_t GetDomain() const { return mDomain; }
  int32_t GetPlace() const { return mPlace; }

  // Selects the command's entry (silently) and loads it into its form. A
  // command none of the entries edits leaves the entry and hides every
  // form; until a kind is chosen or another command is loaded the view
  // then stores that command unchanged.
  void LoadCommand(const C_NVCommand& command);
  // Writes the selected entry's form into the command: a NOP for "No
  // Operation", nothing without a selection.
  void StoreCommand(C_NVCommand& command);
  // Hands the text form of the forms' command to the list view.
  void RefreshLineText();
  // The kind menu's choice: shows the chosen kind's form (its values are
  // the ones it holds) and refreshes the list line.
  void ChooseKind();

  int32_t GetSelectedKind() const;
  MLabel* GetLabel() const { return mLabel; }
  MOptionMenu* GetKindMenu() const { return mKindMenu; }
  CommandTargetList* GetContext() const { return mContext; }
  CCmdLineHost* GetListView() const { return mListView; }
  CCmdForm* GetForm(ECommandForm form) const;
  CGotoCmdForm* GetGotoForm() const { return mGoto; }
  CBreakCmdForm* GetBreakForm() const { return mBreak; }
  CLinkCmdForm* GetLinkForm() const { return mLink; }
  CJumpSSCmdForm* GetJumpSSForm() const { return mJumpSS; }
  CSetAASCmdForm* GetSetAASForm() const { return mSetAAS; }
  CJumpSInsCmdForm* GetJumpSInsForm() const { return mJumpSIns; }
  CSetGPRMCmdForm* GetSetGPRMForm() const { return mSetGPRM; }
  CChangeGPRMCmdForm* GetChangeGPRMForm() const { return mChangeGPRM; }
  CSetHighlightCmdForm* GetSetHighlightForm() const { return mSetHighlight; }
  CSetNavTimerCmdForm* GetSetNavTimerForm() const { return mSetNavTimer; }
  CSetKaraokeCmdForm* GetSetKaraokeForm() const { return mSetKaraoke; }
  CSetParentalCmdForm* GetSetParentalForm() const { return mSetParental; }
  CSubLinkMenuForm* GetSubLinkForm() const { return mSubLink; }
  CType3CmdForm* GetType3Form() const { return mType3; }
  CCompareCmdForm* GetCompareForm() const { return mCompare; }

  // The destination context's names of a kind and number of a name
  // (nothing without a context).
  void GetTargetNames(int32_t kind, const MString& text, MStringList& names);
  void GetTargetNumber(int32_t kind, const MString& name, int32_t& number);

 private:
  bool CreateForms();
  void HideForms();
  void UpdateAvailability();
  void ShowKindForm(int32_t kind);
  void LoadInto(const SCommandKindRoute& route, const C_NVCommand& command);

  MLabel* mLabel = nullptr;
  MOptionMenu* mKindMenu = nullptr;
  CGotoCmdForm* mGoto = nullptr;
  CBreakCmdForm* mBreak = nullptr;
  CLinkCmdForm* mLink = nullptr;
  CJumpSSCmdForm* mJumpSS = nullptr;
  CSetAASCmdForm* mSetAAS = nullptr;
  CJumpSInsCmdForm* mJumpSIns = nullptr;
  CSetGPRMCmdForm* mSetGPRM = nullptr;
  CChangeGPRMCmdForm* mChangeGPRM = nullptr;
  CSetHighlightCmdForm* mSetHighlight = nullptr;
  CSetNavTimerCmdForm* mSetNavTimer = nullptr;
  CSetKaraokeCmdForm* mSetKaraoke = nullptr;
  CSetParentalCmdForm* mSetParental = nullptr;
  CSubLinkMenuForm* mSubLink = nullptr;
  CType3CmdForm* mType3 = nullptr;
  CCompareCmdForm* mCompare = nullptr;
  // In ECommandForm order.
  std::array<CCmdForm*, kCommandFormCount> mForms{};
  int32_t mDomain = kCmdDomainTitle;
  int32_t mPlace = kCmdPlacePre;
  CommandTargetList* mContext = nullptr;
  CCmdLineHost* mListView = nullptr;
  // A loaded command no entry edits, kept whole until a kind is chosen.
  bool mHoldingUnknown = false;
  C_NVCommand mHeld;
};
