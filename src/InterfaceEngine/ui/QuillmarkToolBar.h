// CQuillmarkToolBar: the application tool bar, assembled from command
// handlers. Each handler contributes entries to the bar's button map and
// is offered, in the order added, the drawing, the state update, the
// commands and the scroll events of the buttons before the frame's command
// target gets what no handler took. CToolBarButton is one button of the
// bar with its style word; CToolCmdUI is the command-state object that
// writes a button's state into that word.
#pragma once

#include <QToolBar>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CommandHandler.h"
#include "DummyCmdUI.h"

class QAction;

// Style bits of a button.
namespace ToolBarStyle {
constexpr uint32_t kSeparator = 0x1;
constexpr uint32_t kCheckBox = 0x2;
constexpr uint32_t kChecked = 0x10000;
constexpr uint32_t kDisabled = 0x40000;
constexpr uint32_t kHidden = 0x80000;
constexpr uint32_t kIndeterminate = 0x100000;
// Stays enabled when the frame disables commands without a handler.
constexpr uint32_t kKeepEnabled = 0x10000000;
}  // namespace ToolBarStyle

// One button: its command id, its style word and its action on the bar.
class CToolBarButton {
 public:
  CToolBarButton(uint32_t id, uint32_t style) : mId(id), mStyle(style) {}
  virtual ~CToolBarButton() = default;

  uint32_t GetId() const { return mId; }
  uint32_t GetStyle() const { return mStyle; }
  void SetStyle(uint32_t style) { mStyle = style; }
  QAction* GetAction() const { return mAction; }
  void SetAction(QAction* action) { mAction = action; }

  // Called once the button has its action on the bar.
  virtual void Init(CQuillmarkToolBar& /*bar*/) {}

  bool IsEnabled() const { return (mStyle & ToolBarStyle::kDisabled) == 0; }
  // 0 unchecked, 1 checked, 2 indeterminate.
  int GetCheck() const;

 private:
  uint32_t mId;
  uint32_t mStyle;
  QAction* mAction = nullptr;
};

// Writes enable and check into a button's style: enable clears the
// disabled bit (set when disabled); check makes the button a check box
// and sets the checked or indeterminate bit; a text is ignored.
class CToolCmdUI : public CDummyCmdUI {
 public:
  explicit CToolCmdUI(CToolBarButton& button) : mButton(button) {}
  void Enable(bool on = true) override;
  void SetCheck(int32_t check = 1) override;
  void SetText(const MString&) override {}

 private:
  CToolBarButton& mButton;
};

// Tool tips show even while the bar's window is not active.
class CQuillmarkToolBar : public QToolBar {
 public:
  explicit CQuillmarkToolBar(QWidget* parent = nullptr);
  ~CQuillmarkToolBar() override;

  // A null handler is ignored; otherwise it is appended and reset with
  // this bar.
  void AddCommandHandler(CCommandHandler* handler);
  // Removes the handler and resets it with no bar.
  void RemoveCommandHandler(CCommandHandler* handler);
  const std::vector<CCommandHandler*>& GetCommandHandlers() const { return mHandlers; }

  // Rebuilds the button map from the handlers in the order added.
  void ResetHandlers();
  void ResetButtonsMap();
  // Appends `count` entries before the terminator; ignored when null or 0.
  void AddButtonsMap(const SToolBarMapEntry* entries, int count);
  void InstallButtonsMap() {}
  // The map with its all-zero terminator; GetMapCount excludes it.
  const std::vector<SToolBarMapEntry>& GetButtonsMap() const { return mMap; }
  int GetMapCount() const { return static_cast<int>(mMap.size()) - 1; }

  // Makes one button per id (0 is a separator), from the map entry of the
  // id when there is one; then every handler's SetButtons and
  // InitializeAfterCreate. Returns false when the ids are refused (null
  // with a count, or a negative count).
  bool SetButtons(const uint32_t* ids, int count);
  // The buttons of a tool-bar resource (ToolBarResource.h), each button
  // that is not a separator showing the next image of the strip; false
  // when the resource's items or images do not read.
  bool LoadToolBar(const QString& resource);
  void InitializeAfterCreate();
  void PreUpdateCommandState();
  void PostUpdateCommandState();

  bool UpdatedByCommandHandler(CDummyCmdUI& state, uint32_t id);
  bool HandledByCommandHandler(uint32_t id);
  bool VScrollByCommandHandler(int code, int position, QWidget* scrollBar);
  bool DrawByCommandHandlers(QPainter& painter, const QRect& rect, uint32_t id);

  // Where plain buttons take their actions: the owner's action for the
  // id (shared with its menus, triggered and updated by the owner), or
  // null for an action of the bar's own. Without a source every button
  // has an action of the bar's own.
  using ActionSource = std::function<QAction*(uint32_t id)>;
  void SetActionSource(ActionSource source) { mActionSource = std::move(source); }

  // Where commands and updates go that no handler takes (not owned).
  void SetCommandTarget(ICommandTarget* target) { mTarget = target; }
  ICommandTarget* GetCommandTarget() const { return mTarget; }

  // Updates every button but separators: handlers first, else the target,
  // which leaves a button without a handler disabled when
  // `disableIfNoHandler` is set, unless its style keeps it enabled.
  void OnUpdateCmdUI(bool disableIfNoHandler);
  void UpdateButton(int index, bool disableIfNoHandler = true);
  // A click on the button at `index`: the handlers first, else the target.
  void ClickButton(int index);

  int GetButtonCount() const { return static_cast<int>(mButtons.size()); }
  CToolBarButton* GetButton(int index) const;
  // Index of the first button with `id`, -1 when none.
  int GetItemIndex(uint32_t id) const;
  void RemoveCommand(uint32_t id);
  // The embedded control with `controlId`, null when none.
  QWidget* GetControl(uint32_t controlId) const;
  // The property that carries an embedded control's id.
  static constexpr const char* kControlIdProperty = "qmControlId";

 protected:
  // Qt's painting; then the handlers are offered the drawing of every
  // button that is not hidden, over its face; last a one-pixel edge, top
  // and left colour 20, bottom and right colour 22.
  void paintEvent(QPaintEvent* event) override;

 private:
  void RouteCommand(uint32_t id);
  void SyncAction(CToolBarButton& button);

  std::vector<CCommandHandler*> mHandlers;
  std::vector<SToolBarMapEntry> mMap;
  std::vector<std::unique_ptr<CToolBarButton>> mButtons;
  ICommandTarget* mTarget = nullptr;
  ActionSource mActionSource;
};
