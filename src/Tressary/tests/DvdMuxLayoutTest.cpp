// Tests of the job's layout checks: VOBU durations against the 0.4, 1.0
// and 1.2 s limits with their texts and the "ExitVobuSizeError" switch,
// and the length of a VOB before a seamless connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "DvdMux.h"
#include "MuxProfileGuard.h"
#include "QuillmarkProfile.h"

namespace {

using filetest::MessageLog;

// Matches a whole logged line, prefix, spaces and any final newline included; a line that merely
// contains the text does not count.
bool HasLayoutLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// A job at the picture rate, made after the profile key is set.
std::unique_ptr<DvdMux> MakeJob(int rate, const char16_t* key, int value) {
  CQuillmarkProfile::WriteProfileInt(u"Multiplexer", key, value);
  auto job = std::make_unique<DvdMux>();
  // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void: a
  // failed setup is recorded and the job is still handed back.
  EXPECT_EQ(job->InitMux(), 0);
  EXPECT_EQ(job->SetPictureRate(rate), 0);
  return job;
}

const char* kVobuWarning =
    "W:    Exiting is canceled because \"ExitVobuSizeError\" is 0 in the file Quillmark.ini.";
const char* kFieldsWarning =
    "W:    Exiting is canceled because \"ExitSmlsVobNumFieldsError\" is 0 in the file Quillmark.ini.";

TEST(DvdMuxLayoutTest, VobuDurationsWithinTheLimitsPass) {
  ProfileGuard profile;
  struct Case {
    int rate;
    int32_t ticks;
    bool last;
  };
  // In 90 kHz ticks 36000 is 0.4 s, 90000 is 1.0 s and 108000 is 1.2 s, and a duration equal to
  // its limit passes. 90001 passes only as the last VOBU of a cell, where the upper limit is 1.2
  // s; 45045 is 15 frames of 3003 ticks.
  const Case cases[] = {{30, 36000, false}, {30, 90000, false}, {25, 36000, true},
                        {25, 90001, true},  {30, 108000, true}, {30, 45045, false}};
  for (const Case& c : cases) {
    auto job = MakeJob(c.rate, u"ExitVobuSizeError", 0);
    MessageLog log;
    EXPECT_EQ(job->CheckVobuDuration(1000, 1000 + c.ticks, c.last, 1, u"v.m2v"), 0) << c.ticks;
    // With the switch at 0 a violation returns 0 as well, so the empty log is what proves that the
    // duration was accepted.
    EXPECT_TRUE(log.messages.empty()) << c.ticks;
  }
}

TEST(DvdMuxLayoutTest, VobuDurationsOutsideTheLimitsAreReported) {
  struct Case {
    int rate;
    int exitSetting;
    int32_t ticks;
    bool last;
    // Fields count from 1, two to a frame: 61 has 60 fields, or 30 frames, before it and reads
    // 00:00:01:00 at rate 30; 51 has 25 frames before it and reads 00:00:01;00 at rate 25.
    int32_t firstField;
    const char* text;
    int result;
  };
  // The frame numbers are ticks over the frame length: 27000 / 3003 gives 9.0, 93600 / 3600 gives
  // 26.0. 90090 is 30 whole NTSC frames, just 90 ticks over 1.0 s.
  const Case cases[] = {
      {30, 0, 27000, false, 1, "The number(9.0) of frame in a VOBU is less than 11.99 (around 00:00:00:00).",
       0},
      {30, 1, 27000, false, 1, "The number(9.0) of frame in a VOBU is less than 11.99 (around 00:00:00:00).",
       46},
      {30, 1, 27000, true, 61, "The number(9.0) of frame in a VOBU is less than 11.99 (around 00:00:01:00).",
       46},
      {30, 0, 90090, false, 1, "The number(30.0) of frame in a VOBU is more than 29.97 (around 00:00:00:00).",
       0},
      {25, 1, 90000 + 3600, false, 51,
       "The number(26.0) of frame in a VOBU is more than 25.00 (around 00:00:01;00).", 46},
      {25, 0, 108000 + 3600, true, 1,
       "The number(31.0) of frame in the last VOBU of a CELL is more than 30.00 (around 00:00:00;00).", 0},
  };
  for (const Case& c : cases) {
    ProfileGuard profile;
    auto job = MakeJob(c.rate, u"ExitVobuSizeError", c.exitSetting);
    MessageLog log;
    EXPECT_EQ(job->CheckVobuDuration(0, c.ticks, c.last, c.firstField, u"v.m2v"), c.result) << c.text;
    const std::string text = c.text;
    std::string all;
    for (const std::string& m : log.messages) all += "[" + m + "]";
    EXPECT_TRUE(HasLayoutLine(log.messages, "E:" + text)) << all;
    // The log line repeats the error text without its full stop, then adds the video file's name
    // and a newline.
    const std::string logLine =
        "I:DVD-Video Rule Violation : " + text.substr(0, text.size() - 1) + " (v.m2v).\n";
    EXPECT_TRUE(HasLayoutLine(log.messages, logLine)) << logLine;
    // Each case here breaks a limit, so a result of 0 means the exit was canceled, and the warning
    // must appear then and not otherwise.
    EXPECT_EQ(HasLayoutLine(log.messages, kVobuWarning), c.result == 0) << text;
  }
}

TEST(DvdMuxLayoutTest, SeamlessVobLength) {
  struct Case {
    int rate;
    int exitSetting;
    double ticks;
    int result;
    std::vector<std::string> texts;
  };
  // The minimum is 90 fields at rate 30 and 75 at rate 25: 45 frames just pass, 44 give 88 fields
  // and 37 give 74. A length of 60.5 frames is long enough but has its own result, 58.
  const Case cases[] = {
      {25, 1, 40 * 3600.0, 0, {}},
      {30, 1, 45 * 3003.0, 0, {}},
      {30,
       1,
       44 * 3003.0,
       59,
       {"E:This VOB has 88 fields (in track:main).",
        "E:    -- The preceding VOB in seamless connection must have equal to or more than 90 fields."}},
      {30, 0, 44 * 3003.0, 0, {"E:This VOB has 88 fields (in track:main).", kFieldsWarning}},
      {25,
       1,
       37 * 3600.0,
       59,
       {"E:    -- The preceding VOB in seamless connection must have equal to or more than 75 fields."}},
      {30,
       1,
       60 * 3003.0 + 1501.5,
       58,
       {"E:This VOB duration (60.5 frames) is not multiple number of frame."}},
  };
  for (const Case& c : cases) {
    ProfileGuard profile;
    auto job = MakeJob(c.rate, u"ExitSmlsVobNumFieldsError", c.exitSetting);
    MessageLog log;
    // A start that has no exact binary form: the end less the start may be off in the last bits,
    // and whole frame counts must still be taken as whole.
    const double start = 90000.0 + 1.0 / 3.0;
    EXPECT_EQ(job->CheckSeamlessVobFields(start, start + c.ticks, u"main"), c.result) << c.ticks;
    // The listed texts must be present but need not be all that is logged; only a case without
    // texts requires silence.
    for (const std::string& text : c.texts) EXPECT_TRUE(HasLayoutLine(log.messages, text)) << text;
    if (c.texts.empty()) {
      EXPECT_TRUE(log.messages.empty());
    }
  }
}

}  // namespace
