// Metaclasses, orders, class tables and the index class of a member tag.
#include "ZuzMetaClass.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzMember.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzString.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// Finds the description of a class by its ID, makes objects from it and keeps the list of orders
// its indexes follow. Metaclasses sit in tables sorted by ID: one for the process, and copies made
// for databases, which at first share its metaclass objects. ZuzFindMetaClass tries remembered
// answers, then the given table, then the process-wide one. Before a database's table changes the
// orders of a shared metaclass it swaps in a private copy, and it returns to the shared one when
// both lists agree again. A change to a table's entries must raise gTablesGeneration, on which the
// remembered answers rest.
CZuzMetaClassTable* gMetaClassTable = nullptr;
// The member table of classes that have none (placeholders).
CZuzRecordMember* gNoMembers = nullptr;

// Stored classes that the top-byte test in IsStoredClass does not catch: each has the highest bit
// set and a top byte other than 0xC5, so it is listed by its whole ID.
constexpr uint32_t kListedStoredClasses[] = {0x80000000, 0x88000016, 0x88000017, 0x88000009,
                                             0x8800001E, 0x88000002, 0x8800000A, 0xC6000028};
constexpr int16_t kMaxOrders = 8;
// A parent chain longer than this is taken as a loop.
constexpr int32_t kMaxAncestors = 256;

// The IDs whose class a registration may replace by one of another name.
std::vector<uint32_t>& ReplaceableIDs() {
  // Made at the first call, so a metaclass constructed during static initialisation already finds
  // the list ready.
  static std::vector<uint32_t> ids;
  return ids;
}

// A registration in the process-wide table under an ID that another class
// (another name) already holds is a programming error unless the
// replacement was asked for: the engine would build objects of the wrong
// class for that ID. Placeholders made for unknown IDs give way to the
// real class.
void RefuseClassIDClash(uint32_t classID, const char* name) {
  CZuzMetaClassBase* held = gMetaClassTable ? gMetaClassTable->FindByID(classID) : nullptr;
  // An entry answered under a different ID does not hold this one, so there is no clash.
  if (!held || held->GetID() != classID) return;
  const char* heldName = held->GetName() ? held->GetName() : "";
  // A missing name counts as the empty one on both sides, so registering an unnamed class again
  // under its ID passes.
  if (std::strcmp(heldName, "Unknown") == 0 || std::strcmp(heldName, name ? name : "") == 0) return;
  const std::vector<uint32_t>& replaceable = ReplaceableIDs();
  if (std::find(replaceable.begin(), replaceable.end(), classID) != replaceable.end()) return;
  ZuzThrowError(kZuzErrClassIDClash, "Class ID registered twice!");
}

CZuzMetaClassTable& GlobalTable() {
  if (!gMetaClassTable) {
    gMetaClassTable = new CZuzMetaClassTable();
    // gMetaClassTable is a plain pointer, so its reference is counted by hand; DestroyTable gives
    // it back.
    CZuzRefCntBase::AddReference(gMetaClassTable);
  }
  return *gMetaClassTable;
}

// Changes whenever a class table is made or destroyed or an entry of one is
// added, replaced or removed: a remembered answer of ZuzFindMetaClass holds
// while it is the same.
uint64_t gTablesGeneration = 1;

// One increment makes all 64 remembered answers stale at once, without touching them.
void TablesChanged() { ++gTablesGeneration; }

// One remembered answer of ZuzFindMetaClass.
struct SMetaAnswer {
  // The counter starts at 1 and only rises, so a blank answer at 0 never matches, not even for a
  // null table and class ID 0.
  uint64_t generation = 0;
  const CZuzMetaClassTable* table = nullptr;
  uint32_t classID = 0;
  // Not counted: it may be used only while the generation matches, since the table that held the
  // metaclass may have let it go after that. Null is an answer too, so an unknown ID is not
  // searched for again until a table changes.
  CZuzMetaClassBase* meta = nullptr;
};

// Remembered answers by table and class ID, in sets of two: a class asked
// for finds its answer in one set whatever else is asked, the answer found
// or made last first. The table takes part: a new object asks without a
// database what it asks of its database once it is added.
constexpr int32_t kAnswerSetBits = 5;
SMetaAnswer gAnswers[1 << kAnswerSetBits][2];

SMetaAnswer* AnswerSet(const CZuzMetaClassTable* table, uint32_t classID) {
  // The low four address bits are dropped as they hardly differ between heap blocks. The fold
  // below brings bits 5 to 9 into the set number: 0x810000A0 without a table has its low five bits
  // clear, but 0xA0 >> 5 moves it to set 5.
  uint32_t mixed = uint32_t(classID ^ (reinterpret_cast<uintptr_t>(table) >> 4));
  mixed ^= mixed >> 5;
  return gAnswers[mixed & ((1u << kAnswerSetBits) - 1)];
}

bool Answers(const SMetaAnswer& answer, const CZuzMetaClassTable* table, uint32_t classID,
             uint64_t generation) {
  return answer.classID == classID && answer.table == table && answer.generation == generation;
}

// ZuzFindMetaClass past its remembered answers: asks the tables and
// remembers their answer first in its set. Apart, so that the answers
// remembered are found without saving registers.
[[gnu::noinline]] CZuzMetaClassBase* FindAndRemember(CZuzMetaClassTable* table, uint32_t classID,
                                                     SMetaAnswer* set) {
  CZuzMetaClassBase* meta = table ? table->FindByID(classID) : nullptr;
  // This second question also tries the base forms of an index class, which the given table was
  // not asked for.
  if (!meta) meta = CZuzMetaClassBase::FindByID(classID);
  set[1] = set[0];
  set[0] = SMetaAnswer{gTablesGeneration, table, classID, meta};
  return meta;
}

CZuzMetaClassBase* FindInTables(CZuzDatabaseBase* database, uint32_t classID) {
  return database ? database->FindMetaClass(classID) : CZuzMetaClassBase::FindByID(classID);
}

}  // namespace

// ---- orders ------------------------------------------------------------------------

