// The trash: trashing order (track data streams in front), purge steps of
// at most four, entries whose objects are gone (cleared in the step that
// meets them), the trash steps of ordered lists and owned sub-objects, and
// what trashing tells the dependents.
#include "ooTestClasses.h"

#include "ODataStream.h"
#include "OTrashCan.h"
#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTrashTestThingClassId = 9030;
constexpr int32_t kTrashTestStreamClassId = 9031;

// The names of the objects deleted from the database, in order.
std::vector<std::string>& Deleted() {
  static std::vector<std::string> deleted;
  return deleted;
}

// A thing that notes its deletion under its name.
class TrashedThing : public ooObj {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new TrashedThing()); }
  static void Register() {
    sClass.Begin();
    sClass.table =
        sClass.Finish(ooObj::InitMetaClass(nullptr, kTrashTestThingClassId), kTrashTestThingClassId);
  }
  uint32_t GetClassID() const override { return kTrashTestThingClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kTrashTestThingClassId || ooObj::IsInstanceOf(classId);
  }
  void OnRemove() override {
    Deleted().push_back(name);
    ooObj::OnRemove();
  }
  std::string name;
};

ooClassRegistration TrashedThing::sClass(kTrashTestThingClassId, kooObjClassId, "TrashedThing",
                                         "Trashed Thing", TrashedThing::New);

// A track data stream kind (class 152).
class TrashedStream : public ODataStream {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new TrashedStream()); }
  static void Register() {
    sClass.Begin();
    sClass.table =
        sClass.Finish(ODataStream::InitMetaClass(nullptr, kTrashTestStreamClassId), kTrashTestStreamClassId);
  }
  uint32_t GetClassID() const override { return kTrashTestStreamClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kTrashTestStreamClassId || classId == kOTrackDataStreamClassId ||
           ODataStream::IsInstanceOf(classId);
  }
  void OnRemove() override {
    Deleted().push_back("stream");
    ODataStream::OnRemove();
  }
};

ooClassRegistration TrashedStream::sClass(kTrashTestStreamClassId, kODataStreamClassId, "TrashedStream",
                                          "Trashed Stream", TrashedStream::New);

class Trash : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    if (!CZuzMetaClassBase::IsRegistered(kTrashTestThingClassId)) TrashedThing::Register();
    if (!CZuzMetaClassBase::IsRegistered(kTrashTestStreamClassId)) TrashedStream::Register();
    Deleted().clear();
    database = NewFile();
  }
  void TearDown() override {
    EXPECT_EQ(CloseFile(database), 0);
    ooDatabaseTest::TearDown();
  }

  ooObj* Stored(int32_t classId, const std::string& name = {}) {
    ooObj* object = ooObj::CreateHeld(classId);
    if (auto* thing = dynamic_cast<TrashedThing*>(object)) thing->name = name;
    ooObj::InsertIntoDatabase(database.Get(), object);
    return object;
  }
  TrashedThing* Thing(const std::string& name) {
    return dynamic_cast<TrashedThing*>(Stored(kTrashTestThingClassId, name));
  }
  std::vector<int32_t> Ids(OTrashCan& trash) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < trash.GetCount(); ++i) ids.push_back(trash.GetIDAt(i));
    return ids;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
};

