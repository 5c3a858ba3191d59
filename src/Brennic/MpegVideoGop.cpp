// GOP alignment and frame information of MpegVideoData (see
// MpegVideoData.h): GOP unit starts around a time, the record of the
// picture at a frame, unit field counts, average bit rates, and the unit
// and picture size tables, all read from the information file.
//
// Frame f covers fields 2f - 1 and 2f; the frame of field s is
// (s + 2) / 2, so a unit that starts on a frame's second field aligns to
// the frame after it.
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Duration.h"
#include "File.h"
#include "MFiles.h"
#include "MpegFrameInfo.h"
#include "MpegVideoData.h"
#include "Timecode.h"

namespace {

int64_t FieldOfFrame(int64_t frame) { return frame < 1 ? 0 : 2 * frame - 1; }

int64_t FrameOfField(int64_t field) { return (field + 2) / 2; }

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Where a record's bytes start when it opens a stretch: a unit's first
// picture brings its sequence and GOP headers along.
int64_t StretchStart(const mpegVideoInfo& info) {
  return info.fieldNumberInUnit <= 2 ? info.sequenceHeaderOffset : info.PictureOffset();
}

// A table of int32_t entries written only within its capacity.
class Table {
 public:
  Table(int32_t* entries, int32_t capacity) : mEntries(entries), mCapacity(capacity) {}
  void Append(int32_t value) {
    Put(mCount, value);
    ++mCount;
  }
  void AddToLast(int32_t value) { Put(mCount - 1, Clamp32(int64_t{mLast} + value)); }
  int32_t Last() const { return mLast; }
  int32_t Count() const { return mCount; }
  // 0 when every entry fitted (entry 0 at least), else -1.
  int Result(int32_t* entries) const {
    if (entries) *entries = mCount;
    return mCapacity >= std::max(mCount, 1) ? 0 : -1;
  }
  // Entry 0 reads 0 when the table stays empty.
  void Clear() {
    if (mEntries && mCapacity > 0) mEntries[0] = 0;
  }

 private:
  void Put(int32_t index, int32_t value) {
    mLast = value;
    if (mEntries && index >= 0 && index < mCapacity) mEntries[index] = value;
  }
  int32_t* mEntries;
  int32_t mCapacity;
  int32_t mCount = 0;
  int32_t mLast = 0;
};

// The records of the information file from its current position, read in
// blocks; a record that does not fit the video ends the walk.
class RecordBlocks {
 public:
  RecordBlocks(MFileUniv& file, int64_t dataEnd) : mFile(file), mDataEnd(dataEnd) {}
  bool Next(mpegVideoInfo& info) {
    if (mAt + kRecordBytes > mCount) {
      mCount = mFile.FRead(reinterpret_cast<char*>(mBlock.data()), kBlockBytes);
      mAt = 0;
      if (mCount < kRecordBytes) return false;
    }
    MpegVideoData::BufToMpegInfo(mBlock.data() + mAt, info);
    mAt += kRecordBytes;
    return MpegVideoData::RecordFits(info, mDataEnd);
  }

 private:
  static constexpr int32_t kRecordBytes = mpeg_video_info::kRecordBytes;
  static constexpr int32_t kBlockBytes = 1024 * kRecordBytes;
  MFileUniv& mFile;
  int64_t mDataEnd;
  std::vector<uint8_t> mBlock = std::vector<uint8_t>(kBlockBytes);
  int32_t mCount = 0;
  int32_t mAt = 0;
};

}  // namespace

// --- reading the information file ---------------------------------------------------

int MpegVideoData::OpenInfoFileWhenClosed() {
  if (mInfoFile && mInfoWritePath.IsEmpty()) return 0;
  return OpenMpegInfoFile(0) == 0 && mInfoFile ? 0 : -1;
}

