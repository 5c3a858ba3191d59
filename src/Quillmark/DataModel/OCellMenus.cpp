// The menus of a cell: one per highlight play of the scene it plays,
// shared with the other cells of the same domain kind and video space that
// play the same highlights; made, realigned after a restore, and let go
// when the cell is removed.
#include "OCell.h"

#include "ODomain.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"
#include "OVideoSpace.h"
#include "dmListReads.h"

#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MString.h"
#include "ZuzSwizzler.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using HeldObjects = std::vector<TZuzSwizzler<ooObj>>;

// The highlight plays within the scene's span, in time order.
HeldObjects HighlightPlaysOf(OSceneAbstract* scene) {
  HeldObjects plays;
  if (!scene) return plays;
  ooKey* low = nullptr;
  ooKey* high = nullptr;
  std::unique_ptr<ooKey> range(scene->MakeHighlightRangeKey(low, high));
  // The bounds are owned here as well, and are taken over before the test of range so that the
  // early return frees them too.
  std::unique_ptr<ooKey> keepLow(low), keepHigh(high);
  if (!range) return plays;
  // Declared after the keys, the iterator is destroyed before them and never outlives the range it
  // walks.
  std::unique_ptr<ooIterator> walk(scene->NewHighlightPlayIterator(range.get()));
  for (ooObj* play = ooIterator::SafeCurrent(walk.get()); play; play = ooIterator::SafeNext(walk.get()))
    plays.emplace_back(play);
  return plays;
}

// Whether a cell other than `self` under the entry plays `track`.
bool OtherCellPlays(ooObj* entry, OCellAbstract* self, ooObj* track) {
  // Tracks are compared by identity. The cell itself never counts, so the answer tells whether the
  // track would still be played without it.
  if (auto* cell = dynamic_cast<OCell*>(entry)) return cell != self && cell->GetTrack() == track;
  auto* block = dynamic_cast<OCellBlock*>(entry);
  if (!block) return false;
  ooOrderedList* cells = block->GetCellList();
  // A block is searched by calling this function on each of its cells.
  for (int32_t i = 0, count = dmCount(cells); i < count; ++i)
    if (OtherCellPlays(dmAt(cells, i), self, track)) return true;
  return false;
}

// Goes down from chains to programs to their cells and stops at the first match. A chain block is
// searched through its own list in the same way, at whatever depth it lies.
bool ChainsPlay(ooOrderedList* chains, OCellAbstract* self, ooObj* track) {
  for (int32_t i = 0, count = dmCount(chains); i < count; ++i) {
    ooObj* entry = dmAt(chains, i);
    if (auto* block = dynamic_cast<OPGCBlock*>(entry)) {
      if (ChainsPlay(block->GetPGCList(), self, track)) return true;
      continue;
    }
    auto* chain = dynamic_cast<OPGC*>(entry);
    ooOrderedList* programs = chain ? chain->GetProgramList() : nullptr;
    for (int32_t p = 0, programCount = dmCount(programs); p < programCount; ++p) {
      auto* program = dmAt<OProgram>(programs, p);
      ooOrderedList* cells = program ? program->GetCellList() : nullptr;
      for (int32_t c = 0, cellCount = dmCount(cells); c < cellCount; ++c)
        if (OtherCellPlays(dmAt(cells, c), self, track)) return true;
    }
  }
  return false;
}

bool DomainsPlay(ooIterator* domains, OCellAbstract* self, ooObj* track) {
  // Takes ownership of the iterator passed in, so callers hand over a fresh one and must not
  // delete it; it is freed on each return.
  std::unique_ptr<ooIterator> walk(domains);
  for (ooObj* o = ooIterator::SafeCurrent(walk.get()); o; o = ooIterator::SafeNext(walk.get()))
    if (auto* domain = dynamic_cast<ODomain*>(o); domain && ChainsPlay(domain->GetPGCList(), self, track))
      return true;
  return false;
}

}  // namespace

