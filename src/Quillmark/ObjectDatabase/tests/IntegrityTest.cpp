// The integrity check and its quick form: whole files of several classes
// pass them after ordinary and compacting commits; files damaged as bit
// flips damage them (an index that lost entries, a class record whose
// object count is wrong) are reported by both, naming the class and the
// index.
#include "DatabaseFileFixture.h"

#include "ZuzClass.h"
#include "ZuzError.h"
#include "ZuzIntegrity.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestFiles.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class Integrity : public CZuzDatabaseFileTest {
 protected:
  std::vector<std::string> CheckReopened(bool full = true) {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    if (!database) return {"no database"};
    return full ? ZuzCheckIntegrity(*database) : ZuzQuickCheckIntegrity(*database);
  }

  // An object of the class among the stored ones.
  TZuzSwizzler<CZuzPersistBase> AnObject(CZuzDatabaseBase& database, const ZuzStoredObjects& stored,
                                         uint32_t classID) {
    TZuzSwizzler<CZuzPersistBase> object;
    for (const auto& [id, entry] : stored)
      if (entry.classID == classID) {
        ZuzFindObject(object, &database, classID, id, false);
        break;
      }
    return object;
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(Integrity, WholeFilesPassAfterEveryKindOfCommit) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    EXPECT_TRUE(ZuzCheckIntegrity(*database).empty());
    ZuzStoredObjects stored = AddObjects(*database, 3000, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(Joined(ZuzCheckIntegrity(*database)), "");
    for (int32_t id = 2; id <= 3000; id += 3) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, database.Get(), stored[id].classID, id, false);
      ASSERT_TRUE(object);
      database->RemoveObject(*object, false);
    }
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    database->Close(0);
  }
  EXPECT_EQ(Joined(CheckReopened()), "");
  EXPECT_EQ(Joined(CheckReopened(false)), "");
}

TEST_F(Integrity, AnIndexThatLostEntriesIsReported) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    const ZuzStoredObjects stored = AddObjects(*database, 2000, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    // The object leaves TestBase's Number index only, as a lost leaf
    // entry would.
    TZuzSwizzler<CZuzPersistBase> object = AnObject(*database, stored, kTestDerivedClassID);
    ASSERT_TRUE(object);
    database->RemoveFromIndex(*object, kTestNumberTag);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  for (const bool full : {true, false}) {
    const std::string report = Joined(CheckReopened(full));
    EXPECT_NE(report.find("class 0000003F index"), std::string::npos) << report;
    EXPECT_NE(report.find("the class counts"), std::string::npos) << report;
  }
}

TEST_F(Integrity, AClassRecordWithAWrongCountIsReported) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 500, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    CZuzClass::FindEntry(node, database.Get(), kTestDerivedClassID, record, nullptr);
    ASSERT_TRUE(node);
    node->GetRecord(record).objectCount += 7;
    node->SetDirty(kZuzChanged, nullptr);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  for (const bool full : {true, false}) {
    const std::string report = Joined(CheckReopened(full));
    EXPECT_NE(report.find("class 00000040 index"), std::string::npos) << report;
  }
}

// The same objects (IDs and classes), whatever their values.
bool SameObjects(const ZuzStoredObjects& a, const ZuzStoredObjects& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->first != j->first || i->second.classID != j->second.classID) return false;
  return true;
}

// One bit, or a whole byte, flipped at places spread over a committed file:
// each damaged copy fails to open, is reported by the check, reads the
// original objects, or differs from them only in values inside records (a
// number or a flag of an object), which no check of counts and links can
// see. Never does it open without a word into another set of objects.
TEST_F(Integrity, BitFlipsAreRefusedReportedHarmlessOrInsideValues) {
  ZuzStoredObjects stored;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    stored = AddObjects(*database, 400, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  const std::vector<uint8_t> original = ZuzReadWholeFile(Native(path));
  int refused = 0, reported = 0, harmless = 0, values = 0;
  for (size_t at = 0; at < original.size(); at += 23) {
    for (const uint8_t mask : {uint8_t(0x10), uint8_t(0xFF)}) {
      std::vector<uint8_t> damaged = original;
      damaged[at] ^= mask;
      ZuzWriteWholeFile(Native(path), damaged);
      try {
        TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessRead);
        if (!database) {
          ++refused;
        } else if (!ZuzCheckIntegrity(*database).empty()) {
          ++reported;
        } else {
          const ZuzStoredObjects now = Contents(*database);
          if (now == stored) {
            ++harmless;
          } else if (SameObjects(now, stored)) {
            ++values;
          } else {
            ADD_FAILURE() << "flip " << int(mask) << " at " << at << ": " << now.size()
                          << " objects, and the check saw nothing";
          }
        }
      } catch (const CZuzException&) {
        ++refused;
      }
    }
  }
  std::printf("bit flips: %d refused, %d reported, %d harmless, %d inside values\n", refused, reported,
              harmless, values);
  EXPECT_GT(refused + reported, 0);
}

}  // namespace
