// Database files: creating, opening, the use count, adding and finding
// objects by ID and by key across a close, committing, reverting, saving
// under a new name, closing, the notifications and upgrading older files.
#include "DatabaseFileFixture.h"

#include "ZuzClass.h"
#include "ZuzDynaObject.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzFileStream.h"
#include "ZuzFormat.h"
#include "ZuzFreeSpace.h"
#include "ZuzIndexRecords.h"
#include "ZuzIntegrity.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzTestFiles.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// These tests run a database against real files in the fixture's temporary folder and judge it by
// what the disk holds. The usual path is to make a file, add objects, commit, close and reopen.
// The map that the add returns, keyed by object ID with the class and number, is then compared
// with what a fresh read gives. Where the point is which file was touched, raw bytes are taken
// before the step and compared after it. A save under a new name needs its calls in order on an
// open database: set the name, create, open, then commit, and only the commit moves the database
// to the target.
class DatabaseFile : public CZuzDatabaseFileTest {};

TEST_F(DatabaseFile, TenThousandObjectsOfSeveralClassesComeBackByIDAndByKey) {
  // Declared outside the block because it must outlive the writing database. All checks below run
  // on a second one, so nothing held in memory by the first can answer them.
  ZuzStoredObjects stored;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    stored = AddObjects(*database, 10000, 1);
    EXPECT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_FALSE(database->HasPendingWork());
    EXPECT_EQ(database->Close(0), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(database->CountObjects(0, true), 10000);
  // A new database hands out IDs from 1, so 10000 objects end at ID 10000 and the next one is
  // 10001. This database was opened from disk, so the counter has to have been stored with the
  // file.
  EXPECT_EQ(database->GetNextObjectID(), 10001);
  EXPECT_EQ(Contents(*database), stored);
  // Every object again by its key, the Number index of its class.
  for (const auto& [id, object] : stored) {
    TZuzSwizzler<CZuzKeyBase> key;
    // The key is built from the address of the stored number, typed as a long to match the tag.
    // The check on the ID below holds only while no two objects of one class share a number.
    ZuzMakeMemberKey(key, database.Get(), object.classID, kTestNumberTag, kZuzLongType, &object.number);
    ASSERT_TRUE(key);
    TZuzSwizzler<CZuzPersistBase> found;
    database->Find(found, object.classID, false, key.Get(), 0);
    ASSERT_TRUE(found) << id;
    EXPECT_EQ(found->GetObjectID(), id);
  }
  // And by ID through the object finder.
  for (const auto& [id, object] : stored) {
    TZuzSwizzler<CZuzPersistBase> found;
    ZuzFindObject(found, database.Get(), object.classID, id, false);
    ASSERT_TRUE(found) << id;
    // The cast relies on the stored test classes deriving from CZuzTestObject. The object was
    // looked up by ID alone, so its number shows that the right record was read and not just a
    // record with that ID.
    EXPECT_EQ(static_cast<CZuzTestObject*>(found.Get())->number, object.number);
  }
}

// Root nodes installed through the database: an empty catalogue node stays
// only when asked to, an empty free-space node never; each change marks the
// header. The file commits and reads back whole afterwards.
TEST_F(DatabaseFile, RootNodesAreInstalledThroughTheDatabase) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    TZuzSwizzler<CZuzCollection> catalogue;
    database->LoadCatalogueRoot(catalogue, true, nullptr);
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->GetCount(), 0);
    // A new database already has its header marked changed. Without clearing the mark here, the
    // check after the call would pass even if installing the root did nothing.
    database->SetHeaderDirty(false);
    database->SetClassIndexRoot(catalogue.Get(), true);
    EXPECT_EQ(database->GetCatalogueRoot().GetRoot(), catalogue.Get());
    EXPECT_TRUE(database->IsHeaderDirty());
    // The same empty node is passed again with the flag off, and now the root ends up null instead
    // of pointing to it.
    database->SetClassIndexRoot(catalogue.Get(), false);
    EXPECT_EQ(database->GetCatalogueRoot().GetRoot(), nullptr);

    TZuzSwizzler<CZuzCollection> freeSpace;
    database->GetFreeListRoot().Load(freeSpace, CZuzFreeList::kClassID, database.Get(), true,
                                     kZuzRootFreeSpace);
    ASSERT_TRUE(freeSpace);
    database->SetHeaderDirty(false);
    // There is no flag to keep an empty node here: both the pointer and the mark of the root must
    // be zero afterwards, so that the header does not refer to a free-space record.
    database->SetFreeSpaceRoot(freeSpace.Get());
    EXPECT_EQ(database->GetFreeListRoot().GetRoot(), nullptr);
    EXPECT_EQ(database->GetFreeListRoot().mark, 0u);
    EXPECT_TRUE(database->IsHeaderDirty());

    // Both roots are null at this point, so adding has to build the catalogue again from nothing.
    // The damage check and the count of 300 after reopening show that it did.
    AddObjects(*database, 300, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
  EXPECT_EQ(Contents(*database).size(), 300u);
}

