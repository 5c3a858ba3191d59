// MpegaStream: the MPEG audio packetiser. It reads MPEG-1/2 layer II frames
// of its files one after another (through CMpaFile) and packs them into
// packets of stream id 0xC0 + n - 1, one packet to a pack, frames running
// across pack boundaries. No pack holds a frame that starts at or after
// the start of the next VOBU: the stream follows the run's VOBU nodes.
// Files whose frames carry an MPEG-2 multichannel extension are refused
// (29): their packets of stream id 0xD0 + n - 1 are not built.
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
};
