// ODomain (235): a navigation object that owns program chains (menu
// languages and titles): its PGC List, in PGC number order.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ooOrderedList;

inline constexpr int32_t kODomainClassId = 235;
inline constexpr int32_t kOPGCAbstractClassId = 240;

class ODomain : public OAction {
  DM_PERSISTENT_CLASS(ODomain);
  DM_PROPERTY_INTERFACE();

 public:
  // The PGC List takes element class 240, unsorted.
  void InitNew() override;
  // A domain is its own domain.
  OAction* GetDomain() override { return this; }
  // The navigation children.
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooOrderedList* GetPGCList();

 private:
  TZuzIDSwizzler<ooObj> mPGCList;
};
