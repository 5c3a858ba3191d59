// CShortName: a wide name of at most 255 characters in a fixed buffer.
#include "ShortName.h"

#include <algorithm>

CShortName::CShortName(std::u16string_view text) {
  mName[0] = mName[1] = 0;
  mLength = std::min(text.size(), kMaxLength);
  std::copy_n(text.data(), mLength, mName);
  mName[mLength] = 0;
}
