// The database's class-table and catalogue operations (index definitions
// with re-indexing, class walks, entry values, class counts and IDs, the
// class-table iterator), its object hooks and the copying of objects
// through a sequential object stream, over the class tree
// TreeA(TreeB(TreeC), TreeD).
#include "ZuzClass.h"
#include "ZuzClassTableIterator.h"
#include "ZuzDatabase.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzSet.h"
#include "ZuzStream.h"
#include "ZuzTestRecords.h"
#include "ZuzTreeClasses.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Ids = std::vector<uint32_t>;
using Ints = std::vector<int32_t>;

// Adds the tags in the order written, and that order counts: with Flag before Number an index
// sorts by flag first and by number only among equal flags.
CZuzTagList IndexTags(std::initializer_list<uint32_t> tags) {
  CZuzTagList list;
  for (const uint32_t tag : tags) list.AddTag(tag);
  return list;
}

// A sequential stream over bytes in memory: not a container, so objects
// are written one after the other.
class CSequentialStream : public CZuzStream {
 public:
  uint32_t GetClassID() override { return 0x73657173; }
  uint32_t GetMark() override { return m_mark; }
  void SetMark(uint32_t mark) override { m_mark = mark; }
  // Puts the mark back to 0 but keeps the bytes, so what one opening wrote can be read from the
  // start after the next. Opening for writing does not shorten the stream either.
  void Open(uint32_t access) override {
    m_open = true;
    opens.push_back(access);
    m_mark = 0;
  }
  void Close() override { m_open = false; }
  bool IsOpen() override { return m_open; }
  void ReadChunk(void* destination, uint32_t length) override {
    // The sum is taken in 64 bits so that it cannot wrap. With 10 bytes stored and the mark at 8,
    // a read of 4 gives 12 and throws before anything is copied or the mark moves.
    if (m_mark + uint64_t(length) > bytes.size()) ZuzThrowError(kZuzErrNotDatabase);
    std::memcpy(destination, bytes.data() + m_mark, length);
    m_mark += length;
  }
  void WriteChunk(const void* source, uint32_t length) override {
    // Grows the stream only as far as this write reaches; bytes already there are overwritten.
    // With 10 bytes and the mark at 8, writing 4 makes it 12 bytes long.
    if (m_mark + length > bytes.size()) bytes.resize(m_mark + length);
    std::memcpy(bytes.data() + m_mark, source, length);
    m_mark += length;
  }

  void WriteObject(CZuzPersistBase& object, uint32_t tag) override {
    // Noted before the base class does the writing, so an object stands ahead of whatever its own
    // writing might lead to. Only the address is kept, so the caller must hold the objects while
    // the list is in use.
    written.push_back(&object);
    CZuzStream::WriteObject(object, tag);
  }

  std::vector<uint8_t> bytes;
  // The access value of each Open call. Close does not clear it, so a test can compare the whole
  // history of openings.
  std::vector<uint32_t> opens;
  // The objects written, in order.
  std::vector<const CZuzPersistBase*> written;

 private:
  uint32_t m_mark = 0;
  bool m_open = false;
};

// A database whose third and fourth object hooks record their calls.
class CHookDatabase : public CZuzCatalogueDatabase {
 public:
  // Folds the flag into the recorded number, so 31 means this hook with flag 1 and 30 with flag 0.
  // It answers false where the base answers true, which shows whether a result came from here.
  bool ObjectHook3(CZuzPersistBase*, intptr_t, intptr_t, intptr_t, int32_t flag) override {
    calls.push_back(30 + flag);
    return false;
  }
  bool ObjectHook4(CZuzPersistBase*, intptr_t, intptr_t, int32_t flag) override {
    calls.push_back(40 + flag);
    return false;
  }
  Ints calls;
};

// An object standing for an index: its class is the index class.
class CIndexStandIn : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kTestBooleanIndexClassID; }
};

// What a walk saw; it answers 9 at `stopAt`.
struct SRecordWalk {
  Ids seen;
  uint32_t stopAt = 0;
};

// A node holds several records, and n says which one is being visited. The context is the address
// of the caller's SRecordWalk, which must live until the walk returns. The ID is noted before the
// comparison, so the class that stops the walk is itself among those seen; the 9 ends the walk and
// becomes its answer.
int32_t RecordVisit(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto& walk = *reinterpret_cast<SRecordWalk*>(context);
  walk.seen.push_back(uint32_t(static_cast<CZuzClass*>(node)->GetRecord(n).id));
  return walk.seen.back() == walk.stopAt ? 9 : 0;
}

class DatabaseOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    // The descriptions must be registered after the engine tables are freed and before the
    // database is used, since the FindMetaClass calls below ask for them at once.
    ZuzRegisterTreeClasses();
    database = new CZuzCatalogueDatabase();
    // Only the two leaves are added by hand, yet the tests count on records for TreeA and TreeB as
    // well, and the walk over everything finds five with the root class.
    CZuzClass::AddClass(database.Get(), database->FindMetaClass(kTreeC));
    CZuzClass::AddClass(database.Get(), database->FindMetaClass(kTreeD));
    // The tests depend on these values and their order: two objects of TreeA, one of TreeB, two of
    // TreeC and one of TreeD. TreeA's object 1 has flag 1 and its object 2 has flag 0, number 8
    // occurs once, and held[0] is the TreeD object.
    Add(kTreeD, 5, 1);
    Add(kTreeA, 1, 1);
    Add(kTreeA, 2, 0);
    Add(kTreeB, 5, 0);
    Add(kTreeC, 7, 1);
    Add(kTreeC, 8, 0);
  }
  void TearDown() override {
    // The references in held go first, so that the test objects do not outlive their database
    // through them.
    held.clear();
    database.Clear();
  }
  void Add(uint32_t classID, int32_t number, int32_t flag) {
    held.push_back(ZuzAddTreeObject(database.Get(), classID, number, flag));
  }
  EZuzClassEntry& RecordOf(uint32_t classID) {
    // Record sets n to the record's place within the node it returns. The result refers into that
    // node, so the tests fetch it anew after each index change instead of keeping it.
    int32_t n = -1;
    CZuzClass* node = database->Record(classID, n);
    EXPECT_NE(node, nullptr) << classID;
    return node->GetRecord(n);
  }
  // The numbers slot k of the class holds, in index order.
  Ints SlotNumbers(uint32_t classID, int32_t k) {
    Ints numbers;
    // The outer loop runs over the slot's IDs, which keeps the index order. An ID that belongs to
    // no object in held is skipped and leaves the result shorter.
    for (const int32_t id : database->SlotIDs(classID, k))
      for (auto& object : held)
        if (object->GetObjectID() == id) numbers.push_back(object->number);
    return numbers;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
  std::vector<TZuzSwizzler<CZuzTestObject>> held;
};

