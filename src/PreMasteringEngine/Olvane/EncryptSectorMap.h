// CEncryptSectorMap: walks the DVD-Video files of the copy-management list
// in step with the buffers of a disc image on its way to a DVD-R, and,
// when the disc is written as another disc type (read-only or recordable)
// than the image was made for, gives the video manager information and
// every navigation pack the marks of the target type. The checks and marks
// of one buffer part are the free functions CheckConvertBuffer,
// MarkVideoManager and MarkNavigationPacks over its SDiscImageBuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "MString.h"

class FsList;

// What the checks and marks read of one buffer part.
struct SDiscImageBuffer {
  int32_t sourceType = 0;      // 1 read-only, 2 recordable
  int32_t targetType = 0;      // 1 read-only, 2 recordable
  int32_t areaKind = 0;        // 1 video manager information, 2 title-set information, 3 VOB data
  int32_t sectorSizeCode = 1;  // 1 2048 bytes, 2 2054 bytes
  int32_t sectorSize = 2048;
  uint8_t* start = nullptr;
  int64_t count = 0;
  uint8_t* end = nullptr;
  uint8_t* position = nullptr;
  uint8_t cgmsValue = 0;  // or-ed into navigation packs for read-only discs
};

// 0, or 1 (target type), 3 (area kind), 4 (sector size), 5 (byte count).
int CheckConvertBuffer(SDiscImageBuffer& buffer);
// 0, or 6 when the part does not start with "DVDVIDEO-VMG".
int MarkVideoManager(SDiscImageBuffer& buffer);
// 0, or 8 at the first sector that is no pack.
int MarkNavigationPacks(SDiscImageBuffer& buffer);

class CEncryptSectorMap {
 public:
  CEncryptSectorMap();
  ~CEncryptSectorMap();
  CEncryptSectorMap(const CEncryptSectorMap&) = delete;
  CEncryptSectorMap& operator=(const CEncryptSectorMap&) = delete;

  // Reads the list and selects its first DVD-Video file; false when the
  // list cannot be read (the map is then unchanged).
  bool LoadList(const MString& path);
  // Whether a list was loaded (without one every buffer is refused).
  bool HasList() const { return m_list != nullptr; }
  void SetDiscTypes(int32_t source, int32_t target);
  // Checks and marks the buffer of length bytes starting at disc sector
  // first: true, or false with the error code set.
  bool ConvertBuffer(uint8_t* buffer, int64_t length, int32_t first, int32_t& error);

 private:
  void Select(size_t index);
  void SelectNext();
  bool ApplyPart(uint8_t* part, int64_t bytes, bool entryStart, int32_t& error);

  SDiscImageBuffer m_buffer;
  std::unique_ptr<FsList> m_list;
  size_t m_entry = 0;  // the current entry's index; the list's count when none
  bool m_haveEntry = false;
  int32_t m_firstSector = 0;
  int32_t m_lastSector = 0;
  int32_t m_areaKind = 0;
  int32_t m_sectorSize = 2048;
};
