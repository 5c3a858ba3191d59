// The build's argument records as a new build finds them, the converter's
// sector size codes, the premastering record's own device description and
// the names of the work files in the target directory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GenFilesParams.h"
#include "LayoutBuildFiles.h"
#include "RecordFields.h"
#include "LayoutOlvaneArg.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "SectoristParams.h"

namespace {

using namespace layouttest;

TEST(BuildRecords, NewRecordsHoldTheBuildDefaults) {
  const std::string e = "''";
  struct Case {
    const char* record;
    Fields fields;
    Fields expected;
  };
  CLayoutOlvaneArg premaster;
  const Case cases[] = {
      {"generator",
       GeneratorFields(GenFilesParams()),
       {"null", e, e, e, e, e, e, e, e, e, e, e, e, e, "0", "0", "0", e, "0"}},
      {"layout", LayoutFields(SectoristParams()), {"12", "6", "0", e, e, e, "0", e, "0", "0"}},
      {"converter", ConverterFields(MMorphaneArg()), {e, e, "-1", e, e, "-1", "-1", "0", "0"}},
      // Without the two reserved fields (16, 19), which the record keeps
      // private.
      {"premastering",
       PremasterFields(premaster),
       {e, e, e, e, e, "null", "-1", "0", "0", "0", "0", "-1", e, e, "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(c.fields, c.expected);
  }
}

TEST(BuildRecords, ConverterSectorSizeCodes) {
  const std::pair<int32_t, int32_t> cases[] = {{2048, 0}, {2054, 1}, {2052, -1}, {0, -1}};
  for (const auto& [bytes, code] : cases)
    EXPECT_EQ(LayoutBuildFiles::ConverterSectorSizeCode(bytes), code) << bytes;
}

// The build's copy of the chosen device goes with the record, whichever
// pointer deletes it (AddressSanitizer reports a leak or a double free).
TEST(BuildRecords, DeviceDescriptionIsFreedWithTheRecord) {
  SScsiDeviceInfo chosen;
  chosen.SetTargetId(4);
  chosen.SetProduct("DLT7000         ");
  std::unique_ptr<MOlvaneArg> record = std::make_unique<CLayoutOlvaneArg>();
  auto& build = static_cast<CLayoutOlvaneArg&>(*record);
  build.SetOwnedDevice(chosen);
  SScsiDeviceInfo other;
  other.SetTargetId(5);
  build.SetOwnedDevice(other);  // the first copy is freed here
  ASSERT_NE(record->GetDevice(), nullptr);
  EXPECT_NE(record->GetDevice(), &other);
  EXPECT_EQ(record->GetDevice()->GetTargetId(), 5);
  record.reset();
}

TEST(BuildRecords, WorkFilesJoinTheTargetWithOneSeparator) {
  using namespace LayoutBuildFiles;
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"/work/disc", "/work/disc/fslist.lst"},
      {u"/work/disc/", "/work/disc/fslist.lst"},
      {u"/work/disc//", "/work/disc/fslist.lst"},
  };
  for (const auto& [target, path] : cases) EXPECT_EQ(PathIn(MString(target), kFileList).ToUtf8(), path);
}

}  // namespace