TEST_F(DatabaseFile, OpenedTwiceItClosesOnTheSecondClose) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  // The opening in NewFile is the first use. Open and OpenOrCreate on the open database each add
  // one, which makes 3. Two closes bring it to 1 with the file still open, and the third closes
  // it.
  EXPECT_EQ(database->GetUseCount(), 1);
  EXPECT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  EXPECT_EQ(database->OpenOrCreate(path.c_str(), kZuzAccessReadWrite, true), 0);
  EXPECT_EQ(database->GetUseCount(), 3);
  EXPECT_EQ(database->Close(0), 0);
  EXPECT_EQ(database->Close(0), 0);
  EXPECT_TRUE(database->IsOpen());
  EXPECT_EQ(database->Close(0), 0);
  EXPECT_FALSE(database->IsOpen());
  // One close more than there were opens returns 0 as well, and must not push the count below
  // zero: the open that follows has to arrive at exactly 1.
  EXPECT_EQ(database->Close(0), 0);
  // Closed, the database can be opened again.
  EXPECT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  EXPECT_EQ(database->GetUseCount(), 1);
}

TEST_F(DatabaseFile, ANewFileGetsItsHeaderAtTheFirstCommit) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  // The length is the database's own figure and already includes the 256 bytes of the header,
  // while the file on disk is still empty. The two agree only after the first commit.
  EXPECT_EQ(database->GetLength(), 256u);
  EXPECT_TRUE(database->IsHeaderDirty());
  EXPECT_EQ(fs::file_size(Native(path)), 0u);
  EXPECT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_FALSE(database->IsHeaderDirty());
  EXPECT_EQ(fs::file_size(Native(path)), 256u);
  // Nothing dirty: the commit runs and writes nothing.
  const auto before = ZuzReadWholeFile(Native(path));
  // True means that the commit ran, not that it wrote something, so the bytes are compared to show
  // that an idle commit leaves the file as it was.
  EXPECT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), before);
}

TEST_F(DatabaseFile, CommitsOfReadOnlyOrClosedDatabasesDoNothing) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 10, 1);
    database->Commit(false, true, nullptr);
  }
  const auto before = ZuzReadWholeFile(Native(path));
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  // Both refusals are reported by the return value and not by an exception. The second call is
  // made after the close, on the same object.
  EXPECT_FALSE(database->Commit(false, true, nullptr));
  database->Close(0);
  EXPECT_FALSE(database->Commit(false, true, nullptr));
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), before);
}

TEST_F(DatabaseFile, OpeningAMissingFileWithoutCreationFails) {
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  const std::u16string missing = folder.WidePath("missing.scn");
  database->SetFileName(missing.c_str());
  // The exact code is left open for a missing file, which only has to give something other than 0.
  // For the empty file below the code itself is checked.
  EXPECT_NE(database->Open(kZuzAccessReadWrite, false), 0);
  EXPECT_FALSE(database->IsOpen());
  // An empty file opened without creation is refused.
  ZuzWriteWholeFile(Native(missing), {});
  // The same database object is used again after its failed open, so a failure must leave it
  // closed and ready for another try.
  EXPECT_EQ(database->Open(kZuzAccessReadWrite, false), kZuzErrNotDatabase);
  EXPECT_FALSE(database->IsOpen());
}

