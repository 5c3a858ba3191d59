// ooObj: registration and the member table, the defaults of a new object,
// the property interface, MakeDirty and its engine-thread check, AddChild,
// Validate, Remove and CopyAttributes.
#include "ooTestClasses.h"

#include "OColorPalette.h"
#include "OConversion.h"
#include "ODataStream.h"
#include "OElement.h"
#include "OIcon.h"
#include "OPlayReference.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "OTimecode.h"
#include "OVersion.h"

#include "ooClassRegistration.h"
#include "ooEngineThread.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "MessageIds.h"
#include "VersionControl.h"
#include "ZuzError.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Labels(const CZuzRecordMember* table) {
  std::vector<std::string> labels;
  for (const CZuzMember* member = table->GetMembers(); member; member = member->GetNext())
    labels.emplace_back(member->GetLabel());
  return labels;
}

std::u16string Text(const MString& text) { return std::u16string(text.c_str()); }

TZuzSwizzler<ooObj> MakeObj() {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kooObjClassId, nullptr);
  auto* object = dynamic_cast<ooObj*>(made.Get());
  object->InitNew();
  return TZuzSwizzler<ooObj>(object);
}

class ObjectBase : public ooDatabaseTest {};

TEST_F(ObjectBase, MemberTableListsTheEngineMembersThenTheObjectsWithTheirIdsAndKinds) {
  const CZuzRecordMember* table = ooObj::sClass.table;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Labels(table),
            (std::vector<std::string>{"Identity", "Version", "Database Mark", "Reference Count", "Paste",
                                      "Object Version", "Valid", "Parent", "Dependents"}));
  EXPECT_STREQ(table->GetLabel(), "Object");
  struct {
    uint32_t id;
    uint16_t kind;
    uint32_t classId;
  } const rows[] = {{kooPasteId, 0x56C0, 0x80000000},
                    {kooObjectVersionId, 0x56C0, 0x80000000},
                    {kooValidId, 0x56C0, 0x80000000},
                    {kooParentId, 0x20C0, 55},
                    {kooDependentsId, kooMaybeKind, 52}};
  for (const auto& row : rows) {
    const CZuzMember* member = table->FindMember(row.id);
    ASSERT_NE(member, nullptr) << std::hex << row.id;
    EXPECT_EQ(member->GetKind(), row.kind) << std::hex << row.id;
    if (ooIsReferenceKind(row.kind)) {
      EXPECT_EQ(member->GetClassID(), row.classId);
    }
  }
  EXPECT_EQ(Labels(ooTestSub::sClass.table).size(), 16u);
  EXPECT_EQ(Labels(ooTestSub::sClass.table).back(), "Rank");
  EXPECT_STREQ(ooTestSub::sClass.table->GetLabel(), "Test Sub");
}

TEST_F(ObjectBase, DescriptionsAreNamedByTheLabelAndKnowTheirBases) {
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(55)->GetName(), "Object");
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(kTestThingClassId)->GetName(), "Test Thing");
  EXPECT_TRUE(CZuzMetaClassBase::FindByID(kTestSubClassId)->IsKindOf(kTestThingClassId));
  EXPECT_TRUE(CZuzMetaClassBase::FindByID(kTestSubClassId)->IsKindOf(55));
  EXPECT_FALSE(CZuzMetaClassBase::FindByID(kTestPartClassId)->IsKindOf(kTestThingClassId));
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make();
  EXPECT_EQ(Text(thing->GetObjectName()), u"Test Thing");
  EXPECT_EQ(Text(MakeObj()->GetObjectName()), u"Object");
  EXPECT_EQ(Text(MakeObj()->GetQuickDescription(0)), u"Object");

  // Classes are found by their labels, exactly; class names are not labels.
  const struct {
    const char* name;
    int32_t classId;
  } rows[] = {{"Test Thing", kTestThingClassId},
              {"Test Sub", kTestSubClassId},
              {"Object", 55},
              {"ooTestThing", 0},
              {"test thing", 0},
              {"Test Thing ", 0},
              {"", 0},
              {nullptr, 0}};
  for (const auto& row : rows)
    EXPECT_EQ(GetClassIdByName(row.name), row.classId) << (row.name ? row.name : "null");
}

