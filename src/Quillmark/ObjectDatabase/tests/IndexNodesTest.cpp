// Tag lists and their stored forms, key ratings of the node creation hook,
// the object-ID index, list and swizzled index, the typed index leaves and
// select records that carry keys.
#include "ZuzBuffer.h"
#include "ZuzComplexKey.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzIDIndex.h"
#include "ZuzIOState.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"
#include "ZuzStringMember.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"
#include "ZuzTypedNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the index node layer step by step, from tag lists and key ratings to leaves that store,
// load, search and purge their entries. RecordOf writes a node into an in-memory database and
// returns its exact bytes, and ReadNode builds a node from bytes under a chosen format, so layouts
// can be compared in both directions. The class, tags and database in focus are shared state set
// by scoped guards, and several answers depend on which guard is alive. The purge goal is shared
// too, so the tests that set it put it back to zero.
constexpr uint32_t kTagA = 0x5AC06161;
constexpr uint32_t kTagB = 0x5AC06262;

CZuzTagList NodeTags(std::initializer_list<uint32_t> tags) {
  CZuzTagList list;
  // The answer of AddTag is dropped, so a fifth tag would vanish without notice: a list holds at
  // most four.
  for (uint32_t tag : tags) list.AddTag(tag);
  return list;
}

// A persistent class with an 8-bit, a wide and a native text member.
constexpr uint32_t kTextClassID = 70;
constexpr uint32_t kTextTag = 0x95C07478;
constexpr uint32_t kWideTag = 0xB5C07778;
constexpr uint32_t kNativeTag = 0x9CC06E78;

class CTextObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kTextClassID; }
  // 64 characters, the length given to the member in RegisterTextClass, and a terminator. The zero
  // fill matters because the tests copy text in without writing a terminator.
  char text[65] = {};
  char16_t wide[65] = {};
  CZuzString native;
};

// The meta class receives the address of this pointer, so it has to live as long as the
// registration does and cannot be a local variable.
CZuzRecordMember* gTextTable = nullptr;
CZuzMetaClassHolder gTextMeta;

void RegisterTextClass() {
  ZuzRegisterTestClasses();
  // SetUp calls this before every test, while the registration outlasts a single test. The check
  // keeps a second call from replacing the meta class and building the member chain again.
  if (CZuzMetaClassBase::IsRegistered(kTextClassID)) return;
  gTextMeta.Set(new CZuzMetaClassATL(
      kTextClassID, kZuzPersistClassID, "TextObject", &gTextTable,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CTextObject()); }, nullptr, nullptr, false));
  CZuzMember* text = new CZuzStringMember(ZUZ_FIELD_OFFSET(CTextObject, text), kTextTag, "Text", 64);
  CZuzMember* wide = new CZuzUnicodeMember(ZUZ_FIELD_OFFSET(CTextObject, wide), kWideTag, "Wide", 64);
  // The members are linked into one chain, text, wide, native, before AddMembers takes its head. A
  // member left out of the chain would be unknown to the class, and entries asked for its tag
  // would come out empty.
  text->SetNext(wide);
  wide->SetNext(new CZuzNativeStringMember(ZUZ_FIELD_OFFSET(CTextObject, native), kNativeTag, "Native"));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(text, nullptr), kTextClassID);
}

template <typename Node>
TZuzSwizzler<Node> NewNode() {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, Node::kClassID, nullptr);
  // The node is made through the registered class and not with new, so the tests also cover the
  // registration. If the class made under Node::kClassID were not a Node, the handle would be
  // empty.
  return TZuzSwizzler<Node>(dynamic_cast<Node*>(made.Get()));
}

// The record of a node written at a fresh place of the database's file.
Bytes RecordOf(CZuzMemoryDatabase& database, CZuzPersistBase& node) {
  CZuzStream& stream = *database.GetFileStream();
  // The space has to hold the whole record. A full CZuzIDIndex with 4-byte marks, for example,
  // takes 2 + 4 + 2 + 32 * 8 = 264 bytes.
  const uint32_t mark = database.ReserveSpace(1024);
  uint32_t end;
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    node.WriteObject(stream);
    // Taken while the focus still holds the stream at the end of the record. The bytes from mark
    // up to here are what the node wrote, not the 1024 bytes reserved.
    end = stream.GetMark();
  }
  const Bytes& all = database.File().Bytes();
  return Bytes(all.begin() + mark, all.begin() + end);
}

// Reads a node of the class from the bytes, with the format as the read
// format.
template <typename Node>
TZuzSwizzler<Node> ReadNode(CZuzMemoryDatabase& database, const Bytes& bytes, CZuzFormat* format) {
  CZuzStream& stream = *database.GetFileStream();
  const uint32_t mark = database.ReserveSpace(uint32_t(bytes.size()));
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    stream.WriteChunk(bytes.data(), uint32_t(bytes.size()));
  }
  // The format is given to the database before the node is made, and to the stream around the read
  // itself. Afterwards the stream goes back to the file's own format and the database to null, so
  // that later reads in the same test are not affected.
  database.SetReadFormat(format);
  TZuzSwizzler<Node> node = NewNode<Node>();
  {
    stream.SetReadFormat(format);
    CZuzIOFocus focus(stream, mark, kZuzIORead);
    node->ReadObject(stream);
    stream.SetReadFormat(database.File().Format());
  }
  database.SetReadFormat(nullptr);
  return node;
}

class IndexNodes : public ::testing::Test {
 protected:
  // RegisterTextClass also registers the common test classes, so tests that use only
  // CZuzTestObject depend on this call as well.
  void SetUp() override { RegisterTextClass(); }
};

// ---- tag lists -----------------------------------------------------------------------------