TEST_F(DatabaseFile, RevertRestoresTheCommittedStateAndLength) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ZuzStoredObjects stored = AddObjects(*database, 300, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  // Length, next ID and catalogue mark are taken right after the commit, because the revert has to
  // bring back these very values and not just the objects.
  const uint32_t length = database->GetLength();
  const int32_t nextID = database->GetNextObjectID();
  const uint32_t catalogue = database->GetCatalogueRoot().mark;

  // The returned map is dropped on purpose, since these objects must not survive. The file length
  // grows as soon as objects are added, before a commit, which is why the revert has a length to
  // restore.
  AddObjects(*database, 200, 5000);
  EXPECT_GT(database->GetLength(), length);
  database->Revert(true, nullptr);
  EXPECT_EQ(database->GetLength(), length);
  EXPECT_EQ(database->GetNextObjectID(), nextID);
  EXPECT_EQ(database->GetCatalogueRoot().mark, catalogue);
  EXPECT_FALSE(database->HasPendingWork());
  EXPECT_EQ(database->CountObjects(0, true), 300);
  // The 300 objects took IDs 1 to 300 and the revert put the counter back to 301. The 20 objects
  // added next therefore get IDs that the reverted ones had held, and they merge into the map
  // without a clash because the reverted ones never entered it.
  EXPECT_EQ(Contents(*database), stored);
  // Work goes on from the committed state.
  auto more = AddObjects(*database, 20, 9000);
  stored.insert(more.begin(), more.end());
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  EXPECT_EQ(Contents(*database), stored);
}

TEST_F(DatabaseFile, ASetNextObjectIDIsCommittedOnAReopenedFile) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 20, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->Close(0), 0);
  }
  {
    // Nothing but the explicit ID and the next ID changes the header.
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(7);
    // The object brings its own ID, far beyond the 20 in use. The next ID is then set by hand to
    // one past it, so that generated IDs cannot run into it.
    object->SetID(90001);
    database->AddObject(*object, false, nullptr);
    database->SetNextObjectID(90002);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->Close(0), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  EXPECT_EQ(database->GetNextObjectID(), 90002);
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  // The 100 passed here is not an ID. The IDs come from the stored counter, and three objects take
  // 90002, 90003 and 90004.
  const ZuzStoredObjects added = AddObjects(*database, 3, 100);
  std::vector<int32_t> ids;
  for (const auto& entry : added) ids.push_back(entry.first);
  EXPECT_EQ(ids, (std::vector<int32_t>{90002, 90003, 90004}));
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  // The count is made of 20 objects from the first session, the one with the explicit ID and the 3
  // just added.
  EXPECT_EQ(database->CountObjects(0, true), 24);
}

