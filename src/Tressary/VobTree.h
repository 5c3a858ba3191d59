// VobTree, VobSetNode, VobNode: the upper levels of the tree a multiplexing
// job builds of what it writes (VOB set, VOB; the cells, interleaved units
// and VOBUs below them live in CellNode.h and VobuNode.h). The root also
// keeps every VOBU node of the job in one chain in multiplex order. Every
// list is a doubly linked chain with first, last and count; a parent
// deletes its children. Add operations answer null when no memory is left.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class CellNode;
class VobNode;
class VobSetNode;
class VobuNode;

class VobTree {
 public:
  VobTree() = default;
  VobTree(const VobTree&) = delete;
  VobTree& operator=(const VobTree&) = delete;
  ~VobTree();

  void SetFirstVobId(int32_t id) { first_vob_id = id; }
  int32_t GetFirstVobId() const { return first_vob_id; }

  // number 0 means count + 1.
  VobSetNode* AddSet(uint32_t number);
  // 0, or -1 when set is not in the tree (set is deleted on success).
  int RemoveSet(VobSetNode* set);
  VobSetNode* GetFirstSet() const { return first_set; }
  VobSetNode* GetLastSet() const { return last_set; }
  int32_t GetSetCount() const { return set_count; }
  int32_t CountCells() const;

  uint32_t NextVobId() const { return static_cast<uint32_t>(first_vob_id + vobs_created); }
  void CountVob() { ++vobs_created; }

  // The chain of every VOBU in multiplex order; -1 for null.
  int AppendVobu(VobuNode* vobu);
  void ClearVobus();
  VobuNode* GetFirstVobu() const { return first_vobu; }
  VobuNode* GetLastVobu() const { return last_vobu; }
  int32_t GetVobuCount() const { return vobu_count; }

 private:
  int32_t first_vob_id = 1;
  int32_t vobs_created = 0;
  int32_t set_count = 0;
  VobSetNode* first_set = nullptr;
  VobSetNode* last_set = nullptr;
  int32_t vobu_count = 0;
  VobuNode* first_vobu = nullptr;
  VobuNode* last_vobu = nullptr;
};

class VobSetNode {
 public:
  VobSetNode(VobTree* owner, uint32_t setNumber) : number(setNumber), tree(owner) {}
  VobSetNode(const VobSetNode&) = delete;
  VobSetNode& operator=(const VobSetNode&) = delete;
  ~VobSetNode();

  // The new VOB's id comes from the tree, which then counts it.
  VobNode* AddVob();
  int RemoveVob(VobNode* vob);
  VobNode* GetFirstVob() const { return first_vob; }
  VobNode* GetLastVob() const { return last_vob; }
  int32_t GetVobCount() const { return vob_count; }
  int32_t CountCells() const;

  uint32_t GetNumber() const { return number; }
  void SetPrev(VobSetNode* set) { prev = set; }
  void SetNext(VobSetNode* set) { next = set; }
  VobSetNode* GetPrev() const { return prev; }
  VobSetNode* GetNext() const { return next; }
  VobTree* GetTree() const { return tree; }

 private:
  uint32_t number = 0;
  VobNode* first_vob = nullptr;
  VobNode* last_vob = nullptr;
  int32_t vob_count = 0;
  VobSetNode* prev = nullptr;
  VobSetNode* next = nullptr;
  VobTree* tree = nullptr;
};

class VobNode {
 public:
  static constexpr int kAudioStreams = 8;

  VobNode(VobSetNode* set, uint32_t id) : vob_id(id), vob_set(set) {}
  VobNode(const VobNode&) = delete;
  VobNode& operator=(const VobNode&) = delete;
  ~VobNode();

  uint32_t GetVobId() const { return vob_id; }
  // 0; -1 for a null text or no memory (the old name is released first).
  int SetName(const char16_t* text);
  const char16_t* GetName() const { return name ? name->c_str() : nullptr; }

  // number 0 means count + 1.
  CellNode* AddCell(int32_t number);
  int RemoveCell(CellNode* cell);
  CellNode* GetFirstCell() const { return first_cell; }
  CellNode* GetLastCell() const { return last_cell; }
  int32_t GetCellCount() const { return cell_count; }
  // Iterate the cells in order, keeping a cursor.
  CellNode* FirstCell();
  CellNode* NextCell();

  // VOB_V_S_PTM / VOB_V_E_PTM; when still 0, taken (and kept) from the
  // first cell's start / the last cell's end.
  void SetVideoStartPtm(uint32_t ptm) { video_start_ptm = ptm; }
  void SetVideoEndPtm(uint32_t ptm) { video_end_ptm = ptm; }
  uint32_t GetVideoStartPtm();
  uint32_t GetVideoEndPtm();

  // Per audio stream 1 to 8; other numbers are ignored (getters: 0).
  void SetAudioStopPtm(int i, uint32_t ptm1, uint32_t ptm2);
  void SetAudioGapLen(int i, uint32_t len1, uint32_t len2);
  uint32_t GetAudioStopPtm1(int i) const;
  uint32_t GetAudioStopPtm2(int i) const;
  uint32_t GetAudioGapLen1(int i) const;
  uint32_t GetAudioGapLen2(int i) const;

  void SetPrev(VobNode* vob) { prev_vob = vob; }
  void SetNext(VobNode* vob) { next_vob = vob; }
  VobNode* GetPrev() const { return prev_vob; }
  VobNode* GetNext() const { return next_vob; }
  VobSetNode* GetVobSet() const { return vob_set; }
  VobTree* GetTree() const { return vob_set ? vob_set->GetTree() : nullptr; }

 private:
  static bool InRange(int i) { return i >= 1 && i <= kAudioStreams; }

  uint32_t vob_id = 0;
  std::unique_ptr<MString> name;
  int32_t cell_count = 0;
  CellNode* first_cell = nullptr;
  CellNode* last_cell = nullptr;
  CellNode* cursor = nullptr;
  uint32_t video_start_ptm = 0;
  uint32_t video_end_ptm = 0;
  uint32_t audio_stop_ptm1[kAudioStreams + 1] = {};
  uint32_t audio_stop_ptm2[kAudioStreams + 1] = {};
  uint32_t audio_gap_len1[kAudioStreams + 1] = {};
  uint32_t audio_gap_len2[kAudioStreams + 1] = {};
  VobNode* prev_vob = nullptr;
  VobNode* next_vob = nullptr;
  VobSetNode* vob_set = nullptr;
};
