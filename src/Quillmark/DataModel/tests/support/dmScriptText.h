// Script text in tests: an object's text as a copy (or a script export)
// writes it, and pastes (or imports) of such texts into objects inside one
// quiet link-restoring scope, as the clipboard's paste and the script
// import make them.
#pragma once

#include "StReferenceBuffer.h"

#include "MessageAction.h"
#include "PropertyEntry.h"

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
