// One track described for the software player and multiplexed from the
// preview lists, judged from outside: the entries' mux ranges fall on the
// presentation times that ffprobe reads for the same streams from the VOB,
// and the software player plays the description to its end on the test
// clock, decoding the video and the encoded sub-picture, without an error.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxGeneratorPlayInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MuxListEncoder.h"
#include "MuxListVobRun.h"

#include "NullSimWidget.h"
#include "SWSimThread.h"
#include "TrackStruct.h"

#include "Clock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace {

constexpr int64_t kGenPlayFrame = 3003;

// The software player on the test clock: it notes each idle pass, the
// end it reports, the sub-picture units and audio pieces it is given
// (audio is noted, not sent to a device).
class GenPlayThread : public CQuillmarkSWSimThread {
 public:
  using CQuillmarkSWSimThread::mCurrentFrame;
  GenPlayThread() { AddListener(&mEnds); }

  bool OnIdle(long count) override {
    CQuillmarkSWSimThread::OnIdle(count);
    Note([&] { lastIdle = CClock::Get().NowMilliseconds(); });
    return true;
  }
  bool PlayAudioFile(const MFileSpecWin& file, long first, long last) override {
    const std::string path = file.GetFilePath().ToUtf8();
    if (!path.empty())
      Note([&] { audio.push_back(path + " " + std::to_string(first) + "-" + std::to_string(last)); });
    return true;
  }
  bool PlaySubPicFile(const MFileSpecWin& file, bool forced, long first, long last) override {
    const std::string path = file.GetFilePath().ToUtf8();
    const int64_t now = CClock::Get().NowMilliseconds();
    if (!path.empty()) Note([&] { subPictures.push_back(path + " at " + std::to_string(now)); });
    return CQuillmarkSWSimThread::PlaySubPicFile(file, forced, first, last);
  }
  void Note(const std::function<void()>& change) {
    std::lock_guard lock(mutex);
    change();
    changed.notify_all();
  }
  bool WaitUntil(const std::function<bool()>& ready) {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, std::chrono::minutes(1), ready)) return true;
    ADD_FAILURE() << "the player never reached the awaited state";
    return false;
  }

  std::mutex mutex;
  std::condition_variable changed;
  int64_t lastIdle = -1;
  std::vector<int64_t> ends;
  std::vector<std::string> audio;
  std::vector<std::string> subPictures;

 private:
  // The ends the player reports to its listeners.
  class Ends : public LListener {
   public:
    explicit Ends(GenPlayThread& player) : mPlayer(player) {}
    ~Ends() override { LeaveAllBroadcasters(); }
    bool ListenToMessage(int32_t message, void*) override {
      if (message == kMessageSimVideoEnded)
        mPlayer.Note([&] { mPlayer.ends.push_back(CClock::Get().NowMilliseconds()); });
      return true;
    }

   private:
    GenPlayThread& mPlayer;
  };
  Ends mEnds{*this};
};

