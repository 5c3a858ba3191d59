// A test database whose objects live in the class catalogue, as in a
// database file: adding an object enters it in every index of its class
// (CZuzClass::AddObject), removing takes it out again, and objects are
// found through the catalogue's one-shot search. The file is in memory, as
// for CZuzMemoryDatabase.
//
// Two classes with indexes, laid out as CZuzTestObject: "TestBase" (63,
// parent 0x80000000) keeps its object-ID index, a Long index on "Number"
// and a Boolean index on "Flag"; "TestDerived" (64, parent 63) its own
// object-ID index and, inherited from TestBase, those two (whose trees
// TestBase's record owns).
#pragma once

#include "ZuzTestObjects.h"

#include <cstdint>
#include <vector>

class CZuzClass;
class CZuzCollection;

inline constexpr uint32_t kTestBaseClassID = 63;
inline constexpr uint32_t kTestDerivedClassID = 64;
inline constexpr uint32_t kTestLongIndexClassID = 0x815A00A0;
inline constexpr uint32_t kTestBooleanIndexClassID = 0x815000A0;

class CZuzTestBase : public CZuzTestObject {
 public:
  uint32_t GetClassID() const override { return kTestBaseClassID; }
  static TZuzSwizzler<CZuzTestObject> Make(uint32_t classID, int32_t number);
};

class CZuzTestDerived : public CZuzTestBase {
 public:
  uint32_t GetClassID() const override { return kTestDerivedClassID; }
};

// Registers the engine's and the test classes, and the two indexed ones.
void ZuzRegisterIndexedClasses();

class CZuzCatalogueDatabase : public CZuzMemoryDatabase {
 public:
  explicit CZuzCatalogueDatabase(uint32_t formatVersion = 0x600);

  // The catalogue's one-shot search (CZuzClass::FindFirstMatch), as in a
  // database file.
  void FindObject(TZuzSwizzler<CZuzPersistBase>& holder, const CZuzSelect& select, int32_t option) override;

  // The catalogue node holding the class's record, and its number (null
  // when the class has none).
  CZuzClass* Record(uint32_t classID, int32_t& n);
  // The root of slot k of the class (null when it has none).
  CZuzCollection* SlotRoot(uint32_t classID, int32_t k);
  // The object IDs slot k of the class holds, in index order.
  std::vector<int32_t> SlotIDs(uint32_t classID, int32_t k);

 protected:
  void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) override;
  void LeaveObject(CZuzPersistBase& object, bool withParts) override;
  void EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) override;
  void LeaveIndex(CZuzPersistBase& object, uint32_t tag) override;
};
