// The application-wide selection: one kind at a time, the scenario root
// kept out of extensions, no object twice (no second 10 or 5801), the
// last-selected class tests, the wrap of GetNextSelection, selection
// scopes that choose the same objects without notifications,
// RemoveSelected leaving refusing objects in place, and stored objects
// kept in the order they were selected, not by their IDs.
#include "ooTestClasses.h"

#include "ooClassRegistration.h"
#include "ooObjectSelect.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kKindThingClassId = 9050;

// An object of a chosen kind that may count as an instance of other
// classes and may refuse removal.
class KindThing : public ooObj {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new KindThing()); }
  static void Register() {
    // The class adds no members to ooObj's table. The fields below steer and count in memory and
    // are not stored.
    sClass.Begin();
    sClass.table = sClass.Finish(ooObj::InitMetaClass(nullptr, kKindThingClassId), kKindThingClassId);
  }
  uint32_t GetClassID() const override { return kKindThingClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  // Listing a class ID in also makes the object pass as that class in selection tests, while
  // GetClassID stays the same.
  bool IsInstanceOf(int32_t classId) override {
    return classId == kKindThingClassId || std::count(also.begin(), also.end(), classId) > 0 ||
           ooObj::IsInstanceOf(classId);
  }
  int32_t GetKind() override { return kind; }
  bool CanRemove() override { return canRemove; }
  void OnSelect() override {
    // Counts first and then passes the call on, so the normal selection behaviour of ooObj still
    // takes place.
    ++selects;
    ooObj::OnSelect();
  }
  void OnDeselect() override {
    ++deselects;
    ooObj::OnDeselect();
  }

  int32_t kind = 1;
  std::vector<int32_t> also;
  bool canRemove = true;
  int32_t selects = 0;
  int32_t deselects = 0;
};
ooClassRegistration KindThing::sClass(kKindThingClassId, kooObjClassId, "KindThing", "Kind Thing",
                                      KindThing::New);

// Counts the selection's 5801 broadcasts.
class Joins : public LListener {
 public:
  // Answers true for any message but counts just the added one, so other broadcasts do not disturb
  // the totals.
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kooMessageSelectionAdded) ++count;
    return true;
  }
  int32_t count = 0;
};

class Selection : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    if (!CZuzMetaClassBase::IsRegistered(kKindThingClassId)) KindThing::Register();
    ASSERT_NE(ooObjectSelect::Get(), nullptr);
    ooObj::DeselectAll();
    for (int32_t i = 0; i < 4; ++i) {
      things.emplace_back(dynamic_cast<KindThing*>(ooObj::CreateHeld(kKindThingClassId)));
      // Things 0 to 2 share kind 1 and can be selected together; thing 3 has kind 2 and forces a
      // change of kind.
      things.back()->kind = i < 3 ? 1 : 2;
    }
    ooObjectSelect::Get()->AddListener(&joins);
  }
  void TearDown() override {
    // joins is a member of the fixture, while the selection outlives it. Without this the
    // selection would keep a pointer to a destroyed listener.
    ooObjectSelect::Get()->RemoveListener(&joins);
    ooObj::DeselectAll();
    ooDatabaseTest::TearDown();
  }
  // The pointers come in selection order and are not held, so they are good for comparing while
  // things keeps the objects alive.
  std::vector<ooObj*> Selected() {
    std::vector<ooObj*> selected;
    ooObjectSelect* selection = ooObjectSelect::Get();
    for (int32_t i = 0; i < selection->GetCount(); ++i) selected.push_back(selection->GetObjectAt(i));
    return selected;
  }

  std::vector<TZuzSwizzler<KindThing>> things;
  Joins joins;
};

