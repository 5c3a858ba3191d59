// The highlight stream of a track: new highlights with the button groups
// of the track's aspect ratio, fitted to the sub-pictures under them (their
// common stretch, display stop and the picture's screen size), the
// refusals of that check, other plays refused, the alignment with the
// forced-start sub-pictures, the cells of a scene reaching an added or
// pasted highlight, and the stream's check and rows.
#include "PgcBuilders.h"
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OSubPicDcsEffect.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVTS.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "OPoint.h"

#include "MString.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

CTimecode HsFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class HighlightStream : public dmTrackTest {
 protected:
  // A picture track of the aspect ratio (its video of size code 1,
  // 704 x 480) with a scene at its start and its highlight stream.
  OTrack* MenuTrack(int32_t aspect, int32_t displayMode = 0) {
    dmPictureTrack* track = PictureTrack(u"Menu", aspect);
    dynamic_cast<OMpegVideo*>(track->GetMainData())->SetSize(1, false);
    dmPokeMember(track, kOTrackDisplayModeId, displayMode);
    Keep(dmAddScene(track, HsFrame(0), u"first"));
    highlights = Keep(dmReachHighlightStream(track));
    return track;
  }
  OSubPic* SubPic(const std::u16string& name, bool forcedStart, bool displayStop) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetName(name, false, false);
    made->GetDisplayStart();
    made->SetForcedStart(forcedStart);
    if (displayStop) made->SetDisplayStopTime(HsFrame(50));
    return made;
  }
  // Sub-picture stream n of the track with one play of the sub-picture
  // from the frame for the length.
  OPlayReference* Shown(OTrack* track, int16_t n, OSubPic* subPic, int32_t start, int32_t length) {
    auto* stream = dynamic_cast<OSubPicStream*>(track->GetSubPicStream(n));
    if (!stream) stream = Keep(dmAddSubPicStream(track, n));
    return Play(stream, kOSubPicPlayClassId, HsFrame(start), subPic, HsFrame(0), HsFrame(length));
  }
  OHighlightPlay* Created(int32_t frame) {
    return Keep(dynamic_cast<OHighlightPlay*>(highlights->CreateHighlightAt(HsFrame(frame))));
  }
  // A highlight stored in the stream as a file holds it (no checks).
  OHighlightPlay* Stored(int32_t start, int32_t length) {
    return dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, HsFrame(start), nullptr, HsFrame(0), HsFrame(length)));
  }

  OHighlightStream* highlights = nullptr;
};

TEST_F(HighlightStream, ANewHighlightTakesTheButtonGroupsOfTheAspectRatio) {
  struct Case {
    const char* what;
    int32_t aspect;
    int32_t displayMode;
    uint16_t total;
    std::array<uint8_t, 3> modes;
  };
  const Case cases[] = {
      {"4:3", 0, 0, 1, {0, 0, 0}},
      {"16:9", 1, 1, 2, {1, 2, 0}},
      {"4:3 pan-scan, only pan-scan", 2, 1, 2, {1, 4, 0}},
      {"4:3 pan-scan, both", 2, 0, 3, {1, 4, 2}},
      {"4:3 pan-scan, only letterbox", 2, 2, 3, {1, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTrack* track = MenuTrack(c.aspect, c.displayMode);
    Shown(track, 1, SubPic(u"menu", true, false), 0, 300);
    track->SetMultiplexed(true);
    OHighlightPlay* play = Created(30);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetTotal(), c.total);
    EXPECT_EQ(
        (std::array<uint8_t, 3>{play->GetButtonMode(0), play->GetButtonMode(1), play->GetButtonMode(2)}),
        c.modes);
    EXPECT_EQ(highlights->GetPlayCount(), 1);
    EXPECT_FALSE(track->IsMultiplexedStored());
    tracks->RemoveTrack(track);
  }
}

TEST_F(HighlightStream, AHighlightLastsWhileAllItsSubPicturesAreShown) {
  OTrack* track = MenuTrack(0);
  // Ten seconds with a display stop on stream 1, six seconds without on
  // stream 2, both from the scene's start; the scene runs to frame 3000.
  OPlayReference* shorter = Shown(track, 2, SubPic(u"short", true, false), 0, 180);
  Shown(track, 1, SubPic(u"long", true, true), 0, 300);
  OHighlightPlay* play = Created(30);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), HsFrame(0));
  EXPECT_EQ(play->GetDuration(), shorter->GetDuration());
  EXPECT_EQ(play->GetEndTimeToVideo(), HsFrame(179));
  // The display stop is the last stream's: stream 2 has none.
  EXPECT_FALSE(play->GetHasStop());
  OSize* screen = play->GetScreenSize();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetWidth(), 704);
  EXPECT_EQ(screen->GetHeight(), 480);
}

