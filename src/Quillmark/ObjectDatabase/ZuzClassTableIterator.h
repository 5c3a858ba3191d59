// CZuzClassTableIterator: walks the metaclasses of one class table in
// class-ID order, forwards or backwards, optionally only the class a key's
// value names. It remembers the class it stands on rather than a position,
// so metaclasses added to or removed from the table meanwhile do not upset
// it: the next step goes to the class that follows in the current table.
#pragma once

#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzKeyBase;
class CZuzMetaClassBase;
class CZuzMetaClassTable;

class CZuzClassTableIterator : public CZuzRefCntBase {
 public:
  // 'mcit'
  static constexpr uint32_t kClassID = 0x6D636974;

  // Standing before the first class (after the last, backwards). The key's
  // Long value is the one class the iterator delivers; without a key,
  // every class.
  CZuzClassTableIterator(CZuzMetaClassTable& table, CZuzKeyBase* key, bool forward);
  ~CZuzClassTableIterator() override;

  uint32_t GetClassID() const override { return kClassID; }

  // Back to before the first class.
  void Reset();
  // The next (previous) class in the iterator's direction and stands on
  // it; null at the end (the iterator then stands nowhere).
  CZuzMetaClassBase* Next();
  CZuzMetaClassBase* Previous();
  // The class it stands on, or null.
  CZuzMetaClassBase* GetCurrent() const;
  // The number of classes the iterator delivers.
  int32_t GetCount() const;
  bool IsForward() const { return m_forward; }
  // A new iterator over the same table, with the same key and direction,
  // standing where this one stands.
  TZuzSwizzler<CZuzClassTableIterator> Clone() const;

 private:
  CZuzMetaClassBase* Step(bool up);
  bool Accepts(const CZuzMetaClassBase* meta) const;

  TZuzSwizzler<CZuzMetaClassTable> m_table;
  bool m_forward;
  bool m_keyed = false;
  uint32_t m_wanted = 0;
  // The class stood on, and whether there is one.
  uint32_t m_current = 0;
  bool m_onEntry = false;
};
