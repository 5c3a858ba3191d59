// The control script of a sub-picture, line by line: the whole script in
// its order (header, display start, effects, display stop), the colour
// conversion lines, the display start's area checks and field parity, the
// overlap rule of the effects and the display stop, and the refusals of
// the header (missing picture, output path too long).
#include "SubPicScriptFixture.h"

#include "SubPicEncode.h"

#include "OConversion.h"

#include "ConversionRules.h"
#include "MessageAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SubPicScriptLines : public SpsFixture {
 protected:
  // The script of the sub-picture; its result in result.
  Lines Script(OSubPic* s, int* result = nullptr, const MString& output = MString()) {
    MStringList script;
    CSubPicEncode encode;
    encode.SetOutputPath(output);
    const int written = encode.WriteScript(s, script);
    if (result) *result = written;
    return SpsLines(script);
  }
  // The header a 720 x 60 NTSC sub-picture named Line writes before its
  // display start, with the rule every new asset has.
  Lines NtscHeader(const std::string& picture, const std::string& unit) {
    return SpsWithFeeds({"TV_standard = NTSC", "BG ( 255 255 255   = = = )", "PA ( 0 0 0   = = = )",
                         "E1 ( 255 0 0   = = = )", "E2 ( 0 0 255   = = = )",
                         "input_file = \"" + picture + "\"", "output_file = \"" + unit + "\""});
  }
  dmMessageCapture messages;
};

Lines Join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The texts of the errors sent, each checked to come with no sender on the
// default page.
std::vector<std::string> Errors(const dmMessageCapture& capture) {
  std::vector<std::string> texts;
  for (const auto& m : capture.messages) {
    EXPECT_EQ(m.kind, kMessageKindError) << m.text;
    EXPECT_EQ(m.sender, nullptr) << m.text;
    EXPECT_EQ(m.page, CMessageAction::GetWindowType(kMessageTargetDefault)) << m.text;
    texts.push_back(m.text);
  }
  return texts;
}

TEST_F(SubPicScriptLines, AWholeScriptNamesEverythingInOrder) {
  const std::string picture = Picture("line.bmp", 720, 60);
  OSubPic* s = SubPicture(u"Line", kResolutionNTSC, picture);
  s->GetDisplayStart()->GetColor()->SetLevel(1, 9);
  auto* fade = AddTimed<OSubPicDcsFade>(s, kOSubPicDcsFadeClassId, 10, 3);
  SpsSetLevels(fade->GetStopContrast(), {0, 15, 15, 15});
  SpsSetLevels(fade->GetStartContrast(), {0, 13, 15, 15});
  ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(60, kFrameType30)));
  // An earlier unit at the output path goes before anything is written.
  const std::string unit = s->GetFilePath().ToUtf8();
  std::ofstream(unit) << "an old unit";

  int result = -1;
  const Lines lines = Script(s, &result);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(std::filesystem::exists(unit));
  EXPECT_EQ(lines, Join(NtscHeader(picture, unit),
                        SpsWithFeeds({"cmd_exe_time = 00:00:00:00", "fsta_dsp", "set_color = 3,9,1,0",
                                      "set_contr = 0,15,15,15", "set_darea = 0,420,719,479", "set_dspxa = 0",
                                      "cmd_end",
                                      // The fade: pattern 13 to 15 over three frames.
                                      "cmd_exe_time = 00:00:00:10", "set_contr = 0,13,15,15", "cmd_end",
                                      "cmd_exe_time = 00:00:00:11", "set_contr = 0,14,15,15", "cmd_end",
                                      "cmd_exe_time = 00:00:00:12", "set_contr = 0,15,15,15", "cmd_end",
                                      "cmd_exe_time = 00:00:02:00", "stp_dsp", "cmd_end"})));
  EXPECT_TRUE(messages.messages.empty());

  // The output path given instead of the encoded file.
  const std::string other = folder.Path("other.sp");
  const Lines overridden = Script(s, &result, MString::FromUtf8(other));
  ASSERT_GT(overridden.size(), 6u);
  EXPECT_EQ(overridden[6], "output_file = \"" + other + "\"\n");
}

