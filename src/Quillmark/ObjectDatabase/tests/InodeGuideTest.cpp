// The inner nodes' guide (copies of each child subtree's first and last
// entry): every search answers exactly as it does with every guide
// forgotten, after each change that moves a subtree's edges, for number
// keys of every relation, for text keys that agree on more than the 32
// characters an index entry holds, and for the object-ID indexes of a
// database file (whose copies keep the IDs alone).
#include "DatabaseFileFixture.h"
#include "ZuzComplexKey.h"
#include "ZuzDatabase.h"
#include "ZuzFocus.h"
#include "ZuzInode.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzStringKey.h"
#include "ZuzStringMember.h"
#include "ZuzTagList.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestIndex.h"
#include "ZuzTestObjects.h"
#include "ZuzTypeKey.h"
#include "ZuzTypedNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct SAnswer {
  const CZuzCollection* leaf = nullptr;
  int32_t index = 0;
  int32_t order = 0;
  int32_t match = 0;
  bool operator==(const SAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SAnswer& answer) {
  return out << "{leaf " << answer.leaf << ", index " << answer.index << ", order " << answer.order
             << ", match " << answer.match << "}";
}

SAnswer SearchOnce(CZuzCollection* root, CZuzKeyBase* key) {
  TZuzSwizzler<CZuzCollection> leaf;
  SAnswer answer;
  root->Search(leaf, key, answer.index, answer.order, answer.match, nullptr);
  answer.leaf = leaf.Get();
  return answer;
}

// Every key searched with the guides as the tree's changes left them, then
// again once every guide forgot what it knew: the answers agree.
void ExpectGuidesAgree(CZuzCollection* root, const std::vector<TZuzSwizzler<CZuzKeyBase>>& keys,
                       const std::string& what) {
  std::vector<SAnswer> guided;
  for (const auto& key : keys) guided.push_back(SearchOnce(root, key.Get()));
  CZuzInode::ForgetAllGuides();
  for (size_t k = 0; k < keys.size(); ++k)
    ASSERT_EQ(guided[k], SearchOnce(root, keys[k].Get())) << what << ", key " << k;
}

// The edges the guides of the inner nodes know, summed over the tree.
int32_t KnownEdges(CZuzCollection* node) {
  auto* inner = dynamic_cast<CZuzInode*>(node);
  if (!inner) return 0;
  int32_t known = inner->CountKnownEdges();
  for (int32_t i = 0; i < inner->GetCount(); ++i) known += KnownEdges(inner->GetLoadedChild(i));
  return known;
}

// ---- number keys ---------------------------------------------------------------------------

TZuzSwizzler<CZuzKeyBase> NumberKey(int32_t value, uint32_t relation) {
  TZuzSwizzler<CZuzKeyBase> key(new CZuzLongKey(kTestNumberTag, value));
  key->SetRelation(relation);
  return key;
}

// Keys of every entry, of the values around each, and of every relation.
std::vector<TZuzSwizzler<CZuzKeyBase>> NumberKeys(CZuzTestTree& tree) {
  std::vector<TZuzSwizzler<CZuzKeyBase>> keys;
  for (const STestEntry& entry : tree.Entries()) {
    keys.push_back(ZuzTestEntryKey(entry.value, entry.id));
    keys.push_back(ZuzTestEntryKey(entry.value, 0));
    for (const int32_t value : {entry.value - 1, entry.value, entry.value + 1})
      for (const uint32_t relation :
           {kZuzRelationEqual, kZuzRelationBelow, kZuzRelationAbove, kZuzRelationBelow | kZuzRelationEqual,
            kZuzRelationAbove | kZuzRelationEqual})
        keys.push_back(NumberKey(value, relation));
  }
  keys.push_back(NumberKey(-1000, kZuzRelationEqual));
  keys.push_back(NumberKey(1 << 30, kZuzRelationEqual));
  return keys;
}

