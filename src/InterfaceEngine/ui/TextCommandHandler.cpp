// CTextCommandHandler: the font and size boxes, the style and alignment
// commands, and the styled field they act on.
#include "TextCommandHandler.h"

#include <QApplication>
#include <QComboBox>
#include <QPen>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <functional>

#include "CustomComboBox.h"
#include "DummyCmdUI.h"
#include "FontList.h"
#include "QuillmarkToolBar.h"
#include "ToolBarButtons.h"
#include "ViewUtils.h"

namespace {

// Control styles of the boxes' map entries (vertical scroll, sorted,
// drop-down list); kept for the record, Qt's boxes need none.
constexpr uint32_t kNameBoxStyle = 0x00200000 | 0x0100 | 0x0003;
constexpr uint32_t kSizeBoxStyle = 0x00200000 | 0x0003;
constexpr uint32_t kBoxButtonStyle = 0x30000000;

// Calls `visit` with the format of every piece of the selection, or with
// the typing format when nothing is selected; stops when it answers false.
void VisitSelectedFormats(const QTextEdit& edit, const std::function<bool(const QTextCharFormat&)>& visit) {
  const QTextCursor cursor = edit.textCursor();
  if (!cursor.hasSelection()) {
    visit(cursor.charFormat());
    return;
  }
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  for (QTextBlock block = edit.document()->findBlock(start); block.isValid() && block.position() < end;
       block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.position() + fragment.length() <= start || fragment.position() >= end) continue;
      if (!visit(fragment.charFormat())) return;
    }
}

bool WholeSelection(const QTextEdit* edit, const std::function<bool(const QTextCharFormat&)>& test) {
  if (!edit) return false;
  bool all = true;
  VisitSelectedFormats(*edit, [&all, &test](const QTextCharFormat& format) {
    all = test(format);
    return all;
  });
  return all;
}

void Merge(CStyledEdit* edit, const QTextCharFormat& format) {
  if (edit) edit->mergeCurrentCharFormat(format);
}

int32_t Twips(const QTextCharFormat& format) {
  return static_cast<int32_t>(std::lround(format.font().pointSizeF() * 20.0));
}

}  // namespace

void CTextCommandHandler::ResetSelf() {
  if (mToolBar) ResetButtonMap();
}

void CTextCommandHandler::ResetButtonMap() {
  mEntries[0] = SToolBarMapEntry{};
  mEntries[0].factory = &CToolBarFontComboBox::CreateButton;
  mEntries[0].commandId = mFontNameId;
  mEntries[0].style = kBoxButtonStyle;
  mEntries[0].data[0] = kFontNameControl;
  mEntries[0].data[1] = kNameBoxStyle;
  mEntries[0].data[2] = 176u | (40u << 16);
  mEntries[0].data[3] = 150;
  mEntries[1] = SToolBarMapEntry{};
  mEntries[1].factory = &CToolBarComboBox::CreateButton;
  mEntries[1].commandId = mFontSizeId;
  mEntries[1].style = kBoxButtonStyle;
  mEntries[1].data[0] = kFontSizeControl;
  mEntries[1].data[1] = kSizeBoxStyle;
  mEntries[1].data[2] = 50u | (40u << 16);
  mEntries[1].data[3] = 150;
  if (mToolBar) mToolBar->AddButtonsMap(mEntries, 2);
}

bool CTextCommandHandler::SetButtons(const uint32_t*, int) {
  Initialize();
  InitializeFontNames();
  InitializeFontSizes();
  return true;
}

void CTextCommandHandler::Initialize() {
  const QFont* font = UViewUtils::GetFont(false);
  if (!font) return;
  if (QComboBox* names = GetFontNameCombo()) names->setFont(*font);
  if (QComboBox* sizes = GetFontSizeCombo()) sizes->setFont(*font);
}

void CTextCommandHandler::InitializeFontNames() {
  CFontDisplayComboBox* names = GetFontNameCombo();
  if (!names) return;
  names->LoadFontNames();
  for (int i = 0; i < names->count(); ++i) {
    const SFontDescription* description = CFontList::GetFontList()->FindFontDescription(names->itemText(i));
    if (description && description->logFont.faceName == QLatin1String("Times New Roman")) {
      names->setCurrentIndex(i);
      break;
    }
  }
}

void CTextCommandHandler::InitializeFontSizes() {
  QComboBox* sizes = GetFontSizeCombo();
  if (!sizes) return;
  sizes->clear();
  for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 120})
    sizes->addItem(QString::number(points));
}

