// CStyledDesignTextEditor: the asset designer's text editor on the design
// view's rich-edit child. The designer places it in picture coordinates,
// which the view's canvas turns into the view's pixels, and hands it a
// subtitle's RTF or the project's default subtitle style.
//
// Threads: the user-interface thread.
#pragma once

#include "NewDataDesigner.h"

class CNewScaledCanvas;
class CStyledEdit;

class CStyledDesignTextEditor : public IDesignTextEditor {
 public:
  // Neither is owned; both must outlive the adapter.
  CStyledDesignTextEditor(CStyledEdit* editor, CNewScaledCanvas* canvas) : mEditor(editor), mCanvas(canvas) {}

  bool IsVisible() override;
  void MoveTo(const SViewRect& rect) override;
  void SetRichText(const std::string& rtf) override;
  std::string GetRichText() override;
  // Bold 4, italic 2 and underline 1 become the editor's own style bits.
  void SetDefaultStyle(const MString& face, int32_t size, int32_t style, int32_t alignment) override;
  void ShowForEditing() override;
  void Hide() override;

 private:
  CStyledEdit* mEditor;
  CNewScaledCanvas* mCanvas;
};
