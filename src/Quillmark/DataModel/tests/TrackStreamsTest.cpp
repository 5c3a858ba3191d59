// What every track stream adds to its plays: its Stream Number, the
// track's format, the span in which plays may start, the time line of an
// enclosing story or angle play, the checks of data and plays, the
// Multiplexed flag on every play in or out, and the still menu's one play.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "ODefaultTrack.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode TsSeconds(int32_t seconds, int32_t frames = 0) {
  CTimecode t(0, 0, 0, 0, kFrameType30);
  t.IncreaseFrame(seconds * 30 + frames);
  return t;
}

// An audio stream that takes any data format, so that the track's own
// resolution check is the one that answers.
class TsAnyFormatStream : public OAudioStream {
 public:
  bool CheckFormat(ooObj*) override { return true; }
};

class TrackStreams : public dmTrackTest {
 protected:
  // An angle of a video track with a play at 10 s that shows a video whose
  // timecode starts at 01:00:00:00 from its 2 s on, for 20 s; an audio
  // stream of that play.
  struct TsAngle {
    OAlternativeVideoPlay* play;
    OAudioStream* audio;
  };
  TsAngle AngleWithAudio() {
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    OAngle* angle = Keep(dmAddAngle(track, 1));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, CTimecode(1, 0, 0, 0, kFrameType30), TsSeconds(60));
    auto* play = dynamic_cast<OAlternativeVideoPlay*>(
        Play(angle, kOAnglePlayClassId, TsSeconds(10), video, TsSeconds(2), TsSeconds(20)));
    OAudioStream* audio =
        Keep(dmAddNumberedStream<OAudioStream>(play->GetAudioStreamList(), kOAudioStreamClassId, 1));
    return {play, audio};
  }
};

// An unchanged number answers false and says nothing; a new one is
// notified once. The row shows the number and does not edit it.
TEST_F(TrackStreams, TheStreamNumberChangesOnlyToANewValue) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  const dmHeardChange same = dmHearChange(audio, [&] { return audio->SetStreamNumber(1); });
  EXPECT_FALSE(same.answer);
  EXPECT_TRUE(same.sent.empty());
  const dmHeardChange next = dmHearChange(audio, [&] { return audio->SetStreamNumber(2); });
  EXPECT_TRUE(next.answer);
  EXPECT_EQ(next.sent, std::vector<int32_t>{int32_t(kOStreamNumberId)});
  EXPECT_EQ(audio->GetStreamNumber(), 2);

  dmRowRecorder rows;
  audio->OTrackDataStream::AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back(), (dmRowRecorder::Row{audio, kOStreamNumberId, PropertyKind("ssht")}));
  EXPECT_FALSE(audio->CanModify(nullptr, kOStreamNumberId));
  int16_t shown = 0;
  ASSERT_TRUE(audio->GetPropertyValue(nullptr, kOStreamNumberId, &shown));
  EXPECT_EQ(shown, 2);
  int16_t typed = 3;
  EXPECT_TRUE(audio->SetPropertyValue(nullptr, kOStreamNumberId, &typed));
  EXPECT_EQ(audio->GetStreamNumber(), 3);
}

// Outside a track the first play gives the format (2 and 2 while empty);
// on a track the track's main data does.
TEST_F(TrackStreams, TheFormatIsTheTracksOrTheFirstPlays) {
  auto* loose = Keep(dynamic_cast<OAudioStream*>(ooObj::CreateHeld(kOAudioStreamClassId)));
  ooObj::InsertIntoDatabase(database.Get(), loose);
  EXPECT_EQ(loose->GetResolution(), 2);
  EXPECT_EQ(loose->GetDropType(), 2);
  OVideo* pal = Video(kResolutionPAL, kNonDrop, 0, TsSeconds(0), TsSeconds(10));
  OPlayReference* play = Play(loose, kOAudioPlayClassId, TsSeconds(0), pal, TsSeconds(0), TsSeconds(5));
  play->SetResolution(kResolutionPAL);
  EXPECT_EQ(loose->GetResolution(), kResolutionPAL);
  EXPECT_EQ(loose->GetDropType(), kNonDrop);

  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  Play(track->picture, kOPlayReferenceClassId, TsSeconds(0), pal, TsSeconds(0), TsSeconds(10));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  EXPECT_EQ(audio->GetResolution(), kResolutionPAL);
  EXPECT_EQ(audio->GetDropType(), kNonDrop);
  EXPECT_EQ(audio->GetDropOrigin(), track->GetDataStartTime());
}

