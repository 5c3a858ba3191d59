// Story and angle plays: their own audio and sub-picture streams numbered
// without gaps, the highlight stream the sub-pictures bring, the scenes an
// angle play covers and where it may start, the links it keeps when it
// moves, the start it shares with the other angle plays of its scene, and
// the size estimate of a play under one second.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"
#include "dmVideoMedia.h"

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "ooList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ApFrame(25) is one second, since the count is added to a zero timecode of 25 frames a second.
CTimecode ApFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType25) + frames; }

// Reads the stream numbers in list order, so a comparison checks the order as well as the values.
// A null list gives an empty vector, the same as an empty list. The cast is not checked, so each
// element must be an OTrackDataStream.
std::vector<int16_t> Numbers(ooOrderedList* list) {
  std::vector<int16_t> numbers;
  for (int32_t i = 0; list && i < list->GetCount(); ++i)
    numbers.push_back(dynamic_cast<OTrackDataStream*>(list->GetObjectAt(i))->GetStreamNumber());
  return numbers;
}

class AlternativePlays : public dmAssetTest {
 protected:
  // The folder goes into the database before the track is added to it. Each call makes another
  // folder and track, so a test keeps the pointer it gets.
  OVideoTrack* Track() {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return Keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, u"Feature"));
  }
  // Scenes at the frames, named s0, s1 ...
  std::vector<OScene*> Scenes(OTrack* track, const std::vector<int32_t>& frames) {
    std::vector<OScene*> scenes;
    // The name's last character is '0' plus the index, so it is a digit for the first ten scenes
    // at most.
    for (size_t i = 0; i < frames.size(); ++i)
      scenes.push_back(
          Keep(dmAddScene(track, ApFrame(frames[i]), u"s" + std::u16string(1, char16_t(u'0' + i)))));
    return scenes;
  }
  OAnglePlay* AnglePlay(ODataStream* angle, int32_t start, int32_t length) {
    auto* play = Keep(dynamic_cast<OAnglePlay*>(dmAddPlay(angle, kOAnglePlayClassId, ApFrame(start))));
    // The length is set by member ID after the play is on its angle. The play gets neither data
    // nor scene links here; a test that needs links calls Cover.
    dmPokeMember(play, kOPlayDurationId, ApFrame(length));
    return play;
  }
  // An angle scene in each scene naming the play, as the scene code keeps
  // them.
  void Cover(OAnglePlay* play, const std::vector<OScene*>& scenes) {
    // Each call adds one more angle scene to every scene given and leaves those already there, so
    // a scene can name plays of several angles. The play's start and length are not touched: the
    // caller keeps times and links in agreement.
    for (OScene* scene : scenes) {
      auto* angleScene = Keep(dynamic_cast<OVideoScene*>(ooObj::CreateHeld(kOAngleSceneClassId)));
      scene->GetAngleSceneList()->Add(angleScene, true);
      angleScene->LinkObject(play, kOVideoSceneVideoPlayId, 0);
    }
  }
  // The scenes (by index) whose angle scenes name the play.
  std::vector<int32_t> Covered(const std::vector<OScene*>& scenes, ooObj* play) {
    // The inner loop does not stop at the first match, so a scene that names the play twice
    // appears twice and a doubled link fails the comparison.
    std::vector<int32_t> found;
    for (size_t i = 0; i < scenes.size(); ++i) {
      ooOrderedList* list = scenes[i]->GetAngleSceneList();
      for (int32_t j = 0; j < list->GetCount(); ++j)
        if (dynamic_cast<OVideoScene*>(list->GetObjectAt(j))->GetVideoPlay() == play)
          found.push_back(int32_t(i));
    }
    return found;
  }
  // A play in the database but on no angle and no track, for tests of what the play does with its
  // own streams alone.
  OAnglePlay* LoosePlay() {
    auto* play = Keep(dynamic_cast<OAnglePlay*>(ooObj::CreateHeld(kOAnglePlayClassId)));
    ooObj::InsertIntoDatabase(database.Get(), play);
    return play;
  }
};

