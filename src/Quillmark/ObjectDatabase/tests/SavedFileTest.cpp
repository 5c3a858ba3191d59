// A project file saved by an earlier build of the engine (tests/data, see
// the README there) still opens, reads back whole, passes the full check and
// takes new work: the stored format does not drift. The file holds the
// indexed test classes (a class with Long and Boolean indexes, a subclass
// that shares them, a class with its object-ID index alone) and a class
// with a text and a number index, after a second commit that removed
// objects (so it has a free list).
#include "DatabaseFileFixture.h"

#include "ZuzClass.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzIntegrity.h"
#include "ZuzIterator.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzStringMember.h"
#include "ZuzTagList.h"
#include "ZuzTestFiles.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTitledClassID = 0x7A8;
constexpr uint32_t kTitledTextTag = 0x94C07474;    // String 'tt'
constexpr uint32_t kTitledNumberTag = 0x5AC0746E;  // Long 'tn'
constexpr int32_t kTitledCount = 24;
constexpr int32_t kSavedTestObjects = 120;

class CTitledObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kTitledClassID; }
  char title[24] = {};
  int32_t number = 0;
};

void MakeTitled(CZuzSwizzlerBase& result) { result.AssignObject(new CTitledObject()); }

void RegisterTitledClass() {
  if (CZuzMetaClassBase::FindByID(kTitledClassID)) return;
  static CZuzRecordMember* table = nullptr;
  static CZuzMetaClassHolder meta;
  meta.Set(new CZuzMetaClassATL(kTitledClassID, kZuzPersistClassID, "Titled", &table, MakeTitled, nullptr,
                                nullptr, false));
  auto* title = new CZuzStringMember(ZUZ_FIELD_OFFSET(CTitledObject, title), kTitledTextTag, "Title", 23);
  title->SetNext(
      CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(CTitledObject, number), kTitledNumberTag, "Number"));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(title, nullptr), kTitledClassID);
  for (const uint32_t tag : {kTitledTextTag, kTitledNumberTag}) {
    CZuzTagList tags;
    tags.AddTag(tag);
    CZuzMetaClassBase::FindByID(kTitledClassID)
        ->AddIndex(
            new CZuzOrder(ZuzIndexClassForType(nullptr, kTitledClassID, tag, 0), kTitledClassID, tags));
  }
}

std::string TitleOf(int32_t i) { return "title " + std::to_string(1000 - 37 * i); }
int32_t TitledNumber(int32_t i) { return i * 1009 - 5000; }

// The titled objects of a database, by title, with their numbers.
std::map<std::string, int32_t> ReadTitled(CZuzDatabaseBase& database) {
  std::map<std::string, int32_t> found;
  const CZuzSelect select(kTitledClassID, false);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database.NewIterator(iterator, &select, true, 0, true);
  TZuzSwizzler<CZuzPersistBase> object;
  for (iterator->GetCurrent(object); object; iterator->Next(object)) {
    const auto* titled = static_cast<const CTitledObject*>(object.Get());
    found[titled->title] = titled->number;
  }
  return found;
}

std::map<std::string, int32_t> SavedTitled() {
  std::map<std::string, int32_t> titled;
  for (int32_t i = 1; i <= kTitledCount; ++i) titled[TitleOf(i)] = TitledNumber(i);
  return titled;
}

// Every eleventh test object was removed by the second commit.
bool RemovedFromSaved(int32_t id) { return id % 11 == 0; }

class SavedFile : public CZuzDatabaseFileTest {
 protected:
  void SetUp() override {
    CZuzDatabaseFileTest::SetUp();
    RegisterTitledClass();
  }

  // The saved file's test objects, as the writer below made them.
  static ZuzStoredObjects SavedTestObjects() {
    ZuzStoredObjects stored;
    for (int32_t number = 1; number <= kSavedTestObjects; ++number) {
      const uint32_t classID = number % 10 == 0 ? kTestClassID
                               : number % 2     ? kTestBaseClassID
                                                : kTestDerivedClassID;
      // Object IDs were given in the order of adding, from 1.
      if (!RemovedFromSaved(number)) stored[number] = {classID, number, number % 3 == 0};
    }
    return stored;
  }

