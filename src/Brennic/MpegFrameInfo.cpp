// Frame information functions on an information file by path (see
// MpegFrameInfo.h).
//
// Field record k lies at byte 40 x k (the header record is slot 0). The
// forward reader takes the first picture that starts at or after a field;
// the backward reader the picture that holds a field, which the "previous
// unit" modes need: the field before a unit start is the last field of the
// previous unit's last picture, and rounding it forward would land on the
// current unit.
#include "MpegFrameInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "MFiles.h"
#include "MpegVideoData.h"
#include "MpegVideoInfo.h"

namespace {

using mpeg_video_info::kRecordBytes;

// Results of the record readers beside 0 and -1.
constexpr int kEndOfFile = -2;  // the field lies beyond the file: the last record's picture
constexpr int kNoPicture = -3;  // no picture starts at or after the field

void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
}

// The system's error text with a prefix, on the standard error output.
void PrintSystemError(const char* prefix, int error) {
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);
  std::fprintf(stderr, "%s: %s\n", prefix, text);
}

std::string Utf8(const char16_t* text) { return text ? MString(text).ToUtf8() : std::string(); }

// An information file open for reading, record by record.
class RecordFile {
 public:
  // 0, or the system's error number.
  int Open(const char16_t* path) {
    errno = 0;
    if (!path || mFile.FOpen(path, MFile::kReadBinary) != 0) return errno != 0 ? errno : ENOENT;
    const int64_t size = mFile.GetSize();
    mLastSlot = size >= 2 * kRecordBytes ? size / kRecordBytes - 1 : 0;
    return 0;
  }
  ~RecordFile() { mFile.FClose(); }

  // The slot of the last whole field record, 0 when there is none.
  int64_t LastSlot() const { return mLastSlot; }

  // The record in slot (1 .. LastSlot); 0, or -1 with errno set.
  int Read(int64_t slot, mpegVideoInfo& info) {
    uint8_t bytes[kRecordBytes];
    errno = 0;
    if (slot < 1 || slot > mLastSlot || mFile.FSeek64(slot * kRecordBytes, MFile::kSeekStart) < 0 ||
        mFile.FRead(reinterpret_cast<char*>(bytes), kRecordBytes) != kRecordBytes) {
      if (errno == 0) errno = EIO;
      return -1;
    }
    MpegVideoData::BufToMpegInfo(bytes, info);
    return 0;
  }

  // The first picture that starts at or after field i: 0; kEndOfFile when
  // i lies beyond the file (the reading starts at the last record);
  // kNoPicture when no picture starts from there on; -1 on a read error.
  int Forward(int64_t i, mpegVideoInfo& info) {
    if (mLastSlot < 1) return kNoPicture;
    int result = 0;
    if (i > mLastSlot) {
      i = mLastSlot;
      result = kEndOfFile;
    }
    for (int64_t slot = i < 1 ? 1 : i; slot <= mLastSlot; ++slot) {
      mpegVideoInfo record;
      if (Read(slot, record) != 0) return -1;
      if (record.fieldIndexInPicture == 1) {
        info = record;
        return result;
      }
    }
    return kNoPicture;
  }

  // The first record of the picture that holds field i (clamped to the
  // file); 0, kNoPicture or -1.
  int Backward(int64_t i, mpegVideoInfo& info) {
    if (mLastSlot < 1) return kNoPicture;
    int64_t slot = i < 1 ? 1 : i > mLastSlot ? mLastSlot : i;
    mpegVideoInfo record;
    if (Read(slot, record) != 0) return -1;
    // The picture's first field is fieldIndexInPicture - 1 slots back.
    if (record.fieldIndexInPicture > 1 && slot - (record.fieldIndexInPicture - 1) >= 1) {
      mpegVideoInfo first;
      const int64_t guess = slot - (record.fieldIndexInPicture - 1);
      if (Read(guess, first) != 0) return -1;
      if (first.fieldIndexInPicture == 1 && first.pictureNumber == record.pictureNumber) {
        info = first;
        return 0;
      }
    }
    for (; slot >= 1; --slot) {
      if (Read(slot, record) != 0) return -1;
      if (record.fieldIndexInPicture == 1) {
        info = record;
        return 0;
      }
    }
    return kNoPicture;
  }

 private:
  MFiles mFile;
  int64_t mLastSlot = 0;
};

bool IsUnitStart(const mpegVideoInfo& info) { return info.fieldNumberInUnit == 1; }

// The field after a picture found from field j (always beyond j, so that a
// damaged file cannot hold a walk in place).
int64_t NextField(int64_t j, const mpegVideoInfo& found) {
  return (int64_t{found.fieldNumber} > j ? int64_t{found.fieldNumber} : j) + 1;
}

