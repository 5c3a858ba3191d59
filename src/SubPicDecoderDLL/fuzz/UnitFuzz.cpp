// Fuzz target and seeds over reading, editing, writing and drawing
// sub-picture units (see UnitFuzz.h).
#include "UnitFuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "AppSPUDecoder.h"
#include "GlossenTestSupport.h"

using namespace glossentest;

namespace {

// One folder per process for the unit files, removed at exit.
const std::string& Folder() {
  // Created on the first call and kept for the whole run, so later inputs overwrite the same two
  // unit files instead of making a folder each.
  static TempFolder folder;
  static const std::string path = folder.File("");
  return path;
}

void Draw(CAppSPUDecoder& player, uint8_t options) {
  const bool ntsc = options & 0x01;
  player.SetHalfSize((options & 0x02) != 0);
  const int bpp = options & 0x04 ? 4 : 3;
  // Red sits in the last byte of the pixel. At 3 bytes the fourth offset lies outside it, which
  // SetPixelFormat accepts because it checks only red, green and blue.
  const int offsets[4] = {bpp - 1, 1, 0, 3};
  player.SetPixelFormat(bpp, offsets);
  if (options & 0x10) {
    CSP_AreaColor button;
    // Derived from the options so that the highlight moves with the input; the first value reaches
    // 765, more than the 720 columns.
    button.SetArea(options * 3, options * 2, 5 + options, 3 + options / 2);
    button.SetContrast(15, 8, 0, 4);
    player.SetButtonColor(button);
  }
  // Exactly as large as the picture's lines.
  std::vector<uint8_t> picture(static_cast<size_t>(player.GetDecoderPtr()->GetHalfSize() ? 360 : 720) *
                               player.GetTargetLines(ntsc) * bpp);
  // One player takes all the frames without a rewind here, so state left by one call carries into
  // the next.
  for (int frame : {0, 1, 30, 100000}) player.DecodeAndOverlay(frame, picture.data(), ntsc);
}

}  // namespace

// Option bits: 0x01 NTSC, 0x02 half size, 0x04 four bytes a pixel, 0x08 load through a file, 0x10
// button, 0x20 edit and write, 0x40 remove the stop instead of moving it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0x20000) return 0;
  const uint8_t options = data[0];
  const Bytes unit(data + 1, data + size);
  CAppSPUDecoder player;
  player.SetPGCColorPalette(TestPalette());
  if (options & 0x08) {
    WriteFile(Folder() + "in.sup", unit);
    player.PrepareSPU(MString::FromUtf8(Folder() + "in.sup"), 1);
  } else {
    // The result is ignored on purpose: a refused unit must still survive the drawing and editing
    // below.
    player.SetSubPictureUnit(Owned(unit), static_cast<int>(unit.size()));
    player.InitDecode();
  }
  Draw(player, options);

  if (options & 0x20) {
    if (options & 0x40) {
      player.RemoveDisplayStopDcsq();
    } else {
      // Gives a start time of four times the options byte, 172 for 0x2B, far below the refused
      // 0xFFFF.
      player.ModifyTimeOfDisplayStopDcsq(static_cast<unsigned long>(options) << 12);
    }
    const MString out = MString::FromUtf8(Folder() + "out.sup");
    // WriteTo allows larger units than ReadFrom accepts, so only those within the reading limit
    // have to read back.
    if (player.WriteTo(out) == 0 && player.GetSPUSize() <= CSubPictureUnit::kMaxUnitFileSize) {
      // What was written is a sound unit.
      CAppSPUDecoder again;
      if (again.PrepareSPU(out, 1) != 0) {
        // Kept where the run started, as a foreign signal handler may stop
        // libFuzzer from saving it.
        WriteFile("glossen-fuzz-roundtrip-failure", Bytes(data, data + size));
        std::abort();
      }
      // Flips line standard, size and pixel width together: 0x2B becomes 0x2C, full size with four
      // bytes.
      Draw(again, options ^ 0x07);
    }
  }
  return 0;
}

void GlossenFuzzMakeSeeds(const std::string& folder) {
  Bitmap glyphs{24, 7, {}};
  for (int i = 0; i < 24 * 7; ++i) glyphs.codes.push_back((i / 5 + i / 24) % 4);
  size_t bottom = 0;
  const Bytes pixels = EncodeFields(glyphs, bottom, true);
  // The encoder's offset counts from the pixel data, the command's address from the unit's start,
  // hence the 4 header bytes.
  const int bottomAddress = 4 + static_cast<int>(bottom);
  const Bytes plain =
      BuildUnit(pixels, {{0, Concat({SetDspxa(4, bottomAddress), SetColor(1, 2, 3, 4), SetContr(15, 8, 4, 0),
                                     SetDArea(100, 123, 500, 506), StaDsp(), EndCmd()})},
                         {60, Concat({StpDsp(), EndCmd()})}});
  const Bytes colcon = BuildUnit(
      pixels,
      {{0,
        Concat({SetDspxa(4, bottomAddress), SetContr(15, 15, 15, 15), SetDArea(696, 719, 569, 575),
                ChgColcon(
                    {{570, 574, {{700, {5, 6, 7, 8}, {15, 0, 15, 8}}, {710, {9, 9, 9, 9}, {1, 2, 3, 4}}}}}),
                FstaDsp(), EndCmd()})},
       {3, Concat({SetColor(4, 3, 2, 1), EndCmd()})},
       {9, Concat({StpDsp(), EndCmd()})}});
  // Between them the options cover loading from memory and from a file, both edits, and a button
  // at half size.
  struct Seed {
    const char* name;
    uint8_t options;
    const Bytes* unit;
  } seeds[] = {{"plain-memory", 0x00, &plain},
               {"plain-file-edit", 0x2B, &plain},
               {"colcon-half", 0x16, &colcon},
               {"colcon-file-remove", 0x69, &colcon}};
  for (const Seed& seed : seeds) {
    Bytes bytes{seed.options};
    Append(bytes, *seed.unit);
    WriteFile(folder + "/" + seed.name, bytes);
  }
}
