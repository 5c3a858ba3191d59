// One whole generator run through GenFiles over a scripted scenario: the
// VOB production multiplexes its title track through the VOB maker from
// the lists the scenario writes, the uploads fill a title set and the
// video manager from the scenario's title and first-play chain, and the
// run writes VIDEO_TS with its IFO, BUP and VOB files, AUDIO_TS, the
// file-system list, the segment location file, the location order file,
// the jacket still with its list,
// the disc information and the VOB location file. libdvdread reads every
// IFO without a failed check and lsdvd lists the title with its chapters.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(GenFilesRunInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <filesystem>

#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "DiscInfo.h"
#include "DvdGenFiles.h"
#include "GenFsList.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "support/FakeScenarioView.h"
#include "support/OneTitleUpload.h"
#include "support/ReaderLog.h"

namespace {

constexpr char kRunLsdvd[] = "/usr/bin/lsdvd";

// The file-system list's lines as ASCII (its items are UTF-16LE).
std::string ListText(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\n') + 1);
  for (size_t i = text.size(); i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
  return text;
}

TEST(GenFilesRunInterop, WholeRunFromTheScenario) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kRunLsdvd), "lsdvd");
  ProfileGuard profile;
  filetest::TempFolder folder;
  const std::string target = folder.File("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  DiscInfo prepared;
  ASSERT_EQ(prepared.WriteTo(MString::FromUtf8(target + "/discinfo.ifo")), 0);

  gentest::FakeScenario::Track track;
  track.name = "a";
  track.scenes = {"a_1", "a_2"};
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::DescribeOneTitle(scenario, "movie");
  scenario.disc.providerId = "QUILLMARK";
  // The jacket pictures: one NTSC large picture.
  scenario.jacketMode = 1;
  scenario.jacketPictures[0] = folder.File("jacket.m2v");
  ASSERT_TRUE(muxtest::MakeMpeg2(scenario.jacketPictures[0], "640x480", "25"));
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);

  GenFilesParams params = gentest::RunParams(folder.Path());
  const auto t = [&](const std::string& name) { return MString::FromUtf8(target + "/" + name); };
  params.m_locationOrderPath = t("order.txt");
  params.m_vobLocationPath = t("VobLocation.ifo");
  params.m_deleteMuxDir = true;
  params.m_jacketListPath = t("jacket_fslist.lst");
  ASSERT_EQ(GenFiles(&params), 0);

  const std::string dvd = folder.File("dvd");
  for (const char* name : {"VIDEO_TS/VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.BUP", "VIDEO_TS/VTS_01_0.IFO",
                           "VIDEO_TS/VTS_01_0.BUP", "VIDEO_TS/VTS_01_1.VOB"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dvd + "/" + name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dvd + "/AUDIO_TS"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dvd + "/JACKET_P/J00___5L.MP2"));
  EXPECT_EQ(std::filesystem::file_size(target + "/jacket_fslist.lst") % 2, 0u);
  EXPECT_GT(std::filesystem::file_size(target + "/jacket_fslist.lst"), 0u);
  for (const char* name : {"seginfo.lst", "order.txt", "VobLocation.ifo", "layout.log"})
    EXPECT_TRUE(std::filesystem::is_regular_file(target + "/" + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(folder.File("mux")));
  // The list in the order of the write step.
  EXPECT_EQ(C_FsList::GetVersion(target + "/fslist.lst"), 200);
  const std::string list = ListText(filetest::ReadAll(target + "/fslist.lst"));
  size_t at = 0;
  for (const char* item : {"\\VIDEO_TS\"", "\\VIDEO_TS\\VIDEO_TS.IFO", "\\VIDEO_TS\\VTS_01_0.IFO",
                           "\\VIDEO_TS\\VTS_01_1.VOB", "\\VIDEO_TS\\VTS_01_0.BUP", "\\AUDIO_TS\""}) {
    const size_t found = list.find(item, at);
    EXPECT_NE(found, std::string::npos) << item << "\n" << list;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(filetest::ReadAll(target + "/VobLocation.ifo")
                .rfind("#VOB_LOCATION_INFO\nTargetDirPath = \"" + target + "\"\nDVD_VIDEOFilesDirPath = \"" +
                           dvd + "/VIDEO_TS\"\n",
                       0),
            0u);
  DiscInfo written;
  ASSERT_EQ(written.ReadFrom(t("discinfo.ifo")), 0);
  EXPECT_EQ(written.GetStatus(), 2);
  EXPECT_EQ(written.GetScrambleStatus(), 0);

  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, dvd.c_str());
  ASSERT_NE(reader, nullptr);
  for (int n = 0; n <= 1; ++n) {
    ifo_handle_t* ifo = ifoOpen(reader, n);
    EXPECT_NE(ifo, nullptr) << n << ::testing::PrintToString(log.lines);
    if (ifo) ifoClose(ifo);
  }
  EXPECT_FALSE(log.Failed()) << ::testing::PrintToString(log.lines);
  DVDClose(reader);

  const std::string xml = filetest::RunAndCapture({kRunLsdvd, "-x", "-Ox", dvd});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  const auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t i = xml.find(tag); i != std::string::npos; i = xml.find(tag, i + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<track>"), 1u) << xml;
  EXPECT_EQ(count("<chapter>"), 2u) << xml;
  EXPECT_NE(xml.find("<provider_id>QUILLMARK</provider_id>"), std::string::npos) << xml;
}

}  // namespace

#endif
