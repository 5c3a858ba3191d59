// MStringList: a list of strings that it owns, walked with the cursor of
// its CVoidList (GetHead, then GetNext until null). Positions are 0-based.
#pragma once

#include "MString.h"

class CVoidList;
class MStringArray;

class MStringList {
 public:
  MStringList();
  MStringList(const MStringList&) = delete;
  ~MStringList();

  // Appends a copy of the text at the tail; the cursor moves to it.
  void Add(const char16_t* text);
  // Formats as MString::Format does and appends the result.
  template <typename... Args>
  void AddFormat(const char16_t* format, const Args&... args) {
    MString s;
    s.Format(format, args...);
    Add(s);
  }
  // Append copies of the other container's strings in order (the other
  // list is walked with its cursor).
  void AddList(MStringList* other);
  void AddArray(const MStringArray& array);
  MStringList& operator=(MStringList& other);
  MStringList& operator=(const MStringArray& array);

  void DeleteAll();
  // Destroys the string at position i; the cursor is cleared.
  void DeleteAt(int i);
  // The string at position i (null out of range); the cursor moves to it.
  MString* GetAt(int i);
  MString* GetHead();
  MString* GetNext();
  MString* GetTail();
  int GetSize() const;

 private:
  CVoidList* mList;
};
