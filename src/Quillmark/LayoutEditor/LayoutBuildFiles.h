// LayoutBuildFiles: the names of the work files a disc build leaves in the
// layout page's target directory, and the one way of joining the target
// directory with such a name.
#pragma once

#include <cstdint>

#include "MString.h"

namespace LayoutBuildFiles {

inline constexpr const char16_t* kDiscInfo = u"discinfo.ifo";
inline constexpr const char16_t* kDiscInfoLayer0 = u"discinfo_0.ifo";
inline constexpr const char16_t* kDiscInfoLayer1 = u"discinfo_1.ifo";
inline constexpr const char16_t* kVolumeHeader = u"vhead.lst";
inline constexpr const char16_t* kInputFileList = u"input_fslist.lst";
inline constexpr const char16_t* kFileList = u"fslist.lst";
inline constexpr const char16_t* kJacketFileList = u"jacket_fslist.lst";
inline constexpr const char16_t* kSegmentInfo = u"seginfo.lst";
inline constexpr const char16_t* kFormatFileList = u"format_fslist.lst";
inline constexpr const char16_t* kCgmsInfo = u"cgmsinfo.lst";
inline constexpr const char16_t* kDiscImage = u"DiscImage.dvd";
inline constexpr const char16_t* kDumpList = u"dumplist.lst";
inline constexpr const char16_t* kDumpListLayer0 = u"dumplist_0.lst";
inline constexpr const char16_t* kDumpListLayer1 = u"dumplist_1.lst";
inline constexpr const char16_t* kLeadin = u"leadin.dvd";
inline constexpr const char16_t* kLeadinLayer0 = u"leadin_0.dvd";
inline constexpr const char16_t* kLeadinLayer1 = u"leadin_1.dvd";
inline constexpr const char16_t* kLayoutLog = u"layout.log";
inline constexpr const char16_t* kMultiplexLog = u"multiplex.log";
inline constexpr const char16_t* kVobLocation = u"VobLocation.ifo";

// The target directory with exactly one separator, then the name; the name
// alone when the directory is empty.
MString PathIn(const MString& targetDirectory, const char16_t* name);

// The disc converter's sector size code: 0 for 2048-byte sectors, 1 for
// 2054-byte sectors, -1 (not set) for any other size.
inline int32_t ConverterSectorSizeCode(int32_t sectorBytes) {
  return sectorBytes == 2048 ? 0 : sectorBytes == 2054 ? 1 : -1;
}

}  // namespace LayoutBuildFiles
