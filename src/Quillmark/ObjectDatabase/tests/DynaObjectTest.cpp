// Registration and stored record of the dynamic object classes.
#include "ZuzDynaObject.h"
#include "ZuzAttribute.h"
#include "ZuzString.h"
#include "ZuzEngine.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks dynamic objects from registration through stored bytes to attribute lookup. The fixture
// rebuilds the engine's class tables before a test runs, and Create makes objects through the
// metaclass lookup by ID, so the tests depend on the registration they check. Stored records are
// written for a chosen format and read into a second new object, which keeps leftovers of the
// first from hiding a lost field. Several tests set the name table's counters and block by hand to
// reach a state directly, then use the public calls to see how it is handled.
class DynaObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tables left by an earlier test in the same process go first, so registration starts from
    // nothing.
    ZuzFreeEngineTables();
    ZuzRegisterEngineClasses();
  }
  static TZuzSwizzler<CZuzDynaObjectATL> Create(uint32_t classID) {
    TZuzSwizzler<CZuzPersistBase> made;
    CZuzMetaClassBase::CreateByID(made, classID, nullptr);
    // The cast gives null when the class made some other type, so the tests' ASSERT_TRUE(object)
    // catches a wrong factory. The result is built before `made` is destroyed.
    return TZuzSwizzler<CZuzDynaObjectATL>(dynamic_cast<CZuzDynaObjectATL*>(made.Get()));
  }
  static std::vector<std::string> Labels(const CZuzRecordMember& table) {
    std::vector<std::string> labels;
    // Follows the member chain in table order. A member without a label gives an empty string,
    // because building a std::string from a null pointer is undefined.
    for (const CZuzMember* member = table.GetMembers(); member; member = member->GetNext())
      labels.emplace_back(member->GetLabel() ? member->GetLabel() : "");
    return labels;
  }
};

TEST_F(DynaObjects, BothClassesAreRegisteredUntilShutDown) {
  const CZuzMetaClassBase* dyna = CZuzMetaClassBase::FindByID(0x88000016);
  const CZuzMetaClassBase* prototype = CZuzMetaClassBase::FindByID(0x88000017);
  ASSERT_NE(dyna, nullptr);
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(dyna->GetName(), "CZuzDynaObjectATL");
  EXPECT_STREQ(prototype->GetName(), "DZuzPrototype");
  EXPECT_EQ(dyna->GetParentID(0), 0x8800000Au);
  // The parents form a chain: 0x88000017 names 0x88000016, which names 0x8800000A. IsKindOf below
  // must therefore climb two steps to answer true.
  EXPECT_EQ(prototype->GetParentID(0), 0x88000016u);
  EXPECT_EQ(CZuzMetaClassBase::FindByName("DZuzPrototype"), prototype);
  EXPECT_TRUE(prototype->IsKindOf(0x8800000A));
  EXPECT_NE(dyna->GetCreateHook(), nullptr);
  // The derived class has no create hook of its own but shares the factory and member table, which
  // is why creating 0x88000017 gives a CZuzDynaObjectATL.
  EXPECT_EQ(prototype->GetCreateHook(), nullptr);
  EXPECT_EQ(prototype->GetMemberTable(), dyna->GetMemberTable());
  EXPECT_EQ(prototype->GetFactory(), dyna->GetFactory());

  // Invalidates what was looked up above, so `dyna` and `prototype` are not touched after this.
  // Registering again afterwards shows that a shutdown can be followed by a new start.
  ZuzFreeEngineTables();
  EXPECT_EQ(CZuzMetaClassBase::FindByName("CZuzDynaObjectATL"), nullptr);
  EXPECT_EQ(CZuzMetaClassBase::FindByName("DZuzPrototype"), nullptr);
  ZuzRegisterEngineClasses();
  EXPECT_NE(CZuzMetaClassBase::FindByName("DZuzPrototype"), nullptr);
}

TEST_F(DynaObjects, PrototypesAreDynamicObjectsWithTheSameTable) {
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000017);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetMembers(), CZuzMetaClassBase::FindByID(0x88000016)->GetMembers());
  // Although made under 0x88000017, the object reports the default in its own field. A prototype
  // has to be marked by SetClassID, as the storing tests also do.
  EXPECT_EQ(object->GetClassID(), 0x88000016u) << "the class is the field's until it is set";
  object->SetClassID(0x88000017);
  EXPECT_EQ(object->GetClassID(), 0x88000017u);
  // The set part holds attribute objects in an ID type index.
  EXPECT_EQ(object->set.GetElementClass(), 0x84000000u);
  EXPECT_EQ(object->set.GetIndexClass(), 0x8100009Cu);
  EXPECT_EQ(object->set.GetOrder().GetTag(0), 0x5AC10000u);
  EXPECT_EQ(object->set.GetCount(), 0u);

  const CZuzRecordMember& table = *object->GetMembers();
  EXPECT_STREQ(table.GetLabel(), "CZuzDynaObjectATL");
  EXPECT_EQ(Labels(table),
            (std::vector<std::string>{"Identity", "Version", "Database Mark", "Reference Count", "Set",
                                      "Class ID", "Attribute Names"}));
  // The kind comes from the upper half of the tag: 0x5AC20000 gives 0x5AC2.
  EXPECT_EQ(table.GetMemberKind(0x5AC20000), 0x5AC2);
}

