// The test index: its leaf class and a tree of its leaves.
#include "ZuzTestIndex.h"

#include "ZuzComplexKey.h"
#include "ZuzDatabase.h"
#include "ZuzFocus.h"
#include "ZuzInode.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzTestObjects.h"
#include "ZuzTypeKey.h"

#include <cstddef>
#include <sstream>

// Drives the B-tree with entries of an object ID and a value. Each tree operation loads the root
// through the node reference, and inserting, finding and removing build a two-part key from which
// the collection works out the leaf and position. Changes then go through the index object, which
// shares that node reference. The leaf class must be registered before nodes are loaded by its
// class ID. The purge counters are static, so all leaves and trees share them.
int32_t CZuzTestLeaf::purged = 0;
int32_t CZuzTestLeaf::purgeAllowance = -1;

namespace {

CZuzRecordMember* gLeafTable = nullptr;
CZuzMetaClassHolder gLeafMeta;

void MakeLeaf(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzTestLeaf()); }

void LeafHook(void* result, uint32_t reason, void* a, void*, void*) {
  // The result is treated as a key holder below, which holds for this reason alone, so other
  // reasons must leave before the cast.
  if (reason != kZuzReasonNewKey || !a) return;
  auto* object = static_cast<CZuzPersistBase*>(a);
  int32_t value = 0;
  auto& key = *static_cast<TZuzSwizzler<CZuzKeyBase>*>(static_cast<CZuzSwizzlerBase*>(result));
  // An object that cannot give its number gets a null key rather than a key on 0.
  if (!object->GetValue(kTestNumberTag, kZuzLongType, &value)) {
    key.Clear();
    return;
  }
  key = ZuzTestEntryKey(value, object->GetObjectID());
}

}  // namespace

// ---- the leaf -------------------------------------------------------------------------------

bool CZuzTestLeaf::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  // A position past the used entries answers false and leaves the output untouched, even though
  // the array has room there.
  if (index < 0 || index >= m_count) return false;
  if (tag == kTestNumberTag && type == kZuzLongType) {
    *static_cast<int32_t*>(out) = entries[index].value;
    return true;
  }
  if (tag == kZuzIDTag && type == kZuzLongType) {
    *static_cast<int32_t*>(out) = entries[index].id;
    return true;
  }
  return CZuzNode::GetEntryValue(index, tag, type, out);
}

void CZuzTestLeaf::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  // Clearing first means a bad position gives null and not the caller's earlier object.
  out.Clear();
  if (index < 0 || index >= m_count) return;
  CZuzDatabaseBase* database = ZuzGetCurrentDatabase();
  // The entry keeps just the ID, so the object is looked up on each call, with the current
  // database taking precedence over the leaf's own.
  ZuzFindObject(out, database ? database : GetDatabase(), kTestClassID, entries[index].id, true);
}

// The address points into the leaf's own array, so it is good only while the leaf lives. The index
// is not checked here: callers keep it within the array.
void* CZuzTestLeaf::GetEntryAddress(int32_t index) { return &entries[index]; }

void CZuzTestLeaf::SetEntry(int32_t index, void* entry) { entries[index] = *static_cast<STestEntry*>(entry); }

void CZuzTestLeaf::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  STestEntry entry{object->GetObjectID(), 0};
  object->GetValue(kTestNumberTag, kZuzLongType, &entry.value);
  InsertAt(index, position, &entry, nullptr);
}

bool CZuzTestLeaf::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  // The base class decides whether the leaf goes; a leaf that stays is not counted.
  if (!CZuzNode::PurgeIfUnused(holder, continueFlag)) return false;
  ++purged;
  // The count runs on from one request to the next unless the test resets it. From 0, an allowance
  // of 2 clears the flag at the second purged leaf.
  if (purgeAllowance >= 0 && purged >= purgeAllowance) continueFlag = false;
  return true;
}

