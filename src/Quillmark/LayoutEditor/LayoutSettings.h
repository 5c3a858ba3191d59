// SLayoutSettings: the snapshot of the layout page's settings that Start
// fills and the disc build thread copies. Fields keep their order and
// widths; the two directories are zero-terminated UTF-16 texts of at most
// 1023 units (a longer text is refused, never cut).
#pragma once

#include <cstdint>

#include "MString.h"

struct SLayoutSettings {
  static constexpr int kDirectoryUnits = 1024;
  enum format_kind_t : uint32_t { kDvdVideo = 0, kDvdRom = 1, kEnhancedDvd = 2 };

  uint32_t formatKind = kDvdVideo;
  uint32_t createDvdVideo = 0;
  uint32_t createDiscImage = 0;
  uint32_t premastering = 0;
  uint32_t keepDvdRoot = 1;
  uint32_t deviceIndex = 0xFFFFFFFFu;  // none
  uint32_t dltFormatIndex = 0;         // 0 DDP 2.0, 1 MID, 2 DDP 2.1, 3 DDV 1.0
  uint32_t simulatedWrite = 0;
  char16_t targetDirectory[kDirectoryUnits] = {};
  char16_t dvdRootDirectory[kDirectoryUnits] = {};
  uint8_t vtsLog = 0;
  uint8_t deferGeneratorStart = 0;
  uint8_t jacketPictures = 0;

  // False, the field unchanged, when the text does not fit with its
  // terminator.
  bool SetTargetDirectory(const MString& path) { return SetText(targetDirectory, path); }
  bool SetDvdRootDirectory(const MString& path) { return SetText(dvdRootDirectory, path); }

 private:
  static bool SetText(char16_t (&field)[kDirectoryUnits], const MString& text);
};
