// Colour value classes: colour spaces with their channel and bit counts,
// channel layouts, colour infos (space plus layout), colours with their
// conversions to pixel structures, and the library-wide default colour info.
#pragma once

#include "QfoObject.h"
#include "QimDibTypes.h"

#include <cstdint>

// Pixel structures, plain bytes in memory order.
struct tagSQIM_PIX_BGR {
  uint8_t blue, green, red;
};
struct tagSQIM_PIX_RGB {
  uint8_t red, green, blue;
};
struct tagSQIM_PIX_ABGR {
  uint8_t alpha, blue, green, red;
};
struct tagSQIM_PIX_ARGB {
  uint8_t alpha, red, green, blue;
};
struct tagSQIM_PIX_BGRA {
  uint8_t blue, green, red, alpha;
};
struct tagSQIM_PIX_RGBA {
  uint8_t red, green, blue, alpha;
};
struct tagSQIM_PIX_CMY {
  uint8_t cyan, magenta, yellow;
};
struct tagSQIM_PIX_CMYK {
  uint8_t cyan, magenta, yellow, black;
};

class CQimColorSpace : public CQfoObject {
 public:
  enum tagEQIM_COLORSPACE : int32_t {
    ECS_UNKNOWN = 0,
    ECS_1_GRAY,
    ECS_4_GRAY,
    ECS_8_GRAY,
    ECS_16_GRAY,
    ECS_16_GRAY_A,
    ECS_16_A_GRAY,
    ECS_1_PALETTE,
    ECS_4_PALETTE,
    ECS_8_PALETTE,
    ECS_16_PALETTE,
    ECS_16_PALETTE_A,
    ECS_16_A_PALETTE,
    ECS_8_ABGR,
    ECS_8_ARGB,
    ECS_8_BGRA,
    ECS_8_BGR,
    ECS_8_CMY,
    ECS_8_CMYK,
    ECS_8_RGBA,
    ECS_8_RGB,
    ECS_8_AYCC,
    ECS_8_YCCA,
    ECS_8_YCC,
    ECS_8_HSL,
    ECS_8_IHS,
    ECS_8_LAB,
    ECS_8_YCRCB,
    ECS_8_YIQ,
    ECS_8_YUV,
    ECS_8_CIELUV8
  };

  CQimColorSpace(tagEQIM_COLORSPACE value = ECS_UNKNOWN, bool calibrated = false);
  explicit CQimColorSpace(const SQimBitmapInfo& info);
  CQimColorSpace(const SQimBitmapInfoHeader& header, bool gray);
  CQimColorSpace(const SQimBitmap& bitmap, bool gray);
  CQimColorSpace(uint16_t bitCount, bool gray);
  CQimColorSpace(const CQimColorSpace& other) : CQfoObject(other) { copy(other); }
  CQimColorSpace& operator=(const CQimColorSpace& other) {
    copy(other);
    return *this;
  }

  bool setColorSpace(int32_t value);
  bool setColorSpace(const SQimBitmapInfo& info);
  bool setColorSpace(const SQimBitmapInfoHeader& header, bool gray);
  bool setColorSpace(const SQimBitmap& bitmap, bool gray);
  bool setColorSpace(uint16_t bitCount, bool gray);
  tagEQIM_COLORSPACE getColorSpace() const { return m_value; }
  void setCalibratedFlag(bool calibrated) { m_calibrated = calibrated; }
  bool getCalibratedFlag() const { return m_calibrated; }

  // The number of colour-table entries is not 0 and every one is gray.
  static bool isGray(const SQimBitmapInfo& info);

  int32_t getNumChannels() const;
  int32_t getBitsPerPixel() const;
  int32_t getBytesPerPixel() const { return getBitsPerPixel() >> 3; }
  bool isGray() const { return m_value >= ECS_1_GRAY && m_value <= ECS_16_A_GRAY; }

  bool copy(const CQimColorSpace& other);
  bool operator==(const CQimColorSpace& other) const {
    return m_value == other.m_value && m_calibrated == other.m_calibrated;
  }
  bool operator!=(const CQimColorSpace& other) const { return !(*this == other); }
  static int32_t getEnumFirst() { return ECS_UNKNOWN; }
  static int32_t getEnumLast() { return ECS_8_CIELUV8; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

  // The library's default colour space: ECS_8_BGR, not calibrated.
  static const CQimColorSpace& getDefault();

 private:
  tagEQIM_COLORSPACE m_value = ECS_UNKNOWN;
  bool m_calibrated = false;
};

class CQimChannelSpace : public CQfoObject {
 public:
  enum tagEQIM_CHANNELSPACE : int32_t { ECS_UNKNOWN = 0, ECS_CONTIGUOUS, ECS_INTERLEAVED };

