// DVD-Video services of MpegVideoData (see MpegVideoData.h): the
// conformance check and its report, the still test, and the extraction of
// the I picture that starts a GOP unit as a still stream of its own.
#include <sys/stat.h>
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
  static const char16_t* const kNames[] = {u"forbidden", u"24 000+1001(23.976)", u"24",
                                           u"25",        u"30 000+1001(29.97)",  u"30",
                                           u"50",        u"60 000+1001(59.94)",  u"60"};
  return code >= 0 && code <= 8 ? kNames[code] : u"reserved";
}

const char16_t* AspectName(int encoding, int code) {
  if (encoding == MpegVideoData::kMpeg1) {
    switch (code) {
      case 0:
        return u"forbidden";
      case 1:
        return u"VGA etc.";
      case 3:
        return u"16:9 (625line)";
      case 6:
        return u"16:9 (525line)";
      case 8:
        return u"4:3 (625line)";
      case 12:
        return u"4:3 (525line)";
      default:
        return u"reserved";
    }
  }
  switch (code) {
    case 0:
      return u"forbidden";
    case 1:
      return u"1,0(Square Sample)";
    case 2:
      return u"4:3";
    case 3:
      return u"16:9";
    case 4:
      return u"1+2,21";
    default:
      return u"reserved";
  }
}

// The frame sizes of DVD-Video: MPEG-2 at 720, 704 or 352 by 480 or 576
// lines and at 352 x 240 or 352 x 288, MPEG-1 only at 352 x 240 and
// 352 x 288. Where the TV system is neither NTSC nor PAL (its own finding)
// only the width is judged.
bool IsDvdFrameSize(int encoding, int tvSystem, int width, int height) {
  const int lines = tvSystem == MpegVideoData::kTvPal ? 576 : 480;
  if (tvSystem == MpegVideoData::kTvOther) {
    return encoding == MpegVideoData::kMpeg1 ? width == 352 : width == 720 || width == 704 || width == 352;
  }
  if (width == 352 && height == lines / 2) return true;
  if (encoding == MpegVideoData::kMpeg1) return false;
  return height == lines && (width == 720 || width == 704 || width == 352);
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
  } else if (encoding == kNotMpegVideo || GetPictureCount() == 0) {
    // A stream in which the calculation found no whole picture is no
    // video either, whatever its sequence header says.
    result = kDvdNotVideo | kDvdError;
  } else {
    if (tvSystem == kTvOther) result |= kDvdTvSystem;
    if (!IsDvdFrameSize(encoding, tvSystem, width, height)) result |= kDvdResolution;
    if (encoding == kMpeg1) {
      if (aspectType != kAspect4x3) result |= kDvdAspectRatio;
    } else {
      if (aspectType == kAspectOther) result |= kDvdAspectRatio;
      if (aspectType == kAspect16x9 && width != 720 && width != 704) result |= kDvdWideNarrow;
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
      text += Line(
          u"Error : Number of pictures (%d) in GOP(# %d) or between "
          u"sequence_header_code should be equal or smaller than %d.",
          longestFields / 2, longestUnit, gopLimit / 2);
    } else {
      text += Line(
          u"Error : Number of fields (%d) in GOP(# %d) or between "
          u"sequence_header_code should be equal or smaller than %d.",
          longestFields, longestUnit, gopLimit);
    }
  }
  if (result & kDvdFrameRate) {
    text += Line(u"Error : Frame rate (%d = %s) is wrong.", rateCode, FrameRateName(rateCode));
  }
  if (result & kDvdAspectRatio) {
    text += Line(u"Error : Aspect ratio (%d = %s) is wrong.", aspectCode, AspectName(encoding, aspectCode));
  }
  if (result & kDvdBitrate) {
    text += Line(u"Error : Bitrate (%d) should be equal or less than %d.", bitrate, bitrateLimit);
  }
  if (result & kDvdWideNarrow) {
    text += Line(u"Error : Aspect ratio (%d = %s) needs a picture width of 720 or 704 (%d x %d).", aspectCode,
                 AspectName(encoding, aspectCode), width, height);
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
    // A picture whose header is cut off is no picture: the data ends
    // before it, as counting has it.
    if (offset + MpegPictureHeader::kBytes > DataEnd()) {
      --mPictureCount;
      --mPicturesInUnit;
      return kCountCut;
    }
    mCount.picture = offset;
    // A damaged picture header makes no still.
    if (ReadPictureHeaderAt(offset, mCount.pictureHeader) != 0) return -1;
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
  int stop = 0;
  PrepareScanBuffer(kCountChunk);
  if (GetFirstLastByte(3) == 0) {
    for (bool last = false; !last;) {
      const int32_t count = ReadScanChunk(kCountChunk, last);
      if (count < 0) {
        stop = -1;
        break;
      }
      stop = ScanChunk(count, &MpegVideoData::OnStillCode, &MpegVideoData::OnStillExtension);
      FinishScanChunk(count);
      if (stop != 0) break;
    }
    // A picture that shows no field (its coding extension or first slice
    // cut off) is no picture either: only a whole one makes a still.
    if (mCount.picture >= 0 && !mCurrentPictureAccounted) {
      --mPictureCount;
      --mPicturesInUnit;
    }
    CompareWithLongestUnit();
    result = (stop == 0 || stop == kCountCut) && mPictureCount == 1 ? 1 : 0;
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
  // A picture of 4 GiB or more reaches to the end of the data.
  const bool sized = record.pictureSize > 0 && record.pictureSize != mpeg_video_info::kSizeBeyondField;
  const int64_t end = sized ? record.PictureOffset() + record.pictureSize : DataEnd();
  size = end - start;
  return start >= 0 && size > 0;
}

namespace {

// Whether the two paths name one file (through links or other names too).
bool SameFile(const MString& a, const MString& b) {
  struct stat first {
  }, second{};
  return ::stat(a.ToUtf8().c_str(), &first) == 0 && ::stat(b.ToUtf8().c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool MpegVideoData::DumpPicture(MFileSpecWin& output, CTimecode& time, bool appendEndCode) {
  const MString& outputPath = output.GetFilePath();
  // The still is never written over the video it comes from.
  if (outputPath.IsEmpty() || SameFile(outputPath, mVideoPath.GetFilePath())) return false;
  int64_t start = 0, size = 0;
  if (!GetPictureAddress(time, start, size)) return false;
  MFiles video;
  if (video.FOpen(mVideoPath.GetFilePath(), MFile::kReadBinary) != 0) return false;
  if (video.FSeek64(start, MFile::kSeekStart) != start) {
    video.FClose();
    return false;
  }
  // Written beside the output and renamed over it when complete, so a
  // failure leaves whatever was there before.
  const MString temporary = TemporaryBeside(outputPath);
  MFileUniv out;
  if (out.FOpen(temporary, MFile::kCreateBinaryToo) != 0) {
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
  const std::string written = temporary.ToUtf8();
  if (ok) ok = ::rename(written.c_str(), outputPath.ToUtf8().c_str()) == 0;
  if (!ok) ::unlink(written.c_str());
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
