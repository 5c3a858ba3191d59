// Still plays: the 0.4-second slide rule at both frame rates, a new slide
// start or length handed to the slide-show stream, the menu still's one
// frame, the last still of a stream kept, the assets a still play takes
// and its time conversions.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmLimitedStream.h"
#include "dmTrackBuilders.h"

#include "OStill.h"
#include "OStillStream.h"
#include "OTrackPlay.h"
#include "OVideo.h"

#include "ooObjectCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

CTimecode SpFrames(int32_t n, frame_type_t type = kFrameType30) { return CTimecode(0, 0, 0, 0, type) + n; }

std::string SpText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// A slide-show stream that notes what its plays hand it and lays nothing
// out.
class SpSlideShowRecorder : public OSlideShowStream {
 public:
  struct Placed {
    OPlayReference* play;
    std::string start;
    std::string length;
  };
  void PlacePlay(OPlayReference* play, const CDuration& range) override {
    placed.push_back({play, SpText(range.GetStartTime()), SpText(range.GetDuration())});
  }
  std::vector<Placed> placed;
};

class StillPlays : public dmAssetTest {
 protected:
  // A recording slide-show stream in the project.
  SpSlideShowRecorder* Recorder() {
    auto* stream = new SpSlideShowRecorder();
    stream->InitNew();
    ooObjectHolder::Hold(stream);
    ooObj::InsertIntoDatabase(database.Get(), stream);
    return Keep(stream);
  }
  // A play of the class at the start (in the video), from the start within
  // its data for the length, all in the start's frame type; in the stream
  // when one is given.
  template <class T = OStillPlay>
  T* Play(ODataStream* stream, int32_t classId, const CTimecode& start, const CTimecode& from,
          const CTimecode& length) {
    auto* play = Keep(dynamic_cast<T*>(stream ? dmAddPlay(stream, classId, start)
                                              : dynamic_cast<OPlayReference*>(ooObj::CreateHeld(classId))));
    dmPokeMember(play, kOPlayStartTimeToVideoId, start);
    dmPokeMember(play, kOPlayResolutionId,
                 int32_t(start.GetFrameType() == kFrameType25 ? kResolutionPAL : kResolutionNTSC));
    dmPokeMember(play, kOPlayStartTimeId, from);
    dmPokeMember(play, kOPlayDurationId, length);
    return play;
  }
  template <class T>
  T* Asset(int32_t classId, const CTimecode& start, const CTimecode& length) {
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    root->AddData(asset);
    CDuration record = dmSpan(start, length);
    asset->SetDurationRecord(record);
    return asset;
  }
};

TEST_F(StillPlays, SlidesShorterThanFourTenthsOfASecondAreRefused) {
  struct Case {
    frame_type_t type;
    int32_t frames;
    bool accepted;
  };
  const Case cases[] = {
      {kFrameType30, 12, true},
      {kFrameType30, 11, false},
      {kFrameType25, 10, true},
      {kFrameType25, 9, false},
  };
  const std::string refusal = "Duration of each slide should be at least 0.4 second.";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + (c.type == kFrameType30 ? " at 30" : " at 25"));
    SpSlideShowRecorder* stream = Recorder();
    const CTimecode start = SpFrames(50, c.type);
    auto* play = Play<OSlideShowPlay>(stream, kOSlideShowPlayClassId, start, SpFrames(0, c.type),
                                      SpFrames(40, c.type));
    const CDuration before = play->GetDurationRecord();
    CDuration wanted = before;
    wanted.SetDuration(SpFrames(c.frames, c.type));

    // The duration rule answers the record, or the current one after the
    // error.
    dmHeardChange rule = dmHearChange(play, [&] { return play->ValidateDuration(wanted) == wanted; });
    EXPECT_EQ(rule.answer, c.accepted);
    EXPECT_EQ(rule.texts, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{refusal});
    if (!c.accepted) {
      EXPECT_EQ(play->ValidateDuration(wanted), before);
    }

    // With ripple a refusal comes first: nothing changes, nothing is handed
    // on; an accepted length goes to the stream with the start in the video.
    dmHeardChange ripple = dmHearChange(play, [&] { return play->SetDurationRecord(wanted, true); });
    EXPECT_EQ(ripple.answer, c.accepted);
    EXPECT_EQ(ripple.texts, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{refusal});
    EXPECT_TRUE(ripple.sent.empty());
    EXPECT_EQ(play->GetDurationRecord(), before);
    ASSERT_EQ(stream->placed.size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_EQ(stream->placed[0].start, SpText(start));
      EXPECT_EQ(stream->placed[0].length, SpText(wanted.GetDuration()));
    }
  }
}

