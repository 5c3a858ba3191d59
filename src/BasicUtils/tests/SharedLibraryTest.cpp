// Tests of CSharedLibrary: loading a library by absolute path and by a
// name in the library folder (never through the search path), fetching
// entries, and trying again after a failed load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "FileTestSupport.h"
#include "QuillmarkProfile.h"
#include "SharedLibrary.h"

namespace {

using Entry = int (*)(int);
constexpr const char* kEntry = "groundel_test_twice_plus_one";
std::string TestPluginPath() { return qm::test::BuiltPath("GROUNDEL_TEST_PLUGIN"); }

MString LibraryPath(const std::string& text) { return MString::FromUtf8(text); }

TEST(CSharedLibrary, LoadsByAbsolutePathAndFindsEntries) {
  CSharedLibrary library(LibraryPath(TestPluginPath()));
  EXPECT_FALSE(library.IsLoaded());  // nothing happens before the first use
  const auto entry = reinterpret_cast<Entry>(library.LoadFunction(kEntry));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(20), 41);
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.LoadFunction("no_such_entry"), nullptr);
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_TRUE(library.Load());
  library.Unload();
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_TRUE(library.Load());
}

TEST(CSharedLibrary, NamesWithoutAFolderAreTakenFromTheLibraryFolder) {
  const std::string name = std::filesystem::path(TestPluginPath()).filename().string();
  ASSERT_EQ(std::filesystem::path(TestPluginPath()).parent_path().string() + "/",
            CQuillmarkDirectories::GetLibraryDirectory().ToUtf8());
  CSharedLibrary library(LibraryPath(name));
  EXPECT_EQ(library.GetLibraryPath().ToUtf8(), TestPluginPath());
  EXPECT_NE(library.LoadFunction(kEntry), nullptr);
  // A system library is not found through the search path.
  CSharedLibrary system(u"libm.so.6");
  EXPECT_EQ(system.LoadFunction("cos"), nullptr);
  EXPECT_FALSE(system.IsLoaded());
  CSharedLibrary empty(u"");
  EXPECT_FALSE(empty.Load());
  EXPECT_EQ(empty.LoadFunction(kEntry), nullptr);
}

TEST(CSharedLibrary, AMissingLibraryIsTriedAgainOnTheNextCall) {
  filetest::TempFolder temp;
  ASSERT_TRUE(temp.Valid());
  const std::string path = temp.File("late.so");
  CSharedLibrary library(LibraryPath(path));
  EXPECT_EQ(library.LoadFunction(kEntry), nullptr);
  EXPECT_FALSE(library.IsLoaded());
  std::filesystem::copy_file(TestPluginPath(), path);
  const auto entry = reinterpret_cast<Entry>(library.LoadFunction(kEntry));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(-1), -1);
}

}  // namespace