// Looks among the objects that depend on the highlight play for a menu of the given domain kind
// and video space. This is how a cell finds a menu that another cell has already made.
OMenu* FindMenuOfHighlight(ooObj* highlightPlay, int32_t kind, OAction* videoSpace) {
  if (!highlightPlay) return nullptr;
  std::unique_ptr<ooIterator> walk(highlightPlay->NewDependentsIterator(0, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    auto* menu = dynamic_cast<OMenu*>(object);
    if (!menu || menu->GetDomainKind() != kind) continue;
    // In the VMG menu domain the kind alone settles the match; elsewhere the menu must also belong
    // to the same video space.
    if (kind == kDomainVMGMenu || menu->GetVideoSpace() == videoSpace) return menu;
  }
  return nullptr;
}

// ---- making and sharing menus ----------------------------------------------------------------

bool OCellAbstract::AddMenu(OMenu* menu) {
  ooOrderedList* list = GetOrCreateMenuList();
  if (!list || !menu) return false;
  list->Add(menu, true);
  return true;
}

OMenu* OCellAbstract::CreateMenu(ooObj* highlightPlay) {
  auto* highlight = dynamic_cast<OHighlightPlay*>(highlightPlay);
  auto* data = highlight ? dynamic_cast<OElement*>(highlight->GetSubPicData(1)) : nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOMenuClassId));
  auto* menu = dynamic_cast<OMenu*>(made.Get());
  if (!menu) return nullptr;
  MString name;
  // With sub-picture data named "Data" that has two dependents the menu becomes "Data_2_menu";
  // without data, a cell named "Cell" gives "Cell_menu".
  if (data)
    name.Format(u"%s_%d_menu", dmNameOf(data), int(data->GetDependentCount()));
  else
    name.Format(u"%s_menu", dmNameOf(this));
  menu->SetName(name.view(), true, false);
  AddMenu(menu);
  menu->SetLinkedHighlight(highlightPlay, true);
  // Returned with a hold of its own, since made lets go when the function ends; the caller has to
  // release it, as AdoptOrCreateMenus does with a temporary holder.
  return dynamic_cast<OMenu*>(ooObjectHolder::Hold(menu));
}

void OCellAbstract::AdoptOrCreateMenus(const std::vector<TZuzSwizzler<ooObj>>& plays, bool create) {
  const int32_t kind = GetDomainKind();
  OAction* space = GetVideoSpace();
  for (const auto& play : plays) {
    if (OMenu* present = FindMenuOfHighlight(play.Get(), kind, space)) {
      // One match is enough: the cell links the whole list the menu lies in, sharing all its
      // menus, so the remaining plays are not looked at.
      SetMenuList(present->GetOwnerList());
      return;
    }
    if (create) TZuzSwizzler<ooObj> made(CreateMenu(play.Get()));
  }
}

void OCellAbstract::MakeSceneMenus() { AdoptOrCreateMenus(HighlightPlaysOf(GetLinkedScene()), true); }

// Three cases: a cell without a list adopts or creates one, a cell whose list is the right one has
// its menus linked to the plays again, and a cell whose first play has its menu in another list
// gives up its own for that one.
void OCellAbstract::SyncMenus(bool create) {
  const HeldObjects plays = HighlightPlaysOf(GetLinkedScene());
  // A scene without highlight plays leaves the cell's menus as they are.
  if (plays.empty()) return;
  ooOrderedList* own = GetMenuList();
  if (!own) {
    AdoptOrCreateMenus(plays, create);
    int32_t column = 0;
    ArrangeChildren(column);
    return;
  }
  OMenu* shared = FindMenuOfHighlight(plays.front().Get(), GetDomainKind(), GetVideoSpace());
  // A menu of the cell's own list is no other cell's to adopt: the list
  // would go to the trash and come back.
  if (!shared || shared->GetOwnerList() == own) {
    // Menus and plays are paired by position up to the shorter of the two: with three menus and
    // two plays, the first two menus are linked and the third is left alone.
    for (int32_t i = 0, count = std::min(dmCount(own), int32_t(plays.size())); i < count; ++i)
      if (auto* menu = dmAt<OMenu>(own, i)) menu->SetLinkedHighlight(plays[size_t(i)].Get(), create);
    return;
  }
  // Holds the old list to the end, because SetMenuList below takes away the cell's link to it
  // while MoveToTrash still has to be called on it.
  TZuzSwizzler<ooObj> dropped(own);
  // The list is emptied and detached before it is replaced. The shared menu is not in it, as the
  // test above made sure, so its own list stays intact for the cell to take.
  own->RemoveAll();
  own->DropReferences();
  own->SetParent(nullptr);
  SetMenuList(shared->GetOwnerList());
  own->MoveToTrash();
}

