// Persistent lists: the stored entry records of every kind, the edge cases
// of adding, removing, moving and re-sorting, ordered and reference lists,
// the dependents of objects, transient lists, damaged list blobs, and a
// worker loading elements while the engine thread changes the list.
#include "ooTestClasses.h"

#include "ooEngineThread.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzBlobValue.h"
#include "ZuzError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The global lock covers only the creation and is released before InitNew runs. The class ID must
// name a class that derives from T, because the cast result is used without a check. The returned
// swizzler is built while the local one still refers to the object, so the object is held
// throughout the handover.
template <typename T>
TZuzSwizzler<T> Make(int32_t classId) {
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    ZuzCreateObject(made, uint32_t(classId), nullptr);
  }
  auto* object = dynamic_cast<T*>(made.Get());
  object->InitNew();
  return TZuzSwizzler<T>(object);
}

void Append(Bytes& bytes, std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); }
// Writes the low byte first whatever the host's byte order. Shifting the value as unsigned keeps
// negative numbers well defined: 30 becomes 1E 00 00 00 and -2 becomes FE FF FF FF.
void AppendLE32(Bytes& bytes, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}
// Copies the double as it lies in memory, so the expected bytes follow the host's byte order,
// unlike those of AppendLE32.
void AppendDouble(Bytes& bytes, double value) {
  uint8_t raw[8];
  std::memcpy(raw, &value, 8);
  bytes.insert(bytes.end(), raw, raw + 8);
}

// The list's messages 20 and 21 with the element they carry.
class CRecorder : public LListener {
 public:
  // Items compare by pointer, so a test tells two elements with equal numbers apart, and the order
  // of the messages counts as well.
  struct SMessage {
    int32_t message;
    CPropertyObject* item;
    bool operator==(const SMessage&) const = default;
  };
  // A list's notice arrives wrapped: 99999 is the outer message, and only then is the parameter
  // read as an SNotification. The inner message and the element, carried as an integer in value2,
  // are what gets recorded. Any other message is left unhandled and its parameter is not touched.
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != 99999) return false;
    const auto* note = static_cast<const SNotification*>(parameter);
    messages.push_back({note->message, reinterpret_cast<CPropertyObject*>(note->value2)});
    return true;
  }
  std::vector<SMessage> messages;
};

// An entry that gives no ooTestThing becomes -1 instead of being skipped, so positions in the
// result stay equal to list indices.
std::vector<int32_t> Numbers(ooList& list) {
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    auto* thing = dynamic_cast<ooTestThing*>(list.GetObjectAt(i));
    numbers.push_back(thing ? thing->number : -1);
  }
  return numbers;
}

class Lists : public ooDatabaseTest {};

// A group entry that records the rows an object adds.
class CRowRecorder : public CPropertyEntry {
 public:
  struct SRow {
    CPropertyObject* object;
    uint32_t id;
    uint32_t kind;
    bool operator==(const SRow&) const = default;
  };
  // Returns no entry, so the caller gets nothing to hang further rows under. The flag in the last
  // parameter is not recorded.
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({object, id, kind});
    return nullptr;
  }
  std::vector<SRow> rows;
};

