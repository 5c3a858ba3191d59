// The list rows: the elements of an owned list read back from "Item"
// lines, and the links of a reference list saved by name.
#include "ooListEntry.h"

#include "StReferenceBuffer.h"

#include "ooList.h"
#include "ooObj.h"

#include "PropertyEntryMeta.h"
#include "ScopeLocks.h"
#include "ZuzMetaClass.h"

#include <memory>
#include <string>

// Turns script text back into the contents of a list. ParseLine splits a line at its equal sign
// and gives the rest either to one of the list's own rows or, when the name is the list object's
// item name, to PasteItem. That reads a class name, has CreateItemEntry add an element, and lets
// the element's entry read the block that follows. The reference list's entry keeps the same
// ParseLine but overrides PasteItem, so its lines save links by name and add no elements.
CPropertyEntryMetaClass* CListPropertyEntry::sMeta = nullptr;
CPropertyEntryMetaClass* CReferenceListPropertyEntry::sMeta = nullptr;

namespace {

// The class id of a persistent class name; 0 when the catalogue has none.
int32_t ListItemClassId(const std::string& name) {
  // The ID is copied out while the lock is held, so no pointer into the catalogue is used after it
  // is released.
  StGlobalLock lock;
  const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByName(name.c_str());
  return meta ? int32_t(meta->GetClassID()) : 0;
}

}  // namespace

CPropertyEntry* CListPropertyEntry::New() { return new CListPropertyEntry; }

uint32_t CListPropertyEntry::GetType() { return KindOf(sMeta); }

char16_t* CListPropertyEntry::ParseLine(char16_t* line, message_action_t target) {
  if (!sValidPaste) return nullptr;
  char16_t* term = FindLineEnd(line);
  char16_t* eq = line;
  while (eq < term && *eq != kEqualSign[0]) ++eq;
  if (eq == term) return PastLineEnd(term);
  // The copy ends before the equal sign and has its own terminating zero, so trimming the name
  // leaves the script text alone.
  std::u16string text(line, eq);
  const char16_t* name = TrimString(text.data());
  if (CPropertyEntry* row = FindPropertyEntry(name)) return row->PasteScript(eq + 1, target);
  // The item name can only be asked of an existing object, so a missing list is created first.
  // This comes after the search of the rows, so a line for an existing row creates nothing here.
  if (!mObject && mParent)
    if (CPropertyObject* created = mParent->CreateMaybeObject(mId)) SetObject(created);
  MString item;
  if (mObject && mObject->GetPropertyName(kooListItemId, item) && item == name)
    return PasteItem(eq + 1, target);
  return PastLineEnd(term);
}

char16_t* CListPropertyEntry::PasteItem(char16_t* text, message_action_t target) {
  char16_t* term = FindLineEnd(text);
  std::u16string value(text, term);
  const int32_t classId = ListItemClassId(MString(TrimString(value.data())).ToUtf8());
  // The entry lives only while the block is read; the element stays in the list when the entry is
  // deleted.
  std::unique_ptr<CPropertyEntry> element(classId != 0 ? CreateItemEntry(classId) : nullptr);
  if (!element) return PastLineEnd(term);
  // The element's block opens on the next line.
  return element->PasteScript(term, target);
}

CPropertyEntry* CListPropertyEntry::CreateItemEntry(int32_t classId) {
  CPropertyObject* child = mObject ? mObject->AddChild(classId) : nullptr;
  if (!child) return nullptr;
  auto* object = dynamic_cast<ooObj*>(child);
  // An element that is itself an ordered list needs a list entry, or the "Item" lines inside its
  // block would not be read as new elements.
  CPropertyEntry* entry = object && object->IsInstanceOf(kooOrderedListClassId) ? new CListPropertyEntry
                                                                                : new CObjectPropertyEntry;
  entry->SetPasting(mPasting);
  entry->SetCopying(mCopying);
  entry->SetImporting(mImporting);
  entry->SetExporting(mExporting);
  entry->SetObject(child);
  entry->ExpandAll();
  return entry;
}

CPropertyEntry* CReferenceListPropertyEntry::New() { return new CReferenceListPropertyEntry; }

uint32_t CReferenceListPropertyEntry::GetType() { return KindOf(sMeta); }

char16_t* CReferenceListPropertyEntry::PasteItem(char16_t* text, message_action_t) {
  char16_t* term = FindLineEnd(text);
  std::u16string value(text, term);
  StReferenceBuffer* scope = StReferenceBuffer::GetCurrent();
  // The link belongs to the object holding the list, which is mParent, not to the list in mObject.
  // No block follows a link, so reading goes on after this one line.
  auto* owner = dynamic_cast<ooObj*>(mParent);
  if (scope && owner) scope->AddLink(owner, GetTag(), TrimString(value.data()));
  return PastLineEnd(term);
}

void ooRegisterListEntryKind() {
  RegisterPropertyEntryKinds();
  // Registered ahead of 'list', because the early return below would otherwise skip it whenever
  // 'list' exists already.
  if (!CReferenceListPropertyEntry::sMeta &&
      !CPropertyEntryMetaList::GetMetaList().GetMetaClass(PropertyKind("rlst")))
    CReferenceListPropertyEntry::sMeta = new CPropertyEntryMetaClass(
        PropertyKind("rlst"), PropertyKind("obj "), &CReferenceListPropertyEntry::New);
  // A program that registered a list row of its own keeps it.
  if (CListPropertyEntry::sMeta || CPropertyEntryMetaList::GetMetaList().GetMetaClass(PropertyKind("list")))
    return;
  CListPropertyEntry::sMeta =
      new CPropertyEntryMetaClass(PropertyKind("list"), PropertyKind("obj "), &CListPropertyEntry::New);
}
