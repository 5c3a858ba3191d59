// "Create DVD Video" end to end on the smallest project: one title set
// whose one title plays a two-second NTSC track of two scenes with an
// AC-3 stream, made by ffmpeg, its program chain made from the track as a
// drop makes it. The project file is closed and opened again, the
// generator runs on a worker over the data-model view while the test's
// thread serves the engine queue, and the layout lays out the disc image.
// libdvdread reads every IFO of the folder and of the image without a
// complaint, lsdvd lists the title and its chapters, libdvdnav plays the
// title to its end, mpv plays the image's title, isoinfo and udfinfo read
// the image, and the track carries its multiplexed mark after the run. A
// second build of the unchanged project remakes the track's VOB and gives
// the same VIDEO_TS files.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdFirstInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using CreateDvdFirstInterop = CreateDvdTest;

TEST_F(CreateDvdFirstInterop, OneTitleFromAProjectFile) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kMpv), "mpv");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kIsoinfo), "isoinfo");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kUdfinfo), "udfinfo");
  OVideoTrack* track = MovieTrack("movie", 60, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  const auto trackId = static_cast<int32_t>(track->GetObjectID());
  FirstPlayJumpsTo(1);

  const createdvd::Run run = Create();
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  ASSERT_EQ(run.layoutStatus, 0) << ::testing::PrintToString(run.messages);

  for (const std::string& dvd : {Dvd(), run.image}) {
    SCOPED_TRACE(dvd);
    const discjudge::IfoReport ifos = discjudge::ReadIfos(dvd);
    EXPECT_EQ(ifos.titleSets, 1);
    EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
    const discjudge::Listing listing = discjudge::List(dvd);
    ASSERT_EQ(listing.titles.size(), 1u) << listing.xml;
    EXPECT_EQ(listing.titles[0].chapters, 2) << listing.xml;
    EXPECT_EQ(listing.titles[0].audio, std::vector<std::string>{"ac3"}) << listing.xml;
    // Each chapter (one cell) is as long as its navigation packs time it,
    // to the frame.
    const std::vector<int> navFrames = discjudge::NavCellFrames(dvd, 1, 30);
    ASSERT_EQ(navFrames.size(), listing.titles[0].chapterLengths.size());
    int total = 0;
    for (size_t c = 0; c < navFrames.size(); ++c) {
      EXPECT_EQ(std::lround(listing.titles[0].chapterLengths[c] * 30000.0 / 1001.0), navFrames[c]) << c;
      total += navFrames[c];
    }
    EXPECT_EQ(total, 60);
    const discjudge::Played played = discjudge::PlayTitle(dvd, 1);
    EXPECT_TRUE(played.stopped);
    EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
    EXPECT_GT(played.blocks, 0);
  }

  // Every navigation pack's DSI points at navigation packs.
  size_t packs = 0;
  const std::vector<std::string> navFaults =
      discjudge::NavPackFaults(Dvd() + "/VIDEO_TS/VTS_01_1.VOB", &packs);
  EXPECT_TRUE(navFaults.empty()) << ::testing::PrintToString(navFaults);
  EXPECT_GE(packs, 2u);  // at least one per cell

  // mpv plays the image's title; isoinfo and udfinfo read its two file
  // systems.
  const discjudge::MpvRun mpv = discjudge::PlayWithMpv(run.image, media.File("mpv.log"), 0, 60);
  EXPECT_EQ(mpv.status, 0) << mpv.log;
  EXPECT_TRUE(mpv.errors.empty()) << ::testing::PrintToString(mpv.errors);
  EXPECT_NE(mpv.log.find("Selected codec: mpeg2video"), std::string::npos) << mpv.log;
  const std::string volume = filetest::RunAndCapture({discjudge::kIsoinfo, "-d", "-i", run.image});
  EXPECT_NE(volume.find("Volume id: QMDISC"), std::string::npos) << volume;
  const std::string iso = filetest::RunAndCapture({discjudge::kIsoinfo, "-l", "-i", run.image});
  EXPECT_NE(iso.find("VIDEO_TS.IFO"), std::string::npos) << iso;
  EXPECT_NE(iso.find("VTS_01_1.VOB"), std::string::npos) << iso;
  int udfStatus = -1;
  const std::string udf = filetest::RunAndCapture({discjudge::kUdfinfo, run.image}, &udfStatus);
  EXPECT_EQ(udfStatus, 0) << udf;

  // The multiplexed mark was set (on the engine thread) and committed.
  auto* reopened = dynamic_cast<OTrack*>(ooObj::FindObject(database.Get(), kooObjClassId, trackId, true));
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->IsMultiplexedStored());

  // A second build of the unchanged project remakes the marked track and
  // gives the same VIDEO_TS files.
  const std::map<std::string, std::string> firstFiles = discjudge::FolderFiles(Dvd() + "/VIDEO_TS");
  const createdvd::Run again = Create(false);
  ASSERT_EQ(again.status, 0) << ::testing::PrintToString(again.messages);
  EXPECT_EQ(std::count(again.messages.begin(), again.messages.end(), "I:Remaking Vob"), 1);
  EXPECT_EQ(std::count(again.messages.begin(), again.messages.end(), "I:Multiplexing"), 0);
  const std::map<std::string, std::string> secondFiles = discjudge::FolderFiles(Dvd() + "/VIDEO_TS");
  ASSERT_EQ(secondFiles.size(), firstFiles.size());
  for (const auto& [name, bytes] : firstFiles) {
    const auto other = secondFiles.find(name);
    ASSERT_NE(other, secondFiles.end()) << name;
    EXPECT_TRUE(other->second == bytes) << name << " differs";
  }
}

}  // namespace

#endif
