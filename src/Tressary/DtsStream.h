// dts_stream: the DTS packetiser. It reads the DTS frames of its files one
// after another (through CDtsFile) and packs whole frames only into private
// stream 1 packs of sub-stream 0x88 + n - 1: 1, 2, 3, 4, 6 or 8 frames a
// pack by the frame size (2013, 1006, 671, 503, 335 or 251 bytes).
//
// MakePack results: 0 a pack was written, 101 the stream is done, 105
// nothing to pack yet, 21 SCR or PTS order, 15 the writer refused the
// pack, 29 a frame cannot be read or found.
#pragma once

#include <cstdint>
#include <memory>

#include "AudioStream.h"

class CDtsFile;

class dts_stream : public AudioStream {
 public:
  static constexpr int32_t kFrameTicks = 960;
  static constexpr int32_t kFrameBufferBytes = 2048;

  explicit dts_stream(int32_t number);
  ~dts_stream() override;

  int Reset() override;
  int SeekToFrame(int32_t n) override;
  int FillPayload(int32_t capacity) override;
  int MakePack(double scr, int withPts) override;
  int RewriteLastAudioToPadding(uint8_t* pack, bool force) override {
    return AudioStream::RewriteLastAudioToPadding(pack, force);
  }
  int32_t GetFrameBufferBytes() override { return kFrameBufferBytes; }

  // Frames a pack carries for a DVD frame size index (0 to 5), 0 else.
  static int32_t FramesPerPack(int32_t index);
  int32_t GetPayloadCapacity() const { return payload_capacity; }
  int32_t GetDtsFrameSize() const { return dts_frame_size; }

 private:
  std::unique_ptr<CDtsFile> OpenReader(const MString& path, int& result);
  // The next frame into the frame buffer: its size, 0 when the input is
  // done, or a negated error code (reported).
  int32_t ReadFrame();
  int32_t SwitchFile();
  // Reports a failed frame read (the syncword text for a frame without
  // one) after the given frames: 29.
  int ReportReadFailure(int32_t result, int32_t frames);

  std::unique_ptr<CDtsFile> reader;
  std::unique_ptr<CDtsFile> next_reader;
  int32_t rate_index = 0;
  int32_t payload_capacity = 0;
  int32_t dts_frame_size = 0;
};
