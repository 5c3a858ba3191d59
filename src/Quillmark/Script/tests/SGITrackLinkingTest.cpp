// Tests of a track container's passes over an older script's tracks, in a
// project from the data model's builder, on an MPEG-2 video, an AC-3 audio
// and a BMP still that ffmpeg makes: the project track class each track's
// first main block chooses, the audio material placed on a stream that
// refuses it synchronised, the links to a video space's menus and a title
// set's titles with their reports, and the sub-picture display modes a
// linked wide track takes, with and without the sub-picture entries of the
// program chain that plays it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "MProgram.h"
#include "MVideoTitle.h"
#include "MVolManager.h"
#include "MpegProbeSupport.h"
#include "OAudio.h"
#include "OCell.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "ODomain.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "OutsideJudge.h"
#include "PgcBuilders.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "dmListReads.h"
#include "SGITestMedia.h"

namespace {

using LinkLines = std::vector<std::string>;

// A slide scene of five seconds showing the still, with its flags.
std::string LinkingStillTrack(const char* name, const char* flags) {
  return std::string("Track ") + name + " : v.title {\n MainStill S {\n  Scene m {\n" +
         "   Duration = (00:00:00:00, 00:00:04:29)\n   StillList = (pic@00:00:00:00)\n" + flags +
         "  }\n }\n}\n";
}

const std::string kLinkingScript =
    "VTS v {\n}\nVideo movie {\n FilePath = \"t.m2v\"\n}\n"
    "Audio speech {\n FilePath = \"t.ac3\"\n}\n"
    "Still pic {\n FilePath = \"p.bmp\"\n}\n"
    "Track Movie : v.title {\n MainVideo M {\n  Video = \"movie\"\n"
    "  Scene s {\n  }\n }\n"
    " AudioStream1 = (speech@00:00:00:00, speech@00:00:01:15)\n}\n" +
    LinkingStillTrack("Menu", "   MenuFlag = True\n   VOBUStill = True\n") +
    LinkingStillTrack("Show", "   VOBUStill = True\n") + LinkingStillTrack("Slides", "") +
    "Title T : v.title {\n PGC P {\n  Program p {\n   Cell c1 {\n    LinkedScene = \"s\"\n"
    "    CellCommand = 3\n    StillTime = 7\n    SeamlessType = NonSeamless\n   }\n  }\n }\n}\n";

class SGITrackLinking : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ASSERT_TRUE(outer.Valid());
    restore = outer.File("restore");
    for (const char* kind : {"/video", "/audio", "/still"})
      std::filesystem::create_directories(restore + kind);
  }
  void TearDown() override {
    context.reset();
    importer.reset();
    dmAssetTest::TearDown();
  }

  // The media made by ffmpeg in the restore folder, the script read, its
  // media converted and its tracks adopted by title set v's title data
  // (their main blocks linked), the conversion's context kept published.
  bool ReadAndAdopt() {
    const std::string video = mpegprobe::FixturePath(sgimedia::kNtscVideo);
    const std::string wav = audiotest::NoiseWav(48000, 2, 1.0);
    const std::string ac3 =
        wav.empty() ? wav : audiotest::FfmpegFile(wav, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3");
    const std::string bmp = audiotest::LavfiFile("testsrc=size=720x480:rate=1",
                                                 {"-frames:v", "1", "-c:v", "bmp", "-f", "image2"}, ".bmp");
    if (video.empty() || ac3.empty() || bmp.empty()) return false;
    filetest::WriteAll(restore + "/video/t.m2v", filetest::ReadAll(video));
    filetest::WriteAll(restore + "/audio/t.ac3", filetest::ReadAll(ac3));
    filetest::WriteAll(restore + "/still/p.bmp", filetest::ReadAll(bmp));
    filetest::WriteAll(outer.File("test.scp"), "QuillmarkDVD.Script.12\n" + kLinkingScript);
    importer = std::make_unique<CSGIScriptImporter>();
    const sgiimport::Imported imported = sgiimport::ReadPath(*importer, outer.File("test.scp"));
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    if (!imported.result) return false;
    MVolManager& script = importer->GetRoot();
    const MString folder = MString::FromUtf8(restore);
    auto* movie = dynamic_cast<MVideo*>(script.FindMedia(u"movie"));
    auto* speech = dynamic_cast<MAudio*>(script.FindMedia(u"speech"));
    auto* pic = dynamic_cast<MStill*>(script.FindMedia(u"pic"));
    if (!movie || !speech || !pic || !movie->PrepareFiles(script, &folder, u"video") ||
        !speech->PrepareFiles(script, &folder, u"audio") || !pic->PrepareFiles(script, &folder, u"still"))
      return false;
    context = std::make_unique<CSGIConversionContext>(script);
    if (!context->IsPublished() || !movie->ConvertInto(root) || !speech->ConvertInto(root) ||
        !pic->ConvertInto(root))
      return false;
    titleData = script.FindTitleSet(u"v")->GetTitleData();
    for (const char16_t* name : {u"Movie", u"Menu", u"Show", u"Slides"}) titleData->GetTrackNames().Add(name);
    return titleData->AdoptTracks(script);
  }

  OTrack* ProjectTrack(const char16_t* name) {
    for (int32_t i = 0; i < titleData->GetTrackCount(); ++i)
      if (titleData->GetTrack(i)->GetName() == MString(name))
        return dynamic_cast<OTrack*>(
            FindConvertedObject(database.Get(), *titleData->GetTrack(i), kOTrackClassId));
    return nullptr;
  }

  filetest::TempFolder outer;
  std::string restore;
  std::unique_ptr<CSGIScriptImporter> importer;
  std::unique_ptr<CSGIConversionContext> context;
  MData* titleData = nullptr;
};

