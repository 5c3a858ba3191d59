// The track designer's palette chooser. See DesignPaletteEditor.h.
#include "DesignPaletteEditor.h"

#include "ColorPalEditDlg.h"

// Opens the palette dialog modally on the caller's palette and writes the dialog's palette back at
// OK; cancel returns false before that assignment, and OK without a palette returns false with
// null written.
bool CDesignPaletteEditor::ChoosePalette(QWidget* parent, CZuzDatabaseBase* database,
                                         OColorPalette*& palette) {
  CColorPalEditDlg dialog(database, parent, palette);
  if (dialog.exec() != QDialog::Accepted) return false;
  palette = dialog.GetColorPalette();
  return palette != nullptr;
}

CDesignPaletteEditor& DesignPaletteEditor() {
  static CDesignPaletteEditor editor;
  return editor;
}
