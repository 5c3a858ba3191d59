// The integrity check and its quick form: whole files of several classes
// pass them after ordinary and compacting commits; files damaged as bit
// flips damage them (an index that lost entries, a class record whose
// object count is wrong) are reported by both, naming the class and the
// index (BitFlipTest.cpp flips bits all over a file).
#include "DatabaseFileFixture.h"

#include "ZuzAutomationObjects.h"
#include "ZuzClass.h"
#include "ZuzDispatchCall.h"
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

// Writes a file of 500 objects whose TestDerived class record counts 7
// objects more than its indexes hold.
void WriteFileWithAWrongClassCount(const std::u16string& path) {
  TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(path, 0x600);
  ASSERT_TRUE(database);
  ZuzAddTestObjects(*database, 500, 1);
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

TEST_F(Integrity, AClassRecordWithAWrongCountIsReported) {
  WriteFileWithAWrongClassCount(path);
  for (const bool full : {true, false}) {
    const std::string report = Joined(CheckReopened(full));
    EXPECT_NE(report.find("class 00000040 index"), std::string::npos) << report;
  }
}

// Opening for writing finds the damage: the file stays readable, says what
// is wrong and where, and takes no commit, so its bytes stay as they were.
TEST_F(Integrity, ADamagedFileOpensReadOnlyAndTakesNoCommit) {
  WriteFileWithAWrongClassCount(path);
  const std::vector<uint8_t> before = ZuzReadWholeFile(Native(path));
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->IsDamaged());
    EXPECT_TRUE(database->IsReadOnly());
    const std::string& damage = database->GetDamage();
    EXPECT_NE(damage.find(Native(path) + ": the file is damaged"), std::string::npos) << damage;
    EXPECT_NE(damage.find("class 00000040 index"), std::string::npos) << damage;
    EXPECT_EQ(Contents(*database).size(), 500u);
    AddObjects(*database, 10, 1000);
    EXPECT_FALSE(database->Commit(false, true, nullptr));
    database->SetCloseAction(4 | 8);
    database->Close(0);
  }
  EXPECT_EQ(ZuzReadWholeFile(Native(path)), before);
  // A whole file opens as ever.
  std::remove(Native(path).c_str());
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 50, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  ASSERT_TRUE(database);
  EXPECT_FALSE(database->IsDamaged());
  EXPECT_FALSE(database->IsReadOnly());
  EXPECT_EQ(database->GetDamage(), "");
}

// The database face's CheckIntegrity: an empty report for a whole file, a
// line per problem for a damaged one, in both forms.
TEST_F(Integrity, TheDatabaseFaceChecksIntegrity) {
  const std::u16string whole = folder.WidePath("whole.scn");
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(whole);
    AddObjects(*database, 50, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  WriteFileWithAWrongClassCount(path);
  for (const auto& [file, damaged] : {std::pair{whole, false}, std::pair{path, true}}) {
    for (const bool full : {true, false}) {
      TZuzDispatchPtr<CZuzDispatch> face;
      ASSERT_EQ(ZuzCreateInstance(u"ZuzATL.CZuzDatabase", kZuzIIDDispatch, face), kZuzOK);
      CZuzVariant opened;
      ASSERT_EQ(
          ZuzCallByName(*face, u"OpenOrCreate",
                        {CZuzVariant::String(file), CZuzVariant::Long(int32_t(kZuzAccessRead))}, &opened),
          kZuzOK);
      CZuzVariant report;
      ASSERT_EQ(ZuzCallByName(*face, u"CheckIntegrity", {CZuzVariant::Bool(full)}, &report), kZuzOK);
      const std::string text = Native(report.GetString() ? report.GetString() : u"");
      if (damaged)
        EXPECT_NE(text.find("class 00000040 index"), std::string::npos) << text;
      else
        EXPECT_EQ(text, "");
      EXPECT_EQ(ZuzCallByName(*face, u"Close"), kZuzOK);
    }
  }
}

}  // namespace
