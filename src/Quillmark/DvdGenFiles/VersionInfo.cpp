// The version texts of the layout log's banner (see VersionInfo.h).
#include "VersionInfo.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

#include "GenFormat.h"

#ifndef QM_FILE_VERSION
#define QM_FILE_VERSION "0,0,0,0"
#endif

// Any early return leaves mValid false, so both getters then answer "N/A".
CVersionInfo::CVersionInfo() {
  char path[256] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return;
  // readlink writes no closing zero, so the returned length sets where the path ends.
  mPath.assign(path, static_cast<size_t>(length));
  SetVersionText(QM_FILE_VERSION);
}

bool CVersionInfo::SetVersionText(const std::string& text) {
  const char* format = nullptr;
  if (text.find('.') != std::string::npos) {
    format = "%d.%d.%d.%d";
  } else if (text.find(',') != std::string::npos) {
    format = "%d,%d,%d,%d";
  }
  int numbers[4] = {0, 0, 0, 0};
  // All four numbers must be read: "2.7.0" yields three and fails. The flag then also makes
  // GetProductName answer "N/A", although the path is known.
  if (!format || std::sscanf(text.c_str(), format, &numbers[0], &numbers[1], &numbers[2], &numbers[3]) != 4) {
    mValid = false;
    return false;
  }
  for (int i = 0; i < 4; ++i) mVersion[i] = numbers[i];
  mValid = true;
  return true;
}

bool CVersionInfo::GetFileVersion(std::string& text) const {
  // The last number is padded to four digits: 2,7,0,12 comes out as "2.7.0.0012".
  text = mValid ? GenFormat("%d.%d.%d.%04d", mVersion[0], mVersion[1], mVersion[2], mVersion[3])
                : std::string("N/A");
  return mValid;
}

bool CVersionInfo::GetProductName(std::string& text) const {
  text = mValid ? mPath : std::string("N/A");
  return mValid;
}
