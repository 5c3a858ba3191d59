// Still tracks: the track made for a still, the kinds' audio and
// sub-picture rules, slide and menu time snapping, the one scene, the
// size of the stills, what each kind can carry and the sub-picture half
// of the language defaults.
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "ODVD.h"
#include "OStill.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OTrackDataStream.h"
#include "OTrackLanguage.h"

#include "PropertyEntry.h"
#include "ZuzDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the rules that still tracks add around their one still stream, by running the same steps
// over tables of track kinds: still show, slide show, still menu and, in one test, the plain still
// track. The fixture makes stills, tracks and sub-pictures in the test project, and dmHearChange
// runs a change while gathering its answer, the messages sent and who sent them. A refusal is thus
// checked by its text and sender as well as by its result. The last tests go wider, to the
// project's language defaults and to the streams made when a project is opened.
CTimecode StTime(int32_t seconds, int32_t frames = 0) {
  return CTimecode(0, 0, 0, 0, kFrameType30) + (seconds * 30 + frames);
}

// Both texts are compared in full with the message heard, so a change of wording in the model has
// to be made here as well.
const char kStShowAudio[] = "Still show track shall not have audio stream.";
const char kStMenuAudio[] = "Menu track shall not have audio stream.";

// The helpers put assets in root and tracks in the tracks group, both of which come from
// dmTrackTest.
class StillTracks : public dmTrackTest {
 protected:
  OStill* Still(const std::u16string& name, int32_t seconds = 5) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
    still->SetName(name, true, false);
    root->AddData(still);
    CDuration record = dmSpan(StTime(0), StTime(seconds));
    still->SetDurationRecord(record);
    return still;
  }
  OStillTrack* Track(int32_t classId, const std::u16string& name = u"Stills") {
    return Keep(dmAddTrack<OStillTrack>(tracks, classId, name));
  }
  // The three ways a test sub-picture can end: kNone has a start only, kStop adds a display stop
  // at 1 s, and kFade adds a ten-frame fade that starts at 1 s.
  enum class Ending { kNone, kStop, kFade };
  // A sub-picture of the name with its display start, then a display stop
  // or a fade when asked.
  OSubPic* SubPic(const std::u16string& name, Ending ending) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    made->SetName(name, true, false);
    root->AddData(made);
    // The result is not used; the call is made for the display start it brings to the sub-picture.
    made->GetDisplayStart();
    if (ending == Ending::kStop) made->SetDisplayStopTime(StTime(1));
    if (ending == Ending::kFade) {
      auto* fade = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(kOSubPicDcsFadeClassId)));
      CDuration record = fade->GetDurationRecord();
      // Frame type and length agree at 30 frames a second, and the fade gets both its length and
      // its start before it is added to the sub-picture.
      record.SetFrameType(kFrameType30);
      record.SetDuration(StTime(0, 10));
      fade->SetDurationRecord(record, false);
      fade->SetStartTimeToVideo(StTime(1), false);
      // The sub-picture itself must take the fade; otherwise the refusals tested later would be
      // about a sub-picture without one.
      EXPECT_TRUE(made->AddCommand(fade, true));
    }
    return made;
  }
  static std::string Name(ooObj* element) {
    // A null or unnamed object gives an empty text, so a missing object shows up as a failed
    // comparison and not as a crash.
    auto* named = dynamic_cast<OElement*>(element);
    return named ? dmNameOf(named).ToUtf8() : "";
  }
};

