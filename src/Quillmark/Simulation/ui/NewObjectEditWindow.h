// CNewObjectEditWindow: the docking bar "Edit Object" of the simulation
// window (bar id 262), which holds the object edit page. The page is made
// with the bar's window; a designer given before that is handed to the
// page when it is made. The bar is never smaller than the page's minimum
// (its tabs and the current view whole): the frame grows to keep it.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "DockFrame.h"
#include "MString.h"

class CNewObjectDesigner;
class CNewObjectEditPage;
class QMainWindow;

class CNewObjectEditWindow : public CDockFrame {
 public:
  static constexpr int32_t kBarId = 262;

  explicit CNewObjectEditWindow(QWidget* parent = nullptr);
  // RemoveChildWindows.
  ~CNewObjectEditWindow() override;

  // Makes the bar "Edit Object" (600 x 120) in the frame with its page,
  // dockable on every side, docks it and shows it.
  static CNewObjectEditWindow* CreateObjectEditWindow(QMainWindow* parent, bool buttonStyle);

  // The control bar, then the page in the interface font (-1 when the bar
  // could not be made).
  bool Create(QWidget* parent, const QString& title, uint32_t style, uint32_t exStyle,
              const QRect& rect) override;
  // Stored for the page made next.
  void SetButtonStyle(bool buttonStyle) { mButtonStyle = buttonStyle; }
  bool GetButtonStyle() const { return mButtonStyle; }
  // Stored and handed to the page when there is one.
  void SetDesigner(CNewObjectDesigner* designer);
  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  // The page's ShowTab; nothing before the page exists.
  void SetEditText(const MString& pageName, const MString& subPageName);
  // The frame's clean-up, then the page is deleted.
  void RemoveChildWindows() override;

  CNewObjectEditPage* GetEditPage() const { return mEditPage; }

 protected:
  // The inside takes the page's minimum whenever its children ask for a
  // new layout and when it shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitInsideToPage();

  bool mButtonStyle = false;
  CNewObjectDesigner* mDesigner = nullptr;
  CNewObjectEditPage* mEditPage = nullptr;
};