TEST_F(ObjectBase, ASubclassRegisteredFirstMakesItsBaseOnceAndWithdrawalForgetsTheClass) {
  // Withdraw the test classes and register the subclass alone first.
  ooTestSub::sClass.Withdraw();
  ooTestThing::sClass.Withdraw();
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kTestThingClassId), nullptr);
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kTestSubClassId), nullptr);
  TZuzSwizzler<CZuzPersistBase> made;
  try {
    CZuzMetaClassBase::GetByID(kTestSubClassId);
    ADD_FAILURE() << "a withdrawn class was found";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNoMetaClass);
  }
  ooTestSub::Register();
  CZuzMetaClassBase* base = CZuzMetaClassBase::FindByID(kTestThingClassId);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(ooTestThing::sClass.table, nullptr);  // only the description is made
  ooTestThing::Register();
  EXPECT_EQ(CZuzMetaClassBase::FindByID(kTestThingClassId), base);
  EXPECT_STREQ(base->GetName(), "Test Thing");
  ASSERT_NE(ooTestThing::sClass.table, nullptr);
  EXPECT_EQ(Labels(ooTestThing::sClass.table).size(), 16u);
  ZuzCreateObject(made, kTestSubClassId, nullptr);
  EXPECT_NE(dynamic_cast<ooTestSub*>(made.Get()), nullptr);
}

// The layer's exit step forgets every class its start-up registered; a
// later start-up makes them again under the same labels.
TEST_F(ObjectBase, TheLayerWithdrawsEveryClassItRegisters) {
  const int32_t classIds[] = {kooObjClassId,          kOElementClassId,     kOVersionClassId,
                              kOIconClassId,          kOIconElementClassId, kOPointClassId,
                              kOSizeClassId,          kORectClassId,        kOTimecodeClassId,
                              kORGBColorClassId,      kOContrastClassId,    kOColorClassId,
                              kOColorPaletteClassId,  kOConversionClassId,  kOConversionRuleClassId,
                              kOPlayReferenceClassId, kODataStreamClassId};
  std::vector<std::string> labels;
  for (int32_t id : classIds) {
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(uint32_t(id));
    ASSERT_NE(meta, nullptr) << id;
    labels.push_back(meta->GetName());
  }
  ooWithdrawObjectLayerClasses();
  for (int32_t id : classIds) EXPECT_FALSE(CZuzMetaClassBase::IsRegistered(uint32_t(id))) << id;
  ooRegisterTestClasses();
  for (size_t i = 0; i < std::size(classIds); ++i) {
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(uint32_t(classIds[i]));
    ASSERT_NE(meta, nullptr) << classIds[i];
    EXPECT_EQ(meta->GetName(), labels[i]);
  }
  TZuzSwizzler<ORect> rect = ooMakeChild<ORect>(kORectClassId, nullptr);
  EXPECT_NE(rect->GetMetaClass(), nullptr);
}

TEST_F(ObjectBase, ANewObjectHasTheDefaults) {
  static_assert(kDataFormatVersion == 4 && kMajorVersion == 1 && kMinorVersion == 2 && kBugFixVersion == 0 &&
                kBuildVersion == 19980918);
  TZuzSwizzler<ooObj> object = MakeObj();
  EXPECT_EQ(object->GetPaste(), 1);
  EXPECT_EQ(object->GetValid(), 1);
  EXPECT_EQ(object->GetObjectVersion(), 4);
  EXPECT_EQ(object->GetParent(), nullptr);
  EXPECT_FALSE(object->HasParent());
  EXPECT_FALSE(object->HasDependents());
  EXPECT_EQ(object->GetDependentCount(), 0);
  EXPECT_EQ(object->NewDependentsIterator(0, true, 0), nullptr);
  EXPECT_EQ(Text(object->GetDatabaseName()), u"Unknown");
  EXPECT_EQ(object->GetKind(), 55);
  EXPECT_TRUE(object->IsInstanceOf(55));
  EXPECT_FALSE(object->IsInstanceOf(60));
  TZuzSwizzler<ooTestSub> sub;
  {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, kTestSubClassId, nullptr);
    sub = dynamic_cast<ooTestSub*>(made.Get());
  }
  for (int32_t id : {kTestSubClassId, kTestThingClassId, kooObjClassId})
    EXPECT_TRUE(sub->IsInstanceOf(id)) << id;
  EXPECT_FALSE(sub->IsInstanceOf(kTestPartClassId));
}