TEST_F(StillTracks, ATrackMadeForAStillHoldsItAndIsNamedAfterIt) {
  using Maker = OStillTrack* (*)(OTrackGroup*, ooObj*);
  // The lambdas capture nothing and so convert to the plain function pointer Maker. Their stated
  // return type brings the three kinds' results to the common OStillTrack pointer.
  const struct {
    const char16_t* asset;
    Maker make;
    int32_t classId;
    int32_t streamClassId;
  } kinds[] = {
      {u"logo", [](OTrackGroup* f, ooObj* d) -> OStillTrack* { return OStillShowTrack::CreateForData(f, d); },
       kOStillShowTrackClassId, kOStillShowStreamClassId},
      {u"slides",
       [](OTrackGroup* f, ooObj* d) -> OStillTrack* { return OSlideShowTrack::CreateForData(f, d); },
       kOSlideShowTrackClassId, kOSlideShowStreamClassId},
      {u"cover",
       [](OTrackGroup* f, ooObj* d) -> OStillTrack* { return OStillMenuTrack::CreateForData(f, d); },
       kOStillMenuTrackClassId, kOStillMenuStreamClassId},
  };
  for (const auto& kind : kinds) {
    const std::string asset = MString(kind.asset).ToUtf8();
    SCOPED_TRACE(asset);
    OStill* still = Still(kind.asset);
    OStillTrack* first = Keep(kind.make(tracks, still));
    // The second track is made from the same still to show that one asset can serve several tracks
    // and that the track names are kept apart.
    OStillTrack* second = Keep(kind.make(tracks, still));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each track goes into the project committed.
    EXPECT_EQ(database->GetDirtyCount(), 0);
    // The name is the asset's with "-t" behind it: "logo" gives "logo-t", and since that name is
    // then in use, the second track becomes "logo-t_1".
    EXPECT_EQ(Name(first), asset + "-t");
    EXPECT_EQ(Name(second), asset + "-t_1");
    for (OStillTrack* track : {first, second}) {
      EXPECT_EQ(int32_t(track->GetClassID()), kind.classId);
      EXPECT_EQ(track->GetParent(), tracks->GetTrackList());
      OStillStream* stream = track->GetStillStream();
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(int32_t(stream->GetClassID()), kind.streamClassId);
      // Exactly one play must be there before the lines below use GetFirstPlay without a null
      // check.
      ASSERT_EQ(stream->GetPlayCount(), 1);
      EXPECT_EQ(stream->GetFirstPlay()->GetData(), still);
      EXPECT_EQ(stream->GetFirstPlay()->GetStartTimeToVideo(), StTime(0));
      EXPECT_EQ(track->GetMainData(), still);
    }
  }
}

TEST_F(StillTracks, StillShowsAndMenusRefuseAudioSlideShowsTakeEight) {
  // The accepted column is how many audio streams can be made before the refusal text is heard:
  // none on shows and menus, eight on a slide show, so the ninth request is the refused one.
  const struct {
    int32_t classId;
    int32_t accepted;
    std::string refusal;
  } kinds[] = {
      {kOStillShowTrackClassId, 0, kStShowAudio},
      {kOStillMenuTrackClassId, 0, kStMenuAudio},
      {kOSlideShowTrackClassId, 8, "Number of audio stream is less than eight."},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.classId);
    OStillTrack* track = Track(kind.classId);
    // For still shows and menus the loop does not run, and the very first request is the one that
    // must fail.
    for (int32_t n = 0; n < kind.accepted; ++n) {
      OAudioStream* stream = Keep(track->CreateAudioStream());
      ASSERT_NE(stream, nullptr) << n;
      // Audio under stills follows no video.
      EXPECT_FALSE(stream->GetSynchronization());
    }
    dmHeardChange refused = dmHearChange(track, [&] { return track->CreateAudioStream() != nullptr; });
    EXPECT_FALSE(refused.answer);
    EXPECT_EQ(refused.texts, std::vector<std::string>{kind.refusal});
    // The message must come from the track once, as both lists are compared whole.
    EXPECT_EQ(refused.senders, std::vector<const void*>{static_cast<const void*>(track)});
    // A refused request leaves no half-made stream behind: the count stays at 0 or 8.
    EXPECT_EQ(track->GetAudioStreamCount(), kind.accepted);
  }
}