TEST_F(HighlightStream, EachRefusalOfTheSubPicturesKeepsTheHighlightOut) {
  struct Case {
    const char* what;
    bool scene;
    int32_t subPicStart;  // -1: no sub-picture play
    bool forced;
    bool fade;
    int32_t secondScene;  // 0: none
    bool withData;
    std::vector<std::string> errors;
  };
  const std::string noScene = "There is no scene.";
  const std::string noSubPic = "There is no valid subpicture.";
  const std::string notForced = "Menu requires Subpicture ( btn ) with forced display start.";
  const std::string effects = "Fade, scroll and wipe effects does not allow for highlight ( btn ).";
  const Case cases[] = {
      {"no scene", false, 0, true, false, 0, true, {noScene}},
      {"no sub-picture at the time", true, 100, true, false, 0, true, {noSubPic}},
      {"a play without a sub-picture", true, 0, true, false, 0, false, {noSubPic}},
      {"a sub-picture from an earlier scene", true, 0, true, false, 20, true, {noSubPic}},
      {"no forced start", true, 0, false, false, 0, true, {notForced}},
      {"a fade", true, 0, true, true, 0, true, {effects}},
      {"both on one stream", true, 0, false, true, 0, true, {notForced, effects}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dmPictureTrack* track = PictureTrack(u"Menu", 0);
    if (c.scene) Keep(dmAddScene(track, HsFrame(0), u"first"));
    if (c.secondScene) Keep(dmAddScene(track, HsFrame(c.secondScene), u"second"));
    highlights = Keep(dmReachHighlightStream(track));
    OSubPic* subPic = SubPic(u"btn", c.forced, true);
    if (c.fade) {
      auto* fade = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(kOSubPicDcsFadeClassId)));
      fade->SetDuration(HsFrame(10), false);
      fade->SetStartTimeToVideo(HsFrame(5), false);
      ASSERT_TRUE(subPic->AddCommand(fade, true));
    }
    if (c.subPicStart >= 0)
      Shown(track, 1, c.withData ? subPic : nullptr, c.subPicStart, 60);
    else
      Keep(dmAddSubPicStream(track, 1));
    // A second stream that would fail too is not examined.
    Shown(track, 2, SubPic(u"other", false, true), 0, 60);
    track->SetMultiplexed(true);
    const dmHeardChange heard = dmHearChange(highlights, [&] { return Created(30) != nullptr; });
    EXPECT_FALSE(heard.answer);
    EXPECT_EQ(heard.texts, c.errors);
    EXPECT_EQ(highlights->GetPlayCount(), 0);
    EXPECT_TRUE(track->IsMultiplexedStored());
    tracks->RemoveTrack(track);
  }
}

// A story play's highlights lie over the story's own sub-pictures, not
// the track's, and align with the story's first stream. The story plays
// video whose timecode starts at 01:00:00:00: its streams place their
// plays in that time, the scenes lie in the track's.
TEST_F(HighlightStream, AStorysHighlightsFollowTheStorysSubPictures) {
  auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Story track"));
  Keep(dmAddScene(track, HsFrame(0), u"first"));
  Keep(dmAddScene(track, HsFrame(600), u"second"));
  const CTimecode hour(1, 0, 0, 0, kFrameType30);
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, hour, HsFrame(900));
  auto* story = dynamic_cast<OAlternativeVideoPlay*>(
      Play(Keep(dmAddStory(track, 1)), kOStoryPlayClassId, HsFrame(0), video, HsFrame(0), HsFrame(900)));
  ASSERT_NE(story, nullptr);
  auto* own = Keep(dynamic_cast<OSubPicStream*>(story->GetSubPicStream(1, true)));
  highlights = Keep(dynamic_cast<OHighlightStream*>(story->GetHighlightStream()));
  ASSERT_NE(highlights, nullptr);
  Play(own, kOSubPicPlayClassId, hour, SubPic(u"story", true, true), HsFrame(0), HsFrame(120));
  Shown(track, 1, SubPic(u"track", true, true), 0, 60);

  EXPECT_EQ(highlights->GetAlignmentSubPicStream(), own);
  OHighlightPlay* play = Created(30);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), hour);
  EXPECT_EQ(play->GetEndTimeToVideo(), hour + 119);

  Play(own, kOSubPicPlayClassId, hour + 300, SubPic(u"later", true, true), HsFrame(0), HsFrame(90));
  Stored(500, 10);
  highlights->AlignHighlights();
  EXPECT_EQ(highlights->GetLastPlay()->GetStartTimeToVideo(), hour + 300);
  EXPECT_EQ(highlights->GetLastPlay()->GetEndTimeToVideo(), hour + 389);
}

TEST_F(HighlightStream, OnlyHighlightPlaysGoIn) {
  MenuTrack(0);
  auto* other = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOSubPicPlayClassId)));
  EXPECT_FALSE(highlights->AddPlay(other, true, true));
  EXPECT_EQ(highlights->GetPlayCount(), 0);
}

