// Tests of the header writers: the byte layouts of the structures, field
// widths (a value wider than its field gives its low bits only), and each
// structure's size (every field at its all-ones value fills exactly the
// structure's bytes and not one more).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "HeaderWriterSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The count must not exceed the 40 bytes of the buffer. Tests ask for one byte more than a
// structure holds when they want to see that the writer stopped in time.
Bytes Head(const std::array<uint8_t, 40>& buffer, size_t count) {
  return Bytes(buffer.begin(), buffer.begin() + count);
}

TEST(HeaderWriterSet, PaddingHeader) {
  HeaderWriterSet set;
  std::array<uint8_t, 40> out{};
  PaddingHeaderFields padding;
  padding.packet_start_code_prefix = 1;
  padding.stream_id = 0xBE;
  padding.pes_packet_length = 2;
  set.WritePaddingHeader(out.data(), padding);
  EXPECT_EQ(Head(out, 6), (Bytes{0x00, 0x00, 0x01, 0xBE, 0x00, 0x02}));
}

TEST(HeaderWriterSet, PtsZeroWithMarkers) {
  HeaderWriterSet set;
  std::array<uint8_t, 40> out{};
  // The time stamp itself is left at its default, so the bytes show just the prefix and the three
  // markers, each marker in the lowest bit of its byte.
  PtsFields pts;
  pts.prefix = 2;
  pts.marker_1 = pts.marker_2 = pts.marker_3 = 1;
  set.WritePts(out.data(), pts);
  EXPECT_EQ(Head(out, 5), (Bytes{0x21, 0x00, 0x01, 0x00, 0x01}));
}

TEST(HeaderWriterSet, ValuesWiderThanTheirFieldGiveTheirLowBits) {
  HeaderWriterSet set;
  std::array<uint8_t, 40> out;
  // The fill 0xAA differs from each byte expected here, so an untouched byte behind the structure
  // can be told from a written one.
  out.fill(0xAA);
  PaddingHeaderFields padding;
  padding.packet_start_code_prefix = 0x7000001;  // 24 bits: 00 00 01
  padding.stream_id = 0x3BE;                     // 8 bits: BE
  padding.pes_packet_length = 0x12345;           // 16 bits: 23 45
  set.WritePaddingHeader(out.data(), padding);
  EXPECT_EQ(Head(out, 7), (Bytes{0x00, 0x00, 0x01, 0xBE, 0x23, 0x45, 0xAA}));

  out.fill(0xAA);
  PtsFields pts;
  // The prefix must lose its upper bit without disturbing its neighbours: 0x12 leaves 2 in the
  // upper half of the first byte, and three time stamp bits plus a marker fill the lower half with
  // 0xF.
  pts.prefix = 0x12;                               // 4 bits: 2
  pts.pts = 0x3FFFFFFFFull;                        // 33 bits: all ones
  pts.marker_1 = pts.marker_2 = pts.marker_3 = 3;  // 1 bit each
  set.WritePts(out.data(), pts);
  EXPECT_EQ(Head(out, 6), (Bytes{0x2F, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA}));
}

TEST(HeaderWriterSet, PtsAndDtsPiecesAndMarkers) {
  HeaderWriterSet set;
  std::array<uint8_t, 40> out{};
  PtsDtsFields stamps;
  stamps.pts_prefix = 3;
  stamps.dts_prefix = 1;
  stamps.pts = 0x123456789ull;  // bits 32..30 = 4, 29..15 = 0x468A, 14..0 = 0x6789
  stamps.dts = 90000;           // bits 29..15 = 2, 14..0 = 0x5F90
  stamps.pts_marker_1 = stamps.pts_marker_2 = stamps.pts_marker_3 = 1;
  stamps.dts_marker_1 = stamps.dts_marker_2 = stamps.dts_marker_3 = 1;
  // Each piece is shifted up by one to make room for its marker. For the PTS, 3 << 4 | 4 << 1 | 1
  // is 0x39, 0x468A becomes 0x8D15 and 0x6789 becomes 0xCF13. The DTS gives 0x11, 0x0005 and
  // 0xBF21 in the same way.
  set.WritePtsDts(out.data(), stamps);
  EXPECT_EQ(Head(out, 10), (Bytes{0x39, 0x8D, 0x15, 0xCF, 0x13, 0x11, 0x00, 0x05, 0xBF, 0x21}));
}

