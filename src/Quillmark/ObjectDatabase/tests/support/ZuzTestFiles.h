// Files for the engine's tests: a temporary folder removed at the end of a
// test, and whole-file reads and writes that bypass the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CZuzTempFolder {
 public:
  CZuzTempFolder();
  ~CZuzTempFolder();
  CZuzTempFolder(const CZuzTempFolder&) = delete;
  CZuzTempFolder& operator=(const CZuzTempFolder&) = delete;

  // The UTF-8 path of a file in the folder, and the same as UTF-16.
  std::string Path(const std::string& name) const;
  std::u16string WidePath(const std::string& name) const;

 private:
  std::string m_folder;
};

std::vector<uint8_t> ZuzReadWholeFile(const std::string& path);
void ZuzWriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Bytes that differ from block to block: byte i is (i * 31 + 7) mod 256.
std::vector<uint8_t> ZuzPatternBytes(size_t count);