CFontDisplayComboBox* CTextCommandHandler::GetFontNameCombo() const {
  return mToolBar ? dynamic_cast<CFontDisplayComboBox*>(mToolBar->GetControl(kFontNameControl)) : nullptr;
}

QComboBox* CTextCommandHandler::GetFontSizeCombo() const {
  return mToolBar ? qobject_cast<QComboBox*>(mToolBar->GetControl(kFontSizeControl)) : nullptr;
}

bool CTextCommandHandler::IsFocusInBoxes() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  for (QWidget* box : {static_cast<QWidget*>(GetFontNameCombo()), static_cast<QWidget*>(GetFontSizeCombo())})
    if (box && (focus == box || box->isAncestorOf(focus))) return true;
  return false;
}

CStyledEdit* CTextCommandHandler::GetFocusedRichEdit() {
  if (!IsFocusInBoxes()) mRichEdit = dynamic_cast<CStyledEdit*>(QApplication::focusWidget());
  return mRichEdit.data();
}

bool CTextCommandHandler::IsStyleBold(CStyledEdit* edit) const {
  return WholeSelection(edit, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

bool CTextCommandHandler::IsStyleItalic(CStyledEdit* edit) const {
  return WholeSelection(edit, [](const QTextCharFormat& f) { return f.fontItalic(); });
}

bool CTextCommandHandler::IsStyleUnderline(CStyledEdit* edit) const {
  return WholeSelection(edit, [](const QTextCharFormat& f) { return f.fontUnderline(); });
}

bool CTextCommandHandler::IsStyleOutline(CStyledEdit* edit) const {
  return WholeSelection(edit, [](const QTextCharFormat& f) { return f.textOutline().style() != Qt::NoPen; });
}

bool CTextCommandHandler::IsAlignLeft(CStyledEdit* edit) const {
  return edit && edit->GetParaFormat().alignment == SQfoParaFormat::ALIGN_LEFT;
}

bool CTextCommandHandler::IsAlignCenter(CStyledEdit* edit) const {
  return edit && edit->GetParaFormat().alignment == SQfoParaFormat::ALIGN_CENTER;
}

bool CTextCommandHandler::IsAlignRight(CStyledEdit* edit) const {
  return edit && edit->GetParaFormat().alignment == SQfoParaFormat::ALIGN_RIGHT;
}

int32_t CTextCommandHandler::GetFontSize(CStyledEdit* edit) const {
  if (!edit) return 0;
  int32_t twips = 0;
  VisitSelectedFormats(*edit, [&twips](const QTextCharFormat& f) {
    twips = Twips(f);
    return false;
  });
  return twips / 20;
}

void CTextCommandHandler::SetStyleBold(CStyledEdit* edit, bool on) {
  QTextCharFormat format;
  format.setFontWeight(on ? QFont::Bold : QFont::Normal);
  Merge(edit, format);
}

void CTextCommandHandler::SetStyleItalic(CStyledEdit* edit, bool on) {
  QTextCharFormat format;
  format.setFontItalic(on);
  Merge(edit, format);
}

void CTextCommandHandler::SetStyleUnderline(CStyledEdit* edit, bool on) {
  QTextCharFormat format;
  format.setFontUnderline(on);
  Merge(edit, format);
}

void CTextCommandHandler::SetStyleOutline(CStyledEdit* edit, bool on) {
  QTextCharFormat format;
  format.setTextOutline(on ? QPen(Qt::black, 0) : QPen(Qt::NoPen));
  Merge(edit, format);
}

void CTextCommandHandler::SetFontName(CStyledEdit* edit, const QString& face, uint8_t, uint8_t) {
  QTextCharFormat format;
  format.setFontFamilies({face});
  Merge(edit, format);
}

void CTextCommandHandler::SetFontSize(CStyledEdit* edit, int32_t points) {
  if (edit) edit->SetSelectedFontSize(points);
}

void CTextCommandHandler::SetAlignLeft(CStyledEdit* edit) {
  if (edit) edit->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_LEFT);
}

void CTextCommandHandler::SetAlignCenter(CStyledEdit* edit) {
  if (edit) edit->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_CENTER);
}

void CTextCommandHandler::SetAlignRight(CStyledEdit* edit) {
  if (edit) edit->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_RIGHT);
}

void CTextCommandHandler::ResetFocus(CStyledEdit* edit) {
  if (edit) edit->setFocus(Qt::OtherFocusReason);
}

