// The database's class-table and catalogue operations (index definitions
// with re-indexing, class walks, prototypes, class counts and IDs), its
// extension points, and the copying of objects through streams of another
// kind than the database file.
#include "ZuzDatabase.h"

#include "ZuzClass.h"
#include "ZuzClassTableIterator.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"
#include "ZuzSetValue.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// The tag objects travel under in an object stream: 'all '.
constexpr uint32_t kObjectStreamTag = 0x616C6C20;

// The definition of the index class and owner other than the default index
// (the head of the list), or null.
CZuzOrder* FindUpdatable(const CZuzMetaClassBase* meta, uint32_t indexClassID, uint32_t ownerID) {
  // The search starts behind the head, so a definition that matches only at the head is not found.
  // A null metaclass or an empty index list gives null as well.
  const CZuzOrder* head = meta ? meta->GetFirstIndex() : nullptr;
  for (CZuzOrder* order = head ? head->GetNext() : nullptr; order; order = order->GetNext())
    if (order->GetIndexClassID() == indexClassID && order->GetClassID() == ownerID) return order;
  return nullptr;
}

// Opens a closed stream for the access and closes it again at the end of
// the scope, when it opened it.
class CStreamOpener {
 public:
  CStreamOpener(CZuzStream& stream, uint32_t access) : m_stream(stream) {
    // A stream the caller has already opened keeps its state, and m_opened stays false so that the
    // destructor leaves it open for the caller.
    if (!stream.IsOpen()) {
      stream.Open(access);
      // Set only once Open has returned. If Open throws, the constructor has not finished, so the
      // destructor does not run and no Close is tried.
      m_opened = true;
    }
  }
  ~CStreamOpener() {
    if (m_opened) {
      try {
        m_stream.Close();
      } catch (...) {
        // A destructor cannot report it; the error that ends the
        // scope, if any, is the one raised.
      }
    }
  }
  // A copy would carry m_opened along and close the same stream a second time.
  CStreamOpener(const CStreamOpener&) = delete;
  CStreamOpener& operator=(const CStreamOpener&) = delete;

 private:
  CZuzStream& m_stream;
  bool m_opened = false;
};

void WriteOne(CZuzStream& stream, CZuzPersistBase& object) {
  // The class ID goes ahead of the object because ReadObjects must create an object of that class
  // before it has anything to read the fields into.
  stream.WriteTag(object.GetClassID(), kObjectStreamTag);
  stream.WriteObject(object, kObjectStreamTag);
}

// The null tag stands where the next class ID would be and ends the loop in ReadObjects, so no
// object count has to be written in front.
void WriteEnd(CZuzStream& stream) { stream.WriteTag(kZuzNullTag, kObjectStreamTag); }

// Every object the iterator gives from the entry it stands on.
int32_t WriteFromIterator(CZuzStream& stream, CZuzIteratorBase& iterator) {
  int32_t count = 0;
  TZuzSwizzler<CZuzPersistBase> object;
  // There is no Reset here: the walk begins at the iterator's current entry, entries before it are
  // not written, and an empty holder ends it.
  for (iterator.GetCurrent(object); object; iterator.Next(object)) {
    WriteOne(stream, *object);
    ++count;
  }
  return count;
}

