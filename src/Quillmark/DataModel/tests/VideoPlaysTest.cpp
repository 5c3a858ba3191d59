// Video plays: the time base of the streams a story or angle play owns,
// the play's share of the disc, the assets it takes, the main play's
// streams and the project check of its start.
#include "dmAssetTest.h"
#include "dmLimitedStream.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OData.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks what a video play answers about times, disc size, assets and streams, and how the project
// check moves a bad start. The fixture makes one track per test; tests add assets and plays, some
// through helpers that write start and duration straight into the play, and compare the answers
// with values worked out by hand. The time test adds three offsets: the asset's first timecode,
// the point in the asset where the owning play begins, and that owner's place on the track.
CTimecode VpSeconds(int32_t s, int32_t frames = 0) {
  // Counts 30 frames to the second, so VpSeconds(10, 7) is frame 307 and VpSeconds(0, 20) is a
  // length under one second.
  return CTimecode(0, 0, 0, 0, kFrameType30) + (s * 30 + frames);
}

class VideoPlays : public dmAssetTest {
 protected:
  // The base SetUp runs first, because the track is built in the database the fixture inherits.
  void SetUp() override {
    dmAssetTest::SetUp();
    track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
  }

  // A real video asset whose timecode starts at the start, of the length.
  OVideo* Video(const CTimecode& start, const CTimecode& length) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    // The span carries the asset's own first timecode as well as its length, so an asset need not
    // begin at zero.
    CDuration record = dmSpan(start, length);
    video->SetDurationRecord(record);
    return video;
  }

  // Adds a play of the class to the stream, then writes its start in the asset and its duration
  // directly into the members. The writes come last, so the test's values stand whatever adding
  // the play stored there.
  template <class T>
  T* Play(ODataStream* stream, int32_t classId, const CTimecode& start, ooObj* data, const CTimecode& from,
          const CTimecode& length) {
    auto* play = Keep(dynamic_cast<T*>(dmAddPlay(stream, classId, start, data)));
    dmPokeMember(play, kOPlayStartTimeId, from);
    dmPokeMember(play, kOPlayDurationId, length);
    return play;
  }

  OVideoTrack* track = nullptr;
};

TEST_F(VideoPlays, PlaysInsideAnAnglePlayRunOnItsVideoTimecode) {
  OAngle* angle = Keep(dmAddAngle(track, 1));
  // A first timecode of one hour keeps asset times well apart from track times, so a conversion
  // that mixes them up shows at once.
  OVideo* video = Video(CTimecode(1, 0, 0, 0, kFrameType30), VpSeconds(60));
  // The angle play shows the asset from 2 s on, at 10 s of the track.
  auto* owner = Play<OAlternativeVideoPlay>(angle, kOAnglePlayClassId, VpSeconds(10), video, VpSeconds(2),
                                            VpSeconds(20));
  // The stream belongs to the angle play, not to the track, so plays on it take their time base
  // from that owner.
  OAudioStream* audio =
      Keep(dmAddNumberedStream<OAudioStream>(owner->GetAudioStreamList(), kOAudioStreamClassId, 1));
  auto* play = Play<OTrackPlay>(audio, kOAudioPlayClassId, VpSeconds(0), nullptr, VpSeconds(0), VpSeconds(5));

  // Track time 10 s is 0 s into the owner; adding the owner's 2 s start in the asset and the
  // asset's 1 h gives 1:00:02:00.
  EXPECT_EQ(play->ToVideoTime(VpSeconds(10)), CTimecode(1, 0, 2, 0, kFrameType30));
  EXPECT_EQ(play->ToTrackTime(CTimecode(1, 0, 2, 0, kFrameType30)), VpSeconds(10));
  // Walks the owner's 600 frames in steps of 7. As 7 shares no factor with 30, the 86 samples land
  // on each frame position within a second, so a rounding slip in either direction would show.
  for (int32_t frame = 0; frame < 20 * 30; frame += 7) {
    const CTimecode t = VpSeconds(10, frame);
    EXPECT_EQ(play->ToTrackTime(play->ToVideoTime(t)), t) << frame;
  }
  // 12 s on the track is 2 s into the owner, which with the 2 s start in the asset gives
  // 1:00:04:00.
  play->SetStartTimeInTrack(VpSeconds(12), false);
  EXPECT_EQ(play->GetStartTimeToVideo(), CTimecode(1, 0, 4, 0, kFrameType30));
  EXPECT_EQ(play->GetStartTimeInTrack(), VpSeconds(12));

  // The angle play's own conversions between its file and its stream.
  EXPECT_EQ(owner->DataTimeToVideoTime(CTimecode(1, 0, 2, 0, kFrameType30)), VpSeconds(10));
  // 15 s is 5 s after the owner's start at 10 s; with the 2 s start in the asset that is 7 s past
  // the hour.
  EXPECT_EQ(owner->VideoTimeToDataTime(VpSeconds(15)), CTimecode(1, 0, 7, 0, kFrameType30));

  // Without data the times are the same.
  owner->SetData(nullptr, false);
  EXPECT_EQ(play->ToVideoTime(VpSeconds(12)), VpSeconds(12));
  EXPECT_EQ(play->ToTrackTime(VpSeconds(12)), VpSeconds(12));
}

