// The metaclass registry: construction rules by class ID, parents and
// IsKindOf, look-ups with the index-class fallback, placeholders, orders
// and their limit, creation hooks and their caching, replacement, and the
// index class of a member tag.
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzTypeKey.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class MetaClasses : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }
  void TearDown() override {
    for (CZuzMetaClassHolder& holder : holders) holder.Reset();
    // A test may have replaced an engine class (the ID index): the next
    // registration makes the engine's classes afresh.
    ZuzFreeEngineTables();
  }

  CZuzMetaClassBase* Register(uint32_t classID, uint32_t parentID, const char* name = "Test",
                              ZuzCreateHookProc hook = nullptr, ZuzFactoryProc factory = nullptr) {
    holders.emplace_back();
    holders.back().Set(new CZuzMetaClassATL(classID, parentID, name, nullptr, factory, hook, nullptr, false));
    return holders.back().Get();
  }
  static CZuzOrder* Order(uint32_t indexClass, uint32_t tag) {
    CZuzTagList tags;
    tags.AddTag(tag);
    return new CZuzOrder(indexClass, 0, tags);
  }

  std::vector<CZuzMetaClassHolder> holders{};
};

int32_t gHookCalls = 0;
void CountingHook(void* result, uint32_t reason, void*, void*, void*) {
  ++gHookCalls;
  if (reason == kZuzReasonKeyParts) *static_cast<int32_t*>(result) = 3;
}

TEST_F(MetaClasses, StoredClassesKeepParentsAndTheIDIndex) {
  holders.reserve(8);
  CZuzMetaClassBase* base = Register(155, kZuzPersistClassID);
  CZuzMetaClassBase* derived = Register(160, 155);
  EXPECT_EQ(derived->GetParentID(0), 155u);
  EXPECT_EQ(derived->GetParentID(1), 0u);
  ASSERT_EQ(derived->GetIndexCount(), 1);
  EXPECT_EQ(derived->GetFirstIndex()->GetIndexClassID(), kZuzIDIndexClassID);
  EXPECT_EQ(derived->GetFirstIndex()->GetTagList().GetTag(0), kZuzIDTag);
  EXPECT_TRUE(derived->IsKindOf(160));
  EXPECT_TRUE(derived->IsKindOf(155));
  EXPECT_TRUE(derived->IsKindOf(kZuzPersistClassID));
  EXPECT_FALSE(derived->IsKindOf(kTestClassID));
  EXPECT_FALSE(base->IsKindOf(160));

  // A key class keeps neither a parent nor an index.
  CZuzMetaClassBase* reverse = Register(0x82003276, 0x82000000, "CZuzReverseKey");
  EXPECT_EQ(reverse->GetParentID(0), 0u);
  EXPECT_EQ(reverse->GetIndexCount(), 0);
  EXPECT_FALSE(reverse->IsKindOf(0x82000000));
  EXPECT_TRUE(reverse->IsKindOf(0x82003276));
  // The listed engine classes are stored classes too.
  EXPECT_TRUE(CZuzMetaClassBase::IsStoredClass(0x8800000A));
  EXPECT_TRUE(CZuzMetaClassBase::IsStoredClass(0xC5000001));
  EXPECT_FALSE(CZuzMetaClassBase::IsStoredClass(0x88000003));
  // A parent that arrives later is taken once.
  reverse->AddParent(0x82000000);
  EXPECT_EQ(reverse->GetParentID(0), 0x82000000u);
  reverse->AddParent(0x82003261);
  EXPECT_EQ(reverse->GetParentID(0), 0x82000000u);
}

