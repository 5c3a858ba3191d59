// Helpers of the MPEG video analyser tests: an analyser that opens its
// protected steps to the tests, stream files in a temporary folder, and a
// log of progress reports.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MpegStreamBuilder.h"
#include "MpegVideoData.h"
#include "ThreadStatus.h"
#include "Timecode.h"

namespace mpegtest {

// 15 frames in coded order: the two B pictures after the I picture lead
// the open GOP.
inline constexpr char kGop15[] = "IBBPBBPBBPBBPBB";

// The time code of a frame counted from the stream's start.
inline CTimecode FrameTime(int32_t frame, frame_type_t type = kFrameType30) {
  CTimecode time;
  time.SetTotalFrame(frame, type);
  return time;
}

class Analyser : public ProgressMpegVideoData {
 public:
  using MpegVideoData::ConvertOldMpegInfoFile;
  using MpegVideoData::GetLetterBoxWarningFlag;
  using MpegVideoData::OpenMpegInfoFile;
  using MpegVideoData::GetLine21Data;
  using MpegVideoData::GetLine21DataAddress;
  using MpegVideoData::GetLine21FirstData;
  using MpegVideoData::GetLine21LastData;
  using MpegVideoData::GetLine21Switch1FirstData;
  using MpegVideoData::GetLine21Switch2LastData;
  using MpegVideoData::GetPictureAddress;
  const MpegPictureCodingExtension& CodingExtension() const { return mPictureCodingExtension; }
  const MpegSequenceExtension& SequenceExtension() const { return mSequenceExtension; }
  int64_t DataStart() const { return mDataStart; }
  int64_t DataLength() const { return mDataLength; }
  int LongestUnitFields() const { return mLongestUnitFields; }
  int LongestUnitIndex() const { return mLongestUnitIndex; }
  // Counting with or without progress reports.
  int CountPlain(int chunkSize) { return MpegVideoData::CountPicture(chunkSize); }
};

// Every record of the analyser's information file, in file order, read
// through the record navigation.
inline std::vector<mpegVideoInfo> AllRecords(MpegVideoData& video) {
  std::vector<mpegVideoInfo> records;
  const int total = video.GetMpegTotalNumOfFields();
  if (total <= 0) return records;
  mpegVideoInfo info;
  while (video.GetNextMpegFieldInfo(info) == 0) records.push_back(info);
  return records;
}

// The first record of each picture, in coded order.
inline std::vector<mpegVideoInfo> PictureRecords(const std::vector<mpegVideoInfo>& records) {
  std::vector<mpegVideoInfo> pictures;
  for (const mpegVideoInfo& r : records) {
    if (r.fieldIndexInPicture == 1) pictures.push_back(r);
  }
  return pictures;
}

// Analyses the video at path, writing its information file when missing
// or stale; its records in file order (none when anything fails).
inline std::vector<mpegVideoInfo> CountRecords(MpegVideoData& video, const MString& path) {
  MFileSpecWin spec(path);
  if (video.SetFile(spec) != 0) return {};
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  if (video.CalculateDuration() != 0) return {};
  return AllRecords(video);
}

// The records of a stream stored shift bytes further into a file.
inline std::vector<mpegVideoInfo> Moved(std::vector<mpegVideoInfo> records, int64_t shift) {
  for (mpegVideoInfo& r : records) {
    r.sequenceHeaderOffset += shift;
    r.gopHeaderOffset += shift;
  }
  return records;
}

// Progress reports: the ranges set and the advances.
class ProgressRecorder : public LListener {
 public:
  ProgressRecorder() { CThreadStatus::GetThreadStatus()->AddListener(this); }
  ~ProgressRecorder() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SThreadStatusInfo*>(parameter);
    if (message != kMessageTaskStatus || !info) return true;
    if (info->flags & kStatusRange) ranges.push_back(info->range);
    if (info->flags & kStatusAdvance) advances.push_back(info->position);
    return true;
  }
  std::vector<int64_t> ranges;
  std::vector<int64_t> advances;
};

inline void SetModifyTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline time_t ModifyTime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim.tv_sec;
}

}  // namespace mpegtest
