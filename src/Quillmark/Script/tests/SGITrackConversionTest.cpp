// Tests of the conversion of an older script's "Track" blocks into the video
// tracks of a project made by the data model's builder, on an MPEG-2 video
// and an AC-3 audio that ffmpeg makes: the main play judged by ffprobe's
// frame count and naming the video's file, the track's name, folder and
// Divx settings, its audio streams in creation order with their adjust
// flags, and the languages a title set gives a title track's streams; the
// same streams on an angle play; still tracks from their first slide.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DvdTables.h"
#include "FileTestSupport.h"
#include "MVolManager.h"
#include "MpegProbeSupport.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "OutsideJudge.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "SGITestMedia.h"

namespace {

using TrackLines = std::vector<std::string>;

using sgimedia::VideoJudgesPresent;

const std::string kTrackScript = R"(VTS v {
    AudioStream 0 {
        AudioType = LanguageIncluded
        AudioLanguageCode = "en"
    }
}
Video movie {
    FilePath = "t.m2v"
}
Audio speech {
    FilePath = "t.ac3"
}
)";

class SGITrackConversion : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ASSERT_TRUE(outer.Valid());
    restore = outer.File("restore");
    for (const char* kind : {"/video", "/audio"}) std::filesystem::create_directories(restore + kind);
  }
  void TearDown() override {
    // The tracks hold their project tracks: they go before the project.
    context.reset();
    importer.reset();
    dmAssetTest::TearDown();
  }

  // The media made by ffmpeg, placed in the restore folder; false when a
  // judge could not make them.
  bool MakeMedia() {
    const std::string video = mpegprobe::FixturePath(sgimedia::kNtscVideo);
    const std::string wav = audiotest::NoiseWav(48000, 2, 1.0);
    const std::string ac3 =
        wav.empty() ? wav : audiotest::FfmpegFile(wav, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3");
    if (video.empty() || ac3.empty()) return false;
    videoPath = restore + "/video/t.m2v";
    filetest::WriteAll(videoPath, filetest::ReadAll(video));
    filetest::WriteAll(restore + "/audio/t.ac3", filetest::ReadAll(ac3));
    return true;
  }

  // The script read and its media prepared and converted into the
  // project, the conversion's context kept published; false on a failure.
  bool ReadAndConvertMedia(const std::string& tracks) {
    filetest::WriteAll(outer.File("test.scp"), "QuillmarkDVD.Script.12\n" + kTrackScript + tracks);
    importer = std::make_unique<CSGIScriptImporter>();
    const sgiimport::Imported imported = sgiimport::ReadPath(*importer, outer.File("test.scp"));
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MVolManager& script = importer->GetRoot();
    const MString folder = MString::FromUtf8(restore);
    auto* video = dynamic_cast<MVideo*>(script.FindMedia(u"movie"));
    auto* audio = dynamic_cast<MAudio*>(script.FindMedia(u"speech"));
    if (!imported.result || !video || !audio) return false;
    if (!video->PrepareFiles(script, &folder, u"video") || !audio->PrepareFiles(script, &folder, u"audio"))
      return false;
    context = std::make_unique<CSGIConversionContext>(script);
    return context->IsPublished() && video->ConvertInto(root) && audio->ConvertInto(root);
  }

  MTrack* ScriptTrack(const char16_t* name) {
    for (MObj* object : importer->GetRoot().GetTracks().GetObjects())
      if (object->GetName() == MString(name)) return dynamic_cast<MTrack*>(object);
    return nullptr;
  }

  // A new video track filled from the script's track of that name in the
  // project's track folder.
  OVideoTrack* ConvertTrack(const char16_t* name, bool& converted) {
    MTrack* track = ScriptTrack(name);
    auto* made = Keep(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
    converted = track && made && track->LinkMains(importer->GetRoot()) &&
                track->ConvertVideoTrack(made, OTrackGroup::GetRoot(database.Get()));
    return made;
  }

  filetest::TempFolder outer;
  std::string restore;
  std::string videoPath;
  std::unique_ptr<CSGIScriptImporter> importer;
  std::unique_ptr<CSGIConversionContext> context;
};

TEST_F(SGITrackConversion, VideoTracksPlayTheirVideoWithTheirStreams) {
  QM_REQUIRE_JUDGE(VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeMedia());
  ASSERT_TRUE(ReadAndConvertMedia(R"(Track Feature : v.title {
    MainVideo M {
        Video = "movie"
        Scene s {
        }
    }
    AudioStream1 = (speech@00:00:00:00)
    Divx = True
    DivxInterval = 5
}
Track Lobby : v.menu {
    MainVideo M {
        Video = "movie"
    }
    AudioStream1 = (speech@00:00:00:00)
}
Track Adjusted : VM {
    MainVideo M {
        Video = "movie"
    }
    AudioStream3 = (speech@00:00:00:00)
    AudioStreamAdjust3 = False
}
)"));
  // A second scene two GOPs into the video: the track is split there.
  ScriptTrack(u"Feature")
      ->GetFirstMain()
      ->AddScene(CTimecode(0, 0, 0, 24, kFrameType30), std::make_unique<MScene>());
  const MString english = UDvdLanguage::GetLanguageName(u"en");
  ASSERT_FALSE(english.IsEmpty());
  const long frames = sgimedia::ProbedFrames(videoPath);
  ASSERT_GT(frames, 0);
  const struct {
    const char16_t* name;
    bool divx;
    int32_t divxInterval;
    std::string language;  // of audio stream 1
    bool synchronized;
    int32_t split;  // the second scene's time in frames of the video; -1 none
  } cases[] = {
      // A title set's title track takes its audio languages; a menu track
      // takes none.
      {u"Feature", true, 5, english.ToUtf8(), true, 24},
      {u"Lobby", false, 2, "Not Specified", true, -1},
      // Stream 3 alone becomes the track's first stream, with its flag.
      {u"Adjusted", false, 2, "Not Specified", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8());
    filetest::MessageLog log;
    bool converted = false;
    OVideoTrack* track = ConvertTrack(c.name, converted);
    ASSERT_TRUE(converted) << testing::PrintToString(log.messages);
    for (const std::string& message : log.messages) EXPECT_FALSE(message.starts_with("E:")) << message;
    EXPECT_EQ(ScriptTrack(c.name)->GetProjectTrack(), track);
    // The later passes find the track through the conversion's name map.
    EXPECT_EQ(FindConvertedObject(database.Get(), *ScriptTrack(c.name), kOTrackClassId), track);
    char16_t trackName[256] = {};
    track->GetName(trackName);
    EXPECT_EQ(MString(trackName).ToUtf8(), MString(c.name).ToUtf8());
    EXPECT_EQ(track->FindParentOfClass(kOTrackGroupClassId), OTrackGroup::GetRoot(database.Get()));
    // The main play: the whole video as ffprobe counts it, from its file.
    OVideoPlay* play = track->GetMainVideoPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetDuration().GetTotalFrame() - 1, frames);
    ASSERT_NE(play->GetVideo(), nullptr);
    EXPECT_EQ(MString(play->GetVideo()->ODataFile::GetFilePath()).ToUtf8(), videoPath);
    // The first scene at the video's start, a later one split off at its
    // time (which the track moves to the nearest GOP's start).
    ASSERT_EQ(track->GetSceneCount(), c.split < 0 ? 1 : 2);
    EXPECT_EQ(track->GetSceneTime(track->GetScene(1)).GetTotalFrame() - 1, 0);
    if (c.split >= 0) {
      EXPECT_NEAR(track->GetSceneTime(track->GetScene(2)).GetTotalFrame() - 1, c.split, 6);
    }
    EXPECT_EQ(track->GetDivx(), c.divx);
    EXPECT_EQ(track->GetDivxInterval(), c.divxInterval);
    ASSERT_EQ(track->GetAudioStreamCount(), 1);
    OAudioStream* stream = track->GetAudioStream(1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLanguage().ToUtf8(), c.language);
    EXPECT_EQ(stream->GetSynchronization(), c.synchronized);
  }
}