// The object, then (depth first) the objects its set fields hold, each once.
int32_t WriteWithSets(CZuzStream& stream, CZuzPersistBase& first,
                      std::unordered_set<const CZuzPersistBase*>& written) {
  int32_t count = 0;
  // Used as a stack, which gives the depth-first order without recursion, so deeply nested sets do
  // not use up the call stack.
  std::vector<TZuzSwizzler<CZuzPersistBase>> pending{TZuzSwizzler<CZuzPersistBase>(&first)};
  while (!pending.empty()) {
    // Taken as a copy, because pop_back destroys the entry it came from.
    TZuzSwizzler<CZuzPersistBase> object = pending.back();
    pending.pop_back();
    // An object can wait here more than once, for example when two sets hold it and neither copy
    // has been written yet. The insert lets the first copy through and drops the later ones, which
    // also ends cycles of sets that hold each other's owners.
    if (!written.insert(object.Get()).second) continue;
    WriteOne(stream, *object);
    ++count;
    // Gathered over all sets of this object before going on the stack. Elements A, B, C are pushed
    // as C, B, A, so A is popped first, and whatever A's own sets hold is written before B.
    std::vector<TZuzSwizzler<CZuzPersistBase>> elements;
    CZuzRecordMember* members = object->GetMembers();
    for (CZuzMember* member = members ? members->GetFirstComplex() : nullptr; member;
         member = member->GetNextComplex()) {
      // Other complex members are passed over, so objects reachable only through them do not get
      // into the stream.
      if (!dynamic_cast<CZuzSetMember*>(member)) continue;
      auto* set = static_cast<CZuzSetValue*>(member->GetAddress(object.Get(), uint8_t(kZuzSetDataType >> 8)));
      if (!set || set->GetCount() == 0) continue;
      TZuzSwizzler<CZuzIteratorBase> walk;
      set->NewIterator(walk, nullptr, true, 0);
      walk->Reset();
      TZuzSwizzler<CZuzPersistBase> element;
      // The test against written only keeps the stack short. An element that is waiting but not
      // yet written still passes it and is sorted out by the insert above.
      for (walk->GetCurrent(element); element; walk->Next(element))
        if (!written.count(element.Get())) elements.push_back(element);
    }
    // Kept in the sets' order: the first element is written next.
    pending.insert(pending.end(), elements.rbegin(), elements.rend());
  }
  return count;
}

}  // namespace

bool CZuzDatabaseBase::Reindex(uint32_t classID, bool deeply) {
  // The guard lives until the result of UpdateIndexes has been computed, so the whole re-indexing
  // runs under it.
  const CZuzSelfCommitGuard mode(this, 1);
  return UpdateIndexes(classID, deeply);
}

// ---- the class catalogue ------------------------------------------------------------------------------

void CZuzDatabaseBase::SetClassEntryValue(uint32_t classID, int32_t value) {
  CZuzClass::SetTemporary(this, classID, value);
}

int32_t CZuzDatabaseBase::WalkClasses(uint32_t classID, bool deeply, CZuzKeyBase* key, bool forward,
                                      int32_t extra, ZuzVisitProc callback, intptr_t context) {
  // Without a callback there is nothing to report to, so the walk is skipped and counts as 0.
  if (!callback) return 0;
  CZuzCursor scan(this, classID, deeply, key, 0);
  scan.visit.callback = callback;
  scan.visit.context = context;
  scan.visit.forward = forward ? 1 : 0;
  scan.visit.extra = extra;
  return CZuzClass::ScanClasses(scan);
}

void CZuzDatabaseBase::FindPrototypeByID(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID) {
  CZuzClass::FindPrototypeByID(holder, this, classID);
}

void CZuzDatabaseBase::FindPrototypeByName(TZuzSwizzler<CZuzPersistBase>& holder, const char* name) {
  CZuzClass::FindPrototypeByName(holder, this, name);
}

int32_t CZuzDatabaseBase::CountClassObjects(uint32_t classID) {
  // A class without a metaclass is answered with 0 before either guard is set up.
  if (!HasMetaClass(classID)) return 0;
  // Locals are destroyed in reverse order, so the self-commit guard ends first and the one on
  // m_headerDirty last. Swapping the declarations would turn that round.
  const TZuzValueGuard<bool> header(m_headerDirty, m_headerDirty);
  const CZuzSelfCommitGuard mode(this, 1);
  const int32_t count = CZuzClass::GetObjectCount(this, classID, false);
  // A negative result is reported as 0, so callers cannot tell it from a class without objects.
  return count < 0 ? 0 : count;
}

// ---- the class table ------------------------------------------------------------------------------------

uint32_t CZuzDatabaseBase::NextClassID() { return GetClassTable().AllocateClassID(); }

CZuzMetaClassBase* CZuzDatabaseBase::FindMetaClassByName(const char* name) {
  return name ? GetClassTable().FindByName(name) : nullptr;
}

void CZuzDatabaseBase::AddMetaClass(CZuzMetaClassBase* meta) {
  if (meta) GetClassTable().Add(meta);
}

void CZuzDatabaseBase::NewClassTableIterator(TZuzSwizzler<CZuzClassTableIterator>& out, CZuzKeyBase* key,
                                             bool forward) {
  out = new CZuzClassTableIterator(GetClassTable(), key, forward);
}

