// Sub-picture streams: the display mode against the track's video, a
// sub-picture without display stop lasting to its scene's end, where
// dropped sub-pictures go, a still menu's one play, the plays that cover
// a time, and the messages of two streams that do not match.
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OAudio.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode SpsFrames(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

const char kSpsOnlyNormal[] =
    "Cannot set display mode to Wide or Letterbox or Pan-scan because video(still) is 4x3";
const char kSpsNotNormal[] = "Cannot set display mode to Normal because video(still) is 16x9";

class SubPicStreams : public dmTrackTest {
 protected:
  OSubPic* NewSubPic(bool displayStop = false) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->GetDisplayStart();
    if (displayStop) made->SetDisplayStopTime(CTimecode(0, 0, 1, 0, kFrameType30));
    return made;
  }
  // A plain track with scenes at frames 0 and 100 and a sub-picture stream.
  OSubPicStream* StreamInScenes(OTrack*& track) {
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Scenes"));
    Keep(dmAddScene(track, SpsFrames(0), u"One"));
    Keep(dmAddScene(track, SpsFrames(100), u"Two"));
    return Keep(dmAddSubPicStream(track, 1));
  }
};

// A 4:3 track takes only Normal, a 16:9 one anything but Normal, each
// refusal an error from the stream that leaves the mode; outside a track
// every mode is stored. A mode that moves in is stored unchecked.
TEST_F(SubPicStreams, TheDisplayModeMustSuitTheTracksVideo) {
  const struct {
    const char* what;
    int32_t aspect;  // -1: no track
    std::string refusal;
  } rows[] = {{"4:3", 0, kSpsOnlyNormal}, {"16:9", 1, kSpsNotNormal}, {"no track", -1, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OSubPicStream* stream = nullptr;
    if (row.aspect < 0) {
      stream = Keep(OSubPicStream::Create());
    } else {
      stream = Keep(dmAddSubPicStream(PictureTrack(u"Track", row.aspect), 1));
      dmPokeMember(stream, kOSubPicStreamDisplayModeId, uint8_t(row.aspect == 1 ? 3 : 0));
    }
    for (uint8_t mode = 0; mode < 8; ++mode) {
      const uint8_t before = uint8_t(stream->GetDisplayMode());
      const bool refused = (row.aspect == 0 && mode != 0) || (row.aspect == 1 && mode == 0);
      const dmHeardChange heard =
          dmHearChange(stream, [&] { return stream->SetDisplayMode(mode, true, true); });
      EXPECT_EQ(stream->GetDisplayMode(), refused ? before : mode) << int(mode);
      EXPECT_EQ(heard.texts, refused ? std::vector<std::string>{row.refusal} : std::vector<std::string>{})
          << int(mode);
      if (refused) {
        EXPECT_EQ(heard.senders, std::vector<const void*>{static_cast<const void*>(stream)});
      }
    }
  }
  OSubPicStream* wide = Keep(dmAddSubPicStream(PictureTrack(u"Wide", 1), 1));
  dmPokeMember(wide, kOSubPicStreamDisplayModeId, uint8_t(3));
  CPropertyEntry pasted;
  pasted.SetPasting(true);
  int32_t normal = 0;
  dmMessageCapture messages;
  EXPECT_TRUE(wide->SetPropertyValue(&pasted, kOSubPicStreamDisplayModeId, &normal));
  EXPECT_EQ(wide->GetDisplayMode(), 0);
  EXPECT_TRUE(messages.messages.empty());
}

// Without a display stop a sub-picture is found up to the end of the scene
// it starts in and not in the next; with one, up to its last frame.
TEST_F(SubPicStreams, ASubPictureWithoutDisplayStopLastsToItsScenesEnd) {
  const struct {
    const char* what;
    bool displayStop;
    int32_t lastFound;
  } rows[] = {{"to the scene's end", false, 99}, {"to the display stop", true, 39}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OTrack* track = nullptr;
    OSubPicStream* stream = StreamInScenes(track);
    OPlayReference* play = Play(stream, kOSubPicPlayClassId, SpsFrames(10), NewSubPic(row.displayStop),
                                SpsFrames(0), SpsFrames(30));
    EXPECT_EQ(stream->GetPlayAt(SpsFrames(9)), nullptr);
    EXPECT_EQ(stream->GetPlayAt(SpsFrames(10)), play);
    EXPECT_EQ(stream->GetPlayAt(SpsFrames(row.lastFound)), play);
    EXPECT_EQ(stream->GetPlayAt(SpsFrames(row.lastFound + 1)), nullptr);
    EXPECT_EQ(stream->GetSubPicAt(SpsFrames(row.lastFound)), play->GetData());
    EXPECT_EQ(stream->GetSubPicAtIndex(0), play->GetData());
    EXPECT_EQ(stream->GetSubPicAtIndex(1), nullptr);
  }
}

// A drop on a play whose sub-picture has a display stop gives that play
// the new sub-picture; on one without, a new play goes in. The first
// forced-start sub-picture on an empty stream starts with its scene.
TEST_F(SubPicStreams, DroppedSubPicturesReplaceInsertOrStartWithTheirScene) {
  for (const bool displayStop : {true, false}) {
    SCOPED_TRACE(displayStop ? "display stop" : "no display stop");
    OTrack* track = nullptr;
    OSubPicStream* stream = StreamInScenes(track);
    OPlayReference* play =
        Play(stream, kOSubPicPlayClassId, SpsFrames(0), NewSubPic(displayStop), SpsFrames(0), SpsFrames(30));
    OSubPic* dropped = NewSubPic();
    OPlayReference* got = Keep(stream->DropData(kOSubPicClassId, dropped->GetObjectID(), SpsFrames(10)));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got == play, displayStop);
    EXPECT_EQ(got->GetData(), dropped);
    EXPECT_EQ(stream->GetPlayCount(), displayStop ? 1 : 2);
  }
  OTrack* track = nullptr;
  OSubPicStream* stream = StreamInScenes(track);
  OSubPic* forced = NewSubPic();
  forced->SetForcedStart(true);
  OPlayReference* play = Keep(stream->DropData(kOSubPicClassId, forced->GetObjectID(), SpsFrames(150)));
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), SpsFrames(100));
  CTimecode at = SpsFrames(150);
  EXPECT_FALSE(stream->AcceptsData(kOAC3AudioClassId, 0, at));
}

