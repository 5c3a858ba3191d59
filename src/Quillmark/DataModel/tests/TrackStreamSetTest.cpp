// The audio and sub-picture streams a track keeps: their limits, their
// numbers after a removal, the highlight stream that comes and goes with
// the sub-picture streams, the display mode of a new stream on a wide
// track, assets placed on the empty highest stream, an asset whose file
// was refused kept off the track, and the program chains told when a
// sub-picture stream gains its first play or loses its last.
#include "PgcBuilders.h"
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "AudioTestSupport.h"
#include "OutsideJudge.h"

#include "OAudio.h"
#include "OScenario.h"
#include "OSubPic.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVTS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

CTimecode SsFrames(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

// A plain track that counts the times its program chains are told to
// derive their sub-picture entries again.
class SsCountingTrack : public OTrack {
 public:
  void ResetProgramChainSubPics() override {
    ++resets;
    OTrack::ResetProgramChainSubPics();
  }
  int32_t resets = 0;
};

class TrackStreamSet : public dmTrackTest {
 protected:
  OTrack* Plain(const std::u16string& name = u"Plain") {
    return Keep(dmAddTrack(tracks, kOTrackClassId, name));
  }
  std::vector<std::string> AudioLanguages(OTrack* track) {
    std::vector<std::string> languages;
    for (int16_t n = 1; n <= track->GetAudioStreamCount(); ++n) {
      OAudioStream* stream = track->GetAudioStream(n);
      languages.push_back(stream ? stream->GetLanguage().ToUtf8() : "missing");
    }
    return languages;
  }
  OSubPic* NewSubPic() {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    return made;
  }
  OAC3Audio* Ac3() {
    auto* audio = Keep(dynamic_cast<OAC3Audio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
    root->AddData(audio);
    PlaceHolderSpan(audio, kResolutionNTSC, kNonDrop);
    return audio;
  }
};

// Eight audio streams and thirty-two sub-picture streams; the next one of
// each kind is refused with an error from the track, and none is added.
TEST_F(TrackStreamSet, TheNinthAudioAndTheThirtyThirdSubPictureStreamAreRefused) {
  OTrack* track = Plain();
  const struct {
    const char* what;
    int32_t most;
    std::function<ooObj*()> create;
    std::function<int32_t()> count;
    std::string refusal;
  } kinds[] = {
      {"audio", 8, [&] { return Keep(track->CreateAudioStream()); },
       [&] { return track->GetAudioStreamCount(); }, "Number of audio stream is less than eight."},
      {"sub-picture", 32, [&] { return Keep(track->CreateSubPicStream()); },
       [&] { return track->GetSubPicStreamCount(); },
       "Number of sub-picture streams is limited to thirty-two."},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    for (int32_t n = 0; n < kind.most; ++n) ASSERT_NE(kind.create(), nullptr) << n;
    dmMessageCapture messages;
    EXPECT_EQ(kind.create(), nullptr);
    EXPECT_EQ(kind.count(), kind.most);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, kind.refusal);
    EXPECT_EQ(messages.messages[0].kind, 0);
    EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(track));
  }
}

// Removing stream 2 of 4 (by itself or by number) leaves 1, 2, 3 in their
// old order; each removal clears Multiplexed.
TEST_F(TrackStreamSet, ARemovalClosesTheGapInTheNumbers) {
  for (const bool byNumber : {false, true}) {
    SCOPED_TRACE(byNumber ? "by number" : "by stream");
    OTrack* track = Plain(byNumber ? u"ByNumber" : u"ByStream");
    for (const char16_t* language : {u"English", u"French", u"German", u"Italian"})
      Keep(track->CreateAudioStream())->SetLanguage(MString(language));
    ASSERT_EQ(AudioLanguages(track), (std::vector<std::string>{"English", "French", "German", "Italian"}));
    track->SetMultiplexed(true);
    EXPECT_TRUE(byNumber ? track->RemoveAudioStreamNumber(2)
                         : track->RemoveAudioStream(track->GetAudioStream(2)));
    EXPECT_EQ(AudioLanguages(track), (std::vector<std::string>{"English", "German", "Italian"}));
    EXPECT_EQ(track->GetAudioStream(4), nullptr);
    EXPECT_FALSE(track->IsMultiplexedStored());
  }
  OTrack* track = Plain(u"SubPictures");
  OSubPicStream* first = Keep(track->CreateSubPicStream());
  OSubPicStream* second = Keep(track->CreateSubPicStream());
  EXPECT_TRUE(track->RemoveChild(first));
  EXPECT_EQ(second->GetStreamNumber(), 1);
  EXPECT_FALSE(track->RemoveChild(track));
}

