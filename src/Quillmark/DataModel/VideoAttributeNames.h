// The display names of the aspect-ratio and video-standard codes that the
// checks and the DVD file generator put into their messages, and the size
// of a media file that may be stored as several part files.
#pragma once

#include "MString.h"

#include <cstdint>

enum resolution_t : int32_t;         // Duration.h
enum video_aspectratio_t : int32_t;  // MpegVideoData.h

// 0 "4:3", 1 "16:9", 2 "4:3(Pan Scan)", others "Unknown Aspect Ratio".
MString GetAspectRatioName(video_aspectratio_t aspectRatio);
// 0 "NTSC", 1 "PAL", others "Unknown Resolution".
MString GetResolutionName(resolution_t resolution);
// The size in bytes of a plain file, or the sum of the parts an info file
// lists; -1 when the file or a part cannot be opened.
int64_t GetMultiPartFileSize(const char16_t* path);