TEST_F(DatabaseFile, BulkAddsPlaceEachClassTogetherAcrossRevertAndCommit) {
  // Thousands of objects of two classes added in turn: past the first ones,
  // each class's records follow one another in the file (a walk of a
  // class reads its own blocks). A revert forgets the space held ahead;
  // the same adds again commit into a file that checks whole and reads
  // back.
  auto breaksOf = [](CZuzDatabaseBase& database, const ZuzStoredObjects& stored, uint32_t classID) {
    // Holds the position and the padded size of each record of the class, in the order in which
    // the map is walked, which is by ID and so the order of adding.
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (const auto& [id, object] : stored) {
      if (object.classID != classID) continue;
      TZuzSwizzler<CZuzPersistBase> found;
      ZuzFindObject(found, &database, classID, id, false);
      // The largest size_t value stands for a missing object, so that the upper bound in the
      // caller's check fails instead of passing with a low count.
      if (!found) return size_t(-1);
      // Records take up space in steps of 8 bytes, so the size is rounded up before the next
      // position is worked out: 13 + 7 = 20 becomes 16, and 16 + 7 = 23 stays 16.
      places.emplace_back(found->GetMark(), (found->GetRecordSize(database.GetWriteFormat()) + 7) & ~7u);
    }
    size_t breaks = 0;
    // Only the second half is examined, as the first objects of a class may be scattered. A record
    // counts as a break unless it starts exactly where the one before it ended: one of 16 bytes at
    // 4096 must be followed by one at 4112.
    for (size_t i = places.size() / 2 + 1; i < places.size(); ++i)
      if (places[i].first != places[i - 1].first + places[i - 1].second) ++breaks;
    return breaks;
  };
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ZuzStoredObjects stored = AddObjects(*database, 300, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  const uint32_t length = database->GetLength();
  // Half of them TestBase, two fifths TestDerived, 16-byte records.
  const ZuzStoredObjects reverted = AddObjects(*database, 20000, 1000);
  // Of the 20000 objects 10000 are of this class, and 5000 of them lie in the half examined. The
  // bound 10000 / 2 / 20 is 250, so fewer than one record in twenty may be out of line. For the
  // derived class it is 8000 / 2 / 20 = 200.
  EXPECT_LT(breaksOf(*database, reverted, kTestBaseClassID), 10000 / 2 / 20);
  EXPECT_LT(breaksOf(*database, reverted, kTestDerivedClassID), 8000 / 2 / 20);
  database->Revert(true, nullptr);
  // Space held ahead for the classes counts as uncommitted growth too, so the length must return
  // to its committed value in full.
  EXPECT_EQ(database->GetLength(), length);
  const ZuzStoredObjects added = AddObjects(*database, 20000, 40000);
  stored.insert(added.begin(), added.end());
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  EXPECT_EQ(Contents(*database), stored);
}

TEST_F(DatabaseFile, RemovedObjectsAreGoneAfterTheCommit) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ZuzStoredObjects stored = AddObjects(*database, 500, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  // The IDs run 2, 5, 8 up to 500, which removes 167 objects and leaves 333. The gaps are spread
  // over the whole file, so compacting has many small holes to fill.
  for (int32_t id = 2; id <= 500; id += 3) {
    TZuzSwizzler<CZuzPersistBase> object;
    // Indexing the map is sound only because a new database numbers its objects from 1 to 500; an
    // ID not in the map would be inserted with an empty entry.
    ZuzFindObject(object, database.Get(), stored[id].classID, id, false);
    ASSERT_TRUE(object);
    database->RemoveObject(*object, false);
    stored.erase(id);
  }
  // Compacting moves records into the freed places.
  ASSERT_TRUE(database->Commit(true, true, nullptr));
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  EXPECT_EQ(Contents(*database), stored);
}

// A database whose entering of an object adds a second object and removes a
// third, as parts of an object would.
class CZuzNestingDatabase : public CZuzDatabaseATL {
 public:
  // Keeps the objects made while another one is being entered, so that the test can ask afterwards
  // whether they were stored.
  std::vector<TZuzSwizzler<CZuzTestObject>> extra;
  // The object to remove while number 1 is being entered. While it is null no removal is
  // requested, so the test can add this object itself first.
  TZuzSwizzler<CZuzPersistBase> doomed;
  std::vector<std::string> log;

 protected:
  void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) override {
    log.push_back("enter " + std::to_string(static_cast<CZuzTestObject&>(object).number));
    // Only number 1 makes further requests. The object it adds has number 2, so the nesting ends
    // after one level.
    if (static_cast<CZuzTestObject&>(object).number == 1) {
      extra.push_back(CZuzTestBase::Make(kTestBaseClassID, 2));
      AddObject(*extra.back(), false, nullptr);
      // Logged right after the nested add returns. If the nested add ran at once, "enter 2" would
      // stand before this entry in the log.
      log.push_back("queued");
      if (doomed) RemoveObject(*doomed, false);
    }
    // The base class does the actual entering, and it is called after the nested requests. They
    // are therefore made while the outer object is not yet in.
    CZuzDatabaseATL::EnterObject(object, withParts, context);
  }
  void LeaveObject(CZuzPersistBase& object, bool withParts) override {
    log.push_back("leave " + std::to_string(static_cast<CZuzTestObject&>(object).number));
    CZuzDatabaseATL::LeaveObject(object, withParts);
  }
};

TEST_F(DatabaseFile, AddsAndRemovesRequestedDuringAnAddRunBeforeItReturns) {
  TZuzSwizzler<CZuzNestingDatabase> database = new CZuzNestingDatabase();
  database->SetFileName(path.c_str());
  database->Create();
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  auto victim = CZuzTestBase::Make(kTestBaseClassID, 3);
  database->AddObject(*victim, false, nullptr);
  // Set only once the victim is stored. The log is cleared next, which drops the "enter 3" that
  // adding the victim has written.
  database->doomed = victim.Get();
  database->log.clear();
  auto first = CZuzTestBase::Make(kTestBaseClassID, 1);
  database->AddObject(*first, false, nullptr);
  // The nested add and remove wait until the outer object is in, then run before the outer call
  // returns, the add ahead of the remove.
  EXPECT_EQ(database->log, (std::vector<std::string>{"enter 1", "queued", "enter 2", "leave 3"}));
  EXPECT_EQ(database->GetPendingAdds(), 0);
  EXPECT_EQ(database->GetPendingRemoves(), 0);
  EXPECT_TRUE(database->extra[0]->IsStored());
  EXPECT_FALSE(victim->IsStored());
  // Objects 1 and 2 remain and number 3 is gone, which makes 2.
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 2);
}

