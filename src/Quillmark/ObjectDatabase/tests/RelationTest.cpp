// The relation operations of member descriptors, against a small database
// and small objects that stand in for the persistent ones.
#include "ZuzIterator.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRelated.h"
#include "ZuzTestRecords.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kParentTag = 0x5AC07072;     // 'pr': the number of a related object
constexpr uint32_t kNumberTag = 0x5AC06E6F;     // 'no': an object's own number
constexpr uint32_t kLinkTag = 0x5AC06C6B;       // 'lk': the owner's link member
constexpr uint32_t kOwnerTextTag = 0x94C07478;  // 'tx': a text member of the owner
constexpr uint32_t kBigTag = 0x5EC06267;        // 'bg': a 64-bit member of the owner

struct SFields {
  int32_t parent = 0;
  int32_t number = 0;
  int32_t link = 0;
  char text[256] = {};
  int64_t big = 0;
};

std::unique_ptr<CZuzRecordMember> MakeTable() {
  CZuzMember* parent = CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kParentTag, "Parent");
  CZuzMember* number = CZuzMember::Create(0x5AC0, offsetof(SFields, number), kNumberTag, "Number");
  CZuzMember* link = CZuzMember::Create(0x5AC0, offsetof(SFields, link), kLinkTag, "Link");
  CZuzMember* text = CZuzMember::Create(0x94C0, offsetof(SFields, text), kOwnerTextTag, "Text");
  CZuzMember* big = CZuzMember::Create(0x5EC0, offsetof(SFields, big), kBigTag, "Big");
  parent->SetNext(number);
  number->SetNext(link);
  link->SetNext(text);
  text->SetNext(big);
  return std::make_unique<CZuzRecordMember>(parent);
}

class TestDatabase;

class TestObject : public CZuzRelatedObject {
 public:
  TestObject(CZuzRecordMember& table, uint32_t classID) : classID(classID), m_table(table) {}

  SFields fields;
  uint32_t classID;
  TestDatabase* database = nullptr;
  bool stored = false;
  int changes = 0;
  CZuzRelatedDatabase* changedIn = nullptr;
  std::vector<std::pair<uint32_t, CZuzRelatedObject*>> setObjects;

  CZuzRelatedDatabase* GetDatabase() override;
  bool IsStored() override { return stored; }
  CZuzRecordMember* GetMembers() override { return &m_table; }
  bool GetValue(uint32_t tag, uint8_t type, void* out) override {
    const CZuzMember* member = m_table.FindMember(tag);
    return member && member->GetValue(&fields, type, out);
  }
  bool SetValue(uint32_t tag, uint8_t type, const void* value) override {
    const CZuzMember* member = m_table.FindMember(tag);
    return member && member->SetValue(&fields, type, value);
  }
  bool SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) override {
    const CZuzMember* member = m_table.FindMember(tag);
    return member && member->SetValueIfChanged(&fields, type, value);
  }
  bool SetObject(uint32_t tag, CZuzRelatedObject* object) override {
    setObjects.emplace_back(tag, object);
    return true;
  }
  void MarkChanged(CZuzRelatedDatabase* in) override {
    ++changes;
    changedIn = in;
  }

 private:
  CZuzRecordMember& m_table;
};

class TestIterator : public CZuzIteratorBase {
 public:
  std::vector<TestObject*> found;
  const CZuzKeyBase* extraKey = nullptr;
  int32_t a = 0, b = 0;
  uint32_t classID = 0;
  bool deeply = false;
};

class TestDatabase : public CZuzRelatedDatabase {
 public:
  std::vector<TestObject*> objects;
  std::vector<CZuzRelatedObject*> removed;
  std::set<uint32_t> keyClasses = {0x825A0000};
  SZuzRelationQuery lastQuery;

  void Add(TestObject& object) {
    object.database = this;
    objects.push_back(&object);
  }

  CZuzFormat* GetWriteFormat() override { return &ZuzTestFormat(0x600); }

  bool FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) override {
    lastQuery = query;
    result.Clear();
    if (!keyClasses.count(query.keyClassID)) return false;
    const std::vector<TestObject*> found = Matching(query);
    if (!found.empty()) result.Set(found.front());
    return true;
  }

  void SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query, int32_t a,
                     int32_t b) override {
    lastQuery = query;
    result.Clear();
    if (!keyClasses.count(query.keyClassID)) return;
    TZuzSwizzler<TestIterator> iterator(new TestIterator());
    iterator->found = Matching(query);
    iterator->extraKey = query.extraKey;
    iterator->a = a;
    iterator->b = b;
    iterator->classID = query.classID;
    iterator->deeply = query.deeply;
    result = iterator.Get();
  }

  void RemoveObject(CZuzRelatedObject& object) override {
    removed.push_back(&object);
    objects.erase(std::remove(objects.begin(), objects.end(), &object), objects.end());
  }

 private:
  // Objects of the class (any class of the root class deeply) whose member
  // with the query's tag holds the query's Long value.
  std::vector<TestObject*> Matching(const SZuzRelationQuery& query) {
    std::vector<TestObject*> found;
    for (TestObject* object : objects) {
      if (object->classID != query.classID && !(query.deeply && query.classID == 0x80000000)) continue;
      int32_t value = 0;
      if (object->GetValue(query.tag, kZuzLongType, &value) &&
          value == *static_cast<const int32_t*>(query.value))
        found.push_back(object);
    }
    return found;
  }
};