TEST_F(SubPicScriptLines, AnEmptyStreamGetsADefaultDisplayStartOnPal) {
  const std::string picture = Picture("screen.bmp", 720, 576);
  OSubPic* s = SubPicture(u"Screen", kResolutionPAL, picture);
  s->RemoveCommand(s->GetDisplayStart());
  ASSERT_EQ(s->GetDataStream()->GetPlayCount(), 0);
  int result = -1;
  const Lines lines = Script(s, &result);
  ASSERT_EQ(s->GetDataStream()->GetPlayCount(), 1);
  ASSERT_NE(s->GetDisplayStart(), nullptr);
  // The new command's defaults (an empty display area at the screen's
  // corner) meet the same checks as any display start: the header is
  // written, then its top line is refused.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "TV_standard = PAL\n");
  EXPECT_EQ(Errors(messages),
            std::vector<std::string>{"Subpicture encoder failed(DISPLAY_START). The display "
                                     "area is wrong. Y1 should be bigger than 2, or equals 2."});
  // Set up for its picture, the same command passes and the script ends
  // with it: no effect and no display stop.
  s->GetDisplayStart()->SetupForImage(720, 576, kResolutionPAL);
  const Lines set = Script(s, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(set.size(), 14u);
  EXPECT_EQ(Lines(set.begin() + 7, set.end()),
            SpsWithFeeds({"cmd_exe_time = 00:00:00;00", "fsta_dsp", "set_color = 3,2,1,0",
                          "set_contr = 0,15,15,15", "set_darea = 0,2,719,574", "set_dspxa = 2", "cmd_end"}));
}

TEST_F(SubPicScriptLines, ConversionLinesCarryTheRuleNotTheTablesDefaults) {
  CConversionRules table;
  // Whatever the table held before (defaults, a rule file) is replaced.
  ASSERT_TRUE(table.ParseRule(u"BG ( 1 2 3 < < < )", false));
  TZuzSwizzler<OConversion> conversion(OConversion::New());
  ASSERT_TRUE(conversion);
  const struct {
    int kind;
    int red, green, blue;
    int32_t codes[3];
    const char* line;
  } rows[] = {
      {0,
       16,
       128,
       235,
       {kOConversionNone, kOConversionEqual, kOConversionGreater},
       "BG ( 16 128 235   X = > )"},
      {1, 255, 0, 7, {kOConversionAnd, kOConversionLess, 0x10400}, "PA ( 255 0 7   & < & )"},
      {3, 0, 0, 128, {kOConversionEqual, kOConversionEqual, 0x4000}, "E2 ( 0 0 128   = = & )"},
  };
  for (const auto& row : rows) {
    conversion->GetRGBColor()->SetRed(int16_t(row.red));
    conversion->GetRGBColor()->SetGreen(int16_t(row.green));
    conversion->GetRGBColor()->SetBlue(int16_t(row.blue));
    conversion->SetRed(row.codes[0]);
    conversion->SetGreen(row.codes[1]);
    conversion->SetBlue(row.codes[2]);
    MStringList script;
    EXPECT_TRUE(CSubPicEncode::WriteConversion(row.kind, conversion.Get(), table, script));
    EXPECT_EQ(SpsLines(script), Lines{std::string(row.line) + "\n"});
  }
}

TEST_F(SubPicScriptLines, TheDisplayStartsAreasAreCheckedInOrderThenMadeToMatchTheFieldParity) {
  const struct {
    const char* what;
    frame_type_t type;
    SpsAreas areas;
    const char* fault;  // the error's end, or null
    const char* darea;  // the area written when it passes
  } rows[] = {
      {"X1 below 0",
       kFrameType30,
       {-1, 2, 100, 50, 0, 48},
       "display area is wrong. X1 should be bigger than 0 , or equals 0.",
       nullptr},
      {"X2 719", kFrameType30, {0, 2, 719, 50, 0, 48}, nullptr, "set_darea = 0,2,719,50"},
      {"X2 720",
       kFrameType30,
       {0, 2, 720, 50, 0, 48},
       "display area is wrong. X2 should be smaller than 720.",
       nullptr},
      {"Y1 2", kFrameType30, {0, 2, 100, 50, 0, 48}, nullptr, "set_darea = 0,2,100,50"},
      {"Y1 1",
       kFrameType30,
       {0, 1, 100, 50, 0, 48},
       "display area is wrong. Y1 should be bigger than 2, or equals 2.",
       nullptr},
      {"NTSC Y2 479", kFrameType30, {0, 400, 100, 479, 0, 70}, nullptr, "set_darea = 0,400,100,479"},
      {"NTSC Y2 480",
       kFrameType30,
       {0, 400, 100, 480, 0, 70},
       "display area is wrong. Y2 should be smaller than 480.(NTSC)",
       nullptr},
      {"PAL Y2 574", kFrameType25, {0, 500, 100, 574, 0, 70}, nullptr, "set_darea = 0,500,100,574"},
      {"PAL Y2 575",
       kFrameType25,
       {0, 500, 100, 575, 0, 70},
       "display area is wrong. Y2 should be smaller than 575.(PAL)",
       nullptr},
      {"24 frames: no bottom limit",
       kFrameType24,
       {0, 500, 100, 600, 0, 70},
       nullptr,
       "set_darea = 0,500,100,600"},
      {"X1 equals X2",
       kFrameType30,
       {100, 2, 100, 50, 0, 48},
       "display area is wrong. X1 should be smaller than X2.",
       nullptr},
      {"Y1 equals Y2",
       kFrameType30,
       {0, 50, 100, 50, 0, 48},
       "display area is wrong. Y1 should be smaller than Y2.",
       nullptr},
      {"top equals bottom",
       kFrameType30,
       {0, 2, 100, 50, 9, 9},
       "pixel area is wrong. Top should be smaller than bottom.",
       nullptr},
      {"the first failed check is named",
       kFrameType30,
       {-1, 1, 720, 480, 9, 9},
       "display area is wrong. X1 should be bigger than 0 , or equals 0.",
       nullptr},
      {"Y1 3 with top 2 is written 4",
       kFrameType30,
       {0, 3, 100, 50, 2, 48},
       nullptr,
       "set_darea = 0,4,100,50"},
      {"Y1 2 with top 2 stays", kFrameType30, {0, 2, 100, 50, 2, 48}, nullptr, "set_darea = 0,2,100,50"},
      {"Y1 2 with top 3 is written 3",
       kFrameType30,
       {0, 2, 100, 50, 3, 48},
       nullptr,
       "set_darea = 0,3,100,50"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    messages.messages.clear();
    auto* start = Timed<OSubPicDcsDisplayStart>(kOSubPicDcsDisplayStartClassId, 0, 1, row.type);
    CDuration record = start->GetDurationRecord();
    record.SetStartTime(SpsFrame(0, row.type));
    start->SetDurationRecord(record, false);
    SpsSetAreas(*start, row.areas);
    start->SetForcedStart(false);
    MStringList script;
    const int result = CSubPicEncode::WriteDisplayStart(start, script);
    if (row.fault) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(SpsLines(script), Lines());
      EXPECT_EQ(Errors(messages), std::vector<std::string>{"Subpicture encoder failed(DISPLAY_START). The " +
                                                           std::string(row.fault)});
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages.messages.empty());
    const std::string time = row.type == kFrameType25 ? "00:00:00;00" : "00:00:00:00";
    EXPECT_EQ(SpsLines(script), SpsWithFeeds({"cmd_exe_time = " + time, "sta_dsp", "set_color = 3,2,1,0",
                                              "set_contr = 0,15,15,15", row.darea,
                                              "set_dspxa = " + std::to_string(row.areas.top), "cmd_end"}));
  }
}

TEST_F(SubPicScriptLines, EffectsMustStartAfterTheOneBeforeAndEndBeforeTheDisplayStop) {
  const struct {
    const char* what;
    int fadeStart, fadeFrames;  // the first fade
    int nextStart;              // a second fade of 5 frames; -1 none
    int stop;                   // the display stop's frame; -1 none
    bool refused;
  } rows[] = {
      {"a fade at 00:00:00:00", 0, 5, -1, -1, true},
      {"a fade at the first frame after it", 1, 5, -1, -1, false},
      {"the next fade on the previous end frame", 10, 5, 14, -1, true},
      {"the next fade one frame later", 10, 5, 15, -1, false},
      {"the display stop on the last fade's end", 10, 5, -1, 14, true},
      {"the display stop one frame later", 10, 5, -1, 15, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    messages.messages.clear();
    OSubPic* s = SubPicture(u"Overlaps", kResolutionNTSC, Picture("overlaps.bmp", 720, 60));
    auto* fade = AddTimed<OSubPicDcsFade>(s, kOSubPicDcsFadeClassId, row.fadeStart, row.fadeFrames);
    SpsSetLevels(fade->GetStopContrast(), {0, 0, 0, 0});
    if (row.nextStart >= 0) {
      // Placed where it was asked after joining the stream, as a project
      // file could hold it (joining moves it clear of the fade before).
      auto* next = AddTimed<OSubPicDcsFade>(s, kOSubPicDcsFadeClassId, row.nextStart + 20, 5);
      next->OPlayReference::SetStartTimeToVideo(SpsFrame(row.nextStart, kFrameType30), false);
    }
    // The data model keeps a display stop clear of the last effect: the
    // sub-picture's end is set as a project file could hold it.
    if (row.stop >= 0) {
      ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(row.stop + 100, kFrameType30)));
      CDuration record = *s->GetDurationRecord();
      record.SetEndTime(SpsFrame(row.stop, kFrameType30));
      s->SetDurationRecord(record);
    }
    int result = 0;
    Script(s, &result);
    EXPECT_EQ(result, row.refused ? -1 : 0);
    EXPECT_EQ(Errors(messages), row.refused
                                    ? std::vector<std::string>{"Subpicture encoder failed. The DCS timecode "
                                                               "overlapped.\n"}
                                    : std::vector<std::string>());
    s->RemoveThisSelf();
  }
}