TEST_F(DatabaseFile, SavingUnderANewNameWritesACompleteFileAndMovesToIt) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ZuzStoredObjects stored = AddObjects(*database, 400, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  // The old file's bytes with 400 objects. They are compared after the save and again after later
  // work, because nothing may reach the old file once the name has changed.
  const auto committed = ZuzReadWholeFile(Native(path));
  // Uncommitted work goes into the new file, not the old one.
  auto more = AddObjects(*database, 50, 7000);

  const std::u16string other = folder.WidePath("other.scn");
  // Three bytes that are no database stand in the target's place, so that any early write to it
  // would show.
  ZuzWriteWholeFile(Native(other), {1, 2, 3});
  database->SetFileName(other.c_str());
  // Naming another file on an open database sets up a second stream beside the first one. It is
  // gone again after the commit has moved the database over.
  ASSERT_TRUE(database->GetSecondStream());
  EXPECT_EQ(database->Create(), 0);
  EXPECT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  // Until the new file is complete the target keeps its bytes.
  EXPECT_EQ(ZuzReadWholeFile(Native(other)), (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(database->Commit(true, true, nullptr));
  EXPECT_FALSE(database->GetSecondStream());
  EXPECT_EQ(database->GetPathName(), other);
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), committed);
  EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn", "other.scn"}));
  // The open that belongs to the save does not count as another user, so a single close is enough
  // afterwards.
  EXPECT_EQ(database->GetUseCount(), 1);
  // The database works on the new file.
  auto last = AddObjects(*database, 5, 8000);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  stored.insert(more.begin(), more.end());
  stored.insert(last.begin(), last.end());
  database = OpenFile(other, kZuzAccessRead);
  EXPECT_EQ(Contents(*database), stored);
  database->Close(0);
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), committed);
}

// A save under a new name that fails on the way (a write, the sync of the
// new file, its rename) leaves no temporary file: the database stays on its
// own file with its work, which a later commit or save writes whole.
TEST_F(DatabaseFile, AFailedSaveUnderANewNameLeavesNoTemporaryFile) {
  // Each case names the kind of file operation that fails. With sticky set, every later operation
  // of that kind fails as well, which also hits the clean-up after the first failure.
  const struct {
    const char* what;
    unsigned kind;
    bool sticky;
  } cases[] = {
      {"write", CZuzFaultyFileIO::kWrite, false},
      {"sync", CZuzFaultyFileIO::kSync, false},
      // The new file's journal cannot be rolled back: it goes with the file.
      {"every sync", CZuzFaultyFileIO::kSync, true},
      {"rename", CZuzFaultyFileIO::kRename, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied before each case, since the listing of its files is compared exactly
    // and leftovers of the case before would spoil it.
    fs::remove_all(folder.Path(""));
    fs::create_directory(folder.Path(""));
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    ZuzStoredObjects stored = AddObjects(*database, 400, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    const auto committed = ZuzReadWholeFile(Native(path));
    const ZuzStoredObjects more = AddObjects(*database, 50, 7000);
    stored.insert(more.begin(), more.end());

    const std::u16string other = folder.WidePath("other.scn");
    ZuzWriteWholeFile(Native(other), {1, 2, 3});
    database->SetFileName(other.c_str());
    ASSERT_EQ(database->Create(), 0);
    ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
    {
      // The block limits the faults to this one commit. The retry further down has to run on
      // working file operations, even after the sticky case.
      CZuzFaultyFileIO io;
      io.FailAt(1, c.kind, c.sticky);
      EXPECT_THROW(database->Commit(true, true, nullptr), CZuzException);
      // Makes sure that the exception came with the planned fault having struck, and not from a
      // commit that never reached an operation of that kind.
      EXPECT_TRUE(io.HasFailed());
    }
    EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn", "other.scn"}));
    EXPECT_EQ(ZuzReadWholeFile(Native(other)), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ZuzReadWholeFile(Native(path)), committed);
    // After the failure the second stream is dropped and the path is the old one again, but the 50
    // uncommitted objects are still readable and pending. This is what lets the retry write all
    // 450.
    EXPECT_FALSE(database->GetSecondStream());
    EXPECT_EQ(database->GetPathName(), path);
    EXPECT_TRUE(database->HasPendingWork());
    EXPECT_EQ(Contents(*database), stored);

    // The same save again succeeds and holds everything.
    database->SetFileName(other.c_str());
    // The name had to be set again before this call, because the failed save had put the database
    // back on its own path.
    ASSERT_EQ(database->Create(), 0);
    ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn", "other.scn"}));
    EXPECT_EQ(database->GetPathName(), other);
    database->Close(0);
    database = OpenFile(other, kZuzAccessRead);
    EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
    EXPECT_EQ(Contents(*database), stored);
    database->Close(0);
    EXPECT_EQ(ZuzReadWholeFile(Native(path)), committed);
  }
}

TEST_F(DatabaseFile, CreatingOverAnExistingFileKeepsItUntilTheNewOneIsComplete) {
  ZuzWriteWholeFile(Native(path), {9, 9, 9, 9});
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  // Here the file to create has the same name as an existing one. The new content must be gathered
  // elsewhere, as the four old bytes are still expected under that name until the commit.
  database->Create();
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  auto stored = AddObjects(*database, 30, 1);
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), (std::vector<uint8_t>{9, 9, 9, 9}));
  // The path reported is the final name from the start, even while the bytes under that name are
  // still the old ones.
  EXPECT_EQ(database->GetPathName(), path);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn"}));
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  EXPECT_EQ(Contents(*database), stored);
  // A new file that is never committed leaves nothing behind.
  database->Close(0);
  // Create and open work again on the closed database. Closing without a commit must give up the
  // new file and leave the committed one in its place under its name.
  database->Create();
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  database->Close(0);
  EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn"}));
  EXPECT_EQ(database->GetPathName(), path);
}

