// The multiplexer's working folder of a project and the files in it.
#include "dmMultiplexPath.h"

#include "OLayoutInfo.h"

#include "ooObj.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

// Builds the path of a working file from a folder, the database name and the caller's name parts,
// and leaves the joining to MakePathFromText.
MString dmMultiplexPath(ooObj* object, const char16_t* name, const char16_t* suffix,
                        const char16_t* extension) {
  CZuzDatabaseBase* database = object->GetDatabase();
  OLayoutInfo* layout = database ? OLayoutInfo::GetLayoutInfo(database) : nullptr;
  MString folder = layout ? layout->GetMultiplexerDirectory() : MString();
  // An object without a database gets no fallback, so its folder stays empty.
  if (folder.IsEmpty() && database)
    folder = CQuillmarkDirectories::GetTempDataDirectory(database->GetPathName().c_str());
  MString text;
  // Database Trip, name Menu and suffix _a give Trip-Menu_a.
  text.Format(u"%s-%s%s", object->GetDatabaseName().c_str(), name, suffix);
  return MakePathFromText(folder, text, extension);
}