TEST_F(VideoPlays, PlaySizeIsTheShareOfTheAssetsBytesInPacks) {
  const std::string one = folder.Path("one.m2v");
  filetest::WriteAll(one, std::string(1000000, 'v'));
  const std::string first = folder.Path("two.m2v.cfx.0");
  const std::string second = folder.Path("two.m2v.cfx.1");
  filetest::WriteAll(first, std::string(700000, 'v'));
  filetest::WriteAll(second, std::string(500000, 'v'));
  const std::string two = folder.Path("two.m2v");
  // The list file names both parts, one per line. It is far shorter than the video, so the
  // expected 606 can only come from adding up the parts: 1,200,000 bytes over 10 s, of which 5 s
  // are played.
  filetest::WriteAll(two, "# Quillmark c_files \r\n" + first + "\r\n" + second + "\r\n");

  struct Case {
    const char* what;
    bool withData;
    bool placeHolder;
    // Used by the cases that are not place holders; bitrateType is used by the place holders.
    std::string file;
    int32_t bitrateType;
    CTimecode dataLength;
    CTimecode playLength;
    // Expected size, about one percent above the played bytes in thousands: 505 for 500,000 bytes.
    int32_t size;
  };
  const Case cases[] = {
      {"no data", false, false, one, 0, VpSeconds(10), VpSeconds(5), 0},
      {"data under a second", true, false, one, 0, VpSeconds(0, 20), VpSeconds(5), 0},
      {"play under a second", true, false, one, 0, VpSeconds(10), VpSeconds(0, 20), 0},
      // 1,000,000 bytes a second: 4,000,000 bytes of 4 s, 4000 k.
      {"place holder by bit rate", true, true, "", 0, VpSeconds(10), VpSeconds(4), 4045},
      // 750,000 bytes a second: 2250 k.
      {"place holder by average", true, true, "", 1, VpSeconds(10), VpSeconds(3), 2275},
      // 100,000 bytes a second: 500 k.
      {"one file", true, false, one, 0, VpSeconds(10), VpSeconds(5), 505},
      // Both parts: 120,000 bytes a second, 600 k.
      {"two parts", true, false, two, 0, VpSeconds(10), VpSeconds(5), 606},
      {"missing file", true, false, folder.Path("none.m2v"), 0, VpSeconds(10), VpSeconds(5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new asset for each case, so no bit rate or path carries over from the one before.
    OVideo* video = Video(VpSeconds(0), c.dataLength);
    // Both rates are set in both place holder cases, so the size tells which one the type picked:
    // type 0 takes 8,000,000 bits, type 1 the average.
    if (c.placeHolder) {
      video->SetPlaceHolder(true, false);
      video->SetBitRate(8000000, false);
      video->SetAverageBitrate(6000004, false);
      video->SetBitrateType(c.bitrateType);
    } else {
      video->SetFilePath(MString::FromUtf8(c.file), false);
    }
    auto* play = Keep(dynamic_cast<OVideoPlay*>(ooObj::CreateHeld(kOVideoPlayClassId)));
    if (c.withData) play->SetData(video, false);
    dmPokeMember(play, kOPlayDurationId, c.playLength);
    EXPECT_EQ(play->GetPlaySize(), c.size);
  }
}

TEST_F(VideoPlays, AVideoPlayTakesOnlyVideoAssets) {
  OVideo* video = Video(VpSeconds(0), VpSeconds(10));
  auto* audio = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(kOAudioClassId)));
  root->AddData(audio);
  auto* play = Keep(dynamic_cast<OVideoPlay*>(ooObj::CreateHeld(kOVideoPlayClassId)));
  play->SetData(audio, true);
  EXPECT_EQ(play->GetData(), nullptr);
  play->SetData(video, true);
  EXPECT_EQ(play->GetVideo(), video);
  // A refused asset must leave the earlier one in place, not clear it.
  play->SetData(audio, true);
  EXPECT_EQ(play->GetVideo(), video);
}

