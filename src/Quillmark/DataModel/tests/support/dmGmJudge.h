// GraphicsMagick as the judge of pictures the data model reads or writes:
// a picture's size as gm identifies it, and every pixel as gm reads it.
#pragma once

#include "FileTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

inline constexpr char kdmGm[] = "/usr/bin/gm";

// "WIDTHxHEIGHT" as gm identifies the picture; empty when it cannot.
inline std::string dmGmSize(const std::string& path) {
  std::string size = filetest::RunAndCapture({kdmGm, "identify", "-format", "%wx%h", path});
  while (!size.empty() && (size.back() == '\n' || size.back() == '\r')) size.pop_back();
  return size;
}

// A picture as gm reads it: 0xRRGGBB per pixel, rows from the top.
struct dmGmPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Every pixel through gm's text output ("x,y: (r,g,b) #RRGGBB"); an empty
// picture when gm cannot read it.
inline dmGmPicture dmGmPixels(const std::string& path) {
  dmGmPicture picture;
  const std::string size = dmGmSize(path);
  if (std::sscanf(size.c_str(), "%dx%d", &picture.width, &picture.height) != 2) return {};
  picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0);
  std::istringstream lines(filetest::RunAndCapture({kdmGm, "convert", path, "-depth", "8", "txt:-"}));
  std::string line;
  size_t read = 0;
  while (std::getline(lines, line)) {
    int x = 0, y = 0;
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), "%d,%d: (%u,%u,%u)", &x, &y, &r, &g, &b) != 5) continue;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {};
    picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = (r << 16) | (g << 8) | b;
    ++read;
  }
  if (read != picture.pixels.size()) return {};
  return picture;
}
