// The class catalogue's node and records: their stored form, copying
// records between nodes, and what each record passes on to its trees when
// the node is stored, reverted, walked, relocated, released or purged.
#include "ZuzClass.h"

#include "ZuzComplexKey.h"
#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzDelegateMember.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRootMembers.h"
#include "ZuzStream.h"
#include "ZuzSubclass.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTypeMember.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace {

// These bounds split the stored form in two: members given kCurrentFormat as lower bound belong to
// the newer layout, those ending at kLastOldFormat to the older one. Some fields have a member in
// both halves because their place or width differs.
constexpr uint32_t kAnyClassFormat = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kCurrentFormat = kZuzFormatVersion600;
constexpr uint32_t kLastOldFormat = kZuzFormatVersion501;

// Register hands the address of this pointer to the class's meta object, which gClassMeta then
// holds until Unregister.
CZuzRecordMember* gClassTable = nullptr;
CZuzMetaClassHolder gClassMeta;

void MakeClassNode(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzClass()); }

// A member stored only in the formats from `low` to `high`, or, outside
// them, as the alternative.
CZuzMember* InFormats(CZuzMember* member, uint32_t low, uint32_t high, CZuzMember* alternative = nullptr) {
  // The alternative covers the formats from 0 to low - 1, so above `high` neither member applies.
  // With an alternative, low must be above 0: the subtraction is unsigned and would wrap to the
  // largest number.
  CZuzFormatMember* other =
      alternative ? new CZuzFormatMember(alternative, 0, kAnyClassFormat, 0, low - 1) : nullptr;
  return new CZuzFormatMember(member, 0, kAnyClassFormat, low, high, other);
}

// A 16-bit count stored as one byte, as older formats hold it.
class CByteCountMember : public TZuzTypeMember<PZuzShortType> {
 public:
  using TZuzTypeMember::TZuzTypeMember;
  uint32_t GetSize(const void*, const CZuzFormat*) const override { return 1; }
  void Read(void* object, CZuzStream& stream, void*) const override {
    // Going through uint8_t keeps the byte from being sign-extended: a stored 0xC8 reads as 200,
    // not as -56.
    SetField(object, int16_t(uint8_t(stream.ReadChar(GetTag()))));
  }
  void Write(const void* object, CZuzStream& stream) const override {
    // One byte is written, so the count has to lie between 0 and 255 to be read back unchanged.
    stream.WriteChar(char(uint8_t(Field(object))), GetTag());
  }
};

// The list of index slots: stored at the format's slot capacity.
class CZuzClassIndexMember : public TZuzListMember<EZuzClassIndex> {
 public:
  CZuzClassIndexMember(int32_t offset, uint32_t tag, const char* label)
      : TZuzListMember(offset, tag, label, kZuzMaxIndexSlots, EZuzClassIndex::InitClass()) {}
  // The size depends on the format's capacity and not on how many slots are in use. With entries
  // of 20 bytes and a capacity of 8 it is 160, even for a record with one index. The first slot
  // serves as the sample for the entry size, and without a format the capacity in memory is used.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override {
    const void* first = object ? GetEntryAddress(const_cast<void*>(object), 0) : nullptr;
    const uint32_t slots = format ? uint32_t(format->GetNodeEntryCount()) : uint32_t(kZuzMaxIndexSlots);
    return GetEntryMember()->GetSize(first, format) * slots;
  }
};

}  // namespace

// The list of class records: stored at the format's record capacity.
class CZuzClassEntryMember : public TZuzListMember<EZuzClassEntry> {
 public:
  CZuzClassEntryMember(int32_t offset, uint32_t tag, const char* label)
      : TZuzListMember(offset, tag, label, kZuzMaxClassRecords, EZuzClassEntry::InitClass()) {}
  // As with the slots, unused records take up room too: the size is one record's size times the
  // format's capacity, whatever the node's count is.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override {
    const void* first = object ? GetEntryAddress(const_cast<void*>(object), 0) : nullptr;
    const uint32_t records = format ? uint32_t(format->GetWidth3()) : uint32_t(kZuzMaxClassRecords);
    return GetEntryMember()->GetSize(first, format) * records;
  }
};

namespace {

// Lets go of a loaded root that the owner holds.
void ReleaseRoot(CZuzNodeRef& ref, CZuzParent* owner) {
  // The parent link is cut when it names this owner, or in any case when no owner is given. A root
  // that already belongs to another parent keeps its link. The reference is cleared either way,
  // while the mark stays so that the tree can be loaded again.
  if (CZuzCollection* node = ref.GetRoot())
    if (!owner || node->GetParent() == owner) node->SetParent(nullptr);
  ref.root.Clear();
}

}  // namespace

// ---- scoped states ----------------------------------------------------------------------------

CZuzIndexSlotRecord::CZuzIndexSlotRecord(CZuzDatabaseBase* database, uint32_t ownerClassID,
                                         uint32_t indexClassID, const CZuzTagList* tags, CZuzNodeRef* root,
                                         CZuzClass* node)
    : CZuzIndex(database, ownerClassID, indexClassID, tags, root, node) {}

// Gives null when the holder is empty or holds something other than a catalogue node.
CZuzClass* CZuzIndexSlotRecord::GetNode() const { return dynamic_cast<CZuzClass*>(rootHolder.GetObject()); }

// ---- index slots --------------------------------------------------------------------------------

EZuzClassIndex::~EZuzClassIndex() { Release(); }

void EZuzClassIndex::GetRoot(TZuzSwizzler<CZuzCollection>& out, bool create, int32_t record,
                             CZuzObjectGuard* guard) {
  root.Load(out, root.indexClass, owningNode, create, record, guard);
}

void EZuzClassIndex::Release() { ReleaseRoot(root, owningNode); }

