// Colour spaces, channel spaces, colour infos and colours.
#include "QimColor.h"

#include <algorithm>
#include <cstddef>

namespace {

struct SpaceRow {
  const char16_t* name;
  int32_t channels;
  int32_t bits;
};
const SpaceRow kSpaces[] = {
    {u"ECS_UNKNOWN", 0, 0},       {u"ECS_1_GRAY", 1, 1},      {u"ECS_4_GRAY", 1, 4},
    {u"ECS_8_GRAY", 1, 8},        {u"ECS_16_GRAY", 1, 16},    {u"ECS_16_GRAY_A", 2, 32},
    {u"ECS_16_A_GRAY", 2, 32},    {u"ECS_1_PALETTE", 1, 1},   {u"ECS_4_PALETTE", 1, 4},
    {u"ECS_8_PALETTE", 1, 8},     {u"ECS_16_PALETTE", 1, 16}, {u"ECS_16_PALETTE_A", 2, 32},
    {u"ECS_16_A_PALETTE", 2, 32}, {u"ECS_8_ABGR", 4, 32},     {u"ECS_8_ARGB", 4, 32},
    {u"ECS_8_BGRA", 4, 32},       {u"ECS_8_BGR", 3, 24},      {u"ECS_8_CMY", 3, 24},
    {u"ECS_8_CMYK", 4, 32},       {u"ECS_8_RGBA", 4, 32},     {u"ECS_8_RGB", 3, 24},
    {u"ECS_8_AYCC", 4, 32},       {u"ECS_8_YCCA", 4, 32},     {u"ECS_8_YCC", 3, 24},
    {u"ECS_8_HSL", 3, 24},        {u"ECS_8_IHS", 3, 24},      {u"ECS_8_LAB", 3, 24},
    {u"ECS_8_YCRCB", 3, 24},      {u"ECS_8_YIQ", 3, 24},      {u"ECS_8_YUV", 3, 24},
    {u"ECS_8_CIELUV8", 3, 24},
};
static_assert(sizeof(kSpaces) / sizeof(kSpaces[0]) == 31);

const char16_t* const kChannelNames[] = {u"ECS_UNKNOWN", u"ECS_CONTIGUOUS", u"ECS_INTERLEAVED"};

uint8_t addSaturated(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255, a + b)); }

}  // namespace

// ---- CQimColorSpace ----

CQimColorSpace::CQimColorSpace(tagEQIM_COLORSPACE value, bool calibrated) : m_calibrated(calibrated) {
  setValid(setColorSpace(value));
}
CQimColorSpace::CQimColorSpace(const SQimBitmapInfo& info) { setValid(setColorSpace(info)); }
CQimColorSpace::CQimColorSpace(const SQimBitmapInfoHeader& header, bool gray) {
  setValid(setColorSpace(header, gray));
}
CQimColorSpace::CQimColorSpace(const SQimBitmap& bitmap, bool gray) { setValid(setColorSpace(bitmap, gray)); }
CQimColorSpace::CQimColorSpace(uint16_t bitCount, bool gray) { setValid(setColorSpace(bitCount, gray)); }

bool CQimColorSpace::setColorSpace(int32_t value) {
  if (value < ECS_UNKNOWN || value > ECS_8_CIELUV8) return false;
  m_value = static_cast<tagEQIM_COLORSPACE>(value);
  return true;
}

bool CQimColorSpace::setColorSpace(const SQimBitmapInfo& info) {
  return setColorSpace(info.bmiHeader.biBitCount, isGray(info));
}

bool CQimColorSpace::setColorSpace(const SQimBitmapInfoHeader& header, bool gray) {
  return setColorSpace(header.biBitCount, gray);
}

bool CQimColorSpace::setColorSpace(const SQimBitmap& bitmap, bool gray) {
  return setColorSpace(bitmap.bmBitsPixel, gray);
}

bool CQimColorSpace::setColorSpace(uint16_t bitCount, bool gray) {
  switch (bitCount) {
    case 1:
      return setColorSpace(gray ? ECS_1_GRAY : ECS_1_PALETTE);
    case 4:
      return setColorSpace(gray ? ECS_4_GRAY : ECS_4_PALETTE);
    case 8:
      return setColorSpace(gray ? ECS_8_GRAY : ECS_8_PALETTE);
    case 16:
      return setColorSpace(gray ? ECS_16_GRAY : ECS_16_PALETTE);
    case 24:
      return setColorSpace(ECS_8_BGR);
    case 32:
      return setColorSpace(ECS_8_BGRA);
    default:
      return setColorSpace(ECS_UNKNOWN);
  }
}

