// Dump lists: the text file that tells the tape output, in tape order,
// which files go onto the premaster tape, where file marks go and where
// the pending files are written out.
//
// Format: an 8-bit first line "#DUMPLIST <version> <kind> <kind version>"
// ended by one line feed; then one entry a line. In a version-0200 list
// the entry lines are UTF-16LE code units without a byte-order mark, each
// ended by 0x000A (no carriage return); any other version is 8-bit text
// throughout. An entry line: type word, number, the path between double
// quotes, size (64 bits), block size and, optionally, start and end
// sector, separated by white space (two blanks when written). A marker
// line ("FM", "FLUSH") has number 0, path "-" and sizes 0.
//
// CDumpListEntry is one parsed line, CDumpList the reader (it owns its
// entries), CDumpListWriter the one writer of the DDP, DDV and MID sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MString.h"

class CDumpListEntry {
 public:
  CDumpListEntry() = default;
  CDumpListEntry(const CDumpListEntry&) = delete;
  CDumpListEntry& operator=(const CDumpListEntry&) = delete;

  // Fills the entry from one line (without its line end); fields missing
  // from the line keep their values. Always true. A path read with "\"
  // has "/" instead.
  bool Parse(const MString& line);
  // The type word is exactly "FM" / "FLUSH" (case matters).
  bool IsFileMark() const;
  bool IsFlush() const;

  CDumpListEntry* GetNext() const { return m_next; }
  const char16_t* GetType() const { return m_type.c_str(); }
  void SetType(const char16_t* type) { m_type = type ? type : u""; }
  int32_t GetNumber() const { return m_number; }
  void SetNumber(int32_t number) { m_number = number; }
  const char16_t* GetPath() const { return m_path.c_str(); }
  void SetPath(const char16_t* path) { m_path = path ? path : u""; }
  int64_t GetSize() const { return m_size; }
  void SetSize(int64_t size) { m_size = size; }
  int32_t GetBlockSize() const { return m_blockSize; }
  void SetBlockSize(int32_t size) { m_blockSize = size; }
  int32_t GetStartSector() const { return m_startSector; }
  void SetStartSector(int32_t sector) { m_startSector = sector; }
  int32_t GetEndSector() const { return m_endSector; }
  void SetEndSector(int32_t sector) { m_endSector = sector; }

 private:
  friend class CDumpList;

  CDumpListEntry* m_next = nullptr;
  MString m_type = u"UNKNOWN";
  int32_t m_number = -1;
  MString m_path;
  int64_t m_size = 0;
  int32_t m_blockSize = -1;
  int32_t m_startSector = 0;
  int32_t m_endSector = 0;
};

class CDumpList {
 public:
  // Lines longer than these are refused as damaged (an 8-bit entry line,
  // a UTF-16 entry line in code units, the header line in bytes).
  static constexpr size_t kMaxEightBitLine = 2047;
  static constexpr size_t kMaxUtf16Line = 1023;
  static constexpr size_t kMaxHeaderLine = 1023;

  CDumpList() = default;
  CDumpList(const CDumpList&) = delete;
  CDumpList& operator=(const CDumpList&) = delete;

  // Reads the whole list, appending its entries: true at the end of the
  // file; false, after an Error naming the list, when it cannot be opened,
  // its first line cannot be read, or a line is too long (the entries
  // before that line stay).
  bool Read(const MString& path);
  CDumpListEntry* GetFirst() const { return m_first; }
  // Adds at the end; the list owns the entry from now on.
  void Append(std::unique_ptr<CDumpListEntry> entry);
  size_t GetCount() const { return m_entries.size(); }

 private:
  MString m_path;
  CDumpListEntry* m_first = nullptr;
  CDumpListEntry* m_last = nullptr;
  std::vector<std::unique_ptr<CDumpListEntry>> m_entries;
};

class CDumpListWriter {
 public:
  // Starts a version-0200 list of a premaster kind ("#DDP" "0200", "#DDP"
  // "0210", "#DDV" "0093", "#PMID" "0180").
  CDumpListWriter(const char16_t* kind, const char16_t* kindVersion);

  // Adds one entry line; start and end sector are written when withSectors
  // is true. False (nothing added) when the path holds a double quote or a
  // line end, which the format cannot carry.
  bool Add(const CDumpListEntry& entry, bool withSectors = false);
  // Adds lines already formed (each ended by its line feed), as given.
  void AddLines(std::u16string_view lines);
  // Adds a marker line ("FM" or "FLUSH").
  void AddMarker(const char16_t* type);
  // Writes the list: true, or false after an Error naming it (the old file
  // then stays whole).
  bool Write(const MString& path) const;
  // The bytes of the list as written.
  const std::string& GetBytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};
