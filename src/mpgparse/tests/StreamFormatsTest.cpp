// The media types built from each stream's first payload: the edge cases
// of the sequence header (matrices, frame-rate code, size extensions,
// aspect and flag settings), MPEG audio, AC-3 (swapped too), linear PCM,
// DTS and sub-pictures, the headers refused, and a sequence header cut by
// the payload's end read no further than that end.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "StreamFormats.h"

namespace {

using namespace streamformats;

// Writes fields of given bit widths, most significant bit first.
class FormatBits {
 public:
  // Takes the low bits of value and drops higher ones without notice. Fields may cross byte
  // boundaries: Put(1, 4) and then Put(0x48, 8) give 0x14 and a second byte whose upper half is 8.
  void Put(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      // The new zero byte has to be there before back() is used; the bits are then only ever set,
      // not cleared.
      if (mUsed % 8 == 0) bytes.push_back(0);
      if (value >> b & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (mUsed % 8));
      ++mUsed;
    }
  }
  // Goes through Put, so the bytes follow the last bit written and are not aligned. A start code
  // written this way is found by a byte search only if the fields before it fill whole bytes.
  void Bytes(std::initializer_list<uint8_t> list) {
    for (uint8_t b : list) Put(b, 8);
  }
  // Public so that VideoPayload can pad it. Padding does not move mUsed, so nothing may be written
  // after it.
  std::vector<uint8_t> bytes;

 private:
  // Bits written so far; the remainder by 8 is the place in the last byte.
  int mUsed = 0;
};

// The raw header fields, with defaults that BuildVideoType accepts, so that a test changes only
// the field it is about.
struct SequenceFields {
  uint32_t width = 720;
  uint32_t height = 480;
  // The raw four-bit code, not a ratio. The VideoTypes cases keep it at 2 while the expected
  // picture aspect goes from 16:9 to 4:3 with the settings; 0 is refused.
  uint32_t aspect = 2;
  // Code 4 is 30000/1001 pictures a second, a frame time of 333667.
  uint32_t rateCode = 4;
  // Counted in units of 400 bit/s: 20000 * 400 = 8000000.
  uint32_t bitRateValue = 20000;  // 8 Mbit/s
  uint32_t marker = 1;
  bool intra = false;
  bool nonIntra = false;
  // False leaves out the extension's start code and all its fields, which makes the header an
  // MPEG-1 one.
  bool extension = true;
  // The extensions are the bits above the 12-bit sizes, so one step of widthExt or heightExt adds
  // 4096.
  uint32_t widthExt = 0;
  uint32_t heightExt = 0;
  // The bits above the 18-bit rate: one step adds 262144 units of 400 bit/s.
  uint32_t bitRateExt = 0;
};

// A sequence header and extension at offset lead of a payload of at least
// total bytes (zero filled).
std::vector<uint8_t> VideoPayload(const SequenceFields& s, size_t lead = 0, size_t total = 400) {
  FormatBits w;
  // 0xFF cannot be part of a 00 00 01 prefix, so the first start code is exactly at lead.
  for (size_t i = 0; i < lead; ++i) w.Put(0xFF, 8);
  w.Bytes({0, 0, 1, 0xB3});
  w.Put(s.width, 12);
  w.Put(s.height, 12);
  w.Put(s.aspect, 4);
  w.Put(s.rateCode, 4);
  w.Put(s.bitRateValue, 18);
  w.Put(s.marker, 1);
  w.Put(112, 10);  // vbv_buffer_size
  w.Put(0, 1);
  w.Put(s.intra, 1);
  // The matrix follows its flag at once, 95 bits into the header, so its bytes straddle the
  // payload's bytes until the non-intra flag completes the last one. The loop condition writes
  // nothing when the flag is clear.
  for (int i = 0; s.intra && i < 64; ++i) w.Put(16, 8);
  w.Put(s.nonIntra, 1);
  // With both flags the header is 12 + 64 + 64 = 140 bytes, start code included. It ends on a byte
  // boundary in every combination, which the extension's start code relies on.
  for (int i = 0; s.nonIntra && i < 64; ++i) w.Put(16, 8);
  // The extension is ten bytes: the start code and 48 bits of fields.
  if (s.extension) {
    w.Bytes({0, 0, 1, 0xB5});
    w.Put(1, 4);     // sequence extension
    w.Put(0x48, 8);  // main profile, main level
    w.Put(0, 1);
    w.Put(1, 2);  // 4:2:0
    w.Put(s.widthExt, 2);
    w.Put(s.heightExt, 2);
    w.Put(s.bitRateExt, 12);
    w.Put(1, 1);
    w.Put(0, 8);
    w.Put(0, 1);
    w.Put(0, 2);
    w.Put(0, 5);
  }
  // Pads but never cuts. A total of 0 therefore returns just the bytes written, and 199 gives a
  // complete header in a payload of 199 bytes.
  w.bytes.resize(std::max(total, w.bytes.size()), 0);
  return w.bytes;
}

