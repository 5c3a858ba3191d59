// CVersionInfo: the product and version texts of the layout log's banner:
// the executable's full path and the four numbers of its file version
// (compiled into the program).
#pragma once

#include <string>

class CVersionInfo {
 public:
  CVersionInfo();
  virtual ~CVersionInfo() = default;

  // Reads four numbers from a version text ("2.7.0.12" or "2,7,0,12");
  // false when it holds neither form.
  bool SetVersionText(const std::string& text);

  // "%d.%d.%d.%04d", or "N/A" when the data could not be read; the valid flag.
  bool GetFileVersion(std::string& text) const;
  // The executable's path, or "N/A"; the valid flag.
  bool GetProductName(std::string& text) const;

 private:
  std::string mPath;
  int mVersion[4] = {0, 0, 0, 0};
  bool mValid = false;
};
