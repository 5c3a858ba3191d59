// Test classes and the in-memory database.
#include "ZuzTestObjects.h"

#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzTypeKey.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzStream.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTransaction.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Supplies persistent test objects and a database that keeps them in a map by ID over an in-memory
// file. Objects are made through registered classes, so registration comes first. Adding an object
// gives it its place and its map entry, the transaction writes it on commit, and a later find
// reads it back from its mark if it was unloaded. Destroyed objects leave a record in one list,
// which threads share under this mutex.
std::mutex gDestructionMutex;
std::vector<SZuzDestruction> gDestructions;

CZuzRecordMember* gTestTable = nullptr;
CZuzRecordMember* gChildTable = nullptr;
CZuzMetaClassHolder gTestMeta;
CZuzMetaClassHolder gChildMeta;

void MakeTestObject(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzTestObject()); }
void MakeTestChild(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzTestChild()); }

}  // namespace

// Both test classes use offsets taken from CZuzTestObject; this fits the child class because it
// adds no fields.
CZuzRecordMember* ZuzBuildTestTable(uint32_t classID) {
  CZuzMember* number =
      CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(CZuzTestObject, number), kTestNumberTag, "Number");
  auto* link =
      new CZuzIDSwizzlerMember(ZUZ_FIELD_OFFSET(CZuzTestObject, link), kTestLinkTag, "Link", kTestClassID);
  CZuzMember* next = CZuzMember::Create(0x10C0, ZUZ_FIELD_OFFSET(CZuzTestObject, next), kTestNextTag, "Next");
  CZuzMember* flag = CZuzMember::Create(0x50C0, ZUZ_FIELD_OFFSET(CZuzTestObject, flag), kTestFlagTag, "Flag");
  // AddMembers gets only the head, so the chain must be complete before that call.
  number->SetNext(link);
  link->SetNext(next);
  next->SetNext(flag);
  return CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(number, nullptr), classID);
}

namespace {

// Sizes already a multiple of 8 stay as they are: 10 gives 16, and 16 gives 16.
uint32_t RoundUp8(uint32_t size) { return (size + 7) & ~uint32_t(7); }

}  // namespace

CZuzTestObject::~CZuzTestObject() {
  // The callback runs before the lock is taken, so it may destroy other test objects or take the
  // list without blocking on the mutex.
  if (onDestroy) onDestroy();
  std::lock_guard lock(gDestructionMutex);
  gDestructions.push_back({std::this_thread::get_id(), CZuzRefCntBase::GetReleaseDepth(), number});
}

TZuzSwizzler<CZuzTestObject> CZuzTestObject::Make(int32_t number) {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestClassID, nullptr);
  // The downcast holds because the factory registered for this class ID makes exactly this type.
  TZuzSwizzler<CZuzTestObject> object(static_cast<CZuzTestObject*>(made.Get()));
  object->number = number;
  return object;
}

void ZuzRegisterTestClasses() {
  ZuzRegisterEngineClasses();
  if (CZuzMetaClassBase::FindByID(kTestClassID)) return;
  gTestMeta.Set(new CZuzMetaClassATL(kTestClassID, kZuzPersistClassID, "TestObject", &gTestTable,
                                     MakeTestObject, nullptr, nullptr, false));
  ZuzBuildTestTable(kTestClassID);
  // The child names the test class as its parent, so it is registered second.
  gChildMeta.Set(new CZuzMetaClassATL(kTestChildClassID, kTestClassID, "TestChild", &gChildTable,
                                      MakeTestChild, nullptr, nullptr, false));
  ZuzBuildTestTable(kTestChildClassID);
}

std::vector<SZuzDestruction> ZuzTakeDestructions() {
  std::lock_guard lock(gDestructionMutex);
  // The list is swapped for an empty one under the lock, so each record is handed out once.
  return std::exchange(gDestructions, {});
}

// ---- the in-memory database ----------------------------------------------------------------

CZuzMemoryDatabase::CZuzMemoryDatabase(uint32_t formatVersion) : m_file(formatVersion) {}

// Lets the objects go while the file and the free list still exist; member destruction alone would
// drop the free list first.
CZuzMemoryDatabase::~CZuzMemoryDatabase() { m_index.clear(); }

uint32_t CZuzMemoryDatabase::ReserveSpace(uint32_t size) { return m_file.AllocateMark(size); }

void CZuzMemoryDatabase::FreeSpace(uint32_t mark, uint32_t size) {
  // Mark 0 stands for no place. The size is rounded as it was when reserved, so the whole extent
  // comes back.
  if (mark != 0) m_free.push_back({mark, RoundUp8(size)});
}

