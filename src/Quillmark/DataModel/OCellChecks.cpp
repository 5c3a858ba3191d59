// The checks of cells and cell blocks before a build: an illegal Seamless
// Flag, a cell without scene, a cell command number beyond the chain's
// list, a join the DVD rules forbid, and the angle blocks that may not
// follow a still menu cell or an angle block of the other kind. Every
// check reports to the page it is given, changes nothing and runs all of
// its rules.
#include "OCell.h"

#include "OMenu.h"
#include "OPGC.h"
#include "OScene.h"
#include "dmListReads.h"
#include "dmSceneJoins.h"

#include "MessageAction.h"
#include "ooList.h"

#include "MString.h"

// ---- cells and blocks alike -------------------------------------------------------------------------

bool OCellAbstract::CheckValidity(message_action_t target) {
  // Both results are taken into locals before they are joined, so a failing base check does not
  // short-circuit the cell's own and one run reports every fault.
  const bool base = OAction::CheckValidity(target);
  const bool cell = CheckCell(target);
  return base && cell;
}

bool OCellAbstract::CheckCell(message_action_t target) { return CheckSeamlessFlag(target); }

bool OCellAbstract::CheckSeamlessFlag(message_action_t target) {
  // Only 3 is refused. The property sheet offers 0, 1 and 2, but an import sets the flag with the
  // setter's check argument off, so this test does not lean on the setter.
  if (mSeamlessFlag != 3) return true;
  MString text;
  // The cell may stand outside a chain, where GetPGC, GetDomain and GetVideoSpace give null, so
  // the parents' names go through dmNameOrEmpty.
  text.Format(u"The Seamless Flag of Cell<%s> is Illegal.(PGC<%s>, Domain<%s>, VideoSpace<%s>)",
              dmNameOf(this), dmNameOrEmpty(GetPGC()), dmNameOrEmpty(GetDomain()),
              dmNameOrEmpty(GetVideoSpace()));
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

bool OCellAbstract::CheckChildren(message_action_t target) {
  bool valid = OAction::CheckChildren(target);
  // The call stands left of && so that it runs even when valid is already false; with the operands
  // swapped, an earlier fault would hide this report. The loops below keep the same order.
  valid = CheckHasScene(target) && valid;
  // Cells can share one menu list, so a shared menu is checked again for each cell that links it.
  ooOrderedList* menus = GetMenuList();
  for (int32_t i = 0, count = dmCount(menus); i < count; ++i)
    if (auto* menu = dmAt<OMenu>(menus, i)) valid = menu->CheckTree(target) && valid;
  return valid;
}

bool OCellAbstract::CheckHasScene(message_action_t target) {
  if (GetLinkedScene()) return true;
  MString text;
  text.Format(u"'%s' does not have a scene. (Dummy Cell)", GetQualifiedName(true));
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// ---- cells ------------------------------------------------------------------------------------------

bool OCell::CheckValidity(message_action_t target) {
  const bool base = OCellAbstract::CheckValidity(target);
  const bool number = CheckCommandNumber(target);
  const bool connection = CheckConnection(target);
  return base && number && connection;
}

bool OCell::CheckChildren(message_action_t target) {
  const bool base = OCellAbstract::CheckChildren(target);
  const bool afterStill = CheckAngleAfterStill(target);
  const bool mix = CheckAngleSeamlessMix(target);
  return base && afterStill && mix;
}

bool OCell::CheckCommandNumber(message_action_t target) {
  // The number is measured against the list of the enclosing chain; a cell outside an OPGC has no
  // list to exceed and passes.
  auto* chain = dynamic_cast<OPGC*>(FindParentOfClass(kOPGCClassId));
  if (!chain) return true;
  const int32_t count = chain->GetCellCommandCount();
  // Numbers count from 1 and 0 means no command, so the count itself is still legal: with three
  // commands, 3 passes and 4 is reported.
  if (GetCellCommand() <= count) return true;
  MString text;
  text.Format(u"Cell ( %s ) has command number%d but maximum number of cell command is %d",
              GetQualifiedName(true), int32_t(GetCellCommand()), count);
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// The join's own reasons are reported while its class is found.
bool OCell::CheckConnection(message_action_t target) {
  // A cell with no unit before it has no join to judge and passes.
  OCellAbstract* previous = GetPreviousUnit();
  if (!previous) return true;
  const int32_t join =
      ::GetCellConnectionClass(GetLinkedScene(), previous, GetDomainKind(), GetVideoSpace(), false, target);
  // Every class except kJoinIllegal passes here, whether the join is seamless or not.
  if (join != kJoinIllegal) return true;
  MString text;
  text.Format(u"Cell(%s) has Illegal connection", GetQualifiedName(true));
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// Fails only when this cell is in a block and the unit before it is a single cell outside any
// block whose scene lies on a menu-like track.
bool OCell::CheckAngleAfterStill(message_action_t target) {
  if (!IsInCellBlock()) return true;
  auto* previous = dynamic_cast<OCell*>(GetPreviousUnit());
  OSceneAbstract* scene = previous ? previous->GetLinkedScene() : nullptr;
  // scene is also null when previous is, so testing it first is what makes the previous-> call
  // after it valid.
  if (!scene || previous->IsInCellBlock() || !IsOnMenuLikeTrack(scene)) return true;
  MString text;
  text.Format(u"Menu(Still,Slide Show) Cell<%s> and Angle Cell<%s> can't be allocated in continuous.",
              previous->GetQualifiedName(true), GetQualifiedName(true));
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// Compares two angle cells, so it passes unless both this cell and the one before it are in
// blocks.
bool OCell::CheckAngleSeamlessMix(message_action_t target) {
  if (!IsInCellBlock()) return true;
  auto* previous = dynamic_cast<OCell*>(GetPreviousUnit());
  if (!previous || !previous->IsInCellBlock()) return true;
  const bool previousSeamless = previous->IsInSeamlessAngleBlock();
  const bool seamless = IsInSeamlessAngleBlock();
  if (previousSeamless == seamless) return true;
  MString text;
  // Both texts name the earlier cell first, so the format is chosen by the earlier cell's kind: a
  // seamless one before a non-seamless one takes the first text.
  text.Format(
      previousSeamless
          ? u"Seamless Angle Cell<%s> and Non-Seamless Angle Cell<%s> can't be allocated in continuous."
          : u"Non-Seamless Angle Cell<%s> and Seamless Angle Cell<%s> can't be allocated in continuous.",
      previous->GetQualifiedName(true), GetQualifiedName(true));
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// ---- cell blocks ------------------------------------------------------------------------------------

// A block stands for its cells: only they play scenes.
bool OCellBlock::CheckHasScene(message_action_t) { return true; }

bool OCellBlock::CheckValidity(message_action_t target) {
  // The base call judges the block's own flag; the loop then validates the cells one by one, since
  // the block's result must cover them too.
  bool valid = OCellAbstract::CheckValidity(target);
  ooOrderedList* cells = GetCellList();
  for (int32_t i = 0, count = dmCount(cells); i < count; ++i)
    if (auto* cell = dmAt<OCell>(cells, i)) valid = cell->Validate(target) && valid;
  return valid;
}

bool OCellBlock::CheckTree(message_action_t target) {
  bool valid = OCellAbstract::CheckTree(target);
  // The cell part of CheckChildren walks only the menu list, so the block's cells get their own
  // CheckTree here.
  ooOrderedList* cells = GetCellList();
  for (int32_t i = 0, count = dmCount(cells); i < count; ++i)
    if (auto* cell = dmAt<OCell>(cells, i)) valid = cell->CheckTree(target) && valid;
  return valid;
}

// The angle rules stay out of the block's check: OCell::CheckChildren judges them from the single
// cell.
bool OCellBlock::CheckChildren(message_action_t target) { return OCellAbstract::CheckChildren(target); }