TEST_F(SGITrackLinking, TracksConvertIntoTheClassTheirFirstBlockChooses) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(ReadAndAdopt());
  // The audio's own time matches no part of the video: a synchronised
  // stream refuses it.
  auto* audio = dynamic_cast<OData*>(
      FindConvertedObject(database.Get(), *importer->GetRoot().FindMedia(u"speech"), kOAudioClassId));
  ASSERT_NE(audio, nullptr);
  CDuration own = *audio->GetDurationRecord();
  own.SetStartTime(CTimecode(1, 0, 0, 0, kFrameType30));
  audio->SetDurationRecord(own);

  filetest::MessageLog log;
  ASSERT_TRUE(titleData->ConvertTracks(OTrackGroup::GetRoot(database.Get())))
      << testing::PrintToString(log.messages);
  LinkLines reports;
  for (const std::string& message : log.messages)
    if (message.starts_with("I:Converting Track")) reports.push_back(message);
  EXPECT_EQ(reports, (LinkLines{"I:Converting Track Movie", "I:Converting Track Menu",
                                "I:Converting Track Show", "I:Converting Track Slides"}));
  const struct {
    const char16_t* track;
    int32_t classId;
  } cases[] = {
      {u"Movie", kOVideoTrackClassId},
      // A menu wins over a VOBU still; a VOBU still over a slide show.
      {u"Menu", kOStillMenuTrackClassId},
      {u"Show", kOStillShowTrackClassId},
      {u"Slides", kOSlideShowTrackClassId},
  };
  // "Movie" and "Menu" are names the project holds already (the video
  // "movie", the built title set's menus): the tracks take unique names,
  // which the later passes find through the name map.
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.track).ToUtf8());
    OTrack* track = ProjectTrack(c.track);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(static_cast<int32_t>(track->GetClassID()), c.classId);
    EXPECT_EQ(track->FindParentOfClass(kOTrackGroupClassId), OTrackGroup::GetRoot(database.Get()));
  }

  // The refused play went in with the stream unsynchronised, and each
  // item starts at its own time (a synchronised stream would have put the
  // second one behind the first).
  OAudioStream* stream = ProjectTrack(u"Movie")->GetAudioStream(1);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->GetSynchronization());
  std::vector<long> starts;
  for (OPlayReference* play = stream->GetFirstPlay(); play; play = stream->GetPlayAfterPlay(play)) {
    EXPECT_EQ(play->GetData(), audio);
    starts.push_back(play->GetStartTimeInTrack().GetTotalFrame() - 1);
  }
  EXPECT_EQ(starts, (std::vector<long>{0, 45}));
}

