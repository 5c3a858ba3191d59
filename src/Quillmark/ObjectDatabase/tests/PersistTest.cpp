// The persistent base object: the flag word and its copying rules, the
// object record's size and bytes, values by tag, and the life of a stored
// object (add, Store, Revert, SetID, remove) against the in-memory database.
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzClass.h"
#include "ZuzFormat.h"
#include "ZuzIndirectEntry.h"
#include "ZuzIOState.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"
#include "ZuzStream.h"
#include "ZuzString.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class Persist : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterTestClasses();
    ZuzTakeDestructions();
  }

  bool Commit() { return database.Commit(); }
  Bytes RecordAt(uint32_t mark, size_t size) {
    const Bytes& all = database.File().Bytes();
    return Bytes(all.begin() + mark, all.begin() + mark + size);
  }

  CZuzMemoryDatabase database;
};

TEST_F(Persist, FlagWordOfNewCopiedAndReadObjects) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make();
  EXPECT_EQ(object->GetFlags(), 0xC020);
  EXPECT_EQ(object->GetVersion(), 1u);
  EXPECT_EQ(object->GetMark(), 0u);
  EXPECT_EQ(object->GetObjectID(), 0);

  // A copy starts clean: bits 4-8 and 13-15 of the source only.
  object->SetFlags(0xFFFF);
  object->SetVersion(9);
  const CZuzTestObject copy(*object);
  EXPECT_EQ(copy.GetFlags(), 0xE1F0);
  EXPECT_EQ(copy.GetVersion(), 1u);
  EXPECT_EQ(copy.GetMark(), 0u);

  // CopyFrom into an unstored object takes 0xE1F0 and keeps 0x1E0F; into a
  // stored one it takes 0xE1C0 and keeps 0x1E3F.
  TZuzSwizzler<CZuzTestObject> loose = CZuzTestObject::Make();
  loose->SetFlags(0x1E0F);
  TZuzSwizzler<CZuzTestObject> source = CZuzTestObject::Make(5);
  source->SetFlags(0xA150);
  loose->CopyFrom(*source);
  EXPECT_EQ(loose->GetFlags(), 0xBF5F);
  EXPECT_EQ(loose->number, 5);
  TZuzSwizzler<CZuzTestObject> stored = database.AddCommitted(1);
  stored->SetFlags(uint16_t(stored->GetFlags() | 0x1C0C));
  const uint16_t before = stored->GetFlags();
  source->SetFlags(0x5A5A);
  stored->CopyFrom(*source);
  EXPECT_EQ(stored->GetFlags() & 0xE1C0, 0x5A5A & 0xE1C0);
  EXPECT_EQ(stored->GetFlags() & 0x1E3C, before & 0x1E3C);
  EXPECT_EQ(stored->number, 5);
  EXPECT_NE(stored->GetObjectID(), source->GetObjectID()) << "a copy keeps its own identity";

  // Reading clears bits 0-3, 9 and 10 and sets bits 4-5 to 2, whatever the
  // record held.
  const uint32_t mark = stored->GetMark();
  {
    CZuzIOFocus focus(*database.GetFileStream(), mark, kZuzIOWrite);
    database.GetFileStream()->WriteUShort(0xFFFF, kZuzFlagWordTag);
  }
  database.GetFileStream()->ReadObject(*stored, kZuzObjectTag);
  EXPECT_EQ(stored->GetFlags(), 0xF9E0);
  EXPECT_TRUE(ZuzIsRecordFlagged(*database.GetFileStream(), mark));
}

