// Counted and inner nodes: subtree counts, children loaded on demand, the
// inner search, splits, merges, collapses, positions, storing and purging.
#include "ZuzInode.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIDIndex.h"
#include "ZuzKey.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <optional>
#include <typeinfo>

namespace {

constexpr uint32_t kInodeFreeListClassID = 0x81000095;

CZuzRecordMember* gInodeTable = nullptr;
CZuzMetaClassHolder gInodeMeta;

void MakeInode(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzInode()); }

CZuzCollection* AsCollection(CZuzPersistBase* object) { return static_cast<CZuzCollection*>(object); }

// The guide's copies of the edge entries of object-ID leaves: the IDs
// alone, as an entry's object belongs to its leaf. A comparison that needs
// an entry's object (or any value but the ID) finds it in the edge leaf of
// the copy's slot, as a search without the guide does.
class CZuzIDGuideNode final : public CZuzIDList {
 public:
  explicit CZuzIDGuideNode(bool last) : m_last(last) {}

  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override {
    out.Clear();
    auto* inner = dynamic_cast<CZuzInode*>(GetParentNode());
    if (!inner || index < 0 || index >= inner->GetCount()) return;
    TZuzSwizzler<CZuzCollection> leaf;
    inner->GetEdgeLeaf(index, m_last, leaf);
    if (leaf && leaf->GetCount() > 0) leaf->GetEntryObject(out, m_last ? leaf->GetCount() - 1 : 0);
  }
  CZuzPersistBase* GetLoadedEntryObject(int32_t) override { return nullptr; }

 private:
  bool m_last;
};

// Raised whenever entries may have been read back in place: a guide made
// under an older value knows nothing.
std::atomic<uint32_t> gGuideEpoch{0};

}  // namespace

struct CZuzInode::SGuide {
  // The copies of the first (0) and the last (1) entries of the children's
  // subtrees, made when first needed; their parent is the inner node, so
  // that they find their objects where the leaves would.
  TZuzSwizzler<CZuzCollection> copies[2];
  // Per edge, a bit per slot whose copy is known.
  uint32_t known[2] = {0, 0};
  uint32_t epoch = 0;
  // The leaves' entries cannot be copied: the guide stays empty.
  bool unusable = false;

  ~SGuide() {
    for (TZuzSwizzler<CZuzCollection>& copy : copies)
      if (copy) copy->SetParent(nullptr);
  }
};

// ---- counted nodes -------------------------------------------------------------------

CZuzTnode::CZuzTnode() { SetLeaf(false); }

int32_t CZuzTnode::GetFruitCount() { return m_fruitCount < 0 ? 0 : m_fruitCount; }

void CZuzTnode::AdjustFruitCount(int32_t delta) { AdjustCounts(delta, GetDatabase()); }

void CZuzTnode::AdjustCounts(int32_t delta, CZuzDatabaseBase* database) {
  if (m_fruitCount >= 0) m_fruitCount += delta;
  MarkChanged(*this, database);
  AdjustParentCounts(*this, delta, database);
}

void CZuzTnode::AdjustParentCounts(CZuzCollection& node, int32_t delta, CZuzDatabaseBase* database) {
  CZuzCollection* parent = node.GetParentNode();
  if (!parent) return;
  ChangeGuarded(*parent, database, [&] {
    // Inner nodes go on up without a virtual call each.
    if (parent->GetClassID() == CZuzInode::kClassID)
      static_cast<CZuzTnode*>(parent)->AdjustCounts(delta, database);
    else
      parent->AdjustFruitCount(delta);
  });
}

void CZuzTnode::SplitChild(CZuzIndex&, int32_t, int32_t, void*, void*) {}

CZuzMember* CZuzTnode::MakeFruitCountMember() {
  return new CZuzFruitCountMember(ZUZ_FIELD_OFFSET(CZuzTnode, m_fruitCount), kFruitCountTag, "Fruit Count");
}

bool CZuzFruitCountMember::IsStored(const CZuzFormat* format) {
  return !format || format->GetVersion() >= kZuzFormatVersion600;
}

uint32_t CZuzFruitCountMember::GetSize(const void* object, const CZuzFormat* format) const {
  return IsStored(format) ? TZuzTypeMember::GetSize(object, format) : 0;
}

void CZuzFruitCountMember::Write(const void* object, CZuzStream& stream) const {
  if (IsStored(stream.GetWriteFormat())) TZuzTypeMember::Write(object, stream);
}

void CZuzFruitCountMember::Read(void* object, CZuzStream& stream, void* context) const {
  if (IsStored(stream.GetReadFormat())) {
    TZuzTypeMember::Read(object, stream, context);
    return;
  }
  SetField(object, -1);
}

// ---- child references -------------------------------------------------------------------

EZuzInodeEntry::~EZuzInodeEntry() {
  if (node) node->SetParent(nullptr);
}

void EZuzInodeEntry::MoveFrom(EZuzInodeEntry& other, CZuzParent* parent) {
  if (&other == this) return;
  mark = other.mark;
  node = std::move(other.node);
  if (node) node->SetParent(parent);
}

void EZuzInodeEntry::Release() {
  if (!node) return;
  node->SetParent(nullptr);
  node.Clear();
}

