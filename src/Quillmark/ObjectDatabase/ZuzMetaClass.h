// The metaclass registry. Every class whose objects the database creates,
// stores, keys or indexes is described by one metaclass: its class ID, its
// parent's ID, its name, its member table, the factory that makes an empty
// object, an optional creation hook, and the orders (indexes) the class
// keeps. Metaclasses live in one process-wide class table, or in the class
// table of one open database; a 5-entry most-recently-used cache sits in
// front of every table's search.
//
// Class IDs: top byte below 0x80 the data model's stored classes, 0x80 the
// root persistent class, 0x81 index and collection classes (bits 8 and 9
// variants), 0x82 keys, 0x84 attributes, 0x88 other stored engine classes,
// 0xC5 class-table entries, 0xC6 locations. A metaclass of a stored class
// (and of eight listed engine classes) starts with one order, the object-ID
// index; the others keep neither a parent nor an order.
//
// Orders: the index class ID carries the index kind in bits 4 to 6 (kind 1
// unique). A class keeps at most eight orders; the head is its default
// index.
//
// Registrations are made by explicit functions called at start-up
// (ZuzEngine.h and the data model's own); nothing relies on static
// initialisers.
#pragma once

#include "ZuzMemory.h"
#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzTagList.h"

#include <cstdint>
#include <vector>

class CZuzDatabaseBase;
class CZuzMember;
class CZuzMetaClassBase;
class CZuzPersistBase;
class CZuzRecordMember;
class CZuzString;

inline constexpr uint32_t kZuzPersistClassID = 0x80000000;
inline constexpr uint32_t kZuzIDIndexClassID = 0x815A0097;
inline constexpr uint32_t kZuzIDTag = 0x5AC10000;
inline constexpr uint32_t kZuzReasonNewKey = 0x6E676B79;    // 'ngky'
inline constexpr uint32_t kZuzReasonKeyParts = 0x6E637370;  // 'ncsp'

// Makes an empty object of the class into the holder.
using ZuzFactoryProc = void (*)(CZuzSwizzlerBase& result);
// The generic factory type of a factory function; every factory here
// already has it, so the function comes back as it is.
constexpr ZuzFactoryProc ZuzCastFactory(ZuzFactoryProc factory) { return factory; }
// Answers a request named by a reason: 'ngky' stores a key into the counted
// pointer `result` points to; 'ncsp' stores a count into the int32_t it
// points to.
using ZuzCreateHookProc = void (*)(void* result, uint32_t reason, void* a, void* b, void* c);

// One index of a class: an index definition. Its use count is the number
// of classes that use the index (1 when it is made).
class CZuzOrder {
 public:
  CZuzOrder(uint32_t indexClassID, uint32_t classID, const CZuzTagList& tags, uint16_t useCount = 1)
      : m_indexClassID(indexClassID), m_classID(classID), m_useCount(useCount), m_tags(tags) {}

  // Index class IDs equal (any when the given one's is 0), class IDs
  // equal (any when 0) and tag lists equal.
  bool Matches(const CZuzOrder& other) const;
  // The definition lookup of the class tables: the same index class
  // unless the given one names none, the same owner class unless this one
  // names none, and tag lists that agree on their leading tags.
  bool Serves(const CZuzOrder& wanted) const;
  // The three-bit index kind of the index class.
  static int32_t GetIndexKind(uint32_t indexClassID) { return int32_t(indexClassID >> 4) & 7; }

  uint32_t GetIndexClassID() const { return m_indexClassID; }
  void SetIndexClassID(uint32_t id) { m_indexClassID = id; }
  // The owner class: the class whose record holds the index's tree.
  uint32_t GetClassID() const { return m_classID; }
  void SetClassID(uint32_t classID) { m_classID = classID; }
  uint16_t GetUseCount() const { return m_useCount; }
  void SetUseCount(uint16_t count) { m_useCount = count; }
  const CZuzTagList& GetTagList() const { return m_tags; }
  CZuzTagList& GetTagList() { return m_tags; }
  CZuzOrder* GetNext() const { return m_next; }

 private:
  friend class CZuzMetaClassBase;