TEST_F(Selection, SelectExtendAndDeselectFollowTheKindRules) {
  KindThing* a = things[0].Get();
  KindThing* b = things[1].Get();
  KindThing* c = things[2].Get();
  KindThing* other = things[3].Get();
  // joins counts the additions made during the steps, not the objects left at the end. Selecting a
  // and then b instead leaves one object but counts 2.
  const struct {
    const char* name;
    std::function<void()> steps;
    std::vector<ooObj*> selected;
    int32_t joins;
  } cases[] = {
      {"selecting a selected object keeps all three",
       [&] {
         for (ooObj* o : {a, b, c}) o->ExtendSelection();
         // b is already selected, so this neither drops a and c nor adds to the 3 joins of the
         // loop.
         b->Select();
       },
       {a, b, c},
       3},
      {"select replaces the selection",
       [&] {
         a->ExtendSelection();
         b->Select();
       },
       {b},
       2},
      {"extending by another kind keeps only that object",
       [&] {
         a->ExtendSelection();
         b->ExtendSelection();
         // a and b join first, then the other kind replaces them: 3 joins, one object left.
         other->ExtendSelection();
       },
       {other},
       3},
      {"the scenario root is not added",
       [&] {
         a->ExtendSelection();
         // c passes as the scenario root just for this call; clearing the list afterwards gives
         // the later cases a plain object again. c has the same kind as a, so a stays selected.
         c->also = {kOScenarioRootClassId};
         c->ExtendSelection();
         c->also.clear();
       },
       {a},
       1},
      {"the scenario root of another kind empties the selection",
       [&] {
         a->ExtendSelection();
         other->also = {kOScenarioRootClassId};
         // The change of kind drops a, and the root itself is then not added. The result is an
         // empty selection with the single join that came from a.
         other->ExtendSelection();
         other->also.clear();
       },
       {},
       1},
      {"no object twice",
       [&] {
         a->ExtendSelection();
         a->ExtendSelection();
         // Goes to the selection directly, so the rule is tested there as well as through
         // ExtendSelection.
         ooObjectSelect::Get()->Add(a);
       },
       {a},
       1},
      {"deselect",
       [&] {
         for (ooObj* o : {a, b, c}) o->ExtendSelection();
         b->Deselect();
       },
       {a, c},
       3},
  };
  for (const auto& row : cases) {
    // Deselecting comes before the counters are reset, so the notifications for the previous
    // case's objects are not counted in this one.
    ooObj::DeselectAll();
    joins.count = 0;
    for (auto& thing : things) thing->selects = thing->deselects = 0;
    row.steps();
    EXPECT_EQ(Selected(), row.selected) << row.name;
    EXPECT_EQ(joins.count, row.joins) << row.name;
    for (auto& thing : things) {
      // The object's own flag must agree with the expected list, for objects inside and outside
      // the selection alike.
      EXPECT_EQ(thing->IsSelected(), std::count(row.selected.begin(), row.selected.end(), thing.Get()) == 1)
          << row.name;
      EXPECT_LE(thing->selects, 1) << row.name << ": one 10 for an object added again";
    }
  }
}

TEST_F(Selection, LastSelectedClassesAndTheNextSelection) {
  KindThing* still = things[0].Get();
  KindThing* subPicture = things[1].Get();
  still->also = {85};
  subPicture->also = {100};
  ooObjectSelect* selection = ooObjectSelect::Get();
  EXPECT_FALSE(selection->IsLastSelectedOfEitherClass(85, 100)) << "empty";
  EXPECT_EQ(selection->FindFirstOfClass(85), nullptr);
  // The order matters: still is selected second and is therefore the last selected, so class 85
  // matches below and class 100 does not.
  subPicture->ExtendSelection();
  still->ExtendSelection();
  EXPECT_TRUE(selection->IsLastSelectedOfEitherClass(85, 100));
  EXPECT_TRUE(selection->IsLastSelectedOfClass(85));
  EXPECT_FALSE(selection->IsLastSelectedOfClass(100));
  // Both objects are of this class; the one selected first is found.
  EXPECT_EQ(selection->FindFirstOfClass(kKindThingClassId), subPicture);
  EXPECT_EQ(subPicture->GetNextSelection(), still);
  EXPECT_EQ(still->GetNextSelection(), subPicture) << "wraps";
  EXPECT_EQ(things[2]->GetNextSelection(), nullptr) << "not selected";
  EXPECT_TRUE(still->SelectAction(kSelectQuery));
}