TEST_F(IndexNodes, TagListOperations) {
  CZuzTagList full = NodeTags({1, 2, 3, 4});
  EXPECT_FALSE(full.AddTag(5));
  EXPECT_FALSE(full.AddTag(kZuzNullTag));
  EXPECT_EQ(full.GetCount(), 4);
  EXPECT_EQ(full.IndexOf(3), 2);
  EXPECT_EQ(full.IndexOf(9), -1);
  EXPECT_TRUE(full.Contains(4));
  // Closes the gap at position 1: 3 and 4 move to positions 1 and 2. The count stays 4, so a
  // caller that removes a tag this way has to lower the count itself.
  full.ShiftDownFrom(1);
  EXPECT_EQ(full.GetCount(), 4);
  EXPECT_EQ(full.GetTag(1), 3u);
  EXPECT_EQ(full.GetTag(2), 4u);

  const CZuzTagList ab = NodeTags({kTagA, kTagB});
  EXPECT_TRUE(NodeTags({kTagA, kTagB, kZuzIDTag}).StartsWith(ab));
  EXPECT_FALSE(NodeTags({kTagA}).StartsWith(ab));
  // Counts the leading tags that agree: the first tags are both kTagA, the second ones differ, so
  // the answer is 1.
  EXPECT_EQ(NodeTags({kTagA, kTagA}).CommonPrefix(ab), 1);
  EXPECT_TRUE(NodeTags({kTagA, kTagB}).Equals(ab));
  CZuzTagList copy;
  copy.SetFrom(ab);
  EXPECT_EQ(copy, ab);

  // Compare is not symmetric. A first list that is a non-empty prefix of the second counts as
  // equal, so {1} against {1, 2} gives 0, while {1, 2} against {1} gives 1. An empty list ranks
  // below a non-empty one. Tags compare as unsigned numbers, which puts 0x80000000 above 1.
  struct Case {
    CZuzTagList a;
    CZuzTagList b;
    int32_t answer;
  } cases[] = {
      {{}, {}, 0},
      {{}, NodeTags({1}), -1},
      {NodeTags({1}), {}, 1},
      {NodeTags({1, 2}), NodeTags({1, 3}), -1},
      {NodeTags({0x80000000}), NodeTags({1}), 1},
      {NodeTags({1}), NodeTags({1, 2}), 0},
      {NodeTags({1, 2}), NodeTags({1}), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CZuzTagList::Compare(c.a, c.b), c.answer) << c.a.GetCount() << "/" << c.b.GetCount();
}

TEST_F(IndexNodes, TagListStoredForms) {
  CZuzOrderMember member(0, 0xEAC00000, "Order");
  // The current form is a two-byte count followed by four bytes for each tag, high byte first, so
  // two tags take ten bytes.
  const CZuzTagList two = NodeTags({0x5AC06E6F, kZuzIDTag});
  EXPECT_EQ(ZuzStoredBytes(member, &two, &ZuzTestFormat(0x600)),
            (Bytes{0x00, 0x02, 0x5A, 0xC0, 0x6E, 0x6F, 0x5A, 0xC1, 0x00, 0x00}));
  // Older files hold the first tag alone.
  EXPECT_EQ(ZuzStoredBytes(member, &two, &ZuzTestFormat(0x501)), (Bytes{0x5A, 0xC0, 0x6E, 0x6F}));
  const CZuzTagList none;
  EXPECT_EQ(ZuzStoredBytes(member, &none, &ZuzTestFormat(0x501)), (Bytes{0x00, 0xC0, 0x00, 0x00}));

  // Filled with three tags beforehand to show that reading replaces the list. The old form of an
  // empty list, 0x00C00000, comes back as a list with the ID tag, so an empty list does not
  // survive a round trip through a 0x501 file.
  CZuzTagList read = NodeTags({1, 2, 3});
  EXPECT_EQ(ZuzReadStored(member, &read, {0x00, 0xC0, 0x00, 0x00}, &ZuzTestFormat(0x501)), 4u);
  EXPECT_EQ(read, NodeTags({kZuzIDTag}));
  ZuzReadStored(member, &read, {0x5A, 0xC0, 0x6E, 0x6F}, &ZuzTestFormat(0x400));
  EXPECT_EQ(read, NodeTags({0x5AC06E6F}));
  ZuzReadStored(member, &read, {0x00, 0x02, 0x5A, 0xC0, 0x6E, 0x6F, 0x5A, 0xC1, 0x00, 0x00},
                &ZuzTestFormat(0x600));
  EXPECT_EQ(read, two);
  // The room a record gives a tag list: a count and four tags, or one tag.
  EXPECT_EQ(member.GetSize(&two, &ZuzTestFormat(0x600)), 20u);
  EXPECT_EQ(member.GetSize(&two, &ZuzTestFormat(0x501)), 4u);
}

// The focus guards set the class, the tags and the database for a scope and
// give back what they found, also when an error leaves the scope; the
// default tag follows the focused tags.
TEST_F(IndexNodes, FocusGuardsRestoreWhatTheyFound) {
  CZuzMemoryDatabase first;
  CZuzMemoryDatabase second;
  // The outer state is recorded and not assumed to be empty, so the checks at the end hold
  // whatever was in focus when the test began.
  const uint32_t classBefore = ZuzGetCurrentClass();
  const CZuzTagList tagsBefore = ZuzGetCurrentTags();
  CZuzDatabaseBase* const databaseBefore = ZuzGetCurrentDatabase();
  {
    const CZuzClassFocus outerClass(7);
    const CZuzTagFocus outerTags(NodeTags({kTagA}));
    const CZuzDatabaseFocus outerDatabase(&first);
    EXPECT_EQ(CZuzTagList::GetDefaultTag(), kTagA);
    EXPECT_EQ(ZuzErrorOf([&] {
                const CZuzClassFocus innerClass(9);
                // The order of the focused list matters: with {kTagB, kTagA} the default tag
                // becomes kTagB, the first of the two, although kTagA is also present.
                const CZuzTagFocus innerTags(NodeTags({kTagB, kTagA}));
                const CZuzDatabaseFocus innerDatabase(&second);
                EXPECT_EQ(ZuzGetCurrentClass(), 9u);
                EXPECT_EQ(ZuzGetCurrentTags(), NodeTags({kTagB, kTagA}));
                EXPECT_EQ(ZuzGetCurrentDatabase(), &second);
                EXPECT_EQ(CZuzTagList::GetDefaultTag(), kTagB);
                // The error leaves the lambda while the three inner guards are alive, so the outer
                // values seen afterwards were put back by their destructors during unwinding.
                ZuzThrowError(kZuzErrLimit);
              }),
              kZuzErrLimit);
    EXPECT_EQ(ZuzGetCurrentClass(), 7u);
    EXPECT_EQ(ZuzGetCurrentTags(), NodeTags({kTagA}));
    EXPECT_EQ(ZuzGetCurrentDatabase(), &first);
    EXPECT_EQ(CZuzTagList::GetDefaultTag(), kTagA);
  }
  EXPECT_EQ(ZuzGetCurrentClass(), classBefore);
  EXPECT_EQ(ZuzGetCurrentTags(), tagsBefore);
  EXPECT_EQ(ZuzGetCurrentDatabase(), databaseBefore);
}

// ---- key ratings -----------------------------------------------------------------------------

TEST_F(IndexNodes, UsablePrefixesOfAndKeys) {
  // The hook receives the order of the index as a plain array, so the null tag at the end is what
  // tells it where the list stops.
  const uint32_t byAB[] = {kTagA, kTagB, kZuzNullTag};
  auto andKey = [](bool reorder) {
    TZuzSwizzler<CZuzAndKeyATL> key(new CZuzAndKeyATL());
    // The sub-keys go in as B, then A, the reverse of the index order. Only a key that allows
    // reordering can therefore match byAB from its first tag.
    key->InsertSubKey(new CZuzLongKey(kTagB, 2));
    key->InsertSubKey(new CZuzLongKey(kTagA, 1));
    key->SetAllowsReorder(reorder);
    return key;
  };
  TZuzSwizzler<CZuzAndKeyATL> reordering = andKey(true);
  int32_t rating = -1;
  ZuzNodeCreationHook(&rating, kZuzReasonKeyParts, reordering.Get(), const_cast<uint32_t*>(byAB), nullptr);
  EXPECT_EQ(rating, 2);
  // Rating has a side effect: to reach 2, the hook itself moves the sub-keys into the order of the
  // index. Code that holds positions of sub-keys must not expect them to stay the same across this
  // call.
  EXPECT_EQ(reordering->GetSubKeyAt(0)->GetTag(), kTagA);
  EXPECT_EQ(reordering->GetSubKeyAt(1)->GetTag(), kTagB);
  EXPECT_EQ(reordering->GetOrderCount(), 2);

  TZuzSwizzler<CZuzAndKeyATL> fixed = andKey(false);
  ZuzNodeCreationHook(&rating, kZuzReasonKeyParts, fixed.Get(), const_cast<uint32_t*>(byAB), nullptr);
  // The fixed key starts with kTagB where the index starts with kTagA, so no leading part is
  // usable and the rating is 0, although both tags occur in the index. The sub-keys stay where
  // they were.
  EXPECT_EQ(rating, 0);
  EXPECT_EQ(fixed->GetSubKeyAt(0)->GetTag(), kTagB);

  // An index on one tag, then the ID: a null key or a key on the tag
  // counts 1, unless the key cannot position a search.
  EXPECT_EQ(ZuzRateKeyForOrder(nullptr, kTagA), 1);
  CZuzLongKey onA(kTagA, 7);
  EXPECT_EQ(ZuzRateKeyForOrder(&onA, kTagA), 1);
  CZuzLongKey onB(kTagB, 7);
  EXPECT_EQ(ZuzRateKeyForOrder(&onB, kTagA), 0);
  CZuzIDKey id(3);
  EXPECT_EQ(ZuzRateKeyForOrder(&id, kZuzNullTag), 1);
  // A value and an ID key follow the index to the end.
  TZuzSwizzler<CZuzAndKeyATL> valueAndID(new CZuzAndKeyATL());
  valueAndID->InsertSubKey(new CZuzLongKey(kTagA, 1));
  valueAndID->InsertSubKey(new CZuzIDKey(4));
  EXPECT_EQ(ZuzRateKeyForOrder(valueAndID.Get(), kTagA), 2);

  // The hook makes an object's ID key.
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(1);
  object->SetID(77);
  TZuzSwizzler<CZuzKeyBase> key;
  ZuzNodeCreationHook(&key, kZuzReasonNewKey, object.Get(), nullptr, nullptr);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetClassID(), CZuzIDKey::kClassID);
  EXPECT_EQ(static_cast<CZuzIDKey*>(key.Get())->GetObjectID(), 77);
}

