// CZuzDatabaseATL: the database object the system instantiates, one per open
// project document (and one more while an older file is upgraded). Its
// objects live in the class catalogue of its file: adding an object enters
// it into every index of its class, removing takes it out again, and
// related objects are found through the catalogue's one-shot search.
#pragma once

#include "ZuzDatabase.h"

class CZuzDatabaseATL : public CZuzDatabaseBase {
 public:
  CZuzDatabaseATL();
  // Closes the file when it is still open (every user at once).
  ~CZuzDatabaseATL() override;

  bool FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) override;
  void SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query, int32_t a,
                     int32_t b) override;

 protected:
  void EnterObject(CZuzPersistBase& object, bool withParts, CZuzPersistBase* context) override;
  void LeaveObject(CZuzPersistBase& object, bool withParts) override;
  void EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) override;
  void LeaveIndex(CZuzPersistBase& object, uint32_t tag) override;
};