TEST_F(MetaClasses, LookUps) {
  CZuzMetaClassBase* index = Register(kZuzIDIndexClassID, 0, "CZuzIDIndex");
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kZuzIDIndexClassID), index);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(0x815A0397), index) << "variant bits 8 and 9";
  EXPECT_EQ(CZuzMetaClassBase::FindByID(0x815AF0B7), index) << "variant bits 5 and 10 to 15";
  EXPECT_EQ(CZuzMetaClassBase::FindByID(0x815A0087), nullptr);
  EXPECT_EQ(CZuzMetaClassBase::FindByName("CZuzIDIndex"), index);
  // The table's cache of five answers the class found last.
  CZuzMetaCache& cache = CZuzMetaClassBase::GetTable()->GetCache();
  EXPECT_EQ(cache.GetCapacity(), 5);
  EXPECT_EQ(cache.GetMetaClass(*cache.GetFront()), index);
  EXPECT_EQ(CZuzMetaClassBase::FindByName("CZuzIDIndeX"), nullptr);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(0x12345), nullptr);
  try {
    CZuzMetaClassBase::GetByID(0x12345);
    ADD_FAILURE();
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), int32_t(0x70726F74));
  }
  TZuzSwizzler<CZuzPersistBase> none;
  CZuzMetaClassBase::CreateByID(none, 0x12345, nullptr);
  EXPECT_TRUE(none.IsNull());

  // A placeholder for a missing parent.
  CZuzMetaClassBase* orphan = Register(170, 0x12345);
  CZuzMetaClassBase* placeholder = orphan->GetParent(0);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_STREQ(placeholder->GetName(), "Unknown");
  EXPECT_EQ(placeholder->GetFactory(), nullptr);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(0x12345), placeholder);
  holders.emplace_back();
  holders.back().Set(placeholder);

  // Member types by class, and the tag's own type when bit 23 is set.
  EXPECT_EQ(CZuzMetaClassBase::GetMemberType(nullptr, kTestClassID, kTestNumberTag), kZuzLongType);
  EXPECT_EQ(CZuzMetaClassBase::GetMemberType(nullptr, kTestClassID, 0x94C17878), 0x94);
  EXPECT_EQ(CZuzMetaClassBase::GetMemberType(nullptr, kTestClassID, 0x94407878), 0);
  EXPECT_EQ(CZuzMetaClassBase::GetMemberTag(kTestClassID, 5), kTestLinkTag);
  EXPECT_EQ(CZuzMetaClassBase::GetMemberTag(kTestClassID, 50), kZuzNullTag);
}

TEST_F(MetaClasses, OrdersAndTheirLimit) {
  CZuzMetaClassBase* meta = Register(180, kZuzPersistClassID);
  // Appended orders get the object-ID tag behind their own.
  for (uint32_t i = 0; i < 7; ++i) meta->AddIndex(Order(0x815A00A0, 0x5AC00000 + i));
  EXPECT_EQ(meta->GetIndexCount(), 8);
  const CZuzOrder* second = meta->GetFirstIndex()->GetNext();
  EXPECT_EQ(second->GetTagList().GetCount(), 2);
  EXPECT_EQ(second->GetTagList().GetTag(1), kZuzIDTag);
  // An equal order changes nothing.
  CZuzTagList tags;
  tags.AddTag(0x5AC00003);
  tags.AddTag(kZuzIDTag);
  meta->AddIndex(new CZuzOrder(0x815A00A0, 0, tags));
  EXPECT_EQ(meta->GetIndexCount(), 8);
  EXPECT_EQ(meta->GetIndexNumber(0, tags), 4);
  // The ninth is refused.
  try {
    meta->AddIndex(Order(0x815A00A0, 0x5AC00010));
    ADD_FAILURE();
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  EXPECT_EQ(meta->GetIndexCount(), 8);
  // A unique order replaces a unique head.
  meta->AddIndex(Order(0x81560090, 0x56C00001));
  EXPECT_EQ(meta->GetIndexCount(), 8);
  EXPECT_EQ(meta->GetFirstIndex()->GetIndexClassID(), 0x81560090u);
  EXPECT_EQ(meta->GetFirstIndex()->GetTagList().GetCount(), 1);
  // Removing the unique head brings back the object-ID index.
  CZuzTagList headTags;
  headTags.AddTag(0x56C00001);
  meta->RemoveIndex(CZuzOrder(0, 0, headTags));
  EXPECT_EQ(meta->GetIndexCount(), 8);
  EXPECT_EQ(meta->GetFirstIndex()->GetIndexClassID(), kZuzIDIndexClassID);
  meta->RemoveIndex(CZuzOrder(0x815A00A0, 0, tags));
  EXPECT_EQ(meta->GetIndexCount(), 7);
  EXPECT_EQ(meta->FindIndexByTags(tags, 0), nullptr);

  // A second registration of the ID keeps the first one's orders.
  CZuzMetaClassBase::PermitReplacement(180, true);
  CZuzMetaClassBase* again = Register(180, kZuzPersistClassID, "Again");
  CZuzMetaClassBase::PermitReplacement(180, false);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(180), again);
  EXPECT_EQ(again->GetIndexCount(), 7);
  // An index registered by tag derives its index class.
  CZuzMetaClassBase::RegisterIndexByTag(180, 0x94C07878, 180, true, 0);
  CZuzTagList textTags;
  textTags.AddTag(0x94C07878);
  textTags.AddTag(kZuzIDTag);
  ASSERT_NE(again->FindIndexByTags(textTags, 180), nullptr);
  EXPECT_EQ(again->FindIndexByTags(textTags, 180)->GetIndexClassID(), 0x819400A0u);
}

