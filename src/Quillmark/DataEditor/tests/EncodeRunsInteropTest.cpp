// The encoding runs judged from outside. A sub-picture encoded at once
// (the linked encoder) and in a task (libOverlex.so bound at run time)
// gives the same unit, which our decoder (Glossen) draws as the picture in
// the display start's colours and libavcodec's DVD sub-picture decoder
// reads as the picture's pixel codes. Stills encoded by the task are read
// by ffprobe (one picture, codec, coded size, display shape, rate) and
// decoded by ffmpeg close to their picture. With the program's track
// encoder installed, the track's list writer encodes a still and a
// sub-picture it needs and marks them encoded; the sub-picture's unit
// shows it as authored (area, forced start, display stop), also after an
// edit, and the design view and the build give one answer for it.
#include "EncodeRunFixture.h"
#include "MuxListFixture.h"

#include "DataDesignerEncoder.h"
#include "SimulationServices.h"
#include "DataTrackEncoder.h"
#include "DesignerEncoder.h"
#include "EncodeStillThread.h"
#include "EncodeSubPicThread.h"
#include "NewDataDesigner.h"
#include "SubPicEncode.h"

#include "DVDLimits.h"
#include "OStillTrack.h"
#include "OTrackPlay.h"

#include "GlossenTestSupport.h"
#include "OutsideJudge.h"
#include "StillJudge.h"
#include "SubPictureUnit.h"
#include "TrackEncoder.h"
#ifdef DATA_EDITOR_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

#ifdef DATA_EDITOR_HAVE_AVCODEC
constexpr bool kRunsJudgeAvcodec = true;
#else
constexpr bool kRunsJudgeAvcodec = false;
#endif

// Our decoder's picture of the unit at the time (ms), on a black screen of
// 720 x lines, 3 bytes a pixel; empty when the unit cannot be read.
std::vector<uint8_t> GlossenScreen(const std::string& unitPath, int lines, int timeMs) {
  CSubPictureUnit unit;
  if (unit.ReadFrom(MString::FromUtf8(unitPath).c_str()) != 0) return {};
  unit.SetPGCColorPalette(glossentest::TestPalette());
  std::vector<uint8_t> screen(size_t(720) * size_t(lines) * 3, 0);
  unit.InitDecode();
  unit.DecodeAndOverlay(timeMs, screen.data(), lines);
  return screen;
}

// Pixels of the screen that differ from the picture's codes drawn from
// the line top at the left edge in the colours (palette entries by code),
// code 0 transparent.
int WrongPixels(const std::vector<uint8_t>& screen, int lines, const std::vector<int>& codes, int width,
                int height, int top, const std::vector<int>& colours) {
  const CColorArray palette = glossentest::TestPalette();
  int wrong = 0;
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < 720; ++x) {
      const bool inside = x < width && y >= top && y < top + height;
      const int code = inside ? codes[size_t(y - top) * size_t(width) + size_t(x)] : 0;
      const uint8_t* p = &screen[(size_t(y) * 720 + size_t(x)) * 3];
      int red = 0, green = 0, blue = 0;
      if (code != 0) {
        const auto& entry = palette.GetAtConst(colours[size_t(code)]);
        red = entry.GetRed();
        green = entry.GetGreen();
        blue = entry.GetBlue();
      }
      wrong += p[0] != red || p[1] != green || p[2] != blue;
    }
  return wrong;
}

// The pixel codes libavcodec finds that differ from the picture's shown
// from the line top; -1 when it could not decode the unit or placed it
// elsewhere. It may crop the rectangle to what is drawn.
int LibavcodecMismatches(const std::string& unitPath, const std::vector<int>& codes, int width, int height,
                         int top) {
#ifdef DATA_EDITOR_HAVE_AVCODEC
  const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unitPath));
  return judged.ok ? glossentest::MismatchedCodes(judged, codes, width, height, 0, top) : -1;
#else
  (void)unitPath, (void)codes, (void)width, (void)height, (void)top;
  return -1;
#endif
}

class SubPicRunsJudged : public EncodeRunFixture {};

