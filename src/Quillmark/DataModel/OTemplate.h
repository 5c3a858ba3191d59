// The template library: saved objects (".tpl" files) in a tree of
// folders. None of the three classes stores a member; their state lives in
// memory only.
// OTemplateAbstract (290): an element with the path of its file or folder;
// OTemplate (291): one saved object;
// OTemplateFolder (292): a folder with its items (an owned ordered list,
// in memory).
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOTemplateAbstractClassId = 290;
inline constexpr int32_t kOTemplateClassId = 291;
inline constexpr int32_t kOTemplateFolderClassId = 292;

class OTemplateAbstract : public OElement {
  DM_PERSISTENT_CLASS(OTemplateAbstract);

 public:
  MString GetPath() const { return mPath; }

 protected:
  MString mPath;
};

class OTemplate : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplate);
};

class OTemplateFolder : public OTemplateAbstract {
  DM_PERSISTENT_CLASS(OTemplateFolder);
};
