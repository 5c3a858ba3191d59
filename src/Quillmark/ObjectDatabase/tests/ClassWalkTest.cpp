// Class searches and walks, the one-shot search, classes in the catalogue
// (adding, removing, registering stored indexes), the metaclass table's
// cache and class IDs, and index evolution, over the class tree
// TreeA(TreeB(TreeC), TreeD).
#include "ZuzClass.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzIndexRecords.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzTestRecords.h"
#include "ZuzTreeClasses.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<uint32_t>;
using Ints = std::vector<int32_t>;

CZuzTagList OneTag(uint32_t tag) {
  CZuzTagList list;
  list.AddTag(tag);
  return list;
}

// What a class-search callback saw; it answers 1 at `stopAt`.
struct SVisits {
  Ids classes;
  uint32_t stopAt = 0;
};

int32_t Record(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto& visits = *reinterpret_cast<SVisits*>(context);
  const uint32_t classID = uint32_t(static_cast<CZuzClass*>(node)->GetRecord(n).id);
  visits.classes.push_back(classID);
  return classID == visits.stopAt ? 1 : 0;
}

class ClassWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterTreeClasses();
    database = new CZuzCatalogueDatabase();
    // TreeB (with TreeC) is TreeA's first subclass, TreeD its second.
    CZuzClass::AddClass(database.Get(), database->FindMetaClass(kTreeC));
    CZuzClass::AddClass(database.Get(), database->FindMetaClass(kTreeD));
    // D's objects come first in the shared "Number" index.
    Add(kTreeD, 5);
    Add(kTreeD, 7);
    Add(kTreeA, 1);
    Add(kTreeB, 5);
    Add(kTreeC, 7);
    Add(kTreeC, 8);
  }
  void TearDown() override {
    held.clear();
    database.Clear();
  }
  int32_t Add(uint32_t classID, int32_t number, int32_t flag = 0) {
    held.push_back(ZuzAddTreeObject(database.Get(), classID, number, flag));
    return held.back()->GetObjectID();
  }
  int32_t IDOf(uint32_t classID, int32_t number) {
    for (auto& object : held)
      if (object->GetClassID() == classID && object->number == number) return object->GetObjectID();
    return 0;
  }
  Ids Search(uint32_t classID, bool deep, bool forward, uint32_t stopAt = 0, int32_t* answer = nullptr) {
    SVisits visits;
    visits.stopAt = stopAt;
    CZuzCursor scan(database.Get(), classID, deep, nullptr, 0);
    scan.visit.callback = Record;
    scan.visit.context = reinterpret_cast<intptr_t>(&visits);
    scan.visit.forward = forward ? 1 : 0;
    const int32_t result = CZuzClass::ScanClasses(scan);
    if (answer) *answer = result;
    return visits.classes;
  }
  EZuzClassEntry& RecordOf(uint32_t classID) {
    int32_t n = -1;
    CZuzClass* node = database->Record(classID, n);
    EXPECT_NE(node, nullptr) << classID;
    return node->GetRecord(n);
  }
  // The one-shot search; the found object's number, or -1.
  int32_t FindFirst(uint32_t classID, bool deep, CZuzKeyBase* key) {
    CZuzCursor scan(database.Get(), classID, deep, key, 0);
    TZuzSwizzler<CZuzPersistBase> found;
    const bool answer = CZuzClass::FindFirstMatch(found, scan);
    EXPECT_EQ(answer, !found.IsNull());
    return found ? static_cast<CZuzTestObject*>(found.Get())->number : -1;
  }
  // The numbers of the objects slot k of the class's record holds.
  Ints SlotNumbers(uint32_t classID, int32_t k) {
    Ints numbers;
    for (const int32_t id : database->SlotIDs(classID, k))
      for (auto& object : held)
        if (object->GetObjectID() == id) numbers.push_back(object->number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
  std::vector<TZuzSwizzler<CZuzTestObject>> held;
};

// ---- class searches and walks -------------------------------------------------------------------------

TEST_F(ClassWalks, ClassSearchesVisitInDepthFirstOrder) {
  struct SCase {
    uint32_t classID;
    bool deep;
    bool forward;
    uint32_t stopAt;
    Ids visited;
    int32_t answer;
  };
  const SCase cases[] = {
      {kTreeA, true, true, 0, {kTreeA, kTreeB, kTreeC, kTreeD}, 0},
      {kTreeA, true, false, 0, {kTreeD, kTreeC, kTreeB, kTreeA}, 0},
      {kTreeA, true, true, kTreeC, {kTreeA, kTreeB, kTreeC}, 1},
      {kTreeA, true, false, kTreeB, {kTreeD, kTreeC, kTreeB}, 1},
      {kTreeB, true, true, 0, {kTreeB, kTreeC}, 0},
      {kTreeA, false, true, 0, {kTreeA}, 0},  // once, though it answered 0
      {kTestClassID, true, true, 0, {}, 0},   // a class without a record
      {0x12345, false, true, 0, {}, 0},
  };
  for (const SCase& c : cases) {
    int32_t answer = -1;
    EXPECT_EQ(Search(c.classID, c.deep, c.forward, c.stopAt, &answer), c.visited)
        << c.classID << " " << c.deep << " " << c.forward;
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(ClassWalks, ClassWalkStepsGoOnWithSiblingsAndParents) {
  struct SCase {
    Ids walk;
    bool forward;
    uint32_t next;  // 0: the walk ends
  };
  const SCase cases[] = {
      {{kTreeA}, true, kTreeB},
      {{kTreeA, kTreeB}, true, kTreeC},
      {{kTreeA, kTreeB, kTreeC}, true, kTreeD},  // climbs to the parent's next sibling
      {{kTreeA, kTreeD}, true, 0},               // at the top
      {{kTreeA, kTreeD}, false, kTreeC},         // backwards the last class below the sibling
      {{kTreeA, kTreeB, kTreeC}, false, kTreeB},
      {{kTreeA, kTreeB}, false, kTreeA},
      {{kTreeA}, false, 0},
  };
  for (const SCase& c : cases) {
    CZuzClassWalk walk;
    walk.Start(c.walk.front());
    for (size_t i = 1; i < c.walk.size(); ++i) walk.Push(c.walk[i]);
    SVisits visits;
    visits.stopAt = c.next;
    const int32_t answer =
        CZuzClass::NextClass(database.Get(), walk, c.forward, 0, Record, reinterpret_cast<intptr_t>(&visits));
    EXPECT_EQ(answer, c.next ? 1 : 0) << c.walk.back() << " " << c.forward;
    if (c.next) {
      ASSERT_FALSE(visits.classes.empty());
      EXPECT_EQ(visits.classes.front(), c.next) << c.walk.back() << " " << c.forward;
      EXPECT_EQ(walk.Top(), c.next);
    }
  }
}

TEST_F(ClassWalks, FirstObjectOfASlotSearchesSubclassesInListOrder) {
  // Slot 0 (the object-ID index) of TreeB is empty of D's objects, and
  // TreeB's first subclass TreeC answers.
  auto accept = [](TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* node, int32_t n, int32_t,
                   intptr_t) -> int32_t {
    node->GetEntryObject(out, n);
    return out ? 7 : 0;
  };
  const Ids removed = {};
  TZuzSwizzler<CZuzPersistBase> out;
  // An empty slot-0 tree: take TreeB's own object out first.
  for (auto& object : held)
    if (object->GetClassID() == kTreeB) database->RemoveObject(*object, false);
  EXPECT_EQ(CZuzClass::FindFirstObject(out, nullptr, database.Get(), kTreeB, 0, true, accept, 0), 7);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetClassID(), kTreeC);
  EXPECT_EQ(CZuzClass::FindFirstObject(out, nullptr, database.Get(), kTreeB, 0, false, accept, 0), 0);
  EXPECT_TRUE(out.IsNull());
  // A slot the record does not have: the subclasses are still searched.
  EXPECT_EQ(CZuzClass::FindFirstObject(out, nullptr, database.Get(), kTreeB, 5, true, accept, 0), 0);
}

// ---- the one-shot search ---------------------------------------------------------------------------------

TEST_F(ClassWalks, FindFirstMatchByKeyAndByIDWithoutSiblings) {
  struct SCase {
    uint32_t classID;
    bool deep;
    int32_t number;  // key on "Number"
    int32_t found;   // -1: nothing
  };
  // D's objects stand first in TreeA's shared tree; a search of another
  // class never delivers them.
  const SCase byNumber[] = {
      {kTreeB, false, 5, 5},  {kTreeB, false, 7, -1}, {kTreeB, true, 7, 7},
      {kTreeC, false, 5, -1}, {kTreeD, false, 5, 5},  {kTreeA, false, 5, -1},
      {kTreeA, true, 8, 8},   {kTreeA, false, 1, 1},  {kTreeB, true, 1, -1},
  };
  for (const SCase& c : byNumber) {
    TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, c.number));
    const int32_t found = FindFirst(c.classID, c.deep, key.Get());
    EXPECT_EQ(found, c.found) << c.classID << " " << c.deep << " " << c.number;
    if (found >= 0) {
      // And the class of the object is the class or a subclass.
      CZuzCursor scan(database.Get(), c.classID, c.deep, key.Get(), 0);
      TZuzSwizzler<CZuzPersistBase> object;
      CZuzClass::FindFirstMatch(object, scan);
      const CZuzMetaClassBase* meta = database->FindMetaClass(object->GetClassID());
      EXPECT_TRUE(c.deep ? meta->IsKindOf(c.classID) : object->GetClassID() == c.classID);
    }
  }
  // By ID: in the class, or deeply in a subclass.
  const struct {
    uint32_t classID;
    bool deep;
    uint32_t ofClass;
    int32_t number;
    int32_t found;
  } byID[] = {
      {kTreeB, false, kTreeB, 5, 5}, {kTreeA, true, kTreeC, 8, 8},  {kTreeA, false, kTreeC, 8, -1},
      {kTreeB, true, kTreeD, 7, -1}, {kTreeD, false, kTreeD, 7, 7},
  };
  for (const auto& c : byID) {
    TZuzSwizzler<CZuzIDKey> key(new CZuzIDKey(IDOf(c.ofClass, c.number)));
    EXPECT_EQ(FindFirst(c.classID, c.deep, key.Get()), c.found) << c.classID << " " << c.ofClass;
  }
  // Without a key the first object of slot 0.
  EXPECT_EQ(FindFirst(kTreeD, false, nullptr), 5);
  // The database's find goes the same way.
  TZuzSwizzler<CZuzPersistBase> object;
  ZuzFindObject(object, database.Get(), kTreeC, IDOf(kTreeC, 8), false);
  ASSERT_TRUE(object);
  EXPECT_EQ(static_cast<CZuzTestObject*>(object.Get())->number, 8);
  ZuzFindObject(object, database.Get(), kTreeB, IDOf(kTreeC, 8), false);
  EXPECT_TRUE(object.IsNull());
}

