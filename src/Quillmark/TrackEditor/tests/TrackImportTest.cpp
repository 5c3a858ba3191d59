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
#include "dmQueueEngine.h"
#include "dmTrackBuilders.h"

#include "OAudio.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooEngineThread.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<int> gTimEngineFaults{0};
void TimCountEngineFault(const char*) { ++gTimEngineFaults; }

// User messages from any thread: "E:" or "I:" and the text; a message not
// on the default page or with a sender is marked "misplaced ".
class TimMessages : public LListener {
 public:
  TimMessages() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~TimMessages() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    const int32_t offset = message - kMessageUserBase;
    const int32_t kind = offset % 10, page = offset / 10 + 1;
    if (kind != kMessageKindError && kind != kMessageKindInform) return false;
    const bool placed =
        info->sender == nullptr && page == CMessageAction::GetWindowType(kMessageTargetDefault);
    std::lock_guard lock(mMutex);
    mLines.push_back(std::string(placed ? "" : "misplaced ") + (kind == kMessageKindError ? "E:" : "I:") +
                     MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  // The lines from the first that equals the text on.
  std::vector<std::string> From(const std::string& first) const {
    std::vector<std::string> lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == first) return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
    return {};
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

class TrackImport : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    gTimEngineFaults = 0;
    mPreviousFault = ooSetEngineThreadFault(TimCountEngineFault);
    tracks = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(tracks, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(gTimEngineFaults.load(), 0) << "a change ran off the engine thread";
    ooSetEngineThreadFault(mPreviousFault);
    ZuzSetEngineDispatch(nullptr);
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

  dmQueueEngine engine;
  ScriptedAnswerer script;
  TimMessages messages;
  OTrackGroup* tracks = nullptr;

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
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
  for (const std::string& line : messages.Lines())
    EXPECT_EQ(line.rfind("misplaced", 0), std::string::npos) << line;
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
// stay in the data folder without a play. A still on a still-menu row
// makes nothing.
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

  auto* menu = Keep(dmAddTrack<OStillTrack>(tracks, kOStillMenuTrackClassId, u"Menu"));
  auto* still = new CStillStreamCreateDataObjectThread(menu->GetStillStream(), at, kResolutionNTSC);
  still->AddFile(Copy(Bmp(), "Menu.bmp"));
  Run(still, kBatchCreateDataObjectThreadType);
  EXPECT_TRUE(messages.Has("I:0 file(s) accepted, 1 file(s) rejected"));
  EXPECT_EQ(menu->GetStillStream()->GetPlayCount(), 0);
  EXPECT_EQ(DataNames().size(), 3u);
}

}  // namespace
