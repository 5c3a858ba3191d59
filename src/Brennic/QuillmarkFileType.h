// UQuillmarkFileType: what kind of asset a file holds, judged by its
// content: MPEG video or program stream (with or without leading zero
// bytes), MPEG-2 video in AVI, MPEG, AC-3, DTS, AIFF and WAV audio, still
// images (asked of the image library), subtitle and closed-caption texts;
// a raw YUV still is the one kind known by name and length (".yuv" of
// 720 x 480 or 720 x 576 pixels in 4:2:0). The group tests tell which kinds
// the application takes as audio, images, video and texts.
#pragma once

#include <cstdint>

class MFiles;
class MFileSpecWin;

enum file_type_t : int32_t {
  kFileTypeUnknown = -1,
  kFileTypeMpeg1Video = 1,             // MPEG-1 video elementary stream
  kFileTypeMpegProgram = 2,            // starts with a pack header
  kFileTypeMpegAudio = 3,              // raw or in AIFF-C
  kFileTypeMpeg2Video = 4,             // raw or in AVI
  kFileTypeVideo = 5,                  // never recognised; a video kind
  kFileTypeMpegAudioMultichannel = 6,  // with the MPEG-2 multichannel extension
  kFileTypeBmp = 7,
  kFileTypeGif = 8,
  kFileTypeJpeg = 9,
  kFileTypePhotoCd = 10,
  kFileTypePhotoshop = 11,
  kFileTypePict = 12,
  kFileTypeTarga = 13,
  kFileTypeTiff = 14,
  kFileTypeSgi = 15,
  kFileTypeYuv = 17,             // raw YUV still (".yuv")
  kFileTypeAiff = 18,            // AIFF linear PCM
  kFileTypeAiffCompressed = 19,  // AIFF-C with another compression
  kFileTypeWav = 20,             // WAV linear PCM
  kFileTypeAc3 = 22,
  kFileTypeDts = 23,               // raw or in WAV or AIFF
  kFileTypeLpcm = 24,              // never recognised; another linear PCM source
  kFileTypeSubtitleStf = 26,       // text beginning "ST_F" (letters in either case)
  kFileTypeText27 = 27,            // never recognised; a text kind
  kFileTypeText33 = 33,            // never recognised; a text kind
  kFileTypeCaptionQuillmark = 34,  // text beginning "Quillmark_SCC" or "Quillmark_TXL"
  kFileTypeCaptionVbr = 35,        // text beginning "VBR Closed Captioning Parser"
  kFileTypeSubtitleEvc = 36,       // file beginning "EVC"
};

class UQuillmarkFileType {
 public:
  UQuillmarkFileType() = delete;

  // The kind of the file that the object designates (a plain file or a set
  // of part files); the object has its file name set and is not
  // open. It is opened for reading and closed again before the answer.
  static file_type_t GetFileType(MFiles* file);
  static file_type_t GetFileType(const MFileSpecWin& spec);
  static file_type_t GetFileType(const char16_t* path);

  // 3, 6, 18, 19, 20, 22 (DTS is in no group).
  static bool isSupportedAudio(file_type_t type);
  static bool isSupportedAudioAif(file_type_t type);   // 18, 19
  static bool isSupportedAudioMpeg(file_type_t type);  // 3, 6
  static bool isSupportedImage(file_type_t type);      // 7 to 15
  static bool isSupportedVideoMpeg(file_type_t type);  // 1, 4
  static bool isSupportedVideo(file_type_t type);      // 1, 2, 4, 5
  static bool isSupportedText(file_type_t type);       // 26, 27, 33 to 36
  static bool isSupported(file_type_t type);
};
