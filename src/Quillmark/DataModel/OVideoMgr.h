// OVideoMgr (233): the video manager of the scenario: the video space of
// the disc's menus, with its display mode, letterbox flag and the owned
// dual-scene link (ODualScene, 270).
#pragma once

#include "dmPersistentClass.h"

#include "OVideoSpace.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class MStringList;
class OTitle;

inline constexpr int32_t kOVideoMgrClassId = 233;
inline constexpr int32_t kODualSceneClassId = 270;

class OVideoMgr : public OVideoSpace {
  DM_PERSISTENT_CLASS(OVideoMgr);
  DM_PROPERTY_INTERFACE();

 public:
  // Display Mode 2, not letterboxed, nobody told.
  void InitNew() override;
  int32_t GetDomainKind() override { return kDomainVMGMenu; }
  MString GetQualifiedName() override { return MString(u"Video Manager"); }
  // The level's video-manager bit (its Level + 8).
  uint8_t GetParentalBit(OParentalLevel* level) override;
  // The video manager's key and CMI of the project's encryption
  // information (made when missing).
  OEncryptKey* GetEncryptKey() override;
  OCmi* GetCMI() override;

  // The stored display mode (what is shown comes from the first menu
  // track).
  int32_t GetStoredDisplayMode() const { return mDisplayMode; }
  // The display mode shown (from the first menu track).
  int32_t GetDisplayMode();
  int32_t GetSourcePictureLetterboxed() const { return mLetterboxed; }

  // The video manager of the database's scenario (made when missing).
  static OVideoMgr* GetVideoManagerOf(CZuzDatabaseBase* database);
  bool SetSourcePictureLetterboxed(int32_t value);
  // The titles of the disc, over the title sets in VTS List order.
  int32_t GetTitleCount();
  // 1-based; null out of range.
  OTitle* GetTitleByNumber(int32_t number);
  void GetAllTitleNames(MStringList& names);
  void GetFirstLanguagePGCNames(MStringList& names);
  // The dual-scene link: the scene's domain kind, its video space and the
  // scene (0 and nulls clear it).
  void SetDualScene(int32_t sceneDomain, ooObj* videoSpace, ooObj* scene);
  int32_t GetDualSceneDomain();
  ooObj* GetDualSceneVideoSpace();
  ooObj* GetDualScene();
  // The dual-scene record, made and attached when missing.
  ooObj* GetDualSceneRecord();
  // The menu video's letterbox flag is editable with a first menu track
  // that is not 16:9.
  bool CanEditLetterbox();

 private:
  int32_t mDisplayMode = 2;
  int32_t mLetterboxed = 0;
  TZuzIDSwizzler<ooObj> mDualScene;
};
