// The header writers: each structure's fields in wire order and width.
#include "HeaderWriterSet.h"

#include "BitWriter.h"

namespace {

// A 33-bit time stamp as bits 32..30, 29..15 and 14..0, each followed by
// its marker bit.
void PutTimeStamp(BitWriter& w, uint64_t stamp, uint32_t marker1, uint32_t marker2, uint32_t marker3) {
  // Stamp 90000 splits into 0, 2 and 24464 (2 * 32768 + 24464). The higher bits left in each
  // shifted value are dropped by the field width. With markers this is 36 bits, so a 4-bit prefix
  // must come first to end on a whole byte.
  w.PutBits(static_cast<uint32_t>(stamp >> 30), 3);
  w.PutBits(marker1, 1);
  w.PutBits(static_cast<uint32_t>(stamp >> 15), 15);
  w.PutBits(marker2, 1);
  w.PutBits(static_cast<uint32_t>(stamp), 15);
  w.PutBits(marker3, 1);
}

}  // namespace

HeaderWriterSet::HeaderWriterSet() {
  // Start dereferences its slot unchecked, so each structure needs its writer from the beginning.
  for (auto& writer : writers) writer = std::make_unique<BitWriter>();
}

// Defined here because the header only forward-declares BitWriter, and unique_ptr needs the
// complete type to delete it.
HeaderWriterSet::~HeaderWriterSet() = default;

// The writer objects are reused, so two overlapping writes of the same structure through one set
// would disturb each other.
BitWriter& HeaderWriterSet::Start(Structure structure, uint8_t* at) {
  // A fresh writer on the destination byte: every structure is whole
  // bytes, so each one starts on its own byte.
  *writers[structure] = BitWriter(at);
  return *writers[structure];
}

// The fields up to the restriction byte take 96 bits, 12 bytes; the four 24-bit stream entries add
// another 12.
void HeaderWriterSet::WriteSystemHeader(uint8_t* at, const SystemHeaderFields& f) {
  BitWriter& w = Start(kSystem, at);
  w.PutBits(f.system_header_start_code, 32);
  w.PutBits(f.header_length, 16);
  w.PutBits(f.marker_1, 1);
  w.PutBits(f.rate_bound, 22);
  w.PutBits(f.marker_2, 1);
  w.PutBits(f.audio_bound, 6);
  w.PutBits(f.fixed_flag, 1);
  w.PutBits(f.csps_flag, 1);
  w.PutBits(f.system_audio_lock_flag, 1);
  w.PutBits(f.system_video_lock_flag, 1);
  w.PutBits(f.marker_3, 1);
  w.PutBits(f.video_bound, 5);
  w.PutBits(f.packet_rate_restriction, 8);
  // All four entries are written even when unset; an empty one becomes three zero bytes, so the
  // size is constant.
  for (const auto& s : f.streams) {
    w.PutBits(s.stream_id, 8);
    w.PutBits(s.fixed_bits, 2);
    w.PutBits(s.buffer_bound_scale, 1);
    w.PutBits(s.buffer_size_bound, 13);
  }
}

void HeaderWriterSet::WritePrivate2Header(uint8_t* at, const Private2HeaderFields& f) {
  BitWriter& w = Start(kPrivate2, at);
  w.PutBits(f.packet_start_code_prefix, 24);
  w.PutBits(f.stream_id, 8);
  // Lengths are written as given, never computed here; the caller must include the substream byte
  // in this one.
  w.PutBits(f.pes_packet_length, 16);
  w.PutBits(f.substream_id, 8);
}

void HeaderWriterSet::WritePesHeader(uint8_t* at, const PesHeaderFields& f) {
  BitWriter& w = Start(kPes, at);
  w.PutBits(f.packet_start_code_prefix, 24);
  w.PutBits(f.stream_id, 8);
  w.PutBits(f.pes_packet_length, 16);
  // This starts byte 6 of the header, the flag byte that ElementStream::SetScramble later changes
  // in place in the pack.
  w.PutBits(f.fixed_bits, 2);
  w.PutBits(f.scrambling_control, 2);
  w.PutBits(f.priority, 1);
  w.PutBits(f.data_alignment, 1);
  w.PutBits(f.copyright, 1);
  w.PutBits(f.original_or_copy, 1);
  w.PutBits(f.pts_dts_flags, 2);
  w.PutBits(f.escr_flag, 1);
  w.PutBits(f.es_rate_flag, 1);
  w.PutBits(f.dsm_trick_mode_flag, 1);
  w.PutBits(f.additional_copy_info_flag, 1);
  w.PutBits(f.crc_flag, 1);
  w.PutBits(f.extension_flag, 1);
  // Only the number is written; the optional fields it covers come from separate calls, placed by
  // the caller from at + 9. A PTS and DTS pair with the 3-byte extension needs 10 + 3 = 13.
  w.PutBits(f.header_data_length, 8);
}

