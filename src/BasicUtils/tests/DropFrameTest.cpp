// The drop-frame reading judged by libavutil: for every frame of a day at
// 30 frames a second, the hours, minutes, seconds and frames of
// CTimecode::Nondrop2Drop equal those of the SMPTE drop-frame label that
// av_timecode_make_string gives, and Drop2Nondrop takes each label back to
// its frame. Also from a start that is not zero (libavutil's start frame).
#include <gtest/gtest.h>

#include <string>

#include "Timecode.h"

extern "C" {
#include <libavutil/timecode.h>
}

namespace {

struct SFields {
  int h, m, s, f;
  bool operator==(const SFields&) const = default;
};

// "hh:mm:ss;ff" as libavutil writes it.
SFields ParseLabel(const char* text) {
  SFields fields{};
  int* targets[] = {&fields.h, &fields.m, &fields.s, &fields.f};
  int index = 0;
  for (const char* p = text; *p && index < 4; ++p) {
    if (*p >= '0' && *p <= '9') {
      *targets[index] = *targets[index] * 10 + (*p - '0');
    } else {
      ++index;
    }
  }
  return fields;
}

SFields FieldsOf(const CTimecode& t) { return {t.GetHour(), t.GetMinute(), t.GetSecond(), t.GetFrame()}; }

std::string Describe(const SFields& f) {
  return std::to_string(f.h) + ":" + std::to_string(f.m) + ":" + std::to_string(f.s) + ":" +
         std::to_string(f.f);
}

// Compares count frames from start (a drop-frame label given as text) and
// returns the number of frames that differ.
int CompareFrom(const char* startLabel, int count) {
  AVTimecode tc{};
  if (av_timecode_init_from_string(&tc, AVRational{30000, 1001}, startLabel, nullptr) != 0) {
    ADD_FAILURE() << "libavutil refused " << startLabel;
    return -1;
  }
  EXPECT_TRUE(tc.flags & AV_TIMECODE_FLAG_DROPFRAME);
  const SFields s = ParseLabel(startLabel);
  const CTimecode start(s.h, s.m, s.s, s.f, kFrameType30);
  CTimecode t(start);
  CTimecode reading;
  CTimecode back;
  char label[AV_TIMECODE_STR_SIZE];
  int failures = 0;
  for (int n = 0; n < count; ++n, t.IncreaseFrame(1)) {
    av_timecode_make_string(&tc, label, n);
    t.Nondrop2Drop(start, reading);
    const SFields expected = ParseLabel(label);
    if (FieldsOf(reading) != expected) {
      if (++failures <= 5) {
        ADD_FAILURE() << "frame " << n << " from " << startLabel << ": " << Describe(FieldsOf(reading))
                      << " instead of " << label;
      }
      continue;
    }
    reading.Drop2Nondrop(start, back);
    if (back != t && ++failures <= 5) {
      ADD_FAILURE() << "label " << label << " reads back as " << Describe(FieldsOf(back));
    }
  }
  return failures;
}

TEST(DropFrame, EveryFrameOfADayMatchesLibavutil) {
  EXPECT_EQ(CompareFrom("00:00:00;00", 24 * 3600 * 30), 0);
}

TEST(DropFrame, FromAStartInsideATenMinuteBlock) {
  EXPECT_EQ(CompareFrom("01:23:45;12", 2 * 3600 * 30), 0);
  EXPECT_EQ(CompareFrom("10:09:00;02", 30 * 60 * 30), 0);
}

}  // namespace
