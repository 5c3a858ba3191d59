// The multiplexing task of one object over projects made with the data
// model's builders and ffmpeg's MPEG-2, through the real preview generator
// and VOB maker: the info list of a caller's VOB, a whole and a partial
// span, a multi-angle track, an asset, the space question, an out list
// that cannot be replaced, a track already made and a cancel. Then the
// VOBs both VOB threads make, judged from outside: ffprobe reads their
// streams, libdvdread every navigation pack, and the remaker reads the out
// list of a marked track.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxThreadInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "NavPackJudge.h"
#include "RemakeVob.h"
#include "ThreadStatus.h"
#include "VobThreadFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

using vobthreadtest::gMuxHook;

// What a run of the task showed of itself.
struct MuxSeen {
  bool ran = false;
  std::string infoFile;
  bool infoWritten = false;
  std::string temporaryOutList;
};

// The task, recording what it prepared when its worker starts.
class RecordingMuxThread : public CMuxThread {
 public:
  RecordingMuxThread(ooObj* object, int32_t stream, MuxSeen& seen)
      : CMuxThread(object, stream), mSeen(seen) {}
  void RunSelf() override {
    mSeen.ran = true;
    mSeen.infoFile = GetInfoFileSpec().GetFilePath().ToUtf8();
    mSeen.infoWritten = filetest::Exists(mSeen.infoFile);
    CMuxThread::RunSelf();
    mSeen.temporaryOutList = GetTemporaryOutList().ToUtf8();
  }

 private:
  MuxSeen& mSeen;
};

// The ranges and status texts reported to the task page.
class ProgressReports : public LListener {
 public:
  ProgressReports() { CThreadStatus::GetThreadStatus()->AddListener(this); }
  ~ProgressReports() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SThreadStatusInfo*>(parameter);
    if (message != kMessageTaskStatus || !info) return false;
    std::lock_guard lock(mMutex);
    if (info->flags & kStatusRange) ranges.push_back(info->range);
    if (info->flags & kStatusText) statuses.push_back(info->status.ToUtf8());
    return true;
  }
  bool Reported(int64_t range, const std::string& status) {
    std::lock_guard lock(mMutex);
    return std::count(ranges.begin(), ranges.end(), range) == 1 &&
           std::count(statuses.begin(), statuses.end(), status) == 1;
  }

 private:
  std::mutex mMutex;
  std::vector<int64_t> ranges;
  std::vector<std::string> statuses;
};

class MuxThreadTest : public vobthreadtest::VobThreadFixture {
 protected:
  std::vector<std::string> OwnLines() const {
    return page.Starting(
        {"clear", "I:Starting", "I:Finished", "W:Track", "E:VOB of", "E:\"", "E:Cannot", "E:Please"});
  }
  std::string Project() const { return root->GetDatabaseName().ToUtf8(); }
  std::string TemporaryOutList(const std::string& name) const {
    return muxFolder + "/" + Project() + "-" + name + "-temp-muxlog.olt";
  }
  // A track with a block of two angles between 60 and 120 of 180 frames.
  OVideoTrack* AngleTrack(const std::u16string& name) {
    OVideoTrack* track = NewTrack(name);
    MainVideo(track, Encoded("main.m2v", "testsrc", 180), 0, 180);
    dmAddScene(track, At(0), u"Opening");
    OScene* block = dmAddScene(track, At(60), u"Block");
    dmAddScene(track, At(120), u"Closing");
    const char* sources[] = {"smptebars", "rgbtestsrc"};
    for (int16_t number : {0, 1}) {
      OVideoScene* scene =
          Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, int16_t(number + 1))), u"Angle"));
      auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
      dmPokeMember(play, kOPlayDurationId, At(60));
      play->SetData(Encoded("angle" + std::to_string(number) + ".m2v", sources[number], 60), false);
    }
    ooObj::CommitDatabase(database.Get());
    return track;
  }
};