// Input fields and settings, followed by the values expected in the MPEG2VIDEOINFO block.
struct VideoCase {
  const char* name;
  SequenceFields fields;
  VideoSettings settings;
  // The start code counts but the extension does not: 12 bytes, and 64 more for each matrix.
  uint32_t headerBytes;
  uint32_t width, height, bitRate;
  // In units of 100 ns.
  uint64_t frameTime;
  uint32_t aspectX, aspectY, flags, yPels;
};

class VideoTypes : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoTypes, FillMpeg2VideoInfoFromTheSequenceHeader) {
  const VideoCase& c = GetParam();
  // Three bytes of lead show that the builder searches for the header and does not expect it at
  // offset 0.
  const std::vector<uint8_t> payload = VideoPayload(c.fields, 3);
  CMediaType type;
  ASSERT_EQ(BuildVideoType(payload.data(), payload.size(), c.settings, type), S_OK);
  EXPECT_EQ(type.majortype, guids::kMediaTypeDvdEncryptedPack);
  EXPECT_EQ(type.subtype, guids::kSubtypeMpeg2Video);
  EXPECT_EQ(type.formattype, guids::kFormatMpeg2Video);
  const std::vector<uint8_t>& f = type.Format();
  // An assertion, because the reads and the memcmp below need the block to be this long.
  ASSERT_EQ(f.size(), kMpeg2VideoInfoFixed + c.headerBytes);
  using namespace mpeg2info;
  EXPECT_EQ(Field32(f, kCbSequenceHeader), c.headerBytes);
  // The header is stored byte for byte as it was in the payload; + 3 passes over the lead.
  EXPECT_EQ(std::memcmp(f.data() + kSequenceHeader, payload.data() + 3, c.headerBytes), 0);
  // The origin is checked to be zero further down, so right and bottom are the picture size
  // itself.
  EXPECT_EQ(Field32(f, kRcSource + 8), c.width);
  EXPECT_EQ(Field32(f, kRcSource + 12), c.height);
  EXPECT_EQ(Field32(f, kBiWidth), c.width);
  EXPECT_EQ(Field32(f, kBiHeight), c.height);
  EXPECT_EQ(Field32(f, kBitRate), c.bitRate);
  EXPECT_EQ(Field64(f, kAvgTimePerFrame), c.frameTime);
  EXPECT_EQ(Field32(f, kPictAspectX), c.aspectX);
  EXPECT_EQ(Field32(f, kPictAspectY), c.aspectY);
  EXPECT_EQ(Field32(f, kFlags), c.flags);
  // 40 is the size of a BITMAPINFOHEADER.
  EXPECT_EQ(Field32(f, kBmiHeader), 40u);
  EXPECT_EQ(Field32(f, kBiXPelsPerMeter), 2000u);
  EXPECT_EQ(Field32(f, kBiYPelsPerMeter), c.yPels);
  // Everything else is zero: rcTarget and the fields between.
  for (size_t at :
       {kRcSource, kRcSource + 4, kRcTarget, kRcTarget + 4, kRcTarget + 8, kRcTarget + 12, size_t{36},
        size_t{48}, size_t{52}, size_t{64}, size_t{68}, size_t{112}, size_t{120}, size_t{124}})
    EXPECT_EQ(Field32(f, at), 0u) << "offset " << at;
}

