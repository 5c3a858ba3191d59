// The premastering argument records: destructors (which anchor each
// record's virtual table in this library), the device-flag words and the
// dump step's file list.
#include "PremasterArgs.h"

#include <algorithm>

MMorphaneArg::~MMorphaneArg() = default;
MOlvaneArg::~MOlvaneArg() = default;
MMkLeadinArg::~MMkLeadinArg() = default;
MDDPFormatArg::~MDDPFormatArg() = default;
MMIDFormatArg::~MMIDFormatArg() = default;
MDumpToMediaArg::~MDumpToMediaArg() = default;

bool MOlvaneArg::SetDeviceFlags(const uint32_t flags[kDeviceFlagWords]) {
  std::copy(flags, flags + kDeviceFlagWords, m_deviceFlags);
  return true;
}

void MOlvaneArg::GetDeviceFlags(uint32_t flags[kDeviceFlagWords]) const {
  std::copy(m_deviceFlags, m_deviceFlags + kDeviceFlagWords, flags);
}

bool MDumpToMediaArg::SetFileList(const char16_t* path) {
  m_fileList.RemoveAll();
  m_fileList.SetSize(1);
  m_fileList.SetAt(0, path ? path : u"");
  return true;
}

bool MDumpToMediaArg::SetFileList(const MStringArray& list) {
  m_fileList = list;
  return true;
}

const char16_t* MDumpToMediaArg::GetFileList() const {
  return m_fileList.GetSize() > 0 ? m_fileList.GetAtConst(0) : u"";
}