TEST_F(DynaObjects, TheNameTableIsStoredFromFormat600On) {
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
  object->SetClassID(0x88000017);
  CZuzBlobArrayValue& names = object->GetNameTable();
  // The counters are set without a block, so distinct numbers reach the record while the blob's
  // mark and length stay 0.
  names.arrayCount = 2;
  names.arraySlots = 4;
  const CZuzRecordMember& table = *object->GetMembers();
  const uint32_t size600 = table.GetSize(object.Get(), &ZuzTestFormat(0x600));
  // The name table takes five 4-byte words, 20 bytes; the rest of the record grows by 42 - 26 = 16
  // bytes between the two formats, 36 in total.
  EXPECT_EQ(size600 - table.GetSize(object.Get(), &ZuzTestFormat(0x501)), 20u + (42u - 26u));

  // 0x600: the class ID, then the name table's words after it (no block
  // yet: mark and length 0).
  const Bytes bytes = ZuzStoredBytes(table, object.Get(), &ZuzTestFormat(0x600));
  // Stepping back 24 bytes from the end of a shorter vector would be undefined, so the test stops
  // here. The six big-endian words are the class ID, 0, 0, 4, 2 and 4; delta and slots are both 4,
  // so swapping those two would go unnoticed.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(Bytes(bytes.end() - 24, bytes.end()),
            (Bytes{0x88, 0, 0, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 4}));
  TZuzSwizzler<CZuzDynaObjectATL> back = Create(0x88000016);
  EXPECT_EQ(ZuzReadStored(table, back.Get(), bytes, &ZuzTestFormat(0x600)), bytes.size());
  EXPECT_EQ(back->GetClassID(), 0x88000017u);
  EXPECT_EQ(back->GetNameTable().arrayDelta, 4);
  EXPECT_EQ(back->GetNameTable().arrayCount, 2);
  EXPECT_EQ(back->GetNameTable().arraySlots, 4);

  // 0x500: no name table; the class ID is the old number (-23).
  const Bytes old = ZuzStoredBytes(table, object.Get(), &ZuzTestFormat(0x500));
  EXPECT_EQ(Bytes(old.end() - 4, old.end()), (Bytes{0x88, 0, 0, 0x17}));
  // Turns the stored ID into the old form: 0xFFFFFFE9 is -23 as a signed word, and 23 is 0x17.
  // Reading must map it to 0x88000017. The negative indexes count back from the end, where the ID
  // is the last field.
  Bytes oldNumber = old;
  oldNumber.end()[-1] = 0xE9;
  oldNumber.end()[-4] = oldNumber.end()[-3] = oldNumber.end()[-2] = 0xFF;
  TZuzSwizzler<CZuzDynaObjectATL> read = Create(0x88000016);
  EXPECT_EQ(ZuzReadStored(table, read.Get(), oldNumber, &ZuzTestFormat(0x500)), old.size());
  EXPECT_EQ(read->GetClassID(), 0x88000017u);
  EXPECT_EQ(read->GetNameTable().arrayCount, 0);
}

TEST_F(DynaObjects, StoredObjectsKeepTheirNameBlock) {
  ZuzRegisterIndexedClasses();
  TZuzSwizzler<CZuzCatalogueDatabase> database(new CZuzCatalogueDatabase());
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
  object->SetClassID(0x88000017);
  // 72 bytes are two entries of 36, a 4-byte tag and 32 name bytes, to agree with the count and
  // slots of 2 set below.
  const std::vector<uint8_t> entries(72, 'n');
  object->GetNameTable().blob.SetBytes(entries.data(), 72);
  object->GetNameTable().arrayCount = 2;
  object->GetNameTable().arraySlots = 2;
  database->AddObject(*object, false, nullptr);
  ASSERT_TRUE(database->Commit());
  EXPECT_NE(object->GetNameTable().blob.GetMark(), 0u);

  TZuzSwizzler<CZuzDynaObjectATL> read = Create(0x88000016);
  // ReadObject gets no file position, so the new object needs the stored one's mark and database
  // before the call.
  read->SetMark(object->GetMark());
  read->SetParent(database.Get());
  database->GetFileStream()->ReadObject(*read, kZuzObjectTag);
  EXPECT_EQ(read->GetClassID(), 0x88000017u);
  CZuzBlobArrayValue& names = read->GetNameTable();
  EXPECT_EQ(names.arrayCount, 2);
  // Stops the test on a wrong length, since memcmp below reads 72 bytes whatever the block holds.
  ASSERT_EQ(names.blob.GetLength(), 72u);
  EXPECT_EQ(std::memcmp(names.blob.GetData(nullptr), entries.data(), 72), 0);
}