bool CZuzOrder::Matches(const CZuzOrder& other) const {
  // A zero in `other` stands for whatever value this order has, but a zero in this order does not
  // match a set value in `other`, so the two sides cannot be swapped.
  const bool indexClass = other.m_indexClassID == 0 || other.m_indexClassID == m_indexClassID;
  const bool classID = other.m_classID == 0 || other.m_classID == m_classID;
  return indexClass && classID && other.m_tags == m_tags;
}

// Here the owner's wildcard is on this side: an order with class ID 0 serves every class. The tag
// lists need only agree over the shorter one. With tags A and B held, a request for A serves (1
// common, shorter 1), and so does A, B, C (2 and 2), but A, C does not (1 against 2).
bool CZuzOrder::Serves(const CZuzOrder& wanted) const {
  const bool indexClass = wanted.m_indexClassID == 0 || wanted.m_indexClassID == m_indexClassID;
  const bool owner = m_classID == 0 || m_classID == wanted.m_classID;
  const int16_t shorter = std::min(m_tags.GetCount(), wanted.m_tags.GetCount());
  return indexClass && owner && m_tags.CommonPrefix(wanted.m_tags) == shorter;
}

// ---- construction ----------------------------------------------------------------------

CZuzMetaClassBase::CZuzMetaClassBase(uint32_t classID, uint32_t parentID, const char* name,
                                     CZuzRecordMember** memberTable, ZuzFactoryProc factory,
                                     ZuzCreateHookProc createHook, CZuzDatabaseBase* database, bool copyName)
    : m_factory(factory),
      m_createHook(createHook),
      m_copyName(copyName),
      m_memberTable(memberTable),
      m_name(name) {
  // Checked before anything is allocated, so a refused class leaks nothing.
  if (!database) RefuseClassIDClash(classID, name);
  // The tables sort by ID, so it must be set before Add or Register below puts the metaclass in
  // its place.
  SetID(classID);
  if (parentID != 0) {
    m_parentID = parentID;
    m_parentCount = 1;
  }
  // A stored class starts with the object-ID index as its only order, which makes it the head of
  // the list and so the default index.
  if (IsStoredClass(classID)) {
    CZuzTagList tags;
    tags.AddTag(kZuzIDTag);
    m_orders = new CZuzOrder(kZuzIDIndexClassID, classID, tags);
    m_orderCount = 1;
  } else {
    // Key and attribute classes keep neither a parent nor an index.
    m_parentCount = 0;
  }
  // Without copyName the caller's text is used where it lies and must outlive the metaclass; the
  // destructor frees the name only when it was copied.
  if (copyName && name) {
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    m_name = copy;
  }
  // The table's entry holds the metaclass from here on.
  if (database)
    database->GetClassTable().Add(this);
  else
    Register(this);
}

// Makes a copy under the same ID but enters it in no table; MakePrivate does that. A name the
// other one owns is duplicated, as both destructors would otherwise free the same text, and the
// orders are new objects for the same reason.
CZuzMetaClassBase::CZuzMetaClassBase(const CZuzMetaClassBase& other)
    : CZuzRefCntID(other),
      m_factory(other.m_factory),
      m_createHook(other.m_createHook),
      m_copyName(other.m_copyName),
      m_memberTable(other.m_memberTable),
      m_name(other.m_name),
      m_parentCount(other.m_parentCount),
      m_parentID(other.m_parentID),
      m_automationFlag(other.m_automationFlag),
      m_temporary(other.m_temporary) {
  SetID(other.GetID());
  if (m_copyName && other.m_name) {
    char* copy = new char[std::strlen(other.m_name) + 1];
    std::strcpy(copy, other.m_name);
    m_name = copy;
  }
  CopyIndexes(other);
}

CZuzMetaClassBase::~CZuzMetaClassBase() {
  DestroyOrders();
  if (m_copyName) delete[] m_name;
}

void CZuzMetaClassBase::DestroyOrders() {
  while (CZuzOrder* order = m_orders) {
    m_orders = order->m_next;
    delete order;
  }
  m_orderCount = 0;
}

// ---- registration -------------------------------------------------------------------------

void CZuzMetaClassBase::Register(CZuzMetaClassBase* meta) {
  // A metaclass the table already holds skips the clash test; any other is tested here as well,
  // since it may have been taken out and be coming back after its ID went to another class.
  if (meta && meta != (gMetaClassTable ? gMetaClassTable->FindByID(meta->GetID()) : nullptr))
    RefuseClassIDClash(meta->GetID(), meta->GetName());
  GlobalTable().Add(meta);
}

void CZuzMetaClassBase::PermitReplacement(uint32_t classID, bool permit) {
  std::vector<uint32_t>& ids = ReplaceableIDs();
  // Removing the ID first keeps it in the list at most once, so a single call with `permit` false
  // withdraws it however often it was permitted.
  ids.erase(std::remove(ids.begin(), ids.end(), classID), ids.end());
  if (permit) ids.push_back(classID);
}

void CZuzMetaClassBase::Unregister(CZuzMetaClassBase* meta) {
  if (gMetaClassTable) gMetaClassTable->Remove(meta);
}

CZuzMetaClassTable* CZuzMetaClassBase::GetTable() { return gMetaClassTable; }

void CZuzMetaClassBase::DestroyTable() {
  CZuzMetaClassTable* table = gMetaClassTable;
  // Cleared before the release, so that whatever the dying table's entries ask for while they go
  // finds no process-wide table instead of one half destroyed.
  gMetaClassTable = nullptr;
  if (table) CZuzRefCntBase::RemoveReference(table);
}

// ---- look-up ---------------------------------------------------------------------------------

