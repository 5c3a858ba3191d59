// The property entry kind registry and the registration of the engine's
// kinds.
#include "PropertyEntryMeta.h"

#include "FieldPropertyEntry.h"
#include "LList.h"
#include "PropertyEntry.h"

// Keeps a process-wide list of kind registrations and makes property entries from it by kind code.
// A registration puts itself on the list when constructed and takes itself off when destroyed.
// CreatePropertyEntry finds the first registration with the wanted code and calls its factory.
// RegisterPropertyEntryKinds fills the list with the engine's entry classes and keeps each
// registration in its class's sMeta, so it has to run before those kinds can be made by code.
CPropertyEntryMetaClass::CPropertyEntryMetaClass() { GetMetaList().AddMetaClass(this); }

CPropertyEntryMetaClass::CPropertyEntryMetaClass(uint32_t kind, uint32_t parentKind,
                                                 NewPropertyEntryFunc factory)
    : mKind(kind), mParentKind(parentKind), mFactory(factory) {
  GetMetaList().AddMetaClass(this);
}

CPropertyEntryMetaClass::~CPropertyEntryMetaClass() { GetMetaList().RemoveMetaClass(this); }

CPropertyEntry* CPropertyEntryMetaClass::CreateOne() const { return mFactory ? mFactory() : nullptr; }

CPropertyEntryMetaList& CPropertyEntryMetaClass::GetMetaList() {
  return CPropertyEntryMetaList::GetMetaList();
}

CPropertyEntryMetaList::CPropertyEntryMetaList() : mList(new LList) {}

CPropertyEntryMetaList& CPropertyEntryMetaList::GetMetaList() {
  // Never destroyed: registrations held in statics may end after it.
  static CPropertyEntryMetaList* list = new CPropertyEntryMetaList;
  return *list;
}

void CPropertyEntryMetaList::AddMetaClass(CPropertyEntryMetaClass* meta) {
  // Appending keeps registration order, so when two registrations share a code, the earlier one is
  // found.
  if (meta) mList->InsertItemsAt(1, LArray::kLastIndex, &meta);
}

void CPropertyEntryMetaList::RemoveMetaClass(CPropertyEntryMetaClass* meta) { mList->Remove(&meta); }

CPropertyEntryMetaClass* CPropertyEntryMetaList::GetMetaClass(uint32_t kind) const {
  CPropertyEntryMetaClass* meta = nullptr;
  for (int32_t i = 1; mList->FetchItemAt(i, &meta); ++i) {
    // The code is read at lookup time, so a registration made by the default constructor (kind 0)
    // can be found under its real code once SetType has run.
    if (meta->GetType() == kind) return meta;
  }
  return nullptr;
}

CPropertyEntry* CPropertyEntryMetaList::CreatePropertyEntry(uint32_t kind) const {
  CPropertyEntryMetaClass* meta = GetMetaClass(kind);
  // Null covers two cases: no such kind, or a registration without a factory.
  return meta ? meta->CreateOne() : nullptr;
}

int32_t CPropertyEntryMetaList::GetCount() const { return mList->GetCount(); }

CPropertyEntryMetaClass* CPropertyEntryMetaList::GetMetaClassAt(int32_t index) const {
  CPropertyEntryMetaClass* meta = nullptr;
  return mList->FetchItemAt(index, &meta) ? meta : nullptr;
}

namespace {

template <typename Entry>
void Register(const char (&kind)[5], uint32_t parentKind) {
  // The guard is per class, not per code: a class whose sMeta is already set keeps its first
  // registration.
  if (!Entry::sMeta) {
    Entry::sMeta = new CPropertyEntryMetaClass(PropertyKind(kind), parentKind, &Entry::New);
  }
}

template <typename Entry>
void Register(const char (&kind)[5], const char (&parentKind)[5]) {
  Register<Entry>(kind, PropertyKind(parentKind));
}

}  // namespace

// Parent codes are only stored, not looked up here. Following them from "enum" gives "slng", "num
// ", "fld ", "gnrl", then 0 for no parent.
void RegisterPropertyEntryKinds() {
  Register<CPropertyEntry>("gnrl", 0);
  Register<CFieldPropertyEntry>("fld ", "gnrl");
  Register<CGroupPropertyEntry>("grp ", "gnrl");
  Register<CObjectPropertyEntry>("obj ", "grp ");
  Register<CBlobPropertyEntry>("blob", "obj ");
  Register<CRTFPropertyEntry>("rtf ", "blob");
  Register<CNumericPropertyEntry>("num ", "fld ");
  Register<CCharPropertyEntry>("schr", "num ");
  Register<CUCharPropertyEntry>("ubyt", "num ");
  Register<CShortPropertyEntry>("ssht", "num ");
  Register<CUShortPropertyEntry>("usht", "num ");
  Register<CLongPropertyEntry>("slng", "num ");
  Register<CULongPropertyEntry>("ulng", "num ");
  Register<CFloatPropertyEntry>("flt ", "num ");
  Register<CDoublePropertyEntry>("dble", "num ");
  Register<CEnumPropertyEntry>("enum", "slng");
  Register<CBooleanPropertyEntry>("bool", "fld ");
  Register<CStringPropertyEntry>("text", "fld ");
  Register<CFontPropertyEntry>("font", "text");
  Register<CTimecodePropertyEntry>("time", "fld ");
}
