// Titles: what the navigation file generator reads from a title's program
// chains: the kinds of commands it uses, its largest angle count, its
// length and its parental mask; and what may be dropped on a title.
//
// A program chain block entry is looked into program chain by program
// chain: its cells, buttons and angles count as the chains' own; its
// length is that of its longest program chain (one of them plays).
#include "dmDroppedClasses.h"
#include "OTitle.h"

#include "OCell.h"
#include "OCommand.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OVideoSpace.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include <algorithm>
#include <functional>

namespace {

bool TitleListHasBranch(ooOrderedList* commands, bool withLink) {
  for (int32_t i = 0, count = dmCount(commands); i < count; ++i) {
    auto* command = dmAt<OCommand>(commands, i);
    if (command && (withLink ? command->IsLinkJumpCall() : command->IsJumpCall())) return true;
  }
  return false;
}

// The program chains of an entry of a title's program chain list: the
// chain itself, or a block's chains in order.
void TitleEntryChains(OAction* entry, const std::function<void(OPGC*)>& visit) {
  if (auto* chain = dynamic_cast<OPGC*>(entry)) {
    visit(chain);
    return;
  }
  auto* block = dynamic_cast<OPGCBlock*>(entry);
  for (int32_t i = 0, n = block ? block->GetChildCount() : 0; i < n; ++i)
    if (auto* chain = dynamic_cast<OPGC*>(block->GetChildAt(i))) visit(chain);
}

// Every cell entry of every program of the chain: a plain cell or a block.
void TitleChainEntries(OPGC* chain, const std::function<void(OCellAbstract*)>& visit) {
  ooOrderedList* programs = chain->GetProgramList();
  for (int32_t p = 0, n = dmCount(programs); p < n; ++p) {
    auto* program = dmAt<OProgram>(programs, p);
    ooOrderedList* cells = program ? program->GetCellList() : nullptr;
    for (int32_t c = 0, count = dmCount(cells); c < count; ++c)
      if (auto* entry = dmAt<OCellAbstract>(cells, c)) visit(entry);
  }
}

// A plain cell counts 1, a cell block its cells.
int32_t TitleEntryAngles(OCellAbstract* entry) {
  auto* block = dynamic_cast<OCellBlock*>(entry);
  return block ? block->GetCellCount() : 1;
}

}  // namespace

void OTitle::ForEachPGC(const std::function<void(OPGC*)>& visit) {
  for (int32_t i = 0, n = GetChildCount(); i < n; ++i) TitleEntryChains(GetChildAt(i), visit);
}

void OTitle::ForEachCellEntry(const std::function<void(OCellAbstract*)>& visit) {
  ForEachPGC([&](OPGC* chain) { TitleChainEntries(chain, visit); });
}

bool OTitle::AcceptsClass(int32_t classId) { return dmIsDroppedTrackOrScene(classId); }

uint16_t OTitle::GetParentalMask() {
  auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
  return space ? space->GetParentalMask() : 0;
}

int32_t OTitle::GetMaxAngleCount() {
  int32_t most = 0;
  ForEachCellEntry([&](OCellAbstract* entry) { most = std::max(most, TitleEntryAngles(entry)); });
  return most;
}

int64_t OTitle::GetTotalFrames() {
  int64_t total = 0;
  for (int32_t i = 0, n = GetChildCount(); i < n; ++i) {
    int32_t length = 0;
    TitleEntryChains(GetChildAt(i), [&](OPGC* chain) {
      const int32_t own = chain->GetLengthInFrames();
      if (length >= 0) length = own < 0 ? own : std::max(length, own);
    });
    if (length < 0) return length;
    total += length;
  }
  return total;
}

bool OTitle::HasCellCommandJumps(bool withLink) {
  for (int32_t i = 0, n = GetChildCount(); i < n; ++i) {
    auto* entry = dynamic_cast<OPGCAbstract*>(GetChildAt(i));
    if (entry && TitleListHasBranch(entry->GetCellCommandList(), withLink)) return true;
  }
  return false;
}

bool OTitle::HasPrePostCommandJumps(bool withLink) {
  bool found = false;
  ForEachPGC([&](OPGC* chain) {
    found = found || TitleListHasBranch(chain->GetPreCommandList(), withLink) ||
            TitleListHasBranch(chain->GetPostCommandList(), withLink);
  });
  return found;
}

// Cells of a cell block count one by one; with forcedOnly only the
// forced-activated button of each menu's highlight (see OMenu).
bool OTitle::HasButtonCommandJumps(bool withLink, bool forcedOnly) {
  bool found = false;
  ForEachCellEntry([&](OCellAbstract* entry) {
    if (found) return;
    if (auto* cell = dynamic_cast<OCell*>(entry)) {
      found = cell->HasMenuWithBranchCommand(withLink, forcedOnly);
      return;
    }
    auto* block = dynamic_cast<OCellBlock*>(entry);
    ooOrderedList* cells = block ? block->GetCellList() : nullptr;
    for (int32_t i = 0, n = dmCount(cells); i < n && !found; ++i)
      if (auto* each = dmAt<OCell>(cells, i)) found = each->HasMenuWithBranchCommand(withLink, forcedOnly);
  });
  return found;
}

bool OTitle::HasLinkJumpCallInCellsOrForcedButtons() {
  return HasCellCommandJumps(true) || HasButtonCommandJumps(true, true);
}

bool OTitle::HasJumpCallCommands() {
  return HasPrePostCommandJumps(false) || HasCellCommandJumps(false) || HasButtonCommandJumps(false, true);
}

bool OTitle::HasLinkJumpCallInButtons() { return HasButtonCommandJumps(true, false); }

bool OTitle::HasLinkJumpCallCommands() {
  return HasPrePostCommandJumps(true) || HasCellCommandJumps(true) || HasButtonCommandJumps(true, false);
}
