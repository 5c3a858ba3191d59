// The main video play on streams ffmpeg makes at test time: its start on
// the GOPs ffprobe finds, a place holder's start kept, a start outside
// the data refused, a track without scenes refusing every change, the
// track's audio plays cut to the play's window, the play re-fitted to a
// new file, and the last main play kept.
#include "dmAssetTest.h"
#include "dmVideoMedia.h"
#include "dmLimitedStream.h"
#include "dmTrackBuilders.h"

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a main video play over a real MPEG stream, changes its start, its length or the file behind
// it, and compares the result with frame counts worked out from the stream's length. Copy brings
// the stream into the project, Video opens it as an asset, and Play links that asset into a stream
// with a chosen window. Copy can come back empty, so the tests that use it check the path before
// they build on it.
mpegprobe::Fixture MvStream(const char* name, int frames) { return dmPalGopStream(name, frames); }

CTimecode MvFrame(int32_t n) { return CTimecode(0, 0, 0, 0, kFrameType25) + n; }

class MainVideoPlays : public dmAssetTest {
 protected:
  // The fixture copied into the project's folder; empty when it cannot be
  // made.
  std::string Copy(const mpegprobe::Fixture& fixture) {
    return dmCopyFixture(fixture, folder.Path(fixture.name));
  }
  // A failed SetFilePath is only recorded here, because a gtest ASSERT cannot be used in a
  // function that returns a value.
  OVideo* Video(const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    return video;
  }
  // A main video stream outside any track, answering the whole data as its
  // limit as a track's main stream does.
  dmLimitedStream<OMainVideoStream>* Stream() {
    auto* list = Keep(dynamic_cast<ooOrderedList*>(ooObj::CreateHeld(kooOrderedListClassId)));
    list->SetObjectClassId(kOMainVideoStreamClassId);
    ooObj::InsertIntoDatabase(database.Get(), list);
    return Keep(dmAddLimitedStream<OMainVideoStream>(list));
  }
  // A video track in a new folder of the project.
  OVideoTrack* Track() {
    // This local folder is a track group and hides the fixture's folder that Copy takes its path
    // from.
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return Keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, u"Feature"));
  }
  // Writes the window, counted in frames, straight into the play's members instead of calling the
  // setters. The starting state therefore does not depend on the rules under test, and a play gets
  // its 36 frames even on a track that refuses SetDuration.
  OMainVideoPlay* Play(ODataStream* stream, OVideo* video, int32_t from, int32_t length) {
    auto* play =
        Keep(dynamic_cast<OMainVideoPlay*>(dmAddPlay(stream, kOMainVideoPlayClassId, MvFrame(0), video)));
    dmPokeMember(play, kOPlayStartTimeId, MvFrame(from));
    dmPokeMember(play, kOPlayDurationId, MvFrame(length));
    dmPokeMember(play, kOPlayResolutionId, int32_t(kResolutionPAL));
    // The main stream runs on the asset's own timecode.
    if (video) dmPokeMember(play, kOPlayStartTimeToVideoId, video->GetStartTime() + MvFrame(from));
    return play;
  }
  // A video track whose main play shows the whole 36-frame file, with one
  // scene at its start.
  struct Feature {
    OVideoTrack* track;
    OVideo* video;
    OMainVideoPlay* play;
  };
  Feature WholeFeature(const std::string& path) {
    OVideoTrack* track = Track();
    OVideo* video = Video(path);
    OMainVideoPlay* play = Play(track->GetMainVideoStream(), video, 0, 36);
    // The scene is what lets the play be changed: on a track without one both setters refuse.
    Keep(dmAddScene(track, video->GetStartTime(), u"First"));
    return {track, video, play};
  }
};

