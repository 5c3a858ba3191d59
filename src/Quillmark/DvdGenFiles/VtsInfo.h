// C_VtsInfo: one video title set. It owns the set's IFO tables (VTSI_MAT,
// VTS_PTT_SRPT, VTS_PGCIT, VTSM_PGCI_UT, VTS_TMAPT), knows the set's menu
// and title VOB sets, lays out every start address of the set (in sectors
// from its first sector: the IFO's tables, then the menu VOBS, the title
// VOBS and the backup IFO), writes VTS_nn_0.IFO and copies the VOB files
// with the layer-1 marker of a two-layer disc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CopyManagement.h"
#include "DvdGenFilesCommon.h"
#include "LayoutVideoAttr.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class C_MenuPgciUnitTab;
class C_PgcInfoTab;
class C_PttTabInfo;
class C_TMAPTabInfo;
class C_VobSet;
class C_VtsInfoMgrTab;
class MFile;

class C_VtsInfo : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  // The largest menu VOBS: one file below 1 GiB.
  static constexpr int kMenuVobsLimit = 524288;
  // Where the layer scene lies.
  enum { kLayerInMenu = 2, kLayerInTitle = 4 };

  explicit C_VtsInfo(const std::string& name = std::string());
  ~C_VtsInfo() override;

  // Fills the set's tables from the project in order: VTSI_MAT, the PTT
  // table, the title chains, the menu PGCI unit table (when the set has
  // menu languages), the time map table (when a title is one sequential
  // chain) and the title copy-management record with its keys. 0, or the
  // first failing status after every table made so far is deleted.
  int UploadFromDB(VideoSpaceHandle vts);

  // Every start address, VTSI_EA and VTS_EA: 0 (or the time map table's
  // status), or -1 without a title VOB set.
  int LayoutIt();
  // Bytes of the IFO, each table rounded up to whole sectors; -1 without
  // a title VOB set.
  int GetIfoSize();
  // Menu VOBS + title VOBS + the IFO and its backup, in sectors.
  int GetVtsSectors();
  // The IFO's tables, each padded to its sector: the sum of the table
  // writers' results or the first negative status.
  int Write(MFile& file);
  // The menu file VIDEO_TS/<titleFormat with 0> and the title files under
  // dvdRoot/VIDEO_TS (titleFormat such as "VTS_01_%d.VOB"): the sectors
  // written or a negative status.
  int WriteVobs(const std::string& dvdRoot, const std::string& titleFormat);

  const std::string& GetName() const { return mName; }
  C_VtsInfoMgrTab& GetMgrTab() { return *mMat; }
  const unsigned char* GetVtsiMatImage() const;
  C_PttTabInfo& GetPttTab() { return *mPtt; }
  // The title chains; null after SetPgcInfoTab(nullptr).
  C_PgcInfoTab* GetPgcInfoTab() { return mPgcit.get(); }
  C_MenuPgciUnitTab* GetMenuPgciUnitTab() { return mMenuPgciUt.get(); }
  C_TMAPTabInfo* GetTMapTab() { return mTmapt.get(); }
  // Replace the owned tables (null drops one).
  void SetPgcInfoTab(C_PgcInfoTab* table);
  void SetMenuPgciUnitTab(C_MenuPgciUnitTab* table);
  void SetTMapTab(C_TMAPTabInfo* table);

  void SetMenuVobSet(C_VobSet* set) { mMenuSet = set; }
  void SetTitleVobSet(C_VobSet* set) { mTitleSet = set; }
  C_VobSet* GetMenuVobSet() const { return mMenuSet; }
  C_VobSet* GetTitleVobSet() const { return mTitleSet; }
  void SetLayerScene(const std::string& scene) { mLayerScene = scene; }
  void SetLayerDomain(int domain) { mLayerDomain = domain; }
  void SetLayerAtStart(bool atStart) { mLayerAtStart = atStart; }
  bool GetLayerAtStart() const { return mLayerAtStart; }
  CCopyManagement& GetMenuCopyManagement() { return mMenuCopy; }
  CCopyManagement& GetTitleCopyManagement() { return mTitleCopy; }
  // The file-system list's copy field of the set's files.
  std::string GetTitleCopyField() { return mTitleCopy.GetTitleSetCopyField(); }
  CLayoutVideoAttr& GetMenuVideoAttr() { return mMenuVideo; }
  CLayoutVideoAttr& GetTitleVideoAttr() { return mTitleVideo; }
  C_VtsInfo* Next() const { return dynamic_cast<C_VtsInfo*>(GetNext()); }
  // Whether the management and PTT tables exist (a failed upload deletes
  // them).
  bool HasMgrTab() const { return mMat != nullptr; }
  bool HasPttTab() const { return mPtt != nullptr; }

 private:
  int UploadTables(ScenarioView& view, VideoSpaceHandle vts);
  void UploadTitleCopyManagement(ScenarioView& view, VideoSpaceHandle vts);
  // The title key of the set as 10 hexadecimal digits; empty without a
  // readable key file.
  std::string TitleKeyText(ScenarioView& view, VideoSpaceHandle vts);
  // Deletes the tables: time map, menu PGCI units, title chains, PTT,
  // VTSI_MAT.
  void DeleteTables();

  std::string mName;
  std::unique_ptr<C_VtsInfoMgrTab> mMat;
  std::unique_ptr<C_PttTabInfo> mPtt;
  std::unique_ptr<C_PgcInfoTab> mPgcit;
  std::unique_ptr<C_MenuPgciUnitTab> mMenuPgciUt;
  std::unique_ptr<C_TMAPTabInfo> mTmapt;
  C_VobSet* mMenuSet = nullptr;
  C_VobSet* mTitleSet = nullptr;
  CCopyManagement mMenuCopy;
  CCopyManagement mTitleCopy;
  CLayoutVideoAttr mMenuVideo;
  CLayoutVideoAttr mTitleVideo;
  std::string mLayerScene;
  int32_t mLayerDomain = 0;
  bool mLayerAtStart = false;
};
