// The recent-file list.
#include "RecentFileList.h"

#include <algorithm>

#include "QuillmarkProfile.h"

namespace {

// Keeps a bounded list of paths in memory, newest first, and moves it to and from numbered profile
// keys, where index 0 is "File1".
MString EntryKey(int32_t index) {
  MString key;
  key.Format(u"File%d", index + 1);
  return key;
}

}  // namespace

// A size below 1 becomes 1, so Add can always keep the path it was given.
CRecentFileList::CRecentFileList(int32_t size) : mSize(std::max<int32_t>(size, 1)) {}

void CRecentFileList::Add(const MString& path) {
  if (path.IsEmpty()) return;
  // The old entry is erased before the insertion, so reopening a listed file changes the order and
  // not the length.
  mEntries.erase(std::remove(mEntries.begin(), mEntries.end(), path), mEntries.end());
  mEntries.insert(mEntries.begin(), path);
  if (static_cast<int32_t>(mEntries.size()) > mSize) mEntries.resize(static_cast<size_t>(mSize));
}

void CRecentFileList::Remove(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(mEntries.size())) mEntries.erase(mEntries.begin() + index);
}

void CRecentFileList::ReadList() {
  mEntries.clear();
  for (int32_t i = 0; i < mSize; ++i) {
    const MString path = CQuillmarkProfile::GetProfileStringW(kSection, EntryKey(i).c_str(), u"");
    if (path.IsEmpty()) break;
    mEntries.push_back(path);
  }
}

void CRecentFileList::WriteList() const {
  // All mSize keys are written: with three entries and a size of five, "File4" and "File5" become
  // empty, and ReadList stops there.
  for (int32_t i = 0; i < mSize; ++i) {
    const size_t at = static_cast<size_t>(i);
    CQuillmarkProfile::WriteProfileStringW(kSection, EntryKey(i).c_str(),
                                           at < mEntries.size() ? mEntries[at].c_str() : u"");
  }
}
