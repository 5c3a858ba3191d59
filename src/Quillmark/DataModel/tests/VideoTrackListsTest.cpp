// A video track's stories and angles (numbers without gaps, eight of
// each, the scenes' links that go with a removed stream), and its Divx
// interval.
#include "dmTrackTest.h"

#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class VideoTrackLists : public dmTrackTest {
 protected:
  OVideoTrack* NewTrack() { return Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Main")); }
};

std::vector<int32_t> VlNumbers(ooOrderedList* list) {
  std::vector<int32_t> numbers;
  for (int32_t i = 0; list && i < list->GetCount(); ++i)
    if (auto* stream = dynamic_cast<OTrackDataStream*>(list->GetObjectAt(i)))
      numbers.push_back(stream->GetStreamNumber());
  return numbers;
}

// Stories 1, 2, 3: removing 2 takes its story scenes from every scene and
// leaves 1 and 2, the former 3 keeping its scenes under its new number.
TEST_F(VideoTrackLists, RemovingAStoryTakesItsScenesAndClosesTheGap) {
  OVideoTrack* track = NewTrack();
  std::vector<OStory*> stories;
  for (int i = 0; i < 3; ++i) stories.push_back(Keep(track->CreateStory()));
  ASSERT_EQ(VlNumbers(track->GetStoryList()), (std::vector<int32_t>{1, 2, 3}));
  const CTimecode zero(0, 0, 0, 0, kFrameType30);
  OScene* scene = Keep(dmAddScene(track, zero, u"opening"));
  std::vector<OStoryScene*> storyScenes;
  for (OStory* story : stories) {
    auto* play = Keep(dmAddPlay(story, kOStoryPlayClassId, zero));
    storyScenes.push_back(Keep(scene->CreateStoryScene(play)));
  }
  ASSERT_EQ(scene->GetStorySceneList()->GetCount(), 3);
  EXPECT_TRUE(track->RemoveStory(stories[1]));
  EXPECT_EQ(VlNumbers(track->GetStoryList()), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(track->GetStory(2), stories[2]);
  EXPECT_EQ(scene->GetStorySceneList()->GetCount(), 2);
  EXPECT_EQ(scene->GetStorySceneList()->IndexOf(storyScenes[1]), -1);
  EXPECT_GE(scene->GetStorySceneList()->IndexOf(storyScenes[2]), 0);
}

// Eight angles (and eight stories) fit; the ninth is refused silently.
TEST_F(VideoTrackLists, EightAnglesAndStoriesAtMost) {
  OVideoTrack* track = NewTrack();
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(Keep(track->CreateAngle()), nullptr);
    ASSERT_NE(Keep(track->CreateStory()), nullptr);
  }
  dmMessageCapture messages;
  auto* ninth = Keep(OAngle::Create());
  EXPECT_FALSE(track->AddAngle(ninth));
  EXPECT_EQ(track->CreateStory(), nullptr);
  EXPECT_EQ(track->GetAngleCount(), 8);
  EXPECT_EQ(track->GetStoryCount(), 8);
  EXPECT_TRUE(messages.messages.empty());
}

// The interval follows the main play's length when Divx goes on (15
// minutes a step on NTSC, 18 on PAL, never below 2); set directly it keeps
// its low 16 bits and refuses what falls below 2 there.
TEST_F(VideoTrackLists, TheDivxIntervalFollowsThePlayAndKeepsSixteenBits) {
  const struct {
    resolution_t resolution;
    int32_t minutes;
    uint16_t interval;
  } plays[] = {{kResolutionNTSC, 45, 3}, {kResolutionPAL, 60, 3}, {kResolutionNTSC, 20, 2}};
  for (const auto& row : plays) {
    SCOPED_TRACE(std::to_string(row.minutes) + " minutes");
    OVideoTrack* track = NewTrack();
    const frame_type_t type = row.resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    const CTimecode start(0, 0, 0, 0, type);
    const CTimecode length(0, row.minutes, 0, 0, type);
    OVideo* video = Video(row.resolution, kNonDrop, 0, start, length);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    EXPECT_TRUE(track->SetDivx(1));
    EXPECT_EQ(track->GetDivxInterval(), row.interval);
  }

  OVideoTrack* track = NewTrack();
  const struct {
    uint32_t value;
    uint16_t stored;
  } values[] = {{70000, 4464}, {65536, 4464}, {65537, 4464}, {1, 4464}, {7, 7}, {0, 7}};
  for (const auto& row : values) {
    SCOPED_TRACE(row.value);
    track->SetDivxInterval(row.value);
    EXPECT_EQ(track->GetDivxInterval(), row.stored);
  }
}

// An angle made for data keeps the play it was made for; data that no
// angle takes (not a video asset) leaves no angle behind.
TEST_F(VideoTrackLists, AnAngleForDataStaysOnlyWithItsPlay) {
  OVideoTrack* track = NewTrack();
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  const CTimecode length(0, 1, 0, 0, kFrameType30);
  OVideo* main = Video(kResolutionNTSC, kNonDrop, 0, start, length);
  Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, start, main, start, length);
  Keep(dmAddScene(track, start, u"opening"));

  ODataFile* notVideo = Asset(root);
  EXPECT_EQ(track->CreateAngleForData(notVideo), nullptr);
  EXPECT_EQ(track->GetAngleCount(), 0);

  OAngle* angle = Keep(track->CreateAngleForData(Video(kResolutionNTSC, kNonDrop, 0, start, length)));
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(track->GetAngleCount(), 1);
  EXPECT_EQ(angle->GetPlayCount(), 1);
  EXPECT_EQ(angle->GetStreamNumber(), 1);
}

}  // namespace