TEST_F(Trash, PurgeStepsDeleteTheOldestFourAndClearEntriesWhoseObjectsAreGone) {
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);
  EXPECT_EQ(OTrashCan::GetTrashCan(database.Get()), trash);
  EXPECT_EQ(OTrashCan::GetTrashCan(nullptr), nullptr);
  EXPECT_FALSE(trash->PurgeSome()) << "an empty trash";

  // Trashing order, not ID order; the latest data stream stands first.
  TrashedThing* low = Thing("40");
  TrashedThing* high = Thing("90");
  ooObj* stream = Stored(kTrashTestStreamClassId);
  ASSERT_LT(low->GetObjectID(), high->GetObjectID());
  high->MoveToTrash();
  low->MoveToTrash();
  stream->MoveToTrash();
  EXPECT_EQ(Ids(*trash),
            (std::vector<int32_t>{stream->GetObjectID(), high->GetObjectID(), low->GetObjectID()}));
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"40", "90", "stream"}));
  EXPECT_EQ(trash->GetCount(), 0);

  // Six objects take two steps; then nothing is left to do.
  Deleted().clear();
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) Thing(name)->MoveToTrash();
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_EQ(Deleted().size(), 6u);
  EXPECT_FALSE(trash->PurgeSome());

  // An object trashed twice stands twice; its second entry goes in the
  // same step instead of staying for good.
  Deleted().clear();
  TrashedThing* twice = Thing("twice");
  twice->MoveToTrash();
  twice->MoveToTrash();
  EXPECT_EQ(trash->GetCount(), 2);
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"twice"}));
  EXPECT_EQ(trash->GetCount(), 0);

  // Four entries whose objects are gone, in front of two real ones: the
  // first step clears them, the next deletes the objects behind them.
  Deleted().clear();
  std::vector<TZuzSwizzler<ooObj>> gone;
  for (const char* name : {"g1", "g2", "g3", "g4"}) {
    gone.emplace_back(Thing(name));
    gone.back()->MoveToTrash();
  }
  for (auto& object : gone) ooObj::RemoveFromDatabase(database.Get(), object.Get());
  Deleted().clear();
  Thing("r1")->MoveToTrash();
  Thing("r2")->MoveToTrash();
  ASSERT_EQ(trash->GetCount(), 6);
  EXPECT_TRUE(trash->PurgeSome()) << "cleared entries change the trash";
  EXPECT_TRUE(Deleted().empty());
  EXPECT_EQ(trash->GetCount(), 2);
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"r2", "r1"}));
  EXPECT_FALSE(trash->PurgeSome());
}

TEST_F(Trash, OrderedListsAndOwnersTrashWhatTheyGiveUpAndTrashingTellsDependents) {
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);

  // An object outside a database stays out of the trash.
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kTrashTestThingClassId));
  loose->MoveToTrash();
  EXPECT_EQ(trash->GetCount(), 0);

  // An ordered list's Remove (…, true) trashes the element; the reference
  // lists it stands in drop it, and it notifies 1250.
  auto* list = dynamic_cast<ooOrderedList*>(Stored(kooOrderedListClassId));
  auto* references = dynamic_cast<ooReferenceList*>(Stored(kooReferenceListClassId));
  TrashedThing* element = Thing("element");
  list->Add(element, true);
  references->AddReference(element);
  ooBroadcasts broadcasts;
  element->AddListener(&broadcasts);
  ASSERT_TRUE(list->Remove(element, true));
  EXPECT_EQ(Ids(*trash), (std::vector<int32_t>{element->GetObjectID()}));
  EXPECT_FALSE(element->HasParent());
  EXPECT_EQ(references->GetCount(), 0);
  EXPECT_NE(std::find(broadcasts.ids.begin(), broadcasts.ids.end(), uint32_t(kooMessageTrashed)),
            broadcasts.ids.end());
  element->RemoveListener(&broadcasts);

  // An ordered list among the oldest four entries.
  EXPECT_FALSE(trash->HasOrderedListAmongOldest());
  list->MoveToTrash();
  EXPECT_TRUE(trash->HasOrderedListAmongOldest());
  EXPECT_TRUE(trash->PurgeSome());
  EXPECT_FALSE(trash->HasOrderedListAmongOldest());

  // Removing an owner leaves its optional sub-object in the trash, without
  // a parent.
  auto* owner = dynamic_cast<ooTestThing*>(Stored(kTestThingClassId));
  auto* part = dynamic_cast<ooTestPart*>(ooObj::CreateHeld(kTestPartClassId));
  owner->SetOption(part);
  ASSERT_TRUE(part->HasParent());
  const int32_t before = trash->GetCount();
  ooObj::RemoveFromDatabase(database.Get(), owner);
  // (its owned part goes there too)
  const std::vector<int32_t> ids = Ids(*trash);
  EXPECT_NE(std::find(ids.begin() + before, ids.end(), part->GetObjectID()), ids.end());
  EXPECT_FALSE(part->HasParent());
}

TEST_F(Trash, AClosedDatabaseHasNoTrashAndTheTrashIsStored) {
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);
  const int32_t id = trash->GetObjectID();
  ooObjectHolder::Clear();
  ASSERT_EQ(CloseFile(database), 0);
  EXPECT_EQ(OTrashCan::GetTrashCan(database.Get()), nullptr);
  database = OpenFile();
  OTrashCan* again = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetObjectID(), id);
}

}  // namespace
