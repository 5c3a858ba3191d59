// Scripts written from sub-pictures, run through the encoder and judged by
// two decoders. Pictures of 720 x 60 (NTSC) and 720 x 576 (PAL) drawn by
// ffmpeg in the four rule colours get a display start, a fade and a
// display stop; Overlex encodes the script; our decoder (Glossen) must find
// each block of the script as a sequence at its delay with the colours,
// contrasts and display area the script set, and draw the picture's pixels
// in them. The unit, wrapped here as a VobSub pair (an index with the
// palette and a program stream), is then drawn by ffmpeg's DVD sub-picture
// decoder over black video: it must show from the display start to the
// display stop and give the same pixels as ours before the fade (it keeps
// the display start's contrasts for the whole display).
#include "SubPicScriptFixture.h"

#include "SubPicEncode.h"

#include "FileTestSupport.h"
#include "GlossenTestSupport.h"
#include "OutsideJudge.h"
#include "SPUDecode.h"
#include "SpuEncoder.h"
#include "SubPictureUnit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kScriptFfmpeg[] = "/usr/bin/ffmpeg";

using Bytes = std::vector<uint8_t>;

// One block of a script: its time and what it set (empty when it did not).
struct ScriptBlock {
  std::string time;
  bool start = false, stop = false, colcon = false;
  std::vector<int> color, contrast, area;
};

std::vector<int> Numbers(const std::string& line) {
  std::vector<int> numbers;
  std::stringstream values(line.substr(line.find('=') + 1));
  for (std::string item; std::getline(values, item, ',');) numbers.push_back(std::stoi(item));
  return numbers;
}

std::vector<ScriptBlock> BlocksOf(const std::vector<std::string>& lines) {
  std::vector<ScriptBlock> blocks;
  for (const std::string& fed : lines) {
    const std::string line = fed.substr(0, fed.size() - 1);
    if (line.rfind("cmd_exe_time = ", 0) == 0) {
      blocks.emplace_back();
      blocks.back().time = line.substr(15);
    }
    if (blocks.empty()) continue;
    ScriptBlock& b = blocks.back();
    if (line == "sta_dsp" || line == "fsta_dsp") b.start = true;
    if (line == "stp_dsp") b.stop = true;
    if (line == "chg_colcon") b.colcon = true;
    if (line.rfind("set_color", 0) == 0) b.color = Numbers(line);
    if (line.rfind("set_contr", 0) == 0) b.contrast = Numbers(line);
    if (line.rfind("set_darea", 0) == 0) b.area = Numbers(line);
  }
  return blocks;
}

// The unit's sequences as a VobSub pair: the index names the palette and
// the unit's place, the program stream carries it in 2048-byte packs
// (private stream 1, sub-stream 0x20, the time stamp in the first).
void WriteVobSub(const std::string& stem, const Bytes& unit, int width, int height) {
  const uint8_t pack[14] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04,
                            0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
  Bytes stream;
  size_t at = 0;
  while (at < unit.size()) {
    const bool first = at == 0;
    const size_t header = 14 + 6 + 3 + (first ? 5 : 0) + 1;
    size_t chunk = std::min(unit.size() - at, size_t(2048) - header);
    // What is left of the pack takes a padding packet of at least 6 bytes.
    const size_t room = 2048 - header - chunk;
    if (room > 0 && room < 6) chunk -= 6 - room;
    stream.insert(stream.end(), pack, pack + 14);
    const size_t length = 3 + (first ? 5 : 0) + 1 + chunk;
    stream.insert(stream.end(), {0x00, 0x00, 0x01, 0xBD, uint8_t(length >> 8), uint8_t(length), 0x81,
                                 uint8_t(first ? 0x80 : 0x00), uint8_t(first ? 5 : 0)});
    if (first) stream.insert(stream.end(), {0x21, 0x00, 0x01, 0x00, 0x01});  // time stamp 0
    stream.push_back(0x20);
    stream.insert(stream.end(), unit.begin() + long(at), unit.begin() + long(at + chunk));
    at += chunk;
    const size_t padding = 2048 - stream.size() % 2048;
    if (padding != 2048) {
      stream.insert(stream.end(),
                    {0x00, 0x00, 0x01, 0xBE, uint8_t((padding - 6) >> 8), uint8_t(padding - 6)});
      stream.insert(stream.end(), padding - 6, 0xFF);
    }
  }
  glossentest::WriteFile(stem + ".sub", stream);
  std::string palette;
  const CColorArray colours = glossentest::TestPalette();
  for (int i = 0; i < 16; ++i) {
    char entry[10];
    std::snprintf(entry, sizeof entry, "%s%02x%02x%02x", i ? ", " : "", colours.GetAtConst(i).GetRed(),
                  colours.GetAtConst(i).GetGreen(), colours.GetAtConst(i).GetBlue());
    palette += entry;
  }
  std::ofstream(stem + ".idx") << "# VobSub index file, v7 (do not modify this line!)\n"
                               << "size: " << width << "x" << height << "\n"
                               << "palette: " << palette << "\n"
                               << "id: en, index: 0\n"
                               << "timestamp: 00:00:00:000, filepos: 000000000\n";
}