// The first sub-picture stream brings the highlight stream, the last one
// takes it away; each is told to the track's listeners with the stream.
TEST_F(TrackStreamSet, TheHighlightStreamComesWithTheFirstSubPictureStreamAndGoesWithTheLast) {
  OTrack* track = Plain();
  EXPECT_EQ(track->CreateHighlightStream(), nullptr);
  OSubPicStream* first = nullptr;
  const dmHeardChange made = dmHearChange(track, [&] { return (first = Keep(track->CreateSubPicStream())); });
  OHighlightStream* highlights = track->GetHighlightStream();
  ASSERT_NE(highlights, nullptr);
  Keep(highlights);
  EXPECT_EQ(std::count(made.sent.begin(), made.sent.end(), kOTrackHighlightStreamMadeMessage), 1);
  OSubPicStream* second = Keep(track->CreateSubPicStream());
  EXPECT_EQ(track->GetHighlightStream(), highlights);

  EXPECT_TRUE(track->RemoveSubPicStream(first));
  EXPECT_EQ(track->GetHighlightStream(), highlights);
  const dmHeardChange removed = dmHearChange(track, [&] { return track->RemoveSubPicStream(second); });
  EXPECT_EQ(track->GetHighlightStream(), nullptr);
  EXPECT_EQ(std::count(removed.sent.begin(), removed.sent.end(), kOTrackHighlightStreamRemovedMessage), 1);
  EXPECT_FALSE(track->RemoveHighlightStream());
}

// A new sub-picture stream on a 16:9 track shows Wide; on a 4:3 track it
// stays Normal.
TEST_F(TrackStreamSet, ANewSubPictureStreamOnAWideTrackShowsWide) {
  for (const int32_t aspect : {0, 1}) {
    dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, aspect ? u"Wide" : u"Narrow"));
    Play(track->picture, kOPlayReferenceClassId, SsFrames(0),
         Video(kResolutionNTSC, kNonDrop, aspect, SsFrames(0), SsFrames(300)), SsFrames(0), SsFrames(300));
    ASSERT_EQ(track->GetAspectRatio(), aspect);
    OSubPicStream* stream = Keep(track->CreateSubPicStream());
    EXPECT_EQ(stream->GetDisplayMode(), aspect) << aspect;
  }
}

// An asset goes on the highest stream while that one is empty, else on a
// new stream; a stream that cannot take it goes again.
TEST_F(TrackStreamSet, AnAssetGoesOnTheEmptyHighestStreamWhichGoesAgainWhenTheDropFails) {
  OTrack* track = Plain();
  OAudioStream* first = Keep(track->AddAudioPlay(Ac3()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetStreamNumber(), 1);
  EXPECT_EQ(first->GetPlayCount(), 1);
  OAudioStream* second = Keep(track->AddAudioPlay(Ac3()));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetStreamNumber(), 2);

  OAudioStream* empty = Keep(track->CreateAudioStream());
  EXPECT_EQ(Keep(track->AddAudioPlay(Ac3())), empty);
  EXPECT_EQ(track->GetAudioStreamCount(), 3);

  Keep(track->CreateAudioStream());
  OSubPic* notAudio = NewSubPic();
  EXPECT_EQ(track->AddAudioPlay(notAudio), nullptr);
  EXPECT_EQ(track->GetAudioStreamCount(), 3);
  EXPECT_EQ(track->AddAudioPlay(notAudio), nullptr);
  EXPECT_EQ(track->GetAudioStreamCount(), 3);
}