CZuzMetaClassBase* CZuzMetaClassBase::FindByID(uint32_t classID) {
  if (!gMetaClassTable) return nullptr;
  if (CZuzMetaClassBase* meta = gMetaClassTable->FindByID(classID)) return meta;
  if ((classID >> 24) != 0x81) return nullptr;
  // A variant of an index class falls back to its base form (the variant
  // bits 5 and 10 to 15 cleared), then to the base index class of bits 8
  // and 9.
  const uint32_t base = classID & 0xFFFF03DF;
  if (base != classID)
    if (CZuzMetaClassBase* meta = gMetaClassTable->FindByID(base)) return meta;
  // Starts again from the ID asked for, not from `base`: bits 8 and 9 are cleared and bit 7 is
  // set, the rest stays. So 0x81800320 is tried as itself, then as 0x81800300, then as 0x818000A0.
  return gMetaClassTable->FindByID((classID & ~uint32_t(0x300)) | 0x80);
}

bool CZuzMetaClassBase::IsRegistered(uint32_t classID) {
  return gMetaClassTable && gMetaClassTable->FindByID(classID);
}

CZuzMetaClassBase* CZuzMetaClassBase::FindByName(const char* name) {
  return gMetaClassTable && name ? gMetaClassTable->FindByName(name) : nullptr;
}

CZuzMetaClassBase* CZuzMetaClassBase::GetByID(uint32_t classID) {
  CZuzMetaClassBase* meta = FindByID(classID);
  // Callers such as GetMemberByTag use the answer without a test for null and rely on this throw.
  if (!meta) ZuzThrowError(kZuzErrNoMetaClass);
  return meta;
}

CZuzMetaClassBase* CZuzMetaClassBase::GetForDatabase(CZuzDatabaseBase* database, uint32_t classID) {
  if (!database) return GetByID(classID);
  CZuzMetaClassBase* meta = database->FindMetaClass(classID);
  if (!meta) ZuzThrowError(kZuzErrNoMetaClass);
  return meta;
}

CZuzMetaClassBase* CZuzMetaClassBase::FindOrMake(uint32_t classID, bool make) {
  CZuzMetaClassBase* meta = FindByID(classID);
  // The constructor registers the placeholder in the process-wide table, which holds it from then
  // on. Its name "Unknown" is the one RefuseClassIDClash lets a real class replace, and with no
  // factory CreateObject makes nothing from it.
  if (!meta && make)
    meta = new CZuzMetaClassATL(classID, 0, "Unknown", &gNoMembers, nullptr, nullptr, nullptr, false);
  return meta;
}

bool CZuzMetaClassBase::IsStoredClass(uint32_t classID) {
  const uint32_t top = classID >> 24;
  // 0x12000001 is stored because its highest bit is clear and 0xC5000001 because of its whole top
  // byte; an ID beginning 0x81 passes neither test and is not in the list.
  if ((top & 0x80) == 0 || top == 0xC5) return true;
  for (uint32_t listed : kListedStoredClasses)
    if (listed == classID) return true;
  return false;
}

uint32_t CZuzMetaClassBase::GetParentID(int32_t index) const {
  return index == 0 && m_parentCount == 1 ? m_parentID : 0;
}

CZuzMetaClassBase* CZuzMetaClassBase::GetParent(int32_t index) const {
  const uint32_t parentID = GetParentID(index);
  // Asking for a parent can change the process-wide table: a parent ID nobody registered gets a
  // placeholder there. IsKindOf uses FindByID instead and leaves the table as it is.
  return parentID ? FindOrMake(parentID, true) : nullptr;
}

void CZuzMetaClassBase::AddParent(uint32_t parentID) {
  // Only the first parent counts; a later one is ignored without an error.
  if (m_parentCount != 0 || parentID == 0) return;
  m_parentID = parentID;
  m_parentCount = 1;
}

bool CZuzMetaClassBase::IsKindOf(uint32_t classID) const {
  const CZuzMetaClassBase* meta = this;
  for (int32_t depth = 0; meta && depth < kMaxAncestors; ++depth) {
    if (meta->GetID() == classID) return true;
    if (meta->m_parentCount != 1) return false;
    // The parent's ID is compared before the parent is looked up, so a class counts as derived
    // from a parent that is not registered; only the steps above that one need its metaclass.
    if (meta->m_parentID == classID) return true;
    meta = FindByID(meta->m_parentID);
  }
  return false;
}

void CZuzMetaClassBase::SetName(const char* name) {
  if (m_copyName) {
    char* copy = nullptr;
    if (name) {
      copy = new char[std::strlen(name) + 1];
      std::strcpy(copy, name);
    }
    // The old text goes only after the new one was copied from `name`, which may point into it.
    delete[] m_name;
    m_name = copy;
  } else {
    m_name = name;
  }
}

// ---- objects and members -----------------------------------------------------------------------

namespace {

// A visit makes objects of one type after another, and a cast down a type
// with several bases compares type names: the offsets of the persistent
// part within the whole object found for the last few types are kept (per
// thread) with their types, which fix them. A few, as a walk makes its
// leaves and inner nodes between the objects.
struct SKnownType {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;
};
constexpr int32_t kKnownTypes = 4;
thread_local SKnownType tKnownTypes[kKnownTypes];

// AsPersistent for a type it does not know: the cast, remembered first.
// Apart, so that a known type is answered without saving registers.
[[gnu::noinline]] CZuzPersistBase* CastAndRemember(CZuzRefCntBase* made, const std::type_info* type,
                                                   const char* whole) {
  auto* object = dynamic_cast<CZuzPersistBase*>(made);
  // A failed cast is not remembered, as an offset cannot express it; objects of such a type take
  // the cast each time.
  if (object) {
    // The oldest type gives way.
    std::copy_backward(tKnownTypes, tKnownTypes + kKnownTypes - 1, tKnownTypes + kKnownTypes);
    tKnownTypes[0] = {type, reinterpret_cast<char*>(object) - whole};
  }
  return object;
}

}  // namespace