// A play may start from the first to the last frame of the valid span;
// without a span every play the base accepts is accepted. The track's
// main stream takes no span from the track (a default track's image
// stream would ask itself).
TEST_F(TrackStreams, PlaysStartWithinTheValidSpan) {
  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  track->picture->limit = dmSpan(TsSeconds(10), TsSeconds(20));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  CDuration valid;
  ASSERT_TRUE(audio->GetValidDuration(valid));
  EXPECT_EQ(valid.GetStartTime(), TsSeconds(10));
  EXPECT_EQ(valid.GetEndTime(), TsSeconds(29, 29));
  EXPECT_EQ(audio->GetVideoPlay(), nullptr);

  const struct {
    CTimecode start;
    bool accepted;
  } rows[] = {
      {TsSeconds(9, 29), false}, {TsSeconds(10), true}, {TsSeconds(29, 29), true}, {TsSeconds(30), false}};
  for (const auto& row : rows) {
    OPlayReference* play =
        Play(nullptr, kOAudioPlayClassId, row.start, nullptr, TsSeconds(0), TsSeconds(0, 1));
    const dmHeardChange heard = dmHearChange(audio, [&] { return audio->CheckPlay(play); });
    EXPECT_EQ(heard.answer, row.accepted) << double(row.start);
    const std::vector<std::string> refused = {"Cannot add data outside the valid video duration."};
    EXPECT_EQ(heard.texts, row.accepted ? std::vector<std::string>{} : refused) << double(row.start);
    if (!row.accepted) {
      EXPECT_EQ(heard.senders, std::vector<const void*>{nullptr});
    }
  }

  track->picture->limit.reset();
  EXPECT_FALSE(audio->GetValidDuration(valid));
  OPlayReference* late =
      Play(nullptr, kOAudioPlayClassId, TsSeconds(3600), nullptr, TsSeconds(0), TsSeconds(1));
  EXPECT_TRUE(audio->CheckPlay(late));

  auto* defaults = Keep(dynamic_cast<ODefaultTrack*>(ooObj::CreateHeld(kODefaultTrackClassId)));
  tracks->AddTrack(defaults);
  EXPECT_FALSE(defaults->GetImageStream()->GetValidDuration(valid));
  EXPECT_FALSE(defaults->GetTrackDuration(valid));
  OAudioStream* defaultAudio = Keep(dmAddAudioStream(defaults, 1));
  EXPECT_FALSE(defaultAudio->GetValidDuration(valid));
}

// Streams of an angle play run on the play's data: after the play's start
// the conversion there and back is the identity; before it the time stays.
// The valid span is the play's stretch of its data; a play without data
// gives none. A checked time moves into the play's data.
TEST_F(TrackStreams, StreamsOfAnAnglePlayRunOnItsData) {
  const TsAngle angle = AngleWithAudio();
  OAudioStream* audio = angle.audio;
  EXPECT_EQ(audio->GetVideoPlay(), angle.play);
  EXPECT_EQ(audio->ToVideoTime(TsSeconds(10)), CTimecode(1, 0, 2, 0, kFrameType30));
  EXPECT_EQ(audio->ToVideoTime(TsSeconds(9, 29)), TsSeconds(9, 29));
  EXPECT_EQ(audio->ToTrackTime(CTimecode(1, 0, 2, 0, kFrameType30)), TsSeconds(10));
  for (int32_t frame = 0; frame < 20 * 30; frame += 13) {
    const CTimecode t = TsSeconds(10, frame);
    EXPECT_EQ(audio->ToTrackTime(audio->ToVideoTime(t)), t) << frame;
  }
  CDuration valid;
  ASSERT_TRUE(audio->GetValidDuration(valid));
  EXPECT_EQ(valid.GetStartTime(), CTimecode(1, 0, 2, 0, kFrameType30));
  EXPECT_EQ(valid.GetDuration(), TsSeconds(20));

  // The base rule, without the audio stream's own placing.
  ODataFile* sound = Asset(root);
  CTimecode at = TsSeconds(12);
  EXPECT_TRUE(audio->OTrackDataStream::CheckData(sound, at));
  EXPECT_EQ(at, CTimecode(1, 0, 4, 0, kFrameType30));

  angle.play->SetData(nullptr, false);
  EXPECT_FALSE(audio->GetValidDuration(valid));
  EXPECT_EQ(audio->ToVideoTime(TsSeconds(12)), TsSeconds(12));
  at = TsSeconds(12);
  EXPECT_TRUE(audio->OTrackDataStream::CheckData(sound, at));
  EXPECT_EQ(at, TsSeconds(12));
}

