// Scenes on their tracks: the scene time (stored as given while moving in,
// corrected by the track otherwise, shown in drop-frame form), the 0.4
// second minimum, lengths and neighbours, user operations, the colour
// palette, the highlight plays over a scene, the size estimate, the
// property rows and commands, and a track with scenes read back.
#include "PgcBuilders.h"
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"

#include "OColorPalette.h"
#include "OVersion.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooMemberKinds.h"

#include "ObjectCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times are written as frame counts from zero: Ntsc(317) is 10 seconds and 17 frames, 00:00:10:17.
CTimecode Ntsc(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
CTimecode Pal(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType25) + frames; }

// A video track that answers what its main data and size will tell once the
// track reads them, and the track's scene rules as a test sets them; it
// stores as a video track.
class SceneTestTrack : public OVideoTrack {
 public:
  // With 1 a track shows drop-frame readings and with 0 it doesn't. The default of 2 is also what
  // a scene without a track answers.
  int32_t GetDropType() override { return dropType; }
  int32_t GetDataSize() override { return size; }
  // Without a rule the time passes unchanged. The test for an empty function is needed, as calling
  // one throws.
  CTimecode SnapSceneTime(const CTimecode& time) override { return snap ? snap(time) : time; }
  // Refuses by default, so a test that wants an edited time to be stored has to set allowMove.
  bool CanMoveScene(OScene*, const CTimecode&) override { return allowMove; }

  int32_t dropType = 2;
  int32_t size = 0;
  std::function<CTimecode(const CTimecode&)> snap;
  bool allowMove = false;
};

// A row recorder that hands a recorder of its own to each group row, so
// that the rows inside a group are told apart.
class SceneRowTree : public dmRowRecorder {
 public:
  // The row is recorded in this recorder in every case. For a group the answer is a child
  // recorder, which receives the rows inside; for other rows it is null.
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool exclusive) override {
    dmRowRecorder::AddEntry(object, id, kind, exclusive);
    if (kind != PropertyKind("grp ")) return nullptr;
    groups.push_back(std::make_unique<SceneRowTree>());
    return groups.back().get();
  }
  // Owns the children. They are held by pointer, so one already handed out stays where it is when
  // the vector grows.
  std::vector<std::unique_ptr<SceneRowTree>> groups;
};

class Scenes : public dmAssetTest {
 protected:
  OTrackGroup* Folder() {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return folder;
  }
  OVideoTrack* VideoTrack() {
    return Keep(dmAddTrack<OVideoTrack>(Folder(), kOVideoTrackClassId, u"Feature"));
  }
  // Built by hand because creating by class id would give a plain OVideoTrack without the
  // overrides. The track is set up, held and named before the folder takes it.
  SceneTestTrack* TestTrack() {
    auto* track = new SceneTestTrack();
    track->InitNew();
    ooObjectHolder::Hold(track);
    track->SetName(u"Feature", true, false);
    Folder()->AddTrack(track);
    return Keep(track);
  }
  OScene* Scene(OTrack* track, const CTimecode& time, const std::u16string& name) {
    return Keep(dmAddScene(track, time, name));
  }
  // A scene in the project but on no track.
  OScene* LooseScene(const CTimecode& time) {
    // The time is written straight to the member; no track is there to align or refuse it.
    OScene* scene = Keep(OScene::Create());
    ooObj::InsertIntoDatabase(database.Get(), scene);
    dmPokeMember(scene, kOTimecodeTimeId, time);
    return scene;
  }
  // A play of the class on the stream from start, lasting length.
  // The track's highlight stream, made when missing.
  OHighlightStream* Highlights(OTrack* track) {
    // Finds the stream's field by its tag in the class's member list and then reaches the owned
    // stream through it. Null means that the track's class lists no such member.
    for (const CZuzMember* member = track->GetMetaClass()->GetMembers(); member; member = member->GetNext())
      if (member->GetTag() == kOTrackHighlightStreamId) {
        auto& field =
            *static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(track)));
        return Keep(dynamic_cast<OHighlightStream*>(ooReachOwned(track, field, kOHighlightStreamClassId)));
      }
    return nullptr;
  }
  // A play starting at s with length n covers the frames s to s + n - 1, which is what the limits
  // in the highlight test rest on.
  OPlayReference* Play(ODataStream* stream, int32_t classId, const CTimecode& start,
                       const CTimecode& length) {
    OPlayReference* play = Keep(dmAddPlay(stream, classId, start));
    dmPokeMember(play, kOPlayDurationId, length);
    return play;
  }
};

