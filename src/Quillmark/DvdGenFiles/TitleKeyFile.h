// CTitleKeyFile: the title keys of a disc's copy protection, supplied by
// the user as a file of 99 keys of 5 bytes, one per title set in order.
// A shorter file counts as filled up with zero bytes. The keys are
// secrets: they are handed out only as the text of one key and never
// reach a message, a log or a trace (only the file's path is named).
#pragma once

#include <cstdint>
#include <string>

class CTitleKeyFile {
 public:
  static constexpr int kKeys = 99;
  static constexpr int kKeyBytes = 5;
  static constexpr int kFileBytes = kKeys * kKeyBytes;

  CTitleKeyFile() = default;
  CTitleKeyFile(const CTitleKeyFile&) = delete;
  CTitleKeyFile& operator=(const CTitleKeyFile&) = delete;
  // Clears the keys.
  ~CTitleKeyFile();

  // Reads the keys (at most 495 bytes): 0, or -1 after "Open failed.
  // (File: %s)" when the file does not open or cannot be read.
  int Read(const std::string& path);
  // The key of index 0 to 98 as 10 upper-case hexadecimal digits and a
  // terminating zero; ten '0' digits for another index or before a read.
  void GetKeyText(int index, char text[11]) const;

 private:
  uint8_t mKeys[kFileBytes] = {};
  bool mRead = false;
};
