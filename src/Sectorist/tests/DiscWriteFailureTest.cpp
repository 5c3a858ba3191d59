// Whole runs of the layout entry that fail, are cancelled or remove their
// sources: a reservation without room, a file size limit below the image
// at every point of the writing, an image that cannot be opened or written
// (named with the system's error), option 0x100 after a success and a
// cancel, and the volume and anchor files against the image of the same
// list.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "DiscRootSupport.h"
#include "Sectorist.h"
#include "VolumeTestSupport.h"

using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;

namespace {

// A layout whose reservation the test answers (and may cancel the run).
class HookedLayout : public Sectorist {
 public:
  HookedLayout(int32_t kind, int32_t mode, int32_t fileSystem, int answer, std::atomic<bool>* raise,
               bool* reservedFirst)
      : Sectorist(kind, mode, fileSystem), mAnswer(answer), mRaise(raise), mReservedFirst(reservedFirst) {}

 protected:
  int ReserveImage(const MString& path, int64_t bytes) override {
    struct stat st {};
    if (mReservedFirst) *mReservedFirst = ::stat(path.ToUtf8().c_str(), &st) == 0 && st.st_size == 0;
    if (mRaise) mRaise->store(true);
    return mAnswer < 0 ? Sectorist::ReserveImage(path, bytes) : mAnswer;
  }

 private:
  int mAnswer;
  std::atomic<bool>* mRaise;
  bool* mReservedFirst;
};

int32_t RunHooked(const SectoristParams& params, int answer, std::atomic<bool>* raise, bool* reservedFirst) {
  return RunSectorist(&params, [&](int32_t kind, int32_t mode, int32_t fileSystem) {
    return std::make_unique<HookedLayout>(kind, mode, fileSystem, answer, raise, reservedFirst);
  });
}

// Which sources of the root are still there.
std::vector<bool> SourcesLeft(const disctest::DvdRoot& root) {
  std::vector<bool> left;
  for (const disctest::RootFile& file : root.Files()) left.push_back(Exists(root.Host(file)));
  return left;
}

bool Contains(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages) {
    if (m == text) return true;
  }
  return false;
}

// Sets the file size limit (SIGXFSZ ignored) for a scope.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &mOld);
    mOldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = mOld;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &mOld);
    ::signal(SIGXFSZ, mOldHandler);
  }

 private:
  rlimit mOld{};
  sighandler_t mOldHandler = SIG_DFL;
};

TEST(DiscWriteFailure, NoRoomForTheImageFailsBeforeAnyData) {
  for (int answer : {ENOSPC, EFBIG}) {
    disctest::DvdRoot root;
    const SectoristParams params = root.Params(0, SectoristParams::kRemoveSources);
    MessageLog log;
    bool reservedFirst = false;
    EXPECT_EQ(RunHooked(params, answer, nullptr, &reservedFirst), 5);
    EXPECT_TRUE(reservedFirst);
    EXPECT_TRUE(Contains(log.messages, "E:Disc Image could not be resized to required size."));
    EXPECT_EQ(log.messages.back(), "E:Failed to write file system");
    EXPECT_FALSE(Exists(root.Work("DiscImage.dvd")));
    EXPECT_EQ(SourcesLeft(root), std::vector<bool>(root.Files().size(), true));
  }
  // A file system that cannot reserve ahead is written all the same.
  disctest::DvdRoot root;
  EXPECT_EQ(RunHooked(root.Params(0), EOPNOTSUPP, nullptr, nullptr), 0);
  EXPECT_TRUE(Exists(root.Work("DiscImage.dvd")));
}

