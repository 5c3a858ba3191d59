// The index, visit, tally and scan-state records, the set value's
// construction and stored form in every format, keys' flag 7, and the fixed
// wide texts of 255 characters.
#include "ZuzContainerStream.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzIndexRecords.h"
#include "ZuzTypeKey.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzSetValue.h"
#include "ZuzTestDatabase.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTransaction.h"
#include "ZuzWStr255.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Registration runs before each test of this fixture, since tests here make CZuzTestObject
// instances and name kTestClassID. The fixed-text test at the end needs no classes and so stands
// outside the fixture.
class IndexRecords : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }
};

TEST_F(IndexRecords, IndexRecordsHoldTheirRootHolder) {
  TZuzSwizzler<CZuzTestObject> holder = CZuzTestObject::Make();
  CZuzNodeRef root;
  {
    // The reference count of the holder is the measure here. It stands at 1 for the local
    // variable, and each index record, the copy included, takes one more: 2, 3, then 4. When the
    // inner scope closes all three give theirs back, which leaves 1.
    const CZuzIndex single(nullptr, 0, 0x81000095, kZuzNullTag, &root, holder.Get());
    EXPECT_EQ(single.tags.GetCount(), 1);
    EXPECT_EQ(single.tags.GetTag(0), kZuzNullTag);
    EXPECT_EQ(single.root, &root);
    EXPECT_EQ(holder->GetCount(), 2);
    // A null list pointer leaves the record without tags, while the single-tag form above stores
    // even kZuzNullTag as an entry. Hence a count of 0 here against 1 there.
    const CZuzIndex none(nullptr, 0, 0x81000093, nullptr, &root, holder.Get());
    EXPECT_EQ(none.tags.GetCount(), 0);
    EXPECT_EQ(holder->GetCount(), 3);
    const CZuzIndex copy(single);
    EXPECT_EQ(holder->GetCount(), 4);
    EXPECT_EQ(copy.indexClassID, 0x81000095u);
  }
  EXPECT_EQ(holder->GetCount(), 1);
  const CZuzVisit visit;
  EXPECT_EQ(visit.forward, 1);
  EXPECT_EQ(visit.extra, 0);
  EXPECT_EQ(visit.callback, nullptr);
  const CZuzTally tally;
  EXPECT_EQ(tally.count, 0);
}

TEST_F(IndexRecords, ScanStates) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzKeyBase> key(new CZuzIDKey(5));
  CZuzTagList tags;
  tags.AddTag(kTestNumberTag);
  tags.AddTag(kZuzIDTag);
  {
    const CZuzSelect select(kTestClassID, false, key.Get(), tags);
    EXPECT_EQ(key->GetCount(), 2);
    // The cursor copies the select, so the key gains a second record's reference and goes from 2
    // to 3. Of the cursor's index only the database and the class ID are filled from the
    // arguments; tags, index class, root and root holder start empty.
    const CZuzCursor cursor(&database, select, 7);
    EXPECT_EQ(key->GetCount(), 3);
    EXPECT_EQ(cursor.index.database, &database);
    EXPECT_EQ(cursor.index.classID, kTestClassID);
    EXPECT_EQ(cursor.index.tags.GetCount(), 0);
    EXPECT_EQ(cursor.index.indexClassID, 0u);
    EXPECT_EQ(cursor.index.root, nullptr);
    EXPECT_TRUE(cursor.index.rootHolder.IsNull());
    EXPECT_EQ(cursor.select.GetTagList(), tags);
    EXPECT_EQ(cursor.select.GetKey(), key.Get());
    EXPECT_FALSE(cursor.select.IsDeeply());
    EXPECT_EQ(cursor.option, 7);
    EXPECT_EQ(cursor.tally.count, 0);
    EXPECT_TRUE(cursor.walkKey.IsNull());
    EXPECT_TRUE(cursor.found.IsNull());
    EXPECT_EQ(cursor.visit.forward, 1);
  }
  EXPECT_EQ(key->GetCount(), 1);
  {
    // This form builds the select inside the cursor, so the key is held once more, not twice as
    // when a separate select also lives. No tag list is passed, and the select's list is therefore
    // empty.
    CZuzCursor cursor(&database, 0x80000000, true, key.Get(), -1);
    EXPECT_EQ(key->GetCount(), 2);
    EXPECT_TRUE(cursor.select.IsDeeply());
    EXPECT_EQ(cursor.select.GetTagList().GetCount(), 0);
    // The walk key is a different object from the one being counted. The rise to 3 after the copy
    // below therefore comes from the copied select alone.
    cursor.walkKey = new CZuzIDKey(6);
    cursor.found = CZuzTestObject::Make().Get();
    const CZuzCursor copy(cursor);
    EXPECT_EQ(key->GetCount(), 3);
  }
  EXPECT_EQ(key->GetCount(), 1);
}

