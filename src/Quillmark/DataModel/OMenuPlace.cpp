// Where a menu stands: its cell is the first cell that refers to the Menu
// List holding it (cells may share one list); every place question is the
// cell's.
#include "OMenu.h"

#include "ODomain.h"
#include "OPGCAbstract.h"

#include "ooIterator.h"
#include "ooList.h"

#include <memory>

// Finds the cell a menu stands in and lets that cell answer for the menu's place. GetCell goes
// from the menu to the list that owns it and then through that list's dependents to the first
// cell. The other methods call it afresh each time and keep no result, so their answers follow a
// change of list or cell at once. A menu without an owning list or a cell gets null.
OCellAbstract* OMenu::GetCell() {
  ooOrderedList* list = GetOwnerList();
  if (!list) return nullptr;
  std::unique_ptr<ooIterator> walk(list->NewDependentsIterator(0, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (auto* cell = dynamic_cast<OCellAbstract*>(object)) return cell;
  return nullptr;
}

OPGCAbstract* OMenu::GetPGC() {
  OCellAbstract* cell = GetCell();
  return cell ? dynamic_cast<OPGCAbstract*>(cell->GetPGCAbstract()) : nullptr;
}

ODomain* OMenu::GetPGCDomain() {
  OPGCAbstract* chain = GetPGC();
  return chain ? chain->GetDomain() : nullptr;
}

OAction* OMenu::GetParentAction() { return GetCell(); }
OAction* OMenu::GetCellAbstract() { return GetCell(); }

OAction* OMenu::GetVideoSpace() {
  OCellAbstract* cell = GetCell();
  return cell ? cell->GetVideoSpace() : nullptr;
}

OAction* OMenu::GetDomain() {
  OCellAbstract* cell = GetCell();
  return cell ? cell->GetDomain() : nullptr;
}

OAction* OMenu::GetPGCAbstract() {
  OCellAbstract* cell = GetCell();
  return cell ? cell->GetPGCAbstract() : nullptr;
}

OAction* OMenu::GetProgram() {
  OCellAbstract* cell = GetCell();
  return cell ? cell->GetProgram() : nullptr;
}

// The kind is asked of the program chain, not of the cell, so a cell outside a chain gives
// kDomainNone just as a missing cell does.
int32_t OMenu::GetDomainKind() {
  OPGCAbstract* chain = GetPGC();
  return chain ? chain->GetDomainKind() : kDomainNone;
}