void ZuzRegisterTestIndex() {
  ZuzRegisterTestClasses();
  // Repeated calls stop here while the class is registered, so its metaclass and table are not
  // built twice.
  if (CZuzMetaClassBase::IsRegistered(kTestLeafClassID)) return;
  gLeafMeta.Set(new CZuzMetaClassATL(kTestLeafClassID, kZuzPersistClassID, "TestLeaf", &gLeafTable, MakeLeaf,
                                     LeafHook, nullptr, false));
  // These offsets count from the start of an entry, while the list member below takes the offset
  // of the whole array within the leaf.
  CZuzMember* id = CZuzMember::Create(kZuzLongDataType, int32_t(offsetof(STestEntry, id)), kZuzIDTag, "ID");
  id->SetNext(
      CZuzMember::Create(kZuzLongDataType, int32_t(offsetof(STestEntry, value)), kTestNumberTag, "Value"));
  auto* list =
      new TZuzListMember<STestEntry>(ZUZ_FIELD_OFFSET(CZuzTestLeaf, entries), CZuzCollection::kEntryListTag,
                                     "Entry", CZuzNode::kMaxEntries, new CZuzRecordMember(id));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(CZuzNode::MakeNodeMembers(list, nullptr), nullptr),
                             kTestLeafClassID);
}

TZuzSwizzler<CZuzKeyBase> ZuzTestEntryKey(int32_t value, int32_t id) {
  TZuzSwizzler<CZuzAndKeyATL> key(new CZuzAndKeyATL());
  // The value goes in before the ID, so equal values are told apart by ID: (5, 1) comes before (5,
  // 2).
  key->InsertSubKey(new CZuzLongKey(kTestNumberTag, value));
  key->InsertSubKey(new CZuzIDKey(id));
  key->SetOrderCount(2);
  return TZuzSwizzler<CZuzKeyBase>(key.Get());
}

// ---- the tree --------------------------------------------------------------------------------

CZuzTestTree::CZuzTestTree(CZuzDatabaseBase* database)
    : index(database, kTestClassID, kTestLeafClassID, kTestNumberTag, &ref, nullptr), owner(database) {
  // A database owner is not held: the tests keep their databases on the
  // stack.
  if (!database) {
    m_ownerObject = CZuzTestObject::Make(0);
    owner = m_ownerObject.Get();
    index.rootHolder.SetObject(owner);
  }
}

// Clears the root while the owner its nodes point to still exists. Left to member destruction, ref
// would go last, after the index and the owner object.
CZuzTestTree::~CZuzTestTree() { ref.root.Clear(); }

CZuzCollection* CZuzTestTree::Root() {
  TZuzSwizzler<CZuzCollection> root;
  ref.Load(root, kTestLeafClassID, owner, false, -1);
  // The local holder ends here, so the plain pointer relies on ref still holding the root; load it
  // again after changing the tree.
  return root.Get();
}

int32_t CZuzTestTree::Count() {
  CZuzCollection* root = Root();
  return root ? root->GetFruitCount() : 0;
}

void CZuzTestTree::Insert(int32_t value, int32_t id) {
  TZuzSwizzler<CZuzCollection> root;
  // Passing true, where Root passes false, has a root made for an empty tree; the search below
  // needs one.
  ref.Load(root, kTestLeafClassID, owner, true, -1);
  TZuzSwizzler<CZuzKeyBase> key = ZuzTestEntryKey(value, id);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  int32_t order = 0;
  int32_t match = 0;
  root->Search(leaf, key.Get(), position, order, match, nullptr);
  // The braces take the ID first, the reverse of the argument order. When the search gives no
  // leaf, the entry goes into the root itself.
  STestEntry entry{id, value};
  (leaf ? leaf.Get() : root.Get())->InsertAt(index, position, &entry, nullptr);
}

TZuzSwizzler<CZuzCollection> CZuzTestTree::Find(int32_t value, int32_t id, int32_t& position) {
  TZuzSwizzler<CZuzCollection> leaf;
  // Position is also 0 when nothing is found, so callers must test the leaf.
  position = 0;
  if (CZuzCollection* root = Root()) {
    TZuzSwizzler<CZuzKeyBase> key = ZuzTestEntryKey(value, id);
    root->Find(leaf, key.Get(), position, nullptr);
  }
  return leaf;
}

bool CZuzTestTree::Remove(int32_t value, int32_t id) {
  int32_t position = 0;
  // The holder keeps the leaf alive during the removal, even if the tree lets go of it.
  TZuzSwizzler<CZuzCollection> leaf = Find(value, id, position);
  if (!leaf) return false;
  leaf->RemoveEntry(index, position);
  return true;
}

std::vector<STestEntry> CZuzTestTree::Entries() {
  std::vector<STestEntry> all;
  CZuzCollection* root = Root();
  if (!root) return all;
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    auto* test = static_cast<CZuzTestLeaf*>(leaf.Get());
    all.insert(all.end(), test->entries, test->entries + test->GetCount());
    // A second holder is needed: writing the next leaf straight into the first could release the
    // node whose method is still running.
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  return all;
}

