// HeaderWriterSet: writes the MPEG-2 program stream headers and the DVD
// private-stream headers that the packetisers put into their packs. Each
// structure has a record of field values (only the low bits of a field's
// width are written) and a write operation that serialises the record at a
// destination, most significant bit first, ending on a byte boundary.
#pragma once

#include <cstdint>
#include <memory>

class BitWriter;

// System header with four stream entries, 24 bytes.
struct SystemHeaderFields {
  uint32_t system_header_start_code = 0;  // 32
  uint32_t header_length = 0;             // 16
  uint32_t marker_1 = 0;                  // 1
  uint32_t rate_bound = 0;                // 22
  uint32_t marker_2 = 0;                  // 1
  uint32_t audio_bound = 0;               // 6
  uint32_t fixed_flag = 0;                // 1
  uint32_t csps_flag = 0;                 // 1
  uint32_t system_audio_lock_flag = 0;    // 1
  uint32_t system_video_lock_flag = 0;    // 1
  uint32_t marker_3 = 0;                  // 1
  uint32_t video_bound = 0;               // 5
  uint32_t packet_rate_restriction = 0;   // 8, with the seven reserved bits
  struct Stream {
    uint32_t stream_id = 0;           // 8
    uint32_t fixed_bits = 0;          // 2 ("11")
    uint32_t buffer_bound_scale = 0;  // 1
    uint32_t buffer_size_bound = 0;   // 13
  } streams[4];
};

// Private stream 2 packet header of a navigation packet, 7 bytes.
struct Private2HeaderFields {
  uint32_t packet_start_code_prefix = 0;  // 24
  uint32_t stream_id = 0;                 // 8
  uint32_t pes_packet_length = 0;         // 16
  uint32_t substream_id = 0;              // 8 (0 PCI, 1 DSI)
};

// PES packet header, fixed part, 9 bytes.
struct PesHeaderFields {
  uint32_t packet_start_code_prefix = 0;   // 24
  uint32_t stream_id = 0;                  // 8
  uint32_t pes_packet_length = 0;          // 16
  uint32_t fixed_bits = 0;                 // 2 ("10")
  uint32_t scrambling_control = 0;         // 2
  uint32_t priority = 0;                   // 1
  uint32_t data_alignment = 0;             // 1
  uint32_t copyright = 0;                  // 1
  uint32_t original_or_copy = 0;           // 1
  uint32_t pts_dts_flags = 0;              // 2
  uint32_t escr_flag = 0;                  // 1
  uint32_t es_rate_flag = 0;               // 1
  uint32_t dsm_trick_mode_flag = 0;        // 1
  uint32_t additional_copy_info_flag = 0;  // 1
  uint32_t crc_flag = 0;                   // 1
  uint32_t extension_flag = 0;             // 1
  uint32_t header_data_length = 0;         // 8
};

// PTS and DTS, 10 bytes.
struct PtsDtsFields {
  uint32_t pts_prefix = 0;  // 4 ("0011")
  uint64_t pts = 0;         // 33, in three pieces with a marker after each
  uint32_t pts_marker_1 = 0;
  uint32_t pts_marker_2 = 0;
  uint32_t pts_marker_3 = 0;
  uint32_t dts_prefix = 0;  // 4 ("0001")
  uint64_t dts = 0;         // 33
  uint32_t dts_marker_1 = 0;
  uint32_t dts_marker_2 = 0;
  uint32_t dts_marker_3 = 0;
};

// PES extension carrying the P-STD buffer, 3 bytes.
struct PesExtensionFields {
  uint32_t private_data_flag = 0;       // 1
  uint32_t pack_header_field_flag = 0;  // 1
  uint32_t sequence_counter_flag = 0;   // 1
  uint32_t pstd_buffer_flag = 0;        // 1
  uint32_t reserved = 0;                // 3
  uint32_t extension_flag_2 = 0;        // 1
  uint32_t fixed_bits = 0;              // 2 ("01")
  uint32_t pstd_buffer_scale = 0;       // 1
  uint32_t pstd_buffer_size = 0;        // 13
};

// PTS alone, 5 bytes.
struct PtsFields {
  uint32_t prefix = 0;  // 4 ("0010")
  uint64_t pts = 0;     // 33
  uint32_t marker_1 = 0;
  uint32_t marker_2 = 0;
  uint32_t marker_3 = 0;
};

// Linear PCM private header, 7 bytes.
struct LpcmHeaderFields {
  uint32_t substream_id = 0;        // 8
  uint32_t frame_header_count = 0;  // 8
  uint32_t first_access_unit = 0;   // 16
  uint32_t emphasis_flag = 0;       // 1
  uint32_t mute_flag = 0;           // 1
  uint32_t reserved_1 = 0;          // 1
  uint32_t frame_number = 0;        // 5
  uint32_t quantisation = 0;        // 2
  uint32_t sampling_frequency = 0;  // 2
  uint32_t reserved_2 = 0;          // 1
  uint32_t channels_minus_one = 0;  // 3
  uint32_t dynamic_range_x = 0;     // 3
  uint32_t dynamic_range_y = 0;     // 5
};

// AC-3 and DTS private header, 4 bytes.
struct AudioPrivateHeaderFields {
  uint32_t substream_id = 0;        // 8
  uint32_t frame_header_count = 0;  // 8
  uint32_t first_access_unit = 0;   // 16
};

// Padding packet header, 6 bytes.
struct PaddingHeaderFields {
  uint32_t packet_start_code_prefix = 0;  // 24
  uint32_t stream_id = 0;                 // 8
  uint32_t pes_packet_length = 0;         // 16
};

class HeaderWriterSet {
 public:
  static constexpr int kSystemHeaderSize = 24;
  static constexpr int kPrivate2HeaderSize = 7;
  static constexpr int kPesHeaderSize = 9;
  static constexpr int kPtsDtsSize = 10;
  static constexpr int kPesExtensionSize = 3;
  static constexpr int kPtsSize = 5;
  static constexpr int kLpcmHeaderSize = 7;
  static constexpr int kAudioPrivateHeaderSize = 4;
  static constexpr int kPaddingHeaderSize = 6;

  HeaderWriterSet();
  HeaderWriterSet(const HeaderWriterSet&) = delete;
  HeaderWriterSet& operator=(const HeaderWriterSet&) = delete;
  virtual ~HeaderWriterSet();

  void WriteSystemHeader(uint8_t* at, const SystemHeaderFields& fields);
  void WritePrivate2Header(uint8_t* at, const Private2HeaderFields& fields);
  void WritePesHeader(uint8_t* at, const PesHeaderFields& fields);
  void WritePtsDts(uint8_t* at, const PtsDtsFields& fields);
  void WritePesExtension(uint8_t* at, const PesExtensionFields& fields);
  void WritePts(uint8_t* at, const PtsFields& fields);
  void WriteLpcmHeader(uint8_t* at, const LpcmHeaderFields& fields);
  void WriteAudioPrivateHeader(uint8_t* at, const AudioPrivateHeaderFields& fields);
  void WritePaddingHeader(uint8_t* at, const PaddingHeaderFields& fields);

 private:
  enum Structure {
    kSystem,
    kPrivate2,
    kPes,
    kPtsDts,
    kExtension,
    kPts,
    kLpcm,
    kAudioPrivate,
    kPadding,
    kStructureCount
  };
  BitWriter& Start(Structure structure, uint8_t* at);

  std::unique_ptr<BitWriter> writers[kStructureCount];
};
