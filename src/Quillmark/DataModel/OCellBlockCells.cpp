// A cell block's cells: added, moved, never removed one by one; made for
// a scene and its angle scenes; the Cell List carried in script text but
// hidden with the cell attributes the block does not use.
#include "OCell.h"
#include "OPGC.h"
#include "OScene.h"
#include "dmListReads.h"
#include "dmNamedAfter.h"

#include "ooIterator.h"
#include "ooList.h"

#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include "MessageAction.h"
#include "ZuzSwizzler.h"

#include <memory>

namespace {

constexpr const char16_t* kCannotDeleteBlockCell = u"Cannot delete a cell in the cellblock.";

// The block's own rows that only its cells use.
constexpr uint32_t kHiddenBlockRows[] = {
    kOCellBlockCellListId,         kOCellLinkedSceneId, kOCellMenuListId,  kOCellSeamlessFlagId,
    kOCellAccessRestrictionFlagId, kOCellTypeId,        kOCellStillTimeId, kOCellCommandId,
};

}  // namespace

bool OCellBlock::AddCell(OCell* cell) {
  // A new cell may be held only as the thread's held object.
  TZuzSwizzler<ooObj> keep(cell);
  ooOrderedList* cells = GetCellList();
  if (!cell || !cells) return false;
  auto* chain = dynamic_cast<OPGC*>(GetPGC());
  if (chain && !chain->AcceptsCells(1)) return false;
  cells->Add(cell, true);
  return true;
}

void OCellBlock::MoveChild(OAction* child, int32_t index) {
  ooOrderedList* cells = GetCellList();
  if (!cells) return;
  cells->SetListClassId(0);
  cells->MoveTo(child, index);
}

// Angle cells go with their angle scene or with the whole block.
bool OCellBlock::RemoveChild(ooObj*, bool) {
  CMessageAction::Error(this, kCannotDeleteBlockCell);
  return false;
}

// A refused link takes the new cell out again (into the trash): a dummy
// angle cell could otherwise only leave with the whole block.
OCell* OCellBlock::CreateCell(ooObj* scene, bool check) {
  auto* cell = dynamic_cast<OCell*>(dmCreateNamedAfter(kOCellClassId, scene, u"%s-cell"));
  if (!cell || !AddCell(cell)) return nullptr;
  if (!cell->SetLinkedScene(dynamic_cast<OSceneAbstract*>(scene), check)) {
    GetCellList()->Remove(cell, true);
    return nullptr;
  }
  cell->Notify(int32_t(kOCellSeamlessFlagId), 0, 0);
  return cell;
}

bool OCellBlock::CreateAngleCells(ooObj* scene, bool check) {
  if (!CreateCell(scene, check)) return false;
  auto* main = dynamic_cast<OScene*>(scene);
  ooOrderedList* angles = main ? main->GetAngleSceneList() : nullptr;
  std::unique_ptr<ooIterator> walk(dmIterate(angles, nullptr, true, -1));
  for (ooObj* angle = ooIterator::SafeCurrent(walk.get()); angle; angle = ooIterator::SafeNext(walk.get()))
    if (!CreateCell(angle, check)) return false;
  return true;
}

void OCellBlock::AddPropertyEntry(CPropertyEntry* group) {
  OCellAbstract::AddPropertyEntry(group);
  if (group) group->AddEntry(GetCellList(), kOCellBlockCellListId, PropertyKind("list"), false);
}

bool OCellBlock::CanShow(CPropertyEntry* entry, uint32_t id) {
  for (const uint32_t hidden : kHiddenBlockRows)
    if (id == hidden) return false;
  return OCellAbstract::CanShow(entry, id);
}
