// The VOB tree's root, VOB sets and VOBs: chains, ids, cached video times
// and the per-stream audio stop times and gaps.
#include "VobTree.h"

#include <new>

#include "CellNode.h"
#include "VobuNode.h"

namespace {

// Appends node to a first/last/count chain whose nodes link with
// SetPrev/SetNext.
template <typename Node>
void AppendToChain(Node*& first, Node*& last, int32_t& count, Node* node) {
  if (!first) {
    first = node;
  } else {
    last->SetNext(node);
    node->SetPrev(last);
  }
  last = node;
  ++count;
}

// Unlinks node from such a chain; false when it is not in it.
template <typename Node>
bool RemoveFromChain(Node*& first, Node*& last, int32_t& count, Node* node) {
  // The walk from the head proves membership before any link is touched, so a node of another
  // chain, or null, returns false and changes nothing.
  Node* at = first;
  while (at && at != node) at = at->GetNext();
  if (!node || !at) return false;
  // The node's own links are left as they were, since the callers delete it next. For a sole node
  // both neighbours are null, so first and last both become null.
  Node* before = node->GetPrev();
  Node* after = node->GetNext();
  if (before)
    before->SetNext(after);
  else
    first = after;
  if (after)
    after->SetPrev(before);
  else
    last = before;
  --count;
  return true;
}

// Deletes each node of a chain, reading its successor before the delete, and leaves the chain
// empty and ready for reuse.
template <typename Node>
void DeleteChain(Node*& first, Node*& last, int32_t& count) {
  for (Node* at = first; at;) {
    Node* after = at->GetNext();
    delete at;
    at = after;
  }
  first = last = nullptr;
  count = 0;
}

}  // namespace

// Deleting the sets cascades through their destructors to VOBs and cells. VOBUs are only forgotten
// here, not deleted.
VobTree::~VobTree() {
  ClearVobus();
  DeleteChain(first_set, last_set, set_count);
}

// A number of 0 asks for the current count plus one: with two sets in the chain the new one gets
// 3. Returns null when memory runs out.
VobSetNode* VobTree::AddSet(uint32_t number) {
  auto* set =
      new (std::nothrow) VobSetNode(this, number == 0 ? static_cast<uint32_t>(set_count + 1) : number);
  if (set) AppendToChain(first_set, last_set, set_count, set);
  return set;
}

int VobTree::RemoveSet(VobSetNode* set) {
  if (!RemoveFromChain(first_set, last_set, set_count, set)) return -1;
  delete set;
  return 0;
}

int32_t VobTree::CountCells() const {
  int32_t cells = 0;
  for (VobSetNode* set = first_set; set; set = set->GetNext()) cells += set->CountCells();
  return cells;
}

// Links the VOBU at the tail without taking ownership. Its next link is cleared because the tail
// must end the chain.
int VobTree::AppendVobu(VobuNode* vobu) {
  if (!vobu) return -1;
  if (last_vobu) {
    last_vobu->SetNext(vobu);
    vobu->SetPrev(last_vobu);
  }
  vobu->SetNext(nullptr);
  if (!first_vobu) first_vobu = vobu;
  last_vobu = vobu;
  ++vobu_count;
  return 0;
}

void VobTree::ClearVobus() {
  first_vobu = last_vobu = nullptr;
  vobu_count = 0;
}

VobSetNode::~VobSetNode() { DeleteChain(first_vob, last_vob, vob_count); }

// Without a tree the id comes from this set's own count, starting at 1. The tree counts the VOB
// only once it has been allocated, and RemoveVob does not lower that count.
VobNode* VobSetNode::AddVob() {
  const uint32_t id = tree ? tree->NextVobId() : static_cast<uint32_t>(vob_count + 1);
  auto* vob = new (std::nothrow) VobNode(this, id);
  if (!vob) return nullptr;
  if (tree) tree->CountVob();
  AppendToChain(first_vob, last_vob, vob_count, vob);
  return vob;
}

int VobSetNode::RemoveVob(VobNode* vob) {
  if (!RemoveFromChain(first_vob, last_vob, vob_count, vob)) return -1;
  delete vob;
  return 0;
}

int32_t VobSetNode::CountCells() const {
  int32_t cells = 0;
  for (VobNode* vob = first_vob; vob; vob = vob->GetNext()) cells += vob->GetCellCount();
  return cells;
}

VobNode::~VobNode() { DeleteChain(first_cell, last_cell, cell_count); }

// The old name goes first, so null text or a failed allocation leaves the VOB unnamed and returns
// -1. The text must not point into the current name.
int VobNode::SetName(const char16_t* text) {
  name.reset();
  if (!text) return -1;
  name.reset(new (std::nothrow) MString(text));
  return name ? 0 : -1;
}

CellNode* VobNode::AddCell(int32_t number) {
  auto* cell = new (std::nothrow) CellNode(this, number == 0 ? cell_count + 1 : number);
  if (cell) AppendToChain(first_cell, last_cell, cell_count, cell);
  return cell;
}

int VobNode::RemoveCell(CellNode* cell) {
  if (!RemoveFromChain(first_cell, last_cell, cell_count, cell)) return -1;
  // The walk must not continue from a deleted cell. Removing the cell under the cursor ends the
  // walk: NextCell then returns null until FirstCell restarts it.
  if (cursor == cell) cursor = nullptr;
  delete cell;
  return 0;
}

// Each VOB has one cursor, so nested FirstCell/NextCell walks over the same VOB disturb each
// other.
CellNode* VobNode::FirstCell() {
  cursor = first_cell;
  return cursor;
}

CellNode* VobNode::NextCell() {
  cursor = cursor ? cursor->GetNext() : nullptr;
  return cursor;
}

// Zero marks the time as not yet cached, so a first cell starting at 0 is asked again on each
// call. A nonzero value stays, even if RemoveCell later takes that cell away.
uint32_t VobNode::GetVideoStartPtm() {
  if (video_start_ptm == 0 && first_cell) video_start_ptm = static_cast<uint32_t>(first_cell->GetStartPtm());
  return video_start_ptm;
}

// Cached like the start time, so a cell appended after the first nonzero answer does not move the
// end.
uint32_t VobNode::GetVideoEndPtm() {
  if (video_end_ptm == 0 && last_cell) video_end_ptm = static_cast<uint32_t>(last_cell->GetEndPtm());
  return video_end_ptm;
}

void VobNode::SetAudioStopPtm(int i, uint32_t ptm1, uint32_t ptm2) {
  if (!InRange(i)) return;
  audio_stop_ptm1[i] = ptm1;
  audio_stop_ptm2[i] = ptm2;
}

void VobNode::SetAudioGapLen(int i, uint32_t len1, uint32_t len2) {
  if (!InRange(i)) return;
  audio_gap_len1[i] = len1;
  audio_gap_len2[i] = len2;
}

// An index out of range reads as 0, the same as a stored 0.
uint32_t VobNode::GetAudioStopPtm1(int i) const { return InRange(i) ? audio_stop_ptm1[i] : 0; }
uint32_t VobNode::GetAudioStopPtm2(int i) const { return InRange(i) ? audio_stop_ptm2[i] : 0; }
uint32_t VobNode::GetAudioGapLen1(int i) const { return InRange(i) ? audio_gap_len1[i] : 0; }
uint32_t VobNode::GetAudioGapLen2(int i) const { return InRange(i) ? audio_gap_len2[i] : 0; }
