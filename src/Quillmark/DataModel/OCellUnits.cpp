// A cell among its neighbours: the previous and next cell and unit (a
// unit is a cell of a program or a whole angle block), the block mode and
// interleaving the cell playback information records, the connection
// class of the join to the previous unit and whether it is seamless, and
// what the cell does when the scene it plays goes to the trash.
#include "OCell.h"

#include "dmListReads.h"
#include "dmSceneJoins.h"

#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTrack.h"

#include "PropertyEntry.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "ZuzSwizzler.h"

namespace {

OPGCAbstract* ChainOf(OCell* cell) { return dynamic_cast<OPGCAbstract*>(cell->GetPGCAbstract()); }

// Cell numbers start at 1, so zero or a negative number gives null without asking the chain.
// GetPreviousCell relies on this: for cell 1 it asks for number 0.
OCell* CellNumbered(OCell* cell, int32_t number) {
  OPGCAbstract* chain = ChainOf(cell);
  return chain && number > 0 ? dynamic_cast<OCell*>(chain->GetCellByNumber(number)) : nullptr;
}

OSceneAbstract* SceneOf(OCellAbstract* cell) { return cell ? cell->GetLinkedScene() : nullptr; }

// A null track, or an object that is no OTrack, is passed over, so callers hand in GetTrack()
// unchecked.
void MarkNotMultiplexed(ooObj* track) {
  if (auto* own = dynamic_cast<OTrack*>(track)) own->SetMultiplexed(false);
}

// The Seamless Flag rows a connection class offers, and the values its
// validation refuses (stored as 0).
struct SeamlessRows {
  const char16_t* zero;
  bool seamlessly;
  bool notSeamlessly;
  bool refusesOne;
  bool refusesTwo;
};

// The one table behind both AddEnum and ValidateSeamlessFlag, so the rows on offer and the values
// refused stay in step. A class without a case has a null label for 0, which makes AddEnum offer
// no rows, yet it refuses no value.
SeamlessRows RowsOfClass(int32_t connection) {
  switch (connection) {
    case kJoinMustBeSeamless:
      return {u"Default(Seamlessly)", true, false, true, true};
    case kJoinCannotBeSeamless:
      return {u"Default(Not Seamlessly)", false, true, true, false};
    case kJoinFreeInOneTrack:
      return {u"Default(Seamlessly)", true, true, false, false};
    case kJoinFreeAcrossTracks:
      return {u"Default(Not Seamlessly)", true, true, false, false};
    default:
      return {nullptr, false, false, false, false};
  }
}

}  // namespace

// ---- neighbours and units -----------------------------------------------------------------------

bool OCell::IsInCellBlock() {
  OAction* parent = GetParentAction();
  return parent && parent->IsInstanceOf(kOCellBlockClassId);
}

OCell* OCell::GetPreviousCell() { return CellNumbered(this, GetCellNumber() - 1); }

OCell* OCell::GetNextCellOfPGC() { return dynamic_cast<OCell*>(GetNextCell()); }

int32_t OCell::GetSceneAlternativeNumber() {
  OSceneAbstract* scene = GetLinkedScene();
  return scene ? scene->GetStreamNumber() : 0;
}

// The step back starts from the head of this cell's unit, not from the cell itself; otherwise a
// later angle of a block would get a cell of its own block. The cell found is again replaced by
// its head, so a preceding block is represented by that cell.
OCellAbstract* OCell::GetPreviousUnit() {
  OCell* head = GetUnitHead();
  OCell* before = head ? head->GetPreviousCell() : nullptr;
  return before ? before->GetUnitHead() : nullptr;
}

// Walks forward by number over the cells that play an alternative. With alternatives 0, 1, 2, 0 in
// cells 2 to 5, cell 2 skips 3 and 4 and gets 5. The walk ends with null at the first number the
// chain has no cell for.
OCellAbstract* OCell::GetNextUnit() {
  const int32_t number = GetCellNumber();
  if (number <= 0) return nullptr;
  for (int32_t n = number + 1;; ++n) {
    OPGCAbstract* chain = ChainOf(this);
    OCellAbstract* next = chain ? chain->GetCellByNumber(n) : nullptr;
    if (!next) return nullptr;
    auto* cell = dynamic_cast<OCell*>(next);
    // A cell without scene also has alternative number 0 and so counts as the start of a unit. A
    // cell that is no OCell is returned as it stands.
    if (!cell || cell->GetSceneAlternativeNumber() == 0) return next;
  }
}