// Both matrices are optional on their own, so the header length has to follow from two separate
// flags, the second of which lies behind the first matrix.
SequenceFields WithMatrices(bool intra, bool nonIntra) {
  SequenceFields s;
  s.intra = intra;
  s.nonIntra = nonIntra;
  return s;
}
SequenceFields WithRate(uint32_t code) {
  SequenceFields s;
  s.rateCode = code;
  return s;
}
// Expected are 720 + 4096 = 4816 by 480 + 8192 = 8672 and 8000000 + 262144 * 400 = 112857600
// bit/s, none of which the sequence header could hold by itself.
SequenceFields WithExtensions() {
  SequenceFields s;
  s.widthExt = 1;
  s.heightExt = 2;
  s.bitRateExt = 1;
  s.aspect = 3;
  return s;
}
// All ones in the 18-bit rate mark a variable bit rate, for which a rate of 0 is expected and not
// 262143 * 400. Rate code 3 is 25 pictures a second, a frame time of 400000.
SequenceFields WithVariableRate() {
  SequenceFields s;
  s.bitRateValue = 0x3FFFF;
  s.rateCode = 3;
  s.width = 720;
  s.height = 576;
  return s;
}

// Code 12 gives the frame time of code 4, yet code 8 is kept as 60 pictures a second. The times
// are not all rounded alike: 333666.67 becomes 333667 but 166666.67 becomes 166666. In these cases
// a first setting of 0 gives 16:9 and 1 or 2 gives 4:3, and a second setting of 1 gives flags 0x01
// where 0 or 2 gives 0x20. The height density 53031 is 2000 * 265156 / 10000 rounded, the first
// case of the FormatMulDiv test.
INSTANTIATE_TEST_SUITE_P(
    SequenceHeaders, VideoTypes,
    ::testing::Values(
        VideoCase{"NoMatrices",
                  WithMatrices(false, false),
                  {0, 0},
                  12,
                  720,
                  480,
                  8000000,
                  333667,
                  16,
                  9,
                  0x20,
                  53031},
        VideoCase{"BothMatrices",
                  WithMatrices(true, true),
                  {0, 0},
                  140,
                  720,
                  480,
                  8000000,
                  333667,
                  16,
                  9,
                  0x20,
                  53031},
        VideoCase{
            "IntraOnly", WithMatrices(true, false), {1, 1}, 76, 720, 480, 8000000, 333667, 4, 3, 0x01, 53031},
        VideoCase{"NonIntraOnly",
                  WithMatrices(false, true),
                  {1, 2},
                  76,
                  720,
                  480,
                  8000000,
                  333667,
                  4,
                  3,
                  0x20,
                  53031},
        VideoCase{
            "RateCode12ReadAs4", WithRate(12), {0, 0}, 12, 720, 480, 8000000, 333667, 16, 9, 0x20, 53031},
        VideoCase{"RateCode8", WithRate(8), {0, 0}, 12, 720, 480, 8000000, 166666, 16, 9, 0x20, 53031},
        VideoCase{"SizeAndRateExtensions",
                  WithExtensions(),
                  {0, 0},
                  12,
                  720 + 4096,
                  480 + 8192,
                  8000000 + (1u << 18) * 400,
                  333667,
                  16,
                  9,
                  0x20,
                  55362},
        VideoCase{"VariableRatePal", WithVariableRate(), {2, 0}, 12, 720, 576, 0, 400000, 4, 3, 0x20, 53031}),
    [](const auto& info) { return std::string(info.param.name); });

// Each payload has one fault and is otherwise the default one, so a refusal can be traced to that
// fault.
TEST(VideoTypeRefusals, UnusableSequenceHeadersGiveTheHeaderError) {
  struct Refusal {
    const char* name;
    std::vector<uint8_t> payload;
  };
  SequenceFields noMarker, noAspect, noRate, mpeg1;
  noMarker.marker = 0;
  noAspect.aspect = 0;
  noRate.rateCode = 0;
  mpeg1.extension = false;
  std::vector<uint8_t> picture = VideoPayload({});
  // Turns the sequence start code 00 00 01 B3 into a picture's 00 00 01 00. The extension's start
  // code is still there at byte 12 and must not rescue the payload.
  picture[3] = 0x00;  // a picture start code first
  // The short payload holds a whole header and extension and is refused for its length alone; one
  // of 200 bytes is accepted in the next test.
  const Refusal cases[] = {
      {"ShortPayload", VideoPayload({}, 0, 199)},
      {"PictureFirst", picture},
      {"NoMarker", VideoPayload(noMarker)},
      {"AspectZero", VideoPayload(noAspect)},
      {"RateZero", VideoPayload(noRate)},
      {"NoSequenceExtension", VideoPayload(mpeg1)},
      {"NoStartCode", std::vector<uint8_t>(300, 0xFF)},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    CMediaType type;
    EXPECT_EQ(BuildVideoType(r.payload.data(), r.payload.size(), {}, type), VFW_E_INVALID_MEDIA_TYPE_HEADER);
  }
}