namespace {

void DescribeShape(CZuzCollection* node, std::ostringstream& text) {
  // A leaf writes just its entry count; an inner node adds the brackets and the spaces between its
  // children.
  if (node->IsLeaf()) {
    text << node->GetCount();
    return;
  }
  auto* inner = static_cast<CZuzInode*>(node);
  text << '[';
  for (int32_t i = 0; i < inner->GetCount(); ++i) {
    TZuzSwizzler<CZuzCollection> child;
    inner->GetChild(child, i);
    if (i) text << ' ';
    DescribeShape(child.Get(), text);
  }
  text << ']';
}

// The depth of the leaves below the node, or -1 after a fault.
int32_t CheckNode(CZuzCollection* node, std::ostringstream& fault, std::vector<STestEntry>& entries) {
  // Only the root may be empty.
  if (!node->IsRoot() && node->GetCount() == 0) {
    fault << "an empty node below the root";
    return -1;
  }
  if (node->IsLeaf()) {
    auto* leaf = static_cast<CZuzTestLeaf*>(node);
    // Leaves are visited left to right, so the list ends up in tree order for the order check in
    // Check.
    entries.insert(entries.end(), leaf->entries, leaf->entries + leaf->GetCount());
    return 0;
  }
  auto* inner = static_cast<CZuzInode*>(node);
  int32_t sum = 0;
  // -2 means no child has been measured yet; real depths start at 0 and -1 reports a fault.
  int32_t depth = -2;
  for (int32_t i = 0; i < inner->GetCount(); ++i) {
    TZuzSwizzler<CZuzCollection> child;
    inner->GetChild(child, i);
    // A node below the root carries its slot number in its parent as its ID word, so inserting or
    // removing a child must renumber those after it.
    if (child->GetID() != uint32_t(i) || child->GetParent() != inner || child->IsRoot()) {
      fault << "child " << i << " has ID word " << child->GetID() << " or another parent";
      return -1;
    }
    if (inner->GetChildMark(i) != child->GetMark()) {
      fault << "slot " << i << " holds mark " << inner->GetChildMark(i) << ", the child has "
            << child->GetMark();
      return -1;
    }
    const int32_t below = CheckNode(child.Get(), fault, entries);
    // The deeper call has already written the fault, so adding nothing keeps the text to the first
    // one.
    if (below < 0) return -1;
    if (depth != -2 && below != depth) {
      fault << "leaves at depths " << depth << " and " << below;
      return -1;
    }
    depth = below;
    sum += child->GetFruitCount();
  }
  // Two leaves of 16 and 17 entries need a count of 33 in their parent.
  if (sum != inner->GetFruitCount()) {
    fault << "Fruit Count " << inner->GetFruitCount() << ", children hold " << sum;
    return -1;
  }
  return depth + 1;
}

}  // namespace

std::string CZuzTestTree::Shape() {
  std::ostringstream text;
  if (CZuzCollection* root = Root()) {
    // A root that is a leaf gets its brackets here, so five entries read "[5]"; an inner root
    // writes its own.
    if (root->IsLeaf()) text << '[';
    DescribeShape(root, text);
    if (root->IsLeaf()) text << ']';
  }
  return text.str();
}

std::string CZuzTestTree::Check() {
  std::ostringstream fault;
  CZuzCollection* root = Root();
  // An empty tree passes only with mark 0; a nonzero mark names a stored root that did not load.
  if (!root) return ref.mark == 0 ? std::string() : "a mark without a root";
  // Unlike its descendants, the root has the leaf class as its ID word and the owner as its
  // parent.
  if (!root->IsRoot() || root->GetID() != kTestLeafClassID || root->GetParent() != owner)
    return "the root lacks its root bit, index class or owner";
  std::vector<STestEntry> entries;
  if (CheckNode(root, fault, entries) < 0) return fault.str();
  for (size_t i = 1; i < entries.size(); ++i) {
    const STestEntry& a = entries[i - 1];
    const STestEntry& b = entries[i];
    // Order must rise strictly, across leaf borders too: (5, 1), (5, 2) passes, but (5, 2) twice
    // is a fault.
    if (a.value > b.value || (a.value == b.value && a.id >= b.id))
      return "entries out of order at " + std::to_string(i);
  }
  return {};
}