  CQimChannelSpace(tagEQIM_CHANNELSPACE value = ECS_UNKNOWN) { setValid(setChannelSpace(value)); }
  explicit CQimChannelSpace(const SQimBitmapInfoHeader& header) { setValid(setChannelSpace(header)); }
  explicit CQimChannelSpace(const SQimBitmap& bitmap) { setValid(setChannelSpace(bitmap)); }
  CQimChannelSpace(const CQimChannelSpace& other) : CQfoObject(other) { copy(other); }
  CQimChannelSpace& operator=(const CQimChannelSpace& other) {
    copy(other);
    return *this;
  }

  bool setChannelSpace(int32_t value);
  bool setChannelSpace(const SQimBitmapInfoHeader& header) {
    return setFromPlanes(header.biPlanes, header.biBitCount);
  }
  bool setChannelSpace(const SQimBitmap& bitmap) {
    return setFromPlanes(bitmap.bmPlanes, bitmap.bmBitsPixel);
  }
  tagEQIM_CHANNELSPACE getChannelSpace() const { return m_value; }
  bool isContiguous() const { return m_value == ECS_CONTIGUOUS; }
  bool isInterleaved() const { return m_value == ECS_INTERLEAVED; }
  bool copy(const CQimChannelSpace& other) {
    setValid(setChannelSpace(other.m_value));
    return isValid();
  }
  bool operator==(const CQimChannelSpace& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimChannelSpace& other) const { return !(*this == other); }
  static int32_t getEnumFirst() { return ECS_UNKNOWN; }
  static int32_t getEnumLast() { return ECS_INTERLEAVED; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

  // The library's default channel space: ECS_INTERLEAVED.
  static const CQimChannelSpace& getDefault();

 private:
  bool setFromPlanes(uint32_t planes, uint16_t bitCount);
  tagEQIM_CHANNELSPACE m_value = ECS_UNKNOWN;
};

// Plain record of a colour info.
struct tagSQIM_COLORINFO {
  tagSQIM_COLORINFO() = default;
  tagSQIM_COLORINFO(const CQimColorSpace& color, const CQimChannelSpace& channel)
      : colorSpace(color), channelSpace(channel) {}
  CQimColorSpace colorSpace;
  CQimChannelSpace channelSpace;
};

class CQimColorInfo : public CQfoObject {
 public:
  CQimColorInfo() = default;
  CQimColorInfo(const CQimColorSpace& colorSpace, const CQimChannelSpace& channelSpace) {
    setValid(setColorInfo(colorSpace, channelSpace));
  }
  explicit CQimColorInfo(const SQimBitmapInfo& info) { setValid(setColorInfo(info)); }
  CQimColorInfo(const SQimBitmapInfoHeader& header, bool gray) { setValid(setColorInfo(header, gray)); }
  CQimColorInfo(const SQimBitmap& bitmap, bool gray) { setValid(setColorInfo(bitmap, gray)); }
  CQimColorInfo(uint16_t bitCount, bool gray, const CQimChannelSpace& channelSpace) {
    setValid(setColorInfo(bitCount, gray, channelSpace));
  }
  CQimColorInfo(const CQimColorInfo& other) : CQfoObject(other) { copy(other); }
  CQimColorInfo& operator=(const CQimColorInfo& other) {
    copy(other);
    return *this;
  }

  bool setColorInfo(const CQimColorSpace& colorSpace, const CQimChannelSpace& channelSpace);
  bool setColorInfo(const SQimBitmapInfo& info);
  bool setColorInfo(const SQimBitmapInfoHeader& header, bool gray);
  bool setColorInfo(const SQimBitmap& bitmap, bool gray);
  bool setColorInfo(uint16_t bitCount, bool gray, const CQimChannelSpace& channelSpace);

  const CQimColorSpace& getColorSpace() const { return m_info.colorSpace; }
  const CQimChannelSpace& getChannelSpace() const { return m_info.channelSpace; }
  int32_t getNumPlanes() const;
  bool getColorInfo(SQimBitmapInfoHeader& header) const;

  bool copy(const CQimColorInfo& other);
  bool operator==(const CQimColorInfo& other) const {
    return m_info.colorSpace == other.m_info.colorSpace && m_info.channelSpace == other.m_info.channelSpace;
  }
  bool operator!=(const CQimColorInfo& other) const { return !(*this == other); }

  // The library's default colour info: 24-bit interleaved ECS_8_BGR.
  static const CQimColorInfo& getDefault();

