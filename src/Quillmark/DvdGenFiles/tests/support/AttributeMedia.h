// Media of the title set attribute tests, made by ffmpeg at test time:
// MPEG-2 video of a given size, rate and display aspect; audio tones
// (AC-3, DTS, PCM) of a given channel layout; an AC-3 copy whose bit
// stream mode is set in every frame; and the audio data the project would
// record for a file, as ffprobe reads it.
#pragma once

#include <map>
#include <string>

#include "FileTestSupport.h"
#include "MuxRunSupport.h"
#include "AC3File.h"
#include "ScenarioView.h"

namespace gentest {

// Three pictures of the test pattern ("720x480", "30000/1001", "16:9").
inline bool MakeAspectVideo(const std::string& path, const std::string& size, const std::string& rate,
                            const std::string& aspect) {
  int status = -1;
  filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc=size=" + size + ":rate=" + rate, "-frames:v", "3", "-aspect", aspect,
                           "-c:v", "mpeg2video", "-f", "mpeg2video", path},
                          &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

// A fifth of a second of a tone in the codec ("ac3", "dca", "pcm_s24le"),
// channel layout ("stereo", "3.0", "5.1") and sampling rate, in the
// container format ("ac3", "dts", "wav").
inline bool MakeTone(const std::string& path, const std::string& codec, const std::string& layout, int rate,
                     const std::string& format) {
  int status = -1;
  filetest::RunAndCapture(
      {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
       "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=0.2", "-af",
       "aformat=channel_layouts=" + layout, "-c:a", codec, "-strict", "-2", "-f", format, path},
      &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

// Sets the bit stream mode of every frame of a constant-rate AC-3 file
// (the low three bits of the byte after the frame size code); false when
// the file is no such stream.
inline bool SetAc3Bsmod(const std::string& path, int bsmod) {
  std::string bytes = filetest::ReadAll(path);
  if (bytes.size() < 6 || bytes[0] != '\x0B' || bytes[1] != '\x77') return false;
  const auto code = static_cast<unsigned char>(bytes[4]);
  const size_t frame = static_cast<size_t>(CAC3File::CalcFrameSize(code >> 6, code & 0x3F)) * 2;
  if (frame == 0) return false;
  for (size_t at = 0; at + 6 <= bytes.size(); at += frame) {
    if (bytes[at] != '\x0B' || bytes[at + 1] != '\x77') return false;
    bytes[at + 5] = static_cast<char>((bytes[at + 5] & 0xF8) | (bsmod & 7));
  }
  filetest::WriteAll(path, bytes);
  return true;
}

// The audio data of type (0 AC-3, 3 PCM, 4 DTS ...) over the file, with
// the channels, rate and sample size that ffprobe reads.
inline ScenarioView::SAudioData ProbeAudio(const std::string& path, int type) {
  const std::string text = filetest::RunAndCapture(
      {muxrun::kFfprobe, "-v", "error", "-select_streams", "a:0", "-show_entries",
       "stream=channels,sample_rate,bits_per_sample,channel_layout", "-of", "default=nw=1", path});
  std::map<std::string, std::string> values;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const size_t equal = line.find('=');
    if (equal != std::string::npos) values[line.substr(0, equal)] = line.substr(equal + 1);
    at = end + 1;
  }
  const auto number = [&](const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? 0 : std::atoi(found->second.c_str());
  };
  ScenarioView::SAudioData data;
  data.type = type;
  data.path = path;
  data.channels = number("channels");
  data.samplingRate = number("sample_rate");
  data.quantization = number("bits_per_sample");
  data.lowFrequency = values["channel_layout"].find(".1") != std::string::npos;
  // DTS counts its main channels.
  if (type == 4 && data.lowFrequency) --data.channels;
  return data;
}

}  // namespace gentest
