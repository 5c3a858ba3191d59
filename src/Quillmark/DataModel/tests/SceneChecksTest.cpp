// What other classes check against a track's scenes, now that scenes
// answer their times: the main video play's start and end against the
// second and the last scene, the video asset's checks of a shorter file,
// a scene's icon from the main video and an angle scene's from its play;
// and a track with scenes, user operations, a palette and a cell read back
// after reopening.
#include "PgcBuilders.h"
#include "dmAssetTest.h"
#include "dmVideoMedia.h"
#include "dmTrackBuilders.h"

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

#include "OCell.h"
#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "OColorPalette.h"
#include "FrameGrabber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// PAL colours from 00:00:00:00 in closed GOPs of 12, I and P only: twelve
// frames of each colour.
mpegprobe::Fixture ScColours(const char* name, const std::vector<const char*>& colours) {
  // Builds one lavfi graph text: a colour source per entry, then a concat of their labels. For red
  // and lime it reads "color=c=red…[c0];color=c=lime…[c1];[c0][c1]concat=n=2[out0]". The labels
  // gather in a second string because concat has to name its inputs after the sources that define
  // them.
  std::string graph;
  std::string inputs;
  for (size_t i = 0; i < colours.size(); ++i) {
    const std::string label = "[c" + std::to_string(i) + "]";
    // 0.48 seconds at 25 frames a second is 12 frames, the same as the GOP length given below, so
    // each colour fills one GOP and frame n has colour n / 12.
    graph += std::string("color=c=") + colours[i] + ":s=720x576:r=25:d=0.48" + label + ";";
    inputs += label;
  }
  graph += inputs + "concat=n=" + std::to_string(colours.size()) + "[out0]";
  // The huge scene-change threshold keeps the encoder from starting a GOP of its own where the
  // colour jumps; GOP starts then depend on -g alone.
  return {name,
          2,
          1,
          false,
          {graph,      "-c:v",  "mpeg2video", "-b:v",   "3M",        "-maxrate",      "5M",
           "-bufsize", "1835k", "-aspect",    "4:3",    "-timecode", "00:00:00:00",   "-g",
           "12",       "-bf",   "0",          "-flags", "+cgop",     "-sc_threshold", "1000000000"},
          {}};
}

// Frames 0 to 11 are red, 12 to 23 lime and 24 to 35 blue. Lime is used because ffmpeg's "green"
// is half strength, which would not fill the green channel of an icon.
const mpegprobe::Fixture kScThreeColours = ScColours("scene-rgb.m2v", {"red", "lime", "blue"});
// The same beginning with the blue part left out: 24 frames instead of 36, which makes it the
// shorter replacement file.
const mpegprobe::Fixture kScTwoColours = ScColours("scene-rg.m2v", {"red", "lime"});

// Serves both as a position and as a length. ScFrame(24) is the last frame of the first second,
// and ScFrame(250) is ten seconds.
CTimecode ScFrame(int32_t n) { return CTimecode(0, 0, 0, 0, kFrameType25) + n; }

class SceneChecks : public dmAssetTest {
 protected:
  // Gives the path of the copy in the test's folder. Tests that need the file stop at
  // QM_REQUIRE_JUDGE when this path is empty.
  std::string Copy(const mpegprobe::Fixture& fixture) {
    return dmCopyFixture(fixture, folder.Path(fixture.name));
  }
  // An empty path gives a video object without a file, enough for checks that are handed the new
  // length as an argument.
  OVideo* Video(const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    if (!path.empty()) {
      EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    }
    return video;
  }
  // Each call makes a new track group, inserted in the database before the track goes into it, so
  // cases in a loop don't meet each other's tracks. The local name hides the folder that Copy
  // takes its paths from.
  OVideoTrack* Track() {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return Keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, u"Feature"));
  }
  // The track's main play of frames 0 to length of the video.
  OMainVideoPlay* MainPlay(OVideoTrack* track, OVideo* video, int32_t length) {
    auto* play = Keep(dynamic_cast<OMainVideoPlay*>(
        dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, ScFrame(0), video)));
    // Start and duration are written by member id and not through SetStartTime and SetDuration,
    // whose scene checks are what the first test measures. It also gives a play of a video without
    // a file its length.
    dmPokeMember(play, kOPlayStartTimeId, ScFrame(0));
    dmPokeMember(play, kOPlayDurationId, ScFrame(length));
    dmPokeMember(play, kOPlayResolutionId, int32_t(kResolutionPAL));
    return play;
  }
  // All scenes made here share one name; a test that looks for a scene's name in a message adds
  // that scene itself.
  void Scenes(OTrack* track, const std::vector<int32_t>& frames) {
    for (int32_t frame : frames) Keep(dmAddScene(track, ScFrame(frame), u"Scene"));
  }
};