// Answers a copy, empty when there is no block. It does not follow later changes, so callers take
// a new one after altering the names.
Bytes NameBlock(CZuzDynaObjectBase& object) {
  CZuzBlobValue& blob = object.GetNameTable().blob;
  const uint8_t* data = blob.GetData(nullptr);
  return data ? Bytes(data, data + blob.GetLength()) : Bytes();
}

TEST_F(DynaObjects, TheNameTableKeepsBigEndianTagsAndThirtyTwoNameBytes) {
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
  object->SetAttributeName(0x9CC0706E, "Name");
  CZuzBlobArrayValue& names = object->GetNameTable();
  EXPECT_EQ(names.arrayCount, 1);
  EXPECT_EQ(names.arraySlots, 4);
  // An entry is the tag, high byte first, then the name padded with zeros to 36 bytes. The first
  // name already makes room for four entries, 144 bytes.
  Bytes entry{0x9C, 0xC0, 0x70, 0x6E, 'N', 'a', 'm', 'e'};
  entry.resize(36, 0);
  Bytes block = NameBlock(*object);
  ASSERT_EQ(block.size(), 4u * 36);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 36), entry);

  // A second name for the tag replaces the first in place.
  object->SetAttributeName(0x9CC0706E, "Titel");
  EXPECT_EQ(names.arrayCount, 1);
  CZuzString name;
  ASSERT_TRUE(object->GetAttributeName(0x9CC0706E, name));
  EXPECT_STREQ(name.Text(), "Titel");
  // A long name is cut to the 32-byte field and read back whole.
  const std::string longName(40, 'x');
  object->SetAttributeName(0x5AC06C6E, longName.c_str());
  ASSERT_TRUE(object->GetAttributeName(0x5AC06C6E, name));
  // The 32 characters fill the field and leave no room for a closing zero, so the reader has to
  // stop at the field's end by itself.
  EXPECT_EQ(std::string(name.Text()), std::string(32, 'x'));
  EXPECT_FALSE(object->GetAttributeName(0x5AC06E6F, name));

  // Growth by 4, shrinking by 8 once the entries and 8 more fit; the
  // entries behind a removed one move down.
  for (uint32_t i = 2; i < 9; ++i)
    object->SetAttributeName(0x5AC00000 + i, ("n" + std::to_string(i)).c_str());
  // Two names were there and seven more (2 to 8) make nine; the slots went from 4 to 8 at the
  // fifth and to 12 at the ninth.
  EXPECT_EQ(names.arrayCount, 9);
  EXPECT_EQ(names.arraySlots, 12);
  for (uint32_t i = 2; i < 7; ++i) object->RemoveAttributeName(0x5AC00000 + i);
  EXPECT_EQ(names.arrayCount, 4);
  // With five entries left, 5 + 8 = 13 does not fit in 12 slots, so nothing shrinks. The last
  // removal leaves four, 4 + 8 = 12 fits, and the slots drop to 4.
  EXPECT_EQ(names.arraySlots, 4);
  EXPECT_EQ(NameBlock(*object).size(), 4u * 36);
  // The order of adding survives: 0x9CC0706E at 0, 0x5AC06C6E at 1, then tag 7 moved down to 2 and
  // tag 8 to 3.
  EXPECT_EQ(object->FindAttributeName(0x5AC00007), 2);
  ASSERT_TRUE(object->GetAttributeName(0x5AC00008, name));
  EXPECT_STREQ(name.Text(), "n8");
  ASSERT_TRUE(object->GetAttributeName(0x9CC0706E, name));
  EXPECT_STREQ(name.Text(), "Titel");
}

TEST_F(DynaObjects, TheNameTableHoldsAtMost32767Entries) {
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
  CZuzBlobArrayValue& names = object->GetNameTable();
  const Bytes full(size_t(32767) * 36, 0);
  names.blob.SetBytes(full.data(), uint32_t(full.size()));
  // Fills the table directly instead of by 32767 calls. Its entries have tag 0, so the new tag
  // matches none and needs a slot of its own; at the largest signed 16-bit count the name is
  // dropped and the lookup answers -1.
  names.arrayCount = names.arraySlots = 32767;
  object->SetAttributeName(0x5AC06E6F, "one more");
  EXPECT_EQ(names.arrayCount, 32767);
  EXPECT_EQ(object->FindAttributeName(0x5AC06E6F), -1);
}

