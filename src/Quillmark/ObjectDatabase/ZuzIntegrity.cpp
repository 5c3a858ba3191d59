// The integrity check: walking the catalogue and the index trees.
#include "ZuzIntegrity.h"

#include "ZuzBlobValue.h"
#include "ZuzClass.h"
#include "ZuzCodePage.h"
#include "ZuzCollection.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzFreeSpace.h"
#include "ZuzIDIndex.h"
#include "ZuzKey.h"
#include "ZuzMemory.h"
#include "ZuzMemoryStream.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSetValue.h"
#include "ZuzSubclass.h"
#include "ZuzTypedNode.h"
#include "ZuzTypes.h"

#include <cinttypes>
#include <climits>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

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

// Where records lie, as the full check finds them: each object's and each
// leaf's mark and record size, and each object's ID with its mark (the ID
// in the high word), compared once every index was walked. Eight bytes an
// entry, in double-ended queues: they grow in small blocks, which the heap
// serves from what the purge freed, never by copying the whole table.
//
// The tables count against the memory budget while the check runs: the
// budget is lowered by their size (to half of it at most), so that the
// purge makes room for them, and set back at the end.
class CZuzRecordCheck;
class CZuzKeyDigests;
class CZuzPlaceNotes;

struct ZuzUsedSpace : std::deque<EZuzFreeListEntry> {
  std::deque<uint64_t> idMarks;
  // Compares each object's record with what its members make of it.
  CZuzRecordCheck* records = nullptr;
  // Sums what the typed key indexes hold and what their objects make.
  CZuzKeyDigests* digests = nullptr;
  // Notes what records keep outside themselves.
  CZuzPlaceNotes* places = nullptr;

  ZuzUsedSpace() = default;
  ZuzUsedSpace(const ZuzUsedSpace&) = delete;
  ZuzUsedSpace& operator=(const ZuzUsedSpace&) = delete;
  ~ZuzUsedSpace() {
    if (lowered) ZuzSetBudget(budget, -1);
  }

  void CountAgainstBudget() {
    if (budget <= 0) return;
    // In steps of a megabyte, so that the purge runs now and then.
    constexpr int64_t kStep = int64_t(1) << 20;
    const int64_t bytes =
        (int64_t(size() * sizeof(EZuzFreeListEntry) + idMarks.size() * sizeof(uint64_t)) / kStep + 1) * kStep;
    const int32_t target = int32_t(std::max<int64_t>(budget / 2, budget - bytes));
    if (target == ZuzGetBudget()) return;
    lowered = true;
    try {
      ZuzSetBudget(target, -1);
    } catch (const CZuzException&) {
      // Nothing more could be purged: the tables take what they need.
    }
  }

  const int32_t budget = ZuzGetBudget();
  bool lowered = false;
};

// The key indexes of typed leaves, compared with their objects in two sums:
// the digests of the entries the leaves hold, walked in the index's order,
// and the digests of the entries each object makes, added as the walk of
// its class's object-ID index reads it. An index holds each of its objects
// once with the key its record makes exactly when the two agree (but by a
// chance of one in 2^64); an index whose sums differ, or whose walk
// stopped, is walked again looking each entry's object up, which names
// what is wrong. No table of entries is kept, and no object is looked up
// in a whole file.
// The class of the typed leaves of the slot's index, 0 when its leaves are
// of another kind or its objects enter it by values they list.
uint32_t TypedLeafClassOf(CZuzDatabaseBase& database, const EZuzClassIndex& slot) {
  if (slot.GetIndexClass() & kZuzSelfFilledIndexBit) return 0;
  const uint32_t leafClass = CZuzCollection::LeafClassOf(&database, slot.GetIndexClass());
  return ZuzIsTypedNodeClass(leafClass) ? leafClass : 0;
}

// The slot of class `owner` whose index serves slot k of the class record,
// as an add finds it: an inherited slot serves through its owner's slot
// of the same kind and order. -1 when none does, or its index is being
// rebuilt.
int16_t ZuzServingSlot(CZuzDatabaseBase& database, const TZuzSwizzler<CZuzClass>& node, int32_t record,
                       int16_t k, uint32_t owner) {
  const EZuzClassIndex& slot = node->GetRecord(record).indices[k];
  const bool own = owner == uint32_t(node->GetRecord(record).id);
  TZuzSwizzler<CZuzClass> ownerNode = node;
  int32_t ownerRecord = record;
  if (!own) CZuzClass::FindEntry(ownerNode, &database, owner, ownerRecord, nullptr);
  if (!ownerNode) return -1;
  const int16_t served = own ? ownerNode->FindIndexOfSlot(ownerRecord, k)
                             : ownerNode->FindIndex(ownerRecord, slot.GetIndexClass(), slot.order);
  if (served < 0 || ownerNode->GetRecord(ownerRecord).indices[served].IsRebuilding()) return -1;
  return served;
}

struct SIndexDigest {
  uint64_t entries = 0;
  uint64_t records = 0;
  // Walked in full with typed leaves only.
  bool summed = false;
  // Where the index lies, to walk it again: a catalogue leaf the check holds.
  CZuzClass* node = nullptr;
  int32_t record = -1;
  int16_t slot = -1;
  uint32_t classID = 0;
  std::string what;
};

