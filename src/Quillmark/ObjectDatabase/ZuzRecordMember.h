// Records and lists of members.
//
// CZuzRecordMember holds a chain of sub-members and forwards every operation
// to them in chain order, handing them its field (object + offset) as their
// object. Every class's member table is one record (offset 0): the chain
// runs from the root class's members to the most derived class's. Written,
// a record is its members' stored forms one after the other, without gaps,
// lengths or tags. The record keeps a look-up cache of the members SetSubValue
// found (most recent first, linked through each member's `nextFound`) and
// the chain of its complex members.
//
// CZuzListMember is a fixed array of `fixedCount` entries inside the object,
// each described by an entry record. The entries in use are counted by a
// count member that comes earlier in the same record (so reading it has set
// the count when the list is read); without one, all entries are in use. A
// list writes only the entries in use and no count of its own. A count read
// from a file that lies outside 0 to fixedCount marks a damaged file
// ('~cps'); no entry beyond the array is ever touched.
#pragma once

#include "ZuzMember.h"

#include <cstdint>
#include <vector>

class CZuzString;

class CZuzRecordMember : public CZuzComplexMember {
 public:
  // A record of the chain `members` (owned); the null tag and no label
  // make a class table.
  explicit CZuzRecordMember(CZuzMember* members = nullptr, int32_t offset = 0, uint32_t tag = kZuzNullTag,
                            const char* label = nullptr);
  ~CZuzRecordMember() override;

  // Without a record: a new record of the chain. With one: the record's
  // old chain goes behind the last of `members`, which becomes the chain;
  // answers the record. A class passes the record its subclass handed
  // down, so the finished chain runs root class first.
  static CZuzRecordMember* AddMembers(CZuzMember* members, CZuzRecordMember* record);
  // Rebuilds the chain of complex members (in chain order) and the list of
  // those that take an owner.
  void CollectComplex();

  // Finds the sub-member with the tag, in the look-up cache first, else in
  // the chain (it then heads the cache), and sets it on the record's field.
  // False when the record holds no such member.
  virtual bool SetSubValue(void* object, uint32_t tag, uint8_t type, const void* value) const;

  CZuzMember* GetMembers() const { return m_members; }
  CZuzMember* GetFirstComplex() const { return m_firstComplex; }
  CZuzMember* FindMember(uint32_t tag) const;
  // 0x00C0 when absent.
  uint16_t GetMemberKind(uint32_t tag) const;
  // Null when absent.
  const char* GetMemberLabel(uint32_t tag) const;
  bool CopyMemberLabel(uint32_t tag, CZuzString& label) const;
  // The type code (bits 15..8 of the kind); 0 when absent.
  uint8_t GetMemberDataType(uint32_t tag) const;
  CZuzMember* FindMemberByLabel(const char* name) const;
  // Unlinks and destroys the member; false when absent.
  bool RemoveMember(uint32_t tag);
  CZuzMember* GetLastFound() const { return m_lastFound; }
  void SetLastFound(CZuzMember* member) const { m_lastFound = member; }

  // ---- CZuzMember --------------------------------------------------------
  using CZuzMember::GetAddress;
  uint16_t GetKind() const override;
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return nullptr; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  void* GetAddress(void* object, uint8_t type) const override;
  void Initialize(void* object) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  bool FindRelated(CZuzRelatedHolder& result, void* object, CZuzRelatedObject* owner) const override;
  bool Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void CopyFromOther(void* target, CZuzRelatedObject* targetOwner, CZuzRelatedObject* source) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  void Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  CZuzMember* FindByOffset(int32_t offset) override;
  void Prepare(void* object) const override;
  void Release(void* object) const override;
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;
  uint32_t GetTagAt(int32_t& index) const override;

 private:
  void DestroyMembers();

  CZuzMember* m_members = nullptr;
  mutable CZuzMember* m_lastFound = nullptr;
  CZuzMember* m_firstComplex = nullptr;
  // The complex members whose SetOwner can do anything, in chain order:
  // every object made is given its owner, most records have none.
  std::vector<const CZuzComplexMember*> m_ownerTakers;
  // The members whose Purge can free anything, in chain order: most
  // records hold plain values alone, and a purge drops such objects by the
  // hundred thousand.
  std::vector<const CZuzMember*> m_purgeable;
};

// CZuzRecordMember::AddMembers by the name a class's member-table set-up
// calls it.
inline CZuzRecordMember* ZuzAddMembers(CZuzMember* members, CZuzRecordMember* record) {
  return CZuzRecordMember::AddMembers(members, record);
}

class CZuzListMember : public CZuzComplexMember {
 public:
  // `entry` (owned) describes one entry of `entrySize` bytes.
  CZuzListMember(int32_t offset, uint32_t tag, const char* label, uint32_t entrySize, int32_t fixedCount,
                 CZuzRecordMember* entry);
  ~CZuzListMember() override;

  void SetCountMember(CZuzMember* member) { m_countMember = member; }
  CZuzMember* GetCountMember() const { return m_countMember; }
  CZuzRecordMember* GetEntryMember() const { return m_entry; }
  uint32_t GetEntrySize() const { return m_entrySize; }
  int32_t GetFixedCount() const { return m_fixedCount; }

  // The entries in use: fixedCount without a count member, else the count
  // member's value read as a Long (false when it cannot be read).
  virtual bool GetCount(const void* object, int32_t& count) const;
  virtual void ReadEntry(void* object, CZuzStream& stream, int32_t index, void* context) const;
  virtual void WriteEntry(const void* object, CZuzStream& stream, int32_t index) const;
  virtual void* GetEntryAddress(void* object, int32_t index) const;
  // A field of one entry, by tag; false when the entry record has no such
  // member or the index lies outside the array.
  bool GetEntryValue(const void* object, int32_t index, uint32_t tag, uint8_t type, void* out) const;
  bool SetEntryValue(void* object, int32_t index, uint32_t tag, uint8_t type, const void* value) const;

  // ---- CZuzMember --------------------------------------------------------
  uint16_t GetKind() const override { return kZuzListDataType; }
  bool GetDefault(uint8_t, void*) const override { return false; }
  const void* GetDefaultAddress() const override { return nullptr; }
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // The address of the list field, only for types List and Pointer.
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  void Initialize(void* object) const override;
  bool SetValue(void*, uint8_t, const void*) const override { return false; }
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  bool Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  void Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const override;
  void Prepare(void* object) const override;
  void Release(void* object) const override;

 private:
  // The entries in use, kept within the array.
  int32_t EntriesInUse(const void* object) const;
  const void* EntryAt(const void* object, int32_t index) const;

  uint32_t m_entrySize;
  int32_t m_fixedCount;
  CZuzRecordMember* m_entry;
  CZuzMember* m_countMember = nullptr;
};

// A list of entries of type Entry.
template <typename Entry>
class TZuzListMember : public CZuzListMember {
 public:
  TZuzListMember(int32_t offset, uint32_t tag, const char* label, int32_t fixedCount, CZuzRecordMember* entry)
      : CZuzListMember(offset, tag, label, sizeof(Entry), fixedCount, entry) {}

  void* GetEntryAddress(void* object, int32_t index) const override {
    return static_cast<Entry*>(CZuzMember::GetAddress(object)) + index;
  }
};