TEST_F(SGITrackConversion, AngleTrackFillsTheAnglePlaysStreams) {
  QM_REQUIRE_JUDGE(VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeMedia());
  ASSERT_TRUE(ReadAndConvertMedia(
      "Track Feature : v.title {\n MainVideo M {\n  Video = \"movie\"\n }\n}\n"
      "Track Side : v.title {\n MainVideo M {\n  Video = \"movie\"\n  Scene s {\n  }\n }\n"
      " AudioStream1 = (speech@00:00:00:00)\n AudioStreamAdjust1 = False\n}\n"));
  bool converted = false;
  OVideoTrack* track = ConvertTrack(u"Feature", converted);
  ASSERT_TRUE(converted);
  OAngle* angle = track->CreateAngleForData(track->GetMainVideoPlay()->GetVideo());
  ASSERT_NE(angle, nullptr);
  auto* anglePlay = dynamic_cast<OAlternativeVideoPlay*>(angle->GetFirstPlay());
  ASSERT_NE(anglePlay, nullptr);
  MTrack* side = ScriptTrack(u"Side");
  ASSERT_TRUE(side->LinkMains(importer->GetRoot()));
  filetest::MessageLog log;
  ASSERT_TRUE(side->ConvertAngleTrack(anglePlay));
  EXPECT_EQ(log.messages, TrackLines{});
  // The play's own stream, with the block's flag and the title set's
  // language; the track's streams stay as they were.
  ASSERT_EQ(anglePlay->GetAudioStreamCount(), 1);
  auto* stream = dynamic_cast<OAudioStream*>(anglePlay->GetAudioStream(1));
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->GetSynchronization());
  EXPECT_EQ(stream->GetLanguage(), MString(UDvdLanguage::GetLanguageName(u"en")));
  EXPECT_EQ(track->GetAudioStreamCount(), 0);
  // An angle's track makes no project track of its own.
  EXPECT_EQ(side->GetProjectTrack(), nullptr);
}

