// The shared main of the plain fuzz drivers: a seeds run that would run
// nothing (no folder, no seed in it, no seed made) fails, a corpus path
// that does not exist fails, and every seed runs whole and damaged.
#include "FuzzInputs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Inputs in the order they ran. LLVMFuzzerTestOneInput has no parameter for test state, so it
// appends to this global, and SetUp empties it before each test.
std::vector<qm::fuzz::Bytes> gFuzzInputsRun;

// A folder of its own, removed at the end of the test.
class FuzzInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFuzzInputsRun.clear();
    std::string pattern = (fs::temp_directory_path() / "qm-fuzz-inputs-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the string itself, so the folder's name is known
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
  }
  void TearDown() override { fs::remove_all(mFolder); }

  std::string Put(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a driver run looks for it.
    std::ofstream(mFolder / name, std::ios::binary) << bytes;
    return (mFolder / name).string();
  }

  int Main(std::vector<std::string> arguments, const qm::fuzz::Driver& driver) {
    arguments.insert(arguments.begin(), "FuzzDriver");
    std::vector<char*> argv;
    // These pointers refer into the strings of `arguments`, so they are taken after the insertion
    // above, which may move them.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return qm::fuzz::DriverMain(static_cast<int>(argv.size()), argv.data(), driver);
  }

  fs::path mFolder;
};

// Two damaged copies of every seed.
qm::fuzz::Driver TwoCopies() {
  qm::fuzz::Driver driver;
  // The copies are the unchanged seed and the random generator goes unused, so a test can predict
  // the exact record.
  driver.damage = [](const qm::fuzz::Bytes& seed, std::mt19937&) {
    qm::fuzz::RunInput(seed);
    qm::fuzz::RunInput(seed);
    return size_t{2};
  };
  return driver;
}

TEST_F(FuzzInputsTest, SeedsRunWholeAndDamagedInNameOrder) {
  Put("b", "BB");
  Put("a", "A");
  Put("README", "how the seeds were made");
  EXPECT_EQ(Main({"--damaged", mFolder.string()}, TwoCopies()), 0);
  // Each seed gives one whole run plus two from the damage callback. "a" comes first although "b"
  // was written first, and README adds nothing.
  const std::vector<qm::fuzz::Bytes> expected = {{'A'}, {'A'}, {'A'}, {'B', 'B'}, {'B', 'B'}, {'B', 'B'}};
  EXPECT_EQ(gFuzzInputsRun, expected);
}

TEST_F(FuzzInputsTest, SeedsRunThatWouldRunNothingFails) {
  EXPECT_EQ(Main({"--damaged", (mFolder / "missing").string()}, TwoCopies()), 1) << "no seeds folder";
  Put("README", "the seeds are made at run time");
  EXPECT_EQ(Main({"--damaged", mFolder.string()}, TwoCopies()), 1) << "no seed in the folder";
  qm::fuzz::Driver makesNone = TwoCopies();
  makesNone.makeSeeds = [](const std::string&) {};
  EXPECT_EQ(Main({}, makesNone), 1) << "no seed made";
  // The record is not cleared between calls, so this covers all three runs above.
  EXPECT_TRUE(gFuzzInputsRun.empty());
}

TEST_F(FuzzInputsTest, MadeSeedsRunAndAreWrittenOnRequest) {
  qm::fuzz::Driver driver = TwoCopies();
  driver.makeSeeds = [](const std::string& folder) { qm::fuzz::WriteSeeds({"x", "yz"}, folder, ".bin"); };
  EXPECT_EQ(Main({}, driver), 0);
  // Two seeds, each run whole once and twice by the damage callback: 2 * 3 = 6.
  EXPECT_EQ(gFuzzInputsRun.size(), 6u);
  EXPECT_EQ(Main({"--make-seeds", (mFolder / "made").string()}, driver), 0);
  EXPECT_TRUE(fs::exists(mFolder / "made" / "seed00.bin"));
  EXPECT_TRUE(fs::exists(mFolder / "made" / "seed01.bin"));
}

TEST_F(FuzzInputsTest, CorpusPathsRunAsTheyAreAndAMissingOneFails) {
  const std::string file = Put("crash", "C");
  fs::create_directory(mFolder / "regressions");
  std::ofstream(mFolder / "regressions" / "README") << "none found yet";
  EXPECT_EQ(Main({file, (mFolder / "regressions").string()}, TwoCopies()), 0);
  // Without --damaged the callback stays out, so the file gives one entry instead of three.
  EXPECT_EQ(gFuzzInputsRun, std::vector<qm::fuzz::Bytes>{{'C'}}) << "no damage, README left out";
  EXPECT_EQ(Main({(mFolder / "missing").string()}, TwoCopies()), 1);
}

}  // namespace

// C linkage and a place outside the unnamed namespace let code in other translation units link to
// this entry point.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copies the bytes, so the record does not depend on the caller's buffer afterwards.
  gFuzzInputsRun.emplace_back(data, data + size);
  return 0;
}
