// CZuzPersistBase: the root of every object the database stores: the
// engine's own records and, through CZuzPersistATL and the data model's base
// class, every object of the data model. It keeps the object's identity
// (object ID, version, file mark, the 16-bit flag word), defines the object
// record of the project file and carries out the life of a stored object:
// added, changed, stored, moved, reverted, removed. Values are had and set by
// member tag through the class's member table.
//
// Flag word (bit 0 least significant):
//   0-1   change state: 0 clean, 1 added, 2 changed, 3 removed
//   2-3   laundry mark, cleared on read and revert
//   4-5   2 on construction and on every read
//   6-8   application flags
//   9     busy: set while the object is written or changed under a write
//         guard; Store leaves a busy object alone
//   10    cleared on read
//   11-12 set by the engine's special records
//   13    an automation flag
//   14-15 set by the free-space and index-node code (both 1 for a new
//         object, whose flag word is 0xC020)
//
// Object record, at the object's mark: the flag word (2 bytes big-endian, as
// it stands when written), then the stored members of the class chain, root
// first: the version (4 bytes, only in formats that store versions), then
// each member's own stored form, without gaps. Its size is 2 plus the
// members' sizes; file space is reserved for it in units of 8 bytes.
//
// Member tables: a class's record holds the root members ("Identity",
// "Version", "Database Mark", "Reference Count") followed by the class's own.
// Member offsets count from the start of the persistent part, which must be
// the first base of every persistent class (ZUZ_FIELD_OFFSET gives them).
//
// Persistent objects are allocated through the memory budget (ZuzMemory.h).
// Everything here runs on the engine's thread; only the reference count and
// the database counters change with atomic adds.
#pragma once

#include "ZuzDatabase.h"
#include "ZuzRelated.h"
#include "ZuzSwizzler.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

class CZuzFormat;
class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzMember;
class CZuzMetaClassBase;
class CZuzRecordMember;
class CZuzSelect;
class CZuzStream;
class CZuzString;
class CZuzTagList;
class CZuzTransaction;

// Change states and events.
inline constexpr int32_t kZuzClean = 0;
inline constexpr int32_t kZuzAdded = 1;
inline constexpr int32_t kZuzChanged = 2;
inline constexpr int32_t kZuzRemoved = 3;

// Whether the database has nothing to record for the event: an object
// added in the open transaction stays added when it changes (the
// transaction's table has nothing to do for it) unless a commit is under
// way. By far the most frequent change while objects are added, as every
// new index node is changed again and again as it fills: SetDirty asks
// before it looks for RecordDirty's call.
inline bool ZuzChangeStaysAdded(const CZuzDatabaseBase& database, int32_t state, int32_t event) {
  return event == kZuzChanged && state == kZuzAdded && !database.IsCommitting() && database.HasTransaction();
}

// Bits of the flag word.
inline constexpr uint16_t kZuzChangeBits = 0x0003;
inline constexpr uint16_t kZuzLaundryBits = 0x000C;
inline constexpr uint16_t kZuzReadBits = 0x0030;
inline constexpr uint16_t kZuzBusyBit = 0x0200;
inline constexpr uint16_t kZuzBit10 = 0x0400;
inline constexpr uint16_t kZuzBit13 = 0x2000;
inline constexpr uint16_t kZuzNewFlags = 0xC020;
// What copying takes from the source: into a new object, into a stored one.
inline constexpr uint16_t kZuzCopiedFlags = 0xE1F0;
inline constexpr uint16_t kZuzCopiedStoredFlags = 0xE1C0;

// Tags of the record and its root members.
inline constexpr uint32_t kZuzFlagWordTag = 0x54C0666C;
inline constexpr uint32_t kZuzObjectTag = 0x6F626A20;  // 'obj '
inline constexpr uint32_t kZuzVersionTag = 0x58C07672;
inline constexpr uint32_t kZuzMarkTag = 0xF2C00000;
inline constexpr uint32_t kZuzRefCountTag = 0x4E507263;

// The offset of a field of a persistent class, counted from the object's
// start (its persistent part): ZUZ_FIELD_OFFSET(COElement, m_name). A pointer
// to a data member holds exactly that offset on this platform.
template <typename M>
struct TZuzFieldOf;
template <typename F, typename B>
struct TZuzFieldOf<F B::*> {
  using Type = F;
};

template <typename C, typename M>
int32_t ZuzFieldOffset(M member) {
  typename TZuzFieldOf<M>::Type C::*field = member;
  static_assert(sizeof(field) == sizeof(ptrdiff_t));
  return int32_t(std::bit_cast<ptrdiff_t>(field));
}

