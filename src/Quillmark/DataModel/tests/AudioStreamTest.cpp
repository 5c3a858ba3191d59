// Audio streams: where new audio goes (behind the last play, by its own
// timecodes against the video, or at the video's start), DTS only on the
// low stream numbers, the in-point of audio that starts before the video,
// and the whole stream moving with one play.
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OAudio.h"
#include "ODefaultTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode AsTime(int32_t hours, int32_t minutes, int32_t seconds, int32_t frames = 0) {
  return CTimecode(hours, minutes, seconds, frames, kFrameType30);
}

const char kNoSync[] =
    "The Audio doesn't synchronize any part of video. Please check off sync button if you want to use this "
    "audio.";
const char kDtsRange[] = "DTS Audio shall be put between stream 1 to 4.";

class AudioStreams : public dmTrackTest {
 protected:
  // An angle play at 10 s of a video track, showing a video whose own
  // timecode starts at 01:00:00:00 from its 2 s on for 20 s; its audio
  // stream numbered n.
  OAudioStream* AngleAudio(int16_t number) {
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    OAngle* angle = Keep(dmAddAngle(track, 1));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, AsTime(1, 0, 0), AsTime(0, 1, 0));
    angle_ = dynamic_cast<OAlternativeVideoPlay*>(
        Play(angle, kOAnglePlayClassId, AsTime(0, 0, 10), video, AsTime(0, 0, 2), AsTime(0, 0, 20)));
    return Keep(
        dmAddNumberedStream<OAudioStream>(angle_->GetAudioStreamList(), kOAudioStreamClassId, number));
  }
  // An audio asset of the class whose own timecode runs from the start
  // for the length.
  OAudio* Audio(int32_t classId, const CTimecode& start, const CTimecode& length) {
    auto* audio = Keep(dynamic_cast<OAudio*>(ooObj::CreateHeld(classId)));
    root->AddData(audio);
    CDuration record = dmSpan(start, length);
    record.SetResolution(kResolutionNTSC);
    record.SetDropType(kNonDrop);
    audio->SetDurationRecord(record);
    return audio;
  }

  OAlternativeVideoPlay* angle_ = nullptr;
};

// Where an asset lands on the audio stream of an angle play (the play's
// stretch of its video runs from 01:00:02:00 for 20 s).
TEST_F(AudioStreams, NewAudioIsPlacedByTheStreamsRules) {
  const struct {
    const char* what;
    int16_t stream;
    int32_t classId;
    CTimecode start, length;
    bool synchronised;
    bool withPlay;  // a play from 01:00:03:00 for 5 s is already there
    CTimecode placed;
    std::string refusal;
  } rows[] = {
      {"audio within the video starts at its own start", 1, kOAC3AudioClassId, AsTime(1, 0, 5),
       AsTime(0, 1, 0), true, false, AsTime(1, 0, 5), ""},
      {"audio around the video starts with the video", 1, kOAC3AudioClassId, AsTime(0, 59, 0),
       AsTime(0, 2, 0), true, false, AsTime(1, 0, 2), ""},
      {"audio that misses the video is refused in sync", 1, kOAC3AudioClassId, AsTime(2, 0, 0),
       AsTime(0, 0, 10), true, false, AsTime(0, 0, 0), kNoSync},
      {"out of sync it starts with the video", 1, kOAC3AudioClassId, AsTime(2, 0, 0), AsTime(0, 0, 10), false,
       false, AsTime(1, 0, 2), ""},
      {"audio from zero starts with the video", 1, kOPcmAudioClassId, AsTime(0, 0, 0), AsTime(0, 0, 10), true,
       false, AsTime(1, 0, 2), ""},
      {"a second file goes one frame behind the last play", 1, kOMpegAudioClassId, AsTime(1, 0, 5),
       AsTime(0, 0, 10), true, true, AsTime(1, 0, 8), ""},
      {"DTS on stream 4", 4, kODtsAudioClassId, AsTime(1, 0, 5), AsTime(0, 1, 0), true, false,
       AsTime(1, 0, 5), ""},
      {"DTS on stream 5", 5, kODtsAudioClassId, AsTime(1, 0, 5), AsTime(0, 1, 0), true, false,
       AsTime(0, 0, 0), kDtsRange},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OAudioStream* stream = AngleAudio(row.stream);
    stream->SetSynchronization(row.synchronised ? 1 : 0);
    if (row.withPlay)
      Play(stream, kOAudioPlayClassId, AsTime(1, 0, 3), nullptr, AsTime(0, 0, 0), AsTime(0, 0, 5));
    OAudio* audio = Audio(row.classId, row.start, row.length);
    CTimecode at = AsTime(0, 0, 15);
    const dmHeardChange heard = dmHearChange(stream, [&] { return stream->CheckData(audio, at); });
    EXPECT_EQ(heard.answer, row.refusal.empty());
    if (row.refusal.empty()) {
      EXPECT_EQ(at, row.placed) << double(at);
      EXPECT_TRUE(heard.texts.empty());
    } else {
      EXPECT_EQ(heard.texts, std::vector<std::string>{row.refusal});
      EXPECT_EQ(heard.senders, std::vector<const void*>{static_cast<const void*>(stream)});
    }
  }
}