// ---- class-bearing root references ------------------------------------------------------------------

TEST_F(IndexNodes, ClassBearingRootReferences) {
  CZuzMemoryDatabase database;
  CZuzStream& stream = *database.GetFileStream();
  CZuzClassNodeRef ref;
  ref.mark = 0x1238;
  ref.indexClass = kZuzIDIndexClassID;
  const uint32_t place = database.ReserveSpace(64);
  {
    CZuzIOFocus focus(stream, place, kZuzIOWrite);
    // Three forms are written one after another: mark and class in eight bytes, the mark alone in
    // four, and the 0x501 form in eight. In the last one the class 0x815A0097 is stored as 7.
    // Together they fill the 20 bytes compared below.
    ref.Write(stream, true);
    ref.Write(stream, false);
    stream.SetWriteFormat(&ZuzTestFormat(0x501));
    ref.Write(stream, true);
    stream.SetWriteFormat(database.File().Format());
  }
  const Bytes& all = database.File().Bytes();
  EXPECT_EQ(
      Bytes(all.begin() + place, all.begin() + place + 20),
      (Bytes{0, 0, 0x12, 0x38, 0x81, 0x5A, 0x00, 0x97, 0, 0, 0x12, 0x38, 0, 0, 0x12, 0x38, 0, 0, 0, 7}));
  EXPECT_EQ(CZuzClassNodeRef::GetStoredSize(database.File().Format()), 8u);

  CZuzClassNodeRef back;
  CZuzClassNodeRef given;
  CZuzClassNodeRef old;
  {
    CZuzIOFocus focus(stream, place, kZuzIORead);
    back.Read(stream, 0);
    // A class passed in means that the stream holds only the mark, and the reference takes the
    // class given. This read therefore uses four bytes and leaves the stream at byte 12, where the
    // 0x501 form begins. With 0, as in the other two reads, the class comes from the stream.
    given.Read(stream, 0x815A008B);
    stream.SetReadFormat(&ZuzTestFormat(0x501));
    old.Read(stream, 0);
    stream.SetReadFormat(database.File().Format());
  }
  EXPECT_EQ(back.mark, 0x1238u);
  EXPECT_EQ(back.indexClass, kZuzIDIndexClassID);
  EXPECT_EQ(given.indexClass, 0x815A008Bu);
  EXPECT_EQ(old.indexClass, kZuzIDIndexClassID);

  // A root in memory without a place joins the database.
  TZuzSwizzler<CZuzIDList> list = NewNode<CZuzIDList>();
  list->SetParent(&database);
  CZuzClassNodeRef holding;
  holding.root = list.Get();
  holding.AddToDatabase(database);
  EXPECT_NE(holding.mark, 0u);
  EXPECT_EQ(holding.mark, list->GetMark());
  // The parent is the local database, so the link is cut before the list and the database go out
  // of scope.
  list->SetParent(nullptr);
}

// ---- the object-ID index ----------------------------------------------------------------------

TEST_F(IndexNodes, IDIndexRecordsInBothOrders) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzIDIndex> node = NewNode<CZuzIDIndex>();
  ASSERT_TRUE(node);
  node->SetCountField(2);
  node->EntryAt(0).SetID(5);
  node->EntryAt(0).mark = 0x100;
  node->EntryAt(1).SetID(9);
  node->EntryAt(1).mark = 0x208;
  const Bytes current = RecordOf(database, *node);
  const uint16_t flags = node->GetFlags();
  // Two bytes of flags, a four-byte field that is 1 for this node, a two-byte count, then eight
  // bytes for each entry: ID 5 with mark 0x100, and ID 9 with mark 0x208. The flags are taken from
  // the node, so the test does not depend on their value.
  const Bytes expected{
      uint8_t(flags >> 8), uint8_t(flags), 0, 0, 0, 1, 0, 2, 0, 0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 9, 0, 0, 2, 8};
  EXPECT_EQ(current, expected);
  // It reserves room for 32 entries of an ID and a mark.
  EXPECT_EQ(node->GetRecordSize(database.File().Format()), 2u + 4 + 2 + 32 * 8);

  TZuzSwizzler<CZuzIDIndex> back = ReadNode<CZuzIDIndex>(database, current, database.File().Format());
  ASSERT_EQ(back->GetCount(), 2);
  EXPECT_EQ(back->EntryAt(1).GetID(), 9);
  EXPECT_EQ(back->EntryAt(1).mark, 0x208u);
  // Reading restores the ID and the mark only. The object itself is not loaded with the leaf, so a
  // reader has to expect an empty pointer here.
  EXPECT_FALSE(back->EntryAt(0).pointer);

  // A file older than 0x600 holds (mark, ID); written again to a current
  // file it holds (ID, mark).
  const Bytes old{
      uint8_t(flags >> 8), uint8_t(flags), 0, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 5, 0, 0, 2, 8, 0, 0, 0, 9};
  TZuzSwizzler<CZuzIDIndex> upgraded = ReadNode<CZuzIDIndex>(database, old, &ZuzTestFormat(0x501));
  ASSERT_EQ(upgraded->GetCount(), 2);
  EXPECT_EQ(upgraded->EntryAt(0).GetID(), 5);
  EXPECT_EQ(upgraded->EntryAt(0).mark, 0x100u);
  EXPECT_EQ(RecordOf(database, *upgraded), expected);
  // Written into an older file, it keeps that file's order.
  database.File().Stream().SetWriteFormat(&ZuzTestFormat(0x501));
  EXPECT_EQ(RecordOf(database, *upgraded), old);
  // The write format stays on the stream until it is changed, so without this line later records
  // in this test would be written in the 0x501 order.
  database.File().Stream().SetWriteFormat(database.File().Format());

  // A count beyond the capacity is a damaged record.
  Bytes damaged = expected;
  // Byte 7 is the low byte of the count, after two bytes of flags and four of the next field. 33
  // is the smallest count above the 32 entries.
  damaged[7] = 33;
  EXPECT_EQ(ZuzErrorOf([&] { ReadNode<CZuzIDIndex>(database, damaged, database.File().Format()); }),
            kZuzErrNotDatabase);

  EXPECT_EQ(back->FindEntry(9), 1);
  EXPECT_EQ(back->FindEntry(4), -1);
  // Both entries now carry ID 5, and FindEntry answers the lower position.
  back->EntryAt(1).SetID(5);
  EXPECT_EQ(back->FindEntry(5), 0);
}

