// CQuillmarkToolBar: the button map, the handler chain, the state update
// of the buttons and the routing of their commands.
#include "QuillmarkToolBar.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <map>

#include "ToolBarResource.h"
#include "ViewUtils.h"

int CToolBarButton::GetCheck() const {
  if (mStyle & ToolBarStyle::kIndeterminate) return 2;
  return (mStyle & ToolBarStyle::kChecked) ? 1 : 0;
}

void CToolCmdUI::Enable(bool on) {
  CDummyCmdUI::Enable(on);
  uint32_t style = mButton.GetStyle() & ~ToolBarStyle::kDisabled;
  if (!on) style |= ToolBarStyle::kDisabled;
  mButton.SetStyle(style);
}

void CToolCmdUI::SetCheck(int32_t check) {
  CDummyCmdUI::SetCheck(check);
  uint32_t style = mButton.GetStyle() & ~(ToolBarStyle::kChecked | ToolBarStyle::kIndeterminate);
  style |= ToolBarStyle::kCheckBox;
  if (check == 1) style |= ToolBarStyle::kChecked;
  if (check == 2) style |= ToolBarStyle::kIndeterminate;
  mButton.SetStyle(style);
}

CQuillmarkToolBar::CQuillmarkToolBar(QWidget* parent) : QToolBar(parent) {
  setAttribute(Qt::WA_AlwaysShowToolTips);
  ResetButtonsMap();
}

CQuillmarkToolBar::~CQuillmarkToolBar() = default;

void CQuillmarkToolBar::AddCommandHandler(CCommandHandler* handler) {
  if (!handler) return;
  mHandlers.push_back(handler);
  handler->Reset(this);
}

void CQuillmarkToolBar::RemoveCommandHandler(CCommandHandler* handler) {
  auto it = std::find(mHandlers.begin(), mHandlers.end(), handler);
  if (it == mHandlers.end()) return;
  mHandlers.erase(it);
  handler->Reset(nullptr);
}

void CQuillmarkToolBar::ResetHandlers() {
  ResetButtonsMap();
  for (CCommandHandler* handler : mHandlers) handler->Reset(this);
  InstallButtonsMap();
}

void CQuillmarkToolBar::ResetButtonsMap() { mMap.assign(1, SToolBarMapEntry{}); }

void CQuillmarkToolBar::AddButtonsMap(const SToolBarMapEntry* entries, int count) {
  if (!entries || count <= 0) return;
  mMap.pop_back();
  mMap.insert(mMap.end(), entries, entries + count);
  mMap.push_back(SToolBarMapEntry{});
}

bool CQuillmarkToolBar::SetButtons(const uint32_t* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return false;
  clear();
  mButtons.clear();
  for (int i = 0; i < count; ++i) {
    const uint32_t id = ids[i];
    std::unique_ptr<CToolBarButton> button;
    if (id == 0) {
      button = std::make_unique<CToolBarButton>(0, ToolBarStyle::kSeparator);
      button->SetAction(addSeparator());
    } else {
      auto entry = std::find_if(mMap.begin(), mMap.end() - 1,
                                [id](const SToolBarMapEntry& e) { return e.commandId == id; });
      if (entry != mMap.end() - 1 && entry->factory) button.reset(entry->factory(*this, *entry));
      if (!button) {
        const uint32_t style = entry != mMap.end() - 1 ? entry->style : 0;
        button = std::make_unique<CToolBarButton>(id, style);
      }
      if (!button->GetAction()) {
        if (QAction* shared = mActionSource ? mActionSource(id) : nullptr) {
          // The owner's action keeps the state the owner gave it.
          addAction(shared);
          button->SetAction(shared);
        } else {
          QAction* action = addAction(QString::number(id));
          QObject::connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
          button->SetAction(action);
        }
      }
    }
    if (!button->GetAction() || button->GetAction()->parent() == this) SyncAction(*button);
    button->Init(*this);
    mButtons.push_back(std::move(button));
  }
  for (CCommandHandler* handler : mHandlers) handler->SetButtons(ids, count);
  InitializeAfterCreate();
  return true;
}

bool CQuillmarkToolBar::LoadToolBar(const QString& resource) {
  SToolBarResource read;
  if (!read.ReadItems(resource) || !read.ReadImages(resource)) return false;
  if (!SetButtons(read.ids.data(), static_cast<int>(read.ids.size()))) return false;
  if (!read.imageSize.isEmpty()) setIconSize(read.imageSize);
  // The images go by command id, as the handlers may have removed buttons.
  std::map<uint32_t, QPixmap> pictures;
  int image = 0;
  for (uint32_t id : read.ids)
    if (id != 0) pictures.emplace(id, read.GetImage(image++));
  for (const auto& button : mButtons) {
    auto picture = pictures.find(button->GetId());
    if (picture != pictures.end() && !picture->second.isNull() && button->GetAction())
      button->GetAction()->setIcon(QIcon(picture->second));
  }
  return true;
}

void CQuillmarkToolBar::InitializeAfterCreate() {
  for (CCommandHandler* handler : mHandlers) handler->InitializeAfterCreate();
}