int MpegVideoData::ReadFieldRecord(int64_t fieldNumber, mpegVideoInfo& info) {
  if (fieldNumber < 1 || fieldNumber > std::numeric_limits<unsigned int>::max()) return -1;
  unsigned int field = static_cast<unsigned int>(fieldNumber);
  if (SeekToMpegFieldInfo(field) != 0) return -1;
  return GetNextMpegFieldInfo(info);
}

int MpegVideoData::BeginRecordWalk() {
  if (OpenInfoFileForReading() != 0) return -1;
  return SeekTo1stFieldInfo();
}

int MpegVideoData::ReadUnitTable() {
  if (mUnitTableRead) return 0;
  ForgetUnitTable();
  unsigned int firstField = 1;
  if (SeekToMpegFieldInfo(firstField) != 0) return -1;
  RecordBlocks records(*mInfoFile, RecordDataEnd());
  mpegVideoInfo record;
  uint32_t unit = 0;
  for (int64_t field = 1; records.Next(record); ++field) {
    if (field == 1 || record.unitNumber != unit) mUnitStarts.push_back(field);
    unit = record.unitNumber;
    mUnitFields = field;
  }
  mUnitTableRead = true;
  return 0;
}

void MpegVideoData::ForgetUnitTable() {
  mUnitStarts.clear();
  mUnitFields = 0;
  mUnitTableRead = false;
}

int MpegVideoData::FindUnitBounds(int64_t f, int64_t& first, int64_t& next) {
  if (ReadUnitTable() != 0 || f < 1 || f > mUnitFields) return -1;
  // The last unit start at or before f, and the one after it.
  const auto after = std::upper_bound(mUnitStarts.begin(), mUnitStarts.end(), f);
  first = *(after - 1);
  next = after == mUnitStarts.end() ? 0 : *after;
  return 0;
}

// --- GOP alignment ------------------------------------------------------------------

int MpegVideoData::FindGopAlign(CTimecode* time, CTimecode* before, CTimecode* after, CTimecode* nearest) {
  if (!time || OpenInfoFileWhenClosed() != 0) return -1;
  const frame_type_t type = GetTVSystem() == kTvPal ? kFrameType25 : kFrameType30;
  // The results are set last: the time may be one of them.
  time->SetFrameType(type);
  const int64_t f = FieldOfFrame(time->GetTotalFrame());
  for (CTimecode* result : {before, after, nearest}) {
    if (result && result != time) result->SetFrameType(type);
  }
  int64_t s = 0, e = 0;
  if (FindUnitBounds(f, s, e) != 0) return -1;

  int64_t afterFrame = FrameOfField(s);
  int64_t nearestFrame = FrameOfField(s);
  int result = 0;
  if (f != s) {
    if (e == 0) {
      // The last unit: no start follows.
      afterFrame = 1;
      result = kNoFollowingUnit;
    } else {
      afterFrame = FrameOfField(e);
      if (f - s > e - f) nearestFrame = FrameOfField(e);
    }
  }
  const int64_t beforeFrame = FrameOfField(s);
  if (before) before->SetTotalFrame(Clamp32(beforeFrame), type);
  if (after) after->SetTotalFrame(Clamp32(afterFrame), type);
  if (nearest) nearest->SetTotalFrame(Clamp32(nearestFrame), type);
  return result;
}

int MpegVideoData::GetGopAlign(CTimecode* time, CTimecode* before, CTimecode* after, CTimecode* nearest) {
  return FindGopAlign(time, before, after, nearest) == 0 ? 0 : -1;
}

int MpegVideoData::GetGopAlignBefore(CTimecode* time, CTimecode* result) {
  CTimecode after, nearest;
  const int found = FindGopAlign(time, result, &after, &nearest);
  return found == 0 || found == kNoFollowingUnit ? 0 : -1;
}

int MpegVideoData::GetGopAlignAfter(CTimecode* time, CTimecode* result) {
  CTimecode before, nearest;
  return FindGopAlign(time, &before, result, &nearest) == 0 ? 0 : -1;
}

