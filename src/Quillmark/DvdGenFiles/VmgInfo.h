// C_VmgInfo: the video manager. It owns the tables of VIDEO_TS.IFO
// (VMGI_MAT, TT_SRPT, the menu PGCI unit table, PTL_MAIT, VTS_ATRT, the
// text data manager) and knows the menu VOB set; it lays the tables out
// (with the 16-sector gap between the menu VOBs and VIDEO_TS.BUP, and the
// first title set's sector handed to TT_SRPT), writes the IFO and copies
// the menu VOBs. WriteVmgFiles writes VIDEO_TS.IFO, VIDEO_TS.BUP and
// VIDEO_TS.VOB with their file-system list entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CopyManagement.h"
#include "DvdGenFilesCommon.h"
#include "IfoTable.h"
#include "LayoutVideoAttr.h"

class C_PtlMgrInfoTabInfo;
class C_TTTabInfo;
class C_VtsInfo;
class C_VmgInfoMgrTab;
class C_VobSet;
class C_VTSAtrTab;
class MFile;

class C_VmgInfo : public CDvdGenFilesCommon {
 public:
  // A menu VOBS must stay below this many sectors (1 GiB).
  static constexpr int kMenuVobsLimit = 524288;
  // The sectors between the menu VOBs and the backup IFO.
  static constexpr int kBackupGap = 16;

  C_VmgInfo();
  ~C_VmgInfo() override;

  // Makes every table from the project, the title sets' tables starting
  // at firstVts: VMGI_MAT, TT_SRPT, the menu PGCI units (with menu
  // languages), PTL_MAIT (with parental countries), VTS_ATRT, the text
  // data manager (with text data on) and the copy management. 0, or the
  // first failing status after the tables made here were deleted (a
  // failing menu upload fails too).
  int UploadFromDB(C_VtsInfo* firstVts);

  // Whether the project's text data is on; its input file into path (0).
  bool IsTextDataOn() const;
  int GetTextDataPath(std::string& path) const;
  // CPM, CP_SEC and CGMS of the video manager's copy-management record
  // from its CMI (unchanged without one). 0.
  int UploadCopyManagement();
  // The values the write step hands to the disc layout, from VMGI_MAT
  // (0 and null without it).
  unsigned char GetRegionMask() const;
  int32_t GetCpSec() const;
  int32_t GetCpm() const;
  int32_t GetCgms() const;
  const int64_t* GetDiscKey() const;
  // The encrypted disc key file ("SMA3_ED.BIN" of the key folder) into
  // path, empty without a folder; returns path.
  std::string& GetDiscKeyFilePath(std::string& path) const;
  // The first byte of the authentication key file ("SMA3_AC.BIN") as a
  // signed value; 0 without a path or when the file cannot be read.
  int8_t GetKeyFileByte() const;

  // The tables (owned); each takes this object's run and stop flag.
  void SetVmgiMat(std::unique_ptr<C_VmgInfoMgrTab> table);
  void SetTitleSearchPointers(std::unique_ptr<C_TTTabInfo> table);
  void SetMenuPgciUnits(std::unique_ptr<CIfoTable> table);
  void SetParentalManagement(std::unique_ptr<C_PtlMgrInfoTabInfo> table);
  void SetVtsAttributes(std::unique_ptr<C_VTSAtrTab> table);
  void SetTextData(std::unique_ptr<CIfoTable> table);
  // The menu VOB set (not owned; null without menus).
  void SetMenuVobSet(C_VobSet* set) { mMenuVobSet = set; }
  void SetAdaptation(int value) { mAdaptation = value; }

  C_VmgInfoMgrTab* GetVmgiMat() const { return mVmgiMat.get(); }
  C_TTTabInfo* GetTitleSearchPointers() const { return mTtSrpt.get(); }
  CIfoTable* GetMenuPgciUnits() const { return mMenuPgciUt.get(); }
  C_PtlMgrInfoTabInfo* GetParentalManagement() const { return mPtlMait.get(); }
  C_VTSAtrTab* GetVtsAttributes() const { return mVtsAtrt.get(); }
  CIfoTable* GetTextData() const { return mTextData.get(); }
  C_VobSet* GetMenuVobSet() const { return mMenuVobSet; }
  int GetAdaptation() const { return mAdaptation; }
  CCopyManagement& GetCopyManagement() { return mCopyManagement; }
  CLayoutVideoAttr& GetMenuVideoAttr() { return mMenuVideoAttr; }
  // The copy field of the video manager's files.
  std::string GetCopyField() const { return mCopyManagement.GetVmgCopyField(); }

  // Every start address, VMGI_EA and VMG_EA into VMGI_MAT, then the first
  // title set's sector into TT_SRPT: TT_SRPT's status, or -1 (no VMGI_MAT,
  // TT_SRPT or VTS_ATRT) or a table's negative layout status.
  int LayoutIt();
  // The IFO's bytes, each table rounded up to whole sectors.
  int GetIfoSize() const;
  // The tables, each padded to its sector: the sum of what the writers and
  // the padding return, or the first negative status.
  int Write(MFile& file);
  // Copies the menu VOBs into dir/name: the sectors written, 0 without
  // menus, or a negative status (-1 for a menu VOBS of 1 GiB or more,
  // refused before the copy).
  int WriteVobs(const std::string& dir, const std::string& name);

 private:
  void Adopt(CDvdGenFilesCommon* table);

  std::unique_ptr<C_VmgInfoMgrTab> mVmgiMat;
  std::unique_ptr<C_TTTabInfo> mTtSrpt;
  std::unique_ptr<CIfoTable> mMenuPgciUt;
  std::unique_ptr<C_PtlMgrInfoTabInfo> mPtlMait;
  std::unique_ptr<C_VTSAtrTab> mVtsAtrt;
  std::unique_ptr<CIfoTable> mTextData;
  C_VobSet* mMenuVobSet = nullptr;
  CCopyManagement mCopyManagement;
  CLayoutVideoAttr mMenuVideoAttr;
  int32_t mAdaptation = 0;
};

// Writes dvdRoot/VIDEO_TS/VIDEO_TS.IFO, its copy VIDEO_TS.BUP and the menu
// VOBs VIDEO_TS.VOB, with the list entries of the run's file-system list:
// 2 x the IFO's write result + the menu sectors, or a negative status.
int WriteVmgFiles(C_VmgInfo& vmg, const std::string& dvdRoot);