// ---- inner nodes: children -----------------------------------------------------------------

CZuzInode::~CZuzInode() = default;

// ---- inner nodes: the guide ------------------------------------------------------------------

// Inline for the searches of this file, which ask it at every probe.
inline CZuzCollection* CZuzInode::GetGuideCopy(int32_t slot, bool last) {
  if (!m_guide || slot < 0 || slot >= kMaxEntries) return nullptr;
  if (m_guide->epoch != gGuideEpoch.load(std::memory_order_relaxed)) {
    ForgetGuide();
    return nullptr;
  }
  return (m_guide->known[last] >> slot & 1u) != 0 ? m_guide->copies[last].Get() : nullptr;
}

void CZuzInode::RememberEdge(int32_t slot, bool last, CZuzCollection* leaf, int32_t index) {
  if (!leaf || index < 0 || index >= leaf->GetCount()) return;
  RememberEntry(slot, last, *leaf, leaf->GetClassID(), leaf->GetEntryAddress(index));
}

void CZuzInode::RememberEntry(int32_t slot, bool last, CZuzCollection& leaf, uint32_t leafClass,
                              void* entry) {
  if (slot < 0 || slot >= kMaxEntries) return;
  if (!m_guide) {
    m_guide = std::make_unique<SGuide>();
    m_guide->epoch = gGuideEpoch.load(std::memory_order_relaxed);
  } else if (m_guide->epoch != gGuideEpoch.load(std::memory_order_relaxed)) {
    ForgetGuide();
  }
  if (m_guide->unusable) return;
  TZuzSwizzler<CZuzCollection>& copies = m_guide->copies[last];
  // Object-ID leaves own their entries' objects: their copies keep the IDs.
  const bool idLeaf = leafClass == CZuzIDIndex::kClassID;
  if (!copies) {
    auto* made = idLeaf ? new CZuzIDGuideNode(last) : dynamic_cast<CZuzNode*>(leaf.NewEntryCopyNode());
    if (!made) {
      m_guide->unusable = true;
      return;
    }
    copies = made;
    made->SetParent(this);
    made->SetID(kDetached);
    made->SetLeaf(true);
    made->SetCountField(kMaxEntries);
  }
  // The guide node's type has no subclasses: its type alone tells it,
  // without a dynamic cast on every edge remembered.
  const CZuzCollection& copiesNode = *copies.Get();
  if (idLeaf ? typeid(copiesNode) != typeid(CZuzIDGuideNode) : copies->GetClassID() != leafClass) return;
  copies->SetEntry(slot, entry);
  m_guide->known[last] |= 1u << slot;
}

void CZuzInode::ForgetSlot(int32_t slot, bool first, bool last) {
  if (!m_guide || slot < 0 || slot >= kMaxEntries) return;
  if (first) m_guide->known[0] &= ~(1u << slot);
  if (last) m_guide->known[1] &= ~(1u << slot);
}

void CZuzInode::ForgetGuide() {
  if (!m_guide) return;
  m_guide->known[0] = m_guide->known[1] = 0;
  m_guide->epoch = gGuideEpoch.load(std::memory_order_relaxed);
}

void CZuzInode::ForgetEdges(CZuzCollection* node, bool first, bool last) {
  for (CZuzCollection* child = node; child && (first || last) && !child->IsRoot();) {
    CZuzCollection* parent = child->GetParentNode();
    if (!parent || parent->GetClassID() != kClassID) return;
    auto* inner = static_cast<CZuzInode*>(parent);
    const uint32_t slot = child->GetID();
    if (slot < uint32_t(kMaxEntries) && inner->GetLoadedChild(int32_t(slot)) == child) {
      inner->ForgetSlot(int32_t(slot), first, last);
      // The parent's own edges are the child's only at its edge slots.
      first = first && slot == 0;
      last = last && int32_t(slot) == inner->GetCount() - 1;
    } else {
      // A node whose ID word does not name its slot (in the middle of a
      // change of the tree) makes the parent forget everything.
      inner->ForgetGuide();
      first = last = true;
    }
    child = inner;
  }
}

void CZuzInode::RefreshEdges(CZuzCollection* leaf, bool first, bool last) {
  const int32_t count = leaf ? leaf->GetCount() : 0;
  if (count == 0 || !leaf->IsLeaf()) return ForgetEdges(leaf, first, last);
  // What every level copies, asked of the leaf once.
  const uint32_t leafClass = leaf->GetClassID();
  void* const firstEntry = first ? leaf->GetEntryAddress(0) : nullptr;
  void* const lastEntry = last ? leaf->GetEntryAddress(count - 1) : nullptr;
  for (CZuzCollection* child = leaf; (first || last) && !child->IsRoot();) {
    CZuzCollection* parent = child->GetParentNode();
    if (!parent || parent->GetClassID() != kClassID) return;
    auto* inner = static_cast<CZuzInode*>(parent);
    const uint32_t slot = child->GetID();
    if (slot >= uint32_t(kMaxEntries) || inner->GetLoadedChild(int32_t(slot)) != child) {
      inner->ForgetGuide();
      return ForgetEdges(inner, true, true);
    }
    if (first) inner->RememberEntry(int32_t(slot), false, *leaf, leafClass, firstEntry);
    if (last) inner->RememberEntry(int32_t(slot), true, *leaf, leafClass, lastEntry);
    first = first && slot == 0;
    last = last && int32_t(slot) == inner->m_count - 1;
    child = inner;
  }
}

