// OElement: an object of the data model with a name the user sees and edits
// (titles, program chains, tracks, assets, palettes). The name is kept unique
// within the element's database: the engine's string key on the indexed
// "Name" member decides equality, so names differing only in the case of
// ASCII letters count as the same while the string mode is 2.
#pragma once

#include "ooObj.h"
#include "ooReferenceLink.h"

#include <string_view>

class OElement : public ooObj {
 public:
  // Named "element".
  OElement();
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The name this element should take so that no other element of its
  // database bears it: blanks trimmed from both ends, cut to 25 units, then
  // "%s_%d" with 1, 2, ... while taken. An empty or blank name answers the
  // current one. Runs under the global lock.
  virtual MString MakeUniqueName(std::u16string_view name);
  // Called after the name changed when SetName is asked to; does nothing.
  virtual void NameChanged(const char16_t* oldName);

  // Sets the name (made unique first when asked); false when it stays the
  // same. A stored element's name goes through the engine so that the name
  // index follows.
  bool SetName(std::u16string_view name, bool makeUnique, bool callNameChanged);
  // Copies the name into a buffer of 256 units and answers it.
  char16_t* GetName(char16_t* buffer) const;
  // The name a new element of the database should take: the name itself
  // when free, else the first free "%s_%d"; not trimmed or cut.
  static MString MakeUniqueNameInDatabase(std::u16string_view name, CZuzDatabaseBase* database);

  // Makes the name unique in the database before the element enters it.
  void AddToDatabase(CZuzDatabaseBase& database) override;

  MString GetObjectText() override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  // MakeUniqueName against the given database (the one the element is in,
  // or the one it enters); a class whose names need not be unique answers
  // the name.
  virtual MString UniqueNameIn(std::u16string_view name, CZuzDatabaseBase* database);

  char16_t mName[256] = {};
};
