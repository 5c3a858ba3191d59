// The jacket pictures: stills encoded by the scenario's encoder (ffmpeg)
// and multiplexed by dvd_mux into JACKET_P, judged by ffprobe as MPEG
// program streams of one picture, and the UTF-16LE file list read back by
// iconv.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "MuxProfileGuard.h"
#include "DvdGenJacket.h"
#include "OutsideJudge.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;

// Runs the jacket step on a fake scenario and looks at what it leaves on disk: the multiplexed
// stills, their list and the returned status. The fixture prepares the disc and multiplexer
// folders, and its Run method points every path of the step into one temporary folder. The fake
// view records its calls, so a test can tell whether a still was encoded or an existing one was
// used. Failures are started from a damaged still or from an encoder that answers false.
constexpr char kIconv[] = "/usr/bin/iconv";

class Jacket : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && qm::test::JudgeProgramPresent(muxrun::kFfprobe), "ffprobe");
    QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIconv), "iconv");
    // The step gets existing disc and multiplexer folders; JACKET_P inside the disc folder is left
    // for it to make.
    ASSERT_EQ(::mkdir(folder.File("dvd").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.File("mux").c_str(), 0700), 0);
  }
  // A picture made by ffmpeg.
  std::string Picture(const std::string& name) {
    const std::string path = folder.File(name);
    int status = -1;
    // One frame of the test pattern is enough for a still, and ffmpeg picks the image format from
    // the suffix of the path. The status is checked so that a failed picture is reported here and
    // not later as a failed encoding.
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc=size=640x480:rate=1", "-frames:v", "1", path},
                            &status);
    EXPECT_EQ(status, 0);
    return path;
  }
  // Argument and step object are new on every call, so a second run can only know of earlier work
  // through the view and the files in the folder. The view stays with the caller; the argument
  // holds just a pointer to it.
  int Run(FakeScenarioView& view) {
    MDvdGenJacketArg arg;
    arg.view = &view;
    arg.targetDir = MString::FromUtf8(folder.Path());
    arg.muxDir = MString::FromUtf8(folder.File("mux"));
    arg.dvdRootDir = MString::FromUtf8(folder.File("dvd"));
    arg.muxLogPath = MString::FromUtf8(folder.File("mux.log"));
    arg.fsListPath = MString::FromUtf8(folder.File("jacket_fslist.lst"));
    MDvdGenJacket jacket;
    return jacket.Run(arg);
  }
  std::string ListText() {
    // Nothing is cut off before decoding, since this list is UTF-16LE from its first byte.
    return filetest::RunAndCapture(
        {kIconv, "-f", "UTF-16LE", "-t", "UTF-8", folder.File("jacket_fslist.lst")});
  }

  ProfileGuard profile;
  filetest::TempFolder folder;
};