// ---- index definitions ------------------------------------------------------------------------------------

CZuzOrder* CZuzDatabaseBase::AddIndex(uint32_t classID, CZuzOrder* order, bool deeply) {
  // Work goes on with the pointer the table returns, not with the one passed in. Null means no
  // definition was taken, and then the objects are not re-indexed.
  CZuzOrder* held = GetClassTable().AddIndexDefinition(classID, order, deeply);
  if (held) Reindex(classID, deeply);
  return held;
}

CZuzOrder* CZuzDatabaseBase::AddIndex(const CZuzPersistBase& indexObject, uint32_t classID,
                                      const CZuzTagList& tags, bool deeply) {
  // The index object only supplies its class ID. The new definition names classID as its owner and
  // goes to the overload above, which does the re-indexing.
  return AddIndex(classID, new CZuzOrder(indexObject.GetClassID(), classID, tags), deeply);
}

CZuzOrder* CZuzDatabaseBase::AddIndex(uint32_t classID, const CZuzTagList& tags, bool deeply,
                                      uint32_t indexClassID) {
  // An index class of 0 asks for one to be chosen from the type of the first tag. Later tags have
  // no say in the choice.
  if (indexClassID == 0) indexClassID = ZuzIndexClassForType(this, classID, tags.GetTag(0), 0);
  return AddIndex(classID, new CZuzOrder(indexClassID, classID, tags), deeply);
}

bool CZuzDatabaseBase::SetIndexOrder(uint32_t classID, const CZuzOrder& order, bool deeply) {
  CZuzMetaClassTable& table = GetClassTable();
  const CZuzMetaClassBase* meta = table.FindByID(classID);
  if (!meta) return false;
  // An owner of 0 in the order stands for classID itself. The same ownerID is then used for every
  // class in the list, since a derived class holds the definition under its owner's ID, not its
  // own.
  const uint32_t ownerID = order.GetClassID() != 0 ? order.GetClassID() : classID;
  // The default index is left out of this lookup, so an order that matches only the head counts as
  // absent and takes the path through AddIndex.
  const CZuzOrder* present = FindUpdatable(meta, order.GetIndexClassID(), ownerID);
  if (!present) {
    AddIndex(classID, new CZuzOrder(order.GetIndexClassID(), ownerID, order.GetTagList()), deeply);
    // AddIndex has already re-indexed, so this path ends before the update below.
    return true;
  }
  // The class, then (deeply) every class of the table derived from it.
  std::vector<uint32_t> classes{classID};
  // The class itself is excluded by ID because it already heads the list.
  if (deeply)
    for (int32_t i = 0; i < table.GetCount(); ++i)
      if (table.GetAt(i)->GetID() != classID && table.IsDerivedFrom(table.GetAt(i), classID))
        classes.push_back(table.GetAt(i)->GetID());
  // As a metaclass holds it: an index that is not unique orders by object
  // ID last.
  CZuzTagList tags = order.GetTagList();
  // Needed for the comparison below. For a non-unique index held as {name, ID}, a caller passing
  // {name} would otherwise always seem to bring a change and cause a needless re-indexing.
  if (CZuzOrder::GetIndexKind(order.GetIndexClassID()) != 1 && tags.IndexOf(kZuzIDTag) < 0)
    tags.AddTag(kZuzIDTag);
  bool changed = false;
  for (const uint32_t id : classes) {
    const CZuzOrder* held = FindUpdatable(table.FindByID(id), order.GetIndexClassID(), ownerID);
    // A derived class without this definition is skipped and does not gain one. Equal tag lists
    // are skipped too, so repeating a call changes nothing and returns false.
    if (!held || held->GetTagList() == tags) continue;
    // A description shared with the process-wide table is copied first.
    CZuzOrder* own = FindUpdatable(table.MakePrivateByID(id), order.GetIndexClassID(), ownerID);
    // Written through the definition found after MakePrivateByID, because held may still point
    // into the shared description.
    own->GetTagList() = tags;
    changed = true;
  }
  // One pass after all tag lists are set. Re-indexing inside the loop would run while some classes
  // still had the old order.
  if (changed) Reindex(classID, deeply);
  return changed;
}

