// The object tree list.
#include "ObjectTreeList.h"

#include "ViewGuards.h"

// Shows the objects below a root as a tree with columns. A new root empties the tree, resets it to
// one column, lets CreateColumns add more and then fills it. During the fill AfterInsertItem
// passes each new item to CreateObjectListSubItem for its column texts. Both column hooks are
// empty here, so a derived list supplies them.
CSimpleObjectTreeList::CSimpleObjectTreeList(QWidget* parent) : CObjectTreeBase(parent) {
  setRootIsDecorated(true);
  setAllColumnsShowFocus(true);
}

CSimpleObjectTreeList::~CSimpleObjectTreeList() {
  // Keeps Qt signals from reaching listeners while the items are removed.
  blockSignals(true);
  mRootObject = nullptr;
  ClearObjectList();
}

void CSimpleObjectTreeList::CreateObjectListSubItem(CPropertyObject*, int32_t) {}
void CSimpleObjectTreeList::CreateColumns(CPropertyObject*) {}
MString CSimpleObjectTreeList::GetObjectText(CPropertyObject*, int32_t) { return MString(); }

void CSimpleObjectTreeList::SetGridStyle(bool on) {
  mGridStyle = on;
  viewport()->update();
}

QVariant CSimpleObjectTreeList::OnGetDispInfo(int32_t, int) { return QStringLiteral("Testing"); }

void CSimpleObjectTreeList::SetRootObject(CPropertyObject* root) {
  if (root == GetRootObject()) return;
  StWindowUpdateLock lock(this);
  ClearObjectList();
  setColumnCount(1);
  // The columns must stand before SetObject fills the tree, since the fill writes into them.
  CreateColumns(root);
  CObjectInterface::SetRootObject(root);
  SetObject(root);
}

// An exclusive selection first drops every selected item, the target included; the loop ends only
// because DeSelectIndex takes the item out of selectedItems().
void CSimpleObjectTreeList::SelectIndex(int32_t index, bool exclusive) {
  QTreeWidgetItem* node = GetItem(index);
  if (!node) return;
  if (!exclusive) {
    node->setSelected(true);
    return;
  }
  while (!selectedItems().isEmpty()) DeSelectIndex(GetHandle(selectedItems().first()));
  setCurrentItem(node);
}

int32_t CSimpleObjectTreeList::CreateObjectListItemSelf(CObjectReference* reference, MString& name,
                                                        int32_t position) {
  return InsertObjectItem(reference, name, position);
}

void CSimpleObjectTreeList::AfterInsertItem(CPropertyObject* object, int32_t item) {
  CreateObjectListSubItem(object, item);
}

int32_t CSimpleObjectTreeList::GetObjectIndex(CPropertyObject* object) {
  for (int32_t item : GetChildItems(0)) {
    CObjectReference* reference = GetObjectReference(item);
    if (reference && reference->ContainObject(object)) return item;
  }
  return 0;
}
