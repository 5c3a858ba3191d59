// The disc-image entry of a premaster set. The image is not copied into a
// record file: the set's dump list names the image file where it lies,
// with its size, the tape block size and the start and end sectors of the
// disc's first track, and the tape output reads it from there. The entry
// holds the paths of the image's part files (the set assembly adds one).
#pragma once

#include <cstdint>

#include "DdpRecord.h"
#include "MStringArray.h"

class Cddp_disc : public CddpType {
 public:
  static constexpr int32_t kMaxFiles = 512;
  static constexpr int32_t kDefaultBlockSize = 32768;

  Cddp_disc();

  // Appends a part file's path: 0, or -1 (nothing stored) when the entry
  // already holds kMaxFiles paths.
  int32_t AddFile(const MString& path);
  int32_t GetFileCount() const { return m_fileCount; }

  void SetBlockSize(int32_t size) { m_blockSize = size; }
  int32_t GetBlockSize() const { return m_blockSize; }
  void SetStartSector(int32_t sector) { m_startSector = sector; }
  int32_t GetStartSector() const { return m_startSector; }
  void SetEndSector(int32_t sector) { m_endSector = sector; }
  int32_t GetEndSector() const { return m_endSector; }

  // The sum of the part files' sizes, or -1 at the first one that cannot
  // be examined (an empty path cannot).
  int64_t GetTotalSize() const;

  // Writes nothing: 0.
  int32_t WriteRecordFile(const MString& folder, int32_t number) override;
  // One line per part file with a path, in order:
  //   "DISC1  <index>  \"<path>\"  <size>  <block size> <tail>"
  // The first part's tail is "  <start>  <end>\n" when the end sector is
  // above 0, else "  <start>\n" when the start sector is above 0, else a
  // bare line feed; further parts end with a bare line feed. Returns the
  // length of the text in the buffer (what it already held when no part
  // has a path). A part file that cannot be examined gives "File not
  // found. (File: %s)(st:%d)" as an error and its negative status, the
  // buffer unchanged; so does a text that would not fit (-1).
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;

 private:
  MStringArray m_files;
  int32_t m_fileCount = 0;
  int32_t m_blockSize = kDefaultBlockSize;
  int32_t m_startSector = 0;
  int32_t m_endSector = 0;
};
