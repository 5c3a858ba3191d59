// A project file saved by an earlier build of the engine (tests/data, see
// the README there) still opens, reads back whole, passes the full check and
// takes new work: the stored format does not drift. The file holds the
// indexed test classes (a class with Long and Boolean indexes, a subclass
// that shares them, a class with its object-ID index alone) and a class
// with a text and a number index, after a second commit that removed
// objects (so it has a free list).
#include "DatabaseFileFixture.h"

#include "ZuzDatabase.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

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

}  // namespace