// A record is read at its own position, current for the read alone: the
// position below reads on where it stood, also after a read that failed
// (a record beyond the end of the data).
TEST_F(Persist, ARecordReadLeavesThePositionBelowAsItWas) {
  TZuzSwizzler<CZuzTestObject> stored = database.AddCommitted(42);
  TZuzSwizzler<CZuzTestObject> beyond = database.AddCommitted(43);
  beyond->SetMark(0x7FFFFFF0);
  CZuzStream& stream = *database.GetFileStream();
  CZuzIOFocus outer(stream, stored->GetMark(), kZuzIORead);
  stream.ReadUShort(kZuzFlagWordTag);
  stored->number = 0;
  stream.ReadObject(*stored, kZuzObjectTag);
  EXPECT_EQ(stored->number, 42);
  EXPECT_EQ(CZuzIOStateBase::GetCurrent(), &outer.State());
  EXPECT_EQ(stream.GetMark(), stored->GetMark() + 2);
  EXPECT_THROW(stream.ReadObject(*beyond, kZuzObjectTag), CZuzException);
  EXPECT_EQ(CZuzIOStateBase::GetCurrent(), &outer.State());
  EXPECT_EQ(stream.GetMark(), stored->GetMark() + 2);
  // The outer position reads on after the flag word it read.
  const Bytes next = RecordAt(stored->GetMark() + 2, 2);
  EXPECT_EQ(stream.ReadUShort(kZuzNullTag), next[0] << 8 | next[1]);
}

TEST_F(Persist, RecordSizesAndBytes) {
  const CZuzFormat withoutVersions(0, 0x600, false, true, true, true, 16, 8, 4, 4, 4);
  CZuzFormat& withVersions = ZuzTestFormat(0x600);
  TZuzSwizzler<CZuzPersistBase> root(new CZuzPersistBase());
  EXPECT_EQ(root->GetRecordSize(&withoutVersions), 2u);
  EXPECT_EQ(root->GetRecordSize(&withVersions), 6u);

  // The flag word, the version, then the class's members: Number, the
  // Link's ID, the Flag byte; the counted pointer takes nothing.
  TZuzSwizzler<CZuzTestObject> target = database.AddCommitted(7);
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(0x01020304);
  object->link.Assign(kTestClassID, target.Get());
  object->flag = 1;
  EXPECT_EQ(object->GetRecordSize(&withVersions), 15u);
  EXPECT_EQ(object->GetRecordSize(&withoutVersions), 11u);
  database.AddObject(*object, false, nullptr);
  ASSERT_TRUE(Commit());
  // The change state goes out as it stood: the object was added.
  const auto id = uint8_t(target->GetObjectID());
  EXPECT_EQ(RecordAt(object->GetMark(), 15),
            (Bytes{0xC0, 0x21, 0, 0, 0, 1, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, id, 0xFF}));
  // Space comes in units of 8 bytes.
  EXPECT_EQ(object->GetMark() % 8, 0u);
  EXPECT_EQ(object->GetMark() - target->GetMark(), 16u);
}

TEST_F(Persist, ValuesByTag) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(3);
  int32_t value = 99;
  EXPECT_FALSE(object->GetValue(0x5AC07878, kZuzLongType, &value));
  EXPECT_EQ(value, 99) << "the buffer stays untouched";
  EXPECT_EQ(object->GetMemberKind(0x5AC07878), 0x00C0);
  EXPECT_EQ(object->GetMemberType(0x5AC07878), 0);
  EXPECT_TRUE(object->GetValue(kTestNumberTag, kZuzLongType, &value));
  EXPECT_EQ(value, 3);
  char text[256] = {};
  EXPECT_TRUE(object->GetValue(kTestNumberTag, kZuzStringType, text));
  EXPECT_STREQ(text, "3");
  EXPECT_TRUE(object->SetValue(kTestNumberTag, kZuzStringType, "42"));
  EXPECT_EQ(object->number, 42);
  EXPECT_FALSE(object->SetValueIfChanged(kTestNumberTag, kZuzStringType, "42"));

  CZuzString name;
  EXPECT_TRUE(object->GetMemberName(kTestLinkTag, name));
  EXPECT_STREQ(name, "Link");
  EXPECT_EQ(object->GetMemberKind(kTestLinkTag), 0x20C0);
  EXPECT_EQ(object->GetMemberTag(0), kZuzIDTag);
  EXPECT_EQ(object->GetMemberTag(1), kZuzVersionTag);
  EXPECT_EQ(object->GetMemberTag(4), kTestNumberTag);
  EXPECT_EQ(object->FindMemberByLabel("Flag")->GetTag(), kTestFlagTag);
  uint8_t type = 0;
  EXPECT_EQ(object->GetFieldAddress(kTestNumberTag, type), &object->number);
  EXPECT_EQ(type, kZuzLongType);
  object->GetClassName(name);
  EXPECT_STREQ(name, "TestObject");
  int16_t count = 0;
  EXPECT_TRUE(object->GetValue(kZuzRefCountTag, kZuzShortType, &count));
  EXPECT_EQ(count, 1);
}