TEST_F(ObjectBase, PropertyValuesAndNamesByIdFollowTheTable) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make();
  ooObj::InsertIntoDatabase(database.Get(), thing.Get());
  struct {
    uint32_t id;
    bool answered;
    int32_t value;
  } const values[] = {{3, true, kTestThingClassId}, {4, true, thing->GetObjectID()}, {5, false, -1}};
  for (const auto& row : values) {
    int32_t value = -1;
    EXPECT_EQ(thing->GetPropertyValue(nullptr, row.id, &value), row.answered) << row.id;
    EXPECT_EQ(value, row.value) << row.id;
  }
  EXPECT_NE(thing->GetObjectID(), 0);
  struct {
    uint32_t id;
    bool answered;
    std::u16string name;
  } const names[] = {{0x56C0157C, true, u"Paste"},
                     {0x20C0157E, true, u"Parent"},
                     {kPropertySelf, true, u"Object"},
                     {kTestTimeId, true, u"Time"},
                     {0x5AC09999, false, u""}};
  for (const auto& row : names) {
    MString name;
    EXPECT_EQ(thing->GetPropertyName(row.id, name), row.answered) << std::hex << row.id;
    if (row.answered) {
      EXPECT_EQ(Text(name), row.name);
    }
  }
  EXPECT_EQ(Text(thing->GetDatabaseName()), u"project.scn");
  CloseFile(database);
}

TEST_F(ObjectBase, MakeDirtyMarksACleanObjectAndReachesEveryAncestor) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooTestThing> root = ooTestThing::Make(1);
  TZuzSwizzler<ooTestThing> middle = ooTestThing::Make(2);
  TZuzSwizzler<ooTestThing> leaf = ooTestThing::Make(3);
  middle->SetParent(root.Get());
  leaf->SetParent(middle.Get());
  for (ooObj* object :
       {static_cast<ooObj*>(root.Get()), static_cast<ooObj*>(middle.Get()), static_cast<ooObj*>(leaf.Get())})
    ooObj::InsertIntoDatabase(database.Get(), object);
  EXPECT_EQ(leaf->GetChangeState(), kZuzAdded);
  leaf->MakeDirty(kTestNumberId);
  EXPECT_EQ(leaf->GetChangeState(), kZuzAdded);
  EXPECT_EQ(middle->descendantChanges, 1);
  EXPECT_EQ(root->descendantChanges, 1);
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(leaf->GetChangeState(), kZuzClean);
  leaf->MakeDirty(kTestNumberId);
  EXPECT_EQ(leaf->GetChangeState(), kZuzChanged);
  EXPECT_EQ(root->descendantChanges, 2);
  EXPECT_TRUE(leaf->IsDescendantOf(root.Get()));
  EXPECT_FALSE(root->IsDescendantOf(leaf.Get()));
  EXPECT_EQ(leaf->FindParentOfClass(kooObjClassId), middle.Get());
  EXPECT_EQ(leaf->FindParentOfClass(kTestPartClassId), nullptr);
  EXPECT_EQ(leaf->GetParentObject(kTestThingClassId), middle.Get());
  CloseFile(database);
}

// A dispatch that names the installing thread as the engine's; nothing is
// posted in these tests.
class CEngineThreadOnly : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override { work(); }
};

using ThingChange = void (*)(ooTestThing& thing, ooTestThing& other);

