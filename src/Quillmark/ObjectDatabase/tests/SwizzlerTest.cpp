// Object references and counted pointers: assigning, resolving (also under
// an old class ID), comparing, dropping back to the ID, their member
// descriptors and the two conversion rows between them.
#include "ZuzConvert.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIDSwizzler.h"
#include "ZuzTypeKey.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Object = TZuzSwizzler<CZuzTestObject>;

// An object of the old numbering's query class (-9).
class COldQuery : public CZuzTestObject {
 public:
  uint32_t GetClassID() const override { return 0xFFFFFFF7; }
};

class Swizzlers : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }

  CZuzMemoryDatabase database;
};

TEST_F(Swizzlers, AssignCases) {
  Object owner = database.AddCommitted(1);
  CZuzIDSwizzlerBase& field = owner->link;

  // An object without a place, assigned to a stored owner's field, gets a
  // place and an ID in the owner's database.
  Object fresh = CZuzTestObject::Make(2);
  field.Assign(kTestClassID, fresh.Get());
  EXPECT_TRUE(fresh->IsStored());
  EXPECT_NE(fresh->GetObjectID(), 0);
  EXPECT_EQ(field.GetObjectID(), fresh->GetObjectID());
  EXPECT_EQ(fresh->GetDatabase(), &database);

  // Assigning the object already referenced adds nothing.
  const int32_t nextID = database.GetNextObjectID();
  field.Assign(kTestClassID, fresh.Get());
  EXPECT_EQ(database.GetNextObjectID(), nextID);
  EXPECT_EQ(field.GetObjectID(), fresh->GetObjectID());

  // Null clears the ID and lets go of the target without removing it.
  const int32_t count = fresh->GetCount();
  field.Assign(kTestClassID, nullptr);
  EXPECT_EQ(field.GetObjectID(), 0);
  EXPECT_FALSE(field.IsSet());
  EXPECT_EQ(fresh->GetCount(), count - 1);
  EXPECT_TRUE(fresh->IsStored());

  // An owner that is not stored only points at the object.
  Object loose = CZuzTestObject::Make(3);
  Object unplaced = CZuzTestObject::Make(4);
  loose->link.Assign(kTestClassID, unplaced.Get());
  EXPECT_FALSE(unplaced->IsStored());
  EXPECT_EQ(loose->link.GetCurrentID(), 0);
  EXPECT_EQ(loose->link.GetTarget(), unplaced.Get());
}

TEST_F(Swizzlers, ResolvingLoadsByIDAndAnOldClassIDOnlyInOldFiles) {
  Object target = database.AddCommitted(9);
  Object owner = database.AddCommitted(1);
  owner->link.Assign(kTestClassID, target.Get());
  const int32_t id = target->GetObjectID();
  // Dropped to the ID, and the target leaves memory.
  EXPECT_TRUE(owner->link.Unswizzle());
  EXPECT_EQ(owner->link.GetLoadedObject(), nullptr);
  database.Unload(id);
  target.Clear();
  CZuzTestObject* loaded = owner->link.Get();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->number, 9);
  EXPECT_EQ(loaded->GetObjectID(), id);
  EXPECT_EQ(owner->link.GetTarget(), loaded) << "loaded once, then kept";

  // An owner without a database: the reference stays unloaded.
  Object loose = CZuzTestObject::Make();
  loose->link.SetOwner(loose.Get());
  loose->link.SetObjectID(id);
  EXPECT_EQ(loose->link.Get(), nullptr);
  EXPECT_EQ(loose->link.GetObjectID(), id);

  // The query class under its old number (-9).
  TZuzSwizzler<CZuzPersistBase> old(new COldQuery());
  database.AddObject(*old, false, nullptr);
  for (const uint32_t version : {0x501u, 0x600u}) {
    database.SetReadFormat(&ZuzTestFormat(version));
    CZuzIDSwizzlerBase reference;
    reference.SetOwner(owner.Get());
    reference.SetObjectID(old->GetObjectID());
    reference.Resolve(0x88000009);
    EXPECT_EQ(reference.GetLoadedObject(), version == 0x501 ? old.Get() : nullptr) << std::hex << version;
    EXPECT_EQ(reference.GetObjectID(), old->GetObjectID());
  }
}

TEST_F(Swizzlers, EqualityAndIDs) {
  Object unsaved = CZuzTestObject::Make();
  CZuzIDSwizzlerBase a(unsaved.Get());
  CZuzIDSwizzlerBase b(unsaved.Get());
  const CZuzIDSwizzlerBase empty;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.Equals(empty));
  EXPECT_FALSE(empty.Equals(a));
  EXPECT_TRUE(empty.Equals(CZuzIDSwizzlerBase()));

  Object stored = database.AddCommitted(1);
  CZuzIDSwizzlerBase byObject(stored.Get());
  CZuzIDSwizzlerBase byID;
  byID.SetObjectID(stored->GetObjectID());
  EXPECT_TRUE(byObject.Equals(byID));
  EXPECT_TRUE(byID.Equals(byObject));
  EXPECT_TRUE(byID.RefersToID(stored.Get()));
  EXPECT_FALSE(empty.RefersToID(stored.Get()));
  EXPECT_TRUE(empty.RefersToID(nullptr));

  std::unique_ptr<CZuzIDKey> key(byID.NewKey());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetObjectID(), stored->GetObjectID());
  EXPECT_EQ(empty.NewKey(), nullptr);
}

