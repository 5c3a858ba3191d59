// The track module's import tasks, drop target and verification over a
// built project whose engine thread is the test's thread (the workers'
// engine work served from the dispatcher's queue under the global lock),
// with media made at test time by ffmpeg and gm and the kind questions
// answered from a script. Every test counts the changes made off the
// engine thread: there must be none.
#include "TrackCreateDataObjectThread.h"
#include "TrackDropTarget.h"
#include "VerifyTrackThread.h"

#include "CreateDataEditMedia.h"
#include "dmAssetTest.h"
#include "dmTaskScope.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OImage.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "ThreadAction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class TrackImport : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    tracks = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(tracks, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(dmTaskScope::OffEngineChanges(), 0) << "a change ran off the engine thread";
    dmAssetTest::TearDown();
    CThreadDispatcher::DeleteAll();
  }
  static bool MediaTools() {
    return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) && qm::test::JudgeProgramPresent(kdmGm);
  }
  // Executes the task and serves the queue until no task of the type runs.
  static void Run(CQuillmarkThread* task, int32_t type) {
    ASSERT_TRUE(task->Execute());
    WaitForNoTask(type);
  }
  static void WaitForNoTask(int32_t type) {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [type] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(type) == 0; },
        "the tasks' end");
  }
  // A copy of a made file in the project's folder under the name.
  MString Copy(const std::string& made, const std::string& name) {
    EXPECT_FALSE(made.empty()) << name << " could not be made";
    const std::string path = folder.Path(name);
    filetest::WriteAll(path, filetest::ReadAll(made));
    return MString::FromUtf8(path);
  }
  static std::string Clip() { return cdemedia::NtscMpeg2(60, "mpeg2video", ".m2v"); }
  // Constant bit rate, so that ffprobe reads a stream bit rate.
  static std::string CbrClip() {
    return audiotest::LavfiFile(
        "testsrc=size=720x480:rate=30000/1001",
        {"-frames:v", "60", "-c:v", "mpeg2video", "-b:v", "6M", "-minrate", "6M", "-maxrate", "6M",
         "-bufsize", "1835k", "-aspect", "4:3", "-g", "12", "-f", "mpeg2video"},
        ".m2v");
  }
  static std::string Ac3() {
    return cdemedia::Sine(48000, 2, 0.5, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3");
  }
  static std::string Bmp() { return cdemedia::Picture("720x480", "BMP", ".bmp"); }
  // "name class" of each item of the folder's list, in order.
  static std::vector<std::string> Items(ooOrderedList* list) {
    std::vector<std::string> items;
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
      ooObj* item = list->GetObjectAt(i);
      items.push_back(dmNameOrEmpty(item).ToUtf8() + " " + std::to_string(item->GetClassID()));
    }
    return items;
  }
  std::vector<std::string> DataNames() {
    std::vector<std::string> names;
    ooOrderedList* list = root->GetDataList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      names.push_back(dmNameOrEmpty(list->GetObjectAt(i)).ToUtf8());
    return names;
  }
  // A video track made from the clip by the tree's import.
  OVideoTrack* VideoTrack(const MString& clip) {
    auto* task = new CTrackCreateDataObjectThread(tracks, kResolutionNTSC);
    task->AddFile(clip);
    Run(task, kBatchCreateDataObjectThreadType);
    ooOrderedList* list = tracks->GetTrackList();
    return list->GetCount() > 0 ? Keep(dynamic_cast<OVideoTrack*>(list->GetObjectAt(list->GetCount() - 1)))
                                : nullptr;
  }

  dmTaskScope scope;
  ScriptedAnswerer script;
  dmTaskMessages messages;
  OTrackGroup* tracks = nullptr;
};

