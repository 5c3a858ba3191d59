// CellNode and IlvuInfo: one cell of a VOB (its pack range, its field range
// on the video time line, its presentation start and end) and one
// interleaved unit of a cell, which owns the VOBU nodes of that unit. A cell
// deletes its units, a unit its VOBU nodes.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class IlvuInfo;
class VobNode;
class VobTree;
class VobuNode;

class CellNode {
 public:
  CellNode(VobNode* owner, int32_t id) : cell_id(id), vob(owner) {}
  CellNode(const CellNode&) = delete;
  CellNode& operator=(const CellNode&) = delete;
  ~CellNode();

  // 0; -1 for a null text or no memory (the old name is released first).
  int SetName(const char16_t* text);
  const char16_t* GetName() const { return name ? name->c_str() : nullptr; }
  int32_t GetCellId() const { return cell_id; }
  VobNode* GetVob() const { return vob; }
  uint32_t GetVobId() const;
  const char16_t* GetVobName() const;
  VobTree* GetTree() const;

  void SetFirstPack(int32_t pack) { first_pack = pack; }
  void SetLastPack(int32_t pack) { last_pack = pack; }
  int32_t GetFirstPack() const { return first_pack; }
  int32_t GetLastPack() const { return last_pack; }
  void SetFirstField(int32_t field) { first_field = field; }
  void SetLastField(int32_t field) { last_field = field; }
  int32_t GetFirstField() const { return first_field; }
  int32_t GetLastField() const { return last_field; }
  // The field range of a cell-list entry starting at startFrame (1-based)
  // whose next entry starts at nextStartFrame.
  void SetFrameRange(int32_t startFrame, int32_t nextStartFrame) {
    first_field = 2 * startFrame - 1;
    last_field = 2 * nextStartFrame - 2;
  }

  // While 0, the start (end) is taken from the first (last) VOBU and kept.
  void SetStartPtm(int32_t ptm) { start_ptm = ptm; }
  void SetEndPtm(int32_t ptm) { end_ptm = ptm; }
  int32_t GetStartPtm();
  int32_t GetEndPtm();

  // number 0 means count + 1; null when no memory is left.
  IlvuInfo* AddIlvu(int32_t number);
  int AppendIlvu(IlvuInfo* ilvu);
  IlvuInfo* GetFirstIlvu() const { return first_ilvu; }
  IlvuInfo* GetLastIlvu() const { return last_ilvu; }
  int32_t GetIlvuCount() const { return ilvu_count; }
  void DeleteIlvus();

  void SetPrev(CellNode* cell) { prev_cell = cell; }
  void SetNext(CellNode* cell) { next_cell = cell; }
  CellNode* GetPrev() const { return prev_cell; }
  CellNode* GetNext() const { return next_cell; }

 private:
  int32_t cell_id = 0;
  std::unique_ptr<MString> name;
  int32_t first_pack = 0;
  int32_t last_pack = 0;
  int32_t start_ptm = 0;
  int32_t end_ptm = 0;
  int32_t ilvu_count = 0;
  IlvuInfo* first_ilvu = nullptr;
  IlvuInfo* last_ilvu = nullptr;
  CellNode* prev_cell = nullptr;
  CellNode* next_cell = nullptr;
  VobNode* vob = nullptr;
  int32_t first_field = 0;
  int32_t last_field = 0;
};

class IlvuInfo {
 public:
  IlvuInfo(CellNode* owner, int32_t number) : ilvu_number(number), cell(owner) {}
  IlvuInfo(const IlvuInfo&) = delete;
  IlvuInfo& operator=(const IlvuInfo&) = delete;
  ~IlvuInfo();

  int32_t GetNumber() const { return ilvu_number; }
  void SetFirstPack(int32_t pack) { first_pack = pack; }
  void SetLastPack(int32_t pack) { last_pack = pack; }
  int32_t GetFirstPack() const { return first_pack; }
  int32_t GetLastPack() const { return last_pack; }
  // The kind of unit; every IlvuInfo is kind 1.
  int GetKind() const { return 1; }

  CellNode* GetCell() const { return cell; }
  VobNode* GetVob() const;
  uint32_t GetVobId() const;
  int32_t GetCellId() const;
  const char16_t* GetCellName() const;
  const char16_t* GetVobName() const;

  // number 0 means count + 1; the node is also appended to the tree's
  // chain in multiplex order. Null when no memory is left.
  VobuNode* AddVobu(int32_t number);
  int AppendVobu(VobuNode* vobu);
  VobuNode* GetFirstVobu() const { return first_vobu; }
  VobuNode* GetLastVobu() const { return last_vobu; }
  int32_t GetVobuCount() const { return vobu_count; }

  void SetPrev(IlvuInfo* ilvu) { prev_ilvu = ilvu; }
  void SetNext(IlvuInfo* ilvu) { next_ilvu = ilvu; }
  IlvuInfo* GetPrev() const { return prev_ilvu; }
  IlvuInfo* GetNext() const { return next_ilvu; }

 private:
  int32_t ilvu_number = 0;
  int32_t first_pack = 0;
  int32_t last_pack = 0;
  VobuNode* first_vobu = nullptr;
  VobuNode* last_vobu = nullptr;
  int32_t vobu_count = 0;
  IlvuInfo* prev_ilvu = nullptr;
  IlvuInfo* next_ilvu = nullptr;
  CellNode* cell = nullptr;
};
