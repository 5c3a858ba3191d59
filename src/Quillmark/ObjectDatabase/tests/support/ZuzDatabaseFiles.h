// Database files for tests, fuzzing and benchmarks: new and opened database
// files of the engine's own kind (CZuzDatabaseATL), filled with the indexed
// test classes of ZuzTestCatalogue.h, and read back whole.
#pragma once

#include "ZuzDatabaseATL.h"
#include "ZuzTestCatalogue.h"

#include <cstdint>
#include <map>
#include <string>

// What a test object holds, as the tests compare it.
struct SZuzStoredObject {
  uint32_t classID = 0;
  int32_t number = 0;
  int32_t flag = 0;
  bool operator==(const SZuzStoredObject&) const = default;
};
using ZuzStoredObjects = std::map<int32_t, SZuzStoredObject>;

// A new database file at the path (created, opened for writing), written in
// the format version given; null when opening failed.
TZuzSwizzler<CZuzDatabaseBase> ZuzNewDatabaseFile(const std::u16string& path, uint32_t version = 0x600);
// The database file at the path opened with the access word; null when the
// open answered an error.
TZuzSwizzler<CZuzDatabaseBase> ZuzOpenDatabaseFile(const std::u16string& path, uint32_t access);
// Adds `count` test objects, numbered from `firstNumber` on: classes
// TestBase and TestDerived in turn, every tenth a TestObject (no index but
// its IDs). Answers what was added, by object ID.
ZuzStoredObjects ZuzAddTestObjects(CZuzDatabaseBase& database, int32_t count, int32_t firstNumber);
// Every object of the database, visited through an iterator over the root
// class with its subclasses.
ZuzStoredObjects ZuzReadTestObjects(CZuzDatabaseBase& database);
