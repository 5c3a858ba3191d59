// Class searches and class walks over the class catalogue: visiting the
// record of a class (or of every class) and, deeply, of its subclasses;
// stepping a walk through the classes depth first; finding the first
// object of one index slot of a class and its subclasses.
#include "ZuzClass.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzSubclass.h"
#include "ZuzTypeKey.h"

#include <algorithm>

namespace {

// Nested class searches (a search within a subclass list within a search):
// a catalogue whose subclass lists form a loop is damaged.
constexpr int32_t kMaxSearchDepth = 64;
thread_local int32_t gSearchDepth = 0;

class CSearchDepth {
 public:
  CSearchDepth() {
    if (gSearchDepth >= kMaxSearchDepth) ZuzThrowError(kZuzErrNotDatabase);
    ++gSearchDepth;
  }
  ~CSearchDepth() { --gSearchDepth; }
  CSearchDepth(const CSearchDepth&) = delete;
  CSearchDepth& operator=(const CSearchDepth&) = delete;
};

int32_t CallBack(const CZuzCursor& scan, CZuzClass* node, int32_t n) {
  return scan.visit.callback ? scan.visit.callback(node, n, scan.visit.extra, scan.visit.context) : 0;
}

// The classes of every record, in ascending (or descending) class-ID order.
void AllClasses(CZuzCollection* root, bool forward, std::vector<uint32_t>& out) {
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    if (auto* node = dynamic_cast<CZuzClass*>(leaf.Get()))
      for (int32_t n = 0; n < node->GetCount(); ++n) out.push_back(uint32_t(node->GetRecord(n).id));
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  if (!forward) std::reverse(out.begin(), out.end());
}

}  // namespace

// ---- the class search -------------------------------------------------------------------------------

int32_t CZuzClass::ScanClasses(const CZuzCursor& scan) {
  CZuzDatabaseBase* database = scan.index.database;
  if (!database) return 0;
  const CSearchDepth depth;
  CZuzObjectGuard read(nullptr, 1);
  TZuzSwizzler<CZuzCollection> root;
  database->LoadCatalogueRoot(root, false, &read);
  if (!root) return 0;
  std::vector<uint32_t> classes;
  if (scan.index.classID != 0)
    classes.push_back(scan.index.classID);
  else
    // The records' classes are taken first: a callback may change the
    // catalogue.
    AllClasses(root.Get(), scan.visit.forward != 0, classes);
  for (const uint32_t classID : classes) {
    TZuzSwizzler<CZuzClass> node;
    int32_t n = -1;
    CZuzObjectGuard guard(nullptr, 1);
    FindEntry(node, database, classID, n, &guard);
    if (!node) continue;
    if (const int32_t answer = node->GetRecord(n).Visit(scan, node.Get(), n)) return answer;
  }
  return 0;
}

int32_t EZuzClassEntry::Visit(const CZuzCursor& scan, CZuzClass* node, int32_t n) {
  // The callbacks may change the catalogue: the record is found again by
  // its class before each use.
  const uint32_t classID = uint32_t(id);
  CZuzDatabaseBase* database = scan.index.database ? scan.index.database : node->GetDatabase();
  const CZuzClassFocus focus(classID);
  auto callback = [&]() -> int32_t {
    TZuzSwizzler<CZuzClass> current(node);
    int32_t record = n;
    if (record >= current->GetCount() || uint32_t(current->GetRecord(record).id) != classID)
      CZuzClass::FindEntry(current, database, classID, record, nullptr);
    return current ? CallBack(scan, current.Get(), record) : 0;
  };
  auto subclasses = [&]() -> int32_t {
    TZuzSwizzler<CZuzClass> current;
    int32_t record = -1;
    CZuzClass::FindEntry(current, database, classID, record, nullptr);
    if (!current || !current->GetRecord(record).HasSubclasses()) return 0;
    CZuzObjectGuard read(nullptr, 1);
    TZuzSwizzler<CZuzCollection> root;
    current->LoadSubclasses(root, record, false);
    if (!root) return 0;
    read.Attach(root.Get());
    return CZuzSubclass::SeekSubclass(scan, root.Get(), 0, classID);
  };
  const TZuzSwizzler<CZuzPersistBase> hold(node);
  const bool deep = scan.select.IsDeeply();
  if (deep && !scan.visit.forward) {
    // Backwards the subclasses come first, so that the order is the
    // exact reverse of the forward one.
    if (const int32_t answer = subclasses()) return answer;
    return callback();
  }
  if (const int32_t answer = callback()) return answer;
  return deep ? subclasses() : 0;
}

