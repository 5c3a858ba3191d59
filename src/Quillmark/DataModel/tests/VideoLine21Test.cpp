// The Line 21 (closed caption) settings of video assets: what each setter
// notifies, which tracks must be multiplexed again, the 255-character
// limit of the caption files, and the settings read back after reopening.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmTrackBuilders.h"

#include "MpegStreamBuilder.h"
#include "MpegVideoData.h"

#include "OVideo.h"
#include "ooKey.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class VideoLine21 : public dmAssetTest {
 protected:
  void TearDown() override {
    played = {};
    dmAssetTest::TearDown();
  }
  OVideo* NewVideo(const std::u16string& name) {
    auto* video = Keep(OVideo::Create());
    if (!video) return nullptr;
    video->SetName(name, false, false);
    root->AddData(video);
    return video;
  }
  // The video track and the still track multiplexed.
  void PlayOnMultiplexedTracks(OVideo* video) {
    played = dmPlayOnTracks(database.Get(), video);
    videoTrack = played.video;
    stillTrack = played.still;
    ASSERT_TRUE(videoTrack->SetMultiplexed(true));
    ASSERT_TRUE(stillTrack->SetMultiplexed(true));
  }

  dmPlayedTracks played;
  OTrack* videoTrack = nullptr;
  OTrack* stillTrack = nullptr;
};