uint32_t CZuzMemoryDatabase::FindSpaceBefore(uint32_t size, uint32_t mark) {
  const uint32_t wanted = RoundUp8(size);
  for (auto it = m_free.begin(); it != m_free.end(); ++it) {
    // Takes the first extent that starts before the mark and is large enough. With 32 bytes free
    // at 256, a request for 10 before mark 512 gets 256 and leaves 16 bytes at 272.
    if (it->mark >= mark || it->size < wanted) continue;
    const uint32_t place = it->mark;
    it->mark += wanted;
    it->size -= wanted;
    if (it->size == 0) m_free.erase(it);
    return place;
  }
  // 0 can mean no space because marks begin after the header area.
  return 0;
}

int32_t CZuzMemoryDatabase::GetFreeBytes() const {
  int32_t total = 0;
  for (const SExtent& extent : m_free) total += int32_t(extent.size);
  return total;
}

void CZuzMemoryDatabase::FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select,
                                    int32_t) {
  holder.Clear();
  // Only searches by object ID are answered; another kind of key leaves the holder null.
  const auto* key = dynamic_cast<const CZuzIDKey*>(select.GetKey());
  if (!key) return;
  const auto found = m_index.find(key->GetObjectID());
  if (found == m_index.end()) return;
  SEntry& entry = found->second;
  const CZuzMetaClassBase* meta = FindMetaClass(entry.classID);
  // An object of class 61 answers a deep search for class 60, but not a plain one.
  const bool matches = entry.classID == select.GetClassID() ||
                       (select.IsDeeply() && meta && meta->IsKindOf(select.GetClassID()));
  if (!matches) return;
  if (entry.object.IsNull()) {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, entry.classID, this);
    if (made.IsNull()) return;
    made->SetParent(this);
    made->SetID(uint32_t(found->first));
    // ReadObject is given no mark, so the object must carry it before the read.
    made->SetMark(entry.mark);
    m_file.Stream().ReadObject(*made, kZuzObjectTag);
    // Keeping the object here makes later finds answer the same instance until it is unloaded.
    entry.object = made.Get();
  }
  holder = entry.object.Get();
}

bool CZuzMemoryDatabase::FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) {
  result.Clear();
  for (auto& [id, entry] : m_index) {
    CZuzPersistBase* object = entry.object.Get();
    // Unloaded objects are passed over, not read in, so only loaded ones can match. The map's
    // order makes the lowest matching ID win.
    if (!object) continue;
    if (query.type == kZuzLongType) {
      int32_t value = 0;
      if (object->GetValue(query.tag, kZuzLongType, &value) &&
          value == *static_cast<const int32_t*>(query.value)) {
        result.Set(object);
        return true;
      }
    }
  }
  // The answer is true with or without a match; callers tell them apart by the result.
  return true;
}

void CZuzMemoryDatabase::SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery&,
                                       int32_t, int32_t) {
  result.Clear();
}

bool CZuzMemoryDatabase::Commit() { return GetTransaction()->Process(GetFileStream(), nullptr, false); }

TZuzSwizzler<CZuzTestObject> CZuzMemoryDatabase::AddCommitted(int32_t number) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(number);
  AddObject(*object, false, nullptr);
  Commit();
  return object;
}

void CZuzMemoryDatabase::Unload(int32_t id) {
  const auto found = m_index.find(id);
  // The entry keeps its class and mark for the next read. An object still held elsewhere lives on,
  // and the next find makes a second instance.
  if (found != m_index.end()) found->second.object.Clear();
}

CZuzPersistBase* CZuzMemoryDatabase::Loaded(int32_t id) const {
  const auto found = m_index.find(id);
  return found == m_index.end() ? nullptr : found->second.object.Get();
}

void CZuzMemoryDatabase::EnterObject(CZuzPersistBase& object, bool, CZuzPersistBase*) {
  if (onEnter) onEnter(object);
  // This must come before the map entry, which copies the object's ID and mark.
  object.AddToDatabase(*this);
  m_index[object.GetObjectID()] = {object.GetClassID(), object.GetMark(), &object};
}

void CZuzMemoryDatabase::LeaveObject(CZuzPersistBase& object, bool) {
  // Erasing the map entry may drop the last other hold, so this one keeps the object alive until
  // the call ends.
  TZuzSwizzler<CZuzPersistBase> hold(&object);
  if (onLeave) onLeave(object);
  object.RemoveFromDatabase(*this);
  // The ID is read after the removal, so RemoveFromDatabase must leave it in place.
  m_index.erase(object.GetObjectID());
}

namespace {

// An index log line: the sign, the tag, '#', the object's ID.
std::string IndexLogLine(char sign, uint32_t tag, const CZuzPersistBase& object) {
  // Sign '+', tag 5 and object 3 give "+5#3".
  std::string line(1, sign);
  line += std::to_string(tag);
  line += '#';
  line += std::to_string(object.GetObjectID());
  return line;
}

}  // namespace

// No index is kept by tag: the log line is the whole effect, and its order shows the order of
// updates.
void CZuzMemoryDatabase::EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) {
  indexLog.push_back(IndexLogLine('+', tag, object));
}

void CZuzMemoryDatabase::LeaveIndex(CZuzPersistBase& object, uint32_t tag) {
  indexLog.push_back(IndexLogLine('-', tag, object));
}