// Registers a process-wide index on one member of a class for the life of
// a test and takes it away again afterwards, so later tests (in any order)
// find the class as it was. A non-unique index keeps the object ID behind
// its own tag, so that is the tag list it is found by.
class CScopedMemberIndex {
 public:
  CScopedMemberIndex(uint32_t classID, uint32_t tag) : m_classID(classID) {
    m_tags.AddTag(tag);
    m_tags.AddTag(kZuzIDTag);
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classID);
    m_added = meta && !meta->FindIndexByTags(m_tags, classID);
    CZuzMetaClassBase::RegisterIndexByTag(classID, tag, classID, true, 0);
  }
  ~CScopedMemberIndex() {
    if (!m_added) return;
    if (CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(m_classID))
      meta->RemoveOrder(meta->FindIndexByTags(m_tags, m_classID));
  }
  CScopedMemberIndex(const CScopedMemberIndex&) = delete;
  CScopedMemberIndex& operator=(const CScopedMemberIndex&) = delete;

  bool IsPresent() const {
    const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(m_classID);
    return meta && meta->FindIndexByTags(m_tags, m_classID);
  }

 private:
  uint32_t m_classID;
  CZuzTagList m_tags;
  bool m_added = false;
};

TEST_F(Persist, ChangingAMemberAnIndexSortsByReindexesTheObject) {
  const CScopedMemberIndex byNumber(kTestClassID, kTestNumberTag);
  ASSERT_TRUE(byNumber.IsPresent());
  TZuzSwizzler<CZuzTestObject> object = database.AddCommitted(1);
  const std::string id = std::to_string(object->GetObjectID());
  const std::string tag = std::to_string(kTestNumberTag);
  database.indexLog.clear();
  EXPECT_TRUE(object->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(5))));
  EXPECT_EQ(database.indexLog, (std::vector<std::string>{"-" + tag + "#" + id, "+" + tag + "#" + id}));
  EXPECT_EQ(object->GetChangeState(), kZuzChanged);
  EXPECT_FALSE(object->IsBusy());
  database.indexLog.clear();
  object->SetValue(kTestFlagTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(1)));
  EXPECT_TRUE(database.indexLog.empty());
}

TEST_F(Persist, AddingKeepsAnIDAndGivesSpaceBackOnAnError) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make();
  object->SetID(57);
  const int32_t next = database.GetNextObjectID();
  database.AddObject(*object, false, nullptr);
  EXPECT_EQ(object->GetObjectID(), 57);
  EXPECT_EQ(database.GetNextObjectID(), next);
  EXPECT_TRUE(object->IsStored());
  EXPECT_EQ(object->GetChangeState(), kZuzAdded);
  EXPECT_EQ(object->GetDatabase(), &database);
  // Adding a stored object does nothing.
  const uint32_t mark = object->GetMark();
  database.AddObject(*object, false, nullptr);
  EXPECT_EQ(object->GetMark(), mark);

  // A member that fails while the object is added (its link's target
  // cannot be added): the place goes back and the error passes on.
  TZuzSwizzler<CZuzTestObject> target = CZuzTestObject::Make(2);
  TZuzSwizzler<CZuzTestObject> failing = CZuzTestObject::Make(1);
  failing->link.Assign(kTestClassID, target.Get());
  database.onEnter = [&](CZuzPersistBase& entering) {
    if (&entering == target.Get()) ZuzThrowError(kZuzErrLimit);
  };
  const int32_t freeBefore = database.GetFreeBytes();
  try {
    failing->AddToDatabase(database);
    ADD_FAILURE() << "the error was lost";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  EXPECT_FALSE(failing->IsStored());
  EXPECT_EQ(failing->GetDatabase(), nullptr);
  EXPECT_EQ(database.GetFreeBytes() - freeBefore, 16);
  database.onEnter = nullptr;

  // Removing gives the place back and records the removal (an object
  // added and removed before a commit just comes out clean).
  ASSERT_TRUE(Commit());
  const int32_t freeBeforeRemove = database.GetFreeBytes();
  database.RemoveObject(*object, false);
  EXPECT_FALSE(object->IsStored());
  EXPECT_EQ(object->GetChangeState(), kZuzRemoved);
  EXPECT_EQ(database.GetFreeBytes() - freeBeforeRemove, 16);
  EXPECT_FALSE(database.IsIndexed(57));
}

