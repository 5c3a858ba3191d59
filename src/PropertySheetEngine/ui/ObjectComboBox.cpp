// The object combo box.
#include "ObjectComboBox.h"

#include <QSignalBlocker>

#include "ObjectQt.h"

// Keeps a drop-down list in step with a list of objects and announces the chosen one. Each entry's
// data holds a reference that the box deletes when the entry is cleared. The box changes its own
// entries with Qt's signals blocked, and the callers that alter the selection then update it by an
// explicit call. A choice made by the user comes in through the currentIndexChanged connection
// instead. Either way the current entry is read into mSelectedObject before the broadcast goes
// out.
CObjectComboBox::CObjectComboBox(QWidget* parent) : QComboBox(parent) {
  SetInterface(this);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) { OnSelChange(); });
}

CObjectComboBox::~CObjectComboBox() {
  // The items go now; no change handling runs for them.
  blockSignals(true);
  // Cleared here and not left to the base classes, because virtual calls reach this class's
  // overrides only until this destructor ends.
  ClearThreadList();
  ClearObjectList();
}

void CObjectComboBox::SetRootObject(CPropertyObject* root) {
  CObjectInterface::SetRootObject(root);
  SetObject(root);
}

void CObjectComboBox::FirstSelection() {
  {
    const QSignalBlocker quiet(this);
    // The blocked signal leaves a single OnSelChange call, which also runs when entry 0 was
    // already current and Qt would have sent nothing.
    setCurrentIndex(0);
  }
  OnSelChange();
}

void CObjectComboBox::SelectIndex(int32_t index, bool) {
  if (index == currentIndex()) return;
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
  }
  OnSelChange();
}

void CObjectComboBox::OnSelChange() {
  mSelectedObject = GetObjectW(int32_t(currentIndex()));
  ChangeSelection();
}

int32_t CObjectComboBox::CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t) {
  const QSignalBlocker quiet(this);
  // Qt makes the first item added to an empty combo box current by itself, so the empty state is
  // noted beforehand to undo that.
  const bool wasEmpty = count() == 0;
  addItem(ToQString(name));
  const int index = count() - 1;
  if (index < 0) return -1;
  setItemData(index, VariantOf(reference));
  // An added entry does not become the current one.
  if (wasEmpty) setCurrentIndex(-1);
  return index;
}

void CObjectComboBox::ClearObjectListItem(int32_t index, bool remove, bool) {
  // Fetched before the entry is changed, since after a removal the same index names another entry.
  CObjectReference* reference = GetObjectReference(index);
  if (index < 0 || index >= count()) return;
  {
    const QSignalBlocker quiet(this);
    const bool current = index == currentIndex();
    if (remove) {
      removeItem(index);
      // A removed current entry leaves no current entry.
      if (current) setCurrentIndex(-1);
    } else {
      setItemData(index, QVariant());
    }
  }
  delete reference;
}

void CObjectComboBox::ClearObjectListSelf() {
  const QSignalBlocker quiet(this);
  // The entries are emptied in place, so the indexes do not shift during the loop, and clear then
  // drops them together.
  for (int32_t i = 0; i < count(); ++i) ClearObjectListItem(i, false, true);
  clear();
}

int32_t CObjectComboBox::GetObjectIndex(CPropertyObject* object) {
  for (int32_t i = 0; i < count(); ++i) {
    CObjectReference* reference = GetObjectReference(i);
    if (reference && reference->GetObjectW() == object) return i;
  }
  return -1;
}

bool CObjectComboBox::ValidIndex(int32_t index) { return index >= 0; }

CObjectReference* CObjectComboBox::GetObjectReference(int32_t index) {
  if (index < 0 || index >= count()) return nullptr;
  return ReferenceOf(itemData(index));
}

void CObjectComboBox::SetItemValueSelf(int32_t index, int32_t, MString& text, int32_t, intptr_t) {
  if (index < 0 || index >= count()) return;
  const QSignalBlocker quiet(this);
  const QVariant data = itemData(index);
  const bool current = index == currentIndex();
  // Only the entry is taken out, not its reference, which returns in the same QVariant. Removing a
  // current entry moves Qt's current index, so it is set again afterwards.
  removeItem(index);
  insertItem(index, ToQString(text), data);
  if (current) setCurrentIndex(index);
}

// A list change can put another object at the current index, so the object is read again. The
// broadcast goes out even when it is the same one.
void CObjectComboBox::FollowCurrentEntry() {
  mSelectedObject = GetObjectW(int32_t(currentIndex()));
  ChangeSelection();
}

void CObjectComboBox::AddListItem(CPropertyObject* list, CPropertyObject* item) {
  CObjectInterface::AddListItem(list, item);
  FollowCurrentEntry();
}

void CObjectComboBox::RemoveListItem(CPropertyObject* list, CPropertyObject* item) {
  CObjectInterface::RemoveListItem(list, item);
  FollowCurrentEntry();
}

void CObjectComboBox::ChangeSelection() { BroadcastMessage(kMessageObjectSelectionChanged, this); }
