// MStringList: owned heap strings in a CVoidList.
#include "MStringList.h"

#include <vector>

#include "MStringArray.h"
#include "VoidList.h"

// Stores heap strings as untyped pointers in a CVoidList that the constructor creates and the
// destructor frees after the strings. Adding allocates a string and links it; deleting unlinks it
// before freeing it. Lookups, walks and deletions all share the one cursor, so using any of them
// inside a GetHead/GetNext loop changes where that loop continues.
MStringList::MStringList() : mList(new CVoidList) {}

MStringList::~MStringList() {
  DeleteAll();
  delete mList;
}

void MStringList::Add(const char16_t* text) {
  MString* s = new MString(text);
  // A result of 0 or less is taken to mean that the list did not accept the pointer, so the string
  // is still ours to free.
  if (mList->AddListToTail(s) <= 0) delete s;
}

void MStringList::AddList(MStringList* other) {
  if (!other) return;
  // Copied first, so that a list may be appended to itself.
  std::vector<MString> copies;
  for (MString* s = other->GetHead(); s; s = other->GetNext()) copies.push_back(*s);
  for (const MString& s : copies) Add(s);
}

void MStringList::AddArray(const MStringArray& array) {
  for (int i = 0; i < array.GetSize(); ++i) Add(array.GetAtConst(i));
}

MStringList& MStringList::operator=(MStringList& other) {
  // Without this test DeleteAll would empty the source before AddList could read it.
  if (&other == this) return *this;
  DeleteAll();
  AddList(&other);
  return *this;
}

MStringList& MStringList::operator=(const MStringArray& array) {
  DeleteAll();
  AddArray(array);
  return *this;
}

void MStringList::DeleteAll() {
  // GetHead puts the cursor on the first string, and DeleteList without an argument then unlinks
  // the string at the cursor.
  while (MString* s = static_cast<MString*>(mList->GetHead())) {
    mList->DeleteList();
    delete s;
  }
}

void MStringList::DeleteAt(int i) {
  MString* s = GetAt(i);
  if (!s) return;
  // GetAt has just left the cursor on this string, which is what DeleteList acts on.
  mList->DeleteList();
  delete s;
}

MString* MStringList::GetAt(int i) {
  if (i < 0 || i >= mList->GetCount()) return nullptr;
  // Positions here start at 0 but at 1 in CVoidList, so position 0 asks for item 1.
  return static_cast<MString*>(mList->GetAt(i + 1));
}

MString* MStringList::GetHead() { return static_cast<MString*>(mList->GetHead()); }
MString* MStringList::GetNext() { return static_cast<MString*>(mList->GetNext()); }
MString* MStringList::GetTail() { return static_cast<MString*>(mList->GetTail()); }
int MStringList::GetSize() const { return mList->GetCount(); }
