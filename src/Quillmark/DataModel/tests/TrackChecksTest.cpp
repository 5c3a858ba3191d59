// Track display permission and comparisons: the Display Mode a 4:3
// pan-scan track may choose, what an aspect ratio change sets, and when
// two tracks may play in one program chain.
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OHighlightPlay.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kPanscanOnly[] = "Display mode shall be 'Both Permit' or 'Only Panscan' in case of 4:3 Panscan";

class TrackChecks : public dmTrackTest {};

// Only a 4:3 pan-scan track changes its Display Mode through validation,
// and only to 0 or 1; unvalidated every value is stored.
TEST_F(TrackChecks, OnlyAPanscanTrackChoosesItsDisplayMode) {
  const struct {
    int32_t aspect, mode;
    bool validate;
    int32_t stored;
    std::vector<std::string> texts;
  } rows[] = {
      {2, 2, true, 3, {kPanscanOnly}},
      {2, 0, true, 0, {}},
      {2, 1, true, 1, {}},
      {1, 0, true, 3, {}},
      {0, 1, true, 3, {}},
      {1, 0, false, 0, {}},
  };
  for (const auto& row : rows) {
    OTrack* track = PictureTrack(u"Track", row.aspect);
    const dmHeardChange heard =
        dmHearChange(track, [&] { return track->SetDisplayMode(row.mode, row.validate); });
    EXPECT_EQ(track->GetDisplayMode(), row.stored) << row.aspect << " " << row.mode;
    EXPECT_EQ(heard.answer, row.stored != 3);
    EXPECT_EQ(heard.texts, row.texts);
  }
}

// The track's Display Mode and its sub-pictures' modes follow the new
// aspect ratio.
TEST_F(TrackChecks, AnAspectRatioChangeResetsTheDisplayModes) {
  const struct {
    int32_t aspect, track;
    uint8_t subPic;
  } rows[] = {{0, 3, 0}, {1, 2, 3}, {2, 1, 5}};
  for (const auto& row : rows) {
    OTrack* track = PictureTrack(u"Track", row.aspect);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    dmPokeMember(stream, kOSubPicStreamDisplayModeId, uint8_t(row.aspect == 0 ? 1 : 0));
    dmPokeMember(track, kOTrackDisplayModeId, int32_t(0));
    track->OnAspectRatioChanged(row.aspect);
    EXPECT_EQ(track->GetDisplayMode(), row.track) << row.aspect;
    EXPECT_EQ(stream->GetDisplayMode(), row.subPic) << row.aspect;
  }
}

// Every sub-picture language must offer the display modes its track asks
// for; on 4:3 pan-scan each language must offer the first one's. A 4:3
// track asks nothing.
TEST_F(TrackChecks, EachSubPictureLanguageOffersTheRequiredDisplayModes) {
  struct Stream {
    const char16_t* language;
    uint8_t mode;
  };
  const char kWideLetterbox[] =
      "Display Mode of Language English  shall have at least one wide and letterbox setting.";
  const char kAllThree[] =
      "Display Mode of Language English  shall have at least one wide and panscan and letterbox setting.";
  const char kDiffers[] = "Display Mode setting is diferrent between Languages.";
  const struct {
    int32_t aspect, trackMode;
    std::vector<Stream> streams;
    std::vector<std::string> texts;
  } rows[] = {
      {1, 2, {{u"English", 1}}, {kWideLetterbox}},
      {1, 2, {{u"English", 1}, {u"English", 2}}, {}},
      {2, 0, {{u"English", 1}, {u"English", 4}}, {kAllThree}},
      {2, 0, {{u"English", 1}, {u"English", 6}}, {}},
      {2, 1, {{u"English", 5}}, {}},
      {2,
       1,
       {{u"English", 5}, {u"French", 7}, {u"German", 5}, {u"Dutch", 3}},
       {"Display Mode of Language Dutch  shall have at least one wide and panscan setting.", kDiffers,
        kDiffers}},
      {0, 3, {{u"English", 0}, {u"French", 4}}, {}},
  };
  for (const auto& row : rows) {
    OTrack* track = PictureTrack(u"Track", row.aspect);
    dmPokeMember(track, kOTrackDisplayModeId, row.trackMode);
    int16_t number = 0;
    for (const Stream& made : row.streams) {
      OSubPicStream* stream = Keep(dmAddSubPicStream(track, ++number));
      stream->SetLanguage(MString(made.language), false, false);
      dmPokeMember(stream, kOSubPicStreamDisplayModeId, made.mode);
    }
    const dmHeardChange heard =
        dmHearChange(track, [&] { return track->CheckDisplayModes(kMessageTargetBuild); });
    EXPECT_EQ(heard.answer, row.texts.empty()) << row.aspect << " " << row.streams.size();
    EXPECT_EQ(heard.texts, row.texts) << row.aspect << " " << row.streams.size();
  }
}

