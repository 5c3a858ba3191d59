// What the two VOB threads share, on its own: the progress status text,
// the work-file names that stay in the Multiplexer Directory, the space
// question with 64-bit figures, and the one-level folder creation.
#include "VobThreadSupport.h"

#include "FileTestSupport.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace {

// Checks the helpers the VOB threads share, calling them directly without starting a thread. Two
// tests look at text alone, the size status and the work-file path, and touch no files. The space
// test replaces the source of the free-space figure and the answer to the question, then returns
// to the real volume. The folder test works in a temporary directory and compares the logged
// messages.
TEST(VobThreadSupport, SizeStatusIsInMegabytesWithAFullStop) {
  const struct {
    uint64_t bytes;
    const char* text;
  } rows[] = {{0, "Vob size  0.0 MB"},
              {1048576, "Vob size  1.0 MB"},
              {1572864 + 1023, "Vob size  1.5 MB"},
              {uint64_t(123) << 20, "Vob size 123.0 MB"},
              {uint64_t(5) << 40, "Vob size 5242880.0 MB"}};
  // A locale that writes a decimal comma changes nothing.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // The old name was copied into a string first because a later setlocale call may overwrite the
  // text its pointer refers to.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const auto& row : rows) EXPECT_EQ(vobthread::VobSizeStatus(row.bytes).ToUtf8(), row.text) << row.bytes;
  std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(VobThreadSupport, WorkFilesStayInTheFolder) {
  const MString folder(u"/mux");
  // The parts are joined with hyphens between folder and extension, and a harmless name such as T1
  // comes through unchanged.
  EXPECT_EQ(vobthread::WorkFile(folder, MString(u"p.scn"), MString(u"T1"), u"-info", u".txt").ToUtf8(),
            "/mux/p.scn-T1-info.txt");
  // Only the parent folder and the extension are checked, so the test does not fix how separators
  // in a name are replaced.
  for (const char16_t* name : {u"../x", u"a/b", u"..", u"/etc/passwd"}) {
    const std::string path =
        vobthread::WorkFile(folder, MString(u"p.scn"), MString(name), u"-temp-muxlog", u".olt").ToUtf8();
    SCOPED_TRACE(path);
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), "/mux");
    EXPECT_EQ(path.substr(path.size() - 4), ".olt");
  }
}

TEST(VobThreadSupport, TheSpaceQuestion) {
  // Sizes are in kilobytes. Too little space always asks, while an exact fit asks only with
  // askWhenEqual set. A free figure of -1 means it could not be read, and that asks even when
  // nothing is needed.
  const struct {
    int64_t free;
    int64_t needed;
    bool askWhenEqual;
    bool asked;
  } rows[] = {
      {1000, 999, false, false},
      {1000, 1000, false, false},
      {999, 1000, false, true},
      {1000, 1000, true, true},
      {1001, 1000, true, false},
      {-1, 0, false, true},
      {-1, 0, true, true},
      {int64_t(3) << 30, 5000, false, false},  // 3 TiB free: above 32 bits
      {int64_t(3) << 30, int64_t(5) << 30, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.free << " " << row.needed << " " << row.askWhenEqual);
    ScriptedAnswerer answers;
    // The question is set to be refused, so ConfirmSpace returns false exactly when it was asked.
    answers.Refuse();
    const int64_t free = row.free;
    vobthread::SetFreeSpaceProbe([free](const MString&) { return free; });
    EXPECT_EQ(vobthread::ConfirmSpace(MString(u"/mux"), row.needed, row.askWhenEqual), !row.asked);
    // The probe outlives the call, so it is removed before the ASSERT below, which could leave the
    // test early.
    vobthread::SetFreeSpaceProbe(nullptr);
    ASSERT_EQ(answers.asked.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      // The figure is a whole-number division: 1000 kilobytes reads as 1 Mbyte, and a need of 0
      // reads as 0.
      EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Directory(/mux) may not have enough space(" +
                                                    std::to_string(row.needed / 1000) +
                                                    " Mbyte) to multiplex.\nContinue?");
      EXPECT_EQ(answers.asked[0].buttons, (std::vector<MString>{MString(u"OK"), MString(u"Cancel")}));
    }
  }
  // The volume's own figure without a probe.
  filetest::TempFolder folder;
  EXPECT_GT(vobthread::GetFreeSpace(MString::FromUtf8(folder.File(""))), 0);
  // A path that does not exist gives the same -1 that the table feeds in through the probe.
  EXPECT_EQ(vobthread::GetFreeSpace(MString::FromUtf8(folder.File("none/deeper"))), -1);
}

TEST(VobThreadSupport, FoldersAreMadeOneLevelDeep) {
  filetest::TempFolder folder;
  filetest::MessageLog log;
  std::ofstream(folder.File("file")) << "x";
  EXPECT_TRUE(vobthread::MakeDirectory(MString::FromUtf8(folder.File("mux"))));
  // Asking again for an existing folder succeeds and logs nothing.
  EXPECT_TRUE(vobthread::MakeDirectory(MString::FromUtf8(folder.File("mux"))));
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("mux")));
  // The parent is missing, so the call fails and must not create "a" on the way.
  EXPECT_FALSE(vobthread::MakeDirectory(MString::FromUtf8(folder.File("a/b"))));
  EXPECT_FALSE(std::filesystem::exists(folder.File("a")));
  EXPECT_FALSE(vobthread::MakeDirectory(MString::FromUtf8(folder.File("file/mux"))));
  // Comparing the whole log also shows that the two successful calls were silent.
  EXPECT_EQ(log.messages, (std::vector<std::string>{
                              "E:Please check Directory(" + folder.File("a/b") + ") exist or not.",
                              "E:Please check Directory(" + folder.File("file/mux") + ") exist or not."}));
}

}  // namespace