  // Writes the file: the test objects and the titled ones in one commit,
  // then the removals in a second.
  void WriteSavedFile(const std::u16string& at) {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(at);
    ASSERT_TRUE(database);
    ZuzStoredObjects added = AddObjects(*database, kSavedTestObjects, 1);
    for (int32_t i = 1; i <= kTitledCount; ++i) {
      TZuzSwizzler<CTitledObject> object(new CTitledObject());
      std::snprintf(object->title, sizeof object->title, "%s", TitleOf(i).c_str());
      object->number = TitledNumber(i);
      database->AddObject(*object, false, nullptr);
    }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    for (const auto& [id, entry] : added) {
      if (!RemovedFromSaved(id)) continue;
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, database.Get(), entry.classID, id, false);
      ASSERT_TRUE(object);
      database->RemoveObject(*object, false);
    }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }

  // A copy of the saved file at `path`.
  void CopySavedFile() {
    const std::vector<uint8_t> saved =
        ZuzReadWholeFile(qm::test::BuiltPath("OBJECT_DATABASE_TEST_DATA") + "/saved-0x600.scn");
    ASSERT_FALSE(saved.empty());
    ZuzWriteWholeFile(Native(path), saved);
  }
};

// Makes the saved file (tests/data/README): run with QM_SAVED_FILE naming
// where to write it.
TEST_F(SavedFile, DISABLED_WritesTheSavedFile) {
  const char* out = std::getenv("QM_SAVED_FILE");
  ASSERT_TRUE(out && *out) << "QM_SAVED_FILE names the file to write";
  WriteSavedFile(path);
  ZuzWriteWholeFile(out, ZuzReadWholeFile(Native(path)));
}

TEST_F(SavedFile, AFileSavedByAnEarlierBuildOpensReadsWholeAndTakesNewWork) {
  ASSERT_NO_FATAL_FAILURE(CopySavedFile());
  ZuzStoredObjects expected = SavedTestObjects();
  for (const uint32_t access : {kZuzAccessRead, kZuzAccessReadWrite}) {
    SCOPED_TRACE(access);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, access);
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
    EXPECT_EQ(Contents(*database), expected);
    EXPECT_EQ(ReadTitled(*database), SavedTitled());
    EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
    if (access == kZuzAccessReadWrite) {
      expected.merge(AddObjects(*database, 30, 500));
      ASSERT_TRUE(database->Commit(false, true, nullptr));
    }
    database->Close(0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(Contents(*database), expected);
  EXPECT_EQ(ReadTitled(*database), SavedTitled());
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
}

// Where each class record's temporary flag lies in the saved file: the
// record starts with its class ID (Long), the flag (one Boolean byte)
// follows, then the object count (ULong); searched for inside the
// catalogue node that holds the record.
struct SFlagByte {
  uint32_t classID;
  size_t at;
  bool holdsAnything;
};

std::vector<SFlagByte> FlagBytes(CZuzDatabaseBase& database, const std::vector<uint8_t>& bytes) {
  std::vector<SFlagByte> flags;
  TZuzSwizzler<CZuzCollection> root;
  database.LoadCatalogueRoot(root, false, nullptr);
  TZuzSwizzler<CZuzCollection> leaf;
  if (root) root->GetFirstLeaf(leaf);
  while (leaf) {
    auto* node = dynamic_cast<CZuzClass*>(leaf.Get());
    if (!node) break;
    const size_t from = node->GetMark(), to = from + node->GetRecordSize(database.GetReadFormat());
    for (int32_t n = 0; n < node->GetCount(); ++n) {
      const EZuzClassEntry& record = node->GetRecord(n);
      std::vector<uint8_t> start;
      for (const uint32_t word : {uint32_t(record.id), record.objectCount})
        for (int shift = 24; shift >= 0; shift -= 8) {
          start.push_back(uint8_t(word >> shift));
          if (start.size() == 4) start.push_back(0x00);
        }
      const auto found =
          std::search(bytes.begin() + int64_t(from), bytes.begin() + int64_t(std::min(to, bytes.size())),
                      start.begin(), start.end());
      if (found == bytes.begin() + int64_t(std::min(to, bytes.size()))) continue;
      flags.push_back({uint32_t(record.id), size_t(found - bytes.begin()) + 4, record.HoldsAnything()});
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = std::move(next);
  }
  return flags;
}

// A flipped bit in a class record's temporary flag: a class that holds
// objects, trees or subclasses is then damage, refused for writing at the
// open and named by the full check; an empty class's flag is harmless. A
// commit after the flip never loses an object.
TEST_F(SavedFile, EachFlipOfAClassRecordsTemporaryFlagIsFoundOrLosesNothing) {
  ASSERT_NO_FATAL_FAILURE(CopySavedFile());
  const std::vector<uint8_t> saved = ZuzReadWholeFile(Native(path));
  std::vector<SFlagByte> flags;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    ASSERT_TRUE(database);
    flags = FlagBytes(*database, saved);
  }
  // The root class, the three test classes and the titled class at least.
  ASSERT_GE(flags.size(), 5u);
  const ZuzStoredObjects expected = SavedTestObjects();
  for (const SFlagByte& flag : flags) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("class " + std::to_string(flag.classID) + " bit " + std::to_string(bit));
      std::vector<uint8_t> damaged = saved;
      damaged[flag.at] ^= uint8_t(1u << bit);
      ZuzWriteWholeFile(Native(path), damaged);
      TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
      ASSERT_TRUE(database);
      char hex[16];
      std::snprintf(hex, sizeof hex, "class %08X", flag.classID);
      if (flag.holdsAnything) {
        EXPECT_TRUE(database->IsDamaged());
        EXPECT_NE(database->GetDamage().find(std::string(hex) + ": marked temporary"), std::string::npos)
            << database->GetDamage();
        EXPECT_EQ(ZuzCheckIntegrity(*database).size(), 1u);
        // Read-only use goes on; nothing is written.
        EXPECT_EQ(Contents(*database), expected);
        EXPECT_FALSE(database->Commit(false, true, nullptr));
        database->Close(0);
        EXPECT_EQ(ZuzReadWholeFile(Native(path)), damaged);
        continue;
      }
      EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
      ZuzStoredObjects now = expected;
      now.merge(AddObjects(*database, 10, 700));
      ASSERT_TRUE(database->Commit(false, true, nullptr));
      database->Close(0);
      database = OpenFile(path, kZuzAccessRead);
      ASSERT_TRUE(database);
      EXPECT_EQ(Contents(*database), now);
      EXPECT_EQ(ReadTitled(*database), SavedTitled());
      EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
    }
  }
}