  uint32_t m_indexClassID;
  uint32_t m_classID;
  uint16_t m_useCount;
  CZuzTagList m_tags;
  CZuzOrder* m_next = nullptr;
};

class CZuzMetaClassBase : public CZuzRefCntID {
 public:
  // Constructs and registers (in the database's table when one is given,
  // else in the process-wide table). `memberTable` is the holder of the
  // class's member record.
  CZuzMetaClassBase(uint32_t classID, uint32_t parentID, const char* name, CZuzRecordMember** memberTable,
                    ZuzFactoryProc factory, ZuzCreateHookProc createHook, CZuzDatabaseBase* database,
                    bool copyName);
  // Copies every field and the orders; registers nothing.
  CZuzMetaClassBase(const CZuzMetaClassBase& other);
  CZuzMetaClassBase& operator=(const CZuzMetaClassBase&) = delete;
  ~CZuzMetaClassBase() override;

  uint32_t GetClassID() const override { return GetID(); }

  // ---- registration --------------------------------------------------------
  // The process-wide table refuses (raises 'clid') a class under an ID
  // that a class of another name holds, unless PermitReplacement allowed
  // it for that ID; the same class registered again replaces its entry.
  static void Register(CZuzMetaClassBase* meta);
  static void PermitReplacement(uint32_t classID, bool permit);
  static void Unregister(CZuzMetaClassBase* meta);
  // The process-wide table, or null.
  static class CZuzMetaClassTable* GetTable();
  static void DestroyTable();

  // ---- look-up ---------------------------------------------------------------
  // Null when nothing is registered (an unregistered 0x81 ID falls back to
  // its variant's base index class).
  static CZuzMetaClassBase* FindByID(uint32_t classID);
  static CZuzMetaClassBase* FindByName(const char* name);
  // Whether a metaclass of exactly this class ID is registered.
  static bool IsRegistered(uint32_t classID);
  // Raises 'prot' when nothing is registered.
  static CZuzMetaClassBase* GetByID(uint32_t classID);
  static CZuzMetaClassBase* GetForDatabase(CZuzDatabaseBase* database, uint32_t classID);
  // FindByID; when nothing is found and `make` is set, registers an
  // "Unknown" placeholder for the ID.
  static CZuzMetaClassBase* FindOrMake(uint32_t classID, bool make);
  static CZuzMetaClassBase* FindOrCreate(uint32_t classID, bool create) {
    return FindOrMake(classID, create);
  }
  // Whether the class ID names a stored class.
  static bool IsStoredClass(uint32_t classID);

  uint32_t GetParentID(int32_t index) const;
  CZuzMetaClassBase* GetParent(int32_t index) const;
  void AddParent(uint32_t parentID);
  bool IsKindOf(uint32_t classID) const;
  const char* GetName() const { return m_name; }
  void SetName(const char* name);
  ZuzFactoryProc GetFactory() const { return m_factory; }
  ZuzCreateHookProc GetCreateHook() const { return m_createHook; }
  CZuzRecordMember** GetMemberTable() const { return m_memberTable; }
  CZuzRecordMember* GetMembers() const { return m_memberTable ? *m_memberTable : nullptr; }
  // A temporary class's objects are dropped when the database discards
  // its temporary contents.
  bool IsTemporary() const { return m_temporary; }
  void SetTemporary(bool temporary) { m_temporary = temporary; }
  int32_t GetAutomationFlag() const { return m_automationFlag; }
  void SetAutomationFlag(int32_t flag) { m_automationFlag = flag; }

