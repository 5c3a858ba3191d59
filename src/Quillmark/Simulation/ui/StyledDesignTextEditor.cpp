// The asset designer's text editor on the rich-edit child. See
// StyledDesignTextEditor.h.
#include "StyledDesignTextEditor.h"

#include "NewScaledCanvas.h"
#include "QfoRichText.h"
#include "StyledEdit.h"
#include "TransferBuffer.h"

#include <QTextCursor>

// Passes the designer's text calls on to a rich-edit child, and does nothing, or returns false or
// an empty string, when there is no child. RTF crosses in both directions through a
// CTransferBuffer. SetDefaultStyle clears the text, so it must not follow a SetRichText whose text
// is to stay. Visible here means not explicitly hidden, so the editor can count as visible while
// its parent is not shown.
bool CStyledDesignTextEditor::IsVisible() { return mEditor && !mEditor->isHidden(); }

void CStyledDesignTextEditor::MoveTo(const SViewRect& rect) {
  if (!mEditor) return;
  // Without a canvas the rectangle is taken as device pixels already.
  const SViewRect device = mCanvas ? mCanvas->LogicalToDevice(rect) : rect;
  // Right and bottom lie just outside the rectangle: left 10 and right 50 give a width of 40.
  mEditor->setGeometry(device.left, device.top, device.right - device.left, device.bottom - device.top);
}

void CStyledDesignTextEditor::SetRichText(const std::string& rtf) {
  if (!mEditor) return;
  CTransferBuffer buffer;
  int32_t written = 0;
  buffer.StreamIn(reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()), &written);
  mEditor->SetData(&buffer);
}

std::string CStyledDesignTextEditor::GetRichText() {
  std::string rtf;
  if (!mEditor) return rtf;
  CTransferBuffer buffer;
  mEditor->GetData(&buffer);
  // Reading must start at the first byte, not where GetData stopped writing.
  buffer.ResetCursor();
  uint8_t chunk[4096];
  int32_t read = 0;
  // Reads until a call fails or yields nothing; with full chunks, 10000 bytes arrive as 4096, 4096
  // and 1808.
  while (buffer.StreamOut(chunk, int32_t(sizeof chunk), &read) && read > 0)
    rtf.append(reinterpret_cast<const char*>(chunk), size_t(read));
  return rtf;
}

void CStyledDesignTextEditor::SetDefaultStyle(const MString& face, int32_t size, int32_t style,
                                              int32_t alignment) {
  if (!mEditor) return;
  // Emptied first, so the settings below apply to the text typed next and not to old text.
  mEditor->clear();
  if (!face.IsEmpty()) mEditor->SetSelectedFontFace(QString::fromStdString(face.ToUtf8()));
  if (size > 0) mEditor->SetSelectedFontSize(size);
  uint32_t bits = 0;
  if (style & 4) bits |= CStyledEdit::kStyleBold;
  if (style & 2) bits |= CStyledEdit::kStyleItalic;
  if (style & 1) bits |= CStyledEdit::kStyleUnderline;
  // Set even when no bit is on, so style 0 resets to plain; style 5 gives bold and underline.
  mEditor->SetSelectedFontStyle(bits);
  // The stored style counts 1 left, 2 right, 3 centre; the editor's own
  // paragraph codes differ.
  switch (alignment) {
    case 1:
      mEditor->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_LEFT);
      break;
    case 2:
      mEditor->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_RIGHT);
      break;
    case 3:
      mEditor->SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_CENTER);
      break;
    default:
      break;
  }
}

void CStyledDesignTextEditor::ShowForEditing() {
  if (!mEditor) return;
  mEditor->show();
  mEditor->setFocus();
  mEditor->moveCursor(QTextCursor::End);
}

void CStyledDesignTextEditor::Hide() {
  if (mEditor) mEditor->hide();
}
