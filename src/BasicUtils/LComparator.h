// Comparators of LArray items: an order between two items (negative when
// the first comes first, 0 when equal, positive after) and an order of an
// item against a key.
#pragma once

#include <cstdint>

class LComparator {
 public:
  virtual ~LComparator() = default;
  // Unsigned bytes up to the shorter size, then the sizes (a prefix first).
  virtual int32_t Compare(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const;
  virtual bool IsEqualTo(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const;
  // A plain comparator finds no key: every item orders after it.
  virtual int32_t CompareToKey(const void* item, uint32_t size, const void* key) const;
  virtual bool IsEqualToKey(const void* item, uint32_t size, const void* key) const;
};

// Items that are signed 32-bit numbers; the sizes are ignored.
class LLongComparator : public LComparator {
 public:
  int32_t Compare(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const override;
  bool IsEqualTo(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const override;
};

// Items that are pointers (or other pointer-sized numbers), ordered by
// address; the sizes are ignored.
class LPointerComparator : public LComparator {
 public:
  int32_t Compare(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const override;
  bool IsEqualTo(const void* a, const void* b, uint32_t sizeA, uint32_t sizeB) const override;
};