TEST_F(IndexRecords, KeysFlag7AndStackKeys) {
  const CZuzIDKey key(3);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(key), 0);
  EXPECT_FALSE(key.IsEmpty());
  EXPECT_TRUE(CZuzIDKey(0).IsEmpty());
  const CZuzIDKey copy(key);
  EXPECT_EQ(CZuzKeyBase::GetFlag7(copy), 0);
  EXPECT_EQ(copy.GetObjectID(), 3);
  // A key on the stack outlives the holders it is handed to.
  CZuzIDKey onStack(4);
  // Counting must be off before a holder takes the key. Otherwise the holder's release would be
  // the last one and would delete an object that never came from the heap.
  onStack.SetRefCounted(false);
  { TZuzSwizzler<CZuzKeyBase> holder(&onStack); }
  EXPECT_EQ(onStack.GetCount(), 1);
  // Keys made by class ID.
  TZuzSwizzler<CZuzKeyBase> made;
  const int32_t id = 8;
  EXPECT_TRUE(CZuzKeyBase::MakeKey(made, CZuzIDKey::kClassID, kZuzIDTag, &id));
  ASSERT_FALSE(made.IsNull());
  int32_t value = 0;
  EXPECT_TRUE(made->GetValue(kZuzLongType, &value));
  EXPECT_EQ(value, 8);
  // The holder still has the key with ID 8 at this point. A class ID that makes no key must answer
  // false and also empty the holder, so that a caller can't go on with the earlier key.
  EXPECT_FALSE(CZuzKeyBase::MakeKey(made, 0x82990000, kZuzIDTag, &id));
  EXPECT_TRUE(made.IsNull());
}

// One row of the construction table. When withList is false a null pointer is passed; when it is
// true with nothing given, a pointer to an empty list is. The tags and expectedIndexClass fields
// are what the set value must end up with.
struct SSetCase {
  const char* name;
  uint32_t indexClass;
  bool withList;
  std::vector<uint32_t> given;
  std::vector<uint32_t> tags;
  uint32_t expectedIndexClass;
};

TEST_F(IndexRecords, SetValueConstruction) {
  const SSetCase cases[] = {
      {"no index class, no order", 0, false, {}, {kZuzIDTag}, 0x815A008B},
      {"no index class, empty order", 0, true, {}, {kZuzIDTag}, 0x815A008B},
      {"no index class, the null tag", 0, true, {kZuzNullTag}, {kZuzIDTag}, 0x815A008B},
      {"no index class, the object-ID tag", 0, true, {kZuzIDTag}, {kZuzIDTag}, 0x815A00A0},
      {"no index class, a member's tag", 0, true, {kTestNumberTag}, {kTestNumberTag}, 0x815A00A0},
      {"no index class, a Boolean member",
       0,
       true,
       {kTestFlagTag, kZuzIDTag},
       {kTestFlagTag, kZuzIDTag},
       0x815000A0},
      {"an index class and an empty order", 0x8100009C, true, {}, {}, 0x8100009C},
      {"an index class and the null tag", 0x815A008B, true, {kZuzNullTag}, {kZuzNullTag}, 0x815A008B},
  };
  // With index class 0 the value picks both parts itself. No usable order gives the object-ID tag
  // with 0x815A008B, but the same tag given explicitly leads to 0x815A00A0, and a leading
  // kTestFlagTag to 0x815000A0. With a nonzero index class nothing is replaced: an empty order
  // stays empty and the null tag stays.
  for (const SSetCase& c : cases) {
    SCOPED_TRACE(c.name);
    CZuzTagList given;
    for (uint32_t tag : c.given) given.AddTag(tag);
    const CZuzSetValue value(nullptr, kTestClassID, c.indexClass, c.withList ? &given : nullptr, false, false,
                             true);
    CZuzTagList expected;
    for (uint32_t tag : c.tags) expected.AddTag(tag);
    EXPECT_EQ(value.GetOrder(), expected);
    EXPECT_EQ(value.GetIndexClass(), c.expectedIndexClass);
    EXPECT_EQ(value.GetCount(), 0u);
    EXPECT_EQ(value.GetMemberTag(), 0xEEC00000u);
    EXPECT_EQ(value.GetElementClass(), kTestClassID);
    EXPECT_EQ(value.GetFlags(), CZuzSetValue::kOwnsElements);
  }
  // The single-tag form, and the three flags.
  TZuzSwizzler<CZuzTestObject> owner = CZuzTestObject::Make();
  CZuzSetValue value(owner.Get(), 0x80000000, 0, kZuzNullTag, true, true, false);
  EXPECT_EQ(value.GetOrder().GetCount(), 1);
  EXPECT_EQ(value.GetIndexClass(), 0x815A008Bu);
  EXPECT_EQ(value.GetFlags(), CZuzSetValue::kAllowDuplicates | CZuzSetValue::kUnordered);
  EXPECT_EQ(value.GetOwner(), owner.Get());
  EXPECT_EQ(value.GetTargetLocation().GetOwner(), owner.Get());
  // SetSuspended answers the state before the call, so a caller can put it back afterwards: false
  // on the first call, true on the second.
  EXPECT_FALSE(value.SetSuspended(true));
  EXPECT_TRUE(value.IsSuspended());
  EXPECT_TRUE(value.SetSuspended(false));
}

