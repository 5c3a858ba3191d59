// The video standard a disc is written in: the title set's attributes,
// the chain and cell times follow the project's default standard, so a
// PAL title in a project whose default is NTSC stops "Create DVD Video" at
// the pre-check, naming the video and both standards, before anything is
// built; with the default set to PAL, lsdvd lists a 25-frame, 576-line
// title and the chain's time is the video's, as ffprobe counts it.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(CreateDvdVideoStandardInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include "ODefaultInfoDE.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

namespace {

class CreateDvdVideoStandard : public CreateDvdTest {
 protected:
  // One title of a PAL track of 50 frames in two scenes, no audio.
  void PalTitle() {
    pal = true;
    OVideoTrack* track = MovieTrack("pal", 50, 25, {});
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
    FirstPlayJumpsTo(1);
  }
  void SetDefaultStandard(int32_t standard) {
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
    ASSERT_NE(defaults, nullptr);
    defaults->SetResolution(standard);
    ASSERT_EQ(defaults->GetResolution(), standard);
  }
};

// The files of the folder whose names end so.
std::vector<std::string> FilesEnding(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > ending.size() && name.ends_with(ending)) names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

TEST_F(CreateDvdVideoStandard, APalTitleInAnNtscProjectStopsAtThePreCheck) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  PalTitle();
  SetDefaultStandard(0);

  const createdvd::Run run = Create();
  EXPECT_NE(run.status, 0);
  const auto named = std::find_if(run.pages.begin(), run.pages.end(), [](const dmMessageCapture::Message& m) {
    return m.text.find("is PAL, but the project's default video standard is NTSC.") != std::string::npos;
  });
  ASSERT_NE(named, run.pages.end()) << ::testing::PrintToString(run.messages);
  EXPECT_NE(named->text.find(media.File("pal.m2v")), std::string::npos) << named->text;
  EXPECT_NE(named->text.find("Track<pal>"), std::string::npos) << named->text;
  EXPECT_TRUE(std::any_of(run.pages.begin(), run.pages.end(), [](const dmMessageCapture::Message& m) {
    return m.text.find("PreCheck From DB failed") != std::string::npos;
  }));
  // Nothing was built: no VOB was made, no IFO written.
  EXPECT_TRUE(FilesEnding(Dvd() + "/VIDEO_TS", ".IFO").empty());
  EXPECT_TRUE(FilesEnding(Dvd() + "/VIDEO_TS", ".VOB").empty());
  EXPECT_TRUE(FilesEnding(media.File("mux"), ".VOB").empty());
}

TEST_F(CreateDvdVideoStandard, APalTitleInAPalProjectIsListedAsPal) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(muxtest::kFfprobe), "ffprobe");
  PalTitle();
  SetDefaultStandard(1);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
  const discjudge::Listing listing = discjudge::List(Dvd());
  ASSERT_EQ(listing.titles.size(), 1u) << listing.xml;
  EXPECT_EQ(discjudge::Element(listing.xml, "format"), "PAL") << listing.xml;
  EXPECT_EQ(std::strtod(discjudge::Element(listing.xml, "fps").c_str(), nullptr), 25.0) << listing.xml;
  EXPECT_EQ(discjudge::Element(listing.xml, "height"), "576") << listing.xml;

  // The chain's time is the video's length as ffprobe counts it.
  const std::string frames = filetest::RunAndCapture(
      {muxtest::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
       "stream=nb_read_frames", "-of", "csv=p=0", media.File("pal.m2v")});
  ASSERT_EQ(std::atoi(frames.c_str()), 50) << frames;
  EXPECT_DOUBLE_EQ(listing.titles[0].length, 50 / 25.0) << listing.xml;
  const std::vector<int> cells = discjudge::NavCellFrames(Dvd(), 1, 25);
  int total = 0;
  for (const int cell : cells) total += cell;
  EXPECT_EQ(total, 50);
}

}  // namespace

#endif