TEST_F(Selection, AScopeChoosingTheSameObjectsSendsNothing) {
  KindThing* a = things[0].Get();
  KindThing* b = things[1].Get();
  KindThing* c = things[2].Get();
  a->ExtendSelection();
  b->ExtendSelection();
  // One recorder for each of the three things, at the same index, so it can be told who heard
  // what.
  std::vector<ooBroadcasts> heard(3);
  for (int32_t i = 0; i < 3; ++i) things[size_t(i)]->AddListener(&heard[size_t(i)]);
  {
    StSelectCache scope;
    scope.LoadSelection();
    scope.Choose(a);
    scope.Choose(b);
  }
  EXPECT_EQ(Selected(), (std::vector<ooObj*>{a, b}));
  for (const ooBroadcasts& one : heard) EXPECT_TRUE(one.ids.empty());
  {
    // The selection goes from {a, b} to {b, c}. Only the difference is announced: a hears that it
    // was deselected, c that it was selected, and b, which is in both, hears nothing.
    StSelectCache scope;
    scope.LoadSelection();
    scope.Choose(b);
    scope.Choose(c);
  }
  EXPECT_EQ(Selected(), (std::vector<ooObj*>{b, c}));
  EXPECT_EQ(heard[0].ids, (std::vector<uint32_t>{kooMessageDeselected}));
  EXPECT_TRUE(heard[1].ids.empty());
  EXPECT_EQ(heard[2].ids, (std::vector<uint32_t>{kooMessageSelected}));
  // The recorders are local and the things outlive them, so they must be taken off before the test
  // ends.
  for (int32_t i = 0; i < 3; ++i) things[size_t(i)]->RemoveListener(&heard[size_t(i)]);
}

TEST_F(Selection, StoredObjectsStayInSelectionOrder) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  for (int32_t i = 0; i < 3; ++i) ooObj::InsertIntoDatabase(database.Get(), things[size_t(i)].Get());
  ASSERT_LT(things[0]->GetObjectID(), things[2]->GetObjectID());
  // The objects were inserted in the order 0, 1, 2 and are selected as 2, 0, 1. A selection sorted
  // by ID would give 0, 1, 2 and fail the next check.
  for (int32_t i : {2, 0, 1}) things[size_t(i)]->ExtendSelection();
  EXPECT_EQ(Selected(), (std::vector<ooObj*>{things[2].Get(), things[0].Get(), things[1].Get()}));
  ooObj::DeselectAll();
  // Drops the fixture's holders before the database is purged and closed.
  things.clear();
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(Selection, RemoveSelectedLeavesRefusingObjectsDeselectedAndCommits) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooTestThing> owner = ooTestThing::Make();
  // Makes the owner agree to removals; it also logs each child it is asked to remove.
  owner->removeChild = true;
  ooObj::InsertIntoDatabase(database.Get(), owner.Get());
  for (auto& thing : things) {
    thing->SetParent(owner.Get());
    ooObj::InsertIntoDatabase(database.Get(), thing.Get());
  }
  things[1]->canRemove = false;
  // Stops before thing 3, whose other kind would replace the three selected objects.
  for (int32_t i = 0; i < 3; ++i) things[size_t(i)]->ExtendSelection();
  ooObj::RemoveSelected();
  EXPECT_TRUE(Selected().empty());
  // The owner is asked for things 0 and 2, in selection order. Thing 1 refuses through CanRemove,
  // so the owner does not hear of it and it keeps its parent.
  EXPECT_EQ(owner->removedChildren, (std::vector<ooObj*>{things[0].Get(), things[2].Get()}));
  EXPECT_EQ(things[1]->GetParent(), owner.Get());
  EXPECT_EQ(things[0]->GetChangeState(), kZuzClean) << "committed";
  // The selection still names its database although no object is left in it.
  EXPECT_EQ(ooObjectSelect::Get()->GetSelectionDatabase(), database.Get());
  things.clear();
  owner.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
