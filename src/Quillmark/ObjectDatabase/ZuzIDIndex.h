// Leaves that index objects by object ID.
//
//   CZuzIDIndex          0x815A0097  entries own their objects: the ID, the
//                                    object while it is in memory and the
//                                    mark of its record. Every stored class
//                                    starts with one, ordered by the ID tag;
//                                    the class catalogue keeps it in slot 0.
//   CZuzIDList           0x815A008B  the ID alone; the objects live
//                                    elsewhere (sets, query results).
//   CZuzIDSwizzledIndex  0x815A00A9  the ID and an in-memory pointer that is
//                                    never stored: on file an ID list.
//
// CZuzIDIndex's record is written by hand: the flag word, the version (in
// formats that keep versions), the Short entry count, then per entry the
// ID and, on streams that carry marks, the mark. Files of format 0x600 and
// later hold (ID, mark); older files hold (mark, ID), and each format is
// read and written in its own order. The other two use the generic node
// record with entries of one ID.
//
// Their creation hook answers 'ncsp' for the index tag (the current
// member-tag list's first tag, the ID tag when that is the null tag) and
// 'ngky' with the object's ID key; CZuzIDIndex also makes an entry's ID
// key ('ngek').
#pragma once

#include "ZuzCollection.h"
#include "ZuzIndirectEntry.h"

#include <cstdint>

// A leaf of 32 entries of one record type.
template <typename Entry>
class TZuzIDNode : public CZuzNode {
 public:
  void* GetEntryAddress(int32_t index) override {
    return index >= 0 && index < kMaxEntries ? &m_entries[index] : nullptr;
  }
  Entry& EntryAt(int32_t index) { return m_entries[index]; }
  // The first entry of the ID, or -1.
  int32_t FindEntry(int32_t id) const {
    for (int32_t i = 0; i < m_count; ++i)
      if (m_entries[i].GetID() == id) return i;
    return -1;
  }

  static int32_t EntriesOffset();

  // The entry's own answer (the ID), else the collection's (the entry's
  // object).
  bool GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) override {
    if (index < 0 || index >= m_count) return false;
    return m_entries[index].GetValue(tag, type, out) || CZuzNode::GetEntryValue(index, tag, type, out);
  }

 protected:
  Entry m_entries[kMaxEntries];
};

// A leaf whose entries own their objects: the ID, the object while it is in
// memory and the mark of its record (Entry: EZuzIDIndexEntry or a kind of
// it; Entry::Focus is set while an entry's object is worked on).
template <typename Entry>
class TZuzOwningIDNode : public TZuzIDNode<Entry> {
 public:
  // Loaded objects forget this node as their parent.
  ~TZuzOwningIDNode() override;

  // Round robin from the purge cursor over the entries' objects, then
  // the node itself when every object went and a purge pass runs.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;
  int32_t GetRootRefOf(CZuzParent* child) override;

  // ---- the persistent object ------------------------------------------------------------
  // With `deep` the entries' objects first; nothing while busy.
  bool Store(CZuzStream& stream, bool force, bool move, bool deep) override;
  // True when the entry's object went with the entry's mark (both the
  // entry and the node stored, or neither); the object is dropped in
  // any case.
  bool ReleaseEntry(int32_t index) override;
  void AddToDatabase(CZuzDatabaseBase& database) override;
  void RemoveFromDatabase(CZuzDatabaseBase& database) override;
  bool Revert(CZuzDatabaseBase* database) override;
  uint32_t ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) override;

  // ---- the node interface -----------------------------------------------------------------
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void GetHeldEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  CZuzPersistBase* GetLoadedEntryObject(int32_t index) override;
  bool DropUnusedEntryObject(int32_t index) override;
  // Entry i holds a new copy of the source object (CZuzPersistBase*).
  void SetEntryWithKey(int32_t index, void* entry, void* keyArgument) override;
  // An unstored object entered in a stored node joins the database.
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  // Copies the entry and takes the object over; it names this node as
  // its parent unless it is unstored in a stored node.
  void SetEntry(int32_t index, void* entry) override;

 protected:
  using TZuzIDNode<Entry>::m_entries;
  using TZuzIDNode<Entry>::m_count;
};

class CZuzIDIndex : public TZuzOwningIDNode<EZuzIDIndexEntry> {
 public:
  static constexpr uint32_t kClassID = 0x815A0097;

  uint32_t GetClassID() const override { return kClassID; }
  void ReadObject(CZuzStream& stream) override;
  void WriteObject(CZuzStream& stream) override;
  // Whether the entries' IDs rise from entry to entry (as signed numbers).
  bool HasRisingIDs() const;

  static void Register();
  static void Unregister();

 private:
  // Reads the count entries of a container stream's record in one transfer.
  void ReadEntriesAtOnce(CZuzStream& stream, int32_t count, bool oldOrder);
};

class CZuzIDList : public TZuzIDNode<EZuzEntryIndirect> {
 public:
  static constexpr uint32_t kClassID = 0x815A008B;

  uint32_t GetClassID() const override { return kClassID; }
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  void SetEntry(int32_t index, void* entry) override;
  virtual int32_t GetEntryID(int32_t index) const { return m_entries[index].GetID(); }

  static void Register();
  static void Unregister();
};

class CZuzIDSwizzledIndex : public TZuzIDNode<EZuzEntrySwizzled> {
 public:
  static constexpr uint32_t kClassID = 0x815A00A9;

  uint32_t GetClassID() const override { return kClassID; }
  // Every entry lets go of its object, then the node is offered itself.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;
  // Drops the entry's object; false.
  bool ReleaseEntry(int32_t index) override;
  void GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) override;
  CZuzPersistBase* GetLoadedEntryObject(int32_t index) override;
  void InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) override;
  // Copies the ID and takes the source's object over.
  void SetEntry(int32_t index, void* entry) override;
  virtual int32_t GetEntryID(int32_t index) const { return m_entries[index].GetID(); }

  static void Register();
  static void Unregister();
};
