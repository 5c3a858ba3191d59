// A program's cells by number (a cell block counts its cells, and its first
// cell stands for it where one cell is needed), its place (program chain,
// domain, video space, part of title) and its neighbours.
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTitle.h"
#include "dmListReads.h"

#include "ooList.h"

namespace {

// The entry's cell that stands for it: the cell itself, or a block's first.
OCell* StandInCell(OCellAbstract* entry) {
  if (auto* block = dynamic_cast<OCellBlock*>(entry)) return block->GetFirstCell();
  return dynamic_cast<OCell*>(entry);
}

// The program `offset` places from this one in its program chain.
OProgram* ProgramBeside(OProgram* program, int32_t offset) {
  auto* chain = dynamic_cast<OPGC*>(program->GetParentAction());
  const int32_t index = chain ? chain->IndexOfChild(program) : -1;
  return index >= 0 ? chain->GetProgramByNumber(index + 1 + offset) : nullptr;
}

}  // namespace

// ---- cells by number ---------------------------------------------------------------------------------

int32_t OProgram::GetCellCount() {
  int32_t cells = 0;
  ooList* entries = GetCellList();
  for (int32_t i = 0, count = dmCount(entries); i < count; ++i)
    if (auto* entry = dmAt<OCellAbstract>(entries, i)) cells += entry->GetCellCount();
  return cells;
}

OCell* OProgram::GetCellByNumber(int32_t n) {
  if (n < 1) return nullptr;
  int32_t before = 0;
  ooList* entries = GetCellList();
  for (int32_t i = 0, count = dmCount(entries); i < count; ++i) {
    auto* entry = dmAt<OCellAbstract>(entries, i);
    if (!entry) continue;
    const int32_t cells = entry->GetCellCount();
    if (n <= before + cells) {
      if (auto* block = dynamic_cast<OCellBlock*>(entry))
        return dmAt<OCell>(block->GetCellList(), n - before - 1);
      return dynamic_cast<OCell*>(entry);
    }
    before += cells;
  }
  return nullptr;
}

int32_t OProgram::GetFirstCellNumber() {
  auto* first = dynamic_cast<OCellAbstract*>(GetCellAbstract());
  return first ? first->GetCellNumber() : -1;
}

OCell* OProgram::GetFirstCell() { return StandInCell(dmAt<OCellAbstract>(GetCellList(), 0)); }

OCell* OProgram::GetLastCell() {
  ooList* entries = GetCellList();
  return StandInCell(dmAt<OCellAbstract>(entries, dmCount(entries) - 1));
}

// ---- place -------------------------------------------------------------------------------------------

OAction* OProgram::GetDomain() {
  auto* chain = dynamic_cast<OPGCAbstract*>(GetParentAction());
  return chain ? chain->GetDomain() : nullptr;
}

OAction* OProgram::GetVideoSpace() {
  OAction* domain = GetDomain();
  return domain ? domain->GetParentAction() : nullptr;
}

int32_t OProgram::GetDomainKind() {
  OAction* chain = GetParentAction();
  return chain ? chain->GetDomainKind() : kDomainNone;
}

int32_t OProgram::GetPTTNumber() {
  if (GetDomainKind() != kDomainTitle) return -1;
  auto* title = dynamic_cast<OTitle*>(GetDomain());
  return title ? title->GetPTTNumber(this) : 0;
}

// ---- neighbours --------------------------------------------------------------------------------------

OProgram* OProgram::GetPrevProgram() { return ProgramBeside(this, -1); }
OProgram* OProgram::GetNextProgram() { return ProgramBeside(this, 1); }

OCell* OProgram::GetCellBefore() {
  if (OCell* last = GetLastCell()) return last;
  OProgram* previous = GetPrevProgram();
  return previous ? previous->GetLastCell() : nullptr;
}

OCell* OProgram::GetCellAfter() {
  OProgram* next = GetNextProgram();
  return next ? next->GetFirstCell() : nullptr;
}
