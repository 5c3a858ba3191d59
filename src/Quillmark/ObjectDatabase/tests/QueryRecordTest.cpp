// The stored record of a query in the formats before and from 0x600.
#include "ZuzEngine.h"
#include "ZuzFormat.h"
#include "ZuzKey.h"
#include "ZuzQuery.h"
#include "ZuzRecordMember.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class QueryRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    TZuzSwizzler<CZuzKeyBase> key;
    const int32_t five = 5;
    ASSERT_TRUE(CZuzKeyBase::MakeKeyForType(key, kZuzLongType, kTestNumberTag, &five));
    query = new CZuzQuery(kTestBaseClassID, false, key.Get(), nullptr, 1);
    query->AddResultSetForTag(CZuzTagList(), nullptr);
  }
  void TearDown() override { query.Clear(); }

  // The query read back from its record in the format.
  TZuzSwizzler<CZuzQuery> ReadBack(uint32_t version, Bytes* stored = nullptr) {
    const Bytes bytes = ZuzStoredBytes(*query->GetMembers(), query.Get(), &ZuzTestFormat(version));
    TZuzSwizzler<CZuzQuery> back(new CZuzQuery());
    EXPECT_EQ(ZuzReadStored(*back->GetMembers(), back.Get(), bytes, &ZuzTestFormat(version)), bytes.size());
    if (stored) *stored = bytes;
    return back;
  }
  static int32_t KeyValue(const CZuzQuery& q) {
    int32_t value = -1;
    CZuzKeyBase* key = q.GetSelect().GetKey();
    EXPECT_NE(key, nullptr);
    if (key) {
      EXPECT_EQ(key->GetTag(), kTestNumberTag);
      EXPECT_TRUE(key->GetValue(kZuzLongType, &value));
    }
    return value;
  }

  TZuzSwizzler<CZuzQuery> query;
};

TEST_F(QueryRecords, OlderFilesKeepOnlyTheSelectionKey) {
  Bytes v500;
  Bytes v501;
  TZuzSwizzler<CZuzQuery> old = ReadBack(0x500, &v500);
  ReadBack(0x501, &v501);
  // The deeply flag from "Deeply", the key from "Selection Key"; class
  // and member tags keep their constructed values.
  EXPECT_FALSE(old->GetSelect().IsDeeply());
  EXPECT_EQ(KeyValue(*old), 5);
  EXPECT_EQ(old->GetSelect().GetClassID(), 0x80000000u);
  EXPECT_TRUE(old->GetSelect().GetTagList().IsEmpty());
  EXPECT_EQ(old->GetResultCount(), 1);
  // 0x501 adds the target location (a 4-byte reference) and 4 bytes of
  // the result set; 0x500 has neither.
  EXPECT_EQ(v501.size() - v500.size(), 4u + 4u);

  // From 0x600 on the whole select is stored, and no key alone.
  Bytes v600;
  TZuzSwizzler<CZuzQuery> current = ReadBack(0x600, &v600);
  EXPECT_EQ(current->GetSelect().GetClassID(), kTestBaseClassID);
  EXPECT_FALSE(current->GetSelect().IsDeeply());
  EXPECT_EQ(KeyValue(*current), 5);

  // Formats between store neither the select nor the key.
  TZuzSwizzler<CZuzQuery> between = ReadBack(0x5FF);
  EXPECT_EQ(between->GetSelect().GetKey(), nullptr);
  EXPECT_EQ(between->GetSelect().GetClassID(), 0x80000000u);
  EXPECT_FALSE(between->GetSelect().IsDeeply());
}

}  // namespace
