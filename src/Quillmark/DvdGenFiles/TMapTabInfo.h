// C_TMAPTabInfo: the time map table of a title set's IFO (VTS_TMAPT): one
// C_TMAP per program chain of the title domain. Layout (big-endian):
// VTS_TMAP_Ns (2), reserved (2), VTS_TMAPT_EA (4: size - 1), one 4-byte
// start offset per map, then the maps.
#pragma once

#include "DvdGenFilesCommon.h"
#include "ScenarioView.h"

class C_VobSet;
class CLayoutVideoAttr;
class C_TMAP;
class MFile;

class C_TMAPTabInfo : public CDvdGenFilesCommon {
 public:
  // One map per program chain of each title of the title set, filled for
  // a one-sequential-chain title: 0 or the first negative status.
  int UploadFromDB(VideoSpaceHandle vts, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem);
  // VTS_TMAP_Ns 1, EA 0, no maps.
  C_TMAPTabInfo();
  ~C_TMAPTabInfo() override;

  // Appends a map (owned); a null one is ignored. 0.
  int Add(C_TMAP* map);
  // 8 + 4 per map + the maps' sizes.
  int GetSize() const;
  // The header from the maps, and each map's start offset and header:
  // 0. Runs after the maps are complete and before Write.
  int SetAddress();
  // The table and its padding: 8 + the maps' bytes + the padding (the
  // pointer bytes are not counted), or a negative status.
  int Write(MFile& file);

  int GetCount() const { return mCount; }
  C_TMAP* GetFirstMap() const { return mHead; }

 private:
  unsigned char mInfo[8] = {0, 1, 0, 0, 0, 0, 0, 0};
  int mCount = 0;
  C_TMAP* mHead = nullptr;
  C_TMAP* mTail = nullptr;
};
