// Names of video attribute codes, and multi-part file sizes.
#include "VideoAttributeNames.h"

#include "MFiles.h"

#include <span>

namespace {

// The name of the code in the table; `unknown` outside it.
MString AttributeName(int32_t code, std::span<const char16_t* const> names, const char16_t* unknown) {
  return MString(code >= 0 && size_t(code) < names.size() ? names[size_t(code)] : unknown);
}

constexpr const char16_t* kAspectRatioNames[] = {u"4:3", u"16:9", u"4:3(Pan Scan)"};
constexpr const char16_t* kResolutionNames[] = {u"NTSC", u"PAL"};

}  // namespace

MString GetAspectRatioName(video_aspectratio_t aspectRatio) {
  return AttributeName(int32_t(aspectRatio), kAspectRatioNames, u"Unknown Aspect Ratio");
}

MString GetResolutionName(resolution_t resolution) {
  return AttributeName(int32_t(resolution), kResolutionNames, u"Unknown Resolution");
}

int64_t GetMultiPartFileSize(const char16_t* path) {
  if (!path || !*path) return -1;
  MFiles file;
  if (file.FOpen(path, MFile::kReadBinary) != 0) return -1;
  const int64_t size = file.GetSize();
  file.FClose();
  return size;
}
