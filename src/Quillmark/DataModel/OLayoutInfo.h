// OLayoutInfo (201): the build folders of a project: the target folder,
// the disc image folder, the multiplexer's working folder and the folder
// that receives the disc's file tree.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOLayoutInfoClassId = 201;

class OLayoutInfo : public ooObj {
  DM_PERSISTENT_CLASS(OLayoutInfo);
  DM_PROPERTY_INTERFACE();

 public:
  static OLayoutInfo* GetLayoutInfo(CZuzDatabaseBase* database);

  MString GetTargetDirectory() const;
  MString GetDiscImageDirectory() const;
  MString GetMultiplexerDirectory() const;
  MString GetDVDRootDirectory() const;

 private:
  char16_t mTargetDirectory[256] = {};
  char16_t mDiscImageDirectory[256] = {};
  char16_t mMultiplexerDirectory[256] = {};
  char16_t mDVDRootDirectory[256] = {};
};