// Only a sub-picture that starts and stays, without stop or effects, goes
// on a still show or a still menu; the menu places it at the start.
TEST_F(StillTracks, StillSubPicturesHaveNoStopAndMenusShowThemFromTheStart) {
  const std::string showRule = " of still-show track shall not have fade, scroll, wipe and display stop.";
  const std::string menuRule = " of menu track shall not have fade, scroll, wipe and display stop.";
  // The name u"Start" comes back in several rows, where the project may give it a suffix, but
  // those rows expect no name in a message. Rows whose refusal quotes the name each use one of
  // their own. The placed time is compared only in rows without a refusal.
  const struct {
    int32_t classId;
    Ending ending;
    const char16_t* name;
    int32_t playsOnStream;
    std::string refusal;
    CTimecode placed;
  } rows[] = {
      {kOStillShowTrackClassId, Ending::kNone, u"Start", 0, "", StTime(7, 10)},
      {kOStillShowTrackClassId, Ending::kStop, u"ShowStop", 0, "Subpicture(ShowStop)" + showRule, {}},
      {kOStillShowTrackClassId, Ending::kFade, u"ShowFade", 0, "Subpicture(ShowFade)" + showRule, {}},
      {kOStillMenuTrackClassId, Ending::kNone, u"Start", 0, "", StTime(0)},
      {kOStillMenuTrackClassId, Ending::kStop, u"MenuStop", 0, "Subpicture(MenuStop)" + menuRule, {}},
      {kOStillMenuTrackClassId, Ending::kFade, u"MenuFade", 0, "Subpicture(MenuFade)" + menuRule, {}},
      {kOStillMenuTrackClassId, Ending::kNone, u"Start", 2, "Menu track should have one subpicture.", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.classId) + " " + MString(row.name).ToUtf8() + " " +
                 std::to_string(row.playsOnStream));
    OStillTrack* track = Track(row.classId);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    // These plays are put in directly and carry no sub-picture; they matter only by their number,
    // as the last row needs a menu stream that is already occupied.
    for (int32_t n = 0; n < row.playsOnStream; ++n) Keep(dmAddPlay(stream, kOSubPicPlayClassId, StTime(n)));
    OSubPic* subPic = SubPic(row.name, row.ending);
    // No row expects 99 s, so an output time that was left unwritten cannot pass for a right one.
    CTimecode out = StTime(99);
    dmHeardChange heard =
        dmHearChange(track, [&] { return track->MapTime(stream, subPic, StTime(7, 10), out); });
    // An empty refusal text marks a row that must be admitted.
    EXPECT_EQ(heard.answer, row.refusal.empty());
    if (row.refusal.empty()) {
      EXPECT_TRUE(heard.texts.empty());
      EXPECT_EQ(out, row.placed);
    } else {
      EXPECT_EQ(heard.texts, std::vector<std::string>{row.refusal});
      // The track is the sender, although the question was about one of its streams.
      EXPECT_EQ(heard.senders, std::vector<const void*>{static_cast<const void*>(track)});
    }
  }
  // Dropped on a menu's stream the sub-picture lands at the start.
  OStillTrack* menu = Track(kOStillMenuTrackClassId, u"Menu");
  OSubPicStream* stream = Keep(dmAddSubPicStream(menu, 1));
  OSubPic* subPic = SubPic(u"Title", Ending::kNone);
  // This goes through the stream, not straight to MapTime, to show that a drop at 12 s ends up at
  // the time the menu track allows.
  OPlayReference* play = stream->DropData(kOSubPicClassId, subPic->GetObjectID(), StTime(12));
  ASSERT_NE(play, nullptr);
  Keep(play);
  EXPECT_EQ(play->GetStartTimeToVideo(), StTime(0));
}

TEST_F(StillTracks, SlideShowsSnapToTheSlideMenusToTheStart) {
  OStillTrack* slides = Track(kOSlideShowTrackClassId);
  OStillStream* stream = slides->GetStillStream();
  ASSERT_NE(Keep(stream->InsertPlay(Still(u"one"), StTime(0), true, true)), nullptr);
  // The 60 s asked for lies past the first slide, so the second is laid right behind it: the
  // slides cover 0 to 5 s and 5 to 10 s.
  ASSERT_NE(Keep(stream->InsertPlay(Still(u"two"), StTime(60), true, true)), nullptr);
  // The menu gets no still at all; its snapping to the start does not depend on one.
  OStillTrack* menu = Track(kOStillMenuTrackClassId);
  // Inside a slide the time goes back to that slide's start: 7 s and 10 frames gives 5 s, and 4 s
  // and 29 frames, the last frame of the first slide, gives 0. Behind the last slide, at 12 s, it
  // stays as it is. The last row shows that a menu's zero keeps the 25-frame type of the time
  // passed in.
  const struct {
    OStillTrack* track;
    CTimecode in;
    CTimecode snapped;
  } rows[] = {
      {slides, StTime(7, 10), StTime(5)},
      {slides, StTime(4, 29), StTime(0)},
      {slides, StTime(12), StTime(12)},
      {menu, StTime(12), StTime(0)},
      {menu, CTimecode(0, 0, 3, 4, kFrameType25), CTimecode(0, 0, 0, 0, kFrameType25)},
  };
  for (const auto& row : rows) {
    CTimecode out;
    // SnapTime gives its result twice, in the out parameter and as the return value, and both are
    // checked.
    const CTimecode answer = row.track->SnapTime(out, row.in, false);
    EXPECT_EQ(out, row.snapped);
    EXPECT_EQ(answer, row.snapped);
    EXPECT_EQ(out.GetFrameType(), row.in.GetFrameType());
  }
}