// Every object a one-shot search meets, through a callback that never stops
// it: each as class * 100 + number.
int32_t Meet(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  TZuzSwizzler<CZuzPersistBase> object;
  static_cast<CZuzCollection*>(node)->GetEntryObject(object, n);
  const auto* met = static_cast<CZuzTestObject*>(object.Get());
  reinterpret_cast<Ints*>(context)->push_back(int32_t(met->GetClassID()) * 100 + met->number);
  return 0;
}

TEST_F(ClassWalks, OneShotSearchesMeetEveryObjectOnce) {
  Add(kTreeC, 9, 1);
  struct SCase {
    uint32_t classID;
    bool deep;
    uint32_t tag;  // "Number" has a shared index, "Flag" none
    int32_t value;
    Ints met;
  };
  const int32_t b = kTreeB * 100, c = kTreeC * 100, d = kTreeD * 100;
  const SCase cases[] = {
      {kTreeA, true, kTestNumberTag, 5, {b + 5, d + 5}},  // the owner's tree walked whole
      {kTreeA, true, kTestNumberTag, 7, {c + 7, d + 7}},
      {kTreeB, true, kTestNumberTag, 7, {c + 7}},  // the owner's tree narrowed to B and below
      {kTreeB, false, kTestNumberTag, 5, {b + 5}},
      {kTreeA, true, kTestFlagTag, 1, {c + 9}},  // no serving tree: each class's own
      {kTreeA, true, kTestFlagTag, 0, {kTreeA * 100 + 1, b + 5, c + 7, c + 8, d + 5, d + 7}},
  };
  for (const SCase& k : cases) {
    TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(k.tag, k.value));
    CZuzCursor scan(database.Get(), k.classID, k.deep, key.Get(), 0);
    Ints met;
    scan.visit.callback = Meet;
    scan.visit.context = reinterpret_cast<intptr_t>(&met);
    TZuzSwizzler<CZuzPersistBase> found;
    // The same scan searches twice alike.
    for (int32_t round = 0; round < 2; ++round) {
      met.clear();
      EXPECT_FALSE(CZuzClass::FindFirstMatch(found, scan));
      std::sort(met.begin(), met.end());
      EXPECT_EQ(met, k.met) << k.classID << " " << k.deep << " " << k.tag << " " << k.value << " " << round;
    }
  }
}

