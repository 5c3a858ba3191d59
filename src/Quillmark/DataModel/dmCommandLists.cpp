// Lists of command objects read and stored as navigation command lists.
#include "dmCommandLists.h"

#include "OAction.h"
#include "OCommand.h"
#include "dmListReads.h"

#include "ooList.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "ZuzSwizzler.h"

// Carries commands between a list of OCommand objects and a C_NVCommandList. Reading rebuilds the
// plain list from the objects; storing first brings the object count to the wanted number, then
// overwrites the commands by position. Entries that are not OCommand objects are passed over in
// both directions.
void dmReadCommands(ooOrderedList* list, C_NVCommandList& commands) {
  commands.DeleteAll();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* object = dmAt<OCommand>(list, i);
    if (!object) continue;
    TZuzSwizzler<ooObj> held(object);
    C_NVCommand command;
    object->GetCommand(command);
    commands.AddList(command);
  }
}

bool dmStoreCommands(OAction* owner, ooOrderedList* list, C_NVCommandList& commands, bool byNumber,
                     const MString& base) {
  if (!list) return false;
  const int32_t wanted = commands.GetCommandNum();
  // The number counts new objects, not positions: with 2 present and 5 wanted, the three made ask
  // for _cmd_1 to _cmd_3.
  for (int32_t made = 1; list->GetCount() < wanted; ++made) {
    TZuzSwizzler<ooObj> object(ooObj::CreateHeld(kOCommandClassId));
    auto* command = dynamic_cast<OCommand*>(object.Get());
    if (!command) return false;
    MString name;
    name.Format(u"%s_cmd_%d", base, made);
    command->SetName(name.c_str(), true, false);
    list->Add(command, true);
  }
  while (list->GetCount() > wanted) list->Remove(list->GetObjectAt(0), true);
  // Runs after the resizing, so it does not matter which objects were removed: each OCommand left
  // takes the command at its index.
  for (int32_t i = 0; i < wanted; ++i) {
    auto* command = dmAt<OCommand>(list, i);
    if (!command) continue;
    TZuzSwizzler<ooObj> held(command);
    command->SetCommand(owner, *commands.GetAt(i), byNumber);
  }
  return true;
}