TEST_F(Persist, StoreWritesOnlyWhatIsNeededAndMovesForward) {
  TZuzSwizzler<CZuzTestObject> first = database.AddCommitted(1);
  TZuzSwizzler<CZuzTestObject> second = database.AddCommitted(2);
  CZuzStream& stream = *database.GetFileStream();

  // Clean and not forced: nothing is written and the mark stays.
  first->number = 77;
  const Bytes before = RecordAt(first->GetMark(), 16);
  EXPECT_FALSE(first->Store(stream, false, false, false));
  EXPECT_EQ(RecordAt(first->GetMark(), 16), before);
  // Forced: the record is written.
  first->Store(stream, true, false, false);
  EXPECT_EQ(RecordAt(first->GetMark(), 10)[9], 77);

  // Moving: only into a free place before the current mark.
  const uint32_t secondMark = second->GetMark();
  EXPECT_FALSE(second->Store(stream, true, true, false));
  EXPECT_EQ(second->GetMark(), secondMark);
  TZuzSwizzler<CZuzTestObject> third = database.AddCommitted(3);
  const uint32_t firstMark = first->GetMark();
  database.RemoveObject(*first, false);
  EXPECT_FALSE(third->Store(stream, false, true, false)) << "a clean object is not moved";
  third->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(33)));
  EXPECT_TRUE(third->Store(stream, false, true, false));
  EXPECT_EQ(third->GetMark(), firstMark);
  EXPECT_EQ(third->GetChangeState(), kZuzClean);
  EXPECT_EQ(RecordAt(firstMark, 10)[9], 33);

  // A busy object is left alone.
  third->SetBusy(true);
  third->number = 44;
  third->SetChangeState(kZuzChanged);
  EXPECT_FALSE(third->Store(stream, true, false, false));
  EXPECT_EQ(RecordAt(firstMark, 10)[9], 33);
  EXPECT_EQ(third->GetChangeState(), kZuzChanged);
  third->SetBusy(false);
}

TEST_F(Persist, RevertCases) {
  // An added object loses its place.
  TZuzSwizzler<CZuzTestObject> added = CZuzTestObject::Make(1);
  database.AddObject(*added, false, nullptr);
  EXPECT_FALSE(added->Revert(&database));
  EXPECT_EQ(added->GetMark(), 0u);
  EXPECT_EQ(added->GetChangeState(), kZuzClean);

  // A changed object held once is made clean without reading the file.
  TZuzSwizzler<CZuzTestObject> once = database.AddCommitted(10);
  database.Unload(once->GetObjectID());
  ASSERT_EQ(once->GetCount(), 1);
  once->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(11)));
  EXPECT_EQ(once->GetChangeState(), kZuzChanged);
  EXPECT_FALSE(once->Revert(&database));
  EXPECT_EQ(once->GetChangeState(), kZuzClean);
  EXPECT_EQ(once->number, 11);
  EXPECT_EQ(database.GetDirtyCount(), 0);

  // A changed object others hold too is read again.
  TZuzSwizzler<CZuzTestObject> shared = database.AddCommitted(20);
  shared->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(21)));
  EXPECT_TRUE(shared->Revert(&database));
  EXPECT_EQ(shared->number, 20);
  EXPECT_EQ(shared->GetChangeState(), kZuzClean);
  EXPECT_EQ(shared->GetCount(), 2);
}

