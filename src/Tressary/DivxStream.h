// DivxStream: the element stream of a DivX entry of the mux list. It reads
// no input: each of its packs is a private stream 1 pack carrying the
// marker "DIVX1.0#" and zero bytes, one every so many video frames as the
// scheduler gives it packs.
#pragma once

#include <cstdint>

#include "ElementStream.h"
#include "MuxPacketiserFactory.h"

class DivxStream : public ElementStream, public MuxSegmentSetup, public MuxDivxSegment {
 public:
  static constexpr int32_t kPayloadBytes = 2024;

  explicit DivxStream(int32_t number);

  // There is no input file.
  int SetFile(const char16_t*, int32_t, int32_t) override { return 0; }
  int Open() override { return 0; }
  // Provides the payload buffer: 0, or 1 without memory.
  int Reset() override;
  // "DIVX1.0#" and zero bytes up to capacity.
  int FillPayload(int32_t capacity) override;
  // One pack: 0, or 15 when the output refuses it.
  int MakePack(double scr, int withPts) override;

  void SetMuxStartOffset(int32_t frames) { mux_start_offset = frames; }
  int32_t GetMuxStartOffset() const { return mux_start_offset; }
  void ApplyMuxStartOffset() override { mux_start += mux_start_offset; }
  void SetDivxNumber(int frames) override { SetMuxStartOffset(frames); }
  void SetScrambling(int on) override { SetScramble(on != 0); }
  const char16_t* GetMessageText() const { return message_text.c_str(); }

 private:
  int32_t mux_start_offset = 0;
  uint8_t pes_extension[3] = {};
};