  // ---- objects and members -----------------------------------------------------
  // Lets the factory make an object and tells its complex members their
  // owner; the object is added to no database.
  static void CreateObject(CZuzMetaClassBase* meta, CZuzSwizzlerBase& result);
  // The persistent object a made object is (a checked cast); null when it
  // is none or null.
  static CZuzPersistBase* AsPersistent(CZuzRefCntBase* made);
  static void CreateByID(CZuzSwizzlerBase& result, uint32_t classID, CZuzDatabaseBase* database);
  static uint8_t GetMemberType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag);
  static CZuzMember* GetMemberByTag(uint32_t classID, uint32_t tag);
  static CZuzMember* GetMemberByName(uint32_t classID, const char* name);
  static uint8_t GetMemberTypeByTag(uint32_t classID, uint32_t tag);
  static void GetMemberName(uint32_t classID, uint32_t tag, CZuzString& name);
  static uint32_t GetMemberTag(uint32_t classID, int32_t index);
  // The class's own hook, or the first ancestor's (then cached here).
  static void CallCreateHook(CZuzMetaClassBase* meta, void* result, uint32_t reason, void* a, void* b,
                             void* c);

  // ---- orders ----------------------------------------------------------------------
  // Takes the order (destroyed when an equal one is present); raises
  // 'LmtE' for a ninth appended order.
  void AddIndex(CZuzOrder* order);
  void RemoveIndex(const CZuzOrder& order);
  // Takes this very order out of the list (a unique default index gives
  // way to a new object-ID index).
  void RemoveOrder(CZuzOrder* order);
  CZuzOrder* FindIndex(const CZuzOrder& order) const;
  // The first order that serves the wanted one (CZuzOrder::Serves).
  CZuzOrder* FindServing(const CZuzOrder& wanted) const;
  // The same orders in the same sequence (index classes, owners, tags).
  bool HasSameIndexes(const CZuzMetaClassBase& other) const;
  CZuzOrder* FindIndexByClass(uint32_t indexClassID, uint32_t classID) const;
  CZuzOrder* FindIndexByTags(const CZuzTagList& tags, uint32_t classID) const;
  int32_t GetIndexNumber(uint32_t classID, const CZuzTagList& tags) const;
  int32_t GetIndexPosition(const CZuzOrder* order) const;
  void CopyIndexes(const CZuzMetaClassBase& other);
  CZuzOrder* GetFirstIndex() const { return m_orders; }
  // The tags of the class's default index (its first definition) into
  // `tags`; empty when the class defines none.
  void SetDefaultIndex(CZuzTagList& tags) const;
  int16_t GetIndexCount() const { return m_orderCount; }
  // Registers an order for the class in the process-wide table (its index
  // class derived from the class and its first tag when it names none).
  static void RegisterIndex(uint32_t classID, CZuzOrder* order, bool flag);
  static void RegisterIndexByTag(uint32_t classID, uint32_t tag, uint32_t orderClassID, bool flag,
                                 uint32_t indexClassID);

 private:
  void DestroyOrders();

  ZuzFactoryProc m_factory;
  ZuzCreateHookProc m_createHook;
  bool m_copyName;
  int16_t m_orderCount = 0;
  CZuzOrder* m_orders = nullptr;
  CZuzRecordMember** m_memberTable;
  const char* m_name;
  int16_t m_parentCount = 0;
  uint32_t m_parentID = 0;
  int32_t m_automationFlag = 0;
  bool m_temporary = false;
};

// The form every registration constructs.
class CZuzMetaClassATL : public CZuzMetaClassBase {
 public:
  using CZuzMetaClassBase::CZuzMetaClassBase;
  // A private copy of a description (a database's own), registered
  // nowhere.
  explicit CZuzMetaClassATL(const CZuzMetaClassBase& other) : CZuzMetaClassBase(other) {}
};

// The class table's lookup cache: the five metaclasses found last by class
// ID, the most recent at the front.
class CZuzMetaCache final : public TZuzMRUCache<5> {
 public:
  // The metaclass an entry holds; null for a free entry.
  CZuzMetaClassBase* GetMetaClass(const SEntry& entry) const {
    return static_cast<CZuzMetaClassBase*>(GetEntryObject(entry));
  }
  // Lookup, each entry's object asked of the final GetEntryObject, which
  // the compiler calls directly rather than through the virtual table:
  // most look-ups past the front find their class among the five.
  CZuzMetaClassBase* LookupMetaClass(uint32_t classID) {
    SEntry* entry = FindByID(classID, [this](const SEntry& at) { return GetEntryObject(at); });
    if (!entry) return nullptr;
    MoveToFront(entry);
    return GetMetaClass(*entry);
  }
};