// Where the unit of a record starts (its first field).
int64_t UnitStartField(const mpegVideoInfo& info) {
  const int64_t start = int64_t{info.fieldNumber} - info.fieldNumberInUnit + 1;
  return start < 1 ? 1 : start;
}

// The modes on an open file, at field i. Each returns 0, kEndOfFile (the
// fallback record is in info), kNoPicture or -1.
class GopOffsetReader {
 public:
  explicit GopOffsetReader(RecordFile& file) : mFile(file) {}

  int Run(int64_t i, int mode, mpegVideoInfo& info) {
    switch (mode) {
      case kGopOffsetPicture:
        return mFile.Forward(i, info);
      case kGopOffsetUnitStart:
        return UnitStart(i, info, false);
      case kGopOffsetUnitLast:
        return UnitLast(i, info);
      case kGopOffsetNextUnitStart:
        return NextUnitStart(i, info);
      case kGopOffsetNextUnitLast:
        return NextUnitLast(i, info);
      case kGopOffsetPreviousStart:
        return PreviousStart(i, info);
      case kGopOffsetPreviousLast:
        return PreviousLast(i, info);
      default:
        return -1;
    }
  }

 private:
  // The start of the unit of the picture at field i (backward: of the
  // picture that holds i); its field number in unit is 1.
  int UnitStart(int64_t i, mpegVideoInfo& info, bool backward) {
    mpegVideoInfo picture;
    const int first = backward ? mFile.Backward(i, picture) : mFile.Forward(i, picture);
    if (first != 0 && first != kEndOfFile) return first;
    const int second = mFile.Forward(UnitStartField(picture), info);
    if (second == 0 || second == kEndOfFile) info.fieldNumberInUnit = 1;
    return second;
  }

  // Walks the pictures after the one at field i until a unit starts: 0 with
  // that start in next and j the field whose reading found it; kEndOfFile
  // when the file ends first, with the last picture read in last; -1.
  int WalkToUnitStart(int64_t i, mpegVideoInfo& last, mpegVideoInfo& next, int64_t& j) {
    const int first = mFile.Forward(i, last);
    if (first != 0 && first != kEndOfFile) return -1;
    for (j = i + 1;;) {
      const int result = mFile.Forward(j, next);
      if (result == -1) return -1;
      if (result == kNoPicture || result == kEndOfFile) {
        if (result == kEndOfFile) last = next;
        return kEndOfFile;
      }
      if (IsUnitStart(next)) return 0;
      last = next;
      j = NextField(j, next);
    }
  }

  // The last picture of the unit of the picture at field i: the picture
  // that starts just before the next unit start; at the end of the file the
  // last picture read, kEndOfFile.
  int UnitLast(int64_t i, mpegVideoInfo& info) {
    mpegVideoInfo last, next;
    int64_t j = 0;
    const int walked = WalkToUnitStart(i, last, next, j);
    if (walked == kEndOfFile) info = last;
    if (walked != 0) return walked;
    const int back = mFile.Forward(j - 1, info);
    return back == kNoPicture ? -1 : back;
  }

  // The start of the unit after the picture at field i; at the end of the
  // file the start of the last unit, kEndOfFile.
  int NextUnitStart(int64_t i, mpegVideoInfo& info) {
    mpegVideoInfo last, next;
    int64_t j = 0;
    const int walked = WalkToUnitStart(i, last, next, j);
    if (walked == -1) return -1;
    if (walked == kEndOfFile) {
      const int start = UnitStart(last.fieldNumber, info, false);
      return start == 0 || start == kEndOfFile ? kEndOfFile : -1;
    }
    info = next;
    return 0;
  }

  int NextUnitLast(int64_t i, mpegVideoInfo& info) {
    mpegVideoInfo next;
    const int result = NextUnitStart(i, next);
    if (result == -1) return -1;
    if (result == kEndOfFile) {
      const int last = UnitLast(i, info);
      return last == -1 ? -1 : kEndOfFile;
    }
    return UnitLast(next.fieldNumber, info);
  }

  int PreviousStart(int64_t i, mpegVideoInfo& info) {
    mpegVideoInfo picture;
    const int first = mFile.Forward(i, picture);
    if (first != 0 && first != kEndOfFile) return first == kNoPicture ? -1 : first;
    if (picture.fieldNumber != picture.fieldNumberInUnit) {
      return UnitStart(int64_t{picture.fieldNumber} - picture.fieldNumberInUnit, info, true);
    }
    // The first unit has none before it: its own start.
    const int start = mFile.Forward(1, info);
    return start == 0 || start == kEndOfFile ? 0 : -1;
  }