TEST_F(MetaClasses, CreationHookOfTheFirstAncestorIsCached) {
  gHookCalls = 0;
  CZuzMetaClassBase* root = Register(190, kZuzPersistClassID, "Root", CountingHook);
  CZuzMetaClassBase* middle = Register(191, 190);
  CZuzMetaClassBase* leaf = Register(192, 191);
  int32_t parts = 0;
  CZuzMetaClassBase::CallCreateHook(leaf, &parts, kZuzReasonKeyParts, nullptr, nullptr, nullptr);
  EXPECT_EQ(parts, 3);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(leaf->GetCreateHook(), &CountingHook);
  EXPECT_EQ(middle->GetCreateHook(), nullptr);
  EXPECT_EQ(root->GetCreateHook(), &CountingHook);

  // A persistent object's key comes from its class's first parent.
  TZuzSwizzler<CZuzKeyBase> key;
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make();
  object->NewKey(key);
  EXPECT_TRUE(key.IsNull()) << "the root class has no hook";
}

TEST_F(MetaClasses, NamesAndFactories) {
  char name[] = "Original";
  holders.emplace_back();
  holders.back().Set(
      new CZuzMetaClassATL(200, kZuzPersistClassID, name, nullptr, nullptr, nullptr, nullptr, true));
  std::strcpy(name, "Changed!");
  EXPECT_STREQ(holders.back().Get()->GetName(), "Original");
  const CZuzMetaClassBase copy(*holders.back().Get());
  EXPECT_STREQ(copy.GetName(), "Original");
  EXPECT_NE(copy.GetName(), holders.back().Get()->GetName());
  EXPECT_EQ(copy.GetIndexCount(), 1);

  // Objects are made with their members told their owner.
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestChildClassID, nullptr);
  auto* child = dynamic_cast<CZuzTestChild*>(made.Get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->link.GetOwner(), child);
  EXPECT_FALSE(child->IsStored());
  EXPECT_TRUE(CZuzMetaClassBase::FindByID(kTestChildClassID)->IsKindOf(kTestClassID));
}

// Made objects whose persistent part does not start the object, each at
// its own offset.
template <int N>
struct SCastPadding {
  virtual ~SCastPadding() = default;
  int64_t padding[N] = {};
};
class CZuzPaddedCastChild : public SCastPadding<3>, public CZuzTestChild {};
class CZuzWidePaddedCastChild : public SCastPadding<5>, public CZuzTestChild {};
class CZuzPaddedCastObject : public SCastPadding<1>, public CZuzTestObject {};

TEST_F(MetaClasses, MadeObjectsCastToTheirPersistentPartInAnyOrder) {
  TZuzSwizzler<CZuzTestObject> plain(new CZuzTestObject);
  TZuzSwizzler<CZuzTestObject> child(new CZuzTestChild);
  TZuzSwizzler<CZuzTestObject> padded(new CZuzPaddedCastChild);
  TZuzSwizzler<CZuzTestObject> wide(new CZuzWidePaddedCastChild);
  TZuzSwizzler<CZuzTestObject> object(new CZuzPaddedCastObject);
  TZuzSwizzler<CZuzKeyBase> key(new CZuzIDKey(5));
  ASSERT_NE(
      static_cast<void*>(static_cast<CZuzPersistBase*>(padded.Get())),
      static_cast<void*>(static_cast<SCastPadding<3>*>(static_cast<CZuzPaddedCastChild*>(padded.Get()))));
  // Each type after itself and after each other, and more types in turn
  // than the casts remember: the same answers as a plain cast.
  CZuzRefCntBase* const made[] = {plain.Get(),  plain.Get(), padded.Get(), padded.Get(), child.Get(),
                                  padded.Get(), key.Get(),   plain.Get(),  key.Get(),    padded.Get(),
                                  nullptr,      child.Get(), wide.Get(),   object.Get(), plain.Get(),
                                  padded.Get(), child.Get(), wide.Get(),   object.Get(), plain.Get(),
                                  object.Get(), wide.Get(),  child.Get(),  padded.Get(), object.Get()};
  for (CZuzRefCntBase* one : made) {
    CZuzPersistBase* expected = one ? dynamic_cast<CZuzPersistBase*>(one) : nullptr;
    EXPECT_EQ(CZuzMetaClassBase::AsPersistent(one), expected);
  }
}