// The first entry of each leaf, leaf by leaf.
std::vector<STestEntry> LeafEdges(CZuzTestTree& tree, bool last) {
  std::vector<STestEntry> edges;
  TZuzSwizzler<CZuzCollection> leaf;
  tree.Root()->GetFirstLeaf(leaf);
  while (leaf) {
    auto* entries = static_cast<CZuzTestLeaf*>(leaf.Get());
    if (entries->GetCount() > 0) edges.push_back(entries->entries[last ? entries->GetCount() - 1 : 0]);
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  return edges;
}

class InodeGuide : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestIndex(); }
  void TearDown() override { CZuzInode::ForgetAllGuides(); }
};

TEST_F(InodeGuide, NumberSearchesAgreeAfterEveryEdgeChange) {
  struct SCase {
    const char* what;
    std::function<void(CZuzTestTree&, int32_t&)> change;
  };
  // Leaf edges of the tree before the change (the tree holds 10, 20, ...).
  const SCase cases[] = {
      {"an insertion before a child's first key",
       [](CZuzTestTree& tree, int32_t& id) { tree.Insert(LeafEdges(tree, false)[3].value - 1, id++); }},
      {"an insertion after a child's last key",
       [](CZuzTestTree& tree, int32_t& id) { tree.Insert(LeafEdges(tree, true)[2].value + 1, id++); }},
      {"an equal value before a child's first entry",
       [](CZuzTestTree& tree, int32_t&) { tree.Insert(LeafEdges(tree, false)[5].value, 0); }},
      {"a new lowest and highest entry",
       [](CZuzTestTree& tree, int32_t& id) {
         tree.Insert(-5, id++);
         tree.Insert(1 << 20, id++);
       }},
      {"splits of a child",
       [](CZuzTestTree& tree, int32_t& id) {
         const int32_t low = LeafEdges(tree, false)[4].value;
         for (int32_t k = 0; k < 40; ++k) tree.Insert(low + 1 + k % 9, id++);
       }},
      {"the removal of a child's first entry",
       [](CZuzTestTree& tree, int32_t&) {
         const STestEntry first = LeafEdges(tree, false)[3];
         ASSERT_TRUE(tree.Remove(first.value, first.id));
       }},
      {"the removal of a child's last entry",
       [](CZuzTestTree& tree, int32_t&) {
         const STestEntry last = LeafEdges(tree, true)[6];
         ASSERT_TRUE(tree.Remove(last.value, last.id));
       }},
      {"removals emptying children (merges)",
       [](CZuzTestTree& tree, int32_t&) {
         const std::vector<STestEntry> entries = tree.Entries();
         for (size_t k = 40; k < 140; ++k) ASSERT_TRUE(tree.Remove(entries[k].value, entries[k].id));
       }},
      {"removals down to one leaf (collapses)",
       [](CZuzTestTree& tree, int32_t&) {
         const std::vector<STestEntry> entries = tree.Entries();
         for (size_t k = 0; k + 20 < entries.size(); ++k)
           ASSERT_TRUE(tree.Remove(entries[k].value, entries[k].id));
       }},
  };
  for (const SCase& c : cases) {
    CZuzTestTree tree;
    int32_t id = 1;
    // Appended and then interleaved, so that leaves are of mixed fill.
    for (int32_t v = 0; v < 600; v += 2) tree.Insert(10 * v, id++);
    for (int32_t v = 1; v < 600; v += 2) tree.Insert(10 * v, id++);
    ASSERT_EQ(tree.Check(), "");
    // Every edge known before the change.
    for (const auto& key : NumberKeys(tree)) SearchOnce(tree.Root(), key.Get());
    ASSERT_GT(KnownEdges(tree.Root()), 20) << c.what;
    c.change(tree, id);
    ASSERT_EQ(tree.Check(), "") << c.what;
    ExpectGuidesAgree(tree.Root(), NumberKeys(tree), c.what);
  }
}