// A full leaf read back from its record in each layout of the entries: (ID,
// mark) and the older (mark, ID), each with 4-byte and 8-byte marks, the
// record lying inside one block or across a block's end. The numbers have
// bytes that all differ, so that a byte out of place shows.
TEST_F(IndexNodes, IDIndexEntriesReadBackInEveryLayout) {
  struct SCase {
    uint32_t version;
    uint32_t markSize;
    // Bytes of the record before the block's end (0: inside one block).
    uint32_t beforeBlockEnd;
  };
  // The last two cases cut a field in two. With 13 bytes before the block's end, 8 go to the
  // header and 4 to the first ID, so one byte of the first mark stays in the block. With 102, the
  // 94 bytes after the header hold seven entries of 12 bytes, then the 8-byte mark of entry 7 and
  // two bytes of its ID.
  const SCase cases[] = {
      {0x600, 4, 0}, {0x600, 8, 0}, {0x501, 4, 0}, {0x501, 8, 0}, {0x600, 4, 13}, {0x501, 8, 102},
  };
  for (const SCase& c : cases) {
    const std::string name = std::to_string(c.version) + " mark " + std::to_string(c.markSize) + " at " +
                             std::to_string(c.beforeBlockEnd);
    CZuzMemoryDatabase database;
    CZuzFormat& format = ZuzTestFormat(c.version, 0, c.markSize);
    TZuzSwizzler<CZuzIDIndex> leaf = NewNode<CZuzIDIndex>();
    leaf->SetCountField(CZuzNode::kMaxEntries);
    for (int32_t i = 0; i < CZuzNode::kMaxEntries; ++i) {
      leaf->EntryAt(i).SetID(int32_t(0x81A2C3E4u + uint32_t(i) * 0x01010101u));
      leaf->EntryAt(i).mark = 0x0B1D2F48u + uint32_t(i) * 0x01020308u;
    }
    CZuzStream& stream = *database.GetFileStream();
    const uint32_t size = 4 * CZuzBuffer::kSize;
    const uint32_t room = database.ReserveSpace(size);
    // A block boundary more than one and at most two blocks after the start of the room. With four
    // blocks reserved, at least one block lies before it and two after it, so the record stays
    // inside the room whether it starts just before the boundary or 64 bytes past it.
    const uint32_t blockEnd = (room / CZuzBuffer::kSize + 2) * CZuzBuffer::kSize;
    const uint32_t mark = c.beforeBlockEnd ? blockEnd - c.beforeBlockEnd : blockEnd + 64;
    stream.SetWriteFormat(&format);
    uint32_t end;
    {
      CZuzIOFocus focus(stream, mark, kZuzIOWrite);
      leaf->WriteObject(stream);
      end = stream.GetMark();
    }
    stream.SetWriteFormat(database.File().Format());
    // Checks the length before anything is read: 8 bytes of header and 32 entries give 264 bytes
    // with 4-byte marks and 392 with 8-byte marks.
    ASSERT_EQ(end - mark, 2u + 4 + 2 + CZuzNode::kMaxEntries * (4 + c.markSize)) << name;

    TZuzSwizzler<CZuzIDIndex> back = NewNode<CZuzIDIndex>();
    stream.SetReadFormat(&format);
    {
      CZuzIOFocus focus(stream, mark, kZuzIORead);
      back->ReadObject(stream);
      // The reader has to stop exactly where the writer did. A wrong mark size would otherwise
      // show only in whatever is read next from the stream.
      EXPECT_EQ(stream.GetMark(), end) << name;
    }
    stream.SetReadFormat(database.File().Format());
    ASSERT_EQ(back->GetCount(), CZuzNode::kMaxEntries) << name;
    for (int32_t i = 0; i < CZuzNode::kMaxEntries; ++i) {
      EXPECT_EQ(back->EntryAt(i).GetID(), leaf->EntryAt(i).GetID()) << name << " entry " << i;
      EXPECT_EQ(back->EntryAt(i).mark, leaf->EntryAt(i).mark) << name << " entry " << i;
      EXPECT_FALSE(back->EntryAt(i).pointer) << name << " entry " << i;
    }
  }
}

// An object-ID leaf read from the file must hold its IDs in rising order
// (as signed numbers); the leaf answers from its entries what their values
// say, and a leaf loaded out of order marks the file damaged.
TEST_F(IndexNodes, IDLeavesLoadOnlyWithRisingIDs) {
  struct SCase {
    std::vector<int32_t> ids;
    bool rising;
  };
  // The order is strict, so {1, 1} fails. It is also signed: 0x80000001 is a negative number, so
  // it may stand before 2 but not after it, the opposite of what an unsigned comparison would say.
  // Leaves with no entry or one entry count as rising.
  const SCase cases[] = {
      {{}, true},
      {{7}, true},
      {{1, 2, 3}, true},
      {{1, 5, 900}, true},
      {{-5, -1, 0, 3}, true},
      {{int32_t(0x80000001), 2}, true},
      {{2, int32_t(0x80000001)}, false},
      {{1, 1}, false},
      {{3, 2}, false},
      {{1, 2, 4, 3}, false},
      {{1, 3, 3, 4}, false},
  };
  for (const SCase& c : cases) {
    // Each case gets its own database, so damage noted for one leaf cannot appear in the check of
    // the next.
    CZuzMemoryDatabase database;
    TZuzSwizzler<CZuzIDIndex> leaf = NewNode<CZuzIDIndex>();
    leaf->SetLeaf(true);
    leaf->SetCountField(int32_t(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); ++i) {
      leaf->EntryAt(int32_t(i)).SetID(c.ids[i]);
      leaf->EntryAt(int32_t(i)).mark = 0x100 + 8 * uint32_t(i);
    }
    const std::string name = ::testing::PrintToString(c.ids);
    EXPECT_EQ(leaf->HasRisingIDs(), c.rising) << name;
    // The values every leaf answers say the same.
    bool rising = true;
    for (int32_t i = 1; i < leaf->GetCount(); ++i) {
      int32_t before = 0;
      int32_t after = 0;
      ASSERT_TRUE(leaf->GetEntryValue(i - 1, kZuzIDTag, kZuzLongType, &before));
      ASSERT_TRUE(leaf->GetEntryValue(i, kZuzIDTag, kZuzLongType, &after));
      // Works out the order a second time from the values that GetEntryValue answers. This keeps
      // HasRisingIDs, which judges a whole leaf, in agreement with the path that asks for one
      // entry at a time.
      rising = rising && after > before;
    }
    EXPECT_EQ(rising, c.rising) << name;

    // Loaded from the file as the root of an ID index.
    const Bytes record = RecordOf(database, *leaf);
    CZuzStream& stream = *database.GetFileStream();
    const uint32_t mark = database.ReserveSpace(uint32_t(record.size()));
    {
      CZuzIOFocus focus(stream, mark, kZuzIOWrite);
      stream.WriteChunk(record.data(), uint32_t(record.size()));
    }
    TZuzSwizzler<CZuzCollection> loaded;
    // The record is written as raw bytes and then loaded as a root, so the order is checked on
    // loading; writing the leaf above raised no objection. ZuzErrorOf gives 0 when nothing is
    // thrown.
    const int32_t error = ZuzErrorOf([&] {
      CZuzCollection::LoadNode(loaded, &database, kZuzIDIndexClassID, mark, &database, kZuzIDIndexClassID,
                               true);
    });
    if (c.rising) {
      EXPECT_EQ(error, 0) << name;
      ASSERT_TRUE(loaded) << name;
      EXPECT_EQ(loaded->GetCount(), int32_t(c.ids.size()));
      EXPECT_FALSE(database.IsDamaged()) << database.GetDamage();
    } else {
      EXPECT_EQ(error, kZuzErrNotDatabase) << name;
      EXPECT_FALSE(loaded) << name;
      // A refused leaf leaves three traces: the error, an empty handle, and a damage text that
      // names the mark where the leaf lies.
      EXPECT_NE(
          database.GetDamage().find("at mark " + std::to_string(mark) + " holds object IDs out of order"),
          std::string::npos)
          << database.GetDamage();
    }
  }
}

