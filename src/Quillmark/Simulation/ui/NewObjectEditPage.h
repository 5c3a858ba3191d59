// CNewObjectEditPage: the row of tabs under the simulation canvas that
// edits the object the designer shows. The page knows no tabs itself: it
// asks its designer to add the tab names (edit tabs in design mode,
// parameter tabs otherwise) and, for the selected tab, to build its edit
// view, which it places inside the tab area. It remembers the selected tab
// per kind of tabs (profile "Edit Page", keys "Edit" and "Simulation"), and
// rebuilds once, from the event loop, for any number of the designer's
// mode changes (50332) and new objects (50336) before that.
//
// The page is never smaller than its row of tabs and the current view's
// controls need (its minimum size), so that a tab's controls are never cut
// off.
//
// In button style the tabs look like buttons of a fixed width, the
// selected one with the first of two small images, the others with the
// second.
//
// Threads: the user-interface thread.
#pragma once

#include <QWidget>

#include <cstdint>

#include "Broadcaster.h"
#include "EditPageRules.h"
#include "MString.h"

class CNewObjectDesigner;
class CNewObjectEditView;
class QTabBar;

class CNewObjectEditPage : public QWidget, public LListener {
 public:
  // The view is placed this far inside the tab area on every side.
  static constexpr int32_t kViewInset = 6;

  explicit CNewObjectEditPage(QWidget* parent = nullptr, bool buttonStyle = false);
  // Removes the view (remembering the selected tab) and leaves the designer.
  ~CNewObjectEditPage() override;

  // A child page of 300 x 600 at 0, 0 whose tabs never take the focus.
  static CNewObjectEditPage* Create(QWidget* parent, bool buttonStyle);

  // On a change: the page hears the new designer instead of the old one
  // and is rebuilt.
  void SetDesigner(CNewObjectDesigner* designer);
  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  // Appends a tab; its index.
  int32_t AddTab(const MString& name);
  // Selects the tab of that name, builds its view and lets the view select
  // the argument; nothing when there is no such tab.
  void ShowTab(const MString& name, const MString& argument);

  // Removes the view and the tabs, asks the designer for the tabs of its
  // mode, selects the remembered one and builds its view.
  void Rebuild();
  // 50332 and 50336 ask for one queued rebuild; 202 from the designer
  // forgets it.
  bool ListenToMessage(int32_t message, void* parameter) override;

  QTabBar* GetTabBar() const { return mTabs; }
  CNewObjectEditView* GetView() const { return mView; }
  bool IsEditTabs() const { return mEditTabs; }
  bool IsRebuildPending() const { return mRebuild.IsPending(); }
  bool IsButtonStyle() const { return mButtonStyle; }
  // The tab area less the inset: where the view goes.
  QRect GetViewArea() const;
  // The size that shows the row of tabs (their height) and the controls
  // of a view that puts them at fixed places whole;
  // the page keeps it as its minimum from each view built on.
  QSize GetNeededSize() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Removes the view (focus to the page, BeforeDetach, deleted) and
  // remembers the selected tab.
  void RemoveView();
  // Builds the selected tab's view.
  void BuildView();
  void PlaceView();
  // The tab row across the top at its natural height.
  void LayoutTabs();
  void SetTabImages();

  QTabBar* mTabs = nullptr;
  CNewObjectEditView* mView = nullptr;
  CNewObjectDesigner* mDesigner = nullptr;
  bool mEditTabs = true;
  bool mButtonStyle = false;
  CCoalescedRequest mRebuild;
};