// Project files hold disc and title keys: a new file, and one made beside
// an existing file to replace it, are readable by their owner only.
TEST_F(DatabaseFile, NewFilesAreOwnerOnly) {
  const auto modeOf = [&](const std::u16string& at) {
    return fs::status(Native(at)).permissions() & fs::perms::all;
  };
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(modeOf(path), fs::perms::owner_read | fs::perms::owner_write);
  database->Close(0);

  const std::u16string other = folder.WidePath("other.scn");
  ZuzWriteWholeFile(Native(other), {9, 9, 9, 9});
  // The existing file is made readable for group and others first. The check after the commit then
  // shows that the replacement does not take over the wider permissions of the file it replaces.
  fs::permissions(Native(other), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read);
  // The handle is given a new database object here, so the second half does not lean on any state
  // of the first.
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(other.c_str());
  database->Create();
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(modeOf(other), fs::perms::owner_read | fs::perms::owner_write);
  database->Close(0);
}

TEST_F(DatabaseFile, CloseDropsTheWorkingStateAndUncommittedChanges) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  auto stored = AddObjects(*database, 40, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  AddObjects(*database, 10, 500);
  EXPECT_TRUE(database->HasPendingWork());
  database->Close(0);
  EXPECT_FALSE(database->HasPendingWork());
  EXPECT_EQ(database->GetDirtyCount(), 0);
  // After closing, the counter is back at 1, the value of a database that has loaded nothing. The
  // true value comes from the file again at the next open.
  EXPECT_EQ(database->GetNextObjectID(), 1);
  EXPECT_EQ(database->GetCatalogueRoot().GetRoot(), nullptr);
  // CloseBody of a closed database with no user does nothing.
  database->CloseBody();
  ASSERT_EQ(database->Open(kZuzAccessRead, false), 0);
  EXPECT_EQ(Contents(*database), stored);
  // The commit-on-close action writes what is pending.
  database->Close(0);
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  auto more = AddObjects(*database, 10, 600);
  // No commit is called between here and the reopening, so the 10 objects can reach the file only
  // through the close. Earlier in this test a close without this setting dropped its pending
  // objects.
  database->SetCloseAction(4 | 8);
  database->Close(0);
  stored.insert(more.begin(), more.end());
  ASSERT_EQ(database->Open(kZuzAccessRead, false), 0);
  EXPECT_EQ(Contents(*database), stored);
}

TEST_F(DatabaseFile, OpeningTellsTheCallbackAndAnOtherFamilyIsConverted) {
  // A file of base mark 0: the program's formats are not installed.
  program.reset();
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 20, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->GetBaseMark(), 0u);
  }
  program = std::make_unique<CZuzTestFormats>();
  // Static, so that the lambda below can reach it without capturing anything. It outlives the test
  // body, hence the clearing before use.
  static std::vector<int32_t> codes;
  codes.clear();
  auto record = [](int32_t code, CZuzDatabaseBase*, intptr_t, intptr_t) -> int32_t {
    codes.push_back(code);
    return 0;
  };
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  database->SetCallback(record, 0);
  ASSERT_EQ(database->Open(kZuzAccessRead, false), 0);
  // A read-only open does not convert the file and reports just these three codes.
  EXPECT_EQ(codes, (std::vector<int32_t>{0x400, 0x401, 0x1000401}));
  database->Close(0);
  codes.clear();
  database->SetCallback(record, 0);
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  // With write access the same file gives two more codes ahead of the three. The file itself
  // changes only with the commit that follows, so the last open, on the file as rewritten, no
  // longer reports them.
  EXPECT_EQ(codes, (std::vector<int32_t>{0x100, 0x101, 0x400, 0x401, 0x1000401}));
  EXPECT_EQ(database->GetReadFormat(), database->GetWriteFormat());
  // The next commit writes the header in the program's family.
  AddObjects(*database, 1, 100);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  codes.clear();
  database->SetCallback(record, 0);
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  EXPECT_EQ(database->GetBaseMark(), 4u);
  EXPECT_EQ(codes, (std::vector<int32_t>{0x400, 0x401, 0x1000401}));
  // The 20 objects written without the program's formats are still there next to the one added
  // after the conversion.
  EXPECT_EQ(database->CountObjects(0, true), 21);
}