TEST_F(SubPicScriptLines, AMissingPictureOrAnOverlongOutputPathRefusesTheScript) {
  const std::string picture = Picture("gone.bmp", 720, 60);
  OSubPic* s = SubPicture(u"Gone", kResolutionNTSC, picture);
  std::filesystem::remove(picture);
  int result = 0;
  Script(s, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Errors(messages), std::vector<std::string>{"Can't open image file(" + picture + ")"});

  messages.messages.clear();
  Picture("gone.bmp", 720, 60);
  const std::string fits = folder.Path(std::string(255 - folder.Path("").size() - 3, 'u') + ".sp");
  ASSERT_EQ(fits.size(), 255u);
  Script(s, &result, MString::FromUtf8(fits));
  EXPECT_EQ(result, 0);
  const std::string tooLong = folder.Path(std::string(256 - folder.Path("").size() - 3, 'u') + ".sp");
  std::ofstream(tooLong) << "kept";
  const Lines lines = Script(s, &result, MString::FromUtf8(tooLong));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(lines, Lines());
  EXPECT_TRUE(std::filesystem::exists(tooLong));
  EXPECT_EQ(
      Errors(messages),
      std::vector<std::string>{
          "Subpicture encoder failed. The output file path is longer than 255 characters(" + tooLong + ")."});
}

}  // namespace
