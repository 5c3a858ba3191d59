// Helpers of the multiplexer's tests: MPEG-2 video made at test time by
// ffmpeg (the outside judge of the picture-rate probes), small lists, and
// stand-in videos with their information records, and an environment
// variable set for one test, and small sub-picture units.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MadeMedia.h"
#include "FileSpec.h"
#include "MpegVideoData.h"

namespace muxtest {

inline constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";
inline constexpr char kFfprobe[] = "/usr/bin/ffprobe";
inline constexpr char kMpeg2enc[] = "/usr/bin/mpeg2enc";

inline bool HaveFfmpeg() { return ::access(kFfmpeg, X_OK) == 0; }

// ffmpeg's arguments up to and with a lavfi source as its input
// ("testsrc=size=720x480:rate=30000/1001", "aevalsrc=..."): quiet, and
// overwriting the output.
inline std::vector<std::string> LavfiArguments(const std::string& source) {
  return {kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
}

// The same with `frames` pictures of the source coded as MPEG-2 video at
// bitRate; the caller adds its coding options, the format and the output.
inline std::vector<std::string> LavfiMpeg2Arguments(const std::string& source, int frames,
                                                    const std::string& bitRate) {
  std::vector<std::string> args = LavfiArguments(source);
  args.insert(args.end(), {"-frames:v", std::to_string(frames), "-c:v", "mpeg2video", "-b:v", bitRate});
  return args;
}

// Writes three pictures of ffmpeg's test pattern as an MPEG-2 video
// elementary stream of the given size ("720x480") and rate ("30000/1001");
// true when ffmpeg made it.
inline bool MakeMpeg2(const std::string& path, const std::string& size, const std::string& rate) {
  int status = -1;
  std::vector<std::string> args = LavfiArguments("testsrc=size=" + size + ":rate=" + rate);
  args.insert(args.end(), {"-frames:v", "3", "-c:v", "mpeg2video", "-f", "mpeg2video", path});
  filetest::RunAndCapture(args, &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs program (an absolute path) with standard output and error into
// files, and standard input from one when given; its exit status.
inline int RunToFiles(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
                      const std::string& in = "") {
  if (qm::test::TakeMadeMedia(argv)) {
    std::ofstream(out, std::ios::trunc).close();
    std::ofstream(err, std::ios::trunc).close();
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (status == 0) qm::test::KeepMadeMedia(argv);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One GOP of a stand-in video: its position in the video and its one I
// picture's size (the picture starts at the GOP's first byte).
struct Gop {
  int64_t position;
  uint32_t size;
};

// Writes a stand-in video of videoBytes bytes of 0x55 ending with a
// sequence end code, and its information file with records of two fields
// per GOP picture; the number of field records.
inline uint32_t WriteGopVideo(const std::string& video, const std::vector<Gop>& gops, size_t videoBytes) {
  std::string bytes(videoBytes, '\x55');
  bytes.replace(videoBytes - 4, 4, std::string("\0\0\x01\xB7", 4));
  std::ofstream(video, std::ios::binary) << bytes;
  std::vector<uint8_t> vif(mpeg_video_info::kRecordBytes, 0);
  uint32_t number = 0;
  for (size_t g = 0; g < gops.size(); ++g) {
    for (int r = 0; r < 2; ++r) {
      mpegVideoInfo rec;
      rec.fieldNumber = ++number;
      rec.pictureNumber = static_cast<uint32_t>(g + 1);
      rec.fieldNumberInUnit = r == 0 ? 1 : 0;
      rec.fieldIndexInPicture = static_cast<uint8_t>(r + 1);
      rec.pictureType = 1;
      rec.pictureStructure = 3;
      rec.sequenceHeaderOffset = gops[g].position;
      rec.gopHeaderOffset = gops[g].position + 20;
      rec.pictureSize = gops[g].size;
      uint8_t buffer[mpeg_video_info::kRecordBytes];
      MpegVideoData::MpegInfoToBuf(rec, buffer);
      vif.insert(vif.end(), buffer, buffer + mpeg_video_info::kRecordBytes);
    }
  }
  const MString info = MpegVideoData::GetMpegInfoFile(MFileSpecWin(MString::FromUtf8(video))).GetFilePath();
  std::ofstream(info.ToUtf8(), std::ios::binary)
      .write(reinterpret_cast<const char*>(vif.data()), static_cast<std::streamsize>(vif.size()));
  return number;
}

// Sets an environment variable for one test and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = std::string(old);
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A sub-picture unit of a 4 x 2 block of colour 1, shown at once and
// stopped after stopTicks (units of 1024 / 90000 s); padded with a
// trailing run of zero bytes to size bytes so that it needs several packs.
inline std::string SpuUnit(uint16_t stopTicks, size_t size) {
  std::string pxd("\x11\x11", 2);  // one line per field: 4 pixels of colour 1
  const size_t first = 4 + pxd.size();
  std::string dcsq1;
  const size_t second = first + 24;
  dcsq1 += std::string("\x00\x00", 2);
  dcsq1 += static_cast<char>(second >> 8);
  dcsq1 += static_cast<char>(second & 0xFF);
  dcsq1 += std::string("\x01", 1);                          // start display
  dcsq1 += std::string("\x03\x32\x10", 3);                  // colours
  dcsq1 += std::string("\x04\xFF\xF0", 3);                  // contrast
  dcsq1 += std::string("\x05\x00\x00\x03\x00\x00\x01", 7);  // area 0..3 x 0..1
  dcsq1 += std::string("\x06\x00\x04\x00\x05", 5);          // field offsets
  dcsq1 += std::string("\xFF", 1);                          // end
  std::string dcsq2;
  dcsq2 += static_cast<char>(stopTicks >> 8);
  dcsq2 += static_cast<char>(stopTicks & 0xFF);
  dcsq2 += static_cast<char>(second >> 8);
  dcsq2 += static_cast<char>(second & 0xFF);
  dcsq2 += std::string("\x02\xFF", 2);  // stop display, end
  // The padding goes in front of the control sequences, inside the pixel
  // data's part of the unit, where no field offset points.
  const size_t fill = size > second + dcsq2.size() ? size - second - dcsq2.size() : 0;
  std::string unit = pxd + std::string(fill, '\0');
  const size_t dcsqAt = 4 + unit.size();
  // Re-point the sequences behind the fill.
  const size_t secondAt = dcsqAt + dcsq1.size();
  dcsq1[2] = static_cast<char>(secondAt >> 8);
  dcsq1[3] = static_cast<char>(secondAt & 0xFF);
  dcsq2[2] = dcsq1[2];
  dcsq2[3] = dcsq1[3];
  unit += dcsq1 + dcsq2;
  const size_t total = 4 + unit.size();
  std::string head;
  head += static_cast<char>(total >> 8);
  head += static_cast<char>(total & 0xFF);
  head += static_cast<char>(dcsqAt >> 8);
  head += static_cast<char>(dcsqAt & 0xFF);
  return head + unit;
}

}  // namespace muxtest
