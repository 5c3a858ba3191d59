// Crash safety of database commits: a commit whose k-th file operation fails
// (for every k, once or from then on), or whose process is killed at a
// random operation, leaves a file that reopens with exactly the old or the
// new objects; a database whose commit failed keeps what it was to write and
// commits it completely afterwards.
#include "DatabaseFileFixture.h"

#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzIntegrity.h"
#include "ZuzJournal.h"
#include "ZuzKillChild.h"
#include "ZuzPersist.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DatabaseCrash : public CZuzDatabaseFileTest {
 protected:
  void TearDown() override { CZuzJournal::SetSpillLimit(uint64_t(32) << 20); }

  // The old state: `count` objects committed into a fresh file.
  void MakeOldFile(int32_t count) {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    oldState = AddObjects(*database, count, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
    oldBytes = ZuzReadWholeFile(Native(path));
  }

  // The commit's changes: every third object gets a new number, every
  // seventh goes, `added` objects come; answers the new state.
  ZuzStoredObjects Change(CZuzDatabaseBase& database, int32_t added) {
    ZuzStoredObjects next = oldState;
    for (auto it = next.begin(); it != next.end();) {
      const int32_t id = it->first;
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, &database, it->second.classID, id, false);
      if (!object) throw std::runtime_error("object missing");
      if (id % 7 == 0) {
        database.RemoveObject(*object, false);
        it = next.erase(it);
        continue;
      }
      if (id % 3 == 0) {
        const int32_t number = it->second.number + 100000;
        object->SetValue(kTestNumberTag, kZuzLongType, &number);
        it->second.number = number;
      }
      ++it;
    }
    ZuzStoredObjects more = AddObjects(database, added, 50000);
    next.insert(more.begin(), more.end());
    return next;
  }

  ZuzStoredObjects Reopened() {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessRead);
    if (!database) return {};
    return Contents(*database);
  }

  ZuzStoredObjects oldState;
  std::vector<uint8_t> oldBytes;
};

TEST_F(DatabaseCrash, EveryFailingOperationOfACommitLeavesTheOldOrTheNewObjects) {
  MakeOldFile(600);
  CZuzJournal::SetSpillLimit(4096);
  for (const bool sticky : {false, true}) {
    for (const bool compact : {false, true}) {
      bool sawOld = false, sawNew = false;
      for (uint64_t k = 1;; ++k) {
        SCOPED_TRACE(testing::Message() << "k " << k << " sticky " << sticky << " compact " << compact);
        ZuzWriteWholeFile(Native(path), oldBytes);
        TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
        ASSERT_TRUE(database);
        const ZuzStoredObjects next = Change(*database, 150);
        bool failed = false, raised = false;
        {
          CZuzFaultyFileIO io;
          io.FailAt(k, CZuzFaultyFileIO::kAll, sticky);
          try {
            database->Commit(compact, true, nullptr);
          } catch (const CZuzException&) {
            raised = true;
          }
          // (A failure after the commit point, of the folder sync
          // that makes the journal's removal durable, is raised
          // too: the file then holds the new objects.)
          failed = io.HasFailed();
          if (raised && !sticky) {
            // The database kept what the failed commit was to
            // write: committing again writes all of it.
            EXPECT_TRUE(database->HasPendingWork());
            try {
              database->Commit(compact, true, nullptr);
            } catch (const CZuzException& error) {
              ADD_FAILURE() << "second commit: " << error.Code();
            }
          }
          try {
            database->Close(0);
          } catch (const CZuzException&) {}
          database.Clear();
        }
        const ZuzStoredObjects now = Reopened();
        const bool isOld = now == oldState, isNew = now == next;
        EXPECT_TRUE(isOld || isNew) << now.size() << " objects";
        if (!sticky || !raised) {
          EXPECT_TRUE(isNew);
        }
        sawOld |= isOld;
        sawNew |= isNew;
        EXPECT_FALSE(std::filesystem::exists(Native(path) + "-journal"));
        if (!failed) break;
      }
      EXPECT_TRUE(sawNew);
      EXPECT_TRUE(sawOld || !sticky);
    }
  }
}