// Data of another resolution than the track's is refused by the track's
// own check, naming the stream.
TEST_F(TrackStreams, DataOfAnotherResolutionThanTheTracksIsRefused) {
  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  Play(track->picture, kOPlayReferenceClassId, TsSeconds(0),
       Video(kResolutionPAL, kNonDrop, 0, TsSeconds(0), TsSeconds(10)), TsSeconds(0), TsSeconds(10));
  auto* audio = Keep(new TsAnyFormatStream());
  audio->InitNew();
  ooObjectHolder::Hold(audio);
  track->GetAudioStreamList()->Add(audio, true);
  CTimecode at = TsSeconds(1);
  const dmHeardChange refused = dmHearChange(audio, [&] {
    return audio->CheckData(Video(kResolutionNTSC, kNonDrop, 0, TsSeconds(0), TsSeconds(5)), at);
  });
  EXPECT_FALSE(refused.answer);
  EXPECT_EQ(refused.texts,
            std::vector<std::string>{"Resolution type(NTSC/PAL) are different between Track and Data."});
  EXPECT_EQ(refused.senders, std::vector<const void*>{static_cast<const void*>(audio)});
  EXPECT_TRUE(audio->CheckData(Video(kResolutionPAL, kNonDrop, 0, TsSeconds(0), TsSeconds(5)), at));
}

// Every play in or out clears the track's Multiplexed.
TEST_F(TrackStreams, PlaysInAndOutClearMultiplexed) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  OPlayReference* play = Play(nullptr, kOAudioPlayClassId, TsSeconds(1), nullptr, TsSeconds(0), TsSeconds(1));
  track->SetMultiplexed(true);
  ASSERT_TRUE(audio->AddPlay(play, false, true));
  EXPECT_FALSE(track->IsMultiplexedStored());
  track->SetMultiplexed(true);
  audio->RemovePlay(play);
  EXPECT_EQ(audio->GetPlayCount(), 0);
  EXPECT_FALSE(track->IsMultiplexedStored());
}

// On a still menu track the first play answers for any time; elsewhere
// only the play that covers the time.
TEST_F(TrackStreams, AStillMenuAnswersItsFirstPlayAtAnyTime) {
  auto* menu = Keep(dmAddTrack<OStillTrack>(tracks, kOStillMenuTrackClassId, u"Menu"));
  OStillStream* stills = menu->GetStillStream();
  ASSERT_NE(stills, nullptr);
  OPlayReference* first =
      Play(stills, kOStillMenuPlayClassId, TsSeconds(5), nullptr, TsSeconds(0), TsSeconds(2));
  Play(stills, kOStillMenuPlayClassId, TsSeconds(20), nullptr, TsSeconds(0), TsSeconds(2));
  for (const CTimecode& t : {TsSeconds(0), TsSeconds(6), TsSeconds(10), TsSeconds(21), TsSeconds(3600)})
    EXPECT_EQ(stills->GetPlayAt(t), first) << double(t);

  OTrack* plain = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  OAudioStream* audio = Keep(dmAddAudioStream(plain, 1));
  OPlayReference* play = Play(audio, kOAudioPlayClassId, TsSeconds(5), nullptr, TsSeconds(0), TsSeconds(2));
  EXPECT_EQ(audio->GetPlayAt(TsSeconds(0)), nullptr);
  EXPECT_EQ(audio->GetPlayAt(TsSeconds(6)), play);
  EXPECT_EQ(audio->GetPlayAt(TsSeconds(10)), nullptr);
}

}  // namespace