TEST_F(ClassWalks, AClassListedTwiceIsSearchedOnce) {
  // TreeE (84) below TreeB, and listed below TreeD too: a deep search
  // reaches it twice.
  constexpr uint32_t kTreeE = 84;
  if (!CZuzMetaClassBase::IsRegistered(kTreeE)) {
    static CZuzRecordMember* table = nullptr;
    static CZuzMetaClassHolder holder;
    holder.Set(new CZuzMetaClassATL(kTreeE, kTreeB, "TreeE", &table, ZuzMakeTreeObject<kTreeE>, nullptr,
                                    nullptr, false));
    ZuzBuildTestTable(kTreeE);
    holder.Get()->AddIndex(new CZuzOrder(kTestLongIndexClassID, kTreeA, OneTag(kTestNumberTag)));
  }
  Add(kTreeE, 4, 1);
  int32_t n = -1;
  database->Record(kTreeD, n)->AddSubclass(n, kTreeE);
  ASSERT_EQ(Search(kTreeA, true, true), (Ids{kTreeA, kTreeB, kTreeC, kTreeE, kTreeD, kTreeE}));
  struct SCase {
    uint32_t tag;
    int32_t value;
  };
  // Through its own object-ID index, and through TreeA's shared tree.
  for (const SCase& k : {SCase{kTestFlagTag, 1}, SCase{kTestNumberTag, 4}}) {
    TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(k.tag, k.value));
    CZuzCursor scan(database.Get(), kTreeA, true, key.Get(), 0);
    Ints met;
    scan.visit.callback = Meet;
    scan.visit.context = reinterpret_cast<intptr_t>(&met);
    TZuzSwizzler<CZuzPersistBase> found;
    CZuzClass::FindFirstMatch(found, scan);
    EXPECT_EQ(met, Ints{int32_t(kTreeE) * 100 + 4}) << k.tag;
  }
}