TEST_F(Persist, SetIDReindexesOnlyAStoredObject) {
  TZuzSwizzler<CZuzTestObject> loose = CZuzTestObject::Make();
  loose->SetValue(kZuzIDTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(500)));
  EXPECT_EQ(loose->GetObjectID(), 500);
  EXPECT_FALSE(database.IsIndexed(500));

  TZuzSwizzler<CZuzTestObject> stored = database.AddCommitted(1);
  const int32_t old = stored->GetObjectID();
  EXPECT_TRUE(stored->SetValueIfChanged(kZuzIDTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(600))));
  EXPECT_EQ(stored->GetObjectID(), 600);
  EXPECT_FALSE(database.IsIndexed(old));
  EXPECT_TRUE(database.IsIndexed(600));
  EXPECT_TRUE(stored->IsStored());
  EXPECT_FALSE(
      stored->SetValueIfChanged(kZuzIDTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(600))));
}

// An index entry lets its object go only when nothing else needs it: not
// pinned busy, not changed, and held by no more than the entry and the
// database's index.
TEST_F(Persist, AnEntryDropsOnlyAnIdleObject) {
  struct Case {
    const char* what;
    bool pinned;
    int32_t state;
    bool heldElsewhere;
    bool dropped;
  };
  const Case cases[] = {
      {"idle", false, kZuzClean, false, true},
      {"pinned", true, kZuzClean, false, false},
      {"changed", false, kZuzChanged, false, false},
      {"held elsewhere", false, kZuzClean, true, false},
  };
  int32_t number = 1;
  for (const Case& c : cases) {
    TZuzSwizzler<CZuzPersistBase> pointer(database.AddCommitted(number++).Get());
    CZuzPersistBase* const object = pointer.Get();
    TZuzSwizzler<CZuzPersistBase> other;
    if (c.heldElsewhere) other = object;
    object->SetChangeState(c.state);
    {
      const CZuzBusyPin pin(c.pinned ? object : nullptr);
      EXPECT_EQ(CZuzIndirectEntry::CanDrop(pointer), c.dropped) << c.what;
      EXPECT_EQ(pointer.Get() == nullptr, c.dropped) << c.what;
    }
    // The database's index still holds the object.
    EXPECT_FALSE(object->IsBusy()) << c.what;
    object->SetChangeState(kZuzClean);
  }
  // A pin leaves an object that was busy before it busy after it.
  TZuzSwizzler<CZuzTestObject> busy = CZuzTestObject::Make();
  busy->SetBusy(true);
  { const CZuzBusyPin pin(busy.Get()); }
  EXPECT_TRUE(busy->IsBusy());
  busy->SetBusy(false);
  const CZuzBusyPin nothing(nullptr);
}

// A reference dropped back to its ID loads its target again on request.
TEST_F(Persist, ACountedTargetIsLoadedOnRequest) {
  TZuzSwizzler<CZuzTestObject> target = database.AddCommitted(7);
  const int32_t id = target->GetObjectID();
  TZuzSwizzler<CZuzTestObject> owner = database.AddCommitted(8);
  owner->link.Assign(kTestClassID, target.Get());
  ASSERT_TRUE(Commit());
  ASSERT_TRUE(owner->link.Unswizzle());
  target.Clear();
  database.Unload(id);
  ASSERT_EQ(database.Loaded(id), nullptr);

  TZuzSwizzler<CZuzTestObject> counted;
  owner->link.GetCounted(counted);
  ASSERT_NE(counted.Get(), nullptr);
  EXPECT_EQ(counted->GetObjectID(), id);
  EXPECT_EQ(counted->number, 7);
  EXPECT_EQ(counted.Get(), owner->link.GetLoadedObject());
}

TEST_F(Persist, CloneAndCreateLike) {
  TZuzSwizzler<CZuzTestObject> source = database.AddCommitted(8);
  TZuzSwizzler<CZuzPersistBase> clone;
  source->Clone(clone);
  ASSERT_FALSE(clone.IsNull());
  EXPECT_EQ(static_cast<CZuzTestObject*>(clone.Get())->number, 8);
  EXPECT_FALSE(clone->IsStored());
  EXPECT_EQ(clone->GetObjectID(), 0);
  TZuzSwizzler<CZuzPersistBase> like;
  source->CreateLike(like, &database);
  ASSERT_FALSE(like.IsNull());
  EXPECT_TRUE(like->IsStored());
  EXPECT_EQ(like->GetClassID(), kTestClassID);
}