// The source must be a different slot, since Release clears this slot's root before the source is
// read. EZuzClassEntry::MoveFrom sees to that by returning early when source and target are the
// same record.
void EZuzClassIndex::MoveFrom(CZuzClass* node, EZuzClassIndex& source) {
  Release();
  root.MoveFrom(node, source.root);
  owningNode = node;
  ownerID = source.ownerID;
  order = source.order;
  useCount = source.useCount;
  rebuild = source.rebuild;
}

CZuzRecordMember* EZuzClassIndex::InitClass() {
  const int32_t rootAt = ZUZ_FIELD_OFFSET(EZuzClassIndex, root);
  const int32_t markAt = rootAt + int32_t(offsetof(CZuzNodeRef, mark));
  // The mark has two members for the same field: in the newer layout it comes before the class ID,
  // in the older one after it. Their format ranges keep both from applying to one file.
  CZuzMember* mark =
      InFormats(new CZuzMarkMember(markAt, kZuzMarkTag, "Mark"), kCurrentFormat, kAnyClassFormat);
  CZuzMember* pointer =
      InFormats(new CZuzSwizzlerMember(rootAt + int32_t(offsetof(CZuzNodeRef, root)), 0x50C07274, "Root"),
                kCurrentFormat, kAnyClassFormat);
  CZuzMember* classID =
      new CZuzClassIDMember(rootAt + ZUZ_FIELD_OFFSET(CZuzClassNodeRef, indexClass), 0x5AC20000, "Class ID");
  CZuzMember* oldMark = InFormats(new CZuzMarkMember(markAt, 0x6F6C646D, "Old Mark"), 0, kLastOldFormat);
  // Formats before kZuzFirstOwnerFormat have no place for the owner, which is why
  // EZuzClassEntry::Relocate refuses to move a shared tree into one of them.
  CZuzMember* owner = InFormats(
      new TZuzTypeMember<PZuzLongType>(ZUZ_FIELD_OFFSET(EZuzClassIndex, ownerID), 0x5AC26F77, "Owner ID"),
      kZuzFirstOwnerFormat, kAnyClassFormat);
  CZuzMember* order = new CZuzOrderMember(ZUZ_FIELD_OFFSET(EZuzClassIndex, order), 0xEAC00000, "Index Order");
  // The use count can be worked out again from the catalogue: -1 stands for not counted, and
  // CZuzClass::GetUseCount fills it in on demand.
  CZuzMember* useCount = new CZuzTransientMember(
      new TZuzTypeMember<PZuzShortType>(ZUZ_FIELD_OFFSET(EZuzClassIndex, useCount), 0x5AC07563, "Use Count"));
  CZuzMember* rebuild = new CZuzTransientInitMember(
      new TZuzTypeMember<PZuzBooleanType>(ZUZ_FIELD_OFFSET(EZuzClassIndex, rebuild), 0x50C07262, "Rebuild"));
  // The chain fixes the order of the members, and the record member below is given just its head.
  // A new member must be linked in here to be part of the slot.
  mark->SetNext(pointer);
  pointer->SetNext(classID);
  classID->SetNext(oldMark);
  oldMark->SetNext(owner);
  owner->SetNext(order);
  order->SetNext(useCount);
  useCount->SetNext(rebuild);
  return new CZuzRecordMember(mark);
}

// ---- class records: life and copies --------------------------------------------------------------

EZuzClassEntry::~EZuzClassEntry() {
  // The node is fetched once and passed to ReleaseRoot, so that a root still held elsewhere does
  // not keep a parent link to a node that is going away. The whole slot array is released, not
  // just the slots below indexCount.
  CZuzClass* node = GetNode();
  ReleaseRoot(locks, node);
  for (EZuzClassIndex& slot : indices) slot.Release();
  ReleaseRoot(subclasses, node);
}

// Unused slots get the node as well, so a slot that comes into use later already knows where it
// belongs.
void EZuzClassEntry::SetOwner(CZuzClass* node) {
  targetLocation.SetOwner(node);
  addLocation.SetOwner(node);
  for (EZuzClassIndex& slot : indices) slot.owningNode = node;
}

// Takes over the source's trees, not just its numbers, letting go of the trees held here first.
// Moving a record onto itself must do nothing, because the release would lose the very trees that
// are to be kept.
void EZuzClassEntry::MoveFrom(CZuzClass* node, EZuzClassEntry& source) {
  if (&source == this) return;
  id = source.id;
  temporary = source.temporary;
  objectCount = source.objectCount;
  targetLocation = source.targetLocation;
  addLocation = source.addLocation;
  ReleaseRoot(subclasses, GetNode());
  subclasses.MoveFrom(node, source.subclasses);
  subclassCount = source.subclassCount;
  // This has to run while indexCount still holds the old count. With 4 slots here and 2 in the
  // source, slots 2 and 3 are released here, and slots 0 and 1 let go of their trees in their own
  // MoveFrom.
  for (int32_t k = source.indexCount; k < indexCount && k < kZuzMaxIndexSlots; ++k) indices[k].Release();
  indexCount = source.indexCount;
  for (int32_t k = 0; k < indexCount && k < kZuzMaxIndexSlots; ++k)
    indices[k].MoveFrom(node, source.indices[k]);
  ReleaseRoot(locks, GetNode());
  locks.MoveFrom(node, source.locks);
  // Set last, after the locations have been copied from a record that may belong to another node.
  SetOwner(node);
}

