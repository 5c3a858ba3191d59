// A whole disc build with the real layout library: the generator writes a
// one-title VIDEO_TS tree and its list from the scripted scenario, the PC
// files folder is scanned into the input file list, and the build thread
// writes the format list and lays the disc out with libSectorist.so, loaded
// from the program's library folder. isoinfo, udfinfo and libdvdread read
// the image.
#include <gtest/gtest.h>

#include "OutsideJudge.h"
#include "TestPaths.h"

#ifndef QM_NO_DVDREAD

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <sys/stat.h>

#include <filesystem>

#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "InputFileListWriter.h"
#include "LayoutThread.h"
#include "ListJudges.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "OneTitleUpload.h"
#include "SectoristParams.h"
#include "StepTaskHarness.h"

namespace {

// Builds an enhanced disc with both video and PC files, then has independent programs read the
// finished image. The target folder, its information files, the PC file list and the scenario must
// all be in place before the build thread starts, since that thread works from them. The image is
// opened only after the build has ended and its status has been checked.
constexpr char kBuildIsoinfo[] = "/usr/bin/isoinfo";
constexpr char kBuildUdfinfo[] = "/usr/bin/udfinfo";

TEST(LayoutBuildInterop, EnhancedDiscImage) {
  // The outside programs are looked for before any work is done, because the result cannot be
  // judged without them.
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kBuildIsoinfo), "isoinfo");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kBuildUdfinfo), "udfinfo");
  ProfileGuard profile;
  filetest::TempFolder folder;
  const std::string target = folder.File("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  DiscInfo prepared;
  ASSERT_EQ(prepared.WriteTo(MString::FromUtf8(target + "/discinfo.ifo")), 0);
  // The volume name written here is what the udfinfo output is searched for at the end.
  filetest::WriteAll(target + "/vhead.lst", "Volume Name:QMBUILD\nCreation:now\n");

  gentest::FakeScenario::Track track;
  track.name = "a";
  track.scenes = {"a_1", "a_2"};
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::DescribeOneTitle(scenario, "movie");
  gentest::ScopedFakeView installed(std::make_shared<gentest::FakeScenarioView>(scenario));

  const std::string pc = folder.File("pc");
  std::filesystem::create_directories(pc + "/docs");
  filetest::WriteAll(pc + "/docs/readme.txt", "read me\n");
  // At 5000 bytes the file fills two sectors of 2048 and 904 bytes of a third, so the image holds
  // a file that does not end on a sector boundary.
  filetest::WriteAll(pc + "/setup.exe", std::string(5000, 'x'));
  // The folder is scanned now, so files added to it later would not be in the list.
  ASSERT_TRUE(
      InputFileListWriter(MString::FromUtf8(pc)).Write(MString::FromUtf8(target + "/input_fslist.lst")));

  SLayoutSettings settings;
  settings.formatKind = SLayoutSettings::kEnhancedDvd;
  ASSERT_TRUE(settings.SetTargetDirectory(MString::FromUtf8(target)));
  ASSERT_TRUE(settings.SetDvdRootDirectory(MString::FromUtf8(folder.File("dvd"))));
  auto* layout = new SectoristParams;
  layout->m_kind = 7;
  layout->m_fileNameMode = 0;
  // This names the list that the build writes itself; it differs from the input list made above.
  layout->m_inputListPath = MString::FromUtf8(target + "/format_fslist.lst");
  layout->m_workFolder = MString::FromUtf8(target);
  layout->m_secondFolder = MString::FromUtf8(pc + "/");
  const std::string libraries =
      std::filesystem::path(qm::test::BuiltPath("SECTORIST_LIBRARY")).parent_path().string();
  layouttest::StepTaskScope scope(libraries);
  // The generator and layout records are made with new and handed to the build; nothing in this
  // test deletes them.
  auto* build = new CLayoutThread(settings, new GenFilesParams(gentest::RunParams(folder.Path())), layout,
                                  nullptr, nullptr);
  layouttest::OwnedTaskEnd end(build);
  ASSERT_TRUE(build->Execute());
  end.Wait();
  // The status has to be read before the build is deleted, and after the wait, when no step can
  // change it.
  EXPECT_EQ(build->GetLastStepStatus(), 0);
  delete build;

  const std::string image = target + "/DiscImage.dvd";
  const std::string files =
      layouttest::CommandOutput(std::string(kBuildIsoinfo) + " -f -i " + layouttest::ShellQuoted(image));
  // The names are searched for in ISO 9660 upper case, so setup.exe appears as SETUP.EXE. A
  // substring search is used because the listing may add a version such as ";1" to a name.
  for (const char* name :
       {"/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VTS_01_1.VOB", "/SETUP.EXE", "/DOCS/README.TXT"})
    EXPECT_NE(files.find(name), std::string::npos) << name << "\n" << files;
  const std::string udf =
      layouttest::CommandOutput(std::string(kBuildUdfinfo) + " " + layouttest::ShellQuoted(image));
  EXPECT_NE(udf.find("QMBUILD"), std::string::npos) << udf;
  // DVDOpen takes the path of an image file as well as a device or a folder.
  dvd_reader_t* reader = DVDOpen(image.c_str());
  ASSERT_NE(reader, nullptr);
  // Number 0 opens the video manager's information, where the table of titles is kept; the
  // scenario has one title.
  ifo_handle_t* vmg = ifoOpen(reader, 0);
  // A non-fatal check with an if after it, so that the reader is closed even when the information
  // cannot be opened.
  EXPECT_NE(vmg, nullptr);
  if (vmg) {
    EXPECT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    ifoClose(vmg);
  }
  DVDClose(reader);
}

}  // namespace

#else

// Keeps the test under the same name when the library is absent, so that the run names the missing
// judge instead of losing the test.
TEST(LayoutBuildInterop, EnhancedDiscImage) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#endif
