// OVideoSpace (232): the base of the video manager and the title sets: its
// menu languages (an owned ordered list of OLanguage), the tracks that play
// in its menus and the parental levels assigned to it (owned reference
// lists).
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OCmi;
class OEncryptKey;
class OParentalLevel;
class ooOrderedList;
class ooReferenceList;

inline constexpr int32_t kOVideoSpaceClassId = 232;
inline constexpr int32_t kOTrackClassIdOfLists = 182;

class OVideoSpace : public OAction {
  DM_PERSISTENT_CLASS(OVideoSpace);
  DM_PROPERTY_INTERFACE();

 public:
  // The lists take their element classes (languages and menu tracks
  // unsorted).
  void InitNew() override;
  int32_t GetDomainKind() override { return kDomainVTSMenu; }

  // The navigation children.
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooOrderedList* GetLanguageList();
  ooReferenceList* GetMenuTrackList();
  ooReferenceList* GetParentalList();

  // The bit this space has at the parental level, its key and its CMI:
  // 0 and null here; the video manager and the title sets answer.
  virtual uint8_t GetParentalBit(OParentalLevel* level);
  virtual OEncryptKey* GetEncryptKey();
  virtual OCmi* GetCMI();
  // "Menu<%s>" with the Name.
  virtual MString GetQualifiedName();

 private:
  TZuzIDSwizzler<ooObj> mLanguageList;
  TZuzIDSwizzler<ooObj> mMenuTrackList;
  TZuzIDSwizzler<ooObj> mParentalList;
};