TEST_F(SGITrackConversion, TracksNeedTheirVideoOrSlides) {
  QM_REQUIRE_JUDGE(VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeMedia());
  ASSERT_TRUE(ReadAndConvertMedia(
      "Video other {\n}\nTrack T : VM {\n MainVideo M {\n  Video = \"other\"\n }\n}\n"
      "Still pic {\n FilePath = \"p.bmp\"\n}\n"
      "Track U : VM {\n MainStill S {\n }\n}\n"
      "Track W : VM {\n MainStill S {\n  Scene s {\n   Duration = (00:00:00:00, 00:00:04:29)\n"
      "   StillList = (pic@00:00:00:00)\n"
      "  }\n }\n}\n"));
  // The slide's still, a picture ffmpeg draws.
  const std::string bmp = audiotest::LavfiFile("testsrc=size=720x480:rate=1",
                                               {"-frames:v", "1", "-c:v", "bmp", "-f", "image2"}, ".bmp");
  ASSERT_FALSE(bmp.empty());
  std::filesystem::create_directories(restore + "/still");
  filetest::WriteAll(restore + "/still/p.bmp", filetest::ReadAll(bmp));
  auto* picture = dynamic_cast<MStill*>(importer->GetRoot().FindMedia(u"pic"));
  const MString stillFolder = MString::FromUtf8(restore);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->PrepareFiles(importer->GetRoot(), &stillFolder, u"still"));
  ASSERT_TRUE(picture->ConvertInto(root));
  for (const char16_t* name : {u"T", u"U"}) {
    SCOPED_TRACE(MString(name).ToUtf8());
    filetest::MessageLog log;
    bool converted = true;
    OVideoTrack* track = ConvertTrack(name, converted);
    EXPECT_FALSE(converted);
    EXPECT_EQ(log.messages, TrackLines{});
    EXPECT_EQ(track->GetMainVideoPlay(), nullptr);
    EXPECT_EQ(ScriptTrack(name)->GetProjectTrack(), nullptr);
  }
  // A still track takes its first slide scene; without one it fails.
  for (const char16_t* name : {u"U", u"W"}) {
    SCOPED_TRACE(MString(name).ToUtf8());
    auto* still = Keep(dynamic_cast<OStillTrack*>(ooObj::CreateHeld(kOSlideShowTrackClassId)));
    ASSERT_NE(still, nullptr);
    const bool slides = MString(name) == MString(u"W");
    EXPECT_EQ(ScriptTrack(name)->ConvertStillTrack(still, OTrackGroup::GetRoot(database.Get())), slides);
    EXPECT_EQ(ScriptTrack(name)->GetProjectTrack(), slides ? still : nullptr);
  }
}

}  // namespace