// Fills a record for a class that is new to the catalogue, with one slot for each index order of
// the meta class up to the slot capacity; orders beyond that are left out. No tree is made here:
// GetRoot can create one later when asked to.
void EZuzClassEntry::InitFromMetaClass(CZuzClass* node, CZuzMetaClassBase* meta) {
  id = int32_t(meta->GetID());
  temporary = meta->IsTemporary() ? 1 : 0;
  objectCount = 0;
  subclassCount = 0;
  subclasses.mark = 0;
  locks.mark = 0;
  SetOwner(node);
  CZuzDatabaseBase* database = node ? node->GetDatabase() : nullptr;
  int16_t k = 0;
  for (const CZuzOrder* order = meta->GetFirstIndex(); order && k < kZuzMaxIndexSlots;
       order = order->GetNext(), ++k) {
    EZuzClassIndex& slot = indices[k];
    slot.root.indexClass = order->GetIndexClassID();
    slot.ownerID = int32_t(order->GetClassID());
    // An owner other than the class itself means that the index lives in a superclass's tree.
    // Owner 0 means that there is no tree, so there is nothing to count.
    if (slot.ownerID != id && slot.ownerID != 0 && database) {
      // One more class uses the superclass's tree.
      TZuzSwizzler<CZuzClass> ownerNode;
      int32_t ownerRecord = -1;
      CZuzObjectGuard plain(nullptr, 2);
      CZuzClass::FindEntry(ownerNode, database, uint32_t(slot.ownerID), ownerRecord, &plain);
      const int16_t used =
          ownerNode ? ownerNode->FindIndex(ownerRecord, order->GetIndexClassID(), order->GetTagList()) : -1;
      // A count of -1 must stay as it is: adding 1 would turn it into 0, which reads as a finished
      // count. GetUseCount will count such a slot from the records when it is asked.
      if (used >= 0 && ownerNode->GetRecord(ownerRecord).indices[used].useCount != -1) {
        // The guard covers the change to the other node, which is not marked as changed.
        CZuzObjectGuard write(ownerNode.Get());
        ++ownerNode->GetRecord(ownerRecord).indices[used].useCount;
      }
    }
    slot.order = order->GetTagList();
    // The new slot starts uncounted as well; the first GetUseCount settles it.
    slot.useCount = -1;
    slot.rebuild = 0;
  }
  indexCount = k;
}

// ---- class records: the stored form ---------------------------------------------------------------

CZuzMember* EZuzClassEntry::MakeSubclassesMember(int32_t offset, uint32_t tag, const char* label) {
  // The enclosing record member sits at offset 0, so mark and root must add the offset of the
  // subclasses reference themselves. The count lies outside that reference and uses its own offset
  // from the start of the class record.
  CZuzMember* mark = new CZuzMarkMember(offset + int32_t(offsetof(CZuzNodeRef, mark)), kZuzMarkTag, "Mark");
  CZuzMember* root =
      new CZuzSwizzlerMember(offset + int32_t(offsetof(CZuzNodeRef, root)), 0x50C07274, "Root");
  CZuzMember* count = new TZuzTypeMember<PZuzShortType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, subclassCount),
                                                        0x4E4E636E, "Subclass Count");
  mark->SetNext(root);
  root->SetNext(count);
  return new CZuzRecordMember(mark, 0, tag, label);
}

CZuzRecordMember* EZuzClassEntry::InitClass() {
  const int32_t subclassesAt = ZUZ_FIELD_OFFSET(EZuzClassEntry, subclasses);
  const int32_t locksAt = ZUZ_FIELD_OFFSET(EZuzClassEntry, locks);
  const int32_t markOf = int32_t(offsetof(CZuzNodeRef, mark));

  // The ID leads the newer layout, while the older one has it behind the counts, so the field gets
  // a second member further down. The object count is handled the same way.
  CZuzMember* id =
      InFormats(new TZuzTypeMember<PZuzLongType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, id), 0x5AC10000, "ID"),
                kCurrentFormat, kAnyClassFormat);
  CZuzMember* temporary = new TZuzTypeMember<PZuzBooleanType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, temporary),
                                                              0x50C0746D, "Temporary");
  CZuzMember* objectCount =
      InFormats(new TZuzTypeMember<PZuzULongType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, objectCount), 0x4E4E636E,
                                                  "Object Count"),
                kCurrentFormat, kAnyClassFormat);
  // The two locations start with format 501, so they also appear in the last of the older formats.
  CZuzMember* target = InFormats(new CZuzIDSwizzlerMember(ZUZ_FIELD_OFFSET(EZuzClassEntry, targetLocation),
                                                          0x20C07467, "Target Location", kZuzLocationClassID),
                                 kZuzFormatVersion501, kAnyClassFormat);
  CZuzMember* add = InFormats(new CZuzIDSwizzlerMember(ZUZ_FIELD_OFFSET(EZuzClassEntry, addLocation),
                                                       0x20C06174, "Add Location", kZuzLocationClassID),
                              kZuzFormatVersion501, kAnyClassFormat);
  // Older formats hold just a one-byte count in this place and keep the tree's mark further down
  // as a member of its own. Newer ones keep mark, root and count together.
  CZuzMember* subclassesMember =
      InFormats(MakeSubclassesMember(subclassesAt, 0x73756263, "Subclasses"), kCurrentFormat, kAnyClassFormat,
                new CByteCountMember(ZUZ_FIELD_OFFSET(EZuzClassEntry, subclassCount), 0x73756263,
                                     "Old Subclass Count"));
  CZuzMember* indexCount = InFormats(
      new TZuzTypeMember<PZuzShortType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, indexCount), 0x56C06963,
                                        "Index Count"),
      kCurrentFormat, kAnyClassFormat,
      new CByteCountMember(ZUZ_FIELD_OFFSET(EZuzClassEntry, indexCount), 0x56C06963, "Old Index Count"));
  CZuzMember* oldID =
      InFormats(new TZuzTypeMember<PZuzLongType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, id), 0x49442020, "Old ID"),
                0, kLastOldFormat);
  CZuzMember* oldObjectCount =
      InFormats(new TZuzTypeMember<PZuzULongType>(ZUZ_FIELD_OFFSET(EZuzClassEntry, objectCount), 0x4E4E636E,
                                                  "Old Object Count"),
                0, kLastOldFormat);
  CZuzMember* oldSubclassMark = InFormats(
      new CZuzMarkMember(subclassesAt + markOf, 0x7375626D, "Old Subclass Mark"), 0, kLastOldFormat);
  CZuzMember* oldLocksMark =
      InFormats(new CZuzMarkMember(locksAt + markOf, 0x6C6F636D, "Old Locks Mark"), 0, kLastOldFormat);
  auto* indices = new CZuzClassIndexMember(ZUZ_FIELD_OFFSET(EZuzClassEntry, indices), 0x696E6463, "Indices");
  // The slot list takes its length from the index count, which therefore stands before it in the
  // chain. The wrapped member serves both layouts, with two bytes in the newer and one in the
  // older.
  indices->SetCountMember(indexCount);
  CZuzMember* lockMark = new CZuzMarkMember(locksAt + markOf, kZuzMarkTag, "Mark");
  lockMark->SetNext(
      new CZuzSwizzlerMember(locksAt + int32_t(offsetof(CZuzNodeRef, root)), 0x50C07274, "Root"));
  CZuzMember* locks =
      InFormats(new CZuzRecordMember(lockMark, 0, 0x6C6F636B, "Locks"), kCurrentFormat, kAnyClassFormat);

  // Of these 13 members a given format uses just some. The newer layout runs ID, temporary, object
  // count, locations, subclasses, index count, indices, locks. The older one starts with temporary
  // and the two byte counts and has ID, object count and marks before the indices.
  CZuzMember* chain[] = {
      id,         temporary, objectCount,    target,          add,          subclassesMember,
      indexCount, oldID,     oldObjectCount, oldSubclassMark, oldLocksMark, indices,
      locks};
  // Stops one short of the end: 13 members need 12 links, and the last one keeps no successor.
  for (size_t i = 0; i + 1 < std::size(chain); ++i) chain[i]->SetNext(chain[i + 1]);
  return new CZuzRecordMember(id);
}