// The stream lays the slides out: the play only hands it its wish.
TEST_F(StillPlays, RippleHandsTheStartInTheVideoAndTheNewLengthToTheStream) {
  SpSlideShowRecorder* stream = Recorder();
  auto* play =
      Play<OSlideShowPlay>(stream, kOSlideShowPlayClassId, SpFrames(150), SpFrames(30), SpFrames(90));
  const CDuration before = play->GetDurationRecord();

  CDuration longer = before;
  longer.SetDuration(SpFrames(120));
  EXPECT_TRUE(play->SetDurationRecord(longer, true));
  EXPECT_TRUE(play->SetStartTimeToVideo(SpFrames(240), true));
  ASSERT_EQ(stream->placed.size(), 2u);
  EXPECT_EQ(stream->placed[0].play, play);
  EXPECT_EQ(stream->placed[0].start, "00:00:05:00");
  EXPECT_EQ(stream->placed[0].length, "00:00:04:00");
  EXPECT_EQ(stream->placed[1].play, play);
  EXPECT_EQ(stream->placed[1].start, "00:00:08:00");
  EXPECT_EQ(stream->placed[1].length, "00:00:03:00");
  EXPECT_EQ(play->GetStartTimeToVideo(), SpFrames(150));
  EXPECT_EQ(play->GetDurationRecord(), before);

  // Without ripple (values moving in) the play stores them as they come,
  // a short length included.
  dmHeardChange pasted = dmHearChange(play, [&] {
    CDuration shorter = before;
    shorter.SetDuration(SpFrames(5));
    return play->SetDurationRecord(shorter, false) && play->SetStartTimeToVideo(SpFrames(300), false);
  });
  EXPECT_TRUE(pasted.answer);
  EXPECT_TRUE(pasted.texts.empty());
  EXPECT_EQ(play->GetDuration(), SpFrames(5));
  EXPECT_EQ(play->GetStartTimeToVideo(), SpFrames(300));
  EXPECT_EQ(stream->placed.size(), 2u);

  // Outside a slide-show stream the play sets its own values.
  auto* alone =
      Play<OSlideShowPlay>(nullptr, kOSlideShowPlayClassId, SpFrames(150), SpFrames(0), SpFrames(90));
  EXPECT_TRUE(alone->SetDurationRecord(longer, true));
  EXPECT_TRUE(alone->SetStartTimeToVideo(SpFrames(240), true));
  EXPECT_EQ(alone->GetDuration(), SpFrames(120));
  EXPECT_EQ(alone->GetStartTimeToVideo(), SpFrames(240));
}

TEST_F(StillPlays, AMenuStillCoversTheFirstFrameOfItsStill) {
  struct Case {
    frame_type_t type;
    int32_t from;
    int32_t length;
  };
  const Case cases[] = {{kFrameType30, 150, 90}, {kFrameType30, 0, 1}, {kFrameType25, 1, 18000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " for " + std::to_string(c.length));
    auto* play = Play(nullptr, kOStillMenuPlayClassId, SpFrames(0, c.type), SpFrames(30, c.type),
                      SpFrames(90, c.type));
    EXPECT_TRUE(play->SetDurationRecord(dmSpan(SpFrames(c.from, c.type), SpFrames(c.length, c.type)), true));
    EXPECT_EQ(play->GetStartTime(), SpFrames(0, c.type));
    EXPECT_EQ(play->GetDuration(), SpFrames(1, c.type));
  }
  // A new still: the play takes its record through the same rule.
  auto* still = Asset<OStill>(kOStillClassId, CTimecode(1, 0, 0, 0, kFrameType30), SpFrames(300));
  auto* play = Play(nullptr, kOStillMenuPlayClassId, SpFrames(0), SpFrames(0), SpFrames(0));
  ASSERT_TRUE(play->SetData(still, true));
  EXPECT_EQ(play->GetStartTime(), SpFrames(0));
  EXPECT_EQ(play->GetDuration(), SpFrames(1));
}

