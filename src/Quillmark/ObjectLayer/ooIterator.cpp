// The object layer's iterators (ooIterator.h).
#include "ooIterator.h"

#include "ooKey.h"
#include "ooList.h"
#include "ooObj.h"
#include "ooObjectCache.h"

#include "ByteFields.h"
#include "ScopeLocks.h"

#include <cstring>
#include <string_view>

// ---- ooIterator ---------------------------------------------------------------

ooIterator::ooIterator(CZuzIteratorBase* databaseIterator) : mIterator(databaseIterator) {}

ooIterator::~ooIterator() {
  StGlobalLock lock;
  mIterator.Clear();
}

CPropertyObject* ooIterator::CurrentObject() { return SafeCurrent(this); }
CPropertyObject* ooIterator::NextObject() { return SafeNext(this); }
CPropertyObject* ooIterator::PreviousObject() { return SafePrevious(this); }

CPropertyObject* ooIterator::HoldAsProperty(CZuzPersistBase* object) {
  return ooObjectHolder::Hold(dynamic_cast<ooObj*>(object));
}

CPropertyObject* ooIterator::Current() {
  if (!mIterator) return nullptr;
  TZuzSwizzler<CZuzPersistBase> found;
  mIterator->GetCurrent(found);
  return HoldAsProperty(found.Get());
}

CPropertyObject* ooIterator::Next() {
  if (!mIterator) return nullptr;
  TZuzSwizzler<CZuzPersistBase> found;
  mIterator->Next(found);
  return HoldAsProperty(found.Get());
}

CPropertyObject* ooIterator::Previous() {
  if (!mIterator) return nullptr;
  TZuzSwizzler<CZuzPersistBase> found;
  mIterator->Previous(found);
  return HoldAsProperty(found.Get());
}

namespace {
ooObj* HoldStep(CPropertyObject* reached) { return ooObjectHolder::Hold(dynamic_cast<ooObj*>(reached)); }
}  // namespace

ooObj* ooIterator::SafeCurrent(ooIterator* iterator) {
  if (!iterator) return nullptr;
  StGlobalLock lock;
  return HoldStep(iterator->Current());
}

ooObj* ooIterator::SafeNext(ooIterator* iterator) {
  if (!iterator) return nullptr;
  StGlobalLock lock;
  return HoldStep(iterator->Next());
}

ooObj* ooIterator::SafePrevious(ooIterator* iterator) {
  if (!iterator) return nullptr;
  StGlobalLock lock;
  return HoldStep(iterator->Previous());
}

// ---- ooDirectIterator ------------------------------------------------------------

ooDirectIterator::ooDirectIterator(ooObj* owner) : mOwner(owner) {}

ooDirectIterator::~ooDirectIterator() {
  StGlobalLock lock;
  mOwner.Clear();
}

CPropertyObject* ooDirectIterator::GetAt(int32_t index) {
  auto* owner = dynamic_cast<ooObj*>(mOwner.Get());
  if (!owner) return nullptr;
  return owner->GetViewChild(index, mView);
}

CPropertyObject* ooDirectIterator::SeekTo(int32_t index) {
  CPropertyObject* child = GetAt(index);
  if (child) mIndex = index;
  return child;
}

CPropertyObject* ooDirectIterator::Current() { return SeekTo(mIndex); }
CPropertyObject* ooDirectIterator::Next() { return SeekTo(mIndex + 1); }
CPropertyObject* ooDirectIterator::Previous() { return SeekTo(mIndex - 1); }

// ---- ooListIterator ---------------------------------------------------------------

ooListIterator::ooListIterator(ooList* list, ooKey* key, bool forward)
    : mList(list), mKey(key), mForward(forward) {
  if (!forward && list) mIndex = list->GetCount() - 1;
}

ooListIterator::~ooListIterator() {
  StGlobalLock lock;
  mCurrent.Clear();
}

CPropertyObject* ooListIterator::Current() { return SeekFrom(mIndex); }
CPropertyObject* ooListIterator::Next() { return SeekFrom(mIndex + (mForward ? 1 : -1)); }