// ---- class records: their trees -------------------------------------------------------------------

bool EZuzClassEntry::StoreRoots(CZuzStream& stream, int32_t n, bool load, bool move, bool deep) {
  // The focus names this class for as long as its trees are being stored and ends with the scope.
  const CZuzClassFocus focus{uint32_t(id)};
  CZuzClass* node = GetNode();
  bool stored = subclasses.Store(stream, kZuzSubclassListClassID, node, n, load, move, deep);
  // A tree that was stored does not end the loop; the remaining slots get their turn, and the
  // answer tells whether at least one tree was stored.
  for (int32_t k = 0; k < indexCount; ++k)
    if (indices[k].root.Store(stream, node, n, load, move, deep)) stored = true;
  return stored;
}

void EZuzClassEntry::Revert(CZuzClass* node, int32_t n) {
  (void)n;
  // The trees are read again from their marks when next needed; a root
  // that someone else still holds no longer names this record.
  for (int32_t k = 0; k < indexCount; ++k) indices[k].Release();
  targetLocation.Unswizzle();
  addLocation.Unswizzle();
  ReleaseRoot(subclasses, node);
}

// Walks the index trees in slot order and then the subclass tree, and the first nonzero answer
// from a tree ends the walk and is passed on. Without `load` just the trees already in memory are
// visited.
int32_t EZuzClassEntry::Each(void* context, int32_t n, ZuzEachProc callback, void* extra, bool load) {
  const CZuzClassFocus focus{uint32_t(id)};
  CZuzClass* node = GetNode();
  CZuzDatabaseBase* database = node ? node->GetDatabase() : nullptr;
  for (int32_t k = 0; k < indexCount; ++k) {
    CZuzObjectGuard guard(nullptr, 1);
    CZuzDatabaseBase* current = database;
    // A target location applies to the first slot's tree alone. Its objects are walked with the
    // database it resolves to in focus, while the other slots use the node's own database.
    if (k == 0 && targetLocation.IsSet())
      current = database ? database->ResolveLocation(targetLocation) : nullptr;
    const CZuzDatabaseFocus databaseFocus(current);
    TZuzSwizzler<CZuzCollection> root(indices[k].root.GetRoot());
    // Create is false, so walking an index that has no tree yet does not make an empty one.
    if (!root && load) indices[k].GetRoot(root, false, n, &guard);
    if (root)
      if (const int32_t answer = root->Each(context, callback, extra, load)) return answer;
  }
  TZuzSwizzler<CZuzCollection> root(subclasses.GetRoot());
  if (!root && load) subclasses.Load(root, kZuzSubclassListClassID, node, false, n);
  return root ? root->Each(context, callback, extra, load) : 0;
}

void EZuzClassEntry::Relocate(const CZuzFormat* from, const CZuzFormat* to, int32_t n) {
  const CZuzClassFocus focus{uint32_t(id)};
  CZuzClass* node = GetNode();
  subclasses.Relocate(from, to, kZuzSubclassListClassID, node, n);
  for (int32_t k = 0; k < indexCount; ++k) {
    // A file of that age cannot say that a tree belongs to another
    // class.
    if (to && to->GetVersion() < kZuzFirstOwnerFormat && indices[k].ownerID != id)
      ZuzThrowError(kZuzErrFormatMismatch);
    // The tree is sorted by the slot's tags, so these have to be in focus while it is moved; the
    // next slot sets its own.
    const CZuzTagFocus tags(indices[k].order);
    indices[k].root.Relocate(from, to, node, n);
  }
}

