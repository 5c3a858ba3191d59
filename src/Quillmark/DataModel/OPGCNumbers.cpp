// A program chain's numbers: its own number in the title set or domain,
// its place in a block of program chains, its parental mask, and its cells
// numbered from 1 over its programs (a cell block counting its cells).
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoSpace.h"
#include "dmListReads.h"

#include "ooList.h"

#include <algorithm>
#include <vector>

// ---- the program chain's number -----------------------------------------------------------------

namespace {

// The chain's 1-based place among the domain's numbered chains; 0 when
// it is none of them.
int32_t PlaceAmong(ODomain* domain, OPGC* chain) {
  const std::vector<OPGC*> chains = domain->GetNumberedPGCs();
  const auto found = std::find(chains.begin(), chains.end(), chain);
  return found == chains.end() ? 0 : int32_t(found - chains.begin()) + 1;
}

}  // namespace

// The number commands address the chain by: its place in the chain table
// the generator writes, where a block's chains count one by one. Title
// program chains are numbered across the titles of their title set, title
// after title; any other among its domain's chains.
int32_t OPGC::GetPGCNumber() {
  ODomain* domain = GetDomain();
  if (!domain) return GetIndexInParent() + 1;
  if (GetDomainKind() != kDomainTitle) return PlaceAmong(domain, this);
  auto* title = dynamic_cast<OTitle*>(domain);
  auto* titleSet = title ? dynamic_cast<OVTS*>(title->GetParentAction()) : nullptr;
  if (!titleSet) return -1;
  int32_t before = 0;
  ooList* titles = titleSet->GetTitleList();
  for (int32_t i = 0, count = dmCount(titles); i < count; ++i) {
    auto* other = dmAt<OTitle>(titles, i);
    if (other == title) return before + PlaceAmong(title, this);
    if (other) before += int32_t(other->GetNumberedPGCs().size());
  }
  return -1;
}

// ---- blocks ------------------------------------------------------------------------------------------

namespace {

OPGCBlock* BlockOf(OPGC* chain) {
  return dynamic_cast<OPGCBlock*>(chain->FindParentOfClass(kOPGCBlockClassId));
}

}  // namespace

bool OPGC::IsInPGCBlock() { return BlockOf(this) != nullptr; }

bool OPGC::IsFirstInBlock() {
  OPGCBlock* block = BlockOf(this);
  return block && block->GetChildAt(0) == this;
}

bool OPGC::IsLastInBlock() {
  OPGCBlock* block = BlockOf(this);
  return block && block->GetChildAt(block->GetChildCount() - 1) == this;
}

uint16_t OPGC::GetParentalMask() {
  if (IsInPGCBlock()) return 0;
  auto* space = dynamic_cast<OVideoSpace*>(FindParentOfClass(kOVideoSpaceClassId));
  return space ? space->GetParentalMask() : 0;
}

// ---- cells -------------------------------------------------------------------------------------------

int32_t OPGC::GetCellCount() {
  int32_t cells = 0;
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i)
    if (auto* program = dmAt<OProgram>(programs, i)) cells += program->GetCellCount();
  return cells;
}

OCellAbstract* OPGC::GetCellByNumber(int32_t n) {
  if (n < 1) return nullptr;
  int32_t before = 0;
  ooList* programs = GetProgramList();
  for (int32_t i = 0, count = dmCount(programs); i < count; ++i) {
    auto* program = dmAt<OProgram>(programs, i);
    if (!program) continue;
    const int32_t cells = program->GetCellCount();
    if (n <= before + cells) return program->GetCellByNumber(n - before);
    before += cells;
  }
  return nullptr;
}

OCell* OPGC::GetFirstCell() {
  OProgram* first = GetProgramByNumber(1);
  return first ? first->GetCellByNumber(1) : nullptr;
}

OAction* OPGC::GetProgram() { return GetProgramByNumber(1); }

OAction* OPGC::GetCellAbstract() {
  OProgram* first = GetProgramByNumber(1);
  return first ? first->GetCellAbstract() : nullptr;
}

bool OPGC::HasContent() {
  OCellAbstract* first = GetCellByNumber(1);
  return first && first->GetLinkedScene();
}