// Files dropped on the track tree: a track per video and per still, the
// still's kind asked once per still until "Apply to All"; a cancelled
// still keeps its asset without a track; a WAV makes no asset for a track.
// A drop with no folder does nothing.
TEST_F(TrackImport, TreeDropMakesTracksAskingTheStillKind) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string picture = Bmp();
  const std::vector<MString> files = {Copy(Clip(), "Clip.m2v"), Copy(picture, "One.bmp"),
                                      Copy(picture, "Two.bmp"), Copy(picture, "Three.bmp"),
                                      Copy(cdemedia::Wav(48000, 2), "Tone.wav")};
  script.Refuse();
  script.Push({true, MString(u"Slide Show"), true, true});
  CTrackDropTarget target;
  target.DropFiles({}, nullptr);
  target.DropFiles(files, nullptr);
  EXPECT_EQ(CThreadAction::GetThreadAction()->IsThreadTypeRunning(kBatchCreateDataObjectThreadType), 0);
  target.DropFiles(files, tracks);
  WaitForNoTask(kBatchCreateDataObjectThreadType);

  ASSERT_EQ(script.asked.size(), 2u);
  for (const SAskUserQuestion& question : script.asked) {
    EXPECT_EQ(question.text.ToUtf8(), "What kind of still track do you want to create?");
    ASSERT_EQ(question.items.size(), 3u);
    EXPECT_EQ(
        question.items[0].ToUtf8() + "|" + question.items[1].ToUtf8() + "|" + question.items[2].ToUtf8(),
        "Still Menu|Still Show|Slide Show");
    EXPECT_TRUE(question.askApplyToAll);
  }
  EXPECT_EQ(Items(tracks->GetTrackList()),
            std::vector<std::string>({"Clip-t 183", "Two-t 187", "Three-t 187"}));
  EXPECT_EQ(DataNames(), std::vector<std::string>({"Clip", "One", "Two", "Three"}));
  EXPECT_TRUE(messages.Has("I:4 file(s) accepted, 1 file(s) rejected"));
  // The task's own lines go to the default page (the media readers' warnings have their own).
  for (const std::string& line : messages.Lines())
    EXPECT_TRUE(line.rfind("misplaced E:", 0) != 0 && line.rfind("misplaced I:", 0) != 0) << line;
}

// Ten clips in one drop: ten video tracks, in drop order (the run the
// thread checks of the sanitizer build watch).
TEST_F(TrackImport, TenClipsMakeTenTracksInDropOrder) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string clip = Clip();
  std::vector<MString> files;
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    files.push_back(Copy(clip, "Clip" + std::to_string(i) + ".m2v"));
    expected.push_back("Clip" + std::to_string(i) + "-t 183");
  }
  CTrackDropTarget().DropFiles(files, tracks);
  WaitForNoTask(kBatchCreateDataObjectThreadType);
  EXPECT_EQ(Items(tracks->GetTrackList()), expected);
  EXPECT_TRUE(messages.Has("I:10 file(s) accepted, 0 file(s) rejected"));
}

// Files dropped on the track editor: MPEG video only on a video track
// (else rejected); audio the track refuses leaves the data folder again.
TEST_F(TrackImport, EditorDropGivesTheTrackWhatItTakes) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const MString clip = Copy(Clip(), "Clip.m2v"), tone = Copy(Ac3(), "Tone.ac3");
  auto* stills = Keep(dmAddTrack<OStillTrack>(tracks, kOStillShowTrackClassId, u"Stills"));
  auto* onStill = new CTrackEditorCreateDataObjectThread(stills, kResolutionNTSC);
  onStill->AddFile(clip);
  onStill->AddFile(tone);
  Run(onStill, kBatchCreateDataObjectThreadType);
  EXPECT_TRUE(messages.Has("I:1 file(s) accepted, 1 file(s) rejected"));
  EXPECT_EQ(DataNames(), std::vector<std::string>()) << "the refused audio left the folder";
  EXPECT_EQ(stills->GetAudioStreamCount(), 0);

  OVideoTrack* video = VideoTrack(clip);
  ASSERT_NE(video, nullptr);
  auto* onVideo = new CTrackEditorCreateDataObjectThread(video, kResolutionNTSC);
  onVideo->AddFile(tone);
  Run(onVideo, kBatchCreateDataObjectThreadType);
  OAudioStream* stream = video->GetAudioStream(1);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetPlayCount(), 1);
  EXPECT_EQ(dmNameOrEmpty(stream->GetFirstPlay()->GetData()).ToUtf8(), "Tone_1")
      << "named apart from the refused one";
}

