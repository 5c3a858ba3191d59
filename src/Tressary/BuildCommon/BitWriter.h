// BitWriter: writes fields of 1 to 32 bits into a byte buffer, most
// significant bit first, as pack and packet headers are laid out. A byte
// is cleared only when writing into it begins, so the bytes after the last
// one written stay as they were. The caller keeps the writer inside its
// buffer.
#pragma once

#include <cstdint>

class BitWriter {
 public:
  BitWriter() = default;
  explicit BitWriter(uint8_t* byte) : cursor(byte) {}
  ~BitWriter() = default;

  // Moves to another byte; the bits still free in the current byte count
  // for that byte.
  void SetCursor(uint8_t* byte) { cursor = byte; }
  uint8_t* GetCursor() const { return cursor; }
  int GetBitsFree() const { return bitsFree; }

  // Appends the low width bits of value. Higher bits of the value are
  // ignored, so a value too wide for its field never spills into the
  // fields written before it. A width outside 1..32 writes nothing.
  void PutBits(uint32_t value, int width);

 private:
  uint8_t* cursor = nullptr;
  int bitsFree = 8;  // 1..8; 8: the byte under the cursor is not started
};
