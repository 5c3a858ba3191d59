// The iterators of the object layer, each a CObjectIterator so that trees,
// lists and views walk persistent objects as they walk any property list:
// ooIterator over the objects of a class in a database (through the
// engine's iterator), ooDirectIterator over the children an object shows by
// index, and ooListIterator over a persistent list in either direction.
//
// CurrentObject, NextObject and PreviousObject go through SafeCurrent,
// SafeNext and SafePrevious: under the global lock the iterator's own step
// runs and the object reached is held for the calling thread by
// ooObjectHolder, so it stays valid until the thread is handed the next
// one. A walk ends with null, never with an error; a step that finds
// nothing leaves the position where it was. Owners make iterators and the
// caller deletes them.
#pragma once

#include "ObjectAccess.h"
#include "ZuzIterator.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class ooKey;
class ooList;
class ooObj;

class ooIterator : public CObjectIterator {
 public:
  // An iterator over what the engine's iterator walks (null walks nothing).
  explicit ooIterator(CZuzIteratorBase* databaseIterator = nullptr);
  // Gives back the engine's iterator under the global lock.
  ~ooIterator() override;

  CPropertyObject* CurrentObject() override;
  CPropertyObject* NextObject() override;
  CPropertyObject* PreviousObject() override;

  // The engine iterator's current, next or previous object, held for the
  // thread; null before the first or after the last.
  virtual CPropertyObject* Current();
  virtual CPropertyObject* Next();
  virtual CPropertyObject* Previous();

  // Null for a null iterator; else, under the global lock, the step, the
  // object reached held for the thread.
  static ooObj* SafeCurrent(ooIterator* iterator);
  static ooObj* SafeNext(ooIterator* iterator);
  static ooObj* SafePrevious(ooIterator* iterator);

 protected:
  // Holds the object for the thread and answers its property part.
  static CPropertyObject* HoldAsProperty(CZuzPersistBase* object);

 private:
  TZuzSwizzler<CZuzIteratorBase> mIterator;
};

class ooDirectIterator : public ooIterator {
 public:
  // Stands at index 0; an iterator without owner walks nothing.
  explicit ooDirectIterator(ooObj* owner);
  ~ooDirectIterator() override;

  CPropertyObject* Current() override;
  CPropertyObject* Next() override;
  CPropertyObject* Previous() override;

  // The child at the index; when there is one the index becomes current.
  virtual CPropertyObject* SeekTo(int32_t index);
  // The owner's GetViewChild (index, view 0); null without such a child.
  virtual CPropertyObject* GetAt(int32_t index);

  int32_t GetIndex() const { return mIndex; }

 private:
  TZuzSwizzler<CZuzPersistBase> mOwner;
  int32_t mIndex = 0;
  int32_t mView = 0;
};

class ooListIterator : public ooIterator {
 public:
  // Forward iterators stand at index 0, backward ones at the last entry.
  // The list and the key (null: every element) are borrowed: the iterator
  // must not outlive them.
  ooListIterator(ooList* list, ooKey* key, bool forward);
  ~ooListIterator() override;

  // Current: the first element from the current index on in the walk's
  // direction; Next one step along it, Previous one step against it.
  CPropertyObject* Current() override;
  CPropertyObject* Next() override;
  CPropertyObject* Previous() override;

  // The list's InsertAt at the current index (before) or behind it, adding
  // to the database; the iterator does not move.
  virtual void Insert(ooObj* object, bool before);
  // Insert (object, false); null.
  virtual CPropertyObject* InsertAfter(ooObj* object);
  // Walks from the index in the iterator's direction to the first element
  // that MatchAt answers; it becomes current. Null, nothing moved, when the
  // walk leaves the list.
  virtual CPropertyObject* SeekFrom(int32_t start);
  // The element at the index (loaded) when Matches lets it through and the
  // key's Compare answers 2, held for the thread; else null.
  virtual CPropertyObject* MatchAt(int32_t index);
  // The filter on the keys stored in the entries, which spares loading: it
  // rejects an entry only when its element certainly fails the key. Only a
  // key on the list's sort member of the list kind's own key class filters.
  virtual bool MatchText(int32_t index, ooKey* key);
  virtual bool MatchDouble(int32_t index, ooKey* key);
  virtual bool MatchLong(int32_t index, ooKey* key);
  virtual bool MatchShort(int32_t index, ooKey* key);
  virtual bool Matches(int32_t index);

  int32_t GetIndex() const { return mIndex; }

 private:
  // The runs of entries whose stored keys lie below, at and above the
  // key's value, and whether the key's relation lets each through.
  struct Runs {
    int32_t begin[3];
    int32_t end[3];
    bool passes[3];
    // The index itself in a run that passes, else the first index past
    // its run in the direction of the step.
    int32_t Skip(int32_t index, int32_t step) const;
  };
  // The runs, when the key filters on the list's sort member of a
  // numeric kind and the stored keys stand in order.
  bool SortedRuns(Runs& runs);
  CPropertyObject* Seek(int32_t start, int32_t step);

  ooList* mList;
  ooKey* mKey;
  int32_t mIndex = 0;
  bool mForward;
  TZuzSwizzler<CZuzPersistBase> mCurrent;
};
