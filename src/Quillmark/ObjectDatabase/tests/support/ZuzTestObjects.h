// Persistent classes and a database for the engine's tests.
//
// CZuzTestObject (class 60, parent 0x80000000, "TestObject") has a Long
// member "Number", an object reference "Link" to class 60, a counted
// pointer "Next" and a Boolean "Flag"; a second class CZuzTestChild (61,
// parent 60) adds nothing. Destroying a test object records the thread and
// the release depth it was destroyed at.
//
// CZuzMemoryDatabase keeps its file in memory (CZuzTestDatabase): file space
// at the end of the file, freed extents reused by FindSpaceBefore, and one
// index of every object by ID, which holds the loaded objects. Objects that
// are not loaded are read from their marks when found. Hooks let a test run
// work while an object is being entered or make entering fail.
#pragma once

#include "ZuzDatabase.h"
#include "ZuzIDSwizzler.h"
#include "ZuzPersist.h"
#include "ZuzSwizzler.h"
#include "ZuzTestDatabase.h"

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

inline constexpr uint32_t kTestClassID = 60;
inline constexpr uint32_t kTestChildClassID = 61;
inline constexpr uint32_t kTestNumberTag = 0x5AC06E6F;  // 'no'
inline constexpr uint32_t kTestLinkTag = 0x20C06C6B;    // 'lk'
inline constexpr uint32_t kTestNextTag = 0x10C06E78;    // 'nx'
inline constexpr uint32_t kTestFlagTag = 0x50C0666C;    // 'fl'

class CZuzTestObject : public CZuzPersistATL {
 public:
  CZuzTestObject() = default;
  ~CZuzTestObject() override;

  uint32_t GetClassID() const override { return kTestClassID; }

  int32_t number = 0;
  TZuzIDSwizzler<CZuzTestObject> link;
  TZuzSwizzler<CZuzTestObject> next;
  int32_t flag = 0;
  // What the destructor reports to.
  std::function<void()> onDestroy;

  // A new object made by the class's factory.
  static TZuzSwizzler<CZuzTestObject> Make(int32_t number = 0);
};

class CZuzTestChild : public CZuzTestObject {
 public:
  uint32_t GetClassID() const override { return kTestChildClassID; }
};

// Registers the engine's classes and the two test classes (again after an
// environment freed the tables).
void ZuzRegisterTestClasses();
// The member table of a test class: the four members of CZuzTestObject.
CZuzRecordMember* ZuzBuildTestTable(uint32_t classID);

struct SZuzDestruction {
  std::thread::id thread;
  int32_t depth;
  int32_t number;
};
// Every test object destroyed since the last call, in order.
std::vector<SZuzDestruction> ZuzTakeDestructions();

class CZuzMemoryDatabase : public CZuzDatabaseBase {
 public:
  explicit CZuzMemoryDatabase(uint32_t formatVersion = 0x600);
  ~CZuzMemoryDatabase() override;

  CZuzFormat* GetWriteFormat() override { return m_file.Format(); }
  CZuzFormat* GetReadFormat() override { return m_readFormat ? m_readFormat : m_file.Format(); }
  CZuzStream* GetFileStream() override { return &m_file.Stream(); }
  uint32_t ReserveSpace(uint32_t size) override;
  void FreeSpace(uint32_t mark, uint32_t size) override;
  uint32_t FindSpaceBefore(uint32_t size, uint32_t mark) override;
  void FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t option) override;
  bool FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) override;
  void SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query, int32_t a,
                     int32_t b) override;

  CZuzTestDatabase& File() { return m_file; }
  // The commit pass of the current transaction over the file; the
  // database's own commit stays callable beside it.
  using CZuzDatabaseBase::Commit;
  bool Commit();
  // A new test object, added and committed (so it is clean).
  TZuzSwizzler<CZuzTestObject> AddCommitted(int32_t number);
  // The format files are said to have been opened in.
  void SetReadFormat(CZuzFormat* format) { m_readFormat = format; }
  // Lets the index forget the loaded object (it is read again when found).
  void Unload(int32_t id);
  bool IsIndexed(int32_t id) const { return m_index.count(id) != 0; }
  CZuzPersistBase* Loaded(int32_t id) const;
  int32_t GetFreeBytes() const;

  // Runs inside the entering of an object, before it gets its place, and
  // may raise.
  std::function<void(CZuzPersistBase&)> onEnter;
  std::function<void(CZuzPersistBase&)> onLeave;
  // Index updates by tag, as "+tag" and "-tag".
  std::vector<std::string> indexLog;

 protected:
  void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) override;
  void LeaveObject(CZuzPersistBase& object, bool withParts) override;
  void EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) override;
  void LeaveIndex(CZuzPersistBase& object, uint32_t tag) override;

 private:
  struct SEntry {
    uint32_t classID;
    uint32_t mark;
    TZuzSwizzler<CZuzPersistBase> object;
  };
  struct SExtent {
    uint32_t mark;
    uint32_t size;
  };

  CZuzTestDatabase m_file;
  CZuzFormat* m_readFormat = nullptr;
  std::map<int32_t, SEntry> m_index;
  std::vector<SExtent> m_free;
};