// Stream rows: three audio files at one time on a track without video
// (whose audio check keeps the drop time): the first takes the drop time;
// the others meet its play there, which the stream's check refuses, and
// stay in the data folder without a play. A sub-picture row places a
// picture and refuses one too wide. A still on a still-menu row makes
// nothing.
TEST_F(TrackImport, StreamRowDropsPlaceAtTheDropTime) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string ac3 = Ac3();
  auto* plain = Keep(dmAddTrack(tracks, kOTrackClassId, u"Other"));
  OAudioStream* stream = Keep(dmAddAudioStream(plain, 1));
  const CTimecode at(0, 0, 0, 10, kFrameType30);
  auto* audio = new CAudioStreamCreateDataObjectThread(stream, at, kResolutionNTSC);
  for (const char* name : {"A.ac3", "B.ac3", "C.ac3"}) audio->AddFile(Copy(ac3, name));
  Run(audio, kBatchCreateDataObjectThreadType);
  EXPECT_TRUE(messages.Has("I:3 file(s) accepted, 0 file(s) rejected"));
  ASSERT_EQ(stream->GetPlayCount(), 1);
  EXPECT_EQ(dmNameOrEmpty(stream->GetFirstPlay()->GetData()).ToUtf8(), "A");
  EXPECT_EQ(stream->GetFirstPlay()->GetStartTimeToVideo().GetTotalFrame(), at.GetTotalFrame());
  EXPECT_EQ(DataNames(), std::vector<std::string>({"A", "B", "C"}));

  // A sub-picture row takes a picture as a sub-picture at the drop time and
  // refuses one wider than the screen.
  OSubPicStream* pictures = Keep(dmAddSubPicStream(plain, 1));
  auto* subPictures = new CSubPicStreamCreateDataObjectThread(pictures, at, kResolutionNTSC);
  subPictures->AddFile(Copy(Bmp(), "Caption.bmp"));
  subPictures->AddFile(Copy(cdemedia::Picture("800x480", "BMP", ".bmp"), "Wide.bmp"));
  messages.Clear();
  Run(subPictures, kBatchCreateDataObjectThreadType);
  EXPECT_TRUE(messages.Has("I:1 file(s) accepted, 1 file(s) rejected"))
      << ::testing::PrintToString(messages.Lines());
  ASSERT_EQ(pictures->GetPlayCount(), 1);
  EXPECT_NE(dynamic_cast<OSubPic*>(pictures->GetFirstPlay()->GetData()), nullptr);
  EXPECT_EQ(dmNameOrEmpty(pictures->GetFirstPlay()->GetData()).ToUtf8(), "Caption");
  EXPECT_EQ(pictures->GetFirstPlay()->GetStartTimeToVideo().GetTotalFrame(), at.GetTotalFrame());
  EXPECT_EQ(DataNames(), std::vector<std::string>({"A", "B", "C", "Caption"}));

  auto* menu = Keep(dmAddTrack<OStillTrack>(tracks, kOStillMenuTrackClassId, u"Menu"));
  auto* still = new CStillStreamCreateDataObjectThread(menu->GetStillStream(), at, kResolutionNTSC);
  still->AddFile(Copy(Bmp(), "Menu.bmp"));
  Run(still, kBatchCreateDataObjectThreadType);
  EXPECT_TRUE(messages.Has("I:0 file(s) accepted, 1 file(s) rejected"));
  EXPECT_EQ(menu->GetStillStream()->GetPlayCount(), 0);
  EXPECT_EQ(DataNames().size(), 4u);
}