CZuzPersistBase* CZuzMetaClassBase::AsPersistent(CZuzRefCntBase* made) {
  if (!made) return nullptr;
  // The dynamic type of the object, not the static one, and below it the start of the whole
  // object. Both are needed because the distance from that start to the persistent part is the
  // same for all objects of one dynamic type: found once as 16 bytes, it is 16 for the next.
  const std::type_info* type = &typeid(*made);
  auto* whole = static_cast<char*>(dynamic_cast<void*>(made));
  // Addresses of type_info are compared, not names. Should one type have two of them, the second
  // merely misses and takes the cast. An empty slot holds null and never matches.
  for (const SKnownType& known : tKnownTypes)
    if (known.type == type) return reinterpret_cast<CZuzPersistBase*>(whole + known.offset);
  return CastAndRemember(made, type, whole);
}

void CZuzMetaClassBase::CreateObject(CZuzMetaClassBase* meta, CZuzSwizzlerBase& result) {
  // Emptied first, so that a caller finds nothing, rather than its former object, when there is no
  // metaclass or no factory.
  result.Clear();
  if (!meta || !meta->m_factory) return;
  meta->m_factory(result);
  // Null both when the factory left the result empty and when its object has no persistent part;
  // the owner is then not set, but the object stays in `result`.
  CZuzPersistBase* object = AsPersistent(result.GetObject());
  CZuzRecordMember* members = meta->GetMembers();
  if (object && members) members->SetOwner(object, object);
}

void CZuzMetaClassBase::CreateByID(CZuzSwizzlerBase& result, uint32_t classID, CZuzDatabaseBase* database) {
  result.Clear();
  if (CZuzMetaClassBase* meta = FindInTables(database, classID)) CreateObject(meta, result);
}

uint8_t CZuzMetaClassBase::GetMemberType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  // A tag with this bit set carries its type code in itself, so no class is looked up. For other
  // tags 0 means that the class, its member table or the member was not found.
  if (tag & 0x00800000) return ZuzTagTypeCode(tag);
  const CZuzMetaClassBase* meta = FindInTables(database, classID);
  const CZuzRecordMember* members = meta ? meta->GetMembers() : nullptr;
  return members ? members->GetMemberDataType(tag) : 0;
}

CZuzMember* CZuzMetaClassBase::GetMemberByTag(uint32_t classID, uint32_t tag) {
  const CZuzRecordMember* members = GetByID(classID)->GetMembers();
  return members ? members->FindMember(tag) : nullptr;
}

CZuzMember* CZuzMetaClassBase::GetMemberByName(uint32_t classID, const char* name) {
  const CZuzRecordMember* members = GetByID(classID)->GetMembers();
  return members ? members->FindMemberByLabel(name) : nullptr;
}

uint8_t CZuzMetaClassBase::GetMemberTypeByTag(uint32_t classID, uint32_t tag) {
  const CZuzMember* member = GetMemberByTag(classID, tag);
  return member ? member->GetDataType() : 0;
}

void CZuzMetaClassBase::GetMemberName(uint32_t classID, uint32_t tag, CZuzString& name) {
  const CZuzMember* member = GetMemberByTag(classID, tag);
  name.Assign(member ? member->GetLabel() : nullptr);
}

uint32_t CZuzMetaClassBase::GetMemberTag(uint32_t classID, int32_t index) {
  const CZuzRecordMember* members = GetByID(classID)->GetMembers();
  return members ? members->GetTagAt(index) : kZuzNullTag;
}

void CZuzMetaClassBase::CallCreateHook(CZuzMetaClassBase* meta, void* result, uint32_t reason, void* a,
                                       void* b, void* c) {
  if (!meta) return;
  if (!meta->m_createHook) {
    // Walks up to the nearest ancestor with a hook. GetParent gives an unknown parent a
    // placeholder, which has neither hook nor parent, so the walk ends there at the latest; the
    // depth limit ends it in a loop of parents.
    const CZuzMetaClassBase* ancestor = meta->GetParent(0);
    for (int32_t depth = 0; ancestor && !ancestor->m_createHook && depth < kMaxAncestors; ++depth)
      ancestor = ancestor->GetParent(0);
    if (!ancestor || !ancestor->m_createHook) return;
    // Later requests find the hook at once.
    meta->m_createHook = ancestor->m_createHook;
  }
  meta->m_createHook(result, reason, a, b, c);
}

// ---- orders ---------------------------------------------------------------------------------------

void CZuzMetaClassBase::AddIndex(CZuzOrder* order) {
  if (!order) return;
  // The list takes the order over: a duplicate is deleted at once, and the caller must not use its
  // pointer afterwards without finding it again. A zero index class or class ID in the new order
  // matches any present one, as in CZuzOrder::Matches.
  if (FindIndex(*order)) {
    delete order;
    return;
  }
  const uint32_t indexClass = order->GetIndexClassID();
  const bool unique = CZuzOrder::GetIndexKind(indexClass) == 1;
  // Three cases go to the head: the object-ID index, a unique index with top byte 0x81, and
  // whatever comes first into an empty list. The head is the default index, so everything else is
  // appended behind it.
  if (indexClass == kZuzIDIndexClassID || ((indexClass >> 24) == 0x81 && unique) || !m_orders) {
    // A unique index replaces a unique head and becomes the default.
    if (m_orders && CZuzOrder::GetIndexKind(m_orders->GetIndexClassID()) == 1) {
      CZuzOrder* head = m_orders;
      m_orders = head->m_next;
      delete head;
      // Replacing the head leaves the count as it was: lowered here, raised again at the end.
      --m_orderCount;
    }
    order->m_next = m_orders;
    m_orders = order;
  } else {
    if (m_orderCount >= kMaxOrders) {
      // Deleted before the throw, because the caller has already given the order up.
      delete order;
      ZuzThrowError(kZuzErrLimit);
    }
    CZuzOrder** link = &m_orders;
    while (*link) link = &(*link)->m_next;
    order->m_next = nullptr;
    *link = order;
  }
  // An order by T that is not unique becomes T followed by kZuzIDTag, so objects with equal T are
  // told apart by their ID. CZuzOrder::Serves still finds it for a request naming T alone, as it
  // compares only the shorter list.
  if (!unique && order->GetTagList().IndexOf(kZuzIDTag) < 0) order->GetTagList().AddTag(kZuzIDTag);
  ++m_orderCount;
}