CZuzRelatedDatabase* TestObject::GetDatabase() { return database; }

struct ZuzMemberRelation : ::testing::Test {
  std::unique_ptr<CZuzRecordMember> table = MakeTable();
  TestDatabase database;
  TestObject owner{*table, 60};
  TestObject related{*table, 55};
  TestObject other{*table, 55};
  CZuzMember& number = *table->FindMember(kNumberTag);

  void SetUp() override {
    database.Add(owner);
    database.Add(related);
    database.Add(other);
    related.fields.number = 5;
    other.fields.number = 0;
    owner.fields.parent = 5;
  }
};

// The parent member looks objects up by their number member: the key's tag
// is the member's own, so the test database matches on kNumberTag through a
// member that carries that tag.
TEST_F(ZuzMemberRelation, GetRelatedFindsTheObjectHoldingTheValue) {
  CZuzMember* lookUp = CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Lookup");
  std::unique_ptr<CZuzMember> guard(lookUp);
  lookUp->SetRelation(kZuzNullTag, 55, false);
  CZuzRelatedPointer result(&owner);
  lookUp->GetRelated(result, &owner.fields, &owner);
  EXPECT_EQ(result.Get(), &related);
  EXPECT_EQ(database.lastQuery.keyClassID, 0x825A0000u);
  EXPECT_EQ(database.lastQuery.tag, kNumberTag);
  EXPECT_EQ(database.lastQuery.classID, 55u);
  EXPECT_FALSE(database.lastQuery.deeply);
  EXPECT_TRUE(lookUp->HasRelated(&owner.fields, &owner));

  owner.fields.parent = 6;
  EXPECT_FALSE(lookUp->HasRelated(&owner.fields, &owner));
  // No key class for the type, or no database: the result is cleared.
  owner.fields.parent = 5;
  database.keyClasses.clear();
  result.Set(&owner);
  lookUp->GetRelated(result, &owner.fields, &owner);
  EXPECT_TRUE(result.IsNull());
  database.keyClasses = {0x825A0000};
  owner.database = nullptr;
  result.Set(&owner);
  lookUp->GetRelated(result, &owner.fields, &owner);
  EXPECT_TRUE(result.IsNull());
  result.Set(&owner);
  lookUp->GetRelated(result, &owner.fields, nullptr);
  EXPECT_TRUE(result.IsNull());
}