class MuxGeneratorPlay : public MuxListVobRun {
 protected:
  static std::string GenPlayTone(const std::string& path, int32_t frames) {
    std::vector<std::string> argv = muxtest::LavfiArguments("sine=frequency=440:sample_rate=48000:duration=" +
                                                            std::to_string(frames * 1001 / 30000.0));
    argv.insert(argv.end(), {"-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", path});
    int status = -1;
    filetest::RunAndCapture(argv, &status);
    EXPECT_EQ(status, 0) << path;
    return path;
  }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

TEST_F(MuxGeneratorPlay, TheDescriptionMatchesTheVobAndPlaysToItsEnd) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  // 270 frames of test pattern, AC-3 over the whole track, a sub-picture
  // from frame 90 for 60 frames.
  OVideoTrack* track = NewTrack(u"Play");
  MainVideo(track, Encoded("main.m2v", "testsrc", 270), 0, 270);
  dmAddScene(track, At(0), u"Opening");
  const std::string tone = GenPlayTone(folder.File("track.ac3"), 270);
  auto* sound =
      NewAsset<OAudio>(kOAC3AudioClassId, std::u16string(MString::FromUtf8(tone).view()), u"Tone", 270);
  Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), sound, At(0), At(270));
  const MString picture = Picture("caption.bmp", 96, 32);
  auto* caption = NewAsset<OSubPic>(kOSubPicClassId, std::u16string(picture.view()), u"Caption", 60);
  Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(90), caption, At(0), At(60));

  CMuxListGenerator generator;
  generator.SetObject(track, 0);
  STrackStruct described;
  ASSERT_TRUE(generator.MakeTrackStruct(described));
  ASSERT_TRUE(generator.MakeMuxList(MFileSpecWin(Base())));
  ASSERT_TRUE(RunMakeVob(1));
  EXPECT_EQ(complaints, std::vector<std::string>{});

  ASSERT_EQ(described.mVideos.GetCount(), 1);
  ASSERT_EQ(described.mAudio[0].GetCount(), 1);
  ASSERT_EQ(described.mSubPic[0].GetCount(), 1);
  const auto* video = static_cast<const SVideoStruct*>(STrackStruct::ItemAt(described.mVideos, 1));
  const auto* audio = static_cast<const SAudioStruct*>(STrackStruct::ItemAt(described.mAudio[0], 1));
  const auto* sub = static_cast<const SSubPicStruct*>(STrackStruct::ItemAt(described.mSubPic[0], 1));
  // Ticks from the track's start at the entry's first frame and after its
  // last.
  const auto from = [](const CDuration& span) {
    return int64_t(span.GetStartTime().GetTotalFrame() - 1) * kGenPlayFrame;
  };
  const auto to = [](const CDuration& span) {
    return int64_t(span.GetEndTime().GetTotalFrame()) * kGenPlayFrame;
  };

  const std::map<std::string, std::pair<int64_t, int64_t>> extents = PacketExtents();
  ASSERT_EQ(extents.count("0x1e0"), 1u);
  ASSERT_EQ(extents.count("0x80"), 1u);
  ASSERT_EQ(extents.count("0x20"), 1u);
  const int64_t origin = extents.at("0x1e0").first;
  EXPECT_NEAR(extents.at("0x1e0").first - origin, from(video->mPlacement), kGenPlayFrame);
  EXPECT_NEAR(extents.at("0x1e0").second - origin, to(video->mPlacement), kGenPlayFrame);
  EXPECT_NEAR(extents.at("0x80").first - origin, from(audio->mPlacement), kGenPlayFrame);
  EXPECT_NEAR(extents.at("0x80").second - origin, to(audio->mPlacement), kGenPlayFrame);
  EXPECT_NEAR(extents.at("0x20").first - origin, from(sub->mPlacement), kGenPlayFrame);

  // The player, on the test clock, in steps of a tenth of a second.
  CFakeClock clock;
  CScopedClock installedClock(clock);
  CFixedDesignView view;
  dmMessageCapture messages;
  GenPlayThread player;
  player.SetVobStruct(described);
  player.SetDesignView(&view);
  player.Play();
  ASSERT_TRUE(player.CreateThread());
  player.WaitUntil([&] { return player.lastIdle >= 0; });
  for (int64_t ms = 100; ms <= 10000; ms += 100) {
    clock.Advance(ms - clock.NowMilliseconds());
    player.WaitUntil([&] { return player.lastIdle >= ms; });
  }
  player.WaitUntil([&] { return !player.ends.empty(); });
  player.Quit();
  player.WaitForEnd();
  // One end, 271 frames' time (9033 ms) after the start the first step
  // met, seen at the step after it; every frame shown.
  ASSERT_EQ(player.ends.size(), 1u);
  EXPECT_NEAR(double(player.ends[0]), 100 + 9033, 100);
  EXPECT_GE(player.mCurrentFrame, 269);
  EXPECT_EQ(player.audio, (std::vector<std::string>{tone + " 0-269"}));
  ASSERT_EQ(player.subPictures.size(), 1u);
  EXPECT_EQ(player.subPictures[0].rfind(sub->mFile.GetFilePath().ToUtf8() + " at ", 0), 0u)
      << player.subPictures[0];
  for (const dmMessageCapture::Message& m : messages.messages) EXPECT_NE(m.kind, kMessageKindError) << m.text;
}

}  // namespace

#endif