TEST_F(ClassWalks, ADeepSearchWithAContextButNoCallbackGoesOn) {
  TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, 5));
  int32_t unused = 0;
  for (const bool deep : {false, true}) {
    CZuzCursor scan(database.Get(), deep ? kTreeA : kTreeB, deep, key.Get(), 0);
    scan.visit.context = reinterpret_cast<intptr_t>(&unused);
    TZuzSwizzler<CZuzPersistBase> found;
    EXPECT_EQ(CZuzClass::FindFirstMatch(found, scan), !deep) << deep;
    EXPECT_EQ(found.IsNull(), deep) << deep;
    // The object met stays in the scan.
    ASSERT_TRUE(scan.found) << deep;
    EXPECT_EQ(static_cast<CZuzTestObject*>(scan.found.Get())->number, 5);
  }
}

// ---- classes in the catalogue -----------------------------------------------------------------------

TEST_F(ClassWalks, AddingAClassWhoseParentHasNoRecord) {
  TZuzSwizzler<CZuzCatalogueDatabase> fresh(new CZuzCatalogueDatabase());
  CZuzMetaClassBase* meta = fresh->FindMetaClass(kTreeC);
  ASSERT_TRUE(CZuzClass::AddClass(fresh.Get(), meta));
  EXPECT_FALSE(CZuzClass::AddClass(fresh.Get(), meta)) << "it has its record";
  int32_t n = -1;
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC}) {
    CZuzClass* node = fresh->Record(classID, n);
    ASSERT_NE(node, nullptr) << classID;
    EXPECT_EQ(node->GetRecord(n).subclassCount, classID == kTreeC ? 0 : 1) << classID;
  }
  Ids subclasses;
  CZuzClass::GetSubclasses(fresh.Get(), kTreeB, subclasses);
  EXPECT_EQ(subclasses, Ids{kTreeC});
  // The inherited index names its owner; every slot counts on demand.
  EZuzClassEntry& record = fresh->Record(kTreeC, n)->GetRecord(n);
  EXPECT_EQ(record.indexCount, 2);
  EXPECT_EQ(record.indices[1].ownerID, int32_t(kTreeA));
  EXPECT_EQ(record.indices[1].useCount, -1);
  EXPECT_EQ(record.indices[1].rebuild, 0);
}

TEST_F(ClassWalks, RemovingAClassRemovesItsObjectsAndSubclasses) {
  const int32_t classes = database->GetClassCount();
  EXPECT_TRUE(database->RemoveClass(kTreeB));
  EXPECT_EQ(database->CountObjects(kTreeA, true), 3);
  EXPECT_EQ(CZuzClass::GetObjectCount(database.Get(), kTreeB, false), -1);
  EXPECT_EQ(CZuzClass::GetObjectCount(database.Get(), kTreeC, false), -1);
  EXPECT_EQ(database->GetClassCount(), classes - 2);
  Ids subclasses;
  CZuzClass::GetSubclasses(database.Get(), kTreeA, subclasses);
  EXPECT_EQ(subclasses, Ids{kTreeD});
  EXPECT_EQ(RecordOf(kTreeA).subclassCount, 1);
  EXPECT_FALSE(database->HasMetaClass(kTreeB));
  EXPECT_FALSE(database->HasMetaClass(kTreeC));
  // The shared tree lost their objects too.
  EXPECT_EQ(SlotNumbers(kTreeA, 1), (Ints{1, 5, 7}));
  for (auto& object : held) {
    if (object->GetClassID() == kTreeB || object->GetClassID() == kTreeC) {
      EXPECT_FALSE(object->IsStored());
    }
  }
  EXPECT_FALSE(database->RemoveClass(kTreeB));
  EXPECT_EQ(Search(kTreeA, true, true), (Ids{kTreeA, kTreeD}));
  // The process-wide description stays.
  EXPECT_NE(CZuzMetaClassBase::FindByID(kTreeB), nullptr);
}

TEST_F(ClassWalks, PrototypesOnlyForClassesTheDatabaseDefines) {
  EXPECT_FALSE(CZuzClass::IsDatabaseDefined(kTreeA));
  EXPECT_TRUE(CZuzClass::IsDatabaseDefined(0xC5000003));
  EXPECT_TRUE(CZuzClass::IsDatabaseDefined(0xC7000003));
  EXPECT_FALSE(CZuzClass::IsDatabaseDefined(0xC5008000));
  TZuzSwizzler<CZuzPersistBase> out(held.front().Get());
  CZuzClass::FindPrototypeByID(out, database.Get(), kTreeA);
  EXPECT_TRUE(out.IsNull());
  // A class the database defines, but whose description is not stored.
  auto* defined = new CZuzMetaClassATL(*database->FindMetaClass(kTreeA));
  defined->SetID(0xC5000001);
  database->GetClassTable().Add(defined);
  out = held.front().Get();
  CZuzClass::FindPrototypeByID(out, database.Get(), 0xC5000001);
  EXPECT_TRUE(out.IsNull());
  // By name: nothing stored answers null, as does no name.
  for (const char* name : {"TreeA", "", static_cast<const char*>(nullptr)}) {
    out = held.front().Get();
    CZuzClass::FindPrototypeByName(out, database.Get(), name);
    EXPECT_TRUE(out.IsNull()) << (name ? name : "null");
  }
}

