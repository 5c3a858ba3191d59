// Stills and sub-pictures encoded on the writer's thread and marked on the
// engine thread; a failed encoding is not remembered as done; a job with a
// list that cannot be written fails.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "dmEngineThreadTest.h"

#include <filesystem>
#include <future>
#include <thread>

namespace {

class MuxListEncoding : public MuxListFixture {
 protected:
  void SetUp() override {
    MuxListFixture::SetUp();
    ZuzSetEngineDispatch(&engine);
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    stills = Keep(dmAddTrack<OStillTrack>(folder, kOStillShowTrackClassId, u"Stills"));
    still = NewAsset<OStill>(kOYuvStillClassId, u"/media/still.bmp", u"Still", 150);
    Play(stills->GetStillStream(), kOStillShowPlayClassId, At(0), still, At(0), At(150));
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    MuxListFixture::TearDown();
  }
  // MakeMuxList on a worker while this (engine) thread serves the queue.
  bool MakeOnWorker(OTrack* track) {
    std::promise<bool> answer;
    std::future<bool> done = answer.get_future();
    // The answer is set before the wake, so the pump never misses it.
    std::thread worker([&] {
      answer.set_value(Make(track));
      engine.Wake();
    });
    engine.PumpUntilReady(done);
    worker.join();
    return done.get();
  }

  dmEngineQueue engine;
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
  OStillTrack* stills = nullptr;
  OStill* still = nullptr;
};

TEST_F(MuxListEncoding, AStillIsEncodedOnceOnTheWorkerAndMarkedOnTheEngine) {
  ASSERT_FALSE(still->IsEncoded());
  ASSERT_TRUE(MakeOnWorker(stills));
  EXPECT_EQ(encoder.stills.load(), 1);
  EXPECT_NE(encoder.ranOn, std::this_thread::get_id());
  EXPECT_GE(engine.posted.load(), 1);
  EXPECT_TRUE(still->IsEncoded());
  EXPECT_TRUE(filetest::Exists(still->GetFilePath().ToUtf8()));
  ASSERT_TRUE(MakeOnWorker(stills));
  EXPECT_EQ(encoder.stills.load(), 1);
}

TEST_F(MuxListEncoding, AFailedEncodingIsTriedAgain) {
  encoder.fail = true;
  ASSERT_TRUE(MakeOnWorker(stills));
  EXPECT_EQ(encoder.stills.load(), 1);
  EXPECT_FALSE(still->IsEncoded());
  encoder.fail = false;
  ASSERT_TRUE(MakeOnWorker(stills));
  EXPECT_EQ(encoder.stills.load(), 2);
  EXPECT_TRUE(still->IsEncoded());
}

TEST_F(MuxListEncoding, AListThatCannotBeWrittenFailsTheJob) {
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, NewClip(u"/media/clip.m2v", 900), 0, 900);
  dmAddScene(track, At(0), u"Opening");
  OScene* block = dmAddScene(track, At(300), u"Block");
  dmAddScene(track, At(600), u"Close");
  for (int16_t number : {1, 2}) {
    OAngleScene* scene = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, number)), u"Angle"));
    auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
    dmPokeMember(play, kOPlayDurationId, At(300));
    play->SetData(NewClip(u"/media/angle.m2v", 300), false);
  }
  for (const char* blocked : {"cel-3", "mux-1"}) {
    SCOPED_TRACE(blocked);
    std::error_code ignored;
    std::filesystem::remove_all(folder.Path(), ignored);
    std::filesystem::create_directories(Base().ToUtf8() + "." + blocked + ".lst");
    EXPECT_FALSE(MakeOnWorker(track));
    EXPECT_FALSE(filetest::Exists(Base().ToUtf8()));
  }
  std::filesystem::remove_all(folder.Path());
  std::filesystem::create_directories(folder.Path());
  EXPECT_TRUE(MakeOnWorker(track));
  EXPECT_EQ(Info().size(), 3u);
}

}  // namespace