// A key of plain equality is placed from the children's first entries
// alone; the search by both edges of every subtree places it alike: on an
// entry of its value when either finds one, else between the same entries
// (a place past one child's end is the place before the next's start).
TEST_F(InodeGuide, FirstEntrySearchPlacesKeysAsTheEdgeSearch) {
  CZuzTestTree tree;
  int32_t id = 1;
  // Runs of equal values longer than a leaf, so that runs cross children.
  for (int32_t n = 0; n < 4000; ++n) tree.Insert(10 * (n % 90) + (n % 7 == 0 ? 5 : 0), id++);
  ASSERT_EQ(tree.Check(), "");
  auto* root = dynamic_cast<CZuzInode*>(tree.Root());
  ASSERT_TRUE(root);
  auto valueAt = [](const SAnswer& answer) {
    return static_cast<const CZuzTestLeaf*>(answer.leaf)->entries[answer.index].value;
  };
  auto place = [](const SAnswer& answer) {
    return const_cast<CZuzCollection*>(answer.leaf)->GetPosition(answer.index, true);
  };
  for (int32_t value = -10; value <= 910; ++value)
    for (const TZuzSwizzler<CZuzKeyBase>& key :
         {NumberKey(value, kZuzRelationEqual), ZuzTestEntryKey(value, 0), ZuzTestEntryKey(value, 1 << 20)}) {
      const SAnswer fast = SearchOnce(root, key.Get());
      SAnswer edges;
      TZuzSwizzler<CZuzCollection> leaf;
      root->SearchByEdges(leaf, key.Get(), edges.index, edges.order, edges.match, nullptr);
      edges.leaf = leaf.Get();
      ASSERT_TRUE(fast.leaf && edges.leaf) << value;
      ASSERT_EQ(fast.order == kZuzOrderEqual, edges.order == kZuzOrderEqual) << value;
      if (fast.order == kZuzOrderEqual) {
        EXPECT_EQ(valueAt(fast), value);
        EXPECT_EQ(fast.match, edges.match) << value;
      } else {
        EXPECT_EQ(place(fast), place(edges)) << value;
        EXPECT_EQ(fast.order, edges.order) << value;
      }
    }
}

TEST_F(InodeGuide, RandomChangesKeepEverySearchAsWithoutGuides) {
  CZuzTestTree tree;
  std::mt19937 random(77);
  std::uniform_int_distribution<int32_t> values(0, 300);
  std::vector<STestEntry> held;
  int32_t id = 1;
  for (int32_t step = 0; step < 3000; ++step) {
    const bool grow = held.size() < 40 || (held.size() < 900 && random() % 3 != 0);
    if (grow) {
      const STestEntry entry{id++, values(random)};
      tree.Insert(entry.value, entry.id);
      held.push_back(entry);
    } else {
      const size_t at = random() % held.size();
      ASSERT_TRUE(tree.Remove(held[at].value, held[at].id)) << step;
      held.erase(held.begin() + std::ptrdiff_t(at));
    }
    if (step % 50 != 0) continue;
    std::vector<TZuzSwizzler<CZuzKeyBase>> keys;
    for (int32_t v = -1; v <= 301; v += 7)
      for (const uint32_t relation :
           {kZuzRelationEqual, kZuzRelationBelow | kZuzRelationEqual, kZuzRelationAbove})
        keys.push_back(NumberKey(v, relation));
    for (size_t k = 0; k < held.size(); k += 5) keys.push_back(ZuzTestEntryKey(held[k].value, held[k].id));
    ExpectGuidesAgree(tree.Root(), keys, "step " + std::to_string(step));
  }
  ASSERT_EQ(tree.Check(), "");
}

// ---- text keys --------------------------------------------------------------------------------

// A persistent class with one 8-bit text member.
constexpr uint32_t kNameClassID = 72;
constexpr uint32_t kNameTag = 0x95C06E6D;  // 'nm'

class CNameObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kNameClassID; }
  char name[65] = {};
};

CZuzRecordMember* gNameTable = nullptr;
CZuzMetaClassHolder gNameMeta;

