// The integrity check: walking the catalogue and the index trees.
#include "ZuzIntegrity.h"

#include "ZuzClass.h"
#include "ZuzCollection.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzIDIndex.h"
#include "ZuzMetaClass.h"
#include "ZuzTypes.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <set>

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08" PRIX32, value);
  return text;
}

std::string Described(const CZuzException& error) {
  return error.Message() ? error.Message() : "error " + std::to_string(error.Code());
}

// Leaves of the trees ordered by object ID.
bool IsIDLeaf(CZuzCollection& leaf) {
  const uint32_t id = leaf.GetClassID();
  return id == CZuzIDIndex::kClassID || id == CZuzIDList::kClassID || id == CZuzIDSwizzledIndex::kClassID;
}

// The entries of a leaf ordered by object ID: each ID one the database gave
// and above the one before, and, when the class is known (not 0), each entry's object readable as an
// object of the class under its ID.
bool CheckIDLeaf(CZuzDatabaseBase& database, uint32_t classID, CZuzCollection& leaf, const std::string& what,
                 int64_t& lastID, std::vector<std::string>& problems) {
  for (int32_t i = 0; i < leaf.GetCount(); ++i) {
    int32_t id = 0;
    if (!leaf.GetEntryValue(i, kZuzIDTag, kZuzLongType, &id)) {
      problems.push_back(what + ": an entry without an object ID");
      return false;
    }
    if (id <= 0 || id >= database.GetNextObjectID()) {
      problems.push_back(what + ": object ID " + std::to_string(id) + " was never given");
      return false;
    }
    if (id <= lastID) {
      problems.push_back(what + ": object " + std::to_string(id) + " after object " + std::to_string(lastID));
      return false;
    }
    lastID = id;
    if (classID == 0) continue;
    TZuzSwizzler<CZuzPersistBase> object;
    ZuzFindObject(object, &database, classID, id, false);
    if (!object || object->GetObjectID() != id) {
      problems.push_back(what + ": the entry of object " + std::to_string(id) + " refers to " +
                         (object ? "object " + std::to_string(object->GetObjectID()) : "nothing"));
      return false;
    }
  }
  return true;
}

// Walks the leaves of the tree from its first and answers the entries they
// hold (-1 when the walk had to stop); what is wrong goes to `problems`.
// The leaves are held while the walk lasts, so that a loop is seen by the
// node and not by a reused address.
int64_t CountLeafEntries(CZuzDatabaseBase& database, uint32_t classID, CZuzCollection& root,
                         const std::string& what, std::vector<std::string>& problems) {
  // More leaves than the file could hold mean a loop through nodes read anew.
  const size_t mostLeaves = size_t(database.GetLength()) / 16 + 16;
  std::vector<TZuzSwizzler<CZuzCollection>> held;
  std::set<const CZuzCollection*> seen;
  int64_t entries = 0;
  int64_t lastID = INT64_MIN;
  TZuzSwizzler<CZuzCollection> leaf;
  root.GetFirstLeaf(leaf);
  while (leaf) {
    if (!seen.insert(leaf.Get()).second || held.size() > mostLeaves) {
      problems.push_back(what + ": its leaves form a loop");
      return -1;
    }
    const int32_t count = leaf->GetCount();
    if (count < 0 || count > leaf->GetMaxEntries()) {
      problems.push_back(what + ": a leaf counts " + std::to_string(count) + " entries");
      return -1;
    }
    if (IsIDLeaf(*leaf) && !CheckIDLeaf(database, classID, *leaf, what, lastID, problems)) return -1;
    entries += count;
    held.push_back(leaf);
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = std::move(next);
  }
  const int32_t counted = root.GetFruitCount();
  if (entries != counted)
    problems.push_back(what + ": its leaves hold " + std::to_string(entries) + " entries, its root counts " +
                       std::to_string(counted));
  return entries;
}

void CheckClass(CZuzDatabaseBase& database, CZuzClass& node, int32_t n, bool full,
                std::vector<std::string>& problems) {
  EZuzClassEntry& record = node.GetRecord(n);
  const std::string name = "class " + Hex(uint32_t(record.id));
  if (record.indexCount < 0 || record.indexCount > kZuzMaxIndexSlots) {
    problems.push_back(name + ": " + std::to_string(record.indexCount) + " indexes");
    return;
  }
  const int32_t shallow = int32_t(record.objectCount);
  const int32_t deep = CZuzClass::GetObjectCount(&database, uint32_t(record.id), true);
  for (int16_t k = 0; k < record.indexCount; ++k) {
    EZuzClassIndex& slot = record.indices[k];
    // An index that another class owns is checked with that class.
    if (slot.ownerID != 0 && slot.ownerID != record.id) continue;
    const std::string what = name + " index " + std::to_string(k);
    try {
      TZuzSwizzler<CZuzCollection> root;
      slot.GetRoot(root, false, n);
      int64_t entries = 0;
      if (root)
        entries = full ? CountLeafEntries(database, uint32_t(record.id), *root, what, problems)
                       : root->GetFruitCount();
      if (entries >= 0 && entries != shallow && entries != deep)
        problems.push_back(what + ": holds " + std::to_string(entries) + " objects, the class counts " +
                           std::to_string(shallow) + " (" + std::to_string(deep) + " with its subclasses)");
    } catch (const CZuzException& error) {
      problems.push_back(what + ": cannot be read (" + Described(error) + ")");
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> Check(CZuzDatabaseBase& database, bool full) {
  std::vector<std::string> problems;
  try {
    TZuzSwizzler<CZuzCollection> catalogue;
    database.LoadCatalogueRoot(catalogue, false, nullptr);
    int32_t classes = 0;
    if (catalogue) {
      // The catalogue is a tree of class records in class order.
      if (CountLeafEntries(database, 0, *catalogue, "the class catalogue", problems) < 0) return problems;
      std::vector<TZuzSwizzler<CZuzCollection>> held;
      TZuzSwizzler<CZuzCollection> leaf;
      catalogue->GetFirstLeaf(leaf);
      bool first = true;
      int32_t previous = 0;  // class IDs sort as signed numbers
      while (leaf) {
        auto* node = dynamic_cast<CZuzClass*>(leaf.Get());
        if (!node) {
          problems.push_back("the class catalogue: a leaf is not a class record");
          return problems;
        }
        for (int32_t n = 0; n < node->GetCount(); ++n) {
          const int32_t id = node->GetRecord(n).id;
          if (!first && id <= previous)
            problems.push_back("the class catalogue: class " + Hex(uint32_t(id)) + " after class " +
                               Hex(uint32_t(previous)));
          first = false;
          previous = id;
          ++classes;
          CheckClass(database, *node, n, full, problems);
        }
        held.push_back(leaf);
        TZuzSwizzler<CZuzCollection> next;
        leaf->GetNextLeaf(next);
        leaf = std::move(next);
      }
    }
    if (classes != database.GetClassCount())
      problems.push_back("the class catalogue holds " + std::to_string(classes) +
                         " classes, the header counts " + std::to_string(database.GetClassCount()));
  } catch (const CZuzException& error) {
    problems.push_back("the class catalogue cannot be read (" + Described(error) + ")");
  }
  return problems;
}

}  // namespace

std::vector<std::string> ZuzCheckIntegrity(CZuzDatabaseBase& database) { return Check(database, true); }

std::vector<std::string> ZuzQuickCheckIntegrity(CZuzDatabaseBase& database) { return Check(database, false); }
