// Helpers of the audio packetisers' tests: audio files made at test time by
// ffmpeg, their frame sizes as ffprobe reads them, DVD-sized DTS frames cut
// from ffmpeg's, ffprobe's reading of a VOB's streams, a reading of our
// packs, and a scripted pack loop that interleaves a video stream with
// audio streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AudioStream.h"
#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "HeaderWriterSet.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"

namespace audiopack {

using muxtest::kFfmpeg;
using muxtest::kFfprobe;

inline bool HaveJudges() { return ::access(kFfmpeg, X_OK) == 0 && ::access(kFfprobe, X_OK) == 0; }

// The last audio frame (from 0) of a stream that plays to the end of video
// frame lastVideoFrame (inclusive): the last one that starts before that
// frame is over, so no frame that begins under the picture is lost.
inline int LastFrameUnder(int lastVideoFrame, int frameTicks, int videoTicks = 3003) {
  return static_cast<int>((static_cast<int64_t>(lastVideoFrame + 1) * videoTicks - 1) / frameTicks);
}

// Encodes seconds of a tone (a different pitch on each channel) with the
// codec arguments; true when ffmpeg made the file.
inline bool MakeAudio(const std::string& path, int channels, int rate, double seconds,
                      const std::vector<std::string>& codec) {
  std::string expression;
  for (int c = 0; c < channels; ++c) {
    if (c > 0) expression += "|";
    expression += "0.3*sin(" + std::to_string(300 + 110 * c) + "*2*PI*t)";
  }
  std::vector<std::string> args = muxtest::LavfiArguments(
      "aevalsrc=" + expression + ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds));
  args.insert(args.end(), codec.begin(), codec.end());
  args.push_back(path);
  int status = -1;
  filetest::RunAndCapture(args, &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

// The sizes of the file's frames as ffprobe reads them (format forced).
inline std::vector<int> FrameSizes(const std::string& path, const std::string& format) {
  int status = -1;
  const std::string out = filetest::RunAndCapture(
      {kFfprobe, "-v", "error", "-f", format, "-show_entries", "packet=size", "-of", "csv=p=0", path},
      &status);
  std::vector<int> sizes;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) sizes.push_back(std::stoi(line));
  }
  return sizes;
}

using audiotest::PadDtsFrames;

// A DTS stream of frames of exactly `size` bytes (1006 or 2013): ffmpeg's
// frames of a slightly lower bit rate (992 or 2000 bytes, whole and
// decodable) padded to size; empty when ffmpeg failed.
inline std::string MakeDvdDts(const std::string& folder, int channels, int size, double seconds) {
  const std::string made = folder + "/made.dts";
  const int bitRate = size == 2013 ? 1500000 : 744000;
  if (!MakeAudio(made, channels, 48000, seconds,
                 {"-c:a", "dca", "-strict", "-2", "-b:a", std::to_string(bitRate), "-f", "dts"}))
    return std::string();
  return PadDtsFrames(filetest::ReadAll(made), FrameSizes(made, "dts"), size);
}

struct ProbedStream {
  std::string codec;
  std::vector<int64_t> pts;
};

// ffprobe's streams by id ("0x80"): codec and packet time stamps; err
// takes what it wrote to its error channel.
inline std::map<std::string, ProbedStream> Probe(const std::string& vob, filetest::TempFolder& folder,
                                                 std::string& err) {
  const std::string out = folder.File("probe.txt");
  const std::string errFile = folder.File("probe.err");
  muxtest::RunToFiles({kFfprobe, "-v", "error", "-show_entries",
                       "stream=index,id,codec_name:packet=stream_index,pts", "-of", "compact=p=0", vob},
                      out, errFile);
  err = filetest::ReadAll(errFile);
  std::map<int, std::string> ids;
  std::map<std::string, ProbedStream> streams;
  std::istringstream lines(filetest::ReadAll(out));
  std::vector<std::pair<int, int64_t>> packets;
  for (std::string line; std::getline(lines, line);) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '|');) {
      const size_t eq = part.find('=');
      if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
    }
    if (fields.count("codec_name")) {
      const int index = std::stoi(fields["index"]);
      ids[index] = fields["id"];
      streams[fields["id"]].codec = fields["codec_name"];
    } else if (fields.count("stream_index") && fields["pts"] != "N/A") {
      packets.emplace_back(std::stoi(fields["stream_index"]), std::stoll(fields["pts"]));
    }
  }
  for (const auto& [index, pts] : packets) streams[ids[index]].pts.push_back(pts);
  return streams;
}