int32_t CZuzInode::CountKnownEdges() const {
  if (!m_guide || m_guide->epoch != gGuideEpoch.load(std::memory_order_relaxed)) return 0;
  return std::popcount(m_guide->known[0]) + std::popcount(m_guide->known[1]);
}

void CZuzInode::ForgetAllGuides() { gGuideEpoch.fetch_add(1, std::memory_order_relaxed); }

void CZuzInode::SetCount(int32_t count) {
  if (m_guide) {
    const int32_t kept = std::clamp(std::min(count, int32_t(m_count)), 0, int32_t(kMaxEntries));
    const uint32_t mask = kept >= 32 ? ~0u : (1u << kept) - 1u;
    for (uint32_t& known : m_guide->known) known &= mask;
  }
  CZuzTnode::SetCount(count);
}

uint32_t CZuzInode::GetChildMark(int32_t index) const {
  return index >= 0 && index < kMaxEntries ? m_children[index].mark : 0;
}

void CZuzInode::GetChild(TZuzSwizzler<CZuzCollection>& out, int32_t index) {
  out.Clear();
  if (index < 0 || index >= m_count) return;
  if (CZuzCollection* child = GetLoadedChild(index)) {
    out = child;
    return;
  }
  const uint32_t mark = m_children[index].mark;
  // Two slots of one record would make two nodes of it.
  for (int32_t other = 0; other < m_count; ++other)
    if (other != index && m_children[other].mark == mark) ZuzThrowError(kZuzErrNotDatabase);
  TZuzSwizzler<CZuzCollection> root;
  GetRoot(root);
  const uint32_t indexClass = root->IsRoot() ? root->GetID() : 0;
  LoadNode(out, root->GetDatabase(), indexClass, mark, this, uint32_t(index), false);
  m_children[index].node = out.Get();
}

void CZuzInode::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  TZuzSwizzler<CZuzCollection> child;
  GetChild(child, index);
  out = child.Get();
}

void* CZuzInode::GetEntryAddress(int32_t index) {
  return index >= 0 && index < kMaxEntries ? &m_children[index] : nullptr;
}

void CZuzInode::SetEntry(int32_t index, void* entry) {
  if (index < 0 || index >= kMaxEntries || !entry) ZuzThrowError(kZuzErrLimit);
  SetChildEntry(index, *static_cast<EZuzInodeEntry*>(entry));
}

void CZuzInode::SetChildEntry(int32_t index, EZuzInodeEntry& entry) {
  if (index < 0 || index >= kMaxEntries) ZuzThrowError(kZuzErrLimit);
  m_children[index].MoveFrom(entry, this);
  ForgetSlot(index);
  CZuzCollection* child = GetLoadedChild(index);
  if (child && child->GetID() != uint32_t(index))
    ChangeGuarded(*child, nullptr, [&] { child->SetID(uint32_t(index)); });
}

int32_t CZuzInode::GetRootRefOf(CZuzParent* child) {
  if (!child || child->GetParent() != this || child->GetID() >= uint32_t(kMaxEntries)) return -1;
  return int32_t(child->GetID());
}

bool CZuzInode::ReleaseEntry(int32_t index) {
  if (index >= 0 && index < kMaxEntries) m_children[index].Release();
  ForgetSlot(index);
  return true;
}

int32_t CZuzInode::SumChildCounts() {
  int32_t sum = 0;
  for (int32_t i = 0; i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child;
    GetChild(child, i);
    if (child) sum += child->GetFruitCount();
  }
  return sum;
}

// ---- inner nodes: search and walks ---------------------------------------------------------

void CZuzInode::SearchChild(int32_t slot, TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key,
                            int32_t& index, int32_t& order, int32_t& match) {
  // An inner child in memory is borrowed from its slot: its own search
  // holds it from its first step. A leaf is held here, as its search
  // compares (and may purge) before it takes a reference.
  CZuzCollection* loaded = GetLoadedChild(slot);
  if (loaded && slot < m_count && loaded->GetClassID() == kClassID) {
    loaded->Search(leaf, key, index, order, match, nullptr);
    return;
  }
  TZuzSwizzler<CZuzCollection> child;
  GetChild(child, slot);
  if (!child) ZuzThrowError(kZuzErrNotDatabase);
  child->Search(leaf, key, index, order, match, nullptr);
}

CZuzCollection* CZuzInode::LoadedEdgeLeaf(CZuzCollection* node, bool last) {
  while (node && !node->IsLeaf()) {
    if (node->GetClassID() != kClassID) return nullptr;
    auto* inner = static_cast<CZuzInode*>(node);
    if (inner->GetCount() == 0) return nullptr;
    node = inner->GetLoadedChild(last ? inner->GetCount() - 1 : 0);
  }
  return node;
}

