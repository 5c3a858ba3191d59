// Helpers of the generator's tests: an in-memory file that can be told to
// fail a given write, and out-list rows in the multiplexer's form.
#pragma once

#include <string>

#include "File.h"
#include "GenFormat.h"

namespace gentest {

// Keeps what is written; the failAt-th write (from 1) writes nothing and fails.
class MemoryFile : public MFile {
 public:
  int32_t FWrite(const char* buffer, int32_t count) override {
    if (++writes == failAt) return -1;
    bytes.append(buffer, static_cast<size_t>(count));
    return count;
  }
  std::string bytes;
  int writes = 0;
  int failAt = 0;
};

// One out-list row as the multiplexer writes it.
inline std::string Row(const char* type, int number, int first, int last, const char* marker, int vobId,
                       int cellId, const std::string& scene, const std::string& data = "track",
                       int stream = 0, int frame = 15) {
  return GenFormat("%s\t%d\t%d\t%d\t%s\t%d\t%d\t\"%s\"\t\"%s\"\t%d\t%d\t%d\n", type, number, first, last,
                   marker, vobId, cellId, scene.c_str(), data.c_str(), stream, frame, 0);
}

inline constexpr char kHeader[] =
    "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";

// Big-endian fields of a byte string.
inline unsigned Be32(const std::string& bytes, size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
         (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
}
inline unsigned Be16(const std::string& bytes, size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

}  // namespace gentest