bool CQimColorSpace::isGray(const SQimBitmapInfo& info) {
  const SQimBitmapInfoHeader& h = info.bmiHeader;
  uint32_t entries = 0;
  if (h.biClrUsed != 0 && h.biBitCount < 16) {
    entries = h.biClrUsed;
  } else {
    switch (h.biBitCount) {
      case 1:
        entries = 2;
        break;
      case 2:
        entries = 4;
        break;
      case 4:
        entries = 16;
        break;
      case 8:
        entries = 256;
        break;
      default:
        entries = 0;
        break;
    }
  }
  if (entries == 0) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    const SQimRgbQuad& q = info.bmiColors[i];
    if (q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue) return false;
  }
  return true;
}

int32_t CQimColorSpace::getNumChannels() const { return kSpaces[m_value].channels; }
int32_t CQimColorSpace::getBitsPerPixel() const { return kSpaces[m_value].bits; }

bool CQimColorSpace::copy(const CQimColorSpace& other) {
  m_calibrated = other.m_calibrated;
  setValid(setColorSpace(other.m_value));
  return isValid();
}

const char16_t* CQimColorSpace::getStateName(int32_t value) {
  if (value < ECS_UNKNOWN || value > ECS_8_CIELUV8) return nullptr;
  return kSpaces[value].name;
}

const CQimColorSpace& CQimColorSpace::getDefault() {
  static const CQimColorSpace space(ECS_8_BGR, false);
  return space;
}

// ---- CQimChannelSpace ----

bool CQimChannelSpace::setChannelSpace(int32_t value) {
  if (value < ECS_UNKNOWN || value > ECS_INTERLEAVED) return false;
  m_value = static_cast<tagEQIM_CHANNELSPACE>(value);
  return true;
}

bool CQimChannelSpace::setFromPlanes(uint32_t planes, uint16_t bitCount) {
  if (planes != 1) return true;
  int32_t channels = CQimColorSpace(bitCount, true).getNumChannels();
  if (channels == 0) return setChannelSpace(ECS_UNKNOWN);
  return setChannelSpace(channels == 1 ? ECS_CONTIGUOUS : ECS_INTERLEAVED);
}

const char16_t* CQimChannelSpace::getStateName(int32_t value) {
  if (value < ECS_UNKNOWN || value > ECS_INTERLEAVED) return nullptr;
  return kChannelNames[value];
}

const CQimChannelSpace& CQimChannelSpace::getDefault() {
  static const CQimChannelSpace space(ECS_INTERLEAVED);
  return space;
}

// ---- CQimColorInfo ----

bool CQimColorInfo::setColorInfo(const CQimColorSpace& colorSpace, const CQimChannelSpace& channelSpace) {
  bool a = m_info.colorSpace.copy(colorSpace);
  bool b = m_info.channelSpace.copy(channelSpace);
  setValid(a && b);
  return isValid();
}

bool CQimColorInfo::setColorInfo(const SQimBitmapInfo& info) {
  bool a = m_info.colorSpace.setColorSpace(info);
  bool b = m_info.channelSpace.setChannelSpace(info.bmiHeader);
  setValid(a && b);
  return isValid();
}

bool CQimColorInfo::setColorInfo(const SQimBitmapInfoHeader& header, bool gray) {
  bool a = m_info.colorSpace.setColorSpace(header, gray);
  bool b = m_info.channelSpace.setChannelSpace(header);
  setValid(a && b);
  return isValid();
}

bool CQimColorInfo::setColorInfo(const SQimBitmap& bitmap, bool gray) {
  bool a = m_info.colorSpace.setColorSpace(bitmap, gray);
  bool b = m_info.channelSpace.setChannelSpace(bitmap);
  setValid(a && b);
  return isValid();
}

bool CQimColorInfo::setColorInfo(uint16_t bitCount, bool gray, const CQimChannelSpace& channelSpace) {
  bool a = m_info.colorSpace.setColorSpace(bitCount, gray);
  bool b = m_info.channelSpace.copy(channelSpace);
  setValid(a && b);
  return isValid();
}

int32_t CQimColorInfo::getNumPlanes() const {
  if (m_info.channelSpace.isContiguous()) return m_info.colorSpace.getNumChannels();
  if (m_info.channelSpace.isInterleaved()) return 1;
  return 0;
}

bool CQimColorInfo::getColorInfo(SQimBitmapInfoHeader& header) const {
  header.biPlanes = static_cast<uint16_t>(getNumPlanes());
  header.biBitCount = static_cast<uint16_t>(m_info.colorSpace.getBitsPerPixel());
  header.biClrUsed = 0;
  header.biClrImportant = 0;
  return true;
}