TEST_F(MainVideoPlays, AWantedStartLandsOnTheNearerGopAndKeepsTheEnd) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  std::vector<int32_t> keys;
  const std::vector<mpegprobe::Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
  for (size_t i = 0; i < frames.size(); ++i)
    if (mpegprobe::Number(frames[i], "key_frame") == 1) keys.push_back(int32_t(i));
  // The expected numbers below hold only for GOPs that start on these frames, so another GOP
  // layout stops the test here.
  ASSERT_EQ(keys, (std::vector<int32_t>{0, 12, 24}));

  struct Case {
    const char* what;
    bool placeHolder;
    int32_t wanted;
    int32_t start;
    int32_t length;
  };
  // Wanted frame 8 is 4 frames from 12 and 8 from 0, so the start goes to 12, and the end at 36
  // leaves 24 frames. Wanted 20 goes to 24 in the same way and leaves 12. The place holder takes 8
  // as it is and leaves 28. Frame 100 lies past the 36 frames, so the window stays as it was.
  const Case cases[] = {
      {"nearer the first GOP", false, 5, 0, 36},  {"nearer the second GOP", false, 8, 12, 24},
      {"nearer the last GOP", false, 20, 24, 12}, {"a place holder keeps the start", true, 8, 8, 28},
      {"outside the data", false, 100, 0, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OVideo* video = Video(path);
    if (c.placeHolder) video->SetPlaceHolder(true, false);
    auto* stream = Stream();
    stream->limit = *video->GetDurationRecord();
    OMainVideoPlay* play = Play(stream, video, 0, 36);
    play->SetStartTime(MvFrame(c.wanted), true);
    EXPECT_EQ(play->GetStartTime(), MvFrame(c.start));
    EXPECT_EQ(play->GetDuration(), MvFrame(c.length));
    // GetTotalFrame counts from 1, so a start at frame 0 gives 1, and the subtraction turns the
    // count back into an offset from the video's start.
    EXPECT_EQ(play->GetStartTimeToVideo(),
              video->GetStartTime() + MvFrame(play->GetStartTime().GetTotalFrame() - 1));
  }
}

TEST_F(MainVideoPlays, ATrackWithoutScenesRefusesEveryChange) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  OVideoTrack* track = Track();
  OMainVideoPlay* play = Play(track->GetMainVideoStream(), Video(path), 0, 36);
  // Both values fit the 36 frames and 12 is a GOP start, so neither refusal comes from the value
  // asked for.
  EXPECT_FALSE(play->SetStartTime(MvFrame(12), true));
  EXPECT_FALSE(play->SetDuration(MvFrame(20), true));
  EXPECT_EQ(play->GetStartTime(), MvFrame(0));
  EXPECT_EQ(play->GetDuration(), MvFrame(36));
}

TEST_F(MainVideoPlays, TheTracksAudioPlaysFollowTheMainPlaysWindow) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  const Feature feature = WholeFeature(path);
  OVideoTrack* track = feature.track;
  const CTimecode origin = feature.video->GetStartTime();
  OMainVideoPlay* play = feature.play;
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  auto* crossing = Keep(dmAddPlay(audio, kOAudioPlayClassId, origin + MvFrame(2)));
  // The play covers frames 2 to 22 of the data, so a window from 12 to 24 cuts into its head and
  // ends after its tail.
  dmPokeMember(crossing, kOPlayDurationId, MvFrame(20));
  // Clear of the crossing play once it has moved: audio plays never overlap.
  auto* late = Keep(dmAddPlay(audio, kOAudioPlayClassId, origin + MvFrame(40)));
  // Frames 40 to 45 lie wholly past the window's end, so this play has to disappear.
  dmPokeMember(late, kOPlayDurationId, MvFrame(5));

  // The window becomes frames 12 to 24 of the data.
  ASSERT_TRUE(play->SetStartTime(MvFrame(12), true));
  // The start goes first: from 12 the play still runs to 36, and the new duration then pulls its
  // end back to 24.
  ASSERT_TRUE(play->SetDuration(MvFrame(12), true));
  EXPECT_EQ(play->GetStartTimeToVideo(), origin + MvFrame(12));
  EXPECT_EQ(audio->GetPlayCount(), 1);
  EXPECT_EQ(audio->GetFirstPlay(), crossing);
  EXPECT_EQ(crossing->GetStartTimeToVideo(), origin + MvFrame(12));
  // The play began at frame 2 of the data and now begins at 12, so 12 - 2 = 10 frames are skipped
  // at its head.
  EXPECT_EQ(crossing->GetStartTime(), MvFrame(10));
}

// Moving the main play's start takes the first play of both angles with it, while a play further
// on in the same angle keeps its own start.
TEST_F(MainVideoPlays, TheFirstAnglePlaysBeginWhereTheMainPlayBeginsInItsData) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  const Feature feature = WholeFeature(path);
  OVideoTrack* track = feature.track;
  OVideo* video = feature.video;
  const CTimecode origin = video->GetStartTime();
  OMainVideoPlay* play = feature.play;
  // Angle 1 holds two plays, angle 2 one, all from the start of the data.
  std::vector<OAngle*> angles;
  std::vector<OPlayReference*> firsts;
  for (int16_t number : {1, 2}) {
    angles.push_back(Keep(dmAddAngle(track, number)));
    firsts.push_back(Keep(dmAddPlay(angles.back(), kOAnglePlayClassId, origin, video)));
    dmPokeMember(firsts.back(), kOPlayDurationId, MvFrame(36));
  }
  OPlayReference* later = Keep(dmAddPlay(angles[0], kOAnglePlayClassId, origin + MvFrame(40), video));
  dmPokeMember(later, kOPlayDurationId, MvFrame(12));
  const CTimecode laterStart = later->GetStartTime();

  ASSERT_TRUE(play->SetStartTime(MvFrame(12), true));
  for (OPlayReference* first : firsts) EXPECT_EQ(first->GetStartTime(), MvFrame(12));
  EXPECT_EQ(later->GetStartTime(), laterStart);
}