void HeaderWriterSet::WritePtsDts(uint8_t* at, const PtsDtsFields& f) {
  BitWriter& w = Start(kPtsDts, at);
  w.PutBits(f.pts_prefix, 4);
  PutTimeStamp(w, f.pts, f.pts_marker_1, f.pts_marker_2, f.pts_marker_3);
  // The prefix and PTS fill exactly 40 bits, so the DTS half starts at byte 5.
  w.PutBits(f.dts_prefix, 4);
  PutTimeStamp(w, f.dts, f.dts_marker_1, f.dts_marker_2, f.dts_marker_3);
}

void HeaderWriterSet::WritePesExtension(uint8_t* at, const PesExtensionFields& f) {
  BitWriter& w = Start(kExtension, at);
  w.PutBits(f.private_data_flag, 1);
  w.PutBits(f.pack_header_field_flag, 1);
  w.PutBits(f.sequence_counter_flag, 1);
  w.PutBits(f.pstd_buffer_flag, 1);
  w.PutBits(f.reserved, 3);
  w.PutBits(f.extension_flag_2, 1);
  // The flags above fill one byte; these last three fields make up the 16-bit buffer entry.
  w.PutBits(f.fixed_bits, 2);
  w.PutBits(f.pstd_buffer_scale, 1);
  w.PutBits(f.pstd_buffer_size, 13);
}

// Same 5-byte layout as the first half of WritePtsDts; the prefix value from the caller tells the
// two apart.
void HeaderWriterSet::WritePts(uint8_t* at, const PtsFields& f) {
  BitWriter& w = Start(kPts, at);
  w.PutBits(f.prefix, 4);
  PutTimeStamp(w, f.pts, f.marker_1, f.marker_2, f.marker_3);
}

// The first four bytes match WriteAudioPrivateHeader; the last three hold 1+1+1+5, 2+2+1+3 and 3+5
// bits, so a changed width must be balanced within its byte.
void HeaderWriterSet::WriteLpcmHeader(uint8_t* at, const LpcmHeaderFields& f) {
  BitWriter& w = Start(kLpcm, at);
  w.PutBits(f.substream_id, 8);
  w.PutBits(f.frame_header_count, 8);
  w.PutBits(f.first_access_unit, 16);
  w.PutBits(f.emphasis_flag, 1);
  w.PutBits(f.mute_flag, 1);
  w.PutBits(f.reserved_1, 1);
  w.PutBits(f.frame_number, 5);
  w.PutBits(f.quantisation, 2);
  w.PutBits(f.sampling_frequency, 2);
  w.PutBits(f.reserved_2, 1);
  w.PutBits(f.channels_minus_one, 3);
  w.PutBits(f.dynamic_range_x, 3);
  w.PutBits(f.dynamic_range_y, 5);
}

void HeaderWriterSet::WriteAudioPrivateHeader(uint8_t* at, const AudioPrivateHeaderFields& f) {
  BitWriter& w = Start(kAudioPrivate, at);
  w.PutBits(f.substream_id, 8);
  w.PutBits(f.frame_header_count, 8);
  w.PutBits(f.first_access_unit, 16);
}

// Writes the 6 header bytes only; the filler is up to the caller, as in MakePaddingPacket, which
// puts 0xFF from at + 6.
void HeaderWriterSet::WritePaddingHeader(uint8_t* at, const PaddingHeaderFields& f) {
  BitWriter& w = Start(kPadding, at);
  w.PutBits(f.packet_start_code_prefix, 24);
  w.PutBits(f.stream_id, 8);
  w.PutBits(f.pes_packet_length, 16);
}
