// A title over one clip built through the data model's own calls, with
// two scenes. A track made for the asset has its first scene on the main
// video's start: "Create DVD Video" builds the whole clip (ffprobe counts
// every picture of the clip in the title's VOB, libdvdnav plays the title
// to its end). A track given the asset as its main video afterwards has no
// scene there: the video before its first scene belonged to no cell, and
// the build answered success with a VOB of half the title. Its check now
// refuses it, naming the track, and nothing is built.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdLongClipInterop, JudgedByFfprobeAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"
#include "PgcBuilders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kLongClipFfprobe[] = "/usr/bin/ffprobe";
constexpr int32_t kLongClipFrames = 600;

// ffprobe's count of the video packets (pictures) of a file; -1 when it
// cannot tell.
int CountClipPictures(const std::string& path) {
  int status = -1;
  const std::string text =
      filetest::RunAndCapture({kLongClipFfprobe, "-v", "error", "-select_streams", "v:0", "-count_packets",
                               "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
                              &status);
  return status == 0 && !text.empty() ? std::atoi(text.c_str()) : -1;
}

class CreateDvdLongClipInterop : public CreateDvdTest {
 protected:
  // The track's second scene at the clip's middle, and title 1 made from
  // the track; false when the title refused a cell.
  bool TwoScenesAndTheTitle(OVideoTrack* track) {
    EXPECT_NE(Keep(track->CreateScene(At(kLongClipFrames / 2), true)), nullptr);
    return TitleSet(1)->GetTitle(1)->CreatePGCFromTrack(track, nullptr) != nullptr;
  }
};

TEST_F(CreateDvdLongClipInterop, ATrackMadeForTheClipBuildsTheWholeClip) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kLongClipFfprobe), "ffprobe");
  OVideo* clip = VideoAsset("clip", kLongClipFrames);
  OVideoTrack* track = Keep(OVideoTrack::CreateForData(tracks, clip));
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->GetSceneCount(), 1);
  ASSERT_TRUE(TwoScenesAndTheTitle(track));
  FirstPlayJumpsTo(1);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  EXPECT_EQ(CountClipPictures(Dvd() + "/VIDEO_TS/VTS_01_1.VOB"), CountClipPictures(media.File("clip.m2v")));
  EXPECT_EQ(CountClipPictures(media.File("clip.m2v")), kLongClipFrames);
  const discjudge::Played played = discjudge::PlayTitle(Dvd(), 1);
  EXPECT_TRUE(played.stopped);
  EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
}

TEST_F(CreateDvdLongClipInterop, ATrackWithoutASceneOnItsStartIsRefused) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideo* clip = VideoAsset("clip", kLongClipFrames);
  OVideoTrack* track = NewTrack(u"movie");
  ASSERT_TRUE(track->SetMainVideoData(clip));
  ASSERT_EQ(track->GetSceneCount(), 0);
  const std::string refusal =
      "The first scene of Track(movie) shall start with its main video at 00:00:00:00.";

  // The title's cells check the track before they play its scenes.
  dmMessageCapture linked;
  EXPECT_FALSE(TwoScenesAndTheTitle(track));
  const auto said = [&](const std::vector<dmMessageCapture::Message>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const dmMessageCapture::Message& m) { return m.text == refusal; });
  };
  EXPECT_TRUE(said(linked.messages));

  // A project that holds such a title all the same stops at the check.
  OTitle* title = TitleSet(1)->GetTitle(1);
  OPGC* chain = dmBuildPGC(title, u"Movie", {{1}, {1}});
  ASSERT_NE(chain, nullptr);
  chain->GetCellByNumber(1)->LinkObject(track->GetScene(1), kOCellLinkedSceneId, 0);
  chain->GetCellByNumber(2)->LinkObject(track->GetScene(2), kOCellLinkedSceneId, 0);
  if (TitleSet(1)->IsTitleTrackAbsent(track)) TitleSet(1)->AddTitleTrack(track, false);
  const createdvd::Run run = Create(false);
  EXPECT_NE(run.status, 0);
  std::vector<dmMessageCapture::Message> pages = run.pages;
  EXPECT_TRUE(said(pages)) << ::testing::PrintToString(run.messages);
  EXPECT_FALSE(filetest::Exists(Dvd() + "/VIDEO_TS/VTS_01_1.VOB"));
}

}  // namespace

#endif
