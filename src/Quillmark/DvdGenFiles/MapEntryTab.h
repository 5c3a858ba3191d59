// The pieces of a title's time map: C_TMapVobUnitList, one node per VOB
// unit of the title in playing order (with its new-cell flag), and
// C_MapEntryTab, one 4-byte map entry MAP_ENT (bit 31 the discontinuity
// flag, bits 30-0 the first sector of the VOB unit it points to).
#pragma once

#include <cstdint>
#include <string>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

class MFile;
struct SVobUnitRecord;

class C_TMapVobUnitList : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  // The record is not owned; newCell is 1 when the unit starts another
  // cell or VOB than the unit before it.
  C_TMapVobUnitList(const SVobUnitRecord* record, int newCell) : mRecord(record), mNewCell(newCell) {}

  const SVobUnitRecord* GetVobUnit() const { return mRecord; }
  // The unit's number of video frames (0 without a record).
  int GetFrameCount() const;
  int GetNewCellFlag() const { return mNewCell; }
  C_TMapVobUnitList* Next() const { return dynamic_cast<C_TMapVobUnitList*>(GetNext()); }

 private:
  const SVobUnitRecord* mRecord;
  int mNewCell;
};

class C_MapEntryTab : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 4;

  C_MapEntryTab() = default;

  void SetVobUnitNode(const C_TMapVobUnitList* node) { mNode = node; }
  const C_TMapVobUnitList* GetVobUnitNode() const { return mNode; }
  // The sector and the discontinuity flag from the node (and the next
  // entry's node): 0, or -1 without a node.
  int UploadFromDB();
  int UploadSector();
  int UploadDiscontinuity();
  // Bits 30-0 replaced, bit 31 kept.
  void SetSector(uint32_t sector);
  // Bit 31 set for an odd flag, cleared for an even one.
  void SetDiscontinuity(int flag);
  // The layout-log line and the 4 bytes: 4 or a negative status. With
  // logLines the line is appended there (the map's lines then go to the
  // log as one text) instead of to the log.
  int Write(MFile& file, std::string* logLines = nullptr);

  uint32_t GetValue() const;
  C_MapEntryTab* Next() const { return dynamic_cast<C_MapEntryTab*>(GetNext()); }

 private:
  unsigned char mImage[kSize] = {};
  const C_TMapVobUnitList* mNode = nullptr;
};
