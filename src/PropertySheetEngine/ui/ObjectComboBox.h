// CObjectComboBox: a drop-down list with one entry per object of the
// root's data list; the chosen entry is the view's selected object,
// announced with 235403. Each entry's data is its item's reference.
#pragma once

#include <QComboBox>

#include <cstdint>

#include "Broadcaster.h"
#include "ObjectInterface.h"

class CObjectComboBox : public QComboBox, public CObjectInterface, public LBroadcaster {
 public:
  explicit CObjectComboBox(QWidget* parent = nullptr);
  ~CObjectComboBox() override;

  void SetRootObject(CPropertyObject* root) override;
  void FirstSelection() override;
  // Only an entry other than the current one is selected.
  void SelectIndex(int32_t index, bool exclusive) override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  bool ValidIndex(int32_t index) override;
  void AddListItem(CPropertyObject* list, CPropertyObject* item) override;
  void RemoveListItem(CPropertyObject* list, CPropertyObject* item) override;
  // The entry shows the new text in the same place, with the same data.
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  void ChangeSelection() override;

 private:
  void OnSelChange();
  void FollowCurrentEntry();
};
