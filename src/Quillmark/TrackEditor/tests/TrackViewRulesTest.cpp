// The track editor window's rules without a display: five-second scroll
// units, the scroll codes at the ends of the range, the range a track's
// streams give, and the time under a pixel at the track's own frame rate.
#include "TrackViewRules.h"

#include "dmTrackTest.h"

#include "OStillTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string TvText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

TEST(TrackViewRules, ScrollUnitsCountFiveSecondsAndIgnoreFrames) {
  const struct {
    CTimecode time;
    int32_t units;
    const char* rounded;
  } cases[] = {
      {CTimecode(0, 0, 0, 0, kFrameType30), 0, "00:00:00:00"},
      {CTimecode(0, 0, 59, 29, kFrameType30), 11, "00:00:55:00"},
      {CTimecode(0, 1, 7, 12, kFrameType30), 13, "00:01:05:00"},
      {CTimecode(1, 2, 4, 24, kFrameType25), 744, "01:02:00;00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TvText(c.time));
    EXPECT_EQ(trackview::TimeToScrollUnits(c.time), c.units);
    EXPECT_EQ(TvText(trackview::RoundDownToFiveSeconds(c.time)), c.rounded);
    EXPECT_EQ(trackview::TimeToScrollUnits(trackview::ScrollUnitsToTime(c.units, kFrameType30)), c.units);
  }
  EXPECT_EQ(TvText(trackview::ScrollUnitsToTime(733, kFrameType25)), "01:01:05;00");
}

TEST(TrackViewRules, ScrollCodesStayInRange) {
  const struct {
    int32_t code, thumb, position, expected;
  } cases[] = {
      {1, 0, 20, 20},   // line right at the maximum stays
      {0, 0, 13, 13},   // line left at the minimum stays
      {3, 0, 15, 20},   // page right stops at the maximum
      {2, 0, 19, 13},   // page left stops at the minimum
      {7, 0, 13, 19},   // the right end is maximum - 1
      {6, 0, 18, 13},   // the left end is the minimum
      {5, 17, 14, 14},  // thumb tracking does not move
      {4, 17, 14, 17},  // the released thumb does
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(trackview::ScrolledPosition(c.code, c.thumb, c.position, 13, 20), c.expected);
  }
}

// 4 pixels a second, label column 120: 100 pixels right of the column are
// 25 seconds, counted in the offset's own frames (a 30-frame count would
// read 00:00:30:00 on the 25-frame track).
TEST(TrackViewRules, TimeUnderAPixelCountsAtTheTracksFrameRate) {
  const CTimecode pal(0, 0, 10, 0, kFrameType25);
  EXPECT_EQ(TvText(trackview::XToTime(220, 120, 4.0, pal)), "00:00:35;00");
  EXPECT_EQ(trackview::XToTime(220, 120, 4.0, pal).GetFrameType(), kFrameType25);
  const CTimecode ntsc(0, 0, 10, 0, kFrameType30);
  EXPECT_EQ(TvText(trackview::XToTime(221, 120, 4.0, ntsc)), "00:00:35:07");
}

class TrackViewRange : public dmTrackTest {};

TEST_F(TrackViewRange, TrackStreamsGiveStartAndRange) {
  dmPictureTrack* track = PictureTrack(u"Range", 0);
  OPlayReference* first = track->picture->GetFirstPlay();
  ASSERT_NE(first, nullptr);
  dmPokeMember(first, kOPlayStartTimeToVideoId, CTimecode(0, 1, 7, 12, kFrameType30));
  const trackview::SScrollRange range = trackview::TrackScrollRange(track, true, CTimecode());
  EXPECT_EQ(TvText(range.start), "00:01:05:00");
  EXPECT_EQ(range.minimum, 13);
  EXPECT_EQ(range.position, 13);
  // A left edge beyond the end is brought back to the maximum.
  const trackview::SScrollRange kept =
      trackview::TrackScrollRange(track, false, CTimecode(2, 0, 0, 0, kFrameType30));
  EXPECT_EQ(kept.position, kept.maximum);

  dmPokeMember(first, kOPlayStartTimeToVideoId, CTimecode(0, 0, 0, 0, kFrameType30));
  dmPokeMember(first, kOPlayDurationId, CTimecode(0, 0, 59, 29, kFrameType30));
  const trackview::SScrollRange minute = trackview::TrackScrollRange(track, true, CTimecode());
  EXPECT_EQ(minute.minimum, 0);
  EXPECT_EQ(minute.maximum, 12);
}

TEST_F(TrackViewRange, CommandQuestionsByTrackKind) {
  OVideoTrack* video = dmNewVideoTrack(database.Get(), u"Video", [this](auto* o) { return Keep(o); });
  dmPictureTrack* other = PictureTrack(u"Other", 0);
  auto* menu = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kOStillMenuTrackClassId)));
  ooObj::InsertIntoDatabase(database.Get(), menu);
  // Subtitles, angles, audio streams, sub-picture streams, highlights.
  const struct {
    const char* what;
    OTrack* track;
    std::vector<bool> allowed;
  } kinds[] = {
      {"a video track", video, {true, true, true, true, true}},
      {"a still menu: its sub-picture and highlight", menu, {false, false, false, true, true}},
      {"another track: a highlight", other, {false, false, false, false, true}},
      {"no track", nullptr, {false, false, false, false, false}},
  };
  for (const auto& kind : kinds) {
    std::vector<bool> answers;
    for (bool (*question)(OTrack*) :
         {trackview::CanImportSubtitle, trackview::CanAddAngle, trackview::CanAddAudioStream,
          trackview::CanAddSubPicStream, trackview::CanAddHighlight})
      answers.push_back(question(kind.track));
    EXPECT_EQ(answers, kind.allowed) << kind.what;
  }
  EXPECT_FALSE(trackview::CanAddScene(video));
  dmAddScene(video, CTimecode(0, 0, 1, 0, kFrameType30), u"One");
  EXPECT_TRUE(trackview::CanAddScene(video));
  EXPECT_FALSE(trackview::CanAlignHighlight(video));
  ASSERT_NE(dmReachHighlightStream(video), nullptr);
  EXPECT_TRUE(trackview::CanAlignHighlight(video));
}

}  // namespace