// Only the audio kinds are taken, and none on a default track.
TEST_F(AudioStreams, OnlyAudioIsAcceptedAndNotOnADefaultTrack) {
  OAudioStream* stream = AngleAudio(1);
  CTimecode at;
  for (const int32_t classId : {kOAC3AudioClassId, kOPcmAudioClassId, kOMpegAudioClassId, kODtsAudioClassId})
    EXPECT_TRUE(stream->AcceptsData(classId, 0, at)) << classId;
  EXPECT_FALSE(stream->AcceptsData(kOSubPicClassId, 0, at));
  auto* defaults = Keep(dynamic_cast<OTrack*>(ooObj::CreateHeld(kODefaultTrackClassId)));
  tracks->AddTrack(defaults);
  EXPECT_FALSE(Keep(dmAddAudioStream(defaults, 1))->AcceptsData(kOAC3AudioClassId, 0, at));
}

// Audio that starts before the video begins as far into its data as the
// video is later; audio that starts later keeps its in-point; so does
// audio of an unsynchronised stream.
TEST_F(AudioStreams, AudioStartingBeforeTheVideoGetsTheDifferenceAsInPoint) {
  const struct {
    const char* what;
    CTimecode audioStart;
    bool synchronised;
    CTimecode inPoint;
  } rows[] = {
      {"starts 2 s before the video", AsTime(1, 0, 0), true, AsTime(0, 0, 2)},
      {"starts after the video", AsTime(1, 0, 5), true, AsTime(0, 0, 0)},
      {"not synchronised", AsTime(1, 0, 0), false, AsTime(0, 0, 0)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OAudioStream* stream = AngleAudio(1);
    stream->SetSynchronization(row.synchronised ? 1 : 0);
    OPlayReference* play =
        Play(nullptr, kOAudioPlayClassId, AsTime(1, 0, 5),
             Audio(kOAC3AudioClassId, row.audioStart, AsTime(0, 1, 0)), AsTime(0, 0, 0), AsTime(0, 0, 5));
    EXPECT_TRUE(stream->CheckPlay(play));
    EXPECT_EQ(play->GetStartTime(), row.inPoint) << double(play->GetStartTime());
  }
}

// Moving one play moves every play of the stream by as many frames, either
// way, keeping their gaps.
TEST_F(AudioStreams, MovingOnePlayMovesTheWholeStream) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  OAudioStream* stream = Keep(dmAddAudioStream(track, 1));
  stream->SetSynchronization(0);
  OPlayReference* first =
      Play(stream, kOAudioPlayClassId, AsTime(0, 0, 10), nullptr, AsTime(0, 0, 0), AsTime(0, 0, 2));
  OPlayReference* second =
      Play(stream, kOAudioPlayClassId, AsTime(0, 0, 20), nullptr, AsTime(0, 0, 0), AsTime(0, 0, 2));
  const struct {
    bool later;
    CTimecode by;
  } moves[] = {{true, AsTime(0, 0, 1, 15)}, {false, AsTime(0, 0, 1)}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.later ? "later" : "earlier");
    const CTimecode was[] = {first->GetStartTimeToVideo(), second->GetStartTimeToVideo()};
    const auto moved = [&](const CTimecode& t) { return move.later ? t + move.by : t - move.by; };
    EXPECT_TRUE(second->SetStartTimeToVideo(moved(was[1]), true));
    EXPECT_EQ(first->GetStartTimeToVideo(), moved(was[0]));
    EXPECT_EQ(second->GetStartTimeToVideo(), moved(was[1]));
  }
}

}  // namespace
