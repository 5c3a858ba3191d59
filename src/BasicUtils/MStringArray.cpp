// MStringArray: positional editing of a 0-based array of strings.
#include "MStringArray.h"

#include <utility>

#include "MString.h"
#include "MStringList.h"

// Holds the strings in one heap block beside its count. Operations that change the count prepare a
// complete new block first, by copying or moving strings into it, and then pass it to Replace,
// which frees the old block and becomes the owner of the new one. Edits that keep the count work
// in place. Index checks go through Valid, so the block is never touched when it is null.
MStringArray::MStringArray(int n) { SetSize(n); }

// The member defaults (null and 0) are already set when the assignment runs, so the delete inside
// Replace meets a null pointer and does nothing.
MStringArray::MStringArray(const MStringArray& other) { *this = other; }

MStringArray::~MStringArray() { delete[] mStrings; }

void MStringArray::Replace(MString* strings, int count) {
  delete[] mStrings;
  mStrings = strings;
  mCount = count;
}

void MStringArray::SetSize(int n) { Replace(n > 0 ? new MString[n] : nullptr, n > 0 ? n : 0); }

void MStringArray::RemoveAll() { Replace(nullptr, 0); }

void MStringArray::SetAt(int i, const MString& text) {
  if (Valid(i)) mStrings[i] = text;
}

void MStringArray::SetAt(int i, const char16_t* text) {
  if (Valid(i)) mStrings[i] = text;
}

MString* MStringArray::GetAt(int i) const { return Valid(i) ? &mStrings[i] : nullptr; }

const char16_t* MStringArray::GetAtConst(int i) const {
  return Valid(i) ? static_cast<const char16_t*>(mStrings[i]) : nullptr;
}

MStringArray& MStringArray::operator=(const MStringArray& other) {
  if (&other == this) return *this;
  MString* strings = other.mCount > 0 ? new MString[other.mCount] : nullptr;
  for (int i = 0; i < other.mCount; ++i) strings[i] = other.mStrings[i];
  Replace(strings, other.mCount);
  return *this;
}

MStringArray& MStringArray::operator=(MStringList& list) {
  const int count = list.GetSize();
  MString* strings = count > 0 ? new MString[count] : nullptr;
  int i = 0;
  for (MString* s = list.GetHead(); s && i < count; s = list.GetNext()) strings[i++] = *s;
  // The count stored is i, the number of strings really copied, which is smaller than count if the
  // walk ends early.
  Replace(strings, i);
  if (count > 0) list.GetTail();  // the cursor ends on the last string
  return *this;
}

void MStringArray::InsertBefore(int i, const char16_t* text) {
  if (i < 0 || i > mCount) return;
  MString* strings = new MString[mCount + 1];
  // k walks the new block and old the previous one. With 3 strings and i = 1, new 0 takes old 0,
  // new 1 takes the text, and new 2 and 3 take old 1 and 2.
  for (int k = 0, old = 0; k <= mCount; ++k) {
    if (k == i)
      strings[k] = text;
    else
      strings[k] = std::move(mStrings[old++]);
  }
  Replace(strings, mCount + 1);
}

void MStringArray::InsertAfter(int i, const char16_t* text) {
  if (!Valid(i)) return;
  // For the last string i + 1 equals the count, which InsertBefore accepts as an append.
  InsertBefore(i + 1, text);
}

void MStringArray::Swap(int i, int j) {
  if (Valid(i) && Valid(j)) std::swap(mStrings[i], mStrings[j]);
}

void MStringArray::Change(int to, int from) {
  if (!Valid(to) || !Valid(from) || to == from) return;
  // The string is lifted out first because the first shift overwrites its slot. With A B C D,
  // Change(3, 1) holds B, moves C and D down one place and puts B at 3: A C D B.
  MString moving = std::move(mStrings[from]);
  if (to > from) {
    for (int k = from; k < to; ++k) mStrings[k] = std::move(mStrings[k + 1]);
  } else {
    for (int k = from; k > to; --k) mStrings[k] = std::move(mStrings[k - 1]);
  }
  mStrings[to] = std::move(moving);
}

void MStringArray::DeleteAt(int i) {
  if (!Valid(i)) return;
  // Deleting the only string leaves a null block and a count of 0, the same state as RemoveAll.
  MString* strings = mCount > 1 ? new MString[mCount - 1] : nullptr;
  for (int k = 0, n = 0; k < mCount; ++k) {
    if (k != i) strings[n++] = std::move(mStrings[k]);
  }
  Replace(strings, mCount - 1);
}
