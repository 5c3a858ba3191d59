// The blob index leaf: entries pairing an object ID with a copy of a blob,
// moved by adoption, answering by tag.
#include "ZuzBlobIndex.h"

#include "ZuzFocus.h"
#include "ZuzIndexRecords.h"
#include "ZuzMetaClass.h"
#include "ZuzTagList.h"
#include "ZuzTestObjects.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kBlobValueTag = 0xF0C07675;

CZuzTagList ValueTags() {
  CZuzTagList tags;
  tags.AddTag(kBlobValueTag);
  return tags;
}

std::string TextOf(CZuzBlobValue& blob) {
  const uint8_t* data = blob.GetData(nullptr);
  return data ? std::string(reinterpret_cast<const char*>(data), blob.GetLength()) : std::string();
}

TEST(BlobIndex, EntriesCopyInMoveByAdoptionAndAnswerByTag) {
  ZuzRegisterTestClasses();
  TZuzSwizzler<CZuzBlobIndex> node(new CZuzBlobIndex());
  EXPECT_EQ(node->GetClassID(), kZuzPersistClassID);
  EXPECT_EQ(node->GetMaxEntries(), 32);
  node->SetLeaf(true);
  CZuzNodeRef ref;
  CZuzIndex index(nullptr, kTestClassID, 0x81E200A0, kBlobValueTag, &ref, nullptr);
  const std::string first = "first";
  node->InsertEntryValue(index, 0, 7, first.data(), true, uint32_t(first.size()));
  const uint8_t* firstBytes = node->EntryAt(0).blob.Data();
  EXPECT_NE(static_cast<const void*>(firstBytes), static_cast<const void*>(first.data())) << "copied in";
  // Inserted in front: the first entry moves up, its block with it.
  node->InsertEntryValue(index, 0, 9, "zero", true, 4);
  node->InsertEntryValue(index, 1, 8, nullptr, true, 0);
  ASSERT_EQ(node->GetCount(), 3);
  EXPECT_EQ(node->EntryAt(2).blob.Data(), firstBytes) << "adopted, not copied";
  EXPECT_EQ(TextOf(node->EntryAt(2).blob), first);
  EXPECT_EQ(node->EntryAt(1).blob.GetLength(), 0u);

  const CZuzTagFocus tags(ValueTags());
  const uint8_t* data = nullptr;
  ASSERT_TRUE(node->GetEntryValue(2, kBlobValueTag, kZuzPointerType, &data));
  EXPECT_EQ(data, firstBytes);
  CZuzBlobValue* blob = nullptr;
  ASSERT_TRUE(node->GetEntryValue(0, kBlobValueTag, kZuzBlobType, &blob));
  EXPECT_EQ(blob, &node->EntryAt(0).blob);
  int32_t id = 0;
  ASSERT_TRUE(node->GetEntryValue(2, kZuzIDTag, kZuzLongType, &id));
  EXPECT_EQ(id, 7);
  double asDouble = 0;
  ASSERT_TRUE(node->GetEntryValue(0, kZuzIDTag, kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, 9.0);
  EXPECT_FALSE(node->GetEntryValue(0, kTestNumberTag, kZuzLongType, &id)) << "another tag";
  EXPECT_FALSE(node->GetEntryValue(3, kZuzIDTag, kZuzLongType, &id)) << "beyond the entries";

  // An entry copied in with its key owns a copy of the bytes.
  TZuzSwizzler<CZuzBlobIndex> other(new CZuzBlobIndex());
  other->SetEntryWithKey(0, &node->EntryAt(2), nullptr);
  EXPECT_EQ(other->EntryAt(0).id, 7);
  EXPECT_NE(other->EntryAt(0).blob.Data(), firstBytes);
  EXPECT_EQ(TextOf(other->EntryAt(0).blob), first);

  // Removing the first entry empties its blob and moves the rest down.
  node->RemoveEntry(index, 0);
  ASSERT_EQ(node->GetCount(), 2);
  EXPECT_EQ(node->EntryAt(0).id, 8);
  EXPECT_EQ(TextOf(node->EntryAt(1).blob), first);
}

}  // namespace
