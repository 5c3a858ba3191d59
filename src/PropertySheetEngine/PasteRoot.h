// The root of a paste or import, and who owns the script state. The
// process-wide paste state (CPropertyEntry::sValidPaste, sContinueImport)
// belongs to one paste or import at a time, and the export file-path list
// to one export at a time: a second one is refused with an error to its
// message target and changes nothing.
//
// CPasteRootEntry is the engine's side of the program's paste root. Made,
// it claims the paste state and, when it gets it, sets pasting (and
// importing when asked) and makes sValidPaste true. Its PasteScript makes
// sContinueImport true and hands the text to ParseRootLine line after line
// while text remains, the paste is valid and sContinueImport holds. The
// program's root decides in ParseRootLine which objects the script's roots
// go into; it expands each entry fully before it pastes into it. The root
// lets go of the state only after its own entries are gone, since their
// clean-up may still end the paste.
//
// The program's maker (the makePasteRoot service, LattimerServices.h) lets
// callers below it (the object clipboard, the script import) make a root;
// without one MakePasteRoot gives null and they paste nothing.
#pragma once

#include <atomic>

#include "MessageAction.h"
#include "PropertyEntry.h"

class CExportFilePathList;
class CPropertyObject;

class CPasteRootEntry : public CObjectPropertyEntry {
 public:
  CPasteRootEntry(CPropertyObject* object, bool importing);
  CPasteRootEntry(const CPasteRootEntry&) = delete;
  CPasteRootEntry& operator=(const CPasteRootEntry&) = delete;
  ~CPasteRootEntry() override;

  // Whether this root got the paste state when it was made.
  bool OwnsPasteState() const { return mOwner; }
  // Refused (an error to target, null) when another paste or import owns
  // the state. Otherwise the end of what was read, or null once the paste
  // has become invalid.
  char16_t* PasteScript(char16_t* text, message_action_t target) override;

  // A root made by the program's maker; null without one.
  static CPasteRootEntry* MakePasteRoot(CPropertyObject* object, bool importing);

 protected:
  // Reads one top-level line and what belongs to it; the position after
  // what it read, or null to stop.
  virtual char16_t* ParseRootLine(char16_t* line, message_action_t target) = 0;

 private:
  bool mOwner = false;
  static std::atomic<bool> sPasteOwned;
};

// Holds the export file-path list for one export: set while it lives,
// cleared when it ends. When another export holds it, reports an error to
// the export's message target and changes nothing.
class CScriptExportClaim {
 public:
  explicit CScriptExportClaim(CExportFilePathList* list);
  CScriptExportClaim(const CScriptExportClaim&) = delete;
  CScriptExportClaim& operator=(const CScriptExportClaim&) = delete;
  ~CScriptExportClaim();
  bool IsHeld() const { return mHeld; }

 private:
  bool mHeld = false;
  static std::atomic<bool> sExportOwned;
};