  int PreviousLast(int64_t i, mpegVideoInfo& info) {
    mpegVideoInfo picture;
    const int first = mFile.Forward(i, picture);
    if (first != 0 && first != kEndOfFile) return first == kNoPicture ? -1 : first;
    if (picture.fieldNumber != picture.fieldNumberInUnit) {
      return mFile.Backward(int64_t{picture.fieldNumber} - picture.fieldNumberInUnit, info);
    }
    const int last = UnitLast(1, info);
    return last == -1 ? -1 : 0;
  }

  RecordFile& mFile;
};

// The first field of frame n (0 for frame 0).
int64_t FirstField(uint32_t frame) { return frame == 0 ? 0 : 2 * int64_t{frame} - 1; }

// The texts of the two B-picture counts.
struct BFrameTexts {
  const char* infoNotOpened;
  const char* videoNotOpened;
  const char* openErrorPrefix;
  const char* unitNotFound;
  const char* gopNotRead;
  const char* noGopStartCode;
};

const BFrameTexts kCurrentTexts = {
    "get_current_B_frameLen : can't open %s",
    "get_current_B_frameLen : can't open mpv_file %s",
    "get_current_B_frameLen file open Error",
    "Error:: get_current_B_frameLen : c_gop_s_frame",
    "Error:: get_current_B_frameLen : read_error",
    "Error :: get_current_B_frameLen : can't find gop start code",
};

const BFrameTexts kBeforeTexts = {
    "get_before_B_frameLen : can't open infofile %s",
    "get_before_B_frameLen : can't open mpv_file %s",
    "get_before_B_frameLen file open Error",
    "Error:: get_before_B_frameLen : c_gop_s_field",
    "Error :: get_before_B_frameLen : read error",
    "Error :: get_before_B_frameLen : can't find gop start code",
};

std::string WithPath(const char* format, const char16_t* path) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, Utf8(path));
  return text;
}

// At most this many fields after the unit's first picture are searched for
// leading B pictures.
constexpr int64_t kBSearchFields = 100;

int LeadingBFrames(const char16_t* infoPath, const char16_t* videoPath, uint32_t frame, int unitMode,
                   const BFrameTexts& texts) {
  RecordFile records;
  if (const int error = records.Open(infoPath); error != 0) {
    PrintLine(WithPath(texts.infoNotOpened, infoPath));
    PrintSystemError(texts.openErrorPrefix, error);
    return 0;
  }
  MFiles video;
  errno = 0;
  if (!videoPath || video.FOpen(videoPath, MFile::kReadBinary) != 0) {
    const int error = errno != 0 ? errno : ENOENT;
    PrintLine(WithPath(texts.videoNotOpened, videoPath));
    PrintSystemError(texts.openErrorPrefix, error);
    return 0;
  }
  struct Closer {
    MFiles& file;
    ~Closer() { file.FClose(); }
  } closer{video};

  mpegVideoInfo unit;
  const int found = GopOffsetReader(records).Run(FirstField(frame), unitMode, unit);
  if (found != 0 && found != kEndOfFile) {
    PrintLine(texts.unitNotFound);
    return 0;
  }
  uint8_t gop[8];
  if (unit.gopHeaderOffset < 0 || video.FSeek64(unit.gopHeaderOffset, MFile::kSeekStart) < 0 ||
      video.FRead(reinterpret_cast<char*>(gop), sizeof gop) != sizeof gop) {
    PrintLine(texts.gopNotRead);
    return 0;
  }
  if (gop[0] != 0 || gop[1] != 0 || gop[2] != 1 || gop[3] != 0xB8) {
    PrintLine(texts.noGopStartCode);
    return 0;
  }
  // A closed GOP's B pictures need nothing before the unit.
  if (gop[7] & 0x40) return 0;

  int count = 0;
  const int64_t bound = int64_t{unit.fieldNumber} + kBSearchFields + 1;
  int64_t j = int64_t{unit.fieldNumber} + 1;
  for (; j < bound; ++j) {
    mpegVideoInfo picture;
    const int result = records.Forward(j, picture);
    if (result == -1) return 0;
    if (result == kNoPicture) break;
    if (picture.pictureType != 3) break;
    ++count;
    if (result == kEndOfFile) break;
  }
  if (j >= bound) return 0;
  return count > 0 ? (count + 1) / 2 : 0;
}

}  // namespace