class CZuzKeyDigests {
 public:
  explicit CZuzKeyDigests(CZuzDatabaseBase& database) : m_database(database) {}

  // The index of class `owner`'s slot.
  SIndexDigest& Index(uint32_t owner, int16_t slot) { return m_indexes[{owner, slot}]; }

  // Adds what the object makes in each typed key index its class enters it in.
  void AddObject(CZuzPersistBase& object) {
    const uint32_t classID = object.GetClassID();
    if (!m_covering || classID != m_coveringClass) {
      m_covering = &m_coverings[classID];
      if (m_covering->empty()) FindCovering(classID, *m_covering);
      m_coveringClass = classID;
    }
    for (const SCovering& covering : *m_covering)
      if (covering.index)
        covering.index->records += ZuzTypedObjectDigest(covering.leafClass, object, covering.tag);
  }

  // The indexes whose sums differ or whose walks stopped.
  template <typename Work>
  void ForEachDisagreeing(Work&& work) {
    for (auto& [where, index] : m_indexes)
      if (index.node && (!index.summed || index.entries != index.records)) work(index);
  }

 private:
  struct SCovering {
    uint32_t leafClass = 0;
    uint32_t tag = 0;
    SIndexDigest* index = nullptr;
  };

  // The typed key indexes an object of the class enters, as an add finds
  // them (an inherited slot serves through its owner's slot of the same
  // kind and order); a first empty entry stands for none.
  void FindCovering(uint32_t classID, std::vector<SCovering>& out) {
    out.push_back({});
    TZuzSwizzler<CZuzClass> node;
    int32_t record = -1;
    CZuzClass::FindEntry(node, &m_database, classID, record, nullptr);
    if (!node) return;
    const int16_t count = node->GetRecord(record).indexCount;
    for (int16_t k = 0; k < count && k < kZuzMaxIndexSlots; ++k) {
      const EZuzClassIndex& slot = node->GetRecord(record).indices[k];
      const uint32_t leafClass = TypedLeafClassOf(m_database, slot);
      if (slot.ownerID == 0 || leafClass == 0) continue;
      const uint32_t owner = uint32_t(slot.ownerID);
      const int16_t served = ZuzServingSlot(m_database, node, record, k, owner);
      if (served >= 0) out.push_back({leafClass, slot.order.GetTag(0), &Index(owner, served)});
    }
  }

  CZuzDatabaseBase& m_database;
  std::map<std::pair<uint32_t, int16_t>, SIndexDigest> m_indexes;
  std::map<uint32_t, std::vector<SCovering>> m_coverings;
  std::vector<SCovering>* m_covering = nullptr;
  uint32_t m_coveringClass = 0;
};

// The extent a place of `size` bytes takes: places are handed out in
// multiples of 8.
EZuzFreeListEntry PlaceExtent(uint32_t mark, uint32_t size) {
  return {mark, uint32_t(std::min<uint64_t>((uint64_t(size) + 7) & ~uint64_t(7), UINT32_MAX - mark))};
}

void NoteUsed(CZuzDatabaseBase& database, CZuzPersistBase& record, ZuzUsedSpace* used) {
  if (used && record.GetMark() != 0)
    used->push_back(PlaceExtent(record.GetMark(), record.GetRecordSize(database.GetReadFormat())));
}

// Notes the inner nodes above a leaf that the walk has not noted yet. The
// leaves come in their order, so each inner node is met above a run of
// them: `noted` holds, by height, the node noted last (its mark, or its
// address while it has none).
void NoteAncestors(CZuzDatabaseBase& database, CZuzCollection& leaf, ZuzUsedSpace& used,
                   std::vector<uint64_t>& noted) {
  size_t height = 0;
  for (CZuzCollection* node = leaf.GetParentNode(); node; node = node->GetParentNode(), ++height) {
    const uint64_t identity = node->GetMark() != 0 ? uint64_t(node->GetMark())
                                                   : uint64_t(reinterpret_cast<uintptr_t>(node)) << 1 | 1;
    if (height < noted.size() && noted[height] == identity) return;
    if (height >= noted.size()) noted.resize(height + 1);
    noted[height] = identity;
    NoteUsed(database, *node, &used);
  }
}

// What records keep in the file outside themselves: the bytes of their
// blobs, and their sets' trees, every node of them and every object their
// leaves own (attributes of a dynamic object), each with what it keeps in
// turn. A set's tree is read node by node (a loop or a tree too deep is
// refused as it is read); sets inside objects of sets go no deeper than
// kMostNestedSets.
class CZuzPlaceNotes final : public IZuzPlaceVisitor {
 public:
  CZuzPlaceNotes(CZuzDatabaseBase& database, ZuzUsedSpace& used, std::vector<std::string>& problems)
      : m_database(database), m_used(used), m_problems(problems) {}

  // Notes what the object's record keeps outside itself; `what` names
  // the index the object was found in.
  void Note(CZuzPersistBase& object, const std::string& what) {
    CZuzRecordMember* members = object.GetMembers();
    if (!members || object.GetMark() == 0) return;
    const TZuzValueGuard<const std::string*> naming(m_what, &what);
    const TZuzValueGuard<int32_t> named(m_object, m_depth == 0 ? object.GetObjectID() : m_object);
    members->VisitPlaces(&object, m_database.GetReadFormat(), *this);
  }