// A tree class starts with two indexes, slots 0 and 1, so an added index lands in slot 2 and
// raises the count to 3.
TEST_F(DatabaseOps, IndexDefinitionsAreMadeChangedAndDroppedWithReindexing) {
  // Built from a tag list, the index class derived from the tag's type.
  CZuzOrder* flag = database->AddIndex(kTreeA, IndexTags({kTestFlagTag}), false, 0);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->GetIndexClassID(), kTestBooleanIndexClassID);
  ASSERT_EQ(RecordOf(kTreeA).indexCount, 3);
  // The caller asked for Flag alone; the stored order also ends in the ID tag, which keeps the
  // keys of objects with equal flags apart.
  EXPECT_EQ(RecordOf(kTreeA).indices[2].GetIndexOrder(), IndexTags({kTestFlagTag, kZuzIDTag}));
  // Sorted because only membership matters here: both TreeA objects are in the slot, and none of
  // the subclasses, as the index was not added deeply.
  Ints numbers = SlotNumbers(kTreeA, 2);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (Ints{1, 2}));
  // Found again by its tags and index class, or by its index class.
  EXPECT_EQ(database->FindOrder(kTreeA, flag->GetTagList(), kTestBooleanIndexClassID), flag);
  // An index class of 0 leaves that part open, and the tags alone decide.
  EXPECT_EQ(database->FindOrder(kTreeA, flag->GetTagList(), 0), flag);
  EXPECT_EQ(database->FindOrder(kTreeA, kTestBooleanIndexClassID), flag);
  EXPECT_EQ(database->FindOrder(kTreeA, IndexTags({kTestNumberTag}), kTestBooleanIndexClassID), nullptr);
  EXPECT_EQ(database->FindOrder(4711, kTestBooleanIndexClassID), nullptr);
  EXPECT_EQ(RecordOf(kTreeB).indexCount, 2) << "not deeply";

  // The order changes: the slot follows and is filled again, sorted by
  // the new tags (Flag, then Number).
  EXPECT_TRUE(database->SetIndexOrder(kTreeA, IndexTags({kTestFlagTag, kTestNumberTag}), false,
                                      kTestBooleanIndexClassID));
  EXPECT_EQ(RecordOf(kTreeA).indexCount, 3);
  EXPECT_EQ(RecordOf(kTreeA).indices[2].GetIndexOrder(),
            IndexTags({kTestFlagTag, kTestNumberTag, kZuzIDTag}));
  // Object 2 has the key (0, 2) and object 1 the key (1, 1), so 2 comes first. Sorting by number
  // first would have given 1, 2.
  EXPECT_EQ(SlotNumbers(kTreeA, 2), (Ints{2, 1}));
  // The list passed lacks the closing ID tag that the slot has, and still counts as the same
  // order.
  EXPECT_FALSE(database->SetIndexOrder(kTreeA, IndexTags({kTestFlagTag, kTestNumberTag}), false,
                                       kTestBooleanIndexClassID))
      << "nothing to change";
  // The process-wide description is left alone.
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kTreeA)->GetIndexCount(), 2);

  // Dropped: the slot goes.
  EXPECT_TRUE(database->RemoveIndex(
      kTreeA,
      CZuzOrder(kTestBooleanIndexClassID, kTreeA, IndexTags({kTestFlagTag, kTestNumberTag, kZuzIDTag})),
      false));
  EXPECT_EQ(RecordOf(kTreeA).indexCount, 2);
  EXPECT_FALSE(database->RemoveIndex(
      kTreeA,
      CZuzOrder(kTestBooleanIndexClassID, kTreeA, IndexTags({kTestFlagTag, kTestNumberTag, kZuzIDTag})),
      false));

  // From an index object, deeply: every subclass gets the slot, and the
  // owner's tree holds the objects of the whole tree. Removed by tag.
  const CIndexStandIn index;
  ASSERT_NE(database->AddIndex(index, kTreeA, IndexTags({kTestFlagTag}), true), nullptr);
  for (const uint32_t classID : {kTreeB, kTreeC, kTreeD})
    EXPECT_EQ(RecordOf(classID).indexCount, 3) << classID;
  // The same slot held two objects when the index was shallow; now it holds all six.
  EXPECT_EQ(database->SlotIDs(kTreeA, 2).size(), held.size());
  EXPECT_TRUE(database->RemoveIndex(kTreeA, kTestFlagTag, true, kTestBooleanIndexClassID));
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC, kTreeD})
    EXPECT_EQ(RecordOf(classID).indexCount, 2) << classID;

  // A class the database does not know.
  EXPECT_EQ(database->AddIndex(4711, IndexTags({kTestFlagTag}), false, kTestBooleanIndexClassID), nullptr);
  EXPECT_FALSE(database->SetIndexOrder(4711, IndexTags({kTestFlagTag}), false, kTestBooleanIndexClassID));
  EXPECT_FALSE(database->RemoveIndex(4711, kTestFlagTag, false, kTestBooleanIndexClassID));
  // Checked last, so that it covers the successful changes as well as the refused ones above.
  EXPECT_EQ(database->GetSelfCommitMode(), 0);
}

TEST_F(DatabaseOps, SettingTheOrderOfAMissingIndexAddsIt) {
  EXPECT_TRUE(database->SetIndexOrder(kTreeB, IndexTags({kTestFlagTag}), true, kTestBooleanIndexClassID));
  // TreeB goes from 2 to 3 and, as the call is deep, so does TreeC below it. TreeA lies above the
  // starting class and keeps its 2.
  EXPECT_EQ(RecordOf(kTreeB).indexCount, 3);
  EXPECT_EQ(RecordOf(kTreeC).indexCount, 3);
  EXPECT_EQ(RecordOf(kTreeA).indexCount, 2);
  // The default index is never re-ordered: an order of its index class
  // becomes a definition of its own.
  const uint32_t idIndex = CZuzMetaClassBase::FindByID(kTreeD)->GetFirstIndex()->GetIndexClassID();
  EXPECT_TRUE(database->SetIndexOrder(kTreeD, CZuzOrder(idIndex, kTreeD, IndexTags({kZuzIDTag})), false));
  EXPECT_EQ(database->FindMetaClass(kTreeD)->GetFirstIndex()->GetTagList(), IndexTags({kZuzIDTag}));
}

