// The stream selectors' and play views' plain rules over a small project:
// the item text of every kind of object in each selector, the video
// selector's items in a plain, a multi-story and an angle scene of a video
// track and on a still track, and the object a play view shows after a
// pull.
#include <gtest/gtest.h>

#include "SimTrackTest.h"
#include "StreamSelectorRules.h"

#include "OStill.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

#include <string>
#include <vector>

namespace {

// A video track of three scenes: the first plain, the second with story
// scenes of stories 1 and 2, the third with angle scenes of angles 1 and
// 2; audio stream 2 and sub-picture stream 3; and a still-show track.
class StreamSelectorRules : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    for (int16_t n = 1; n <= 2; ++n) {
      Keep(dmAddStoryScene(track->GetScene(2), Keep(dmAddStory(track, n)), u"Story"));
      Keep(dmAddAngleScene(track->GetScene(3), Keep(dmAddAngle(track, n)), u"Angle"));
    }
    Keep(dmAddAudioStream(track, 1));
    audio = Keep(dmAddAudioStream(track, 2));
    for (int16_t n = 1; n <= 3; ++n) subPic = Keep(dmAddSubPicStream(track, n));
    still = Keep(dmAddTrack<OStillTrack>(tracks, kOStillShowTrackClassId, u"Still"));
    ASSERT_NE(still, nullptr);
  }

  // The items' texts as the video selector writes them.
  static std::vector<std::string> VideoTexts(const std::vector<ooObj*>& items) {
    std::vector<std::string> texts;
    for (ooObj* item : items) texts.push_back(StreamItemText(EStreamSelector::kVideo, item).ToUtf8());
    return texts;
  }

  OVideoTrack* track = nullptr;
  OAudioStream* audio = nullptr;
  OSubPicStream* subPic = nullptr;
  OStillTrack* still = nullptr;
};

TEST_F(StreamSelectorRules, EachSelectorNamesItsOwnKindsAndAnyOtherObjectIsAnError) {
  using S = EStreamSelector;
  struct Case {
    S selector;
    ooObj* object;
    const char* text;
  };
  const Case cases[] = {
      {S::kVideo, track->GetMainStream(), "Main Video"},
      {S::kVideo, still->GetMainStream(), "Main Still"},
      {S::kVideo, track->GetStory(2), "Story 2"},
      {S::kVideo, track->GetAngle(1), "Angle 1"},
      {S::kAudio, audio, "Audio 2"},
      {S::kSubPicture, subPic, "Subpic 3"},
      // Each kind in another selector, a track and none.
      {S::kAudio, track->GetMainStream(), "Error"},
      {S::kSubPicture, audio, "Error"},
      {S::kVideo, subPic, "Error"},
      {S::kVideo, track, "Error"},
      {S::kAudio, nullptr, "Error"},
  };
  for (const Case& c : cases) EXPECT_EQ(StreamItemText(c.selector, c.object).ToUtf8(), c.text) << c.text;
}

TEST_F(StreamSelectorRules, TheVideoSelectorListsTheMainStreamThenTheScenesStoriesOrAngles) {
  struct Case {
    OTrack* track;
    int32_t frame;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {track, 10, {"Main Video"}},
      {track, 45, {"Main Video", "Story 1", "Story 2"}},
      {track, 89, {"Main Video", "Angle 1", "Angle 2"}},
      {still, 0, {"Main Still"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VideoTexts(VideoSelectorItems(c.track, At(c.frame))), c.texts) << c.frame;
  EXPECT_TRUE(VideoSelectorItems(nullptr, At(0)).empty());
  EXPECT_EQ(VideoSelectorItems(track, At(45)).front(), track->GetMainStream());
}

TEST_F(StreamSelectorRules, APlayViewShowsTheDataFileElseThePlayElseTheStream) {
  struct Case {
    bool data, play, stream;
    int32_t kind;
  };
  const Case cases[] = {{true, true, true, 0},    {false, true, true, 1},  {false, false, true, 2},
                        {false, false, false, 0}, {true, false, false, 0}, {false, true, false, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(PlayViewKind(c.data, c.play, c.stream), c.kind) << c.data << c.play << c.stream;
}

}  // namespace