// Makes two things on the engine's thread and changes one from a worker,
// with the default fault handler.
void ChangeOffTheEngineThread(ThingChange change) {
  ooRegisterTestClasses();
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make(1);
  TZuzSwizzler<ooTestThing> other = ooTestThing::Make(2);
  CEngineThreadOnly dispatch;
  ZuzSetEngineDispatch(&dispatch);
  const ooEngineThreadFault previous = ooSetEngineThreadFault(nullptr);
  std::thread([&] { change(*thing, *other); }).join();
  ooSetEngineThreadFault(previous);
  ZuzSetEngineDispatch(nullptr);
}

TEST(ObjectEngineThread, AChangeOffTheEngineThreadAbortsNamingTheOperation) {
  // The death test's child runs the test again from its start (no fork of
  // a process with threads).
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* operation;
    ThingChange change;
  } cases[] = {
      {"MakeDirty", [](ooTestThing& thing, ooTestThing&) { thing.MakeDirty(kTestNumberId); }},
      {"SetParent", [](ooTestThing& thing, ooTestThing& other) { thing.SetParent(&other); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_DEATH(ChangeOffTheEngineThread(c.change),
                 std::string("object layer: ") + c.operation + " called off the engine thread");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ObjectBase, AddChildClimbsToTheFirstAncestorThatCreatesTheClass) {
  struct {
    const char* name;
    bool leafPaste;
    int32_t leafCreates;
    int32_t rootCreates;
    int32_t expectedCreator;  // 0 none, 1 leaf, 2 root
  } const cases[] = {
      {"leaf creates", true, kTestThingClassId, kTestThingClassId, 1},
      {"leaf pastes nothing", false, kTestThingClassId, kTestThingClassId, 2},
      {"leaf cannot create", true, 0, kTestThingClassId, 2},
      {"nobody creates", true, 0, 0, 0},
  };
  for (const auto& row : cases) {
    TZuzSwizzler<ooTestThing> root = ooTestThing::Make();
    TZuzSwizzler<ooTestThing> leaf = ooTestThing::Make();
    leaf->SetParent(root.Get());
    leaf->SetPasted(row.leafPaste);
    EXPECT_EQ(leaf->GetPaste(), row.leafPaste ? 255 : 0);
    leaf->createsClass = row.leafCreates;
    root->createsClass = row.rootCreates;
    auto* child = dynamic_cast<ooObj*>(leaf->AddChild(kTestThingClassId));
    ooObj* creator = row.expectedCreator == 1 ? leaf.Get() : row.expectedCreator == 2 ? root.Get() : nullptr;
    if (!creator) {
      EXPECT_EQ(child, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(child, nullptr) << row.name;
    EXPECT_EQ(child->GetParent(), creator) << row.name;
  }
}

// The tree check of an object without children of its own: an error of
// its own rules fails it, a warning does not; either is sent once.
TEST_F(ObjectBase, TheTreeCheckFailsOnAnErrorOfTheObjectsOwnRules) {
  struct Listener : LListener {
    bool ListenToMessage(int32_t message, void*) override {
      if (message >= kMessageUserBase && message < kMessageUserBase + 50) heard.push_back(message);
      return true;
    }
    std::vector<int32_t> heard;
  };
  using Report = ooTestThing::SelfReport;
  const struct {
    const char* what;
    Report report;
    bool passes;
    int32_t message;
  } rows[] = {
      {"nothing to say", Report::kNone, true, 0},
      {"a warning", Report::kWarning, true, UserMessageId(kMessageTargetBuild, kMessageKindWarning)},
      {"an error", Report::kError, false, UserMessageId(kMessageTargetBuild, kMessageKindError)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TZuzSwizzler<ooTestThing> thing = ooTestThing::Make();
    thing->selfReport = row.report;
    Listener listener;
    CMessageAction::GetMessageAction()->AddListener(&listener);
    EXPECT_EQ(thing->CheckTree(kMessageTargetBuild), row.passes);
    listener.LeaveAllBroadcasters();
    EXPECT_EQ(listener.heard, row.message ? std::vector<int32_t>{row.message} : std::vector<int32_t>{});
  }
}

TEST_F(ObjectBase, ValidateStoresTheAnswerAndRemoveAsksCanRemoveAndTheParent) {
  TZuzSwizzler<ooTestThing> thing = ooTestThing::Make();
  thing->valid = false;
  EXPECT_FALSE(thing->Validate(kMessageTargetBuild));
  EXPECT_EQ(thing->GetValid(), 0);
  thing->valid = true;
  EXPECT_TRUE(thing->Validate(kMessageTargetBuild));
  EXPECT_EQ(thing->GetValid(), 1);
  EXPECT_TRUE(thing->CheckTree(kMessageTargetBuild));

  struct {
    const char* name;
    bool hasParent;
    bool canRemove;
    bool parentRemoves;
    bool removed;
    size_t parentAsked;
  } const cases[] = {
      {"removed", true, true, true, true, 1},
      {"CanRemove refuses", true, false, true, false, 0},
      {"parent refuses", true, true, false, false, 1},
      {"no parent", false, true, true, false, 0},
  };
  for (const auto& row : cases) {
    TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
    TZuzSwizzler<ooTestThing> child = ooTestThing::Make();
    if (row.hasParent) child->SetParent(parent.Get());
    child->canRemove = row.canRemove;
    parent->removeChild = row.parentRemoves;
    EXPECT_EQ(child->Remove(), row.removed) << row.name;
    EXPECT_EQ(parent->removedChildren.size(), row.parentAsked) << row.name;
  }
}

TEST_F(ObjectBase, LockCountsReferencesAndSelectActionAnswersAsTheBaseDoes) {
  TZuzSwizzler<ooObj> object = MakeObj();
  const int32_t count = object->GetCount();
  object->Lock(true);
  EXPECT_EQ(object->GetCount(), count + 1);
  object->Lock(false);
  EXPECT_EQ(object->GetCount(), count);
  EXPECT_TRUE(object->SelectAction(kSelectExtend));
  EXPECT_TRUE(object->SelectAction(kSelectSelect));
  EXPECT_FALSE(object->SelectAction(kSelectDeselect));
  EXPECT_FALSE(object->SelectAction(kSelectQuery));
  EXPECT_EQ(object->GetNextSelection(), nullptr);
}

TEST_F(ObjectBase, CopyAttributesCopiesValuesTimecodesAndOwnedObjectsButNoReferences) {
  TZuzSwizzler<ooTestThing> source = ooTestThing::Make(42);
  TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
  TZuzSwizzler<ooObj> target = MakeObj();
  source->SetParent(parent.Get());
  source->SetLink(target.Get());
  source->time.SetTime(1, 2, 3, 4, 25.0);
  source->SetPasted(false);
  source->GetPart()->value = 7;
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestPartClassId, nullptr);
  auto* option = dynamic_cast<ooTestPart*>(made.Get());
  option->value = 9;
  source->SetOption(option);

  // Copy without an 'mb' sub-object in the copy, and with the 'hd' one gone.
  TZuzSwizzler<ooTestThing> copy = ooTestThing::Make();
  copy->part.Empty();
  EXPECT_EQ(copy->CopyAttributes(source.Get()), copy.Get());
  EXPECT_EQ(copy->number, 42);
  EXPECT_EQ(copy->GetPaste(), 0);
  EXPECT_EQ(copy->time, source->time);
  ASSERT_NE(copy->GetPart(), nullptr);
  EXPECT_NE(copy->GetPart(), source->GetPart());
  EXPECT_EQ(copy->GetPart()->value, 7);
  EXPECT_EQ(copy->GetOption(), nullptr);
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetLink(), nullptr);

  // With an 'mb' sub-object on both sides it is copied into the copy's own.
  ZuzCreateObject(made, kTestPartClassId, nullptr);
  auto* own = dynamic_cast<ooTestPart*>(made.Get());
  copy->SetOption(own);
  copy->CopyAttributes(source.Get());
  EXPECT_EQ(copy->GetOption(), own);
  EXPECT_EQ(own->value, 9);
  // Owners outside a database let go of their sub-objects when purged.
  ooObjectCache cache;
  for (ooObj* owner : {static_cast<ooObj*>(source.Get()), static_cast<ooObj*>(copy.Get())})
    EXPECT_TRUE(ooObjectCache::PurgeObject(owner));
}

}  // namespace
