// IlvInfoTree: see IlvInfoTree.h.
#include "IlvInfoTree.h"

#include <cstdio>
#include <new>

#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTrace.h"
#include "QuillmarkProfile.h"
#include "IlvResults.h"

namespace weftwise {

// ---- VOBU ----

int IlvVobuInfo::Init(const IlvVobuRow& row) {
  // The row's fields are stored before any check, so a VOBU whose probe fails below still carries
  // its number, sectors and ids.
  number = row.number;
  from = row.from;
  to = row.to;
  vobId = row.vobId;
  cellId = row.cellId;
  frame = row.frame;
  hli = static_cast<int8_t>(row.hli);
  streamNo = row.streamNo;
  // A row needs both a stream and an open mux stream behind it, because the SCR values and the
  // start time are read from the file itself, not from the row.
  if (!row.stream || !row.stream->GetMuxStream()) return kNoStream;
  inStream = row.stream->GetMuxStream();
  uint8_t pack[ilvpack::kPackSize];
  if (const int result = inStream->ReadSector(pack, from); result != 0) return result;
  // Only the low 32 bits of the SCR are kept.
  firstScr = static_cast<uint32_t>(ilvpack::ScrOf(pack));
  int kind = 0;
  int stream = 0;
  // Both conditions count: the pack must be classified without error and be a navigation pack, as
  // VobuSPtmOf below reads a field that only such a pack has.
  if (ilvpack::Classify(pack, kind, stream) != 0 || kind != ilvpack::kNavigation) {
    std::fprintf(stderr, "First pack in a VOBU is not NavPack at LBN# %d\n", static_cast<int>(from));
    return kMissing;
  }
  vobuSPtm = ilvpack::VobuSPtmOf(pack);
  // The same buffer is reused for the last pack, so everything needed from the navigation pack
  // must be taken before this read. For a VOBU of a single pack (from equal to to) the sector is
  // read twice and lastScr equals firstScr.
  if (const int result = inStream->ReadSector(pack, to); result != 0) return result;
  lastScr = static_cast<uint32_t>(ilvpack::ScrOf(pack));
  return 0;
}

// The downcast holds because IlvIlvuInfo::MakeInfoTree sets ilvu to itself; it gives null while
// the VOBU has no ILVU.
IlvIlvuInfo* IlvVobuInfo::GetIlvu() const { return static_cast<IlvIlvuInfo*>(ilvu); }

// ---- ILVU ----

int IlvIlvuInfo::GetCellType() const { return cell ? GetCell()->cellType : 1; }

IlvCellInfo* IlvIlvuInfo::GetCell() const { return static_cast<IlvCellInfo*>(cell); }

// Adds one VOBU at the end of the ILVU and threads it into the set's chain and the read order. The
// links are made before Init probes the file, so on a failed probe the VOBU stays in the tree,
// owned by this ILVU, while the sector range and streamNo keep their earlier values.
int IlvIlvuInfo::MakeInfoTree(const IlvVobuRow& row) {
  auto* vobu = new (std::nothrow) IlvVobuInfo();
  if (!vobu) {
    errorText = "(new_vobu in IlvIlvuInfo :: MakeInfoTree())";
    return kMemory;
  }
  // Taken before Append, which makes the new VOBU the last one.
  VobuInfo* before = vobus.last;
  vobus.Append(vobu);
  // Must precede AppendVobu, which compares the cells of neighbouring VOBUs through this pointer.
  vobu->ilvu = this;
  IlvCellInfo* owner = GetCell();
  IlvVobSetInfo* set = nullptr;
  // Climbs from cell to VOB to block to set. If a link on the way is missing, the VOBU is left out
  // of the set's chain but still joins the ILVU and the read order.
  if (owner && owner->vob && owner->vob->block) set = static_cast<IlvVobSetInfo*>(owner->vob->block->vobSet);
  if (set) set->AppendVobu(vobu);
  if (before) {
    before->readNext = vobu;
    vobu->readPrev = before;
  }
  if (const int result = vobu->Init(row); result != 0) return result;
  // The VOBU is already appended, so a count of 1 means this row opened the ILVU.
  if (vobus.count == 1) firstSector = row.from;
  lastSector = row.to;
  streamNo = row.streamNo;
  return 0;
}

// ---- cell ----

IlvVobInfo* IlvCellInfo::GetVob() const { return static_cast<IlvVobInfo*>(vob); }

IlvVobuInfo* IlvCellInfo::FirstVobu() const {
  // ILVUs without VOBUs are skipped, so the result is null only when no ILVU of the cell has one.
  for (IlvuInfo* unit = ilvus.first; unit; unit = unit->next)
    if (unit->vobus.first) return static_cast<IlvVobuInfo*>(unit->vobus.first);
  return nullptr;
}

IlvVobuInfo* IlvCellInfo::LastVobu() const {
  for (IlvuInfo* unit = ilvus.last; unit; unit = unit->prev)
    if (unit->vobus.last) return static_cast<IlvVobuInfo*>(unit->vobus.last);
  return nullptr;
}

// Puts every row of the cell into one ILVU, made with the first row; no ILVU boundaries are
// decided here.
int IlvCellInfo::MakeInfoTree(const IlvVobuRow& row) {
  bool newIlvu = false;
  if (!curIlvu) {
    auto* unit = new (std::nothrow) IlvIlvuInfo();
    if (!unit) {
      errorText = "(new_ilvu in IlvCellInfo :: MakeInfoTree())";
      return kMemory;
    }
    unit->id = ilvus.count + 1;
    ilvus.Append(unit);
    // The parent must be set before the row goes down, since the ILVU reaches the VOB set through
    // its cell.
    unit->cell = this;
    curIlvu = unit;
    newIlvu = true;
  }
  // The counters and fields below change only after the row went in, so a failed row is not
  // counted in numOfVobu.
  if (const int result = curIlvu->MakeInfoTree(row); result != 0) return result;
  ++numOfVobu;
  // The first row with a scene name decides it; later names are ignored.
  if (sceneName.empty()) sceneName = row.scene;
  ilvType = row.type;
  // Type 1 gives a contiguous cell and types 2 to 5 an interleaved one. Any other type, such as 7,
  // is traced without failing: cellType keeps its previous value while ilvType holds the 7.
  if (row.type == 1)
    cellType = 1;
  else if (row.type >= 2 && row.type <= 5)
    cellType = 2;
  else
    IlvTrace("info_tree", "m_ilv_type is wrong(%d)\n", row.type);
  // Rows are expected in rising sector order: the first sets the start of the range and each later
  // one moves its end.
  if (newIlvu) firstSector = row.from;
  lastSector = row.to;
  streamNo = row.streamNo;
  stream = row.stream;
  return 0;
}

// ---- VOB ----

IlvBlockInfo* IlvVobInfo::GetBlock() const { return static_cast<IlvBlockInfo*>(block); }

int IlvVobInfo::MakeInfoTree(const IlvVobuRow& row) {
  IlvCellInfo* cell = nullptr;
  IlvCellInfo* earlier = nullptr;
  // Relies on cell ids counting up from 1 within the VOB. With two cells present, a row for cell 2
  // is looked up, while one for cell 3 is above the count and creates a cell. An id within the
  // count that no cell has ends in kMissing.
  if (curCell && row.cellId <= cells.count) {
    for (CellInfo* c = cells.first; c; c = c->next)
      if (c->id == row.cellId) cell = static_cast<IlvCellInfo*>(c);
    if (!cell) {
      IlvTrace("info_tree", "cell_id=%d is not found\n", row.cellId);
      return kMissing;
    }
  } else {
    cell = new (std::nothrow) IlvCellInfo();
    if (!cell) return kMemory;
    // Remembered before Append, and left null for an existing cell or the VOB's first one, so the
    // joining step at the end runs only when a further cell was added.
    earlier = static_cast<IlvCellInfo*>(cells.last);
    cell->id = row.cellId;
    cells.Append(cell);
    cell->vob = this;
    curCell = cell;
  }
  // The flag rather than an empty name marks the first row, so an empty data name from that row
  // also sticks.
  if (!dataNameSet) {
    dataName = row.data;
    dataNameSet = true;
  }
  if (const int result = cell->MakeInfoTree(row); result != 0) return result;
  // The ILVU links the read order only among its own VOBUs, so the seam between two cells is
  // closed here, once the new cell has its first VOBU. VOBs are not joined to each other.
  if (earlier) {
    VobuInfo* last = earlier->LastVobu();
    VobuInfo* first = cell->FirstVobu();
    if (last && first) {
      last->readNext = first;
      first->readPrev = last;
    }
  }
  return 0;
}

// ---- block ----

IlvBlockInfo::IlvBlockInfo() {
  // Writing the value back gives the profile an explicit entry even when the default of 4 was
  // used.
  maxNumVobuInIlvu = CQuillmarkProfile::GetProfileIntW(u"Interleave", u"MaxNumVobuInIlvu", 4);
  CQuillmarkProfile::WriteProfileInt(u"Interleave", u"MaxNumVobuInIlvu", maxNumVobuInIlvu);
}

IlvVobSetInfo* IlvBlockInfo::GetVobSet() const { return static_cast<IlvVobSetInfo*>(vobSet); }

int IlvBlockInfo::MakeInfoTree(const IlvVobuRow& row) {
  IlvVobInfo* vob = nullptr;
  // VOBs are matched by id alone, so unlike cell ids these may arrive in any order, and a row can
  // return to an earlier VOB.
  if (curVob)
    for (VobInfo* v = vobs.first; v; v = v->next)
      if (v->id == row.vobId) vob = static_cast<IlvVobInfo*>(v);
  if (!vob) {
    vob = new (std::nothrow) IlvVobInfo();
    if (!vob) {
      errorText = "(new_vob in IlvBlockInfo :: MakeInfoTree())";
      return kMemory;
    }
    vob->id = row.vobId;
    vob->streamNo = row.streamNo;
    vobs.Append(vob);
    vob->block = this;
    if (vobSet) ++vobSet->numVobAdded;
    curVob = vob;
  }
  if (const int result = vob->MakeInfoTree(row); result != 0) {
    IlvTrace("info_tree", "VOB->MakeInfoTree() is failed\n");
    return result;
  }
  return 0;
}

// ---- VOB set ----

void VobSetInfo::AppendVobu(VobuInfo* vobu) {
  // Cell links are made only between direct neighbours. If VOBUs arrive as A1, A2, B1, A3, with A
  // and B as cells, A1 and A2 are linked but A3 gets no cellPrev.
  vobu->setPrev = lastVobu;
  vobu->setNext = nullptr;
  vobu->cellPrev = vobu->cellNext = nullptr;
  if (lastVobu) {
    lastVobu->setNext = vobu;
    if (lastVobu->ilvu && vobu->ilvu && lastVobu->ilvu->cell == vobu->ilvu->cell) {
      lastVobu->cellNext = vobu;
      vobu->cellPrev = lastVobu;
    }
  } else {
    firstVobu = vobu;
  }
  lastVobu = vobu;
  ++vobuCount;
}

// The VOBU must be in the chain, since the count drops in any case. It is not deleted, and its
// ILVU chain and read order stay as they are.
void VobSetInfo::UnlinkVobu(VobuInfo* vobu) {
  if (vobu->setPrev)
    vobu->setPrev->setNext = vobu->setNext;
  else if (firstVobu == vobu)
    firstVobu = vobu->setNext;
  if (vobu->setNext)
    vobu->setNext->setPrev = vobu->setPrev;
  else if (lastVobu == vobu)
    lastVobu = vobu->setPrev;
  if (vobu->cellPrev) vobu->cellPrev->cellNext = vobu->cellNext;
  if (vobu->cellNext) vobu->cellNext->cellPrev = vobu->cellPrev;
  vobu->setPrev = vobu->setNext = vobu->cellPrev = vobu->cellNext = nullptr;
  --vobuCount;
}

// The new block becomes the target of all following rows, so a caller starts another block by
// calling this between rows.
IlvBlockInfo* IlvVobSetInfo::CreateBlock() {
  auto* block = new (std::nothrow) IlvBlockInfo();
  if (!block) return nullptr;
  block->id = blocks.count + 1;
  blocks.Append(block);
  block->vobSet = this;
  curBlock = block;
  return block;
}

int IlvVobSetInfo::MakeInfoTree(const IlvVobuRow& row) {
  // Only the first row creates a block by itself; after that curBlock is set by CreateBlock.
  if (!blocks.first && !CreateBlock()) return kMemory;
  return curBlock->MakeInfoTree(row);
}

namespace {

// Reports neighbours that do not point back at the node and repairs nothing. The ends of a chain
// pass, as a null neighbour is not checked. Addresses are cut to 32 bits for the trace.
template <class T>
void CheckLinks(const T* node) {
  if (node->prev && node->prev->next != node)
    IlvTrace("info_tree", "     XXX prev(%x)->next(%x) isn't this(%x)\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node->prev)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node->prev->next)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node)));
  if (node->next && node->next->prev != node)
    IlvTrace("info_tree", "     XXX next(%x)->prev(%x) isn't this(%x)\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node->next)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node->next->prev)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(node)));
}

}  // namespace

// Walks from blocks down to ILVUs and checks the sibling links at each level. VOBs get only the
// link check, and single VOBUs are not visited.
void IlvVobSetInfo::Dump() const {
  for (const BlockInfo* b = blocks.first; b; b = b->next) {
    const auto* block = static_cast<const IlvBlockInfo*>(b);
    IlvTrace("info_tree", "    ---  BLOCK START  ---\n");
    CheckLinks(b);
    IlvTrace("info_tree", "    block_id=%d  num_of_vob=%d  m_block_type=%d\n", block->id, block->vobs.count,
             block->m_block_type);
    for (const VobInfo* v = b->vobs.first; v; v = v->next) {
      CheckLinks(v);
      for (const CellInfo* c = v->cells.first; c; c = c->next) {
        const auto* cell = static_cast<const IlvCellInfo*>(c);
        IlvTrace("info_tree", "        ---  CELL START  --- (0x%08x)\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(c)));
        CheckLinks(c);
        IlvTrace("info_tree",
                 "        cell_id=%d  num_of_ilvu=%d  num_of_vobu=%d  cell_type=%d  ilv_type=%d\n", cell->id,
                 cell->ilvus.count, cell->numOfVobu, cell->cellType, cell->ilvType);
        IlvTrace("info_tree", "        scene_name=%s  first_sector_no=%d  last_sector_no=%d\n",
                 cell->sceneName.c_str(), static_cast<int>(cell->firstSector),
                 static_cast<int>(cell->lastSector));
        for (const IlvuInfo* u = c->ilvus.first; u; u = u->next) {
          IlvTrace("info_tree", "          ---  ILVU START  ---\n");
          CheckLinks(u);
          IlvTrace("info_tree",
                   "         ilvu_id=%d  num_of_vobu=%d  first_sector_no=%d  last_sector_no=%d\n", u->id,
                   u->vobus.count, static_cast<int>(u->firstSector), static_cast<int>(u->lastSector));
          IlvTrace("info_tree", "          ---  ILVU END  ---\n");
        }
        IlvTrace("info_tree", "        ---  CELL END  ---\n");
      }
    }
    IlvTrace("info_tree", "    ---  BLOCK END  ---\n");
  }
}

}  // namespace weftwise
