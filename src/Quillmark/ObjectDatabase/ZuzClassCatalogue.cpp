// Classes in the catalogue: removing a class with its objects and
// subclasses, the prototypes of classes a database defines, and the
// registration of the index slots a stored catalogue holds.
#include "ZuzClass.h"

#include "ZuzDatabase.h"
#include "ZuzFocus.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzSubclass.h"
#include "ZuzTypeKey.h"

namespace {

// The class of the stored descriptions of classes a database defines.
constexpr uint32_t kCataloguePrototypeClassID = 0x88000017;
// Their name member (a native string).
constexpr uint32_t kCataloguePrototypeNameTag = 0x9CC0706E;

// Removes the trees record n itself holds (what its objects left behind).
void DropOwnTrees(CZuzClass* node, int32_t n) {
  // A slot whose ownerID names another class is left alone, because the tree it points to serves
  // the owner and its other classes. A slot counts as having a tree when either its mark or its
  // loaded root is set.
  EZuzClassEntry& record = node->GetRecord(n);
  const CZuzTagFocus noTags{CZuzTagList()};
  for (int16_t k = 0; k < record.indexCount; ++k) {
    EZuzClassIndex& slot = record.indices[k];
    if (uint32_t(slot.ownerID) == uint32_t(record.id) && (slot.root.mark != 0 || slot.root.GetRoot()))
      slot.root.SetRoot(nullptr, slot.GetIndexClass(), node, n);
  }
  if (record.HasSubclasses()) record.subclasses.SetRoot(nullptr, kZuzSubclassListClassID, node, n);
}

}  // namespace

// Tests bit patterns of the ID alone, without a catalogue lookup: the top byte must contain every
// bit of 0xC5 and the low word must not exceed 0x7FFF, while bits 16 to 23 are ignored. So
// 0xC7000012 passes (0xC7 & 0xC5 is 0xC5), 0x88000017 fails (0x88 & 0xC5 is 0x80) and 0xC5008000
// fails on its low word.
bool CZuzClass::IsDatabaseDefined(uint32_t classID) {
  return ((classID >> 24) & 0xC5) == 0xC5 && (classID & 0xFFFF) <= 0x7FFF;
}

// ---- removing classes --------------------------------------------------------------------------------

bool CZuzClass::RemoveClass(CZuzDatabaseBase* database, uint32_t classID) {
  if (!database || !database->HasMetaClass(classID)) return false;
  // Held to the end, since the parent IDs are read from it after the subclasses are gone and the
  // last step needs it too.
  const TZuzSwizzler<CZuzMetaClassBase> meta(database->FindMetaClass(classID));
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  FindEntry(node, database, classID, n, nullptr);
  if (node) {
    // The recursion and the object removal change the catalogue, so this position is given up here
    // and searched for again afterwards.
    node.Clear();
    {
      // The class's own objects.
      const CZuzTagFocus noTags{CZuzTagList()};
      const CZuzSelect select(classID, false);
      TZuzSwizzler<CZuzIteratorBase> objects;
      database->NewIterator(objects, &select, true, 0, true);
      objects->RemoveAll();
    }
    // Every subclass the same way, depth first.
    std::vector<uint32_t> subclasses;
    // The IDs are collected first because each recursive call takes its class out of this class's
    // subclass list. One that is already gone by its turn fails the description check and does
    // nothing.
    GetSubclasses(database, classID, subclasses);
    for (const uint32_t subclass : subclasses) RemoveClass(database, subclass);
    FindEntry(node, database, classID, n, nullptr);
    if (node) {
      // The parent IDs end with a zero; a parent without a record is passed over.
      for (int32_t i = 0;; ++i) {
        const uint32_t parentID = meta ? meta->GetParentID(i) : 0;
        if (!parentID) break;
        TZuzSwizzler<CZuzClass> parent;
        int32_t p = -1;
        FindEntry(parent, database, parentID, p, nullptr);
        if (!parent) continue;
        parent->RemoveSubclass(p, classID);
        // One class fewer may use the parent's trees.
        for (int16_t k = 0; k < parent->GetRecord(p).indexCount; ++k)
          parent->GetRecord(p).indices[k].useCount = -1;
      }
      // Looked up once more after the parents were changed, so that the record removed below is
      // certain to be this class's.
      FindEntry(node, database, classID, n, nullptr);
    }
    if (node) {
      CZuzObjectGuard write(node.Get());
      // Must come before the entry is removed, as the tree roots are reached through record n.
      DropOwnTrees(node.Get(), n);
      CZuzIndex index(database, kZuzPersistClassID, kClassID, nullptr, &database->GetCatalogueRoot(),
                      database);
      node->RemoveEntry(index, n);
      database->CountClassRemoved();
    }
  }
  database->RemoveMetaClass(meta.Get());
  return true;
}