  // Notes every node of the tree under `root`, and every object its leaves
  // own; `what` names the tree.
  void NoteTree(CZuzCollection& root, const std::string& what) {
    const TZuzValueGuard<const std::string*> naming(m_what, &what);
    root.Each(this, &NoteEach, nullptr, true);
  }

  void VisitBlob(const CZuzBlobValue& blob) override {
    if (blob.GetMark() != 0 && blob.GetLength() != 0)
      m_used.push_back(PlaceExtent(blob.GetMark(), blob.GetLength()));
  }

  void VisitSet(CZuzSetValue& set) override {
    if (m_depth >= kMostNestedSets) {
      m_problems.push_back(Named() + ": holds sets nested more than " + std::to_string(kMostNestedSets) +
                           " deep");
      return;
    }
    const TZuzValueGuard<int32_t> deeper(m_depth, m_depth + 1);
    try {
      const CZuzClassFocus elements(set.GetElementClass());
      const CZuzTagFocus order(set.GetOrder());
      const CZuzDatabaseFocus within(&m_database);
      TZuzSwizzler<CZuzCollection> root;
      set.GetRoot(root, false);
      if (root) root->Each(this, &NoteEach, nullptr, true);
    } catch (const CZuzException& error) {
      m_problems.push_back(Named() + ": the tree of its set (tag " + Hex(set.GetMemberTag()) +
                           ") cannot be read (" + Described(error) + ")");
    }
  }

 private:
  static constexpr int32_t kMostNestedSets = 8;

  // A node of a tree, or an object one of its leaves owns.
  static int32_t NoteEach(void* context, CZuzPersistBase* object, void*) {
    auto& self = *static_cast<CZuzPlaceNotes*>(context);
    NoteUsed(self.m_database, *object, &self.m_used);
    if (!object->AsNode()) self.Note(*object, *self.m_what);
    return 0;
  }

  // The object whose record (or a set inside it) the walk is in.
  std::string Named() const { return *m_what + (m_object ? ": object " + std::to_string(m_object) : ""); }

  CZuzDatabaseBase& m_database;
  ZuzUsedSpace& m_used;
  std::vector<std::string>& m_problems;
  const std::string* m_what = nullptr;
  int32_t m_object = 0;
  int32_t m_depth = 0;
};

// A record read by its class's members and written again gives the bytes
// stored, member by member: a stored text length past its member's room, a
// Boolean other than 00 or FF, a list counting more entries than its member
// holds, or any other value a read had to mend comes out otherwise. Objects
// changed since they were read, and the flag word (whose change and busy
// bits a read clears), are left out.
class CZuzRecordCheck {
 public:
  explicit CZuzRecordCheck(CZuzDatabaseBase& database) : m_database(database) {
    const CZuzFormat* format = database.GetReadFormat();
    m_oldNumbering = format && format->GetVersion() < kZuzFirstCurrentFormat;
    m_scratch.SetReadFormat(database.GetReadFormat());
    m_scratch.SetWriteFormat(database.GetReadFormat());
    m_scratch.SetBlobHold(true);
  }

  // Empty when the record holds what its members make, else what differs.
  std::string Check(CZuzPersistBase& object) {
    CZuzStream* file = m_database.GetFileStream();
    CZuzRecordMember* members = object.GetMembers();
    if (!file || !members || object.GetMark() == 0 || object.GetChangeState() != kZuzClean) return {};
    const uint32_t size = object.GetRecordSize(m_database.GetReadFormat());
    if (size <= kFlagWordSize) return {};
    if (m_stored.size() < size) m_stored.resize(size);
    {
      CZuzIOFocus focus(*file, object.GetMark(), kZuzIORead);
      file->ReadChunk(m_stored.data(), size);
    }
    // Each member's end in the scratch stream, which starts where the
    // record's members start.
    m_ends.clear();
    if (m_scratch.GetPhysicalLength() < size) m_scratch.SetLength(size, true);
    void* field = members->GetAddress(&object);
    {
      CZuzIOFocus focus(m_scratch, kFlagWordSize, kZuzIOWrite);
      for (const CZuzMember* member = members->GetMembers(); member; member = member->GetNext()) {
        member->Write(field, m_scratch);
        m_ends.push_back(m_scratch.GetMark());
      }
    }
    m_scratch.Flush(false);
    const std::vector<uint8_t>& made = m_scratch.Bytes();
    uint32_t from = kFlagWordSize;
    const CZuzMember* member = members->GetMembers();
    for (size_t m = 0; m < m_ends.size(); ++m, member = member->GetNext()) {
      const uint32_t end = m_ends[m];
      if (end > size || end > made.size())
        return Named(*member) + " ends at byte " + std::to_string(end) + " of a record of " +
               std::to_string(size);
      if (!Translated(*member) && std::memcmp(m_stored.data() + from, made.data() + from, end - from) != 0)
        return Named(*member) + " holds a value its kind or length does not allow";
      from = end;
    }
    return {};
  }

 private:
  static constexpr uint32_t kFlagWordSize = 2;

  // Class IDs and member tags read from a file of an older format are
  // translated into the current numbering, and written as they are: what
  // the member makes of them is not what the file holds.
  bool Translated(const CZuzMember& member) const {
    return m_oldNumbering && (member.GetKind() == kZuzClassIDDataType || member.GetKind() == kZuzTagDataType);
  }