void CZuzMetaClassBase::RemoveIndex(const CZuzOrder& order) {
  CZuzOrder* found = m_orders;
  while (found && !found->Matches(order)) found = found->m_next;
  // With no match this passes null, for which RemoveOrder walks to the end of the list and returns
  // without a change.
  RemoveOrder(found);
}

void CZuzMetaClassBase::RemoveOrder(CZuzOrder* order) {
  CZuzOrder** link = &m_orders;
  while (*link && *link != order) link = &(*link)->m_next;
  // Compared by address, so the order must be one from this list; one from a copy of the metaclass
  // is not found.
  CZuzOrder* found = *link;
  if (!found) return;
  if (found == m_orders && CZuzOrder::GetIndexKind(found->GetIndexClassID()) == 1) {
    // The default index goes back to the object-ID index.
    CZuzTagList tags;
    tags.AddTag(kZuzIDTag);
    // A unique head is exchanged rather than taken out, so the class keeps a default index and the
    // count stays the same. The new order is linked to the rest before the old head is deleted.
    auto* fresh = new CZuzOrder(kZuzIDIndexClassID, GetID(), tags);
    fresh->m_next = found->m_next;
    m_orders = fresh;
    delete found;
    return;
  }
  *link = found->m_next;
  delete found;
  --m_orderCount;
}

CZuzOrder* CZuzMetaClassBase::FindIndex(const CZuzOrder& order) const {
  for (CZuzOrder* present = m_orders; present; present = present->m_next)
    if (present->Matches(order)) return present;
  return nullptr;
}

CZuzOrder* CZuzMetaClassBase::FindServing(const CZuzOrder& wanted) const {
  for (CZuzOrder* present = m_orders; present; present = present->m_next)
    if (present->Serves(wanted)) return present;
  return nullptr;
}

void CZuzMetaClassBase::SetDefaultIndex(CZuzTagList& tags) const {
  // Copies the head's tags out to the caller, or an empty list when there is no order; the
  // metaclass itself does not change.
  tags = m_orders ? m_orders->GetTagList() : CZuzTagList();
}

bool CZuzMetaClassBase::HasSameIndexes(const CZuzMetaClassBase& other) const {
  const CZuzOrder* a = m_orders;
  const CZuzOrder* b = other.m_orders;
  for (; a && b; a = a->m_next, b = b->m_next)
    if (a->GetIndexClassID() != b->GetIndexClassID() || a->GetClassID() != b->GetClassID() ||
        !(a->GetTagList() == b->GetTagList()))
      return false;
  // Both lists must end together: a list that is only the beginning of the other is not the same.
  // The sequence of the orders matters, their use counts do not.
  return !a && !b;
}

CZuzOrder* CZuzMetaClassBase::FindIndexByClass(uint32_t indexClassID, uint32_t classID) const {
  // In this and the next two searches class ID 0 accepts an order of whatever class, and the first
  // fit from the head wins.
  for (CZuzOrder* order = m_orders; order; order = order->m_next)
    if (order->GetIndexClassID() == indexClassID && (classID == 0 || order->GetClassID() == classID))
      return order;
  return nullptr;
}

CZuzOrder* CZuzMetaClassBase::FindIndexByTags(const CZuzTagList& tags, uint32_t classID) const {
  for (CZuzOrder* order = m_orders; order; order = order->m_next)
    if (order->GetTagList() == tags && (classID == 0 || order->GetClassID() == classID)) return order;
  return nullptr;
}

int32_t CZuzMetaClassBase::GetIndexNumber(uint32_t classID, const CZuzTagList& tags) const {
  int32_t position = 0;
  for (CZuzOrder* order = m_orders; order; order = order->m_next, ++position)
    if (order->GetTagList() == tags && (classID == 0 || order->GetClassID() == classID)) return position;
  return -1;
}

int32_t CZuzMetaClassBase::GetIndexPosition(const CZuzOrder* wanted) const {
  int32_t position = 0;
  for (CZuzOrder* order = m_orders; order; order = order->m_next, ++position)
    if (order == wanted) return position;
  return -1;
}

void CZuzMetaClassBase::CopyIndexes(const CZuzMetaClassBase& other) {
  // Copying onto itself would first delete the very list it is about to read.
  if (&other == this) return;
  DestroyOrders();
  CZuzOrder** link = &m_orders;
  // Each order is made anew, as every metaclass deletes its own list; sequence and use counts are
  // kept.
  for (const CZuzOrder* order = other.m_orders; order; order = order->m_next) {
    *link = new CZuzOrder(order->GetIndexClassID(), order->GetClassID(), order->GetTagList(),
                          order->GetUseCount());
    link = &(*link)->m_next;
  }
  m_orderCount = other.m_orderCount;
}

void CZuzMetaClassBase::RegisterIndex(uint32_t classID, CZuzOrder* order, bool flag) {
  if (!order) return;
  if (order->GetTagList().IsEmpty()) {
    delete order;
    return;
  }
  // Without a given index class the type of the first tag decides. No database is passed, so only
  // the process-wide descriptions are asked.
  if (order->GetIndexClassID() == 0)
    order->SetIndexClassID(ZuzIndexClassForType(nullptr, classID, order->GetTagList().GetTag(0), 0));
  GlobalTable().RegisterOrder(classID, order, flag);
}

void CZuzMetaClassBase::RegisterIndexByTag(uint32_t classID, uint32_t tag, uint32_t orderClassID, bool flag,
                                           uint32_t indexClassID) {
  if (tag == kZuzNullTag) return;
  CZuzTagList tags;
  tags.AddTag(tag);
  if (indexClassID == 0) indexClassID = ZuzIndexClassForType(nullptr, classID, tag, 0);
  GlobalTable().RegisterOrder(classID, new CZuzOrder(indexClassID, orderClassID, tags), flag);
}

// ---- class tables ------------------------------------------------------------------------------------

