// The object, name and time lists of the older script's objects.
#include "SGIObjectLists.h"

#include <algorithm>

#include "MElement.h"
#include "MStringList.h"

// Keeps the child and timed-entry lists of the script's objects, and decides which element a
// container look-up finds. Taking an element by name or by scope runs through TakeMatch, which
// applies this test to the objects in list order and unlinks the first hit without deleting it.
// The timed lists walk their entries with a cursor stored in the list, so two walks over the same
// list disturb each other. Shifts change the stored times in place.
bool IsSGIElementInScope(const MObj* object, int32_t scope, const MString& parentName, const MString* name) {
  // The cast also gives null for a null object, which therefore never matches.
  const auto* element = dynamic_cast<const MElement*>(object);
  if (!element) return false;
  if (name && !(element->GetName() == *name)) return false;
  const int32_t code = element->GetScopeCode();
  if (code != scope) return false;
  // Scopes 1 and 2 match whatever the parent name is; a scope 4 element also needs the same parent
  // name.
  if (code == 1 || code == 2) return true;
  return code >= 3 && code <= 6 && element->GetParentName() == parentName;
}

void ObjectList::GetNames(MStringList& names) const {
  names.DeleteAll();
  for (const MObj* object : mObjects) names.Add(object->GetName());
}

bool ObjectList::ReorderByNames(MStringList& names) {
  // Built aside, so that a name without an object can return false with mObjects still unchanged.
  std::vector<MObj*> ordered;
  for (MString* name = names.GetHead(); name; name = names.GetNext()) {
    const auto found = std::find_if(mObjects.begin(), mObjects.end(),
                                    [name](const MObj* object) { return object->GetName() == *name; });
    if (found == mObjects.end()) return false;
    ordered.push_back(*found);
  }
  // Without this test an empty name list would empty the object list.
  if (ordered.empty()) return true;
  mObjects = std::move(ordered);
  return true;
}

MObj* ObjectList::TakeMatch(int32_t scope, const MString& parentName, const MString* name) {
  const auto found = std::find_if(mObjects.begin(), mObjects.end(), [&](const MObj* object) {
    return IsSGIElementInScope(object, scope, parentName, name);
  });
  if (found == mObjects.end()) return nullptr;
  // The pointer is copied out before erase, which invalidates the iterator.
  MObj* object = *found;
  mObjects.erase(found);
  return object;
}

MObj* ObjectList::TakeElement(int32_t scope, const MString& parentName, const MString& name) {
  return TakeMatch(scope, parentName, &name);
}

MObj* ObjectList::TakeFirstOfScope(int32_t scope, const MString& parentName) {
  return TakeMatch(scope, parentName, nullptr);
}

MObj* ObjectList::GetAt(int32_t index) const {
  return index >= 0 && index < GetCount() ? mObjects[static_cast<size_t>(index)] : nullptr;
}

MObj* NamedObjectList::FindByName(const MString& name) const {
  for (const Entry& entry : mEntries)
    if (entry.key == name) return entry.object;
  return nullptr;
}

namespace {

// Shifts each time of a list earlier in order, stopping at one earlier
// than the offset.
template <typename Entries, typename TimeOf>
bool ShiftSGITimesEarlier(Entries& entries, const CTimecode& offset, TimeOf timeOf) {
  for (auto& entry : entries) {
    CTimecode& time = timeOf(entry);
    // Checked before subtracting, so no time goes below zero. With offset 8 the times 10, 20, 5
    // become 2, 12, 5 and the answer is false.
    if (time < offset) return false;
    time = time - offset;
  }
  return true;
}

}  // namespace

bool TimedObjectList::ShiftEarlier(const CTimecode& offset) {
  return ShiftSGITimesEarlier(mEntries, offset, [](Entry& entry) -> CTimecode& { return entry.key; });
}

void NameTimecodeList::AddAll(CTimecodeList& times, MStringList& names) {
  MString* name = names.GetHead();
  // Stops at the shorter list: three times and two names add two pairs, and the third time is
  // dropped without a report.
  for (CTimecode* time = times.GetHead(); time && name; time = times.GetNext(), name = names.GetNext())
    Add(*time, *name);
}

const MString* NameTimecodeList::Current(CTimecode& time) {
  if (mCursor >= mEntries.size()) return nullptr;
  time = mEntries[mCursor].time;
  // Points into the vector, so a later Add or RemoveAll can invalidate it; callers should copy a
  // name they keep.
  return &mEntries[mCursor].name;
}

const MString* NameTimecodeList::GetFirst(CTimecode& time) {
  mCursor = 0;
  return Current(time);
}

const MString* NameTimecodeList::GetNext(CTimecode& time) {
  // The cursor may move past the end, where Current keeps answering null until GetFirst resets it.
  ++mCursor;
  return Current(time);
}

void NameTimecodeList::ShiftLater(const CTimecode& offset) {
  for (Entry& entry : mEntries) entry.time = entry.time + offset;
}

bool NameTimecodeList::ShiftEarlier(const CTimecode& offset) {
  return ShiftSGITimesEarlier(mEntries, offset, [](Entry& entry) -> CTimecode& { return entry.time; });
}

void NameDurationList::AddAll(CDurationList& spans, MStringList& names) {
  MString* name = names.GetHead();
  for (CDuration* span = spans.GetHead(); span && name; span = spans.GetNext(), name = names.GetNext())
    Add(*span, *name);
}

const MString* NameDurationList::Current(CDuration& span) {
  if (mCursor >= mEntries.size()) return nullptr;
  span = mEntries[mCursor].span;
  return &mEntries[mCursor].name;
}

const MString* NameDurationList::GetFirst(CDuration& span) {
  mCursor = 0;
  return Current(span);
}

const MString* NameDurationList::GetNext(CDuration& span) {
  ++mCursor;
  return Current(span);
}

const MString* NameDurationList::GetLast(CDuration& span) {
  if (mEntries.empty()) return nullptr;
  // The cursor moves to the last entry as well, so a GetNext after this answers null.
  mCursor = mEntries.size() - 1;
  return Current(span);
}

void NameDurationList::ShiftLater(const CTimecode& offset) {
  for (Entry& entry : mEntries) {
    // The length is saved before the start moves and written back afterwards, so it stays the same
    // whatever SetStartTime does to the rest of the span.
    const CTimecode length = entry.span.GetDuration();
    entry.span.SetStartTime(entry.span.GetStartTime() + offset);
    entry.span.SetDuration(length);
  }
}