TEST_F(DatabaseOps, WalkClassesVisitsRecordsInTheWalksOrder) {
  struct SCase {
    uint32_t classID;
    bool deep;
    bool forward;
    uint32_t stopAt;
    Ids expected;
    int32_t answer;
  };
  // Forward gives a parent before its subclasses, backward the exact reverse. Stopping at TreeC,
  // the third class visited, leaves TreeD unseen and hands back the visitor's 9. An unknown class
  // visits nothing and answers 0.
  const SCase cases[] = {
      {kTreeA, true, true, 0, {kTreeA, kTreeB, kTreeC, kTreeD}, 0},
      {kTreeA, true, false, 0, {kTreeD, kTreeC, kTreeB, kTreeA}, 0},
      {kTreeA, false, true, 0, {kTreeA}, 0},
      {kTreeA, true, true, kTreeC, {kTreeA, kTreeB, kTreeC}, 9},
      {4711, true, true, 0, {}, 0},
  };
  for (const SCase& c : cases) {
    SRecordWalk walk;
    walk.stopAt = c.stopAt;
    EXPECT_EQ(database->WalkClasses(c.classID, c.deep, nullptr, c.forward, 0, RecordVisit,
                                    reinterpret_cast<intptr_t>(&walk)),
              c.answer)
        << c.classID;
    EXPECT_EQ(walk.seen, c.expected) << c.classID << " deep " << c.deep << " forward " << c.forward;
  }
  // Every record, ascending and descending (by the stored, signed ID).
  SRecordWalk all;
  // Class ID 0 selects every record, even though the deep argument is false.
  database->WalkClasses(0, false, nullptr, true, 0, RecordVisit, reinterpret_cast<intptr_t>(&all));
  // Converted to signed before the check, because an ID with its top bit set, such as 0xC5000001,
  // is negative in the stored order and comes before the small ones.
  std::vector<int32_t> up(all.seen.begin(), all.seen.end());
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_EQ(up.size(), 5u) << "the root class and the tree";
  SRecordWalk down;
  database->WalkClasses(0, false, nullptr, false, 0, RecordVisit, reinterpret_cast<intptr_t>(&down));
  EXPECT_TRUE(std::equal(all.seen.rbegin(), all.seen.rend(), down.seen.begin(), down.seen.end()));
  // Without a visitor the walk answers 0.
  EXPECT_EQ(database->WalkClasses(kTreeA, true, nullptr, true, 0, nullptr, 0), 0);
}

TEST_F(DatabaseOps, EntryValuesCountsAndClassIDs) {
  // The entry word of a class that holds objects stays 0: its objects
  // are never dropped as a temporary class's.
  database->SetClassEntryValue(kTreeB, 5);
  EXPECT_EQ(RecordOf(kTreeB).temporary, 0);
  database->SetClassEntryValue(4711, 5);

  // Counting must give the same result whether or not the header is dirty, and must leave that
  // state as it found it.
  for (const bool dirty : {false, true}) {
    database->SetHeaderDirty(dirty);
    EXPECT_EQ(database->CountClassObjects(kTreeC), 2);
    EXPECT_EQ(database->CountClassObjects(kTreeA), 2) << "not the subclasses";
    EXPECT_EQ(database->IsHeaderDirty(), dirty);
  }
  EXPECT_EQ(database->CountClassObjects(kTestClassID), 0) << "known, no record";
  EXPECT_EQ(database->CountClassObjects(4711), 0) << "unknown";
  EXPECT_EQ(database->GetSelfCommitMode(), 0);

  EXPECT_EQ(database->NextClassID(), 0xC5000001u);
  auto* defined = new CZuzMetaClassATL(*database->FindMetaClass(kTreeA));
  // The copy still carries TreeA's ID, so the new one has to be set before the class goes into the
  // table, where it is found by ID.
  defined->SetID(0xC5000001);
  database->AddMetaClass(defined);
  EXPECT_EQ(database->NextClassID(), 0xC5000002u);
  EXPECT_EQ(database->FindMetaClassByName("TreeD"), database->FindMetaClass(kTreeD));
  EXPECT_EQ(database->FindMetaClassByName("TreeE"), nullptr);
  EXPECT_EQ(database->FindMetaClassByName(nullptr), nullptr);
  // A class the database defines has no stored description here.
  TZuzSwizzler<CZuzPersistBase> prototype(held.front().Get());
  // The holder starts out with a live object, so the null afterwards proves that a failed search
  // clears it. It is filled again below for the search by name.
  database->FindPrototypeByID(prototype, 0xC5000001);
  EXPECT_TRUE(prototype.IsNull());
  prototype = held.front().Get();
  database->FindPrototypeByName(prototype, "TreeA");
  EXPECT_TRUE(prototype.IsNull());
}