CZuzMetaClassBase* ZuzFindMetaClass(CZuzMetaClassTable* table, uint32_t classID) {
  SMetaAnswer* set = AnswerSet(table, classID);
  const uint64_t generation = gTablesGeneration;
  // Tested with Answers and not by a non-null pointer, since null may be the remembered answer.
  if (Answers(set[0], table, classID, generation)) return set[0].meta;
  if (Answers(set[1], table, classID, generation)) return set[1].meta;
  return FindAndRemember(table, classID, set);
}

// A table made where one was destroyed is another table.
CZuzMetaClassTable::CZuzMetaClassTable() { TablesChanged(); }

CZuzMetaClassTable::CZuzMetaClassTable(const CZuzMetaClassTable& global, CZuzDatabaseBase* database)
    : m_database(database) {
  TablesChanged();
  // Rounds up to the next multiple of kGrowth above the count, so a full table gets spare room at
  // once: with kGrowth g, a count of 2g + 3 gives 3g, and so does 2g exactly.
  SetCapacity(global.m_count / kGrowth * kGrowth + kGrowth);
  // The entries are the same metaclass objects, not copies, which is what IsShared tests. The
  // source is sorted, so each one is appended without a search.
  for (int32_t i = 0; i < global.m_count; ++i) InsertAt(i, global.m_entries[i].Get());
}

CZuzMetaClassTable::~CZuzMetaClassTable() {
  TablesChanged();
  m_cache.Clear();
  delete[] m_entries;
}

bool CZuzMetaClassTable::IsGlobal() const { return this == gMetaClassTable; }

// The answer is the entry's place as seen from the key: 1 when the entry lies below it, 2 when
// equal, 4 when above. An empty key equals whatever it meets.
int32_t CZuzMetaTableKey::Compare(const CZuzMetaClassBase& entry) const {
  if (m_empty || entry.GetID() == m_classID) return 2;
  return entry.GetID() < m_classID ? 1 : 4;
}

// Halves the range in the table sorted by ID. When the ID is missing, `position` is where it would
// have to be inserted: with 10, 20, 30 a search for 25 passes 20, stops before 30 and gives 2. Add
// relies on this to keep the table sorted.
bool CZuzMetaClassTable::Contains(uint32_t classID, int32_t* position) const {
  const CZuzMetaTableKey key(classID);
  int32_t low = 0;
  int32_t high = m_count;
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int32_t order = key.Compare(*m_entries[middle]);
    if (order == 2) {
      if (position) *position = middle;
      return true;
    }
    if (order == 1)
      low = middle + 1;
    else
      high = middle;
  }
  if (position) *position = low;
  return false;
}

CZuzMetaClassBase* CZuzMetaClassTable::SearchByID(uint32_t classID) {
  if (CZuzMetaClassBase* cached = m_cache.LookupMetaClass(classID)) return cached;
  int32_t position = 0;
  if (!Contains(classID, &position)) return nullptr;
  CZuzMetaClassBase* meta = m_entries[position].Get();
  // Only hits enter the cache. Whatever replaces or removes an entry must also take it out of the
  // cache, or this look-up would go on answering the old metaclass.
  m_cache.Add(meta);
  return meta;
}

CZuzMetaClassBase* CZuzMetaClassTable::FindByName(const char* name) const {
  // Goes through the table by rising ID, so of two classes with the same name the one with the
  // lower ID is found; a null name finds nothing.
  for (int32_t i = 0; name && i < m_count; ++i)
    if (m_entries[i]->GetName() && std::strcmp(m_entries[i]->GetName(), name) == 0) return m_entries[i].Get();
  return nullptr;
}

void CZuzMetaClassTable::SetCapacity(int32_t capacity) {
  if (capacity == m_capacity) return;
  TZuzSwizzler<CZuzMetaClassBase>* entries =
      capacity > 0 ? new TZuzSwizzler<CZuzMetaClassBase>[size_t(capacity)] : nullptr;
  // The entries are moved over, so the capacity must not be below the count.
  for (int32_t i = 0; i < m_count; ++i) entries[i] = std::move(m_entries[i]);
  delete[] m_entries;
  m_entries = entries;
  m_capacity = capacity;
}

void CZuzMetaClassTable::InsertAt(int32_t position, CZuzMetaClassBase* meta) {
  if (m_count >= kMaxEntries) ZuzThrowError(kZuzErrLimit);
  while (m_count >= m_capacity) SetCapacity(m_capacity + kGrowth);
  // Shifts from the end downwards, so that no entry is overwritten before it has moved. The
  // position has to come from Contains, or the order by ID that the search needs is lost.
  for (int32_t i = m_count; i > position; --i) m_entries[i] = std::move(m_entries[i - 1]);
  m_entries[position] = meta;
  ++m_count;
  TablesChanged();
}

void CZuzMetaClassTable::RemoveAt(int32_t position) {
  // Held while it leaves, so that its release cannot end it before the
  // array is consistent again.
  const TZuzSwizzler<CZuzMetaClassBase> hold(std::move(m_entries[position]));
  for (int32_t i = position; i + 1 < m_count; ++i) m_entries[i] = std::move(m_entries[i + 1]);
  --m_count;
  TablesChanged();
  // Gives back memory only while at least kShrink slots are free, so the result never falls below
  // the count.
  int32_t capacity = m_capacity;
  while (capacity >= m_count + kShrink) capacity -= kShrink;
  SetCapacity(capacity);
}

void CZuzMetaClassTable::Add(CZuzMetaClassBase* meta) {
  if (!meta) return;
  int32_t position = 0;
  if (!Contains(meta->GetID(), &position)) {
    InsertAt(position, meta);
    return;
  }
  TZuzSwizzler<CZuzMetaClassBase>& entry = m_entries[position];
  if (entry.Get() == meta) return;
  // A replacement inherits the orders of the entry it replaces and loses those it was constructed
  // with. This and the removal from the cache come before the assignment, which may release the
  // last reference to the old metaclass.
  meta->CopyIndexes(*entry);
  m_cache.Remove(entry.Get());
  entry = meta;
  TablesChanged();
}

