// The checks before the MPEG-2 audio interleave and the interleaver's
// stand-in: missing inputs and an output that is an input (however it is
// written) are refused and leave every file as it was; a call that passes
// the checks reports that the interleave is not available and writes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioInterleaveRun.h"
#include "FileTestSupport.h"
#include "dmTestProject.h"

namespace {

TEST(AudioInterleaveRun, PathsAreCheckedAndEveryFailureIsReported) {
  filetest::TempFolder folder;
  const std::string main = folder.File("main.mpa");
  const std::string extension = folder.File("main.ext");
  filetest::WriteAll(main, "main stream bytes");
  filetest::WriteAll(extension, "extension bytes");
  const struct {
    const char* what;
    std::string main;
    std::string extension;
    std::string output;
    std::string error;
  } cases[] = {
      {"missing main stream", folder.File("none.mpa"), extension, folder.File("out.mpa"),
       "The main stream file \"" + folder.File("none.mpa") + "\" cannot be found."},
      {"empty extension stream", main, "", folder.File("out.mpa"),
       "The extension stream file \"\" cannot be found."},
      {"output is the main stream", main, extension, folder.Path() + "/./main.mpa",
       "The output file \"" + folder.Path() +
           "/./main.mpa\" is one of the input files and would be overwritten."},
      {"output is the extension stream", main, extension, extension,
       "The output file \"" + extension + "\" is one of the input files and would be overwritten."},
      {"no output", main, extension, "", "No output file is given."},
      {"checked paths", main, extension, folder.File("out.mpa"),
       "MPEG-2 audio interleave is not available in this build."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dmMessageCapture capture;
    EXPECT_FALSE(RunMpeg2AudioInterleave(MString::FromUtf8(c.main), MString::FromUtf8(c.extension),
                                         MString::FromUtf8(c.output)));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].kind, kMessageKindError);
    EXPECT_EQ(capture.messages[0].text, c.error);
    EXPECT_EQ(filetest::ReadAll(main), "main stream bytes");
    EXPECT_EQ(filetest::ReadAll(extension), "extension bytes");
    EXPECT_FALSE(filetest::Exists(folder.File("out.mpa")));
  }
}

}  // namespace
