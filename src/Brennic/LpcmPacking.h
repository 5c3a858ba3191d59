// DVD-Video LPCM sample packing. A DVD LPCM frame carries its samples in
// pairs of sample frames (2n samples for n channels, in the file's order:
// sample frame 0 channel 1 to n, then sample frame 1):
//  - 16 bits: each sample as two bytes, most significant first;
//  - 24 bits: the upper 16 bits of the 2n samples (4n bytes), then their
//    low bytes in the same order (2n bytes);
//  - 20 bits: the upper 16 bits of the 2n samples (4n bytes), then their
//    low 4 bits two to a byte, the first of each two in the high nibble
//    (n bytes).
// These functions turn a frame of the files' sample layouts into that
// packing and back, in place, one pair of sample frames at a time; bytes
// after the last whole pair are left as they are.
#pragma once

#include <cstdint>

namespace lpcm {

// Big-endian 3-byte samples (AIFF 24-bit) to the 24-bit packing.
void PackBig24(uint8_t* frame, int32_t frameBytes, int32_t channels);
// Big-endian 20-bit samples padded into 3 bytes to the 20-bit packing; the
// last 4 bits of every sample are dropped and the output is written
// compactly from the frame's start. Returns the bytes delivered (5/6 of
// the whole pairs).
int32_t PackBigPadded20(uint8_t* frame, int32_t frameBytes, int32_t channels);
// Packed big-endian 20-bit samples (a continuous bit string, 2.5 bytes a
// sample) to the 20-bit packing.
void PackBig20(uint8_t* frame, int32_t frameBytes, int32_t channels);
// The inverses: the 24-bit packing to big-endian 3-byte samples, and the
// 20-bit packing to packed big-endian 20-bit samples.
void UnpackBig24(uint8_t* frame, int32_t frameBytes, int32_t channels);
void UnpackBig20(uint8_t* frame, int32_t frameBytes, int32_t channels);

// Little-endian samples (WAV): 16-bit samples byte-swapped; 3-byte
// samples to the 24-bit packing; 20-bit samples packed two sample frames to
// 5n bytes, each sample read from the pair's most-significant-first bit
// string as its low 4 bits, then bits 4 to 11, then bits 12 to 19, to the
// 20-bit packing.
void PackLittle16(uint8_t* frame, int32_t frameBytes);
void PackLittle24(uint8_t* frame, int32_t frameBytes, int32_t channels);
void PackLittle20(uint8_t* frame, int32_t frameBytes, int32_t channels);

}  // namespace lpcm
