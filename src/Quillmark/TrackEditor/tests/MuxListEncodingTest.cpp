// Stills and sub-pictures encoded by the real encoders on the writer's
// thread and marked on the engine thread; a failed encoding fails the job
// and is not remembered as done; a job with a list that cannot be written
// fails.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "dmEngineThreadTest.h"

#include "ScopeLocks.h"

#include <filesystem>
#include <future>
#include <thread>

namespace {

class MuxListEncoding : public MuxListFixture {
 protected:
  void SetUp() override {
    MuxListFixture::SetUp();
    ZuzSetEngineDispatch(&engine);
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
  // A still-show track of one still, or a video track with one
  // sub-picture, the asset's picture at the path (made or not).
  OTrack* TrackShowing(bool still, const MString& picture, OImage*& asset) {
    if (still) {
      auto* group = Keep(OTrackGroup::Create());
      ooObj::InsertIntoDatabase(database.Get(), group);
      auto* stills = Keep(dmAddTrack<OStillTrack>(group, kOStillShowTrackClassId, u"Stills"));
      asset = NewAsset<OStill>(kOYuvStillClassId, std::u16string(picture.view()), u"Still", 150);
      Play(stills->GetStillStream(), kOStillShowPlayClassId, At(0), asset, At(0), At(150));
      return stills;
    }
    OVideoTrack* track = NewTrack(u"T1");
    MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
    dmAddScene(track, At(0), u"Opening");
    asset = NewAsset<OSubPic>(kOSubPicClassId, std::u16string(picture.view()), u"Caption", 60);
    Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(30), asset, At(0), At(60));
    return track;
  }
  int Calls(bool still) const { return still ? encoder.stills.load() : encoder.subPictures.load(); }

  dmEngineQueue engine;
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

// The first bytes of an encoded file of the kind: a still opens with a
// sequence header; a sub-picture unit with its own size.
bool LooksEncoded(bool still, const std::string& bytes) {
  if (bytes.size() < 4) return false;
  if (still) return bytes.compare(0, 4, std::string("\0\0\1\xB3", 4)) == 0;
  return (size_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1])) == bytes.size();
}

TEST_F(MuxListEncoding, AnAssetIsEncodedOnceOnTheWorkerAndMarkedOnTheEngine) {
  for (const bool still : {true, false}) {
    SCOPED_TRACE(still ? "still" : "sub-picture");
    OImage* asset = nullptr;
    OTrack* track = TrackShowing(still, Picture(still ? "still.bmp" : "caption.bmp", 64, 48), asset);
    ASSERT_FALSE(asset->IsEncoded());
    const int posted = engine.posted.load();
    ASSERT_TRUE(MakeOnWorker(track));
    EXPECT_EQ(Calls(still), 1);
    EXPECT_NE(encoder.RanOn(), std::this_thread::get_id());
    EXPECT_GT(engine.posted.load(), posted);
    EXPECT_TRUE(asset->IsEncoded());
    EXPECT_TRUE(LooksEncoded(still, filetest::ReadAll(asset->GetFilePath().ToUtf8())));
    ASSERT_TRUE(MakeOnWorker(track));
    EXPECT_EQ(Calls(still), 1);
  }
}

// A failed encoding fails the job with the encoder's message (no info
// list names a file that is not there), and is tried again next time.
TEST_F(MuxListEncoding, AFailedEncodingFailsTheJobAndIsTriedAgain) {
  for (const bool still : {true, false}) {
    SCOPED_TRACE(still ? "still" : "sub-picture");
    const std::string name = still ? "late still.bmp" : "late caption.bmp";
    OImage* asset = nullptr;
    OTrack* track = TrackShowing(still, folder.Wide(name), asset);
    // The picture is not there yet: the encoder refuses it.
    std::filesystem::remove(Base().ToUtf8());
    dmMessageCapture messages;
    ASSERT_FALSE(MakeOnWorker(track));
    EXPECT_EQ(Calls(still), 1);
    EXPECT_FALSE(asset->IsEncoded());
    EXPECT_FALSE(filetest::Exists(asset->GetFilePath().ToUtf8()));
    EXPECT_FALSE(filetest::Exists(Base().ToUtf8()));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, kMessageKindError);
    const std::string text = messages.messages[0].text;
    EXPECT_EQ(text.find(still ? "The still \"Still\" could not be encoded: "
                              : "The sub-picture \"Caption\" could "
                                "not be encoded: "),
              0u)
        << text;
    EXPECT_NE(text.find(name), std::string::npos) << text;
    Picture(name, 64, 48);
    ASSERT_TRUE(MakeOnWorker(track));
    EXPECT_EQ(Calls(still), 2);
    EXPECT_TRUE(asset->IsEncoded());
    EXPECT_TRUE(LooksEncoded(still, filetest::ReadAll(asset->GetFilePath().ToUtf8())));
  }
}

