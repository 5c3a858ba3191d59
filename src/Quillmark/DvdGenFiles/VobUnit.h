// C_VobUnit: one VOB unit of a multiplexed VOB as the multiplexer's out
// list reports it, its numbers already shifted into the VOB set.
#pragma once

#include <string>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

// One parsed out-list row.
struct SVobUnitRecord {
  enum unit_kind_t { kCell = 2, kInterleaved = 3 };

  int valid = 1;
  int vobuNumber = 0;
  int firstSector = 0;
  int lastSector = 0;
  int kind = kCell;
  int cellId = 0;
  int vobId = 0;
  std::string sceneName;
  std::string secondName;
  int stream = 0;
  int frame = 0;
};

class C_VobUnit : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  explicit C_VobUnit(const SVobUnitRecord& row) : record(row) {}

  int GetLastSector() const { return record.lastSector; }
  int GetFrame() const { return record.frame; }
  bool IsInterleaved() const { return record.kind == SVobUnitRecord::kInterleaved; }
  C_VobUnit* Next() const { return dynamic_cast<C_VobUnit*>(GetNext()); }

  SVobUnitRecord record;
};
