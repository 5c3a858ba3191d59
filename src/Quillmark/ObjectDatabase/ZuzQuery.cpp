// Stored queries.
#include "ZuzQuery.h"

#include "ZuzCollection.h"
#include "ZuzDelegateMember.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzKeyMember.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzSet.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTypes.h"

#include <limits>

namespace {

// The member tags identify the query's fields in the table built by ZuzRegisterQueryClass.
// kResultsTag serves twice there, for the list and for the set inside each list entry.
constexpr uint32_t kCountTag = 0x4E4E636E;
constexpr uint32_t kDeeplyTag = 0x50C06470;
constexpr uint32_t kTargetTag = 0x20C07467;
constexpr uint32_t kResultsTag = 0xD0C0716C;
constexpr uint32_t kSelectTag = 0xECC00000;
constexpr uint32_t kSelectionKeyTag = 0x10C0716B;
constexpr uint32_t kLocationClassID = 0xC6000027;
constexpr uint32_t kAnyQueryFormat = std::numeric_limits<uint32_t>::max();

// The index class built for a value type (text types in the engine's
// string mode).
uint32_t IndexClassForType(uint8_t type) {
  // The type goes into bits 16 to 23 of the class ID: type 0x20 gives 0x812000A0. Blob strings are
  // first mapped to the plain string type, so both share one index class.
  if (type == kZuzBlobStringType) type = kZuzStringType;
  return 0x81000000u | uint32_t(type) << 16 | 0xA0;
}

}  // namespace

CZuzQuery::CZuzQuery(const CZuzSelect* select, int32_t flag)
    : results{{this, kZuzPersistClassID, 0u, static_cast<const CZuzTagList*>(nullptr), false, false, true},
              {this, kZuzPersistClassID, 0u, static_cast<const CZuzTagList*>(nullptr), false, false, true},
              {this, kZuzPersistClassID, 0u, static_cast<const CZuzTagList*>(nullptr), false, false, true},
              {this, kZuzPersistClassID, 0u, static_cast<const CZuzTagList*>(nullptr), false, false, true}} {
  Init(select, flag);
}

// Init runs twice on this path. The delegated constructor prepares the four result sets without a
// select, then the second pass copies the made select and gives the sets its class.
CZuzQuery::CZuzQuery(uint32_t classID, bool deeply, CZuzKeyBase* key, const CZuzTagList* tags, int32_t flag)
    : CZuzQuery(nullptr, flag) {
  const CZuzSelect made(classID, deeply, key, tags ? *tags : CZuzTagList());
  Init(&made, flag);
}

// Puts the select and all four result records in their starting state, with no record in use. Only
// bit 0 of flag is read; it decides whether the sets own their elements.
void CZuzQuery::Init(const CZuzSelect* source, int32_t flag) {
  if (source) select = *source;
  const uint32_t elementClass = source ? source->GetClassID() : kZuzPersistClassID;
  for (CZuzSetValue& result : results) {
    result.SetOwner(this);
    result.SetElementClass(elementClass);
    const bool owns = (flag & 1) != 0;
    // The set is initialised again only when its ownership has to change; its index class and its
    // duplicate and unordered settings are handed back unchanged.
    if (owns != result.OwnsElements())
      result.Init(this, elementClass, result.GetIndexClass(), result.AllowsDuplicates(), result.IsUnordered(),
                  owns);
  }
  count = 0;
  // The member tags serve only the result sets' orders.
  if (source && source->GetTagList().GetTag(0) != kZuzNullTag) select.GetTagList().Clear();
  // Bits 0x1000 and 0x0800 are cleared together and then 0x0800 is set, leaving the other flags as
  // they were: 0x1805 becomes 0x0805.
  SetFlags(uint16_t((GetFlags() & ~0x1800) | 0x0800));
}

void CZuzQuery::SetClass(uint32_t classID) {
  select.SetClassID(classID);
  // The unused records get the class as well, so a result set added later already has it.
  for (CZuzSetValue& result : results) result.SetElementClass(classID);
}