// The play covers frames 0 to 35. Moving its start must not pass the second scene, and shortening
// it must not cut off the last one; a refused change leaves both members as they were.
TEST_F(SceneChecks, TheMainPlayKeepsTheSecondAndTheLastSceneWithin) {
  const std::string path = Copy(kScThreeColours);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  struct Case {
    const char* what;
    std::vector<int32_t> scenes;
    // Says what value means: the new start when true, the new duration when false.
    bool moveStart;  // else shorten
    int32_t value;
    int32_t start;
    int32_t length;
  };
  // With one scene, moving the start to 24 keeps the end at 36, so the length falls to 36 - 24 =
  // 12. The last two rows mark the limit for a scene at 24: a length of 20 is refused, while 24 is
  // accepted although the play then ends on frame 23.
  const Case cases[] = {
      {"a start past the second scene", {0, 12}, true, 24, 0, 36},
      {"a start with one scene", {0}, true, 24, 24, 12},
      {"an end before the last scene", {0, 24}, false, 20, 0, 36},
      {"the last scene on the first frame after the play", {0, 24}, false, 24, 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OVideoTrack* track = Track();
    OMainVideoPlay* play = MainPlay(track, Video(path), 36);
    Scenes(track, c.scenes);
    if (c.moveStart)
      play->SetStartTime(ScFrame(c.value), true);
    else
      play->SetDuration(ScFrame(c.value), true);
    // The setters' answers are not looked at; a refusal shows here as the old start of 0 and the
    // old length of 36.
    EXPECT_EQ(play->GetStartTime(), ScFrame(c.start));
    EXPECT_EQ(play->GetDuration(), ScFrame(c.length));
  }
}

// Asks about a new length without changing any file. The state builds up step by step: no play, a
// play with a scene at 0, a late scene at 24, and last an angle, which changes the reason for the
// refusal.
TEST_F(SceneChecks, AShorterVideoMustStillHoldTheLastScene) {
  OVideoTrack* track = Track();
  OVideo* video = Video("");
  EXPECT_FALSE(video->IsUsedOnTrack());
  MainPlay(track, video, 36);
  EXPECT_TRUE(video->IsUsedOnTrack());
  Scenes(track, {0});
  {
    // Each capture lives in its own block, so a message count belongs to the checks of that block
    // alone.
    dmMessageCapture capture;
    EXPECT_TRUE(video->CheckShorterVideo(ScFrame(20), kMessageTargetDefault));
    EXPECT_TRUE(capture.messages.empty());
  }
  Keep(dmAddScene(track, ScFrame(24), u"Late"));
  {
    dmMessageCapture capture;
    // A length equal to the last scene's time still passes; at 20 frames the scene at 24 lies
    // beyond the end.
    EXPECT_TRUE(video->CheckShorterVideo(ScFrame(24), kMessageTargetDefault));
    EXPECT_FALSE(video->CheckShorterVideo(ScFrame(20), kMessageTargetDefault));
    // One message for two checks: the accepted length of 24 reported nothing.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text,
              "The scene ( Feature, Late ) timecode ( 00:00:00;24 ) is bigger than video duration.");
  }
  Keep(dmAddAngle(track, 1));
  dmMessageCapture capture;
  // 30 frames would hold the scene at 24, so this refusal comes from the angle alone, and the
  // message names the track and no scene.
  EXPECT_FALSE(video->CheckShorterVideo(ScFrame(30), kMessageTargetDefault));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "The video is used by angle or story track [ Feature ]");
}

