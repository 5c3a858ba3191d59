// Helpers of Glossen's tests: a run-length coder of pixel-code lines (the
// test's own, for units libavcodec's encoder never writes), a builder of
// whole units from pixel data and display-control sequences, the commands
// of a sequence, pictures to draw on, and whole files as bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Color.h"
#include "FileTestSupport.h"
#include "MString.h"

namespace glossentest {

using Bytes = std::vector<uint8_t>;

// The colour of pictures before drawing: no palette entry has it.
constexpr uint8_t kSentinel[3] = {1, 2, 3};

// Palette entry i: 16 distinct colours, none equal to the sentinel.
inline CColorArray TestPalette() {
  CColorArray palette(16);
  for (int i = 0; i < 16; ++i) palette.SetAtRGB(i, 10 + i * 15, 250 - i * 15, (i * 37 + 5) % 256);
  return palette;
}

// Writes 4-bit groups, most significant first.
class NibbleWriter {
 public:
  void PutNibble(int n) {
    if (!mHalf) {
      mBytes.push_back(static_cast<uint8_t>((n & 15) << 4));
    } else {
      mBytes.back() |= static_cast<uint8_t>(n & 15);
    }
    mHalf = !mHalf;
  }
  // value's low 4 x nibbles.
  void Put(uint32_t value, int nibbles) {
    for (int i = nibbles - 1; i >= 0; --i) PutNibble(static_cast<int>((value >> (4 * i)) & 15));
  }
  void Align() {
    if (mHalf) PutNibble(0);
  }
  Bytes& bytes() { return mBytes; }

 private:
  Bytes mBytes;
  bool mHalf = false;
};

// One run in the shortest code (runs 1 to 255).
inline void PutRun(NibbleWriter& w, int run, int code) {
  if (run < 4) {
    w.Put(static_cast<uint32_t>(run << 2 | code), 1);
  } else if (run < 16) {
    w.Put(static_cast<uint32_t>(run << 2 | code), 2);
  } else if (run < 64) {
    w.Put(static_cast<uint32_t>(run << 2 | code), 3);
  } else {
    w.Put(static_cast<uint32_t>(run << 2 | code), 4);
  }
}

// The end-of-line code: the rest of the line in one code.
inline void PutFill(NibbleWriter& w, int code) { w.Put(static_cast<uint32_t>(code), 4); }

// One line of pixel codes; the last run as an end-of-line fill when asked.
inline void PutLine(NibbleWriter& w, const std::vector<int>& codes, bool fillLast = false) {
  size_t i = 0;
  while (i < codes.size()) {
    size_t j = i;
    while (j < codes.size() && codes[j] == codes[i] && j - i < 255) ++j;
    if (fillLast && j == codes.size()) {
      PutFill(w, codes[i]);
    } else {
      PutRun(w, static_cast<int>(j - i), codes[i]);
    }
    i = j;
  }
  w.Align();
}

// A bitmap of pixel codes, row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<int> codes;
  int At(int x, int y) const { return codes[static_cast<size_t>(y) * width + x]; }
  std::vector<int> Row(int y) const {
    return std::vector<int>(codes.begin() + static_cast<ptrdiff_t>(y) * width,
                            codes.begin() + static_cast<ptrdiff_t>(y + 1) * width);
  }
};

// Pixel data of both fields (top: even rows, bottom: odd rows); bottom is
// set to the offset of the bottom field within the data.
inline Bytes EncodeFields(const Bitmap& bitmap, size_t& bottom, bool fillLast = false) {
  NibbleWriter top, low;
  for (int y = 0; y < bitmap.height; ++y) PutLine(y % 2 == 0 ? top : low, bitmap.Row(y), fillLast);
  Bytes out = top.bytes();
  bottom = out.size();
  out.insert(out.end(), low.bytes().begin(), low.bytes().end());
  return out;
}

// Bitmaps the tests draw: values 0 to 3 index four colours.
inline Bitmap Glyphs(int width, int height) {
  Bitmap b{width, height, std::vector<int>(static_cast<size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Letters as boxes with an outline and a shadow.
      const int cx = x % 24, cy = y % 30;
      int v = 0;
      if (cx >= 4 && cx < 18 && cy >= 5 && cy < 25) v = (cx < 6 || cx >= 16 || cy < 7 || cy >= 23) ? 2 : 1;
      if (cx == 18 && cy >= 6 && cy < 26) v = 3;
      b.codes[static_cast<size_t>(y) * width + x] = v;
    }
  }
  return b;
}

inline Bitmap Stripes(int width, int height) {
  Bitmap b{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.codes.push_back(((x / (1 + y % 90)) + y / 7) % 4);
  }
  return b;
}

// A frame, a diagonal band and a block: a few runs a line, so a whole
// screen fits one unit.
inline Bitmap Frame(int width, int height) {
  Bitmap b{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = 0;
      if (x < 8 || y < 8 || x >= width - 8 || y >= height - 8)
        v = 1;
      else if (std::abs(x - y) < 20)
        v = 2;
      else if (x > 400 && x < 600 && y > 100 && y < 250)
        v = 3;
      b.codes.push_back(v);
    }
  }
  return b;
}

inline Bitmap Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Bitmap b{width, height, {}};
  int value = 0;
  for (int i = 0; i < width * height; ++i) {
    if (random() % 5 == 0) value = static_cast<int>(random() % 4);
    b.codes.push_back(value);
  }
  return b;
}