// Previous walks against the iterator's direction until an element passes,
// so that a filtered backward step never answers the current element again.
CPropertyObject* ooListIterator::Previous() {
  const int32_t step = mForward ? -1 : 1;
  return Seek(mIndex + step, step);
}

CPropertyObject* ooListIterator::SeekFrom(int32_t start) { return Seek(start, mForward ? 1 : -1); }

int32_t ooListIterator::Runs::Skip(int32_t index, int32_t step) const {
  // A jump may land in the next run, which may not pass either.
  for (int32_t jumps = 0; jumps < 3; ++jumps) {
    int32_t run = 0;
    while (run < 3 && !(index >= begin[run] && index < end[run])) ++run;
    if (run == 3 || passes[run]) return index;
    index = step > 0 ? end[run] : begin[run] - 1;
  }
  return index;
}

bool ooListIterator::SortedRuns(Runs& runs) {
  if (!mKey || !mList || mKey->MatchesAll() || mKey->GetTag() != mList->GetListTag()) return false;
  ooListEntry probe;
  switch (mList->GetListClassId()) {
    case kListShortKey: {
      auto* key = dynamic_cast<ooShortKey*>(mKey);
      if (!key) return false;
      SetLB16(probe.bytes + 6, uint16_t(key->GetValue()));
      break;
    }
    case kListLongKey: {
      auto* key = dynamic_cast<ooLongKey*>(mKey);
      if (!key) return false;
      SetLB32(probe.bytes + 8, uint32_t(key->GetValue()));
      break;
    }
    case kListDoubleKey: {
      auto* key = dynamic_cast<ooDoubleKey*>(mKey);
      if (!key) return false;
      const double value = key->GetValue();
      std::memcpy(probe.bytes + 8, &value, sizeof value);
      break;
    }
    default:
      return false;
  }
  int32_t lower = 0, upper = 0;
  if (!mList->StoredKeyRange(probe, lower, upper)) return false;
  const uint32_t relation = mKey->GetRelation();
  runs = {{0, lower, upper},
          {lower, upper, mList->GetCount()},
          {(relation & 1) != 0, (relation & 2) != 0, (relation & 4) != 0}};
  return true;
}

CPropertyObject* ooListIterator::Seek(int32_t start, int32_t step) {
  if (!mList) return nullptr;
  StGlobalLock lock;
  const int32_t count = mList->GetCount();
  // In a list whose stored keys stand in order, the entries the stored
  // keys reject lie in runs, which the walk jumps over.
  Runs runs{};
  const bool jumps = SortedRuns(runs);
  for (int32_t index = start; index >= 0 && index < count; index += step) {
    if (jumps) {
      index = runs.Skip(index, step);
      if (index < 0 || index >= count) break;
    }
    if (CPropertyObject* element = MatchAt(index)) {
      mIndex = index;
      mCurrent = dynamic_cast<ooObj*>(element);
      return element;
    }
  }
  return nullptr;
}

CPropertyObject* ooListIterator::MatchAt(int32_t index) {
  if (!mList || !Matches(index)) return nullptr;
  ooObj* element = mList->GetObjectAt(index);
  if (!element) return nullptr;
  if (mKey && mKey->Compare(element, -1) != kZuzOrderEqual) return nullptr;
  return ooObjectHolder::Hold(element);
}

bool ooListIterator::Matches(int32_t index) {
  if (!mKey || !mList) return true;
  if (mKey->GetTag() != mList->GetListTag()) return true;
  switch (mList->GetListClassId()) {
    case kListShortKey:
      return dynamic_cast<ooShortKey*>(mKey) ? MatchShort(index, mKey) : true;
    case kListLongKey:
      return dynamic_cast<ooLongKey*>(mKey) ? MatchLong(index, mKey) : true;
    case kListDoubleKey:
      return dynamic_cast<ooDoubleKey*>(mKey) ? MatchDouble(index, mKey) : true;
    case kListTextKey:
      return dynamic_cast<ooStringKey*>(mKey) ? MatchText(index, mKey) : true;
    default:
      return true;
  }
}