TEST_F(SGITrackLinking, LinksReportWhatTheVideoSpaceRefuses) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(ReadAndAdopt());
  ASSERT_TRUE(titleData->ConvertTracks(OTrackGroup::GetRoot(database.Get())));
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database.Get());
  OVTS* titleSet = OVTS::GetVTSByNumber(database.Get(), 1);
  ASSERT_TRUE(manager && titleSet);

  const LinkLines firstRound = {"I:Linking Track Movie", "I:Linking Track Menu", "I:Linking Track Show",
                                "I:Linking Track Slides"};
  LinkLines again;
  for (const std::string& line : firstRound)
    again.insert(again.end(), {line, "I:Sorting Track " + line.substr(line.rfind(' ') + 1) + " failed"});
  // A track the list holds already is reported; the link goes on.
  for (const LinkLines& expected : {firstRound, again}) {
    filetest::MessageLog log;
    EXPECT_TRUE(titleData->LinkMenuTracks(manager, 0));
    EXPECT_EQ(log.messages, expected);
  }
  EXPECT_EQ(dmCount(manager->GetMenuTrackList()), 4);
  for (const LinkLines& expected : {firstRound, again}) {
    filetest::MessageLog log;
    EXPECT_TRUE(titleData->LinkTitleTracks(titleSet, 0));
    EXPECT_EQ(log.messages, expected);
  }
  EXPECT_EQ(dmCount(titleSet->GetTitleTrackList()), 4);

  // A title track that was never converted cannot be linked.
  MData unconverted(&importer->GetRoot(), importer->GetRoot().FindTitleSet(u"v"), 3);
  auto lone = std::make_unique<MTrack>();
  lone->SetName(u"Lone");
  unconverted.AddTrack(std::move(lone));
  filetest::MessageLog log;
  EXPECT_FALSE(unconverted.LinkTitleTracks(titleSet, 0));
  EXPECT_EQ(log.messages, (LinkLines{"I:Linking Track Lone", "E:Cannot find Track(Lone)"}));
}