// Takes the next unused record. The limit is checked before anything changes, and the new set
// receives no objects here; Fill adds them.
void CZuzQuery::AddResultSet(uint32_t tag, uint32_t indexClass) {
  if (count >= kMaxResults) ZuzThrowError(kZuzErrLimit);
  CZuzSetValue& result = results[count];
  result.SetOrderTag(tag);
  result.SetIndexClass(indexClass);
  ++count;
  SetDirty(kZuzChanged, nullptr);
}

void CZuzQuery::AddResultSetByIndexClass(const CZuzTagList& order, uint32_t indexClass) {
  if (count >= kMaxResults) ZuzThrowError(kZuzErrLimit);
  CZuzSetValue& result = results[count];
  result.SetOrder(order);
  result.SetIndexClass(indexClass);
  ++count;
  SetDirty(kZuzChanged, nullptr);
}

// Picks the index class from the type of the first order tag. A null tag, the ID tag or a tag
// whose type is unknown keeps the default index class. Without a database argument the query's own
// database is used to look up the type.
void CZuzQuery::AddResultSetForTag(const CZuzTagList& order, CZuzDatabaseBase* database) {
  if (!database) database = GetDatabase();
  const uint32_t tag = order.GetTag(0);
  uint32_t indexClass = CZuzSetValue::kDefaultIndexClass;
  if (tag != kZuzNullTag && tag != kZuzIDTag) {
    // A tag with bit 0x00800000 carries its type in the top byte: 0x20C07467 gives type 0x20
    // without a look-up. 0x4E4E636E lacks the bit, so the select's class is asked for the member's
    // type.
    uint8_t type =
        (tag & 0x00800000) ? uint8_t(tag >> 24) : ZuzGetMemberType(database, select.GetClassID(), tag);
    if (type != 0) indexClass = IndexClassForType(type);
  }
  AddResultSetByIndexClass(order.GetCount() ? order : CZuzTagList(), indexClass);
}

int32_t CZuzQuery::FindResultSet(uint32_t indexClass, const CZuzTagList& order) const {
  for (int32_t i = 0; i < count; ++i)
    if (results[i].GetIndexClass() == indexClass && results[i].GetOrder().Equals(order)) return i;
  return -1;
}

// Looser than FindResultSet: only the first tag of the order is compared, and the null tag accepts
// any order. The first matching position wins.
int32_t CZuzQuery::FindResultSetByTag(uint32_t indexClass, uint32_t tag) const {
  for (int32_t i = 0; i < count; ++i)
    if (results[i].GetIndexClass() == indexClass &&
        (tag == kZuzNullTag || results[i].GetOrder().GetTag(0) == tag))
      return i;
  return -1;
}

namespace {

// Carries the caller's three values through the single word that Each passes to its callback.
struct SResultVisit {
  TZuzSwizzler<CZuzPersistBase>* out;
  CZuzQuery::ResultProc function;
  intptr_t argument;
};

int32_t EachInSet(CZuzSetValue& set, TZuzSwizzler<CZuzPersistBase>& out, CZuzQuery::ResultProc function,
                  intptr_t argument) {
  SResultVisit visit{&out, function, argument};
  // The lambda captures nothing, so it can be passed as a plain function. It reaches visit through
  // the word, and that pointer is good only while this call is running.
  return set.Each(
      nullptr,
      [](CZuzPersistBase*, CZuzCollection* node, int32_t index, int32_t context, intptr_t word) {
        auto* each = reinterpret_cast<SResultVisit*>(word);
        return each->function(*each->out, node, index, context, each->argument);
      },
      reinterpret_cast<intptr_t>(&visit));
}

}  // namespace

int32_t CZuzQuery::EachInResult(TZuzSwizzler<CZuzPersistBase>& out, uint32_t indexClass,
                                const CZuzTagList& order, ResultProc function, intptr_t argument) {
  out.Clear();
  const int32_t position = FindResultSet(indexClass, order);
  // An absent result set and a null function both give 0, with out already emptied.
  return position < 0 || !function ? 0 : EachInSet(results[position], out, function, argument);
}

