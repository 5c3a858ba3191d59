// CQuillmarkPageView: the editor page view of the main view, a tab control
// with four pages, "Data Editor", "Track Editor", "Scenario Editor" and
// "Layout Editor", each showing the module view of one editor (made by the
// editor's factory; a plain module view stands in where none is
// installed). The page shown is the one the document forwards editor
// commands to. SelectPage switches to the selected tab and broadcasts
// 23226; the scenario editor's request 20643 switches to the track editor
// and shows the track there, the track editor's 20644 to the scenario
// editor and shows the navigation object there. The tabs are a drop target: dragging an object
// over a tab that is not selected switches to that page, so that the
// object can be dropped in another editor.
#pragma once

#include <QTabBar>
#include <QWidget>

#include <array>
#include <cstdint>

#include "Broadcaster.h"
#include "ShellUiServices.h"
#include "QuillmarkZuzDropFilter.h"

class CModuleView;
class CQuillmarkPageView;
class CZuzDatabaseBase;

// The tabs of the page view, and its drop filter.
class CQuillmarkPageTabs : public QTabBar, public CQuillmarkZuzDropFilter {
 public:
  explicit CQuillmarkPageTabs(CQuillmarkPageView& pages);
  // A drag over a tab that is not selected selects it and switches the page.
  void ReflectDropOver(QPoint& point) override;

 private:
  CQuillmarkPageView& mPages;
};

class CQuillmarkPageView : public QWidget, public LBroadcaster, public LListener {
 public:
  // Broadcast with the page view after a switch.
  static constexpr int32_t kMessagePageChanged = 23226;
  // The scenario editor's request to edit a track (the track, as the
  // property object broadcasts carry).
  static constexpr int32_t kMessageEditTrack = 20643;
  // The track editor's request to show a navigation object (a cell that
  // plays a scene) in the scenario editor.
  static constexpr int32_t kMessageEditNavigation = 20644;
  // The module view fills the tabs' display area less this on every side.
  static constexpr int32_t kInset = 2;

  // The tabs, then the four module views (hidden), listened to.
  explicit CQuillmarkPageView(QWidget* parent = nullptr);
  ~CQuillmarkPageView() override;

  // Stores the database and gives it to the four module views (the layout
  // editor's as not refreshed).
  void SetDatabase(CZuzDatabaseBase* database);
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }
  // Switches to the selected tab: the current view is told that it is
  // deactivated and hidden; the tab's view becomes current, receives the
  // database, fills the display area less the inset, is shown and told that
  // it is activated; then 23226.
  void SelectPage();
  // Selects the tab and switches to it.
  void ShowPage(int32_t index);
  bool IsScenarioPageCurrent() const;
  // The layout editor's view takes the database again (refreshed); the
  // current view is activated again.
  void Refresh();

  CQuillmarkPageTabs* GetTabs() const { return mTabs; }
  // The selected tab's index.
  int32_t GetCurrentPage() const { return mTabs->currentIndex(); }
  // Null before the first switch.
  CModuleView* GetCurrentView() const { return mCurrent; }
  CModuleView* GetModuleView(EEditorPage page) const { return mViews[size_t(page)]; }
  // The tabs' display area: below the tabs, inside the frame.
  QRect GetDisplayRect() const;

  // 20643 from a module view: the track editor shows the object.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The tabs' texts in order.
  static constexpr const char* kPageNames[kEditorPageCount] = {"Data Editor", "Track Editor",
                                                               "Scenario Editor", "Layout Editor"};

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void PlaceCurrentView();

  CQuillmarkPageTabs* mTabs = nullptr;
  std::array<CModuleView*, kEditorPageCount> mViews{};
  CModuleView* mCurrent = nullptr;
  CZuzDatabaseBase* mDatabase = nullptr;
};