// A time given as it stands skips both the alignment and the track's permission. Otherwise the
// track aligns it and may refuse, and a time equal to the stored one counts as no change.
TEST_F(Scenes, SceneTimeIsStoredCorrectedOrRefused) {
  struct Case {
    const char* what;
    bool onTrack;
    int32_t mode;
    bool allowMove;
    CTimecode wanted;
    bool answer;
    CTimecode stored;
  };
  // The track's alignment moves a time to the next whole second.
  const CTimecode second(0, 0, 10, 0, kFrameType30);
  const Case cases[] = {
      {"a pasted time is kept unaligned", true, kOSceneTimeAsGiven, false, Ntsc(317), true, Ntsc(317)},
      {"a pasted time passes its neighbour", true, kOSceneTimeAsGiven, false, Ntsc(900), true, Ntsc(900)},
      {"an edited time is aligned", true, 0, true, Ntsc(317), true, Ntsc(330)},
      {"a refused time leaves the scene", true, 0, false, Ntsc(317), false, second},
      {"the same time again", true, 0, true, second, false, second},
      {"without a track any mode stores as given", false, 0, false, Ntsc(317), true, Ntsc(317)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneTestTrack* track = TestTrack();
    // Rounds up to whole seconds by integer division: 317 becomes 330, while 300 stays 300.
    track->snap = [](const CTimecode& t) { return Ntsc((t.GetTotalFrame() - 1 + 29) / 30 * 30); };
    track->allowMove = c.allowMove;
    OScene* first = Scene(track, Ntsc(0), u"First");
    OScene* scene = c.onTrack ? Scene(track, second, u"Second") : LooseScene(second);
    Scene(track, Ntsc(600), u"Third");
    // Set after the three scenes are in place, so that a cleared flag can come from SetSceneTime
    // alone.
    track->SetMultiplexed(true);
    // Runs the change while listening to the scene, and keeps its answer, the member ids it
    // announced and any messages.
    const dmHeardChange heard =
        dmHearChange(scene, [&] { return scene->SetSceneTime(c.wanted, c.mode, true); });
    EXPECT_EQ(heard.answer, c.answer);
    EXPECT_EQ(scene->GetSceneTime(), c.stored);
    EXPECT_TRUE(heard.texts.empty());
    // The time must be announced exactly once for a change, not once for the alignment and once
    // more for the storing.
    const bool told = std::count(heard.sent.begin(), heard.sent.end(), int32_t(kOTimecodeTimeId)) == 1;
    EXPECT_EQ(told, c.answer);
    if (!c.answer) {
      EXPECT_TRUE(heard.sent.empty());
    }
    if (!c.onTrack) continue;
    // A changed time leaves the track to be multiplexed again, and the
    // track's list follows the new order.
    EXPECT_EQ(track->IsMultiplexedStored(), !c.answer);
    EXPECT_EQ(track->GetFirstScene(), first);
    // The third scene stands at 600, so the pasted 900 makes the moved scene the last one; 317 and
    // 330 leave it in the middle.
    EXPECT_EQ(track->GetLastScene() == scene, c.stored > Ntsc(600));
  }
}

// 0.4 second is 12 frames at 30 a second and 10 frames at 25. Distances of 11 and 9 frames are
// refused, while exactly 12 and 10 are accepted.
TEST_F(Scenes, AFrameCountUnderPointFourSecondIsRefused) {
  struct Case {
    CTimecode previous;
    CTimecode time;
    bool long_enough;
  };
  const Case cases[] = {
      {Ntsc(100), Ntsc(111), false},
      {Ntsc(100), Ntsc(112), true},
      {Pal(100), Pal(109), false},
      {Pal(100), Pal(110), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.GetTotalFrame() - c.previous.GetTotalFrame());
    // The check compares the times of the two scenes, so neither has to be on a track.
    OScene* previous = LooseScene(c.previous);
    OScene* scene = LooseScene(c.time);
    dmMessageCapture capture;
    EXPECT_EQ(scene->CheckMinimumLength(previous), c.long_enough);
    if (c.long_enough) {
      EXPECT_TRUE(capture.messages.empty());
    } else {
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, "Scene duration shall be more than 0.4 second.");
    }
  }
}

