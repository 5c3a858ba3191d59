// Helpers of Overlex's tests: pictures written as BMP files (24 or 32 bits
// a pixel, rows bottom-up as the format stores them), pictures of pixel
// codes drawn in the four built-in rule colours (a framed box among them),
// and scripts as lists.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "MString.h"
#include "MStringList.h"

namespace overlextest {

using Bytes = std::vector<uint8_t>;

// The built-in rules' colours of background, pattern, emphasis 1 and 2.
constexpr uint8_t kRuleColour[4][3] = {{255, 0, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}};

// A picture as RGB bytes, top line first.
struct RgbPicture {
  int width = 0;
  int height = 0;
  Bytes rgb;
  RgbPicture(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
  void Set(int x, int y, const uint8_t* c) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
  }
};

// A picture of pixel codes (one a pixel, top line first) in rule colours.
inline RgbPicture FromCodes(int width, int height, const std::vector<int>& codes) {
  RgbPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.Set(x, y, kRuleColour[codes[static_cast<size_t>(y) * width + x] & 3]);
  }
  return picture;
}

// The codes of a framed picture: a frame of emphasis 2 round a pattern box
// on the background, top line first.
inline std::vector<int> FramedCodes(int width, int height) {
  std::vector<int> codes(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int& code = codes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        code = 3;
      else if (x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4)
        code = 1;
    }
  return codes;
}

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the picture as an uncompressed BMP of 24 or 32 bits a pixel.
inline bool WriteBmp(const std::string& path, const RgbPicture& picture, int bitsPerPixel = 24) {
  const int bytesPerPixel = bitsPerPixel / 8;
  const uint32_t rowBytes = static_cast<uint32_t>((picture.width * bytesPerPixel + 3) & ~3);
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(picture.width));
  Put32(b, static_cast<uint32_t>(picture.height));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bitsPerPixel));
  Put32(b, 0);
  Put32(b, imageBytes);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      b.push_back(p[2]);
      b.push_back(p[1]);
      b.push_back(p[0]);
      if (bytesPerPixel == 4) b.push_back(255);
    }
    while (b.size() - start < rowBytes) b.push_back(0);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

// A script of the given lines.
inline void FillScript(MStringList& script, const std::vector<std::string>& lines) {
  script.DeleteAll();
  for (const std::string& line : lines) script.Add(MString::FromUtf8(line));
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace overlextest
