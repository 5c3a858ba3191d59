// Which ffmpeg commands have their output kept, and a kept output served
// to a second run of the same command in another folder.
#include <gtest/gtest.h>

#include "MadeMedia.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::test::MadeMediaRecipeOf;

// A stand-in "ffmpeg" (any existing file of that name serves: only the
// words and the program's size and time make the key).
struct Program {
  fs::path folder = fs::temp_directory_path() / ("made-media-test-" + std::to_string(::getpid()));
  std::string ffmpeg;
  Program() {
    fs::create_directories(folder / "bin");
    ffmpeg = (folder / "bin" / "ffmpeg").string();
    std::ofstream(ffmpeg) << "stand-in";
  }
  ~Program() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

std::vector<std::string> Words(const std::string& program, std::vector<std::string> rest) {
  rest.insert(rest.begin(), program);
  return rest;
}

TEST(MadeMedia, OnlyLavfiSourcesIntoOneFileAreKept) {
  Program program;
  const std::string& ff = program.ffmpeg;
  const std::string out = (program.folder / "clip.m2v").string();
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    bool kept;
  };
  const Case cases[] = {
      {"a lavfi clip",
       Words(ff, {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=rate=30000/1001",
                  "-frames:v", "30", "-f", "mpeg2video", out}),
       true},
      {"picture and tone",
       Words(ff, {"-f", "lavfi", "-i", "testsrc", "-f", "lavfi", "-i", "sine", "-t", "2", out}), true},
      {"a file input", Words(ff, {"-y", "-i", "/tmp/in.m2v", "-c", "copy", out}), false},
      {"lavfi and a file", Words(ff, {"-f", "lavfi", "-i", "testsrc", "-i", "/tmp/in.wav", out}), false},
      {"a movie source", Words(ff, {"-f", "lavfi", "-i", "movie=/tmp/in.m2v", out}), false},
      {"to standard output", Words(ff, {"-f", "lavfi", "-i", "testsrc", "-f", "mpeg2video", "-"}), false},
      {"a picture sequence", Words(ff, {"-f", "lavfi", "-i", "testsrc", "/tmp/frame%03d.bmp"}), false},
      {"two outputs", Words(ff, {"-f", "lavfi", "-i", "testsrc", "/tmp/a.m2v", "/tmp/b.m2v"}), false},
      {"a pass log", Words(ff, {"-f", "lavfi", "-i", "testsrc", "-pass", "1", out}), false},
      {"another program", Words("/usr/bin/ffprobe", {"-f", "lavfi", "-i", "testsrc", out}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!MadeMediaRecipeOf(c.argv).kept.empty(), c.kept) << c.what;
  }
  // The output's name is not part of the recipe; every other word is.
  const auto a = MadeMediaRecipeOf(Words(ff, {"-f", "lavfi", "-i", "testsrc", "/tmp/one/a.m2v"}));
  const auto b = MadeMediaRecipeOf(Words(ff, {"-f", "lavfi", "-i", "testsrc", "/tmp/two/b.m2v"}));
  const auto c =
      MadeMediaRecipeOf(Words(ff, {"-f", "lavfi", "-i", "testsrc=size=352x240", "/tmp/two/b.m2v"}));
  EXPECT_EQ(a.kept, b.kept);
  EXPECT_NE(a.kept, c.kept);
}

TEST(MadeMedia, AKeptOutputIsCopiedToTheNextRunsOutputAndCanBeTurnedOff) {
  Program program;
  fs::create_directories(program.folder / "one");
  fs::create_directories(program.folder / "two");
  const std::string first = (program.folder / "one" / "tone.ac3").string();
  const std::string second = (program.folder / "two" / "tone.ac3").string();
  // A recipe no other test uses.
  const std::string source = "sine=frequency=" + std::to_string(::getpid()) + ":duration=1";
  const auto first_run = Words(program.ffmpeg, {"-y", "-f", "lavfi", "-i", source, "-f", "ac3", first});
  const auto second_run = Words(program.ffmpeg, {"-y", "-f", "lavfi", "-i", source, "-f", "ac3", second});

  EXPECT_FALSE(qm::test::TakeMadeMedia(first_run));  // nothing kept yet
  std::ofstream(first, std::ios::binary) << "made bytes";
  qm::test::KeepMadeMedia(first_run);
  ASSERT_TRUE(qm::test::TakeMadeMedia(second_run));
  std::ifstream in(second, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "made bytes");

  // Without -y an existing output is left for ffmpeg to refuse.
  EXPECT_FALSE(
      qm::test::TakeMadeMedia(Words(program.ffmpeg, {"-f", "lavfi", "-i", source, "-f", "ac3", second})));
  ::setenv("QM_MADE_MEDIA", "off", 1);
  EXPECT_FALSE(qm::test::TakeMadeMedia(second_run));
  ::unsetenv("QM_MADE_MEDIA");
  std::error_code ignored;
  fs::remove(MadeMediaRecipeOf(first_run).kept, ignored);
}

}  // namespace