TEST_F(SubPicRunsJudged, AtOnceAndInATaskTheUnitIsThePicture) {
  QM_REQUIRE_JUDGE(kRunsJudgeAvcodec, "libavcodec");
  const glossentest::Bitmap letters = glossentest::Glyphs(720, 60);
  OSubPic* s = SubPicture(u"Letters", kResolutionNTSC, Picture("letters.bmp", 720, 60, letters.codes));
  OSubPicDcsDisplayStart* start = s->GetDisplayStart();
  start->SetForcedStart(false);
  SpsSetAreas(*start, {0, 2, 719, 61, 0, 59});
  SpsSetLevels(start->GetColor(), {1, 6, 9, 12});
  SpsSetLevels(start->GetContrast(), {0, 15, 15, 15});
  ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(30, kFrameType30)));

  const std::string now = folder.Path("now.sp"), task = folder.Path("task.sp");
  CSubPicEncode encode;
  ASSERT_EQ(encode.Encode(s, MString::FromUtf8(now).c_str()), 0) << testing::PrintToString(page.Lines());
  ASSERT_TRUE(s->IsEncoded());
  s->SetEncoded(false);
  ASSERT_EQ(encode.EncodeInTask(s, MString::FromUtf8(task).c_str()), 0);
  ServeUntilNoTask(kEncodeSubPicThreadType);
  EXPECT_TRUE(s->IsEncoded());
  EXPECT_TRUE(gSubPicEncoderLibrary.IsLoaded());
  const std::vector<uint8_t> unit = glossentest::ReadFile(now);
  ASSERT_FALSE(unit.empty());
  EXPECT_EQ(glossentest::ReadFile(task), unit);

  const std::vector<uint8_t> screen = GlossenScreen(now, 480, 100);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(WrongPixels(screen, 480, letters.codes, 720, 60, 2, {1, 6, 9, 12}), 0);
  EXPECT_EQ(LibavcodecMismatches(now, letters.codes, 720, 60, 2), 0);
  for (const std::string& line : page.Lines()) EXPECT_EQ(line.rfind("I:", 0), 0u) << line;
}

class StillTaskJudged : public EncodeRunFixture {
 protected:
  OStill* Still(int32_t classId, const char16_t* name, const std::string& file) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(classId)));
    root->AddData(still);
    EXPECT_TRUE(still->SetName(name, false, true));
    EXPECT_TRUE(still->SetFilePath(MString::FromUtf8(file), false));
    return still;
  }
};

// The PSNR (dB, the average of Y, U and V) of each still decoded by ffmpeg
// against its picture scaled to its size by ffmpeg, both in 4:2:0, all in
// one ffmpeg run (a start costs more than the comparison; each filter
// writes its figures to statsPrefix<n>.log); -1 where ffmpeg reported
// none.
struct StillAgainst {
  std::string still, picture;
  int width, height;
};
std::vector<double> StillPsnrsOfOneRun(const std::vector<StillAgainst>& pairs,
                                       const std::string& statsPrefix) {
  std::vector<std::string> argv = {stilljudge::kFfmpeg, "-v", "error"};
  std::string graph;
  for (size_t i = 0; i < pairs.size(); ++i) {
    argv.insert(argv.end(), {"-i", pairs[i].still, "-i", pairs[i].picture});
    const std::string n = std::to_string(i), still = std::to_string(2 * i),
                      picture = std::to_string(2 * i + 1);
    graph += (i ? ";[" : "[") + picture + ":v]scale=" + std::to_string(pairs[i].width) + ":" +
             std::to_string(pairs[i].height) + ":flags=bicubic,format=yuv420p[ref" + n + "];[" + still +
             ":v]format=yuv420p[got" + n + "];[got" + n + "][ref" + n + "]psnr=stats_file=" + statsPrefix +
             n + ".log[out" + n + "]";
  }
  argv.insert(argv.end(), {"-filter_complex", graph});
  for (size_t i = 0; i < pairs.size(); ++i)
    argv.insert(argv.end(), {"-map", "[out" + std::to_string(i) + "]", "-f", "null", "-"});
  int status = -1;
  const std::string log = filetest::RunAndCapture(argv, &status, true);
  EXPECT_EQ(status, 0) << log;
  std::vector<double> psnrs;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::string stats = filetest::ReadAll(statsPrefix + std::to_string(i) + ".log");
    const size_t at = stats.find("psnr_avg:");
    const std::string value =
        at == std::string::npos ? std::string() : stats.substr(at + 9, stats.find(' ', at) - at - 9);
    psnrs.push_back(at == std::string::npos ? -1
                    : value == "inf"        ? 1000
                                            : std::strtod(value.c_str(), nullptr));
  }
  return psnrs;
}

// "16:9" as 16 / 9; 0 for anything else.
double ShapeOf(const std::string& text) {
  const size_t colon = text.find(':');
  const double height = colon == std::string::npos ? 0 : std::stod(text.substr(colon + 1));
  return height > 0 ? std::stod(text.substr(0, colon)) / height : 0;
}