#define ZUZ_FIELD_OFFSET(Class, field) ZuzFieldOffset<Class>(&Class::field)

// The callback of a walk over objects (Each): 0 lets the walk go on, any
// other answer ends it and becomes the walk's answer.
using ZuzEachProc = int32_t (*)(void* context, CZuzPersistBase* object, void* extra);

class CZuzPersistBase : public CZuzParent, public CZuzRelatedObject {
 public:
  // Flag word 0xC020, version 1, mark 0.
  CZuzPersistBase();
  // A clean copy: the source's flag bits 4-8 and 13-15, version 1, mark 0.
  CZuzPersistBase(const CZuzPersistBase& other);
  CZuzPersistBase& operator=(const CZuzPersistBase&) = delete;
  ~CZuzPersistBase() override;

  // The budgeted allocation; each class frees with its own size.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // ---- the reference-count face ----------------------------------------------------
  uint32_t GetClassID() const override;
  // Drops the object when only the holder refers to it and it is clean,
  // not busy and its members agree (references let go of their targets).
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  // ---- the main face -----------------------------------------------------------------
  // A stored object is re-indexed under the new ID.
  void SetID(uint32_t id) override;
  // Final, as every persistent object answers them alike: the calls on
  // an object (each change marked, each member table asked) are direct.
  CZuzDatabaseBase* GetDatabase() final;
  bool IsStored() final { return m_mark != 0; }
  // Only for a stored object or an odd state (added, removed): hands the
  // object to the database (the given one, else its own) when its change
  // state differs.
  void SetDirty(int32_t state, CZuzDatabaseBase* database) override;
  // Final: a parent that answers true answers its own parent's database
  // (GetDatabase), which the walk up to the database relies on.
  bool IsPersistent() final { return true; }