int32_t CZuzQuery::EachInResultByTag(TZuzSwizzler<CZuzPersistBase>& out, uint32_t indexClass, uint32_t tag,
                                     ResultProc function, intptr_t argument) {
  out.Clear();
  const int32_t position = FindResultSetByTag(indexClass, tag);
  return position < 0 || !function ? 0 : EachInSet(results[position], out, function, argument);
}

bool CZuzQuery::RemoveResultSet(uint32_t indexClass, const CZuzTagList& order) {
  const int32_t position = FindResultSet(indexClass, order);
  if (position < 0) return false;
  // The set is emptied before the shift, because its root is about to be replaced by that of the
  // next record.
  results[position].RemoveAll(nullptr, true, false);
  // The later records move down one place, with their trees.
  for (int32_t i = position; i + 1 < count; ++i) {
    CZuzSetValue& to = results[i];
    CZuzSetValue& from = results[i + 1];
    // The root is moved rather than copied, so a tree isn't left with two records, and the source
    // count is zeroed to match. Removing position 1 of 4 moves 2 to 1 and 3 to 2; record 3 then
    // falls outside count.
    to.GetRootRef().MoveFrom(this, from.GetRootRef());
    to.SetOrder(from.GetOrder());
    to.SetIndexClass(from.GetIndexClass());
    to.SetCount(from.GetCount());
    from.SetCount(0);
  }
  --count;
  SetDirty(kZuzChanged, nullptr);
  return true;
}

bool CZuzQuery::RemoveResultSetByTag(uint32_t indexClass, uint32_t tag) {
  const int32_t position = FindResultSetByTag(indexClass, tag);
  // The order is copied, so the argument doesn't depend on a record that the shift overwrites. The
  // second search finds the same position, since an earlier record with that full order would have
  // matched the tag too.
  return position >= 0 && RemoveResultSet(indexClass, CZuzTagList(results[position].GetOrder()));
}

void CZuzQuery::ClearResults() {
  // Only the contents go. The count, orders and index classes stay, so Fill can fill the same sets
  // again.
  for (int32_t i = count - 1; i >= 0; --i) results[i].RemoveAll(nullptr, true, false);
}

// ---- selecting ----------------------------------------------------------------------------------------------------

void CZuzQuery::Fill(CZuzDatabaseBase* database, TZuzSwizzler<CZuzIteratorBase>& iterator, int32_t limit) {
  // An empty iterator starts a new run and drops the old results; a live one continues an earlier
  // run and adds to them. With five objects and a limit of 2, three calls add 2, 2 and 1, and the
  // last leaves the iterator empty.
  if (!iterator) ClearResults();
  if (count == 0) return;
  // With no target location set, GetTargetDatabase answers the query's own database, so the
  // caller's database counts only for a query that has none.
  if (CZuzDatabaseBase* target = GetTargetDatabase(); target && !targetLocation.IsSet()) database = target;
  if (targetLocation.IsSet())
    // A stored target names no database here: nothing is selected.
    database = nullptr;
  if (!database) {
    iterator.Clear();
    return;
  }
  if (!iterator) database->NewIterator(iterator, &select, true, -1, true);
  TZuzSwizzler<CZuzPersistBase> object;
  iterator->GetCurrent(object);
  // The limit is tested against 0 alone, so a negative one such as -1 doesn't stop the run. The
  // iterator moves on before the count drops and therefore rests on the first object not yet
  // added, where the next call resumes.
  while (object && limit != 0) {
    for (int32_t i = 0; i < count; ++i) results[i].Add(object.Get());
    iterator->Next(object);
    --limit;
  }
  if (!object) iterator.Clear();
}