// One element sits in both lists at the same time. The ordered list shows it as an object and a
// nested list as a list, while the reference list shows the same element as a reference. The
// teardown tells the two bonds apart: emptying the reference list ends a dependency, emptying the
// ordered list clears the parent.
TEST_F(Lists, OrderedAndReferenceListsShowAnItemRowPerElement) {
  TZuzSwizzler<ooOrderedList> ordered = Make<ooOrderedList>(kooOrderedListClassId);
  TZuzSwizzler<ooReferenceList> references = Make<ooReferenceList>(kooReferenceListClassId);
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make(1);
  TZuzSwizzler<ooFlatList> inner = Make<ooFlatList>(kooFlatListClassId);
  ordered->SetListClassId(kListUnsorted);
  ordered->Add(thing.Get(), false);
  ordered->Add(inner.Get(), false);
  references->AddReference(thing.Get());
  CRowRecorder orderedRows, referenceRows;
  ordered->AddPropertyEntry(&orderedRows);
  references->AddPropertyEntry(&referenceRows);
  EXPECT_EQ(orderedRows.rows, (std::vector<CRowRecorder::SRow>{{thing.Get(), 5400, PropertyKind("obj ")},
                                                               {inner.Get(), 5400, PropertyKind("list")}}));
  EXPECT_EQ(referenceRows.rows, (std::vector<CRowRecorder::SRow>{{thing.Get(), 5400, PropertyKind("ref ")}}));
  MString name;
  EXPECT_TRUE(references->GetPropertyName(kooListItemId, name));
  EXPECT_EQ(std::u16string(name.c_str()), u"Item");
  EXPECT_TRUE(references->CanModify(nullptr, kooListItemId));
  EXPECT_FALSE(references->CanModify(nullptr, kooUniqueId));
  EXPECT_EQ(std::u16string(references->GetObjectName().c_str()), u"Reference List");
  EXPECT_EQ(std::u16string(ordered->GetObjectName().c_str()), u"List");
  for (int32_t id : {54, 52, 58, 50, 55}) EXPECT_TRUE(ordered->IsInstanceOf(id)) << id;
  EXPECT_FALSE(ordered->IsInstanceOf(53));
  references->RemoveAll();
  EXPECT_EQ(thing->GetDependentCount(), 0);
  ordered->RemoveAll();
  EXPECT_EQ(thing->GetParent(), nullptr);
  // The transient object lets go of its owned dependents list when purged.
  ooObjectCache cache;
  EXPECT_TRUE(ooObjectCache::PurgeObject(thing.Get()));
  EXPECT_EQ(thing->GetDependentsList(), nullptr);
}

