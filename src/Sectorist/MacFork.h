// MacFork: the Macintosh resource data of a host file (its Finder
// information and its resource fork) as the Macintosh disc kinds record
// them. Host files here carry no resource data: a fork opens, answers
// every query with nothing and reads no bytes, so the boxes record zero
// Finder information and no resource fork.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class MacFork {
 public:
  // Keeps the source path as a 16-bit length followed by its text.
  explicit MacFork(const MString& sourcePath);

  // 0 when opened.
  int Open();
  // Fills the Finder information (32 bytes: 16 Finder, 16 extended) and
  // the resource fork's two lengths as stored (big-endian) from the host
  // file's resource data: 0. Without resource data nothing is filled.
  int GetFinderInfo(uint8_t* finderInfo, uint32_t& forkLength, uint32_t& secondLength);
  // The next piece of the resource fork: the bytes read (0 at its end).
  int32_t Read(uint8_t* buffer, int32_t count);
  void Close();
  // The kept path text.
  MString GetPath() const;

 private:
  std::vector<char16_t> mPath;
  bool mOpen = false;
};
