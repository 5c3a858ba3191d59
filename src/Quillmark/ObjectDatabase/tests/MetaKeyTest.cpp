// The metaclass key and the class-table look-ups made with it.
#include "ZuzEngine.h"
#include "ZuzMetaClass.h"
#include "ZuzMetaKey.h"
#include "ZuzTestCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Ids = std::vector<uint32_t>;

Ids IdsOf(const std::vector<CZuzMetaClassBase*>& classes) {
  Ids ids;
  for (const CZuzMetaClassBase* meta : classes) ids.push_back(meta->GetClassID());
  return ids;
}

bool Has(const Ids& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void MakeNothing(CZuzSwizzlerBase&) {}

class MetaKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    // Two attribute classes of different value types, a class without a
    // factory and a class defined at run time; the first two replace the
    // engine's own.
    for (uint32_t id : {0x84940000u, 0x84500000u, 0x70u}) CZuzMetaClassBase::PermitReplacement(id, true);
    stringAttribute.Set(new CZuzMetaClassATL(0x84940000, 0x84000000, "StringAttribute", nullptr, MakeNothing,
                                             nullptr, nullptr, false));
    booleanAttribute.Set(new CZuzMetaClassATL(0x84500000, 0x84000000, "BooleanAttribute", nullptr,
                                              MakeNothing, nullptr, nullptr, false));
    abstract.Set(
        new CZuzMetaClassATL(0x70, kTestBaseClassID, "Abstract", nullptr, nullptr, nullptr, nullptr, false));
    runTime.Set(new CZuzMetaClassATL(0xC5000012, kTestBaseClassID, "RunTime", nullptr, MakeNothing, nullptr,
                                     nullptr, false));
    for (uint32_t id : {0x84940000u, 0x84500000u, 0x70u}) CZuzMetaClassBase::PermitReplacement(id, false);
  }
  void TearDown() override {
    runTime.Reset();
    abstract.Reset();
    booleanAttribute.Reset();
    stringAttribute.Reset();
    // The engine's attribute classes were replaced: the next
    // registration makes them afresh.
    ZuzFreeEngineTables();
  }

  static int32_t Match(const CZuzMetaKey& key, uint32_t classID) {
    int32_t order = -1;
    const int32_t match = key.CompareClass(CZuzMetaClassBase::FindByID(classID), order);
    EXPECT_EQ(order, match);
    return match;
  }

  CZuzMetaClassHolder stringAttribute;
  CZuzMetaClassHolder booleanAttribute;
  CZuzMetaClassHolder abstract;
  CZuzMetaClassHolder runTime;
};

TEST_F(MetaKeys, ClassKeysMatchTheClassAndApplicationClasses) {
  CZuzMetaKey key(kTestBaseClassID);
  key.SetRefCounted(false);
  EXPECT_EQ(key.GetTag(), kZuzMetaKeyTag);
  EXPECT_EQ(key.GetSearchFlags(), CZuzMetaKey::kApplicationClasses);
  // Without kind-of: the class and every application class.
  for (const uint32_t id : {kTestBaseClassID, kTestDerivedClassID, kTestClassID, 0x70u, 0xC5000012u})
    EXPECT_EQ(Match(key, id), 2) << std::hex << id;
  for (const uint32_t id : {0x84940000u, 0x80000000u, 0x8800000Au, 0x815A0097u})
    EXPECT_EQ(Match(key, id), 0) << std::hex << id;
  // With kind-of: only the class and those derived from it.
  key.SetKindOf(true);
  for (const uint32_t id : {kTestBaseClassID, kTestDerivedClassID, 0x70u, 0xC5000012u})
    EXPECT_EQ(Match(key, id), 2) << std::hex << id;
  EXPECT_EQ(Match(key, kTestClassID), 0);
  // Creatable only, then no transient classes.
  key.SetCreatableClasses(true);
  EXPECT_EQ(Match(key, 0x70), 0);
  EXPECT_EQ(Match(key, 0xC5000012), 2);
  key.SetNoTransientClasses(true);
  EXPECT_EQ(Match(key, 0xC5000012), 0);
  EXPECT_EQ(Match(key, kTestDerivedClassID), 2);
  // Without the application rule a creatable engine class matches too.
  key.SetApplicationClasses(false);
  EXPECT_EQ(Match(key, 0x8800000A), 2);
  EXPECT_EQ(Match(key, 0x70), 0);

  // The class table's select with such a key.
  const Ids derived = IdsOf(ZuzSelectClassesOf(nullptr, kTestBaseClassID, true));
  EXPECT_TRUE(Has(derived, kTestDerivedClassID));
  EXPECT_TRUE(Has(derived, 0xC5000012));
  EXPECT_FALSE(Has(derived, kTestClassID));
  EXPECT_FALSE(Has(derived, 0x80000000));
  EXPECT_TRUE(std::is_sorted(derived.begin(), derived.end()));

  // A copy keeps the flags, the class, the mask and the family.
  const TZuzSwizzler<CZuzKeyBase> copy(key.Clone());
  auto& metaCopy = static_cast<CZuzMetaKey&>(*copy);
  EXPECT_EQ(metaCopy.GetSearchFlags(), key.GetSearchFlags());
  EXPECT_EQ(metaCopy.GetTargetClass(), kTestBaseClassID);
}

TEST_F(MetaKeys, FamilyKeysMatchTypeBits) {
  // Every registered attribute class whose type code carries the bits of
  // 0x94: the String and the NativeString (0x9C) attributes.
  const Ids strings = IdsOf(ZuzSelectClassFamily(nullptr, 0x84, 0x94));
  EXPECT_EQ(strings, (Ids{0x84940000, 0x849C0000}));
  const Ids attributes = IdsOf(ZuzSelectClassFamily(nullptr, 0x84, 0));
  EXPECT_TRUE(Has(attributes, 0x84940000));
  EXPECT_TRUE(Has(attributes, 0x84500000));
  EXPECT_FALSE(Has(attributes, kTestClassID));
  // Every typed Long index class carries the Long bits.
  for (const uint32_t id : IdsOf(ZuzSelectClassFamily(nullptr, 0x81, 0x5A)))
    EXPECT_EQ((id >> 16) & 0x5A, 0x5Au) << std::hex << id;

  // An empty key matches every class description.
  CZuzMetaKey empty(0);
  empty.SetRefCounted(false);
  empty.SetEmpty(true);
  EXPECT_EQ(ZuzSelectClasses(nullptr, empty).size(), size_t(CZuzMetaClassBase::GetTable()->GetCount()));
  // The key is not stored: it counts as a bare header.
  EXPECT_EQ(empty.GetStoredSize(nullptr), 13u);
}

TEST_F(MetaKeys, UnknownClassesGetOnePlaceholder) {
  constexpr uint32_t kUnknown = 0x7ABC0001;
  EXPECT_EQ(CZuzMetaClassBase::FindOrCreate(kUnknown, false), nullptr);
  CZuzMetaClassBase* made = CZuzMetaClassBase::FindOrCreate(kUnknown, true);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName(), "Unknown");
  EXPECT_EQ(made->GetFactory(), nullptr);
  EXPECT_EQ(made->GetParentID(0), 0u);
  EXPECT_EQ(CZuzMetaClassBase::FindOrCreate(kUnknown, true), made);
  CZuzMetaClassBase::Unregister(made);
}

}  // namespace
