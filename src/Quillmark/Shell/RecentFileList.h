// CRecentFileList: the most recently opened project files, newest first,
// kept in the profile under section "Recent File List" as "File1",
// "File2" ... (read at start-up, written at exit).
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class CRecentFileList {
 public:
  explicit CRecentFileList(int32_t size);

  // Puts the path first (once: an entry of the same path moves up); the
  // oldest entry falls off a full list.
  void Add(const MString& path);
  void Remove(int32_t index);
  // Reads the entries from the profile (empty keys end the list), or
  // writes them, clearing the keys past the last entry.
  void ReadList();
  void WriteList() const;

  int32_t GetSize() const { return mSize; }
  const std::vector<MString>& GetEntries() const { return mEntries; }

  static constexpr char16_t kSection[] = u"Recent File List";

 private:
  int32_t mSize;
  std::vector<MString> mEntries;
};