// True when the owner's field of the member holds a part's ID.
bool HoldsPart(ooObj* owner, uint32_t memberId) {
  for (const CZuzMember* member = owner->GetMetaClass()->GetMembers(); member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    StGlobalLock lock;
    return static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(owner)))
        ->IsSet();
  }
  return false;
}

struct MissingPartCase {
  const char* what;
  int32_t angleType;  // of the track's block
  ooObj* (*owner)(OVideoTrack* track, OScene* block, OVideoPlay* firstAngle);
  uint32_t memberId;
};

// A stored project may lack an owned part that a getter makes on first
// use; asked for on a worker, it is made on the engine thread, which takes
// the global lock: the writer must not hold that lock while it waits.
TEST_F(MuxListEncoding, APartMissingFromTheProjectIsMadeOnTheEngineThread) {
  const MissingPartCase cases[] = {
      {"the track's sub-picture streams", 0, [](OVideoTrack* t, OScene*, OVideoPlay*) -> ooObj* { return t; },
       kOTrackSubPicStreamsId},
      {"a scene's story scenes", 0,
       [](OVideoTrack* t, OScene*, OVideoPlay*) -> ooObj* { return t->GetScene(1); }, kOSceneStoryScenesId},
      {"a non-seamless angle's own audio streams", 1,
       [](OVideoTrack*, OScene*, OVideoPlay* a) -> ooObj* { return a; },
       kOAlternativeVideoPlayAudioStreamsId},
  };
  for (const MissingPartCase& c : cases) {
    SCOPED_TRACE(c.what);
    OVideoTrack* track = NewTrack(u"T1");
    MainVideo(track, NewClip(u"/media/clip.m2v", 900), 0, 900);
    dmAddScene(track, At(0), u"Opening");
    OScene* block = dmAddScene(track, At(300), u"Block");
    dmPokeMember(block, kOSceneAngleTypeId, c.angleType);
    dmAddScene(track, At(600), u"Close");
    OVideoPlay* angle = nullptr;
    for (int16_t number : {1, 2}) {
      OAngleScene* scene = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, number)), u"Angle"));
      auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
      dmPokeMember(play, kOPlayDurationId, At(300));
      play->SetData(NewClip(u"/media/angle.m2v", 300), false);
      if (!angle) angle = dynamic_cast<OVideoPlay*>(play);
    }
    ooObj* owner = c.owner(track, block, angle);
    dmForgetOwnedPart(owner, c.memberId);
    ASSERT_FALSE(HoldsPart(owner, c.memberId));
    const int posted = engine.posted.load();
    EXPECT_TRUE(MakeOnWorker(track));
    EXPECT_GT(engine.posted.load(), posted);
    EXPECT_TRUE(HoldsPart(owner, c.memberId));
  }
}

TEST_F(MuxListEncoding, AStillTracksMissingStillStreamIsMadeOnTheEngineThread) {
  OImage* asset = nullptr;
  OTrack* track = TrackShowing(true, Picture("still.bmp", 64, 48), asset);
  dmForgetOwnedPart(track, kOStillTrackStillStreamId);
  ASSERT_FALSE(HoldsPart(track, kOStillTrackStillStreamId));
  EXPECT_TRUE(MakeOnWorker(track));
  EXPECT_TRUE(HoldsPart(track, kOStillTrackStillStreamId));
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