TEST_F(MuxThreadTest, EdgeCases) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const auto started = [](const std::string& name) { return "I:Starting Multiplex  " + name; };
  const std::string finished = "I:Finished Multiplex  -  0 error(s), 0 warning(s)";
  struct Case {
    const char* name;
    std::string objectName;
    // Makes the object and the task; may set the task up.
    std::function<RecordingMuxThread*(MuxSeen&, OTrack*&, ooObj*&)> arrange;
    bool runs;
    std::vector<std::string> lines;
    bool marked;
    bool vobMade;
    bool finalOutList;
    bool temporaryOutList;
    int32_t questions;
  };
  const Case cases[] = {
      {"a caller's VOB path",
       "A1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"A1", 30);
         auto* thread = new RecordingMuxThread(track, 0, seen);
         std::filesystem::create_directories(muxFolder);
         thread->SetVobFileSpec(MString::FromUtf8(folder.File("preview.vob")).c_str());
         thread->SetVofFileSpec(MString::FromUtf8(folder.File("preview.vof")).c_str());
         return thread;
       },
       true,
       {started("A1"), finished},
       true,
       false,  // the track's own VOB: the caller's was written
       true,
       false,
       0},
      {"the whole span",
       "B1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"B1", 30);
         auto* thread = new RecordingMuxThread(track, 0, seen);
         thread->SetDuration(dmSpan(At(0), At(30)));
         return thread;
       },
       true,
       {started("B1"), finished},
       true,
       true,
       true,
       false,
       0},
      {"a shorter span",
       "C1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"C1", 30);
         auto* thread = new RecordingMuxThread(track, 0, seen);
         thread->SetDuration(dmSpan(At(0), At(15)));
         return thread;
       },
       true,
       {started("C1"), finished},
       false,
       true,
       false,
       false,
       0},
      {"a multi-angle track",
       "D1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = AngleTrack(u"D1");
         return new RecordingMuxThread(track, 0, seen);
       },
       true,
       {started("D1"), finished},
       false,
       true,
       false,
       true,
       0},
      {"an asset with a little space",
       "Clip",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         OVideo* clip = Encoded("clip30.m2v", "testsrc", 30);
         clip->SetName(u"Clip", false, false);
         object = clip;
         track = nullptr;
         freeSpace = 1;
         return new RecordingMuxThread(clip, 0, seen);
       },
       true,
       {started("Clip"), finished},
       false,
       true,
       false,
       true,
       0},
      {"free space equal to the estimate",
       "E1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"E1", 30);
         freeSpace = track->GetDataSize();
         EXPECT_GT(freeSpace.load(), 0);
         answers.Refuse();
         return new RecordingMuxThread(track, 0, seen);
       },
       false,
       {},
       false,
       false,
       false,
       false,
       1},
      {"an out list that cannot be replaced",
       "F1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"F1", 30);
         // A folder with a file in it holds the out list's name.
         std::filesystem::create_directories(OltOf(track));
         std::ofstream(OltOf(track) + "/kept") << "kept";
         return new RecordingMuxThread(track, 0, seen);
       },
       true,
       {started("F1"),
        "E:\"" + TemporaryOutList("F1") + "\" could not be moved to \"" + muxFolder + "/" + Project() +
            "-F1_t.olt\"",
        "E:Cannot create a file when that file already exists.",
        "I:Finished Multiplex  -  1 error(s), 0 warning(s)"},
       false,
       true,
       true,  // the folder in its place
       true,
       0},
      {"a track already made",
       "G1",
       [&](MuxSeen& seen, OTrack*& track, ooObj*& object) {
         object = track = MadeTrack(u"G1", 30);
         track->SetMultiplexed(true);
         std::filesystem::create_directories(muxFolder);
         std::ofstream(VobOf(track)) << "made before";
         return new RecordingMuxThread(track, 0, seen);
       },
       false,
       {"W:Track(G1) is already multiplexed."},
       true,
       true,
       false,
       false,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    MuxSeen seen;
    OTrack* track = nullptr;
    ooObj* object = nullptr;
    RecordingMuxThread* thread = c.arrange(seen, track, object);
    EXPECT_EQ(Run(thread), c.runs);
    EXPECT_EQ(seen.ran, c.runs);
    EXPECT_EQ(OwnLines(), c.lines) << ::testing::PrintToString(page.Lines());
    EXPECT_EQ(int32_t(answers.asked.size()), c.questions);
    if (c.runs) {
      const std::string expectedInfo = c.objectName == "A1"
                                           ? folder.File("preview.vob.txt")
                                           : muxFolder + "/" + Project() + "-" + c.objectName + "-info.txt";
      EXPECT_EQ(seen.infoFile, expectedInfo);
      EXPECT_TRUE(seen.infoWritten);
      EXPECT_EQ(seen.temporaryOutList, TemporaryOutList(c.objectName));
    }
    EXPECT_EQ(filetest::Exists(TemporaryOutList(c.objectName)), c.temporaryOutList);
    if (track) {
      EXPECT_EQ(track->IsMultiplexedStored(), c.marked);
      EXPECT_EQ(filetest::Exists(VobOf(track)), c.vobMade);
      EXPECT_EQ(filetest::Exists(OltOf(track)), c.finalOutList);
    } else {
      auto* asset = dynamic_cast<ODataFile*>(object);
      EXPECT_EQ(filetest::Exists(asset->GetMuxVobFileSpec().GetFilePath().ToUtf8()), c.vobMade);
    }
  }
  EXPECT_TRUE(filetest::Exists(folder.File("preview.vob")));
}

