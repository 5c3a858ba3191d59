// Private1Pack: the body of a private stream 1 pack as the sub-picture and
// DivX streams write it: the PES header fields behind the kept start code
// and first flag byte, a PTS, the P-STD extension, stuffing or a closing
// padding packet, the sub-stream byte and the payload.
#pragma once

#include <cstdint>

class ElementStream;

// The 3 bytes of a P-STD buffer extension (scale 1) of size units.
void MakePstdExtension(uint8_t out[3], uint32_t size);

struct Private1PackParts {
  bool pts = false;
  // The P-STD extension (only with a PTS).
  const uint8_t* extension = nullptr;
  double time = 0;
  uint8_t substream = 0;
  const uint8_t* payload = nullptr;
  int32_t payload_bytes = 0;
};

// Writes the pack body behind the pack header of the stream's pack: 1 to 7
// bytes of room become stuffing, 8 or more a padding packet. The bytes
// written in all (2048 when they add up); pesLength gets PES_packet_length.
int32_t LayPrivate1Pack(ElementStream& stream, const Private1PackParts& parts, int32_t& pesLength);
