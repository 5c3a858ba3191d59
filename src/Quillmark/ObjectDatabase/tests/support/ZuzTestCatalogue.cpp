// The catalogue-backed test database.
#include "ZuzTestCatalogue.h"

#include "ZuzClass.h"
#include "ZuzEngine.h"
#include "ZuzFocus.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"

namespace {

// Sets up two indexed test classes, a base and one derived from it, and a database that routes
// objects entering and leaving it through the class catalogue. Registration must run before
// objects are made by class ID. Tests then add or remove objects, may watch through the hooks, and
// read an index back with SlotIDs, which goes from the class's record to the index root and along
// its leaves.
CZuzRecordMember* gBaseTable = nullptr;
CZuzRecordMember* gDerivedTable = nullptr;
CZuzMetaClassHolder gBaseMeta;
CZuzMetaClassHolder gDerivedMeta;

void MakeBase(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzTestBase()); }
void MakeDerived(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzTestDerived()); }

}  // namespace

TZuzSwizzler<CZuzTestObject> CZuzTestBase::Make(uint32_t classID, int32_t number) {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, classID, nullptr);
  // The cast is unchecked, so the class ID must be one whose factory makes a CZuzTestObject or a
  // class derived from it.
  TZuzSwizzler<CZuzTestObject> object(static_cast<CZuzTestObject*>(made.Get()));
  object->number = number;
  return object;
}

void ZuzRegisterIndexedClasses() {
  ZuzRegisterTestClasses();
  // The base class stands for both: they are registered together, the base first because the
  // derived class names it as its parent.
  if (CZuzMetaClassBase::IsRegistered(kTestBaseClassID)) return;
  gBaseMeta.Set(new CZuzMetaClassATL(kTestBaseClassID, kZuzPersistClassID, "TestBase", &gBaseTable, MakeBase,
                                     nullptr, nullptr, false));
  ZuzBuildTestTable(kTestBaseClassID);
  gDerivedMeta.Set(new CZuzMetaClassATL(kTestDerivedClassID, kTestBaseClassID, "TestDerived", &gDerivedTable,
                                        MakeDerived, nullptr, nullptr, false));
  ZuzBuildTestTable(kTestDerivedClassID);
  CZuzTagList number;
  number.AddTag(kTestNumberTag);
  CZuzTagList flag;
  flag.AddTag(kTestFlagTag);
  for (const uint32_t classID : {kTestBaseClassID, kTestDerivedClassID}) {
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classID);
    // Both classes name the base as the index's class, so derived objects are indexed together
    // with base ones. Each class gets CZuzOrder objects of its own.
    meta->AddIndex(new CZuzOrder(kTestLongIndexClassID, kTestBaseClassID, number));
    meta->AddIndex(new CZuzOrder(kTestBooleanIndexClassID, kTestBaseClassID, flag));
  }
}

CZuzCatalogueDatabase::CZuzCatalogueDatabase(uint32_t formatVersion) : CZuzMemoryDatabase(formatVersion) {}

void CZuzCatalogueDatabase::EnterObject(CZuzPersistBase& object, bool, CZuzPersistBase* context) {
  if (onEnter) onEnter(object);
  CZuzClass::AddObject(this, &object, context);
}

void CZuzCatalogueDatabase::LeaveObject(CZuzPersistBase& object, bool) {
  // Holds a reference for the whole call, so that neither the hook nor the removal can drop the
  // last one while the object is still in use.
  const TZuzSwizzler<CZuzPersistBase> hold(&object);
  if (onLeave) onLeave(object);
  CZuzClass::RemoveObject(this, &object);
}

void CZuzCatalogueDatabase::EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) {
  CZuzClass::AddObjectByTag(this, &object, tag);
}

void CZuzCatalogueDatabase::LeaveIndex(CZuzPersistBase& object, uint32_t tag) {
  CZuzClass::RemoveObjectByTag(this, &object, tag);
}

void CZuzCatalogueDatabase::FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select,
                                       int32_t option) {
  // Names the root database class outright, passing over any override in CZuzMemoryDatabase.
  CZuzDatabaseBase::FindObject(holder, select, option);
}

CZuzClass* CZuzCatalogueDatabase::Record(uint32_t classID, int32_t& n) {
  TZuzSwizzler<CZuzClass> node;
  // Besides the node, the search hands back in n the position of the class's record in it, which
  // SlotRoot needs to pick the record.
  CZuzClass::FindEntry(node, this, classID, n, nullptr);
  return node.Get();
}

CZuzCollection* CZuzCatalogueDatabase::SlotRoot(uint32_t classID, int32_t k) {
  int32_t n = -1;
  CZuzClass* node = Record(classID, n);
  if (!node) return nullptr;
  TZuzSwizzler<CZuzCollection> root;
  node->GetRecord(n).indices[k].GetRoot(root, false, n);
  return root.Get();
}

// Walks the leaves from the first on, so the IDs come in index order, not sorted by ID. A class
// without a record, or an index without a root, gives an empty list.
std::vector<int32_t> CZuzCatalogueDatabase::SlotIDs(uint32_t classID, int32_t k) {
  std::vector<int32_t> ids;
  CZuzCollection* root = SlotRoot(classID, k);
  TZuzSwizzler<CZuzCollection> leaf;
  if (root) root->GetFirstLeaf(leaf);
  while (leaf) {
    for (int32_t i = 0; i < leaf->GetCount(); ++i) {
      int32_t id = 0;
      leaf->GetEntryValue(i, kZuzIDTag, kZuzLongType, &id);
      ids.push_back(id);
    }
    // A fresh holder for each step stays null after the last leaf, which ends the loop.
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  return ids;
}
