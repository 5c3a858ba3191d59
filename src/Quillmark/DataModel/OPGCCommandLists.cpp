// The pre, post and cell command lists of program chains: read as
// navigation commands, replaced under the limit of 128 commands per
// program chain, commands added by connecting to a target, and the cell
// that owns a cell command.
#include "OPGCAbstract.h"

#include "OCell.h"
#include "OCommand.h"
#include "dmCommandLists.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <memory>

namespace {

constexpr int32_t kMostCommands = 128;
constexpr char16_t kTooManyCommands[] = u"Number of pre + post + cell command shall be less than 128.";

// The connection placements: 1 to 3 the pre commands, 4 to 6 the post
// commands; the first of each replaces the list, the second puts the new
// command first, the third last.
constexpr int32_t kPreReplace = 1;
constexpr int32_t kPreLast = 3;
constexpr int32_t kPostReplace = 4;
constexpr int32_t kPostLast = 6;

bool AnyBranch(C_NVCommandList& commands, bool withLinks) {
  return withLinks ? commands.HasLinkJumpCallCommand() : commands.HasJumpCallCommand();
}

}  // namespace

void OPGCAbstract::GetPreCommands(C_NVCommandList& commands) {
  dmReadCommands(GetPreCommandList(), commands);
}
void OPGCAbstract::GetPostCommands(C_NVCommandList& commands) {
  dmReadCommands(GetPostCommandList(), commands);
}
void OPGCAbstract::GetCellCommands(C_NVCommandList& commands) {
  dmReadCommands(GetCellCommandList(), commands);
}

bool OPGCAbstract::SetPreCommands(C_NVCommandList& commands, bool byNumber) {
  return ReplaceCommands(kOPGCPreCommandId, commands, byNumber);
}

bool OPGCAbstract::SetPostCommands(C_NVCommandList& commands, bool byNumber) {
  return ReplaceCommands(kOPGCPostCommandId, commands, byNumber);
}

bool OPGCAbstract::SetCellCommands(C_NVCommandList& commands, bool byNumber) {
  return ReplaceCommands(kOPGCCellCommandId, commands, byNumber);
}

bool OPGCAbstract::ReplaceCommands(uint32_t memberId, C_NVCommandList& commands, bool byNumber) {
  ooOrderedList* lists[] = {GetPreCommandList(), GetPostCommandList(), GetCellCommandList()};
  const int32_t which = memberId == kOPGCPreCommandId ? 0 : memberId == kOPGCPostCommandId ? 1 : 2;
  int32_t others = 0;
  for (int32_t i = 0; i < 3; ++i)
    if (i != which) others += dmCount(lists[i]);
  if (commands.GetCommandNum() + others > kMostCommands) {
    CMessageAction::Error(nullptr, kTooManyCommands);
    while (commands.GetCommandNum() > 0 && commands.GetCommandNum() + others > kMostCommands)
      commands.DeleteTail();
    return false;
  }
  SyncCommandList(lists[which], commands, byNumber);
  if (which == 0)
    PreCommandsChanged();
  else if (which == 1)
    PostCommandsChanged();
  else
    CellCommandsChanged();
  Notify(int32_t(memberId), 0, 0);
  if (which == 2) {
    // Cells that used a command beyond the new end use none.
    const int32_t count = commands.GetCommandNum();
    for (int32_t n = 1, cells = GetCellCount(); n <= cells; ++n) {
      OCellAbstract* cell = GetCellByNumber(n);
      if (!cell) continue;
      TZuzSwizzler<ooObj> held(cell);
      cell->OnCellCommandCountChanged(count);
      cell->Notify(kOCellCommandCountChanged, 0, 0);
    }
  }
  MakeDirty(memberId);
  return true;
}

bool OPGCAbstract::SyncCommandList(ooOrderedList* list, C_NVCommandList& commands, bool byNumber) {
  return dmStoreCommands(this, list, commands, byNumber, dmNameOf(this));
}

bool OPGCAbstract::HasLinkJumpCallInPrePost(bool withLinks) {
  C_NVCommandList commands;
  GetPreCommands(commands);
  if (AnyBranch(commands, withLinks)) return true;
  GetPostCommands(commands);
  return AnyBranch(commands, withLinks);
}

bool OPGCAbstract::HasLinkJumpCallInCells(bool withLinks) {
  C_NVCommandList commands;
  GetCellCommands(commands);
  return AnyBranch(commands, withLinks);
}

void OPGCAbstract::ConnectTo(OAction* target, int32_t placement) {
  if (placement < kPreReplace || placement > kPostLast) return;
  C_NVCommand command;
  if (!MakeCommandTo(target, command)) {
    CMessageAction::Error(nullptr, kdmNoCommandLink);
    return;
  }
  const bool pre = placement <= kPreLast;
  const int32_t where = pre ? placement : placement - kPreLast;
  C_NVCommandList present;
  if (pre)
    GetPreCommands(present);
  else
    GetPostCommands(present);
  // The list's own insertion puts a command after an index, so the new
  // list is built in order.
  C_NVCommandList commands;
  if (where != kPreLast) commands.AddList(command);
  if (where != kPreReplace)
    for (C_NVCommand* kept = present.GetHead(); kept; kept = present.GetNext()) commands.AddList(*kept);
  if (where == kPreLast) commands.AddList(command);
  if (pre)
    SetPreCommands(commands, false);
  else
    SetPostCommands(commands, false);
}

OAction* OPGCAbstract::OwnsChild(ooObj* object) {
  if (!object || object->FindParentOfClass(kOActionClassId) != this) return nullptr;
  ooOrderedList* cellCommands = GetCellCommandList();
  const int32_t index = cellCommands ? cellCommands->IndexOf(object) : -1;
  if (index < 0) return this;
  return GetCellByNumber(index + 1);
}
