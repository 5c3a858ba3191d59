// MStringArray: a 0-based array of strings with positional editing. Every
// edit that changes the count builds a new array of exactly the new size.
// An index outside 0..count - 1 is ignored by setters and gives null from
// getters.
#pragma once

#include <cstdint>

class MString;
class MStringList;

class MStringArray {
 public:
  MStringArray() = default;
  explicit MStringArray(int n);
  MStringArray(const MStringArray& other);
  ~MStringArray();

  int GetSize() const { return mCount; }
  // Discards every string, then makes n empty ones.
  void SetSize(int n);
  void RemoveAll();
  void SetAt(int i, const MString& text);
  void SetAt(int i, const char16_t* text);
  MString* GetAt(int i) const;
  const char16_t* GetAtConst(int i) const;

  MStringArray& operator=(const MStringArray& other);
  // Copies the list's strings in order, walking the list with its cursor
  // (which ends on its last string).
  MStringArray& operator=(MStringList& list);

  // i in 0..count: the text goes to index i (i = count appends).
  void InsertBefore(int i, const char16_t* text);
  // i in 0..count - 1: the text goes to index i + 1.
  void InsertAfter(int i, const char16_t* text);
  void Swap(int i, int j);
  // Moves the string at from to index to; those between shift toward from.
  void Change(int to, int from);
  void DeleteAt(int i);
  // Leaves the order as it is.
  void SortByName() {}

 private:
  bool Valid(int i) const { return i >= 0 && i < mCount; }
  void Replace(MString* strings, int count);

  MString* mStrings = nullptr;
  int32_t mCount = 0;
};
