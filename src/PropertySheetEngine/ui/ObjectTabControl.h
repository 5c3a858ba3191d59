// CObjectTabControl: a tab strip with one tab per object of the root's
// data list; the chosen tab is the view's selected object, announced with
// 235403. Each tab's data is its item's reference.
#pragma once

#include <QTabBar>

#include <cstdint>

#include "Broadcaster.h"
#include "ObjectInterface.h"

class CObjectTabControl : public QTabBar, public CObjectInterface, public LBroadcaster {
 public:
  explicit CObjectTabControl(QWidget* parent = nullptr);
  ~CObjectTabControl() override;

  CObjectReference* GetItemData(int32_t index) const;
  void SetItemData(int32_t index, CObjectReference* reference);
  void SetItemText(int32_t index, const char16_t* text);

  void SetRootObject(CPropertyObject* root) override;
  void FirstSelection() override;
  // Makes the tab current and runs the change handling, also for the
  // current tab.
  void SelectIndex(int32_t index, bool exclusive) override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  bool ValidIndex(int32_t index) override;
  void AddListItem(CPropertyObject* list, CPropertyObject* item) override;
  void RemoveListItem(CPropertyObject* list, CPropertyObject* item) override;
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  void ChangeSelection() override;

 private:
  // The current tab changed (by the user, or from SelectIndex).
  void OnSelChange();
};
