// Track plays: starts and lengths kept inside their stream's limit, the
// time base of plays inside a story or angle play, quick descriptions,
// and the track's Multiplexed flag cleared by every change of a play.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmLimitedStream.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OData.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

CTimecode TpFrames(int32_t n) { return CTimecode(0, 0, 0, 0, kFrameType30) + n; }

CDuration TpSpan(int32_t start, int32_t length) { return dmSpan(TpFrames(start), TpFrames(length)); }

class TrackPlays : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    track = Keep(dmAddTrack(folder, kOTrackClassId, u"Feature"));
    stream = Keep(dmAddLimitedStream<OAudioStream>(track->GetAudioStreamList()));
  }

  // A play of the stream (an audio play: the stream takes no other) at
  // the start, of the length.
  OTrackPlay* Play(int32_t start, int32_t length) {
    auto* play = Keep(dynamic_cast<OTrackPlay*>(dmAddPlay(stream, kOAudioPlayClassId, TpFrames(start))));
    dmPokeMember(play, kOPlayDurationId, TpFrames(length));
    return play;
  }

  OTrack* track = nullptr;
  dmLimitedStream<OAudioStream>* stream = nullptr;
};

// Limit: frames 100 to 149.
TEST_F(TrackPlays, StartAndLengthStayInsideTheStreamLimit) {
  struct Case {
    const char* what;
    bool limited;
    int32_t start;
    int32_t wantedStart;   // -1: the start is not changed
    int32_t wantedLength;  // -1: the length is not changed
    int32_t storedStart;
    int32_t storedLength;
  };
  const Case cases[] = {
      {"one frame past the limit is cut to its last frame", true, 120, -1, 31, 120, 30},
      {"ending on the last frame stays", true, 120, -1, 30, 120, 30},
      {"a start on the limit's last frame is not cut", true, 149, -1, 40, 149, 40},
      {"a start after the limit is not cut", true, 155, -1, 40, 155, 40},
      {"a start one frame before the limit takes its start", true, 120, 99, -1, 100, 10},
      {"a start after the limit keeps a current start inside", true, 120, 160, -1, 120, 10},
      {"a start after the limit from outside takes its start", true, 20, 160, -1, 100, 10},
      {"the limit's last frame is a start", true, 120, 149, -1, 149, 10},
      {"no limit: a late start stays", false, 120, 160, -1, 160, 10},
      {"no limit: a long play stays", false, 120, -1, 500, 120, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stream->limit = c.limited ? std::optional<CDuration>(TpSpan(100, 50)) : std::nullopt;
    OTrackPlay* play = Play(c.start, 10);
    if (c.wantedStart >= 0) play->SetStartTimeToVideo(TpFrames(c.wantedStart), true);
    if (c.wantedLength >= 0) play->SetDuration(TpFrames(c.wantedLength), true);
    EXPECT_EQ(play->GetStartTimeToVideo(), TpFrames(c.storedStart));
    EXPECT_EQ(play->GetDuration(), TpFrames(c.storedLength));
    stream->RemoveChild(play);
  }
}

TEST_F(TrackPlays, EveryChangeClearsASetMultiplexedFlagOnce) {
  stream->limit.reset();
  OTrackPlay* play = Play(100, 10);
  // An audio asset: the audio play takes no other.
  auto* file = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(kOAudioClassId)));
  root->AddData(file);
  const auto cleared = [&](auto change) {
    const dmHeardChange heard = dmHearChange(track, [&] {
      change();
      return true;
    });
    return std::count(heard.sent.begin(), heard.sent.end(), int32_t(kOTrackMultiplexedId));
  };
  const std::function<void()> changes[] = {
      [&] { play->SetStartTimeToVideo(TpFrames(200), true); },
      [&] { play->SetDuration(TpFrames(20), true); },
      [&] { play->SetData(file, true); },
  };
  for (const auto& change : changes) {
    dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));
    EXPECT_EQ(cleared(change), 1);
    EXPECT_FALSE(track->IsMultiplexedStored());
  }
  // A track not multiplexed hears nothing.
  EXPECT_EQ(cleared([&] { play->SetDuration(TpFrames(30), true); }), 0);
  EXPECT_EQ(play->GetDuration(), TpFrames(30));
}

TEST_F(TrackPlays, QuickDescriptionsNameTheFileAndTheSpan) {
  OTrackPlay* play = Play(0, 30);
  EXPECT_EQ(std::u16string(play->GetQuickDescription(0).c_str()), u"00:00:00:00 to 00:00:00:29");
  // One minute in, drop-frame numbering skips two labels.
  dmPokeMember(play, kOPlayStartTimeToVideoId, CTimecode(0, 1, 0, 0, kFrameType30));
  dmPokeMember(play, kOPlayDropTypeId, int32_t(kDropFrame));
  EXPECT_EQ(std::u16string(play->GetQuickDescription(0).c_str()), u"00:01:00:02 to 00:01:01:01");
  dmPokeMember(play, kOPlayDropTypeId, int32_t(kNonDrop));
  ODataFile* file = Asset(root);
  play->SetData(file, false);
  const std::u16string path = file->GetFilePath().c_str();
  EXPECT_EQ(std::u16string(play->GetQuickDescription(0).c_str()), path + u" 00:01:00:00 to 00:01:00:29");
}

}  // namespace
