// Asset file kinds by content (see QuillmarkFileType.h).
//
// The content rules look at a 32-byte head read from the start of the file:
//   00 00 01 B3          sequence header: the video analyser tells MPEG-1
//                        from MPEG-2
//   00 00 01 BA          pack header: program stream
//   00 ..., 01 ...       AC-3 behind a 16-byte time stamp header (0B 77 or
//                        77 0B at bytes 16-17); a head of 00 bytes is also
//                        searched past its leading zeros for the two
//                        start codes above
//   0B 77, 77 0B         AC-3 in either byte order
//   7F FE 80 01          DTS
//   FF Fx                MPEG audio, unless the image library knows it
//   FORM .... AIFC       MPEG audio in AIFF-C, or another compression
//   FORM .... AIFF       linear PCM, or DTS frames in the sound data
//   RIFF .... WAVE       linear PCM, or DTS frames in the data
//   ST_F, Quillmark_SCC, Quillmark_TXL, VBR Closed Captioning Parser, EVC   texts
// An AVI file whose first stream is "vids" with handler "MMES" is MPEG-2
// video. What no rule settles is asked of the image library (still image
// formats), and a ".yuv" name of a raw 4:2:0 frame length is a YUV still.
//
// Only bounded reads decide: the head, the AVI headers, and the leading-
// zeros search, which reads in large blocks. A file larger than any still
// picture (256 MB) is never handed to the image library, which reads an
// image it knows whole.
#include "QuillmarkFileType.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Image.h"
#include "MFiles.h"
#include "MpaFile.h"
#include "Mpeg2Avi.h"
#include "MpegVideoData.h"
#include "QimBufferImage.h"
#include "WavFile.h"

namespace {

constexpr int32_t kHeadSize = 32;
// The leading-zeros search reads this much a call.
constexpr int32_t kZeroScanBlock = 1 << 20;
// No still picture comes in a larger file.
constexpr int64_t kLargestStillFile = int64_t{256} << 20;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The n bytes at p equal text, ignoring case.
bool SameIgnoringCase(const uint8_t* p, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (LowerAscii(static_cast<char>(p[i])) != LowerAscii(text[i])) return false;
  }
  return true;
}

bool Same(const uint8_t* p, const char* text, size_t n) { return std::memcmp(p, text, n) == 0; }

bool IsAc3Sync(const uint8_t* p) { return (p[0] == 0x0B && p[1] == 0x77) || (p[0] == 0x77 && p[1] == 0x0B); }

bool IsDtsSync(const uint8_t* p) { return p[0] == 0x7F && p[1] == 0xFE && p[2] == 0x80 && p[3] == 0x01; }

// The MPEG video analyser's reading of the stream: MPEG-1 or MPEG-2 video,
// unknown when it cannot open the file or finds neither.
file_type_t VideoKind(const MString& path) {
  MpegVideoData video;
  MFileSpecWin spec(path);
  if (video.SetFile(spec) != 0) return kFileTypeUnknown;
  switch (video.GetEncodingType()) {
    case MpegVideoData::kMpeg1:
      return kFileTypeMpeg1Video;
    case MpegVideoData::kMpeg2:
      return kFileTypeMpeg2Video;
    default:
      return kFileTypeUnknown;
  }
}

// A head that starts with a sequence header or a pack header.
file_type_t StartCodeKind(const uint8_t* head, const MString& path) {
  if (head[0] != 0x00 || head[1] != 0x00 || head[2] != 0x01) return kFileTypeUnknown;
  if (head[3] == 0xB3) return VideoKind(path);
  if (head[3] == 0xBA) return kFileTypeMpegProgram;
  return kFileTypeUnknown;
}

// The offset of the first byte that is not 0 in the count bytes at block,
// which starts at base; -1 when they are all 0.
int64_t FirstNonZeroIn(const uint8_t* block, int32_t count, int64_t base) {
  int32_t i = 0;
  // Eight bytes at a time while they are all zero.
  for (uint64_t word = 0; i + 8 <= count; i += 8) {
    std::memcpy(&word, block + i, 8);
    if (word != 0) break;
  }
  for (; i < count; ++i) {
    if (block[i] != 0) return base + i;
  }
  return -1;
}

