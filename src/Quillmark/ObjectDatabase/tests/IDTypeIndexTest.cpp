// The object-ID type index: entries that own objects of any class and
// record each one's class.
#include "ZuzEngine.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzIDTypeIndex.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"
#include "ZuzStream.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Exercises an index whose leaf entries pair an object ID with a class ID, from the values and
// stored bytes of one entry up to a set that is committed and read back. SetUp renews the engine's
// tables and class registrations before it makes the database, and the tests rely on that order.
// Make and NewSet supply objects and sets. Elements flattens a set into (class, number) pairs, so
// that one equality compares classes, members and order together.
class IDTypeIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    database = new CZuzCatalogueDatabase();
  }
  void TearDown() override { database.Clear(); }

  static TZuzSwizzler<CZuzTestObject> Make(uint32_t classID, int32_t number) {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, classID, nullptr);
    // The cast gives null for a class that does not derive from CZuzTestObject, and the next line
    // writes through the result, so classID must name a registered test object class.
    TZuzSwizzler<CZuzTestObject> object(dynamic_cast<CZuzTestObject*>(made.Get()));
    object->number = number;
    return object;
  }
  static TZuzSwizzler<CZuzSet> NewSet() {
    // The element class is the persistent base, so that the set can take objects of both
    // kTestClassID and kTestChildClassID.
    return TZuzSwizzler<CZuzSet>(new CZuzSet(kZuzPersistClassID, CZuzIDTypeIndex::kClassID, kZuzIDTag));
  }
  // (class, number) of every element, in the set's order.
  static std::vector<std::pair<uint32_t, int32_t>> Elements(CZuzSetValue& set) {
    std::vector<std::pair<uint32_t, int32_t>> elements;
    TZuzSwizzler<CZuzIteratorBase> iterator;
    set.NewIterator(iterator, nullptr, true, -1);
    TZuzSwizzler<CZuzPersistBase> object;
    // GetCurrent gives the first element and Next the following ones until the handle comes back
    // empty. The static_cast relies on the sets here holding only CZuzTestObject and classes
    // derived from it.
    for (iterator->GetCurrent(object); object; iterator->Next(object))
      elements.emplace_back(object->GetClassID(), static_cast<CZuzTestObject&>(*object).number);
    return elements;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

TEST_F(IDTypeIndexes, RegisteredWithAnEmptyNode) {
  const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(0x8100009C);
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetName(), "CZuzIDTypeIndex");
  TZuzSwizzler<CZuzPersistBase> made;
  CZuzMetaClassBase::CreateByID(made, 0x8100009C, nullptr);
  auto* node = dynamic_cast<CZuzIDTypeIndex*>(made.Get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetCount(), 0);
  EXPECT_EQ(node->GetMaxEntries(), 32);
}

TEST_F(IDTypeIndexes, EntriesAnswerIDAndClass) {
  EZuzIDTypeEntry entry;
  entry.SetID(17);
  entry.classID = 0x84940000;
  double asDouble = 0;
  ASSERT_TRUE(entry.GetValue(0x5AC20000, kZuzDoubleType, &asDouble));
  // Converted to double, the class ID counts as a signed number: 0x84940000 has its top bit set
  // and comes out as -2070675456. Asked for as an unsigned long, the same bits come back
  // unchanged.
  EXPECT_EQ(asDouble, double(int32_t(0x84940000)));
  uint32_t asULong = 0;
  ASSERT_TRUE(entry.GetValue(0x5AC20000, kZuzULongType, &asULong));
  EXPECT_EQ(asULong, 0x84940000u);
  int32_t id = 0;
  ASSERT_TRUE(entry.GetValue(kZuzIDTag, kZuzLongType, &id));
  EXPECT_EQ(id, 17);
  EXPECT_FALSE(entry.GetValue(kTestNumberTag, kZuzLongType, &id));

  // The stored entry: mark, class ID, ID; in 0x501 files the ID is a
  // member tag ('ID  ' is the object-ID tag).
  CZuzRecordMember* record = EZuzIDTypeEntry::InitClass();
  entry.mark = 0x40;
  EXPECT_EQ(ZuzStoredBytes(*record, &entry, &ZuzTestFormat(0x600)),
            (Bytes{0, 0, 0, 0x40, 0x84, 0x94, 0, 0, 0, 0, 0, 17}));
  EZuzIDTypeEntry back;
  // Reading this format translates instead of copying: the stored class word 0xFFFFFFE6 becomes
  // 0x84000000, and the four characters become kZuzIDTag.
  ZuzReadStored(*record, &back, {0, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 0xE6, 'I', 'D', ' ', ' '},
                &ZuzTestFormat(0x501));
  EXPECT_EQ(back.mark, 0x40u);
  EXPECT_EQ(uint32_t(back.classID), 0x84000000u);
  EXPECT_EQ(uint32_t(back.GetID()), kZuzIDTag);
  // At 0x5FF the entry is eight bytes, mark and class ID, with no ID after them, so the length of
  // an entry depends on the format it is written in.
  EXPECT_EQ(ZuzStoredBytes(*record, &entry, &ZuzTestFormat(0x5FF)), (Bytes{0, 0, 0, 0x40, 0x84, 0x94, 0, 0}));
  delete record;
}

