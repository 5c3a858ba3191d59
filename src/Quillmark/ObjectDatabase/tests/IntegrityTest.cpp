// The integrity check and its quick form: whole files of several classes
// pass them after ordinary and compacting commits; files damaged as bit
// flips damage them (an index that lost entries, a class record whose
// object count is wrong) are reported by both, naming the class and the
// index (BitFlipTest.cpp flips bits all over a file).
#include "DatabaseFileFixture.h"

#include "ZuzAttribute.h"
#include "ZuzAutomationObjects.h"
#include "ZuzClass.h"
#include "ZuzDispatchCall.h"
#include "ZuzDynaObject.h"
#include "ZuzError.h"
#include "ZuzFreeSpace.h"
#include "ZuzIntegrity.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzStringMember.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestFiles.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace {

class Integrity : public CZuzDatabaseFileTest {
 protected:
  std::vector<std::string> CheckReopened(bool full = true) {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    if (!database) return {"no database"};
    return full ? ZuzCheckIntegrity(*database) : ZuzQuickCheckIntegrity(*database);
  }

  // The file as `whole` with the bits of `mask` flipped at `at`, opened.
  TZuzSwizzler<CZuzDatabaseBase> OpenFlipped(const std::vector<uint8_t>& whole, size_t at, uint8_t mask) {
    std::vector<uint8_t> damaged = whole;
    damaged[at] ^= mask;
    ZuzWriteWholeFile(Native(path), damaged);
    return OpenFile(path, kZuzAccessRead);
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

// A subclass of TestBase that keeps none of its indexes: its objects are
// TestBase's by class, but not in TestBase's Number and Flag indexes.
constexpr uint32_t kBareClassID = 0x7A1;

class CBareObject : public CZuzTestBase {
 public:
  uint32_t GetClassID() const override { return kBareClassID; }
};

void MakeBare(CZuzSwizzlerBase& result) { result.AssignObject(new CBareObject()); }

void RegisterBareClass() {
  if (CZuzMetaClassBase::FindByID(kBareClassID)) return;
  static CZuzRecordMember* table = nullptr;
  static CZuzMetaClassHolder meta;
  meta.Set(new CZuzMetaClassATL(kBareClassID, kTestBaseClassID, "Bare", &table, MakeBare, nullptr, nullptr,
                                false));
  ZuzBuildTestTable(kBareClassID);
}

// An index holds the objects of the classes whose slots it serves: of its
// own class and of each subclass that keeps it, not those of a subclass
// that does not. Such a file is whole, to the full check and to the quick
// check an open runs.
TEST_F(Integrity, AnIndexSomeSubclassesDoNotKeepIsWhole) {
  RegisterBareClass();
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    AddObjects(*database, 300, 1);
    for (int32_t n = 0; n < 7; ++n) {
      TZuzSwizzler<CZuzTestObject> bare = CZuzTestBase::Make(kBareClassID, 9000 + n);
      database->AddObject(*bare, false, nullptr);
    }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(Joined(ZuzCheckIntegrity(*database)), "");
    database->Close(0);
  }
  EXPECT_EQ(Joined(CheckReopened()), "");
  EXPECT_EQ(Joined(CheckReopened(false)), "");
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

// A class with a text key and a number, each with an index of its own:
// a flip inside a record changes a value its indexes also hold. Its flag
// is kept by no index.
constexpr uint32_t kKeyedClassID = 0x7A0;
constexpr uint32_t kKeyedTextTag = 0x94C06B74;    // String 'kt'
constexpr uint32_t kKeyedNumberTag = 0x5AC06B6E;  // Long 'kn'
constexpr uint32_t kKeyedFlagTag = 0x50C06B66;    // Boolean 'kf'

class CKeyedObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kKeyedClassID; }
  char text[24] = {};
  int32_t number = 0;
  int32_t flag = 0;
};