TEST_F(SGITrackLinking, WideTracksTakeTheDisplayModesOfTheirDomain) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(ReadAndAdopt());
  ASSERT_TRUE(titleData->ConvertTracks(OTrackGroup::GetRoot(database.Get())));
  OTrack* track = ProjectTrack(u"Movie");
  auto* video = dynamic_cast<OMpegVideo*>(track->GetMainData());
  ASSERT_NE(video, nullptr);
  for (int i = 0; i < 4; ++i) ASSERT_NE(track->CreateSubPicStream(), nullptr);
  OVTS* titleSet = OVTS::GetVTSByNumber(database.Get(), 1);
  ASSERT_NE(titleSet, nullptr);

  // The program chain whose cell plays the track's first scene names
  // stream 0 in its first entry's wide and letterbox numbers and stream 1
  // in its pan-scan number, stream 2 in the second entry's wide and
  // pan-scan numbers; no entry names stream 3.
  auto bindChain = [&] {
    OPGC* chain = dmBuildPGC(dmAt<ODomain>(titleSet->GetTitleList(), 0), u"P", {{1}});
    auto* cell = dmAt<OCell>(dmAt<OProgram>(chain->GetProgramList(), 0)->GetCellList(), 0);
    ASSERT_TRUE(cell->SetLinkedScene(track->GetFirstScene(), false));
    OPGCSPAttr* first = chain->GetSubpictureAttr(0);
    OPGCSPAttr* second = chain->GetSubpictureAttr(1);
    first->SetDecodingStreamNumberWide(0, false);
    first->SetDecodingStreamNumberLetterBox(0, false);
    first->SetDecodingStreamNumberPanScan(1, false);
    second->SetDecodingStreamNumberWide(2, false);
    second->SetDecodingStreamNumberLetterBox(1, false);
    second->SetDecodingStreamNumberPanScan(2, false);
  };
  const struct {
    bool chain;
    int32_t aspect;  // 0 4:3, 1 16:9, 2 16:9 with a pan-scan window
    int32_t displayMode;
    int32_t setting;
    std::vector<int32_t> modes;  // of streams 1 to 4
  } cases[] = {
      // Without a chain every shape the setting allows.
      {false, 2, 0, 0, {7, 7, 7, 7}},
      {false, 2, 2, 1, {5, 5, 5, 5}},
      {false, 1, 0, 2, {3, 3, 3, 3}},
      // A 4:3 track is not touched.
      {false, 0, 0, 3, {0, 0, 0, 0}},
      // The first entry naming a stream gives its bits; a stream no entry
      // names keeps every shape allowed.
      {true, 2, 0, 0, {3, 4, 5, 7}},
      {true, 2, 1, 1, {1, 4, 5, 5}},
      {true, 1, 0, 2, {3, 2, 1, 3}},
  };
  bool bound = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.aspect) + " " + std::to_string(c.displayMode) + (c.chain ? " chain" : ""));
    if (c.chain && !bound) {
      bindChain();
      bound = true;
    }
    video->SetAspectRatio(c.aspect, false);
    ASSERT_EQ(track->GetAspectRatio(), c.aspect);
    // "Not specified" and no shape before each link.
    track->SetDisplayMode(3, false);
    for (int16_t n = 1; n <= 4; ++n) track->GetSubPicStream(n)->SetDisplayMode(0);
    ASSERT_TRUE(titleData->LinkTitleTracks(titleSet, c.displayMode));
    EXPECT_EQ(track->GetDisplayMode(), c.setting);
    std::vector<int32_t> modes;
    for (int16_t n = 1; n <= 4; ++n) modes.push_back(track->GetSubPicStream(n)->GetDisplayMode());
    EXPECT_EQ(modes, c.modes);
  }
}

TEST_F(SGITrackLinking, CellsPlayTheConvertedScenes) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(ReadAndAdopt());
  auto* title = dynamic_cast<MVideoTitle*>(importer->GetRoot().GetTitles().GetObjects()[0]);
  ASSERT_NE(title, nullptr);
  MProgram* program = title->GetChains().GetPGC(0)->GetProgram(0);
  // A version 12 script knows no seamless flag of a cell.
  ASSERT_TRUE(program->CheckCells(titleData));
  ASSERT_TRUE(titleData->ConvertTracks(OTrackGroup::GetRoot(database.Get())));
  OVTS* titleSet = OVTS::GetVTSByNumber(database.Get(), 1);
  OPGC* chain = dmBuildPGC(dmAt<ODomain>(titleSet->GetTitleList(), 0), u"P", {});
  OProgram* project = dmAppendProgram(chain, u"P-pg");
  filetest::MessageLog log;
  ASSERT_TRUE(program->Convert(project)) << testing::PrintToString(log.messages);
  ASSERT_TRUE(program->Link(project));
  EXPECT_EQ(log.messages, (LinkLines{"I:Converting Cell c1", "I:Linking Cell c1"}));
  auto* cell = dmAt<OCell>(project->GetCellList(), 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(FindConvertedObject(database.Get(), *program->GetCell(0), kOCellClassId), cell);
  // The scene the track conversion made of "s", in the track made of
  // "Movie".
  OTrack* track = ProjectTrack(u"Movie");
  EXPECT_EQ(cell->GetLinkedScene(), track->GetFirstScene());
  EXPECT_EQ(static_cast<ooObj*>(cell->GetLinkedScene()),
            FindConvertedObject(database.Get(), *titleData->FindScene(u"s"), kOSceneClassId));
  EXPECT_EQ(cell->GetSeamlessFlag(), 0);
  EXPECT_EQ(cell->GetCellCommand(), 3);
  EXPECT_EQ(cell->GetCellStillTime(), 7);
}

}  // namespace