void CZuzInode::GetEdgeLeaf(int32_t slot, bool last, TZuzSwizzler<CZuzCollection>& out) {
  if (CZuzCollection* leaf = LoadedEdgeLeaf(GetLoadedChild(slot), last)) {
    out = leaf;
    return;
  }
  out.Clear();
  TZuzSwizzler<CZuzCollection> child;
  GetChild(child, slot);
  if (!child) ZuzThrowError(kZuzErrNotDatabase);
  if (last)
    child->GetLastLeaf(out);
  else
    child->GetFirstLeaf(out);
}

int32_t CZuzInode::PlaceOfKey(int32_t slot, CZuzKeyBase* key, TZuzSwizzler<CZuzCollection>* edge,
                              int32_t* edgeMatch) {
  // The edge leaf last compared, kept for the caller when it asks for one.
  TZuzSwizzler<CZuzCollection> compared;
  bool comparedLast = false;
  // Compares the key with the first (last) entry of the subtree: the
  // guide's copy where it knows it, else the entry itself, which the guide
  // then copies.
  auto compareEdge = [&](bool last, int32_t& order, int32_t& match) {
    order = kZuzOrderStop;
    if (CZuzCollection* copy = GetGuideCopy(slot, last)) {
      match = key->Compare(copy, slot, order);
      return true;
    }
    // The leaf is held while the key compares: a comparison may allocate,
    // and an allocation that fails purges.
    TZuzSwizzler<CZuzCollection> leaf(LoadedEdgeLeaf(GetLoadedChild(slot), last));
    if (!leaf) GetEdgeLeaf(slot, last, leaf);
    if (!leaf || leaf->GetCount() == 0) return false;
    const int32_t at = last ? leaf->GetCount() - 1 : 0;
    match = key->Compare(leaf.Get(), at, order);
    RememberEdge(slot, last, leaf.Get(), at);
    if (edge) {
      compared = std::move(leaf);
      comparedLast = last;
    }
    return true;
  };
  // The caller is handed the leaf of the edge that decided.
  auto decide = [&](bool last, int32_t match, int32_t place) {
    if (edgeMatch) *edgeMatch = match;
    if (edge && compared && comparedLast == last)
      *edge = std::move(compared);
    else if (edge)
      GetEdgeLeaf(slot, last, *edge);
    return place;
  };
  int32_t order = kZuzOrderStop;
  int32_t match = kZuzOrderStop;
  if (!compareEdge(false, order, match)) return kZuzOrderStop;
  if (order == kZuzOrderBefore) return decide(false, match, kZuzOrderBefore);
  if (order != kZuzOrderAfter) return kZuzOrderStop;
  if (!compareEdge(true, order, match)) return kZuzOrderStop;
  if (order != kZuzOrderAfter) return kZuzOrderStop;
  return decide(true, match, kZuzOrderAfter);
}

int32_t CZuzInode::OrderOfFirst(int32_t slot, CZuzKeyBase* key) {
  int32_t order = kZuzOrderStop;
  if (CZuzCollection* copy = GetGuideCopy(slot, false)) {
    key->Compare(copy, slot, order);
    return order;
  }
  // The leaf is held while the key compares: a comparison may allocate,
  // and an allocation that fails purges.
  TZuzSwizzler<CZuzCollection> leaf(LoadedEdgeLeaf(GetLoadedChild(slot), false));
  if (!leaf) GetEdgeLeaf(slot, false, leaf);
  if (!leaf || leaf->GetCount() == 0) return kZuzOrderStop;
  key->Compare(leaf.Get(), 0, order);
  RememberEdge(slot, false, leaf.Get(), 0);
  return order;
}

void CZuzInode::Search(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index, int32_t& order,
                       int32_t& match, CZuzObjectGuard* guard) {
  const CZuzTempRef self(this);
  // A key of plain equality orders every entry: a binary search over the
  // children's first entries picks the one child whose subtree can hold
  // it. Any other answer (a match, an entry the key cannot order) leaves
  // the search to the edges of each subtree below.
  if (key && m_count > 1 && key->GetRelation() == kZuzRelationEqual) {
    int32_t low = 1;
    int32_t high = m_count;
    bool ordered = true;
    while (low < high) {
      const int32_t middle = (low + high) / 2;
      const int32_t probe = OrderOfFirst(middle, key);
      if (probe == kZuzOrderAfter) {
        low = middle + 1;
      } else if (probe == kZuzOrderBefore) {
        high = middle;
      } else {
        ordered = false;
        break;
      }
    }
    if (ordered) {
      const int32_t slot = low - 1;
      leaf.Clear();
      SearchChild(slot, leaf, key, index, order, match);
      // A place past the end of an inner child, or before the start of
      // one past the first, lies between two children: within this node.
      if ((order == kZuzOrderAfter && slot < m_count - 1) || (order == kZuzOrderBefore && slot > 0)) {
        order = kZuzOrderStop;
        match = kZuzOrderStop;
      }
      if (guard && leaf) guard->Attach(leaf.Get());
      return;
    }
  }
  SearchByEdges(leaf, key, index, order, match, guard);
}

