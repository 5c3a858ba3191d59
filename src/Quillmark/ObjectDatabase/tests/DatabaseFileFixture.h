// The fixture of the database-file tests: the engine's and the indexed test
// classes, the program's formats, a Unicode text environment and a temporary
// folder holding "db.scn".
#pragma once

#include "ZuzDatabaseFiles.h"
#include "ZuzTestFiles.h"
#include "ZuzTestStreamDatabase.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZuzDatabaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterIndexedClasses(); }

  std::string Native(const std::u16string& wide) const { return std::string(wide.begin(), wide.end()); }
  // The names of the files in the folder, sorted.
  std::vector<std::string> FilesIn() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(Native(path)).parent_path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TZuzSwizzler<CZuzDatabaseBase> NewFile(const std::u16string& at, uint32_t version = 0x600) {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(at, version);
    EXPECT_TRUE(database);
    return database;
  }
  TZuzSwizzler<CZuzDatabaseBase> OpenFile(const std::u16string& at, uint32_t access) {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(at, access);
    EXPECT_TRUE(database);
    return database;
  }
  ZuzStoredObjects AddObjects(CZuzDatabaseBase& database, int32_t count, int32_t first) {
    return ZuzAddTestObjects(database, count, first);
  }
  ZuzStoredObjects Contents(CZuzDatabaseBase& database) { return ZuzReadTestObjects(database); }

  CZuzTextEnvUnicode unicode;
  std::unique_ptr<CZuzTestFormats> program = std::make_unique<CZuzTestFormats>();
  CZuzTempFolder folder;
  std::u16string path = folder.WidePath("db.scn");
};
