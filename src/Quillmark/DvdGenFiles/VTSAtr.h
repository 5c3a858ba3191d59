// The video manager's title set attribute table (VTS_ATRT): C_VTSAtrTab
// holds one 776-byte C_VTSAtr per title set, each a copy of the category
// and the menu and title attributes of that title set's VTSI_MAT.
#pragma once

#include <cstdint>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

class C_VtsInfo;
class C_VtsInfoMgrTab;
class MFile;

class C_VTSAtr : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 0x308;
  static constexpr uint32_t kEndAddress = 0x307;

  C_VTSAtr();
  ~C_VTSAtr() override;

  // The title set's management table the record copies from (not owned).
  void SetVtsiMat(const C_VtsInfoMgrTab* table) { mVtsiMat = table; }
  const C_VtsInfoMgrTab* GetVtsiMat() const { return mVtsiMat; }

  int GetSize() const { return kSize; }
  void SetEndAddress(uint32_t value);
  // VTS_ATR_EA, VTS_CAT and the 768 attribute bytes from VTSI_MAT offset
  // 0x100: 776, or a negative status; without its VTSI_MAT -1 after an
  // error, and nothing is written.
  int Write(MFile& file);

  const unsigned char* GetHeader() const { return mHeader; }
  C_VTSAtr* Next() const { return dynamic_cast<C_VTSAtr*>(GetNext()); }

 private:
  const C_VtsInfoMgrTab* mVtsiMat = nullptr;
  unsigned char mHeader[8] = {};
};

class C_VTSAtrTab : public CDvdGenFilesCommon {
 public:
  C_VTSAtrTab();
  ~C_VTSAtrTab() override;

  // One record per title set of the project, each over the management
  // table of the matching title set of the list that starts at firstVts
  // (none past the list's end). 0.
  int UploadFromDB(C_VtsInfo* firstVts);
  // Appends a title set's record (owned; a null one is ignored).
  void Add(C_VTSAtr* record);

  // 8 + 4 n + 776 n for n title sets.
  int GetSize() const;
  // The header, the search pointers and the records, without padding: the
  // bytes written or the failing status.
  int Write(MFile& file);

  int GetCount() const { return mCount; }
  C_VTSAtr* GetFirstRecord() const { return mHead; }

 private:
  int mCount = 0;
  unsigned char mInfo[8] = {};
  C_VTSAtr* mHead = nullptr;
  C_VTSAtr* mTail = nullptr;
};
