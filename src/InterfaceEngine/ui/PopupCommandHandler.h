// CPopupCommandHandler: a tool-bar button that opens a popup of image
// items read from a tool-bar resource; choosing an item sends its command
// to the frame. CPopupCmdUI collects what the frame says about one item.
// The items come from a tool-bar resource (ToolBarResource.h).
#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <vector>

#include "CommandHandler.h"
#include "DummyCmdUI.h"
#include "PopupToolBar.h"

class CPopupCmdUI : public CDummyCmdUI {};

class CPopupCommandHandler : public CCommandHandler {
 public:
  CPopupCommandHandler();
  ~CPopupCommandHandler() override;

  void SetCommand(uint32_t popupId, uint32_t placeholderId = 0, uint32_t alternativeId = 0);
  void SetToolBarId(const QString& resource) { mToolBarId = resource; }
  // Stored for the owner; the handler itself does not read it.
  void SetRadioGroup(bool on) { mRadioGroup = on; }
  bool IsRadioGroup() const { return mRadioGroup; }

  void ResetSelf() override;
  void ResetButtonMap();
  void ResetItems();
  void ResetImages();
  void ResetToolBar();
  bool LoadToolBar(const QString& resource);
  // Reads the item ids and the image size; false when the resource is
  // missing or cut short.
  bool LoadToolBarItems(const QString& resource);
  bool LoadToolBarImages(const QString& resource);

  int GetSelectedIndex() const;
  uint32_t GetSelectedId() const;
  int GetItemIndex(uint32_t id) const;
  uint32_t GetItemId(int index) const;
  bool GetItemStatus(int index, int& enabled, int& check) const;
  bool SelectItem(int index);

  const uint32_t* GetItems() const { return mItems.empty() ? nullptr : mItems.data(); }
  int GetItemCount() const { return static_cast<int>(mItems.size()); }
  // The image of item i is the i-th cell of the image strip.
  QPixmap GetImage(int index) const;
  QSize GetImageSize() const { return mImageSize; }
  CPopupToolBar& GetPopup() { return mPopup; }

  bool UpdateCommandState(CDummyCmdUI& state, uint32_t id) override;
  bool HandleCommand(uint32_t id) override;
  void InitializeAfterCreate() override;
  bool DrawCommand(QPainter& painter, const QRect& rect, uint32_t id) override;
  void OnUpdatePopupCommand(CDummyCmdUI& state) { state.Enable(true); }
  void OnPopupCommand();

 private:
  uint32_t mPopupId = 0;
  uint32_t mPlaceholderId = 0;
  uint32_t mAlternativeId = 0;
  QString mToolBarId;
  std::vector<uint32_t> mItems;
  QSize mImageSize;
  QPixmap mImages;
  bool mRadioGroup = true;
  SToolBarMapEntry mEntry;
  CPopupToolBar mPopup;
};