// Chooses the result set whose index can use the key. The first set with a rating other than 0 is
// taken, not the highest: ratings 0, 1 and 5 choose position 1. Without a key, or when no index
// rates it, set 0 is walked.
void CZuzQuery::NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzKeyBase* key, bool forward,
                            int32_t context) {
  out.Clear();
  if (count == 0) return;
  int32_t chosen = 0;
  if (key) {
    for (int32_t i = 0; i < count; ++i) {
      // The variable isn't read again, but it lives to the end of the pass and so spans the hook
      // call below.
      const CZuzTagFocus tags(results[i].GetOrder());
      const uint32_t leafClass = CZuzCollection::GetBaseClassID(results[i].GetIndexClass());
      CZuzDatabaseBase* database = GetDatabase();
      CZuzMetaClassBase* meta =
          database ? database->FindMetaClass(leafClass) : CZuzMetaClassBase::FindByID(leafClass);
      // Starts at 0 on each pass, so a hook that leaves it alone counts as unable to use the key.
      int32_t rating = 0;
      CZuzMetaClassBase::CallCreateHook(meta, &rating, kZuzReasonKeyParts, key, nullptr, nullptr);
      if (rating != 0) {
        chosen = i;
        break;
      }
    }
  }
  NewResultIterator(out, chosen, key, forward, context);
}

void CZuzQuery::NewResultIterator(TZuzSwizzler<CZuzIteratorBase>& out, int32_t position, CZuzKeyBase* key,
                                  bool forward, int32_t context) {
  out.Clear();
  // A position outside the sets in use leaves out empty instead of reaching an unused record.
  if (position < 0 || position >= count) return;
  results[position].NewIterator(out, key, forward, context);
}

void CZuzQuery::SetKey(CZuzKeyBase* key) {
  // The results were selected with the old key, so they are dropped on both paths below.
  ClearResults();
  const TZuzSwizzler<CZuzKeyBase> hold(key);
  CZuzDatabaseBase* database = GetDatabase();
  // Keys are compared by pointer. An equal key in another object still takes the longer path for a
  // stored query.
  if (!IsStored() || !database || select.GetKey() == key) {
    select.SetKey(key);
    return;
  }
  // Indexes over queries see the new key.
  const TZuzSwizzler<CZuzPersistBase> self(this);
  // The query leaves the database while it still has the old key, so that indexes can find its
  // entry; changing the key first would have them search under the new one. The self reference
  // keeps the query alive between removal and adding.
  database->RemoveObject(*this, true);
  select.SetKey(key);
  database->AddObject(*this, true, nullptr);
}

// ---- where it selects ------------------------------------------------------------------------------------------------

void CZuzQuery::SetTargetDatabase(CZuzDatabaseBase* database) {
  // Null and the query's own database mean the same: both empty the target location, which
  // GetTargetDatabase then answers with the query's database.
  if (database && database != GetDatabase()) ZuzThrowError(kZuzErrOtherDatabase);
  targetLocation.Empty();
}

void CZuzQuery::SetTargetLocation(CZuzPersistBase* location) {
  if (location && location->GetDatabase() != GetDatabase()) ZuzThrowError(kZuzErrOtherDatabase);
  targetLocation.Empty();
}

CZuzDatabaseBase* CZuzQuery::GetTargetDatabase() {
  if (targetLocation.IsSet()) {
    CZuzDatabaseBase* database = GetDatabase();
    return database ? database->ResolveLocation(targetLocation) : nullptr;
  }
  return GetDatabase();
}

// ---- following the persistent object ---------------------------------------------------------------------------------

bool CZuzQuery::Store(CZuzStream& stream, bool force, bool move, bool deep) {
  bool stored = false;
  // The |= form stores every set in use even after one has reported true; a short-circuiting ||
  // would skip the rest. The query's own part follows the sets.
  for (int32_t i = 0; i < count; ++i) stored |= results[i].Store(stream, force, move, deep);
  stored |= CZuzPersistATL::Store(stream, force, move, deep);
  return stored;
}

void CZuzQuery::AddToDatabase(CZuzDatabaseBase& database) {
  CZuzPersistATL::AddToDatabase(database);
  for (int32_t i = 0; i < count; ++i) results[i].AddToDatabase(database);
}