TEST_F(MainVideoPlays, ANewFileKeepsTheEndThePlayRanTo) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  const std::string longer = Copy(MvStream("mv-60.m2v", 60));
  const std::string shorter = Copy(MvStream("mv-24.m2v", 24));
  QM_REQUIRE_JUDGE(!path.empty() && !longer.empty() && !shorter.empty(), "ffmpeg or ffprobe");
  struct Case {
    const char* what;
    int32_t length;
    std::string file;
    int32_t fitted;
  };
  // A play that reached frame 36, the old end, stretches to the new end at 60. One that stopped at
  // 30 stays there while the new file is long enough, and is cut to 24 when it is not.
  const Case cases[] = {
      {"ran to the end of a longer file", 36, longer, 60},
      {"stopped earlier before a longer file", 30, longer, 30},
      {"stopped earlier before a shorter file", 30, shorter, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OVideo* video = Video(path);
    OMainVideoPlay* play = Play(Stream(), video, 0, c.length);
    // Only the video is told of the new file. The play has to learn of it through its link to the
    // video, so it must be linked before this call.
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(c.file)));
    EXPECT_EQ(play->GetStartTime(), MvFrame(0));
    EXPECT_EQ(play->GetDuration(), MvFrame(c.fitted));
  }
}

TEST_F(MainVideoPlays, ATrackWithItsMainPlayReadsBack) {
  const std::string path = Copy(MvStream("mv-36.m2v", 36));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  OVideoTrack* track = Track();
  OVideo* video = Video(path);
  Keep(dmAddScene(track, video->GetStartTime(), u"First"));
  // No video is passed and no member is poked, so the window read below is the one SetData and
  // DataChanged leave behind.
  auto* play = Keep(dynamic_cast<OMainVideoPlay*>(
      dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, MvFrame(0))));
  // The main stream's format check has not landed: the data is linked
  // and the play told, as the checked setter does.
  ASSERT_TRUE(play->SetData(video, false));
  play->DataChanged(nullptr);
  const CDuration record = play->GetDurationRecord();
  const CTimecode start = play->GetStartTimeToVideo();
  EXPECT_EQ(start, video->GetStartTime());
  EXPECT_EQ(record.GetDuration(), MvFrame(36));
  const int32_t trackId = track->GetObjectID();
  const int32_t videoId = video->GetObjectID();
  // The held objects are let go before the commit and the close. From here on only the copied ids,
  // start and record are used, not the old pointers.
  kept.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<OVideoTrack> read(
      dynamic_cast<OVideoTrack*>(ooObj::FindObject(database.Get(), kOVideoTrackClassId, trackId, false)));
  ASSERT_FALSE(read.IsNull());
  auto* readPlay = dynamic_cast<OMainVideoPlay*>(read->GetMainVideoStream()->GetFirstPlay());
  ASSERT_NE(readPlay, nullptr);
  EXPECT_EQ(readPlay->GetStartTimeToVideo(), start);
  EXPECT_EQ(readPlay->GetDurationRecord(), record);
  OVideo* readVideo = readPlay->GetVideo();
  ASSERT_NE(readVideo, nullptr);
  EXPECT_EQ(readVideo->GetObjectID(), videoId);
  EXPECT_TRUE(readVideo->HasDependentOfClass(kOMainVideoPlayClassId));
}

TEST_F(MainVideoPlays, TheOnlyMainPlayCannotBeRemoved) {
  auto* stream = Stream();
  OMainVideoPlay* first = Play(stream, nullptr, 0, 10);
  {
    dmMessageCapture capture;
    EXPECT_FALSE(first->CanRemove());
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, "Does not allow removing of main video.");
  }
  EXPECT_EQ(stream->GetPlayCount(), 1);
  // With two plays in the stream either may go, because one would still be left.
  OMainVideoPlay* second = Play(stream, nullptr, 20, 10);
  dmMessageCapture capture;
  EXPECT_TRUE(first->CanRemove());
  EXPECT_TRUE(second->CanRemove());
  EXPECT_TRUE(capture.messages.empty());
}

}  // namespace