// Asset drops on the track tree (on the engine thread): a folder named
// exactly "Slide Shows" decides without a question, "slide shows" asks;
// a cancel makes no track and leaves the asset; an "Apply to All" answer
// serves the next drop without asking. A still-show track refuses audio;
// a folder never moves into its own sub-folder.
TEST_F(TrackImport, DropTargetTurnsAssetsIntoTracks) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  CreateDataEdit factory;
  CreateDataEdit::DataRef still = factory.CreateStill(MFileSpecWin(Copy(Bmp(), "Pic.bmp")), kResolutionNTSC);
  CreateDataEdit::DataRef tone = factory.CreateAudio(MFileSpecWin(Copy(Ac3(), "Tone.ac3")));
  ASSERT_TRUE(still && tone);
  root->AddData(still.Get());
  root->AddData(tone.Get());
  ooObj* picture = static_cast<ooObj*>(still.Get());
  OTrackGroup* exact = Keep(tracks->AddFolder(u"Slide Shows"));
  OTrackGroup* other = Keep(tracks->AddFolder(u"slide shows"));
  CTrackDropTarget target;

  EXPECT_TRUE(target.DropData(exact, picture));
  EXPECT_TRUE(script.asked.empty());
  EXPECT_EQ(Items(exact->GetTrackList()), std::vector<std::string>({"Pic-t 187"}));

  script.Refuse();
  EXPECT_FALSE(target.DropData(other, picture));
  ASSERT_EQ(script.asked.size(), 1u);
  const SAskUserQuestion& question = script.asked[0];
  EXPECT_EQ(question.text.ToUtf8(), "Create type of track");
  ASSERT_EQ(question.items.size(), 3u);
  EXPECT_EQ(question.items[0].ToUtf8() + "|" + question.items[1].ToUtf8() + "|" + question.items[2].ToUtf8(),
            "Still show|Slide show|Still Menu");
  EXPECT_EQ(question.answer.ToUtf8(), "Still Menu");
  EXPECT_TRUE(question.askApplyToAll);
  EXPECT_EQ(other->GetTrackList()->GetCount(), 0);
  EXPECT_EQ(DataNames(), std::vector<std::string>({"Pic", "Tone"}));

  script.Push({true, MString(u"Still show"), true, true});
  EXPECT_TRUE(target.DropData(other, picture));
  EXPECT_TRUE(target.DropStill(other, picture));
  EXPECT_EQ(script.asked.size(), 2u) << "the Apply to All answer served the second drop";
  ooOrderedList* made = other->GetTrackList();
  ASSERT_EQ(made->GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(made->GetObjectAt(i)->GetClassID(), uint32_t(kOStillShowTrackClassId));

  auto* stillShow = dynamic_cast<OTrack*>(made->GetObjectAt(0));
  EXPECT_FALSE(target.DropAudio(stillShow, static_cast<ooObj*>(tone.Get())));
  EXPECT_EQ(stillShow->GetAudioStreamCount(), 0);
  EXPECT_FALSE(target.DropData(exact, static_cast<ooObj*>(tone.Get())));

  OTrackGroup* inner = Keep(exact->AddFolder(u"Inner"));
  target.MoveIntoFolder(inner, exact);
  target.MoveIntoFolder(nullptr, exact);
  EXPECT_EQ(exact->FindParentOfClass(kOTrackGroupClassId), tracks);
  EXPECT_EQ(inner->FindParentOfClass(kOTrackGroupClassId), exact);
  target.MoveIntoFolder(other, inner);
  EXPECT_EQ(inner->FindParentOfClass(kOTrackGroupClassId), other);
}

// The verification report of a video track made from ffmpeg's files: the
// bit rates it reports are those ffprobe reads from the same files; an
// audio stream without plays is one error with its number.
TEST_F(TrackImport, VerificationReportsWhatFfprobeReads) {
  QM_REQUIRE_JUDGE(MediaTools() && qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()), "ffprobe");
  const std::string clip = CbrClip(), ac3 = Ac3();
  OVideoTrack* video = VideoTrack(Copy(clip, "Clip.m2v"));
  ASSERT_NE(video, nullptr);
  CreateDataEdit factory;
  CreateDataEdit::DataRef tone = factory.CreateAudio(MFileSpecWin(Copy(ac3, "Tone.ac3")));
  ASSERT_TRUE(tone);
  root->AddData(tone.Get());
  ASSERT_NE(video->AddAudioPlay(static_cast<ooObj*>(tone.Get())), nullptr);
  Keep(dmAddAudioStream(video, 2));
  const std::string videoRate = cdemedia::Probe(clip)["bit_rate"];
  const std::string audioRate = cdemedia::Probe(ac3)["bit_rate"];
  ASSERT_EQ(videoRate, "6000000");
  ASSERT_EQ(audioRate, "192000");
  const int64_t total = std::stoll(videoRate) + std::stoll(audioRate);

  Run(new CVerifyTrackThread(video), kVerifyTrackThreadType);
  EXPECT_TRUE(messages.Has("I:=== Verification Clip-t ==="));
  EXPECT_EQ(messages.From("I:-- Total bitrate --"),
            std::vector<std::string>(
                {"I:-- Total bitrate --", "I:Main video bitrate = " + videoRate + ", data = \"Clip\"",
                 "I:Audio stream ID = 1, bitrate = " + audioRate + ", type = AC-3, data = \"Tone\"",
                 "E:Audio stream ID = 2, No audio data", "I:Sum of audio bitrate = " + audioRate + ".",
                 "I:Total bitrate = " + std::to_string(total) + " [ audio + main video ]",
                 "I:=== Finish.[Verification] ==="}));
}

