// The DivX stream's marker packs.
#include "DivxStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Private1Pack.h"
#include "MuxStream.h"

// Makes filler packs for a DivX entry of the mux list, from constants alone. The constructor lays
// the fixed PES header into the pack buffer; MakePack then fills the payload, lets the base class
// do its part, lays out the private stream 1 pack and hands it to the mux stream. FillPayload gets
// its buffer through Reset when there is none yet.
DivxStream::DivxStream(int32_t number) : ElementStream(number) {
  // Bytes 14 to 17 are the private stream 1 start code. The length 0x07EC is 2028, so 14 + 6 +
  // 2028 gives 2048 bytes.
  pack[14] = 0x00;
  pack[15] = 0x00;
  pack[16] = 0x01;
  pack[17] = 0xBD;
  pack[18] = 0x07;
  pack[19] = 0xEC;
  pack[20] = 0x81;
  MakePstdExtension(pes_extension, 58);
}

int DivxStream::Reset() {
  if (!payload_buffer) {
    payload_buffer.reset(new (std::nothrow) uint8_t[kPayloadBytes]);
    if (!payload_buffer) return 1;
  }
  return 0;
}

int DivxStream::FillPayload(int32_t capacity) {
  if (!payload_buffer && Reset() != 0) return 1;
  // The lower bound of 8 keeps the marker whole: a capacity of 3 becomes 8.
  capacity = std::clamp(capacity, 8, kPayloadBytes);
  std::memcpy(payload_buffer.get(), "DIVX1.0#", 8);
  std::fill(payload_buffer.get() + 8, payload_buffer.get() + capacity, 0);
  payload_bytes = capacity;
  return 0;
}

int DivxStream::MakePack(double scr, int withPts) {
  const bool extension = withPts && pstd_flag;
  // A PTS takes 5 bytes from the payload and the extension 3 more: 2024, 2019, 2016.
  const int32_t capacity = !withPts ? 2024 : extension ? 2016 : 2019;
  const int filled = FillPayload(capacity);
  if (filled != 0) return filled;
  pack_cursor = pack;
  ElementStream::MakePack(scr, withPts);
  Private1PackParts parts;
  parts.pts = withPts != 0;
  parts.extension = extension ? pes_extension : nullptr;
  parts.time = next_time;
  parts.substream = 0xFF;
  parts.payload = payload_buffer.get();
  parts.payload_bytes = payload_bytes;
  int32_t pesLength = 0;
  const int32_t written = LayPrivate1Pack(*this, parts, pesLength);
  pstd_flag = false;
  if (written != kPackSize) std::fprintf(stderr, "Divx : pack_size isn't DVD_PACK_SIZE (%d)\n", written);
  if (mux_stream && mux_stream->WritePack(pack, kPackSize) != 0) {
    message_text.Format(u"\"%s\"", mux_stream->GetFileName());
    return 15;
  }
  return 0;
}