bool EZuzClassEntry::HoldsAnything() const {
  if (objectCount != 0 || HasSubclasses()) return true;
  // Mark and loaded root are both tested, because a tree in memory may not have a mark yet, and a
  // stored tree need not be loaded.
  for (int16_t k = 0; k < indexCount && k < kZuzMaxIndexSlots; ++k)
    if (indices[k].root.mark != 0 || indices[k].root.GetRoot()) return true;
  return false;
}

// Does one of two jobs: a droppable record loses its index trees as a whole, and for others a
// nonzero flag removes the objects carrying kZuzBit13 one by one. With flag 0 and nothing to drop
// it returns before loading a tree.
void EZuzClassEntry::DiscardTemporaries(CZuzClass* node, int32_t n, intptr_t flag) {
  // A temporary class with subclasses keeps its trees: they may hold its
  // subclasses' objects.
  const bool drop = IsDroppable();
  if (flag == 0 && !drop) return;
  TZuzSwizzler<CZuzCollection> first;
  indices[0].GetRoot(first, false, n);
  if (!first) return;
  CZuzDatabaseBase* database = node->GetDatabase();
  const CZuzClassFocus focus{uint32_t(id)};
  if (drop) {
    const CZuzTagFocus tags{CZuzTagList()};
    CZuzObjectGuard nodeGuard(node);
    // The local hold on the first tree has to go before the slots give up their roots, or that
    // tree would stay alive through this variable.
    first.Clear();
    for (int32_t k = 0; k < indexCount; ++k)
      indices[k].root.SetRoot(nullptr, indices[k].GetIndexClass(), node, n);
    // With the trees gone the count has to follow at once; the node is then marked as changed so
    // that the empty record gets stored.
    objectCount = 0;
    node->SetDirty(kZuzChanged, database);
    return;
  }
  // Objects flagged with bit 13 leave the database; they are gathered
  // first, so that their removal does not change the tree under the walk.
  std::vector<TZuzSwizzler<CZuzPersistBase>> flagged;
  TZuzSwizzler<CZuzCollection> leaf;
  first->GetFirstLeaf(leaf);
  while (leaf) {
    for (int32_t i = 0; i < leaf->GetCount(); ++i) {
      TZuzSwizzler<CZuzPersistBase> object;
      leaf->GetEntryObject(object, i);
      if (object && (object->GetFlags() & kZuzBit13)) flagged.push_back(object);
    }
    // The neighbour goes into a holder of its own, so the present leaf stays held until the next
    // one has been found.
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  // The tree is let go before the removals start. The gathered objects stay alive through the
  // holders in the vector, even when a removal takes the last other reference.
  first.Clear();
  if (database)
    for (const TZuzSwizzler<CZuzPersistBase>& object : flagged) database->RemoveObject(*object, false);
}

void EZuzClassEntry::Release() {
  ReleaseRoot(subclasses, GetNode());
  for (int32_t k = 0; k < indexCount; ++k) {
    indices[k].Release();
    // Resetting the count makes GetUseCount work it out again instead of trusting a number from
    // before the release.
    indices[k].useCount = -1;
  }
}

// Offers the trees from the last slot to the first and then the subclass tree. True means that
// each reference was purgeable, the purge may go on and the first slot's tree is not being kept.
// PurgeIfUnused needs that answer from all records before it offers the node itself.
bool EZuzClassEntry::Purge(bool& continueFlag) {
  bool result = true;
  // A met goal ends the walk here too.
  auto offer = [&](CZuzNodeRef& ref) {
    if (!ref.IsPurgeable(continueFlag)) result = false;
    return continueFlag;
  };
  for (int32_t k = indexCount - 1; k >= 0; --k)
    if (!offer(indices[k].root)) return false;
  if (!offer(subclasses)) return false;
  // Below purge level 4 a first tree that is still loaded keeps the record in use: at level 3 this
  // returns false and the locations stay as they are.
  if ((!continueFlag || CZuzRecyclable::GetPurgeLevel() < 4) && indices[0].root.GetRoot()) return false;
  targetLocation.Unswizzle();
  addLocation.Unswizzle();
  return result;
}

// ---- class records: choosing an index ----------------------------------------------------------------

bool EZuzClassEntry::ChooseIndexForKey(CZuzDatabaseBase* database, CZuzClassUseTable* useTable,
                                       CZuzKeyBase* key, int16_t& slot, uint32_t& owner) {
  // Just a compound key has parts to match; for other keys, and for none, parts is 0, and the
  // first slot with a rating above 0 ends the search.
  auto* andKey =
      key && key->GetTag() == CZuzAndKeyBase::kClassID ? dynamic_cast<CZuzAndKeyBase*>(key) : nullptr;
  const bool reorder = andKey && andKey->AllowsReorder();
  const int32_t parts = andKey ? andKey->GetSubKeyCount() : 0;
  int32_t best = 0;
  int16_t chosen = 0;
  uint32_t chosenOwner = 0;
  bool found = false;
  owner = 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    // The second pass lets the key's parts be reordered and runs only when that could help. A
    // reorderable key with 3 parts whose best rating so far is 2 gets another try; with a rating
    // of 3 the search is over.
    if (pass == 1 && !(reorder && (best < parts || (!found && parts == 0)))) break;
    if (andKey) andKey->SetAllowsReorder(pass == 1);
    for (int16_t j = 0; j < indexCount; ++j) {
      const EZuzClassIndex& candidate = indices[j];
      // A slot without an owner has no tree to serve the key.
      if (candidate.ownerID == 0) continue;
      const CZuzTagFocus tags(candidate.order);
      // With a use table the owner is set even before a slot is accepted, so after a failed search
      // it names the last slot looked at that had an owner.
      if (useTable) owner = uint32_t(candidate.ownerID);
      const uint32_t leafClass = CZuzCollection::GetBaseClassID(candidate.GetIndexClass());
      CZuzMetaClassBase* meta =
          database ? database->FindMetaClass(leafClass) : CZuzMetaClassBase::FindByID(leafClass);
      int32_t rating = 0;
      // The index class's own hook rates how well it can serve the key under the tags in focus. A
      // rating of 0 means not at all, and a tie leaves the earlier slot chosen.
      CZuzMetaClassBase::CallCreateHook(meta, &rating, kZuzReasonKeyParts, key, nullptr, nullptr);
      if (rating == 0 || rating <= best) continue;
      best = rating;
      chosen = j;
      chosenOwner = uint32_t(candidate.ownerID);
      found = true;
      if (rating >= parts) break;
    }
  }
  // The passes changed the key's setting, so the caller's value is put back before any of the
  // returns below.
  if (andKey) andKey->SetAllowsReorder(reorder);
  if (!found) return false;
  if (reorder) andKey->SetOrderCount(int16_t(best));
  slot = chosen;
  owner = chosenOwner;
  // False can also mean that a slot was found but its owner's tree is already in the use table.
  // Slot and owner are filled in all the same, so the caller can tell the cases apart by them.
  return !(useTable && useTable->Contains(chosenOwner));
}

