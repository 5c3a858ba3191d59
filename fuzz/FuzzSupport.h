// Helpers shared by the fuzz targets of the media, settings and navigation
// readers: a private folder for the files a target writes (removed at
// exit), writing bytes to a file, and the entry every target defines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qmfuzz {

inline const std::string& Folder() {
  // Never destroyed: the exit handler that removes the folder reads it.
  static const std::string* folder = [] {
    char pattern[] = "/tmp/qm-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return new std::string(made);
  }();
  return *folder;
}

inline std::string Put(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) abort();
  return path;
}

inline std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

}  // namespace qmfuzz
