// MacFork: see MacFork.h.
#include "MacFork.h"

#include <algorithm>

MacFork::MacFork(const MString& sourcePath) {
  const std::u16string_view text = sourcePath.view();
  const size_t length = std::min<size_t>(text.size(), 0xFFFF);
  mPath.reserve(length + 1);
  mPath.push_back(static_cast<char16_t>(length));
  mPath.insert(mPath.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

int MacFork::Open() {
  mOpen = true;
  return 0;
}

int MacFork::GetFinderInfo(uint8_t* /*finderInfo*/, uint32_t& /*forkLength*/, uint32_t& /*secondLength*/) {
  return 0;
}

int32_t MacFork::Read(uint8_t* /*buffer*/, int32_t /*count*/) { return 0; }

void MacFork::Close() { mOpen = false; }

MString MacFork::GetPath() const {
  if (mPath.empty()) return MString();
  return MString(std::u16string_view(mPath.data() + 1, mPath[0]));
}