// For each kind, the first half builds a list in memory and commits it, and the second half
// reopens the file and compares the raw entry block byte for byte. A change to entry size, key
// offset, padding or sort order therefore fails here, even if the list could still read its own
// output.
TEST_F(Lists, EveryKindStoresItsEntriesWithIdsAndKeysAtTheirOffsets) {
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 characters
  struct {
    const char* name;
    int32_t kind;
    uint32_t tag;
    // The short key sorts by rank, where 30 has -2, 20 has 1 and 10 has 5, which gives 30, 20, 10.
    // The text key gives 30, 10, 20, because the long name starts with a capital A and the others
    // are "b" and "c".
    std::vector<int32_t> order;  // numbers of the elements in stored order
  } const kinds[] = {
      {"unsorted", kListUnsorted, 0x5AC10000, {30, 10, 20}},
      {"by object ID", kListByObjectID, 0x5AC10000, {30, 10, 20}},
      {"short key", kListShortKey, kTestRankId, {30, 20, 10}},
      {"long key", kListLongKey, kTestNumberId, {10, 20, 30}},
      {"double key", kListDoubleKey, kTestTimeId, {10, 20, 30}},
      {"text key", kListTextKey, kTestNameId, {30, 10, 20}},
  };
  for (const auto& row : kinds) {
    int32_t listId = 0;
    // Object IDs are known only once the elements have joined the database, so they are noted here
    // to build the expected bytes after the elements themselves have been let go.
    std::map<int32_t, int32_t> idOf;  // number -> object ID
    {
      TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
      TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
      list->SetListClassId(row.kind);
      list->SetListTag(row.tag);
      std::vector<TZuzSwizzler<ooTestThing>> things;
      // The numbers go in neither rising nor falling, so a list that failed to sort by number or
      // time would show 30, 10, 20 instead of 10, 20, 30.
      for (int32_t number : {30, 10, 20}) {
        things.push_back(ooTestThing::Make(number));
        ooTestThing& thing = *things.back();
        // The negative rank checks that short keys compare as signed: taken as unsigned, -2 would
        // be 65534 and 30 would land last instead of first.
        thing.rank = int16_t(number == 30 ? -2 : number == 10 ? 5 : 1);
        thing.time.SetTime(0, 0, uint16_t(number / 10), 0, 25.0);
        thing.SetName(number == 30 ? longName : number == 10 ? u"b" : u"c");
        // In no database yet: the entries are loaded ones.
        list->Add(&thing, false);
      }
      ASSERT_EQ(list->GetCount(), 3) << row.name;
      EXPECT_TRUE(list->IsLoadedAt(0)) << row.name;
      for (auto& thing : things) {
        ooObj::InsertIntoDatabase(database.Get(), thing.Get());
        idOf[thing->number] = thing->GetObjectID();
      }
      ooObj::InsertIntoDatabase(database.Get(), list.Get());
      ASSERT_TRUE(ooObj::CommitDatabase(database.Get())) << row.name;
      listId = list->GetObjectID();
      // The list, the elements, the object holder and the cache all let go before the file closes,
      // so that the second half reads entries from the file and not from objects still in memory.
      list.Clear();
      things.clear();
      ooObjectHolder::Clear();
      ooObjectCache cache;
      ooObjectCache::PurgeDatabase(database.Get());
      ASSERT_EQ(CloseFile(database), 0);
    }
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
    auto* list =
        dynamic_cast<ooFlatList*>(ooObj::FindObject(database.Get(), kooFlatListClassId, listId, true));
    ASSERT_NE(list, nullptr) << row.name;
    Bytes expected;
    for (int32_t number : row.order) {
      // An entry starts with the four-byte object ID and two bytes that must be zero in the file,
      // so the part that depends on the kind begins at offset 6.
      AppendLE32(expected, idOf[number]);
      Append(expected, {0, 0});
      const int16_t rank = int16_t(number == 30 ? -2 : number == 10 ? 5 : 1);
      switch (row.kind) {
        case kListShortKey:
          // A short key follows directly at offset 6 and fills the entry to 8 bytes. Rank -2 gives
          // FE FF, rank 5 gives 05 00.
          Append(expected, {uint8_t(rank), uint8_t(uint16_t(rank) >> 8)});
          break;
        case kListLongKey:
          // Two bytes of padding move the long key to offset 8, so the entry takes 12 bytes; the
          // double key below starts at the same offset and makes it 16.
          Append(expected, {0, 0});
          AppendLE32(expected, number);
          break;
        case kListDoubleKey:
          Append(expected, {0, 0});
          // Follows from the SetTime call above with number / 10 as its third argument: 10 gives
          // (1 * 25 + 1) * 10000 + 2500 = 262500, 20 gives 512500 and 30 gives 762500, so the keys
          // rise with the numbers.
          AppendDouble(expected, ((number / 10) * 25 + 1) * 10000.0 + 2500.0);
          break;
        case kListTextKey: {
          // The key field has 32 units and the last one stays zero, so the 40-character name is
          // cut to 31. Shorter names are filled up with zeros. With the ID, the two zero bytes
          // before and the two after, the entry takes 4 + 2 + 64 + 2 = 72 bytes.
          const std::u16string text = number == 30 ? longName.substr(0, 31) : number == 10 ? u"b" : u"c";
          for (size_t i = 0; i < 32; ++i) {
            const char16_t unit = i < text.size() ? text[i] : 0;
            Append(expected, {uint8_t(unit), uint8_t(unit >> 8)});
          }
          Append(expected, {0, 0});
          break;
        }
        default:
          // Lists without a stored key still fill the entry to 8 bytes.
          Append(expected, {0, 0});
      }
    }
    ASSERT_EQ(list->GetLength(), expected.size()) << row.name;
    const uint8_t* block = list->GetEntryPointer(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + expected.size()), expected) << row.name;
    EXPECT_EQ(Numbers(*list), row.order) << row.name;
    ooObjectHolder::Clear();
    CloseFile(database);
  }
}

