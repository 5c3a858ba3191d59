// The disc key files of the build folder, which the disc converter writes
// and the lead-in maker reads back:
//  - CKeyFile, "SMA3_TK.TXT": 8-bit text, one title key a line in
//    title-set order (line 1 holds title set 1), each key 10 hexadecimal
//    digits with upper-case letters ("0000000000" when absent), lines
//    ending in CR LF; at most 99 keys.
//  - CEncKeyFile, "SMA3_ET.BIN": exactly 495 bytes, no header; entry i
//    (0 to 98) at byte 5 x i holds the encrypted title key of title set
//    i + 1. A shorter file reads as if padded with zero bytes.
// Both files hold keys: they are written with mode 0600 (also when they
// replace an older file) and no message ever shows a key.
#pragma once

#include <cstdint>

#include "MString.h"

class CKeyFile {
 public:
  static constexpr const char16_t* kFileName = u"SMA3_TK.TXT";
  static constexpr int kMaxKeys = 99;
  static constexpr int kKeySize = 5;

  CKeyFile() = default;

  // Reads the keys, replacing those held: 0, or -1 when the file cannot be
  // opened or read (no message). Reading stops at the first line that is
  // empty after its leading blanks and control characters, and after the
  // 99th key.
  int Read(const MString& path);
  // Writes keys 1 to GetCount(): 0, or -1 when the file cannot be created
  // or written (no message); the old file then stays whole.
  int Write(const MString& path) const;
  int GetCount() const { return m_count; }
  // The number of keys written; kept within 0 to 99.
  void SetCount(int count) { m_count = count < 0 ? 0 : count > kMaxKeys ? kMaxKeys : count; }
  // The key of a title set as 5 bytes; out is left unchanged for a title
  // set outside 0 to 99.
  void GetKey(int titleSet, uint8_t out[kKeySize]) const;
  // The key text, or "0000000000" outside 0 to 99 or when there is none.
  void GetKeyText(int titleSet, MString& out) const;
  // Stores the key as text; ignored outside 0 to 99. The count rises to
  // the title set when that is larger.
  void SetKey(int titleSet, const uint8_t key[kKeySize]);
  void Close() {}

 private:
  MString m_fileName;
  MString m_keys[kMaxKeys + 1];  // index 0 is not used by the file
  int32_t m_count = 0;
};

class CEncKeyFile {
 public:
  static constexpr const char16_t* kFileName = u"SMA3_ET.BIN";
  static constexpr int kEntryCount = 99;
  static constexpr int kKeySize = 5;
  static constexpr int kFileSize = kEntryCount * kKeySize;  // 495

  CEncKeyFile() = default;

  // Reads up to 495 bytes, the rest zero: 0, or -1 with "Open failed.
  // (File: %s)" (the table is then unchanged).
  int Read(const MString& path);
  // Writes the 495 bytes: 0, or -1 with "Open failed. (File: %s)" or
  // "Write failed. (File: %s)"; the old file then stays whole.
  int Write(const MString& path) const;
  // The entry's bytes; five zeros outside 0 to 98.
  void GetKey(int entry, uint8_t out[kKeySize]) const;
  // The entry as 10 upper-case hexadecimal digits and a terminating zero;
  // "0000000000" outside 0 to 98.
  void GetKeyText(int entry, char out[2 * kKeySize + 1]) const;
  // Stores the bytes; ignored outside 0 to 98.
  void SetKey(int entry, const uint8_t key[kKeySize]);
  void Close() {}

 private:
  MString m_fileName;
  uint8_t m_table[kFileSize] = {};
};