TEST_F(ClassWalks, RegisterIndexesRestoresDefinitionsFromTheSlots) {
  // A database-only index on "Flag" for TreeA and its subclasses.
  ASSERT_NE(database->AddIndexDefinition(
                kTreeA, new CZuzOrder(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag)), true),
            nullptr);
  EXPECT_EQ(RecordOf(kTreeC).indexCount, 3);
  ASSERT_TRUE(database->Commit());
  // The database is opened again by a program that knows nothing of it.
  CZuzNodeRef& ref = database->GetCatalogueRoot();
  if (CZuzCollection* root = ref.GetRoot()) root->SetParent(nullptr);
  ref.root.Clear();
  database->DiscardClassTable();
  const CZuzOrder wanted(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag));
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC, kTreeD})
    ASSERT_EQ(database->FindMetaClass(classID)->FindServing(wanted), nullptr);
  database->RegisterStoredIndexes();
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC, kTreeD}) {
    const CZuzOrder* definition = database->FindMetaClass(classID)->FindServing(wanted);
    ASSERT_NE(definition, nullptr) << classID;
    EXPECT_EQ(definition->GetClassID(), kTreeA) << classID;
  }
  // Three more classes use TreeA's index.
  EXPECT_EQ(database->FindMetaClass(kTreeA)->FindServing(wanted)->GetUseCount(), 4);
  // The process-wide descriptions are untouched.
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kTreeA)->FindServing(wanted), nullptr);
  // And the restored definitions serve: an update changes nothing.
  EXPECT_FALSE(database->UpdateIndexes(kTreeA, true));
}

// ---- the metaclass table ------------------------------------------------------------------------------

TEST_F(ClassWalks, MetaClassCacheHitsAndEviction) {
  TZuzSwizzler<CZuzMetaClassTable> table(new CZuzMetaClassTable());
  const Ids classes = {kTestClassID, kTestChildClassID, kTestBaseClassID, kTestDerivedClassID, kTreeA, kTreeB,
                       kTreeC};
  for (const uint32_t classID : classes)
    table->Add(new CZuzMetaClassATL(*CZuzMetaClassBase::FindByID(classID)));
  CZuzCacheBase& cache = table->GetCache();
  CZuzMetaClassBase* first = table->FindByID(kTreeA);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.GetFront()->object.Get(), first);
  table->FindByID(kTreeB);
  EXPECT_EQ(cache.GetFront()->object.Get(), table->FindByID(kTreeB));
  EXPECT_EQ(table->FindByID(kTreeA), first) << "a hit";
  EXPECT_EQ(cache.GetFront()->object.Get(), first) << "moved to the head";
  EXPECT_EQ(cache.GetCount(), 2);
  // Five distinct classes after TreeA: it was the least recent and goes.
  for (const uint32_t classID :
       {kTestClassID, kTestChildClassID, kTestBaseClassID, kTestDerivedClassID, kTreeC})
    table->FindByID(classID);
  EXPECT_EQ(cache.GetCount(), 5);
  EXPECT_EQ(cache.FindByID(kTreeA), nullptr);
  EXPECT_NE(cache.FindByID(kTreeC), nullptr);
  EXPECT_EQ(table->FindByID(kTreeA), first) << "found in the table again";
  EXPECT_EQ(cache.FindByID(kTestClassID), nullptr) << "the next least recent went";
  // Removing a metaclass also takes it out of the cache.
  table->Remove(table->FindByID(kTreeC));
  EXPECT_EQ(cache.FindByID(kTreeC), nullptr);
  EXPECT_EQ(table->FindByID(kTreeC), nullptr);
  EXPECT_EQ(cache.GetCount(), 4);
}