struct Line21State {
  uint8_t switch1 = 0;
  uint8_t switch2 = 0;
  std::string file1;
  std::string file2;
  bool operator==(const Line21State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line21State& s) {
  return out << int(s.switch1) << " " << int(s.switch2) << " [" << s.file1 << "] [" << s.file2 << "]";
}

Line21State Line21Of(OVideo* video) {
  return {video->GetLine21Switch1(), video->GetLine21Switch2(), video->GetLine21File1().ToUtf8(),
          video->GetLine21File2().ToUtf8()};
}

// Each row starts from a video with both caption files and both switches
// off, played on a multiplexed video track and still track. A stored change
// reaches every track that plays the asset (each play reports its data's
// change up to its track), so both tracks are then no longer multiplexed;
// an unchanged or refused value leaves them multiplexed.
TEST_F(VideoLine21, SettersNotifyAndChangesUnmultiplexThePlayingTracks) {
  const std::string longPath = "/caps/" + std::string(250, 'x') + ".scc";  // 260 characters
  const std::string longest = "/caps/" + std::string(245, 'x') + ".scc";   // 255 characters
  constexpr int32_t kCaptionSwitch1 = int32_t(kOVideoLine21Switch1Id);
  constexpr int32_t kCaptionSwitch2 = int32_t(kOVideoLine21Switch2Id);
  constexpr int32_t kCaptionFile1 = int32_t(kOVideoLine21File1Id);
  constexpr int32_t kCaptionFile2 = int32_t(kOVideoLine21File2Id);
  const Line21State before{0, 0, "/caps/one.scc", "/caps/two.scc"};
  struct Row {
    const char* what;
    std::function<bool(OVideo*)> change;
    bool answer;
    Line21State after;
    std::vector<int32_t> sent;
    std::vector<std::string> errors;
  };
  const Row rows[] = {
      {"switch 1 on",
       [](OVideo* v) { return v->SetLine21Switch1(1); },
       true,
       {1, 0, before.file1, before.file2},
       {kCaptionSwitch1, kCaptionFile1},
       {}},
      {"switch 2 on",
       [](OVideo* v) { return v->SetLine21Switch2(1); },
       true,
       {0, 1, before.file1, before.file2},
       {kCaptionSwitch2, kCaptionFile2},
       {}},
      {"switch 1 off while off", [](OVideo* v) { return v->SetLine21Switch1(0); }, false, before, {}, {}},
      {"file 1",
       [](OVideo* v) { return v->SetLine21File1(u"/caps/new.scc"); },
       true,
       {0, 0, "/caps/new.scc", before.file2},
       {kCaptionFile1},
       {}},
      {"file 2 emptied",
       [](OVideo* v) { return v->SetLine21File2(u""); },
       true,
       {0, 0, before.file1, ""},
       {kCaptionFile2},
       {}},
      {"the same file 1",
       [](OVideo* v) { return v->SetLine21File1(u"/caps/one.scc"); },
       false,
       before,
       {},
       {}},
      {"255 characters",
       [&](OVideo* v) { return v->SetLine21File2(MString::FromUtf8(longest)); },
       true,
       {0, 0, before.file1, longest},
       {kCaptionFile2},
       {}},
      {"file 1 too long",
       [&](OVideo* v) { return v->SetLine21File1(MString::FromUtf8(longPath)); },
       false,
       before,
       {},
       {longPath + " is longer than 255 characters and cannot be stored."}},
      {"file 2 too long",
       [&](OVideo* v) { return v->SetLine21File2(MString::FromUtf8(longPath)); },
       false,
       before,
       {},
       {longPath + " is longer than 255 characters and cannot be stored."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OVideo* video = NewVideo(u"clip");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->SetLine21File1(u"/caps/one.scc"));
    ASSERT_TRUE(video->SetLine21File2(u"/caps/two.scc"));
    PlayOnMultiplexedTracks(video);
    const dmHeardChange heard = dmHearChange(video, [&] { return row.change(video); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(Line21Of(video), row.after);
    EXPECT_EQ(heard.sent, row.sent);
    EXPECT_EQ(heard.texts, row.errors);
    for (const void* sender : heard.senders) EXPECT_EQ(sender, static_cast<const void*>(video));
    EXPECT_EQ(videoTrack->IsMultiplexedStored(), !row.answer);
    EXPECT_EQ(stillTrack->IsMultiplexedStored(), !row.answer);
  }
}

TEST_F(VideoLine21, SettingsReadBackAfterReopening) {
  OVideo* video = NewVideo(u"captioned");
  ASSERT_NE(video, nullptr);
  const Line21State set{1, 1, "/caps/field1.scc", "/caps/field2.scc"};
  ASSERT_TRUE(video->SetLine21Switch1(set.switch1));
  ASSERT_TRUE(video->SetLine21Switch2(set.switch2));
  ASSERT_TRUE(video->SetLine21File1(MString::FromUtf8(set.file1)));
  ASSERT_TRUE(video->SetLine21File2(MString::FromUtf8(set.file2)));
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);

  database = OpenFile();
  ASSERT_TRUE(database);
  ooStringKey key(kOElementNameId, u"captioned");
  auto* read =
      dynamic_cast<OVideo*>(ooObj::FindObjectByKey(database.Get(), kOVideoClassId, key.GetZuzKey(), true));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Line21Of(read), set);
}

// The stream's own captions are asked of the reader, which a closed
// reader is given the File for and keeps open. The streams are built by
// hand: no encoder at hand writes caption user data.
TEST_F(VideoLine21, TheStreamsOwnCaptionsComeFromTheReader) {
  const std::string pairs("\xFF\x14\x2C\xFE\x80\x80", 6);
  const struct {
    const char* what;
    std::string userData;
    bool field1;
    bool field2;
  } rows[] = {
      {"captions in field 1", mpegtest::StreamBuilder::CaptionData(0x82, pairs), true, false},
      {"captions in field 2", mpegtest::StreamBuilder::CaptionData(0x02, pairs), false, true},
      {"no captions", "", false, false},
  };
  int32_t n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    mpegtest::StreamBuilder stream;
    for (int unit = 0; unit < 2; ++unit) stream.Unit("IBBPBBPBBPBBPBB", false, {}, row.userData);
    stream.EndCode();
    const std::string path = folder.Path("captions" + std::to_string(++n) + ".m2v");
    std::ofstream(path, std::ios::binary) << stream.bytes;
    OVideo* video = NewVideo(u"captions");
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(path), false));
    EXPECT_EQ(video->GetStreamLine21Switch(1), row.field1);
    EXPECT_TRUE(video->GetVideoReader()->IsFileOpened());
    EXPECT_EQ(video->GetStreamLine21Switch(2), row.field2);
    // Asking changes no setting.
    EXPECT_EQ(video->GetLine21Switch1(), 0);
    EXPECT_EQ(video->GetLine21Switch2(), 0);
  }
}

}  // namespace