TEST_F(Swizzlers, UnswizzleKeepsTheNewestIDAndNeverDropsAnUnsavedTarget) {
  Object owner = database.AddCommitted(1);
  Object target = database.AddCommitted(2);
  owner->link.Assign(kTestClassID, target.Get());
  database.Commit();
  ASSERT_EQ(owner->GetChangeState(), kZuzClean);
  target->SetID(900);
  EXPECT_TRUE(owner->link.Unswizzle());
  EXPECT_EQ(owner->link.GetObjectID(), 900);
  EXPECT_EQ(owner->GetChangeState(), kZuzChanged);

  // A target without an ID cannot be named by ID: it stays.
  Object loose = CZuzTestObject::Make();
  Object unsaved = CZuzTestObject::Make(5);
  loose->link.Assign(kTestClassID, unsaved.Get());
  unsaved.Clear();
  EXPECT_FALSE(loose->link.Unswizzle());
  ASSERT_NE(loose->link.GetLoadedObject(), nullptr);
  EXPECT_EQ(static_cast<CZuzTestObject*>(loose->link.GetLoadedObject())->number, 5);
}

TEST_F(Swizzlers, CopiesNameTheSourceTarget) {
  Object x = database.AddCommitted(1);
  Object y = database.AddCommitted(2);
  // A copy of a reference that cannot be loaded keeps its ID.
  CZuzIDSwizzlerBase unloadable;
  unloadable.SetObjectID(77);
  const CZuzIDSwizzlerBase copy(unloadable);
  EXPECT_EQ(copy.GetCurrentID(), 77);
  EXPECT_EQ(copy.GetOwner(), nullptr);

  // Copying a field value over a loaded target of another ID.
  Object target = CZuzTestObject::Make();
  Object source = CZuzTestObject::Make();
  target->link = CZuzIDSwizzlerBase(x.Get());
  source->link.SetObjectID(y->GetObjectID());
  const CZuzMember* member = target->FindMemberByLabel("Link");
  member->CopyValue(target.Get(), target.Get(), source.Get());
  EXPECT_EQ(target->link.GetCurrentID(), y->GetObjectID());
  EXPECT_EQ(target->link.GetLoadedObject(), nullptr);
}

TEST_F(Swizzlers, ReferenceMemberOperations) {
  Object owner = database.AddCommitted(1);
  Object target = database.AddCommitted(2);
  EXPECT_FALSE(owner->HasObject(kTestLinkTag));
  EXPECT_TRUE(owner->SetObject(kTestLinkTag, target.Get()));
  EXPECT_TRUE(owner->HasObject(kTestLinkTag));
  EXPECT_EQ(owner->GetChangeState(), kZuzChanged);
  TZuzSwizzler<CZuzPersistBase> found;
  owner->GetObject(kTestLinkTag, found);
  EXPECT_EQ(found.Get(), target.Get());

  int32_t id = 0;
  EXPECT_TRUE(owner->GetValue(kTestLinkTag, kZuzLongType, &id));
  EXPECT_EQ(id, target->GetObjectID());
  CZuzIDSwizzlerBase value;
  EXPECT_TRUE(owner->GetValue(kTestLinkTag, kZuzIDSwizzlerType, &value));
  EXPECT_TRUE(value.Equals(owner->link));
  EXPECT_FALSE(owner->SetValueIfChanged(kTestLinkTag, kZuzIDSwizzlerType, &value));
  EXPECT_FALSE(owner->Differs(kTestLinkTag, kZuzIDSwizzlerType, &value));

  // Setting a reference value assigns the other reference's target.
  Object other = database.AddCommitted(3);
  const CZuzIDSwizzlerBase toOther(other.Get());
  EXPECT_TRUE(owner->SetValueIfChanged(kTestLinkTag, kZuzIDSwizzlerType, &toOther));
  EXPECT_EQ(owner->link.GetTarget(), other.Get());

  // Relate clears the field.
  EXPECT_TRUE(owner->Relate(kTestLinkTag, nullptr, true));
  EXPECT_FALSE(owner->link.IsSet());

  // Stored as the current ID, 4 bytes; read back as an ID only.
  owner->link.Assign(kTestClassID, target.Get());
  const CZuzMember* member = owner->FindMemberByLabel("Link");
  EXPECT_EQ(member->GetSize(owner.Get(), &ZuzTestFormat(0x600)), 4u);
  std::unique_ptr<CZuzKeyBase> key(member->NewKey());
  EXPECT_FALSE(key->IsEmpty());
}