TEST_F(Scenes, ADropFrameTrackShowsAndTakesDropFrameReadings) {
  struct Case {
    int32_t dropType;
    CTimecode stored;
    CTimecode shown;
  };
  // 00:01:00:00 counted without drops is read 00:01:00:02 with them.
  const Case cases[] = {
      {1, CTimecode(0, 1, 0, 0, kFrameType30), CTimecode(0, 1, 0, 2, kFrameType30)},
      {1, CTimecode(0, 10, 0, 0, kFrameType30), CTimecode(0, 10, 0, 18, kFrameType30)},
      {0, CTimecode(0, 1, 0, 0, kFrameType30), CTimecode(0, 1, 0, 0, kFrameType30)},
  };
  // Drop-frame counting skips two numbers at every minute but each tenth. After ten minutes nine
  // minutes have skipped, so frame 18000 reads 9 x 2 = 18 frames further, 00:10:00:18.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropType);
    SceneTestTrack* track = TestTrack();
    track->dropType = c.dropType;
    OScene* shown = Scene(track, c.stored, u"Shown");
    EXPECT_EQ(shown->GetSceneTimeUI(), c.shown);
    OScene* entered = Scene(track, Ntsc(0), u"Entered");
    // The way back: the reading is turned into the stored count. The as-given mode is needed
    // because this track refuses edited times.
    ASSERT_TRUE(entered->SetSceneTimeUI(c.shown, kOSceneTimeAsGiven));
    EXPECT_EQ(entered->GetSceneTime(), c.stored);
  }
}

// The scenes divide a play of 900 frames into three spans of 300. The first two end at the next
// scene, the last one at the end of the main play.
TEST_F(Scenes, ScenesLastToTheNextSceneOrTheEndOfTheMainVideo) {
  OVideoTrack* track = VideoTrack();
  Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Ntsc(0), Ntsc(900));
  OScene* scenes[] = {Scene(track, Ntsc(0), u"A"), Scene(track, Ntsc(300), u"B"),
                      Scene(track, Ntsc(600), u"C")};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    OScene* scene = scenes[i];
    EXPECT_EQ(scene->GetDuration().GetStartTime(), Ntsc(300 * i));
    EXPECT_EQ(scene->GetDuration().GetDuration(), Ntsc(300));
    // The end is the last frame inside the scene, one less than start plus length: for the second
    // scene 300 + 300 - 1 = 599.
    EXPECT_EQ(scene->GetEndTime(), Ntsc(300 * i + 299));
    EXPECT_EQ(scene->GetSceneNumber(), i + 1);
    EXPECT_EQ(scene->IsFirstScene(), i == 0);
    EXPECT_EQ(scene->IsLastScene(), i == 2);
    EXPECT_EQ(scene->GetPreviousScene(), i > 0 ? scenes[i - 1] : nullptr);
    EXPECT_EQ(scene->GetNextScene(), i < 2 ? scenes[i + 1] : nullptr);
  }
  // Without the middle scene its span falls to the scene before.
  ASSERT_TRUE(track->GetSceneList()->Remove(scenes[1], false));
  // Lengths and numbers follow the list as it is now: the first scene reaches to 600, and the
  // former third scene becomes number 2.
  EXPECT_EQ(scenes[0]->GetDuration().GetDuration(), Ntsc(600));
  EXPECT_EQ(scenes[2]->GetSceneNumber(), 2);

  // No track, a track without a main stream, a main stream without plays.
  OTrack* plain = Keep(dmAddTrack(Folder(), kOTrackClassId, u"Other"));
  // None of the three has a main play to end at. The start is still the scene's own time, and the
  // length is zero.
  for (OScene* scene :
       {LooseScene(Ntsc(30)), Scene(plain, Ntsc(30), u"P"), Scene(VideoTrack(), Ntsc(30), u"V")}) {
    EXPECT_EQ(scene->GetDuration().GetStartTime(), Ntsc(30));
    EXPECT_TRUE(scene->GetDuration().GetDuration().IsZero());
  }
  // Numbers start at 1, so -1 can't be taken for a place on a track.
  EXPECT_EQ(LooseScene(Ntsc(30))->GetSceneNumber(), -1);
}