  static std::string Named(const CZuzMember& member) {
    return "member '" + std::string(member.GetLabel() ? member.GetLabel() : "") + "' (tag " +
           Hex(member.GetTag()) + ")";
  }

  CZuzDatabaseBase& m_database;
  bool m_oldNumbering = false;
  CZuzMemoryStream m_scratch;
  std::vector<uint8_t> m_stored;
  std::vector<uint32_t> m_ends;
};

// The entries of a leaf ordered by object ID: each ID one the database gave
// (or a prototype's) and above the one before, and, when the class is known (not 0), each entry's object readable as an
// object of the class under its ID.
bool CheckIDLeaf(CZuzDatabaseBase& database, uint32_t classID, CZuzCollection& leaf, const std::string& what,
                 int64_t& lastID, std::vector<std::string>& problems, ZuzUsedSpace* used) {
  const bool owning = leaf.GetClassID() == CZuzIDIndex::kClassID;
  for (int32_t i = 0; i < leaf.GetCount(); ++i) {
    int32_t id = 0;
    if (!leaf.GetEntryValue(i, kZuzIDTag, kZuzLongType, &id)) {
      problems.push_back(what + ": an entry without an object ID");
      return false;
    }
    // Prototypes take IDs above 0x7FFFFFFF (below 0 as signed numbers).
    if (id == 0 || (id > 0 && id >= database.GetNextObjectID())) {
      problems.push_back(what + ": object ID " + std::to_string(id) + " was never given");
      return false;
    }
    if (id <= lastID) {
      problems.push_back(what + ": object " + std::to_string(id) + " after object " + std::to_string(lastID));
      return false;
    }
    lastID = id;
    if (classID == 0) continue;
    // A leaf that owns its objects reads each from the entry's mark, in
    // the walk's order; the others find theirs through the class.
    TZuzSwizzler<CZuzPersistBase> object;
    if (owning) {
      const CZuzClassFocus focus(classID);
      const CZuzDatabaseFocus within(&database);
      leaf.GetEntryObject(object, i);
    } else
      ZuzFindObject(object, &database, classID, id, false);
    if (!object || object->GetObjectID() != id) {
      problems.push_back(what + ": the entry of object " + std::to_string(id) + " refers to " +
                         (object ? "object " + std::to_string(object->GetObjectID()) : "nothing"));
      return false;
    }
    NoteUsed(database, *object, used);
    if (!used) continue;
    if (used->places) used->places->Note(*object, what);
    used->idMarks.push_back(uint64_t(uint32_t(id)) << 32 | object->GetMark());
    if (owning && used->digests) used->digests->AddObject(*object);
    if (!used->records) continue;
    if (const std::string wrong = used->records->Check(*object); !wrong.empty()) {
      problems.push_back(what + ": object " + std::to_string(id) + " in " +
                         ZuzUtf16ToUtf8(database.GetPathName()) + ": " + wrong);
      return false;
    }
  }
  return true;
}

// Whether an entry of a key leaf holds the key the object's record makes:
// the first tag of the index's order (the value the leaf keeps), read from
// the record into a key compared exactly (a text in any case and
// collation) with the entry. The caller sets the focus on the index.
bool HoldsKeyOf(CZuzDatabaseBase& database, const CZuzTagList& order, CZuzCollection& leaf, int32_t index,
                CZuzPersistBase& object) {
  const uint32_t tag = order.GetTag(0);
  if (tag == kZuzIDTag || tag == kZuzNullTag) return true;
  const uint8_t type = CZuzDatabaseBase::GetTagType(&database, object.GetClassID(), tag);
  // Values held in place; pointers, blobs and lists are not compared.
  const bool plain = (type >= kZuzBooleanType && type <= kZuzLongDoubleType) || type == kZuzStringType ||
                     type == kZuzUnicodeType;
  if (!plain) return true;
  alignas(16) unsigned char value[2048] = {};
  if (!object.GetValue(tag, type, value)) return true;
  TZuzSwizzler<CZuzKeyBase> key;
  if (!CZuzKeyBase::MakeKeyForMember(key, &database, object.GetClassID(), tag, type, value) || !key)
    return true;
  key->SetCaseSensitive(true);
  int32_t ordered = kZuzOrderEqual;
  return key->Compare(&leaf, index, ordered) == kZuzOrderEqual;
}

// The entries of a key leaf: each one leads to a readable object whose
// record makes the entry's key; the objects' IDs and marks are noted, so
// that an object an index holds twice, or at another mark than its class's
// ID index, is seen.
bool CheckKeyLeaf(CZuzDatabaseBase& database, uint32_t classID, const CZuzTagList& order,
                  CZuzCollection& leaf, const std::string& what, std::vector<std::string>& problems,
                  ZuzUsedSpace& used, std::vector<int32_t>& ids) {
  // As a walk of the index sets it: entries find their objects among the
  // class's and answer with their own values rather than their objects'.
  const CZuzTagFocus tags(order);
  const CZuzClassFocus focus(classID);
  const CZuzDatabaseFocus within(&database);
  for (int32_t i = 0; i < leaf.GetCount(); ++i) {
    TZuzSwizzler<CZuzPersistBase> object;
    leaf.GetEntryObject(object, i);
    if (!object) {
      problems.push_back(what + ": entry " + std::to_string(i) + " of a leaf refers to nothing");
      return false;
    }
    const int32_t id = object->GetObjectID();
    if (!HoldsKeyOf(database, order, leaf, i, *object)) {
      problems.push_back(what + ": the entry of object " + std::to_string(id) +
                         " holds another key than the object's record makes");
      return false;
    }
    ids.push_back(id);
    if (object->GetMark() != 0) used.idMarks.push_back(uint64_t(uint32_t(id)) << 32 | object->GetMark());
  }
  return true;
}