TEST_F(Persist, AChangeOfAnAddedObjectKeepsItAddedOutsideACommit) {
  struct SCase {
    const char* what;
    bool committed;   // the object is stored by a commit before it changes
    bool committing;  // it changes while a commit is under way
    int32_t state;    // its change state after the change
  };
  const SCase cases[] = {
      {"added", false, false, kZuzAdded},
      {"added, in a commit", false, true, kZuzChanged},
      {"committed", true, false, kZuzChanged},
      {"committed, in a commit", true, true, kZuzChanged},
  };
  for (const SCase& c : cases) {
    TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(1);
    database.AddObject(*object, false, nullptr);
    if (c.committed) {
      ASSERT_TRUE(Commit()) << c.what;
    }
    database.SetCommitting(c.committing);
    object->SetDirty(kZuzChanged, nullptr);
    database.SetCommitting(false);
    EXPECT_EQ(object->GetChangeState(), c.state) << c.what;
  }
}

// An object whose changes cannot be recorded.
class CUnrecordable : public CZuzTestObject {
 public:
  void SetDirty(int32_t, CZuzDatabaseBase*) override { ZuzThrowError(kZuzErrLimit); }
};

// Ends a write guard on the object from a destructor, which runs while an
// error unwinds; the guard's own failure is caught there.
struct SGuardInDestructor {
  CZuzPersistBase* object;
  bool* reported;
  ~SGuardInDestructor() {
    try {
      CZuzObjectGuard guard(object);
    } catch (const CZuzException& error) {
      *reported = error.Code() == kZuzErrLimit;
    }
  }
};