namespace {

// The raw answers (1 below, 2 equal, 4 above) the element's value may give
// against the key's: the entry passes when one of them is in the set.
template <typename T>
int32_t RawOf(T stored, T key) {
  return stored < key ? 1 : stored == key ? 2 : 4;
}

bool Passes(int32_t possibleRaws, uint32_t relation) { return (uint32_t(possibleRaws) & relation) != 0; }

char16_t Fold(char16_t unit, bool caseSensitive) {
  return !caseSensitive && unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

}  // namespace

bool ooListIterator::MatchShort(int32_t index, ooKey* key) {
  ooListEntry entry;
  if (!mList->GetEntry(entry, index)) return false;
  if (key->MatchesAll()) return true;
  const auto value = int16_t(GetLB16(entry.bytes + 6));
  return Passes(RawOf(value, static_cast<ooShortKey*>(key)->GetValue()), key->GetRelation());
}

bool ooListIterator::MatchLong(int32_t index, ooKey* key) {
  ooListEntry entry;
  if (!mList->GetEntry(entry, index)) return false;
  if (key->MatchesAll()) return true;
  const int32_t value = GetLB32(entry.bytes + 8);
  return Passes(RawOf(value, static_cast<ooLongKey*>(key)->GetValue()), key->GetRelation());
}

bool ooListIterator::MatchDouble(int32_t index, ooKey* key) {
  ooListEntry entry;
  if (!mList->GetEntry(entry, index)) return false;
  if (key->MatchesAll()) return true;
  double value = 0;
  std::memcpy(&value, entry.bytes + 8, sizeof value);
  const double wanted = static_cast<ooDoubleKey*>(key)->GetValue();
  // A NaN orders against nothing: leave the decision to the element.
  if (value != value || wanted != wanted) return true;
  return Passes(RawOf(value, wanted), key->GetRelation());
}

// The entry keeps at most 31 units of the element's text. A shorter entry
// text is the whole text; a full one may have been cut, so when it agrees
// with the key over its 31 units the element's text may lie on either side
// of the key. Case counts only when the key counts it.
bool ooListIterator::MatchText(int32_t index, ooKey* key) {
  constexpr int32_t kUnits = 31;
  ooListEntry entry;
  if (!mList->GetEntry(entry, index)) return false;
  if (key->MatchesAll()) return true;
  auto* textKey = static_cast<ooStringKey*>(key);
  const bool caseSensitive = textKey->IsCaseSensitive();
  const std::u16string_view wanted(textKey->GetText());
  char16_t stored[kUnits + 1] = {};
  int32_t length = 0;
  while (length < kUnits && (stored[length] = char16_t(GetLB16(entry.bytes + 6 + 2 * length))) != 0) ++length;
  int32_t possible = 0;
  int32_t i = 0;
  for (; i < length && size_t(i) < wanted.size(); ++i) {
    const char16_t a = Fold(stored[i], caseSensitive);
    const char16_t b = Fold(wanted[size_t(i)], caseSensitive);
    if (a != b) {
      possible = a < b ? 1 : 4;
      break;
    }
  }
  if (possible == 0) {
    if (length < kUnits) {
      // The whole text: shorter, equal or longer than the key's.
      possible = size_t(length) < wanted.size() ? 1 : size_t(length) == wanted.size() ? 2 : 4;
    } else {
      // Cut: the key is shorter (the text is above), or the text may end
      // before, at or after the key's end.
      possible = size_t(length) > wanted.size() ? 4 : size_t(length) == wanted.size() ? 2 | 4 : 1 | 2 | 4;
    }
  }
  return Passes(possible, key->GetRelation());
}

void ooListIterator::Insert(ooObj* object, bool before) {
  if (!mList) return;
  mList->InsertAt(object, before ? mIndex : mIndex + 1, true);
}

CPropertyObject* ooListIterator::InsertAfter(ooObj* object) {
  Insert(object, false);
  return nullptr;
}