// An index holds each object once.
void CheckOnce(std::vector<int32_t>& ids, const std::string& what, std::vector<std::string>& problems) {
  std::sort(ids.begin(), ids.end());
  const auto twice = std::adjacent_find(ids.begin(), ids.end());
  if (twice != ids.end()) problems.push_back(what + ": holds object " + std::to_string(*twice) + " twice");
}

// Every index that holds an object finds the same record (an ID damaged
// into another object's is seen here).
void CheckIDMarks(ZuzUsedSpace& used, std::vector<std::string>& problems) {
  std::sort(used.idMarks.begin(), used.idMarks.end());
  for (size_t i = 1; i < used.idMarks.size(); ++i) {
    const uint64_t before = used.idMarks[i - 1], at = used.idMarks[i];
    if (before >> 32 != at >> 32 || before == at) continue;
    problems.push_back("the object-ID indexes: object " + std::to_string(int32_t(at >> 32)) +
                       " lies at mark " + std::to_string(uint32_t(before)) + " in one, at mark " +
                       std::to_string(uint32_t(at)) + " in another");
    return;
  }
}

// Walks the leaves of the tree from its first and answers the entries they
// hold (-1 when the walk had to stop); what is wrong goes to `problems`.
// A loop is seen by the leaves' marks (a leaf read anew has another
// address but the same mark), and by the leaves' addresses for leaves not
// yet stored, which stay in memory, comparing each leaf with one
// remembered at lengths of the walk that double (so the walk needs no
// table of the leaves it saw); the walk holds no leaf, so the purge keeps
// the walk of a large tree within the memory budget. The entries of a key
// index (`order` given) are summed into `digest` when one is given, else
// each is checked against its object; `noteLeaves` says whether the
// leaves' records join the space in use (not when a tree is walked again).
int64_t CountLeafEntries(CZuzDatabaseBase& database, uint32_t classID, CZuzCollection& root,
                         const std::string& what, std::vector<std::string>& problems, ZuzUsedSpace* used,
                         const CZuzTagList* order = nullptr, SIndexDigest* digest = nullptr,
                         bool noteLeaves = true) {
  std::vector<int32_t> keyIDs;
  std::vector<uint64_t> ancestors;
  bool typedOnly = true;
  // More leaves than the file could hold mean a loop through nodes read anew.
  const size_t mostLeaves = size_t(database.GetLength()) / 16 + 16;
  size_t walked = 0;
  uint64_t remembered = 0;
  size_t stretch = 1, sinceRemembered = 0;
  int64_t entries = 0;
  int64_t lastID = INT64_MIN;
  TZuzSwizzler<CZuzCollection> leaf;
  root.GetFirstLeaf(leaf);
  while (leaf) {
    const uint64_t identity = leaf->GetMark() != 0
                                  ? uint64_t(leaf->GetMark())
                                  : uint64_t(reinterpret_cast<uintptr_t>(leaf.Get())) << 1 | 1;
    if ((walked > 0 && identity == remembered) || ++walked > mostLeaves) {
      problems.push_back(what + ": its leaves form a loop");
      return -1;
    }
    if (walked == 1 || sinceRemembered == stretch) {
      remembered = identity;
      stretch *= 2;
      sinceRemembered = 0;
    }
    ++sinceRemembered;
    const int32_t count = leaf->GetCount();
    if (count < 0 || count > leaf->GetMaxEntries()) {
      problems.push_back(what + ": a leaf counts " + std::to_string(count) + " entries");
      return -1;
    }
    if (IsIDLeaf(*leaf)) {
      if (!CheckIDLeaf(database, classID, *leaf, what, lastID, problems, used)) return -1;
    } else if (order && used && classID != 0) {
      if (digest) {
        if (!ZuzAddTypedLeafDigests(*leaf, digest->entries)) typedOnly = false;
      } else if (!CheckKeyLeaf(database, classID, *order, *leaf, what, problems, *used, keyIDs)) {
        return -1;
      }
    }
    if (noteLeaves && used) {
      NoteUsed(database, *leaf, used);
      NoteAncestors(database, *leaf, *used, ancestors);
    }
    entries += count;
    if (used) used->CountAgainstBudget();
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = std::move(next);
  }
  if (!keyIDs.empty()) CheckOnce(keyIDs, what, problems);
  const int32_t counted = root.GetFruitCount();
  if (entries != counted)
    problems.push_back(what + ": its leaves hold " + std::to_string(entries) + " entries, its root counts " +
                       std::to_string(counted));
  if (digest) digest->summed = typedOnly;
  return entries;
}