void CZuzMetaClassTable::Remove(CZuzMetaClassBase* meta) {
  int32_t position = 0;
  // An entry under the same ID that is a different metaclass stays: after a replacement, removing
  // the old metaclass does not take out the new one.
  if (!meta || !Contains(meta->GetID(), &position) || m_entries[position].Get() != meta) return;
  m_cache.Remove(meta);
  RemoveAt(position);
}

void CZuzMetaClassTable::ReplaceMetaClass(CZuzMetaClassBase* oldMeta, CZuzMetaClassBase* newMeta) {
  if (!oldMeta || !newMeta || oldMeta == newMeta) return;
  // The entry may hold the last reference to the old metaclass, which is still needed for the
  // cache below.
  const TZuzSwizzler<CZuzMetaClassBase> hold(oldMeta);
  const bool cached = m_cache.Find(oldMeta) != nullptr;
  int32_t position = 0;
  if (Contains(newMeta->GetID(), &position)) {
    // Unlike Add, this leaves the new metaclass the orders it has; MakePrivate and ShareAgain hand
    // over one whose list is already right.
    m_entries[position] = newMeta;
    TablesChanged();
  }
  if (cached) {
    m_cache.Remove(oldMeta);
    m_cache.Add(newMeta);
  }
}

// Follows the parents through this table alone, where IsKindOf asks the process-wide one. The
// class itself counts as derived, and a parent missing from the table ends the walk with false.
bool CZuzMetaClassTable::IsDerivedFrom(const CZuzMetaClassBase* meta, uint32_t classID) const {
  for (int32_t depth = 0; meta && depth < kMaxAncestors; ++depth) {
    if (meta->GetID() == classID) return true;
    const uint32_t parentID = meta->GetParentID(0);
    int32_t position = 0;
    if (parentID == 0 || !Contains(parentID, &position)) return false;
    meta = m_entries[position].Get();
  }
  return false;
}

uint32_t CZuzMetaClassTable::AllocateClassID() const {
  // Takes the lowest free number but does not reserve it: two calls without an Add between them
  // give the same ID. When all 0x7FFF numbers are taken the answer is the bare base.
  for (uint32_t n = 1; n <= 0x7FFF; ++n)
    if (!Contains(kDynamicClassBase | n)) return kDynamicClassBase | n;
  return kDynamicClassBase;
}

void CZuzMetaClassTable::RegisterOrder(uint32_t classID, CZuzOrder* order, bool) {
  CZuzMetaClassBase* meta = FindByID(classID);
  if (!meta) {
    // The order was handed over with the call, so it is deleted when the class is unknown;
    // otherwise AddIndex takes it.
    delete order;
    return;
  }
  meta->AddIndex(order);
}

uint32_t CZuzMetaClassTable::GetFirstFreeID(uint32_t from) const {
  // The largest ID ends the search whether it is taken or not, before the counter could wrap round
  // to 0.
  for (uint32_t id = from;; ++id)
    if (!Contains(id) || id == UINT32_MAX) return id;
}

// ---- index definitions ---------------------------------------------------------------------------------

bool CZuzMetaClassTable::IsShared(const CZuzMetaClassBase* meta) const {
  // The process-wide table shares with nobody, so MakePrivate called on it returns the metaclass
  // itself and the change is made in place.
  if (IsGlobal() || !gMetaClassTable) return false;
  int32_t position = 0;
  return gMetaClassTable->Contains(meta->GetID(), &position) && gMetaClassTable->GetAt(position) == meta;
}

CZuzMetaClassBase* CZuzMetaClassTable::MakePrivate(CZuzMetaClassBase* meta) {
  if (!IsShared(meta)) return meta;
  // Counted here until ReplaceMetaClass puts the copy into the entry, which then keeps the
  // returned pointer good. Callers must go on with that pointer, since the one they passed in is
  // still the process-wide description.
  TZuzSwizzler<CZuzMetaClassBase> copy(new CZuzMetaClassATL(*meta));
  ReplaceMetaClass(meta, copy.Get());
  return copy.Get();
}

CZuzMetaClassBase* CZuzMetaClassTable::MakePrivateByID(uint32_t classID) {
  CZuzMetaClassBase* meta = FindByID(classID);
  return meta ? MakePrivate(meta) : nullptr;
}

void CZuzMetaClassTable::ShareAgain(CZuzMetaClassBase* meta) {
  if (IsGlobal() || !gMetaClassTable || IsShared(meta)) return;
  int32_t position = 0;
  if (!gMetaClassTable->Contains(meta->GetID(), &position)) return;
  CZuzMetaClassBase* global = gMetaClassTable->GetAt(position);
  // The private copy may end with this call, so a caller must not use `meta` afterwards.
  if (meta->HasSameIndexes(*global)) ReplaceMetaClass(meta, global);
}

CZuzOrder* CZuzMetaClassTable::AddIndexDefinition(uint32_t classID, CZuzOrder* definition, bool deeply) {
  // Owns the definition through the early return and where an order already present serves; it
  // lets go only when the metaclass takes the definition over.
  std::unique_ptr<CZuzOrder> given(definition);
  CZuzMetaClassBase* meta = definition ? FindByID(classID) : nullptr;
  if (!meta) return nullptr;
  if (definition->GetClassID() == 0) definition->SetClassID(classID);
  CZuzOrder* held = meta->FindServing(*definition);
  if (!held) {
    meta = MakePrivate(meta);
    held = given.release();
    // The metaclass owns (or, refusing it, destroys) the definition.
    meta->AddIndex(held);
  }
  if (!deeply || !held) return held;
  // The IDs are collected before anything is added, because each addition may exchange an entry of
  // the table being walked. Classes that already have a serving order are left out and not
  // counted.
  std::vector<uint32_t> derived;
  for (int32_t i = 0; i < m_count; ++i)
    if (m_entries[i]->GetID() != classID && IsDerivedFrom(m_entries[i].Get(), classID) &&
        !m_entries[i]->FindServing(*held))
      derived.push_back(m_entries[i]->GetID());
  uint16_t added = 0;
  // Copied out, so that it stays whole whatever becomes of the entries. It carries the class ID of
  // the order held, so the copies given to derived classes name that class as their owner and not
  // themselves.
  const CZuzOrder pattern(held->GetIndexClassID(), held->GetClassID(), held->GetTagList());
  for (const uint32_t id : derived)
    if (AddIndexDefinition(
            id, new CZuzOrder(pattern.GetIndexClassID(), pattern.GetClassID(), pattern.GetTagList()), false))
      ++added;
  // The copies may have replaced metaclasses, but not this class's.
  held = FindByID(classID)->FindServing(pattern);
  // The order counts the derived classes that received it here: three additions raise it by 3.
  // RemoveIndexDefinition takes them off again.
  if (held) held->SetUseCount(uint16_t(held->GetUseCount() + added));
  return held;
}