int MpegVideoData::GetGopAlignNear(CTimecode* time, CTimecode* result) {
  CTimecode before, after;
  const int found = FindGopAlign(time, &before, &after, result);
  return found == 0 || found == kNoFollowingUnit ? 0 : -1;
}

int MpegVideoData::CheckGopAlign(CTimecode* time) {
  if (!time) return 0;
  CTimecode copy(*time), before, after, nearest;
  // In the last unit the nearest start is its own start.
  const int found = FindGopAlign(&copy, &before, &after, &nearest);
  if (found != 0 && found != kNoFollowingUnit) return 0;
  return copy.GetTotalFrame() == nearest.GetTotalFrame() ? 1 : 0;
}

// --- records of frames --------------------------------------------------------------

bool MpegVideoData::GetMpegInfo(const CTimecode& time, mpegVideoInfo* info) {
  if (!info || OpenInfoFileWhenClosed() != 0) return false;
  const int32_t frame = time.GetTotalFrame();
  // The frame functions print their failures. They are asked only for a
  // field the information file holds; a file gone since it was opened
  // (built anew by the next calculation) is no failure to print.
  struct stat status {};
  if (::stat(mInfoPath.GetFilePath().ToUtf8().c_str(), &status) != 0) return false;
  if (FieldOfFrame(frame) > status.st_size / mpeg_video_info::kRecordBytes - 1) return false;
  mpegVideoInfo record;
  if (GetFrameInfo(mVideoPath.GetFilePath().c_str(), mInfoPath.GetFilePath().c_str(),
                   static_cast<uint32_t>(std::max(frame, 1)), &record, kGopOffsetPicture, false) < 0) {
    return false;
  }
  // No picture starts at or after a field beyond the stream.
  if (int64_t{record.fieldNumber} < FieldOfFrame(frame)) return false;
  *info = record;
  return true;
}

bool MpegVideoData::IsClosedGop(CTimecode* time) {
  mpegVideoInfo info;
  return GetMpegInfo(time ? *time : CTimecode(), &info) && info.closedGop != 0;
}

picture_structure_t MpegVideoData::GetPictureStructure(CTimecode* time) {
  mpegVideoInfo info;
  if (!GetMpegInfo(time ? *time : CTimecode(), &info)) return kPictureStructureUnknown;
  if (info.pictureStructure == 3) return kPictureStructureFrame;
  if (info.pictureStructure == 1 || info.pictureStructure == 2) return kPictureStructureField;
  return kPictureStructureUnknown;
}

int32_t MpegVideoData::GetNumberOfFieldsInGop(CTimecode* time) {
  const int64_t f = FieldOfFrame(time ? time->GetTotalFrame() : 1);
  if (OpenInfoFileWhenClosed() != 0) return -1;
  int64_t first = 0, next = 0;
  if (FindUnitBounds(f, first, next) != 0) return -1;
  if (next == 0) {
    // The unit ends with the file.
    const int total = GetMpegTotalNumOfFields();
    if (total < 0) return -1;
    next = int64_t{total} + 1;
  }
  return Clamp32(next - first);
}

int32_t MpegVideoData::GetAverageBitrate(CTimecode* from, CTimecode* to) {
  const CTimecode a = from ? *from : CTimecode();
  CDuration duration;
  if (GetDuration(&duration) != 0) return 0;
  const CTimecode length = duration.GetDuration();
  const CTimecode end = length + 1;
  const CTimecode b = to ? *to + 1 : end;
  if (a > b) return 0;

  mpegVideoInfo first, last;
  if (!GetMpegInfo(a, &first)) return 0;
  const int64_t start = StretchStart(first);
  int64_t stop = 0;
  if (b >= end) {
    if (!GetMpegInfo(length - 1, &last)) return 0;
    stop = DataEnd();
  } else {
    if (!GetMpegInfo(b, &last)) return 0;
    stop = StretchStart(last);
  }
  const int64_t fields = int64_t{last.fieldNumber} - first.fieldNumber + 2;
  const double rate = GetTVSystem() == kTvPal ? 25.0 : 29.97;
  const double seconds = static_cast<double>(fields) / (2.0 * rate);
  if (fields <= 0 || stop <= start) return 0;
  const double perSecond = static_cast<double>(stop - start) / seconds;
  return Clamp32(static_cast<int64_t>(std::min(perSecond, 3.0e8)) * 8);
}