bool EZuzClassEntry::ChooseIndexForOrder(CZuzClassUseTable* useTable, const CZuzTagList& tags, int16_t& slot,
                                         uint32_t& owner) {
  int32_t best = 0;
  int16_t chosen = 0;
  uint32_t chosenOwner = 0;
  bool found = false;
  owner = 0;
  for (int16_t j = 0; j < indexCount; ++j) {
    const EZuzClassIndex& candidate = indices[j];
    if (candidate.ownerID == 0) continue;
    if (useTable) owner = uint32_t(candidate.ownerID);
    // The slot's order has to begin with the wanted tags. For the order (name), slots sorted by
    // (age), (name, age) and (name) give the second one: its prefix is 1, and the third merely
    // equals it. An empty tag list has prefix 0 and finds no slot.
    if (!candidate.order.StartsWith(tags)) continue;
    const int32_t prefix = candidate.order.CommonPrefix(tags);
    if (prefix <= best) continue;
    best = prefix;
    chosen = j;
    chosenOwner = uint32_t(candidate.ownerID);
    found = true;
  }
  if (!found) return false;
  slot = chosen;
  owner = chosenOwner;
  return !(useTable && useTable->Contains(chosenOwner));
}

// ---- the catalogue node -------------------------------------------------------------------------------

CZuzClass::CZuzClass() {
  for (EZuzClassEntry& record : m_records) record.SetOwner(this);
}

CZuzClass::~CZuzClass() = default;

int32_t CZuzClass::RecordsOffset() { return ZUZ_FIELD_OFFSET(CZuzClass, m_records); }

// The limit is the capacity, not the present count, so a record can be filled before the count
// takes it in.
void* CZuzClass::GetEntryAddress(int32_t index) {
  return index >= 0 && index < kZuzMaxClassRecords ? &m_records[index] : nullptr;
}

void CZuzClass::SetEntry(int32_t index, void* entry) {
  if (index < 0 || index >= kZuzMaxClassRecords || !entry) ZuzThrowError(kZuzErrLimit);
  // The content is moved, so the source record gives its trees to this node. The node's count is
  // left to the caller.
  m_records[index].MoveFrom(this, *static_cast<EZuzClassEntry*>(entry));
}

bool CZuzClass::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (index < 0 || index >= m_count) return false;
  if (tag != kZuzIDTag) return CZuzNode::GetEntryValue(index, tag, type, out);
  const int32_t id = m_records[index].id;
  // Signed and unsigned 32-bit targets have the same size, so the ID is copied as it is; other
  // types go through the conversion.
  if (type == kZuzULongType || type == kZuzLongType)
    *static_cast<int32_t*>(out) = id;
  else
    ZuzConvertValue(kZuzLongType, &id, type, out);
  return true;
}

// Checks the order of the whole node while it searches, so a hit does not end the loop. IDs 3, 7,
// 9 give position 1 for 7, and 3, 9, 7 give kUnordered even when looking for 3. Equal neighbours
// count as unordered too.
int32_t CZuzClass::FindOrderedRecord(int32_t classID) const {
  int32_t found = -1;
  for (int32_t n = 0; n < m_count; ++n) {
    const int32_t id = m_records[n].id;
    if (n > 0 && id <= m_records[n - 1].id) return kUnordered;
    if (id == classID) found = n;
  }
  return found;
}

int32_t CZuzClass::ApplyToEntries(intptr_t argument) {
  // Holds a reference to this node during the walk, since removing objects could otherwise take
  // away the last one while the loop still runs.
  const TZuzSwizzler<CZuzPersistBase> self(this);
  for (int32_t n = 0; n < m_count; ++n) m_records[n].DiscardTemporaries(this, n, argument);
  return 0;
}

bool CZuzClass::ReleaseEntry(int32_t index) {
  if (index >= 0 && index < kZuzMaxClassRecords) m_records[index].Release();
  return true;
}

// The trees are stored before the node because the node's stored form contains their marks. A busy
// node stores nothing and reports false, and without `deep` the trees are left out.
bool CZuzClass::Store(CZuzStream& stream, bool force, bool move, bool deep) {
  if (IsBusy()) return false;
  bool stored = false;
  for (int32_t n = 0; deep && n < m_count; ++n)
    if (m_records[n].StoreRoots(stream, n, force, move, deep)) stored = true;
  if (CZuzNode::Store(stream, force, move, deep)) stored = true;
  return stored;
}

bool CZuzClass::Revert(CZuzDatabaseBase* database) {
  // The records let go of their trees while they and the count are still the old ones; the base
  // class then reverts the node itself.
  for (int32_t n = 0; n < m_count; ++n) m_records[n].Revert(this, n);
  return CZuzNode::Revert(database);
}