TEST_F(Scenes, ASceneKnowsTheKindOfItsTrack) {
  struct Case {
    int32_t trackClass;
    bool stillMenu, stillShow, slideShow;
  };
  // A still-menu track is a kind of still-show track.
  const Case cases[] = {{kOVideoTrackClassId, false, false, false},
                        {kOStillShowTrackClassId, false, true, false},
                        {kOStillMenuTrackClassId, true, true, false},
                        {kOSlideShowTrackClassId, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trackClass);
    OTrack* track = Keep(dmAddTrack(Folder(), c.trackClass, u"Kind"));
    ASSERT_NE(track, nullptr);
    OScene* scene = Scene(track, Ntsc(0), u"First");
    EXPECT_EQ(scene->GetTrack(), track);
    EXPECT_EQ(scene->IsOnStillMenuTrack(), c.stillMenu);
    EXPECT_EQ(scene->IsOnStillShowTrack(), c.stillShow);
    EXPECT_EQ(scene->IsOnSlideShowTrack(), c.slideShow);
  }
  // Questions about the track must also be answered when there is none: no kind applies, and the
  // drop type is 2.
  OScene* loose = LooseScene(Ntsc(0));
  EXPECT_EQ(loose->GetTrack(), nullptr);
  EXPECT_FALSE(loose->IsOnStillShowTrack());
  EXPECT_EQ(loose->GetDropType(), 2);
}

TEST_F(Scenes, DeletingASceneEmptiesItsStoryAndAngleScenes) {
  OScene* scene = Scene(VideoTrack(), Ntsc(0), u"First");
  // Plain scenes stand in both lists, as the test looks at nothing but whether the lists are
  // emptied.
  for (ooOrderedList* list : {scene->GetStorySceneList(), scene->GetAngleSceneList()})
    list->Add(Keep(OScene::Create()), true);
  scene->DeleteContents();
  EXPECT_EQ(scene->GetStorySceneList()->GetCount(), 0);
  EXPECT_EQ(scene->GetAngleSceneList()->GetCount(), 0);
}

// Operations 0, 17 and 25 are fixed at 2, whatever is asked for. The rest from 3 to 24 take 0 or
// 1, and a 1 sets the bit of the same number in the mask.
TEST_F(Scenes, UserOperationsKeepTheFixedOnesAndFormTheMask) {
  OVideoTrack* track = VideoTrack();
  OScene* scene = Scene(track, Ntsc(0), u"First");
  for (int32_t n : {0, 17, 25}) {
    EXPECT_EQ(scene->GetUOP(n), 2) << n;
    EXPECT_EQ(scene->ValidateUOP(n, 1), 2) << n;
  }
  // Asking for 0 succeeds, but the value is corrected before it is stored, so 2 is what arrives. A
  // 2 sets no bit, and the mask stays 0.
  EXPECT_TRUE(scene->SetUOP(17, 0));
  EXPECT_EQ(scene->GetStoredUOP(17), 2);
  EXPECT_EQ(scene->GetUOPMask(), 0u);
  EXPECT_FALSE(scene->SetUOP(25, 1));

  // One row at a time sets exactly its bit, tells its member and leaves
  // the track to be multiplexed again; the same value again is silent.
  for (int32_t n = 3; n <= 24; ++n) {
    if (n == 17) continue;
    SCOPED_TRACE(n);
    // A new scene for each operation, so its mask can hold no bit from an earlier round: operation
    // 5 alone gives 0x20.
    OScene* fresh = Scene(track, Ntsc(100 + n), u"Row");
    // Set again in each round after the scene was added, because the change before has cleared it.
    track->SetMultiplexed(true);
    const dmHeardChange heard = dmHearChange(fresh, [&] { return fresh->SetUOP(n, 1); });
    EXPECT_TRUE(heard.answer);
    EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(kOSceneUOPFirstId) + n});
    EXPECT_EQ(fresh->GetUOPMask(), 1u << n);
    EXPECT_FALSE(track->IsMultiplexedStored());
    EXPECT_TRUE(dmHearChange(fresh, [&] { return !fresh->SetUOP(n, 1); }).sent.empty());
  }

  for (int32_t n = 0; n < kOSceneUOPCount; ++n) scene->SetUOP(n, 1);
  // Bits 3 to 24 are 0x01FFFFF8; without bit 17 the mask is 0x01FDFFF8. Asking for 1 everywhere
  // leaves the low three bits and those above 24 clear.
  EXPECT_EQ(scene->GetUOPMask(), 0x01FFFFF8u & ~(1u << 17));
}