void RegisterNameClass() {
  ZuzRegisterTestClasses();
  if (CZuzMetaClassBase::IsRegistered(kNameClassID)) return;
  gNameMeta.Set(new CZuzMetaClassATL(
      kNameClassID, kZuzPersistClassID, "NameObject", &gNameTable,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CNameObject()); }, nullptr, nullptr, false));
  CZuzPersistBase::InitClass(
      CZuzRecordMember::AddMembers(
          new CZuzStringMember(ZUZ_FIELD_OFFSET(CNameObject, name), kNameTag, "Name", 64), nullptr),
      kNameClassID);
}

// Names of three kinds: short, longer than 32 characters and alike in the
// first 32 (differing only after them), and equal ones.
std::string NameOf(int32_t n) {
  const std::string shared = "a name that shares its first 32 characters";
  switch (n % 3) {
    case 0:
      return "n" + std::to_string(n * 7919 % 1000);
    case 1:
      return shared + std::to_string(n * 31 % 97);
    default:
      return shared.substr(0, 32) + (n % 2 ? "" : "z");
  }
}

TEST_F(InodeGuide, TextSearchesAgreeBeyondTheEntriesPrefix) {
  RegisterNameClass();
  CZuzMemoryDatabase database;
  CZuzNodeRef ref;
  CZuzIndex index(&database, kNameClassID, CZuzStringNode::kClassID | 0x20, kNameTag, &ref, nullptr);
  const CZuzDatabaseFocus here(&database);
  const CZuzClassFocus focus(kNameClassID);
  CZuzTagList tags;
  tags.AddTag(kNameTag);
  const CZuzTagFocus tagFocus(tags);

  std::vector<TZuzSwizzler<CNameObject>> objects;
  TZuzSwizzler<CZuzCollection> root;
  auto add = [&](int32_t n) {
    TZuzSwizzler<CNameObject> object(new CNameObject());
    const std::string name = NameOf(n);
    std::copy(name.begin(), name.end(), object->name);
    database.AddObject(*object, false, nullptr);
    ref.Load(root, CZuzStringNode::kClassID, &database, true, -1);
    CZuzCollection::AddObject(index, root.Get(), object.Get());
    objects.push_back(object);
  };
  auto keys = [&] {
    std::vector<TZuzSwizzler<CZuzKeyBase>> all;
    for (const auto& object : objects) {
      TZuzSwizzler<CZuzKeyBase> key;
      CZuzCollection::MakeIndexKey(key, &database, index.indexClassID, object.Get());
      if (key) all.push_back(key);
      all.push_back(TZuzSwizzler<CZuzKeyBase>(new CZuzStringKey(kNameTag, object->name)));
    }
    return all;
  };
  for (int32_t n = 0; n < 700; ++n) add(n);
  ref.Load(root, CZuzStringNode::kClassID, &database, false, -1);
  ASSERT_TRUE(root && !root->IsLeaf());
  for (const auto& key : keys()) SearchOnce(root.Get(), key.Get());
  ASSERT_GT(KnownEdges(root.Get()), 20);
  ExpectGuidesAgree(root.Get(), keys(), "after the inserts");

  // Removals of every third object's entry, then more inserts.
  for (size_t k = 0; k < objects.size(); k += 3) {
    TZuzSwizzler<CZuzKeyBase> key;
    CZuzCollection::MakeIndexKey(key, &database, index.indexClassID, objects[k].Get());
    TZuzSwizzler<CZuzCollection> leaf;
    int32_t position = 0;
    root->Find(leaf, key.Get(), position, nullptr);
    ASSERT_TRUE(leaf) << NameOf(int32_t(k));
    leaf->RemoveEntry(index, position);
    ref.Load(root, CZuzStringNode::kClassID, &database, false, -1);
  }
  ExpectGuidesAgree(root.Get(), keys(), "after the removals");
  for (int32_t n = 700; n < 900; ++n) add(n);
  ExpectGuidesAgree(root.Get(), keys(), "after more inserts");
}