TEST_F(IndexNodes, IDKeysFindEntriesAndIDZeroMatchesEvery) {
  TZuzSwizzler<CZuzIDIndex> node = NewNode<CZuzIDIndex>();
  node->SetLeaf(true);
  node->SetCountField(3);
  for (int32_t i = 0; i < 3; ++i) node->EntryAt(i).SetID(10 * (i + 1));
  // An ID key of 0 is empty and compares equal to every entry, so it puts no limit on a search. It
  // cannot be used to look for an object whose ID is 0.
  CZuzIDKey any(0);
  EXPECT_TRUE(any.IsEmpty());
  for (int32_t i = 0; i < 3; ++i) {
    int32_t order = 0;
    EXPECT_EQ(any.Compare(node.Get(), i, order), kZuzOrderEqual);
  }
  CZuzIDKey twenty(20);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = -1;
  node->Find(leaf, &twenty, position, nullptr);
  EXPECT_EQ(leaf.Get(), node.Get());
  EXPECT_EQ(position, 1);
  CZuzIDKey missing(25);
  // 25 falls between the entries 20 and 30. The handle still held the node from the search before,
  // so finding it empty shows that a miss clears it. Test the leaf and not the position to see
  // whether a search succeeded.
  node->Find(leaf, &missing, position, nullptr);
  EXPECT_FALSE(leaf);
  // The ID for the identity tag, in any type; nothing for other tags.
  int16_t small = 0;
  EXPECT_TRUE(node->EntryAt(2).GetValue(kZuzIDTag, kZuzShortType, &small));
  EXPECT_EQ(small, 30);
  int32_t value = 0;
  EXPECT_FALSE(node->EntryAt(2).GetValue(kTestNumberTag, kZuzLongType, &value));
}

TEST_F(IndexNodes, ObjectsEnteredInAStoredIDIndexJoinTheDatabase) {
  CZuzMemoryDatabase database;
  // The same steps run with a node that has a place in the file and with one that has none. Only
  // the stored node makes the object stored when it is entered; in both runs the entry's mark
  // equals the object's.
  for (const bool stored : {true, false}) {
    CZuzNodeRef ref;
    TZuzSwizzler<CZuzIDIndex> node = NewNode<CZuzIDIndex>();
    node->SetLeaf(true);
    node->SetRoot(true);
    node->SetParent(&database);
    if (stored) node->AddToDatabase(database);
    CZuzIndex index(&database, kTestClassID, CZuzIDIndex::kClassID, kZuzIDTag, &ref, nullptr);
    TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(4);
    // The ID is set before the object is inserted, because the entry takes its ID from the object.
    object->SetID(uint32_t(database.AllocateIDs(1)));
    node->InsertObject(index, 0, object.Get());
    EXPECT_EQ(object->IsStored(), stored);
    EXPECT_EQ(node->EntryAt(0).mark, object->GetMark());
    EXPECT_EQ(node->EntryAt(0).pointer.Get(), object.Get());
    EXPECT_EQ(object->GetParent(), node.Get());
    EXPECT_EQ(node->GetRootRefOf(object.Get()), 0);
    // Releasing the entry drops the object; the object goes with it when
    // entry and node are both stored or neither is.
    EXPECT_TRUE(node->ReleaseEntry(0));
    EXPECT_FALSE(node->EntryAt(0).pointer);
    object->SetParent(nullptr);
    node->SetParent(nullptr);
  }
}

TEST_F(IndexNodes, IDIndexEntriesLoadStoreAndPurgeTheirObjects) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> kept = database.AddCommitted(41);
  const uint32_t mark = kept->GetMark();
  const int32_t id = kept->GetObjectID();
  // The object is unloaded and the last handle of the test is dropped, so that GetEntryObject
  // below has to read it from the file through the mark.
  database.Unload(id);
  kept.Clear();

  TZuzSwizzler<CZuzIDIndex> node = NewNode<CZuzIDIndex>();
  node->SetLeaf(true);
  node->SetParent(&database);
  node->SetCountField(1);
  node->EntryAt(0).SetID(id);
  node->EntryAt(0).mark = mark;
  // An entry with a mark and no object reads it, with the leaf as parent.
  const CZuzClassFocus focus(kTestClassID);
  TZuzSwizzler<CZuzPersistBase> loaded;
  node->GetEntryObject(loaded, 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(static_cast<CZuzTestObject*>(loaded.Get())->number, 41);
  EXPECT_EQ(loaded->GetParent(), node.Get());
  EXPECT_EQ(loaded->GetObjectID(), id);
  EXPECT_EQ(node->GetLoadedEntryObject(0), loaded.Get());

  // A purge pass lets go of the unchanged object; the entry keeps its ID.
  loaded.Clear();
  ZuzSetPurgeGoal(1 << 29, 1);
  bool go = true;
  TZuzSwizzler<CZuzPersistBase> holder(node.Get());
  // A busy node keeps its objects even in a purge pass: the call answers false and the pointer is
  // still there. The second call, with the flag off, releases the object.
  node->SetBusy(true);
  EXPECT_FALSE(node->PurgeIfUnused(holder, go));
  node->SetBusy(false);
  EXPECT_TRUE(node->EntryAt(0).pointer);
  node->PurgeIfUnused(holder, go);
  ZuzSetPurgeGoal(0, 0);
  EXPECT_FALSE(node->EntryAt(0).pointer);
  EXPECT_EQ(node->EntryAt(0).GetID(), id);
  holder.Clear();

  // An unsaved object lets go too, its ID refreshed.
  TZuzSwizzler<CZuzTestObject> fresh = CZuzTestObject::Make(2);
  fresh->SetID(99);
  EZuzIDIndexEntry entry;
  entry.SetObject(fresh.Get());
  // The qualified call runs the base version of SetID, so the object's ID changes to 100 without
  // the entry taking part, which took its ID at SetObject. Purge therefore has to copy the ID from
  // the object before it drops the pointer, or the entry would keep 99.
  fresh->CZuzRefCntID::SetID(100);
  bool on = true;
  EXPECT_TRUE(entry.Purge(on));
  EXPECT_EQ(entry.GetID(), 100);
  EXPECT_FALSE(entry.pointer);
  node->SetParent(nullptr);
}