// A still menu's sub-picture stream holds one play.
TEST_F(SubPicStreams, AStillMenuTakesOnePlay) {
  auto* menu = Keep(dmAddTrack<OStillTrack>(tracks, kOStillMenuTrackClassId, u"Menu"));
  OSubPicStream* stream = Keep(dmAddSubPicStream(menu, 1));
  OPlayReference* first =
      Play(nullptr, kOSubPicPlayClassId, SpsFrames(0), nullptr, SpsFrames(0), SpsFrames(1));
  EXPECT_TRUE(stream->AddPlay(first, true, true));
  OPlayReference* second =
      Play(nullptr, kOSubPicPlayClassId, SpsFrames(0), nullptr, SpsFrames(0), SpsFrames(1));
  EXPECT_FALSE(stream->AddPlay(second, true, true));
  EXPECT_EQ(stream->GetPlayCount(), 1);
}

// Either time on a play's first or last frame counts.
TEST_F(SubPicStreams, EitherTimeOnAPlaysFirstOrLastFrameIsCovered) {
  OTrack* track = nullptr;
  OSubPicStream* stream = StreamInScenes(track);
  Play(stream, kOSubPicPlayClassId, SpsFrames(10), NewSubPic(true), SpsFrames(0), SpsFrames(20));
  const struct {
    int32_t first, second;
    bool covered;
  } rows[] = {{10, 50, true}, {0, 29, true}, {9, 30, false}, {0, 0, false}};
  for (const auto& row : rows)
    EXPECT_EQ(stream->CoversEitherTime(SpsFrames(row.first), SpsFrames(row.second)), row.covered)
        << row.first << " " << row.second;
}

// Streams of two tracks that differ in language and display mode are told
// apart by messages naming both tracks; equal ones match. A missing stream
// matches; a stream without audio matches none; an unchanged language is
// no change.
TEST_F(SubPicStreams, StreamsThatDoNotMatchNameBothTracks) {
  OSubPicStream* left = Keep(dmAddSubPicStream(Keep(dmAddTrack(tracks, kOTrackClassId, u"Left")), 1));
  OSubPicStream* right = Keep(dmAddSubPicStream(Keep(dmAddTrack(tracks, kOTrackClassId, u"Right")), 1));
  OAudioStream* leftAudio = Keep(dmAddAudioStream(left->GetTrack(), 1));
  OAudioStream* rightAudio = Keep(dmAddAudioStream(right->GetTrack(), 1));
  EXPECT_TRUE(left->IsCompatibleWith(right));
  EXPECT_TRUE(leftAudio->IsCompatibleWith(rightAudio));
  left->SetLanguage(MString(u"English"));
  leftAudio->SetLanguage(MString(u"English"));
  right->SetLanguage(MString(u"French"));
  rightAudio->SetLanguage(MString(u"French"));
  left->SetDisplayMode(1);
  const dmHeardChange subPics = dmHearChange(left, [&] { return left->IsCompatibleWith(right); });
  EXPECT_FALSE(subPics.answer);
  EXPECT_EQ(subPics.texts,
            (std::vector<std::string>{"Right(French) and Left(English) are different language.",
                                      "Right and Left are different display mode."}));
  const dmHeardChange audio =
      dmHearChange(leftAudio, [&] { return leftAudio->IsCompatibleWith(rightAudio); });
  EXPECT_FALSE(audio.answer);
  EXPECT_EQ(audio.texts, std::vector<std::string>{"Right(French) and Left(English) are different language."});
  EXPECT_FALSE(left->IsCompatibleSubPic(right));
  EXPECT_TRUE(left->IsCompatibleSubPic(nullptr));
  EXPECT_TRUE(leftAudio->HasSameLanguage(nullptr));
  EXPECT_TRUE(leftAudio->IsCompatibleAudio(nullptr));
  EXPECT_FALSE(leftAudio->IsCompatibleAudio(leftAudio));
  const dmHeardChange same = dmHearChange(left, [&] { return left->SetLanguage(MString(u"English"), true); });
  EXPECT_FALSE(same.answer);
  EXPECT_TRUE(same.sent.empty());
}

}  // namespace