TEST_F(Jacket, TwoLargePictures) {
  FakeScenario scenario;
  scenario.jacketMode = 1;
  // The slot decides the file name: slot 0 becomes J00___5L.MP2 and slot 3 becomes J00___6L.MP2.
  // Slots left empty give neither a file nor a line in the list.
  scenario.jacketPictures[0] = Picture("ntsc.png");
  scenario.jacketPictures[3] = Picture("pal.png");
  auto view = std::make_shared<FakeScenarioView>(scenario);
  ASSERT_EQ(Run(*view), 0);
  const std::string dvd = folder.File("dvd");
  const std::string jackets = dvd + "/JACKET_P/";
  // The folder comes first with "." and "..", then the stills in slot order. Every line pairs the
  // path on disk with the path on the disc, which uses backslashes.
  EXPECT_EQ(ListText(),
            "d    \"" + dvd + "/JACKET_P\"    \"\\JACKET_P\"    0  0000000000000000\n" + "d    \"" + dvd +
                "/JACKET_P/.\"    \"\\JACKET_P\\.\"    0  0000000000000000\n" + "d    \"" + dvd +
                "/JACKET_P/..\"    \"\\JACKET_P\\..\"    0  0000000000000000\n" + "f    \"" + jackets +
                "J00___5L.MP2\"    \"\\JACKET_P\\J00___5L.MP2\"    0  " + "0000000000000000\n" + "f    \"" +
                jackets + "J00___6L.MP2\"    \"\\JACKET_P\\J00___6L.MP2\"    0  0000000000000000\n");
  // Comparing the whole folder also shows that no working files stay behind in it.
  EXPECT_EQ(muxtest::FilesIn(dvd + "/JACKET_P"), (std::vector<std::string>{"J00___5L.MP2", "J00___6L.MP2"}));
  for (const char* name : {"J00___5L.MP2", "J00___6L.MP2"}) {
    SCOPED_TRACE(name);
    // Counting frames makes ffprobe read the whole stream; without that option nb_read_frames has
    // no number to compare.
    const std::string probe =
        filetest::RunAndCapture({muxrun::kFfprobe, "-v", "error", "-count_frames", "-show_entries",
                                 "format=format_name:stream=codec_name,nb_read_frames", "-of",
                                 "default=noprint_wrappers=1", jackets + name});
    EXPECT_NE(probe.find("codec_name=mpeg2video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=1\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=mpeg"), std::string::npos) << probe;
  }
  // A second run finds both stills encoded.
  EXPECT_EQ(view->CallsOf("EncodeJacketStill").size(), 2u);
  ASSERT_EQ(Run(*view), 0);
  // The view counts over both runs, so the unchanged 2 means that the second run encoded nothing.
  EXPECT_EQ(view->CallsOf("EncodeJacketStill").size(), 2u);
}

// A scenario without jacket settings still succeeds and makes its list, but the list is empty: not
// even the folder is entered, although it exists.
TEST_F(Jacket, WithoutJacketInformation) {
  auto view = std::make_shared<FakeScenarioView>(FakeScenario{});
  // An existing folder is no error.
  ASSERT_EQ(::mkdir(folder.File("dvd/JACKET_P").c_str(), 0700), 0);
  ASSERT_EQ(Run(*view), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("dvd/JACKET_P")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("jacket_fslist.lst")));
  EXPECT_EQ(std::filesystem::file_size(folder.File("jacket_fslist.lst")), 0u);
}

// The source picture is never created. The planted still alone lets the step skip encoding and go
// straight to the multiplexer, where it fails.
TEST_F(Jacket, RefusedStillStopsTheStep) {
  FakeScenario scenario;
  scenario.jacketMode = 1;
  scenario.jacketPictures[0] = folder.File("large.png");
  auto view = std::make_shared<FakeScenarioView>(scenario);
  // The encoded still is no MPEG video: the multiplexer refuses it.
  const std::string still = view->GetEncodedJacketPath(folder.File("large.png"), 1);
  // The still has to lie at the path the view itself gives for this picture, and before the run,
  // or the step would ask for an encoding.
  filetest::WriteAll(still, std::string(4096, 'x'));
  filetest::MessageLog log;
  EXPECT_EQ(Run(*view), -1);
  // This has to stop the test, because back() on an empty vector is undefined.
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back().rfind("E:Jacket still<" + still + ">:", 0), 0u) << log.messages.back();
  // A refused still leaves no list at all, unlike a run without pictures, which leaves an empty
  // one.
  EXPECT_FALSE(std::filesystem::exists(folder.File("jacket_fslist.lst")));
  EXPECT_TRUE(view->CallsOf("EncodeJacketStill").empty());
}

TEST_F(Jacket, FailedEncodingStopsTheStep) {
  FakeScenario scenario;
  scenario.jacketMode = 1;
  scenario.jacketPictures[1] = folder.File("missing.png");
  // The encoder answers false, so the step ends with -1 before anything reaches JACKET_P.
  scenario.encodeAnswer = false;
  auto view = std::make_shared<FakeScenarioView>(scenario);
  EXPECT_EQ(Run(*view), -1);
  EXPECT_TRUE(muxtest::FilesIn(folder.File("dvd/JACKET_P")).empty());
}

}  // namespace
