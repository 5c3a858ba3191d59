// The copy-management record and its copy fields (see CopyManagement.h).
#include "CopyManagement.h"

#include <cstring>

#include "GenFormat.h"

namespace {

// A value as a signed byte in two lowercase hexadecimal digits.
std::string Byte(int value) {
  return GenFormat("%02x", static_cast<unsigned>(static_cast<unsigned char>(value)));
}

}  // namespace

bool CCopyManagement::SetKeyText(const char* text, int n) {
  if (n < 0 || n > kMaxKeyText) return false;
  const size_t length = text ? strnlen(text, static_cast<size_t>(n)) : 0;
  std::memcpy(mKeyText, text ? text : "", length);
  mKeyText[length] = 0;
  return true;
}

std::string CCopyManagement::GetTitleSetCopyField() {
  std::string second;
  if (mCpSec == 0) {
    second = "000000000000";
    mTitleKeyText = "0000000000";
  } else {
    second = mKeyText;
  }
  std::string field = Byte(mCpm) + Byte(mCpSec) + Byte(mCgms) + mTitleKeyText;
  if (!second.empty()) field += "," + second;
  return field;
}

std::string CCopyManagement::GetVmgCopyField() const {
  return Byte(mCpm) + Byte(0) + Byte(mCgms) + "0000000000";
}
