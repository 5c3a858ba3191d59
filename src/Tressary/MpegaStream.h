// MpegaStream: the MPEG audio packetiser. It reads MPEG-1/2 layer II frames
// of its files one after another (through CMpaFile) and packs them into
// packets of stream id 0xC0 + n - 1, one packet to a pack, frames running
// across pack boundaries. Files whose frames carry an MPEG-2 multichannel
// extension go through the extension builder instead: each frame's main
// part into packets of stream id 0xC0 + n - 1 and its extension part into
// packets of stream id 0xD0 + n - 1, several packets to a pack. The
// builder is chosen at every pack from the file being read. No pack holds
// a frame that starts at or after the start of the next VOBU: the stream
// follows the run's VOBU nodes.
//
// MakePack results: 0 a pack was written, 101 it was the stream's last,
// 105 nothing to pack, 21 SCR or PTS order, 15 the writer refused the
// pack, 29 a reading error, or the failure of a file switch.
#pragma once

#include <cstdint>
#include <memory>

#include "AudioStream.h"

class CMpaFile;
class VobuNode;

class MpegaStream : public AudioStream {
 public:
  static constexpr int32_t kFrameTicks = 2160;
  static constexpr int32_t kBufferBytes = 4096;

  explicit MpegaStream(int32_t number);
  ~MpegaStream() override;

  int Reset() override;
  int SeekToFrame(int32_t n) override;
  int MakePack(double scr, int mode) override;

  // VOBU tracking: the node the stream's time lies in.
  void SetCurrentVobu(VobuNode* node) override;
  void SelectVobu(VobuNode* node);
  void TrackVobu(double time);
  double GetVobuStart() const { return vobu_start; }

  // count bytes of 0xFF at `at`.
  static void WriteStuffing(uint8_t* at, int32_t count);

 private:
  int OpenReader(const MString& path, std::unique_ptr<CMpaFile>& opened);
  int OpenNextFile(int32_t& size);
  // The next frame into the main buffer: its size (main_cursor and
  // main_end span it), 0 when nothing was read (the stream is marked
  // ended), or a negated error code.
  int32_t ReadNextFrame();
  bool IsEndOfAudio() const;
  // Whether the pack closes before the frame starting at `next`.
  bool ClosesBefore(double next, int32_t filled);
  int MakePlainPack(double scr);
  int MakeExtensionPack(double scr);
  // Extension builder steps: the pending main or extension tail, the
  // extension part of the frame just placed, and a new frame; each
  // advances position (and may set it to 2048).
  int PlaceMainTail(int32_t& position);
  int PlaceExtTail(int32_t& position);
  int PlaceExtPart(int32_t& position);
  int PlaceNewFrame(int32_t& position);
  // A packet header at the position: its id (main or extension), PTS, the
  // P-STD extension, stuffing and PES_packet_length; the position moves
  // past it.
  void WritePacketHeader(int32_t& position, bool extensionData, bool withPts, bool pstd, int32_t stuffing,
                         int32_t pesLength, double pts);
  // Fills the rest of the pack: a padding packet when 8 bytes or more
  // remain, else stuffing bytes in the header of the last packet.
  int CompletePack(int32_t& position);
  // Writes the PES header at offset 14: withPts with a PTS (and the P-STD
  // extension when extension is set), stuffing bytes, pesLength.
  void WriteAudioPesHeader(bool withPts, bool extension, int32_t stuffing, int32_t pesLength);

  std::unique_ptr<CMpaFile> reader;
  uint8_t* main_cursor = nullptr;
  uint8_t* main_end = nullptr;
  int32_t file_frames_read = 0;
  int32_t frames_expected = 0;
  int32_t main_frame_size = 0;
  double pack_pts = 0;
  double vobu_start = 0;
  VobuNode* current_vobu = nullptr;
  int video_start_mode = 0;
  int32_t saved_frame_size = 0;
  // The extension builder.
  std::unique_ptr<uint8_t[]> ext_buffer;
  uint8_t* ext_cursor = nullptr;
  uint8_t* ext_end = nullptr;
  bool next_is_extension = false;
  int32_t ext_frame_size = 0;
  int32_t saved_main_size = 0;
  int32_t saved_ext_size = 0;
  int32_t last_packet_at = 0;  // offset of the last packet header in the pack
};