// Our decoder finds a sequence for each block of the script, at its
// delay, doing what the block did: start, stop, a colour change table,
// and the colours, contrasts and display area in force after it (left in
// the last three).
void ExpectSequencesOfBlocks(CSubPictureUnit& decoded, const std::vector<ScriptBlock>& blocks, bool pal,
                             std::vector<int>& colour, std::vector<int>& contrast, std::vector<int>& area) {
  CSPUDecode& decoder = *decoded.GetDecoderPtr();
  size_t index = 0;
  for (CSP_Dcsq* sequence = decoded.GetFirstDcsq(); sequence; sequence = sequence->GetNext(), ++index) {
    ASSERT_LT(index, blocks.size());
    const ScriptBlock& b = blocks[index];
    SCOPED_TRACE(b.time);
    uint16_t delay = 0;
    ASSERT_TRUE(CSpuEncoder::DelayOf(MString::FromUtf8(b.time), pal, delay));
    EXPECT_EQ(sequence->GetStartTime(), delay);
    EXPECT_EQ(sequence->HasCommand(0x01) != 0, b.start);
    EXPECT_EQ(sequence->HasCommand(0x02) != 0, b.stop);
    EXPECT_EQ(sequence->HasCommand(0x07) != 0, b.colcon);
    decoder.SetDCCCMD(sequence);
    decoder.DoDecodeDCCCMD();
    if (!b.color.empty()) colour = b.color;
    if (!b.contrast.empty()) contrast = b.contrast;
    if (!b.area.empty()) area = b.area;
    int e2 = 0, e1 = 0, pattern = 0, background = 0;
    decoder.GetColor(&e2, &e1, &pattern, &background);
    EXPECT_EQ(std::vector<int>({background, pattern, e1, e2}), colour);
    decoder.GetContrast(&e2, &e1, &pattern, &background);
    EXPECT_EQ(std::vector<int>({background, pattern, e1, e2}), contrast);
    int left = 0, top = 0, width = 0, height = 0;
    decoder.GetDisplayArea(&left, &top, &width, &height);
    EXPECT_EQ(std::vector<int>({left, top, left + width - 1, top + height - 1}), area);
  }
  EXPECT_EQ(index, blocks.size());
}