int32_t CZuzClass::Each(void* context, ZuzEachProc callback, void* extra, bool load) {
  for (int32_t n = 0; n < m_count; ++n)
    if (const int32_t answer = m_records[n].Each(context, n, callback, extra, load)) return answer;
  return CZuzPersistBase::Each(context, callback, extra, load);
}

uint32_t CZuzClass::ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) {
  // The slots put their own tags in focus during the move; this scope starts from the caller's
  // tags and ends by restoring them. The records go before the node's own change of format.
  const CZuzTagFocus saved(ZuzGetCurrentTags());
  for (int32_t n = 0; n < m_count; ++n) m_records[n].Relocate(oldFormat, newFormat, n);
  return CZuzNode::ChangeFormat(oldFormat, newFormat);
}

// Gives the position of the record, not of the slot, that holds the child as a loaded root. Trees
// that are not in memory cannot be found this way and give -1, as does null.
int32_t CZuzClass::GetRootRefOf(CZuzParent* child) {
  if (!child) return -1;
  for (int32_t n = 0; n < m_count; ++n) {
    const EZuzClassEntry& record = m_records[n];
    for (int32_t k = 0; k < record.indexCount; ++k)
      if (record.indices[k].root.GetRoot() == child) return n;
    if (record.subclasses.GetRoot() == child || record.locks.GetRoot() == child) return n;
  }
  return -1;
}

bool CZuzClass::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (IsBusy()) return false;
  const int32_t count = m_count;
  // Starts where the last purge stopped, so the records at the front are not drained first each
  // time. With 5 records and the cursor at 3 the order is 3, 4, 0, 1, 2. A cursor beyond the
  // present count falls back to 0.
  const int32_t start = count > 0 && m_purgeCursor < count ? m_purgeCursor : 0;
  int32_t released = 0;
  for (int32_t k = 0; k < count; ++k) {
    CZuzObjectGuard guard(this, 2);
    if (m_records[(start + k) % count].Purge(continueFlag)) ++released;
    // A met goal ends the walk; the next purge goes on from here.
    if (!continueFlag) {
      m_purgeCursor = uint16_t((start + k) % count);
      return false;
    }
  }
  // A single record still in use keeps the node. An empty node has 0 released of 0 and goes
  // straight on to the base class.
  if (released != count) return false;
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}

// ---- slots and use counts ---------------------------------------------------------------------------------

namespace {

// Whether the slot serves the index class (or is its base form) with
// exactly the tags.
bool SlotServes(const EZuzClassIndex& slot, uint32_t indexClass, const CZuzTagList& tags) {
  // The match works one way: a request for the base form finds a slot with a derived index class,
  // but a request for the derived class does not find a slot that has the base form.
  const bool sameClass = slot.GetIndexClass() == indexClass ||
                         CZuzCollection::GetBaseClassID(slot.GetIndexClass()) == indexClass;
  return sameClass && slot.order == tags;
}

}  // namespace

int16_t CZuzClass::FindIndex(int32_t n, uint32_t indexClass, const CZuzTagList& tags) {
  if (n < 0 || n >= m_count) return -1;
  const EZuzClassEntry& record = m_records[n];
  for (int16_t k = 0; k < record.indexCount; ++k)
    if (SlotServes(record.indices[k], indexClass, tags)) return k;
  return -1;
}

int16_t CZuzClass::FindIndexOfSlot(int32_t n, int16_t k) {
  if (n < 0 || n >= m_count || k < 0 || k >= m_records[n].indexCount) return -1;
  const EZuzClassEntry& record = m_records[n];
  const EZuzClassIndex& own = record.indices[k];
  // An earlier slot with the same class and tags stands in for this one. If slots 1 and 3 are
  // alike, asking for 3 gives 1; a slot without an earlier twin gives its own number.
  for (int16_t j = 0; j < k; ++j)
    if (SlotServes(record.indices[j], own.GetIndexClass(), own.order)) return j;
  return k;
}

namespace {

// Goes through the walk's integer context as a pointer to a local of CountIndexUses, so it is
// valid just as long as that walk runs.
struct SUseCounting {
  CZuzClass* node;
  int32_t record;
};

}  // namespace

// Called for the subclass records met in the walk. It adds 1 to the owner's slot for each index
// the subclass keeps in the owner's tree. Returning 0 lets the walk go on, also past a visited
// object that is not a catalogue node.
int32_t CZuzClass::CountSubclassUses(CZuzPersistBase* visited, int32_t record, int32_t, intptr_t context) {
  auto* counting = reinterpret_cast<SUseCounting*>(context);
  auto* node = dynamic_cast<CZuzClass*>(visited);
  if (!node) return 0;
  const EZuzClassEntry& subclass = node->GetRecord(record);
  EZuzClassEntry& owner = counting->node->GetRecord(counting->record);
  for (int16_t k = 1; k < subclass.indexCount; ++k) {
    const EZuzClassIndex& slot = subclass.indices[k];
    // Indexes that the subclass owns itself, or shares with some other class, do not count here.
    if (slot.ownerID != owner.id) continue;
    const int16_t used = counting->node->FindIndex(counting->record, slot.GetIndexClass(), slot.order);
    if (used >= 0) ++owner.indices[used].useCount;
  }
  return 0;
}

// The caller must pass a valid record and slot, as neither is checked. The first slot is simply
// counted as 1; asking for an uncounted later slot counts all later slots of the record at once
// and keeps the results.
int16_t CZuzClass::GetUseCount(int32_t n, int32_t k) {
  EZuzClassIndex& slot = m_records[n].indices[k];
  if (slot.useCount != -1) return slot.useCount;
  if (k == 0)
    slot.useCount = 1;
  else
    CountIndexUses(n);
  return slot.useCount;
}

