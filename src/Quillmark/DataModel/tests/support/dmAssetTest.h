// A fixture for the asset tree: a built project kept open, its root data
// folder, and the objects a test makes kept alive (a thread holds only its
// last new object).
#pragma once

#include "dmTestProject.h"

#include "OData.h"

#include "ExportFilePathList.h"

#include <string>
#include <vector>

// What an asset collects for an export: "<entry> <path>" for each path
// that is not empty.
class dmCollectedPaths : public CExportFilePathList {
 public:
  void AddPath(const MString& path, CPropertyObject*, int32_t entry) override {
    if (!path.IsEmpty()) paths.push_back(std::to_string(entry) + " " + path.ToUtf8());
  }
  std::vector<std::string> paths;
};

class dmAssetTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 1, 1);
    root = ODataGroup::GetRoot(database.Get());
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    kept.clear();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  // Commits, closes and opens the project again; its root data folder, or
  // null when the project did not come back.
  ODataGroup* Reopen() {
    if (!ooObj::CommitDatabase(database.Get())) return nullptr;
    kept.clear();
    if (CloseFile(database) != 0) return nullptr;
    database = OpenFile();
    root = database ? ODataGroup::GetRoot(database.Get()) : nullptr;
    return root;
  }
  // A place holder's span: from 01:00:00:00 for two minutes, in the
  // resolution's frame type.
  static void PlaceHolderSpan(OData* data, resolution_t resolution, drop_nondrop_t drop) {
    const frame_type_t type = resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    CDuration span;
    span.SetResolution(resolution);
    span.SetDropType(drop);
    span.SetStartTime(CTimecode(1, 0, 0, 0, type));
    span.SetDuration(CTimecode(0, 2, 0, 0, type));
    data->SetDurationRecord(span);
  }
  // A data file added to the folder.
  ODataFile* Asset(ODataGroup* in) {
    auto* file = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(kODataFileClassId)));
    if (file) in->AddData(file);
    return file;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  ODataGroup* root = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};