// The first still brings the track's one scene; none before, none more.
TEST_F(StillTracks, AStillTrackHoldsOneSceneOnceItHasAStill) {
  OStillTrack* track = Track(kOStillShowTrackClassId);
  // Without a still there is nothing for a scene to stand on, so even the start of the track is
  // refused.
  EXPECT_EQ(track->AddSceneAt(StTime(0), false), nullptr);
  EXPECT_EQ(track->GetSceneCount(), 0);
  ASSERT_NE(Keep(track->GetStillStream()->InsertPlay(Still(u"one"), StTime(0), true, true)), nullptr);
  EXPECT_EQ(track->GetSceneCount(), 1);
  // Frame 5 lies inside the still, which lasts 15 frames in a still show, so the time itself is
  // within the track; it is the second scene that is refused.
  EXPECT_EQ(track->AddSceneAt(StTime(0, 5), false), nullptr);
  EXPECT_EQ(track->GetSceneCount(), 1);
}

TEST_F(StillTracks, EachStillCountsOneHundredFortyThousandBytes) {
  OStillTrack* track = Track(kOStillShowTrackClassId);
  EXPECT_EQ(track->GetDataBytes(), 0u);
  EXPECT_EQ(track->GetMainData(), nullptr);
  OStill* first = Still(u"one");
  // Each still is asked for at 60 s and so goes behind those already there, which keeps the first
  // one in front as the track's main data.
  for (OStill* still : {first, Still(u"two"), Still(u"three")})
    ASSERT_NE(Keep(track->GetStillStream()->InsertPlay(still, StTime(60), true, true)), nullptr);
  EXPECT_FALSE(track->IsMultiplexed());
  // GetDataSize counts in thousands of bytes, 3 x 140 = 420, while the three checks below it give
  // the same amount in bytes, 420000.
  EXPECT_EQ(track->GetDataSize(), 420);
  EXPECT_EQ(track->GetDataBytes(), 420000u);
  EXPECT_EQ(track->GetRequiredDiskSpace(), 420000u);
  EXPECT_EQ(track->GetProgressTotal(), 420000);
  EXPECT_EQ(track->GetMainData(), first);
}

TEST_F(StillTracks, EachKindSaysWhatItCanCarry) {
  // The three flags are the answers that differ between the kinds; the checks at the top of the
  // loop hold for all four.
  const struct {
    int32_t classId;
    bool audio, subPics, timedLikeVideo;
  } kinds[] = {
      {kOStillTrackClassId, false, false, false},
      {kOStillShowTrackClassId, false, false, false},
      {kOSlideShowTrackClassId, true, true, true},
      {kOStillMenuTrackClassId, false, true, false},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.classId);
    OStillTrack* track = Track(kind.classId);
    EXPECT_TRUE(track->CanHaveHighlights());
    EXPECT_FALSE(track->IsVideoTrackKind());
    EXPECT_FALSE(track->CanHaveAngles());
    EXPECT_EQ(track->CanHaveAudioStreams(), kind.audio);
    EXPECT_EQ(track->CanHaveSubPicStreams(), kind.subPics);
    EXPECT_EQ(track->IsTimedLikeVideo(), kind.timedLikeVideo);
    // Only the kinds make a stream; the plain still track has none.
    EXPECT_EQ(track->GetStillStream() != nullptr, kind.classId != kOStillTrackClassId);
    // This holds for the plain still track too, where both are null.
    EXPECT_EQ(track->GetMainStream(), track->GetStillStream());
    dmRowRecorder rows;
    track->AddPropertyEntry(&rows);
    ASSERT_FALSE(rows.rows.empty());
    const dmRowRecorder::Row stillRow{track->GetStillStream(), kOStillTrackStillStreamId,
                                      PropertyKind("list")};
    // The still stream's row must come last. For the plain track the expected row has a null
    // object, so the row is offered even without a stream.
    EXPECT_EQ(rows.rows.back(), stillRow);
    // A menu shows no highlight stream of its own, even one it holds.
    dmAddSubPicStream(track, 1);
    // The highlight stream is reached after a sub-picture stream was put on the track, and must
    // exist, so that the menu's answer below is about a stream it does hold.
    ASSERT_NE(dmReachHighlightStream(track), nullptr);
    EXPECT_EQ(track->HasHighlightStream(), kind.classId != kOStillMenuTrackClassId);
  }
}

