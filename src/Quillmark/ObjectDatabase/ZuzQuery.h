// CZuzQuery (0x88000009, "CZuzQuery"): a stored selection. Its select
// record names a class (with its subclasses when deep) and optionally a
// key; the selected objects are kept in up to four result sets, each a set
// value ordered by its own member-tag list and index class. Filling goes in
// steps: each Fill takes at most `limit` objects from an index iterator
// over the select record and hands the iterator back, so that the next call
// goes on where this one stopped (null once the objects ran out; a negative
// limit never runs out).
//
// Record (after the root members): "Count" (Short, 0x4E4E636E), "Deeply"
// (Boolean, 0x50C06470, the select's flag), "Target Location" (object
// reference 0x20C07467, from format 0x501), "Results List" (0xD0C0716C, the
// result sets in use, each a set value "Query List"), "Query Select" (the
// whole select record, 0xECC00000, from format 0x600); files before 0x600
// keep only the select's key ("Selection Key", 0x10C0716B, up to 0x501).
//
// Queries select in their own database only: a target database or location
// other than the query's own is refused before anything changes ('xdbs'),
// and a stored target (read from an old file) names no database, so such a
// query selects nothing.
#pragma once

#include "ZuzIDSwizzler.h"
#include "ZuzPersist.h"
#include "ZuzSelect.h"
#include "ZuzSetValue.h"

#include <cstdint>

class CZuzIteratorBase;

class CZuzQuery : public CZuzPersistATL {
 public:
  static constexpr uint32_t kClassID = 0x88000009;
  static constexpr int32_t kMaxResults = 4;

  // All objects, deep, without result sets; then Init.
  explicit CZuzQuery(const CZuzSelect* select = nullptr, int32_t flag = 1);
  CZuzQuery(uint32_t classID, bool deeply, CZuzKeyBase* key, const CZuzTagList* tags, int32_t flag);

  uint32_t GetClassID() const override { return kClassID; }

  // ---- the persistent object: the result sets follow the query --------------------------
  bool Store(CZuzStream& stream, bool force, bool move, bool deep) override;
  void AddToDatabase(CZuzDatabaseBase& database) override;
  void RemoveFromDatabase(CZuzDatabaseBase& database) override;
  bool Revert(CZuzDatabaseBase* database) override;

  // ---- setting up ----------------------------------------------------------------------------------
  // Copies the select (its member tags serve only the result sets'
  // orders); each result set gets the query as owner, the select's class
  // as element class and owns its elements when bit 0 of `flag` is set.
  void Init(const CZuzSelect* select, int32_t flag);
  void SetClass(uint32_t classID);
  void AddResultSet(uint32_t tag, uint32_t indexClass);
  void AddResultSetByIndexClass(const CZuzTagList& order, uint32_t indexClass);
  // The index class from the order's first tag: its type's index class,
  // the object-ID list (0x815A008B) for the null tag or a tag without a
  // type.
  void AddResultSetForTag(const CZuzTagList& order, CZuzDatabaseBase* database);
  int32_t FindResultSet(uint32_t indexClass, const CZuzTagList& order) const;
  // The null tag matches any first tag.
  int32_t FindResultSetByTag(uint32_t indexClass, uint32_t tag) const;
  bool RemoveResultSet(uint32_t indexClass, const CZuzTagList& order);
  bool RemoveResultSetByTag(uint32_t indexClass, uint32_t tag);
  // The function runs over the elements of the first result set that
  // matches (as FindResultSet, FindResultSetByTag) and may leave a found
  // object in `out`, which is emptied first; its last answer, 0 when no
  // result set matches.
  using ResultProc = int32_t (*)(TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* node, int32_t index,
                                 int32_t context, intptr_t argument);
  int32_t EachInResult(TZuzSwizzler<CZuzPersistBase>& out, uint32_t indexClass, const CZuzTagList& order,
                       ResultProc function, intptr_t argument);
  int32_t EachInResultByTag(TZuzSwizzler<CZuzPersistBase>& out, uint32_t indexClass, uint32_t tag,
                            ResultProc function, intptr_t argument);
  // Empties every result set in use; the count stays.
  void ClearResults();

  // ---- selecting ------------------------------------------------------------------------------------------
  void Fill(CZuzDatabaseBase* database, TZuzSwizzler<CZuzIteratorBase>& iterator, int32_t limit);
  // An iterator over the result set whose index can search for the key
  // (the first without one); null without result sets.
  void NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzKeyBase* key, bool forward, int32_t context);
  void NewResultIterator(TZuzSwizzler<CZuzIteratorBase>& out, int32_t position, CZuzKeyBase* key,
                         bool forward, int32_t context);
  // Empties the result sets; a stored query whose key changes is taken
  // out of its database and added again.
  void SetKey(CZuzKeyBase* key);

  // ---- where it selects ------------------------------------------------------------------------------------
  void SetTargetDatabase(CZuzDatabaseBase* database);
  void SetTargetLocation(CZuzPersistBase* location);
  // The query's own database, unless a stored target names none.
  CZuzDatabaseBase* GetTargetDatabase();

  int32_t GetResultCount() const { return count; }
  CZuzSetValue& GetResult(int32_t position) { return results[position]; }
  const CZuzSelect& GetSelect() const { return select; }

  int16_t count = 0;
  CZuzSelect select;
  TZuzIDSwizzler<CZuzPersistBase> targetLocation;
  CZuzSetValue results[kMaxResults];
};

void ZuzRegisterQueryClass();
void ZuzUnregisterQueryClass();