// A key index whose sums disagree walked again, each entry's object looked
// up and its key compared (CheckKeyLeaf); what the first walk reported
// already is not reported again.
void CheckKeysOneByOne(CZuzDatabaseBase& database, const SIndexDigest& index, ZuzUsedSpace& used,
                       std::vector<std::string>& problems) {
  std::vector<std::string> found;
  try {
    EZuzClassIndex& slot = index.node->GetRecord(index.record).indices[index.slot];
    TZuzSwizzler<CZuzCollection> root;
    slot.GetRoot(root, false, index.record);
    if (root)
      CountLeafEntries(database, index.classID, *root, index.what, found, &used, &slot.order, nullptr, false);
  } catch (const CZuzException& error) {
    found.push_back(index.what + ": cannot be read (" + Described(error) + ")");
  }
  for (std::string& line : found)
    if (std::find(problems.begin(), problems.end(), line) == problems.end())
      problems.push_back(std::move(line));
}

// The highest object ID of an index ordered by ID lies below the next ID
// the database gives (the full check sees every ID).
void CheckHighestID(CZuzDatabaseBase& database, CZuzCollection& root, const std::string& what,
                    std::vector<std::string>& problems) {
  TZuzSwizzler<CZuzCollection> leaf;
  root.GetLastLeaf(leaf);
  if (!leaf || !IsIDLeaf(*leaf) || leaf->GetCount() <= 0) return;
  int32_t id = 0;
  if (leaf->GetEntryValue(leaf->GetCount() - 1, kZuzIDTag, kZuzLongType, &id) &&
      id >= database.GetNextObjectID())
    problems.push_back(what + ": holds object ID " + std::to_string(id) + ", the header's next ID is " +
                       std::to_string(database.GetNextObjectID()));
}

// Every byte of the file past its header is free or in use: records,
// nodes and blobs, each extent rounded up to the 8 bytes places are handed
// out in. Space that neither holds was lost to the file: a link, a mark or
// a count that led to it is damaged. Both lists are in mark order. Past
// the last place the file may hold what a transaction never committed
// wrote (spilled, or written back as buffers went, before a crash or a
// close without a commit): that end is not counted. Only a database with
// nothing waiting to be written or freed is seen whole, and only when
// nothing else was found.
void CheckAccounted(CZuzDatabaseBase& database, const ZuzUsedSpace& used,
                    const std::vector<EZuzFreeListEntry>& free, std::vector<std::string>& problems) {
  const CZuzFormat* format = database.GetReadFormat();
  uint64_t reached = format ? format->GetHeaderSize() : 256;
  uint64_t lostBytes = 0, firstLost = 0, firstLength = 0;
  size_t places = 0;
  const auto lose = [&](uint64_t to) {
    if (to <= reached) return;
    if (places++ == 0) {
      firstLost = reached;
      firstLength = to - reached;
    }
    lostBytes += to - reached;
  };
  auto record = used.begin();
  auto extent = free.begin();
  while (record != used.end() || extent != free.end()) {
    const bool takeRecord = extent == free.end() || (record != used.end() && record->mark < extent->mark);
    const EZuzFreeListEntry& next = takeRecord ? *record++ : *extent++;
    lose(next.mark);
    reached = std::max<uint64_t>(reached, uint64_t(next.mark) + next.length);
  }
  if (places == 0) return;
  std::string line = "the file: the " + std::to_string(firstLength) + " bytes at mark " +
                     std::to_string(firstLost) + " are neither free nor in use";
  if (places > 1)
    line += " (" + std::to_string(lostBytes) + " bytes in " + std::to_string(places) + " places in all)";
  problems.push_back(std::move(line));
}

// The free list: a tree like the others, whose extents lie past the header
// and inside the file, at multiples of 8, in rising order with gaps between
// them (freed neighbours merge), and, in the full check, over no record.
void CheckFreeList(CZuzDatabaseBase& database, ZuzUsedSpace* used, std::vector<std::string>& problems) {
  const std::string what = "the free list";
  try {
    TZuzSwizzler<CZuzCollection> root;
    database.GetFreeListRoot().Load(root, CZuzFreeList::kClassID, &database, false, kZuzRootFreeSpace);
    // A file that never freed anything has none, and its records are laid
    // out all the same.
    if (root && CountLeafEntries(database, 0, *root, what, problems, used) < 0) return;
    struct SWalk {
      uint64_t length;
      uint64_t end = 256;
      std::vector<std::string>* problems;
      const std::string* what;
      std::vector<EZuzFreeListEntry> extents;
    } walk{database.GetLength(), 256, &problems, &what, {}};
    CZuzFreeList::Collect(
        database,
        [](void* context, const EZuzFreeListEntry& extent) {
          auto& walk = *static_cast<SWalk*>(context);
          walk.extents.push_back(extent);
        },
        &walk);
    for (const EZuzFreeListEntry& extent : walk.extents) {
      if (extent.mark % 8 != 0 || extent.length % 8 != 0 || extent.length == 0 || extent.mark < walk.end ||
          uint64_t(extent.mark) + extent.length > walk.length) {
        problems.push_back(what + ": an extent of " + std::to_string(extent.length) + " bytes at mark " +
                           std::to_string(extent.mark) + " after space in use up to " +
                           std::to_string(walk.end));
        return;
      }
      walk.end = uint64_t(extent.mark) + extent.length + 1;
    }
    if (!used) return;
    std::sort(used->begin(), used->end(),
              [](const EZuzFreeListEntry& a, const EZuzFreeListEntry& b) { return a.mark < b.mark; });
    // No two records share space (an index entry whose mark moved lands on
    // or into another record).
    for (size_t i = 1; i < used->size(); ++i)
      if ((*used)[i].mark < (*used)[i - 1].End()) {
        problems.push_back("the records at marks " + std::to_string((*used)[i - 1].mark) + " and " +
                           std::to_string((*used)[i].mark) + " overlap");
        return;
      }
    // Both lists run in mark order.
    auto record = used->begin();
    for (const EZuzFreeListEntry& extent : walk.extents) {
      while (record != used->end() && record->End() <= extent.mark) ++record;
      if (record != used->end() && record->mark < extent.End()) {
        problems.push_back(what + ": the extent at mark " + std::to_string(extent.mark) +
                           " holds the record at mark " + std::to_string(record->mark));
        return;
      }
    }
    // What else was found damaged leaves space unaccounted for as well.
    if (problems.empty() && !database.HasPendingWork() && !database.HasUnsettledPlaces())
      CheckAccounted(database, *used, walk.extents, problems);
  } catch (const CZuzException& error) {
    problems.push_back(what + ": cannot be read (" + Described(error) + ")");
  }
}

