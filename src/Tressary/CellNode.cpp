// Cells and interleaved units: their chains, pack and field ranges, and the
// cell's presentation start and end taken from its VOBUs.
#include "CellNode.h"

#include <new>

#include "VobTree.h"
#include "VobuNode.h"

// Builds and tears down the chain of a cell's interleaved units and, below it, each unit's chain
// of VOBUs. Names, ids and the tree are looked up through the owner pointers, with 0 or null where
// a link is missing. A VOBU appended to a unit also enters the tree's own chain, so deleting a
// unit touches the tree too. The VOB and its tree must therefore still exist while a cell that
// holds units is deleted.
CellNode::~CellNode() { DeleteIlvus(); }

int CellNode::SetName(const char16_t* text) {
  name.reset();
  if (!text) return -1;
  name.reset(new (std::nothrow) MString(text));
  return name ? 0 : -1;
}

uint32_t CellNode::GetVobId() const { return vob ? vob->GetVobId() : 0; }
const char16_t* CellNode::GetVobName() const { return vob ? vob->GetName() : nullptr; }
VobTree* CellNode::GetTree() const { return vob ? vob->GetTree() : nullptr; }

int32_t CellNode::GetStartPtm() {
  if (start_ptm == 0 && first_ilvu && first_ilvu->GetFirstVobu())
    start_ptm = static_cast<int32_t>(first_ilvu->GetFirstVobu()->GetStartPtm());
  return start_ptm;
}

int32_t CellNode::GetEndPtm() {
  // 0 stands for "not known yet". Once a nonzero end is stored, VOBUs appended later no longer
  // change it, so ask after the cell is filled.
  if (end_ptm == 0 && last_ilvu && last_ilvu->GetLastVobu())
    end_ptm = static_cast<int32_t>(last_ilvu->GetLastVobu()->GetEndPtm());
  return end_ptm;
}

IlvuInfo* CellNode::AddIlvu(int32_t number) {
  // The default comes from the count, not from the last number: after a first unit numbered 5, the
  // next one added with 0 gets number 2.
  auto* ilvu = new (std::nothrow) IlvuInfo(this, number == 0 ? ilvu_count + 1 : number);
  if (ilvu) AppendIlvu(ilvu);
  return ilvu;
}

int CellNode::AppendIlvu(IlvuInfo* ilvu) {
  if (!ilvu) return -1;
  if (!first_ilvu) {
    first_ilvu = ilvu;
  } else {
    last_ilvu->SetNext(ilvu);
    ilvu->SetPrev(last_ilvu);
  }
  last_ilvu = ilvu;
  ++ilvu_count;
  return 0;
}

void CellNode::DeleteIlvus() {
  for (IlvuInfo* at = first_ilvu; at;) {
    IlvuInfo* after = at->GetNext();
    delete at;
    at = after;
  }
  first_ilvu = last_ilvu = nullptr;
  // With the count back at 0, default numbering starts again at 1.
  ilvu_count = 0;
}

IlvuInfo::~IlvuInfo() {
  // A VOBU leaving the tree must not stay in the root's multiplex chain:
  // the chain is forgotten when the first of its nodes is deleted.
  VobTree* tree = cell ? cell->GetTree() : nullptr;
  if (tree && first_vobu) tree->ClearVobus();
  for (VobuNode* at = first_vobu; at;) {
    // The link is part of the node, so it is read before the node is deleted.
    VobuNode* after = at->GetNextInIlvu();
    delete at;
    at = after;
  }
  first_vobu = last_vobu = nullptr;
  vobu_count = 0;
}

VobNode* IlvuInfo::GetVob() const { return cell ? cell->GetVob() : nullptr; }
uint32_t IlvuInfo::GetVobId() const { return cell ? cell->GetVobId() : 0; }
int32_t IlvuInfo::GetCellId() const { return cell ? cell->GetCellId() : 0; }
const char16_t* IlvuInfo::GetCellName() const { return cell ? cell->GetName() : nullptr; }
const char16_t* IlvuInfo::GetVobName() const { return cell ? cell->GetVobName() : nullptr; }

VobuNode* IlvuInfo::AddVobu(int32_t number) {
  const uint32_t n = static_cast<uint32_t>(number == 0 ? vobu_count + 1 : number);
  auto* vobu = new (std::nothrow) VobuNode(this, n, GetVobId(), static_cast<uint32_t>(GetCellId()));
  if (!vobu) return nullptr;
  if (AppendVobu(vobu) != 0) {
    delete vobu;
    return nullptr;
  }
  return vobu;
}

int IlvuInfo::AppendVobu(VobuNode* vobu) {
  if (!vobu) return -1;
  if (!first_vobu) {
    first_vobu = vobu;
  } else {
    last_vobu->SetNextInIlvu(vobu);
    vobu->SetPrevInIlvu(last_vobu);
  }
  last_vobu = vobu;
  ++vobu_count;
  // Without a cell or a tree the VOBU is chained in this unit alone, and the result is still 0.
  if (VobTree* tree = cell ? cell->GetTree() : nullptr) tree->AppendVobu(vobu);
  return 0;
}
