// CQuillmarkProFrame: the program's main frame. A docking frame with a menu
// bar, the "Tools" tool bar, a status bar and three docking windows (the
// asset manager, the information window and the property window); its
// client area is the main view with the editor page view. Switching pages
// switches the menu and the tool bar to the page's. Commands of the menus
// and the tool bar go to the main view, then the project document (which
// forwards the editor commands to the page shown), then the frame's own
// (the docking windows' and the simulation window's toggles), then the
// application's; what no one carries out is disabled. The frame refuses to
// close while background tasks run, keeps the time tool bar following the
// application-wide selection, keeps its position under "Quillmark Pro
// Window", and is the document's view of the editors while it lives.
#pragma once

#include <QLabel>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "CommandHandler.h"
#include "FancyFrame.h"
#include "QuillmarkWindows.h"

class CDockFrame;
class CInfoWindow;
class CQuillmarkProView;
class CQuillmarkToolBar;
class IQuillmarkTimeHandler;
class QMenu;
class QAction;
class QShortcut;

class CQuillmarkProFrame : public CFancyFrame,
                           public LResponder,
                           public ICommandTarget,
                           public IQuillmarkDocViews {
 public:
  // The profile section of the frame's position.
  static constexpr char kWindowName[] = "Quillmark Pro Window";
  static constexpr char kTitle[] = "Quillmark";
  static constexpr char kToolsBarTitle[] = "Tools";
  // The status bar: its id, the first pane's width (the pane is kCmdIndicatorPane), the indicators.
  static constexpr int32_t kStatusBarId = 59393;
  static constexpr int32_t kIndicatorWidth = 84;
  static constexpr uint32_t kIndicatorCaps = 59137;
  static constexpr uint32_t kIndicatorNum = 59138;
  static constexpr uint32_t kIndicatorScroll = 59139;
  // The information window's first height, docked at the bottom.
  static constexpr int32_t kInfoWindowHeight = 180;
  // The refusal to close while tasks run.
  static constexpr char16_t kCloseRefused[] =
      u"Cannot close the application because there are background tasks running. Please wait for a moment "
      u"and try again.";

  CQuillmarkProFrame();
  ~CQuillmarkProFrame() override;
  CQuillmarkProFrame(const CQuillmarkProFrame&) = delete;
  CQuillmarkProFrame& operator=(const CQuillmarkProFrame&) = delete;

  // A frame created (OnCreate), with the open project's database when
  // there is one; null when creation failed.
  static CQuillmarkProFrame* Make();
  // Creation: the status bar, docking, the menus, the time handler, the
  // tools bar, the three docking windows, the stored position; -1 when a
  // step failed.
  int32_t OnCreate();

  // The page's tool bar and menu (the asset manager's tab for the track
  // and scenario editors), once the asset manager exists.
  void SwitchBars(int32_t page);
  // The menu resource shown and the tool-bar resource loaded.
  uint32_t GetShownMenu() const { return mShownMenu; }
  uint32_t GetLoadedToolBar() const { return mLoadedToolBar; }

  CQuillmarkProView* GetView() const { return mView; }
  CQuillmarkToolBar* GetToolsBar() const { return mToolsBar; }
  CDockFrame* GetAssetManager() const { return mAssetManager; }
  CInfoWindow* GetInfoWindow() const { return mInfoWindow; }
  CDockFrame* GetPropertyWindow() const { return mPropertyWindow; }
  IQuillmarkTimeHandler* GetTimeHandler() const { return mTimeHandler.get(); }
  // The status bar's panes in order (the indicator, the message area, caps,
  // num and scroll lock), each with its id in the "paneId" property.
  const std::vector<QLabel*>& GetStatusPanes() const { return mStatusPanes; }

  // The routing of the menus' and the tool bar's commands.
  bool UpdateCommand(uint32_t id, CDummyCmdUI& state) override;
  bool OnCommand(uint32_t id) override;
  // Brings the tool bar's buttons up to date (at idle) and a menu's items
  // (before it opens).
  void UpdateToolBar();
  void UpdateMenu(QMenu* menu);

  // The document's view of the editors.
  void SetDatabase(CZuzDatabaseBase* database) override;
  void ConnectAssetManager(const MString& templateFolder, LListener* document) override;
  void RefreshEditors() override;
  CCommandProcess* GetActiveCommandProcess() override;
  bool IsMainFrame() override { return true; }

  // 20 and 21 of the application-wide selection: the time handler follows
  // no object, the one selected object, or the track of the first.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 protected:
  // Closes the program's other visible frames (windows of their own).
  void CloseOtherFrames();
  // Refused while a task is registered; otherwise as the docking frame.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool CreateStatusBar();
  void CreateMenus();
  void ShowMenu(uint32_t resource);
  // The key an entry shows after a tab becomes a shortcut of the frame,
  // once per key; the key runs the shown menu's entry that shows it, when
  // that entry is enabled then.
  void AddKeyOf(QAction* action);
  void RunKey(const QString& key);
  bool LoadToolsBar(uint32_t resource);
  CDockFrame* MakeEmptyDock(const QString& title, const QString& section, Qt::DockWidgetArea area);
  bool UpdateOwnCommand(uint32_t id, CDummyCmdUI& state);
  bool RunOwnCommand(uint32_t id);
  void ToggleSimWindow();
  static void ToggleWindow(QWidget* window);

  CQuillmarkProView* mView = nullptr;
  CQuillmarkToolBar* mToolsBar = nullptr;
  std::unique_ptr<IQuillmarkTimeHandler> mTimeHandler;
  CDockFrame* mAssetManager = nullptr;
  CInfoWindow* mInfoWindow = nullptr;
  CDockFrame* mPropertyWindow = nullptr;
  std::vector<QLabel*> mStatusPanes;
  std::map<uint32_t, std::vector<QMenu*>> mMenus;
  uint32_t mShownMenu = 0;
  uint32_t mLoadedToolBar = 0;
  std::map<QString, QShortcut*> mKeys;  // by the key's text
};