// A place holder shown on the main video, an audio or a sub-picture
// stream fails the track's children check, naming the track.
TEST_F(TrackChecks, APlaceHolderOnAnyStreamFailsTheTrack) {
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, start + 300);
  dmPlayedTracks played = dmPlayOnTracks(database.Get(), video);
  OTrack* subPics = Keep(dmAddTrack(tracks, kOTrackClassId, u"Pictures"));
  Play(Keep(dmAddSubPicStream(subPics, 1)), kOSubPicPlayClassId, start, video, start, start + 10);
  const struct {
    OTrack* track;
    const char* text;
  } rows[] = {{played.video, "The track<Main> has place holder."},
              {played.audio, "The track<Other> has place holder."},
              {subPics, "The track<Pictures> has place holder."}};
  for (const auto& row : rows) EXPECT_FALSE(row.track->HasPlaceHolder()) << row.text;
  video->SetPlaceHolder(true, false);
  for (const auto& row : rows) {
    const dmHeardChange heard =
        dmHearChange(row.track, [&] { return row.track->CheckChildren(kMessageTargetBuild); });
    EXPECT_FALSE(heard.answer) << row.text;
    EXPECT_EQ(heard.texts, std::vector<std::string>{row.text});
  }
}

// In a video track the angles count where a scene has angles and no
// stories: each angle's video, and under a non-seamless angle's video the
// plays of its own audio and sub-picture streams.
TEST_F(TrackChecks, APlaceHolderInAnAngleCountsWhereAnglesStandAlone) {
  enum Where { kAngleVideo, kAngleAudio, kAngleSubPic };
  const struct {
    const char* what;
    Where where;
    int32_t angleType;
    bool stories, found;
  } rows[] = {
      {"angle video", kAngleVideo, 0, false, true},
      {"angle video beside stories", kAngleVideo, 0, true, false},
      {"audio under a non-seamless angle", kAngleAudio, 1, false, true},
      {"sub-picture under a non-seamless angle", kAngleSubPic, 1, false, true},
      {"audio under a seamless angle", kAngleAudio, 0, false, false},
  };
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  OVideo* real = Video(kResolutionNTSC, kNonDrop, 0, start, start + 300);
  OVideo* holder = Video(kResolutionNTSC, kNonDrop, 0, start, start + 300);
  holder->SetPlaceHolder(true, false);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OVideoTrack* track =
        dmNewVideoTrack(database.Get(), u"Angles", [this](auto* made) { return Keep(made); });
    OScene* scene = Keep(dmAddScene(track, start, u"Scene"));
    dmPokeMember(scene, kOSceneAngleTypeId, row.angleType);
    if (row.stories) scene->GetStorySceneList()->Add(Keep(OStoryScene::Create()), true);
    OAngleScene* angle = Keep(dmAddAngleScene(scene, Keep(dmAddAngle(track, 1)), u"Angle"));
    ASSERT_NE(angle, nullptr);
    auto* video = dynamic_cast<OVideoPlay*>(angle->GetVideoPlay());
    ASSERT_NE(video, nullptr);
    video->SetData(row.where == kAngleVideo ? holder : real, false);
    if (row.where == kAngleAudio)
      Play(Keep(dmAddNumberedStream<OAudioStream>(video->GetAudioStreamList(), kOAudioStreamClassId, 1)),
           kOAudioPlayClassId, start, holder, start, start + 10);
    if (row.where == kAngleSubPic)
      Play(Keep(dmAddNumberedStream<OSubPicStream>(video->GetSubPicStreamList(), kOSubPicStreamClassId, 1)),
           kOSubPicPlayClassId, start, holder, start, start + 10);
    EXPECT_EQ(track->HasPlaceHolder(), row.found);
  }
}