void MakeKeyed(CZuzSwizzlerBase& result) { result.AssignObject(new CKeyedObject()); }

void RegisterKeyedClass() {
  if (CZuzMetaClassBase::FindByID(kKeyedClassID)) return;
  static CZuzRecordMember* table = nullptr;
  static CZuzMetaClassHolder meta;
  meta.Set(new CZuzMetaClassATL(kKeyedClassID, kZuzPersistClassID, "Keyed", &table, MakeKeyed, nullptr,
                                nullptr, false));
  auto* text = new CZuzStringMember(ZUZ_FIELD_OFFSET(CKeyedObject, text), kKeyedTextTag, "Text", 23);
  CZuzMember* number =
      CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(CKeyedObject, number), kKeyedNumberTag, "Number");
  number->SetNext(CZuzMember::Create(0x50C0, ZUZ_FIELD_OFFSET(CKeyedObject, flag), kKeyedFlagTag, "Flag"));
  text->SetNext(number);
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(text, nullptr), kKeyedClassID);
  for (const uint32_t tag : {kKeyedTextTag, kKeyedNumberTag}) {
    CZuzTagList tags;
    tags.AddTag(tag);
    CZuzMetaClassBase::FindByID(kKeyedClassID)
        ->AddIndex(new CZuzOrder(ZuzIndexClassForType(nullptr, kKeyedClassID, tag, 0), kKeyedClassID, tags));
  }
}

constexpr int32_t kKeyedCount = 20;
constexpr int32_t kFlippedID = 12;
int32_t KeyedNumber(int32_t id) { return 0x51000000 + id * 3; }

std::vector<uint8_t> BigEndian(uint32_t value, int bytes) {
  std::vector<uint8_t> out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
  return out;
}

// Where `pattern` occurs in bytes [from, to), or -1.
int64_t FindIn(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, size_t from,
               size_t to) {
  to = std::min(to, bytes.size());
  if (from >= to) return -1;
  const auto at =
      std::search(bytes.begin() + int64_t(from), bytes.begin() + int64_t(to), pattern.begin(), pattern.end());
  return at == bytes.begin() + int64_t(to) ? -1 : at - bytes.begin();
}