// Here the length comes from a real file. The replacement has 24 frames, so a last scene at 30
// keeps it out and one at 20 lets it in.
TEST_F(SceneChecks, ANewFileEndingBeforeTheLastSceneIsRefused) {
  const std::string longer = Copy(kScThreeColours);
  const std::string shorter = Copy(kScTwoColours);
  QM_REQUIRE_JUDGE(!longer.empty() && !shorter.empty(), "ffmpeg, ffprobe or mpeg2enc");
  struct Case {
    int32_t lastScene;
    bool taken;
  };
  for (const Case& c : {Case{30, false}, Case{20, true}}) {
    SCOPED_TRACE(c.lastScene);
    OVideoTrack* track = Track();
    OVideo* video = Video(longer);
    MainPlay(track, video, 36);
    Scenes(track, {0});
    Keep(dmAddScene(track, ScFrame(c.lastScene), u"Last"));
    dmMessageCapture capture;
    EXPECT_EQ(video->SetFilePath(MString::FromUtf8(shorter)), c.taken);
    // A refused file must leave the old path in place, not an empty one.
    EXPECT_EQ(video->GetFilePath().ToUtf8(), c.taken ? shorter : longer);
    // Looks at the last message alone, so other reports made while the file is replaced don't
    // disturb the test.
    const bool told = !capture.messages.empty() &&
                      capture.messages.back().text == "Scene(Last) timecode is bigger than video duration.";
    EXPECT_EQ(told, !c.taken);
  }
}

TEST_F(SceneChecks, TheIconShowsTheMainVideoAtTheSceneTime) {
  const std::string path = Copy(kScThreeColours);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CObjectFrameGrabber grabber;
  OVideoTrack* track = Track();
  MainPlay(track, Video(path), 36);
  struct Case {
    int32_t frame;
    std::vector<int> colour;  // two bits a channel, as the icon keeps it
  };
  for (const Case& c : {Case{3, {3, 0, 0}}, Case{16, {0, 3, 0}}, Case{30, {0, 0, 3}}}) {
    SCOPED_TRACE(c.frame);
    OScene* scene = Keep(dmAddScene(track, ScFrame(c.frame), u"Scene"));
    // Listening starts after the scene is on its track and before the icon is made, so the single
    // notification counted below belongs to UpdateIcon.
    dmNotificationRecorder heard(scene);
    scene->UpdateIcon();
    OIcon* icon = scene->GetIcon();
    ASSERT_NE(icon, nullptr);
    const dmIconPicture picture = dmReadIcon(icon);
    ASSERT_EQ(picture.width, 60);
    ASSERT_EQ(picture.height, 40);
    // The middle of the 60 by 40 picture. Two bits a channel run from 0 to 3, so 3 is full
    // strength.
    EXPECT_EQ(picture.TwoBitColourAt(30, 20), c.colour);
    ASSERT_EQ(heard.notifications.size(), 1u);
    EXPECT_EQ(heard.notifications[0].message, int32_t(kOIconElementIconId));
    // The same picture again tells nobody.
    scene->UpdateIcon();
    EXPECT_EQ(heard.notifications.size(), 1u);
  }
}

