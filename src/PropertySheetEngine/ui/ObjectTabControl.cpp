// The object tab strip.
#include "ObjectTabControl.h"

#include <QSignalBlocker>
#include <QVariant>

#include "ObjectQt.h"

// Keeps a strip of tabs in step with a root object's list, where a tab's data holds a heap
// reference to its object. Tabs are added and removed with signals blocked, so the selection is
// worked out and broadcast by the code here and not by Qt halfway through a change. A user's click
// arrives through currentChanged and joins the same path, which reads currentIndex() to find the
// selected object.
CObjectTabControl::CObjectTabControl(QWidget* parent) : QTabBar(parent) {
  SetInterface(this);
  connect(this, &QTabBar::currentChanged, this, [this](int) { OnSelChange(); });
}

CObjectTabControl::~CObjectTabControl() {
  // The items go now; no change handling runs for them.
  blockSignals(true);
  ClearThreadList();
  ClearObjectList();
}

CObjectReference* CObjectTabControl::GetItemData(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return ReferenceOf(tabData(index));
}

void CObjectTabControl::SetItemData(int32_t index, CObjectReference* reference) {
  if (index >= 0 && index < count()) setTabData(index, VariantOf(reference));
}

void CObjectTabControl::SetItemText(int32_t index, const char16_t* text) {
  if (index >= 0 && index < count()) setTabText(index, ToQString(text));
}

void CObjectTabControl::SetRootObject(CPropertyObject* root) {
  CObjectInterface::SetRootObject(root);
  SetObject(root);
}

void CObjectTabControl::FirstSelection() {
  SelectIndex(0, false);
  ChangeSelection();
}

void CObjectTabControl::SelectIndex(int32_t index, bool) {
  {
    // Without the blocker a real change would run OnSelChange twice, once from currentChanged and
    // once from the call below; choosing the current tab again emits nothing, which is why that
    // call is needed.
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
  }
  OnSelChange();
}

void CObjectTabControl::OnSelChange() {
  mSelectedObject = GetObjectW(int32_t(currentIndex()));
  ChangeSelection();
}

int32_t CObjectTabControl::CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t) {
  // The first tab added to an empty strip becomes current at once, before its data is set, so the
  // signal is held back. AddListItem reads the selection afterwards.
  const QSignalBlocker quiet(this);
  const int index = addTab(ToQString(name));
  if (index < 0) return -1;
  setTabData(index, VariantOf(reference));
  return index;
}

void CObjectTabControl::ClearObjectListItem(int32_t index, bool remove, bool) {
  CObjectReference* reference = GetItemData(index);
  if (index < 0 || index >= count()) return;
  {
    const QSignalBlocker quiet(this);
    if (remove) {
      removeTab(index);
    } else {
      setTabData(index, QVariant());
    }
  }
  delete reference;
}

void CObjectTabControl::ClearObjectListSelf() {
  const QSignalBlocker quiet(this);
  // Passing false for remove keeps count() and the indices steady while the references are freed;
  // the emptied tabs then go from the end.
  for (int32_t i = 0; i < count(); ++i) ClearObjectListItem(i, false, true);
  while (count() > 0) removeTab(count() - 1);
}

int32_t CObjectTabControl::GetObjectIndex(CPropertyObject* object) {
  for (int32_t i = 0; i < count(); ++i) {
    CObjectReference* reference = GetItemData(i);
    if (reference && reference->GetObjectW() == object) return i;
  }
  return -1;
}

bool CObjectTabControl::ValidIndex(int32_t index) { return index >= 0; }

CObjectReference* CObjectTabControl::GetObjectReference(int32_t index) { return GetItemData(index); }

void CObjectTabControl::SetItemValueSelf(int32_t index, int32_t, MString& text, int32_t, intptr_t) {
  SetItemText(index, text.c_str());
}

void CObjectTabControl::AddListItem(CPropertyObject* list, CPropertyObject* item) {
  CObjectInterface::AddListItem(list, item);
  mSelectedObject = currentIndex() >= 0 ? GetObjectW(int32_t(currentIndex())) : nullptr;
  ChangeSelection();
}

void CObjectTabControl::RemoveListItem(CPropertyObject* list, CPropertyObject* item) {
  // The strip picks a neighbour when the current tab goes; the view has no
  // current tab then.
  const bool currentGoes = currentIndex() >= 0 && item && GetObjectW(int32_t(currentIndex())) == item;
  CObjectInterface::RemoveListItem(list, item);
  if (!currentGoes && currentIndex() >= 0) {
    // With tabs A, B, C and B current, removing A moves B from index 1 to 0, and currentIndex()
    // follows it, so B stays selected.
    mSelectedObject = GetObjectW(int32_t(currentIndex()));
    ChangeSelection();
    return;
  }
  mSelectedObject = nullptr;
  // If B itself was removed, tab 0 (A) is chosen, whichever neighbour Qt had picked.
  SelectIndex(0, false);
}

void CObjectTabControl::ChangeSelection() { BroadcastMessage(kMessageObjectSelectionChanged, this); }
