// The bytes a fixed sequence of operations leaves in a database file: adding
// objects of several classes and committing, changing, removing and adding
// more and committing, removing more and compacting. Each stage's file is
// compared by size and digest with figures recorded from the engine, so a
// change inside the engine that alters any stored byte fails here. The new
// file's database ID, drawn from the clock, is fixed first. The sequence
// runs again on memory that held other blocks: the engine hands out blocks
// of every size from pages that blocks of any size gave back before, and no
// byte such a block held may reach a file.
#include "DatabaseFileFixture.h"

#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// FNV-1a over 64 bits: enough to tell two files apart, computed here so the
// test needs nothing beyond the standard library.
uint64_t Digest(const std::vector<char>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= uint8_t(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct SStage {
  uint64_t size;
  uint64_t digest;
};

// Leaves a pattern where the engine's next blocks come from: blocks of every
// size, and whole pages of one size, filled and given back.
void MarkFreedMemory() {
  std::vector<std::pair<void*, size_t>> blocks;
  for (size_t size = 16; size <= 4096; size += 16)
    for (int i = 0; i < 8; ++i) blocks.emplace_back(ZuzAllocate(size), size);
  for (int i = 0; i < 1024; ++i) blocks.emplace_back(ZuzAllocate(4096), 4096);
  for (const auto& [block, size] : blocks) std::memset(block, 0xA5, size);
  for (const auto& [block, size] : blocks) ZuzFree(block, size);
}

class StoredBytes : public CZuzDatabaseFileTest {
 protected:
  SStage Stage() const {
    std::ifstream in(Native(path), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {bytes.size(), Digest(bytes)};
  }

  void Remove(CZuzDatabaseBase& database, ZuzStoredObjects& stored, int32_t id) {
    TZuzSwizzler<CZuzPersistBase> object;
    ZuzFindObject(object, &database, stored[id].classID, id, false);
    ASSERT_TRUE(object) << id;
    database.RemoveObject(*object, false);
    stored.erase(id);
  }

  void Change(CZuzDatabaseBase& database, ZuzStoredObjects& stored, int32_t id, int32_t number) {
    TZuzSwizzler<CZuzPersistBase> object;
    ZuzFindObject(object, &database, stored[id].classID, id, false);
    ASSERT_TRUE(object) << id;
    ASSERT_TRUE(object->SetValue(kTestNumberTag, kZuzLongType, &number));
    stored[id].number = number;
  }

  // The sequence, each stage's file checked.
  void RunSequence();
};

TEST_F(StoredBytes, AFixedSequenceOfOperationsWritesTheRecordedBytes) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "on memory that held other blocks" : "on memory as it is");
    if (marked) MarkFreedMemory();
    RunSequence();
  }
}

void StoredBytes::RunSequence() {
  // Recorded from the engine; a change that alters them changes the format.
  const SStage expected[] = {
      {14248, 0x9f70db6822336097ull},
      {15336, 0xb7a1fcd6a3c97f23ull},
      {15040, 0xf0f6529e1e61d65dull},
  };
  std::vector<SStage> stages;
  ZuzStoredObjects stored;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    // The one value a new file draws from the clock and rand().
    database->SetDatabaseID(0x51ab1e);
    stored = AddObjects(*database, 200, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    ASSERT_EQ(database->Close(0), 0);
  }
  stages.push_back(Stage());
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    for (int32_t id = 3; id <= 200; id += 7) Change(*database, stored, id, 5000 + id);
    for (int32_t id = 5; id <= 200; id += 11) Remove(*database, stored, id);
    for (const auto& entry : AddObjects(*database, 40, 1000)) stored.insert(entry);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    ASSERT_EQ(database->Close(0), 0);
  }
  stages.push_back(Stage());
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    for (int32_t id = 2; id <= 120; id += 4)
      if (stored.count(id)) Remove(*database, stored, id);
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    ASSERT_EQ(database->Close(0), 0);
  }
  stages.push_back(Stage());
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    ASSERT_TRUE(database);
    EXPECT_EQ(Contents(*database), stored);
  }
  ASSERT_EQ(stages.size(), std::size(expected));
  for (size_t i = 0; i < stages.size(); ++i) {
    EXPECT_EQ(stages[i].size, expected[i].size) << "stage " << i;
    EXPECT_EQ(stages[i].digest, expected[i].digest)
        << "stage " << i << ": " << stages[i].size << " bytes, digest 0x" << std::hex << stages[i].digest;
  }
}

}  // namespace