// Works through one keyed list and two unsorted ones in sequence. Later expectations rest on
// earlier steps: c is renumbered from 1 to 9 in the keyed list, and the unsorted list and the
// order of removal below both see that 9.
TEST_F(Lists, RefusalsOrderMovesAndSettingsFollowTheRules) {
  TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
  CRecorder recorder;
  list->AddListener(&recorder);
  list->SetObjectClassId(kTestThingClassId);
  TZuzSwizzler<ooTestThing> a = ooTestThing::Make(5);
  TZuzSwizzler<ooTestThing> b = ooTestThing::Make(5);
  TZuzSwizzler<ooTestThing> c = ooTestThing::Make(1);
  TZuzSwizzler<ooTestPart> part = Make<ooTestPart>(kTestPartClassId);

  // Refusals send nothing.
  list->Add(part.Get(), false);
  list->Add(nullptr, false);
  list->Add(a.Get(), false);
  list->Add(a.Get(), false);
  EXPECT_EQ(list->GetCount(), 1);
  // Four calls leave one message: the part is not of the element class set above, null is no
  // element, and the second a is already in the list.
  EXPECT_EQ(recorder.messages, (std::vector<CRecorder::SMessage>{{20, a.Get()}}));

  // Equal keys keep their order of insertion.
  list->Remove(a.Get(), false);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetLength(), 0u);
  // The list was emptied first because the kind can be set only while there are no entries.
  list->SetListClassId(kListLongKey);
  list->SetListTag(kTestNumberId);
  for (ooTestThing* thing : {a.Get(), b.Get(), c.Get()}) list->Add(thing, false);
  EXPECT_EQ(list->IndexOf(c.Get()), 0);
  EXPECT_EQ(list->IndexOf(a.Get()), 1);
  EXPECT_EQ(list->IndexOf(b.Get()), 2);

  // The kind stays while entries exist; a changed sort member re-sorts.
  list->SetListClassId(kListUnsorted);
  EXPECT_EQ(list->GetListClassId(), kListLongKey);
  recorder.messages.clear();
  c->number = 9;
  // Assigning the field alone tells the list nothing; the notice with the list's tag makes it
  // re-sort. With 9, c moves from index 0 past both fives to index 2. No element joined or left,
  // so neither 20 nor 21 is sent.
  c->Notify(int32_t(kTestNumberId), 0, 0);
  EXPECT_EQ(list->IndexOf(c.Get()), 2);
  EXPECT_TRUE(recorder.messages.empty());

  // MoveTo only in unsorted lists, within the list, to another index.
  EXPECT_FALSE(list->MoveTo(a.Get(), 2));
  TZuzSwizzler<ooFlatList> plain = Make<ooFlatList>(kooFlatListClassId);
  for (ooTestThing* thing : {a.Get(), b.Get(), c.Get()}) plain->Add(thing, false);
  plain->SetListClassId(kListUnsorted);
  // The entries were added before the kind was set, and a list with entries keeps its kind, so
  // this shows that a new list is unsorted from the start.
  EXPECT_EQ(plain->GetListClassId(), kListUnsorted);
  // With three entries the valid targets are 0 to 2. An index past the end, a negative one, the
  // element's present index and an object outside the list are all turned down.
  EXPECT_FALSE(plain->MoveTo(a.Get(), 3));
  EXPECT_FALSE(plain->MoveTo(a.Get(), -1));
  EXPECT_FALSE(plain->MoveTo(a.Get(), plain->IndexOf(a.Get())));
  EXPECT_FALSE(plain->MoveTo(part.Get(), 0));
  EXPECT_TRUE(plain->MoveTo(c.Get(), 0));
  EXPECT_EQ(Numbers(*plain), (std::vector<int32_t>{9, 5, 5}));
  EXPECT_EQ(plain->GetObjectAt(1), a.Get());
  plain->SetListClassId(kListLongKey);
  EXPECT_EQ(plain->GetListClassId(), kListUnsorted);

  // Replace with an absent old object changes nothing; ReplaceAt beyond the
  // count inserts there.
  TZuzSwizzler<ooTestThing> d = ooTestThing::Make(7);
  plain->Replace(d.Get(), part.Get());
  EXPECT_EQ(plain->GetCount(), 3);
  // Index 4 in a list of three makes it five long: d lands at 4, and the gap at 3 becomes an entry
  // with ID 0 and no object.
  plain->ReplaceAt(d.Get(), 4);
  EXPECT_EQ(plain->GetCount(), 5);
  EXPECT_EQ(plain->GetObjectAt(4), d.Get());
  EXPECT_EQ(plain->GetObjectAt(3), nullptr);
  EXPECT_EQ(plain->GetIDAt(3), 0);

  // InsertAt far beyond the end leaves ID-0 entries that answer null.
  TZuzSwizzler<ooFlatList> sparse = Make<ooFlatList>(kooFlatListClassId);
  sparse->Add(a.Get(), false);
  sparse->Add(b.Get(), false);
  // Two entries stand at 0 and 1, so inserting at 5 fills 2, 3 and 4 with empty entries and brings
  // the count to 6. A negative index, tried below, inserts nothing.
  sparse->InsertAt(c.Get(), 5, false);
  ASSERT_EQ(sparse->GetCount(), 6);
  for (int32_t i = 2; i < 5; ++i) {
    EXPECT_EQ(sparse->GetIDAt(i), 0);
    EXPECT_EQ(sparse->GetObjectAt(i), nullptr);
  }
  EXPECT_EQ(sparse->GetObjectAt(5), c.Get());
  sparse->InsertAt(d.Get(), -1, false);
  EXPECT_EQ(sparse->GetCount(), 6);

  // RemoveAll sends 21 for every element, then reports one change.
  TZuzSwizzler<ooTestThing> owner = ooTestThing::Make();
  // The list needs a parent here, since its change is reported to the parent's changedIds.
  list->SetParent(owner.Get());
  recorder.messages.clear();
  owner->changedIds.clear();
  list->RemoveAll();
  // The elements leave in list order, and c comes last because its number became 9 above.
  EXPECT_EQ(recorder.messages,
            (std::vector<CRecorder::SMessage>{{21, a.Get()}, {21, b.Get()}, {21, c.Get()}}));
  EXPECT_EQ(owner->changedIds, (std::vector<uint32_t>{21}));
  EXPECT_EQ(list->GetCount(), 0);
  // The recorder was declared after the list and is destroyed before it, so it must be taken off
  // while both exist.
  list->RemoveListener(&recorder);
}

