// The program's paste root: top-level object lines, the objects they make
// in the selection, and the blocks passed over.
#include "PastePropertyEntry.h"

#include <memory>
#include <string>
#include <string_view>

#include "NamePropertyEntry.h"
#include "ZuzMemory.h"
#include "ZuzSwizzler.h"
#include "ooClassRegistration.h"
#include "ooList.h"
#include "ooListEntry.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

constexpr std::u16string_view kObjectLineName = u"Object";

}  // namespace

CPastePropertyEntry::CPastePropertyEntry(bool importing) : CPasteRootEntry(nullptr, importing) {}

CPasteRootEntry* CPastePropertyEntry::Make(CPropertyObject*, bool importing) {
  return new CPastePropertyEntry(importing);
}

char16_t* CPastePropertyEntry::PasteScript(char16_t* text, message_action_t target) {
  // A root refused the paste state must not disturb the paste that has it.
  if (OwnsPasteState()) CNamePropertyEntry::ClearRenames();
  return CPasteRootEntry::PasteScript(text, target);
}

char16_t* CPastePropertyEntry::ParseRootLine(char16_t* line, message_action_t target) {
  if (!sValidPaste) return nullptr;
  char16_t* term = FindLineEnd(line);
  char16_t* eq = line;
  while (eq < term && *eq != kEqualSign[0]) ++eq;
  if (eq == term) return PastLineEnd(term);
  std::u16string name(line, eq);
  if (!std::u16string_view(TrimString(name.data())).starts_with(kObjectLineName)) return PastLineEnd(term);
  return PasteObject(eq + 1, target);
}

char16_t* CPastePropertyEntry::PasteObject(char16_t* text, message_action_t target) {
  char16_t* term = FindLineEnd(text);
  std::u16string value(text, term);
  const int32_t classId = GetClassIdByName(MString(TrimString(value.data())).ToUtf8().c_str());
  if (std::unique_ptr<CPropertyEntry> entry(classId != 0 ? CreateObjectEntry(classId) : nullptr); entry) {
    entry->SetPasting(GetPasting());
    entry->SetCopying(GetCopying());
    entry->SetImporting(GetImporting());
    entry->SetExporting(GetExporting());
    entry->ExpandAll();
    // The object's block opens on the next line. Its entries reach the
    // objects they fill through plain pointers, so no purge runs under them.
    char16_t* next = nullptr;
    {
      const StZuzPurgeHold hold;
      next = entry->PasteScript(term, target);
    }
    if (auto* object = dynamic_cast<ooObj*>(entry->GetObjectW()))
      ooObj::CommitDatabase(object->GetDatabase());
    return next;
  }
  // An object that cannot be made is passed over with its whole block.
  char16_t* open = FindBlockStart(term);
  if (!open) return PastLineEnd(term);
  char16_t* close = FindBlockEnd(open);
  return *close ? close + 1 : close;
}

CPropertyEntry* CPastePropertyEntry::CreateObjectEntry(int32_t classId) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  ooObj* selected = selection ? selection->GetObjectAt(0) : nullptr;
  if (!selected) return nullptr;
  // The selected object stays in memory while the child is made.
  TZuzSwizzler<CZuzPersistBase> keep(selected);
  CPropertyObject* child = selected->AddChild(classId);
  if (!child) return nullptr;
  auto* object = dynamic_cast<ooObj*>(child);
  CPropertyEntry* entry = object && object->IsInstanceOf(kooOrderedListClassId) ? new CListPropertyEntry
                                                                                : new CObjectPropertyEntry;
  entry->SetPasting(GetPasting());
  entry->SetCopying(GetCopying());
  entry->SetImporting(GetImporting());
  entry->SetObject(child);
  return entry;
}
