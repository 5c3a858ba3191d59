// What the list writer's encoders make, judged from outside: the still a
// still line names is one MPEG-2 picture at the coded size of the asset's
// television standard that ffprobe reads and ffmpeg finds close to the
// picture; the unit a sub-picture line names decodes in libavcodec to the
// picture's pixel codes.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "OutsideJudge.h"
#include "StillJudge.h"

#include "GlossenTestSupport.h"
#ifdef TRACK_EDITOR_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

namespace {

#ifdef TRACK_EDITOR_HAVE_AVCODEC
constexpr bool kEncoderJudgeAvcodec = true;
#else
constexpr bool kEncoderJudgeAvcodec = false;
#endif

class MuxListEncoderJudged : public MuxListFixture {
 protected:
  // The quoted path after the line's keyword, stream and time.
  static std::string NamedFile(const std::string& line) {
    const size_t open = line.find('"');
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
  }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

struct StillRow {
  resolution_t resolution;
  const char* height;
  const char* rate;
};

TEST_F(MuxListEncoderJudged, TheStillIsOnePictureAtTheCodedSize) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  const std::string picture = folder.File("pattern.bmp");
  ASSERT_TRUE(stilljudge::MakeTestPicture(picture, 320, 240));
  auto* group = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), group);
  const StillRow rows[] = {{kResolutionNTSC, "480", "30000/1001"}, {kResolutionPAL, "576", "25/1"}};
  for (const StillRow& row : rows) {
    SCOPED_TRACE(row.height);
    auto* track = Keep(dmAddTrack<OStillTrack>(group, kOStillShowTrackClassId, u"Stills"));
    auto* still = NewAsset<OStill>(kOYuvStillClassId, std::u16string(MString::FromUtf8(picture).view()),
                                   row.resolution == kResolutionPAL ? u"PAL" : u"NTSC", 150);
    CDuration record = *still->GetDurationRecord();
    record.SetResolution(row.resolution);
    still->SetDurationRecord(record);
    Play(track->GetStillStream(), kOStillShowPlayClassId, At(0), still, At(0), At(150));
    ASSERT_TRUE(Make(track));
    const std::vector<std::string> mux = List("mux", 1);
    ASSERT_EQ(mux.size(), 1u);
    const std::string encoded = NamedFile(mux[0]);
    EXPECT_EQ(encoded, still->GetFilePath().ToUtf8());
    std::map<std::string, std::string> seen = stilljudge::ProbeStill(encoded);
    EXPECT_EQ(seen["codec_name"], "mpeg2video");
    EXPECT_EQ(seen["width"], "720");
    EXPECT_EQ(seen["height"], row.height);
    EXPECT_EQ(seen["r_frame_rate"], row.rate);
    EXPECT_EQ(seen["nb_read_frames"], "1");
    EXPECT_GT(stilljudge::StillPsnr(encoded, picture, 720, std::stoi(row.height)), 30.0);
    EXPECT_TRUE(stilljudge::EndsWithSequenceEnd(encoded));
  }
}

TEST_F(MuxListEncoderJudged, TheUnitDecodesToThePicturesCodes) {
  QM_REQUIRE_JUDGE(kEncoderJudgeAvcodec, "libavcodec");
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
  dmAddScene(track, At(0), u"Opening");
  std::vector<int> codes;
  const MString picture = Picture("caption.bmp", 37, 23, &codes);
  auto* unit = NewAsset<OSubPic>(kOSubPicClassId, std::u16string(picture.view()), u"Caption", 60);
  Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(30), unit, At(0), At(60));
  ASSERT_TRUE(Make(track));
  const std::vector<std::string> mux = List("mux", 1);
  ASSERT_EQ(mux.size(), 2u);
  const std::string encoded = NamedFile(mux[1]);
  EXPECT_EQ(encoded, unit->GetFilePath().ToUtf8());
#ifdef TRACK_EDITOR_HAVE_AVCODEC
  // libavcodec may crop the rectangle to what is drawn: it lies inside ours.
  const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(encoded));
  ASSERT_TRUE(judged.ok);
  ASSERT_GE(judged.x, 0);
  ASSERT_GE(judged.y, 0);
  ASSERT_LE(judged.x + judged.w, 37);
  ASSERT_LE(judged.y + judged.h, 23);
  EXPECT_EQ(judged.w * judged.h, 37 * 23);
  int mismatches = 0;
  for (int y = 0; y < judged.h; ++y)
    for (int x = 0; x < judged.w; ++x)
      mismatches +=
          (judged.codes[size_t(y * judged.w + x)] & 3) != codes[size_t((judged.y + y) * 37 + judged.x + x)];
  EXPECT_EQ(mismatches, 0);
#endif
}

}  // namespace
