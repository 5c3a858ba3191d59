// The private stream 1 pack body shared by the sub-picture and DivX streams.
#include "Private1Pack.h"

#include <algorithm>

#include "ElementStream.h"
#include "HeaderWriterSet.h"

// Fills in a private stream 1 pack in place: the pack header, start code and first flag byte are
// expected in the stream's buffer already, and LayPrivate1Pack writes what follows them.
// MakePstdExtension prepares the three bytes that go in through the extension field of the parts.
void MakePstdExtension(uint8_t out[3], uint32_t size) {
  PesExtensionFields extension;
  extension.pstd_buffer_flag = 1;
  extension.reserved = 7;
  extension.fixed_bits = 1;
  extension.pstd_buffer_scale = 1;
  extension.pstd_buffer_size = size;
  HeaderWriterSet().WritePesExtension(out, extension);
}

int32_t LayPrivate1Pack(ElementStream& stream, const Private1PackParts& parts, int32_t& pesLength) {
  uint8_t* pack = stream.GetPack();
  const bool extension = parts.pts && parts.extension;
  int32_t headerLength = parts.pts ? 5 : 0;
  if (extension) headerLength += HeaderWriterSet::kPesExtensionSize;
  const int32_t used = ElementStream::kPackHeaderSize + HeaderWriterSet::kPesHeaderSize + headerLength + 1 +
                       parts.payload_bytes;
  const int32_t room = ElementStream::kPackSize - used;
  const int32_t stuffing = room > 0 && room < 8 ? room : 0;
  const int32_t padding = room >= 8 ? room : 0;
  // 2028 is 2048 less 14 bytes of pack header and 6 of start code and length. With a PTS, no
  // extension and 1000 payload bytes, room is 1019 and the length 1009: 3 flag and length bytes,
  // 5, 1 and 1000.
  pesLength = 2028 - padding;
  uint8_t* p = pack + ElementStream::kPackHeaderSize + 4;
  *p++ = static_cast<uint8_t>(pesLength >> 8);
  *p++ = static_cast<uint8_t>(pesLength);
  ++p;  // the first flag byte as kept
  *p++ = extension ? 0x81 : parts.pts ? 0x80 : 0x00;
  *p++ = static_cast<uint8_t>(headerLength + stuffing);
  if (parts.pts) {
    PtsFields time;
    time.prefix = 2;
    // The PTS field holds 33 bits; a larger or negative time wraps around.
    time.pts = static_cast<uint64_t>(static_cast<int64_t>(parts.time)) & 0x1FFFFFFFFull;
    time.marker_1 = time.marker_2 = time.marker_3 = 1;
    HeaderWriterSet().WritePts(p, time);
    p += 5;
    if (extension) p = std::copy(parts.extension, parts.extension + 3, p);
  }
  p = std::fill_n(p, stuffing, 0xFF);
  *p++ = parts.substream;
  if (parts.payload_bytes > 0) p = std::copy(parts.payload, parts.payload + parts.payload_bytes, p);
  if (padding > 0) {
    stream.MakePaddingPacket(p, padding);
    p += padding;
  }
  return static_cast<int32_t>(p - pack);
}