// Each case makes streams 1 to `made`, removes one by number and checks what is left. For "audio 1
// of 3" the old 2 and 3 become 1 and 2, so the stream made last answers to number 2.
TEST_F(AlternativePlays, OwnStreamsStayNumberedWithoutGaps) {
  struct Case {
    const char* what;
    bool subPictures;
    int32_t made;
    // The number handed to the removal; it may be larger than `made`, to ask for a stream that
    // does not exist.
    int32_t removed;
    std::vector<int16_t> left;
  };
  const Case cases[] = {
      {"audio 1 of 3", false, 3, 1, {1, 2}},   {"audio 2 of 3", false, 3, 2, {1, 2}},
      {"audio 3 of 3", false, 3, 3, {1, 2}},   {"the only audio", false, 1, 1, {}},
      {"sub-picture 1 of 2", true, 2, 1, {1}}, {"a missing number", false, 2, 5, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAnglePlay* play = LoosePlay();
    std::vector<ooObj*> made;
    // The getter's true makes the stream when the number is free, so made[n - 1] is the stream
    // numbered n before the removal.
    for (int32_t n = 1; n <= c.made; ++n)
      made.push_back(c.subPictures ? play->GetSubPicStream(n, true) : play->GetAudioStream(n, true));
    ooObj* last = made.back();
    // Removal reports whether the number was there: asking for 5 of 2 gives false and leaves 1 and
    // 2 as they were.
    EXPECT_EQ(
        c.subPictures ? play->RemoveSubPicStreamNumber(c.removed) : play->RemoveAudioStreamNumber(c.removed),
        c.removed <= c.made);
    ooOrderedList* list = c.subPictures ? play->GetSubPicStreamList() : play->GetAudioStreamList();
    EXPECT_EQ(Numbers(list), c.left);
    // The last stream moved down into the gap.
    if (!c.left.empty() && c.removed <= c.made) {
      // Removing the last stream leaves the one before it at the end: made 3, removed 3 gives
      // made[1]. Any other removal leaves the stream made last there. The condition above skips
      // "the only audio", where the index would be -1.
      EXPECT_EQ(
          c.subPictures ? play->GetSubPicStream(int32_t(c.left.back())) : play->GetAudioStream(c.left.back()),
          c.removed == c.made ? made[c.made - 2] : last);
    }
    // The count has to agree with the list, also when the only stream has left and the count is 0.
    EXPECT_EQ(c.subPictures ? play->GetSubPicStreamCount() : play->GetAudioStreamCount(),
              int32_t(c.left.size()));
  }
}

TEST_F(AlternativePlays, AUsedNumberIsRefused) {
  OAnglePlay* play = LoosePlay();
  ASSERT_NE(play->GetAudioStream(1, true), nullptr);
  ASSERT_NE(play->GetSubPicStream(1, true), nullptr);
  auto* audio = Keep(dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(kOAudioStreamClassId)));
  auto* subPicture = Keep(dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(kOSubPicStreamClassId)));
  // Both loose streams take number 1 before they are offered, so each collides with the stream of
  // its kind the play already has.
  audio->SetStreamNumber(1);
  subPicture->SetStreamNumber(1);
  EXPECT_EQ(play->AddAudioStream(audio), nullptr);
  EXPECT_EQ(play->AddSubPicStream(subPicture), nullptr);
  // Asking with true for a number in use returns the stream that is there; the count of 1 below
  // shows that no second one was made.
  EXPECT_EQ(play->GetAudioStream(1, true), play->GetAudioStream(1));
  EXPECT_EQ(play->GetAudioStreamCount(), 1);
  // A refused stream can be offered again: with the free number 2 it is accepted and handed back.
  audio->SetStreamNumber(2);
  EXPECT_EQ(play->AddAudioStream(audio), audio);
  EXPECT_EQ(Numbers(play->GetAudioStreamList()), (std::vector<int16_t>{1, 2}));
}