TEST_F(Scenes, ASceneWithoutPaletteTakesTheDefaultOne) {
  OScene* scene = Scene(VideoTrack(), Ntsc(0), u"First");
  // Has to come before GetColorPalette: at this point there is no palette to return, whereas after
  // that call the same request gives the default one.
  EXPECT_EQ(scene->CreateChild(kOColorPaletteClassId), nullptr);
  OColorPalette* palette = scene->GetColorPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette, OColorPalette::GetDefaultPalette(database.Get()));
  // Asking for the palette also stores the default in the scene, so a mere read changes what the
  // scene holds.
  EXPECT_EQ(scene->GetStoredColorPalette(), palette);
  EXPECT_EQ(scene->CreateChild(kOColorPaletteClassId), palette);
  // Setting the palette the scene already has is no change and answers false.
  EXPECT_FALSE(scene->SetColorPalette(palette, true));
  OColorPalette* other = OColorPalette::Create(database.Get(), u"Other");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(scene->SetColorPalette(other, false));
  EXPECT_EQ(scene->GetColorPalette(), other);
  EXPECT_TRUE(other->HasDependents());
}

TEST_F(Scenes, TheRangeKeyTakesTheHighlightPlaysWithinTheScene) {
  OVideoTrack* track = VideoTrack();
  OScene* first = Scene(track, Ntsc(0), u"First");
  OScene* last = Scene(track, Ntsc(300), u"Last");
  // There is no range key, and the test has not yet made the highlight stream; the answer is no
  // iterator instead of an empty one.
  EXPECT_EQ(std::unique_ptr<ooIterator>(first->NewHighlightPlayIterator(nullptr)), nullptr);
  OHighlightStream* stream = Highlights(track);
  ASSERT_NE(stream, nullptr);
  OPlayReference* early = Play(stream, kOHighlightPlayClassId, Ntsc(60), Ntsc(90));
  // 210 + 90 - 1 = 299, the last frame before the second scene, so this play still lies wholly
  // within the first.
  OPlayReference* toTheEdge = Play(stream, kOHighlightPlayClassId, Ntsc(210), Ntsc(90));
  Play(stream, kOHighlightPlayClassId, Ntsc(240), Ntsc(61));  // its last frame starts the next scene
  OPlayReference* atTheStart = Play(stream, kOHighlightPlayClassId, Ntsc(300), Ntsc(60));
  // The last scene has no successor and the track has no main play, so even a play at 100 seconds
  // belongs to it.
  OPlayReference* late = Play(stream, kOHighlightPlayClassId, Ntsc(3000), Ntsc(30));

  // Collects the plays within the scene's range in the iterator's order. A play that crosses into
  // the next scene is in neither result.
  const auto within = [](OScene* scene) {
    ooKey* low = nullptr;
    ooKey* high = nullptr;
    // The caller gets three keys to delete: the range and, through the arguments, its two ends.
    // They are declared before the iterator, so they outlive it.
    std::unique_ptr<ooKey> range(scene->MakeHighlightRangeKey(low, high));
    std::unique_ptr<ooKey> keepLow(low), keepHigh(high);
    std::vector<ooObj*> plays;
    std::unique_ptr<ooIterator> walk(scene->NewHighlightPlayIterator(range.get()));
    for (ooObj* play = ooIterator::SafeCurrent(walk.get()); play; play = ooIterator::SafeNext(walk.get()))
      plays.push_back(play);
    return plays;
  };
  EXPECT_EQ(within(first), (std::vector<ooObj*>{early, toTheEdge}));
  EXPECT_EQ(within(last), (std::vector<ooObj*>{atTheStart, late}));

  ooKey* low = nullptr;
  ooKey* high = nullptr;
  std::unique_ptr<ooKey> range(last->MakeHighlightRangeKey(low, high));
  std::unique_ptr<ooKey> keepLow(low), keepHigh(high);
  // The upper end for a last scene is a fixed late time, 23:59:00:00, held as a number.
  auto* end = dynamic_cast<ooDoubleKey*>(high);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->GetValue(), double(CTimecode(23, 59, 0, 0, kFrameType30)));
}