void CZuzInode::SearchByEdges(TZuzSwizzler<CZuzCollection>& leaf, CZuzKeyBase* key, int32_t& index,
                              int32_t& order, int32_t& match, CZuzObjectGuard* guard) {
  leaf.Clear();
  index = 0;
  auto searchChild = [&](int32_t slot, int32_t& childOrder, int32_t& childMatch) {
    SearchChild(slot, leaf, key, index, childOrder, childMatch);
  };
  // Where the key lies against a child's subtree: after its last entry,
  // before its first, or (Stop) within it or not known. A subtree is
  // searched only where the key may lie within it: the edges of the
  // others decide as their whole search would.
  auto placeOf = [&](int32_t slot) { return key ? PlaceOfKey(slot, key) : kZuzOrderStop; };
  auto answer = [&] {
    if (guard && leaf) guard->Attach(leaf.Get());
  };
  if (m_count == 0) {
    order = kZuzOrderAfter;
    match = kZuzOrderAfter;
    return;
  }
  // Where a key whose relation holds equality lies wholly before the first
  // subtree or after the last, the edge entry it was compared with is
  // where the subtree's own search would end: that search is skipped.
  const bool edgesDecide = key && (key->GetRelation() & kZuzRelationEqual) != 0;
  int32_t edgeMatch = kZuzOrderStop;
  if (m_count == 1) {
    searchChild(0, order, match);
    return answer();
  }
  const int32_t firstPlace =
      key ? PlaceOfKey(0, key, edgesDecide ? &leaf : nullptr, &edgeMatch) : kZuzOrderStop;
  if (firstPlace == kZuzOrderBefore && edgesDecide && leaf) {
    order = kZuzOrderBefore;
    match = edgeMatch;
    return answer();
  }
  leaf.Clear();
  if (firstPlace != kZuzOrderAfter) {
    searchChild(0, order, match);
    if (order != kZuzOrderAfter) return answer();
  }
  index = m_count - 1;
  const int32_t lastPlace =
      key ? PlaceOfKey(m_count - 1, key, edgesDecide ? &leaf : nullptr, &edgeMatch) : kZuzOrderStop;
  if (lastPlace == kZuzOrderAfter && edgesDecide && leaf) {
    order = kZuzOrderAfter;
    match = edgeMatch;
    index = leaf->GetCount();
    return answer();
  }
  leaf.Clear();
  const bool beforeLast = lastPlace == kZuzOrderBefore;
  if (!beforeLast || m_count == 2) {
    searchChild(m_count - 1, order, match);
    if (order != kZuzOrderBefore) {
      if (order != kZuzOrderEqual && order != kZuzOrderStop) index = leaf ? leaf->GetCount() : 0;
      return answer();
    }
  }
  // Before the last subtree and after the first.
  order = kZuzOrderStop;
  match = kZuzOrderStop;
  if (m_count == 2) return answer();
  int32_t low = 1;
  int32_t high = m_count - 1;
  int32_t probed = -1;
  bool searched = false;
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    probed = middle;
    int32_t probeOrder = placeOf(middle);
    searched = probeOrder == kZuzOrderStop;
    if (searched) {
      int32_t probeMatch = kZuzOrderStop;
      index = middle;
      searchChild(middle, probeOrder, probeMatch);
    }
    if (probeOrder == kZuzOrderAfter) {
      low = middle + 1;
    } else if (probeOrder == kZuzOrderEqual) {
      order = kZuzOrderEqual;
      match = kZuzOrderEqual;
      break;
    } else if (probeOrder == kZuzOrderStop) {
      break;
    } else {
      high = middle;
    }
  }
  // The place is where the last probed subtree's own search puts it.
  if (!searched && probed >= 0) {
    int32_t probeOrder = kZuzOrderStop;
    int32_t probeMatch = kZuzOrderStop;
    index = probed;
    searchChild(probed, probeOrder, probeMatch);
  }
  answer();
}

int32_t CZuzInode::GetFruitCount() {
  if (m_fruitCount < 0) m_fruitCount = SumChildCounts();
  return m_fruitCount;
}

int32_t CZuzInode::GetPosition(int32_t index, bool fromStart) {
  int32_t position = 0;
  const int32_t first = fromStart ? 0 : index + 1;
  const int32_t end = fromStart ? index : m_count;
  for (int32_t i = first; i < end; ++i) {
    TZuzSwizzler<CZuzCollection> child;
    GetChild(child, i);
    if (child) position += child->GetFruitCount();
  }
  if (CZuzCollection* parent = GetParentNode()) position += parent->GetPosition(int32_t(GetID()), fromStart);
  return position;
}

void CZuzInode::GetFirstLeaf(TZuzSwizzler<CZuzCollection>& out) {
  out.Clear();
  TZuzSwizzler<CZuzCollection> child;
  GetChild(child, 0);
  if (!child) return;
  if (child->IsLeaf())
    out = child;
  else
    child->GetFirstLeaf(out);
}

void CZuzInode::GetLastLeaf(TZuzSwizzler<CZuzCollection>& out) {
  out.Clear();
  TZuzSwizzler<CZuzCollection> child;
  GetChild(child, m_count - 1);
  if (!child) return;
  if (child->IsLeaf())
    out = child;
  else
    child->GetLastLeaf(out);
}