TEST_F(AlternativePlays, TheFirstSubPictureStreamBringsTheHighlightStreamAndTheLastTakesIt) {
  OAnglePlay* play = LoosePlay();
  // Without a sub-picture stream the play refuses a highlight stream, even when asked for one
  // directly.
  EXPECT_FALSE(play->CanCreateHighlightStream());
  EXPECT_EQ(play->CreateHighlightStream(), nullptr);

  // The change runs inside dmHearChange, which collects the messages it sends; the made message
  // has to come exactly once.
  const auto made = dmHearChange(play, [&] { return play->GetSubPicStream(1, true) != nullptr; });
  EXPECT_EQ(std::count(made.sent.begin(), made.sent.end(), kOAlternativeVideoPlayHighlightMadeMessage), 1);
  ASSERT_TRUE(play->HasHighlightStream());
  ooObj* highlight = play->GetHighlightStream();
  EXPECT_TRUE(highlight->IsInstanceOf(kOHighlightStreamClassId));

  // The second sub-picture stream finds a highlight stream in place: no message is sent and the
  // object stays the same.
  const auto second = dmHearChange(play, [&] { return play->GetSubPicStream(2, true) != nullptr; });
  EXPECT_EQ(std::count(second.sent.begin(), second.sent.end(), kOAlternativeVideoPlayHighlightMadeMessage),
            0);
  EXPECT_EQ(play->GetHighlightStream(), highlight);
  // False again, now because the play already has its highlight stream.
  EXPECT_FALSE(play->CanCreateHighlightStream());

  const auto first = dmHearChange(play, [&] { return play->RemoveSubPicStreamNumber(1); });
  EXPECT_EQ(std::count(first.sent.begin(), first.sent.end(), kOAlternativeVideoPlayHighlightRemovedMessage),
            0);
  EXPECT_TRUE(play->HasHighlightStream());
  // Number 1 again on purpose: the first removal moved stream 2 down to 1, so this call takes the
  // last sub-picture stream and the highlight stream goes with it.
  const auto last = dmHearChange(play, [&] { return play->RemoveSubPicStreamNumber(1); });
  EXPECT_EQ(std::count(last.sent.begin(), last.sent.end(), kOAlternativeVideoPlayHighlightRemovedMessage), 1);
  EXPECT_FALSE(play->HasHighlightStream());
  EXPECT_EQ(play->GetHighlightStream(), nullptr);
}

