// The fuzz target over the MPEG video analyser and its information file.
// The first byte of an input chooses how the rest is used:
//   bit 0 clear: the rest is the video; it is analysed with the
//     information file written when stale, its records walked, its GOP
//     maxima, DVD check and stillness asked for;
//   bit 0 set: the next two bytes (little-endian) give the video's length,
//     the video follows and the rest is a mask: the video is analysed once
//     to write its information file, the file is damaged (each byte of the
//     mask XORed onto it, then cut where bits 1 to 3 of the first byte
//     say), made newer than the video, and a new analysis reads it back.
#include "FuzzSupport.h"

#include "Duration.h"
#include "FileSpec.h"
#include "MpegVideoData.h"
#include "MpegVideoInfo.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

void Analyse(const std::u16string& path, int mode) {
  MFileSpecWin spec(path.c_str());
  MpegVideoData video;
  if (video.SetFile(spec) != 0) return;
  video.CheckCreateInfoFile(mode);
  video.GetHorizontalSize();
  video.GetFrameRate();
  if (video.CalculateDuration() != 0) return;
  CDuration duration;
  video.GetDuration(&duration);
  int fields = 0, unit = 0;
  video.GetMaxPictureInGop(fields, unit);
  if (video.GetMpegTotalNumOfFields() > 0) {
    mpegVideoInfo info;
    for (int i = 0; i < 2000 && video.GetNextMpegFieldInfo(info) == 0; ++i) {}
  }
  MString report;
  unsigned int flags = 0;
  video.CheckDVDStandard(&report, flags);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Video one minute in the past, so that the information file is newer.
void MakeOlder(const std::string& path) {
  struct timeval times[2];
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  utimes(path.c_str(), times);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  MpegVideoData::SetInfoFileCacheFolder(qmfuzz::Wide(qmfuzz::Folder()).c_str());
  const std::string infoPath = qmfuzz::Folder() + "/video.m2v.vif";
  std::remove(infoPath.c_str());
  if (!(data[0] & 1)) {
    Analyse(qmfuzz::Wide(qmfuzz::Put("video.m2v", data + 1, size - 1)), MpegVideoData::kWriteWhenStale);
    return 0;
  }
  if (size < 3) return 0;
  const size_t length = std::min<size_t>(size - 3, size_t(data[1] | (data[2] << 8)));
  const std::string videoPath = qmfuzz::Put("video.m2v", data + 3, length);
  const std::u16string wide = qmfuzz::Wide(videoPath);
  Analyse(wide, MpegVideoData::kAlwaysWrite);
  std::vector<uint8_t> info = ReadAll(infoPath);
  if (info.empty()) return 0;
  const uint8_t* mask = data + 3 + length;
  const size_t maskLength = size - 3 - length;
  for (size_t i = 0; i < maskLength && i < info.size(); ++i) info[i] ^= mask[i];
  const int cut = (data[0] >> 1) & 7;
  if (cut) info.resize(info.size() - std::min(info.size(), size_t(cut) * 13));
  MakeOlder(videoPath);
  qmfuzz::Put("video.m2v.vif", info.data(), info.size());
  Analyse(wide, MpegVideoData::kNeverWrite);
  return 0;
}
