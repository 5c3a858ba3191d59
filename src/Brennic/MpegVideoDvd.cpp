// DVD-Video services of MpegVideoData (see MpegVideoData.h): the
// conformance check and its report, the still test, and the extraction of
// the I picture that starts a GOP unit as a still stream of its own.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "File.h"
#include "MFiles.h"
#include "MpegVideoData.h"
#include "Timecode.h"

namespace {

constexpr uint32_t kMpeg1BitrateLimit = 1856000;
constexpr uint32_t kMpeg2BitrateLimit = 9800000;
// The longest GOP unit in fields.
constexpr int kNtscGopFields = 36;
constexpr int kPalGopFields = 30;
constexpr int32_t kCopyPiece = 10240;
const uint8_t kEndCode[4] = {0x00, 0x00, 0x01, 0xB7};

const char16_t* FrameRateName(int code) {
  static const char16_t* const kNames[] = {
      u"forbidden", u"24 000+1001(23.976)", u"24", u"25", u"30 000+1001(29.97)",
      u"30",        u"50",                  u"60 000+1001(59.94)", u"60"};
  return code >= 0 && code <= 8 ? kNames[code] : u"reserved";
}

const char16_t* AspectName(int encoding, int code) {
  if (encoding == MpegVideoData::kMpeg1) {
    switch (code) {
      case 0: return u"forbidden";
      case 1: return u"VGA etc.";
      case 3: return u"16:9 (625line)";
      case 6: return u"16:9 (525line)";
      case 8: return u"4:3 (625line)";
      case 12: return u"4:3 (525line)";
      default: return u"reserved";
    }
  }
  switch (code) {
    case 0: return u"forbidden";
    case 1: return u"1,0(Square Sample)";
    case 2: return u"4:3";
    case 3: return u"16:9";
    case 4: return u"1+2,21";
    default: return u"reserved";
  }
}

// One line of the report: a tab, the text, CR LF.
template <typename... Args>
MString Line(const char16_t* format, const Args&... args) {
  MString text;
  text.Format(format, args...);
  MString line(u"\t");
  line += text;
  line += u"\r\n";
  return line;
}

}  // namespace

// --- conformance ------------------------------------------------------------------