TEST_F(IndexRecords, SetValueStoredSizes) {
  // The older sizes grow by their added fields: 20, then 2 bytes of Booleans make 22, then a
  // 4-byte location makes 26. The 0x600 form depends on the length of its order; with one tag it
  // takes 28 bytes, which fits in the 42 answered here.
  EXPECT_EQ(CZuzSetValue::GetStoredSize(&ZuzTestFormat(0x600)), 42u);
  EXPECT_EQ(CZuzSetValue::GetStoredSize(&ZuzTestFormat(0x501)), 26u);
  EXPECT_EQ(CZuzSetValue::GetStoredSize(&ZuzTestFormat(0x500)), 22u);
  EXPECT_EQ(CZuzSetValue::GetStoredSize(&ZuzTestFormat(0x400)), 20u);
}

// Writes the value at a fresh place of a test file of the format and
// answers the bytes.
Bytes Written(const CZuzSetValue& value, uint32_t version) {
  CZuzTestDatabase file(version);
  // The 64 bytes are only room to write in, more than the largest stored size. The slice returned
  // runs from this mark to the stream's position after WriteTo, so unused room never reaches the
  // comparison.
  const uint32_t mark = file.AllocateMark(64);
  uint32_t end;
  {
    CZuzIOFocus focus(file.Stream(), mark, kZuzIOWrite);
    value.WriteTo(file.Stream());
    end = file.Stream().GetMark();
  }
  const Bytes& all = file.Bytes();
  return Bytes(all.begin() + mark, all.begin() + end);
}

void ReadInto(CZuzSetValue& value, const Bytes& bytes, uint32_t version) {
  CZuzTestDatabase file(version);
  const uint32_t mark = file.AllocateMark(uint32_t(bytes.size()));
  {
    CZuzIOFocus focus(file.Stream(), mark, kZuzIOWrite);
    file.Stream().WriteChunk(bytes.data(), uint32_t(bytes.size()));
  }
  CZuzIOFocus focus(file.Stream(), mark, kZuzIORead);
  value.ReadFrom(file.Stream());
  // ReadFrom must consume exactly the bytes given. A field read in a format that lacks it, or one
  // skipped, would show up here even if the values looked right.
  EXPECT_EQ(file.Stream().GetMark() - mark, bytes.size());
}

TEST_F(IndexRecords, SetValueStoredForm) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> location = CZuzTestObject::Make();
  database.AddObject(*location, false, nullptr);
  CZuzTagList order;
  order.AddTag(kTestNumberTag);
  CZuzSetValue value(nullptr, kTestClassID, 0x815A00A0, &order, true, false, true);
  value.GetRootRef().mark = 0x1230;
  value.GetTargetLocation() = CZuzIDSwizzlerBase(location.Get());
  // The expected bytes hold the ID as three zeros and this one byte, so the comparison relies on
  // the location's ID being below 256.
  const auto id = uint8_t(location->GetObjectID());

  // Mark, index class, count, the counted order, element class, unordered,
  // duplicates, target location.
  const Bytes current = Written(value, 0x600);
  EXPECT_EQ(current, (Bytes{0,    0,    0x12, 0x30, 0x81, 0x5A, 0, 0xA0, 0, 0,    0, 0, 0, 1,
                            0x5A, 0xC0, 0x6E, 0x6F, 0,    0,    0, 60,   0, 0xFF, 0, 0, 0, id}));
  // Count, mark, index class and element class in the old numbering, the
  // first order tag; the Booleans from 0x500, the location from 0x501.
  EXPECT_EQ(Written(value, 0x501), (Bytes{0,    0,    0,    0, 0, 0, 0x12, 0x30, 0x81, 0x5A, 0, 0xA0, 0x5A,
                                          0xC0, 0x6E, 0x6F, 0, 0, 0, 60,   0,    0xFF, 0,    0, 0,    id}));
  EXPECT_EQ(Written(value, 0x500).size(), 22u);
  EXPECT_EQ(Written(value, 0x400).size(), 20u);

  CZuzSetValue read(nullptr, 0x80000000, 0, nullptr, false, false, true);
  // A root object is planted so that the null check after the read means something: reading a new
  // mark must drop the root loaded for the former one.
  read.GetRootRef().root = CZuzTestObject::Make().Get();
  ReadInto(read, current, 0x600);
  EXPECT_EQ(read.GetRootRef().mark, 0x1230u);
  EXPECT_TRUE(read.GetRootRef().root.IsNull());
  EXPECT_EQ(read.GetIndexClass(), 0x815A00A0u);
  EXPECT_EQ(read.GetOrder(), order);
  EXPECT_EQ(read.GetElementClass(), kTestClassID);
  EXPECT_TRUE(read.AllowsDuplicates());
  EXPECT_FALSE(read.IsUnordered());
  EXPECT_EQ(read.GetTargetLocation().GetObjectID(), location->GetObjectID());
}

