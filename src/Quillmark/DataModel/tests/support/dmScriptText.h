// Script text in tests: an object's text as a copy (or a script export)
// writes it, pastes (or imports) of such texts into objects inside one
// quiet link-restoring scope, as the clipboard's paste and the script
// import make them, and a paste root that stands in for the program's.
#pragma once

#include "StReferenceBuffer.h"
#include "ooObjectSelect.h"

#include "FieldPropertyEntry.h"
#include "LattimerServices.h"
#include "MessageAction.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <string_view>

#include <string>
#include <utility>
#include <vector>

// The object's script text, as a copy (or an export) writes it.
inline std::u16string dmScriptOf(CPropertyObject* object, bool exporting = false) {
  CObjectPropertyEntry copy;
  copy.SetObject(object);
  copy.SetCopying(!exporting);
  copy.SetExporting(exporting);
  copy.SetTag(kPropertySelf);
  copy.ExpandAll();
  std::u16string text(copy.GetScriptLength() + 1, u'#');
  text.resize(size_t(copy.CopyScript(text.data(), text.size(), kMessageTargetDefault) - text.data()));
  return text;
}

// Pastes (or imports) each text into its object; each object cleans up
// when its entry goes, and the links named in the texts are restored when
// the scope ends.
inline void dmPasteAll(const std::vector<std::pair<CPropertyObject*, std::u16string>>& pastes,
                       bool importing = false) {
  CPropertyEntry::sValidPaste = true;
  {
    StReferenceBuffer scope(true, kMessageTargetDefault);
    for (auto [object, text] : pastes) {
      CObjectPropertyEntry entry;
      entry.SetPasting(true);
      entry.SetImporting(importing);
      entry.SetObject(object);
      entry.SetTag(kPropertySelf);
      entry.ExpandAll();
      entry.PasteScript(text.data(), importing ? kMessageTargetImport : kMessageTargetGeneral);
    }
  }
  CPropertyEntry::sValidPaste = true;
}

// The paste root the program uses, as tests need it: each top-level
// object block of the text is pasted into the first selected object
// itself. The paste-root maker while a dmSelectionPasteRoot::Installed
// lives.
class dmSelectionPasteRoot : public CPasteRootEntry {
 public:
  dmSelectionPasteRoot() : CPasteRootEntry(nullptr, false) {}
  static CPasteRootEntry* Make(CPropertyObject*, bool) { return new dmSelectionPasteRoot(); }

  struct Installed {
    Installed() { LattimerServices().makePasteRoot = &dmSelectionPasteRoot::Make; }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

   private:
    StServices mServices;
  };

 protected:
  char16_t* ParseRootLine(char16_t* line, message_action_t target) override {
    char16_t* end = line;
    while (*end && *end != u'\n') ++end;
    char16_t* next = *end ? end + 1 : end;
    const size_t equal = std::u16string_view(line, size_t(end - line)).find(u'=');
    ooObjectSelect* selection = ooObjectSelect::Get();
    ooObj* object = selection && selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
    if (!object || equal == std::u16string_view::npos) return next;
    CObjectPropertyEntry entry;
    entry.SetPasting(true);
    entry.SetObject(object);
    entry.SetTag(kPropertySelf);
    entry.ExpandAll();
    return entry.PasteScript(line + equal + 1, target);
  }
};
