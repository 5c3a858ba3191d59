// CColorContrast: one palette index (0 to 15) with its contrast (0 to 15),
// as the project wizard keeps the sub-picture and button colours; written
// to the settings packed as colour x 16 + contrast.
#pragma once

#include <cstdint>

class CColorContrast {
 public:
  CColorContrast() = default;
  CColorContrast(int32_t color, int32_t contrast);

  // Each stores a value of 0 to 15 and answers true; any other value is
  // refused (false, nothing changes).
  bool SetColor(int32_t color);
  bool SetContrast(int32_t contrast);
  // A packed value: colour = value / 16, contrast = value modulo 16; false
  // and nothing changed when either part lies outside 0 to 15 (a negative
  // value included).
  bool SetColorContrast(int32_t packed);

  int32_t GetColor() const { return mColor; }
  int32_t GetContrast() const { return mContrast; }
  int32_t GetColorContrast() const { return mColor * 16 + mContrast; }

  bool operator==(const CColorContrast& other) const = default;

 private:
  int32_t mColor = 0;
  int32_t mContrast = 0;
};
