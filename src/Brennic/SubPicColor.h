// Sub-pictures over video: CFastSubPicDecoder mixes one sub-picture
// component over one video component at a contrast (0-15) with two table
// look-ups and one addition; CSubPicColorSeeker finds the first four
// distinct colours of an image (in reading order) that is to become a
// sub-picture.
#pragma once

#include <cstdint>

class CImage;

class CFastSubPicDecoder {
 public:
  // [v][k] = (k x v) / 16 and ((16 - k) x v) / 16, rounded down; filled
  // when the library is loaded.
  static uint8_t sSubPicTable[256][16];
  static uint8_t sVideoTable[256][16];
  static bool sColorTableInitialized;

  // Fills both tables; true.
  static bool InitializeColorTable();
  // The video component weighed by (16 - k) / 16 plus the sub-picture
  // component by k / 16. k is a 4-bit contrast: only its low 4 bits count.
  static uint8_t OverlayColor(uint8_t video, uint8_t subpic, uint8_t k) {
    k &= 0x0F;
    return static_cast<uint8_t>(sVideoTable[video][k] + sSubPicTable[subpic][k]);
  }
  // The same mix written back over *video (nothing for a null pointer).
  static void DirectOverlayColor(uint8_t* video, uint8_t& subpic, uint8_t& k) {
    if (video) *video = OverlayColor(*video, subpic, k);
  }
};

struct SColorUse {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t used = 0;  // 1 when the entry holds a found colour
};

class CSubPicColorSeeker {
 public:
  CSubPicColorSeeker() = default;
  CSubPicColorSeeker(const CSubPicColorSeeker& other) = default;
  CSubPicColorSeeker& operator=(const CSubPicColorSeeker& other) = default;
  virtual ~CSubPicColorSeeker() = default;

  // Records the image's first four distinct colours, rows from the top,
  // pixels left to right. False for a null image, one that is not loaded,
  // or when its pixels cannot be read (nothing is recorded then).
  bool Seek(CImage* image);
  // Reads the pixel at p (red, green, blue), moves p past it and records
  // the colour when it is new.
  void CheckOnePixel(uint8_t*& p);
  // True when a recorded colour equals r, g, b.
  bool SeekColor(uint8_t r, uint8_t g, uint8_t b) const;
  // Records r, g, b as the next colour while fewer than 4 are recorded.
  void AddColorUse(uint8_t r, uint8_t g, uint8_t b);
  // The number of recorded colours (0 before the first Seek).
  int16_t GetColorUsed() const { return mUsed; }
  // Entry i when 0 <= i < the count, else entry 0.
  SColorUse* GetColorUse(int16_t i);

 private:
  SColorUse mColors[4];
  int16_t mUsed = 0;
};
