// CZuzSetIterator (0x83730000): walks the elements of one set value in the
// order of its tree, optionally filtered by a key, and adds and removes
// elements at its position. Every operation runs with the set's element
// class as the current class, its order as the current tag list and its
// elements' database as the current database. An unordered set is always
// scanned (its entries are in insertion order, so no search can find a
// key); otherwise the set's index class says whether it can search for the
// key ('ncsp').
#pragma once

#include "ZuzIterator.h"

#include <cstdint>

class CZuzSetValue;

class CZuzSetIterator : public CZuzIteratorATL {
 public:
  static constexpr uint32_t kClassID = 0x83730000;

  CZuzSetIterator(CZuzSetValue* set, CZuzKeyBase* key, bool forward, int32_t context, bool resetNow);
  // The same set and position, the key cloned.
  CZuzSetIterator(const CZuzSetIterator& other);
  ~CZuzSetIterator() override;

  uint32_t GetClassID() const override { return kClassID; }
  CZuzIteratorBase* Clone() const override { return new CZuzSetIterator(*this); }
  // The set's element class.
  uint32_t GetTargetClass() const override;
  // An unordered set takes the object after the current entry (before it
  // with `atCurrent`); an ordered one is left as it is.
  void Add(CZuzPersistBase* object, int32_t atCurrent) override;
  // The set's Add.
  void Insert(CZuzPersistBase* object) override;
  void GetCurrent(TZuzSwizzler<CZuzPersistBase>& out) override;
  int32_t Each(CZuzPersistBase* object, ZuzIteratorEachProc function, intptr_t argument) override;
  // Without a key the set's count; with one the matching elements.
  int32_t GetCount() override;
  bool Move(int32_t n) override;
  void Next(TZuzSwizzler<CZuzPersistBase>& out) override;
  void Previous(TZuzSwizzler<CZuzPersistBase>& out) override;
  bool RemoveCurrent() override;
  void Reset() override;
  bool Advance(int32_t direction) override;

  // Binds the iterator to the set (null: none) and stands on its root.
  void SetSet(CZuzSetValue* set);
  CZuzSetValue* GetSet() const { return m_set; }

 private:
  class CFocus;

  CZuzSetValue* m_set = nullptr;
};