void CZuzInode::GetChildAfter(TZuzSwizzler<CZuzCollection>& out, int32_t index) {
  out.Clear();
  const int32_t next = index > m_count ? 0 : index + 1;
  if (m_count > 0 && next >= 0 && next < m_count) {
    GetChild(out, next);
    return;
  }
  CZuzCollection* parent = GetParentNode();
  if (!parent) return;
  TZuzSwizzler<CZuzCollection> neighbour;
  parent->GetChildAfter(neighbour, int32_t(GetID()));
  if (neighbour && neighbour->GetCount() > 0 && !neighbour->IsLeaf()) neighbour->GetChildAfter(out, -1);
}

void CZuzInode::GetChildBefore(TZuzSwizzler<CZuzCollection>& out, int32_t index) {
  out.Clear();
  const int32_t previous = (index > m_count ? m_count : index) - 1;
  if (m_count > 0 && previous >= 0) {
    GetChild(out, previous);
    return;
  }
  CZuzCollection* parent = GetParentNode();
  if (!parent) return;
  TZuzSwizzler<CZuzCollection> neighbour;
  parent->GetChildBefore(neighbour, int32_t(GetID()));
  if (neighbour && neighbour->GetCount() > 0 && !neighbour->IsLeaf())
    neighbour->GetChildBefore(out, neighbour->GetCount());
}

int32_t CZuzInode::ApplyToEntries(intptr_t argument) {
  for (int32_t i = 0; i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child;
    GetChild(child, i);
    if (!child) continue;
    CZuzObjectGuard guard(child.Get(), 1);
    child->ApplyToEntries(argument);
  }
  return 0;
}

// ---- inner nodes: changes of the tree ----------------------------------------------------------

void CZuzInode::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (auto* child = dynamic_cast<CZuzCollection*>(object)) InsertChild(index, position, child);
}

void CZuzInode::InsertChild(CZuzIndex& index, int32_t position, CZuzCollection* child) {
  EZuzInodeEntry reference(child->GetMark(), child);
  child->SetRoot(false);
  InsertAt(index, position, &reference, nullptr);
}

void CZuzInode::SplitChild(CZuzIndex& index, int32_t position, int32_t at, void* entry, void* keyArgument) {
  const TZuzSwizzler<CZuzPersistBase> self(this);
  TZuzSwizzler<CZuzCollection> childHold;
  GetChild(childHold, position);
  auto* child = dynamic_cast<CZuzNode*>(childHold.Get());
  if (!child) ZuzThrowError(kZuzErrNotDatabase);
  const int32_t count = child->GetCount();
  // After the last entry the full child stays full; otherwise it keeps
  // the first half.
  const int32_t keep = at == count ? count : (count + 1) / 2;
  CZuzDatabaseBase* database = TargetDatabase(index, child);
  const bool freeList = index.indexClassID == kInodeFreeListClassID;
  std::optional<CZuzBusyScope> childBusy;
  if (freeList) childBusy.emplace(child);

  TZuzSwizzler<CZuzPersistBase> made;
  CZuzMetaClassBase::CreateByID(made, child->GetClassID(), database);
  TZuzSwizzler<CZuzNode> sibling(dynamic_cast<CZuzNode*>(made.Get()));
  ZuzFailNil(sibling.Get());
  std::optional<CZuzBusyScope> siblingBusy;
  if (freeList) siblingBusy.emplace(sibling.Get());
  sibling->SetLeaf(child->IsLeaf());
  if (child->IsStored() && database) sibling->AddToDatabase(*database);
  sibling->SetID(child->GetID() + 1);
  InsertChild(index, position + 1, sibling.Get());
  sibling->SetCount(count - keep);
  if (count - keep > 0) {
    CZuzBusyScope busy(child);
    child->MoveEntries(keep, sibling.Get(), 0, count - keep, +1);
    child->SetCount(keep);
  }
  child->SetDirty(kZuzChanged, database);
  CZuzNode* target = child;
  if (at >= keep) {
    target = sibling.Get();
    at -= keep;
  }
  {
    CZuzBusyScope busy(target);
    target->PlaceEntry(at, entry, keyArgument);
  }
  target->SetDirty(kZuzChanged, database);
  // The child's last entries went to the sibling.
  ForgetEdges(child, true, true);
  ForgetEdges(sibling.Get(), true, true);
}

