// CSimpleObjectTreeList: the column form of the object tree. The objects
// of the root's data list are the top items, each with its whole subtree;
// derived lists add columns and fill them. Only top-level objects are
// found; the list shows what its last fill found.
#pragma once

#include "ObjectTreeControl.h"

class CSimpleObjectTreeList : public CObjectTreeBase {
 public:
  explicit CSimpleObjectTreeList(QWidget* parent = nullptr);
  ~CSimpleObjectTreeList() override;

  virtual void CreateObjectListSubItem(CPropertyObject* object, int32_t item);
  virtual void CreateColumns(CPropertyObject* root);
  // A column's text for an object; derived lists give it.
  virtual MString GetObjectText(CPropertyObject* object, int32_t column);
  using CObjectInterface::GetObjectText;

  void SetGridStyle(bool on);
  bool GetGridStyle() const override { return mGridStyle; }
  // Columns without text of their own show a placeholder.
  QVariant OnGetDispInfo(int32_t item, int column) override;

  void SetRootObject(CPropertyObject* root) override;
  // Selects even an item that is selected already.
  void SelectIndex(int32_t index, bool exclusive) override;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  // Looks at the top level only.
  int32_t GetObjectIndex(CPropertyObject* object) override;
  using CObjectTreeBase::GetObjectIndex;

 protected:
  void AfterInsertItem(CPropertyObject* object, int32_t item) override;

 private:
  bool mGridStyle = true;
};
