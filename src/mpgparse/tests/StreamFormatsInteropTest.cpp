// The media types built from the first payloads of streams that ffmpeg
// made and multiplexed into VOBs (MPEG-2 video NTSC and PAL, MPEG-1 layer
// II, AC-3 in mono, stereo, 3.0 and 5.1, and DVD linear PCM), judged by
// ffprobe: picture size, frame rate, bit rate, sample rate and channels
// equal what it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "StreamFormats.h"

namespace {

using namespace streamformats;

// ffmpeg makes the streams and ffprobe judges them. Both are run by full path, so the search path
// has no say in which program answers.
constexpr char kFormatsFfmpeg[] = "/usr/bin/ffmpeg";
constexpr char kFormatsFfprobe[] = "/usr/bin/ffprobe";

// The payload of the first PES packet of a stream (and private-stream-1
// sub-stream) in a file of 2048-byte packs; none when there is no such
// packet.
std::optional<std::string> FirstPayload(const std::string& vob, uint8_t streamId, int subId) {
  // Each step starts at a pack boundary, and a tail shorter than 2048 bytes is not examined.
  for (size_t pack = 0; pack + 2048 <= vob.size(); pack += 2048) {
    const auto* p = reinterpret_cast<const uint8_t*>(vob.data()) + pack;
    // An MPEG-2 pack header is 14 bytes plus the stuffing counted in the low three bits of its
    // last fixed byte: with p[13] = 0xF8 the first packet starts at 14, with 0xFB at 17.
    size_t at = 14 + (p[13] & 7);
    while (at + 6 <= 2048 && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
      const uint8_t id = p[at + 3];
      const size_t length = static_cast<size_t>(p[at + 4]) << 8 | p[at + 5];
      const size_t end = at + 6 + length;
      // A packet that claims to run past its pack ends the walk of this pack only; the next pack
      // is still searched.
      if (end > 2048) break;
      // System headers, padding and private stream 2 have no PES header-length byte at offset 8,
      // so the payload sum below would be meaningless for them.
      if (id == streamId && id != 0xBB && id != 0xBE && id != 0xBF) {
        // Start code, length and two flag bytes take eight bytes and the header-length byte is the
        // ninth. With 5 in it, for a lone time stamp, the payload begins at offset 14 of the
        // packet.
        const size_t payload = at + 9 + p[at + 8];
        // A negative subId takes the first non-empty payload. Otherwise the first payload byte
        // must match, and that byte stays in the returned string, so BuildTypes sees the
        // sub-stream header too.
        if (payload < end && (subId < 0 || p[payload] == subId))
          return std::string(reinterpret_cast<const char*>(p) + payload, end - payload);
      }
      at = end;
    }
  }
  return std::nullopt;
}

// ffprobe's fields of the stream with the given id ("0x1e0", "0x80").
std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& id) {
  int status = -1;
  const std::string out = filetest::RunAndCapture({kFormatsFfprobe, "-v", "error", "-show_entries",
                                                   "stream=id,width,height,r_frame_rate,bit_rate,sample_rate,"
                                                   "channels,bits_per_raw_sample:stream_side_data=max_"
                                                   "bitrate",
                                                   "-of", "flat", path},
                                                  &status);
  // A failed run is recorded but does not stop the function, so whatever was printed is still
  // parsed.
  EXPECT_EQ(status, 0);
  // flat: streams.stream.N.key="value" (side data one level deeper).
  std::map<std::string, std::map<std::string, std::string>> byIndex;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    // A last line without a newline is still taken; end + 1 then lies past the text and ends the
    // loop.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    const size_t eq = line.find('=');
    if (line.rfind("streams.stream.", 0) != 0 || eq == std::string::npos) continue;
    // 15 is the length of "streams.stream.", so the key starts with the stream's index.
    const std::string key = line.substr(15, eq - 15);
    const size_t dot = key.find('.');
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    // The part before the first dot picks the stream and the part after the last dot the field. So
    // 0.side_data_list.side_data.0.max_bitrate is stored as max_bitrate of stream 0, beside its
    // width and height.
    byIndex[key.substr(0, dot)][key.substr(key.rfind('.') + 1)] = value;
  }
  // The fields are bound without const because operator[] adds an empty id to a stream that has
  // none.
  for (auto& [index, fields] : byIndex)
    if (fields["id"] == id) return fields;
  // The test goes on with an empty map, in which a looked-up field reads as an empty string.
  ADD_FAILURE() << "ffprobe lists no stream " << id;
  return {};
}