// The offset of the first byte of the file that is not 0; -1 when there is
// none or the file cannot be read. Holes of a sparse file (zeros by
// definition) are skipped, not read.
int64_t FirstNonZeroByte(MFile& file, const MString& path) {
  std::vector<uint8_t> block(kZeroScanBlock);
  const int descriptor = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // A set of part files: read through the file object.
    if (file.FSeek64(0, MFile::kSeekStart) != 0) return -1;
    for (int64_t base = 0;;) {
      const int32_t count = file.FRead(reinterpret_cast<char*>(block.data()), kZeroScanBlock);
      if (count <= 0) return -1;
      if (const int64_t found = FirstNonZeroIn(block.data(), count, base); found >= 0) return found;
      base += count;
    }
  }
  int64_t found = -1;
  for (off_t base = 0;;) {
    // The next byte that is not in a hole (where that cannot be told, base).
    const off_t data = ::lseek(descriptor, base, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;
    if (data > base) base = data;
    const ssize_t count = ::pread(descriptor, block.data(), block.size(), base);
    if (count <= 0) break;
    found = FirstNonZeroIn(block.data(), static_cast<int32_t>(count), base);
    if (found >= 0) break;
    base += count;
  }
  ::close(descriptor);
  return found;
}

// A stream behind zero bytes: the head taken two bytes before the first
// byte that is not 0, when there are more than two zeros.
file_type_t LeadingZerosKind(MFile& file, const MString& path) {
  const int64_t position = FirstNonZeroByte(file, path);
  if (position <= 2) return kFileTypeUnknown;
  uint8_t head[kHeadSize];
  if (file.FSeek64(position - 2, MFile::kSeekStart) != position - 2 ||
      file.FRead(reinterpret_cast<char*>(head), kHeadSize) != kHeadSize) {
    return kFileTypeUnknown;
  }
  return StartCodeKind(head, path);
}