TEST_F(DatabaseOps, TheClassTableIteratorWalksByClassID) {
  CZuzMetaClassTable& table = database->GetClassTable();
  TZuzSwizzler<CZuzClassTableIterator> forward;
  database->NewClassTableIterator(forward, nullptr, true);
  EXPECT_EQ(forward->GetCurrent(), nullptr);
  Ids ids;
  while (CZuzMetaClassBase* meta = forward->Next()) ids.push_back(meta->GetID());
  ASSERT_EQ(int32_t(ids.size()), table.GetCount());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(forward->GetCount(), table.GetCount());
  // The loop above ended on a null from Next; the call after that null begins again at the lowest
  // ID.
  EXPECT_EQ(forward->Next()->GetID(), ids.front()) << "after the end it starts again";

  // Backwards; a class removed under the iterator does not upset it.
  TZuzSwizzler<CZuzClassTableIterator> backward;
  database->NewClassTableIterator(backward, nullptr, false);
  EXPECT_EQ(backward->Next()->GetID(), ids.back());
  EXPECT_EQ(backward->Next()->GetID(), ids[ids.size() - 2]);
  // Removes the class the iterator stands on, the second from the end. The current class becomes
  // null but the position is kept: Next goes on to the third from the end, and Previous passes
  // over the gap back to the last.
  table.Remove(backward->GetCurrent());
  EXPECT_EQ(backward->GetCurrent(), nullptr);
  EXPECT_EQ(backward->Next()->GetID(), ids[ids.size() - 3]);
  EXPECT_EQ(backward->Previous()->GetID(), ids.back());

  // With a key: that class only.
  CZuzLongKey key(kZuzIDTag, int32_t(kTreeB));
  // The key lives on the stack, so reference counting must not delete it. It is declared before
  // the iterator and therefore outlives it.
  key.SetRefCounted(false);
  TZuzSwizzler<CZuzClassTableIterator> keyed;
  database->NewClassTableIterator(keyed, &key, true);
  EXPECT_EQ(keyed->GetCount(), 1);
  EXPECT_EQ(keyed->Next(), database->FindMetaClass(kTreeB));
  EXPECT_EQ(keyed->Next(), nullptr);
}

TEST_F(DatabaseOps, ObjectHooksAskTheirWorkersUnlessBIsZero) {
  TZuzSwizzler<CHookDatabase> hooks(new CHookDatabase());
  struct SCase {
    int32_t hook;
    intptr_t b;
    bool answer;
    Ints calls;
  };
  // With b at 0 a hook answers true and calls no worker. Otherwise hooks 1 and 5 pass on to
  // ObjectHook3 with flag 1 and 0, hooks 2 and 6 to ObjectHook4 likewise, and the worker's false
  // comes back.
  const SCase cases[] = {
      {1, 0, true, {}}, {1, 1, false, {31}}, {2, 0, true, {}}, {2, 1, false, {41}},
      {5, 0, true, {}}, {5, 1, false, {30}}, {6, 0, true, {}}, {6, 1, false, {40}},
  };
  for (const SCase& c : cases) {
    hooks->calls.clear();
    bool answer = false;
    switch (c.hook) {
      case 1:
        answer = hooks->ObjectHook1(nullptr, c.b, 0, 0);
        break;
      case 2:
        answer = hooks->ObjectHook2(nullptr, c.b, 0);
        break;
      case 5:
        answer = hooks->ObjectHook5(nullptr, c.b, 0, 0);
        break;
      default:
        answer = hooks->ObjectHook6(nullptr, c.b, 0);
        break;
    }
    EXPECT_EQ(answer, c.answer) << c.hook << " " << c.b;
    EXPECT_EQ(hooks->calls, c.calls) << c.hook << " " << c.b;
  }
  // The base answers true throughout.
  EXPECT_TRUE(database->ObjectHook1(nullptr, 1, 0, 0));
  // With b at 1 the base worker is asked, and it too answers true.
  EXPECT_TRUE(database->ObjectHook6(nullptr, 1, 0));
  EXPECT_EQ(database->GetFileCreator(), 0u);
  EXPECT_EQ(database->AnswerZero(1, 2), 0);
}