int get_gop_offset(const char16_t* infoPath, uint32_t frame, mpegVideoInfo* info, int mode) {
  if (frame == 0) {
    PrintLine("get_gop_offset:frame_no = 0");
    return -1;
  }
  if (!info) return -1;
  RecordFile records;
  if (const int error = records.Open(infoPath); error != 0) {
    PrintLine(WithPath("get_gop_offset : can't open %s", infoPath));
    PrintSystemError("get_gop_offset file open Error", error);
    return -1;
  }
  int64_t field = FirstField(frame);
  if (mode == kGopOffsetNextFrame) {
    field = 2 * int64_t{frame} + 1;
    mode = kGopOffsetPicture;
  }
  mpegVideoInfo record;
  const int result = GopOffsetReader(records).Run(field, mode, record);
  if (result == 0 || result == kEndOfFile) {
    *info = record;
    return result;
  }
  if (mode >= kGopOffsetPicture && mode <= kGopOffsetNextFrame) {
    PrintSystemError("get_gop_offset read Error", errno != 0 ? errno : EIO);
  }
  return -1;
}

int MakeFrameInfoFile(const char16_t* videoPath, const char16_t* infoPath, float* frameRate,
                      uint32_t* totalFrames) {
  if (!videoPath || !infoPath) return -1;
  MpegVideoData video;
  MFileSpecWin videoSpec{MString(videoPath)};
  MFileSpecWin infoSpec{MString(infoPath)};
  if (video.SetFile(videoSpec) != 0) return -1;
  video.SetMpegInfoFile(infoSpec);
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  if (video.CalculateDuration() != 0) return -1;
  if (totalFrames) *totalFrames = static_cast<uint32_t>(video.GetTotalFrame());
  static const float kRates[] = {0.0f, 23.976f, 24.0f, 25.0f, 29.97f, 30.0f, 50.0f, 59.94f, 60.0f};
  const int code = video.GetFrameRate();
  float rate = 0.0f;
  if (code >= 1 && code <= 8) {
    rate = kRates[code];
  } else {
    PrintLine("gop_offset_info:frame_rate_Error");
  }
  if (frameRate) *frameRate = rate;
  return 0;
}

int get_current_B_frameLen(const char16_t* infoPath, const char16_t* videoPath, uint32_t frame) {
  return LeadingBFrames(infoPath, videoPath, frame, kGopOffsetUnitStart, kCurrentTexts);
}

int get_before_B_frameLen(const char16_t* infoPath, const char16_t* videoPath, uint32_t frame) {
  return LeadingBFrames(infoPath, videoPath, frame, kGopOffsetPreviousStart, kBeforeTexts);
}

int GetFrameInfo(const char16_t* videoPath, const char16_t* infoPath, uint32_t frame, mpegVideoInfo* info,
                 int mode, bool makeFirst) {
  if (!videoPath || !infoPath || !info) return -1;
  MString infoFile(infoPath);
  if (makeFirst) {
    // MakeFrameInfoFile appends ".vif" to the name it is given: give it the
    // name without, so that it writes the file read below.
    MString base = infoFile;
    const MString suffix(u".vif");
    const int length = base.GetLength();
    if (length > suffix.GetLength() && base.c_str() + (length - suffix.GetLength()) == suffix) {
      base.Cut(0, length - suffix.GetLength());
    } else {
      infoFile += suffix;
    }
    if (MakeFrameInfoFile(videoPath, base.c_str(), nullptr, nullptr) < 0) return -1;
  }
  if (get_gop_offset(infoFile.c_str(), frame, info, kGopOffsetPicture) == -1) return -1;
  if (mode == kGopOffsetPicture) return 0;

  const int leading = get_current_B_frameLen(infoFile.c_str(), videoPath, frame);
  get_before_B_frameLen(infoFile.c_str(), videoPath, frame);
  if (frame <= static_cast<uint32_t>(leading)) {
    info->fieldNumberInUnit = static_cast<uint16_t>(FirstField(frame));
    return 0;
  }
  const uint16_t inUnit = info->fieldNumberInUnit;
  const int64_t leadingFields = leading == 0 ? 0 : 2 * int64_t{leading} - 1;
  if (inUnit > leadingFields) return 0;
  if (get_gop_offset(infoFile.c_str(), frame, info, kGopOffsetPreviousLast) == -1) return -1;
  info->fieldNumberInUnit = static_cast<uint16_t>(info->fieldNumberInUnit + inUnit);
  return 0;
}

void picture_to_time_str(uint32_t picture, float rate, char* text) {
  if (!text || !(rate >= 1.0f && rate < 4.0e9f)) return;
  uint32_t perSecond = static_cast<uint32_t>(rate);
  if (rate == 29.97f) perSecond = 30;
  if (rate == 23.976f) perSecond = 24;
  if (rate == 59.94f) perSecond = 60;
  const uint32_t k = picture == 0 ? 0 : picture - 1;
  const uint32_t seconds = k / perSecond;
  std::snprintf(text, 32, "%2u:%2u:%2u:%2u", seconds / 3600, seconds / 60 % 60, seconds % 60, k % perSecond);
  for (int i = 0; i < 32 && text[i] != 0; ++i) {
    if (text[i] == ' ') text[i] = '0';
  }
}