bool CZuzMetaClassTable::RemoveIndexDefinition(uint32_t classID, const CZuzOrder& definition, bool deeply) {
  CZuzMetaClassBase* meta = FindByID(classID);
  const CZuzOrder* found = meta ? meta->FindServing(definition) : nullptr;
  if (!found) return false;
  // A copy, because `found` lies in a metaclass that may be exchanged for a private one before the
  // order is looked up again.
  const CZuzOrder pattern(found->GetIndexClassID(), found->GetClassID(), found->GetTagList());
  uint16_t removed = 0;
  if (deeply) {
    std::vector<uint32_t> derived;
    for (int32_t i = 0; i < m_count; ++i)
      if (m_entries[i]->GetID() != classID && IsDerivedFrom(m_entries[i].Get(), classID))
        derived.push_back(m_entries[i]->GetID());
    for (const uint32_t id : derived)
      if (RemoveIndexDefinition(id, pattern, false)) ++removed;
  }
  // A change never reaches the process-wide description through a
  // database's table.
  meta = MakePrivate(FindByID(classID));
  CZuzOrder* own = meta->FindServing(pattern);
  if (!own) return true;
  // With a use count of 4 and three derived classes removed, 1 is left and the order goes. With
  // one removed, 3 are left: the order stays under class ID 0, and so serves requests of every
  // class.
  const int32_t uses = int32_t(own->GetUseCount()) - removed;
  own->SetUseCount(uint16_t(uses < 0 ? 0 : uses));
  if (uses <= 1)
    meta->RemoveOrder(own);
  else
    own->SetClassID(0);
  // Has to come last, as it may release the private metaclass together with its orders.
  ShareAgain(meta);
  return true;
}

bool CZuzMetaClassTable::RemoveIndexByTag(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag,
                                          bool deeply) {
  return RemoveIndexByTagAndClass(classID, tag, deeply, ZuzIndexClassForType(database, classID, tag, 0));
}

bool CZuzMetaClassTable::RemoveIndexByTagAndClass(uint32_t classID, uint32_t tag, bool deeply,
                                                  uint32_t indexClassID) {
  if (indexClassID == 0) indexClassID = ZuzIndexClassForType(m_database, classID, tag, 0);
  const CZuzMetaClassBase* meta = FindByID(classID);
  for (const CZuzOrder* order = meta ? meta->GetFirstIndex() : nullptr; order; order = order->GetNext())
    if (order->GetTagList().GetTag(0) == tag && order->GetIndexClassID() == indexClassID) {
      // Copied because the removal may delete `order`; for the same reason the loop returns here
      // instead of going on to the next one. Only the first tag was compared, so an order with
      // further tags behind it counts too.
      const CZuzOrder pattern(order->GetIndexClassID(), order->GetClassID(), order->GetTagList());
      return RemoveIndexDefinition(classID, pattern, deeply);
    }
  return false;
}

// ---- holders ------------------------------------------------------------------------------------------

void CZuzMetaClassHolder::Reset() {
  if (m_meta.IsNull()) return;
  // Done while m_meta still holds the metaclass: the table reads its ID to find the entry, and the
  // table's own reference may go with it.
  CZuzMetaClassBase::Unregister(m_meta.Get());
  m_meta.Clear();
}

// ---- index classes ----------------------------------------------------------------------------------------

namespace {

// A class the database defines at run time: all of the bits 0xC5 in the top
// byte and a class number of at most 0x7FFF.
bool IsDynamicClass(uint32_t classID) {
  // Other bits of the top byte may be set as well: 0xC5000012 and 0xC7000012 pass, 0xC5008000 does
  // not, as its number is above 0x7FFF.
  return ((classID >> 24) & 0xC5) == 0xC5 && (classID & 0xFFFF) <= 0x7FFF;
}

uint8_t MemberTypeIn(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  // Only the database knows the attributes of such a class; without one the type is 0, for
  // unknown.
  if (IsDynamicClass(classID)) return database ? database->GetAttributeType(classID, tag) : 0;
  return CZuzMetaClassBase::GetMemberType(database, classID, tag);
}

}  // namespace

uint32_t ZuzIndexClassForType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag,
                              uint32_t secondClassID) {
  uint8_t type;
  if (tag & 0x00800000) {
    type = ZuzTagTypeCode(tag);
  } else {
    type = MemberTypeIn(database, classID, tag);
    // The second class is asked only when the first does not know the tag.
    if (type == 0 && secondClassID != 0) type = MemberTypeIn(database, secondClassID, tag);
  }
  if ((type & 0xC0) == 0x80) {
    // Text: the pointer bit goes; native strings and blob texts index as
    // the text they hold.
    type &= 0xFE;
    if (type & 0x08) type = (type & 0x30) == 0x30 ? kZuzUnicodeType : kZuzStringType;
  } else if (type == kZuzUShortType) {
    // Indexed as the wider type, so members of both types get the same index class; the character
    // type below is widened in the same way.
    type = kZuzULongType;
  } else if (type == kZuzCharType) {
    type = kZuzShortType;
  }
  // The type becomes the second byte: type 0x05 gives 0x810500A0. An unknown type is not refused
  // but gives 0x810000A0.
  return 0x81000000u + (uint32_t(type) << 16) + 0xA0;
}