// Sets the stream up for one file over the video frames first to last
// (mux range 0 to last - first) starting at time, and resets it.
inline int StartRange(AudioStream& stream, MuxScheduler& scheduler, HeaderWriterSet& writers,
                      const std::string& path, int32_t first, int32_t last, double time) {
  stream.SetScheduler(&scheduler);
  stream.SetHeaderWriter(&writers);
  stream.SetPal(false);
  stream.SetFileCount(1);
  const int added = stream.AddFile(MString::FromUtf8(path).c_str(), 0, last - first, first, last);
  if (added != 0) return added;
  stream.SetNextTime(time);
  return stream.Reset();
}

inline int64_t TimeField(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

// One private stream 1 audio pack as we read it back.
struct AudioPack {
  bool valid = false;
  int pesLength = 0;
  bool hasPts = false;
  bool hasExtension = false;
  int headerLength = 0;
  int stuffing = 0;  // 0xFF bytes at the end of the PES header
  int64_t pts = -1;
  int substream = -1;
  int frames = 0;
  int pointer = 0;
  std::string payload;
  int padding = 0;  // size of the padding packet behind the payload, 0 none
};

inline AudioPack ReadAudioPack(const uint8_t* pack) {
  AudioPack a;
  if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) return a;
  if (pack[14] != 0 || pack[15] != 0 || pack[16] != 1 || pack[17] != 0xBD) return a;
  a.pesLength = pack[18] << 8 | pack[19];
  a.hasPts = (pack[21] & 0xC0) == 0x80;
  a.hasExtension = (pack[21] & 0x01) != 0;
  a.headerLength = pack[22];
  int fixed = (a.hasPts ? 5 : 0) + (a.hasExtension ? 3 : 0);
  if (a.hasPts) a.pts = TimeField(pack + 23);
  for (int i = 23 + fixed; i < 23 + a.headerLength; ++i) a.stuffing += pack[i] == 0xFF ? 1 : 0;
  const int at = 23 + a.headerLength;
  a.substream = pack[at];
  a.frames = pack[at + 1];
  a.pointer = pack[at + 2] << 8 | pack[at + 3];
  const int end = 20 + a.pesLength;
  a.payload.assign(reinterpret_cast<const char*>(pack + at + 4), static_cast<size_t>(end - at - 4));
  if (end < 2048) {
    if (pack[end] != 0 || pack[end + 1] != 0 || pack[end + 2] != 1 || pack[end + 3] != 0xBE) return a;
    a.padding = 2048 - end;
    if ((pack[end + 4] << 8 | pack[end + 5]) != a.padding - 6) return a;
  }
  a.valid = true;
  return a;
}

// Writes packs of the audio streams alone, one after another by their next
// time, at a pack clock that runs a fixed lead behind: every pack carries
// a PTS when ptsEveryPack. The packs, or the first result other than 0,
// 101 or 105 in `failure`.
inline std::string PackAudioOnly(std::vector<AudioStream*> streams, bool ptsEveryPack, int& failure,
                                 double lead = 9000) {
  std::string packs;
  failure = 0;
  std::vector<bool> done(streams.size(), false);
  double scr = 0;
  for (int n = 0; n < 200000; ++n) {
    int chosen = -1;
    for (size_t i = 0; i < streams.size(); ++i) {
      if (done[i]) continue;
      if (chosen < 0 || streams[i]->GetNextTime() < streams[static_cast<size_t>(chosen)]->GetNextTime())
        chosen = static_cast<int>(i);
    }
    if (chosen < 0) break;
    AudioStream* s = streams[static_cast<size_t>(chosen)];
    scr = std::max(scr + MuxScheduler::kNominalPackDuration, s->GetNextTime() - lead);
    const int result = s->MakePack(scr, ptsEveryPack || s->IsFirstPack());
    if (result == 105 || result == 101) {
      if (result == 105 && !s->IsStreamDone()) {
        failure = 105;
        return packs;
      }
      done[static_cast<size_t>(chosen)] = true;
      // A stream found done with nothing to pack wrote no pack.
      if (result == 105 || s->GetPayloadBytes() == 0) continue;
    } else if (result != 0) {
      failure = result;
      return packs;
    }
    packs.append(reinterpret_cast<const char*>(s->GetPack()), 2048);
  }
  return packs;
}

}  // namespace audiopack