// A sequence header near the end of a 200-byte payload: every read stays
// inside the payload (AddressSanitizer sees the heap block's end), and a
// header or extension that does not fit is refused.
TEST(VideoTypeRefusals, HeaderCutByThePayloadEndIsRefusedWithoutReadingPast) {
  // Each lead cuts at another place. At 60 the 140-byte header ends exactly at byte 200 and only
  // the extension is missing; at 130 the cut is inside the intra matrix; at 180 and 186 the first
  // 12 bytes still fit; at 192 eight bytes are left, and at 195 only the start code and one more.
  for (size_t lead : {size_t{60}, size_t{130}, size_t{180}, size_t{186}, size_t{192}, size_t{195}}) {
    SCOPED_TRACE(lead);
    // A total of 0 adds no padding, so the payload is lead + 150 bytes, at least 210, and is cut
    // in every round.
    const std::vector<uint8_t> whole = VideoPayload(WithMatrices(true, true), lead, 0);
    const size_t cut = 200;
    // Allocated at exactly the payload's size: a vector might have spare capacity that would hide
    // a read past the end.
    std::unique_ptr<uint8_t[]> payload(new uint8_t[cut]);
    std::memcpy(payload.get(), whole.data(), std::min(cut, whole.size()));
    CMediaType type;
    EXPECT_EQ(BuildVideoType(payload.get(), cut, {}, type), VFW_E_INVALID_MEDIA_TYPE_HEADER);
  }
  // Without matrices a header and extension that end at byte 200 fit.
  const std::vector<uint8_t> fits = VideoPayload({}, 200 - 26, 200);
  // A lead of 174, 12 header bytes, 10 of extension and 4 zero bytes of filling make 200. The
  // assertion guards the memcpy of 200 bytes below.
  ASSERT_EQ(fits.size(), 200u);
  std::unique_ptr<uint8_t[]> exact(new uint8_t[200]);
  std::memcpy(exact.get(), fits.data(), 200);
  CMediaType type;
  EXPECT_EQ(BuildVideoType(exact.get(), 200, {}, type), S_OK);
}

// A payload and the wave format expected from it. The payload may be a bare frame or begin with
// the private-stream header; the AC-3 cases have both.
struct AudioCase {
  const char* name;
  StreamKind kind;
  std::vector<uint8_t> payload;
  Guid subtype;
  // The whole format block: 40 for MPEG audio is the 18-byte WAVEFORMATEX and 22 bytes of its own,
  // while linear PCM's 16 stop before the cbSize field.
  size_t blockBytes;
  uint16_t formatTag, channels;
  uint32_t samplesPerSec, avgBytesPerSec;
  // bitsPerSample is 0 for the compressed MPEG and AC-3 formats.
  uint16_t blockAlign, bitsPerSample;
};

