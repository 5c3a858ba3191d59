// The property window: a docking panel holding the property explorer,
// which follows the application-wide selection (nothing, the one object,
// or the multi-selection object for several). Hiding the panel pins an
// unpinned explorer so the hidden window rebuilds nothing; showing it
// unpins it again. Every window made is kept in a process-wide list whose
// last member is the newest.
#pragma once

#include <cstdint>
#include "Broadcaster.h"
#include "DockFrame.h"
#include "QuillmarkMultiSelect.h"
#include "ZuzSwizzler.h"

class CPropertyExplorerView;
class QMainWindow;
class ooObj;

class CPropertyWindow : public CDockFrame, public LResponder {
 public:
  static constexpr char kTitle[] = "Property Browser";
  static constexpr char kProfileSection[] = "PropertyWindow";
  static constexpr int32_t kBarId = 253;
  static constexpr uint32_t kBarStyle = 0x8034;

  explicit CPropertyWindow(QWidget* parent = nullptr);
  ~CPropertyWindow() override;

  // The newest live window, or null.
  static CPropertyWindow* GetNewest();
  // A new window in the frame titled "Property Browser", able to dock on
  // every side, with its explorer, at its kept place, shown.
  static CPropertyWindow* CreateForFrame(QMainWindow* frame);
  // Makes the object the only selected one, then shows and raises the
  // newest window.
  static void ShowObject(ooObj* object);

  // 140 x 300 before the docking frame adjusts it.
  void PreCreateWindow();
  // The explorer at 0, 0, 300 x 600, shown.
  void CreateChildWindows();
  void RemoveChildWindows() override;
  bool IsExplorerPinned() const;
  void PinExplorer(bool pinned);
  // Hiding pins an unpinned explorer and remembers it; showing unpins it.
  void DelayShow(bool show);
  void Show();
  // 20 and 21 of the selection: the explorer shows what it now holds.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  CPropertyExplorerView* GetExplorer() const { return mExplorer; }
  CQuillmarkMultiSelect* GetMultiSelect() const { return mMultiSelect.Get(); }

 private:
  CPropertyExplorerView* mExplorer = nullptr;
  // Held by reference count: the explorer holds it too while it shows it.
  TZuzSwizzler<CQuillmarkMultiSelect> mMultiSelect;
  bool mPinnedWhileHidden = false;
};