// A cancel stops the VOB maker; what the run wrote is removed, nothing is
// marked and no summary follows.
TEST_F(MuxThreadTest, CancelRemovesWhatTheRunWrote) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MadeTrack(u"Stopped", 30);
  MuxSeen seen;
  auto* thread = new RecordingMuxThread(track, 0, seen);
  CancelDuringFirstMux(thread);
  ASSERT_TRUE(Run(thread));
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(OwnLines(), std::vector<std::string>{"I:Starting Multiplex  Stopped"});
  EXPECT_FALSE(track->IsMultiplexedStored());
  MFileSpecWin vof;
  track->GetVofFileSpec(vof);
  for (const std::string& file :
       {VobOf(track), vof.GetFilePath().ToUtf8(), TemporaryOutList("Stopped"), OltOf(track), seen.infoFile})
    EXPECT_FALSE(filetest::Exists(file)) << file;
}

// Both threads' VOBs of a track of MPEG-2 and AC-3: ffprobe reads both
// streams and the navigation stream without a word, libdvdread every navigation pack, and the
// remaker takes the VOB with the out list of the marked track.
TEST_F(MuxThreadTest, TheVobsMadeAreJudgedFromOutside) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "Make VOB thread" : "multiplexing task");
    OVideoTrack* track = MadeTrack(whole ? u"ByTracks" : u"ByTask", 90, true);
    // Before the run: a track made counts its VOB's size instead.
    const int64_t total = track->GetProgressTotal();
    const uint64_t estimate = track->GetDataBytes();
    ProgressReports progress;
    if (whole) {
      ASSERT_TRUE(Run(new CMakeVobsThread(track)));
    } else {
      MuxSeen seen;
      ASSERT_TRUE(Run(new RecordingMuxThread(track, 0, seen)));
    }
    ASSERT_TRUE(track->IsMultiplexed()) << ::testing::PrintToString(page.Lines());
    // The task page's progress: the bytes the VOB maker writes as range,
    // the estimate as status (the VOB maker reports ranges of its own).
    EXPECT_GT(total, 0);
    EXPECT_TRUE(progress.Reported(total, vobthread::VobSizeStatus(estimate).ToUtf8()));
    const std::string vob = VobOf(track);
    const std::string out = folder.File("streams.out"), err = folder.File("streams.err");
    EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_streams", vob}, out, err), 0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    std::vector<std::string> codecs;
    std::istringstream lines(filetest::ReadAll(out));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("codec_name=", 0) == 0) codecs.push_back(line.substr(11));
    std::sort(codecs.begin(), codecs.end());
    EXPECT_EQ(codecs, (std::vector<std::string>{"ac3", "dvd_nav_packet", "mpeg2video"}));

    const navjudge::Judgement judged = navjudge::Judge(vob, 0);
    EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
    EXPECT_FALSE(judged.packs.empty());

    const std::string copy = folder.File("remade.vob");
    std::filesystem::copy_file(vob, copy, std::filesystem::copy_options::overwrite_existing);
    const std::u16string copyPath = MString::FromUtf8(copy).c_str();
    const std::u16string listPath = MString::FromUtf8(OltOf(track)).c_str();
    MRemakeVobArg arg;
    arg.m_vobPath = copyPath.c_str();
    arg.m_vobuListPath = listPath.c_str();
    arg.m_vobId = 3;
    arg.m_firstLbn = 500;
    EXPECT_EQ(ReMakeVob(&arg), 0);
    EXPECT_TRUE(navjudge::Judge(copy, 500).faults.empty());
  }
}

}  // namespace

#endif