// Every structure with every field all ones: exactly its size in 0xFF
// bytes, and the writer stops on the byte boundary behind it.
TEST(HeaderWriterSet, EachStructureFillsExactlyItsSize) {
  // All 32 bits are set, so each field of up to 32 bits is filled completely and its surplus bits
  // must be cut off.
  constexpr uint32_t kOnes = 0xFFFFFFFF;
  struct Case {
    const char* name;
    int size;
    std::function<void(HeaderWriterSet&, uint8_t*)> write;
  };
  // Each entry has to set every field of its structure. A field added to a structure must be added
  // here too, or its bits may stay zero and the comparison fails.
  const std::vector<Case> cases = {
      {"system header", HeaderWriterSet::kSystemHeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         SystemHeaderFields f;
         f.system_header_start_code = f.header_length = f.marker_1 = f.rate_bound = kOnes;
         f.marker_2 = f.audio_bound = f.fixed_flag = f.csps_flag = kOnes;
         f.system_audio_lock_flag = f.system_video_lock_flag = f.marker_3 = kOnes;
         f.video_bound = f.packet_rate_restriction = kOnes;
         // The stream entries are part of the system header's size, so they need their ones as
         // well.
         for (auto& e : f.streams) {
           e.stream_id = e.fixed_bits = e.buffer_bound_scale = e.buffer_size_bound = kOnes;
         }
         s.WriteSystemHeader(at, f);
       }},
      {"private 2", HeaderWriterSet::kPrivate2HeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         Private2HeaderFields f;
         f.packet_start_code_prefix = f.stream_id = f.pes_packet_length = f.substream_id = kOnes;
         s.WritePrivate2Header(at, f);
       }},
      {"PES header", HeaderWriterSet::kPesHeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         PesHeaderFields f;
         f.packet_start_code_prefix = f.stream_id = f.pes_packet_length = f.fixed_bits = kOnes;
         f.scrambling_control = f.priority = f.data_alignment = f.copyright = kOnes;
         f.original_or_copy = f.pts_dts_flags = f.escr_flag = f.es_rate_flag = kOnes;
         f.dsm_trick_mode_flag = f.additional_copy_info_flag = f.crc_flag = kOnes;
         f.extension_flag = f.header_data_length = kOnes;
         s.WritePesHeader(at, f);
       }},
      {"PTS and DTS", HeaderWriterSet::kPtsDtsSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         PtsDtsFields f;
         f.pts_prefix = f.dts_prefix = kOnes;
         // A time stamp has 33 bits; kOnes would leave the top one clear, so these two take a
         // 64-bit value.
         f.pts = f.dts = ~0ull;
         f.pts_marker_1 = f.pts_marker_2 = f.pts_marker_3 = kOnes;
         f.dts_marker_1 = f.dts_marker_2 = f.dts_marker_3 = kOnes;
         s.WritePtsDts(at, f);
       }},
      {"PES extension", HeaderWriterSet::kPesExtensionSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         PesExtensionFields f;
         f.private_data_flag = f.pack_header_field_flag = f.sequence_counter_flag = kOnes;
         f.pstd_buffer_flag = f.reserved = f.extension_flag_2 = f.fixed_bits = kOnes;
         f.pstd_buffer_scale = f.pstd_buffer_size = kOnes;
         s.WritePesExtension(at, f);
       }},
      {"PTS", HeaderWriterSet::kPtsSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         PtsFields f;
         f.prefix = f.marker_1 = f.marker_2 = f.marker_3 = kOnes;
         f.pts = ~0ull;
         s.WritePts(at, f);
       }},
      {"LPCM", HeaderWriterSet::kLpcmHeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         LpcmHeaderFields f;
         f.substream_id = f.frame_header_count = f.first_access_unit = f.emphasis_flag = kOnes;
         f.mute_flag = f.reserved_1 = f.frame_number = f.quantisation = kOnes;
         f.sampling_frequency = f.reserved_2 = f.channels_minus_one = kOnes;
         f.dynamic_range_x = f.dynamic_range_y = kOnes;
         s.WriteLpcmHeader(at, f);
       }},
      {"audio private", HeaderWriterSet::kAudioPrivateHeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         AudioPrivateHeaderFields f;
         f.substream_id = f.frame_header_count = f.first_access_unit = kOnes;
         s.WriteAudioPrivateHeader(at, f);
       }},
      {"padding", HeaderWriterSet::kPaddingHeaderSize,
       [](HeaderWriterSet& s, uint8_t* at) {
         PaddingHeaderFields f;
         f.packet_start_code_prefix = f.stream_id = f.pes_packet_length = kOnes;
         s.WritePaddingHeader(at, f);
       }},
  };
  // One set serves all the cases, so a writer that kept bits or a position from the structure
  // before would show up in the next.
  HeaderWriterSet set;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero is the opposite of the expected ones: a structure that is too short leaves zero bits
    // within its size, and one that is too long puts ones into the byte behind.
    std::array<uint8_t, 40> out{};
    c.write(set, out.data());
    // Comparing size + 1 bytes checks both limits at once. The buffer of 40 therefore allows
    // structures of up to 39 bytes.
    EXPECT_EQ(Head(out, c.size + 1), [&] {
      Bytes expected(c.size, 0xFF);
      expected.push_back(0x00);
      return expected;
    }());
  }
}

// Structures written back to back each begin on their own byte.
TEST(HeaderWriterSet, StructuresBackToBack) {
  HeaderWriterSet set;
  std::array<uint8_t, 40> out{};
  AudioPrivateHeaderFields audio;
  audio.substream_id = 0x80;
  audio.frame_header_count = 2;
  audio.first_access_unit = 0x0102;
  // This header takes 4 bytes, with the 16-bit access unit pointer high byte first: 0x0102 gives
  // 01 02.
  set.WriteAudioPrivateHeader(out.data(), audio);
  PaddingHeaderFields padding;
  padding.packet_start_code_prefix = 1;
  padding.stream_id = 0xBE;
  padding.pes_packet_length = 0x0304;
  // The caller works out the position, 4 bytes on. The first four bytes must survive this second
  // write, and the start code must begin at the fifth without bits left over from the audio
  // header.
  set.WritePaddingHeader(out.data() + 4, padding);
  EXPECT_EQ(Head(out, 10), (Bytes{0x80, 0x02, 0x01, 0x02, 0x00, 0x00, 0x01, 0xBE, 0x03, 0x04}));
}

}  // namespace