class AudioTypes : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioTypes, FillTheWaveFormat) {
  const AudioCase& c = GetParam();
  std::vector<CMediaType> types;
  ASSERT_EQ(BuildTypes(c.kind, c.payload.data(), c.payload.size(), {}, types), S_OK);
  // Stops the test before types[0] is read from an empty list.
  ASSERT_FALSE(types.empty());
  const CMediaType& type = types[0];
  EXPECT_EQ(type.majortype, guids::kMediaTypeAudio);
  EXPECT_EQ(type.subtype, c.subtype);
  EXPECT_EQ(type.formattype, guids::kFormatWaveFormatEx);
  const std::vector<uint8_t>& f = type.Format();
  // Must hold before the fields are read at their offsets.
  ASSERT_EQ(f.size(), c.blockBytes);
  using namespace wave;
  EXPECT_EQ(Field16(f, kFormatTag), c.formatTag);
  EXPECT_EQ(Field16(f, kChannels), c.channels);
  EXPECT_EQ(Field32(f, kSamplesPerSec), c.samplesPerSec);
  EXPECT_EQ(Field32(f, kAvgBytesPerSec), c.avgBytesPerSec);
  EXPECT_EQ(Field16(f, kBlockAlign), c.blockAlign);
  EXPECT_EQ(Field16(f, kBitsPerSample), c.bitsPerSample);
  // MPEG audio offers one type; the others a second with the PES major type.
  if (c.kind == StreamKind::kMpegAudio) {
    // The single type is the audio one already checked above.
    EXPECT_EQ(types.size(), 1u);
  } else {
    ASSERT_EQ(types.size(), 2u);
    // Copying the first type and changing its major type alone makes any other difference in the
    // second show. The order counts too: the audio type comes first.
    CMediaType twin = types[0];
    twin.majortype = guids::kMediaTypeMpeg2Pes;
    EXPECT_EQ(types[1], twin);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, AudioTypes,
    ::testing::Values(
        // FF FD: MPEG-1 layer II, no CRC; B4: 224 kbit/s at 48 kHz; 44: joint stereo.
        AudioCase{"Mp2At48k224",
                  StreamKind::kMpegAudio,
                  {0xFF, 0xFD, 0xB4, 0x44},
                  guids::kSubtypeMpeg1AudioWave,
                  40,
                  0x50,
                  2,
                  48000,
                  28000,
                  672,
                  0},
        AudioCase{"Mp2At44k1Mono",
                  StreamKind::kMpegAudio,
                  {0xFF, 0xFD, 0x90, 0xC0},
                  guids::kSubtypeMpeg1AudioWave,
                  40,
                  0x50,
                  1,
                  44100,
                  20000,
                  1,
                  0},
        AudioCase{"LayerIAt32k",
                  StreamKind::kMpegAudio,
                  {0xFF, 0xFF, 0x98, 0x00},
                  guids::kSubtypeMpeg1AudioWave,
                  40,
                  0x50,
                  2,
                  32000,
                  36000,
                  4 * (288000 * 12 / 32000),
                  0},
        AudioCase{"Ac3At448",
                  StreamKind::kAc3,
                  {0x80, 1, 0, 1, 0x0B, 0x77, 0, 0, 30, 0},
                  guids::kSubtypeDolbyAc3,
                  23,
                  0x2000,
                  6,
                  48000,
                  56000,
                  1792,
                  0},
        AudioCase{"Ac3Code31",
                  StreamKind::kAc3,
                  {0x0B, 0x77, 0, 0, 31, 0},
                  guids::kSubtypeDolbyAc3,
                  23,
                  0x2000,
                  6,
                  48000,
                  56000,
                  1792,
                  0},
        AudioCase{"Ac3Swapped",
                  StreamKind::kAc3,
                  {0x77, 0x0B, 0, 0, 0, 30},
                  guids::kSubtypeDolbyAc3,
                  23,
                  0x2000,
                  6,
                  48000,
                  56000,
                  1792,
                  0},
        AudioCase{"Ac3At44k1",
                  StreamKind::kAc3,
                  {0x0B, 0x77, 0, 0, 0x40 | 8, 0},
                  guids::kSubtypeDolbyAc3,
                  23,
                  0x2000,
                  6,
                  44100,
                  8000,
                  279,
                  0},
        AudioCase{"Lpcm24BitStereo96k",
                  StreamKind::kLpcm,
                  {0xA0, 1, 0, 4, 0, 0x91},
                  guids::kSubtypeDvdLpcmAudio,
                  16,
                  1,
                  2,
                  96000,
                  576000,
                  6,
                  24},
        AudioCase{"Lpcm16BitSix48k",
                  StreamKind::kLpcm,
                  {0xA0, 1, 0, 4, 0, 0x05},
                  guids::kSubtypeDvdLpcmAudio,
                  16,
                  1,
                  6,
                  48000,
                  576000,
                  12,
                  16},
        AudioCase{
            "DtsFixed", StreamKind::kDts, {}, guids::kSubtypeDvdLpcmAudio, 18, 0, 5, 1500, 4000, 4096, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioTypeFields, Mpeg1WaveFormatHeadFields) {
  // Layer II, CRC present (protection bit 0), private bit, 224 kbit/s at
  // 48 kHz, joint stereo with mode extension 2, copyright, original,
  // emphasis 50/15.
  const uint8_t header[4] = {0xFF, 0xFC, 0xB5, 0x6D};
  CMediaType type;
  ASSERT_EQ(BuildMpegAudioType(header, 4, type), S_OK);
  const std::vector<uint8_t>& f = type.Format();
  using namespace wave;
  // The bytes that follow WAVEFORMATEX: 40 - 18.
  EXPECT_EQ(Field16(f, kCbSize), 22);
  // Layer, mode and mode extension are stored as single bits and not as the header's numbers:
  // layer II is 1 << 1 = 2, layer III 1 << 2 = 4.
  EXPECT_EQ(Field16(f, kHeadLayer), 2);
  EXPECT_EQ(Field32(f, kHeadBitrate), 224000u);
  // Joint stereo is mode 1 in the header, so 1 << 1.
  EXPECT_EQ(Field16(f, kHeadMode), 2);
  // Mode extension 2 becomes 1 << 2.
  EXPECT_EQ(Field16(f, kHeadModeExt), 4);
  // Emphasis is the header's code plus one, here 1 + 1; it is not a bit like the fields above.
  EXPECT_EQ(Field16(f, kHeadEmphasis), 2);
  EXPECT_EQ(Field16(f, kHeadFlags), 1 | 2 | 4 | 16);
  // The two halves of the time stamp, the last eight bytes of the block, stay zero.
  EXPECT_EQ(Field32(f, 32), 0u);
  EXPECT_EQ(Field32(f, 36), 0u);
  // Layer III gives 4.
  const uint8_t layer3[4] = {0xFF, 0xFB, 0x94, 0x00};
  // Builds into the type already filled, so the old block has to be replaced. Format() is asked
  // for again because f was taken from the earlier build.
  ASSERT_EQ(BuildMpegAudioType(layer3, 4, type), S_OK);
  EXPECT_EQ(Field16(type.Format(), kHeadLayer), 4);
}

// The AC-3 type counts the channels its first frame carries: each coding
// mode's full-bandwidth channels and the low-frequency one, found behind
// the mixing-level fields that mode has (filled with ones here, so that a
// misplaced read of lfeon shows), in plain and byte-swapped frames. A
// payload that ends before the coding mode keeps six.
TEST(AudioTypeFields, Ac3ChannelsFollowTheFirstFrame) {
  // Indexed by acmod. Mode 0 is two independent mono channels and so counts 2, more than the 1 of
  // mode 1.
  constexpr uint16_t kFullBandwidth[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  for (uint32_t acmod = 0; acmod < 8; ++acmod) {
    for (uint32_t lfeon = 0; lfeon < 2; ++lfeon) {
      for (bool swapped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "acmod " << acmod << " lfeon " << lfeon << " swapped " << swapped);
        // Two bits each for the centre level (three front channels), the surround level (any
        // surround channel) and the Dolby Surround mode (plain stereo). Modes 5 and 7 have four
        // bits, modes 0 and 1 none, so lfeon moves between bit 12 and bit 8 of the word.
        int mixBits = 0;
        if ((acmod & 1) && acmod != 1) mixBits += 2;
        if (acmod & 4) mixBits += 2;
        if (acmod == 2) mixBits += 2;
        // acmod, the mixing fields all ones, lfeon, then ones to the end.
        const uint32_t fields = acmod << 13 | ((1U << mixBits) - 1) << (13 - mixBits) |
                                lfeon << (12 - mixBits) | ((1U << (12 - mixBits)) - 1);
        // The word follows the six bytes up to the stream id. Mode 2 without lfeon has two mixing
        // bits and gives 0x4000 | 0x1800 | 0x03FF = 0x5BFF: the zero at bit 10 is lfeon, and a
        // read one place off finds a one.
        std::vector<uint8_t> frame = {
            0x0B, 0x77, 0, 0, 30, 0x40, static_cast<uint8_t>(fields >> 8), static_cast<uint8_t>(fields)};
        // Swaps the bytes of each 16-bit word, the sync word too, which is how the builder can
        // tell the order. It needs an even frame length.
        if (swapped)
          for (size_t at = 0; at < frame.size(); at += 2) std::swap(frame[at], frame[at + 1]);
        CMediaType type;
        ASSERT_EQ(BuildAc3Type(frame.data(), frame.size(), type), S_OK);
        // Mode 7 with lfeon gives 5 + 1 = 6, the same as the fallback; the other combinations tell
        // a real count from it.
        EXPECT_EQ(Field16(type.Format(), wave::kChannels), kFullBandwidth[acmod] + lfeon);
        // Seven bytes cut the last word in half in either byte order, so six is expected whatever
        // the mode.
        ASSERT_EQ(BuildAc3Type(frame.data(), 7, type), S_OK);
        EXPECT_EQ(Field16(type.Format(), wave::kChannels), 6);
      }
    }
  }
}

TEST(AudioTypeRefusals, UnusableAudioHeadersGiveTheHeaderError) {
  struct Refusal {
    const char* name;
    StreamKind kind;
    std::vector<uint8_t> payload;
  };
  // In the MPEG cases one field of a good header is spoilt or the fourth byte is missing. AC-3
  // frame-size codes end at 37, so 38 is the first bad one. The short AC-3 payload has its sync
  // word at byte 4 but ends just before the size code at byte 8, and the PCM one ends before the
  // sixth byte, which holds the sample format.
  const Refusal cases[] = {
      {"MpegIdZero", StreamKind::kMpegAudio, {0xFF, 0xF5, 0xB4, 0x44}},
      {"MpegLayerZero", StreamKind::kMpegAudio, {0xFF, 0xF9, 0xB4, 0x44}},
      {"MpegRateIndex15", StreamKind::kMpegAudio, {0xFF, 0xFD, 0xF4, 0x44}},
      {"MpegSampling3", StreamKind::kMpegAudio, {0xFF, 0xFD, 0xBC, 0x44}},
      {"MpegShort", StreamKind::kMpegAudio, {0xFF, 0xFD, 0xB4}},
      {"Ac3NoSync", StreamKind::kAc3, {0x80, 1, 0, 1, 0x0B, 0x78, 0, 0, 30, 0}},
      {"Ac3FrameSize38", StreamKind::kAc3, {0x0B, 0x77, 0, 0, 38, 0}},
      {"Ac3Short", StreamKind::kAc3, {0x80, 1, 0, 1, 0x0B, 0x77, 0, 0}},
      {"LpcmShort", StreamKind::kLpcm, {0xA0, 1, 0, 4, 0}},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    std::vector<CMediaType> types;
    EXPECT_EQ(BuildTypes(r.kind, r.payload.data(), r.payload.size(), {}, types),
              VFW_E_INVALID_MEDIA_TYPE_HEADER);
    // A refusal must leave no half-built type behind, neither the audio one nor its PES twin.
    EXPECT_TRUE(types.empty());
  }
}

TEST(SubPictureTypes, NoFormatBlockAndAPesTwin) {
  std::vector<CMediaType> types;
  // Nothing is read from a sub-picture payload, so a null pointer with length 0 is accepted.
  ASSERT_EQ(BuildTypes(StreamKind::kSubPicture, nullptr, 0, {}, types), S_OK);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].majortype, guids::kMediaTypeDvdEncryptedPack);
  EXPECT_EQ(types[0].subtype, guids::kSubtypeDvdSubpicture);
  EXPECT_EQ(types[0].formattype, guids::kFormatMpegVideo);
  // The format type names a video format although there is no block, so its presence does not
  // promise any bytes to read.
  EXPECT_EQ(types[0].FormatLength(), 0u);
  EXPECT_EQ(types[1].majortype, guids::kMediaTypeMpeg2Pes);
  // Pins the text form of the GUID, which a comparison with the constant itself could not check.
  EXPECT_EQ(guids::kFormatMpegVideo.ToString(), "{05589F82-C356-11CE-BF01-00AA0055595A}");
}

TEST(FormatMulDiv, RoundsAsTheWindowsFunction) {
  struct Case {
    // a * b / c, where the product may need more than 32 bits, as in 1536 * 56000 * 48000 style
    // scalings of rates.
    int32_t a, b, c, expect;
  };
  // Halves go away from zero: 3 / 2 gives 2 and -3 / 2 gives -2, whichever factor has the sign.
  // Other fractions go to the nearest: 7 / 3 gives 2 and 8 / 3 gives 3. A zero divisor and a
  // result too large for 32 bits both give -1: 0x40000000 * 4 is 2^32. The product -0x40000000 * 2
  // is exactly INT32_MIN and still fits.
  const Case cases[] = {
      {2000, 265156, 10000, 53031},
      {1536, 56000, 48000, 1792},
      {1, 3, 2, 2},
      {-1, 3, 2, -2},
      {1, -3, 2, -2},
      {-1, -3, 2, 2},
      {5, 7, 0, -1},
      {0x40000000, 4, 1, -1},
      {-0x40000000, 2, 1, INT32_MIN},
      {7, 1, 3, 2},
      {8, 1, 3, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expect) << c.a << " " << c.b << " " << c.c;
}

}  // namespace
