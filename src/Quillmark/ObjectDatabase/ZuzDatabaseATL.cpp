// The database object of a project file.
#include "ZuzDatabaseATL.h"

#include "ZuzClass.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzPersist.h"
#include "ZuzSelect.h"

CZuzDatabaseATL::CZuzDatabaseATL() = default;

CZuzDatabaseATL::~CZuzDatabaseATL() {
  // Closing needs this class's faces, so it happens here and not in the
  // base's destructor. A destructor cannot report an error, and one that
  // runs while an error unwinds (the last holder let go on the way out)
  // would end the process by raising another: whatever the close raises
  // stays here, and the base's destructor closes the file regardless.
  try {
    while (IsOpen() && GetUseCount() > 1) Close(0);
    if (IsOpen())
      Close(0);
    else
      CloseBody();
  } catch (...) {}
}

void CZuzDatabaseBase::CreateDatabaseObject(TZuzSwizzler<CZuzDatabaseBase>& holder, int32_t kind, uint32_t,
                                            uint32_t) {
  if (kind == 1)
    holder = new CZuzDatabaseATL();
  else if (kind != 0)
    holder.Clear();
}

void CZuzDatabaseATL::EnterObject(CZuzPersistBase& object, bool, CZuzPersistBase* context) {
  CZuzClass::AddObject(this, &object, context);
}

void CZuzDatabaseATL::LeaveObject(CZuzPersistBase& object, bool) {
  const TZuzSwizzler<CZuzPersistBase> hold(&object);
  CZuzClass::RemoveObject(this, &object);
}

void CZuzDatabaseATL::EnterIntoIndex(CZuzPersistBase& object, uint32_t tag) {
  CZuzClass::AddObjectByTag(this, &object, tag);
}

void CZuzDatabaseATL::LeaveIndex(CZuzPersistBase& object, uint32_t tag) {
  CZuzClass::RemoveObjectByTag(this, &object, tag);
}

bool CZuzDatabaseATL::FindRelated(CZuzRelatedHolder& result, const SZuzRelationQuery& query) {
  result.Clear();
  TZuzSwizzler<CZuzKeyBase> key;
  CZuzKeyBase::MakeKey(key, query.keyClassID, query.tag, query.value);
  if (!key) return false;
  TZuzSwizzler<CZuzPersistBase> found;
  CZuzSelect select(query.classID, query.deeply, key.Get());
  FindObject(found, select, 0);
  if (found) result.Set(found.Get());
  return true;
}

void CZuzDatabaseATL::SelectRelated(TZuzSwizzler<CZuzIteratorBase>& result, const SZuzRelationQuery& query,
                                    int32_t, int32_t) {
  result.Clear();
  TZuzSwizzler<CZuzKeyBase> key;
  CZuzKeyBase::MakeKey(key, query.keyClassID, query.tag, query.value);
  if (!key) return;
  CZuzSelect select(query.classID, query.deeply, key.Get());
  NewIterator(result, &select, true, 0, true);
}
