// The layout page's records from a project made by the data model's test
// builder, run through the real libraries: the generator writes a
// one-title VIDEO_TS tree (scripted scenario), the build thread writes the
// format list and lays the disc out with libSectorist.so, and for a
// 2054-byte build libMorphane.so converts it. isoinfo reads the volume
// descriptor of the image (of the converted image with its sector headers
// dropped).
#include <gtest/gtest.h>

#include "OutsideJudge.h"
#include "TestPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "LayoutEditPage.h"
#include "LayoutThread.h"
#include "ListJudges.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "ODiscInfo.h"
#include "OneTitleUpload.h"
#include "PremasterArgs.h"
#include "ScsiEmulation.h"
#include "SectoristParams.h"
#include "StepTaskHarness.h"
#include "dmTestProject.h"

namespace {

constexpr char kRecordsIsoinfo[] = "/usr/bin/isoinfo";
constexpr size_t kConvertedSector = 2054;

// Gives only the permission bits, and -1 when stat fails, so a missing file can't match an
// expected mode.
int FileMode(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

// The 2048-byte data of each 2054-byte sector.
std::string WithoutSectorHeaders(const std::string& image) {
  std::string data;
  // Sector n starts at n * 2054 and its data six bytes later: an image of 4108 bytes is copied
  // from offsets 6 and 2060, giving 4096 bytes. The bound leaves out an incomplete last sector.
  for (size_t at = 0; at + kConvertedSector <= image.size(); at += kConvertedSector)
    data += image.substr(at + 6, 2048);
  return data;
}

// SetUp prepares a named one-title project and a target folder, and a test then adjusts the page
// before calling Build, which takes its paths, sector size and records from that page.
class LayoutRecordsInterop : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 1, 1);
    page.SetProject(database.Get());
    ASSERT_TRUE(page.GetDiscInfo()->SetVolumeName(u"QMDISC"));
    target = work.File("target");
    // The folder has to exist before vhead.lst can be written into it; the dvd and mux folders are
    // only named here.
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    // These two lines are the source of the publisher and preparer texts that the first test looks
    // for in the image's volume descriptor.
    filetest::WriteAll(target + "/vhead.lst", "Publisher:QUILLMARK PUBLISHING\nPreparer:LAYOUT TEST\n");
    page.settings.createDvdVideo = 1;
    page.settings.createDiscImage = 1;
    page.settings.targetDirectory = MString::FromUtf8(target);
    page.settings.dvdRootDirectory = MString::FromUtf8(work.File("dvd"));
    page.settings.muxDirectory = MString::FromUtf8(work.File("mux"));
  }
  void TearDown() override {
    // The page is a member and outlives TearDown, so it lets go of the project before the database
    // closes.
    page.SetProject(nullptr);
    CloseFile(database);
    dmProjectTest::TearDown();
  }

  // Start's part of a build: the paths, the records, the build thread over
  // the scripted one-title scenario; the build's status.
  int32_t Build() {
    gentest::FakeScenario::Track track;
    track.name = "a";
    track.scenes = {"a_1", "a_2"};
    gentest::FakeScenario scenario = gentest::OneTrackScenario(work.Path(), track);
    gentest::DescribeOneTitle(scenario, "movie");
    // Stays installed until Build returns, so the scripted view covers the whole run of the build
    // thread.
    gentest::ScopedFakeView installed(std::make_shared<gentest::FakeScenarioView>(scenario));

    page.PreparePaths();
    // Set before the records are made, because the converter record exists only when this flag is
    // true: 2048 gives no converter, 2054 gives one.
    page.paths.intermediateLayout = page.settings.sectorSize != SLayoutPageSettings::kSector2048;
    GenFilesParams* generator = page.MakeGenFilesParams();
    MMorphaneArg* converter = page.paths.intermediateLayout ? page.MakeMorphaneArg() : nullptr;
    SectoristParams* layout = page.MakeSectoristParams();
    EXPECT_TRUE(generator && layout);
    SLayoutSettings settings;
    settings.formatKind = static_cast<uint32_t>(page.settings.formatKind);
    settings.createDvdVideo = 1;
    settings.createDiscImage = 1;
    settings.SetTargetDirectory(page.settings.targetDirectory);
    settings.SetDvdRootDirectory(page.settings.dvdRootDirectory);
    // The scope takes the folder that holds the built library, not the path of the library itself.
    const std::string libraries =
        std::filesystem::path(qm::test::BuiltPath("SECTORIST_LIBRARY")).parent_path().string();
    layouttest::StepTaskScope scope(libraries);
    // The last argument is the premastering record; without one the build ends after layout or
    // conversion.
    auto* build = new CLayoutThread(settings, generator, layout, converter, nullptr);
    // Created before Execute, so the end of a quick build is not missed.
    layouttest::OwnedTaskEnd end(build);
    EXPECT_TRUE(build->Execute());
    end.Wait();
    // Read after the wait, when the status is final, and before the build is deleted.
    const int32_t status = build->GetLastStepStatus();
    delete build;
    return status;
  }
  std::string VolumeDescriptor(const std::string& image) const {
    return layouttest::CommandOutput(std::string(kRecordsIsoinfo) + " -d -i " +
                                     layouttest::ShellQuoted(image));
  }

  ProfileGuard profile;
  // Declared ahead of the database and the page, so the folder is destroyed after both.
  filetest::TempFolder work;
  TZuzSwizzler<CZuzDatabaseBase> database;
  CLayoutEditPage page;
  std::string target;
};

