// The paste root's claim on the paste state, its line loop and maker, and
// the export's claim on the file-path list.
#include "PasteRoot.h"

#include <string>

#include "LattimerServices.h"

std::atomic<bool> CPasteRootEntry::sPasteOwned{false};
std::atomic<bool> CScriptExportClaim::sExportOwned{false};

CPasteRootEntry::CPasteRootEntry(CPropertyObject* object, bool importing) {
  bool expected = false;
  mOwner = sPasteOwned.compare_exchange_strong(expected, true);
  if (!mOwner) return;
  SetImporting(importing);
  SetPasting(true);
  sValidPaste = true;
  if (object) SetObject(object);
}

CPasteRootEntry::~CPasteRootEntry() {
  // The entries' clean-up may still end the paste: it runs while the
  // state is ours.
  DeleteChildren();
  if (!mOwner) return;
  FinishPaste();
  sPasteOwned.store(false);
}

char16_t* CPasteRootEntry::PasteScript(char16_t* text, message_action_t target) {
  if (!mOwner) {
    CMessageAction::Error(nullptr, u"Another paste or import is running.", target);
    return nullptr;
  }
  sContinueImport = true;
  if (!sValidPaste) return text;
  char16_t* pos = text;
  while (pos && *pos && sContinueImport && sValidPaste) pos = ParseRootLine(pos, target);
  return pos;
}

CPasteRootEntry* CPasteRootEntry::MakePasteRoot(CPropertyObject* object, bool importing) {
  const SLattimerServices::PasteRootMaker maker = *LattimerServices().makePasteRoot;
  return maker ? maker(object, importing) : nullptr;
}

CScriptExportClaim::CScriptExportClaim(CExportFilePathList* list) {
  bool expected = false;
  mHeld = sExportOwned.compare_exchange_strong(expected, true);
  if (!mHeld) {
    CMessageAction::Error(nullptr, u"Another script export is running.", kMessageTargetExport);
    return;
  }
  CPropertyEntry::SetExportFilePathList(list);
}

CScriptExportClaim::~CScriptExportClaim() {
  if (!mHeld) return;
  CPropertyEntry::SetExportFilePathList(nullptr);
  sExportOwned.store(false);
}