  // ---- values by member tag (false, 0 or 0x00C0 for a tag the class lacks) ----------------
  CZuzRecordMember* GetMembers() override;
  bool GetValue(uint32_t tag, uint8_t type, void* out) override;
  bool SetValue(uint32_t tag, uint8_t type, const void* value) override;
  bool SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) override;
  bool SetObject(uint32_t tag, CZuzRelatedObject* object) override;
  void MarkChanged(CZuzRelatedDatabase* database) override;
  // Only an object something holds already: one nobody holds is not
  // ended by the holder letting go.
  bool HoldReference() override;
  void DropReference() override;
  virtual void GetObject(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder);
  virtual bool HasObject(uint32_t tag);
  virtual uint16_t GetMemberKind(uint32_t tag);
  virtual bool GetMemberName(uint32_t tag, CZuzString& name);
  virtual uint8_t GetMemberType(uint32_t tag);
  // Also puts the object itself into the holder.
  virtual CZuzMember* GetMember(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder);
  virtual uint32_t GetMemberTag(int32_t index);
  // The key that identifies the object, from the creation hook of its
  // class's first parent (reason 'ngky').
  virtual void NewKey(TZuzSwizzler<CZuzKeyBase>& holder);
  virtual void* GetFieldAddress(uint32_t tag, uint8_t& type);
  virtual void* GetFieldAddress(uint32_t tag);
  virtual bool Differs(uint32_t tag, uint8_t type, const void* value);

  // ---- life of a stored object --------------------------------------------------------
  // Writes the record when forced, changed or moved (with `move`, into a
  // free place before the current one); nothing while busy. Answers
  // whether anything moved. `deep` also stores what the object holds
  // (index nodes their loaded children; with `force` every child).
  virtual bool Store(CZuzStream& stream, bool force, bool move, bool deep);
  virtual void ReadObject(CZuzStream& stream);
  virtual void WriteObject(CZuzStream& stream);
  // Reserves the record's space, takes an ID when it has none and lets
  // the members add what they refer to; gives the space back on an error.
  virtual void AddToDatabase(CZuzDatabaseBase& database);
  virtual void RemoveFromDatabase(CZuzDatabaseBase& database);
  // Forgets in-memory changes; answers whether the record was read again.
  virtual bool Revert(CZuzDatabaseBase* database);
  virtual void CopyFrom(CZuzPersistBase& source);
  // Applies the callback to the object (index nodes first to what they
  // hold, loading it when `load` is set); the callback's answer, 0
  // without one.
  virtual int32_t Each(void* context, ZuzEachProc callback, void* extra, bool load);
  // Drops the in-memory object of entry `index` (index nodes); false here.
  virtual bool ReleaseEntry(int32_t index);
  // The record follows a format change; answers the new mark or 0.
  virtual uint32_t ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat);

  // ---- non-virtual operations --------------------------------------------------------------
  void CreateLike(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database);
  void Clone(TZuzSwizzler<CZuzPersistBase>& holder);
  void GetClassName(CZuzString& name);
  CZuzMetaClassBase* GetMetaClass(CZuzDatabaseBase* database);
  uint32_t GetRecordSize(const CZuzFormat* format);
  CZuzMember* FindMemberByLabel(const char* name);
  CZuzMember* FindMemberByOffset(int32_t offset);
  void MakeKeyFor(TZuzSwizzler<CZuzKeyBase>& holder, uint32_t tag);
  // The member's Relate (the whole record's for the null tag).
  bool Relate(uint32_t tag, CZuzPersistBase* object, bool useObject);
  void SelectRelated(uint32_t tag, TZuzSwizzler<CZuzIteratorBase>& result, const CZuzKeyBase* extraKey,
                     int32_t a, int32_t b);

  // ---- fields ------------------------------------------------------------------------------
  int32_t GetObjectID() const { return int32_t(GetID()); }
  uint32_t GetVersion() const { return m_version; }
  void SetVersion(uint32_t version) { m_version = version; }
  uint32_t GetMark() const { return m_mark; }
  void SetMark(uint32_t mark) { m_mark = mark; }
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t flags) { m_flags = flags; }
  int32_t GetChangeState() const { return m_flags & kZuzChangeBits; }
  void SetChangeState(int32_t state) { m_flags = uint16_t((m_flags & ~kZuzChangeBits) | (state & 3)); }
  int32_t GetLaundryMark() const { return (m_flags & kZuzLaundryBits) >> 2; }
  void SetLaundryMark(int32_t mark) { m_flags = uint16_t((m_flags & ~kZuzLaundryBits) | ((mark & 3) << 2)); }
  bool IsBusy() const { return (m_flags & kZuzBusyBit) != 0; }
  void SetBusy(bool busy) { m_flags = uint16_t(busy ? m_flags | kZuzBusyBit : m_flags & ~kZuzBusyBit); }

  // Sets or clears bit 13 (an object the class catalogue drops when told
  // to discard temporary contents) under a write guard; the object is
  // marked changed when the bit changes.
  void SetFlagBit13(bool on);
  // The word a set iterator hands on with its order: 0 for every class.
  virtual uint32_t GetOwnerWord();
  // Told before the object is handled through a temporary work set; the
  // base does nothing and answers -1.
  virtual int32_t SelectHook(uint32_t value);
  // Adds the object to the database unless it is stored already.
  void AddTo(CZuzDatabaseBase& database);
  // Removes a stored object from the database given, else its own.
  void RemoveFrom(CZuzDatabaseBase* database);

  // ---- class set-up -------------------------------------------------------------------------
  // Puts the root members in front of the record's chain (a new record
  // without one), makes the class ID the record's tag, shares the record
  // and, when a metaclass is registered for the class, stores it as the
  // metaclass's member table. Answers the record.
  static CZuzRecordMember* InitClass(CZuzRecordMember* record, uint32_t classID);
  // The root class's own record (null before the engine's registration).
  static CZuzRecordMember* GetRootMembers();
  // The holder of the root record: the member table of the root class and
  // of engine classes without stored members of their own.
  static CZuzRecordMember** GetRootMemberTable();
  // Forgets the root record (after the shared records were freed).
  static void ForgetRootMembers();

  // Self-filled indexes: the object reports each value of the listed
  // members to the callback (nothing in the base: no class of the system
  // fills an index itself).
  virtual void EnumerateIndexValues(void (*callback)(void* value, void* member, int32_t flag, void* context),
                                    const CZuzTagList& tags, void* context);

 protected:
  // The flag word of a record (unless the stream omits it); reading
  // clears the flag bits that only live in memory.
  void ReadFlagWord(CZuzStream& stream);
  void WriteFlagWord(CZuzStream& stream);

 private:
  friend class CZuzObjectGuard;
  friend class CZuzBusyScope;
  friend class CZuzTransaction;

  // The members of the object's class (never null after registration).
  CZuzRecordMember& Members();
  // The database's index removal and re-insertion around a change of a
  // member that one of the class's indexes sorts by.
  bool IsIndexKey(CZuzDatabaseBase* database, uint32_t tag);

  uint32_t m_version = 1;
  uint32_t m_mark = 0;
  uint16_t m_flags = kZuzNewFlags;
  // In memory only: the object was counted out of its laundry's dirty
  // objects by a failed commit pass.
  bool m_countedOut = false;
  // In memory only: the transaction whose laundry holds the object (one
  // at a time; a second laundry keeps its own list).
  CZuzTransaction* m_laundry = nullptr;
};