TEST_F(Lists, OrderedListsOwnTheirElementsAndReferenceListsAreDependents) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooTestThing> root = ooTestThing::Make();
  ooObj::InsertIntoDatabase(database.Get(), root.Get());
  TZuzSwizzler<ooOrderedList> ordered = Make<ooOrderedList>(kooOrderedListClassId);
  ordered->SetParent(root.Get());
  ooObj::InsertIntoDatabase(database.Get(), ordered.Get());
  TZuzSwizzler<ooTestThing> element = ooTestThing::Make(1);
  ordered->Add(element.Get(), true);
  EXPECT_EQ(element->GetParent(), ordered.Get());
  // The element was never inserted by itself: adding it to a list that is in a database brought it
  // in.
  EXPECT_EQ(element->GetDatabase(), database.Get());
  EXPECT_TRUE(ordered->Remove(element.Get(), false));
  EXPECT_EQ(element->GetParent(), nullptr);

  // CreateChild: the class must be registered, derive from the element
  // class, and the parent must agree.
  ordered->SetObjectClassId(kTestThingClassId);
  // The exception is caught by hand so that its code can be checked too; the failure line above
  // the catch reports a call that returns normally.
  try {
    ordered->CreateChild(123456);
    ADD_FAILURE() << "an unregistered class was created";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNoMetaClass);
  }
  // A registered class that does not derive from the element class gives null, while an
  // unregistered one throws.
  EXPECT_EQ(ordered->CreateChild(kTestPartClassId), nullptr);
  ooObj* child = ordered->CreateChild(kTestSubClassId);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent(), ordered.Get());
  EXPECT_NE(child->GetObjectID(), 0);
  MString name;
  EXPECT_TRUE(ordered->GetPropertyName(kooListItemId, name));
  EXPECT_EQ(std::u16string(name.c_str()), u"Item");
  EXPECT_TRUE(ordered->CanModify(nullptr, kooListItemId));

  // Three reference lists refer to one object: each is once among its
  // dependents, and removing the object makes all three drop it.
  TZuzSwizzler<ooTestThing> target = ooTestThing::Make(2);
  ooObj::InsertIntoDatabase(database.Get(), target.Get());
  std::vector<TZuzSwizzler<ooReferenceList>> lists;
  for (int i = 0; i < 3; ++i) {
    lists.push_back(Make<ooReferenceList>(kooReferenceListClassId));
    ooObj::InsertIntoDatabase(database.Get(), lists.back().Get());
    lists.back()->AddReference(target.Get());
  }
  ASSERT_EQ(target->GetDependentCount(), 3);
  for (auto& list : lists) {
    EXPECT_EQ(target->GetDependentsList()->IndexOf(list.Get()) >= 0, true);
    EXPECT_EQ(list->GetCount(), 1);
  }
  EXPECT_TRUE(target->HasDependentOfClass(kooReferenceListClassId));
  EXPECT_FALSE(target->HasDependentOfClass(kTestPartClassId));
  // The removal reaches the lists through the target's dependents, so each drops its entry without
  // being told by the test, and the target's own count returns to zero.
  ooObj::RemoveFromDatabase(database.Get(), target.Get());
  for (auto& list : lists) EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(target->GetDependentCount(), 0);
  ooObjectHolder::Clear();
  CloseFile(database);
}