TEST_F(AlternativePlays, APlayOnAnyOwnStreamCountsAsSubStreamPlay) {
  struct Case {
    const char* what;
    int32_t which;  // 0 none, 1 audio, 2 sub-picture, 3 highlight
  };
  const Case cases[] = {
      {"no play", 0}, {"an audio play", 1}, {"a sub-picture play", 2}, {"a highlight play", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAnglePlay* play = LoosePlay();
    // The order matters: a braced list is evaluated from left to right, so the sub-picture stream
    // exists, and has brought the highlight stream, before GetHighlightStream is asked.
    ooObj* streams[] = {nullptr, play->GetAudioStream(1, true), play->GetSubPicStream(1, true),
                        play->GetHighlightStream()};
    // The play class that belongs on the stream at the same index above; index 0 stands for no
    // play.
    const int32_t classes[] = {0, kOAudioPlayClassId, kOSubPicPlayClassId, kOHighlightPlayClassId};
    if (c.which) {
      ASSERT_NE(dmAddPlay(dynamic_cast<ODataStream*>(streams[c.which]), classes[c.which], ApFrame(0)),
                nullptr);
    }
    // All three streams exist in every case, "no play" included, so it is a play that counts and
    // not the mere presence of a stream.
    EXPECT_EQ(play->HasSubStreamPlays(), c.which != 0);
  }
}

TEST_F(AlternativePlays, EstimatesUnderASecondCountOneSecond) {
  // A place holder of 8,000,000 bits a second: 1,000,000 bytes each second.
  const CTimecode one = ApFrame(25);
  struct Case {
    const char* what;
    bool withData;
    CTimecode dataLength;
    CTimecode playLength;
    int32_t size;
  };
  // Ten frames are charged as 25, so a short play has the size of a full second, whether its data
  // is longer or shorter than a second. Three seconds give 3034 and not 3 * 1011 = 3033, so the
  // size is not a rounded second multiplied.
  const Case cases[] = {
      {"no data", false, ApFrame(250), ApFrame(10), 0},
      {"a play under a second", true, ApFrame(250), ApFrame(10), 1011},
      {"data and play under a second", true, ApFrame(20), ApFrame(10), 1011},
      {"three seconds", true, ApFrame(250), one + one + one, 3034},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    CDuration record;
    record.SetFrameType(kFrameType25);
    record.SetStartTime(ApFrame(0));
    record.SetDuration(c.dataLength);
    video->SetDurationRecord(record);
    // As a place holder with a bit rate of its own the video needs no media file: this test sets
    // no path.
    video->SetPlaceHolder(true, false);
    video->SetBitRate(8000000, false);
    OAnglePlay* play = LoosePlay();
    if (c.withData) play->SetData(video, false);
    // Set after the data, so that the estimate sees the case's length whatever SetData did to it.
    dmPokeMember(play, kOPlayDurationId, c.playLength);
    EXPECT_EQ(play->GetPlaySize(), c.size);
  }
}

// An angle play's end on a scene's last frame, on a track with scenes at
// 0, 24 and 48 and angle videos of 12 frames a GOP.
TEST_F(AlternativePlays, AnAnglePlayEndsOnTheLastFrameOfAScene) {
  // The wanted start counts frames into the video, while the play itself stays at frame 0 of the
  // track. The length therefore decides which scene the play ends in.
  struct Case {
    const char* what;
    int32_t dataFrames;
    int32_t wantedStart;
    int32_t wantedLength;
    int32_t start;
    int32_t length;
  };
  // A length of 30 ends inside the scene 24 to 47, so the play should run to 48. The 60-frame
  // video reaches that; the 36-frame one does not and falls back to 24. Start 8 lies nearer to 12
  // than to 0, and 60 - 12 leaves just the 48 frames needed. Twelve frames do not fill even the
  // first scene.
  const Case cases[] = {
      {"the video reaches the wanted scene's end", 60, 0, 30, 0, 48},
      {"the video stops inside it: the scene before", 36, 0, 30, 0, 24},
      {"a start on the nearer GOP", 60, 8, 30, 12, 48},
      {"a video filling no scene keeps its duration", 12, 0, 30, 0, 12},
  };
  OVideoTrack* track = Track();
  Scenes(track, {0, 24, 48});
  OAngle* angle = Keep(dmAddAngle(track, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "angle-" + std::to_string(c.dataFrames) + ".m2v";
    const std::string path = dmCopyFixture(dmPalGopStream(name.c_str(), c.dataFrames), folder.Path(name));
    QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
    // The key frames come from ffprobe and not from the code under test. One record is read per
    // frame, so the index is the frame number.
    std::vector<int32_t> keys;
    const std::vector<mpegprobe::Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
    for (size_t i = 0; i < frames.size(); ++i)
      if (mpegprobe::Number(frames[i], "key_frame") == 1) keys.push_back(int32_t(i));
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    OAnglePlay* play = AnglePlay(angle, 0, std::min(c.dataFrames, 12));
    play->SetData(video, false);
    // Start and length are set again after SetData, so each case begins from the same state: frame
    // 0 and at most 12 frames. That length is what the last case expects to keep.
    dmPokeMember(play, kOPlayStartTimeToVideoId, ApFrame(0));
    dmPokeMember(play, kOPlayDurationId, ApFrame(std::min(c.dataFrames, 12)));
    // The request is a copy of the play's own record with frame type, start and length replaced;
    // anything else in it stays as the play has it.
    CDuration wanted = play->GetDurationRecord();
    wanted.SetFrameType(kFrameType25);
    wanted.SetStartTime(ApFrame(c.wantedStart));
    wanted.SetDuration(ApFrame(c.wantedLength));
    const CDuration fitted = play->ValidateDuration(wanted);
    EXPECT_EQ(fitted.GetStartTime().GetTotalFrame(), ApFrame(c.start).GetTotalFrame());
    EXPECT_EQ(fitted.GetDuration().GetTotalFrame(), ApFrame(c.length).GetTotalFrame());
    // The start is one of the key frames ffprobe finds.
    EXPECT_NE(std::find(keys.begin(), keys.end(), c.start), keys.end());
    // The play leaves the angle so that the next case's play is alone there at frame 0.
    angle->Remove(play, true);
  }
}

TEST_F(AlternativePlays, TheHighlightRowShowsOnlyWithAStreamOrWhileMovingIn) {
  struct Case {
    const char* what;
    bool subPicture;
    bool pasting;
    bool highlightRow;
  };
  const Case cases[] = {
      {"no highlight stream", false, false, false},
      {"with a highlight stream", true, false, true},
      {"moving in by a paste", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAnglePlay* play = LoosePlay();
    // The highlight stream is not made directly: the first sub-picture stream brings it.
    if (c.subPicture) play->GetSubPicStream(1, true);
    dmRowRecorder rows;
    rows.SetPasting(c.pasting);
    play->AddPropertyEntry(&rows);
    std::vector<uint32_t> ids;
    for (const auto& row : rows.rows) ids.push_back(row.id);
    const auto has = [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // The audio and sub-picture rows are expected in every case, also when the play has no such
    // stream; the highlight row alone depends on the case.
    EXPECT_TRUE(has(kOAlternativeVideoPlayAudioStreamsId));
    EXPECT_TRUE(has(kOAlternativeVideoPlaySubPicStreamsId));
    EXPECT_EQ(has(kOAlternativeVideoPlayHighlightStreamId), c.highlightRow);
  }
  // The row's object made on demand is the play's new highlight stream.
  OAnglePlay* play = LoosePlay();
  // This play has no sub-picture stream, a state in which CreateHighlightStream gives null.
  // CreateMaybeObject makes the stream all the same, which fits the row being shown while a play
  // moves in.
  CPropertyObject* made = play->CreateMaybeObject(kOAlternativeVideoPlayHighlightStreamId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, dynamic_cast<CPropertyObject*>(play->GetHighlightStream()));
}

// Scenes s0 to s3 at 0, 50, 100 and 150; on angle 1 play A covers s1 and
// B covers s2, D covers s3; on angle 2 play F covers s0.
class AngleScenes : public AlternativePlays {
 protected:
  void SetUp() override {
    AlternativePlays::SetUp();
    track = Track();
    scenes = Scenes(track, {0, 50, 100, 150});
    angle1 = Keep(dmAddAngle(track, 1));
    angle2 = Keep(dmAddAngle(track, 2));
    // Each play on angle 1 starts on its scene and runs 50 frames, up to the next scene's start,
    // so s1 to s3 are taken there and s0 is free.
    a = AnglePlay(angle1, 50, 50);
    b = AnglePlay(angle1, 100, 50);
    d = AnglePlay(angle1, 150, 50);
    // F starts at 7 and ends at 50, inside s0 but off its start, so a test can tell a kept start
    // (7) from a move to the scene (0).
    f = AnglePlay(angle2, 7, 43);
    // The links are made by hand to match the times above. Each scene gets exactly one angle
    // scene, and later tests rely on that when they take index 0 of a scene's list.
    Cover(a, {scenes[1]});
    Cover(b, {scenes[2]});
    Cover(d, {scenes[3]});
    Cover(f, {scenes[0]});
  }
  OVideoTrack* track = nullptr;
  std::vector<OScene*> scenes;
  OAngle* angle1 = nullptr;
  OAngle* angle2 = nullptr;
  OAnglePlay* a = nullptr;
  OAnglePlay* b = nullptr;
  OAnglePlay* d = nullptr;
  OAnglePlay* f = nullptr;
};

TEST_F(AngleScenes, AStartGoesToTheNextFreeSceneNeverPastTheLastCovered) {
  EXPECT_EQ(b->GetFirstScene(), scenes[2]);
  EXPECT_EQ(b->GetLastScene(), scenes[2]);
  EXPECT_EQ(b->GetScene(), scenes[2]);
  // One frame past s2's start, so that keeping the current start (101) differs from landing on the
  // scene (100).
  dmPokeMember(b, kOPlayStartTimeToVideoId, ApFrame(101));
  struct Case {
    const char* what;
    OAnglePlay* play;
    int32_t scene;
    CTimecode start;
  };
  // On angle 1, s1 belongs to A, so B moves on to its own s2 at 100. S3 belongs to D and nothing
  // follows, so B keeps 101. F may not go beyond s0, its last covered scene, although angle 2 is
  // free at s2. S0 is free for B because F sits on the other angle.
  const Case cases[] = {
      {"a free scene before", b, 0, ApFrame(0)},
      {"a taken scene moves on to the next free one", b, 1, ApFrame(100)},
      {"its own scene", b, 2, ApFrame(100)},
      {"taken up to the track's end keeps the current start", b, 3, ApFrame(101)},
      {"past the last covered scene keeps the current start", f, 2, ApFrame(7)},
      {"its own scene on another angle", f, 0, ApFrame(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.play->PositionInScene(scenes[size_t(c.scene)]), c.start);
  }
  // The start check asks the scene in effect at the wanted time.
  EXPECT_EQ(b->ValidateStartTimeToVideo(ApFrame(60)), ApFrame(100));
  // A bare alternative play never moves.
  auto* bare = Keep(
      dynamic_cast<OAlternativeVideoPlay*>(dmAddPlay(angle2, kOAlternativeVideoPlayClassId, ApFrame(3))));
  // The base class answers with the play's own start, 3, whatever scene is asked for.
  EXPECT_EQ(bare->PositionInScene(scenes[1]), ApFrame(3));
}

TEST_F(AngleScenes, ScenesFollowTheStartAndTheEnd) {
  Cover(a, {scenes[2]});
  // A on s1 and s2 (b's link to s2 dropped for the test).
  scenes[2]->GetAngleSceneList()->RemoveAt(0);
  ASSERT_EQ(Covered(scenes, a), (std::vector<int32_t>{1, 2}));
  // Both calls below keep the end at frame 150 (100 + 50, then 50 + 100), so only the links at the
  // start have a reason to change.
  const auto moveStart = [&](int32_t start, int32_t length) {
    dmPokeMember(a, kOPlayStartTimeToVideoId, ApFrame(start));
    dmPokeMember(a, kOPlayDurationId, ApFrame(length));
    a->UpdateStartSceneLinks();
  };
  moveStart(100, 50);
  EXPECT_EQ(Covered(scenes, a), (std::vector<int32_t>{2}));
  moveStart(50, 100);
  EXPECT_EQ(Covered(scenes, a), (std::vector<int32_t>{1, 2}));
  // D's link leaves s3 first, so that the scene is free for A to grow into.
  scenes[3]->GetAngleSceneList()->RemoveAt(0);
  // 50 + 150 ends at 200, beyond s3's start at 150, so s2 and s3 are linked behind s1. The length
  // of 50 further down ends at 100, where s2 begins, and both links go again.
  dmPokeMember(a, kOPlayDurationId, ApFrame(150));
  a->UpdateEndSceneLinks();
  EXPECT_EQ(Covered(scenes, a), (std::vector<int32_t>{1, 2, 3}));
  dmPokeMember(a, kOPlayDurationId, ApFrame(50));
  a->UpdateEndSceneLinks();
  EXPECT_EQ(Covered(scenes, a), (std::vector<int32_t>{1}));
}

TEST_F(AngleScenes, NewDataClearsTheIconsOfTheCoveredAngleScenes) {
  // A 2 by 2 picture with three bytes a pixel; the test looks at whether an icon is there, not at
  // what it shows.
  const unsigned char rgb[3 * 4] = {};
  std::vector<OVideoScene*> angleScenes;
  for (OScene* scene : scenes) {
    auto* angleScene = dynamic_cast<OVideoScene*>(scene->GetAngleSceneList()->GetObjectAt(0));
    angleScene->SetIcon(rgb, 2, 2);
    angleScenes.push_back(angleScene);
  }
  // B covers s2 alone, so the icon at index 2 goes and the icons of the other plays' angle scenes
  // stay.
  b->ClearSceneIcons();
  EXPECT_EQ((std::vector<bool>{angleScenes[0]->HasIcon(), angleScenes[1]->HasIcon(),
                               angleScenes[2]->HasIcon(), angleScenes[3]->HasIcon()}),
            (std::vector<bool>{true, true, false, true}));
}

TEST_F(AngleScenes, TheOtherAnglePlaysOfTheFirstSceneMoveAlong) {
  // On angle 2 and ten frames ahead of s1, the scene it shares with A, so the sync has something
  // to correct.
  OAnglePlay* sibling = AnglePlay(angle2, 40, 50);
  Cover(sibling, {scenes[1]});
  a->SyncSiblingStarts();
  EXPECT_EQ(sibling->GetStartTimeToVideo(), ApFrame(50));
  // F is on the sibling's angle but covers s0, not A's first scene, so its start stays.
  EXPECT_EQ(f->GetStartTimeToVideo(), ApFrame(7));
}

TEST_F(AngleScenes, AnglePlaysWithTheirStreamsAndScenesReadBack) {
  ASSERT_NE(b->GetAudioStream(1, true), nullptr);
  ASSERT_NE(b->GetAudioStream(2, true), nullptr);
  ASSERT_NE(b->GetSubPicStream(1, true), nullptr);
  ASSERT_TRUE(b->HasHighlightStream());
  // The IDs are noted before the database is reopened, because the play and the scene are found
  // again by them afterwards.
  const int32_t playId = b->GetObjectID();
  const int32_t sceneId = scenes[2]->GetObjectID();
  ASSERT_NE(Reopen(), nullptr);

  TZuzSwizzler<OAnglePlay> play(
      dynamic_cast<OAnglePlay*>(ooObj::FindObject(database.Get(), kOAnglePlayClassId, playId, false)));
  ASSERT_FALSE(play.IsNull());
  EXPECT_EQ(Numbers(play->GetAudioStreamList()), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Numbers(play->GetSubPicStreamList()), (std::vector<int16_t>{1}));
  EXPECT_TRUE(play->HasHighlightStream());
  EXPECT_EQ(play->GetStartTimeToVideo(), ApFrame(100));
  OScene* first = play->GetFirstScene();
  ASSERT_NE(first, nullptr);
  // Compared by ID, since the scene read back need not be the object the fixture's pointer names.
  EXPECT_EQ(first->GetObjectID(), sceneId);
  EXPECT_EQ(play->GetLastScene(), first);
}

TEST_F(AngleScenes, ANewOwnAudioStreamTakesTheLanguageOfTheTracksStreamOfItsNumber) {
  OAudioStream* theirs = Keep(dmAddAudioStream(track, 1));
  // The language is set before the play's own streams are made, as they take it when they are
  // created. A real change sends the member's ID once; setting the same language again returns
  // false.
  const auto set = dmHearChange(theirs, [&] { return theirs->SetLanguage(MString(u"Japanese")); });
  EXPECT_EQ(std::count(set.sent.begin(), set.sent.end(), int32_t(kOAudioStreamLanguageId)), 1);
  EXPECT_FALSE(theirs->SetLanguage(MString(u"Japanese")));

  auto* first = dynamic_cast<OAudioStream*>(b->GetAudioStream(1, true));
  auto* second = dynamic_cast<OAudioStream*>(b->GetAudioStream(2, true));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::u16string(first->GetLanguage().c_str()), u"Japanese");
  // The track has no audio stream 2 to take a language from, so the play's second stream stays at
  // the default.
  EXPECT_EQ(std::u16string(second->GetLanguage().c_str()), u"Not Specified");
}

TEST_F(AngleScenes, ANonSeamlessAnglePlayChecksItsOwnStreamsTheTrackHasNumbersFor) {
  // The track has one audio stream and no sub-picture stream; the play
  // owns audio 1 and 2, sub-picture 1 and the highlight stream it brings.
  Keep(dmAddAudioStream(track, 1));
  const std::vector<ooObj*> streams = {b->GetAudioStream(1, true), b->GetAudioStream(2, true),
                                       b->GetSubPicStream(1, true), b->GetHighlightStream()};
  for (ooObj* stream : streams) ASSERT_NE(stream, nullptr);
  struct Case {
    const char* what;
    int32_t angleType;
    std::vector<int16_t> checked;
  };
  // The order is audio 1, audio 2, sub-picture 1, highlight. With one audio stream and no
  // sub-picture stream on the track, audio 2 and sub-picture 1 lie beyond its counts; the
  // highlight stream is checked without a count.
  const Case cases[] = {
      {"a seamless angle checks none", 0, {0, 0, 0, 0}},
      {"a non-seamless angle checks those in the track's counts and the highlights", 1, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The angle type belongs to the scene, so it is set on s2, the scene B covers, and the play
    // reads it from there.
    dmPokeMember(scenes[2], kOSceneAngleTypeId, c.angleType);
    ASSERT_EQ(b->IsNonSeamlessAngle(), c.angleType == 1);
    // A check leaves its mark on each stream it reaches (on the General
    // page, where an empty stream is only a warning).
    for (ooObj* stream : streams) dmPokeMember(stream, kooValidId, int16_t(0));
    EXPECT_TRUE(b->CheckValidity(kMessageTargetGeneral));
    std::vector<int16_t> marks;
    for (ooObj* stream : streams) marks.push_back(stream->GetValid());
    EXPECT_EQ(marks, c.checked);
  }
}

TEST_F(AngleScenes, AMoveToAnEarlierFreeSceneLinksItAndATakenOneIsRefused) {
  // S0 is free on angle 1, so A starts at 0 and gains a link to it while the link to s1 stays.
  a->MoveToScene(scenes[0]);
  EXPECT_EQ(a->GetStartTimeToVideo(), ApFrame(0));
  EXPECT_EQ(Covered(scenes, a), (std::vector<int32_t>{0, 1}));
  // D holds s3 on the same angle, so both B's start and its link stay as they were.
  b->MoveToScene(scenes[3]);
  EXPECT_EQ(b->GetStartTimeToVideo(), ApFrame(100));
  EXPECT_EQ(Covered(scenes, b), (std::vector<int32_t>{2}));
}

}  // namespace
