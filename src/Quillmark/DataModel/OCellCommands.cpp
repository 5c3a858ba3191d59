// The cell command of a cell: whether it does anything, the command as the
// navigation files take it, a command made by connecting the cell to a
// target, and the description of the command.
#include "OCell.h"
#include "dmCommandLists.h"

#include "OCommand.h"
#include "OPGC.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandList.h"

bool OCellAbstract::HasEffectiveCellCommand() {
  OCommand* command = GetCellCommandObject();
  return command && !command->IsNop();
}

void OCellAbstract::GetCellCommandNV(C_NVCommand& command) {
  // Cleared first, so each early return leaves a default command instead of the caller's old
  // value.
  command = C_NVCommand();
  const int32_t number = GetCellCommand();
  auto* chain = dynamic_cast<OPGC*>(FindParentOfClass(kOPGCClassId));
  // Numbers count from 1: number 3 reads index 2, and 0 means no command.
  if (number == 0 || !chain || number > chain->GetCellCommandCount()) return;
  C_NVCommandList commands;
  chain->GetCellCommands(commands);
  if (const C_NVCommand* found = commands.GetAt(number - 1)) command = *found;
}

void OCellAbstract::ConnectTo(OAction* target, int32_t placement) {
  auto* chain = dynamic_cast<OPGCAbstract*>(FindParentOfClass(kOPGCAbstractClassId));
  if (!chain) return;
  C_NVCommand command;
  if (!chain->MakeCommandTo(target, command)) {
    CMessageAction::Error(nullptr, kdmNoCommandLink);
    return;
  }
  // A target that cannot be linked is reported for any placement, but only placement 0 changes the
  // chain.
  if (placement != 0) return;
  C_NVCommandList commands;
  chain->GetCellCommands(commands);
  const int32_t number = GetCellCommand();
  if (number != 0) {
    if (number <= commands.GetCommandNum()) {
      // The cell keeps its number, so any other cell of the chain with that number gets the new
      // command too.
      commands.SetAt(number - 1, command);
      chain->SetCellCommands(commands, false);
      return;
    }
    // After this report the command is still appended: with three commands and number 5, it
    // becomes command 4.
    CMessageAction::Error(nullptr, u"Cannot find cell command.");
  }
  const int32_t appended = commands.GetCommandNum() + 1;
  commands.AddList(command);
  // The list is stored before the cell takes the number, so the number already names a command
  // when SetCellCommand checks it.
  chain->SetCellCommands(commands, false);
  if (!SetCellCommand(uint16_t(appended), true))
    CMessageAction::Error(nullptr, u"Failed to link cell command.");
}

MString OCellAbstract::DescribeCellCommand() {
  OCommand* command = GetCellCommandObject();
  return command ? command->GetQuickDescription(2) : MString(u"No cell command.");
}