// One stream to make and check. streamId and subId find its payload in the file, kind chooses the
// builder, and probeId finds the same stream in ffprobe's list; all four must name one stream.
struct FormatsCase {
  const char* name;
  std::vector<std::string> encode;  // ffmpeg's arguments between the inputs and the output
  uint8_t streamId;
  // -1 for streams that have an id of their own; an int, so that -1 stays apart from every byte
  // value.
  int subId;
  StreamKind kind;
  // Compared as text, so it must be spelt as ffprobe prints it: 0x100 plus the stream id for video
  // and MPEG audio (0xE0 gives 0x1e0), the sub-stream byte alone for private stream 1.
  const char* probeId;
};

class FormatsInterop : public ::testing::TestWithParam<FormatsCase> {};

TEST_P(FormatsInterop, TypeAgreesWithFfprobe) {
  QM_REQUIRE_JUDGE(
      qm::test::JudgeProgramPresent(kFormatsFfmpeg) && qm::test::JudgeProgramPresent(kFormatsFfprobe),
      "ffmpeg/ffprobe");
  const FormatsCase& c = GetParam();
  filetest::TempFolder folder;
  const std::string vob = folder.File("x.vob");
  std::vector<std::string> argv = {kFormatsFfmpeg, "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), c.encode.begin(), c.encode.end());
  // Output options must stand after all inputs and before the file name. The dvd format writes the
  // 2048-byte packs FirstPayload steps through, and 0.4 seconds is about 12 NTSC or 10 PAL
  // pictures.
  argv.insert(argv.end(), {"-t", "0.4", "-f", "dvd", vob});
  int status = -1;
  const std::string said = filetest::RunAndCapture(argv, &status);
  ASSERT_EQ(status, 0) << said;
  const std::optional<std::string> payload = FirstPayload(filetest::ReadAll(vob), c.streamId, c.subId);
  ASSERT_TRUE(payload.has_value());
  std::vector<CMediaType> types;
  ASSERT_EQ(BuildTypes(c.kind, reinterpret_cast<const uint8_t*>(payload->data()), payload->size(), {}, types),
            S_OK);
  const std::vector<uint8_t>& f = types[0].Format();
  std::map<std::string, std::string> probe = ProbeStream(vob, c.probeId);
  if (c.kind == StreamKind::kVideo) {
    // A RECT holds left, top, right and bottom in four bytes each, so +8 is the right edge and +12
    // the bottom; with the origin at zero they are width and height.
    EXPECT_EQ(std::to_string(Field32(f, mpeg2info::kRcSource + 8)), probe["width"]);
    EXPECT_EQ(std::to_string(Field32(f, mpeg2info::kRcSource + 12)), probe["height"]);
    const std::string rate = probe["r_frame_rate"];
    // ffprobe gives the rate as a fraction. 30000/1001 makes 1e7 * 1001 / 30000 = 333666.67 units
    // of 100 ns, which the tolerance of 1.0 lets match a whole number.
    const double num = std::stod(rate.substr(0, rate.find('/')));
    const double den = std::stod(rate.substr(rate.find('/') + 1));
    EXPECT_NEAR(static_cast<double>(Field64(f, mpeg2info::kAvgTimePerFrame)), 1e7 * den / num, 1.0) << rate;
    // The sequence header's rate, which ffmpeg gives as the CPB's maximum.
    EXPECT_EQ(std::to_string(Field32(f, mpeg2info::kBitRate)), probe["max_bitrate"]);
  } else {
    EXPECT_EQ(std::to_string(Field32(f, wave::kSamplesPerSec)), probe["sample_rate"]);
    // The wave format counts bytes and ffprobe bits: 28000 * 8 = 224000.
    EXPECT_EQ(std::to_string(Field32(f, wave::kAvgBytesPerSec) * 8), probe["bit_rate"]);
    EXPECT_EQ(std::to_string(Field16(f, wave::kChannels)), probe["channels"]);
    // Only linear PCM has a sample width to compare; the compressed formats carry 0 there.
    if (c.kind == StreamKind::kLpcm) {
      EXPECT_EQ(std::to_string(Field16(f, wave::kBitsPerSample)), probe["bits_per_raw_sample"]);
    }
  }
}

// The first four elements must be the single input, because WithAudio splits the list there. The
// average and maximum rates differ, so the check against max_bitrate can tell them apart.
const std::vector<std::string> kNtscVideo = {
    "-f",       "lavfi",      "-i",       "testsrc=size=720x480:rate=30000/1001",
    "-c:v",     "mpeg2video", "-b:v",     "5M",
    "-maxrate", "6M",         "-bufsize", "1835k"};
const std::vector<std::string> kPalVideo = {
    "-f", "lavfi",    "-i",   "testsrc=size=720x576:rate=25", "-c:v", "mpeg2video", "-b:v", "4M", "-maxrate",
    "9M", "-bufsize", "1835k"};

// Puts the audio input straight after the video input and the codec options last, since ffmpeg
// applies options to the next file named and wants the inputs before the output's options. The
// first four elements of video must be its whole input.
std::vector<std::string> WithAudio(std::vector<std::string> video, const std::string& source,
                                   std::vector<std::string> codec) {
  std::vector<std::string> argv = {video.begin(), video.begin() + 4};
  argv.insert(argv.end(), {"-f", "lavfi", "-i", source});
  argv.insert(argv.end(), video.begin() + 4, video.end());
  argv.insert(argv.end(), codec.begin(), codec.end());
  return argv;
}

// The audio cases carry video as well, so FirstPayload has to pass over other packets. AC-3 and
// PCM share stream id 0xBD and are told apart by sub-stream bytes 0x80 and 0xA0. A sine source
// without aformat is mono.
INSTANTIATE_TEST_SUITE_P(
    Streams, FormatsInterop,
    ::testing::Values(
        FormatsCase{"Mpeg2VideoNtsc", kNtscVideo, 0xE0, -1, StreamKind::kVideo, "0x1e0"},
        FormatsCase{"Mpeg2VideoPal", kPalVideo, 0xE0, -1, StreamKind::kVideo, "0x1e0"},
        FormatsCase{"Mp2Stereo",
                    WithAudio(kPalVideo, "sine=sample_rate=48000,aformat=channel_layouts=stereo",
                              {"-c:a", "mp2", "-b:a", "224k"}),
                    0xC0, -1, StreamKind::kMpegAudio, "0x1c0"},
        FormatsCase{"Mp2Mono",
                    WithAudio(kNtscVideo, "sine=sample_rate=48000", {"-c:a", "mp2", "-b:a", "96k"}), 0xC0, -1,
                    StreamKind::kMpegAudio, "0x1c0"},
        FormatsCase{"Ac3At448",
                    WithAudio(kNtscVideo, "sine=sample_rate=48000,aformat=channel_layouts=stereo",
                              {"-c:a", "ac3", "-b:a", "448k"}),
                    0xBD, 0x80, StreamKind::kAc3, "0x80"},
        FormatsCase{"Ac3At192",
                    WithAudio(kPalVideo, "sine=sample_rate=48000", {"-c:a", "ac3", "-b:a", "192k"}), 0xBD,
                    0x80, StreamKind::kAc3, "0x80"},
        FormatsCase{"Ac3FiveOne",
                    WithAudio(kPalVideo, "sine=sample_rate=48000,aformat=channel_layouts=5.1",
                              {"-c:a", "ac3", "-b:a", "448k"}),
                    0xBD, 0x80, StreamKind::kAc3, "0x80"},
        FormatsCase{"Ac3ThreeStereoCentre",
                    WithAudio(kNtscVideo, "sine=sample_rate=48000,aformat=channel_layouts=3.0",
                              {"-c:a", "ac3", "-b:a", "384k"}),
                    0xBD, 0x80, StreamKind::kAc3, "0x80"},
        FormatsCase{
            "Lpcm24Bit96k",
            WithAudio(kPalVideo, "sine=sample_rate=96000,aformat=channel_layouts=stereo:sample_fmts=s32",
                      {"-c:a", "pcm_dvd"}),
            0xBD, 0xA0, StreamKind::kLpcm, "0xa0"},
        FormatsCase{
            "Lpcm16Bit48k",
            WithAudio(kNtscVideo, "sine=sample_rate=48000,aformat=channel_layouts=stereo:sample_fmts=s16",
                      {"-c:a", "pcm_dvd"}),
            0xBD, 0xA0, StreamKind::kLpcm, "0xa0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
