// Outside judges of an encoded still in tests: a smooth test picture made
// by ffmpeg (testsrc) at test time, what ffprobe sees of the still (codec,
// size, display shape, rate and the pictures it counts by decoding),
// ffmpeg's PSNR of the decoded still against the picture that ffmpeg
// scaled itself, and two facts read from the bytes (the video format, the
// end code). Programs by absolute path, no shell.
#pragma once

#include "FileTestSupport.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace stilljudge {

inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";
inline constexpr char kFfprobe[] = "/usr/bin/ffprobe";

inline bool JudgesPresent() { return ::access(kFfmpeg, X_OK) == 0 && ::access(kFfprobe, X_OK) == 0; }

// ffmpeg's test pattern at width x height in the format the path's
// extension names (bmp, png ...), or grey noise that no quantiser codes
// small; true when the file was made.
inline bool MakeTestPicture(const std::string& path, int width, int height, bool noise = false) {
  const std::string size = "size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=1";
  const std::string source =
      noise ? "nullsrc=" + size + ",geq=lum='random(1)*255':cb=128:cr=128" : "testsrc=" + size;
  int status = -1;
  filetest::RunAndCapture({kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", "1", path},
                          &status);
  return status == 0 && filetest::Exists(path);
}

// ffprobe's view of the first video stream, with the pictures counted by
// decoding: codec_name, width, height, nb_read_frames,
// display_aspect_ratio, r_frame_rate.
inline std::map<std::string, std::string> ProbeStill(const std::string& path) {
  const std::string output = filetest::RunAndCapture(
      {kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
       "stream=codec_name,width,height,nb_read_frames,display_aspect_ratio,r_frame_rate", "-of",
       "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (const size_t equals = line.find('='); equals != std::string::npos)
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return fields;
}

// The PSNR (dB, the average of Y, U and V) of the still decoded by ffmpeg
// against the picture scaled to width x height by ffmpeg, both in 4:2:0;
// -1 when ffmpeg reported none.
inline double StillPsnr(const std::string& still, const std::string& picture, int width, int height) {
  const std::string filter = "[1:v]scale=" + std::to_string(width) + ":" + std::to_string(height) +
                             ":flags=bicubic,format=yuv420p[ref];[0:v]format=yuv420p[got];"
                             "[got][ref]psnr=stats_file=-";
  const std::string output = filetest::RunAndCapture(
      {kFfmpeg, "-v", "error", "-i", still, "-i", picture, "-filter_complex", filter, "-f", "null", "-"});
  const size_t at = output.find("psnr_avg:");
  if (at == std::string::npos) return -1;
  const std::string value = output.substr(at + 9, output.find(' ', at) - at - 9);
  return value == "inf" ? 1000 : std::strtod(value.c_str(), nullptr);
}

// MPEG-2's video_format from the first sequence display extension of the
// stream's bytes; -1 without one.
inline int VideoFormatOf(const std::string& bytes) {
  for (size_t i = 0; i + 4 < bytes.size(); ++i) {
    if (bytes.compare(i, 4, std::string("\0\0\1\xB5", 4)) != 0) continue;
    const auto next = static_cast<unsigned char>(bytes[i + 4]);
    if (next >> 4 == 2) return (next >> 1) & 7;
  }
  return -1;
}

// True when the file's last four bytes are a sequence end code.
inline bool EndsWithSequenceEnd(const std::string& path) {
  const std::string bytes = filetest::ReadAll(path);
  return bytes.size() >= 4 && bytes.compare(bytes.size() - 4, 4, std::string("\0\0\1\xB7", 4)) == 0;
}

}  // namespace stilljudge