TEST_F(StillTaskJudged, TheTasksStillsAreWhatTheCodesSay) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  const std::string ntsc = folder.Path("ntsc.bmp"), pal = folder.Path("pal.bmp"),
                    yuv = folder.Path("ntsc.yuv");
  ASSERT_TRUE(stilljudge::MakeTestPicture(ntsc, 720, 480));
  ASSERT_TRUE(stilljudge::MakeTestPicture(pal, 720, 576));
  int status = -1;
  // The same test pattern as 4:2:0 samples, from ffmpeg's own source (made
  // once per build folder).
  filetest::RunAndCapture(
      {stilljudge::kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=720x480:rate=1",
       "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", yuv},
      &status);
  ASSERT_EQ(status, 0);
  const struct {
    const char* what;
    int32_t classId;
    std::string file;
    resolution_t resolution;
    int32_t sizeType, aspect, encodeType;
    const char* codec;
    int width, height;
    double shape;
    const char* rate;
  } rows[] = {
      {"NTSC 4:3", kOStillClassId, ntsc, kResolutionNTSC, 0, 0, 0, "mpeg2video", 720, 480, 4.0 / 3,
       "30000/1001"},
      {"NTSC 16:9", kOStillClassId, ntsc, kResolutionNTSC, 0, 1, 0, "mpeg2video", 720, 480, 16.0 / 9,
       "30000/1001"},
      {"PAL 4:3", kOStillClassId, pal, kResolutionPAL, 4, 0, 0, "mpeg2video", 720, 576, 4.0 / 3, "25/1"},
      {"PAL 16:9", kOStillClassId, pal, kResolutionPAL, 4, 1, 0, "mpeg2video", 720, 576, 16.0 / 9, "25/1"},
      {"NTSC quarter MPEG-1", kOStillClassId, ntsc, kResolutionNTSC, 3, 0, 1, "mpeg1video", 352, 240, 4.0 / 3,
       "30000/1001"},
      {"NTSC quarter 16:9", kOStillClassId, ntsc, kResolutionNTSC, 3, 1, 0, "mpeg2video", 352, 240, 16.0 / 9,
       "30000/1001"},
      {"YUV", kOYuvStillClassId, yuv, kResolutionNTSC, 0, 0, 0, "mpeg2video", 720, 480, 4.0 / 3,
       "30000/1001"},
  };
  int n = 0;
  std::vector<StillAgainst> judged;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OStill* still = Still(row.classId, (u"Still" + MString::FromUtf8(std::to_string(n++))).c_str(), row.file);
    still->SetResolution(row.resolution);
    still->SetSize(row.sizeType, false);
    still->SetAspectRatio(row.aspect, false);
    still->SetEncodeType(row.encodeType, false);
    still->SetWidth(720);
    still->SetHeight(int16_t(row.resolution == kResolutionPAL ? 576 : 480));
    ASSERT_TRUE((new CEncodeStillThread(still))->Execute());
    ServeUntilNoTask(kEncodeStillThreadType);
    ASSERT_TRUE(still->IsEncoded());
    const std::string encoded = still->GetEncodedStillPath().ToUtf8();
    auto seen = stilljudge::ProbeStill(encoded);
    EXPECT_EQ(seen["codec_name"], row.codec);
    EXPECT_EQ(seen["nb_read_frames"], "1");
    EXPECT_EQ(seen["width"], std::to_string(row.width));
    EXPECT_EQ(seen["height"], std::to_string(row.height));
    // MPEG-1 states the pixels' shape from a table: near enough.
    EXPECT_NEAR(ShapeOf(seen["display_aspect_ratio"]), row.shape, 0.02 * row.shape);
    EXPECT_EQ(seen["r_frame_rate"], row.rate);
    const std::string& source = row.classId == kOYuvStillClassId ? ntsc : row.file;
    judged.push_back({encoded, source, row.width, row.height});
  }
  const std::vector<double> psnrs = StillPsnrsOfOneRun(judged, folder.Path("psnr"));
  for (size_t i = 0; i < psnrs.size(); ++i) EXPECT_GE(psnrs[i], 30.0) << rows[i].what;
  EXPECT_TRUE(page.Lines().empty());
}