void CZuzClass::CountIndexUses(int32_t n) {
  EZuzClassEntry& record = m_records[n];
  // The class itself is the first user of a tree it owns. If it owns the tree of slot 1 and two
  // subclasses share that tree, the count becomes 1 + 2 = 3. A slot owned by another class starts
  // at 0.
  for (int16_t k = 1; k < record.indexCount; ++k)
    record.indices[k].useCount = record.indices[k].ownerID == record.id ? 1 : 0;
  if (record.HasSubclasses()) {
    const TZuzSwizzler<CZuzPersistBase> self(this);
    SUseCounting counting{this, n};
    WalkSubclasses(n, CountSubclassUses, reinterpret_cast<intptr_t>(&counting));
  }
}

// The holder is emptied first, so a record number out of range leaves it empty, and callers have
// to test it.
void CZuzClass::LoadSubclasses(TZuzSwizzler<CZuzCollection>& out, int32_t n, bool create) {
  out.Clear();
  if (n < 0 || n >= m_count) return;
  m_records[n].subclasses.Load(out, kZuzSubclassListClassID, this, create, n);
}

int32_t CZuzClass::WalkSubclasses(int32_t n, ZuzVisitProc callback, intptr_t context) {
  TZuzSwizzler<CZuzCollection> root;
  // Declared after the root's holder, so it is destroyed first and the tree is still held when the
  // guard lets go of it.
  CZuzObjectGuard read(nullptr, 1);
  LoadSubclasses(root, n, false);
  if (!root) return 0;
  read.Attach(root.Get());
  CZuzCursor scan(GetDatabase(), uint32_t(m_records[n].id), true, nullptr, 0);
  // The cursor carries the callback and its context, and SeekSubclass gets the record's class ID
  // twice: through the cursor and as its last argument.
  scan.visit.callback = callback;
  scan.visit.context = context;
  return CZuzSubclass::SeekSubclass(scan, root.Get(), 0, uint32_t(m_records[n].id));
}

void CZuzClass::GetSubclasses(CZuzDatabaseBase* database, uint32_t classID, std::vector<uint32_t>& out) {
  // Cleared before the lookup, so an unknown class or one without subclasses gives an empty list
  // and not the caller's old content.
  out.clear();
  TZuzSwizzler<CZuzClass> node;
  int32_t n = -1;
  FindEntry(node, database, classID, n, nullptr);
  if (!node || !node->GetRecord(n).HasSubclasses()) return;
  TZuzSwizzler<CZuzCollection> root;
  node->LoadSubclasses(root, n, false);
  CZuzSubclass::GetEntries(root.Get(), out);
}

void CZuzClass::RemoveSubclass(int32_t n, uint32_t subclassID) {
  EZuzClassEntry& record = m_records[n];
  const TZuzSwizzler<CZuzPersistBase> self(this);
  TZuzSwizzler<CZuzCollection> root;
  LoadSubclasses(root, n, false);
  if (!root) return;
  // This index works on the record's own reference to the subclass tree, so a new root made by the
  // removal ends up in the record. It has no tags, as the list is sorted by class ID alone.
  CZuzIndex index(GetDatabase(), kZuzPersistClassID, kZuzSubclassListClassID, nullptr, &record.subclasses,
                  this);
  // The count goes down only when the ID was really in the tree, and stays at 0 if it is there
  // already.
  if (CZuzSubclass::RemoveSubclass(index, root.Get(), subclassID) && record.subclassCount > 0)
    --record.subclassCount;
  SetDirty(kZuzChanged, GetDatabase());
}

void CZuzClass::AddSubclass(int32_t n, uint32_t subclassID) {
  EZuzClassEntry& record = m_records[n];
  const TZuzSwizzler<CZuzPersistBase> self(this);
  CZuzObjectGuard plain(nullptr, 2);
  TZuzSwizzler<CZuzCollection> root;
  // Unlike in the removal, a missing tree is created here, since the first subclass needs one to
  // go into.
  LoadSubclasses(root, n, true);
  ZuzFailNil(root.Get());
  plain.Attach(root.Get());
  CZuzIndex index(GetDatabase(), kZuzPersistClassID, kZuzSubclassListClassID, nullptr, &record.subclasses,
                  this);
  CZuzSubclass::AddSubclass(index, root.Get(), subclassID);
  // Raised after the insertion, so an error thrown there leaves the count as it was.
  ++record.subclassCount;
  SetDirty(kZuzChanged, GetDatabase());
}

// Null means that there is no database or that the record names no add location; the caller must
// be ready for both. The record number is not checked.
CZuzDatabaseBase* CZuzClass::GetAddDatabase(int32_t n) {
  CZuzDatabaseBase* database = GetDatabase();
  const EZuzClassEntry& record = m_records[n];
  return database && record.addLocation.IsSet() ? database->ResolveLocation(record.addLocation) : nullptr;
}

// ---- registration ---------------------------------------------------------------------------------------------

void CZuzClass::Register() {
  // A second call does nothing, so the meta object and the member table are not built twice.
  if (CZuzMetaClassBase::IsRegistered(kClassID)) return;
  gClassMeta.Set(new CZuzMetaClassATL(kClassID, kZuzPersistClassID, "CZuzClass", &gClassTable, MakeClassNode,
                                      ZuzNodeCreationHook, nullptr, false));
  // The record list is described by its offset inside CZuzClass and joined to the general node
  // members, which is how the records become part of the stored node.
  auto* list = new CZuzClassEntryMember(RecordsOffset(), kEntryListTag, "Entry");
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(MakeNodeMembers(list, nullptr), nullptr), kClassID);
}

void CZuzClass::Unregister() { gClassMeta.Reset(); }