TEST_F(LayoutRecordsInterop, VolumeTextsOfTheImage) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kRecordsIsoinfo), "isoinfo");
  // Has to come before Build, as the layer boundary compared at the end is read from the disc
  // information file that the build writes.
  ASSERT_TRUE(page.GetDiscInfo()->SetLayerType(1));
  ASSERT_EQ(Build(), 0);
  const std::string pvd = VolumeDescriptor(target + "/DiscImage.dvd");
  // The closing newline makes the match cover the whole value, so a longer name such as QMDISC2
  // would fail.
  EXPECT_NE(pvd.find("Volume id: QMDISC\n"), std::string::npos) << pvd;
  EXPECT_NE(pvd.find("Publisher id: QUILLMARK PUBLISHING\n"), std::string::npos) << pvd;
  EXPECT_NE(pvd.find("Data preparer id: LAYOUT TEST\n"), std::string::npos) << pvd;
  EXPECT_EQ(FileMode(target + "/discinfo.ifo"), 0600);

  // Premastering the second layer of the laid-out disc to an emulated
  // recorder: its own disc information file, limited to that layer.
  CScsiEmulation emulation;
  emulation.AddDevice({0, 3, 0}, std::make_unique<CScsiEmulatedDevice>(
                                     MakeInquiry(5, "PIONEER", "DVD-R   DVR-S201", "1.10")));
  // Install returns the interface it replaces. That one goes back after the scan, since the
  // emulation is a local of this test.
  CScsiInterface* previous = CScsiInterface::Install(&emulation);
  ASSERT_TRUE(page.devices.Scan(0x80000000u));
  CScsiInterface::Install(previous);
  page.settings.deviceIndex = 0;
  // Layers count from zero, so 1 is the second layer and also the suffix in discinfo_1.ifo. Making
  // the record already writes that file, which is checked without any premastering run.
  std::unique_ptr<MOlvaneArg> premaster(page.MakeOlvaneArg(1));
  ASSERT_NE(premaster, nullptr);
  const std::string layerFile = target + "/discinfo_1.ifo";
  EXPECT_EQ(MString(premaster->GetDiscInfoPath()).ToUtf8(), layerFile);
  EXPECT_EQ(FileMode(layerFile), 0600);
  DiscInfo whole, layer;
  ASSERT_EQ(whole.ReadFrom(MString::FromUtf8(target + "/discinfo.ifo")), 0);
  ASSERT_EQ(layer.ReadFrom(MString::FromUtf8(layerFile)), 0);
  EXPECT_EQ(layer.GetLayerNumber(), 1);
  // The layers adjoin: if layer 0 ended at sector 999, this one would start at 1000.
  EXPECT_EQ(layer.GetStartSector(), whole.GetLayerEndSector(0) + 1);
}

TEST_F(LayoutRecordsInterop, ConvertedImageHas2054ByteSectors) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kRecordsIsoinfo), "isoinfo");
  page.settings.sectorSize = SLayoutPageSettings::kSector2054;
  ASSERT_EQ(Build(), 0);
  const std::string image = filetest::ReadAll(target + "/DiscImage.dvd");
  ASSERT_FALSE(image.empty());
  // A remainder would mean a partial sector, which WithoutSectorHeaders would drop unnoticed.
  EXPECT_EQ(image.size() % kConvertedSector, 0u) << image.size();
  // isoinfo looks for the descriptor in sector 16 of 2048 bytes, at byte 32768; in the converted
  // image it lies at 16 * 2054 + 6 = 32870, so the headers must go first.
  filetest::WriteAll(work.File("data.iso"), WithoutSectorHeaders(image));
  const std::string pvd = VolumeDescriptor(work.File("data.iso"));
  EXPECT_NE(pvd.find("Volume id: QMDISC\n"), std::string::npos) << pvd;
  DiscInfo converted;
  // After conversion the disc information file must give the converted sector size, not the 2048
  // of the intermediate layout.
  ASSERT_EQ(converted.ReadFrom(MString::FromUtf8(target + "/discinfo.ifo")), 0);
  EXPECT_EQ(converted.GetSectorSize(), 2054);
}

}  // namespace