// --- size tables --------------------------------------------------------------------

int MpegVideoData::CalcMpegGopSizes(int32_t* sizes, int32_t capacity, int32_t* entries) {
  mLargestUnitSize = 0;
  Table table(sizes, capacity);
  table.Clear();
  if (BeginRecordWalk() != 0) return -1;
  RecordBlocks records(*mInfoFile, RecordDataEnd());
  mpegVideoInfo record;
  bool any = false;
  int64_t header = 0;
  auto close = [&](int64_t end) {
    table.Append(Clamp32(end - header));
    mLargestUnitSize = std::max(mLargestUnitSize, end - header);
  };
  while (records.Next(record)) {
    if (any && record.sequenceHeaderOffset != header) close(record.sequenceHeaderOffset);
    any = true;
    header = record.sequenceHeaderOffset;
  }
  if (any) close(DataEnd());
  return table.Result(entries);
}

int MpegVideoData::CalcMpegNumOfGopPics(int32_t* counts, int32_t capacity, int32_t* entries) {
  Table table(counts, capacity);
  table.Clear();
  if (BeginRecordWalk() != 0) return -1;
  RecordBlocks records(*mInfoFile, RecordDataEnd());
  mpegVideoInfo record;
  bool any = false;
  int64_t header = 0;
  uint32_t picture = 0;
  int32_t pictures = 0;
  while (records.Next(record)) {
    if (any && record.sequenceHeaderOffset != header) {
      table.Append(pictures);
      pictures = 0;
    }
    if (!any || pictures == 0 || record.pictureNumber != picture) ++pictures;
    any = true;
    header = record.sequenceHeaderOffset;
    picture = record.pictureNumber;
  }
  if (any) table.Append(pictures);
  return table.Result(entries);
}

int MpegVideoData::CalcMpegPicSizes(int32_t* sizes, int32_t capacity, int32_t* entries) {
  mLargestPictureSize = 0;
  Table table(sizes, capacity);
  table.Clear();
  if (BeginRecordWalk() != 0) return -1;
  RecordBlocks records(*mInfoFile, RecordDataEnd());
  mpegVideoInfo record, previous;
  bool any = false;
  // The last entry in 64 bits (the table's entries stop at 2^31 - 1).
  int64_t last = 0;
  // A picture of 4 GiB or more reaches to the end of the data.
  auto sizeOf = [&](const mpegVideoInfo& r) {
    return r.pictureSize == mpeg_video_info::kSizeBeyondField ? DataEnd() - r.PictureOffset()
                                                              : int64_t{r.pictureSize};
  };
  auto append = [&](int64_t size) {
    table.Append(Clamp32(size));
    last = size;
  };
  while (records.Next(record)) {
    if (record.fieldNumberInUnit == 1) {
      // What lies between the last picture and a new sequence header (an
      // end code) belongs to the last picture.
      if (table.Count() > 0 && record.sequenceHeaderOffset != previous.sequenceHeaderOffset) {
        const int64_t gap = record.sequenceHeaderOffset - (previous.PictureOffset() + sizeOf(previous));
        if (gap > 0) {
          table.AddToLast(Clamp32(gap));
          last += gap;
        }
      }
      append(int64_t{record.pictureDistance} + sizeOf(record));
    } else if (!any || record.PictureOffset() != previous.PictureOffset()) {
      // A new picture (told by where it starts: two pictures under
      // different sequence headers may lie at the same distance from them).
      append(sizeOf(record));
    }
    if (table.Count() > 0) mLargestPictureSize = std::max(mLargestPictureSize, last);
    any = true;
    previous = record;
  }
  return table.Result(entries);
}