TEST_F(Swizzlers, AddingAnOwnerAddsItsTarget) {
  Object owner = CZuzTestObject::Make(1);
  Object target = CZuzTestObject::Make(2);
  owner->link.Assign(kTestClassID, target.Get());
  database.AddObject(*owner, false, nullptr);
  EXPECT_TRUE(target->IsStored());
  EXPECT_EQ(owner->link.GetObjectID(), target->GetObjectID());
  EXPECT_EQ(owner->link.GetOwner(), owner.Get());
  EXPECT_EQ(database.GetPendingAdds(), 0);
  // Removing the owner lets go of the owner but not of the target.
  database.RemoveObject(*owner, false);
  EXPECT_EQ(owner->link.GetOwner(), nullptr);
  EXPECT_TRUE(target->IsStored());
}

TEST_F(Swizzlers, CountedPointerMember) {
  Object object = CZuzTestObject::Make(1);
  Object held = CZuzTestObject::Make(2);
  const CZuzMember* member = object->FindMemberByLabel("Next");
  EXPECT_EQ(member->GetKind(), 0x10C0);
  EXPECT_EQ(member->GetSize(object.Get(), &ZuzTestFormat(0x600)), 0u);
  EXPECT_TRUE(object->SetObject(kTestNextTag, held.Get()));
  EXPECT_EQ(object->next.Get(), held.Get());
  EXPECT_TRUE(object->HasObject(kTestNextTag));
  CZuzSwizzlerBase value;
  EXPECT_TRUE(object->GetValue(kTestNextTag, kZuzSwizzlerType, &value));
  EXPECT_EQ(value.GetObject(), held.Get());
  EXPECT_FALSE(object->SetValueIfChanged(kTestNextTag, kZuzSwizzlerType, &value));
  value.Clear();
  EXPECT_TRUE(object->SetValueIfChanged(kTestNextTag, kZuzSwizzlerType, &value));
  EXPECT_TRUE(object->next.IsNull());
  // Never stored: reading clears it, writing writes nothing.
  object->next = held.Get();
  EXPECT_TRUE(ZuzStoredBytes(*member, object.Get()).empty());
  EXPECT_EQ(ZuzReadStored(*member, object.Get(), {}), 0u);
  EXPECT_TRUE(object->next.IsNull());
}

TEST_F(Swizzlers, PurgingDropsWhatOnlyTheHolderKeeps) {
  Object target = database.AddCommitted(2);
  Object owner = database.AddCommitted(1);
  owner->link.Assign(kTestClassID, target.Get());
  owner->next = target.Get();
  database.Commit();
  database.Unload(owner->GetObjectID());
  database.Unload(target->GetObjectID());
  target.Clear();
  ZuzTakeDestructions();

  // The counted pointer asks its object to purge itself too.
  bool continueFlag = true;
  CZuzTestObject* raw = owner.Get();
  EXPECT_TRUE(raw->PurgeIfUnused(owner, continueFlag));
  EXPECT_TRUE(owner.IsNull());
  EXPECT_EQ(ZuzTakeDestructions().size(), 2u);

  // A changed or shared object stays.
  Object changed = database.AddCommitted(3);
  Object second(changed);
  EXPECT_FALSE(changed->PurgeIfUnused(changed, continueFlag));
  second.Clear();
  database.Unload(changed->GetObjectID());
  changed->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(4)));
  database.GetTransaction()->ClearLaundry();
  EXPECT_FALSE(changed->PurgeIfUnused(changed, continueFlag));
  EXPECT_FALSE(changed.IsNull());
}

TEST_F(Swizzlers, ConversionRowsBetweenPointersAndReferences) {
  Object stored = database.AddCommitted(6);
  Object owner = database.AddCommitted(1);
  owner->link.SetObjectID(stored->GetObjectID());
  database.Unload(stored->GetObjectID());
  const int32_t id = stored->GetObjectID();
  stored.Clear();

  // A counted pointer from a reference resolves it.
  CZuzSwizzlerBase pointer;
  ASSERT_TRUE(ZuzConvertValue(kZuzIDSwizzlerType, &owner->link, kZuzSwizzlerType, &pointer));
  auto* resolved = dynamic_cast<CZuzTestObject*>(pointer.GetObject());
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->number, 6);

  // A reference from a counted pointer names its object.
  CZuzIDSwizzlerBase reference;
  ASSERT_TRUE(ZuzConvertValue(kZuzSwizzlerType, &pointer, kZuzIDSwizzlerType, &reference));
  EXPECT_EQ(reference.GetCurrentID(), id);
  EXPECT_EQ(reference.GetLoadedObject(), resolved);
  // Other sources are refused.
  const int32_t number = 1;
  EXPECT_EQ(ZuzConvertValueCode(kZuzLongType, &number, kZuzSwizzlerType, &pointer), kZuzErrUnknownDataType);
  EXPECT_EQ(ZuzConvertValueCode(kZuzLongType, &number, kZuzIDSwizzlerType, &reference),
            kZuzErrUnknownDataType);
  // A reference member read as text goes through the counted pointer.
  char text[256] = "kept";
  EXPECT_FALSE(owner->GetValue(kTestLinkTag, kZuzStringType, text));
  EXPECT_STREQ(text, "kept");
}

}  // namespace
