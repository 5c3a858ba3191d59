// libSectorist.so loaded by absolute path as the program loads it, and its
// entry called for the kinds that stop before writing anything.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestPaths.h"
#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "SectoristParams.h"
#include "SharedLibrary.h"

using filetest::TempFolder;

namespace {

// Counts direct children without descending, so a subfolder counts as one. directory_iterator
// throws if the folder is missing.
size_t FileCount(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(SectoristLibrary, EntryStopsEarlyForKindsWithoutBoxesAndWithoutDiscInfo) {
  CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("SECTORIST_LIBRARY")).c_str());
  using Entry = int32_t (*)(SectoristParams*);
  // The cast is unchecked: if Entry stops matching the exported function's real signature, this
  // still compiles.
  const auto entry = reinterpret_cast<Entry>(library.LoadFunction("sectorist"));
  ASSERT_NE(entry, nullptr);

  TempFolder folder;
  ASSERT_EQ(DiscInfo().WriteTo(folder.Wide("discinfo.ifo")), 0);
  // In this loop 12 means m_kind is left alone, so the default of a fresh SectoristParams is tried
  // beside the explicit kinds.
  for (int32_t kind : {12, 0, 1, 2, 4}) {
    SCOPED_TRACE(kind);
    SectoristParams params;
    if (kind != 12) params.m_kind = kind;
    params.m_workFolder = MString::FromUtf8(folder.Path());
    EXPECT_EQ(entry(&params), -1);
    // The one file is the discinfo.ifo stored above.
    EXPECT_EQ(FileCount(folder.Path()), 1u);  // nothing written
  }
  TempFolder empty;
  // Here 12 is really assigned. Without a discinfo.ifo the result is 1 instead of -1, for kinds 6
  // and 7 too.
  for (int32_t kind : {12, 0, 6, 7}) {
    SectoristParams params;
    params.m_kind = kind;
    params.m_workFolder = MString::FromUtf8(empty.Path());
    EXPECT_EQ(entry(&params), 1);
    EXPECT_EQ(FileCount(empty.Path()), 0u);
  }
}

}  // namespace