// Each scene gets the track's size in proportion to its frames. 500 / 1200 is 0 in whole numbers,
// so the second case fails if the division comes before the multiplication. For the first share of
// the large track, 100000 x 105300 is more than 32 bits hold.
TEST_F(Scenes, TheSizeEstimateSharesTheTrackByFrames) {
  struct Case {
    const char* what;
    int32_t size;
    int32_t playFrames;
    int32_t secondScene;  // 0: one scene only
    int32_t firstShare;
    int32_t lastShare;
  };
  // F counts 108000 and the last scene's N 2700: 100000 x 2700 / 108000.
  const Case cases[] = {
      {"shares of a large track", 100000, 107999, 105300, 97500, 2500},
      {"under a kilobyte a frame", 500, 1199, 600, 250, 250},
      {"one scene takes it all", 700, 899, 0, 700, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneTestTrack* track = TestTrack();
    track->size = c.size;
    OScene* first = Scene(track, Ntsc(0), u"First");
    // With one scene, first and last are the same object, and both expected shares are the whole
    // size.
    OScene* last = c.secondScene ? Scene(track, Ntsc(c.secondScene), u"Last") : first;
    // The track already has its size here, but without a main play there are no frames to share it
    // by, so the answer is 0.
    EXPECT_EQ(first->GetEstimatedSize(), 0);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Ntsc(0), Ntsc(c.playFrames));
    EXPECT_EQ(first->GetEstimatedSize(), c.firstShare);
    EXPECT_EQ(last->GetEstimatedSize(), c.lastShare);
  }
}