TEST_F(DatabaseOps, ObjectsTravelThroughASequentialStream) {
  CSequentialStream stream;
  // The stream is handed over closed, so the call opens it for writing, once, and closes it again;
  // the answer is the number of objects written.
  EXPECT_EQ(database->WriteAllObjects(stream), int32_t(held.size()));
  EXPECT_FALSE(stream.IsOpen()) << "closed again";
  EXPECT_EQ(stream.opens, (std::vector<uint32_t>{kZuzAccessWrite}));

  TZuzSwizzler<CZuzCatalogueDatabase> copy(new CZuzCatalogueDatabase());
  // The reading database starts empty, with no class records added beforehand. Opening the stream
  // again sets the mark to 0, so reading begins at the first object.
  EXPECT_EQ(copy->ReadObjects(stream), int32_t(held.size()));
  EXPECT_EQ(stream.opens.back(), kZuzAccessRead);
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC, kTreeD})
    EXPECT_EQ(copy->CountObjects(classID, false), database->CountObjects(classID, false)) << classID;
  TZuzSwizzler<CZuzPersistBase> found;
  TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, 8));
  // The search starts at TreeA and is deep, so it reaches the one object numbered 8, which is a
  // TreeC with flag 0.
  copy->FindObject(found, CZuzSelect(kTreeA, true, key.Get()), 0);
  ASSERT_FALSE(found.IsNull());
  EXPECT_EQ(found->GetClassID(), kTreeC);
  EXPECT_EQ(static_cast<CZuzTestObject&>(*found).flag, 0);

  // Truncated: a clear error. A class the reader does not know: 'prot'.
  stream.bytes.resize(stream.bytes.size() - 6);
  EXPECT_EQ(ZuzErrorOf([&] { copy->ReadObjects(stream); }), kZuzErrNotDatabase);
  // ReadObjects opened the stream itself and has to close it even when the reading fails.
  EXPECT_FALSE(stream.IsOpen());
  CSequentialStream unknown;
  unknown.Open(kZuzAccessWrite);
  unknown.WriteTag(4711, 0);
  unknown.WriteTag(kZuzNullTag, 0);
  // Closed so that ReadObjects does its own opening, which moves the mark back to the first tag.
  unknown.Close();
  EXPECT_EQ(ZuzErrorOf([&] { copy->ReadObjects(unknown); }), kZuzErrNoMetaClass);
}

TEST_F(DatabaseOps, AnObjectIsWrittenWithItsSetsElementsOnce) {
  auto newSet = [&] {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, CZuzSet::kClassID, nullptr);
    // The returned holder is built while made still holds the set, so the set is never without a
    // reference.
    return TZuzSwizzler<CZuzSet>(dynamic_cast<CZuzSet*>(made.Get()));
  };
  TZuzSwizzler<CZuzSet> outer = newSet();
  TZuzSwizzler<CZuzSet> inner = newSet();
  database->AddObject(*outer, false, nullptr);
  database->AddObject(*inner, false, nullptr);
  // outer holds two objects and inner; inner holds the first again, and
  // outer.
  outer->Add(held[0].Get());
  outer->Add(held[1].Get());
  outer->Add(inner.Get());
  inner->Add(held[0].Get());
  // Closes a circle between the two sets, so a writer that did not remember what it had written
  // would never finish.
  inner->Add(outer.Get());
  CSequentialStream stream;
  stream.Open(kZuzAccessReadWrite);
  // Written are outer, its two objects and inner, which makes 4. The two elements of inner,
  // held[0] and outer, have been written by then and are not counted again.
  EXPECT_EQ(database->WriteObjectWithSets(stream, *outer), 4);
  EXPECT_TRUE(stream.IsOpen()) << "left open: the caller opened it";
  const std::vector<const CZuzPersistBase*> expected = {outer.Get(), held[0].Get(), held[1].Get(),
                                                        inner.Get()};
  // Compares addresses, and so checks the order too: a set comes before its elements, and those
  // follow in the order they were added.
  EXPECT_EQ(stream.written, expected);
}

}  // namespace
