// The small list types the objects of an older workstation script keep
// their children and their timed entries in: a list of objects, of named
// objects, of objects with a start time, of names with a start time and of
// names with a duration. Every list keeps insertion order and duplicates,
// and none owns the objects it lists: removing an entry, clearing a list
// or destroying it leaves the objects to their owner. The two-part lists
// keep their parts in step; their iteration keeps one cursor in the list
// (GetFirst, then GetNext until null).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"

class CDurationList;
class CTimecodeList;
class MObj;
class MStringList;

// Whether an object is an element (MElement.h) that the rule of a
// container's look-up finds: its name equal to name (unless name is null),
// and either its scope code 1 or 2 equal to scope, or its scope code 3 to
// 6 equal to scope with its parent name equal to parentName. Every
// comparison is exact; elements without a place (scope 7) and objects that
// are no elements never match.
bool IsSGIElementInScope(const MObj* object, int32_t scope, const MString& parentName, const MString* name);

class ObjectList {
 public:
  void Append(MObj* object) { mObjects.push_back(object); }
  void RemoveAll() { mObjects.clear(); }
  void AssignFrom(const ObjectList& other) { mObjects = other.mObjects; }
  // names gets the name of every listed object, in order.
  void GetNames(MStringList& names) const;
  // The list becomes the first object of each name, in the order of the
  // names (objects no name mentions drop out, a name given twice lists
  // its object twice); true. A name without its object leaves the list as
  // it was: false. An empty name list changes nothing: true.
  bool ReorderByNames(MStringList& names);
  // Removes and answers the first object that IsSGIElementInScope finds;
  // null when there is none.
  MObj* TakeElement(int32_t scope, const MString& parentName, const MString& name);
  MObj* TakeFirstOfScope(int32_t scope, const MString& parentName);

  int32_t GetCount() const { return static_cast<int32_t>(mObjects.size()); }
  MObj* GetAt(int32_t index) const;
  const std::vector<MObj*>& GetObjects() const { return mObjects; }

 private:
  MObj* TakeMatch(int32_t scope, const MString& parentName, const MString* name);

  std::vector<MObj*> mObjects;
};

// (key, object) pairs with a cursor over them: the base of the named and
// the timed object lists.
template <typename Key>
class KeyedObjectList {
 public:
  void Add(const Key& key, MObj* object) { mEntries.push_back({key, object}); }
  void RemoveAll() {
    mEntries.clear();
    mCursor = 0;
  }
  int32_t GetCount() const { return static_cast<int32_t>(mEntries.size()); }

  // The objects alone, from the first.
  MObj* GetFirstObject() {
    mCursor = 0;
    return Current();
  }
  MObj* GetNextObject() {
    ++mCursor;
    return Current();
  }
  MObj* GetLastObject() const { return mEntries.empty() ? nullptr : mEntries.back().object; }

 protected:
  struct Entry {
    Key key;
    MObj* object;
  };
  // The object at the cursor, its key copied to key; null at the end, key
  // then untouched.
  MObj* CurrentWithKey(Key& key) {
    if (mCursor >= mEntries.size()) return nullptr;
    key = mEntries[mCursor].key;
    return mEntries[mCursor].object;
  }
  MObj* Current() const { return mCursor < mEntries.size() ? mEntries[mCursor].object : nullptr; }

  std::vector<Entry> mEntries;
  size_t mCursor = 0;
};

class NamedObjectList : public KeyedObjectList<MString> {
 public:
  // The pairs, the object answered and its name copied.
  MObj* GetFirst(MString& name) {
    mCursor = 0;
    return CurrentWithKey(name);
  }
  MObj* GetNext(MString& name) {
    ++mCursor;
    return CurrentWithKey(name);
  }
  // The object of the first pair whose name equals name exactly (case
  // counts); null when there is none.
  MObj* FindByName(const MString& name) const;
};

class TimedObjectList : public KeyedObjectList<CTimecode> {
 public:
  MObj* GetFirst(CTimecode& time) {
    mCursor = 0;
    return CurrentWithKey(time);
  }
  MObj* GetNext(CTimecode& time) {
    ++mCursor;
    return CurrentWithKey(time);
  }
  // Each time in order becomes itself less offset; a time earlier than
  // offset stops the shift there (the times before it stay shifted): false.
  bool ShiftEarlier(const CTimecode& offset);
};

// (time, name) pairs.
class NameTimecodeList {
 public:
  void Add(const CTimecode& time, const MString& name) { mEntries.push_back({time, name}); }
  // The pairs of two parallel lists, one for each time (as far as the
  // names reach).
  void AddAll(CTimecodeList& times, MStringList& names);
  void RemoveAll() {
    mEntries.clear();
    mCursor = 0;
  }
  int32_t GetCount() const { return static_cast<int32_t>(mEntries.size()); }
  // The name of the pair (null at the end), its time copied.
  const MString* GetFirst(CTimecode& time);
  const MString* GetNext(CTimecode& time);
  // Every time becomes itself plus offset.
  void ShiftLater(const CTimecode& offset);
  // As TimedObjectList::ShiftEarlier.
  bool ShiftEarlier(const CTimecode& offset);
  // Hands each pair's time (to change in place) and name to change, in
  // order, until it answers false: false then, else true.
  template <typename Change>
  bool ChangeTimes(Change change) {
    for (Entry& entry : mEntries)
      if (!change(entry.time, static_cast<const MString&>(entry.name))) return false;
    return true;
  }

 private:
  struct Entry {
    CTimecode time;
    MString name;
  };
  const MString* Current(CTimecode& time);

  std::vector<Entry> mEntries;
  size_t mCursor = 0;
};

// (span, name) pairs.
class NameDurationList {
 public:
  void Add(const CDuration& span, const MString& name) { mEntries.push_back({span, name}); }
  // As NameTimecodeList::AddAll, one pair for each span.
  void AddAll(CDurationList& spans, MStringList& names);
  void RemoveAll() {
    mEntries.clear();
    mCursor = 0;
  }
  int32_t GetCount() const { return static_cast<int32_t>(mEntries.size()); }
  // The name of the pair (null at the end, or for GetLast on an empty
  // list), its span copied.
  const MString* GetFirst(CDuration& span);
  const MString* GetNext(CDuration& span);
  const MString* GetLast(CDuration& span);
  // Every span starts offset later; its length stays.
  void ShiftLater(const CTimecode& offset);

 private:
  struct Entry {
    CDuration span;
    MString name;
  };
  const MString* Current(CDuration& span);

  std::vector<Entry> mEntries;
  size_t mCursor = 0;
};
