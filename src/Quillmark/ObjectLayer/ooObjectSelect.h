// ooObjectSelect (600): the application-wide selection of data-model
// objects, a flat list in selection order that holds objects of one kind
// (GetKind) at a time. Joining objects hear OnSelect (10) and the
// selection broadcasts 5801 with the object; leaving ones hear OnDeselect
// (11). It belongs to no database but remembers the one of its objects, to
// load entries held by ID. StSelectCache lets a view rebuild the selection
// without deselecting and reselecting the objects that stay.
#pragma once

#include "ooList.h"

#include <cstdint>

class CZuzDatabaseBase;

inline constexpr int32_t kooObjectSelectClassId = 600;
// The scenario root, never added by ExtendSelection.
inline constexpr int32_t kOScenarioRootClassId = 271;
// Broadcast by the selection after an object joined (the object as parameter).
inline constexpr int32_t kooMessageSelectionAdded = 5801;

class ooObjectSelect : public ooFlatList {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The application-wide selection: made by the object layer's start-up
  // (with one reference that holders never give back) and ended by its
  // shut-down; null outside.
  static ooObjectSelect* Get();
  static void Start();
  static void End();

  virtual bool IsLastSelectedOfEitherClass(int32_t classA, int32_t classB);
  virtual bool IsLastSelectedOfClass(int32_t classId);
  // The entry's object, loaded by ID from the selection's database.
  ooObj* GetObjectAt(int32_t index) override;

  using ooFlatList::Add;
  // Makes the object the selected one unless it is selected already.
  void Select(ooObj* object);
  // Empties a selection of another kind first; the scenario root is not
  // added.
  void ExtendSelection(ooObj* object);
  // Appends an object not yet selected, tells it and broadcasts 5801.
  void Add(ooObj* object);
  void Deselect(ooObj* object);
  // From the last selected object to the first.
  void DeselectAll();
  bool IsSelected(ooObj* object);
  ooObj* FindFirstOfClass(int32_t classId);
  // Removes every selected object from its owner (objects that refuse
  // stay, deselected), committing the database before and after.
  void RemoveSelected();
  CZuzDatabaseBase* GetSelectionDatabase() const { return mDatabase; }

  static ooClassRegistration sClass;

 private:
  CZuzDatabaseBase* mDatabase = nullptr;
};

// A scope that rebuilds the selection: the objects chosen again stay
// selected without notifications, the others leave, the new ones join.
class StSelectCache {
 public:
  StSelectCache();
  StSelectCache(const StSelectCache&) = delete;
  StSelectCache& operator=(const StSelectCache&) = delete;
  // Deselects what was kept and not chosen (last first), then extends the
  // selection by the new objects (last first).
  ~StSelectCache();

  // Every selected object, from the last to the first, as kept.
  void LoadSelection();
  void Choose(ooObj* object);

 private:
  TZuzSwizzler<ooFlatList> mKept;
  TZuzSwizzler<ooFlatList> mNew;
};
