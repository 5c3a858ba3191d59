// CWizardPageView: the dialog's child window that holds the page of one
// wizard (the loop page or the branch page) and keeps it filling itself.
#pragma once

#include "DragWindow.h"
#include "QuillmarkWizards.h"

class CWizardView;

class CWizardPageView : public CPlainWindow {
 public:
  // Makes the page of the wizard type (0 loop, 1 branch; none for any
  // other type).
  explicit CWizardPageView(wizard_type_t type, QWidget* parent = nullptr);
  ~CWizardPageView() override;

  wizard_type_t GetWizardType() const { return mType; }
  CWizardView* GetPage() const { return mPage; }
  // Hands the record (not owned) to the page.
  void SetWizardTracks(SWizardTracks* tracks);
  SWizardTracks* GetWizardTracks() const { return mTracks; }

  // Placing the view (shown or not) places the page over all of it.
  using CPlainWindow::Create;
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillWithPage();

  wizard_type_t mType;
  SWizardTracks* mTracks = nullptr;
  CWizardView* mPage = nullptr;  // a child window
};