TEST_F(Persist, GuardRaisesAFailedChangeUnlessAnErrorUnwinds) {
  const TZuzSwizzler<CUnrecordable> object(new CUnrecordable);
  // Nothing unwinds: the failure is raised, the busy bit cleared first.
  try {
    { CZuzObjectGuard guard(object.Get()); }
    FAIL() << "the guard's end raises";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  EXPECT_FALSE(object->IsBusy());
  // An error unwinds through the guard: that error arrives, not the guard's.
  try {
    CZuzObjectGuard guard(object.Get());
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error&) {}
  EXPECT_FALSE(object->IsBusy());
  // A guard opened and ended within the unwinding still raises.
  bool reported = false;
  try {
    SGuardInDestructor inDestructor{object.Get(), &reported};
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error&) {}
  EXPECT_TRUE(reported);
}

TEST_F(Persist, GuardsMarkBusyAndChanged) {
  TZuzSwizzler<CZuzTestObject> object = database.AddCommitted(1);
  {
    CZuzObjectGuard outer(object.Get());
    EXPECT_TRUE(object->IsBusy());
    { CZuzObjectGuard inner(object.Get()); }
    EXPECT_TRUE(object->IsBusy()) << "nested guards keep the bit";
    EXPECT_EQ(object->GetChangeState(), kZuzChanged);
  }
  EXPECT_FALSE(object->IsBusy());
  ASSERT_TRUE(Commit());
  {
    CZuzObjectGuard reading(object.Get(), 2);
    EXPECT_FALSE(object->IsBusy());
  }
  EXPECT_EQ(object->GetChangeState(), kZuzClean);
  {
    CZuzObjectGuard none(nullptr);
    CZuzBusyScope busy(object.Get());
    EXPECT_TRUE(object->IsBusy());
  }
  EXPECT_FALSE(object->IsBusy());
  EXPECT_EQ(object->GetChangeState(), kZuzClean);
}

TEST_F(Persist, BitThirteenHooksAndAddingThroughTheObject) {
  TZuzSwizzler<CZuzTestObject> object = database.AddCommitted(1);
  ASSERT_TRUE(Commit());
  object->SetFlagBit13(false);
  EXPECT_EQ(object->GetChangeState(), kZuzClean) << "no change, no mark";
  for (const bool on : {true, false}) {
    object->SetFlagBit13(on);
    EXPECT_EQ((object->GetFlags() & kZuzBit13) != 0, on);
    EXPECT_EQ(object->GetChangeState(), kZuzChanged);
    EXPECT_FALSE(object->IsBusy());
    ASSERT_TRUE(Commit());
  }

  EXPECT_EQ(object->GetOwnerWord(), 0u);
  EXPECT_EQ(object->SelectHook(0x40000000), -1);
  TZuzSwizzler<CZuzSet> set(new CZuzSet());
  EXPECT_EQ(set->SelectHook(0x40000000), 0);

  TZuzSwizzler<CZuzTestObject> fresh = CZuzTestObject::Make(3);
  fresh->RemoveFrom(&database);
  EXPECT_FALSE(fresh->IsStored()) << "not stored: nothing to remove";
  fresh->AddTo(database);
  ASSERT_TRUE(fresh->IsStored());
  EXPECT_EQ(fresh->GetDatabase(), &database);
  const uint32_t mark = fresh->GetMark();
  fresh->AddTo(database);
  EXPECT_EQ(fresh->GetMark(), mark) << "stored already";
  fresh->RemoveFrom(nullptr);
  EXPECT_FALSE(fresh->IsStored()) << "removed from its own database";
}

TEST_F(Persist, ReferenceCountFaces) {
  CZuzKeyBase* plain = nullptr;
  {
    TZuzSwizzler<CZuzPersistBase> object(new CZuzPersistATL());
    EXPECT_EQ(CZuzRefCntBase::AddReference(object.Get()), 1);
    EXPECT_EQ(object->AddRef(), 0u);
    EXPECT_EQ(object->GetCount(), 3);
    object->Release();
    CZuzRefCntBase::RemoveReference(object.Get());
    EXPECT_EQ(object->GetCount(), 1);
    void* result = &plain;
    CZuzRefCntATL engineObject;
    EXPECT_EQ(engineObject.QueryInterface(nullptr, &result), kZuzNotImplemented);
    EXPECT_EQ(engineObject.AddRef(), 0u);
    EXPECT_EQ(engineObject.GetCount(), 0);
    EXPECT_EQ(CZuzRefCntBase::AddReference(&engineObject), 0);
    EXPECT_EQ(engineObject.GetCount(), 1);
  }
  // A look-up's holder keeps a held object alive and leaves an object
  // nobody holds as it is.
  auto* unheld = new CZuzTestObject();
  {
    CZuzRelatedPointer related(unheld);
    EXPECT_EQ(unheld->GetCount(), 0);
  }
  TZuzSwizzler<CZuzTestObject> nowHeld(unheld);
  {
    CZuzRelatedPointer related(unheld);
    EXPECT_EQ(unheld->GetCount(), 2);
    nowHeld.Clear();
    EXPECT_EQ(unheld->GetCount(), 1);
    ZuzTakeDestructions();
  }
  EXPECT_EQ(ZuzTakeDestructions().size(), 1u);

  // Assigning a counted pointer its own object keeps it alive.
  TZuzSwizzler<CZuzTestObject> only = CZuzTestObject::Make(4);
  only = only.Get();
  EXPECT_EQ(only->GetCount(), 1);
  only.Set(only.Get());
  EXPECT_EQ(only->number, 4);
}

// A chain of twenty objects, each holding the next: the first five die
// inside the release, the rest through destruct chores before it returns.
TEST_F(Persist, ChainReleaseNestsFiveDeepAndDefersTheRest) {
  TZuzSwizzler<CZuzTestObject> head = CZuzTestObject::Make(0);
  CZuzTestObject* last = head.Get();
  for (int32_t i = 1; i < 20; ++i) {
    last->next = CZuzTestObject::Make(i).Get();
    last = last->next.Get();
  }
  ZuzTakeDestructions();
  head.Clear();
  const std::vector<SZuzDestruction> destroyed = ZuzTakeDestructions();
  ASSERT_EQ(destroyed.size(), 20u);
  std::vector<int32_t> numbers, depths;
  for (const SZuzDestruction& d : destroyed) {
    numbers.push_back(d.number);
    depths.push_back(d.depth);
  }
  EXPECT_EQ(numbers,
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // Outermost release at depth 1; each chore run from there starts at 2.
  EXPECT_EQ(depths, (std::vector<int32_t>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4}));
  EXPECT_EQ(CZuzRefCntBase::GetPendingDestructs(), 0);
  EXPECT_EQ(CZuzRefCntBase::GetReleaseDepth(), 0);
  EXPECT_FALSE(CZuzEnvironment::Get().HasChores());
}

}  // namespace
