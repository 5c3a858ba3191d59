// The reference row: its one-line script form and the links it saves.
#include "ooReferenceEntry.h"

#include "OElement.h"
#include "StReferenceBuffer.h"
#include "ooObj.h"

#include "PropertyEntryMeta.h"

#include <string>

CPropertyEntryMetaClass* CReferencePropertyEntry::sMeta = nullptr;

CReferencePropertyEntry::CReferencePropertyEntry() {
  mBlock = false;
  // The target is only named: a paste must not clean it up or remove it.
  mPasteFinished = true;
}

CPropertyEntry* CReferencePropertyEntry::New() { return new CReferencePropertyEntry; }

uint32_t CReferencePropertyEntry::GetType() { return KindOf(sMeta); }

void CReferencePropertyEntry::Expand(bool expand) {
  if (GetMovingIn() || GetMovingOut()) return;
  CObjectPropertyEntry::Expand(expand);
}

MString CReferencePropertyEntry::GetValueStringSelf() {
  if (!mObject) return MString();
  if (!GetMovingIn() && !GetMovingOut()) return mObject->GetObjectText();
  auto* element = dynamic_cast<OElement*>(mObject);
  char16_t name[256] = {};
  if (element) element->GetName(name);
  return MString(name);
}

char16_t* CReferencePropertyEntry::PasteScript(char16_t* text, message_action_t) {
  if (!sValidPaste || !text) return text;
  char16_t* end = text;
  while (*end && *end != u'\n') ++end;
  if (!*end) return text;
  if (end > text && end[-1] == u'\r') --end;
  if (end == text) return end;
  std::u16string value(text, end);
  const char16_t* name = TrimString(value.data());
  StReferenceBuffer* scope = StReferenceBuffer::GetCurrent();
  auto* owner = dynamic_cast<ooObj*>(mParent);
  if (scope && owner) scope->AddLink(owner, GetTag(), name);
  return end;
}

void ooRegisterReferenceEntryKind() {
  RegisterPropertyEntryKinds();
  // A program that registered a reference row of its own keeps it.
  if (CReferencePropertyEntry::sMeta ||
      CPropertyEntryMetaList::GetMetaList().GetMetaClass(PropertyKind("ref ")))
    return;
  CReferencePropertyEntry::sMeta =
      new CPropertyEntryMetaClass(PropertyKind("ref "), PropertyKind("obj "), &CReferencePropertyEntry::New);
}