TEST_F(ZuzMemberRelation, SelectMatchingAsksTheDatabase) {
  std::unique_ptr<CZuzMember> lookUp(
      CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Lookup"));
  TZuzSwizzler<CZuzIteratorBase> result(new TestIterator());
  lookUp->SelectMatching(result, &owner.fields, nullptr, nullptr, 1, 2);
  EXPECT_TRUE(result.IsNull());
  const auto* extra = reinterpret_cast<const CZuzKeyBase*>(&database);
  lookUp->SelectMatching(result, &owner.fields, &database, extra, 3, 4);
  ASSERT_FALSE(result.IsNull());
  const auto& iterator = static_cast<const TestIterator&>(*result);
  EXPECT_EQ(iterator.found, std::vector<TestObject*>{&related});
  EXPECT_EQ(iterator.extraKey, extra);
  EXPECT_EQ(iterator.a, 3);
  EXPECT_EQ(iterator.b, 4);
  EXPECT_EQ(iterator.classID, 0x80000000u);
  EXPECT_TRUE(iterator.deeply);
}

TEST_F(ZuzMemberRelation, RelateRemovesTheObjectTheOldValueNamed) {
  std::unique_ptr<CZuzMember> lookUp(
      CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Lookup"));
  lookUp->SetRemovesTarget(true);
  lookUp->SetRelation(kLinkTag, 55, true);
  // The field holds the default already: nothing changes, nothing goes.
  owner.fields.parent = 0;
  EXPECT_FALSE(lookUp->Relate(&owner.fields, &owner, nullptr, true));
  EXPECT_TRUE(database.removed.empty());

  // The value 5 names `related`; `other` holds the default 0 and stays.
  owner.fields.parent = 5;
  EXPECT_TRUE(lookUp->Unrelate(&owner.fields, &owner, true));
  EXPECT_EQ(owner.fields.parent, 0);
  EXPECT_EQ(database.removed, std::vector<CZuzRelatedObject*>{&related});

  // A related object given by the caller is the one removed.
  owner.fields.parent = 9;
  EXPECT_TRUE(lookUp->Relate(&owner.fields, &owner, &other, true));
  EXPECT_EQ(database.removed.back(), &other);
}

TEST_F(ZuzMemberRelation, RelateWithoutRemovingTheTargetRemovesAnUnstoredOwner) {
  std::unique_ptr<CZuzMember> lookUp(
      CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Lookup"));
  lookUp->SetRelation(kLinkTag, 55, true);
  owner.stored = true;
  EXPECT_TRUE(lookUp->Relate(&owner.fields, &owner, nullptr, true));
  EXPECT_TRUE(database.removed.empty());

  owner.stored = false;
  owner.fields.parent = 5;
  EXPECT_TRUE(lookUp->Relate(&owner.fields, &owner, nullptr, true));
  EXPECT_EQ(database.removed, std::vector<CZuzRelatedObject*>{&owner});

  // Reset through the owner's member by tag rather than the field.
  TestObject second{*table, 60};
  database.Add(second);
  second.fields.number = 5;
  EXPECT_TRUE(number.Relate(&second.fields, &second, &related, false));
  EXPECT_EQ(second.fields.number, 0);
  EXPECT_FALSE(number.Relate(&second.fields, &second, &related, false));
}

TEST_F(ZuzMemberRelation, OnRemoveUnrelatesLinkedMembers) {
  std::unique_ptr<CZuzMember> plain(
      CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Plain"));
  plain->OnRemove(&owner.fields, &owner, &database);
  EXPECT_EQ(owner.fields.parent, 5);
  plain->SetRelation(kLinkTag, 55, true);
  plain->SetRemovesTarget(true);
  plain->OnRemove(&owner.fields, &owner, &database);
  EXPECT_EQ(owner.fields.parent, 0);
  EXPECT_EQ(database.removed, std::vector<CZuzRelatedObject*>{&related});
}

TEST_F(ZuzMemberRelation, OnAddHandsTheOwnerToTheRelatedObject) {
  std::unique_ptr<CZuzMember> lookUp(
      CZuzMember::Create(0x5AC0, offsetof(SFields, parent), kNumberTag, "Lookup"));
  lookUp->OnAdd(&owner.fields, &database, &owner);
  EXPECT_TRUE(related.setObjects.empty());
  lookUp->SetRelatedTag(kLinkTag);
  lookUp->OnAdd(&owner.fields, &database, &owner);
  ASSERT_EQ(related.setObjects.size(), 1u);
  EXPECT_EQ(related.setObjects[0].first, kLinkTag);
  EXPECT_EQ(related.setObjects[0].second, &owner);
}

TEST_F(ZuzMemberRelation, LookUpKeepsMemberAndLinkInStep) {
  // Without a link tag, or with one the owner's class lacks: nothing.
  EXPECT_FALSE(number.LookUp(&related.fields, &related, &owner));
  std::unique_ptr<CZuzMember> follower(
      CZuzMember::Create(0x5AC0, offsetof(SFields, number), kNumberTag, "F"));
  follower->SetRelation(0x5AC07A7A, 55, true);
  EXPECT_FALSE(follower->LookUp(&related.fields, &related, &owner));

  // An unstored target: the field takes the owner's link value.
  follower->SetRelation(kLinkTag, 55, true);
  owner.fields.link = 42;
  EXPECT_TRUE(follower->LookUp(&related.fields, &related, &owner));
  EXPECT_EQ(related.fields.number, 42);
  EXPECT_EQ(related.changes, 1);
  EXPECT_EQ(related.changedIn, &database);
  EXPECT_FALSE(follower->LookUp(&related.fields, &related, &owner));

  // The owner's 64-bit link cannot be had as a Long: the owner's link
  // takes the field's value instead.
  std::unique_ptr<CZuzMember> toBig(CZuzMember::Create(0x5AC0, offsetof(SFields, number), kNumberTag, "B"));
  toBig->SetRelation(kBigTag, 55, true);
  related.fields.number = 44;
  EXPECT_TRUE(toBig->LookUp(&related.fields, &related, &owner));
  EXPECT_EQ(owner.fields.big, 44);
  EXPECT_EQ(related.fields.number, 44);

  // A stored target: the target's member takes the owner's link value, and
  // the target is marked changed in its own database or else the owner's.
  related.stored = true;
  related.database = nullptr;
  owner.fields.link = 43;
  EXPECT_TRUE(follower->LookUp(&related.fields, &related, &owner));
  EXPECT_EQ(related.fields.number, 43);
  EXPECT_EQ(related.changedIn, &database);
}

TEST_F(ZuzMemberRelation, RecordsForwardTheRelationOperations) {
  CZuzRelatedPointer result(&owner);
  EXPECT_FALSE(table->FindRelated(result, &owner.fields, &owner));
  EXPECT_TRUE(result.IsNull());
  // Each member of the record unrelates: the linked one resets its field.
  table->FindMember(kParentTag)->SetRelation(kLinkTag, 55, true);
  related.fields.parent = 5;
  table->OnRemove(&owner.fields, &owner, &database);
  EXPECT_EQ(owner.fields.parent, 0);
  EXPECT_EQ(database.removed, std::vector<CZuzRelatedObject*>{&owner});
}

}  // namespace