// Differs from RemoveClass in also deleting the stored prototypes, of this class and of its
// subclasses. The subclasses go through this method first; left to RemoveClass, they would lose
// their descriptions and then fail the check here, leaving their prototypes behind.
bool CZuzClass::RemoveClassDeep(CZuzDatabaseBase* database, uint32_t classID) {
  if (!database || !database->HasMetaClass(classID)) return false;
  bool removed = false;
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  FindEntry(node, database, classID, n, nullptr);
  if (node) {
    node.Clear();
    std::vector<uint32_t> subclasses;
    GetSubclasses(database, classID, subclasses);
    for (const uint32_t subclass : subclasses) RemoveClassDeep(database, subclass);
    removed = RemoveClass(database, classID);
  }
  TZuzSwizzler<CZuzPersistBase> prototype;
  {
    const CZuzTagFocus noTags{CZuzTagList()};
    CZuzIDKey key{int32_t(classID)};
    // The key is a local object, so reference counting is switched off before its address is
    // handed to the selection.
    key.SetRefCounted(false);
    const CZuzSelect select(kCataloguePrototypeClassID, false, &key);
    database->Select(prototype, select, 2);
  }
  // A prototype may exist without a class record, and removing it alone also counts as success.
  if (prototype) {
    database->RemoveObject(*prototype, true);
    removed = true;
  }
  return removed;
}

int32_t CZuzClass::RemoveClassStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  // The flag is set on success and never reset, so one flag can gather the result of a whole scan.
  if (classNode && RemoveClass(classNode->GetDatabase(), uint32_t(classNode->GetRecord(n).id)) && context)
    *reinterpret_cast<int32_t*>(context) = 1;
  return 0;
}

int32_t CZuzClass::RemoveClassDeepStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (classNode && RemoveClassDeep(classNode->GetDatabase(), uint32_t(classNode->GetRecord(n).id)) && context)
    *reinterpret_cast<int32_t*>(context) = 1;
  return 0;
}

// ---- prototypes ------------------------------------------------------------------------------------------

void CZuzClass::FindPrototypeByID(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database,
                                  uint32_t classID) {
  // Cleared first, so every early return and a search without a match leave the caller with an
  // empty result.
  out.Clear();
  if (!database || !IsDatabaseDefined(classID) || !database->HasMetaClass(classID)) return;
  const CZuzTagFocus noTags{CZuzTagList()};
  CZuzIDKey key{int32_t(classID)};
  key.SetRefCounted(false);
  const CZuzSelect select(kCataloguePrototypeClassID, false, &key);
  database->Select(out, select, 2);
}

void CZuzClass::FindPrototypeByName(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database,
                                    const char* name) {
  out.Clear();
  if (!database || !name) return;
  const CZuzTagFocus noTags{CZuzTagList()};
  TZuzSwizzler<CZuzKeyBase> key;
  // Without a native-string key class there is nothing to look for.
  CZuzKeyBase::MakeKeyForType(key, kZuzNativeStringType, kCataloguePrototypeNameTag, nullptr);
  if (!key || !key->SetValue(kZuzStringPtrType, &name)) return;
  const CZuzSelect select(kCataloguePrototypeClassID, false, key.Get());
  database->Select(out, select, 2);
}

// ---- registering stored indexes ----------------------------------------------------------------------------

void EZuzClassEntry::RegisterIndexes(CZuzClass* node, int32_t n) {
  // Brings the class table in line with the stored slots of record n, adding a definition for each
  // slot that the class description does not serve yet.
  CZuzDatabaseBase* database = node ? node->GetDatabase() : nullptr;
  if (!database) return;
  const uint32_t classID = uint32_t(id);
  CZuzMetaClassTable& table = database->GetClassTable();
  const int16_t count = node->GetRecord(n).indexCount;
  for (int16_t k = 0; k < count; ++k) {
    const EZuzClassIndex& slot = node->GetRecord(n).indices[k];
    const CZuzOrder definition(slot.GetIndexClass(), uint32_t(slot.ownerID), slot.order);
    const CZuzMetaClassBase* meta = table.FindByID(classID);
    // This skip also makes repeated registration harmless: a second run finds the definition and
    // does not raise the owner's use count again.
    if (!meta || meta->FindServing(definition)) continue;
    table.AddIndexDefinition(
        classID,
        new CZuzOrder(definition.GetIndexClassID(), definition.GetClassID(), definition.GetTagList()), false);
    const uint32_t ownerID = definition.GetClassID();
    if (ownerID == 0 || ownerID == classID) continue;
    // One more class uses the owner's index: counted in the owner's
    // own (private) description.
    CZuzOrder* held = table.AddIndexDefinition(
        ownerID, new CZuzOrder(definition.GetIndexClassID(), ownerID, definition.GetTagList()), false);
    // The definition is searched for again in the private description, because the count must be
    // raised there; the pointer from the addition only tells whether it succeeded.
    CZuzMetaClassBase* owner = held ? table.MakePrivateByID(ownerID) : nullptr;
    if (CZuzOrder* counted = owner ? owner->FindServing(definition) : nullptr)
      counted->SetUseCount(uint16_t(counted->GetUseCount() + 1));
  }
}

int32_t CZuzClass::RegisterIndexesStep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* classNode = dynamic_cast<CZuzClass*>(node);
  if (!classNode) return 0;
  // Keeps the node alive during the registration and until its ID is read back below.
  const TZuzSwizzler<CZuzPersistBase> hold(classNode);
  CZuzObjectGuard plain(classNode, 2);
  classNode->GetRecord(n).RegisterIndexes(classNode, n);
  if (context) *reinterpret_cast<uint32_t*>(context) = uint32_t(classNode->GetRecord(n).id);
  return 0;
}
