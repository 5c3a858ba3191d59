// The description of a menu's button commands that the scenario editor
// shows: one numbered line per button.
#include "OMenu.h"

#include "dmCommandText.h"
#include "dmListReads.h"

#include "MString.h"

MString OMenu::GetQuickDescription(int32_t kind) {
  if (kind != 2) return OAction::GetQuickDescription(kind);
  ooOrderedList* commands = GetCommandList();
  if (dmCount(commands) == 0) return MString(u"No button commands.");
  return dmTripleAmpersands(dmCommandLines(commands));
}