void CZuzInode::MergeChild(CZuzIndex& index, int32_t position) {
  const TZuzSwizzler<CZuzPersistBase> self(this);
  TZuzSwizzler<CZuzCollection> childHold;
  GetChild(childHold, position);
  auto* child = dynamic_cast<CZuzNode*>(childHold.Get());
  if (!child) return;
  // Merged children have other edges.
  ForgetGuide();
  const int32_t capacity = child->GetMaxEntries();
  CZuzDatabaseBase* database = TargetDatabase(index, this);
  int32_t slot = int32_t(child->GetID());
  int32_t direction = -1;
  for (int32_t tries = 0; tries <= 1; ++tries, direction = -direction) {
    while (direction < 0 ? slot > 0 : slot <= m_count - 2) {
      TZuzSwizzler<CZuzCollection> neighbourHold;
      GetChild(neighbourHold, slot + direction);
      auto* neighbour = dynamic_cast<CZuzNode*>(neighbourHold.Get());
      if (!neighbour || neighbour->GetClassID() != child->GetClassID() || neighbour->IsBusy() ||
          child->GetCount() + neighbour->GetCount() > capacity)
        break;
      {
        CZuzObjectGuard neighbourGuard(neighbour);
        CZuzObjectGuard childGuard(child);
        const int32_t moving = neighbour->GetCount();
        const int32_t held = child->GetCount();
        int32_t destination = held;
        child->SetCount(held + moving);
        if (direction < 0) {
          child->MoveEntries(0, child, moving, held, -1);
          destination = 0;
        }
        neighbour->MoveEntries(0, child, destination, moving, +1);
        neighbour->SetCountField(0);
      }
      const bool last = m_count <= 2;
      {
        CZuzObjectGuard guard(this);
        RemoveEntry(index, int32_t(child->GetID()) + direction);
      }
      ForgetGuide();
      // The neighbour's place goes back even when the merge ends here.
      if (neighbour->IsStored() && database) neighbour->RemoveFromDatabase(*database);
      if (child->IsRoot() || last) return;
      slot = int32_t(child->GetID());
    }
  }
}

void CZuzInode::Collapse(CZuzIndex& index) {
  const TZuzSwizzler<CZuzPersistBase> self(this);
  CZuzDatabaseBase* database = TargetDatabase(index, this);
  ForgetGuide();
  ForgetEdges(this, true, true);
  {
    CZuzObjectGuard guard(this);
    if (!IsRoot()) {
      auto* parent = dynamic_cast<CZuzInode*>(GetParentNode());
      if (!parent) return;
      const TZuzSwizzler<CZuzPersistBase> parentHold(parent);
      {
        CZuzObjectGuard parentGuard(parent);
        if (m_count == 0) {
          const int32_t slot = int32_t(GetID());
          SetID(kDetached);
          parent->RemoveEntry(index, slot);
        } else {
          // The only child takes this node's place.
          TZuzSwizzler<CZuzCollection> child;
          GetChild(child, 0);
          const int32_t slot = int32_t(GetID());
          {
            CZuzObjectGuard childGuard(child.Get());
            child->SetParent(parent);
            child->SetID(uint32_t(slot));
          }
          parent->m_children[slot].mark = child->GetMark();
          parent->m_children[slot].node = child.Get();
          parent->ForgetSlot(slot);
          m_children[0].node.Clear();
          m_count = 0;
          m_fruitCount = 0;
          SetID(kDetached);
          SetParent(nullptr);
        }
      }
      if (parent->GetCount() == 1) parent->Collapse(index);
    } else if (m_count == 0) {
      if (CZuzParent* owner = GetParent(); owner && index.root)
        index.root->SetRoot(nullptr, index.indexClassID, owner, -1);
    } else {
      // The only child becomes the root.
      TZuzSwizzler<CZuzCollection> child;
      GetChild(child, 0);
      CZuzParent* owner = GetParent();
      child->SetParent(owner);
      child->SetID(index.indexClassID);
      child->SetRoot(true);
      child->SetDirty(kZuzChanged, database);
      m_children[0].node.Clear();
      m_count = 0;
      m_fruitCount = 0;
      SetID(kDetached);
      SetRoot(false);
      if (index.root) index.root->SetRoot(child.Get(), index.indexClassID, owner, -1);
      SetParent(nullptr);
    }
  }
  if (IsStored() && database) RemoveFromDatabase(*database);
}

// ---- inner nodes: the persistent object ----------------------------------------------------------

bool CZuzInode::Store(CZuzStream& stream, bool force, bool move, bool deep) {
  if (IsBusy() || IsDetached()) return false;
  bool result = false;
  for (int32_t i = 0; deep && i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child(GetLoadedChild(i));
    if (!child && force) GetChild(child, i);
    if (!child) continue;
    const uint32_t before = child->GetMark();
    if (child->Store(stream, force, move, deep)) result = true;
    if (!move || child->GetMark() == before) continue;
    result = true;
    if (child->GetMark() == 0) {
      // The child went away while it was stored.
      --i;
      SetDirty(kZuzChanged, nullptr);
    } else if (!child->IsRoot()) {
      auto* parent = dynamic_cast<CZuzInode*>(child->GetParentNode());
      if (parent) {
        CZuzObjectGuard guard(parent);
        parent->m_children[child->GetID()].mark = child->GetMark();
      }
    }
  }
  if (m_fruitCount < 0) m_fruitCount = SumChildCounts();
  if (CZuzPersistBase::Store(stream, force, move, deep)) result = true;
  return result;
}

void CZuzInode::WriteObject(CZuzStream& stream) {
  if (m_fruitCount < 0) m_fruitCount = SumChildCounts();
  CZuzPersistBase::WriteObject(stream);
}

void CZuzInode::AddToDatabase(CZuzDatabaseBase& database) {
  CZuzCollection::AddToDatabase(database);
  for (int32_t i = 0; i < m_count; ++i) {
    CZuzCollection* child = GetLoadedChild(i);
    if (!child) continue;
    if (!child->IsStored()) child->AddToDatabase(database);
    m_children[i].mark = child->GetMark();
  }
}