TEST_F(DatabaseFile, IndexPositionsAndTagTypes) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  // (Where the object-ID index stands depends on what entered the class
  // first.)
  const int32_t number = database->FindIndexPosition(kTestBaseClassID, kTestNumberTag);
  const int32_t flag = database->FindIndexPosition(kTestBaseClassID, kTestFlagTag);
  EXPECT_GE(number, 0);
  EXPECT_GT(flag, number);
  // A position is answered only when class and tag fit together. The null tag, class 0 and a class
  // without an index on that tag all give -1.
  EXPECT_EQ(database->FindIndexPosition(kTestBaseClassID, kZuzNullTag), -1);
  EXPECT_EQ(database->FindIndexPosition(0, kTestNumberTag), -1);
  EXPECT_EQ(database->FindIndexPosition(kTestClassID, kTestNumberTag), -1);
  EXPECT_EQ(CZuzDatabaseBase::GetTagType(database.Get(), kTestBaseClassID, kTestNumberTag), kZuzLongType);
  // The expected type is the top byte of the tag: 0x5EC00000 gives 0x5E. The bit added by the
  // second operand is already set in the first, so it does not alter the value.
  EXPECT_EQ(CZuzDatabaseBase::GetTagType(database.Get(), kTestBaseClassID, 0x5EC00000u | 0x00800000u), 0x5E);
  // The answer is the first ID of the block. Two IDs from a new database are 1 and 2, which leaves
  // 3 as the next.
  EXPECT_EQ(database->AllocateIDs(2), 1);
  EXPECT_EQ(database->GetNextObjectID(), 3);
}

TEST_F(DatabaseFile, IsKnownFileReadsTheHeaderOfAClosedFile) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    database->Commit(false, true, nullptr);
  }
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  // Zero for both arguments accepts the file whatever its base mark and version. With values
  // given, they have to match: 4 and 0x600 do, while version 0x501 does not.
  EXPECT_TRUE(database->IsKnownFile(0, 0));
  EXPECT_TRUE(database->IsKnownFile(4, 0x600));
  EXPECT_FALSE(database->IsKnownFile(4, 0x501));
  EXPECT_FALSE(database->IsOpen());
}

