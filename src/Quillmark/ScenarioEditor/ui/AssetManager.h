// The asset manager: the dockable side window of the main frame that shows
// the project's assets as two trees on the tabs "Data" (the data folders
// and data files) and "Tracks" (the track folders and tracks), from which
// the author drags data onto tracks and tracks into the scenario. The main
// frame makes it once; the document hands it the project's root and
// listens to it (a double-clicked object is relayed as 63492); the page
// view brings forward the tab that suits the editor shown. The trees come
// from the data and track modules' factories (the makeDataTree and
// makeTrackTree services, ScenarioEditorUiServices.h); without them a tree
// of folders stands in.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "Broadcaster.h"
#include "DockFrame.h"

class CObjectTreeControl;
class ODVD;
class QMainWindow;
class QTabBar;

class CAssetManagerPage : public QWidget, public LListener, public LBroadcaster {
 public:
  // The tabs in order.
  static constexpr int32_t kDataTab = 0;
  static constexpr int32_t kTracksTab = 1;
  // The trees' icon strips (bitmap resources).
  static constexpr int32_t kDataImages = 233;
  static constexpr int32_t kTrackImages = 346;
  // A tree fills the tabs' display area less this on every side.
  static constexpr int32_t kInset = 2;

  // The tabs "Data" and "Tracks", then the two trees (their icon strips,
  // force-select and expanding while dragging off, listened to), each
  // fitted into the display area; the selected tab's tree shown.
  explicit CAssetManagerPage(QWidget* parent = nullptr);
  // Deletes the trees first.
  ~CAssetManagerPage() override;

  // The project's root data folder and root track folder become the
  // trees' roots; a null root changes nothing.
  void SetDocument(ODVD* root);
  // Selects the tab and shows its tree.
  void SelectTab(int32_t index);
  // The selected tab's tree is shown, the other hidden.
  void ShowSelectedView();

  // 235404 from either tree: 63492 with that tree's selected object;
  // true for 235404 from anyone, false for anything else.
  bool ListenToMessage(int32_t message, void* parameter) override;

  QTabBar* GetTabs() const { return mTabs; }
  CObjectTreeControl* GetDataTree() const { return mDataTree; }
  CObjectTreeControl* GetTracksTree() const { return mTracksTree; }
  // The tabs' display area: below the tabs, inside the frame.
  QRect GetDisplayRect() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CObjectTreeControl* MakeTree(const std::function<CObjectTreeControl*(QWidget*)>& factory, int32_t images);
  void FitView(QWidget* view);

  QTabBar* mTabs = nullptr;
  CObjectTreeControl* mDataTree = nullptr;
  CObjectTreeControl* mTracksTree = nullptr;
};

class CAssetManagerWindow : public CDockFrame {
 public:
  static constexpr char kTitle[] = "Asset Manager";
  static constexpr char kProfileSection[] = "AssetManager";
  static constexpr int32_t kBarId = 254;
  static constexpr uint32_t kBarStyle = 0x8034;
  // The size asked for before the docking frame's own adjustments.
  static constexpr int32_t kCreateWidth = 140;
  static constexpr int32_t kCreateHeight = 300;

  // The process-wide window is this one until it goes.
  explicit CAssetManagerWindow(QWidget* parent = nullptr);
  ~CAssetManagerWindow() override;

  // The live window, or null.
  static CAssetManagerWindow* GetAssetManager();
  // A new window in the frame titled "Asset Manager", able to dock on every
  // side, at the place kept under "AssetManager" (docked 264 x 300 at 0, 0
  // without one), shown. Null when its page could not be made.
  static CAssetManagerWindow* Create(QMainWindow* frame);

  // The window's size before the docking frame adjusts it.
  void PreCreateWindow();
  // Makes the page filling the window, in the interface font; -1 on
  // failure.
  int32_t OnCreate();
  // Hands the page the project's root (none: nothing changes).
  void SetDocument(ODVD* root);
  // Selects the page's tab and shows its tree.
  void SelectTab(int32_t index);
  // Deletes the page.
  void RemoveChildWindows() override;

  CAssetManagerPage* GetPage() const { return mPage; }

 private:
  CAssetManagerPage* mPage = nullptr;
};
