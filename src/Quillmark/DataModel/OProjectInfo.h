// OProjectInfo (200): the project information, owned by the root. It owns
// the jacket pictures, the text data, the build folders, the disc
// information and the copy-management settings ('hd': every new project
// information has all five).
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ODiscInfo;
class OEncryptionInfo;
class OJacketInfo;
class OLayoutInfo;
class OTextDataInfo;

inline constexpr int32_t kOProjectInfoClassId = 200;
inline constexpr uint32_t kOProjectInfoJacketId = 0x20C04E20;
inline constexpr uint32_t kOProjectInfoTextDataId = 0x20C04E21;
inline constexpr uint32_t kOProjectInfoLayoutId = 0x20C04E22;
inline constexpr uint32_t kOProjectInfoDiscId = 0x20C04E23;
inline constexpr uint32_t kOProjectInfoEncryptionId = 0x20C04E24;

class OProjectInfo : public ooObj {
  DM_PERSISTENT_CLASS(OProjectInfo);

 public:
  // The project information of the database's root (made when missing).
  static OProjectInfo* GetProjectInfo(CZuzDatabaseBase* database);

  // The encryption information came from its factory: it takes its
  // lists' classes.
  void InitNew() override;

  // The five parts, each loaded or made (a dead ID is replaced).
  OJacketInfo* GetJacketInfo();
  OTextDataInfo* GetTextDataInfo();
  OLayoutInfo* GetLayoutInfo();
  ODiscInfo* GetDiscInfo();
  OEncryptionInfo* GetEncryptionInfo();

  // The part at 0 to 4 in member order; null elsewhere.
  ooObj* GetPart(int32_t index);
  static constexpr int32_t kPartCount = 5;

  // Each part's contents go, then the part itself leaves memory (its ID
  // stays, so the next access loads it again).
  void DeleteContents() override;
  // The part at the index whatever the view.
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  void AddPropertyEntry(CPropertyEntry* group) override;

 private:
  TZuzIDSwizzler<ooObj> mJacketInfo;
  TZuzIDSwizzler<ooObj> mTextDataInfo;
  TZuzIDSwizzler<ooObj> mLayoutInfo;
  TZuzIDSwizzler<ooObj> mDiscInfo;
  TZuzIDSwizzler<ooObj> mEncryptionInfo;
};