// A look-up of the class found last is answered by the cache's front; what
// happened to that entry in between (removed, replaced, another class found)
// must not change the answer the table's entries give.
TEST_F(ClassWalks, MetaClassCacheFrontAnswersAsTheTable) {
  TZuzSwizzler<CZuzMetaClassTable> table(new CZuzMetaClassTable());
  for (const uint32_t classID : {kTreeA, kTreeB, kTreeC})
    table->Add(new CZuzMetaClassATL(*CZuzMetaClassBase::FindByID(classID)));
  CZuzCacheBase& cache = table->GetCache();
  enum class EStep { Find, Remove, Replace, Add };
  struct SStep {
    EStep step;
    uint32_t classID;
  };
  const SStep steps[] = {
      {EStep::Find, kTreeA},   {EStep::Find, kTreeA},    {EStep::Find, kTreeB}, {EStep::Find, kTreeA},
      {EStep::Remove, kTreeA}, {EStep::Find, kTreeA},    {EStep::Find, kTreeB}, {EStep::Replace, kTreeB},
      {EStep::Find, kTreeB},   {EStep::Find, kTreeB},    {EStep::Add, kTreeA},  {EStep::Find, kTreeC},
      {EStep::Find, kTreeA},   {EStep::Find, kTreeD},    {EStep::Find, kTreeD}, {EStep::Remove, kTreeC},
      {EStep::Find, kTreeC},   {EStep::Replace, kTreeA}, {EStep::Find, kTreeA},
  };
  for (const SStep& step : steps) {
    int32_t position = 0;
    CZuzMetaClassBase* held = table->Contains(step.classID, &position) ? table->GetAt(position) : nullptr;
    switch (step.step) {
      case EStep::Find:
        EXPECT_EQ(table->FindByID(step.classID), held) << step.classID;
        if (held) {
          EXPECT_EQ(cache.GetFront()->object.Get(), held) << step.classID;
        }
        break;
      case EStep::Remove:
        table->Remove(held);
        break;
      case EStep::Replace:
        table->ReplaceMetaClass(held, new CZuzMetaClassATL(*held));
        ASSERT_NE(table->FindByID(step.classID), held) << "the new description answers";
        break;
      case EStep::Add:
        table->Add(new CZuzMetaClassATL(*CZuzMetaClassBase::FindByID(step.classID)));
        break;
    }
  }
}

// The database remembers its answers by class: whatever it was asked
// before, each answer is the one its own table's entries give, else the
// process-wide table's, through every change of either table (entries
// removed, replaced, added; its own table discarded and made again).
TEST_F(ClassWalks, RememberedMetaClassesAnswerAsTheTables) {
  enum class EStep { Remove, Replace, Add, Discard, RegisterGlobal, UnregisterGlobal };
  struct SStep {
    EStep step;
    uint32_t classID;
  };
  constexpr uint32_t kLate = 0x12344;  // registered by the steps
  // The database's table shares the process-wide descriptions until one
  // is replaced or added: a removal shows after a replacement.
  const SStep steps[] = {
      {EStep::Replace, kTreeA}, {EStep::Remove, kTreeA},          {EStep::Replace, kTreeB},
      {EStep::Add, kTreeA},     {EStep::Replace, kTreeA},         {EStep::Discard, 0},
      {EStep::Remove, kTreeC},  {EStep::RegisterGlobal, kLate},   {EStep::Add, kLate},
      {EStep::Discard, 0},      {EStep::UnregisterGlobal, kLate}, {EStep::Add, kTreeC},
      {EStep::Replace, kTreeD}, {EStep::Remove, kTreeD},
  };
  auto expected = [&](uint32_t classID) {
    CZuzMetaClassTable& table = database->GetClassTable();
    int32_t position = 0;
    return table.Contains(classID, &position) ? table.GetAt(position) : CZuzMetaClassBase::FindByID(classID);
  };
  // Asked first, as a discarded table is made again by `expected`.
  auto expectAnswers = [&](const char* after) {
    for (int32_t round = 0; round < 2; ++round)
      for (const uint32_t classID : {kTreeA, kTreeB, kTreeC, kTreeD, kLate}) {
        CZuzMetaClassBase* answer = database->FindMetaClass(classID);
        EXPECT_EQ(answer, expected(classID)) << after << " " << classID;
      }
  };
  CZuzMetaClassHolder late;
  expectAnswers("start");
  for (const SStep& step : steps) {
    CZuzMetaClassTable& table = database->GetClassTable();
    int32_t position = 0;
    CZuzMetaClassBase* held = table.Contains(step.classID, &position) ? table.GetAt(position) : nullptr;
    switch (step.step) {
      case EStep::Remove:
        table.Remove(held);
        break;
      case EStep::Replace:
        table.ReplaceMetaClass(held, new CZuzMetaClassATL(*held));
        break;
      case EStep::Add:
        table.Add(new CZuzMetaClassATL(*CZuzMetaClassBase::FindByID(step.classID)));
        break;
      case EStep::Discard:
        database->DiscardClassTable();
        break;
      case EStep::RegisterGlobal:
        late.Set(new CZuzMetaClassATL(step.classID, kZuzPersistClassID, "Late", nullptr, nullptr, nullptr,
                                      nullptr, false));
        break;
      case EStep::UnregisterGlobal:
        late.Reset();
        break;
    }
    expectAnswers("a step");
  }
}

TEST_F(ClassWalks, AllocateClassIDTakesTheFirstFreeNumber) {
  CZuzMetaClassTable& table = database->GetClassTable();
  EXPECT_EQ(table.AllocateClassID(), 0xC5000001u);
  CZuzMetaClassBase& a = *database->FindMetaClass(kTreeA);
  for (const uint32_t classID : {0xC5000001u, 0xC5000002u, 0xC5000004u}) {
    auto* meta = new CZuzMetaClassATL(a);
    meta->SetID(classID);
    table.Add(meta);
  }
  EXPECT_EQ(table.AllocateClassID(), 0xC5000003u);
}