TEST_F(MetaClasses, AnIDHeldByAnotherClassIsRefused) {
  holders.reserve(10);
  CZuzMetaClassBase* first = Register(210, kZuzPersistClassID, "First");
  // The same class again replaces its entry.
  CZuzMetaClassBase* again = Register(210, kZuzPersistClassID, "First");
  EXPECT_EQ(CZuzMetaClassBase::FindByID(210), again);
  try {
    Register(210, kZuzPersistClassID, "Second");
    ADD_FAILURE() << "a second class under a held ID was accepted";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrClassIDClash);
  }
  holders.pop_back();
  EXPECT_EQ(CZuzMetaClassBase::FindByID(210), again);
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(210)->GetName(), "First");
  // A placeholder made for an unknown ID gives way to the real class.
  CZuzMetaClassBase* placeholder = CZuzMetaClassBase::FindOrMake(211, true);
  holders.emplace_back();
  holders.back().Set(placeholder);
  CZuzMetaClassBase* real = Register(211, kZuzPersistClassID, "Real");
  EXPECT_EQ(CZuzMetaClassBase::FindByID(211), real);
  // A replacement asked for is made.
  CZuzMetaClassBase::PermitReplacement(210, true);
  CZuzMetaClassBase* second = Register(210, kZuzPersistClassID, "Second");
  CZuzMetaClassBase::PermitReplacement(210, false);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(210), second);
  (void)first;
}

TEST(ZuzIndexClassForType, TypesOfTheMember) {
  ZuzRegisterTestClasses();
  struct Case {
    uint32_t tag;
    uint32_t indexClass;
  };
  const Case cases[] = {
      {kZuzIDTag, 0x815A00A0},  {kTestNumberTag, 0x815A00A0}, {kTestFlagTag, 0x815000A0},
      {0x9CC17878, 0x819400A0}, {0x95C17878, 0x819400A0},     {0xB5C17878, 0x81B400A0},
      {0x54C17878, 0x815800A0}, {0x52C17878, 0x815600A0},     {0x5EC17878, 0x815E00A0},
      {0x94407878, 0x810000A0}, {0x98C17878, 0x819400A0},     {0xB8C17878, 0x81B400A0},
      {0xB4C17878, 0x81B400A0}, {0x6CC17878, 0x816C00A0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZuzIndexClassForType(nullptr, kTestClassID, c.tag, 0), c.indexClass) << std::hex << c.tag;
  // The second class answers when the first has no such member.
  EXPECT_EQ(ZuzIndexClassForType(nullptr, 0x12399, kTestNumberTag, kTestClassID), 0x815A00A0u);

  // A class the database defines answers from its prototype's attribute.
  class CPrototypes : public CZuzMemoryDatabase {
   public:
    uint8_t GetAttributeType(uint32_t classID, uint32_t tag) override {
      return classID == 0xC5000012 && tag == 0x00406E6D ? kZuzBlobUnicodeType : 0;
    }
  } database;
  EXPECT_EQ(ZuzIndexClassForType(&database, 0xC5000012, 0x00406E6D, 0), 0x81B400A0u);
  EXPECT_EQ(ZuzIndexClassForType(&database, 0xC5000012, 0x00406E6E, 0), 0x810000A0u);
  EXPECT_EQ(ZuzIndexClassForType(&database, 0xC5008012, 0x00406E6D, 0), 0x810000A0u);
}

}  // namespace
