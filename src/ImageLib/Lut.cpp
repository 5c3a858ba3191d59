// Colour look-up table.
#include "Lut.h"

// Fills the three channel tables, either entry by entry or as the identity; an index outside 0 to
// 255 changes nothing.
bool CLut::SetLut(int32_t index, int32_t red, int32_t green, int32_t blue) {
  if (index < 0 || index > 255) return false;
  // The cast wraps: 256 is stored as 0 and -1 as 255.
  m_red[index] = static_cast<uint8_t>(red);
  m_green[index] = static_cast<uint8_t>(green);
  m_blue[index] = static_cast<uint8_t>(blue);
  return true;
}

void CLut::ResetLut() {
  for (int i = 0; i < 256; ++i) m_red[i] = m_green[i] = m_blue[i] = static_cast<uint8_t>(i);
}
