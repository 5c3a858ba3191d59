// "Create DVD Video" end to end on the smallest project: one title set
// whose one title plays a two-second NTSC track of two scenes with an
// AC-3 stream, made by ffmpeg, its program chain made from the track as a
// drop makes it. The project file is closed and opened again, the
// generator runs on a worker over the data-model view while the test's
// thread serves the engine queue, and the layout lays out the disc image.
// libdvdread reads every IFO of the folder and of the image without a
// complaint, lsdvd lists the title and its chapters, libdvdnav plays the
// title to its end, and the track carries its multiplexed mark after the
// run.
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

namespace {

using CreateDvdFirstInterop = CreateDvdTest;

TEST_F(CreateDvdFirstInterop, OneTitleFromAProjectFile) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  OVideoTrack* track = MovieTrack("movie", 60, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  const auto trackId = static_cast<int32_t>(track->GetObjectID());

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
    const discjudge::Played played = discjudge::PlayTitle(dvd, 1);
    EXPECT_TRUE(played.stopped);
    EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
    EXPECT_GT(played.blocks, 0);
  }

  // The multiplexed mark was set (on the engine thread) and committed.
  auto* reopened = dynamic_cast<OTrack*>(ooObj::FindObject(database.Get(), kooObjClassId, trackId, true));
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->IsMultiplexedStored());
}

}  // namespace

#endif