// DTS frames in an AIFF file: a sync word at some 7F byte after the FORM
// header and again 2048 and 4096 bytes on; at most 30 places are tried,
// all within the first megabyte (read once).
bool HoldsDtsFrames(MFile& file) {
  constexpr int64_t kFrom = 12;
  constexpr int32_t kWindow = 1 << 20;
  constexpr int32_t kSpan = 4096 + 4;
  std::vector<uint8_t> bytes(static_cast<size_t>(kWindow) + kSpan);
  if (file.FSeek64(kFrom, MFile::kSeekStart) != kFrom) return false;
  const int32_t got = file.FRead(reinterpret_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  int tried = 0;
  for (int32_t q = 0; q < got && q < kWindow && tried < 30; ++q) {
    if (bytes[static_cast<size_t>(q)] != 0x7F) continue;
    ++tried;
    const uint8_t* p = bytes.data() + q;
    if (q + kSpan <= got && IsDtsSync(p) && IsDtsSync(p + 2048) && IsDtsSync(p + 4096)) {
      return true;
    }
  }
  return false;
}

bool HasYuvName(const MString& path) {
  const int length = path.GetLength();
  if (length < 5) return false;
  const char16_t* end = path.c_str() + length - 4;
  const char* suffix = ".yuv";
  for (int i = 0; i < 4; ++i) {
    const char16_t c = end[i];
    const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    if (lower != static_cast<char16_t>(suffix[i])) return false;
  }
  return true;
}

// A regular file no larger than a still picture can be.
bool MayHoldStill(const MString& path) {
  struct stat status {};
  return ::stat(path.ToUtf8().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size <= kLargestStillFile;
}

// The still image formats of the image library, then the raw YUV still by
// name and length.
file_type_t ImageKind(const MString& path) {
  CQimAssetFormat format;
  CQimCompressionInfo compression(0, 0);
  if (MayHoldStill(path) && CImage::getAssetFormat(path.c_str(), format, &compression)) {
    switch (format.getAssetFormat()) {
      case CQimAssetFormat::EAFI_BMP:
        return kFileTypeBmp;
      case CQimAssetFormat::EAFI_GIF:
        return kFileTypeGif;
      case CQimAssetFormat::EAFI_JPG:
        return kFileTypeJpeg;
      case CQimAssetFormat::EAFI_PCD:
        return kFileTypePhotoCd;
      case CQimAssetFormat::EAFI_PSD:
        return kFileTypePhotoshop;
      case CQimAssetFormat::EAFI_PCT:
        return kFileTypePict;
      case CQimAssetFormat::EAFI_TGA:
        return kFileTypeTarga;
      case CQimAssetFormat::EAFI_TIF:
        return kFileTypeTiff;
      case CQimAssetFormat::EAFI_SGI:
        return kFileTypeSgi;
      default:
        return kFileTypeUnknown;
    }
  }
  if (!HasYuvName(path)) return kFileTypeUnknown;
  tagEQIM_TV_FORMAT_RICH rich = ETR_UNKNOWN;
  if (!CQimBufferImage::yccGetInfo(path.c_str(), rich, ESS_420)) return kFileTypeUnknown;
  return (rich == ETR_NTSC_720_480_420 || rich == ETR_PAL_720_576_420) ? kFileTypeYuv : kFileTypeUnknown;
}

// The reader's MPEG type is settled by its open (the first frame and the
// extension behind it); the stream is not counted.
file_type_t MpegAudioKind(const MString& path) {
  const file_type_t image = ImageKind(path);
  if (image != kFileTypeUnknown) return image;
  CMpaFile reader;
  reader.Open(path.c_str(), CMpaFile::kOpenRead);
  const int type = reader.GetMpegType();
  reader.Close();
  return type == 1 ? kFileTypeMpegAudioMultichannel : kFileTypeMpegAudio;
}

file_type_t AiffCKind(const MString& path) {
  CMpaFile reader;
  switch (reader.MPEGOrPCM(path.c_str())) {
    case CMpaFile::kMpegPlain:
      return kFileTypeMpegAudio;
    case CMpaFile::kMpegMultichannel:
      return kFileTypeMpegAudioMultichannel;
    case CMpaFile::kOtherAiffC:
      return kFileTypeAiffCompressed;
    default:
      return kFileTypeUnknown;
  }
}

file_type_t WavKind(const MString& path) {
  CWavFile reader;
  const int dts = reader.IsDtsAudio(MFileSpecWin(path));
  reader.Close();
  return dts == 1 ? kFileTypeDts : kFileTypeWav;
}

// The kind of a 32-byte head (the table at the top of the file).
file_type_t HeadKind(const uint8_t* h, MFile& file, const MString& path) {
  if (h[0] == 0x00 && h[1] == 0x00 && h[2] == 0x01 && h[3] == 0xB3) {
    const file_type_t video = VideoKind(path);
    if (video != kFileTypeUnknown) return video;
  } else if (h[0] == 0x00 && h[1] == 0x00 && h[2] == 0x01 && h[3] == 0xBA) {
    return kFileTypeMpegProgram;
  }
  if (h[0] == 0x00) return IsAc3Sync(h + 16) ? kFileTypeAc3 : LeadingZerosKind(file, path);
  if (h[0] == 0x01) return IsAc3Sync(h + 16) ? kFileTypeAc3 : kFileTypeUnknown;
  if (IsAc3Sync(h)) return kFileTypeAc3;
  if (IsDtsSync(h)) return kFileTypeDts;
  if (h[0] == 0xFF && (h[1] & 0xF0) == 0xF0) return MpegAudioKind(path);
  if (Same(h, "FORM", 4) && Same(h + 8, "AIF", 3) && h[11] == 'C') return AiffCKind(path);
  if (Same(h, "FORM", 4) && Same(h + 8, "AIFF", 4))
    return HoldsDtsFrames(file) ? kFileTypeDts : kFileTypeAiff;
  if (Same(h, "RIFF", 4) && Same(h + 8, "WAVE", 4)) return WavKind(path);
  if (SameIgnoringCase(h, "ST", 2) && h[2] == '_' && SameIgnoringCase(h + 3, "F", 1))
    return kFileTypeSubtitleStf;
  if (SameIgnoringCase(h, "Quillmark_SCC", 13) && h[1] == 'u') return kFileTypeCaptionQuillmark;
  // The caption text file's own head.
  if (SameIgnoringCase(h, "Quillmark_TXL", 13) && h[1] == 'u') return kFileTypeCaptionQuillmark;
  if (h[0] == 'V' && SameIgnoringCase(h, "VBR Closed Captioning Parser", 28)) return kFileTypeCaptionVbr;
  if (Same(h, "EVC", 3)) return kFileTypeSubtitleEvc;
  return kFileTypeUnknown;
}

bool ReadAt(MFile& file, int64_t position, uint8_t* buffer, int32_t count) {
  return file.FSeek64(position, MFile::kSeekStart) >= 0 &&
         file.FRead(reinterpret_cast<char*>(buffer), count) == count;
}

// Recognition by content, on the opened file.
file_type_t ContentKind(MFile& file, const MString& path) {
  if (Mpeg2Avi::IsMpeg2AviFile(file)) return kFileTypeMpeg2Video;
  uint8_t head[kHeadSize];
  if (!ReadAt(file, 0, head, kHeadSize)) return kFileTypeUnknown;
  return HeadKind(head, file, path);
}

}  // namespace

file_type_t UQuillmarkFileType::GetFileType(MFiles* file) {
  if (!file) return kFileTypeUnknown;
  const MString path = file->GetFileSpec().GetFilePath();
  if (path.IsEmpty()) return kFileTypeUnknown;
  if (file->FOpen(MFile::kReadBinary) == 0) {
    const file_type_t kind = ContentKind(*file, path);
    file->FClose();
    if (kind != kFileTypeUnknown) return kind;
  }
  return ImageKind(path);
}

file_type_t UQuillmarkFileType::GetFileType(const MFileSpecWin& spec) {
  MFiles file;
  file.SetFileSpec(spec);
  return GetFileType(&file);
}

file_type_t UQuillmarkFileType::GetFileType(const char16_t* path) {
  if (!path) return kFileTypeUnknown;
  return GetFileType(MFileSpecWin(path));
}

bool UQuillmarkFileType::isSupportedAudio(file_type_t type) {
  return isSupportedAudioMpeg(type) || isSupportedAudioAif(type) || type == kFileTypeWav ||
         type == kFileTypeAc3;
}

bool UQuillmarkFileType::isSupportedAudioAif(file_type_t type) {
  return type == kFileTypeAiff || type == kFileTypeAiffCompressed;
}

bool UQuillmarkFileType::isSupportedAudioMpeg(file_type_t type) {
  return type == kFileTypeMpegAudio || type == kFileTypeMpegAudioMultichannel;
}

bool UQuillmarkFileType::isSupportedImage(file_type_t type) {
  return type >= kFileTypeBmp && type <= kFileTypeSgi;
}

bool UQuillmarkFileType::isSupportedVideoMpeg(file_type_t type) {
  return type == kFileTypeMpeg1Video || type == kFileTypeMpeg2Video;
}

bool UQuillmarkFileType::isSupportedVideo(file_type_t type) {
  return isSupportedVideoMpeg(type) || type == kFileTypeMpegProgram || type == kFileTypeVideo;
}

bool UQuillmarkFileType::isSupportedText(file_type_t type) {
  return type == kFileTypeSubtitleStf || type == kFileTypeText27 || type == kFileTypeText33 ||
         type == kFileTypeCaptionQuillmark || type == kFileTypeCaptionVbr || type == kFileTypeSubtitleEvc;
}

bool UQuillmarkFileType::isSupported(file_type_t type) {
  return isSupportedImage(type) || isSupportedAudio(type) || isSupportedVideo(type) || isSupportedText(type);
}