// An MPEG audio file the asset refuses (ffmpeg's mp2 carries no CRC, which
// a DVD needs) leaves the asset without a file. Placed on the track it is
// refused with an error naming it, and the track stays as it was: no new
// stream, and a play keeps its asset. The same asset made a place holder
// goes on.
TEST_F(TrackStreamSet, AnAssetWhoseFileWasRefusedLeavesTheTrackUnchanged) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  const std::string wav = audiotest::NoiseWav(48000, 2, 0.5);
  ASSERT_FALSE(wav.empty());
  const std::string path = audiotest::FfmpegFile(wav, {"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}, ".mp2");
  ASSERT_FALSE(path.empty());
  OTrack* track = Plain();
  OAC3Audio* ac3 = Ac3();
  OAudioStream* stream = Keep(track->AddAudioPlay(ac3));
  ASSERT_NE(stream, nullptr);
  auto* mpeg = Keep(dynamic_cast<OMpegAudio*>(ooObj::CreateHeld(kOMpegAudioClassId)));
  root->AddData(mpeg);
  mpeg->SetName(u"nocrc", true, false);
  {
    dmMessageCapture import;
    EXPECT_FALSE(mpeg->SetFilePath(MString::FromUtf8(path), true));
    ASSERT_FALSE(import.messages.empty());
    EXPECT_EQ(import.messages.back().text, "CRC off error.");
  }
  EXPECT_TRUE(mpeg->IsFileRefused());

  dmMessageCapture placing;
  EXPECT_EQ(track->AddAudioPlay(mpeg), nullptr);
  EXPECT_EQ(track->GetAudioStreamCount(), 1);
  EXPECT_EQ(stream->GetPlayCount(), 1);
  OPlayReference* play = stream->GetFirstPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->SetData(mpeg, true));
  EXPECT_EQ(play->GetData(), ac3);
  ASSERT_EQ(placing.messages.size(), 2u);
  for (const auto& message : placing.messages) {
    EXPECT_EQ(message.text, "The asset<nocrc> has no file: its file was refused.");
    EXPECT_EQ(message.kind, 0);
  }

  ASSERT_TRUE(mpeg->SetPlaceHolder(true, true));
  PlaceHolderSpan(mpeg, kResolutionNTSC, kNonDrop);
  EXPECT_FALSE(mpeg->IsFileRefused());
  EXPECT_NE(Keep(track->AddAudioPlay(mpeg)), nullptr);
  EXPECT_EQ(track->GetAudioStreamCount(), 2);
}

// The program chains whose cells play the track's scenes, each once; a
// sub-picture stream tells them when it gains its first play and loses
// its last, and its removal tells them too.
TEST_F(TrackStreamSet, ProgramChainsHearOfTheFirstAndTheLastSubPicturePlay) {
  auto* track = new SsCountingTrack();
  track->InitNew();
  ooObjectHolder::Hold(track);
  Keep(track);
  track->SetName(u"Counting", true, false);
  tracks->AddTrack(track);
  OScene* one = Keep(dmAddScene(track, SsFrames(0), u"One"));
  OScene* two = Keep(dmAddScene(track, SsFrames(300), u"Two"));
  auto* set =
      dynamic_cast<OVTS*>(ODVD::GetDVD(database.Get())->GetScenario(false)->GetVTSList()->GetObjectAt(0));
  ASSERT_NE(set, nullptr);
  auto* title = dynamic_cast<OTitle*>(set->GetTitleList()->GetObjectAt(0));
  ASSERT_NE(title, nullptr);
  OPGC* both = Keep(dmBuildPGC(title, u"Both", {{1, 1}}));
  OPGC* second = Keep(dmBuildPGC(title, u"Second", {{1}}));
  Keep(dmBuildPGC(title, u"None", {{1}}));
  OProgram* program = dynamic_cast<OProgram*>(both->GetProgramList()->GetObjectAt(0));
  dynamic_cast<OCell*>(program->GetCellList()->GetObjectAt(0))->LinkObject(two, kOCellLinkedSceneId, 0);
  dynamic_cast<OCell*>(program->GetCellList()->GetObjectAt(1))->LinkObject(one, kOCellLinkedSceneId, 0);
  program = dynamic_cast<OProgram*>(second->GetProgramList()->GetObjectAt(0));
  dynamic_cast<OCell*>(program->GetCellList()->GetObjectAt(0))->LinkObject(two, kOCellLinkedSceneId, 0);
  EXPECT_EQ(track->CollectPGCIds(), (std::vector<int32_t>{both->GetObjectID(), second->GetObjectID()}));

  OSubPicStream* stream = Keep(track->CreateSubPicStream());
  const struct {
    const char* what;
    std::function<void()> change;
    int32_t resets;
  } steps[] = {
      {"first play",
       [&] { Keep(stream->DropData(kOSubPicClassId, NewSubPic()->GetObjectID(), SsFrames(0))); }, 1},
      {"second play", [&] { Keep(stream->InsertPlay(NewSubPic(), SsFrames(400), true, true)); }, 0},
      {"one of two removed", [&] { stream->RemovePlay(stream->GetLastPlay()); }, 0},
      {"last removed", [&] { stream->RemovePlay(stream->GetFirstPlay()); }, 1},
      {"stream removed", [&] { track->RemoveSubPicStream(stream); }, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    track->resets = 0;
    step.change();
    EXPECT_EQ(track->resets, step.resets);
  }
}

}  // namespace