void CZuzInode::RemoveFromDatabase(CZuzDatabaseBase& database) {
  for (int32_t i = 0; i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child;
    GetChild(child, i);
    if (child) {
      CZuzObjectGuard guard(child.Get());
      child->RemoveFromDatabase(database);
    }
    m_children[i].mark = 0;
  }
  CZuzCollection::RemoveFromDatabase(database);
}

bool CZuzInode::Revert(CZuzDatabaseBase* database) {
  ForgetAllGuides();
  m_guide.reset();
  for (EZuzInodeEntry& child : m_children) child.Release();
  return CZuzCollection::Revert(database);
}

int32_t CZuzInode::Each(void* context, ZuzEachProc callback, void* extra, bool load) {
  for (int32_t i = 0; i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child(GetLoadedChild(i));
    if (!child && load) GetChild(child, i);
    if (!child) continue;
    if (const int32_t answer = child->Each(context, callback, extra, load)) return answer;
  }
  return CZuzCollection::Each(context, callback, extra, load);
}

uint32_t CZuzInode::ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) {
  ForgetGuide();
  bool changed = false;
  for (int32_t i = 0; i < m_count; ++i) {
    TZuzSwizzler<CZuzCollection> child;
    GetChild(child, i);
    if (!child) continue;
    if (const uint32_t moved = child->ChangeFormat(oldFormat, newFormat)) {
      CZuzObjectGuard guard(this);
      m_children[i].mark = moved;
      changed = true;
    }
  }
  if (m_fruitCount < 0) m_fruitCount = SumChildCounts();
  const uint32_t moved = CZuzCollection::ChangeFormat(oldFormat, newFormat);
  if (changed) SetDirty(kZuzChanged, nullptr);
  return moved;
}

// ---- inner nodes: purging ------------------------------------------------------------------------------

bool EZuzInodeEntry::Purge(bool& continueFlag) {
  if (!CZuzNodeVisitor::HasLoadedChild(nullptr, *this)) return true;
  // A child without a place in the file could not be read back.
  if (mark == 0) return false;
  AsCollection(node.Get())->PurgeIfUnused(node, continueFlag);
  return node.IsNull();
}

bool CZuzInode::PurgeSlot(int32_t index, bool& continueFlag) { return m_children[index].Purge(continueFlag); }

bool CZuzInode::DropUnusedLeaf(int32_t slot, const CZuzCollection* leaf) {
  if (slot < 0 || slot >= m_count || IsBusy()) return false;
  EZuzInodeEntry& entry = m_children[slot];
  CZuzCollection* child = GetLoadedChild(slot);
  if (!child || child != leaf || entry.mark == 0 || !child->IsLeaf()) return false;
  for (int32_t i = 0; i < child->GetCount(); ++i)
    if (child->GetLoadedEntryObject(i)) return false;
  // The node's own test (a purge's last step for a leaf): only this slot
  // holds it, it is clean and not busy.
  bool goOn = true;
  child->CZuzPersistBase::PurgeIfUnused(entry.node, goOn);
  return entry.node.IsNull();
}

bool CZuzInode::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  return PurgeChildren(holder, continueFlag);
}

bool CZuzInode::PurgeChildren(CZuzSwizzlerBase& holder, bool& continueFlag) {
  // The holder keeps the node alive: a reference of its own would keep it
  // from going.
  if (IsBusy() || IsDetached()) return false;
  const int32_t count = m_count;
  const int32_t start = m_purgeCursor < count ? m_purgeCursor : 0;
  bool allReleased = true;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t slot = (start + k) % count;
    if (!PurgeSlot(slot, continueFlag)) allReleased = false;
    // As a leaf's walk: a met goal ends it, whatever the child did.
    if (!continueFlag) {
      m_purgeCursor = uint16_t(slot);
      return false;
    }
  }
  m_purgeCursor = uint16_t(start);
  if (!allReleased || CZuzRecyclable::GetPurgeLevel() < 2) return false;
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}

// ---- registration ----------------------------------------------------------------------------------------

void CZuzInode::InitClass() {
  CZuzMember* mark = new CZuzMarkMember(int32_t(offsetof(EZuzInodeEntry, mark)), kZuzMarkTag, "Mark");
  auto* entry = new CZuzRecordMember(mark);
  auto* list = new TZuzListMember<EZuzInodeEntry>(ZUZ_FIELD_OFFSET(CZuzInode, m_children), kEntryListTag,
                                                  "Entry", kMaxEntries, entry);
  CZuzMember* members = MakeNodeMembers(list, MakeFruitCountMember());
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(members, nullptr), kClassID);
}

void CZuzInode::Register() {
  if (CZuzMetaClassBase::FindByID(kClassID)) return;
  gInodeMeta.Set(new CZuzMetaClassATL(kClassID, kZuzPersistClassID, "CZuzInode", &gInodeTable, MakeInode,
                                      ZuzNodeCreationHook, nullptr, false));
  InitClass();
}

void CZuzInode::Unregister() { gInodeMeta.Reset(); }