// ---- index evolution ---------------------------------------------------------------------------------

TEST_F(ClassWalks, AnUnchangedClassChangesNothing) {
  ASSERT_TRUE(database->Commit());
  EXPECT_FALSE(database->UpdateIndexes(kTreeA, true));
  EXPECT_FALSE(CZuzClass::UpdateClassIndexes(database.Get(), kTreeC, false));
  int32_t n = -1;
  EXPECT_EQ(database->Record(kTreeA, n)->GetFlags() & 3, 0);
  EXPECT_EQ(SlotNumbers(kTreeA, 1), (Ints{1, 5, 5, 7, 7, 8}));
  EXPECT_FALSE(CZuzClass::UpdateClassIndexes(database.Get(), kTestClassID, true)) << "no record";
}

TEST_F(ClassWalks, ANewDefinitionFillsANewSlot) {
  Add(kTreeA, 3, 1);
  Add(kTreeA, 4, 1);
  // TreeA alone: its objects only.
  ASSERT_NE(database->AddIndexDefinition(
                kTreeA, new CZuzOrder(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag)), false),
            nullptr);
  EXPECT_EQ(RecordOf(kTreeA).indexCount, 3);
  EXPECT_EQ(RecordOf(kTreeA).indices[2].GetIndexClass(), kTestBooleanIndexClassID);
  EXPECT_EQ(SlotNumbers(kTreeA, 2), (Ints{1, 3, 4}));
  EXPECT_EQ(RecordOf(kTreeB).indexCount, 2);
  // Removing it drops the slot and its tree; slot 0 stays.
  EXPECT_TRUE(database->RemoveIndexDefinition(
      kTreeA, CZuzOrder(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag)), false));
  EXPECT_EQ(RecordOf(kTreeA).indexCount, 2);
  EXPECT_EQ(SlotNumbers(kTreeA, 0), (Ints{1, 3, 4}));
}

TEST_F(ClassWalks, ADeepDefinitionReachesTheSubclasses) {
  ASSERT_NE(database->AddIndexDefinition(
                kTreeA, new CZuzOrder(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag)), true),
            nullptr);
  for (const uint32_t classID : {kTreeB, kTreeC, kTreeD}) {
    EZuzClassEntry& record = RecordOf(classID);
    ASSERT_EQ(record.indexCount, 3) << classID;
    EXPECT_EQ(record.indices[2].ownerID, int32_t(kTreeA));
    EXPECT_EQ(record.indices[2].root.mark, 0u);
    EXPECT_EQ(record.indices[2].root.GetRoot(), nullptr) << "the tree is the owner's";
  }
  // The owner's tree holds the objects of every class that uses it.
  EXPECT_EQ(SlotNumbers(kTreeA, 2), (Ints{1, 5, 5, 7, 7, 8}));
  // New objects of a subclass enter it too.
  Add(kTreeC, 2, 1);
  EXPECT_EQ(SlotNumbers(kTreeA, 2), (Ints{1, 2, 5, 5, 7, 7, 8}));
  TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestFlagTag, 1));
  EXPECT_EQ(FindFirst(kTreeB, true, key.Get()), 2);
  EXPECT_EQ(FindFirst(kTreeD, false, key.Get()), -1);
}

TEST_F(ClassWalks, RemovingDefinitionsByTagSharesTheDescriptionAgain) {
  CZuzMetaClassTable& table = database->GetClassTable();
  const Ids classes = {kTreeA, kTreeB, kTreeC, kTreeD};
  auto shared = [&](uint32_t classID) {
    return database->FindMetaClass(classID) == CZuzMetaClassBase::FindByID(classID);
  };
  for (const uint32_t classID : classes) ASSERT_TRUE(shared(classID)) << classID;
  struct SCase {
    bool deep;
    int32_t how;  // 0: by tag; 1: by tag and index class; 2: by tag, index class derived
  };
  for (const SCase& c : {SCase{false, 0}, SCase{true, 0}, SCase{true, 1}, SCase{false, 2}}) {
    ASSERT_NE(database->AddIndexDefinition(
                  kTreeA, new CZuzOrder(kTestBooleanIndexClassID, kTreeA, OneTag(kTestFlagTag)), c.deep),
              nullptr);
    EXPECT_FALSE(shared(kTreeA)) << "a private copy";
    EXPECT_EQ(shared(kTreeC), !c.deep);
    EXPECT_EQ(RecordOf(kTreeC).indexCount, c.deep ? 3 : 2);
    EXPECT_FALSE(table.RemoveIndexByTagAndClass(kTreeA, kTestFlagTag, c.deep, kTestLongIndexClassID))
        << "another index class";
    EXPECT_FALSE(table.RemoveIndexByTagAndClass(kTreeA, kTestLinkTag, c.deep, 0)) << "another tag";
    const bool removed =
        c.how == 0   ? table.RemoveIndexByTag(database.Get(), kTreeA, kTestFlagTag, c.deep)
        : c.how == 1 ? table.RemoveIndexByTagAndClass(kTreeA, kTestFlagTag, c.deep, kTestBooleanIndexClassID)
                     : table.RemoveIndexByTagAndClass(kTreeA, kTestFlagTag, c.deep, 0);
    EXPECT_TRUE(removed) << c.deep << " " << c.how;
    for (const uint32_t classID : classes)
      EXPECT_TRUE(shared(classID)) << classID << " " << c.deep << " " << c.how;
    EXPECT_FALSE(table.RemoveIndexByTag(database.Get(), kTreeA, kTestFlagTag, c.deep)) << "gone";
    // The catalogue follows, and the shared description serves as before.
    EXPECT_TRUE(database->UpdateIndexes(kTreeA, true));
    for (const uint32_t classID : classes) EXPECT_EQ(RecordOf(classID).indexCount, 2) << classID;
    TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, 8));
    EXPECT_EQ(FindFirst(kTreeA, true, key.Get()), 8);
  }
}