// One flip at a chosen place of a small committed file, in each part that
// holds a value twice or a count: the full check (or the quick check at
// the open) names the damage, never a clean report.
TEST_F(Integrity, FlipsOfValuesHeldTwiceAndOfCountsAreFound) {
  RegisterKeyedClass();
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    for (int32_t id = 1; id <= kKeyedCount; ++id) {
      TZuzSwizzler<CKeyedObject> object(new CKeyedObject());
      std::snprintf(object->text, sizeof object->text, "object-%d", 100 + id);
      object->number = KeyedNumber(id);
      object->flag = 1;
      object->SetID(uint32_t(id));
      database->AddObject(*object, false, nullptr);
    }
    database->SetNextObjectID(kKeyedCount + 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(Joined(ZuzCheckIntegrity(*database)), "");
    database->Close(0);
  }
  const std::vector<uint8_t> whole = ZuzReadWholeFile(Native(path));
  const std::string flippedText = "object-" + std::to_string(100 + kFlippedID);
  const std::vector<uint8_t> text(flippedText.begin(), flippedText.end());
  const std::vector<uint8_t> number = BigEndian(uint32_t(KeyedNumber(kFlippedID)), 4);
  size_t recordFrom = 0, recordTo = 0, catalogueFrom = 0, catalogueTo = 0;
  size_t textFrom = 0, textTo = 0, numberFrom = 0, numberTo = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    CZuzFormat* format = database->GetReadFormat();
    TZuzSwizzler<CZuzPersistBase> object;
    ZuzFindObject(object, database.Get(), kKeyedClassID, kFlippedID, false);
    ASSERT_TRUE(object);
    recordFrom = object->GetMark();
    recordTo = recordFrom + object->GetRecordSize(format);
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    CZuzClass::FindEntry(node, database.Get(), kKeyedClassID, record, nullptr);
    ASSERT_TRUE(node);
    catalogueFrom = node->GetMark();
    catalogueTo = catalogueFrom + node->GetRecordSize(format);
    // Each index fits one leaf, its root.
    for (const auto& [tag, from, to] : {std::tuple{kKeyedTextTag, &textFrom, &textTo},
                                        std::tuple{kKeyedNumberTag, &numberFrom, &numberTo}}) {
      TZuzSwizzler<CZuzCollection> root;
      const int32_t position = database->FindIndexPosition(kKeyedClassID, tag);
      ASSERT_GE(position, 0);
      node->GetRecord(record).indices[position].GetRoot(root, false, record);
      ASSERT_TRUE(root && root->IsLeaf());
      *from = root->GetMark();
      *to = *from + root->GetRecordSize(format);
    }
  }
  const struct {
    const char* what;
    int64_t at;
    uint8_t mask;
    const char* expected;
    const char* also = "";
  } cases[] = {
      // "object-112" read back as "oBject-112".
      {"record text", FindIn(whole, text, recordFrom, recordTo) + 1, 0x20, "holds another key"},
      {"record number", FindIn(whole, number, recordFrom, recordTo) + 3, 0x04, "holds another key"},
      // The flag's stored FF (true) follows the number: FE still reads
      // true, but no Boolean is stored so.
      {"record Boolean", FindIn(whole, number, recordFrom, recordTo) + 4, 0x01, "index 0: object 12 in ",
       "member 'Flag' (tag 50C06B66) holds a value"},
      {"index entry text", FindIn(whole, text, textFrom, textTo) + 4, 0x01, "class 000007A0 index"},
      {"index entry number", FindIn(whole, number, numberFrom, numberTo) + 3, 0x10, "class 000007A0 index"},
      {"index count", FindIn(whole, BigEndian(kKeyedCount, 2), textFrom, textTo) + 1, 0x02,
       "class 000007A0 index"},
      {"catalogue count", FindIn(whole, BigEndian(kKeyedCount, 4), catalogueFrom, catalogueTo) + 3, 0x01,
       "class 000007A0"},
      // The text entry's object ID (in front of its text) names no object.
      {"index entry ID", FindIn(whole, BigEndian(kFlippedID, 4), textFrom, textTo) + 3, 0x40,
       "class 000007A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.at, 0);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFlipped(whole, size_t(c.at), c.mask);
    ASSERT_TRUE(database);
    // A walk of the text index reads every entry or fails as damaged; it
    // never ends early with success.
    size_t walked = 0;
    bool failed = false;
    try {
      CZuzTagList tags;
      tags.AddTag(kKeyedTextTag);
      const CZuzSelect select(kKeyedClassID, false, tags);
      TZuzSwizzler<CZuzIteratorBase> iterator;
      database->NewIterator(iterator, &select, true, 0, true);
      TZuzSwizzler<CZuzPersistBase> object;
      for (iterator->GetCurrent(object); object; iterator->Next(object)) ++walked;
    } catch (const CZuzException&) {
      failed = true;
    }
    EXPECT_TRUE(failed ? database->IsDamaged() : walked == size_t(kKeyedCount)) << walked;
    const std::string report =
        database->IsDamaged() ? database->GetDamage() : Joined(ZuzCheckIntegrity(*database));
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    EXPECT_NE(report.find(c.also), std::string::npos) << report;
    database->Close(0);
  }
}