// 0 stands for a cell outside a block, 1 for the first, 2 for a middle and 3 for the last cell.
// The place comes from the scene's alternative number, not from the cell list: in a block of
// three, alternatives 0, 1 and 2 give 1, 2 and 3. Zero is tested first, so the only cell of a
// block gives 1 and not 3.
int32_t OCell::GetBlockMode() {
  auto* block = dynamic_cast<OCellBlock*>(GetParentAction());
  if (!block) return 0;
  const int32_t alternative = GetSceneAlternativeNumber();
  if (alternative == 0) return 1;
  return alternative == block->GetCellCount() - 1 ? 3 : 2;
}

// ---- questions of the generator ---------------------------------------------------------------

bool OCell::HasStoryScene() {
  OSceneAbstract* scene = GetLinkedScene();
  if (!scene) return false;
  if (scene->IsInstanceOf(kOStorySceneClassId)) return true;
  auto* main = dynamic_cast<OScene*>(scene);
  return main && main->HasStoryScenes();
}

bool OCell::IsInterleaved() { return HasStoryScene() || IsInCellBlock(); }

bool OCell::IsInSeamlessAngleBlock() {
  auto* block = dynamic_cast<OCellBlock*>(GetParentAction());
  return block && block->IsSeamlessAngleBlock();
}

bool OCell::HasCellCommand() { return GetCellCommand() != 0; }
bool OCell::HasStillTime() { return GetCellStillTime() != 0; }

bool OCell::IsDualSceneCell() { return ::IsDualScene(GetDomainKind(), GetVideoSpace(), GetLinkedScene()); }

int16_t OCell::CountMenus() { return int16_t(dmCount(GetMenuList())); }

ooObj* OCell::GetFirstMenu() {
  ooObj* first = dmAt(GetMenuList(), 0);
  return first ? ooObjectHolder::Hold(first) : nullptr;
}

// ---- the join to the previous unit -----------------------------------------------------------------

int32_t OCell::GetConnectionClass() {
  OCellAbstract* previous = GetPreviousUnit();
  if (!previous) return kJoinWithoutPrevious;
  return ::GetCellConnectionClass(GetLinkedScene(), previous, GetDomainKind(), GetVideoSpace(), false,
                                  kMessageTargetDefault);
}

bool OCell::IsAdjacentToPreviousUnit() {
  return ::AreScenesLogicallyAdjacent(GetLinkedScene(), SceneOf(GetPreviousUnit()), GetDomainKind(),
                                      GetVideoSpace(), false);
}

bool OCell::CanBeSeamless() { return ::CanCellBeSeamless(this); }

// The leading :: is needed: the plain name would find this member, which takes no arguments,
// instead of the free function.
int32_t OCell::GetAngleJoinKind() { return ::GetAngleJoinKind(GetLinkedScene(), SceneOf(GetPreviousUnit())); }

// A refused value falls back to 0, the default row. Where the join must be seamless both 1 and 2
// become 0, as the default already says "Seamlessly"; where it cannot be, 1 becomes 0 and 2 is
// kept.
int32_t OCell::ValidateSeamlessFlag(int32_t value) {
  const SeamlessRows rows = RowsOfClass(GetConnectionClass());
  if ((value == 1 && rows.refusesOne) || (value == 2 && rows.refusesTwo)) return 0;
  return value;
}