TEST_F(IndexNodes, IDListsAndSwizzledIndexes) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> a = database.AddCommitted(1);
  TZuzSwizzler<CZuzTestObject> b = database.AddCommitted(2);
  CZuzNodeRef ref;
  CZuzIndex index(&database, kTestClassID, CZuzIDSwizzledIndex::kClassID, kZuzIDTag, &ref, nullptr);

  TZuzSwizzler<CZuzIDSwizzledIndex> swizzled = NewNode<CZuzIDSwizzledIndex>();
  swizzled->SetLeaf(true);
  swizzled->InsertObject(index, 0, a.Get());
  swizzled->InsertObject(index, 1, b.Get());
  EXPECT_EQ(swizzled->GetEntryID(1), b->GetObjectID());
  EXPECT_EQ(swizzled->GetLoadedEntryObject(0), a.Get());
  ZuzSetPurgeGoal(1 << 29, 1);
  bool go = true;
  TZuzSwizzler<CZuzPersistBase> holder(swizzled.Get());
  swizzled->PurgeIfUnused(holder, go);
  ZuzSetPurgeGoal(0, 0);
  EXPECT_FALSE(swizzled->GetLoadedEntryObject(0));
  EXPECT_FALSE(swizzled->GetLoadedEntryObject(1));
  // With the pointers gone, the IDs are all that these entries have left. That is enough to find
  // the objects again, but only while a database is in focus.
  EXPECT_EQ(swizzled->GetEntryID(0), a->GetObjectID());
  // Looked up again by ID in the current database.
  const CZuzClassFocus focus(kTestClassID);
  const CZuzDatabaseFocus in(&database);
  TZuzSwizzler<CZuzPersistBase> found;
  swizzled->GetEntryObject(found, 1);
  EXPECT_EQ(found.Get(), b.Get());

  TZuzSwizzler<CZuzIDList> list = NewNode<CZuzIDList>();
  list->SetLeaf(true);
  list->InsertObject(index, 0, b.Get());
  EXPECT_EQ(list->GetEntryID(0), b->GetObjectID());
  list->GetEntryObject(found, 0);
  EXPECT_EQ(found.Get(), b.Get());
  // Stored as the generic node record: the count and the IDs alone.
  const Bytes record = RecordOf(database, *list);
  // Twelve bytes: the 8-byte header and one 4-byte ID, with no mark. Byte 11 is the low byte of
  // that ID, since numbers are stored high byte first.
  ASSERT_EQ(record.size(), 2u + 4 + 2 + 4);
  EXPECT_EQ(record[11], uint8_t(b->GetObjectID()));

  // A root reference makes a swizzled index by its own index class.
  CZuzNodeRef swizzledRef;
  TZuzSwizzler<CZuzCollection> root;
  // The reference is fresh, with neither a root nor a mark, so Load makes a new node, and the
  // index class passed in decides its type.
  swizzledRef.Load(root, CZuzIDSwizzledIndex::kClassID, &database, true, -1);
  EXPECT_NE(dynamic_cast<CZuzIDSwizzledIndex*>(root.Get()), nullptr);
  root->SetParent(nullptr);
}

// ---- typed index leaves -------------------------------------------------------------------------

TEST_F(IndexNodes, TypedLeavesAreRegisteredByTypeAndIndexClass) {
  struct Case {
    uint32_t classID;
    const char* name;
  } cases[] = {
      {0x81500080, "CZuzBooleanIndirectNodeIndex"},
      {0x81560080, "CZuzShortIndirectNodeIndex"},
      {0x81580080, "CZuzULongIndirectNodeIndex"},
      {0x815A0080, "CZuzLongIndirectNodeIndex"},
      {0x815E0080, "CZuzLongLongIndirectNodeIndex"},
      {0x81640080, "CZuzFloatIndirectNodeIndex"},
      {0x81680080, "CZuzDoubleIndirectNodeIndex"},
      {0x816C0080, "CZuzLongDoubleIndirectNodeIndex"},
      {0x81940080, "CZuzStringIndirectNodeIndex"},
      {0x81B40080, "CZuzUnicodeIndirectNodeIndex"},
      {0x819C0080, "CZuzNativeStringIndirectNodeIndexClass"},
      {0x815A0097, "CZuzIDIndex"},
      {0x815A008B, "CZuzIDList"},
      {0x815A00A9, "CZuzIDSwizzledIndex"},
      {0x81000093, "CZuzClass"},
  };
  // Each class is looked up by ID and then made by the same ID, so an entry whose creator builds
  // another class fails on GetClassID even when its name is right.
  for (const Case& c : cases) {
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(c.classID);
    ASSERT_NE(meta, nullptr) << std::hex << c.classID;
    EXPECT_STREQ(meta->GetName(), c.name);
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, c.classID, nullptr);
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(made->GetClassID(), c.classID);
    // A made node answers itself as a node, as a cast would.
    EXPECT_EQ(made->AsNode(), dynamic_cast<CZuzCollection*>(made.Get())) << c.name;
    EXPECT_NE(made->AsNode(), nullptr) << c.name;
  }
  // Objects that are no nodes answer none.
  TZuzSwizzler<CZuzPersistBase> object;
  ZuzCreateObject(object, kTestClassID, nullptr);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->AsNode(), nullptr);
  CZuzMemoryDatabase database;
  EXPECT_EQ(static_cast<CZuzParent&>(database).AsNode(), nullptr);
  // The index class of a member's type reaches its leaf class through
  // the variant bits.
  EXPECT_EQ(CZuzMetaClassBase::FindByID(ZuzIndexClassForType(nullptr, kTestClassID, kTestNumberTag, 0)),
            CZuzMetaClassBase::FindByID(0x815A0080));
}

TEST_F(IndexNodes, TextEntriesHoldThirtyTwoCharacters) {
  const std::string thirtyOne(31, 'a');
  const std::string thirtyTwo = std::string(31, 'b') + 'c';
  const std::string forty = std::string(32, 'd') + "overflow";
  TZuzSwizzler<CZuzStringNode> strings = NewNode<CZuzStringNode>();
  TZuzSwizzler<CZuzUnicodeNode> wides = NewNode<CZuzUnicodeNode>();
  strings->SetLeaf(true);
  wides->SetLeaf(true);
  CZuzNodeRef ref;
  CZuzIndex index(nullptr, kTextClassID, 0x819400A0, kTextTag, &ref, nullptr);
  // The lengths lie around the limit: 31 characters leave room for a terminator, 32 fill the value
  // exactly, and 40 have to be cut.
  const std::string texts[] = {thirtyOne, thirtyTwo, forty};
  for (int32_t i = 0; i < 3; ++i) {
    TZuzSwizzler<CTextObject> object(new CTextObject());
    object->CZuzRefCntID::SetID(uint32_t(i + 1));
    std::copy(texts[i].begin(), texts[i].end(), object->text);
    std::copy(texts[i].begin(), texts[i].end(), object->wide);
    {
      // The tag in focus selects the member that goes into the entry. The inner scope ends before
      // the wide tag is set, so each node is filled under its own tag.
      const CZuzTagFocus tags(NodeTags({kTextTag}));
      strings->InsertObject(index, i, object.Get());
    }
    const CZuzTagFocus tags(NodeTags({kWideTag}));
    wides->InsertObject(index, i, object.Get());
  }
  const std::string held[] = {thirtyOne, thirtyTwo, forty.substr(0, 32)};
  for (int32_t i = 0; i < 3; ++i) {
    const auto& entry = strings->EntryAt(i);
    EXPECT_EQ(std::string(entry.value, 32).substr(0, held[i].size()), held[i]);
    // Only the text of 31 characters has a zero in the last of the 32 places. Longer ones fill all
    // of them, so code that reads the stored width must go by length and not look for a
    // terminator.
    EXPECT_EQ(entry.value[31] == '\0', i == 0) << i;
    EXPECT_EQ(wides->EntryAt(i).value[31] == u'\0', i == 0) << i;
    EXPECT_EQ(wides->EntryAt(i).value[5], char16_t(held[i][5]));
  }
  // Copied into another node: exactly the 32 characters.
  TZuzSwizzler<CZuzStringNode> other = NewNode<CZuzStringNode>();
  other->SetEntry(0, &strings->EntryAt(2));
  EXPECT_EQ(std::string(other->EntryAt(0).value, 32), forty.substr(0, 32));
  // In memory there is one place more than the 32 characters, and it holds a terminator, so a full
  // value can still be read as a C string.
  EXPECT_EQ(other->EntryAt(0).value[32], '\0');
  // The entry answers the index's tag from its prefix.
  const CZuzTagFocus tags(NodeTags({kTextTag}));
  char text[256] = {};
  strings->SetCountField(3);
  EXPECT_TRUE(strings->GetEntryValue(2, kTextTag, kZuzStringType, text));
  EXPECT_EQ(std::string(text), forty.substr(0, 32));
  const char* pointer = nullptr;
  EXPECT_TRUE(strings->GetEntryValue(1, kTextTag, kZuzStringPtrType, &pointer));
  // The pointer type hands out the address inside the entry and makes no copy, so the text is good
  // only as long as the entry stays in place and unchanged.
  EXPECT_EQ(pointer, strings->EntryAt(1).value);

  // The stored entry: the ID, then 32 bytes of text as they lie.
  CZuzMemoryDatabase database;
  const Bytes record = RecordOf(database, *strings);
  ASSERT_EQ(record.size(), 2u + 4 + 2 + 3 * (4 + 32));
  // The text of entry 2 starts at 8 + 2 * 36 + 4 = 84 and runs to the end of the record at 116.
  // Byte 43, checked next, is the last text byte of entry 0, which is zero because its text has
  // only 31 characters.
  EXPECT_EQ(Bytes(record.begin() + 8 + 2 * 36 + 4, record.end()), Bytes(forty.begin(), forty.begin() + 32));
  EXPECT_EQ(record[8 + 4 + 31], 0);
  TZuzSwizzler<CZuzStringNode> back = ReadNode<CZuzStringNode>(database, record, database.File().Format());
  EXPECT_EQ(std::string(back->EntryAt(2).value, 32), forty.substr(0, 32));
  EXPECT_EQ(std::string(back->EntryAt(0).value), thirtyOne);
}

