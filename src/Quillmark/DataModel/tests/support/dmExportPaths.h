// An export file-path list that records what objects register with it
// (path, object and entry number, in order) instead of building the map.
#pragma once

#include "ExportFilePathList.h"

#include "MString.h"

#include <cstdint>
#include <string>
#include <vector>

class CPropertyObject;

class dmExportPathRecorder : public CExportFilePathList {
 public:
  struct Added {
    std::string path;
    CPropertyObject* object;
    int32_t entry;
    bool operator==(const Added&) const = default;
  };
  void AddPath(const MString& path, CPropertyObject* object, int32_t entryNumber) override {
    added.push_back({path.ToUtf8(), object, entryNumber});
  }
  std::vector<Added> added;
};