TEST_F(StillPlays, TheLastStillOfAStreamStays) {
  auto* folder = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), folder);
  auto* track = Keep(dmAddTrack<OStillTrack>(folder, kOSlideShowTrackClassId, u"Slides"));
  OStillStream* stream = Keep(track->GetStillStream());
  ASSERT_NE(stream, nullptr);
  auto* first = Play(stream, kOSlideShowPlayClassId, SpFrames(0), SpFrames(0), SpFrames(90));
  auto* second = Play(stream, kOSlideShowPlayClassId, SpFrames(90), SpFrames(0), SpFrames(90));

  dmHeardChange one = dmHearChange(first, [&] { return first->CanRemove(); });
  EXPECT_TRUE(one.answer);
  EXPECT_TRUE(one.texts.empty());
  stream->RemoveChild(first);
  ASSERT_EQ(stream->GetPlayCount(), 1);
  dmHeardChange last = dmHearChange(second, [&] { return second->CanRemove(); });
  EXPECT_FALSE(last.answer);
  EXPECT_EQ(last.texts, std::vector<std::string>{"Does not allow removing of a single still."});
  EXPECT_EQ(last.senders, std::vector<const void*>{nullptr});
  // A play outside a stream may go.
  EXPECT_TRUE(Play(nullptr, kOStillPlayClassId, SpFrames(0), SpFrames(0), SpFrames(90))->CanRemove());
}

TEST_F(StillPlays, AStillPlayTakesOnlyStills) {
  auto* still = Asset<OStill>(kOStillClassId, SpFrames(0), SpFrames(300));
  auto* yuv = Asset<OStill>(kOYuvStillClassId, SpFrames(0), SpFrames(300));
  auto* video = Asset<OVideo>(kOVideoClassId, SpFrames(0), SpFrames(300));
  auto* play = Play(nullptr, kOStillShowPlayClassId, SpFrames(0), SpFrames(0), SpFrames(15));
  const std::vector<std::pair<ooObj*, ooObj*>> drops = {
      {video, nullptr}, {still, still}, {video, still}, {yuv, yuv}, {nullptr, nullptr}};
  for (const auto& [dropped, kept] : drops) {
    play->SetData(dropped, true);
    EXPECT_EQ(play->GetData(), kept);
  }
}

TEST_F(StillPlays, TheTwoTimeConversionsInvertEachOther) {
  // The still's own timecode begins at 01:00:00:00; the play shows it from
  // 2 s in, at 10 s of the track.
  auto* still = Asset<OStill>(kOStillClassId, CTimecode(1, 0, 0, 0, kFrameType30), SpFrames(300));
  auto* play = Play(nullptr, kOStillPlayClassId, SpFrames(300), SpFrames(60), SpFrames(90));
  play->SetData(still, false);
  EXPECT_EQ(play->DataTimeToVideoTime(CTimecode(1, 0, 2, 0, kFrameType30)), SpFrames(300));
  EXPECT_EQ(play->VideoTimeToDataTime(SpFrames(330)), CTimecode(1, 0, 3, 0, kFrameType30));
  for (int32_t frame = 0; frame < 3000; frame += 37) {
    const CTimecode video = SpFrames(frame);
    const CTimecode data = CTimecode(1, 0, 0, 0, kFrameType30) + frame;
    EXPECT_EQ(play->DataTimeToVideoTime(play->VideoTimeToDataTime(video)), video) << frame;
    EXPECT_EQ(play->VideoTimeToDataTime(play->DataTimeToVideoTime(data)), data) << frame;
  }
  // Without data the still's timecode is counted from 00:00:00:00.
  play->SetData(nullptr, false);
  EXPECT_EQ(play->DataTimeToVideoTime(SpFrames(60)), SpFrames(300));
  EXPECT_EQ(play->VideoTimeToDataTime(SpFrames(300)), SpFrames(60));
}

}  // namespace
