// U_StrList: a node of a small singly linked list of texts. A node owns
// the nodes after it: deleting the first node frees the whole list.
#pragma once

#include <cstdint>

#include "MString.h"

class U_StrList {
 public:
  // An empty text; no next node.
  U_StrList() = default;
  explicit U_StrList(const char16_t* text);
  explicit U_StrList(const MString& text);
  U_StrList(const U_StrList&) = delete;
  U_StrList& operator=(const U_StrList&) = delete;
  // Deletes every node after this one (one at a time, so that a long list
  // does not exhaust the stack).
  virtual ~U_StrList();

  // Plain pointer access; the list owns what it is given.
  void SetNext(U_StrList* next) { mNext = next; }
  U_StrList* GetNext() const { return mNext; }
  // Puts the node (with any nodes after it) right after this one; the
  // nodes that followed this one come after it. Null inserts nothing.
  void InsertAfter(U_StrList* node);
  // The node becomes the next of the list's last node.
  void Append(U_StrList* node);

  const char16_t* GetText() const { return mText.c_str(); }
  const MString& GetString() const { return mText; }
  U_StrList& operator=(const char16_t* text);
  U_StrList& operator=(const MString& text);

  // The nodes from this one to the end.
  int32_t Count() const;
  // The nodes of a list: 0 for none.
  static int32_t Count(const U_StrList* list) { return list ? list->Count() : 0; }

 private:
  U_StrList* mNext = nullptr;
  MString mText;
};