// A repeated sub-picture with a highlight at its start fails while that
// highlight's End Time of Select is not zero; only the first stream is
// looked at.
TEST_F(TrackChecks, ARepeatedSubPictureNeedsNoSelectEnd) {
  const CTimecode second(0, 0, 1, 0, kFrameType30);
  const char kText[] =
      "\"End Time of Select\" should be 00:00:00:00 when subpictures are repeated at 00:00:01:00, Track "
      "\"Track\".";
  for (int16_t number : {1, 2}) {
    OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Track"));
    OSubPicStream* first = Keep(dmAddSubPicStream(track, 1));
    OSubPicStream* other = Keep(dmAddSubPicStream(track, 2));
    OHighlightStream* highlights = Keep(dmReachHighlightStream(track));
    auto* highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, second, nullptr, second, second));
    ASSERT_TRUE(highlight);
    highlight->SetEndTimeOfSelect(second, false);
    auto* repeated = dynamic_cast<OSubPicPlay*>(
        Play(number == 1 ? first : other, kOSubPicPlayClassId, second, nullptr, second, second));
    ASSERT_TRUE(repeated);
    dmPokeMember(repeated, kOSubPicPlayRepeatId, uint8_t(1));
    const dmHeardChange heard =
        dmHearChange(track, [&] { return track->CheckSelectEndOnRepeat(kMessageTargetBuild); });
    EXPECT_EQ(heard.answer, number == 2);
    EXPECT_EQ(heard.texts, number == 1 ? std::vector<std::string>{kText} : std::vector<std::string>{});
  }
}

// Streams pair by number while both tracks have one: a surplus audio
// stream is not compared, a pair in different languages fails.
TEST_F(TrackChecks, TracksMatchStreamByStream) {
  OTrack* left = Keep(dmAddTrack(tracks, kOTrackClassId, u"Left"));
  OTrack* right = Keep(dmAddTrack(tracks, kOTrackClassId, u"Right"));
  for (OTrack* track : {left, right}) {
    Keep(dmAddAudioStream(track, 1))->SetLanguage(MString(u"English"));
    Keep(dmAddSubPicStream(track, 1))->SetLanguage(MString(u"English"));
  }
  Keep(dmAddAudioStream(left, 2))->SetLanguage(MString(u"French"));
  EXPECT_TRUE(left->HasSameMainStreamAs(right));
  EXPECT_TRUE(left->HasSameAudioStreamsAs(right));
  EXPECT_TRUE(left->IsCompatibleWith(right));
  EXPECT_TRUE(right->IsCompatibleWith(left));

  right->GetSubPicStream(1)->SetLanguage(MString(u"German"));
  const dmHeardChange subPics = dmHearChange(left, [&] { return left->IsCompatibleWith(right); });
  EXPECT_FALSE(subPics.answer);
  EXPECT_EQ(subPics.texts,
            std::vector<std::string>{"Right(German) and Left(English) are different language."});
  right->GetAudioStream(1)->SetLanguage(MString(u"German"));
  EXPECT_FALSE(left->HasSameAudioStreamsAs(right));
}

}  // namespace
