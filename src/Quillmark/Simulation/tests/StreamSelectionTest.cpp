// The shared stream and angle choices over small tracks: audio stepping
// and clamping, the sub-picture stream that suits the display shape (with
// the search wrapping over the count), the next angle of a scene, and the
// button group of a highlight for a shape.
#include <gtest/gtest.h>

#include "SimTrackTest.h"
#include "StreamSelection.h"

#include "OHighlightPlay.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"

namespace {

class StreamSelection : public CSimTrackTest {
 protected:
  // A track of the aspect ratio with `audio` audio streams and
  // sub-picture streams of the Display Modes.
  OVideoTrack* Track(int32_t aspect, int16_t audio, std::initializer_list<uint8_t> subPicModes) {
    OVideoTrack* track = SceneTrack(u"Main", 90, 30, aspect);
    for (int16_t n = 1; n <= audio; ++n) Keep(dmAddAudioStream(track, n));
    int16_t n = 0;
    for (uint8_t mode : subPicModes) {
      OSubPicStream* stream = Keep(dmAddSubPicStream(track, ++n));
      stream->SetDisplayMode(mode);
    }
    return track;
  }
};

TEST_F(StreamSelection, AudioStepsAndClampsOverTheTracksCount) {
  OVideoTrack* track = Track(0, 3, {});
  struct Case {
    int32_t n, next, clamped;
  };
  const Case cases[] = {{1, 2, 1}, {2, 3, 2}, {3, 1, 3}, {5, 1, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(NextAudioStream(track, c.n), c.next);
    EXPECT_EQ(ClampAudioStream(track, c.n), c.clamped);
  }
  EXPECT_EQ(NextAudioStream(nullptr, 3), 4);
  EXPECT_EQ(ClampAudioStream(nullptr, 5), 5);
}

TEST_F(StreamSelection, SubPictureStreamSuitsTheShapeByItsDisplayMode) {
  // 16:9: stream 1 wide only, 2 letterbox only, 3 pan-scan and wide, 4 for
  // 4:3 only (Display Mode 0).
  OVideoTrack* wide = Track(1, 0, {0x1, 0x2, 0x5, 0x0});
  struct Case {
    decoder_tv_shape_t shape;
    int32_t stream;
    bool suits;
  };
  const Case cases[] = {
      {kTvShapeWide, 1, true},           {kTvShapeLetterbox, 1, false}, {kTvShapeLetterbox, 2, true},
      {kTvShapePanScan, 2, false},       {kTvShapePanScan, 3, true},    {kTvShapeWide, 3, true},
      {kTvShapeNormal, 3, false},        {kTvShapeNormal, 4, true},     {kTvShapeWide, 5, false},
      {decoder_tv_shape_t(3), 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shape) + " " + std::to_string(c.stream));
    EXPECT_EQ(SubPicSuitsShape(wide, c.stream, c.shape), c.suits);
  }
  // 4:3 video: every stream suits every shape, even one that is not there.
  OVideoTrack* standard = Track(0, 0, {0x1, 0x2});
  for (decoder_tv_shape_t shape : {kTvShapeLetterbox, kTvShapePanScan, kTvShapeWide, kTvShapeNormal})
    for (int32_t stream : {1, 2, 7}) EXPECT_TRUE(SubPicSuitsShape(standard, stream, shape));
  EXPECT_FALSE(SubPicSuitsShape(nullptr, 1, kTvShapeNormal));
}

TEST_F(StreamSelection, NextSubPictureStreamWrapsToTheFirstThatSuits) {
  OVideoTrack* wide = Track(1, 0, {0x1, 0x2});
  struct Case {
    decoder_tv_shape_t shape;
    int32_t n, next;
  };
  const Case cases[] = {
      {kTvShapeLetterbox, 2, 2},  // stream 1 does not suit: the search wraps to 2 again
      {kTvShapeLetterbox, 3, 2},  // past the count: from 1
      {kTvShapeLetterbox, 1, 2}, {kTvShapeWide, 2, 1}, {kTvShapeNormal, 2, 2},  // none suits: the start
      {kTvShapeNormal, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shape) + " " + std::to_string(c.n));
    EXPECT_EQ(NextSubPicStream(wide, c.shape, c.n), c.next);
  }
  EXPECT_EQ(NextSubPicStream(Track(0, 0, {0x1, 0x2}), kTvShapeLetterbox, 2), 2);
  EXPECT_EQ(NextSubPicStream(Track(1, 0, {}), kTvShapeWide, 4), 1);
  EXPECT_EQ(NextSubPicStream(nullptr, kTvShapeWide, 4), 4);
}

TEST_F(StreamSelection, NextAngleIndexCountsAngleScenesElseStoryScenes) {
  OVideoTrack* track = Track(0, 0, {});
  OScene* angles = track->GetScene(1);
  OScene* stories = track->GetScene(2);
  OScene* plain = track->GetScene(3);
  for (int16_t n = 1; n <= 2; ++n) {
    Keep(dmAddAngleScene(angles, Keep(dmAddAngle(track, n)), u"Angle"));
    Keep(dmAddStoryScene(stories, Keep(dmAddStory(track, n)), u"Story"));
  }
  ASSERT_NE(plain, nullptr);
  struct Case {
    OScene* scene;
    int32_t n, next;
  };
  const Case cases[] = {{angles, 0, 1},  {angles, 1, 2}, {angles, 2, 0}, {stories, 1, 2},
                        {stories, 2, 0}, {plain, 0, 0},  {nullptr, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(NextAngleIndex(c.scene, c.n), c.next);
  }
}

TEST_F(StreamSelection, ButtonGroupIsTheFirstWhoseModeServesTheShape) {
  auto highlight = [&](int32_t aspect, uint8_t mode0, uint8_t mode1, uint8_t mode2) {
    OVideoTrack* track = Track(aspect, 0, {});
    auto* play = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(0), nullptr, At(0), At(30)));
    play->SetTotal(3, false);
    play->SetButtonMode(0, mode0, false);
    play->SetButtonMode(1, mode1, false);
    play->SetButtonMode(2, mode2, false);
    return play;
  };
  OHighlightPlay* wide = highlight(1, 0x2, 0x4, 0x1);
  OHighlightPlay* standard = highlight(0, 0x2, 0x4, 0x1);
  struct Case {
    OHighlightPlay* play;
    decoder_tv_shape_t shape;
    int32_t group;
  };
  const Case cases[] = {
      {wide, kTvShapeLetterbox, 0}, {wide, kTvShapePanScan, 1},
      {wide, kTvShapeWide, 2},      {wide, kTvShapeNormal, 0},
      {standard, kTvShapeWide, 0},  {standard, kTvShapePanScan, 1},
      {nullptr, kTvShapeWide, 0},   {highlight(1, 0, 0, 0), kTvShapeWide, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(GetButtonGroupForShape(c.play, c.shape), c.group);
  }
}

}  // namespace
