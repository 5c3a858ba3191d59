// The base answers of CPropertyObject, the holder and the list object.
#include "PropertyObject.h"

#include "MessageIds.h"
#include "PropertyEntry.h"

// -- CPropertyObject ------------------------------------------------------

CPropertyObject::~CPropertyObject() {
  // Listeners call the object while it ends (a holder gives back its
  // hold), so the end is announced here, before this part is gone.
  BroadcastMessage(kMessageBroadcasterDied, static_cast<LBroadcaster*>(this));
  StopBroadcasting();
}

MString CPropertyObject::GetObjectName() { return MString(); }
// Goes through the virtual GetObjectName, so a subclass that overrides only the name changes its
// text too.
MString CPropertyObject::GetObjectText() { return GetObjectName(); }
bool CPropertyObject::GetPropertyValue(CPropertyEntry*, uint32_t, void*) { return false; }
bool CPropertyObject::SetPropertyValue(CPropertyEntry*, uint32_t, void*) { return false; }
bool CPropertyObject::CanModify(CPropertyEntry*, uint32_t) { return false; }
// By default a property is shown although CanModify refuses changes to it.
bool CPropertyObject::CanShow(CPropertyEntry*, uint32_t) { return true; }
void CPropertyObject::AddPropertyEntry(CPropertyEntry*) {}

bool CPropertyObject::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kPropertySelf) {
    name = u"Object";
    return true;
  }
  name = u"";
  return false;
}

void CPropertyObject::AddEnum(CPropertyEntry*) {}
bool CPropertyObject::IsInstanceOf(int32_t) { return false; }
CPropertyObject* CPropertyObject::GetParentObject(int32_t) { return nullptr; }
void CPropertyObject::MakeDirty(uint32_t) {}
CPropertyObject* CPropertyObject::AddChild(int32_t) { return nullptr; }
CPropertyObject* CPropertyObject::CreateMaybeObject(uint32_t) { return nullptr; }
void CPropertyObject::Lock(bool) {}
bool CPropertyObject::RemoveThisSelf() { return false; }
bool CPropertyObject::CleanUp(CPropertyEntry*, message_action_t) { return true; }
bool CPropertyObject::SelectAction(select_t) { return false; }
CPropertyObject* CPropertyObject::GetNextSelection() { return nullptr; }
MString CPropertyObject::GetQuickDescription(int32_t) { return MString(); }
void CPropertyObject::AddCommands(ooObjectCommands*) {}
bool CPropertyObject::DoCommand(MString&, int32_t) { return false; }

// -- CPropertyObjectHolder ------------------------------------------------

CPropertyObjectHolder::CPropertyObjectHolder(CPropertyObject* object) { Assign(object); }

// The listener base starts fresh instead of being copied; the new holder takes its own lock and
// registers itself through Assign.
CPropertyObjectHolder::CPropertyObjectHolder(const CPropertyObjectHolder& other) : LListener() {
  Assign(other.mObject);
}

CPropertyObjectHolder::~CPropertyObjectHolder() { Assign(nullptr); }

CPropertyObjectHolder& CPropertyObjectHolder::operator=(CPropertyObject* object) {
  Assign(object);
  return *this;
}

CPropertyObjectHolder& CPropertyObjectHolder::operator=(const CPropertyObjectHolder& other) {
  Assign(other.mObject);
  return *this;
}

void CPropertyObjectHolder::Assign(CPropertyObject* object) {
  // Assigning the object already held must change nothing, or the lock would be dropped and taken
  // again.
  if (object == mObject) return;
  if (CPropertyObject* old = mObject) {
    old->RemoveListener(this);
    // The holder stops listening and forgets the object before unlocking it, so whatever
    // Lock(false) sets off finds this holder already detached.
    mObject = nullptr;
    old->Lock(false);
  }
  mObject = object;
  if (object) {
    object->Lock(true);
    object->AddListener(this);
  }
}

bool CPropertyObjectHolder::ListenToMessage(int32_t message, void*) {
  if (message != kMessageBroadcasterDied) return false;
  // When ~CPropertyObject sends this message, the derived parts are already gone, so the
  // Lock(false) made by Assign reaches the empty base version, not an override.
  Assign(nullptr);
  return true;
}

// -- CPropertyObjectList --------------------------------------------------

CPropertyObjectList::~CPropertyObjectList() { deleteList(); }

MString CPropertyObjectList::GetObjectName() { return MString(u"List"); }

bool CPropertyObjectList::CanModify(CPropertyEntry*, uint32_t) { return true; }

void CPropertyObjectList::AddPropertyEntry(CPropertyEntry* group) {
  if (!group) return;
  CPropertyObject* item = nullptr;
  for (int32_t i = 1; i <= GetCount(); ++i) {
    if (FetchItemAt(i, &item) && item) {
      // The property id is the item's 1-based position, which GetPropertyName turns back into a
      // name. A null item is skipped but still uses up its number.
      group->AddEntry(item, static_cast<uint32_t>(i), PropertyKind("obj "), false);
    }
  }
}

bool CPropertyObjectList::GetPropertyName(uint32_t id, MString& name) const {
  // With three items, id 2 gives "Item 2", while id 4 goes to the base class, which knows only
  // kPropertySelf.
  if (id >= 1 && id <= static_cast<uint32_t>(GetCount())) {
    name.Format(u"Item %d", id);
    return true;
  }
  return CPropertyObject::GetPropertyName(id, name);
}

void CPropertyObjectList::addToList(CPropertyObject* item, int32_t index) {
  InsertItemsAt(1, index, &item);
  // Sent after the insertion, so listeners that read the list already find the item there.
  Notify(kMessageListItemAdded, 0, reinterpret_cast<intptr_t>(item));
}

bool CPropertyObjectList::deleteFromList(CPropertyObject* item, bool destroy) {
  Remove(&item);
  // The item has left the list but still exists, so listeners can use the pointer during this
  // call. With destroy false it lives on afterwards.
  Notify(kMessageListItemRemoved, 0, reinterpret_cast<intptr_t>(item));
  if (destroy && item) delete item;
  return true;
}

void CPropertyObjectList::deleteList() {
  CPropertyObject* item = nullptr;
  for (int32_t i = 1; i <= GetCount(); ++i) {
    if (FetchItemAt(i, &item) && item) {
      // Has to come before the delete, because the message carries the item's pointer.
      Notify(kMessageListItemRemoved, 0, reinterpret_cast<intptr_t>(item));
      delete item;
    }
  }
  // The list is emptied in one go after the loop. Removing items inside it would shift the next
  // one into position i, and the step to i + 1 would miss it.
  RemoveItemsAt(GetCount(), 1);
}