// What an index holds, compared once every class record is known: the
// objects of its own class, of its class and every subclass, or of the
// classes whose slots it serves (subclasses that keep an index of their
// own for the same order leave it).
struct SIndexCount {
  std::string what;
  int64_t entries = 0;
  int32_t shallow = 0;
  int32_t deep = 0;
  std::pair<uint32_t, int16_t> index;
};

// The objects of the classes whose slots each index serves, by owner and slot.
using ZuzServedCounts = std::map<std::pair<uint32_t, int16_t>, int64_t>;

void CountServed(CZuzDatabaseBase& database, CZuzClass& node, int32_t n, ZuzServedCounts& served) {
  const TZuzSwizzler<CZuzClass> held(&node);
  const EZuzClassEntry& record = node.GetRecord(n);
  for (int16_t k = 0; k < record.indexCount && k < kZuzMaxIndexSlots; ++k) {
    const uint32_t owner = uint32_t(record.indices[k].ownerID != 0 ? record.indices[k].ownerID : record.id);
    const int16_t slot = ZuzServingSlot(database, held, n, k, owner);
    if (slot >= 0) served[{owner, slot}] += record.objectCount;
  }
}

void CompareCounts(const std::vector<SIndexCount>& counts, const ZuzServedCounts& served,
                   std::vector<std::string>& problems) {
  for (const SIndexCount& index : counts) {
    const auto found = served.find(index.index);
    if (index.entries == index.shallow || index.entries == index.deep ||
        (found != served.end() && index.entries == found->second))
      continue;
    problems.push_back(index.what + ": holds " + std::to_string(index.entries) +
                       " objects, the class counts " + std::to_string(index.shallow) + " (" +
                       std::to_string(index.deep) + " with its subclasses)");
  }
}

// A temporary class is emptied by every commit before anything is written,
// so a file never holds one with objects, trees or subclasses: a record
// found so (a flipped flag byte, say) would lose all of that at the next
// commit. Checked while nothing waits to be committed (until then a
// temporary class may hold the objects it was given).
void CheckTemporary(CZuzDatabaseBase& database, const EZuzClassEntry& record,
                    std::vector<std::string>& problems) {
  if (record.temporary == 0 || !record.HoldsAnything() || database.HasPendingWork()) return;
  std::string holds;
  if (record.objectCount != 0) holds = std::to_string(record.objectCount) + " objects";
  const auto add = [&holds](const char* what) { holds += (holds.empty() ? "" : ", ") + std::string(what); };
  for (int16_t k = 0; k < record.indexCount && k < kZuzMaxIndexSlots; ++k)
    if (record.indices[k].root.mark != 0 || record.indices[k].root.GetRoot()) {
      add("index trees");
      break;
    }
  if (record.HasSubclasses()) add("a subclass list");
  problems.push_back("class " + Hex(uint32_t(record.id)) + ": marked temporary, but holds " + holds);
}