void CZuzQuery::RemoveFromDatabase(CZuzDatabaseBase& database) {
  // Undoes AddToDatabase in the opposite order: the result sets leave first, then the query
  // itself.
  for (int32_t i = 0; i < count; ++i) results[i].RemoveFromDatabase(database);
  CZuzPersistATL::RemoveFromDatabase(database);
}

bool CZuzQuery::Revert(CZuzDatabaseBase* database) {
  targetLocation.Unswizzle();
  for (int32_t i = 0; i < count; ++i)
    if (!results[i].Unload()) return false;
  return CZuzPersistATL::Revert(database);
}

// ---- registration ----------------------------------------------------------------------------------------------------

namespace {

CZuzRecordMember* gQueryTable = nullptr;
CZuzMetaClassHolder gQueryMeta;

CZuzMember* InFormats(CZuzMember* member, uint32_t low, uint32_t high) {
  // The first pair spans all values of a uint32_t, so only low and high restrict the member.
  return new CZuzFormatMember(member, 0, kAnyQueryFormat, low, high);
}

}  // namespace

void ZuzRegisterQueryClass() {
  // Makes a repeated call harmless: a second table would otherwise be built for the same class.
  if (CZuzMetaClassBase::IsRegistered(CZuzQuery::kClassID)) return;
  gQueryMeta.Set(new CZuzMetaClassATL(
      CZuzQuery::kClassID, kZuzPersistClassID, "CZuzQuery", &gQueryTable,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CZuzQuery(nullptr, 1)); }, nullptr, nullptr,
      false));
  const int32_t selectOffset = ZUZ_FIELD_OFFSET(CZuzQuery, select);
  CZuzMember* countMember =
      CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(CZuzQuery, count), kCountTag, "Count");
  // Deeply is a field inside the select, so its offset is the select's offset in the query plus
  // the field's offset in the select. The old selection key below is addressed in the same way.
  CZuzMember* deeply =
      CZuzMember::Create(0x50C0, selectOffset + CZuzSelect::GetDeeplyOffset(), kDeeplyTag, "Deeply");
  CZuzMember* target = InFormats(new CZuzIDSwizzlerMember(ZUZ_FIELD_OFFSET(CZuzQuery, targetLocation),
                                                          kTargetTag, "Target Location", kLocationClassID),
                                 0x501, kAnyQueryFormat);
  // Describes one entry of the results array. Its offset is 0 because it is relative to each
  // CZuzSetValue, not to the query.
  auto* entry = new CZuzRecordMember(new CZuzSetMember(0, kResultsTag, "Query List"));
  auto* list = new TZuzListMember<CZuzSetValue>(ZUZ_FIELD_OFFSET(CZuzQuery, results), kResultsTag,
                                                "Results List", CZuzQuery::kMaxResults, entry);
  // Ties the list to the count member, so the number of entries in use comes from that field and
  // not from the array's fixed size.
  list->SetCountMember(countMember);
  CZuzFormatMember* oldKey = new CZuzFormatMember(
      new CZuzKeyMember(selectOffset + CZuzSelect::GetKeyOffset(), kSelectionKeyTag, "Selection Key"), 0,
      kAnyQueryFormat, 0, 0x501);
  // From format 0x600 the select is handled as a whole. The old key member, limited to formats up
  // to 0x501, is attached to it and not linked into the chain below.
  CZuzMember* selectMember =
      new CZuzFormatMember(new CZuzSelectMember(selectOffset, kSelectTag, "Query Select"), 0, kAnyQueryFormat,
                           0x600, kAnyQueryFormat, oldKey);
  // The chain runs count, deeply, target, list, select, which puts the count ahead of the list
  // that relies on it.
  countMember->SetNext(deeply);
  deeply->SetNext(target);
  target->SetNext(list);
  list->SetNext(selectMember);
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(countMember, nullptr), CZuzQuery::kClassID);
}

void ZuzUnregisterQueryClass() { gQueryMeta.Reset(); }