TEST_F(IndexNodes, TypedEntriesOfObjectsWithoutTheMember) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(5);
  object->CZuzRefCntID::SetID(8);
  // SetFromObject is given no tag; it uses the one in focus. CZuzTestObject has no member with
  // this tag, so each entry still takes the ID but gets an empty value. The entries are filled
  // beforehand to show that an old value does not remain.
  const CZuzTagFocus tags(NodeTags({kTextTag}));
  CZuzNativeStringNode::Entry native;
  native.value = "old";
  CZuzNativeStringNode::SetFromObject(native, object.Get());
  EXPECT_EQ(native.GetID(), 8);
  EXPECT_TRUE(native.value.IsEmpty());
  CZuzDoubleNode::Entry real;
  real.value = 2.5;
  CZuzDoubleNode::SetFromObject(real, object.Get());
  EXPECT_EQ(real.value, 0.0);
  CZuzStringNode::Entry text;
  text.value[0] = 'x';
  CZuzStringNode::SetFromObject(text, object.Get());
  EXPECT_EQ(text.value[0], '\0');

  TZuzSwizzler<CTextObject> named(new CTextObject());
  named->native = "a native name";
  // The newer guard replaces the text tag, and the same entry now takes its value from an object
  // that has the member.
  const CZuzTagFocus nativeTags(NodeTags({kNativeTag}));
  CZuzNativeStringNode::SetFromObject(native, named.Get());
  EXPECT_STREQ(native.value.Text(), "a native name");
}

TEST_F(IndexNodes, TypedLeavesAnswerValuesAndFindObjects) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> object = database.AddCommitted(12);
  object->flag = 1;
  CZuzNodeRef ref;
  CZuzIndex index(&database, kTestClassID, 0x815A00A0, kTestNumberTag, &ref, nullptr);
  TZuzSwizzler<CZuzLongNode> node = NewNode<CZuzLongNode>();
  node->SetLeaf(true);
  const CZuzTagFocus tags(NodeTags({kTestNumberTag, kZuzIDTag}));
  const CZuzClassFocus focus(kTestClassID);
  node->InsertObject(index, 0, object.Get());
  EXPECT_EQ(node->EntryAt(0).value, 12);

  // The identity tag and the index's tag without the object.
  const CZuzDatabaseFocus nowhere(nullptr);
  double asDouble = 0;
  EXPECT_TRUE(node->GetEntryValue(0, kTestNumberTag, kZuzDoubleType, &asDouble));
  EXPECT_EQ(asDouble, 12.0);
  int32_t id = 0;
  EXPECT_TRUE(node->GetEntryValue(0, kZuzIDTag, kZuzLongType, &id));
  EXPECT_EQ(id, object->GetObjectID());
  // Any other tag from the object, found in the current database.
  int32_t flag = 0;
  EXPECT_FALSE(node->GetEntryValue(0, kTestFlagTag, kZuzBooleanType, &flag));
  const CZuzDatabaseFocus here(&database);
  EXPECT_TRUE(node->GetEntryValue(0, kTestFlagTag, kZuzBooleanType, &flag));
  EXPECT_EQ(flag, 1);

  // The hook: the AND key of value and ID for objects and entries.
  CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(0x815A0080);
  TZuzSwizzler<CZuzKeyBase> key;
  // The key follows the two tags in focus: a long key with 12, then an ID key. The ID part tells
  // apart objects that share the same number.
  CZuzMetaClassBase::CallCreateHook(meta, &key, kZuzReasonNewKey, object.Get(), nullptr, nullptr);
  ASSERT_TRUE(key);
  auto* andKey = dynamic_cast<CZuzAndKeyATL*>(key.Get());
  ASSERT_NE(andKey, nullptr);
  EXPECT_EQ(andKey->GetOrderCount(), 2);
  EXPECT_EQ(static_cast<CZuzLongKey*>(andKey->GetSubKeyAt(0))->Get(), 12);
  EXPECT_EQ(static_cast<CZuzIDKey*>(andKey->GetSubKeyAt(1))->GetObjectID(), object->GetObjectID());
  int32_t order = 0;
  EXPECT_EQ(key->Compare(node.Get(), 0, order), kZuzOrderEqual);
  // This reason takes the address of an entry in place of an object, so a key can be made from the
  // leaf alone. It compares equal to the same entry as the key made from the object does.
  CZuzMetaClassBase::CallCreateHook(meta, &key, kZuzReasonEntryKey, &node->EntryAt(0), nullptr, nullptr);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Compare(node.Get(), 0, order), kZuzOrderEqual);
  // An object without the member gets no key.
  TZuzSwizzler<CTextObject> other(new CTextObject());
  // The handle still holds the key made from the entry, so finding it empty shows that the hook
  // clears it when the object lacks the member.
  CZuzMetaClassBase::CallCreateHook(meta, &key, kZuzReasonNewKey, other.Get(), nullptr, nullptr);
  EXPECT_FALSE(key);

  // Leaves go only in a purge pass, and never while busy.
  bool go = true;
  TZuzSwizzler<CZuzPersistBase> holder(node.Get());
  // No purge goal is set at this point, so the leaf stays although it is not busy. After the goal
  // is set, the busy flag alone keeps it.
  EXPECT_FALSE(node->PurgeIfUnused(holder, go));
  ZuzSetPurgeGoal(1 << 29, 1);
  node->SetBusy(true);
  EXPECT_FALSE(node->PurgeIfUnused(holder, go));
  node->SetBusy(false);
  ZuzSetPurgeGoal(0, 0);
}

