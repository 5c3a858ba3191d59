// The singly linked list of texts.
#include "StrList.h"

// Chains texts through nodes that each own their successor, so one delete of the head frees them
// all. A null text is stored as an empty one.
U_StrList::U_StrList(const char16_t* text) : mText(text ? text : u"") {}

U_StrList::U_StrList(const MString& text) : mText(text) {}

U_StrList::~U_StrList() {
  U_StrList* next = mNext;
  mNext = nullptr;
  while (next) {
    U_StrList* after = next->mNext;
    // Unlinked before the delete, so the nested destructor finds no successor and does not
    // recurse.
    next->mNext = nullptr;
    delete next;
    next = after;
  }
}

void U_StrList::InsertAfter(U_StrList* node) {
  if (!node) return;
  if (mNext) {
    U_StrList* last = node;
    while (last->mNext) last = last->mNext;
    // With A, B and an inserted X, Y, this ties Y to B, giving A, X, Y, B.
    last->mNext = mNext;
  }
  mNext = node;
}

void U_StrList::Append(U_StrList* node) {
  U_StrList* last = this;
  while (last->mNext) last = last->mNext;
  last->mNext = node;
}

U_StrList& U_StrList::operator=(const char16_t* text) {
  mText = MString(text ? text : u"");
  return *this;
}

U_StrList& U_StrList::operator=(const MString& text) {
  mText = text;
  return *this;
}

int32_t U_StrList::Count() const {
  int32_t count = 0;
  for (const U_StrList* node = this; node; node = node->mNext) ++count;
  return count;
}