struct Sequence {
  int time = 0;
  Bytes commands;
};

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }
inline void Put16(Bytes& to, int value) {
  to.push_back(static_cast<uint8_t>(value >> 8));
  to.push_back(static_cast<uint8_t>(value));
}

// Header, pixel data, then the sequences one after another.
inline Bytes BuildUnit(const Bytes& pixelData, const std::vector<Sequence>& sequences) {
  const int table = 4 + static_cast<int>(pixelData.size());
  size_t size = static_cast<size_t>(table);
  for (const Sequence& sequence : sequences) size += 4 + sequence.commands.size();
  // Reserved whole: no growth on the way, which also spares GCC 12 at -O3
  // a false out-of-bounds read warning in the vector's reallocation.
  Bytes out;
  out.reserve(size);
  Put16(out, 0);
  Put16(out, sequences.empty() ? 0 : table);
  Append(out, pixelData);
  for (size_t i = 0; i < sequences.size(); ++i) {
    const int at = static_cast<int>(out.size());
    Put16(out, sequences[i].time);
    const bool last = i + 1 == sequences.size();
    Put16(out, last ? at : at + 4 + static_cast<int>(sequences[i].commands.size()));
    Append(out, sequences[i].commands);
  }
  out[0] = static_cast<uint8_t>(out.size() >> 8);
  out[1] = static_cast<uint8_t>(out.size());
  return out;
}

inline Bytes FstaDsp() { return {0x00}; }
inline Bytes StaDsp() { return {0x01}; }
inline Bytes StpDsp() { return {0x02}; }
inline Bytes EndCmd() { return {0xFF}; }
// Emphasis 2, emphasis 1, pattern, background.
inline Bytes SetColor(int e2, int e1, int p, int b) {
  return {0x03, static_cast<uint8_t>(e2 << 4 | e1), static_cast<uint8_t>(p << 4 | b)};
}
inline Bytes SetContr(int e2, int e1, int p, int b) {
  return {0x04, static_cast<uint8_t>(e2 << 4 | e1), static_cast<uint8_t>(p << 4 | b)};
}
// First and last column, first and last line.
inline Bytes SetDArea(int x1, int x2, int y1, int y2) {
  return {0x05,
          static_cast<uint8_t>(x1 >> 4),
          static_cast<uint8_t>((x1 & 15) << 4 | x2 >> 8),
          static_cast<uint8_t>(x2),
          static_cast<uint8_t>(y1 >> 4),
          static_cast<uint8_t>((y1 & 15) << 4 | y2 >> 8),
          static_cast<uint8_t>(y2)};
}
inline Bytes SetDspxa(int top, int bottom) {
  return {0x06, static_cast<uint8_t>(top >> 8), static_cast<uint8_t>(top), static_cast<uint8_t>(bottom >> 8),
          static_cast<uint8_t>(bottom)};
}
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

// One pixel control entry: start column, then palette indices and
// contrasts (emphasis 2, emphasis 1, pattern, background).
struct PixelControl {
  int column;
  int colors[4];
  int contrasts[4];
};
struct LineControl {
  int firstLine;
  int lastLine;
  std::vector<PixelControl> entries;
};
// CHG_COLCON with its size, the entries and the end mark.
inline Bytes ChgColcon(const std::vector<LineControl>& lines) {
  Bytes body;
  for (const LineControl& l : lines) {
    const int n = static_cast<int>(l.entries.size());
    Put16(body, l.firstLine & 0x3FF);
    Put16(body, (n & 15) << 12 | (l.lastLine & 0x3FF));
    for (const PixelControl& e : l.entries) {
      Put16(body, e.column & 0x3FF);
      body.push_back(static_cast<uint8_t>(e.colors[0] << 4 | e.colors[1]));
      body.push_back(static_cast<uint8_t>(e.colors[2] << 4 | e.colors[3]));
      body.push_back(static_cast<uint8_t>(e.contrasts[0] << 4 | e.contrasts[1]));
      body.push_back(static_cast<uint8_t>(e.contrasts[2] << 4 | e.contrasts[3]));
    }
  }
  Append(body, {0x0F, 0xFF, 0xFF, 0xFF});
  Bytes out{0x07};
  Put16(out, static_cast<int>(body.size()) + 2);
  Append(out, body);
  return out;
}

// What an outside decoder (libavcodec's) makes of a unit.
struct Judged {
  bool ok = false;
  uint32_t start = 0;
  uint32_t end = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> codes;  // w x h
  uint32_t argb[4] = {};
  bool forced = false;
};

// A copy the unit can own (it frees with delete[]).
inline uint8_t* Owned(const Bytes& bytes) {
  auto* p = new uint8_t[bytes.empty() ? 1 : bytes.size()];
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// A picture of 720 (or 360) pixels a line, 3 bytes a pixel.
struct Picture {
  Picture(int width, int lines, uint8_t r, uint8_t g, uint8_t b)
      : width(width), lines(lines), bytes(static_cast<size_t>(width) * lines * 3) {
    for (size_t i = 0; i < bytes.size(); i += 3) {
      bytes[i] = r;
      bytes[i + 1] = g;
      bytes[i + 2] = b;
    }
  }
  const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 3]; }
  bool Is(int x, int y, int r, int g, int b) const {
    const uint8_t* p = At(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
  int width;
  int lines;
  std::vector<uint8_t> bytes;
};

// A fresh folder removed with everything in it at the end.
using filetest::TempFolder;

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::string& path) {
  const std::string bytes = filetest::ReadAll(path);
  return Bytes(bytes.begin(), bytes.end());
}

}  // namespace glossentest
