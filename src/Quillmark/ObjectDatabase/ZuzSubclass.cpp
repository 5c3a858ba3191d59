// Subclass lists of the class catalogue and the walks over them.
#include "ZuzSubclass.h"

#include "ZuzClass.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Keeps the IDs of a class's subclasses as entries spread over the leaves of a collection, and
// runs object searches and scans over those classes. Adding appends to the last leaf, and removing
// walks the leaves from the first. Both walks over subclasses first flatten the leaves into a
// vector through GetEntries, then hand each class ID to CZuzClass until one gives a nonzero
// answer. Register sets up the metaclass and the node's members, and Unregister releases the
// metaclass holder.
CZuzRecordMember* gSubclassTable = nullptr;
CZuzMetaClassHolder gSubclassMeta;

void MakeSubclassNode(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzSubclass()); }

}  // namespace

// Entries are bare class IDs, so there is no object to hand out.
void CZuzSubclass::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t) { out.Clear(); }

void CZuzSubclass::ReadObject(CZuzStream& stream) {
  CZuzIDList::ReadObject(stream);
  // Applies to root nodes only: a root read with another ID takes kClassID and is marked changed.
  // The test must follow the base read.
  if (IsRoot() && GetID() != kClassID) {
    SetID(kClassID);
    SetDirty(kZuzChanged, nullptr);
  }
}

void CZuzSubclass::AddSubclass(CZuzIndex& index, CZuzCollection* root, uint32_t classID) {
  if (!root) return;
  TZuzSwizzler<CZuzCollection> last;
  root->GetLastLeaf(last);
  // With no last leaf, the root itself takes the entry. Duplicates are not checked here, so the
  // caller must not add a class twice: GetEntries rejects such a list.
  if (!last) last = root;
  CZuzObjectGuard guard(last.Get());
  EZuzEntryIndirect entry;
  entry.SetID(int32_t(classID));
  last->InsertAt(index, last->GetCount(), &entry, nullptr);
}

bool CZuzSubclass::RemoveSubclass(CZuzIndex& index, CZuzCollection* root, uint32_t classID) {
  if (!root) return false;
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    for (int32_t i = 0; i < leaf->GetCount(); ++i) {
      int32_t id = 0;
      if (!leaf->GetEntryValue(i, kZuzIDTag, kZuzLongType, &id) || uint32_t(id) != classID) continue;
      const TZuzSwizzler<CZuzCollection> hold(leaf);
      CZuzObjectGuard guard(leaf.Get());
      leaf->RemoveEntry(index, i);
      // Stops at the first match, so the loop never goes on with an index or leaf link that the
      // removal may have changed.
      return true;
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  return false;
}

void CZuzSubclass::GetEntries(CZuzCollection* root, std::vector<uint32_t>& out) {
  out.clear();
  if (!root) return;
  // A damaged list whose leaves lead back to one already read, or that
  // names a class twice, is no list of this engine: it would make walks
  // over the classes go round for ever.
  std::unordered_set<const CZuzCollection*> leaves;
  std::unordered_set<uint32_t> seen;
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    if (!leaves.insert(leaf.Get()).second) ZuzThrowError(kZuzErrNotDatabase);
    for (int32_t i = 0; i < leaf->GetCount(); ++i) {
      int32_t id = 0;
      if (!leaf->GetEntryValue(i, kZuzIDTag, kZuzLongType, &id)) continue;
      // The set spans all leaves, so an ID in the first leaf that turns up again in the third is
      // also caught.
      if (!seen.insert(uint32_t(id)).second) ZuzThrowError(kZuzErrNotDatabase);
      out.push_back(uint32_t(id));
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
}

int32_t CZuzSubclass::ForEachSubclass(TZuzSwizzler<CZuzPersistBase>& out, CZuzDatabaseBase* database,
                                      int32_t slot, CZuzCollection* root, ZuzEntryProc test,
                                      intptr_t context) {
  // Works on a copy of the list, so a test that changes the subclass list does not disturb this
  // loop.
  std::vector<uint32_t> classes;
  GetEntries(root, classes);
  for (const uint32_t classID : classes)
    if (const int32_t answer =
            CZuzClass::FindFirstObject(out, nullptr, database, classID, slot, true, test, context))
      return answer;
  return 0;
}

int32_t CZuzSubclass::SeekSubclass(const CZuzCursor& scan, CZuzCollection* root, uint32_t resumeAfter,
                                   uint32_t parentID) {
  std::vector<uint32_t> classes;
  GetEntries(root, classes);
  // Reversing comes before the search, so "after" follows the scan direction. With classes 10, 20,
  // 30 and resumeAfter 20, a forward scan goes on with 30 and a backward one with 10. An ID not in
  // the list scans nothing and returns 0.
  if (!scan.visit.forward) std::reverse(classes.begin(), classes.end());
  size_t first = 0;
  if (resumeAfter != 0) {
    const auto found = std::find(classes.begin(), classes.end(), resumeAfter);
    first = found == classes.end() ? classes.size() : size_t(found - classes.begin()) + 1;
  }
  for (size_t i = first; i < classes.size(); ++i) {
    CZuzCursor subclass(scan.index.database, classes[i], true, nullptr, scan.option);
    subclass.visit = scan.visit;
    // Must follow the copy of scan.visit, which would otherwise overwrite the parent ID.
    subclass.visit.extra = int32_t(parentID);
    if (const int32_t answer = CZuzClass::ScanClasses(subclass)) return answer;
  }
  return 0;
}

void CZuzSubclass::Register() {
  // Makes repeated calls harmless: the metaclass and its members are set up once while the class
  // stays registered.
  if (CZuzMetaClassBase::IsRegistered(kClassID)) return;
  gSubclassMeta.Set(new CZuzMetaClassATL(kClassID, kZuzPersistClassID, "CZuzSubclass", &gSubclassTable,
                                         MakeSubclassNode, ZuzNodeCreationHook, nullptr, false));
  auto* list = new TZuzListMember<EZuzEntryIndirect>(
      EntriesOffset(), kEntryListTag, "Entry", CZuzNode::kMaxEntries, CZuzIndirectEntry::InitClass(nullptr));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(MakeNodeMembers(list, nullptr), nullptr), kClassID);
}

void CZuzSubclass::Unregister() { gSubclassMeta.Reset(); }
