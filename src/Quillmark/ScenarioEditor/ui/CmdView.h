// CCmdView: the base of the command editor's windows, a drag window that
// makes its controls right after its own creation and puts them to their
// defaults for the current domain and place. CCmdForm: a form of the
// single command view that shows one command kind's values, loads them
// from a command and stores them into one; it reaches the view's services
// through its owner.
//
// A form may carry a "Compare" box and a "Link" box. Checked, they show the
// view's compare form or link-part form below the form, which then load
// and store the compare and link parts of the form's command; at most one
// of the two is checked.
#pragma once

#include <cstdint>

#include "DragWindow.h"
#include "NVCommand.h"

class CSingleCmdView;
class MToggleButton;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;

class CCmdView : public CDragWindow {
 public:
  explicit CCmdView(QWidget* parent = nullptr);
  ~CCmdView() override;

  // Places the window in the parent, then makes its controls; false when
  // CreateControls fails.
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;
  // Makes the child controls: 0 on success, -1 on failure. The base makes
  // none.
  virtual int32_t CreateControls();
  // Puts the controls to their defaults for the domain and the place. The
  // base does nothing.
  virtual void SetDefaults();
  // Moves this window 3 pixels under the other window (a sibling), keeping
  // its own left edge and size.
  void PlaceBelow(const QWidget* other);
};

class CCmdForm : public CCmdView {
 public:
  explicit CCmdForm(QWidget* parent = nullptr);
  ~CCmdForm() override;

  // Makes the form a hidden bordered child of the owner at the rectangle
  // (in the owner's coordinates), then its controls.
  bool CreateForm(CSingleCmdView* owner, const SViewRect& rect);
  // Shows a command's values; the base does nothing.
  virtual void LoadCommand(const C_NVCommand& command);
  // Writes the form's values into a command; the base does nothing.
  virtual void StoreCommand(C_NVCommand& command);

  CSingleCmdView* GetOwner() const { return mOwner; }
  void SetOwner(CSingleCmdView* owner) { mOwner = owner; }
  // A control changed value: the owner refreshes its list line.
  void NotifyChanged();

  // The "Compare" and "Link" boxes (null for a form without one).
  MToggleButton* GetCompareBox() const { return mCompareBox; }
  MToggleButton* GetLinkBox() const { return mLinkBox; }
  bool IsCompareChecked() const;
  bool IsLinkChecked() const;
  void ShowCompareBox(bool shown);
  void ShowLinkBox(bool shown);
  // Shows the compare form below this form while "Compare" is checked and
  // hides it otherwise; the same for the link-part form (with the link
  // form it shows) while "Link" is checked, on a form with a "Link" box.
  // The compare form offers "Immediate" only when the command's compare
  // can hold an immediate value (CompareTakesImmediate).
  void UpdateParts();
  // The compare variant of the command the form writes now (CMD_NONE for a
  // form without a compare part).
  virtual nv_cmdID_t GetCompareKind() const;
  // Whether that compare's second operand may be an immediate value: the
  // GoTo, link and set families compare a register with a register or a
  // 16-bit value; jumps and set-system commands compare two registers.
  static bool CompareTakesImmediate(nv_cmdID_t compareKind);

 protected:
  // The user's change of a control notifies: a menu's choice, a click of a
  // box or radio button, a field's finished edit (Enter or the keyboard
  // focus lost), a list's selection.
  void NotifyOnChange(QComboBox* menu);
  void NotifyOnChange(QAbstractButton* button);
  void NotifyOnChange(QLineEdit* field);
  void NotifyOnChange(QListWidget* list);
  bool CreateCompareBox(int32_t x, int32_t y, int32_t id);
  bool CreateLinkBox(int32_t x, int32_t y, int32_t id);
  // Checks "Compare" when the command's kind is compareKind and lets the
  // compare form load the command; checks "Link" when it is linkKind and
  // lets the link-part form load it; clears the boxes otherwise. Then shows
  // the form and its parts.
  void LoadParts(const C_NVCommand& command, nv_cmdID_t compareKind, nv_cmdID_t linkKind = CMD_NONE);
  // After the form wrote its own command: the compare part while
  // "Compare" is checked, then the link part while "Link" is.
  void StoreParts(C_NVCommand& command);
  void OnDrawBackground(QPainter* dc) override;

 private:
  void OnCompareClicked();
  void OnLinkClicked();

  CSingleCmdView* mOwner = nullptr;
  MToggleButton* mCompareBox = nullptr;
  MToggleButton* mLinkBox = nullptr;
};
