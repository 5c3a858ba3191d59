// OJacketInfo (204): whether the disc gets jacket pictures, and the
// source picture of each of the six sizes (NTSC large, medium, small, PAL
// large, medium, small).
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOJacketInfoClassId = 204;
inline constexpr int32_t kOJacketInfoSizeCount = 6;

class OJacketInfo : public ooObj {
  DM_PERSISTENT_CLASS(OJacketInfo);
  DM_PROPERTY_INTERFACE();

 public:
  bool GetJacketInfoExists() const { return mExists != 0; }
  // The source picture of size 1 to 6; empty outside.
  MString GetFile(int32_t size) const;

 private:
  int32_t mExists = 0;
  char16_t mFiles[kOJacketInfoSizeCount][256] = {};
};