TEST_F(DatabaseFile, PathsLongerThan255CharactersAreKeptWhole) {
  std::u16string deep = folder.WidePath("");
  for (int i = 0; i < 4; ++i) {
    // Each folder name is 90 characters long, which keeps single names within common file system
    // limits while four of them with their slashes add 364 characters to the path.
    deep += std::u16string(90, char16_t(u'a' + i)) + u"/";
    std::filesystem::create_directory(Native(deep));
  }
  const std::u16string longPath = deep + u"project.scn";
  ASSERT_GT(longPath.size(), 360u);
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(longPath);
    AddObjects(*database, 5, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->GetPathName(), longPath);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(longPath, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(database->CountObjects(0, true), 5);
}

// Records the object ID and the table flag of each hook call. It lives at namespace scope so that
// the hook, a lambda without captures, can write to it.
std::vector<std::pair<int32_t, bool>> gPrototypeCalls;

TEST_F(DatabaseFile, OpeningRegistersTheClassesOfStoredPrototypesThroughTheHook) {
  for (const uint32_t version : {0x600u, 0x501u}) {
    SCOPED_TRACE(version);
    // The file of the previous version must go, or the next round would be creating over an
    // existing file.
    std::filesystem::remove(Native(path));
    int32_t prototypeID = 0;
    {
      TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path, version);
      TZuzSwizzler<CZuzPersistBase> made;
      CZuzMetaClassBase::CreateByID(made, kZuzPrototypeClassID, nullptr);
      // A plain pointer into the object that `made` holds, valid only within this block. The cast
      // gives null if the class is not a dynamic one.
      auto* prototype = dynamic_cast<CZuzDynaObjectBase*>(made.Get());
      ASSERT_TRUE(prototype);
      prototype->SetClassID(kZuzPrototypeClassID);
      database->AddObject(*prototype, false, nullptr);
      // Read after the add, since the object receives its ID there.
      prototypeID = prototype->GetObjectID();
      AddObjects(*database, 5, 1);
      ASSERT_TRUE(database->Commit(false, true, nullptr));
    }
    gPrototypeCalls.clear();
    // The hook is shared by all databases of the process. It is installed only after the file has
    // been written, so that just the calls made by the open are recorded.
    CZuzDatabaseBase::prototypeClassHook = [](CZuzDatabaseBase&, CZuzPersistBase& prototype,
                                              bool addToTable) {
      gPrototypeCalls.emplace_back(prototype.GetObjectID(), addToTable);
    };
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    // Removed before the assertion below, because a failed assertion leaves the test at once and
    // would leave the hook in place for the tests that follow.
    CZuzDatabaseBase::prototypeClassHook = nullptr;
    ASSERT_TRUE(database);
    // An upgrade registers the copy in the new file (into its table),
    // then the open of the upgraded file registers it again.
    const std::vector<std::pair<int32_t, bool>> expected =
        version == 0x600 ? std::vector<std::pair<int32_t, bool>>{{prototypeID, false}}
                         : std::vector<std::pair<int32_t, bool>>{{prototypeID, true}, {prototypeID, false}};
    EXPECT_EQ(gPrototypeCalls, expected);
    TZuzSwizzler<CZuzPersistBase> found;
    ZuzFindObject(found, database.Get(), kZuzPrototypeClassID, prototypeID, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetClassID(), kZuzPrototypeClassID);
    database->Close(0);
  }
}

// ---- older files --------------------------------------------------------------------------------

TEST_F(DatabaseFile, AnOlderFileIsUpgradedOnceKeepingIDsAndABackup) {
  ZuzStoredObjects stored;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path, 0x501);
    stored = AddObjects(*database, 300, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->GetVersion(), 0x501u);
  }
  // The old file's bytes are kept to prove later that the backup is an exact copy of it.
  const auto old = ZuzReadWholeFile(Native(path));
  // A backup and a temporary name left by earlier runs block nothing.
  ZuzWriteWholeFile(Native(path + u".old"), {7});
  ZuzWriteWholeFile(Native(path + u".tmp6"), {8});

  // Read-only, an older file is refused and left as it is.
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  // An upgrade has to write, so read-only access gets an error code in place of a converted view.
  // The same object then succeeds with write access.
  EXPECT_EQ(database->Open(kZuzAccessRead, false), kZuzErrFormatMismatch);
  EXPECT_FALSE(database->IsOpen());

  static std::vector<int32_t> codes;
  codes.clear();
  database->SetCallback(
      [](int32_t code, CZuzDatabaseBase*, intptr_t, intptr_t) -> int32_t {
        codes.push_back(code);
        return 0;
      },
      0);
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  EXPECT_EQ(codes.front(), 0x800);
  EXPECT_EQ(database->GetVersion(), 0x600u);
  // IDs are kept by the upgrade: 300 objects end at 300, so the counter goes on at 301.
  EXPECT_EQ(database->GetNextObjectID(), 301);
  EXPECT_EQ(Contents(*database), stored);
  database->Close(0);
  // The name db.scn.old is taken, so the backup moves on to db.scn.2.old. The temporary name is
  // taken too, and its single byte must stay untouched while the upgrade leaves no temporary file
  // of its own.
  EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn", "db.scn.2.old", "db.scn.old", "db.scn.tmp6"}));
  EXPECT_EQ(ZuzReadWholeFile(Native(path + u".2.old")), old);
  EXPECT_EQ(ZuzReadWholeFile(Native(path + u".tmp6")), (std::vector<uint8_t>{8}));
  // The upgraded file names the current version: no second upgrade.
  codes.clear();
  ASSERT_EQ(database->Open(kZuzAccessReadWrite, false), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x800), 0);
  EXPECT_EQ(Contents(*database), stored);
  database->Close(0);
  // Still the same four files: a second upgrade would have added another backup.
  EXPECT_EQ(FilesIn().size(), 4u);
}

}  // namespace