int MpegVideoData::CheckDVDStandard(MString* report, unsigned int& flags) {
  const int encoding = GetEncodingType();
  const int tvSystem = GetTVSystem();
  const int rateCode = GetFrameRate();
  const int width = GetHorizontalSize();
  const int height = GetVerticalSize();
  int longestFields = 0, longestUnit = 0;
  GetMaxPictureInGop(longestFields, longestUnit);
  const video_aspectratio_t aspectType = GetAspectRatioType();
  const int aspectCode = GetAspectRatio();
  const uint32_t bitrate = static_cast<uint32_t>(GetBitrate());
  const int endCodes = GetNumOfEndCode();

  uint32_t result = 0;
  const int gopLimit = tvSystem == kTvNtsc ? kNtscGopFields : tvSystem == kTvPal ? kPalGopFields : 0;
  const uint32_t bitrateLimit = encoding == kMpeg1 ? kMpeg1BitrateLimit : kMpeg2BitrateLimit;
  if (mVideoPath.GetFilePath().IsEmpty()) {
    result = kDvdNoFile | kDvdError;
  } else if (encoding == kNotMpegVideo) {
    result = kDvdNotVideo | kDvdError;
  } else {
    if (tvSystem == kTvOther) result |= kDvdTvSystem;
    if (encoding == kMpeg1) {
      if (width != 352) result |= kDvdResolution;
      if (aspectType != kAspect4x3) result |= kDvdAspectRatio;
    } else {
      if (width != 720 && width != 704 && width != 352) result |= kDvdResolution;
      if (aspectType == kAspectOther) result |= kDvdAspectRatio;
    }
    if (bitrate > bitrateLimit) result |= kDvdBitrate;
    if (longestFields > gopLimit) result |= kDvdGopLength;
    if ((tvSystem == kTvPal && rateCode != 3) || (tvSystem == kTvNtsc && rateCode != 4)) {
      result |= kDvdFrameRate;
    }
    if (result != 0) result |= kDvdError;
    if (endCodes == 0) result |= kDvdNoEndCode;
    if (endCodes >= 2) result |= kDvdManyEndCodes;
  }

  if (result == 0) {
    if (report) *report = MString();
    return 0;
  }
  MString text = mVideoPath.GetFilePath();
  text += u"\r\n";
  if (result & kDvdNoFile) text += Line(u"Error : MPEG Video file isn't specified.");
  if (result & kDvdNotVideo) text += Line(u"Error : File isn't MPEG Video.");
  if (result & kDvdTvSystem) text += Line(u"Error : TV System should be NTSC or PAL.");
  if (result & kDvdResolution) {
    text += Line(u"Error : Picture resolution(%d x %d) is wrong.", width, height);
  }
  if (result & kDvdGopLength) {
    if (encoding == kMpeg1) {
      text += Line(u"Error : Number of pictures (%d) in GOP(# %d) or between "
                   u"sequence_header_code should be equal or smaller than %d.",
                   longestFields / 2, longestUnit, gopLimit / 2);
    } else {
      text += Line(u"Error : Number of fields (%d) in GOP(# %d) or between "
                   u"sequence_header_code should be equal or smaller than %d.",
                   longestFields, longestUnit, gopLimit);
    }
  }
  if (result & kDvdFrameRate) {
    text += Line(u"Error : Frame rate (%d = %s) is wrong.", rateCode, FrameRateName(rateCode));
  }
  if (result & kDvdAspectRatio) {
    text += Line(u"Error : Aspect ratio (%d = %s) is wrong.", aspectCode,
                 AspectName(encoding, aspectCode));
  }
  if (result & kDvdBitrate) {
    text += Line(u"Error : Bitrate (%d) should be equal or less than %d.", bitrate, bitrateLimit);
  }
  if (result & kDvdNoEndCode) text += Line(u"Warning : Number of SequenceEndCode is 0.");
  if (result & kDvdManyEndCodes) {
    text += Line(u"Warning : Number of SequenceEndCode is %d.", endCodes);
  }
  if (report) *report = text;
  flags = result & ~kDvdError;
  return (result & kDvdError) ? -1 : 0;
}

// --- stills -------------------------------------------------------------------------

int MpegVideoData::OnStillCode(uint8_t code, int64_t offset) {
  if (code == 0x00) {
    ++mPictureCount;
    ++mPicturesInUnit;
    // The second picture settles it.
    if (mPictureCount >= 2) return 1;
    mCount.picture = offset;
    ReadPictureHeaderAt(offset, mCount.pictureHeader);
    mCurrentPictureAccounted = false;
  } else if (code == 0xB3) {
    mCount.sequenceHeader = offset;
  } else if (code == 0xB8) {
    mCount.gopHeader = offset;
    CompareWithLongestUnit();
    ++mUnitIndex;
    mPicturesInUnit = mFieldsInUnit = mDisplayedFieldsInUnit = 0;
  } else if (code == 0xB7) {
    mCount.endCode = offset;
    ++mEndCodeCount;
  } else if (code >= 0x01 && code <= 0xAF && !mCurrentPictureAccounted) {
    AccountPictureFields(2, 2);
  }
  return 0;
}

int MpegVideoData::OnStillExtension(uint8_t identifier, int64_t offset) {
  if (identifier == 8 && !mCurrentPictureAccounted) AccountCodingExtension(offset);
  return 0;
}

int MpegVideoData::IsStillMpeg() {
  mExtensionPending = false;
  mPictureCount = mFieldCount = 0;
  mUnitIndex = mPicturesInUnit = mFieldsInUnit = mDisplayedFieldsInUnit = 0;
  mLongestUnitIndex = mLongestUnitPictures = mLongestUnitFields = 0;
  mEndCodeCount = 0;
  mAnchorPictureStructure = 0;
  mAnchorRepeatFirstField = mAnchorTopFieldFirst = -1;
  mCurrentPictureAccounted = true;
  mCount = SCountState();
  ReadAttributesWhenNeeded();
  // A video inside AVI is never a still.
  if (mDataStart != 0) return 0;

  mScanFile.reset(new (std::nothrow) MFiles());
  if (!mScanFile || mScanFile->FOpen(mVideoPath.GetFilePath(), MFile::kReadBinary) != 0) {
    mScanFile.reset();
    return -1;
  }
  int result = 0;
  PrepareScanBuffer(kCountChunk);
  if (GetFirstLastByte(3) == 0) {
    for (bool last = false; !last;) {
      const int32_t count = ReadScanChunk(kCountChunk, last);
      if (count < 0) break;
      const int stop =
          ScanChunk(count, &MpegVideoData::OnStillCode, &MpegVideoData::OnStillExtension);
      FinishScanChunk(count);
      if (stop != 0) break;
    }
    CompareWithLongestUnit();
    result = mPictureCount == 1 ? 1 : 0;
  }
  mScanFile->FClose();
  mScanFile.reset();
  std::vector<uint8_t>().swap(mScanBuffer);
  mScanValid = 0;
  return result;
}

