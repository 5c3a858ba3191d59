// The value-object, icon and checklist rows.
#include "ValueObjectPropertyEntry.h"

#include "AppEntryKind.h"

// Gives each of these row classes its registration pointer, its factory and its kind query, which
// answers from that pointer; the pointer starts out null. The icon row calls the CPropertyEntry
// versions of the script methods directly, passing over those of its object-row base, so it is
// written and read as a plain entry.
QM_DEFINE_APP_ENTRY_KIND(CConversionPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CSizePropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CRectPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CPixelAreaPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CContrastPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CColorPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CIconPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CChecklistPropertyEntry)

CIconPropertyEntry::CIconPropertyEntry() { mPasteFinished = true; }

uint32_t CIconPropertyEntry::GetScriptLength() { return CPropertyEntry::GetScriptLength(); }

char16_t* CIconPropertyEntry::CopyScript(char16_t* out, size_t room, message_action_t target) {
  return CPropertyEntry::CopyScript(out, room, target);
}

void CIconPropertyEntry::ExpandAndCopy(MFileUniv* file) { CPropertyEntry::ExpandAndCopy(file); }

MString CIconPropertyEntry::GetValueStringSelf() { return MString(); }

bool CIconPropertyEntry::SetValueStringSelf(MString&) { return true; }

char16_t* CIconPropertyEntry::PasteScript(char16_t* text, message_action_t target) {
  // Tested before any text is read: once sValidPaste is false, the line is not consumed and the
  // caller gets null.
  if (!sValidPaste) return nullptr;
  return CPropertyEntry::PasteScript(text, target);
}

char16_t* CIconPropertyEntry::FindBlockEnd(char16_t* text) { return CPropertyEntry::FindBlockEnd(text); }