// The child: opens the file, changes it and commits; before its operation
// number `stop` it tells the parent and waits to be killed.
[[noreturn]] void CommitAndWait(const std::u16string& path, uint64_t stop, int toParent, int fromParent,
                                DatabaseCrash* test) {
  (void)test;
  CZuzFaultyFileIO io;
  io.onOperation = [&](uint64_t count, CZuzFaultyFileIO::Kind) {
    if (count == stop) {
      char byte = 1;
      (void)!write(toParent, &byte, 1);
      (void)!read(fromParent, &byte, 1);  // never answered
      _exit(3);
    }
  };
  try {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
    if (!database) _exit(4);
    ZuzAddTestObjects(*database, 4000, 70000);
    database->Commit(true, true, nullptr);
    database->Close(0);
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

TEST_F(DatabaseCrash, AProcessKilledAtRandomPointsOfALargeCommitLeavesTheOldOrTheNewObjects) {
  MakeOldFile(3000);
  CZuzJournal::SetSpillLimit(64 * 1024);
  // The new state and the number of file operations of the whole commit.
  ZuzStoredObjects next;
  uint64_t operations = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    next = oldState;
    ZuzStoredObjects more = ZuzAddTestObjects(*database, 4000, 70000);
    next.insert(more.begin(), more.end());
    CZuzFaultyFileIO io;
    database->Commit(true, true, nullptr);
    database->Close(0);
    operations = io.GetCount();
  }
  ASSERT_EQ(Reopened(), next);
  ASSERT_GT(operations, 20u);
  std::mt19937 random(20261214u);
  // Only kills after the commit point leave the new objects, and a random
  // stop need not land there: each run must leave one state or the other,
  // and the earliest stops show the old one.
  bool sawOld = false;
  for (int run = 0; run < 16; ++run) {
    const uint64_t stop = std::uniform_int_distribution<uint64_t>(1, operations)(random);
    SCOPED_TRACE(stop);
    ZuzWriteWholeFile(Native(path), oldBytes);
    ASSERT_NO_FATAL_FAILURE(ZuzRunChildKilledAtItsSignal(
        [&](int toParent, int fromParent) { CommitAndWait(path, stop, toParent, fromParent, this); }));
    const ZuzStoredObjects now = Reopened();
    const bool isOld = now == oldState, isNew = now == next;
    EXPECT_TRUE(isOld || isNew) << now.size() << " objects";
    sawOld |= isOld;
    EXPECT_FALSE(std::filesystem::exists(Native(path) + "-journal"));
  }
  EXPECT_TRUE(sawOld);
}

// The child: opens the file, adds objects and saves it under the name
// `other`; before its operation number `stop` it tells the parent and waits
// to be killed.
[[noreturn]] void SaveAsAndWait(const std::u16string& path, const std::u16string& other, uint64_t stop,
                                int toParent, int fromParent) {
  CZuzFaultyFileIO io;
  io.onOperation = [&](uint64_t count, CZuzFaultyFileIO::Kind) {
    if (count == stop) {
      char byte = 1;
      (void)!write(toParent, &byte, 1);
      (void)!read(fromParent, &byte, 1);  // never answered
      _exit(3);
    }
  };
  try {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
    if (!database) _exit(4);
    ZuzAddTestObjects(*database, 1500, 70000);
    database->SetFileName(other.c_str());
    database->Create();
    if (database->Open(kZuzAccessReadWrite, true) != 0) _exit(5);
    database->Commit(true, true, nullptr);
    database->Close(0);
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

// A save under a new name killed at any point leaves at most its new file
// and that file's journal beside the target; the next save to the same
// target removes them and leaves the target alone beside the file saved.
TEST_F(DatabaseCrash, ASaveUnderANewNameKilledOnTheWayLeavesOnlyTheTargetAfterTheNextSave) {
  MakeOldFile(400);
  CZuzJournal::SetSpillLimit(16 * 1024);
  const std::u16string other = folder.WidePath("other.scn");
  const std::string otherName = Native(other);
  uint64_t operations = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ZuzAddTestObjects(*database, 1500, 70000);
    CZuzFaultyFileIO io;
    database->SetFileName(other.c_str());
    database->Create();
    ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    database->Close(0);
    operations = io.GetCount();
  }
  ASSERT_GT(operations, 20u);
  bool sawNewFile = false, sawJournal = false;
  for (uint64_t stop = 1; stop <= operations; stop += std::max<uint64_t>(1, operations / 16)) {
    SCOPED_TRACE(stop);
    std::filesystem::remove_all(std::filesystem::path(Native(path)).parent_path());
    std::filesystem::create_directory(std::filesystem::path(Native(path)).parent_path());
    ZuzWriteWholeFile(Native(path), oldBytes);
    ZuzWriteWholeFile(otherName, {1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(ZuzRunChildKilledAtItsSignal(
        [&](int toParent, int fromParent) { SaveAsAndWait(path, other, stop, toParent, fromParent); }));
    sawNewFile |= std::filesystem::exists(otherName + ".tmp");
    sawJournal |= std::filesystem::exists(otherName + ".tmp-journal");

    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    ZuzStoredObjects saved = oldState;
    saved.merge(AddObjects(*database, 20, 90000));
    database->SetFileName(other.c_str());
    database->Create();
    ASSERT_EQ(database->Open(kZuzAccessReadWrite, true), 0);
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    database->Close(0);
    EXPECT_EQ(FilesIn(), (std::vector<std::string>{"db.scn", "other.scn"}));
    database = OpenFile(other, kZuzAccessRead);
    ASSERT_TRUE(database);
    EXPECT_EQ(Contents(*database), saved);
    EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  }
  EXPECT_TRUE(sawNewFile);
  EXPECT_TRUE(sawJournal);
}

// The index step of a commit raises: the header stays marked changed, the
// next commit writes it.
TEST_F(DatabaseCrash, AFailedIndexStepKeepsTheHeaderMarkedAndAFailedPassKeepsTheLaundry) {
  MakeOldFile(200);
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  const ZuzStoredObjects next = Change(*database, 40);
  const int32_t dirty = database->GetDirtyCount();
  ASSERT_GT(dirty, 0);
  {
    // With two buffers and a tiny spill limit the journal is written
    // while the laundry's objects are: the write after its header fails
    // inside the transaction pass.
    CZuzEnvironment& environment = CZuzEnvironment::Get();
    const int32_t buffers = environment.GetBufferCount();
    environment.SetBufferCount(2);
    CZuzJournal::SetSpillLimit(64);
    CZuzFaultyFileIO io;
    io.FailAt(2, CZuzFaultyFileIO::kWrite);
    EXPECT_THROW(database->Commit(false, true, nullptr), CZuzException);
    environment.SetBufferCount(buffers);
    CZuzJournal::SetSpillLimit(uint64_t(32) << 20);
  }
  EXPECT_TRUE(database->IsHeaderDirty());
  EXPECT_TRUE(database->HasPendingWork());
  ASSERT_TRUE(database->GetTransaction());
  EXPECT_GE(database->GetTransaction()->GetLaundry().size(), size_t(dirty));
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), oldBytes);
  ASSERT_TRUE(database->Commit(true, true, nullptr));
  EXPECT_FALSE(database->HasPendingWork());
  database->Close(0);
  EXPECT_EQ(Reopened(), next);
}

}  // namespace