void CTextCommandHandler::SyncFontInfo(CStyledEdit* edit) {
  if (!edit) return;
  bool first = true, sameSize = true, sameFace = true;
  int32_t twips = 0;
  QString face;
  VisitSelectedFormats(*edit, [&](const QTextCharFormat& f) {
    const QString family = f.fontFamilies().toStringList().value(0, f.font().family());
    if (first) {
      twips = Twips(f);
      face = family;
      first = false;
    } else {
      sameSize = sameSize && Twips(f) == twips;
      sameFace = sameFace && family == face;
    }
    return true;
  });
  if (QComboBox* sizes = GetFontSizeCombo())
    sizes->setCurrentIndex(sameSize ? sizes->findText(QString::number(twips / 20)) : -1);
  if (CFontDisplayComboBox* names = GetFontNameCombo()) {
    int index = -1;
    for (int i = 0; sameFace && i < names->count() && index < 0; ++i) {
      const SFontDescription* description = CFontList::GetFontList()->FindFontDescription(names->itemText(i));
      if (description && description->logFont.faceName == face) index = i;
    }
    names->setCurrentIndex(index);
  }
}

void CTextCommandHandler::UpdateState(CDummyCmdUI& state,
                                      bool (CTextCommandHandler::*query)(CStyledEdit*) const) {
  CStyledEdit* edit = GetFocusedRichEdit();
  state.Enable(CanEditText(edit));
  if (query) state.SetCheck((this->*query)(edit) ? 1 : 0);
}

bool CTextCommandHandler::UpdateCommandState(CDummyCmdUI& state, uint32_t id) {
  if (id == kFontNameControl || id == kFontSizeControl) {
    UpdateState(state, nullptr);
    return true;
  }
  const struct {
    uint32_t id;
    bool (CTextCommandHandler::*query)(CStyledEdit*) const;
  } checks[] = {{mBoldId, &CTextCommandHandler::IsStyleBold},
                {mItalicId, &CTextCommandHandler::IsStyleItalic},
                {mUnderlineId, &CTextCommandHandler::IsStyleUnderline},
                {mOutlineId, &CTextCommandHandler::IsStyleOutline},
                {mAlignLeftId, &CTextCommandHandler::IsAlignLeft},
                {mAlignCenterId, &CTextCommandHandler::IsAlignCenter},
                {mAlignRightId, &CTextCommandHandler::IsAlignRight}};
  for (const auto& check : checks)
    if (id == check.id) {
      UpdateState(state, check.query);
      return true;
    }
  return CCommandHandler::UpdateCommandState(state, id);
}

bool CTextCommandHandler::HandleCommand(uint32_t id) {
  if (id == kFontNameControl) {
    OnTextFontName();
    return true;
  }
  if (id == kFontSizeControl) {
    OnTextFontSize();
    return true;
  }
  CStyledEdit* edit = GetFocusedRichEdit();
  if (id == mBoldId)
    SetStyleBold(edit, !IsStyleBold(edit));
  else if (id == mItalicId)
    SetStyleItalic(edit, !IsStyleItalic(edit));
  else if (id == mUnderlineId)
    SetStyleUnderline(edit, !IsStyleUnderline(edit));
  else if (id == mOutlineId)
    SetStyleOutline(edit, !IsStyleOutline(edit));
  else if (id == mAlignLeftId)
    SetAlignLeft(edit);
  else if (id == mAlignCenterId)
    SetAlignCenter(edit);
  else if (id == mAlignRightId)
    SetAlignRight(edit);
  else
    return CCommandHandler::HandleCommand(id);
  return true;
}

void CTextCommandHandler::OnTextFontName() {
  CFontDisplayComboBox* names = GetFontNameCombo();
  if (!names || names->currentIndex() < 0) return;
  const SFontDescription* description = CFontList::GetFontList()->FindFontDescription(names->currentText());
  if (!description) return;
  CStyledEdit* edit = GetFocusedRichEdit();
  SetFontName(edit, description->logFont.faceName, description->logFont.charSet,
              description->logFont.pitchAndFamily);
  ResetFocus(edit);
}

void CTextCommandHandler::OnTextFontSize() {
  QComboBox* sizes = GetFontSizeCombo();
  if (!sizes || sizes->currentIndex() < 0) return;
  CStyledEdit* edit = GetFocusedRichEdit();
  SetFontSize(edit, sizes->currentText().toInt());
  ResetFocus(edit);
}

void CTextCommandHandler::PostUpdateCommandState() {
  if (IsFocusInBoxes()) return;
  SyncFontInfo(GetFocusedRichEdit());
}