TEST_F(Lists, DependentsAreListedPerReferenceAndStoredWithTheirObject) {
  int32_t targetId = 0, dependentId = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    TZuzSwizzler<ooTestThing> target = ooTestThing::Make(1);
    TZuzSwizzler<ooTestThing> dependent = ooTestThing::Make(2);
    EXPECT_FALSE(target->HasDependents());
    EXPECT_EQ(target->GetDependentsList(), nullptr);
    // Made before the object joins a database: stored with it.
    target->AddDependent(dependent.Get());
    // The dependent joins first and so already has its ID when the target brings in the list that
    // refers to it.
    ooObj::InsertIntoDatabase(database.Get(), dependent.Get());
    ooObj::InsertIntoDatabase(database.Get(), target.Get());
    ASSERT_NE(target->GetDependentsList(), nullptr);
    EXPECT_EQ(target->GetDependentsList()->GetParent(), target.Get());
    EXPECT_NE(target->GetDependentsList()->GetObjectID(), 0);
    // Being not unique is what lets one dependent stand in the list twice, which the second half
    // relies on.
    EXPECT_FALSE(target->GetDependentsList()->IsUnique());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    targetId = target->GetObjectID();
    dependentId = dependent->GetObjectID();
    target.Clear();
    dependent.Clear();
    ooObjectHolder::Clear();
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(database.Get());
    ASSERT_EQ(CloseFile(database), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
  TZuzSwizzler<ooTestThing> target(
      dynamic_cast<ooTestThing*>(ooObj::FindObject(database.Get(), kTestThingClassId, targetId, true)));
  ASSERT_TRUE(target);
  ASSERT_EQ(target->GetDependentCount(), 1);
  auto* dependent = dynamic_cast<ooTestThing*>(target->GetDependentsList()->GetObjectAt(0));
  ASSERT_NE(dependent, nullptr);
  EXPECT_EQ(dependent->GetObjectID(), dependentId);

  // Referred to twice by one object: listed twice, told twice.
  target->AddDependent(dependent);
  // One entry came from the file and one was added just now. Notices go out per entry, so a single
  // change counts as two, and the removal below names the target twice.
  EXPECT_EQ(target->GetDependentCount(), 2);
  target->MakeDirty(kTestNumberId);
  EXPECT_EQ(dependent->linkedChanges, 2);
  ooObj::RemoveFromDatabase(database.Get(), target.Get());
  EXPECT_EQ(dependent->removedDependencies, (std::vector<ooObj*>{target.Get(), target.Get()}));
  EXPECT_EQ(target->GetDependentCount(), 0);
  target.Clear();
  ooObjectHolder::Clear();
  CloseFile(database);
}

TEST_F(Lists, TransientListsHoldTheirElementsAndRemovedListsOnlyEmptyThemselves) {
  // The number of parts alive beforehand is the baseline, so parts living outside this test do not
  // disturb the counts.
  const int32_t alive = ooTestPart::sAlive;
  {
    TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
    list->SetListClassId(kListUnsorted);
    for (int i = 0; i < 3; ++i) {
      // Each local reference ends with its round, so from then on the list must keep the part
      // alive.
      TZuzSwizzler<ooTestPart> part = Make<ooTestPart>(kTestPartClassId);
      list->Add(part.Get(), false);
    }
    EXPECT_EQ(ooTestPart::sAlive, alive + 3);
    // Elements in no database could not be loaded again, so unloading must leave them in place.
    list->UnloadAll(true);
    EXPECT_EQ(ooTestPart::sAlive, alive + 3);
    EXPECT_TRUE(list->IsLoadedAt(2));
    EXPECT_NE(list->GetObjectAt(1), nullptr);
    ooObjectHolder::Clear();
  }
  EXPECT_EQ(ooTestPart::sAlive, alive);

  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
  TZuzSwizzler<ooTestThing> element = ooTestThing::Make(1);
  TZuzSwizzler<ooTestThing> watcher = ooTestThing::Make(2);
  ooObj::InsertIntoDatabase(database.Get(), element.Get());
  ooObj::InsertIntoDatabase(database.Get(), list.Get());
  ooObj::InsertIntoDatabase(database.Get(), watcher.Get());
  list->Add(element.Get(), false);
  list->AddDependent(watcher.Get());
  CRecorder recorder;
  list->AddListener(&recorder);
  // Removing the list sends 21 for its element, but neither a removing message nor a notice to its
  // own dependent, unlike the removal of a plain object in the test above.
  ooObj::RemoveFromDatabase(database.Get(), list.Get());
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_TRUE(watcher->removedDependencies.empty());
  for (const auto& message : recorder.messages) EXPECT_NE(message.message, kooMessageRemoving);
  EXPECT_EQ(recorder.messages, (std::vector<CRecorder::SMessage>{{21, element.Get()}}));
  list->RemoveListener(&recorder);
  ooObjectHolder::Clear();
  CloseFile(database);
}

// Raw bytes are committed as a list's blob and read back after reopening. Bad content may yield
// entries without objects, but the list must still count, walk, add and empty itself.
TEST_F(Lists, DamagedListBlobsLoadAndWalkWithoutHarm) {
  struct {
    const char* name;
    int32_t kind;
    uint32_t tag;
    Bytes bytes;
  } const cases[] = {
      {"length no multiple of the entry", kListLongKey, kTestNumberId, Bytes(17, 0x41)},
      {"IDs that name nothing", kListByObjectID, 0x5AC10000,
       Bytes{0x39, 0x30, 0, 0, 1, 7, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 1, 1, 1}},
      {"text keys without their zero", kListTextKey, kTestNameId, Bytes(72 * 2 + 5, 0x61)},
  };
  for (const auto& row : cases) {
    int32_t listId = 0;
    {
      TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
      TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
      list->SetListClassId(row.kind);
      list->SetListTag(row.tag);
      uint8_t* block = CZuzBlobValue::AllocateBytes(uint32_t(row.bytes.size()));
      std::memcpy(block, row.bytes.data(), row.bytes.size());
      // Calling SetData by its base class name stores the bytes directly as blob content, without
      // building entries from elements.
      list->ooBlob::SetData(block, uint32_t(row.bytes.size()));
      ooObj::InsertIntoDatabase(database.Get(), list.Get());
      ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
      listId = list->GetObjectID();
      list.Clear();
      ooObjectHolder::Clear();
      CloseFile(database);
    }
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
    TZuzSwizzler<ooFlatList> list(
        dynamic_cast<ooFlatList*>(ooObj::FindObject(database.Get(), kooFlatListClassId, listId, true)));
    ASSERT_TRUE(list) << row.name;
    const int32_t count = list->GetCount();
    // The division drops an incomplete tail: 17 bytes at 12 per entry give 1, 16 at 8 give 2, and
    // 149 at 72 give 2.
    EXPECT_EQ(count, int32_t(row.bytes.size()) / list->GetEntrySize()) << row.name;
    // Runs from one before the first entry to one past the last. The IDs may be anything, so
    // GetIDAt only has to return.
    for (int32_t i = -1; i <= count; ++i) {
      EXPECT_EQ(list->GetObjectAt(i), nullptr) << row.name << " " << i;
      list->GetIDAt(i);
    }
    TZuzSwizzler<ooTestThing> thing = ooTestThing::Make(3);
    thing->SetName(u"zzz");
    ooObj::InsertIntoDatabase(database.Get(), thing.Get());
    // The new element meets stored keys that came from no real object; wherever it is placed, it
    // must be found again afterwards.
    list->Add(thing.Get(), false);
    EXPECT_GE(list->IndexOf(thing.Get()), 0) << row.name;
    EXPECT_EQ(list->IndexOfID(-5), -1);
    list->RemoveAll();
    EXPECT_EQ(list->GetCount(), 0);
    list.Clear();
    ooObjectHolder::Clear();
    CloseFile(database);
  }
}

// The commit gives each element a stored copy, so that unloading forces the worker to load it
// again while entries come and go.
TEST_F(Lists, AWorkerLoadsElementsWhileTheEngineThreadChangesTheList) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooFlatList> list = Make<ooFlatList>(kooFlatListClassId);
  ooObj::InsertIntoDatabase(database.Get(), list.Get());
  std::vector<TZuzSwizzler<ooTestThing>> things;
  for (int32_t i = 0; i < 30; ++i) {
    things.push_back(ooTestThing::Make(i));
    ooObj::InsertIntoDatabase(database.Get(), things.back().Get());
    list->Add(things.back().Get(), false);
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  list->UnloadAll(true);

  std::atomic<bool> done{false};
  std::atomic<int32_t> loaded{0};
  std::thread worker([&] {
    for (int32_t round = 0; round < 300; ++round) {
      // The lock is held over both the count and the access, so the index stays below the count
      // that was read. The check for a count above zero also guards the remainder against a zero
      // divisor.
      StGlobalLock lock;
      const int32_t count = list->GetCount();
      if (count > 0 && list->GetObjectAt(round % count)) ++loaded;
    }
    done = true;
  });
  // The first element stays, so that every round of the worker finds an
  // element however the two threads interleave.
  for (int32_t step = 0; !done.load() || step < 29; ++step) {
    ooTestThing* thing = things[size_t(1 + step % 29)].Get();
    // Each visit toggles the element: the first pass takes them out, the next puts them back, so
    // the list keeps shrinking and growing.
    if (list->Contains(thing))
      list->Remove(thing, false);
    else
      list->Add(thing, false);
    if (step % 7 == 0) list->UnloadAll(true);
  }
  // The worker uses the list and the counters by reference, so it must end before they are read
  // for the last time or cleared.
  worker.join();
  EXPECT_EQ(loaded.load(), 300);
  ooObjectHolder::Clear();
  list.Clear();
  things.clear();
  CloseFile(database);
}

}  // namespace