// Damage that loses space and nothing else: the file reads whole, the
// objects come back (a text shorter), and only the full check, which lays
// every record, node and blob beside the free list, finds bytes that
// neither holds.
TEST_F(Integrity, SpaceThatNeitherTheFreeListNorARecordHoldsIsFound) {
  const std::string note(3000, 'n');
  int32_t dynaID = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    const ZuzStoredObjects stored = AddObjects(*database, 300, 1);
    TZuzSwizzler<CZuzDynaObjectATL> dyna(new CZuzDynaObjectATL());
    TZuzSwizzler<CZuzBlobStringAttribute> text(new CZuzBlobStringAttribute(0x98C06E74, note.c_str()));
    dyna->AddAttribute(*text, "Note");
    database->AddObject(*dyna, false, nullptr);
    dynaID = dyna->GetObjectID();
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    // Apart, so that the free list keeps an extent for each in one leaf.
    for (int32_t id = 5; id <= 300; id += 23) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, database.Get(), stored.at(id).classID, id, false);
      ASSERT_TRUE(object);
      database->RemoveObject(*object, false);
    }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(Joined(ZuzCheckIntegrity(*database)), "");
    database->Close(0);
  }
  EXPECT_EQ(Joined(CheckReopened()), "");
  const std::vector<uint8_t> whole = ZuzReadWholeFile(Native(path));
  std::vector<EZuzFreeListEntry> extents;
  uint32_t blobMark = 0, blobLength = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    CZuzFreeList::Collect(
        *database,
        [](void* context, const EZuzFreeListEntry& extent) {
          static_cast<std::vector<EZuzFreeListEntry>*>(context)->push_back(extent);
        },
        &extents);
    TZuzSwizzler<CZuzPersistBase> found;
    ZuzFindObject(found, database.Get(), CZuzDynaObjectBase::kClassID, dynaID, false);
    auto* dyna = dynamic_cast<CZuzDynaObjectBase*>(found.Get());
    ASSERT_NE(dyna, nullptr);
    TZuzSwizzler<CZuzAttributeBase> attribute;
    dyna->FindAttribute(0x98C06E74, attribute);
    auto* text = dynamic_cast<CZuzBlobStringAttribute*>(attribute.Get());
    ASSERT_NE(text, nullptr);
    blobMark = text->value.GetMark();
    blobLength = text->value.GetLength();
  }
  ASSERT_GE(extents.size(), 2u);
  ASSERT_LE(extents.size(), 32u);
  auto entryBytes = [](uint32_t mark, uint32_t length) {
    std::vector<uint8_t> bytes = BigEndian(mark, 4);
    const std::vector<uint8_t> tail = BigEndian(length, 4);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  // An extent whose length loses a bit and stays on the 8-byte grid.
  const auto shortened = std::find_if(extents.begin(), extents.end(), [](const EZuzFreeListEntry& extent) {
    return (extent.length & ~7u & (extent.length - 8)) != 0;
  });
  ASSERT_NE(shortened, extents.end());
  const int highBit = 31 - __builtin_clz(shortened->length);
  const int64_t extentAt = FindIn(whole, entryBytes(shortened->mark, shortened->length), 256, whole.size());
  const int64_t firstExtentAt =
      FindIn(whole, entryBytes(extents[0].mark, extents[0].length), 256, whole.size());
  const int64_t blobAt = FindIn(whole, entryBytes(blobMark, blobLength), 256, whole.size());
  const uint32_t count = uint32_t(extents.size());
  const struct {
    const char* what;
    int64_t at;
    uint8_t mask;
  } cases[] = {
      {"free extent shortened", extentAt + 4 + 3 - highBit / 8, uint8_t(1u << (highBit % 8))},
      // The leaf's entry count, just before its first extent, one lower:
      // the last extent is forgotten.
      {"free list count lowered", firstExtentAt - 1, uint8_t(count & -count)},
      // 3001 bytes read as 953: the rest of the blob's place is lost.
      {"blob length shortened", blobAt + 6, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.at, 256);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFlipped(whole, size_t(c.at), c.mask);
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->IsDamaged()) << database->GetDamage();
    const std::string report = Joined(ZuzCheckIntegrity(*database));
    EXPECT_NE(report.find("are neither free nor in use"), std::string::npos) << report;
    database->Close(0);
  }
}

}  // namespace