TEST_F(HighlightStream, HighlightsAlignWithTheForcedStartSubPictures) {
  OTrack* track = MenuTrack(0);
  std::vector<OHighlightPlay*> plays = {Stored(0, 10), Stored(20, 10), Stored(40, 10)};
  auto spans = [&] {
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (OHighlightPlay* play : plays)
      frames.emplace_back(play->GetStartTimeToVideo().GetTotalFrame(),
                          play->GetEndTimeToVideo().GetTotalFrame());
    return frames;
  };
  const auto before = spans();

  Shown(track, 1, SubPic(u"a", true, true), 100, 50);
  Shown(track, 1, SubPic(u"b", true, true), 200, 50);
  const dmHeardChange refused = dmHearChange(highlights, [&] {
    highlights->AlignHighlights();
    return true;
  });
  EXPECT_EQ(refused.texts,
            std::vector<std::string>{"Failed to align highlight, the number of highlights is greater "
                                     "than the number of subpictures."});
  EXPECT_EQ(refused.senders, std::vector<const void*>{highlights});
  EXPECT_EQ(spans(), before);

  // The middle sub-picture does not start by force: the first two
  // highlights take the first and third stretches, the third stays.
  Shown(track, 1, SubPic(u"c", false, true), 150, 20);
  OPlayReference* third = dynamic_cast<OSubPicStream*>(track->GetSubPicStream(1))->GetLastPlay();
  ASSERT_EQ(dmNameOf(dynamic_cast<OElement*>(third->GetData())), MString(u"b"));
  highlights->AlignHighlights();
  const auto after = spans();
  EXPECT_EQ(after[0], std::make_pair(HsFrame(100).GetTotalFrame(), HsFrame(149).GetTotalFrame()));
  EXPECT_EQ(after[1], std::make_pair(HsFrame(200).GetTotalFrame(), HsFrame(249).GetTotalFrame()));
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(plays[1]->GetStartTime(), third->GetStartTime());
}

TEST_F(HighlightStream, CellsOfTheSceneReachAnAddedOrPastedHighlight) {
  OTrack* track = MenuTrack(0);
  OScene* scene = track->GetSceneAt(HsFrame(0));
  Shown(track, 1, SubPic(u"btn", true, false), 0, 300);
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  auto* menus = dmAt<ODomain>(dmAt<OVTS>(scenario->GetVTSList(), 0)->GetLanguageList(), 0);
  OPGC* chain = dmBuildPGC(menus, u"menu-pgc", {});
  OCellAbstract* cell = dmAppendCell(dmAppendProgram(chain, u"menu-pg")->GetCellList(), u"menu");
  ASSERT_TRUE(cell->SetLinkedScene(scene, false));
  ASSERT_EQ(cell->GetChildCount(), 0);
  auto linked = [&] {
    std::vector<OHighlightPlay*> plays;
    for (int32_t i = 0; i < cell->GetChildCount(); ++i)
      if (auto* menu = dynamic_cast<OMenu*>(cell->GetChildAt(i))) plays.push_back(menu->GetLinkedHighlight());
    return plays;
  };

  OHighlightPlay* added = Created(0);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(linked(), std::vector<OHighlightPlay*>{added});

  // A pasted highlight arrives in the list without the stream's checks;
  // its clean-up tells the stream. An imported one is left as it came.
  OHighlightPlay* imported = Stored(200, 30);
  CPropertyEntry importing;
  importing.SetImporting(true);
  ASSERT_TRUE(imported->CleanUp(&importing, kMessageTargetImport));
  EXPECT_EQ(linked(), std::vector<OHighlightPlay*>{added});
  OHighlightPlay* pasted = Stored(400, 30);
  track->SetMultiplexed(true);
  CPropertyEntry pasting;
  pasting.SetPasting(true);
  ASSERT_TRUE(pasted->CleanUp(&pasting, kMessageTargetGeneral));
  EXPECT_EQ(linked(), (std::vector<OHighlightPlay*>{added, pasted}));
  EXPECT_FALSE(track->IsMultiplexedStored());
}

TEST_F(HighlightStream, TheCheckValidatesEveryHighlightAndTheNumberIsHidden) {
  MenuTrack(0);
  OHighlightPlay* empty = Stored(0, 30);
  OHighlightPlay* withButton = Stored(100, 30);
  Keep(withButton->CreateButton(nullptr));
  const dmHeardChange heard =
      dmHearChange(highlights, [&] { return highlights->Validate(kMessageTargetBuild); });
  EXPECT_FALSE(heard.answer);
  EXPECT_EQ(empty->GetValid(), 0);
  EXPECT_NE(withButton->GetValid(), 0);
  ASSERT_FALSE(heard.texts.empty());
  EXPECT_EQ(heard.texts[0].rfind("There are no buttons in Highlight 00:00:00:00 in Track(", 0), 0u)
      << heard.texts[0];

  dmRowRecorder rows;
  highlights->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back().id, kOStreamNumberId);
  EXPECT_FALSE(highlights->CanShow(nullptr, kOStreamNumberId));
}

}  // namespace
