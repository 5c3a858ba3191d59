// A small class tree for the tests of class searches, walks, iterators and
// index evolution:
//
//   TreeA (80) ── TreeB (81) ── TreeC (82)
//              └─ TreeD (83)
//
// laid out as CZuzTestObject. TreeA defines an index on "Number" (a Long
// index) that every class of the tree inherits: its tree lives in TreeA's
// record and holds the objects of all four classes.
#pragma once

#include "ZuzClass.h"
#include "ZuzMetaClass.h"
#include "ZuzTestCatalogue.h"

#include <cstdint>

inline constexpr uint32_t kTreeA = 80;
inline constexpr uint32_t kTreeB = 81;
inline constexpr uint32_t kTreeC = 82;
inline constexpr uint32_t kTreeD = 83;

class CZuzTreeObject : public CZuzTestObject {
 public:
  explicit CZuzTreeObject(uint32_t classID) : m_classID(classID) {}
  uint32_t GetClassID() const override { return m_classID; }

 private:
  uint32_t m_classID;
};

template <uint32_t ID>
void ZuzMakeTreeObject(CZuzSwizzlerBase& result) {
  result.AssignObject(new CZuzTreeObject(ID));
}

// Registers the engine's, the test and the tree classes (again after an
// environment freed the tables).
inline void ZuzRegisterTreeClasses() {
  ZuzRegisterIndexedClasses();
  if (CZuzMetaClassBase::IsRegistered(kTreeA)) return;
  static CZuzRecordMember* tables[4] = {};
  static CZuzMetaClassHolder holders[4];
  struct SClass {
    uint32_t id;
    uint32_t parent;
    const char* name;
    ZuzFactoryProc factory;
  };
  const SClass classes[4] = {{kTreeA, kZuzPersistClassID, "TreeA", ZuzMakeTreeObject<kTreeA>},
                             {kTreeB, kTreeA, "TreeB", ZuzMakeTreeObject<kTreeB>},
                             {kTreeC, kTreeB, "TreeC", ZuzMakeTreeObject<kTreeC>},
                             {kTreeD, kTreeA, "TreeD", ZuzMakeTreeObject<kTreeD>}};
  CZuzTagList number;
  number.AddTag(kTestNumberTag);
  for (int32_t i = 0; i < 4; ++i) {
    holders[i].Set(new CZuzMetaClassATL(classes[i].id, classes[i].parent, classes[i].name, &tables[i],
                                        classes[i].factory, nullptr, nullptr, false));
    ZuzBuildTestTable(classes[i].id);
    holders[i].Get()->AddIndex(new CZuzOrder(kTestLongIndexClassID, kTreeA, number));
  }
}

// A new object of a tree class with the number, added to the database.
inline TZuzSwizzler<CZuzTestObject> ZuzAddTreeObject(CZuzDatabaseBase* database, uint32_t classID,
                                                     int32_t number, int32_t flag = 0) {
  TZuzSwizzler<CZuzTestObject> object = CZuzTestBase::Make(classID, number);
  object->flag = flag;
  database->AddObject(*object, false, nullptr);
  return object;
}
