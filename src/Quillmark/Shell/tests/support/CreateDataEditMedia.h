// Media files for the tests of the asset making: made at test time by
// ffmpeg (lavfi sources), twolame and gm, kept beside the test program by
// their command (made once per program), and what ffprobe says of each,
// so that a test first confirms its input with an outside reader (gm's
// reading of a picture is dmGmSize).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "dmAudioAssetTest.h"
#include "dmGmJudge.h"

namespace cdemedia {

// MPEG-2 video of 720 x 480 NTSC pictures within the DVD limits in the
// muxer's container (mpeg2video, vob); frames pictures.
inline std::string NtscMpeg2(int frames, const std::string& muxer, const std::string& extension) {
  return audiotest::LavfiFile(
      "testsrc=size=720x480:rate=30000/1001",
      {"-frames:v", std::to_string(frames), "-c:v", "mpeg2video", "-b:v", "4M", "-maxrate", "8M", "-bufsize",
       "1835k", "-aspect", "4:3", "-g", "12", "-f", muxer},
      extension);
}

// One picture of a solid colour as an MPEG-2 stream.
inline std::string OnePictureMpeg2() {
  return audiotest::LavfiFile("color=c=green:size=720x480:rate=30000/1001",
                              {"-frames:v", "1", "-c:v", "mpeg2video", "-b:v", "6M", "-minrate", "6M",
                               "-maxrate", "6M", "-bufsize", "1835k", "-aspect", "4:3", "-f", "mpeg2video"},
                              ".m2v");
}

// A sine of 1 kHz (seconds long) in the codec and format.
inline std::string Sine(int rate, int channels, double seconds, const std::vector<std::string>& codec,
                        const std::string& extension) {
  std::ostringstream source;
  source << "sine=frequency=1000:sample_rate=" << rate << ":duration=" << seconds;
  std::vector<std::string> options = {"-ac", std::to_string(channels)};
  options.insert(options.end(), codec.begin(), codec.end());
  return audiotest::LavfiFile(source.str(), options, extension);
}

inline std::string Wav(int rate, int channels, const char* sampleCodec = "pcm_s16le", double seconds = 1) {
  return Sine(rate, channels, seconds, {"-c:a", sampleCodec, "-f", "wav"}, ".wav");
}

// Stereo MPEG-1 Layer II at 192 kbit/s with CRC, as DVD-Video takes it
// (twolame; ffmpeg writes no CRC).
inline std::string StereoMp2() {
  return audiotest::TwolameFile(Wav(48000, 2), {"-p", "-m", "s", "-b", "192"});
}

// DTS frames of 1006 bytes (the DVD size of 754.5 kbit/s): ffmpeg's
// frames of a slightly lower rate, padded, written to path; false when
// ffmpeg failed.
inline bool DvdDts(const std::string& path) {
  const std::string made =
      Sine(48000, 2, 1, {"-c:a", "dca", "-strict", "-2", "-b:a", "744000", "-f", "dts"}, ".dts");
  if (made.empty()) return false;
  filetest::WriteAll(
      path, audiotest::PadDtsFrames(filetest::ReadAll(made), audiotest::ProbeFile(made, "dts").sizes, 1006));
  return true;
}

// A gradient picture of that size ("720x480") in gm's format ("BMP").
inline std::string Picture(const std::string& size, const std::string& format, const std::string& extension) {
  return audiotest::Made({kdmGm, "convert", "-size", size, "gradient:red-blue", format + ":{out}"},
                         extension);
}

// The first stream as ffprobe reads it: codec_name, sample_rate, channels,
// channel_layout, width, height, bit_rate.
inline std::map<std::string, std::string> Probe(const std::string& path) {
  return dmKeyValues(
      filetest::RunAndCapture({audiotest::kFfprobe, "-v", "error", "-select_streams", "0", "-show_entries",
                               "stream=codec_name,sample_rate,channels,channel_layout,width,height,bit_rate",
                               "-of", "default=nw=1", path}));
}

}  // namespace cdemedia
