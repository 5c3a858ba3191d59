// The loaders of the step libraries: they load only from the step-library
// folder by absolute path, answer the entry's result or -1 for a missing
// library or entry, and look again on the next call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FileTestSupport.h"
#include "PremasterArgs.h"
#include "SectoristParams.h"
#include "StepLibraries.h"
#include "StepTaskHarness.h"

namespace {

using layouttest::FakeStepFolder;
using layouttest::NoEntryStepFolder;

// For one test: the step-library folder, restored afterwards.
class StepFolder {
 public:
  explicit StepFolder(const std::string& folder) { CStepLibraries::SetDirectory(MString::FromUtf8(folder)); }
  ~StepFolder() { CStepLibraries::SetDirectory(MString()); }
  StepFolder(const StepFolder&) = delete;
  StepFolder& operator=(const StepFolder&) = delete;
};

// The process's current folder and LD_LIBRARY_PATH for one test.
class PlantedSearchPath {
 public:
  explicit PlantedSearchPath(const std::string& folder) : mOldFolder(std::filesystem::current_path()) {
    if (const char* old = std::getenv("LD_LIBRARY_PATH")) mOldPath = old;
    ::setenv("LD_LIBRARY_PATH", folder.c_str(), 1);
    std::filesystem::current_path(folder);
  }
  ~PlantedSearchPath() {
    std::filesystem::current_path(mOldFolder);
    if (mOldPath)
      ::setenv("LD_LIBRARY_PATH", mOldPath->c_str(), 1);
    else
      ::unsetenv("LD_LIBRARY_PATH");
  }
  PlantedSearchPath(const PlantedSearchPath&) = delete;
  PlantedSearchPath& operator=(const PlantedSearchPath&) = delete;

 private:
  std::filesystem::path mOldFolder;
  std::optional<std::string> mOldPath;
};

TEST(StepLibraries, EachLoaderCallsItsEntryWithTheRecord) {
  StepFolder folder(FakeStepFolder());
  CLibrarySectorist layout;
  CLibraryMorphane converter;
  CLibraryPremaster premaster;
  SectoristParams layoutRecord;
  layoutRecord.m_number = 3;
  MMorphaneArg converterRecord;
  converterRecord.SetReserved(0);
  MOlvaneArg premasterRecord;
  premasterRecord.SetPremasterType(3);
  EXPECT_EQ(layout.CallEntry(&layoutRecord), 3);
  EXPECT_EQ(converter.CallEntry(&converterRecord), 0);
  EXPECT_EQ(premaster.CallEntry(&premasterRecord), 3);
  EXPECT_EQ(layout.GetLibraryPath().ToUtf8(), FakeStepFolder() + "/libSectorist.so");
  EXPECT_EQ(converter.GetLibraryPath().ToUtf8(), FakeStepFolder() + "/libMorphane.so");
  EXPECT_EQ(premaster.GetLibraryPath().ToUtf8(), FakeStepFolder() + "/libOlvane.so");
}

// A missing library gives -1 and is looked for again: once it is there, the
// same loader calls it.
TEST(StepLibraries, MissingLibraryIsLookedForAgain) {
  filetest::TempFolder empty;
  StepFolder folder(empty.Path());
  CLibrarySectorist layout;
  SectoristParams record;
  record.m_number = 3;
  EXPECT_EQ(layout.CallEntry(&record), -1);
  EXPECT_EQ(layout.CallEntry(&record), -1);
  std::filesystem::copy_file(FakeStepFolder() + "/libSectorist.so", empty.File("libSectorist.so"));
  EXPECT_EQ(layout.CallEntry(&record), 3);
}

TEST(StepLibraries, LibraryWithoutTheEntryGivesMinusOne) {
  StepFolder folder(NoEntryStepFolder());
  CLibrarySectorist layout;
  SectoristParams record;
  EXPECT_EQ(layout.CallEntry(&record), -1);
  EXPECT_TRUE(layout.IsLoaded());
  EXPECT_EQ(layout.CallEntry(&record), -1);
}

// A library of the loaded name in the current folder or on the library
// search path is never taken in place of the step-library folder's.
TEST(StepLibraries, PlantedLibraryIsNeverLoaded) {
  filetest::TempFolder empty;
  filetest::TempFolder planted;
  std::filesystem::copy_file(FakeStepFolder() + "/libSectorist.so", planted.File("libSectorist.so"));
  StepFolder folder(empty.Path());
  PlantedSearchPath path(planted.Path());
  CLibrarySectorist layout;
  SectoristParams record;
  EXPECT_EQ(layout.CallEntry(&record), -1);
  EXPECT_FALSE(layout.IsLoaded());
  EXPECT_EQ(layout.GetLibraryPath().ToUtf8(), empty.Path() + "/libSectorist.so");
}

// The destructor unloads its library.
TEST(StepLibraries, LoaderUnloadsItsLibrary) {
  StepFolder folder(FakeStepFolder());
  const std::string path = FakeStepFolder() + "/libOlvane.so";
  ASSERT_EQ(layouttest::FakeCounter(path, "fake_step_calls"), -1) << "loaded before the test";
  {
    CLibraryPremaster premaster;
    MOlvaneArg record;
    record.SetPremasterType(0);
    EXPECT_EQ(premaster.CallEntry(&record), 0);
    EXPECT_EQ(layouttest::FakeCounter(path, "fake_step_calls"), 1);
  }
  EXPECT_EQ(layouttest::FakeCounter(path, "fake_step_calls"), -1);
}

}  // namespace