TEST_F(VideoPlays, TheMainPlayAnswersWithTheTracksStreams) {
  OVideo* video = Video(VpSeconds(0), VpSeconds(10));
  auto* play = Play<OMainVideoPlay>(track->GetMainVideoStream(), kOMainVideoPlayClassId, VpSeconds(0), video,
                                    VpSeconds(0), VpSeconds(10));
  OSubPicStream* first = Keep(dmAddSubPicStream(track, 1));
  OSubPicStream* second = Keep(dmAddSubPicStream(track, 2));
  EXPECT_EQ(play->GetSubPicStreamList(), track->GetSubPicStreamList());
  EXPECT_EQ(play->GetAudioStreamList(), track->GetAudioStreamList());
  // Streams are numbered from 1, yet 0 also answers with the first; a number past the last gives
  // null.
  EXPECT_EQ(play->GetSubPicStreamAt(0), first);
  EXPECT_EQ(play->GetSubPicStreamAt(1), first);
  EXPECT_EQ(play->GetSubPicStreamAt(2), second);
  EXPECT_EQ(play->GetSubPicStreamAt(3), nullptr);
  // A plain video play owns no streams.
  auto* plain = Keep(dynamic_cast<OVideoPlay*>(ooObj::CreateHeld(kOVideoPlayClassId)));
  EXPECT_EQ(plain->GetSubPicStreamAt(1), nullptr);
  EXPECT_EQ(plain->GetAudioStreamList(), nullptr);
}

TEST_F(VideoPlays, TheProjectCheckCorrectsAStartOffTheStreamsRulesOnce) {
  auto* angle = Keep(dmAddLimitedStream<OAngle>(track->GetAngleList()));
  // The stream accepts starts from 10 s, and the play below is put at 2 s, before that span.
  angle->limit = dmSpan(VpSeconds(10), VpSeconds(20));
  angle->SetStreamNumber(1);
  // An angle play's start goes on to the scene in effect there.
  Keep(dmAddScene(track, VpSeconds(10), u"Opening"));
  auto* play = Play<OVideoPlay>(angle, kOAnglePlayClassId, VpSeconds(2), nullptr, VpSeconds(0), VpSeconds(5));
  // Gathers the warnings of both rounds. A single one in the end means the first check stored the
  // corrected start and the second found nothing to correct.
  std::vector<std::string> warnings;
  for (int round = 0; round < 2; ++round) {
    dmMessageCapture capture;
    // The check still answers true when it has corrected the start: this is a warning, not a
    // failure.
    EXPECT_TRUE(play->CheckValidity(kMessageTargetDefault));
    for (const auto& m : capture.messages) warnings.push_back(m.text);
  }
  EXPECT_EQ(play->GetStartTimeToVideo(), VpSeconds(10));
  EXPECT_EQ(warnings,
            std::vector<std::string>{"The start time of video play in track 'Feature' has been corrected."});
}

}  // namespace