TEST_F(Scenes, AValidityCheckCorrectsAPastedTimeAndSaysSo) {
  SceneTestTrack* track = TestTrack();
  track->snap = [](const CTimecode& t) { return Ntsc((t.GetTotalFrame() - 1 + 29) / 30 * 30); };
  track->allowMove = true;
  Scene(track, Ntsc(0), u"First");
  OScene* pasted = Scene(track, Ntsc(300), u"Pasted");
  // The as-given mode puts the scene off the whole second, a state an edited time can't reach with
  // this alignment.
  ASSERT_TRUE(pasted->SetSceneTime(Ntsc(317), kOSceneTimeAsGiven, true));
  {
    // On the page the check reports to (a build's), with both times.
    dmMessageCapture capture;
    // The check repairs and doesn't fail: it answers true although it moved the scene from frame
    // 317 to 330.
    EXPECT_TRUE(pasted->CheckValidity(kMessageTargetBuild));
    ASSERT_EQ(capture.messages.size(), 2u);
    EXPECT_EQ(capture.messages[0].text, "The scene time of scene 'Pasted' has been corrected.");
    EXPECT_EQ(capture.messages[1].text, "The scene \"Pasted\" moved from 00:00:10:17 to 00:00:11:00.");
    for (const auto& m : capture.messages) {
      EXPECT_EQ(m.kind, kMessageKindWarning);
      EXPECT_EQ(m.page, kMessageTargetBuild);
      EXPECT_EQ(m.sender, nullptr);
    }
  }
  EXPECT_EQ(pasted->GetSceneTime(), Ntsc(330));
  dmMessageCapture capture;
  // The time is aligned now, so a second check finds nothing to move and stays silent.
  EXPECT_TRUE(pasted->CheckValidity(kMessageTargetDefault));
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(Scenes, TheUserOperationsStandInAGroupFromDataFormatThree) {
  OScene* scene = Scene(VideoTrack(), Ntsc(0), u"First");
  std::vector<dmRowRecorder::Row> uops;
  // 21 rows: 3 to 24 without the fixed 17, in rising order.
  for (int32_t n = 3; n <= 24; ++n)
    if (n != 17) uops.push_back({scene, kOSceneUOPFirstId + uint32_t(n), PropertyKind("enum")});
  const std::vector<dmRowRecorder::Row> before = {
      {scene->GetColorPalette(), kOSceneColorPaletteId, PropertyKind("ref ")},
      {scene, kOSceneAngleTypeId, PropertyKind("enum")},
      {scene, kOTimecodeTimeId, PropertyKind("time")},
      {scene->GetStorySceneList(), kOSceneStoryScenesId, PropertyKind("list")},
      {scene->GetAngleSceneList(), kOSceneAngleScenesId, PropertyKind("list")},
  };
  OVersion* version = OVersion::UpdateModifierVersion(database.Get(), false);
  ASSERT_NE(version, nullptr);
  // Format 2 lists the operations directly after the scene's other rows. From 3 on a single group
  // row takes their place, and the operations go to the group's own recorder.
  for (int16_t format : {2, 3, 4}) {
    SCOPED_TRACE(format);
    dmPokeMember(version, kOVersionDataFormatId, format);
    SceneRowTree rows;
    scene->AddPropertyEntry(&rows);
    // Rows of the base classes may come first, so the comparison starts at the palette row. From
    // there to the end the rows must match exactly.
    const auto own = std::find(rows.rows.begin(), rows.rows.end(), before[0]);
    ASSERT_NE(own, rows.rows.end());
    std::vector<dmRowRecorder::Row> expected = before;
    if (format < 3) {
      expected.insert(expected.end(), uops.begin(), uops.end());
      EXPECT_TRUE(rows.groups.empty());
    } else {
      expected.push_back({scene, kOSceneUOPGroupId, PropertyKind("grp ")});
      ASSERT_EQ(rows.groups.size(), 1u);
      EXPECT_EQ(rows.groups[0]->rows, uops);
    }
    EXPECT_EQ(std::vector<dmRowRecorder::Row>(own, rows.rows.end()), expected);
  }
  MString name;
  ASSERT_TRUE(scene->GetPropertyName(kOSceneUOPGroupId, name));
  EXPECT_EQ(name.ToUtf8(), "UOP");
  ASSERT_TRUE(scene->GetPropertyName(kOSceneDebugSceneTimeId, name));
  EXPECT_EQ(name.ToUtf8(), "Debug - Scene Time");

  struct Choices {
    uint32_t id;
    std::vector<std::string> texts;
  };
  for (const Choices& c : {Choices{kOSceneUOPFirstId + 3, {"Permitted", "Prohibited"}},
                           Choices{kOSceneUOPFirstId + 24, {"Permitted", "Prohibited"}},
                           Choices{kOSceneAngleTypeId, {"Seamless", "Non-seamless"}}}) {
    dmRowRecorder entry;
    // The tag tells AddEnum which row the choices are for; without it the scene could not tell the
    // operations from the angle type.
    entry.SetTag(c.id);
    scene->AddEnum(&entry);
    EXPECT_EQ(entry.texts, c.texts) << std::hex << c.id;
    EXPECT_EQ(entry.choices, (std::vector<int32_t>{0, 1}));
  }
}

TEST_F(Scenes, RowsReadAndWriteTheSceneAsTheEditorsDo) {
  SceneTestTrack* track = TestTrack();
  track->dropType = 1;
  OScene* first = Scene(track, Ntsc(0), u"First");
  OScene* second = Scene(track, CTimecode(0, 1, 0, 0, kFrameType30), u"Second");
  CPropertyEntry typed;
  // The first scene's time is locked while a later scene's may be edited; the other rows stay open
  // on the first scene too.
  EXPECT_FALSE(first->CanModify(&typed, kOTimecodeTimeId));
  EXPECT_TRUE(second->CanModify(&typed, kOTimecodeTimeId));
  for (uint32_t id : {kOSceneAngleTypeId, kOSceneUOPFirstId + 3, kOSceneUOPFirstId + 24})
    EXPECT_TRUE(first->CanModify(&typed, id)) << std::hex << id;
  EXPECT_TRUE(first->CanShow(&typed, kOSceneColorPaletteId));

  // The row shows the drop-frame reading; the debug row the stored time.
  CTimecode shown;
  ASSERT_TRUE(second->GetPropertyValue(&typed, kOTimecodeTimeId, &shown));
  EXPECT_EQ(shown, CTimecode(0, 1, 0, 2, kFrameType30));
  ASSERT_TRUE(second->GetPropertyValue(&typed, kOSceneDebugSceneTimeId, &shown));
  EXPECT_EQ(shown, CTimecode(0, 1, 0, 0, kFrameType30));

  // Typed in, the time goes through the track, which refuses it here;
  // pasted, it is stored as given.
  CTimecode wanted(0, 0, 30, 5, kFrameType30);
  EXPECT_FALSE(second->SetPropertyValue(&typed, kOTimecodeTimeId, &wanted));
  EXPECT_EQ(second->GetSceneTime(), CTimecode(0, 1, 0, 0, kFrameType30));
  CPropertyEntry pasted;
  pasted.SetPasting(true);
  EXPECT_TRUE(second->SetPropertyValue(&pasted, kOTimecodeTimeId, &wanted));
  // 00:00:30:05 lies in the first minute, where no frame numbers are dropped yet, so the reading
  // and the stored time are equal even on this drop-frame track.
  EXPECT_EQ(second->GetSceneTime(), CTimecode(0, 0, 30, 5, kFrameType30));
  int32_t prohibited = 1;
  EXPECT_TRUE(second->SetPropertyValue(&typed, kOSceneUOPFirstId + 5, &prohibited));
  int32_t read = 0;
  ASSERT_TRUE(second->GetPropertyValue(&typed, kOSceneUOPFirstId + 5, &read));
  EXPECT_EQ(read, 1);
  // The fixed operation can be read through its row number although no row is listed for it, and
  // gives its 2.
  ASSERT_TRUE(second->GetPropertyValue(&typed, kOSceneUOPFirstId + 17, &read));
  EXPECT_EQ(read, 2);
}

// The commands come from the scene's dependents: two of the three cells play it, and each gives a
// command made of "Edit " and the cell's name.
TEST_F(Scenes, EveryCellThatPlaysTheSceneGetsAnEditCommand) {
  OVideoTrack* track = VideoTrack();
  OScene* scene = Scene(track, Ntsc(0), u"First");
  auto* cells = Keep(dynamic_cast<ooOrderedList*>(ooObj::CreateHeld(kooOrderedListClassId)));
  ooObj::InsertIntoDatabase(database.Get(), cells);
  Keep(dmAppendCell(cells, u"Opening", scene));
  Keep(dmAppendCell(cells, u"Other"));
  Keep(dmAppendCell(cells, u"Reprise", scene));

  ooObjectCommands commands;
  scene->AddCommands(&commands);
  for (const char16_t* text : {u"Edit Opening", u"Edit Reprise"}) {
    EXPECT_NE(commands.FindCommandByString(text), nullptr) << MString(text).ToUtf8();
    MString command(text);
    // A command is recognised by its text alone when it is carried out, so it has to be spelled
    // just as AddCommands offered it.
    EXPECT_TRUE(scene->DoCommand(command, 0));
  }
  EXPECT_EQ(commands.FindCommandByString(u"Edit Other"), nullptr);
  MString other(u"Edit Other");
  // The cell exists in the same list but doesn't play this scene, so its command is neither
  // offered nor accepted.
  EXPECT_FALSE(scene->DoCommand(other, 0));

  // A rename leaves the track to be multiplexed again.
  track->SetMultiplexed(true);
  ASSERT_TRUE(scene->SetName(u"Renamed", true, true));
  EXPECT_FALSE(track->IsMultiplexedStored());
}

}  // namespace