int32_t CZuzClass::VisitOneClass(CZuzDatabaseBase* database, uint32_t classID, ZuzVisitProc callback,
                                 intptr_t context) {
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  CZuzObjectGuard read(nullptr, 1);
  FindEntry(node, database, classID, n, &read);
  if (!node || !callback) return 0;
  return callback(node.Get(), n, 0, context);
}

// ---- class walks ---------------------------------------------------------------------------------------

void CZuzClass::DescendToLast(CZuzDatabaseBase* database, CZuzClassWalk& walk) {
  std::vector<uint32_t> subclasses;
  for (;;) {
    GetSubclasses(database, walk.Top(), subclasses);
    if (subclasses.empty()) return;
    walk.Push(subclasses.back());
  }
}

bool CZuzClass::StepClass(CZuzDatabaseBase* database, CZuzClassWalk& walk, bool forward) {
  std::vector<uint32_t> siblings;
  if (forward) {
    GetSubclasses(database, walk.Top(), siblings);
    if (!siblings.empty()) {
      walk.Push(siblings.front());
      return true;
    }
    CZuzClassWalk climb = walk;
    while (climb.GetDepth() > 1) {
      const uint32_t child = climb.Top();
      climb.Pop();
      GetSubclasses(database, climb.Top(), siblings);
      const auto at = std::find(siblings.begin(), siblings.end(), child);
      if (at != siblings.end() && at + 1 != siblings.end()) {
        climb.Push(*(at + 1));
        walk = climb;
        return true;
      }
    }
    return false;
  }
  if (walk.GetDepth() <= 1) return false;
  const uint32_t child = walk.Top();
  walk.Pop();
  GetSubclasses(database, walk.Top(), siblings);
  const auto at = std::find(siblings.begin(), siblings.end(), child);
  if (at != siblings.end() && at != siblings.begin()) {
    walk.Push(*(at - 1));
    DescendToLast(database, walk);
  }
  return true;
}

int32_t CZuzClass::NextClass(CZuzDatabaseBase* database, CZuzClassWalk& walk, bool forward,
                             uint32_t resumeAfter, ZuzVisitProc callback, intptr_t context) {
  if (!database) return 0;
  if (resumeAfter != 0) walk.Push(resumeAfter);
  // A damaged catalogue whose classes share subclasses over and over
  // would make the walk take for ever; no catalogue of this engine needs
  // this many steps.
  constexpr uint32_t kMaxSteps = 1u << 20;
  uint32_t steps = 0;
  while (StepClass(database, walk, forward)) {
    if (++steps > kMaxSteps) ZuzThrowError(kZuzErrNotDatabase);
    TZuzSwizzler<CZuzClass> node;
    int32_t n = -1;
    CZuzObjectGuard read(nullptr, 1);
    FindEntry(node, database, walk.Top(), n, &read);
    if (!node || !callback) continue;
    const CZuzClassFocus focus(walk.Top());
    if (const int32_t answer = callback(node.Get(), n, int32_t(walk.Parent()), context)) return answer;
  }
  return 0;
}

// ---- the first object of a slot -------------------------------------------------------------------------

int32_t CZuzClass::FindFirstObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzPersistBase* object,
                                   CZuzDatabaseBase* database, uint32_t classID, int32_t slot, bool deep,
                                   ZuzEntryProc test, intptr_t context) {
  out.Clear();
  if (object) classID = object->GetClassID();
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  CZuzObjectGuard read(nullptr, 1);
  FindEntry(node, database, classID, n, &read);
  if (!node) return 0;
  int32_t answer = 0;
  {
    EZuzClassEntry& record = node->GetRecord(n);
    TZuzSwizzler<CZuzCollection> root;
    if (slot >= 0 && slot < record.indexCount) record.indices[slot].GetRoot(root, false, n);
    if (root) {
      const CZuzClassFocus focus(classID);
      CZuzDatabaseBase* target = nullptr;
      if (slot == 0 && record.targetLocation.IsSet() && database)
        target = database->ResolveLocation(record.targetLocation);
      const CZuzDatabaseFocus databaseFocus(target);
      answer = CZuzCollection::FindFirst(out, root.Get(), object, test, context);
    }
  }
  if (out || !deep) return answer;
  // The record may have moved while the test ran.
  FindEntry(node, database, classID, n, nullptr);
  if (!node || !node->GetRecord(n).HasSubclasses()) return answer;
  TZuzSwizzler<CZuzCollection> subclasses;
  node->LoadSubclasses(subclasses, n, false);
  CZuzObjectGuard listRead(subclasses.Get(), 1);
  return CZuzSubclass::ForEachSubclass(out, database, slot, subclasses.Get(), test, context);
}
