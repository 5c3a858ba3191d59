// CTextCommandHandler: text formatting on a tool bar. It puts a font box
// (control 400) and a size box (control 401) on the bar and takes the
// bold, italic, underline, outline and alignment commands, all acting on
// the styled field that last had the keyboard focus outside the two boxes
// (so choosing in a box acts on the field focused before). That field is
// held through a guarded pointer: once destroyed it reads as none, and
// every query and setter then does nothing.
#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>

#include "CommandHandler.h"
#include "StyledEdit.h"

class QComboBox;
class CFontDisplayComboBox;

class CTextCommandHandler : public CCommandHandler {
 public:
  static constexpr uint32_t kFontNameControl = 400;
  static constexpr uint32_t kFontSizeControl = 401;

  // The command ids; the owner sets its own before adding the handler.
  uint32_t mFontNameId = 1;
  uint32_t mFontSizeId = 2;
  uint32_t mBoldId = 3;
  uint32_t mItalicId = 4;
  uint32_t mUnderlineId = 5;
  uint32_t mOutlineId = 6;
  uint32_t mAlignLeftId = 7;
  uint32_t mAlignCenterId = 8;
  uint32_t mAlignRightId = 9;

  void ResetSelf() override;
  virtual void ResetButtonMap();
  // Fills the boxes; answers true.
  bool SetButtons(const uint32_t* ids, int count) override;
  bool UpdateCommandState(CDummyCmdUI& state, uint32_t id) override;
  bool HandleCommand(uint32_t id) override;
  void PostUpdateCommandState() override;

  void Initialize();
  // The shared font list, "Times New Roman" selected when it is there.
  void InitializeFontNames();
  // "8" to "120" in the usual steps.
  void InitializeFontSizes();
  CFontDisplayComboBox* GetFontNameCombo() const;
  QComboBox* GetFontSizeCombo() const;

  // The focused styled field, remembered while the focus is in a box.
  CStyledEdit* GetFocusedRichEdit();
  bool CanEditText(const CStyledEdit* edit) const { return edit != nullptr; }

  // True when the whole selection (the typing format when nothing is
  // selected) has the style.
  bool IsStyleBold(CStyledEdit* edit) const;
  bool IsStyleItalic(CStyledEdit* edit) const;
  bool IsStyleUnderline(CStyledEdit* edit) const;
  bool IsStyleOutline(CStyledEdit* edit) const;
  bool IsAlignLeft(CStyledEdit* edit) const;
  bool IsAlignCenter(CStyledEdit* edit) const;
  bool IsAlignRight(CStyledEdit* edit) const;
  // Whole points (twips / 20, truncated) at the selection's start.
  int32_t GetFontSize(CStyledEdit* edit) const;

  void SetStyleBold(CStyledEdit* edit, bool on);
  void SetStyleItalic(CStyledEdit* edit, bool on);
  void SetStyleUnderline(CStyledEdit* edit, bool on);
  void SetStyleOutline(CStyledEdit* edit, bool on);
  // The face of the selection (the character set and pitch have no
  // counterpart in the field's formats).
  void SetFontName(CStyledEdit* edit, const QString& face, uint8_t charSet, uint8_t pitchAndFamily);
  void SetFontSize(CStyledEdit* edit, int32_t points);
  void SetAlignLeft(CStyledEdit* edit);
  void SetAlignCenter(CStyledEdit* edit);
  void SetAlignRight(CStyledEdit* edit);
  // Gives the keyboard focus back to the field.
  void ResetFocus(CStyledEdit* edit);
  // The boxes show the selection's size and face when uniform, else no
  // selection.
  void SyncFontInfo(CStyledEdit* edit);

  void OnTextFontName();
  void OnTextFontSize();

 private:
  bool IsFocusInBoxes() const;
  // Enables the state when there is a field; the check from `query`.
  void UpdateState(CDummyCmdUI& state, bool (CTextCommandHandler::*query)(CStyledEdit*) const);

  SToolBarMapEntry mEntries[2];
  QPointer<CStyledEdit> mRichEdit;
};