// Temporary classes of this process: their objects live until the next
// commit, which drops them before anything is written, so the file never
// holds a temporary class with objects; a temporary class that gained a
// subclass keeps everything as an ordinary class (its trees serve the
// subclass too).
TEST_F(SavedFile, ACommitDropsTheObjectsOfTemporaryClassesAndKeepsTheFileWhole) {
  ASSERT_NO_FATAL_FAILURE(CopySavedFile());
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  ASSERT_TRUE(database);
  ASSERT_FALSE(database->IsDamaged());
  // The titled class holds objects: it stays as it is.
  database->SetClassEntryValue(kTitledClassID, 1);
  ASSERT_TRUE(database->AddClass(database->FindMetaClass(kTestChildClassID)));
  database->SetClassEntryValue(kTestChildClassID, 1);
  ZuzStoredObjects expected = SavedTestObjects();
  for (int32_t round = 0; round < 2; ++round) {
    for (int32_t i = 0; i < 5; ++i) {
      TZuzSwizzler<CZuzTestObject> child(new CZuzTestChild());
      database->AddObject(*child, false, nullptr);
    }
    expected.merge(AddObjects(*database, 5, 800 + 10 * round));
    EXPECT_EQ(CZuzClass::GetObjectCount(database.Get(), kTestChildClassID, false), 5);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(CZuzClass::GetObjectCount(database.Get(), kTestChildClassID, false), 0);
    EXPECT_EQ(Contents(*database), expected);
    EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  }
  database->Close(0);
  database = OpenFile(path, kZuzAccessReadWrite);
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
  EXPECT_EQ(Contents(*database), expected);
  EXPECT_EQ(ReadTitled(*database), SavedTitled());
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  database->Close(0);

  // A temporary class made a parent: kept whole as an ordinary class.
  const std::u16string other = folder.WidePath("other.scn");
  database = NewFile(other);
  ASSERT_TRUE(database->AddClass(database->FindMetaClass(kTestClassID)));
  database->SetClassEntryValue(kTestClassID, 1);
  const ZuzStoredObjects kept = AddObjects(*database, 30, 1);
  TZuzSwizzler<CZuzTestObject> child(new CZuzTestChild());
  database->AddObject(*child, false, nullptr);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  database = OpenFile(other, kZuzAccessReadWrite);
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
  EXPECT_EQ(CZuzClass::GetObjectCount(database.Get(), kTestClassID, true), 4);
  EXPECT_EQ(Contents(*database).size(), kept.size() + 1);
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
}

}  // namespace
