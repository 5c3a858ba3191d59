// The property row kind registry and the registration of the engine's rows.
#include "PropertyDisplayMeta.h"

#include "GroupPropertyDisplay.h"
#include "LList.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "PropertyObject.h"
#include "ValuePropertyDisplay.h"

// Maps four-character kinds to factories that create property rows. Each registration adds itself
// to one shared list when constructed and leaves it when destroyed. To make a row for an entry,
// the list looks up the entry's own kind and, failing that, climbs the entry registry's parent
// kinds until one has a row. RegisterPropertyDisplayKinds has to run before the engine's rows can
// be found.
CPropertyDisplayMetaClass::CPropertyDisplayMetaClass() { GetMetaList().AddMetaClass(this); }

CPropertyDisplayMetaClass::CPropertyDisplayMetaClass(uint32_t kind, NewPropertyDisplayFunc factory)
    : mKind(kind), mFactory(factory) {
  GetMetaList().AddMetaClass(this);
}

CPropertyDisplayMetaClass::~CPropertyDisplayMetaClass() { GetMetaList().RemoveMetaClass(this); }

CPropertyDisplay* CPropertyDisplayMetaClass::CreateOne() const { return mFactory ? mFactory() : nullptr; }

CPropertyDisplayMetaList& CPropertyDisplayMetaClass::GetMetaList() {
  return CPropertyDisplayMetaList::GetMetaList();
}

CPropertyDisplayMetaList::CPropertyDisplayMetaList() : mList(new LList) {}

CPropertyDisplayMetaList& CPropertyDisplayMetaList::GetMetaList() {
  // Never destroyed: registrations held in statics may end after it.
  static CPropertyDisplayMetaList* list = new CPropertyDisplayMetaList;
  return *list;
}

void CPropertyDisplayMetaList::AddMetaClass(CPropertyDisplayMetaClass* meta) {
  // The list holds the pointer, not a copy, so a registration must stay alive while it is listed.
  if (meta) mList->InsertItemsAt(1, LArray::kLastIndex, &meta);
}

void CPropertyDisplayMetaList::RemoveMetaClass(CPropertyDisplayMetaClass* meta) { mList->Remove(&meta); }

CPropertyDisplayMetaClass* CPropertyDisplayMetaList::GetMetaClass(uint32_t kind) const {
  CPropertyDisplayMetaClass* meta = nullptr;
  // Positions start at 1, and a failed fetch marks the end. If two registrations share a kind, the
  // one nearer the front wins.
  for (int32_t i = 1; mList->FetchItemAt(i, &meta); ++i) {
    if (meta->GetType() == kind) return meta;
  }
  return nullptr;
}

CPropertyDisplay* CPropertyDisplayMetaList::CreatePropertyDisplay(uint32_t kind) const {
  CPropertyDisplayMetaClass* meta = GetMetaClass(kind);
  return meta ? meta->CreateOne() : nullptr;
}

// Returns a new row that the caller owns, or null when there is no entry, no kind in the chain has
// a row, or the factory gives none.
CPropertyDisplay* CPropertyDisplayMetaList::CreatePropertyDisplay(CPropertyEntry* entry,
                                                                  int32_t showLevel) const {
  if (!entry) return nullptr;
  const CPropertyEntryMetaList& entryKinds = CPropertyEntryMetaList::GetMetaList();
  uint32_t kind = entry->GetType();
  CPropertyDisplayMetaClass* meta = GetMetaClass(kind);
  // Each step climbs one parent; a chain longer than the registrations
  // holds a loop, which ends the search rather than spinning.
  for (int32_t steps = entryKinds.GetCount(); !meta; --steps) {
    const CPropertyEntryMetaClass* entryMeta = entryKinds.GetMetaClass(kind);
    // With two entry kinds that name each other as parent, steps goes 2, 1, 0: two climbs are made
    // and the third pass returns null. A parent of 0 marks the top of a chain.
    if (!entryMeta || entryMeta->GetSuperType() == 0 || steps <= 0) return nullptr;
    kind = entryMeta->GetSuperType();
    meta = GetMetaClass(kind);
  }
  CPropertyDisplay* display = meta->CreateOne();
  if (!display) return nullptr;
  // The level is set before the entry, so an override of SetPropertyEntry that builds child rows
  // can already use it.
  display->SetShowLevel(showLevel);
  display->SetPropertyEntry(entry);
  return display;
}

int32_t CPropertyDisplayMetaList::GetCount() const { return mList->GetCount(); }

namespace {
// The array of 5 admits just four characters and the terminator, which is why short kinds are
// padded, as in "grp ". The static pointer is passed by reference and filled on the first call, so
// repeated calls add no duplicates.
void RegisterOnce(CPropertyDisplayMetaClass*& meta, const char (&kind)[5], NewPropertyDisplayFunc factory) {
  if (!meta) meta = new CPropertyDisplayMetaClass(PropertyKind(kind), factory);
}
}  // namespace

void RegisterPropertyDisplayKinds() {
  // An entry falls back to this general row only if its parent chain leads to "gnrl"; an unknown
  // kind does not get it by default.
  RegisterOnce(CPropertyDisplay::sMeta, "gnrl", &CPropertyDisplay::New);
  RegisterOnce(CBooleanPropertyDisplay::sMeta, "bool", &CBooleanPropertyDisplay::New);
  RegisterOnce(CEnumPropertyDisplay::sMeta, "enum", &CEnumPropertyDisplay::New);
  RegisterOnce(CFontPropertyDisplay::sMeta, "font", &CFontPropertyDisplay::New);
  RegisterOnce(CGroupPropertyDisplay::sMeta, "grp ", &CGroupPropertyDisplay::New);
  RegisterOnce(CNumericPropertyDisplay::sMeta, "num ", &CNumericPropertyDisplay::New);
  RegisterOnce(CObjectPropertyDisplay::sMeta, "obj ", &CObjectPropertyDisplay::New);
  RegisterOnce(CReferencePropertyDisplay::sMeta, "ref ", &CReferencePropertyDisplay::New);
  RegisterOnce(CStringPropertyDisplay::sMeta, "text", &CStringPropertyDisplay::New);
  RegisterOnce(CTimecodePropertyDisplay::sMeta, "time", &CTimecodePropertyDisplay::New);
}