bool CZuzDatabaseBase::SetIndexOrder(uint32_t classID, const CZuzTagList& tags, bool deeply,
                                     uint32_t indexClassID) {
  if (indexClassID == 0) indexClassID = ZuzIndexClassForType(this, classID, tags.GetTag(0), 0);
  // A temporary is enough here, since the overload above copies the tags out of the order and does
  // not keep its address.
  return SetIndexOrder(classID, CZuzOrder(indexClassID, classID, tags), deeply);
}

bool CZuzDatabaseBase::RemoveIndex(uint32_t classID, const CZuzOrder& order, bool deeply) {
  // When nothing was removed, the indexes still fit their definitions and the re-indexing is
  // skipped.
  if (!GetClassTable().RemoveIndexDefinition(classID, order, deeply)) return false;
  Reindex(classID, deeply);
  return true;
}

bool CZuzDatabaseBase::RemoveIndex(uint32_t classID, uint32_t tag, bool deeply, uint32_t indexClassID) {
  if (!GetClassTable().RemoveIndexByTagAndClass(classID, tag, deeply, indexClassID)) return false;
  Reindex(classID, deeply);
  return true;
}

// ---- extension points -------------------------------------------------------------------------------------

bool CZuzDatabaseBase::ObjectHook1(CZuzPersistBase* object, intptr_t b, intptr_t c, intptr_t d) {
  // A b of 0 answers true without calling the hook. The last argument tells the callers of
  // ObjectHook3 apart: 1 from here, 0 from ObjectHook5. ObjectHook2 and ObjectHook6 share
  // ObjectHook4 in the same way.
  return b == 0 || ObjectHook3(object, b, c, d, 1);
}

bool CZuzDatabaseBase::ObjectHook2(CZuzPersistBase* object, intptr_t b, intptr_t c) {
  return b == 0 || ObjectHook4(object, b, c, 1);
}

bool CZuzDatabaseBase::ObjectHook5(CZuzPersistBase* object, intptr_t b, intptr_t c, intptr_t d) {
  return b == 0 || ObjectHook3(object, b, c, d, 0);
}

bool CZuzDatabaseBase::ObjectHook6(CZuzPersistBase* object, intptr_t b, intptr_t c) {
  return b == 0 || ObjectHook4(object, b, c, 0);
}

// ---- object streams ---------------------------------------------------------------------------------------

int32_t CZuzDatabaseBase::WriteAllObjects(CZuzStream& stream) {
  TZuzSwizzler<CZuzIteratorBase> iterator;
  NewIterator(iterator, nullptr, true, 0, true);
  return WriteObjects(stream, *iterator);
}

int32_t CZuzDatabaseBase::WriteObjects(CZuzStream& stream, CZuzIteratorBase& iterator) {
  // Declared first so that a stream opened here is closed only after the end tag is written. If
  // writing throws, it is closed without that tag.
  const CStreamOpener open(stream, kZuzAccessWrite);
  const int32_t count = WriteFromIterator(stream, iterator);
  WriteEnd(stream);
  return count;
}

int32_t CZuzDatabaseBase::WriteObjectWithSets(CZuzStream& stream, CZuzPersistBase& object) {
  const CStreamOpener open(stream, kZuzAccessWrite);
  // Lives for this call only, so a second call writes the same objects again.
  std::unordered_set<const CZuzPersistBase*> written;
  const int32_t count = WriteWithSets(stream, object, written);
  WriteEnd(stream);
  return count;
}

int32_t CZuzDatabaseBase::ReadObjects(CZuzStream& stream) {
  const CStreamOpener open(stream, kZuzAccessRead);
  int32_t count = 0;
  for (uint32_t classID = stream.ReadTag(kObjectStreamTag); classID != kZuzNullTag;
       classID = stream.ReadTag(kObjectStreamTag)) {
    TZuzSwizzler<CZuzPersistBase> object;
    // The class ID read from the stream decides the type, and the object must exist before
    // ReadObject can fill it.
    CZuzMetaClassBase::CreateByID(object, classID, this);
    // An unknown class ends the reading with an error. Objects added in earlier rounds are not
    // taken back here.
    if (!object) ZuzThrowError(kZuzErrNoMetaClass);
    stream.ReadObject(*object, kObjectStreamTag);
    // Added only after its fields are read, so that AddObject sees the loaded values and not those
    // of a new object.
    AddObject(*object, false, nullptr);
    ++count;
  }
  return count;
}