// ---- object-ID indexes -------------------------------------------------------------------

// Per class of the test objects and per ID from 0 to two past the last:
// the number of the object a lookup by class and ID finds, or -1.
std::vector<int32_t> NumbersFoundByID(CZuzDatabaseBase& database, int32_t lastID) {
  std::vector<int32_t> numbers;
  for (const uint32_t classID : {kTestBaseClassID, kTestDerivedClassID, kTestClassID})
    for (int32_t id = 0; id <= lastID + 2; ++id) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, &database, classID, id, false);
      numbers.push_back(object ? static_cast<CZuzTestObject&>(*object).number : -1);
    }
  return numbers;
}

std::vector<int32_t> NumbersStoredByID(const ZuzStoredObjects& stored, int32_t lastID) {
  std::vector<int32_t> numbers;
  for (const uint32_t classID : {kTestBaseClassID, kTestDerivedClassID, kTestClassID})
    for (int32_t id = 0; id <= lastID + 2; ++id) {
      const auto at = stored.find(id);
      numbers.push_back(at != stored.end() && at->second.classID == classID ? at->second.number : -1);
    }
  return numbers;
}

class InodeGuideIDs : public CZuzDatabaseFileTest {
 protected:
  void TearDown() override { CZuzInode::ForgetAllGuides(); }
};

TEST_F(InodeGuideIDs, LookupsByIDAnswerAsWithTheGuidesForgotten) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ZuzStoredObjects stored = AddObjects(*database, 1500, 1);
  const int32_t lastID = stored.rbegin()->first;
  struct SCase {
    const char* what;
    std::function<void(TZuzSwizzler<CZuzDatabaseBase>&, ZuzStoredObjects&)> change;
  };
  const SCase cases[] = {
      {"the objects added", [](TZuzSwizzler<CZuzDatabaseBase>&, ZuzStoredObjects&) {}},
      {"committed", [](TZuzSwizzler<CZuzDatabaseBase>& db,
                       ZuzStoredObjects&) { ASSERT_TRUE(db->Commit(false, true, nullptr)); }},
      // Every seventh object, leaves' first and last entries among them.
      {"removals, committed",
       [](TZuzSwizzler<CZuzDatabaseBase>& db, ZuzStoredObjects& objects) {
         for (auto at = objects.begin(); at != objects.end();) {
           if (at->first % 7 != 3) {
             ++at;
             continue;
           }
           TZuzSwizzler<CZuzPersistBase> object;
           ZuzFindObject(object, db.Get(), at->second.classID, at->first, false);
           ASSERT_TRUE(object) << at->first;
           db->RemoveObject(*object, false);
           at = objects.erase(at);
         }
         ASSERT_TRUE(db->Commit(false, true, nullptr));
       }},
      // Entries added and read back in place.
      {"additions reverted",
       [](TZuzSwizzler<CZuzDatabaseBase>& db, ZuzStoredObjects&) {
         ZuzAddTestObjects(*db, 300, 5000);
         db->Revert(false, nullptr);
       }},
      {"reopened",
       [this](TZuzSwizzler<CZuzDatabaseBase>& db, ZuzStoredObjects&) {
         db->Close(0);
         db = OpenFile(path, kZuzAccessReadWrite);
       }},
  };
  for (const SCase& c : cases) {
    c.change(database, stored);
    ASSERT_TRUE(database) << c.what;
    const std::vector<int32_t> expected = NumbersStoredByID(stored, lastID);
    // The first pass fills the guides, the second answers from them.
    NumbersFoundByID(*database, lastID);
    ASSERT_EQ(NumbersFoundByID(*database, lastID), expected) << c.what;
    CZuzInode::ForgetAllGuides();
    ASSERT_EQ(NumbersFoundByID(*database, lastID), expected) << c.what << ", guides forgotten";
  }
}

}  // namespace