TEST_F(IDTypeIndexes, HookKeysByIDOrByTheCurrentTag) {
  const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(0x8100009C);
  TZuzSwizzler<CZuzTestObject> object = Make(kTestClassID, 42);
  database->AddObject(*object, false, nullptr);
  TZuzSwizzler<CZuzKeyBase> key;
  CZuzMetaClassBase::CallCreateHook(const_cast<CZuzMetaClassBase*>(meta), &key, kZuzReasonNewKey,
                                    object.Get(), nullptr, nullptr);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetTag(), kZuzIDTag);
  EXPECT_EQ(static_cast<CZuzIDKey&>(*key).GetObjectID(), object->GetObjectID());

  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  const CZuzTagFocus focus(byNumber);
  // Emptied first, so that the check after the call proves that the hook made a new key.
  key.Clear();
  CZuzMetaClassBase::CallCreateHook(const_cast<CZuzMetaClassBase*>(meta), &key, kZuzReasonNewKey,
                                    object.Get(), nullptr, nullptr);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetTag(), kTestNumberTag);
  EXPECT_EQ(static_cast<CZuzIDKey&>(*key).GetObjectID(), 42);
  // A key on the current tag positions a search, unless it cannot.
  int32_t rating = -1;
  CZuzIDKey onNumber(42);
  onNumber.SetRefCounted(false);
  onNumber.SetTag(kTestNumberTag);
  CZuzMetaClassBase::CallCreateHook(const_cast<CZuzMetaClassBase*>(meta), &rating, kZuzReasonKeyParts,
                                    &onNumber, nullptr, nullptr);
  EXPECT_EQ(rating, 1);
  CZuzIDKey onID(42);
  onID.SetRefCounted(false);
  CZuzMetaClassBase::CallCreateHook(const_cast<CZuzMetaClassBase*>(meta), &rating, kZuzReasonKeyParts, &onID,
                                    nullptr, nullptr);
  // The focus is still on kTestNumberTag while this key is on the ID tag, so it rates 0. The
  // variable held 1 before, which shows that the hook writes the answer also when nothing matches.
  EXPECT_EQ(rating, 0);
}

TEST_F(IDTypeIndexes, ObjectsOfManyClassesComeBackAsTheirClasses) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  std::vector<std::pair<uint32_t, int32_t>> expected;
  for (int32_t i = 0; i < 40; ++i) {
    // Forty objects are more than the 32 entries a node holds, so the set needs more than one
    // leaf. Every third one, starting with i = 0, is of the child class, which mixes classes
    // inside a leaf.
    const uint32_t classID = i % 3 == 0 ? kTestChildClassID : kTestClassID;
    TZuzSwizzler<CZuzTestObject> object = Make(classID, 100 + i);
    // An unstored object entered in the stored tree joins the database,
    // held by its leaf.
    ASSERT_TRUE(set->Add(object.Get()));
    EXPECT_TRUE(object->IsStored());
    EXPECT_NE(dynamic_cast<CZuzIDTypeIndex*>(object->GetParent()), nullptr);
    expected.emplace_back(classID, 100 + i);
  }
  ASSERT_TRUE(database->Commit());
  EXPECT_EQ(set->set.GetIndexClass(), 0x8100009Cu);

  // Read back into a fresh set with no class in focus: every element is
  // loaded as the class its entry records.
  TZuzSwizzler<CZuzSet> read = NewSet();
  // The fresh set takes over the mark and the database as parent, so ReadObject reads the record
  // that the commit wrote and shares no loaded node with the first set.
  read->SetMark(set->GetMark());
  read->SetParent(database.Get());
  database->GetFileStream()->ReadObject(*read, kZuzObjectTag);
  EXPECT_EQ(read->set.GetCount(), 40u);
  EXPECT_EQ(Elements(read->set), expected);
}

}  // namespace