TEST_F(DynaObjects, ClassMembersComeFirstThenAttributes) {
  constexpr uint32_t kClassIDTag = 0x5AC20000;
  TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
  // Without attributes: exactly the class's members, then the null tag.
  std::vector<uint32_t> members;
  for (int32_t i = 0;; ++i) {
    const uint32_t tag = object->GetMemberTag(i);
    if (tag == kZuzNullTag) break;
    members.push_back(tag);
  }
  std::vector<uint32_t> expected;
  const CZuzRecordMember& table = *object->GetMembers();
  for (int32_t i = 0;; ++i) {
    // GetTagAt gets a copy, so the loop counter stays as it is whatever the call does with its
    // argument.
    int32_t index = i;
    const uint32_t tag = table.GetTagAt(index);
    if (tag == kZuzNullTag) break;
    expected.push_back(tag);
  }
  EXPECT_EQ(members, expected);

  // An attribute under a class member's tag never answers for it.
  TZuzSwizzler<CZuzLongAttribute> shadow(new CZuzLongAttribute(kClassIDTag, 5));
  TZuzSwizzler<CZuzLongAttribute> seven(new CZuzLongAttribute(0x5AC07365, 7));
  ASSERT_TRUE(object->AddAttribute(*shadow, "Shadow"));
  ASSERT_TRUE(object->AddAttribute(*seven, nullptr));
  EXPECT_FALSE(object->AddAttribute(*seven, nullptr)) << "one attribute per tag";
  int32_t classID = 0;
  ASSERT_TRUE(object->GetValue(kClassIDTag, kZuzLongType, &classID));
  // The ID has its top bit set and arrives as a negative int32_t, hence the cast back. The shadow
  // attribute's 5 would show here if attributes were asked first.
  EXPECT_EQ(uint32_t(classID), 0x88000016u);
  const int32_t six = 6;
  ASSERT_TRUE(object->SetValue(kClassIDTag, kZuzLongType, &six));
  // The write also goes to the class's field: the ID becomes 6 while the shadow keeps 5.
  EXPECT_EQ(object->GetClassID(), 6u);
  EXPECT_EQ(shadow->value, 5);
  CZuzString name;
  ASSERT_TRUE(object->GetMemberName(kClassIDTag, name));
  EXPECT_STREQ(name.Text(), "Class ID");

  // Attributes answer for the tags the class lacks, converting.
  double asDouble = 0;
  ASSERT_TRUE(object->GetValue(0x5AC07365, kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, 7.0);
  const int32_t eight = 8;
  ASSERT_TRUE(object->SetValue(0x5AC07365, kZuzLongType, &eight));
  EXPECT_EQ(seven->value, 8);
  EXPECT_EQ(object->GetMemberType(0x5AC07365), kZuzLongType);
  EXPECT_EQ(object->GetMemberKind(0x5AC07365) >> 8, kZuzLongType);
  // For a tag nobody answers, the type byte is 0 and the tag's second byte, 0xC0, remains.
  EXPECT_EQ(object->GetMemberKind(0x5AC07878), 0x00C0);
  EXPECT_NE(object->GetFieldAddress(0x5AC07365), nullptr);
  EXPECT_FALSE(object->Differs(0x5AC07365, kZuzLongType, &eight));
  ASSERT_TRUE(object->GetMemberName(0x5AC07365, name));
  EXPECT_STREQ(name.Text(), "0x5ac07365") << "no name: the tag written out (0xC0 is no letter)";
  EXPECT_FALSE(object->GetValue(0x5AC07878, kZuzLongType, &classID));
  EXPECT_EQ(object->GetMemberType(0x5AC07878), 0);

  // Positions past the class members list the attributes in the set's
  // (object ID) order, then the null tag.
  const int32_t first = int32_t(expected.size());
  // 0x5AC07365 comes first although the shadow was added before it, so positions do not follow the
  // order of adding.
  EXPECT_EQ(object->GetMemberTag(first), 0x5AC07365u);
  EXPECT_EQ(object->GetMemberTag(first + 1), kClassIDTag);
  EXPECT_EQ(object->GetMemberTag(first + 2), kZuzNullTag);

  // Removal by this tag takes the attribute and its name, not the class member of the same tag.
  // The other attribute stays, leaving a count of 1.
  EXPECT_TRUE(object->RemoveAttribute(kClassIDTag));
  EXPECT_FALSE(object->GetAttributeName(kClassIDTag, name)) << "its name goes with it";
  EXPECT_EQ(object->GetAttributeCount(), 1);
}

}  // namespace