// A class table: metaclasses by class ID, in ascending class-ID order
// (binary search), with a 5-entry cache in front. The entry array grows by
// 4 entries and shrinks by 8 at a time. The process-wide table holds every
// registered class; a database's table starts as a copy of it (sharing its
// metaclasses) and gets a private copy of a metaclass when an index is
// defined for that class in the database only; it shares the process-wide
// one again when the definitions become equal once more.
// The key the class table is searched with: a class ID under the tag
// 'mete'. Compare answers for a table entry 2 when it is the class (or the
// key is empty), 1 when the entry's class ID is below the key's, 4 when
// above.
class CZuzMetaTableKey {
 public:
  static constexpr uint32_t kTag = 0x6D657465;  // 'mete'

  explicit CZuzMetaTableKey(uint32_t classID) : m_classID(classID), m_empty(false) {}
  CZuzMetaTableKey() = default;

  uint32_t GetTag() const { return kTag; }
  uint32_t GetValue() const { return m_classID; }
  bool IsEmpty() const { return m_empty; }
  int32_t Compare(const CZuzMetaClassBase& entry) const;

 private:
  uint32_t m_classID = 0;
  bool m_empty = true;
};

class CZuzMetaClassTable : public CZuzRefCntBase, public CZuzBudgeted {
 public:
  static constexpr int32_t kGrowth = 4;
  static constexpr int32_t kShrink = 8;
  static constexpr int32_t kMaxEntries = 0x7FFF;
  // The dynamically defined classes: 0xC5 in the top byte, 0 in the next,
  // a number of at most 0x7FFF.
  static constexpr uint32_t kDynamicClassBase = 0xC5000000;

  CZuzMetaClassTable();
  // A database's table: the process-wide one's entries, told its database.
  CZuzMetaClassTable(const CZuzMetaClassTable& global, CZuzDatabaseBase* database);
  ~CZuzMetaClassTable() override;
  CZuzMetaClassTable(const CZuzMetaClassTable&) = delete;
  CZuzMetaClassTable& operator=(const CZuzMetaClassTable&) = delete;

  // Cache first, then the entries (a metaclass found there enters the
  // cache); null when absent. A visit asks for the class it asked for
  // last, object after object: the cache's most recent entry answers
  // without its search (which would leave the order as it is).
  CZuzMetaClassBase* FindByID(uint32_t classID) {
    CZuzMetaClassBase* front = m_cache.GetMetaClass(*m_cache.GetFront());
    return front && front->GetID() == classID ? front : SearchByID(classID);
  }
  // The first entry whose class name equals the name byte for byte.
  CZuzMetaClassBase* FindByName(const char* name) const;
  // Whether an entry holds the class; `position` receives its entry
  // number, or where it would be inserted. The cache is left alone.
  bool Contains(uint32_t classID, int32_t* position = nullptr) const;
  // An entry with the same ID is replaced, the new one first taking over
  // its orders.
  void Add(CZuzMetaClassBase* meta);
  // Also from the cache; nothing when absent.
  void Remove(CZuzMetaClassBase* meta);
  // The new metaclass takes the old one's entry (and its place in the
  // cache).
  void ReplaceMetaClass(CZuzMetaClassBase* oldMeta, CZuzMetaClassBase* newMeta);
  // Whether the metaclass is the class or derives from it, its parents
  // looked up in this table.
  bool IsDerivedFrom(const CZuzMetaClassBase* meta, uint32_t classID) const;
  // The first class ID 0xC500nnnn (n from 1 to 0x7FFF) no entry holds; n
  // = 0 when all are taken.
  uint32_t AllocateClassID() const;
  // Adds the order to the class's metaclass (nothing when the class is not
  // registered).
  void RegisterOrder(uint32_t classID, CZuzOrder* order, bool flag);
  // The first class ID at or above `from` that no entry uses.
  uint32_t GetFirstFreeID(uint32_t from) const;

