// Byte reversal between the host's little-endian numbers and the database
// file's big-endian ones. Source and destination may be the same place:
// every routine reads all the bytes it needs before it writes.
#pragma once

#include <cstddef>

// Exchanges the two bytes of every 16-bit unit of a buffer of byteCount bytes.
void ZuzSwap2Array(const void* source, void* destination, size_t byteCount);
// Reverses four bytes; answers the destination.
void* ZuzSwap4(const void* source, void* destination);
// Reverses eight bytes (64-bit integers, doubles).
void ZuzSwap8(const void* source, void* destination);
// Reverses ten bytes (the 80-bit extended number).
void ZuzSwap10(const void* source, void* destination);