TEST_F(IndexNodes, NumericEntriesRoundTrip) {
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzLongLongNode> node = NewNode<CZuzLongLongNode>();
  node->SetCountField(2);
  node->EntryAt(0).SetID(3);
  node->EntryAt(0).value = -2;
  node->EntryAt(1).SetID(4);
  node->EntryAt(1).value = int64_t(1) << 40;
  const Bytes record = RecordOf(database, *node);
  ASSERT_EQ(record.size(), 2u + 4 + 2 + 2 * 12);
  // Byte 20 is the start of the second entry, after 8 bytes of header and 12 of the first. It
  // holds the ID 4, then 2 to the power of 40 in eight bytes, high byte first, which puts the
  // single 1 in the third byte.
  EXPECT_EQ(Bytes(record.begin() + 20, record.end()), (Bytes{0, 0, 0, 4, 0, 0, 1, 0, 0, 0, 0, 0}));
  TZuzSwizzler<CZuzLongLongNode> back =
      ReadNode<CZuzLongLongNode>(database, record, database.File().Format());
  EXPECT_EQ(back->EntryAt(0).value, -2);
  EXPECT_EQ(back->EntryAt(1).value, int64_t(1) << 40);

  TZuzSwizzler<CZuzBooleanNode> flags = NewNode<CZuzBooleanNode>();
  flags->SetCountField(1);
  flags->EntryAt(0).SetID(1);
  flags->EntryAt(0).value = 1;
  const Bytes booleans = RecordOf(database, *flags);
  // A true value is 1 in memory and 0xFF in the file, so the stored byte must not be compared with
  // the value in the entry.
  EXPECT_EQ(booleans.back(), 0xFF);
}

// Entries moved within a typed leaf end as the copies one by one would leave
// them, in the direction asked: a run shifted the way that keeps it whole,
// and the other way, where each copy overwrites an entry still to be copied.
TEST_F(IndexNodes, EntriesMovedWithinATypedLeafEndAsCopiedOneByOne) {
  struct Case {
    int32_t from;
    int32_t to;
    int32_t count;
    int32_t direction;
  };
  // The direction decides the result when the ranges overlap. Moving 5 entries from 2 to 3 with -1
  // starts with 6 to 7 and keeps the run whole; with +1 it starts with 2 to 3, and entry 2, ID 3
  // and value 102, spreads over places 3 to 7. In the last two cases the ranges do not meet, so
  // the direction makes no difference.
  const Case cases[] = {
      {2, 3, 5, -1}, {3, 2, 5, +1}, {2, 3, 5, +1}, {3, 2, 5, -1}, {0, 8, 4, +1}, {8, 0, 4, -1},
  };
  for (const Case& c : cases) {
    TZuzSwizzler<CZuzLongNode> node = NewNode<CZuzLongNode>();
    node->SetLeaf(true);
    node->SetCountField(12);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t i = 0; i < 12; ++i) {
      node->EntryAt(i).SetID(i + 1);
      node->EntryAt(i).value = 100 + i;
      expected.emplace_back(i + 1, 100 + i);
    }
    for (int32_t k = 0; k < c.count; ++k) {
      // A direction of zero or more copies from the first entry upwards, a negative one from the
      // last downwards: with count 5 and direction -1 the steps are 4, 3, 2, 1, 0. The loop
      // changes expected in place, so that overwritten entries are copied on just as a plain loop
      // would do it.
      const int32_t step = c.direction >= 0 ? k : c.count - 1 - k;
      expected[size_t(c.to + step)] = expected[size_t(c.from + step)];
    }
    node->MoveEntries(c.from, node.Get(), c.to, c.count, c.direction);
    for (int32_t i = 0; i < 12; ++i) {
      EXPECT_EQ(node->EntryAt(i).GetID(), expected[size_t(i)].first)
          << c.from << " -> " << c.to << " by " << c.direction << ", entry " << i;
      EXPECT_EQ(node->EntryAt(i).value, expected[size_t(i)].second)
          << c.from << " -> " << c.to << " by " << c.direction << ", entry " << i;
    }
  }
}

// ---- select records ------------------------------------------------------------------------------

TEST_F(IndexNodes, SelectRecordsCarryTheirKeys) {
  CZuzSelectMember member(0, 0xECC0736C, "Select");
  const CZuzSelect plain(kTestClassID, false, NodeTags({kTestNumberTag}));
  const Bytes bare = ZuzStoredBytes(member, &plain, &ZuzTestFormat(0x600));
  // One byte, the class ID 60 in four, a two-byte count, one tag, and the key word. The null tag
  // as key word means that no key follows.
  EXPECT_EQ(bare, (Bytes{0x00, 0, 0, 0, 60, 0, 1, 0x5A, 0xC0, 0x6E, 0x6F, 0x00, 0xC0, 0x00, 0x00}));

  TZuzSwizzler<CZuzKeyBase> key(new CZuzLongKey(kTestNumberTag, 99));
  key->SetRelation(kZuzRelationBelow | kZuzRelationEqual);
  const CZuzSelect keyed(kTestClassID, true, key.Get(), NodeTags({kTestNumberTag}));
  const Bytes stored = ZuzStoredBytes(member, &keyed, &ZuzTestFormat(0x600));
  // GetSize is an upper limit for the stored form and not its exact length, so the two are not
  // compared for equality.
  EXPECT_LE(stored.size(), member.GetSize(&keyed, &ZuzTestFormat(0x600)));
  // The key word is the key's tag; then the key.
  EXPECT_EQ(Bytes(stored.begin() + 11, stored.begin() + 19),
            (Bytes{0x5A, 0xC0, 0x6E, 0x6F, 0x82, 0x5A, 0, 0}));
  CZuzSelect back;
  EXPECT_EQ(ZuzReadStored(member, &back, stored, &ZuzTestFormat(0x600)), stored.size());
  EXPECT_TRUE(back.IsDeeply());
  ASSERT_NE(back.GetKey(), nullptr);
  EXPECT_EQ(back.GetKey()->GetClassID(), CZuzLongKey::kClassID);
  EXPECT_EQ(back.GetKey()->GetRelation(), kZuzRelationBelow | kZuzRelationEqual);
  EXPECT_EQ(back.GetKey()->GetTag(), kTestNumberTag);
  EXPECT_EQ(static_cast<CZuzLongKey*>(back.GetKey())->Get(), 99);

  // A key on the null tag is announced by its class ID and read back.
  const CZuzSelect untagged(kTestClassID, false, new CZuzLongKey(kZuzNullTag, 5));
  const Bytes announced = ZuzStoredBytes(member, &untagged, &ZuzTestFormat(0x600));
  EXPECT_EQ(Bytes(announced.begin() + 7, announced.begin() + 11), (Bytes{0x82, 0x5A, 0, 0}));
  CZuzSelect again;
  ZuzReadStored(member, &again, announced, &ZuzTestFormat(0x600));
  ASSERT_NE(again.GetKey(), nullptr);
  EXPECT_EQ(static_cast<CZuzLongKey*>(again.GetKey())->Get(), 5);

  // An older file holds one member tag.
  const CZuzSelect two(kTestClassID, true, NodeTags({kTestNumberTag, kZuzIDTag}));
  CZuzSelect old;
  // Written and read in the 0x501 form, the select keeps the first of its two tags and loses the
  // ID tag.
  ZuzReadStored(member, &old, ZuzStoredBytes(member, &two, &ZuzTestFormat(0x501)), &ZuzTestFormat(0x501));
  EXPECT_EQ(old.GetTagList(), NodeTags({kTestNumberTag}));
  // A copy that clones the key holds its own.
  const CZuzSelect cloned(keyed, true);
  // The clone has its own key with the same value, so a change to one select's key does not reach
  // the other.
  EXPECT_NE(cloned.GetKey(), keyed.GetKey());
  EXPECT_EQ(static_cast<CZuzLongKey*>(cloned.GetKey())->Get(), 99);
  CZuzSelect buffer;
  EXPECT_FALSE(member.GetValue(&keyed, kZuzLongType, &buffer));
}

}  // namespace