  // ---- index definitions ----------------------------------------------------------
  // Takes the definition (its owner the class when it names none). When
  // the class holds one that serves it, that one is used and the given one
  // destroyed; otherwise a metaclass shared with the process-wide table is
  // first replaced by a private copy, then the definition is added ('LmtE'
  // for a ninth). With `deeply` every class of the table derived from it
  // without the definition gets a copy, each counted in the definition's
  // use count. Answers the definition the class holds, or null when the
  // class is unknown.
  CZuzOrder* AddIndexDefinition(uint32_t classID, CZuzOrder* definition, bool deeply);
  // Removes the class's definition that serves the given one (with
  // `deeply` first the derived classes' copies, uncounted from its use
  // count); a definition still used by other classes only loses its
  // owner. A private metaclass whose definitions equal the process-wide
  // one's again is given back for it. Answers whether a definition was
  // found.
  bool RemoveIndexDefinition(uint32_t classID, const CZuzOrder& definition, bool deeply);
  // The definition of the tag with the index class of the tag's type.
  bool RemoveIndexByTag(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag, bool deeply);
  // The same with the index class given (0: derived from the tag).
  bool RemoveIndexByTagAndClass(uint32_t classID, uint32_t tag, bool deeply, uint32_t indexClassID);

  // The class's metaclass, made private to this table first when it is
  // shared with the process-wide one; null when absent.
  CZuzMetaClassBase* MakePrivateByID(uint32_t classID);

  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  CZuzMetaClassBase* GetAt(int32_t index) const { return m_entries[index].Get(); }
  CZuzDatabaseBase* GetDatabase() const { return m_database; }
  CZuzMetaCache& GetCache() { return m_cache; }
  // Whether this is the process-wide table.
  bool IsGlobal() const;

 private:
  // FindByID past the cache's front.
  CZuzMetaClassBase* SearchByID(uint32_t classID);
  void InsertAt(int32_t position, CZuzMetaClassBase* meta);
  void RemoveAt(int32_t position);
  void SetCapacity(int32_t capacity);
  // Whether the process-wide table holds this very metaclass (this table
  // then shares it).
  bool IsShared(const CZuzMetaClassBase* meta) const;
  // The class's metaclass in this table, a shared one made private first.
  CZuzMetaClassBase* MakePrivate(CZuzMetaClassBase* meta);
  // A database's table gives a private metaclass back for the
  // process-wide one when their definitions are equal.
  void ShareAgain(CZuzMetaClassBase* meta);

  TZuzSwizzler<CZuzMetaClassBase>* m_entries = nullptr;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  CZuzMetaCache m_cache;
  CZuzDatabaseBase* m_database = nullptr;
};

// The metaclass a database whose own class table is `table` (null when it
// has none) finds for the class: the table's, else the process-wide one's
// (CZuzMetaClassBase::FindByID, with its fallback for index variants); null
// when neither has one. An add asks for the same few classes again and
// again (its object's, its index leaves', each index key's), more classes
// than the tables' caches of five keep in turn: the answers are remembered
// by table and class ID until a class table is made or destroyed or an
// entry of one is added, replaced or removed. The tables' caches are not
// asked while an answer is remembered.
CZuzMetaClassBase* ZuzFindMetaClass(CZuzMetaClassTable* table, uint32_t classID);

// The global holder of one built-in class's metaclass.
class CZuzMetaClassHolder {
 public:
  // Releases the held metaclass and holds the new one.
  void Set(CZuzMetaClassBase* meta) { m_meta = meta; }
  // Unregisters the held metaclass from the process-wide table, releases it
  // and clears the holder.
  void Reset();
  CZuzMetaClassBase* Get() const { return m_meta.Get(); }

 private:
  TZuzSwizzler<CZuzMetaClassBase> m_meta;
};

// The index class of an index over the member `tag`: 0x81000000 + (type <<
// 16) + 0xA0, the typed leaf class of the member's type with the variant bit
// 0x20. The type is the tag's top byte when bit 23 of the tag is set, else
// the type of the member with the tag in the class (the database's class
// table, or the process-wide one without a database; for a class the
// database defines, its prototype's attribute), or in the second class when
// the first has none (0 when neither has). Text types lose their pointer
// bit, and native strings and blob texts become String (0x94) or Unicode
// (0xB4); UShort becomes ULong and Char becomes Short.
uint32_t ZuzIndexClassForType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag,
                              uint32_t secondClassID);