TEST_F(SceneChecks, AnAngleScenesIconShowsItsPlaysVideoAtTheSceneTime) {
  const std::string path = Copy(kScThreeColours);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CObjectFrameGrabber grabber;
  OVideoTrack* track = Track();
  OVideo* video = Video(path);
  MainPlay(track, video, 36);
  // The angle plays the video from its blue frames on from the scene's
  // time, frame 16 of the track, where the main video is lime.
  OAngle* angle = Keep(dmAddAngle(track, 1));
  auto* play = Keep(dynamic_cast<OAnglePlay*>(dmAddPlay(angle, kOAnglePlayClassId, ScFrame(16), video)));
  ASSERT_NE(play, nullptr);
  // The start member counts in the video, while the 16 given to dmAddPlay is the place on the
  // track. Track frame 16 therefore shows video frame 16 - 16 + 24 = 24, the first blue one;
  // reading the main play instead would give lime.
  dmPokeMember(play, kOPlayStartTimeId, ScFrame(24));
  dmPokeMember(play, kOPlayDurationId, ScFrame(20));
  Keep(dmAddScene(track, ScFrame(0), u"First"));
  OScene* scene = Keep(dmAddScene(track, ScFrame(16), u"Scene"));
  OAngleScene* angleScene = Keep(scene->CreateAngleScene(play));
  ASSERT_NE(angleScene, nullptr);
  dmNotificationRecorder heard(angleScene);
  angleScene->UpdateIcon();
  ASSERT_NE(angleScene->GetIcon(), nullptr);
  // Blue proves that the picture came through the angle's play, because the main play has lime at
  // the same track time.
  EXPECT_EQ(dmReadIcon(angleScene->GetIcon()).TwoBitColourAt(30, 20), (std::vector<int>{0, 0, 3}));
  ASSERT_EQ(heard.notifications.size(), 1u);
  EXPECT_EQ(heard.notifications[0].message, int32_t(kOIconElementIconId));
}

TEST_F(SceneChecks, ATrackWithScenesReadsBack) {
  OVideoTrack* track = Track();
  OScene* first = Keep(dmAddScene(track, ScFrame(0), u"First"));
  OScene* second = Keep(dmAddScene(track, ScFrame(250), u"Second"));
  OColorPalette* palette = OColorPalette::Create(database.Get(), u"Warm");
  ASSERT_NE(palette, nullptr);
  // Both scenes take the same palette, so the reading side can check that they still refer to one
  // object.
  ASSERT_TRUE(first->SetColorPalette(palette, false));
  ASSERT_TRUE(second->SetColorPalette(palette, false));
  // The lowest and the highest operation a scene lets be set; together they give the mask
  // 0x01000008.
  ASSERT_TRUE(second->SetUOP(3, 1));
  ASSERT_TRUE(second->SetUOP(24, 1));
  auto* cells = Keep(dynamic_cast<ooOrderedList*>(ooObj::CreateHeld(kooOrderedListClassId)));
  ooObj::InsertIntoDatabase(database.Get(), cells);
  // The cell refers to the second scene alone, which lets the end of the test tell a restored link
  // from one given to every scene.
  Keep(dmAppendCell(cells, u"Opening", second));
  // Ids and the mask are taken before Reopen, since they, and not the object pointers, are what
  // the reopened project is compared with.
  const int32_t trackId = track->GetObjectID();
  const int32_t paletteId = palette->GetObjectID();
  const uint32_t mask = second->GetUOPMask();

  ASSERT_NE(Reopen(), nullptr);
  // The track is found again by class and id, and the swizzler holds it while its scenes are read.
  TZuzSwizzler<ooObj> read(ooObj::FindObject(database.Get(), kOVideoTrackClassId, trackId, false));
  auto* reopened = dynamic_cast<OVideoTrack*>(read.Get());
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(reopened->GetSceneCount(), 2);
  OScene* readFirst = reopened->GetFirstScene();
  OScene* readSecond = reopened->GetLastScene();
  EXPECT_EQ(readFirst->GetSceneTime(), ScFrame(0));
  EXPECT_EQ(readSecond->GetSceneTime(), ScFrame(250));
  EXPECT_EQ(readSecond->GetUOPMask(), mask);
  EXPECT_EQ(readSecond->GetStoredUOP(24), 1);
  for (OScene* scene : {readFirst, readSecond}) {
    ASSERT_NE(scene->GetStoredColorPalette(), nullptr);
    EXPECT_EQ(scene->GetStoredColorPalette()->GetObjectID(), paletteId);
  }
  // The link is checked from the scene's side: the cell must count as a dependent of the scene it
  // plays after loading.
  EXPECT_TRUE(readSecond->HasDependentOfClass(kOCellClassId));
  EXPECT_FALSE(readFirst->HasDependentOfClass(kOCellClassId));
}

}  // namespace