TEST_F(StillTaskJudged, APlaceHolderWithoutItsFileIsTheStockPicture) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  for (const resolution_t resolution : {kResolutionNTSC, kResolutionPAL}) {
    SCOPED_TRACE(resolution);
    const bool isPal = resolution == kResolutionPAL;
    OStill* still = Still(kOStillClassId, isPal ? u"HolderPal" : u"HolderNtsc", folder.Path("absent.bmp"));
    still->SetPlaceHolder(true, false);
    still->SetResolution(resolution);
    still->SetSize(isPal ? 4 : 0, false);
    auto* task = new CEncodeStillThread(still);
    task->SetWorkerThread(false);
    ASSERT_TRUE(task->Execute());
    ASSERT_TRUE(still->IsEncoded());
    const std::string encoded = still->GetEncodedStillPath().ToUtf8();
    const std::string stock =
        GetPlaceHolderPath(isPal ? kPlaceHolderStillPAL : kPlaceHolderStillNTSC).ToUtf8();
    EXPECT_EQ(stilljudge::ProbeStill(encoded)["height"], isPal ? "576" : "480");
    EXPECT_GE(stilljudge::StillPsnr(encoded, stock, 720, isPal ? 576 : 480), 30.0);
  }
}

// ---- the track module's encoder ---------------------------------------------------------

class TrackEncoderJudged : public MuxListFixture {
 protected:
  void SetUp() override {
    MuxListFixture::SetUp();
    InstallDataTrackEncoder();
  }
  void TearDown() override {
    SetTrackEncoder(nullptr);
    MuxListFixture::TearDown();
  }
  static std::string NamedFile(const std::string& line) {
    const size_t open = line.find('"');
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
  }
  // A video track whose sub-picture stream plays a 37 x 23 caption from
  // frame 30, placed at (160, 400), not forced, stopped after 45 frames;
  // the track's lists written, the unit the mux list names (empty when
  // the job failed).
  std::string MakeCaptionTrack() {
    captionTrack = NewTrack(u"T1");
    MainVideo(captionTrack, NewClip(u"/media/clip.m2v", 300), 0, 300);
    dmAddScene(captionTrack, At(0), u"Opening");
    const MString picture = Picture("caption.bmp", 37, 23, &captionCodes);
    caption = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(caption);
    EXPECT_TRUE(caption->SetFilePath(picture));
    caption->SetName(u"Caption", false, false);
    OSubPicDcsDisplayStart* start = caption->GetDisplayStart();
    SpsSetAreas(*start, {160, 400, 196, 422, 0, 22});
    start->SetForcedStart(false);
    SpsSetLevels(start->GetColor(), {1, 6, 9, 12});
    SpsSetLevels(start->GetContrast(), {0, 15, 15, 15});
    EXPECT_TRUE(caption->SetDisplayStopTime(SpsFrame(45, kFrameType30)));
    Play(Keep(dmAddSubPicStream(captionTrack, 1)), kOSubPicPlayClassId, At(30), caption, At(0), At(45));
    if (!Make(captionTrack)) return std::string();
    EXPECT_TRUE(caption->IsEncoded());
    const std::vector<std::string> lines = List("mux", 1);
    if (lines.size() < 2) return std::string();
    const std::string unit = NamedFile(lines[1]);
    EXPECT_EQ(unit, caption->GetFilePath().ToUtf8());
    return unit;
  }

  OVideoTrack* captionTrack = nullptr;
  OSubPic* caption = nullptr;
  std::vector<int> captionCodes;
};

TEST_F(TrackEncoderJudged, TheListWriterEncodesAStill) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  // A still of its own codes (PAL, 16:9) on a still track.
  const std::string picture = folder.File("pattern.bmp");
  ASSERT_TRUE(stilljudge::MakeTestPicture(picture, 720, 576));
  auto* group = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), group);
  auto* stills = Keep(dmAddTrack<OStillTrack>(group, kOStillShowTrackClassId, u"Stills"));
  auto* still = NewAsset<OStill>(kOStillClassId, std::u16string(MString::FromUtf8(picture).view()), u"Wide",
                                 150, kResolutionPAL);
  still->SetWidth(720);
  still->SetHeight(576);
  still->SetSize(4, false);
  still->SetAspectRatio(1, false);
  Play(stills->GetStillStream(), kOStillShowPlayClassId, AtPal(0), still, AtPal(0), AtPal(150));
  ASSERT_TRUE(Make(stills));
  EXPECT_TRUE(still->IsEncoded());
  const std::vector<std::string> stillLines = List("mux", 1);
  ASSERT_EQ(stillLines.size(), 1u);
  const std::string encodedStill = NamedFile(stillLines[0]);
  EXPECT_EQ(encodedStill, still->GetFilePath().ToUtf8());
  auto seen = stilljudge::ProbeStill(encodedStill);
  EXPECT_EQ(seen["height"], "576");
  EXPECT_EQ(seen["display_aspect_ratio"], "16:9");
  EXPECT_EQ(seen["r_frame_rate"], "25/1");
  EXPECT_GE(stilljudge::StillPsnr(encodedStill, picture, 720, 576), 30.0);
}