bool OCell::IsSeamless() {
  OCellAbstract* previous = GetPreviousUnit();
  OSceneAbstract* previousScene = SceneOf(previous);
  OSceneAbstract* scene = GetLinkedScene();
  if (!previousScene || !scene) return false;
  // These conditions come before the flag and the angle join kind, so neither can make a join
  // seamless that fails one of them.
  if (!IsAdjacentToPreviousUnit() || !CanBeSeamless() || IsDualSceneCell()) return false;
  const int32_t join = GetAngleJoinKind();
  // Angle join kinds 1 and 2 are seamless whatever the flag says; the flag decides only for the
  // other kinds.
  if (join == 1 || join == 2) return true;
  switch (GetSeamlessFlag()) {
    case 0:
      // The default follows the track: a join inside one track is seamless, a join between two
      // tracks is not.
      return scene->GetTrack() == previousScene->GetTrack();
    case 1:
      // A stored "Seamlessly" that the join no longer allows (a flag set
      // without the check, or kept from before the neighbours changed)
      // does not make it seamless.
      return GetConnectionClass() != kJoinCannotBeSeamless;
    default:
      return false;
  }
}

// The flag describes a join, so the tracks on both sides of it lose their multiplexed mark, not
// just this cell's own.
void OCell::OnSeamlessFlagChanged() {
  MarkNotMultiplexed(GetTrack());
  if (OCellAbstract* previous = GetPreviousUnit()) MarkNotMultiplexed(previous->GetTrack());
}

void OCell::OnCellCommandChanged() {
  NotifyNextCellSeamless();
  if (GetCellCommand() == 0) return;
  // A previous unit with a cell command cannot be joined seamlessly.
  OCellAbstract* next = GetNextUnit();
  // Only an explicit 1 is taken back to the default; a stored 0 or 2 does not ask for a seamless
  // join and stays. Removing a command, handled by the return above, leaves the next unit's flag
  // as it is.
  if (next && next->GetSeamlessFlag() == 1) next->SetSeamlessFlag(0, true);
}

void OCell::AddEnum(CPropertyEntry* entry) {
  if (!entry || entry->GetTag() != kOCellSeamlessFlagId) {
    OCellAbstract::AddEnum(entry);
    return;
  }
  const SeamlessRows rows = RowsOfClass(GetConnectionClass());
  if (!rows.zero) return;
  entry->AddEnum(0, rows.zero);
  if (rows.seamlessly) entry->AddEnum(1, u"Seamlessly");
  if (rows.notSeamlessly) entry->AddEnum(2, u"Not Seamlessly");
}

// ---- removal with the scene ---------------------------------------------------------------------

void OCell::OnDependencyTrashed(ooObj* object) {
  if (!object) return;
  if (object->IsInstanceOf(kOAngleSceneClassId)) {
    auto* block = dynamic_cast<OCellBlock*>(GetParentAction());
    if (!block) return;
    block->GetCellList()->Remove(this, true);
    // The count is read after this cell has left. A block of a main cell and one angle drops from
    // 2 to 1 and is dissolved; with two angles it drops to 2 and stays.
    OCell* remaining = block->GetCellCount() == 1 ? block->GetFirstCell() : nullptr;
    OSceneAbstract* scene = SceneOf(remaining);
    if (!scene || !scene->IsInstanceOf(kOSceneClassId)) return;
    // The block of one main-scene cell gives way to that cell.
    auto* program = dynamic_cast<OProgram*>(block->GetParentAction());
    if (!program) return;
    // The swizzler spans the moment between Remove and InsertAt, when the cell is in neither list.
    TZuzSwizzler<ooObj> keep(remaining);
    // The place is taken while the block is still a child of the program. With the block at index
    // 2, the cell goes in at 2, the block moves to 3 and is then removed, so the order of the
    // units is kept.
    const int32_t place = program->IndexOfChild(block);
    block->GetCellList()->Remove(remaining, false);
    program->GetCellList()->InsertAt(remaining, place, false);
    program->RemoveChild(block, true);
    return;
  }
  if (object->IsInstanceOf(kOSceneClassId)) {
    OAction* program = GetProgram();
    if (!program) return;
    OAction* unit = IsInCellBlock() ? GetParentAction() : this;
    program->RemoveChild(unit, true);
  }
}

// ---- blocks ---------------------------------------------------------------------------------------

bool OCellBlock::IsSeamlessAngleBlock() {
  // The first cell's scene speaks for the whole block: angle type 0 means seamless. An empty block
  // or a first cell without scene gives false.
  OCell* first = GetFirstCell();
  OSceneAbstract* scene = first ? first->GetLinkedScene() : nullptr;
  return scene && scene->GetAngleType() == 0;
}