 private:
  tagSQIM_COLORINFO m_info;
};

class CQimColor : public CQfoObject {
 public:
  CQimColor() = default;
  CQimColor(uint8_t red, uint8_t green, uint8_t blue, const CQimColorSpace& space) {
    setValid(setColor(red, green, blue, space));
  }
  CQimColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, const CQimColorSpace& space) {
    setValid(setColor(red, green, blue, alpha, space));
  }
  explicit CQimColor(QimColorRef color) { setColor(color); }
  explicit CQimColor(const tagSQIM_PIX_BGR& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_RGB& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_ABGR& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_ARGB& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_BGRA& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_RGBA& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_CMY& p) { setColor(p); }
  explicit CQimColor(const tagSQIM_PIX_CMYK& p) { setColor(p); }
  CQimColor(const CQimColor& other) : CQfoObject(other) { copy(other); }
  CQimColor& operator=(const CQimColor& other) {
    copy(other);
    return *this;
  }

  // The colour-space value (0 to 30) is stored first; a value outside that
  // range answers false and leaves every channel as it was.
  bool setColor(uint8_t red, uint8_t green, uint8_t blue, int32_t space);
  bool setColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, int32_t space);
  bool setColor(uint8_t red, uint8_t green, uint8_t blue, const CQimColorSpace& space) {
    return setColor(red, green, blue, space.getColorSpace());
  }
  bool setColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, const CQimColorSpace& space) {
    return setColor(red, green, blue, alpha, space.getColorSpace());
  }
  bool setColor(QimColorRef color);
  bool setColor(const tagSQIM_PIX_BGR& p);
  bool setColor(const tagSQIM_PIX_RGB& p);
  bool setColor(const tagSQIM_PIX_ABGR& p);
  bool setColor(const tagSQIM_PIX_ARGB& p);
  bool setColor(const tagSQIM_PIX_BGRA& p);
  bool setColor(const tagSQIM_PIX_RGBA& p);
  bool setColor(const tagSQIM_PIX_CMY& p);
  bool setColor(const tagSQIM_PIX_CMYK& p);

  void getColor(uint8_t& red, uint8_t& green, uint8_t& blue) const;
  void getColor(uint8_t& red, uint8_t& green, uint8_t& blue, CQimColorSpace& space) const;
  void getColor(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const;
  void getColor(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha, CQimColorSpace& space) const;
  QimColorRef getColorCOLORREF() const { return m_red | (m_green << 8) | (m_blue << 16); }
  void getColor(QimColorRef& color) const { color = getColorCOLORREF(); }
  explicit operator unsigned long() const { return getColorCOLORREF(); }

  operator tagSQIM_PIX_BGR() const { return {m_blue, m_green, m_red}; }
  operator tagSQIM_PIX_RGB() const { return {m_red, m_green, m_blue}; }
  operator tagSQIM_PIX_ABGR() const { return {m_alpha, m_blue, m_green, m_red}; }
  operator tagSQIM_PIX_ARGB() const { return {m_alpha, m_red, m_green, m_blue}; }
  operator tagSQIM_PIX_BGRA() const { return {m_blue, m_green, m_red, m_alpha}; }
  operator tagSQIM_PIX_RGBA() const { return {m_red, m_green, m_blue, m_alpha}; }
  operator tagSQIM_PIX_CMY() const;
  operator tagSQIM_PIX_CMYK() const;
  tagSQIM_PIX_RGB getColorRGB() const { return *this; }
  void getColor(tagSQIM_PIX_RGB& p) const { p = *this; }
  tagSQIM_PIX_RGBA getColorRGBA() const { return *this; }
  void getColor(tagSQIM_PIX_RGBA& p) const { p = *this; }

  const CQimColorSpace& getColorSpace() const { return m_space; }
  uint8_t getRed() const { return m_red; }
  uint8_t getGreen() const { return m_green; }
  uint8_t getBlue() const { return m_blue; }
  uint8_t getAlpha() const { return m_alpha; }

  bool copy(const CQimColor& other);
  bool operator==(const CQimColor& other) const {
    return m_space == other.m_space && m_blue == other.m_blue && m_green == other.m_green &&
           m_red == other.m_red && m_alpha == other.m_alpha;
  }
  bool operator!=(const CQimColor& other) const { return !(*this == other); }

 private:
  void setChannels(int32_t space, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

  CQimColorSpace m_space;
  // Stored blue, green, red, alpha: read as one little-endian word 0xAARRGGBB.
  uint8_t m_blue = 0;
  uint8_t m_green = 0;
  uint8_t m_red = 0;
  uint8_t m_alpha = 0;
};