// The unit the list writer encodes is the sub-picture's own control
// script: its area, its forced start and its display stop, as libavcodec
// reads them; editing them clears the mark, and the next job encodes the
// edit.
TEST_F(TrackEncoderJudged, TheUnitShowsTheSubPictureAsAuthored) {
  QM_REQUIRE_JUDGE(kRunsJudgeAvcodec, "libavcodec");
  struct Shown {
    std::vector<int> area;  // x, y, width, height
    bool forced;
    int stopFrames;  // 0: no display stop
  };
  const std::string unit = MakeCaptionTrack();
  ASSERT_FALSE(unit.empty());
  const auto judge = [&](const Shown& expected) {
#ifdef DATA_EDITOR_HAVE_AVCODEC
    const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unit));
    ASSERT_TRUE(judged.ok);
    EXPECT_EQ(std::vector<int>({judged.x, judged.y, judged.w, judged.h}), expected.area);
    EXPECT_EQ(judged.forced, expected.forced);
    EXPECT_EQ(judged.start, 0u);
    // The display stop to the frame (a frame is 33.4 ms).
    if (expected.stopFrames) {
      EXPECT_NEAR(double(judged.end), expected.stopFrames * 1001.0 / 30.0, 33.4);
    }
    EXPECT_EQ(glossentest::MismatchedCodes(judged, captionCodes, 37, 23, expected.area[0], expected.area[1]),
              0);
#else
    (void)expected;
#endif
  };
  judge({{160, 400, 37, 23}, false, 45});

  // The display commands edited: moved, forced, shown until replaced.
  OSubPicDcsDisplayStart* start = caption->GetDisplayStart();
  SpsSetAreas(*start, {200, 300, 236, 322, 0, 22});
  start->SetForcedStart(true);
  ASSERT_TRUE(caption->SetDisplayStopTime(SpsFrame(0, kFrameType30)));
  EXPECT_FALSE(caption->IsEncoded());
  dmMessageCapture messages;
  ASSERT_TRUE(Make(captionTrack));
  EXPECT_TRUE(caption->IsEncoded());
  for (const auto& m : messages.messages) EXPECT_EQ(m.kind, kMessageKindInform) << m.text;
  judge({{200, 300, 37, 23}, true, 0});
}

// The design view (the simulation window's asset designer with the data
// module's encoder) and the build (the list writer with the program's
// encoder) give one answer for a menu sub-picture: the same unit when it
// starts on a line a sub-picture may show, the same refusal naming it
// when it starts above.
TEST_F(TrackEncoderJudged, TheDesignViewAndTheBuildGiveOneAnswer) {
  struct Row {
    const char* what;
    SpsAreas areas;
    std::vector<std::string> errors;
  };
  const Row rows[] = {
      {"a menu from line 2", {100, 2, 136, 24, 0, 22}, {}},
      {"a menu from line 1",
       {100, 1, 136, 23, 0, 22},
       {"Subpicture encoder failed(DISPLAY_START). The display area is wrong. Y1 should be bigger than 2, or "
        "equals 2.",
        "Failed to encode subpicture Caption."}},
  };
  ASSERT_FALSE(MakeCaptionTrack().empty());
  caption->SetForcedStart(true);
  StServices restored;
  SimulationServices().designerEncoder = &GetDataDesignerEncoder();
  struct Answer {
    std::vector<std::string> errors;
    bool marked = false;
    std::vector<uint8_t> unit;
  };
  const std::string unit = caption->GetFilePath().ToUtf8();
  const auto answer = [&](const std::function<void()>& run) {
    std::filesystem::remove(unit);
    caption->SetEncoded(false);
    dmMessageCapture messages;
    run();
    Answer given;
    for (const auto& m : messages.messages)
      if (m.kind == kMessageKindError) given.errors.push_back(m.text);
    given.marked = caption->IsEncoded();
    if (filetest::Exists(unit)) given.unit = glossentest::ReadFile(unit);
    return given;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SpsSetAreas(*caption->GetDisplayStart(), row.areas);
    const bool accepted = row.errors.empty();
    const Answer design = answer([this] {
      CNewDataDesigner designer;
      designer.SetSubPicAsset(caption);
      designer.SetSubPicAsset(nullptr);
    });
    const Answer build = answer([&] { EXPECT_EQ(Make(captionTrack), accepted); });
    EXPECT_EQ(design.errors, row.errors);
    EXPECT_EQ(build.errors, row.errors);
    EXPECT_EQ(design.marked, accepted);
    EXPECT_EQ(build.marked, accepted);
    EXPECT_EQ(design.unit.empty(), !accepted);
    EXPECT_TRUE(design.unit == build.unit);
  }
}

}  // namespace