// --- picture extraction -------------------------------------------------------------

bool MpegVideoData::GetPictureAddress(CTimecode time, int64_t& start, int64_t& size) {
  const int64_t frame = time.GetTotalFrame();
  if (frame < 1 || OpenInfoFileWhenClosed() != 0) return false;
  mpegVideoInfo record;
  if (ReadFieldRecord(2 * frame - 1, record) != 0) return false;
  // A unit's first picture, an I picture, brings its sequence and GOP
  // headers along.
  start = record.pictureType == 1 && record.fieldNumberInUnit <= 2 ? record.sequenceHeaderOffset
                                                                    : record.PictureOffset();
  // The picture ends where counting measured it: at the next picture or
  // sequence header, or through a sequence end code that follows it.
  const int64_t end = record.pictureSize > 0 ? record.PictureOffset() + record.pictureSize
                                             : DataEnd();
  size = end - start;
  return start >= 0 && size > 0;
}

bool MpegVideoData::DumpPicture(MFileSpecWin& output, CTimecode& time, bool appendEndCode) {
  int64_t start = 0, size = 0;
  if (!GetPictureAddress(time, start, size)) return false;
  MFiles video;
  if (video.FOpen(mVideoPath.GetFilePath(), MFile::kReadBinary) != 0) return false;
  if (video.FSeek64(start, MFile::kSeekStart) != start) {
    video.FClose();
    return false;
  }
  const MString& outputPath = output.GetFilePath();
  MFileUniv out;
  if (out.FOpen(outputPath, MFile::kCreateBinaryToo) != 0) {
    video.FClose();
    return false;
  }

  // The last three bytes of the piece before lead the search buffer, so an
  // end code across two pieces is found.
  std::vector<uint8_t> buffer(3 + kCopyPiece, 0xFF);
  bool endCodeFound = false;
  bool ok = true;
  for (int64_t left = size; ok && left > 0;) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(left, kCopyPiece));
    char* piece = reinterpret_cast<char*>(buffer.data()) + 3;
    const int32_t got = video.FRead(piece, want);
    if (got != want || out.FWrite(piece, got) != got) {
      ok = false;
      break;
    }
    if (appendEndCode && !endCodeFound) {
      endCodeFound = std::search(buffer.begin(), buffer.begin() + 3 + got, std::begin(kEndCode),
                                 std::end(kEndCode)) != buffer.begin() + 3 + got;
    }
    std::memmove(buffer.data(), buffer.data() + got, 3);
    left -= got;
  }
  if (ok && appendEndCode && !endCodeFound) {
    ok = out.FWrite(reinterpret_cast<const char*>(kEndCode), 4) == 4;
  }
  video.FClose();
  out.FClose();
  // No half-written still is left behind.
  if (!ok) ::unlink(outputPath.ToUtf8().c_str());
  return ok;
}

bool MpegVideoData::DumpIPicture(MFileSpecWin& output, CTimecode& time, get_i_picture_t kind) {
  CTimecode at(time), start;
  bool found = false;
  switch (kind) {
    case kIPictureBefore:
      found = GetGopAlignBefore(&at, &start) == 0 || GetGopAlignAfter(&at, &start) == 0;
      break;
    case kIPictureAfter:
      found = GetGopAlignAfter(&at, &start) == 0 || GetGopAlignBefore(&at, &start) == 0;
      break;
    case kIPictureNearest:
      found = GetGopAlignNear(&at, &start) == 0;
      break;
    default:
      return false;
  }
  return found && DumpPicture(output, start, true);
}