void CheckClass(CZuzDatabaseBase& database, CZuzClass& node, int32_t n, ZuzUsedSpace* used,
                std::vector<std::string>& problems, std::vector<SIndexCount>& counts) {
  const bool full = used != nullptr;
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
    // A class the program defines has a member for every tag an index of it
    // sorts by (a prototype's class sorts by attributes of its objects, and
    // is the database's own).
    if (const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(uint32_t(record.id)))
      if (CZuzRecordMember** table = meta->GetMemberTable(); table && *table)
        for (int16_t t = 0; t < slot.order.GetCount(); ++t)
          if (const uint32_t tag = slot.order.GetTag(t); tag != kZuzIDTag && !(*table)->FindMember(tag)) {
            problems.push_back(what + ": sorts by tag " + Hex(tag) + ", which the class has no member for");
            break;
          }
    // A typed key index is summed, and walked again only when its sums disagree.
    SIndexDigest* digest = nullptr;
    if (full && used->digests && TypedLeafClassOf(database, slot) != 0) {
      // The objects' side may have been summed already.
      digest = &used->digests->Index(uint32_t(record.id), k);
      digest->entries = 0;
      digest->summed = false;
      digest->node = &node;
      digest->record = n;
      digest->slot = k;
      digest->classID = uint32_t(record.id);
      digest->what = what;
    }
    try {
      TZuzSwizzler<CZuzCollection> root;
      slot.GetRoot(root, false, n);
      int64_t entries = 0;
      if (root) {
        entries = full ? CountLeafEntries(database, uint32_t(record.id), *root, what, problems, used,
                                          &slot.order, digest)
                       : root->GetFruitCount();
        if (!full) CheckHighestID(database, *root, what, problems);
      } else if (digest) {
        digest->summed = true;
      }
      if (entries >= 0) counts.push_back({what, entries, shallow, deep, {uint32_t(record.id), k}});
    } catch (const CZuzException& error) {
      problems.push_back(what + ": cannot be read (" + Described(error) + ")");
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> Check(CZuzDatabaseBase& database, bool full) {
  std::vector<std::string> problems;
  ZuzUsedSpace usedSpace;
  ZuzUsedSpace* used = full ? &usedSpace : nullptr;
  std::unique_ptr<CZuzRecordCheck> records;
  std::unique_ptr<CZuzKeyDigests> digests;
  std::unique_ptr<CZuzPlaceNotes> places;
  if (full) {
    records = std::make_unique<CZuzRecordCheck>(database);
    usedSpace.records = records.get();
    digests = std::make_unique<CZuzKeyDigests>(database);
    usedSpace.digests = digests.get();
    places = std::make_unique<CZuzPlaceNotes>(database, usedSpace, problems);
    usedSpace.places = places.get();
  }
  try {
    TZuzSwizzler<CZuzCollection> catalogue;
    database.LoadCatalogueRoot(catalogue, false, nullptr);
    int32_t classes = 0;
    std::set<uint32_t> known;
    std::vector<std::pair<uint32_t, uint32_t>> listed;  // (class, subclass)
    std::vector<std::pair<uint32_t, uint32_t>> owners;  // (class, owner of an index it uses)
    std::vector<SIndexCount> counts;
    ZuzServedCounts served;
    if (catalogue) {
      // The catalogue is a tree of class records in class order.
      if (CountLeafEntries(database, 0, *catalogue, "the class catalogue", problems, used) < 0)
        return problems;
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
          known.insert(uint32_t(id));
          CheckTemporary(database, node->GetRecord(n), problems);
          if (node->GetRecord(n).HasSubclasses()) {
            TZuzSwizzler<CZuzCollection> list;
            node->LoadSubclasses(list, n, false);
            if (places && list) places->NoteTree(*list, "class " + Hex(uint32_t(id)) + " subclass list");
            std::vector<uint32_t> subclasses;
            CZuzSubclass::GetEntries(list.Get(), subclasses);
            for (const uint32_t subclass : subclasses) listed.emplace_back(uint32_t(id), subclass);
          }
          const EZuzClassEntry& record = node->GetRecord(n);
          for (int16_t k = 0; k < record.indexCount && k < kZuzMaxIndexSlots; ++k)
            if (record.indices[k].ownerID != 0 && record.indices[k].ownerID != id)
              owners.emplace_back(uint32_t(id), uint32_t(record.indices[k].ownerID));
          CountServed(database, *node, n, served);
          CheckClass(database, *node, n, used, problems, counts);
        }
        held.push_back(leaf);
        TZuzSwizzler<CZuzCollection> next;
        leaf->GetNextLeaf(next);
        leaf = std::move(next);
      }
      CompareCounts(counts, served, problems);
      if (digests)
        digests->ForEachDisagreeing(
            [&](const SIndexDigest& index) { CheckKeysOneByOne(database, index, usedSpace, problems); });
    }
    // Every class a subclass list names has its record (a damaged class ID
    // would hide the class and its objects).
    for (const auto& [parent, subclass] : listed)
      if (!known.count(subclass))
        problems.push_back("the class catalogue: class " + Hex(parent) + " lists subclass " + Hex(subclass) +
                           ", which has no record");
    // An index another class owns belongs to a class with a record.
    for (const auto& [classID, owner] : owners)
      if (!known.count(owner))
        problems.push_back("the class catalogue: class " + Hex(classID) + " uses an index of class " +
                           Hex(owner) + ", which has no record");
    // Every class but the root of all derives from one that lists it.
    std::set<uint32_t> unlisted = known;
    for (const auto& entry : listed) unlisted.erase(entry.second);
    unlisted.erase(kZuzPersistClassID);
    for (const uint32_t classID : unlisted)
      problems.push_back("the class catalogue: no class lists class " + Hex(classID) + " as its subclass");
    if (classes != database.GetClassCount())
      problems.push_back("the class catalogue holds " + std::to_string(classes) +
                         " classes, the header counts " + std::to_string(database.GetClassCount()));
  } catch (const CZuzException& error) {
    problems.push_back("the class catalogue cannot be read (" + Described(error) + ")");
  }
  // Only a commit takes space from the free list: a file open for reading
  // skips it in the quick check.
  if (full || !database.IsReadOnly()) CheckFreeList(database, used, problems);
  if (used) CheckIDMarks(*used, problems);
  return problems;
}

}  // namespace

std::vector<std::string> ZuzCheckIntegrity(CZuzDatabaseBase& database) { return Check(database, true); }

std::vector<std::string> ZuzQuickCheckIntegrity(CZuzDatabaseBase& database) { return Check(database, false); }
