// CExportFilePathList: the file-path map of a script export with assets.
// While a project is exported together with its files, every object that
// names a file or folder registers the path here under a key made of the
// object's id and the entry number ("%d-%d"), so that the export can copy
// the files and rewrite the paths. The exporter owns the list; the data
// model's CollectFiles operations only add to it. This base keeps nothing:
// the map itself is the script library's CExportFilePathMap.
#pragma once

#include "MString.h"

#include <cstdint>

class CPropertyObject;

class CExportFilePathList {
 public:
  CExportFilePathList();
  virtual ~CExportFilePathList();
  CExportFilePathList(const CExportFilePathList&) = delete;
  CExportFilePathList& operator=(const CExportFilePathList&) = delete;

  // Registers the path of the object's entry; an empty path is ignored.
  // The base keeps nothing.
  virtual void AddPath(const MString& path, CPropertyObject* object, int32_t entryNumber);
  // The path under which the object's file or folder property `id` was
  // written into the archive (the empty path for a folder the archive
  // does not carry); false when the map has no entry for it. The base
  // has no entries.
  virtual bool LookupArchivePath(CPropertyObject* object, uint32_t id, MString& path);
};