TEST_F(IndexRecords, OldSetValuesTranslateAndMarkTheirOwner) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> owner = CZuzTestObject::Make();
  database.AddObject(*owner, false, nullptr);
  // Processing the transaction settles the owner's addition first, so that the changed state found
  // at the end can be put down to reading the old value.
  database.GetTransaction()->Process(database.GetFileStream(), nullptr, false);
  CZuzSetValue value(owner.Get(), 0x80000000, 0, nullptr, false, false, true);
  // Count 2, mark, index class -7 (the old ID index), the null order tag,
  // element class 1 (the old root class), no Booleans: format 0x400.
  const Bytes old{0, 0, 0, 2, 0, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 0xF9, 0, 0xC0, 0, 0, 0, 0, 0, 1};
  ReadInto(value, old, 0x400);
  EXPECT_EQ(value.GetCount(), 2u);
  EXPECT_EQ(value.GetRootRef().mark, 0x40u);
  // The stored -7 becomes 0x815A0080, and the null order tag is replaced by the object-ID tag. The
  // value now differs from its stored bytes, which is why its owner must count as changed.
  EXPECT_EQ(value.GetIndexClass(), 0x815A0080u);
  EXPECT_EQ(value.GetOrder().GetCount(), 1);
  EXPECT_EQ(value.GetOrder().GetTag(0), kZuzIDTag);
  EXPECT_EQ(value.GetElementClass(), 0x80000000u);
  EXPECT_EQ(owner->GetChangeState(), kZuzChanged);
  EXPECT_FALSE(owner->IsBusy());
}

TEST(WStr255, AssignAppendCompare) {
  char16_t buffer[WStr255::kCapacity];
  EXPECT_EQ(WStr255::Assign(buffer, u"Disc"), buffer);
  EXPECT_EQ(std::u16string(buffer), u"Disc");
  // Only the first 4 characters of the source are taken, and the answer is the new length: 4 + 4 =
  // 8. A count of 0 leaves both text and length as they were.
  EXPECT_EQ(WStr255::Append(buffer, 4, u" one two", 4), 8);
  EXPECT_EQ(std::u16string(buffer), u"Disc one");
  EXPECT_EQ(WStr255::Append(buffer, 8, u"x", 0), 8);
  // The length is taken modulo 256.
  const std::u16string long257(257, u'a');
  // 257 modulo 256 is 1, so a single character survives. A length of 255 is the longest that comes
  // through whole.
  WStr255::Assign(buffer, long257.c_str());
  EXPECT_EQ(std::u16string(buffer), u"a");
  const std::u16string long255(255, u'b');
  WStr255::Assign(buffer, long255.c_str());
  EXPECT_EQ(std::u16string(buffer).size(), 255u);
  // Appending past 255 characters stops at the buffer's end.
  EXPECT_EQ(WStr255::Append(buffer, 255, u"cc", 2), 255);
  EXPECT_EQ(buffer[255], u'\0');

  // When a side is empty the answer is exactly -1, 0 or 1. For differing texts only the sign is
  // checked, so callers should test the sign and not a particular number.
  EXPECT_EQ(WStr255::Compare(u"", 0, u"a", 1), -1);
  EXPECT_EQ(WStr255::Compare(u"", 0, u"", 0), 0);
  EXPECT_EQ(WStr255::Compare(u"a", 1, u"", 0), 1);
  EXPECT_LT(WStr255::Compare(u"abc", 3, u"abd", 3), 0);
  EXPECT_GT(WStr255::Compare(u"abd", 3, u"ab", 2), 0);
  EXPECT_EQ(WStr255::Compare(u"ab", 2, u"ab", 2), 0);
}

}  // namespace