// A still show saves and applies only its sub-pictures' languages: the
// audio defaults never make it ask for an audio stream.
TEST_F(StillTracks, StillShowsKeepOnlySubPictureLanguageDefaults) {
  OTrackLanguage* defaults = OTrackLanguage::Get4By3LanguageSettings(database.Get());
  ASSERT_NE(defaults, nullptr);
  // One audio language is put in the defaults on purpose: a still show that applied it would ask
  // for an audio stream and send its refusal.
  defaults->AddAudioStream(u"French");
  OStillTrack* source = Track(kOStillShowTrackClassId, u"Source");
  for (int16_t n : {1, 2}) {
    OSubPicStream* stream = Keep(dmAddSubPicStream(source, n));
    stream->SetLanguage(n == 1 ? u"German" : u"Italian");
  }
  // Saving writes the track's sub-picture languages in stream order, and the audio entry must
  // outlast it although the source has no audio stream.
  source->SaveLanguageSettings();
  std::vector<std::string> saved;
  for (int32_t i = 0; i < dmCount(defaults->GetSubPicStreams()); ++i)
    saved.push_back(dmAt<OLanguageSetting>(defaults->GetSubPicStreams(), i)->GetLanguage().ToUtf8());
  EXPECT_EQ(saved, (std::vector<std::string>{"German", "Italian"}));
  EXPECT_EQ(dmCount(defaults->GetAudioStreams()), 1);

  OStillTrack* target = Track(kOStillShowTrackClassId, u"Target");
  // The lambda's true is only there to satisfy dmHearChange; what counts is that no message was
  // heard.
  dmHeardChange applied = dmHearChange(target, [&] {
    target->ApplyLanguageSettings();
    return true;
  });
  EXPECT_TRUE(applied.texts.empty());
  EXPECT_EQ(target->GetAudioStreamCount(), 0);
  // Two streams must exist before number 2 is used. Its language shows that the order was kept:
  // German on 1, Italian on 2.
  ASSERT_EQ(target->GetSubPicStreamCount(), 2);
  EXPECT_EQ(target->GetSubPicStream(2)->GetLanguage().ToUtf8(), "Italian");
}

// Opening a project makes the still streams still missing, so that no
// worker has to.
TEST_F(StillTracks, OpeningTheProjectMakesMissingStillStreams) {
  OTrackGroup* top = OTrackGroup::GetRoot(database.Get());
  ASSERT_NE(top, nullptr);
  // One track lies at the top and one in a folder below it, so the pass over the project has to go
  // into folders.
  OTrackGroup* inner = Keep(top->AddFolder(u"Inner"));
  auto* show = Keep(dmAddTrack<OStillTrack>(top, kOStillShowTrackClassId, u"Show"));
  auto* menu = Keep(dmAddTrack<OStillTrack>(inner, kOStillMenuTrackClassId, u"Menu"));
  // The qualified call skips the kinds' own GetStillStream, which would make the stream on asking.
  // Called the plain way, this check would bring about the very thing it tests for.
  for (OStillTrack* track : {show, menu}) EXPECT_EQ(track->OStillTrack::GetStillStream(), nullptr);
  Keep(ODVD::PrepareProject(database.Get(), false));
  ASSERT_NE(show->OStillTrack::GetStillStream(), nullptr);
  ASSERT_NE(menu->OStillTrack::GetStillStream(), nullptr);
  // Each track gets the stream class of its own kind, not a common one.
  EXPECT_EQ(int32_t(show->OStillTrack::GetStillStream()->GetClassID()), kOStillShowStreamClassId);
  EXPECT_EQ(int32_t(menu->OStillTrack::GetStillStream()->GetClassID()), kOStillMenuStreamClassId);
}

}  // namespace