// A list written whole that cannot take its place (its name is held by a
// folder that is not empty) is found once the image is written: the run
// fails with nothing of the image or of the list's temporary file left,
// every source kept, and the other list in place.
TEST(DiscWriteFailure, AListThatCannotTakeItsPlaceEndsTheRunWithNothingLeft) {
  struct Case {
    const char* list;
    const char* other;
    const char* message;  // %s: the list's path
  };
  const Case cases[] = {{"track1.lst", "cgmsinfo.lst", "E:WriteLocationList: Write failed. (File: %s)\n"},
                        {"cgmsinfo.lst", "track1.lst", "E:Cgms Info File \"%s\":Write failed."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    disctest::DvdRoot root;
    const std::string held = root.Work(c.list);
    ASSERT_EQ(::mkdir(held.c_str(), 0755), 0);
    filetest::WriteAll(held + "/keep", "x");
    MessageLog log;
    EXPECT_EQ(RunHooked(root.Params(1, SectoristParams::kRemoveSources), -1, nullptr, nullptr), 5);
    std::string message = c.message;
    message.replace(message.find("%s"), 2, held);
    EXPECT_TRUE(Contains(log.messages, message));
    EXPECT_EQ(log.messages.back(), "E:Write location file failed.");
    EXPECT_FALSE(Exists(root.Work("DiscImage.dvd")));
    EXPECT_TRUE(Exists(root.Work(c.other)));
    EXPECT_EQ(ReadAll(held + "/keep"), "x");
    EXPECT_EQ(SourcesLeft(root), std::vector<bool>(root.Files().size(), true));
    for (const auto& entry : std::filesystem::directory_iterator(root.Work("")))
      EXPECT_EQ(entry.path().filename().string().find(std::string(c.list) + "."), std::string::npos);
  }
}

TEST(DiscWriteFailure, AFileSizeLimitAnywhereEndsTheRunWithNothingLeft) {
  disctest::DvdRoot sized;
  ASSERT_EQ(RunHooked(sized.Params(1), -1, nullptr, nullptr), 0);
  const size_t imageBytes = ReadAll(sized.Work("DiscImage.dvd")).size();
  ASSERT_GT(imageBytes, 0u);
  // From the first list file to the closing anchor, a write fails in turn
  // at every eighth sector and at the image's last.
  std::vector<size_t> limits = {0, 100};
  for (size_t at = 2048; at < imageBytes; at += 8 * 2048) limits.push_back(at);
  limits.push_back(imageBytes - 2048);
  limits.push_back(imageBytes - 1);
  for (size_t limit : limits) {
    SCOPED_TRACE(limit);
    disctest::DvdRoot root;
    const SectoristParams params = root.Params(1, SectoristParams::kRemoveSources);
    MessageLog log;
    int32_t status = 0;
    {
      ScopedFileLimit hold(limit);
      status = RunHooked(params, -1, nullptr, nullptr);
    }
    EXPECT_EQ(status, 5);
    EXPECT_FALSE(Exists(root.Work("DiscImage.dvd")));
    EXPECT_EQ(SourcesLeft(root), std::vector<bool>(root.Files().size(), true));
  }
}

// The image that cannot be opened or written is named with the system's
// text for the fault, after the layout's own message.
TEST(DiscWriteFailure, AnImageFaultNamesTheImageAndTheSystemsError) {
  {
    disctest::DvdRoot root;
    ASSERT_EQ(::mkdir(root.Work("DiscImage.dvd").c_str(), 0755), 0);
    MessageLog log;
    EXPECT_EQ(RunHooked(root.Params(0), -1, nullptr, nullptr), 5);
    EXPECT_TRUE(Contains(log.messages, "E:Could not open Disc Image"));
    EXPECT_TRUE(Contains(log.messages,
                         "E:Could not open the file " + root.Work("DiscImage.dvd") + " (Is a directory)"));
  }
  disctest::DvdRoot sized;
  ASSERT_EQ(RunHooked(sized.Params(0), -1, nullptr, nullptr), 0);
  const size_t imageBytes = ReadAll(sized.Work("DiscImage.dvd")).size();
  // The lists fit; the image's closing anchor does not.
  disctest::DvdRoot root;
  MessageLog log;
  int32_t status = 0;
  {
    ScopedFileLimit hold(imageBytes - 2048);
    status = RunHooked(root.Params(0), -1, nullptr, nullptr);
  }
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(Contains(log.messages,
                       "E:Could not write the file " + root.Work("DiscImage.dvd") + " (File too large)"))
      << ::testing::PrintToString(log.messages);
  EXPECT_EQ(log.messages.back(), "E:Failed to write file system");
}

TEST(DiscWriteFailure, SourcesGoOnlyAfterASuccessfulImage) {
  struct Case {
    uint32_t flags;
    bool removes;
  };
  for (const Case& c : {Case{SectoristParams::kRemoveSources, true}, Case{0, false},
                        Case{SectoristParams::kRemoveSources | SectoristParams::kVolumeOnly, false}}) {
    SCOPED_TRACE(c.flags);
    disctest::DvdRoot root;
    ASSERT_EQ(RunHooked(root.Params(0, c.flags), -1, nullptr, nullptr), 0);
    std::vector<bool> expected;
    for (const disctest::RootFile& file : root.Files()) {
      expected.push_back(!(c.removes && file.number != 0 && file.bytes > 0));
    }
    EXPECT_EQ(SourcesLeft(root), expected);
  }
}

TEST(DiscWriteFailure, ACancelDuringTheWritingKeepsEverySource) {
  disctest::DvdRoot root;
  std::atomic<bool> stop{false};
  SectoristParams params = root.Params(0, SectoristParams::kRemoveSources);
  params.SetStopFlagPtr(&stop);
  MessageLog log;
  EXPECT_EQ(RunHooked(params, -1, &stop, nullptr), -10000);
  EXPECT_TRUE(Contains(log.messages, "I:Cancel accepted"));
  EXPECT_FALSE(Exists(root.Work("DiscImage.dvd")));
  EXPECT_EQ(SourcesLeft(root), std::vector<bool>(root.Files().size(), true));
}

TEST(DiscWriteFailure, VolumeAndAnchorAreTheImageWithoutTheFiles) {
  voltest::ScopedEnv zero("TIME_ZERO", "1");
  voltest::ScopedEnv zone("TZ", "UTC");
  for (int32_t fileSystem : {0, 1}) {
    SCOPED_TRACE(fileSystem);
    disctest::DvdRoot root;
    ASSERT_EQ(RunHooked(root.Params(fileSystem, SectoristParams::kVolumeOnly), -1, nullptr, nullptr), 0);
    EXPECT_FALSE(Exists(root.Work("DiscImage.dvd")));
    DiscInfo info;
    ASSERT_EQ(info.ReadFrom(MString::FromUtf8(root.Work("discinfo.ifo"))), 0);
    EXPECT_EQ(info.GetStatus(), 4);
    EXPECT_TRUE(info.GetTracks().empty());
    const std::string volume = ReadAll(root.Work("VOLUME"));
    const std::string anchor = ReadAll(root.Work("ANCHOR"));
    ASSERT_EQ(RunHooked(root.Params(fileSystem), -1, nullptr, nullptr), 0);
    const std::string image = ReadAll(root.Work("DiscImage.dvd"));
    EXPECT_EQ(anchor.size(), 2048u);
    // The volume, every file at its listed sector with zero gaps, the
    // anchor.
    const std::map<std::string, int> starts = disctest::LocationList(root.Work("track1.lst"));
    ASSERT_FALSE(root.Files().empty());
    EXPECT_EQ(volume.size(), static_cast<size_t>(starts.at(root.Files()[0].disc)) * 2048);
    std::string rebuilt = volume;
    for (const disctest::RootFile& file : root.Files()) {
      const size_t at = static_cast<size_t>(starts.at(file.disc)) * 2048;
      ASSERT_GE(at, rebuilt.size()) << file.disc;
      rebuilt.resize(at, '\0');
      rebuilt += ReadAll(root.Host(file));
      rebuilt.resize(at + std::max<size_t>(1, (file.bytes + 2047) / 2048) * 2048, '\0');
    }
    rebuilt += anchor;
    EXPECT_EQ(rebuilt.size(), image.size());
    EXPECT_TRUE(rebuilt == image);
  }
}

}  // namespace
