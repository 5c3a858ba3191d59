// BrennicMpegVideoBench [MB] [folder]: makes an MPEG-2 video stream of
// about MB megabytes (512 by default) in folder (TMPDIR or /tmp): ffmpeg
// encodes a 12-second 720x480 interlaced clip at about 8 Mbit/s (DVD-like
// density of pictures and slices) and the clip is repeated (every copy starts with
// a sequence header, so the result is one valid stream). Then, with the
// file in the page cache, it times
//   - cat file > /dev/null (a plain sequential read),
//   - ffprobe -count_packets (ffmpeg's parser splitting the stream),
//   - MpegVideoData counting the stream without and with writing its
//     information file,
// and prints MB/s (10^6 bytes a second) for each.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "MString.h"
#include "MpegVideoData.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The analyser's counting pass; its time, or -1.
double TimeCount(const std::string& path, int mode, int& fields) {
  const Clock::time_point start = Clock::now();
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  if (video.SetFile(spec) != 0) return -1;
  video.CheckCreateInfoFile(mode);
  if (video.CalculateDuration() != 0) return -1;
  fields = video.GetFieldCount();
  return Seconds(start);
}

void Line(const char* what, int64_t size, double seconds, const std::string& note) {
  const double mb = static_cast<double>(size) / 1e6;
  std::printf("%-42s %9.1f MB/s  (%.3f s)%s\n", what, seconds > 0 ? mb / seconds : 0.0, seconds,
              note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 512;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "brennic-mpeg-bench");
  if (folder.empty()) return 1;
  const std::string clip = folder + "/clip.m2v";
  const std::string stream = folder + "/stream.m2v";
  const std::string log = folder + "/tool.txt";

  const double encode = TimeProgram({"/usr/bin/ffmpeg",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "mandelbrot=size=720x480:rate=30000/1001",
                                     "-frames:v",
                                     "360",
                                     "-c:v",
                                     "mpeg2video",
                                     "-q:v",
                                     "4",
                                     "-g",
                                     "15",
                                     "-bf",
                                     "2",
                                     "-flags",
                                     "+ildct+ilme",
                                     "-top",
                                     "1",
                                     clip},
                                    log);
  if (encode < 0) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return 1;
  }
  const std::string bytes = ReadAll(clip);
  const int64_t copies = std::max<int64_t>(1, megabytes * 1000000 / static_cast<int64_t>(bytes.size()));
  {
    std::ofstream out(stream, std::ios::binary | std::ios::trunc);
    for (int64_t i = 0; i < copies; ++i) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const int64_t size = static_cast<int64_t>(bytes.size()) * copies;
  std::printf("Brennic MPEG video: %.1f MB (%lld copies of a %.1f MB clip) in %s\n",
              static_cast<double>(size) / 1e6, static_cast<long long>(copies),
              static_cast<double>(bytes.size()) / 1e6, folder.c_str());

  // Warm the page cache so every reader starts alike.
  TimeProgram({"/bin/cat", stream}, "/dev/null");
  const double cat = TimeProgram({"/bin/cat", stream}, "/dev/null");
  Line("cat > /dev/null", size, cat, "");
  const double probe = TimeProgram({"/usr/bin/ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                    "stream=nb_read_packets", "-of", "csv=p=0", stream},
                                   log);
  std::string packets = ReadAll(log);
  while (!packets.empty() && (packets.back() == '\n' || packets.back() == ',')) packets.pop_back();
  Line("ffprobe -count_packets", size, probe, "  packets " + packets);
  int fields = 0;
  const double count = TimeCount(stream, MpegVideoData::kNeverWrite, fields);
  Line("MpegVideoData counting", size, count, "  fields " + std::to_string(fields));
  const double write = TimeCount(stream, MpegVideoData::kAlwaysWrite, fields);
  Line("MpegVideoData counting, writing the .vif", size, write,
       "  .vif " + std::to_string(std::filesystem::file_size(stream + ".vif")) + " bytes");

  std::filesystem::remove_all(folder);
  return 0;
}
