// OAction (230): the base of the navigation objects (scenario, video
// spaces, domains): an element with a node in the scenario diagram, shown
// expanded or not.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOActionClassId = 230;
inline constexpr int32_t kDiagramColumnWidth = 120;
inline constexpr int32_t kDiagramRowHeight = 80;

// Domain kinds (single bits).
inline constexpr int32_t kDomainNone = 0;
inline constexpr int32_t kDomainVMGMenu = 1;
inline constexpr int32_t kDomainVTSMenu = 2;
inline constexpr int32_t kDomainTitle = 4;
inline constexpr int32_t kDomainFirstPlay = 8;

class OAction : public OElement {
  DM_PERSISTENT_CLASS(OAction);

 public:
  bool GetIsVisible() const { return mIsVisible != 0; }
  int32_t GetLeft() const { return mLeft; }
  int32_t GetTop() const { return mTop; }
  // The display name of a domain kind; empty for a value that is none.
  static MString GetDomainName(int32_t kind);
  // The domain this object is in. PENDING: Navigation I.
  virtual int32_t GetDomainKind();

 private:
  int8_t mIsVisible = 1;
  int32_t mLeft = 0;
  int32_t mTop = 0;
};
