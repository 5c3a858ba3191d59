// CPopupCommandHandler: the popup button's map entry, the items read from
// a tool-bar resource, their state from the frame and the choice of one.
#include "PopupCommandHandler.h"

#include <QAction>
#include <QFile>
#include <QWidget>

#include "QuillmarkToolBar.h"
#include "ToolBarButtons.h"
#include "ToolBarResource.h"

CPopupCommandHandler::CPopupCommandHandler() { mPopup.SetCommandHandler(this); }

CPopupCommandHandler::~CPopupCommandHandler() = default;

void CPopupCommandHandler::SetCommand(uint32_t popupId, uint32_t placeholderId, uint32_t alternativeId) {
  mPopupId = popupId;
  mPlaceholderId = placeholderId;
  mAlternativeId = alternativeId;
}

void CPopupCommandHandler::ResetSelf() {
  if (!mToolBar) return;
  ResetButtonMap();
  ResetToolBar();
}

void CPopupCommandHandler::ResetButtonMap() {
  mEntry = SToolBarMapEntry{};
  mEntry.factory = &CToolBarPopupButton::CreateButton;
  mEntry.commandId = mPopupId;
  mEntry.data[0] = mPlaceholderId;
  mEntry.data[1] = mAlternativeId;
  if (mToolBar) mToolBar->AddButtonsMap(&mEntry, 1);
}

void CPopupCommandHandler::ResetItems() {
  mItems.clear();
  mImageSize = QSize();
}

void CPopupCommandHandler::ResetImages() { mImages = QPixmap(); }

void CPopupCommandHandler::ResetToolBar() {
  if (!mToolBarId.isEmpty()) LoadToolBar(mToolBarId);
}

bool CPopupCommandHandler::LoadToolBar(const QString& resource) {
  if (!LoadToolBarItems(resource)) return false;
  return LoadToolBarImages(resource);
}

bool CPopupCommandHandler::LoadToolBarItems(const QString& resource) {
  ResetItems();
  SToolBarResource read;
  if (!read.ReadItems(resource)) return false;
  mItems = read.ids;
  mImageSize = read.imageSize;
  return true;
}

bool CPopupCommandHandler::LoadToolBarImages(const QString& resource) {
  ResetImages();
  SToolBarResource read;
  if (!read.ReadImages(resource)) return false;
  mImages = read.images;
  return true;
}

QPixmap CPopupCommandHandler::GetImage(int index) const {
  if (mImages.isNull() || index < 0 || index >= GetItemCount() || mImageSize.isEmpty()) return QPixmap();
  return mImages.copy(index * mImageSize.width(), 0, mImageSize.width(), mImageSize.height());
}

bool CPopupCommandHandler::GetItemStatus(int index, int& enabled, int& check) const {
  if (!mToolBar || index < 0 || index >= GetItemCount()) return false;
  CPopupCmdUI state;
  ICommandTarget* target = mToolBar->GetCommandTarget();
  // Commands without a handler are disabled.
  if (!target || !target->UpdateCommand(mItems[static_cast<size_t>(index)], state)) state.Enable(false);
  enabled = state.Enabled();
  check = state.GetCheck();
  return true;
}

uint32_t CPopupCommandHandler::GetSelectedId() const {
  if (!mToolBar || !mToolBar->GetCommandTarget()) return 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    int enabled = 0, check = 0;
    if (GetItemStatus(i, enabled, check) && enabled && check) return mItems[static_cast<size_t>(i)];
  }
  return 0;
}

int CPopupCommandHandler::GetSelectedIndex() const {
  const uint32_t id = GetSelectedId();
  if (id == 0) return 0;
  const int index = GetItemIndex(id);
  return index < 0 ? 0 : index;
}

int CPopupCommandHandler::GetItemIndex(uint32_t id) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (mItems[static_cast<size_t>(i)] == id) return i;
  return -1;
}

uint32_t CPopupCommandHandler::GetItemId(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return mItems[static_cast<size_t>(index)];
}

bool CPopupCommandHandler::SelectItem(int index) {
  if (!mToolBar || index < 0 || index >= GetItemCount()) return false;
  ICommandTarget* target = mToolBar->GetCommandTarget();
  const uint32_t id = mItems[static_cast<size_t>(index)];
  if (!target || id == 0) return false;
  target->OnCommand(id);
  return true;
}

bool CPopupCommandHandler::UpdateCommandState(CDummyCmdUI& state, uint32_t id) {
  if (id != mPopupId) return false;
  OnUpdatePopupCommand(state);
  return true;
}

bool CPopupCommandHandler::HandleCommand(uint32_t id) {
  if (id != mPopupId && !(mAlternativeId != 0 && id == mAlternativeId)) return false;
  OnPopupCommand();
  return true;
}

void CPopupCommandHandler::InitializeAfterCreate() {
  if (mToolBar && mPlaceholderId != 0) mToolBar->RemoveCommand(mPlaceholderId);
}

bool CPopupCommandHandler::DrawCommand(QPainter&, const QRect&, uint32_t id) {
  return mToolBar && id == mPopupId;
}

void CPopupCommandHandler::OnPopupCommand() {
  if (!mToolBar) return;
  CToolBarButton* button = mToolBar->GetButton(mToolBar->GetItemIndex(mPopupId));
  if (!button) return;
  QRect anchor;
  if (QWidget* widget = mToolBar->widgetForAction(button->GetAction()))
    anchor = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  mPopup.Create(anchor);
}