// ---- the menus as children ----------------------------------------------------------------------

ooObj* OCellAbstract::CreateChild(int32_t classId) {
  // Menus are the only children a cell makes; any other class is refused before a list is created
  // for it.
  if (classId != kOMenuClassId) return nullptr;
  // A cell without Menu List gets one first.
  ooOrderedList* list = GetOrCreateMenuList();
  if (!list) return nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOMenuClassId));
  if (!made.Get()) return nullptr;
  list->Add(made.Get(), true);
  return ooObjectHolder::Hold(made.Get());
}

bool OCellAbstract::RemoveChild(ooObj* child, bool) {
  ooOrderedList* list = GetMenuList();
  return list && child && list->Remove(child, true);
}

void OCellAbstract::MoveChild(OAction* child, int32_t index) {
  ooOrderedList* list = GetMenuList();
  if (!list || !child) return;
  list->SetListClassId(0);
  list->MoveTo(child, index);
}

// ---- removal ------------------------------------------------------------------------------------

void OCellAbstract::DropReferences() {
  // Track and video space are reached through the linked scene and the parents, so they are read
  // before the base class drops its references.
  ooObj* track = GetTrack();
  auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
  if (track && space) {
    // Keeps the track alive while the video space lets go of it.
    TZuzSwizzler<ooObj> keep(track);
    const int32_t kind = GetDomainKind();
    auto* set = dynamic_cast<OVTS*>(space);
    if (kind == kDomainTitle) {
      // Title tracks are searched for in the titles only, and menu tracks below in the languages
      // only, so a menu cell playing the track does not keep it among the title tracks. The track
      // goes when no other cell plays it: of two cells sharing it, removing the first changes
      // nothing.
      if (set && !DomainsPlay(set->NewTitleIterator(nullptr, true, -1), this, track))
        set->RemoveTitleTrack(track);
    } else if (!DomainsPlay(space->NewLanguageIterator(nullptr, true, -1), this, track)) {
      space->RemoveMenuTrack(track);
    }
  }
  OAction::DropReferences();
}

void OCellAbstract::AfterRemove() {
  OAction::AfterRemove();
  ooOrderedList* list = GetMenuList();
  // A list that a cell still depends on is left in place, so removing one of several sharing cells
  // does not take the menus from the rest.
  if (!list || list->HasDependentOfClass(kOCellAbstractClassId)) return;
  // Without this hold, clearing the cell's link could release the list before it is moved to the
  // trash.
  TZuzSwizzler<ooObj> keep(list);
  SetMenuList(nullptr);
  list->MoveToTrash();
}

// ---- branch commands ----------------------------------------------------------------------------

bool OCell::HasMenuWithBranchCommand(bool withLinks, bool forcedOnly) {
  // One menu with a matching branch command is enough; both filters are passed on to the menus
  // unchanged.
  ooOrderedList* list = GetMenuList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (auto* menu = dmAt<OMenu>(list, i); menu && menu->HasBranchCommand(withLinks, forcedOnly)) return true;
  return false;
}
