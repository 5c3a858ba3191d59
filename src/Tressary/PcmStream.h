// PcmStream: the linear PCM packetiser. It reads LPCM frames (1/600 s)
// from WAV files (CWavFile) or AIFF files (CAudioFile), already in the
// DVD-Video byte layout, and packs them into private stream 1 packs of
// sub-stream 0xA0 + n - 1 behind the 7-byte LPCM header. The audio frame
// numbers (0 to 19) go on from one VOB to the next through the scheduler.
//
// MakePack results: 0 a pack was written, 101 it was the stream's last,
// 105 nothing to pack, 21 SCR or PTS order, 15 the writer refused the
// pack, 29 a file that cannot be read, or the failure of a file switch.
#pragma once

#include <cstdint>
#include <memory>

#include "AudioStream.h"

class CAudioFile;
class CWavFile;

class PcmStream : public AudioStream {
 public:
  static constexpr int32_t kFrameTicks = 150;
  static constexpr int32_t kPayloadBytes = 2013;
  static constexpr int32_t kStagingBytes = 3840;

  explicit PcmStream(int32_t number);
  ~PcmStream() override;

  int Reset() override;
  int SeekToFrame(int32_t n) override;
  int FillPayload(int32_t capacity) override;
  int MakePack(double scr, int mode) override;
  void MarkEnded() override { stop_requested = true; }
  void CheckEnded() override;

  // The attributes.
  void SetPcmAttributes(const MuxPcmAttributes& attributes) override;
  bool GetPcmAttributes(MuxPcmAttributes& attributes) override;
  void SetChannels(int32_t count) { channels = count; }
  int32_t GetChannels() const { return channels; }
  void SetBitsPerSample(int32_t bits);
  int32_t GetBitsPerSample() const { return bits_per_sample; }
  void SetSamplingRate(int32_t rate);
  int32_t GetSamplingRate() const { return sampling_rate; }
  void SetEmphasis(int32_t on) { emphasis = on; }
  void SetMute(int32_t on) { mute = on; }
  void SetDynamicRangeX(int32_t x) { dynamic_range_x = x; }
  void SetDynamicRangeY(int32_t y) { dynamic_range_y = y; }
  int32_t GetPayloadCapacity() const { return payload_capacity; }
  int32_t GetPackPayloadBytes() override { return payload_capacity; }
  bool Is96kHz() const { return sampling_rate == 96000; }
  int32_t GetFrameNumber() const { return frame_number; }
  int32_t GetFrameCounter() const { return frame_counter; }

  // The stream ended with less than a frame in the current pack: the
  // unfinished frame leaves the previous pack (at last_pack_pos in the
  // output) and the current pack carries it whole. 0; packs of other
  // forms (no PTS, a P-STD extension, a previous pack no longer held by
  // the writer) stay as they are.
  int RepairFinalFrame();

 private:
  // Opens path with a reader of its kind: 0, or 29 (reported).
  int OpenReader(const MString& path, int kind, std::unique_ptr<CWavFile>& wav,
                 std::unique_ptr<CAudioFile>& aiff);
  // The next frame into the staging buffer: its size, 0 when none, or a
  // negated error code.
  int32_t ReadFrame();
  int32_t ReadCurrent(uint8_t* into);
  // The part of a frame that ends the current file's data; 0 without one.
  int32_t ReadLastPart(uint8_t* into);
  int SwitchFile(int32_t& size);
  int32_t GroupBytes() const { return channels * bits_per_sample * 2 / 8; }

  std::unique_ptr<CAudioFile> aiff_reader;
  std::unique_ptr<CWavFile> wav_reader;
  int file_kind = 20;
  int32_t channels = 0;
  int32_t bits_per_sample = 0;
  int32_t sampling_rate = 0;
  int32_t emphasis = 0;
  int32_t mute = 0;
  int32_t dynamic_range_x = 0;
  int32_t dynamic_range_y = 0;
  int32_t quantisation_code = 0;
  int32_t fs_code = 0;
  int32_t payload_capacity = 0;
  int32_t frame_number = 0;
  int32_t frame_counter = 0;
  bool stop_requested = false;
  int64_t last_pack_pos = -1;
};