bool CQimColorInfo::copy(const CQimColorInfo& other) {
  bool a = m_info.colorSpace.copy(other.m_info.colorSpace);
  bool b = m_info.channelSpace.copy(other.m_info.channelSpace);
  setValid(a && b);
  return isValid();
}

const CQimColorInfo& CQimColorInfo::getDefault() {
  static const CQimColorInfo info(CQimColorSpace::getDefault(), CQimChannelSpace::getDefault());
  return info;
}

// ---- CQimColor ----

void CQimColor::setChannels(int32_t space, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  m_space.setColorSpace(space);
  m_red = red;
  m_green = green;
  m_blue = blue;
  m_alpha = alpha;
}

bool CQimColor::setColor(uint8_t red, uint8_t green, uint8_t blue, int32_t space) {
  return setColor(red, green, blue, 0, space);
}

bool CQimColor::setColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, int32_t space) {
  if (!m_space.setColorSpace(space)) return false;
  setChannels(space, red, green, blue, alpha);
  return true;
}

bool CQimColor::setColor(QimColorRef color) {
  setChannels(CQimColorSpace::ECS_8_BGR, static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
              static_cast<uint8_t>(color >> 16), 0);
  return true;
}

bool CQimColor::setColor(const tagSQIM_PIX_BGR& p) {
  setChannels(CQimColorSpace::ECS_8_BGR, p.red, p.green, p.blue, 0);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_RGB& p) {
  setChannels(CQimColorSpace::ECS_8_RGB, p.red, p.green, p.blue, 0);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_ABGR& p) {
  setChannels(CQimColorSpace::ECS_8_ABGR, p.red, p.green, p.blue, p.alpha);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_ARGB& p) {
  setChannels(CQimColorSpace::ECS_8_ARGB, p.red, p.green, p.blue, p.alpha);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_BGRA& p) {
  setChannels(CQimColorSpace::ECS_8_BGRA, p.red, p.green, p.blue, p.alpha);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_RGBA& p) {
  setChannels(CQimColorSpace::ECS_8_RGBA, p.red, p.green, p.blue, p.alpha);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_CMY& p) {
  setChannels(CQimColorSpace::ECS_8_CMY, static_cast<uint8_t>(~p.cyan), static_cast<uint8_t>(~p.magenta),
              static_cast<uint8_t>(~p.yellow), 0);
  return true;
}
bool CQimColor::setColor(const tagSQIM_PIX_CMYK& p) {
  uint8_t c = addSaturated(p.cyan, p.black);
  uint8_t m = addSaturated(p.magenta, p.black);
  uint8_t y = addSaturated(p.yellow, p.black);
  setChannels(CQimColorSpace::ECS_8_CMYK, static_cast<uint8_t>(~c), static_cast<uint8_t>(~m),
              static_cast<uint8_t>(~y), 0);
  return true;
}

void CQimColor::getColor(uint8_t& red, uint8_t& green, uint8_t& blue) const {
  red = m_red;
  green = m_green;
  blue = m_blue;
}
void CQimColor::getColor(uint8_t& red, uint8_t& green, uint8_t& blue, CQimColorSpace& space) const {
  getColor(red, green, blue);
  space = m_space;
}
void CQimColor::getColor(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const {
  getColor(red, green, blue);
  alpha = m_alpha;
}
void CQimColor::getColor(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha,
                         CQimColorSpace& space) const {
  getColor(red, green, blue, alpha);
  space = m_space;
}

CQimColor::operator tagSQIM_PIX_CMY() const {
  return {static_cast<uint8_t>(~m_red), static_cast<uint8_t>(~m_green), static_cast<uint8_t>(~m_blue)};
}

CQimColor::operator tagSQIM_PIX_CMYK() const {
  uint8_t c = static_cast<uint8_t>(~m_red);
  uint8_t m = static_cast<uint8_t>(~m_green);
  uint8_t y = static_cast<uint8_t>(~m_blue);
  uint8_t k = std::min({c, m, y});
  if (k != 0) {
    c = static_cast<uint8_t>(c - k);
    m = static_cast<uint8_t>(m - k);
    y = static_cast<uint8_t>(y - k);
  }
  return {c, m, y, k};
}

bool CQimColor::copy(const CQimColor& other) {
  bool ok = m_space.copy(other.m_space);
  m_blue = other.m_blue;
  m_green = other.m_green;
  m_red = other.m_red;
  m_alpha = other.m_alpha;
  setValid(ok);
  return ok;
}
