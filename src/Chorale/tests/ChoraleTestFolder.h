// A scratch folder for the encoder application's tests, removed with its
// files when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ChoraleTestFolder {
 public:
  ChoraleTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chorale-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    mPath = pattern;
  }
  ~ChoraleTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }
  // Writes a file of the given bytes; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};
