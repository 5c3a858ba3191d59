// A one-title DVD-Video for the outside readers (lsdvd, libdvdread) to
// judge what the premastering writes: around a VOB of ffmpeg's DVD packs,
// the smallest video manager (VMGI_MAT, one title search pointer, the
// title set attribute table) and title set information (VTSI_MAT, one
// part of title, one program chain of one cell, the cell address table
// and the VOBU address map from the VOB's navigation packs), each file
// with its backup; genisoimage lays the folder out as a UDF/ISO 9660
// DVD-Video image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TestDiscFiles.h"

namespace dvdvideo {

constexpr size_t kSector = 2048;

inline void Put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}

inline void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v);
}

// Writes VIDEO_TS.IFO/.BUP, VTS_01_0.IFO/.BUP and VTS_01_1.VOB into
// folder (the VIDEO_TS folder): false when ffmpeg made no VOB.
inline bool WriteOneTitle(const std::string& folder) {
  const std::string vobPath = folder + "/VTS_01_1.VOB";
  if (!testdisc::MakeVob(vobPath)) return false;
  const std::string vob = filetest::ReadAll(vobPath);
  const uint32_t sectors = static_cast<uint32_t>(vob.size() / kSector);
  std::vector<uint32_t> navigation;
  for (uint32_t s = 0; s < sectors; ++s) {
    const char* p = vob.data() + size_t{s} * kSector;
    if (std::string(p, 4) == std::string("\0\0\1\xBA", 4) &&
        std::string(p + 14, 4) == std::string("\0\0\1\xBB", 4))
      navigation.push_back(s);
  }
  if (navigation.empty()) return false;
  const std::string blank(kSector, '\0');
  const std::string twoSeconds("\0\0\2\xC0", 4);  // 00:00:02, 30 frames a second

  // The video manager: management table, title search pointers, title
  // set attributes; the title set starts after its six sectors.
  std::string mat = blank, titles = blank, attributes = blank;
  mat.replace(0, 12, "DVDVIDEO-VMG");
  Put32(mat, 0x0C, 5);
  Put32(mat, 0x1C, 2);
  Put16(mat, 0x20, 0x11);
  Put16(mat, 0x26, 1);
  Put16(mat, 0x28, 1);
  mat[0x2A] = 1;
  Put16(mat, 0x3E, 1);
  Put32(mat, 0x80, 0x1FF);
  Put32(mat, 0xC4, 1);
  Put32(mat, 0xD0, 2);
  Put16(titles, 0, 1);
  Put32(titles, 4, 8 + 12 - 1);
  titles[8] = 0x3C;
  titles[9] = 1;
  Put16(titles, 10, 1);
  titles[14] = 1;
  titles[15] = 1;
  Put32(titles, 16, 6);
  Put16(attributes, 0, 1);
  Put32(attributes, 4, 12 + 0x308 - 1);
  Put32(attributes, 8, 12);
  Put32(attributes, 12, 0x307);
  const std::string manager = mat + titles + attributes;

  // The title set: management table, parts of title, program chains,
  // cell addresses, VOBU addresses.
  std::string vtsi = blank, parts = blank, chains = blank, cells = blank, units = blank;
  vtsi.replace(0, 12, "DVDVIDEO-VTS");
  Put32(vtsi, 0x0C, 5 * 2 + sectors - 1);
  Put32(vtsi, 0x1C, 4);
  Put16(vtsi, 0x20, 0x11);
  Put32(vtsi, 0x80, 0x3FF);
  Put32(vtsi, 0xC4, 5);
  Put32(vtsi, 0xC8, 1);
  Put32(vtsi, 0xCC, 2);
  Put32(vtsi, 0xE0, 3);
  Put32(vtsi, 0xE4, 4);
  vtsi[0x200] = 0x40;  // MPEG-2, NTSC, 4:3
  vtsi[0x201] = 0x18;  // 352 x 240
  Put16(vtsi, 0x202, 1);
  vtsi[0x204] = 0x40;  // MPEG-1 audio
  vtsi[0x205] = 0x01;  // two channels
  Put16(parts, 0, 1);
  Put32(parts, 4, 15);
  Put32(parts, 8, 12);
  Put16(parts, 12, 1);
  Put16(parts, 14, 1);
  std::string chain(0xEE + 24 + 4, '\0');
  chain[2] = 1;  // programs
  chain[3] = 1;  // cells
  chain.replace(4, 4, twoSeconds);
  Put16(chain, 0x0C, 0x8000);  // audio stream 0 present
  Put16(chain, 0xE6, 0xEC);
  Put16(chain, 0xE8, 0xEE);
  Put16(chain, 0xEA, 0xEE + 24);
  chain[0xEC] = 1;
  chain.replace(0xEE + 4, 4, twoSeconds);
  Put32(chain, 0xEE + 12, navigation.size() > 1 ? navigation[1] - 1 : sectors - 1);
  Put32(chain, 0xEE + 16, navigation.back());
  Put32(chain, 0xEE + 20, sectors - 1);
  Put16(chain, 0xEE + 24, 1);
  chain[0xEE + 27] = 1;
  Put16(chains, 0, 1);
  Put32(chains, 4, static_cast<uint32_t>(16 + chain.size() - 1));
  chains[8] = static_cast<char>(0x81);  // entry chain of title 1
  Put32(chains, 12, 16);
  chains.replace(16, chain.size(), chain);
  Put16(cells, 0, 1);
  Put32(cells, 4, 8 + 12 - 1);
  Put16(cells, 8, 1);
  cells[10] = 1;
  Put32(cells, 16, sectors - 1);
  Put32(units, 0, static_cast<uint32_t>(4 + 4 * navigation.size() - 1));
  for (size_t k = 0; k < navigation.size(); ++k) Put32(units, 4 + 4 * k, navigation[k]);
  const std::string titleSet = vtsi + parts + chains + cells + units;

  for (const char* name : {"/VIDEO_TS.IFO", "/VIDEO_TS.BUP"}) filetest::WriteAll(folder + name, manager);
  for (const char* name : {"/VTS_01_0.IFO", "/VTS_01_0.BUP"}) filetest::WriteAll(folder + name, titleSet);
  return true;
}

}  // namespace dvdvideo
