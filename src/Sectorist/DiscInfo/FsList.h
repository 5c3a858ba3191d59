// FsListEntry and FsList: one entry of a file-set list (a file, a
// directory or a layer-break item) with its line grammar, and the list of
// such entries. The same entry is one line of the CGMS information list
// ("cgmsinfo.lst", copy-control data per file) that the layout writes and
// premastering and the disc converter read; FsList reads and writes that
// list in both of its forms (8-bit lines, 200; UTF-16LE lines, 300).
//
// The CGMS line's fields, as the layout writes them and premastering reads
// them: path; first sector within the file; sector count; disc start
// sector; sector size; eight copy-control bytes (byte 0 CPM in bit 0,
// byte 1 CP_SEC, byte 2 CGMS in bits 0-1, bytes 3-7 the five key bytes);
// the 64-bit key value (the size field); the removable flag (the number).
// The list holds keys: it is written with mode 0600 and no message shows
// its lines.
#pragma once

#include <cstdint>
#include <deque>

#include "MString.h"

namespace discinfofiles {
class ReplacingFile;
}

class FsListEntry {
 public:
  enum LocationKind : int32_t { kNoLocation = 0, kRelativeLocation = 2, kAbsoluteLocation = 3 };
  // Area kinds of a CGMS entry's file.
  enum AreaKind : int32_t { kOtherArea = 0, kIfoArea = 1, kBupArea = 2, kVobArea = 3, kNoDvdVideoArea = 6 };

  // Reads a file-set line: the number of fields read (1 to 8), 0 when the
  // line does not start with 'd', 'f' or 'b', -1 when no word follows the
  // type character.
  int Parse(const MString& line);
  // The file-set line: type, quoted source and disc paths, the number, the
  // sixteen digits and the location text ("@+n", "@n,offset" or nothing).
  // The size is not written.
  MString Format() const;
  // Copies eight copy-control bytes; null clears them.
  void SetCgms(const uint8_t* bytes);

  // The CGMS line (without its line feed).
  MString FormatCgmsLine() const;
  // Reads a CGMS line: the number of fields read (8 for a whole line), -1
  // when the line holds no word. The path accepts "\" as "/".
  int ParseCgmsLine(const MString& line);

  // What a CGMS entry means to premastering and the disc converter.
  int GetCpm() const { return cgms[0] & 1; }
  int GetCpSec() const { return cgms[1]; }
  int GetCgmsValue() const { return cgms[2] & 3; }
  const uint8_t* GetKeyBytes() const { return cgms + 3; }
  uint64_t GetKeyValue() const { return static_cast<uint64_t>(size); }
  bool IsRemovable() const { return number != 0; }
  // Bit 7 CPM, bit 6 when CP_SEC is above 0, bits 5-4 CGMS.
  uint8_t GetCopyManagementByte() const;
  // The 6-byte sector header: the copy-management byte, the five key bytes.
  void GetSectorHeader(uint8_t header[6]) const;
  // 1 ".ifo", 2 ".bup", 3 ".vob", 0 another DVD-Video name, 6 no DVD-Video file.
  int32_t GetAreaKind() const;
  // The title set of the path's file name (see DvdVideoName).
  int32_t GetTitleSetNumber() const;

  char type = ' ';  // 'f' file, 'd' directory, 'b' layer-break item
  MString srcPath;  // for a CGMS line: the file's path
  MString dstPath;  // the disc path; "\" kept
  int32_t number = 0;
  uint8_t cgms[8] = {};
  int64_t size = 0;
  int32_t firstValue = 0;   // CGMS: first sector within the file
  int32_t sectorCount = 0;  // CGMS: sector count
  int32_t startValue = 0;   // CGMS: disc start sector
  int32_t blockSize = 2048;
  int32_t startSector = -1;
  int32_t locationKind = kNoLocation;
  int32_t location = 0;
  int64_t locationOffset = 0;
};

// Gives the entries of a list one at a time, for a list written as it is
// made: Next fills entry and returns true, or returns false at the end.
class FsListSource {
 public:
  virtual ~FsListSource() = default;
  virtual bool Next(FsListEntry& entry) = 0;
};

class FsList {
 public:
  using Entries = std::deque<FsListEntry>;

  // Appends a copy at the tail; the returned entry stays where it is while
  // the list grows.
  FsListEntry& Append(const FsListEntry& entry);
  FsListEntry& Append(FsListEntry&& entry);
  void RemoveAll() { mEntries.clear(); }
  bool IsEmpty() const { return mEntries.empty(); }
  size_t GetCount() const { return mEntries.size(); }
  Entries::const_iterator begin() const { return mEntries.begin(); }
  Entries::const_iterator end() const { return mEntries.end(); }
  Entries::iterator begin() { return mEntries.begin(); }
  Entries::iterator end() { return mEntries.end(); }

  // Appends every 'f' and 'd' line of a file-set list file (other lines
  // are skipped): 0, or -1 when the file cannot be opened or is damaged
  // (an Error names it; the list is then unchanged).
  int ReadFrom(const MString& path);
  // The first entry whose disc path equals name; null when none.
  const FsListEntry* Find(const MString& name) const;
  // The sum of block size x sector count over the entries.
  int64_t GetTotalSize() const;

  // Appends the entries of a CGMS information list of either form: 0, or
  // -1 when it cannot be opened ("Cgms Info File ...:Open failed.") or a
  // line holds no word (that line's entry is discarded; the entries before
  // it stay) or is damaged.
  int ReadCgmsInfo(const MString& path);
  // Writes the list as a CGMS information list (form 300: UTF-16LE lines
  // ending in a line feed, no byte-order mark), mode 0600: 0, or -1 with
  // an Error; the old file stays whole on a failure.
  int WriteCgmsInfo(const MString& path) const;
  // The same for the entries a source gives, each written as it comes (a
  // list of many files is never held whole): 0, or -1 with an Error.
  static int WriteCgmsInfo(const MString& path, FsListSource& entries);
  // The same into a replacing file made for path and finished, which the
  // caller commits: 0, or -1 with an Error (a commit that fails then is
  // the caller's to report).
  static int WriteCgmsInfo(discinfofiles::ReplacingFile& file, const MString& path, FsListSource& entries);
  // The form of a CGMS information list: 200 or 300; -1 when it cannot be
  // opened.
  static int GetCgmsInfoVersion(const MString& path);

 private:
  Entries mEntries;
};
