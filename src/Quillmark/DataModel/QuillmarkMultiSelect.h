// CQuillmarkMultiSelect: what the property window shows while two or more
// objects are selected. It offers the rows of the reference object (the
// last one selected) that can be shared, shows a row only where every
// selected object knows and shows it, shows a value only where all agree,
// and writes a value into every selected object.
//
// It is an object of the object layer in no database and of no registered
// class, with no members. Every walk goes backward over the application's
// selection, from the last object to the first, holding each object while
// it is asked.
#pragma once

#include "ooObj.h"

#include "MString.h"

#include <cstdint>
#include <functional>
#include <vector>

class CGroupPropertyEntry;

class CQuillmarkMultiSelect : public ooObj {
 public:
  CQuillmarkMultiSelect() = default;
  ~CQuillmarkMultiSelect() override = default;

  MString GetObjectName() override;  // "Selected Objects"
  // True only when every selected object reads the value and all give the
  // same text; the buffer then holds that value.
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  // Every selected object is asked, refusals or not; true when all took it.
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  // True when every selected object allows it (stops at the first that
  // does not).
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  // True when objects of every class in the selection know the row and
  // show it; an object of the class last asked is not asked for the name
  // again.
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  // The shared rows, built from the reference object on first use.
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  // The reference object's choices.
  void AddEnum(CPropertyEntry* entry) override;

  // Forgets the rows; the next AddPropertyEntry builds those of the
  // selection then.
  void ResetRows();

 private:
  struct Row {
    uint32_t parentId;  // 'self' for a row directly under the object
    uint32_t id;
    uint32_t kind;
    MString name;
  };

  // Calls visit for each selected object, last first, while it answers
  // true.
  static void ForEachSelected(const std::function<bool(ooObj*)>& visit);
  static ooObj* GetReference();
  void BuildRows();
  void TakeRows(CGroupPropertyEntry* group);

  std::vector<Row> mRows;
  bool mBuilt = false;
};