// The limits: a sum of exactly 9800000 passes, one more is too high; a
// scene with angle and story scenes is left out; seamless angles get their
// video lines only; a non-seamless angle adds its own audio and is held
// to 7700000. A track without a main stream ends at once.
TEST_F(TrackImport, VerificationLimitsAndAngles) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  OVideoTrack* video = VideoTrack(Copy(Clip(), "Clip.m2v"));
  ASSERT_NE(video, nullptr);
  CreateDataEdit factory;
  CreateDataEdit::DataRef tone = factory.CreateAudio(MFileSpecWin(Copy(Ac3(), "Tone.ac3")));
  ASSERT_TRUE(tone);
  root->AddData(tone.Get());
  ooObj* audio = static_cast<ooObj*>(tone.Get());
  ASSERT_NE(video->AddAudioPlay(audio), nullptr);
  const int32_t audioRate = dynamic_cast<OAudio*>(audio)->GetBitRate();
  ooObj* clip = video->GetMainData();
  ASSERT_NE(clip, nullptr);

  struct Case {
    int32_t videoRate;
    bool tooHigh;
  };
  for (const Case& c : {Case{kTrackTotalBitRateLimit - audioRate, false},
                        Case{kTrackTotalBitRateLimit - audioRate + 1, true}}) {
    ASSERT_TRUE(dmPokeMember<int32_t>(clip, kOMpegVideoBitRateId, c.videoRate));
    Run(new CVerifyTrackThread(video), kVerifyTrackThreadType);
    const std::vector<std::string> lines = messages.From("I:-- Total bitrate --");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2] == "I:Bitrate is too high.", c.tooHigh) << c.videoRate;
    messages.Clear();
  }

  // Angles: a seamless block, a non-seamless block, and one with a story.
  ASSERT_TRUE(dmPokeMember<int32_t>(clip, kOMpegVideoBitRateId, 5000000));
  OAngle* first = Keep(dmAddAngle(video, 1));
  OAngle* second = Keep(dmAddAngle(video, 2));
  OStory* story = Keep(dmAddStory(video, 1));
  OScene* seamless = Keep(dmAddScene(video, CTimecode(0, 0, 0, 15, kFrameType30), u"Seamless"));
  OScene* other = Keep(dmAddScene(video, CTimecode(0, 0, 1, 0, kFrameType30), u"Other"));
  OScene* mixed = Keep(dmAddScene(video, CTimecode(0, 0, 1, 15, kFrameType30), u"Mixed"));
  for (OScene* scene : {seamless, other}) {
    OAngleScene* a = Keep(dmAddAngleScene(scene, first, u"A1"));
    Keep(dmAddAngleScene(scene, second, u"A2"));
    ASSERT_TRUE(dynamic_cast<OPlayReference*>(a->GetVideoPlay())->SetData(clip, false));
  }
  Keep(dmAddAngleScene(mixed, first, u"M1"));
  Keep(dmAddStoryScene(mixed, story, u"S1"));
  ASSERT_TRUE(dmPokeMember<int32_t>(other, kOSceneAngleTypeId, 1));
  Run(new CVerifyTrackThread(video), kVerifyTrackThreadType);
  std::vector<std::string> angles;
  bool in = false;
  for (const std::string& line : messages.Lines()) {
    if (line == "I:-- Seamless Angle --" || line == "I:-- Non-Seamless Angle --") in = true;
    if (in && line.rfind("I:-- Angle", 0) != 0) angles.push_back(line);
  }
  EXPECT_EQ(angles, std::vector<std::string>(
                        {"I:-- Seamless Angle --", "I:Video bitrate = 5000000, data = \"Clip\"",
                         "I:Video bitrate = 0, data = No video data", "I:-- Non-Seamless Angle --",
                         "I:Video bitrate = 5000000, data = \"Clip\"",
                         "I:Angle1 total bitrate = 5000000 [ audio + video ]",
                         "I:Video bitrate = 0, data = No video data",
                         "I:Angle2 total bitrate = 0 [ audio + video ]", "I:=== Finish.[Verification] ==="}));
  messages.Clear();
  Run(new CVerifyTrackThread(Keep(dmAddTrack(tracks, kOTrackClassId, u"Bare"))), kVerifyTrackThreadType);
  EXPECT_EQ(messages.Lines(), std::vector<std::string>({"E:Can't get track video.\n"}));
}

}  // namespace