// The persistent object with the COM face: AddRef and Release count the same
// references as the engine's counted pointers.
class CZuzPersistATL : public CZuzPersistBase {
 public:
  using CZuzPersistBase::CZuzPersistBase;
  uint32_t AddRef() override;
  uint32_t Release() override;
};

// Scoped write access to a persistent object: in write mode (3) the object
// is busy while the guard is open and marked changed at its end; any other
// mode only marks the access. Nested guards keep the busy bit until the
// outermost ends.
class CZuzObjectGuard {
 public:
  static constexpr int32_t kWrite = 3;

  // Inline, as a walk opens two guards for every object it loads; only a
  // write guard's end asks whether an error is unwinding.
  explicit CZuzObjectGuard(CZuzPersistBase* object = nullptr, int32_t mode = kWrite, int32_t = 0)
      : m_object(nullptr), m_mode(mode), m_uncaught(mode == kWrite ? std::uncaught_exceptions() : 0) {
    Attach(object);
  }
  ~CZuzObjectGuard() noexcept(false) {
    if (m_object && m_mode == kWrite) EndWrite();
  }
  CZuzObjectGuard(const CZuzObjectGuard&) = delete;
  CZuzObjectGuard& operator=(const CZuzObjectGuard&) = delete;

  void Attach(CZuzPersistBase* object) {
    m_object = object;
    if (object && m_mode == kWrite) {
      m_wasBusy = object->IsBusy();
      object->SetBusy(true);
    }
  }
  static void AttachAndHold(CZuzObjectGuard& guard, TZuzSwizzler<CZuzPersistBase>& holder,
                            CZuzPersistBase* object);
  static bool AttachHeld(CZuzObjectGuard& guard, TZuzSwizzler<CZuzPersistBase>& holder);

 private:
  // The end of a write guard on an object: the busy bit as it was, the
  // object marked changed.
  void EndWrite();

  CZuzPersistBase* m_object;
  int32_t m_mode;
  bool m_wasBusy = false;
  int m_uncaught;
};

// Marks an object busy for a scope without marking it changed.
class CZuzBusyScope {
 public:
  explicit CZuzBusyScope(CZuzPersistBase* object);
  ~CZuzBusyScope();
  CZuzBusyScope(const CZuzBusyScope&) = delete;
  CZuzBusyScope& operator=(const CZuzBusyScope&) = delete;

 private:
  bool m_wasBusy = false;
  CZuzPersistBase* m_object;
};

// A related-object holder over a counted pointer.
class CZuzCountedHolder final : public CZuzRelatedHolder {
 public:
  explicit CZuzCountedHolder(TZuzSwizzler<CZuzPersistBase>& holder) : m_holder(holder) {}
  CZuzRelatedObject* Get() const override;
  void Set(CZuzRelatedObject* object) override;

 private:
  TZuzSwizzler<CZuzPersistBase>& m_holder;
};

// ---- finding, creating and describing objects --------------------------------------------------

void ZuzFindObjectBySelect(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database,
                           const CZuzSelect& select, int32_t option);
void ZuzFindObjectByClass(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                          bool deeply, CZuzKeyBase* key, int32_t option);
// A key of the class member's type holding the value; null when the class is
// unknown.
void ZuzMakeMemberKey(TZuzSwizzler<CZuzKeyBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                      uint32_t tag, uint8_t type, const void* value);
// The object of the class with the ID (null for ID 0 or without a database).
void ZuzFindObject(TZuzSwizzler<CZuzPersistBase>& holder, CZuzDatabaseBase* database, uint32_t classID,
                   int32_t objectID, bool deeply);
// An object of the class made by its factory (cleared when it has none).
void ZuzCreateObject(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID, CZuzDatabaseBase* database);
uint16_t ZuzGetMemberKind(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag);
uint8_t ZuzGetMemberType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag);
bool ZuzGetMemberName(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag, CZuzString& name);
// Bit 15 of the flag word stored at the mark.
bool ZuzIsRecordFlagged(CZuzStream& stream, uint32_t mark);
