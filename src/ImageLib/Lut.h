// Colour look-up table applied to images: three 256-entry tables (red,
// green, blue), the identity after construction.
#pragma once

#include <cstdint>

class CLut {
 public:
  CLut() { ResetLut(); }
  ~CLut() = default;
  CLut(const CLut&) = default;
  CLut& operator=(const CLut&) = default;

  // Stores the low byte of each value at the index (0 to 255).
  bool SetLut(int32_t index, int32_t red, int32_t green, int32_t blue);
  void ResetLut();
  const uint8_t* GetRedLut() const { return m_red; }
  const uint8_t* GetGreenLut() const { return m_green; }
  const uint8_t* GetBlueLut() const { return m_blue; }

 private:
  uint8_t m_red[256];
  uint8_t m_green[256];
  uint8_t m_blue[256];
};