// A database written in a format of the given version (none of them opens
// here below 0x400).
class COlderDatabase : public CZuzCatalogueDatabase {
 public:
  CZuzFormat* GetWriteFormat() override {
    return version ? &ZuzTestFormat(version) : CZuzCatalogueDatabase::GetWriteFormat();
  }
  uint32_t version = 0;
};

TEST_F(ClassWalks, InheritedIndexesAreNotUpdatedInFilesOlderThanOwners) {
  for (const uint32_t format : {0x300u, 0x301u}) {
    TZuzSwizzler<COlderDatabase> old(new COlderDatabase());
    ASSERT_TRUE(CZuzClass::AddClass(old.Get(), old->FindMetaClass(kTreeB)));
    int32_t n = -1;
    old->Record(kTreeB, n)->GetRecord(n).indices[1].rebuild = 1;
    old->version = format;
    EXPECT_EQ(ZuzErrorOf([&] { EXPECT_FALSE(CZuzClass::UpdateClassIndexes(old.Get(), kTreeA, false)); }), 0);
    bool changed = false;
    EXPECT_EQ(ZuzErrorOf([&] { changed = CZuzClass::UpdateClassIndexes(old.Get(), kTreeB, false); }),
              format < 0x301 ? kZuzErrFormatMismatch : 0)
        << format;
    // The slot is left as it was when the update fails.
    EXPECT_EQ(old->Record(kTreeB, n)->GetRecord(n).indices[1].rebuild, format < 0x301 ? 1 : 0) << format;
    EXPECT_EQ(changed, format >= 0x301);
  }
}

TEST_F(ClassWalks, RebuildFlagsCauseARebuild) {
  // The shared tree lost entries behind the catalogue's back.
  EZuzClassIndex& slot = RecordOf(kTreeA).indices[1];
  TZuzSwizzler<CZuzCollection> old;
  slot.GetRoot(old, false, 0);
  ASSERT_TRUE(old);
  ASSERT_EQ(SlotNumbers(kTreeA, 1).size(), 6u);
  slot.rebuild = 1;
  EXPECT_TRUE(CZuzClass::UpdateClassIndexes(database.Get(), kTreeA, false));
  EZuzClassIndex& rebuilt = RecordOf(kTreeA).indices[1];
  EXPECT_EQ(rebuilt.rebuild, 0);
  EXPECT_EQ(rebuilt.ownerID, int32_t(kTreeA));
  TZuzSwizzler<CZuzCollection> now;
  rebuilt.GetRoot(now, false, 0);
  EXPECT_NE(now.Get(), old.Get()) << "a new tree";
  EXPECT_EQ(SlotNumbers(kTreeA, 1), (Ints{1, 5, 5, 7, 7, 8})) << "filled from every class using it";

  // A subclass's flagged slot is reached only by a deep update.
  RecordOf(kTreeC).indices[1].rebuild = 1;
  EXPECT_FALSE(CZuzClass::UpdateClassIndexes(database.Get(), kTreeA, false));
  EXPECT_EQ(RecordOf(kTreeC).indices[1].rebuild, 1);
  EXPECT_TRUE(CZuzClass::UpdateClassIndexes(database.Get(), kTreeA, true));
  EXPECT_EQ(RecordOf(kTreeC).indices[1].rebuild, 0);
  EXPECT_EQ(SlotNumbers(kTreeA, 1), (Ints{1, 5, 5, 7, 7, 8})) << "nothing entered twice";
}

TEST_F(ClassWalks, FlaggedOwnerSlotsFallBackToTheClassesOwnIndex) {
  RecordOf(kTreeA).indices[1].rebuild = 1;
  TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, 7));
  EXPECT_EQ(FindFirst(kTreeC, false, key.Get()), 7);
  EXPECT_EQ(FindFirst(kTreeB, false, key.Get()), -1);
  const CZuzSelect select(kTreeB, true, OneTag(kTestNumberTag));
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database->NewIterator(iterator, &select, true, 0, true);
  EXPECT_EQ(iterator->GetCount(), 3);
}

}  // namespace
