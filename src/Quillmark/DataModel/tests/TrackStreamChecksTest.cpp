// The checks and the property face of audio and sub-picture streams: an
// empty stream warns on the General page and fails elsewhere, a
// sub-picture across a scene boundary warns on the page checked, a stream
// of a story or angle cannot remove itself, and a pasted stream takes the
// track's count as its number.
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OVideoPlay.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode ScFrames(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class TrackStreamChecks : public dmTrackTest {};

// An empty stream is a warning on the General page (the check passes) and
// an error on the Build page (it fails); each kind names the track and the
// stream's number.
TEST_F(TrackStreamChecks, AnEmptyStreamWarnsOnTheGeneralPageAndFailsElsewhere) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Feature"));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 2));
  OSubPicStream* subPic = Keep(dmAddSubPicStream(track, 3));
  const struct {
    const char* what;
    ooObj* stream;
    std::string text;
  } kinds[] = {
      {"audio", audio, "Track(Feature), Audio stream No.2 does't have audio data."},
      {"sub-picture", subPic, "Track(Feature) Sub-Picture stream 3 does't have Sub-Picture data."},
  };
  for (const auto& kind : kinds) {
    for (const message_action_t page : {kMessageTargetGeneral, kMessageTargetBuild}) {
      SCOPED_TRACE(std::string(kind.what) + (page == kMessageTargetGeneral ? " general" : " build"));
      dmMessageCapture messages;
      EXPECT_EQ(kind.stream->CheckValidity(page), page == kMessageTargetGeneral);
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, kind.text);
      EXPECT_EQ(messages.messages[0].kind, page == kMessageTargetGeneral ? 1 : 0);
      EXPECT_EQ(messages.messages[0].page, int32_t(page));
    }
  }
  Play(audio, kOAudioPlayClassId, ScFrames(0), Asset(root), ScFrames(0), ScFrames(10));
  dmMessageCapture messages;
  EXPECT_TRUE(audio->CheckValidity(kMessageTargetBuild));
  EXPECT_TRUE(messages.messages.empty());
}

// A sub-picture that runs from scene One into scene Two warns on the page
// checked; the check itself passes.
TEST_F(TrackStreamChecks, ASubPictureAcrossASceneBoundaryWarnsOnThePageGiven) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Feature"));
  Keep(dmAddScene(track, ScFrames(0), u"One"));
  Keep(dmAddScene(track, ScFrames(100), u"Two"));
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  Play(stream, kOSubPicPlayClassId, ScFrames(50), nullptr, ScFrames(0), ScFrames(80));
  dmMessageCapture messages;
  EXPECT_TRUE(stream->CheckValidity(kMessageTargetBuild));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].text.find("is across scene boundary"), std::string::npos);
  EXPECT_EQ(messages.messages[0].kind, 1);
  EXPECT_EQ(messages.messages[0].page, int32_t(kMessageTargetBuild));
}

// Streams of a story or angle stay, with the kind's error; a track's own
// stream leaves through its track, which renumbers the rest.
TEST_F(TrackStreamChecks, OnlyATracksOwnStreamsRemoveThemselves) {
  auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
  OPlayReference* anglePlay =
      Play(Keep(dmAddAngle(track, 1)), kOAnglePlayClassId, ScFrames(0), nullptr, ScFrames(0), ScFrames(10));
  OPlayReference* storyPlay =
      Play(Keep(dmAddStory(track, 1)), kOStoryPlayClassId, ScFrames(0), nullptr, ScFrames(0), ScFrames(10));
  const struct {
    const char* what;
    ooObj* stream;
    std::string refusal;
  } rows[] = {
      {"audio of an angle",
       Keep(dmAddNumberedStream<OAudioStream>(dynamic_cast<OVideoPlay*>(anglePlay)->GetAudioStreamList(),
                                              kOAudioStreamClassId, 1)),
       "Please select the main video to remove audio streams."},
      {"sub-picture of a story",
       Keep(dmAddNumberedStream<OSubPicStream>(dynamic_cast<OVideoPlay*>(storyPlay)->GetSubPicStreamList(),
                                               kOSubPicStreamClassId, 1)),
       "Please select the main video to remove sub-picture streams."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.stream, nullptr);
    dmMessageCapture messages;
    EXPECT_FALSE(row.stream->RemoveThisSelf());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, row.refusal);
    EXPECT_EQ(messages.messages[0].sender, nullptr);
  }
  OAudioStream* first = Keep(track->CreateAudioStream());
  OAudioStream* second = Keep(track->CreateAudioStream());
  EXPECT_TRUE(first->RemoveThisSelf());
  EXPECT_EQ(track->GetAudioStreamCount(), 1);
  EXPECT_EQ(second->GetStreamNumber(), 1);
}

// A stream pasted into a track takes the track's count as its number; an
// imported one keeps the number its script gave.
TEST_F(TrackStreamChecks, APastedStreamTakesTheTracksCount) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Feature"));
  for (int16_t n = 1; n <= 3; ++n) Keep(dmAddSubPicStream(track, n));
  Keep(dmAddAudioStream(track, 1));
  OSubPicStream* subPic = Keep(dmAddSubPicStream(track, 9));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 9));
  CPropertyEntry imported;
  imported.SetImporting(true);
  EXPECT_TRUE(subPic->CleanUp(&imported, kMessageTargetImport));
  EXPECT_EQ(subPic->GetStreamNumber(), 9);
  CPropertyEntry pasted;
  pasted.SetPasting(true);
  EXPECT_TRUE(subPic->CleanUp(&pasted, kMessageTargetDefault));
  EXPECT_TRUE(audio->CleanUp(&pasted, kMessageTargetDefault));
  EXPECT_EQ(subPic->GetStreamNumber(), 4);
  EXPECT_EQ(audio->GetStreamNumber(), 2);
}

}  // namespace