void CQuillmarkToolBar::PreUpdateCommandState() {
  for (CCommandHandler* handler : mHandlers) handler->PreUpdateCommandState();
}

void CQuillmarkToolBar::PostUpdateCommandState() {
  for (CCommandHandler* handler : mHandlers) handler->PostUpdateCommandState();
}

bool CQuillmarkToolBar::UpdatedByCommandHandler(CDummyCmdUI& state, uint32_t id) {
  for (CCommandHandler* handler : mHandlers)
    if (handler->UpdateCommandState(state, id)) return true;
  return false;
}

bool CQuillmarkToolBar::HandledByCommandHandler(uint32_t id) {
  for (CCommandHandler* handler : mHandlers)
    if (handler->HandleCommand(id)) return true;
  return false;
}

bool CQuillmarkToolBar::VScrollByCommandHandler(int code, int position, QWidget* scrollBar) {
  for (CCommandHandler* handler : mHandlers)
    if (handler->VScroll(code, position, scrollBar)) return true;
  return false;
}

bool CQuillmarkToolBar::DrawByCommandHandlers(QPainter& painter, const QRect& rect, uint32_t id) {
  for (CCommandHandler* handler : mHandlers)
    if (handler->DrawCommand(painter, rect, id)) return true;
  return false;
}

void CQuillmarkToolBar::OnUpdateCmdUI(bool disableIfNoHandler) {
  PreUpdateCommandState();
  for (int i = 0; i < GetButtonCount(); ++i) UpdateButton(i, disableIfNoHandler);
  PostUpdateCommandState();
}

void CQuillmarkToolBar::UpdateButton(int index, bool disableIfNoHandler) {
  CToolBarButton* button = GetButton(index);
  if (!button || (button->GetStyle() & ToolBarStyle::kSeparator)) return;
  // The owner's actions are the owner's to update.
  if (button->GetAction() && button->GetAction()->parent() != this) return;
  CToolCmdUI state(*button);
  const uint32_t id = button->GetId();
  if (!UpdatedByCommandHandler(state, id)) {
    const bool handled = mTarget && mTarget->UpdateCommand(id, state);
    const bool keep = (button->GetStyle() & ToolBarStyle::kKeepEnabled) != 0;
    if (!handled && disableIfNoHandler && !keep) state.Enable(false);
  }
  SyncAction(*button);
}

void CQuillmarkToolBar::ClickButton(int index) {
  CToolBarButton* button = GetButton(index);
  if (!button || button->GetId() == 0 || (button->GetStyle() & ToolBarStyle::kSeparator)) return;
  RouteCommand(button->GetId());
}

void CQuillmarkToolBar::RouteCommand(uint32_t id) {
  if (HandledByCommandHandler(id)) return;
  if (mTarget) mTarget->OnCommand(id);
}

CToolBarButton* CQuillmarkToolBar::GetButton(int index) const {
  if (index < 0 || index >= GetButtonCount()) return nullptr;
  return mButtons[static_cast<size_t>(index)].get();
}

int CQuillmarkToolBar::GetItemIndex(uint32_t id) const {
  for (int i = 0; i < GetButtonCount(); ++i)
    if (mButtons[static_cast<size_t>(i)]->GetId() == id) return i;
  return -1;
}

void CQuillmarkToolBar::paintEvent(QPaintEvent* event) {
  QToolBar::paintEvent(event);
  QPainter dc(this);
  for (const auto& button : mButtons) {
    if (button->GetStyle() & (ToolBarStyle::kHidden | ToolBarStyle::kSeparator)) continue;
    QWidget* face = button->GetAction() ? widgetForAction(button->GetAction()) : nullptr;
    if (!face) continue;
    dc.save();
    DrawByCommandHandlers(dc, face->geometry(), button->GetId());
    dc.restore();
  }
  UViewUtils::ThinRaisedEdge(&dc, rect());
}

void CQuillmarkToolBar::RemoveCommand(uint32_t id) {
  const int index = GetItemIndex(id);
  if (index < 0) return;
  CToolBarButton* button = mButtons[static_cast<size_t>(index)].get();
  if (QAction* action = button->GetAction()) {
    removeAction(action);
    // An action of the owner's stays the owner's.
    if (action->parent() == this) delete action;
  }
  mButtons.erase(mButtons.begin() + index);
}

QWidget* CQuillmarkToolBar::GetControl(uint32_t controlId) const {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant value = child->property(kControlIdProperty);
    if (value.isValid() && value.toUInt() == controlId) return child;
  }
  return nullptr;
}

void CQuillmarkToolBar::SyncAction(CToolBarButton& button) {
  QAction* action = button.GetAction();
  if (!action || (button.GetStyle() & ToolBarStyle::kSeparator)) return;
  action->setEnabled(button.IsEnabled());
  action->setCheckable((button.GetStyle() & ToolBarStyle::kCheckBox) != 0);
  action->setChecked(button.GetCheck() == 1);
  action->setVisible((button.GetStyle() & ToolBarStyle::kHidden) == 0);
}
