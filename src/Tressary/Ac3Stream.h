// Ac3Stream: the AC-3 packetiser. It reads the AC-3 frames of its files
// one after another (through CAC3File) and packs them into private stream
// 1 packs of sub-stream 0x80 + n - 1; frames run across pack boundaries.
//
// MakePack results: 0 a pack was written, 101 it was the stream's last,
// 105 nothing to pack, 21 SCR or PTS order, 15 the writer refused the
// pack, 29 a frame cannot be read, or the failure of a file switch.
#pragma once

#include <cstdint>
#include <memory>

#include "AudioStream.h"

class CAC3File;

class Ac3Stream : public AudioStream {
 public:
  static constexpr int32_t kPayloadBytes = 2016;
  static constexpr int32_t kFrameTicks = 2880;

  explicit Ac3Stream(int32_t number);
  ~Ac3Stream() override;

  int Reset() override;
  int SeekToFrame(int32_t n) override;
  int FillPayload(int32_t capacity) override;
  int MakePack(double scr, int withPts) override;
  int RewriteLastAudioToPadding(uint8_t* pack, bool force) override {
    return AudioStream::RewriteLastAudioToPadding(pack, force);
  }

  bool IsVbr() const { return vbr; }
  int32_t GetFirstAccessUnit() const { return first_access_unit; }

 protected:
  int32_t first_access_unit = 0;

 private:
  // Opens path: the reader with its attributes, or null (reported, 29).
  std::unique_ptr<CAC3File> OpenReader(const MString& path, int& result);
  // The next frame into the frame buffer: its size, 0 when the input is
  // done, or a negated error code.
  int32_t ReadFrame();
  int SwitchFile();
  // ReadFrame unless the stream has ended: 1 a frame, 0 the stream is
  // done (marked), or a negated error code.
  int NextFrame();

  std::unique_ptr<CAC3File> reader;
  // The next file's reader while the old file gives one more frame.
  std::unique_ptr<CAC3File> next_reader;
  bool vbr = false;
};
