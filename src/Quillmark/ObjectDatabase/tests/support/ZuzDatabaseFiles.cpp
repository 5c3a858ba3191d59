// Database files for tests, fuzzing and benchmarks.
#include "ZuzDatabaseFiles.h"

#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"

// Makes or opens a database file, fills it with numbered test objects and reads them back, so that
// a test can compare what it stored with what a later open finds. The adding and the reading
// function both answer maps keyed by object ID, which compare directly. A failed open clears the
// holder, so callers must check for null before passing the database on.
TZuzSwizzler<CZuzDatabaseBase> ZuzNewDatabaseFile(const std::u16string& path, uint32_t version) {
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetVersion(version);
  database->SetFileName(path.c_str());
  database->Create();
  if (database->Open(kZuzAccessReadWrite, true) != 0) database.Clear();
  return database;
}

TZuzSwizzler<CZuzDatabaseBase> ZuzOpenDatabaseFile(const std::u16string& path, uint32_t access) {
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  if (database->Open(access, false) != 0) database.Clear();
  return database;
}

ZuzStoredObjects ZuzAddTestObjects(CZuzDatabaseBase& database, int32_t count, int32_t firstNumber) {
  ZuzStoredObjects added;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = firstNumber + i;
    // The test for ten comes before the one for parity: from 1 on, 1 becomes a TestBase, 2 a
    // TestDerived and 10 a TestObject, although 10 is even too.
    const uint32_t classID = number % 10 == 0 ? kTestClassID
                             : number % 2     ? kTestBaseClassID
                                              : kTestDerivedClassID;
    TZuzSwizzler<CZuzTestObject> object =
        classID == kTestClassID ? CZuzTestObject::Make(number) : CZuzTestBase::Make(classID, number);
    object->flag = number % 3 == 0;
    database.AddObject(*object, false, nullptr);
    added[object->GetObjectID()] = {classID, number, object->flag};
  }
  return added;
}

ZuzStoredObjects ZuzReadTestObjects(CZuzDatabaseBase& database) {
  ZuzStoredObjects found;
  const CZuzSelect select(kZuzPersistClassID, true);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database.NewIterator(iterator, &select, true, 0, true);
  TZuzSwizzler<CZuzPersistBase> object;
  for (iterator->GetCurrent(object); object; iterator->Next(object)) {
    // The walk starts at the root class, so objects of other kinds can turn up; the cast yields
    // null for them and they are left out.
    auto* test = dynamic_cast<CZuzTestObject*>(object.Get());
    if (test) found[test->GetObjectID()] = {test->GetClassID(), test->number, test->flag};
  }
  return found;
}