// A screen of black pixels, 3 bytes a pixel.
struct Screen {
  int width, height;
  Bytes rgb;
  Screen(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3, 0) {}
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// The frames ffmpeg wrote, read at once (a byte at a time takes seconds
// at the tests' optimisation level).
Bytes SpsFramesFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  Bytes bytes(in ? size_t(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

// True when a pixel of the frame (its bytes from `frame`) is not black.
bool SpsLit(const uint8_t* frame, const Bytes& black) {
  return std::memcmp(frame, black.data(), black.size()) != 0;
}

struct ScriptCase {
  const char* what;
  resolution_t resolution;
  int height;
  std::string draw;  // ffmpeg's drawbox filters after the white page
  int startFrame, fadeStart, fadeFrames, stopFrame;
};

// The contrasts before the fade and after it: the pattern fades out.
constexpr std::initializer_list<int> kBefore = {0, 15, 15, 15}, kAfter = {0, 0, 15, 15};

class SubPicScriptJudged : public SpsFixture {
 protected:
  // The case's picture drawn by ffmpeg, and its pixel codes.
  std::string DrawPicture(const ScriptCase& c, std::vector<int>& codes) {
    const std::string path =
        folder.Path(std::string(c.resolution == kResolutionPAL ? "pal" : "ntsc") + ".bmp");
    int status = -1;
    filetest::RunAndCapture({kScriptFfmpeg, "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=white:s=720x" + std::to_string(c.height) + ",format=rgb24," + c.draw,
                             "-frames:v", "1", "-pix_fmt", "bgr24", path},
                            &status, true);
    EXPECT_EQ(status, 0);
    const Bytes bmp = glossentest::ReadFile(path);
    const size_t offset = bmp.size() > 14 ? bmp[10] | bmp[11] << 8 | bmp[12] << 16 : 0;
    const size_t row = (720 * 3 + 3) & ~size_t(3);
    codes.assign(size_t(720) * size_t(c.height), -1);
    for (int y = 0; y < c.height && offset + row * size_t(c.height) <= bmp.size(); ++y) {
      for (int x = 0; x < 720; ++x) {
        const uint8_t* p = &bmp[offset + row * size_t(c.height - 1 - y) + size_t(x) * 3];
        const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        codes[size_t(y) * 720 + size_t(x)] = rgb == 0xFFFFFF   ? 0
                                             : rgb == 0x000000 ? 1
                                             : rgb == 0xFF0000 ? 2
                                             : rgb == 0x0000FF ? 3
                                                               : -1;
      }
    }
    return path;
  }
};

TEST_F(SubPicScriptJudged, ADisplayStartAFadeAndAStopReadBackByBothDecoders) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kScriptFfmpeg), "ffmpeg");
  const ScriptCase cases[] = {
      {"NTSC 720 x 60", kResolutionNTSC, 60,
       "drawbox=x=40:y=10:w=200:h=40:c=black:t=fill,drawbox=x=300:y=10:w=100:h=40:c=red:t=fill,"
       "drawbox=x=450:y=21:w=100:h=30:c=blue:t=fill",
       8, 30, 20, 60},
      {"PAL 720 x 576", kResolutionPAL, 576,
       "drawbox=x=100:y=100:w=500:h=300:c=black:t=4,drawbox=x=200:y=200:w=120:h=80:c=red:t=fill,"
       "drawbox=x=380:y=150:w=90:h=333:c=blue:t=fill",
       5, 20, 15, 45},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> codes;
    const std::string picture = DrawPicture(c, codes);
    for (int code : codes) ASSERT_GE(code, 0) << "a colour ffmpeg drew is none of the four";
    OSubPic* s = SubPicture(c.resolution == kResolutionPAL ? u"Pal" : u"Ntsc", c.resolution, picture);
    OSubPicDcsDisplayStart* start = s->GetDisplayStart();
    start->SetForcedStart(false);
    SpsSetLevels(start->GetColor(), {1, 6, 9, 12});
    SpsSetLevels(start->GetContrast(), kBefore);
    const frame_type_t type = c.resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    // Shown from a few frames in, so that its delay counts.
    CDuration record = start->GetDurationRecord();
    record.SetStartTime(SpsFrame(c.startFrame, type));
    start->SetDurationRecord(record, false);
    auto* fade = AddTimed<OSubPicDcsFade>(s, kOSubPicDcsFadeClassId, c.fadeStart, c.fadeFrames);
    SpsSetLevels(fade->GetStartContrast(), kBefore);
    SpsSetLevels(fade->GetStopContrast(), kAfter);
    ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(c.stopFrame, type)));

    MStringList script;
    CSubPicEncode encode;
    ASSERT_EQ(encode.WriteScript(s, script), 0);
    const std::vector<ScriptBlock> blocks = BlocksOf(SpsLines(script));
    ASSERT_EQ(subpic_cmp(&script), kSpuOk);
    const Bytes unit = glossentest::ReadFile(s->GetFilePath().ToUtf8());
    ASSERT_FALSE(unit.empty());

    // Our decoder: a sequence for each block, at its delay, setting what
    // the block set.
    const bool pal = c.resolution == kResolutionPAL;
    CSubPictureUnit decoded(glossentest::Owned(unit), int(unit.size()));
    decoded.SetPGCColorPalette(glossentest::TestPalette());
    std::vector<int> colour, contrast, area;
    ExpectSequencesOfBlocks(decoded, blocks, pal, colour, contrast, area);
    ASSERT_EQ(area.size(), 4u);

    // Our pictures before the fade and once it is over (before the stop):
    // the picture's lines from the pixel area's top on the display area,
    // each code in its colour where its contrast is full, black where it
    // is none.
    const int screenHeight = pal ? 576 : 480;
    const double frameMs = pal ? 40.0 : 1001.0 / 30.0;
    const int pictureTop = start->GetPixelArea()->GetTop();
    const _S_SPUPalette* palette = decoded.GetPGCColorPalette();
    auto wrongPixels = [&](const Screen& seen, const std::vector<int>& contrasts) {
      int wrong = 0;
      for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < 720; ++x) {
          const bool inside = x >= area[0] && x <= area[2] && y >= area[1] && y <= area[3];
          const int code = inside ? codes[size_t(pictureTop + y - area[1]) * 720 + size_t(x)] : 0;
          const bool shown = inside && contrasts[size_t(code)] == 15;
          const _S_SPUPalette& entry = palette[colour[size_t(code)]];
          const uint8_t* p = seen.At(x, y);
          wrong += p[0] != (shown ? entry.red : 0) || p[1] != (shown ? entry.green : 0) ||
                   p[2] != (shown ? entry.blue : 0);
        }
      }
      return wrong;
    };
    const int beforeFrame = c.fadeStart - 2;
    Screen before(720, screenHeight), after(720, screenHeight);
    decoded.InitDecode();
    decoded.DecodeAndOverlay(int(beforeFrame * frameMs), before.rgb.data(), screenHeight);
    EXPECT_EQ(wrongPixels(before, kBefore), 0);
    decoded.DecodeAndOverlay(int((c.fadeStart + c.fadeFrames + 2) * frameMs), after.rgb.data(), screenHeight);
    EXPECT_EQ(wrongPixels(after, kAfter), 0);

    // ffmpeg over black video at the standard's rate, frame by frame.
    const std::string stem = folder.Path(pal ? "pal-vobsub" : "ntsc-vobsub");
    WriteVobSub(stem, unit, 720, screenHeight);
    const std::string frames = stem + ".rgb";
    const std::string rate = pal ? "25" : "30000/1001";
    int status = -1;
    const std::string log = filetest::RunAndCapture(
        {kScriptFfmpeg, "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
         "color=c=black:s=720x" + std::to_string(screenHeight) + ":r=" + rate + ":d=10", "-i", stem + ".idx",
         "-filter_complex", "[0]format=rgb24[v];[v][1:s]overlay=format=rgb,format=rgb24", "-frames:v",
         std::to_string(c.stopFrame + 6), "-f", "rawvideo", frames},
        &status, true);
    ASSERT_EQ(status, 0) << log;
    const Bytes video = SpsFramesFile(frames);
    const size_t frameBytes = size_t(720) * size_t(screenHeight) * 3;
    ASSERT_GE(video.size(), frameBytes * size_t(c.stopFrame + 2));
    const Bytes black(frameBytes, 0);
    int firstLit = -1, lastLit = -1;
    for (size_t f = 0; (f + 1) * frameBytes <= video.size(); ++f) {
      if (!SpsLit(video.data() + f * frameBytes, black)) continue;
      if (firstLit < 0) firstLit = int(f);
      lastLit = int(f);
    }
    // Shown from the display start up to the display stop, within the
    // frame the delays' rounding allows.
    EXPECT_NEAR(firstLit, c.startFrame, 1);
    EXPECT_NEAR(lastLit, c.stopFrame - 1, 1);
    // ffmpeg keeps the display start's contrasts: the picture before the
    // fade, pixel for pixel.
    const size_t judged = size_t(beforeFrame);
    const Bytes theirs(video.begin() + long(judged * frameBytes),
                       video.begin() + long((judged + 1) * frameBytes));
    int differ = 0;
    for (size_t i = 0; i < frameBytes; i += 3)
      differ += theirs[i] != before.rgb[i] || theirs[i + 1] != before.rgb[i + 1] ||
                theirs[i + 2] != before.rgb[i + 2];
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(SubPicScriptJudged, ScrollAndWipeBlocksAreSequencesOurDecoderRuns) {
  // Letters as boxes: pixel data enough for the many small sequences.
  const glossentest::Bitmap letters = glossentest::Glyphs(720, 60);
  OSubPic* s = SubPicture(u"Effects", kResolutionNTSC, Picture("effects.bmp", 720, 60, letters.codes));
  s->GetDisplayStart()->SetForcedStart(false);
  auto* scroll = AddTimed<OSubPicDcsScroll>(s, kOSubPicDcsScrollClassId, 10, 15);
  scroll->SetType(kDcsScrollDownIn);
  auto* wipe = AddTimed<OSubPicDcsWipe>(s, kOSubPicDcsWipeClassId, 30, 10);
  wipe->SetType(kDcsWipeRight);
  wipe->GetWipePixelArea()->SetLines(10, 40);
  SpsSetLevels(wipe->GetChangeColor(), {4, 5, 6, 7});
  ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(60, kFrameType30)));

  MStringList script;
  CSubPicEncode encode;
  ASSERT_EQ(encode.WriteScript(s, script), 0);
  const std::vector<ScriptBlock> blocks = BlocksOf(SpsLines(script));
  int scrolls = 0, wipes = 0;
  for (const ScriptBlock& b : blocks) {
    scrolls += !b.start && !b.area.empty();
    wipes += b.colcon;
  }
  EXPECT_GT(scrolls, 5);
  EXPECT_GT(wipes, 5);
  ASSERT_EQ(subpic_cmp(&script), kSpuOk);
  const Bytes unit = glossentest::ReadFile(s->GetFilePath().ToUtf8());
  CSubPictureUnit decoded(glossentest::Owned(unit), int(unit.size()));
  std::vector<int> colour, contrast, area;
  ExpectSequencesOfBlocks(decoded, blocks, false, colour, contrast, area);
}

}  // namespace
