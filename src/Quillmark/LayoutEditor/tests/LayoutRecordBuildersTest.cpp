// The layout page's record builders over a project made by the data
// model's test builder: the four argument records field by field, the
// disc information file and its per-layer copies, the volume header file,
// and the edge cases of the builders as one table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "GenFilesParams.h"
#include "LayoutEditPage.h"
#include "ODiscInfo.h"
#include "OJacketInfo.h"
#include "PremasterArgs.h"
#include "RecordFields.h"
#include "ScsiEmulation.h"
#include "SectoristParams.h"
#include "VolumeTestSupport.h"
#include "dmTestProject.h"

namespace {

using namespace layouttest;

// The fields with the target folder shown as "T".
Fields InTarget(Fields fields, const std::string& target) {
  for (std::string& field : fields) {
    // Every occurrence is replaced. The loop ends because "T" cannot contain the folder's path,
    // but the target must not be empty: an empty text is found at position 0 each time and the
    // field would grow for ever.
    for (size_t at; (at = field.find(target)) != std::string::npos;) field.replace(at, target.size(), "T");
  }
  return fields;
}

// The permission bits alone, or -1 when the file cannot be read, which no mode can equal.
int ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

// An entry of the device list with the given flag word.
CScsiDeviceListItem* DeviceWithFlags(uint32_t flags, uint8_t target = 4) {
  // The callers keep no pointer to the item; both hand it straight to page.devices.Append.
  auto* item = new CScsiDeviceListItem;
  SScsiDeviceInfo device;
  device.SetTargetId(target);
  // Padded with spaces to the fixed widths of a SCSI inquiry answer, 8 characters for the vendor
  // and 16 for the product.
  device.SetVendor("QUANTUM ");
  device.SetProduct("DLT7000         ");
  item->SetDevice(device);
  // Only the third word carries the flags from which the premastering record's type and mode are
  // decided; the others are filler for these tests.
  const uint32_t words[4] = {2, 2, flags, 2};
  item->SetCapabilities(words);
  return item;
}

// A dual-layer disc's "discinfo.ifo": one track of 1000 sectors.
void WriteLaidOutDisc(const std::string& path) {
  DiscInfo laidOut;
  laidOut.SetLayerType(1);
  laidOut.SetTrackPath(0);
  // The 1000 sectors are what the dual-layer test divides between the layers, at sector 512.
  laidOut.AddTrack(MString(u"/image"), 1000, 2048, 0, 0);
  laidOut.SetStatus(6);
  // A failed ASSERT leaves only this helper; the test that called it runs on.
  ASSERT_EQ(laidOut.WriteTo(MString::FromUtf8(path)), 0);
}

// The fixture holds a page without a window, bound to a fresh project. Each Make call of the page
// returns a new record that the caller owns, so the tests put it in a unique_ptr, and a null
// result means that the record could not be made. Most records also depend on files in the target
// folder, which a test writes before the call or reads back after it.
class LayoutRecordBuilders : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    OpenProject("project.scn");
    // Kept without a final separator, which T adds. Of the three directories only this one is
    // created; the DVD root and multiplexer paths are merely passed on into the records.
    target = folder.Path("target");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    page.settings.targetDirectory = MString::FromUtf8(target);
    page.settings.dvdRootDirectory = MString::FromUtf8(folder.Path("dvd"));
    page.settings.muxDirectory = MString::FromUtf8(folder.Path("mux"));
  }
  void TearDown() override {
    // The page works on the database through a plain pointer, so it lets go of the project before
    // the file is closed.
    page.SetProject(nullptr);
    if (database) CloseFile(database);
    dmProjectTest::TearDown();
  }

  // A new project file of that name, bound to the page.
  void OpenProject(const std::string& name) {
    // The same order as in TearDown: the page is released first, then the old file is closed. The
    // loop in EdgeCases relies on this, since it opens "project.scn" again for each case.
    page.SetProject(nullptr);
    if (database) CloseFile(database);
    path = folder.WidePath(name);
    ::unlink(folder.Path(name).c_str());
    // NewFile takes no argument, so the fixture's path is set before it, and a file left under
    // that name is removed first.
    database = NewFile();
    dmBuildProject(*database, 1, 1);
    page.SetProject(database.Get());
    // Fetched again because the earlier pointer belonged to the database just closed.
    disc = page.GetDiscInfo();
  }
  std::string T(const std::string& name) const { return target + "/" + name; }
  // The disc information file the page writes, read back.
  DiscInfo WrittenDiscInfo() {
    DiscInfo read;
    // Collects the messages of the write and the read, to be printed if reading back fails.
    filetest::MessageLog log;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_EQ(page.WriteDiscInfoFile(MString::FromUtf8(T("discinfo.ifo"))), 0);
    EXPECT_EQ(read.ReadFrom(MString::FromUtf8(T("discinfo.ifo"))), 0)
        << ::testing::PrintToString(log.messages) << filetest::ReadAll(T("discinfo.ifo"));
    return read;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  CLayoutEditPage page;
  ODiscInfo* disc = nullptr;
  std::string target;
};

// The clock and time zone are fixed so that the first MID text, the date, can be compared as a
// constant.
TEST_F(LayoutRecordBuilders, PageStartsWithItsSettings) {
  voltest::ScopedEnv utc("TZ", "UTC");
  CFakeClock clock;
  // Advance takes milliseconds. The seconds fit in 32 bits but their product with 1000 does not,
  // hence the 64-bit factor.
  clock.Advance(int64_t{1772712000} * 1000);  // 2026-03-05 12:00:00 UTC
  CClock* previous = CClock::Install(&clock);
  CLayoutEditPage fresh;
  // The page takes the date while it is constructed, so the fake clock is needed for that one line
  // only.
  CClock::Install(previous);
  const SLayoutPageSettings& s = fresh.settings;
  // The order here is the order of the expected list below, so a new setting has to be added at
  // the same place in both.
  const std::vector<int32_t> numbers = {
      s.formatKind,  s.createDvdVideo, s.createDiscImage, s.premastering, s.simulatedWrite,
      s.keepDvdRoot, s.deleteMux,      s.vtsLog,          s.split,        s.volumeAnchorOnly,
      s.deviceIndex, s.dltFormat,      s.scrambleType,    s.key,          s.sectorSize};
  // The values that are not 0 are the kept DVD root, no device (-1), no DLT format (-1), scramble
  // type 1 (Partial) and sector size 1, the page's setting for 2048 bytes.
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 1, 0, 1}));
  EXPECT_TRUE(s.targetDirectory.IsEmpty() && s.dvdRootDirectory.IsEmpty() && s.muxDirectory.IsEmpty() &&
              s.pcDirectory.IsEmpty());
  std::vector<std::string> mid;
  for (const MString& text : fresh.midTexts) mid.push_back(text.ToUtf8());
  EXPECT_EQ(mid, (std::vector<std::string>{"2026/03/05", "Unknown", "Unknown", "Unknown", "1"}));
  // Constructing a page scans no devices.
  EXPECT_EQ(fresh.devices.GetFirst(), nullptr);
}

TEST_F(LayoutRecordBuilders, GeneratorRecordAndItsDiscInfoFile) {
  // Unset for the test, so that a value from the surrounding environment cannot add a location
  // order path to the record.
  voltest::ScopedEnv order("LOCATIONORDER_FILENAME", nullptr);
  // This and the next setting are the reverse of the page's initial values, 1 and 0.
  page.settings.keepDvdRoot = 0;
  page.settings.deleteMux = 1;
  page.settings.key = SLayoutPageSettings::kWithCss;
  // Works out the file paths from the target directory. It has to run before the record is made,
  // and again below once the target has changed.
  page.PreparePaths();
  filetest::MessageLog log;
  std::unique_ptr<GenFilesParams> record(page.MakeGenFilesParams());
  ASSERT_NE(record, nullptr);
  // The generator's record refers to the open project itself, so the project has to stay open as
  // long as the record is used.
  EXPECT_EQ(record->m_pProjectDatabase, database.Get());
  const std::string e = "''";
  EXPECT_EQ(InTarget(GeneratorFields(*record), target),
            (Fields{"set", e, "'T'", "'" + folder.Path("dvd") + "'", "'" + folder.Path("mux") + "'",
                    "'T/fslist.lst'", "'T/layout.log'", "'T/multiplex.log'", e, e, "'T/discinfo.ifo'", e,
                    "'T/seginfo.lst'", e, "1", "1", "0", "'T/jacket_fslist.lst'", "0"}));
  // The file holds the disc key: only its owner reads it.
  EXPECT_EQ(ModeOf(T("discinfo.ifo")), 0600);
  EXPECT_TRUE(log.messages.empty()) << ::testing::PrintToString(log.messages);

  // A disc information file that cannot be written: no record.
  page.settings.targetDirectory = MString::FromUtf8(folder.Path("missing"));
  page.PreparePaths();
  EXPECT_EQ(page.MakeGenFilesParams(), nullptr);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "E:Could not write the disc info file");
}

TEST_F(LayoutRecordBuilders, LayoutRecordAndTheVolumeHeaderFile) {
  ASSERT_TRUE(disc->SetVolumeName(u"QMDISC"));
  ASSERT_TRUE(disc->SetFileNames(2));
  ASSERT_TRUE(disc->SetFileSystem(1));
  ASSERT_TRUE(OJacketInfo::GetJacketInfo(database.Get())->SetJacketInformationExists(1));
  // The old file has a volume name that differs from the project's, to show that only the name is
  // replaced and the other texts are kept.
  filetest::WriteAll(T("vhead.lst"),
                     "Volume Name:OLDNAME\nPublisher:QUILLMARK PUBLISHING\nPreparer:LAYOUT\n");
  page.settings.pcDirectory = MString::FromUtf8(folder.Path("pc"));
  page.settings.split = 1;
  page.settings.keepDvdRoot = 0;
  // Set by hand, since this test does not call PreparePaths.
  page.paths.intermediateLayout = true;
  std::unique_ptr<SectoristParams> record(page.MakeSectoristParams());
  ASSERT_NE(record, nullptr);
  const std::string e = "''";
  // The flag word is compared as decimal text: 0x300 appears as "768".
  EXPECT_EQ(InTarget(LayoutFields(*record), target),
            (Fields{"7", "2", "1", "'T/format_fslist.lst'", e, "'" + folder.Path("pc") + "'", "0", "'T'",
                    std::to_string(0x300), "1"}));
  // Making the record also leaves results in page.paths: the format list's path, and that the
  // project has a jacket.
  EXPECT_EQ(page.paths.formatList.ToUtf8(), T("format_fslist.lst"));
  EXPECT_TRUE(page.paths.jacketPresent);
  // The file's texts kept, its volume name the project's.
  VolHead written;
  ASSERT_EQ(written.UploadFromFile(MString::FromUtf8(T("vhead.lst")), 1), 0);
  EXPECT_STREQ(written.GetPVDVolumeName(), "QMDISC");
  EXPECT_STREQ(written.GetPVDPublisher(), "QUILLMARK PUBLISHING");
  EXPECT_STREQ(written.GetPVDPreparer(), "LAYOUT");

  // No volume header file: the page's texts are written.
  ASSERT_EQ(::unlink(T("vhead.lst").c_str()), 0);
  page.volumeHeader.SetDefault("");
  ASSERT_EQ(page.volumeHeader.SetPreparer(u"PAGE"), 0);
  // The new record is built before reset deletes the old one.
  record.reset(page.MakeSectoristParams());
  ASSERT_NE(record, nullptr);
  VolHead fromPage;
  ASSERT_EQ(fromPage.UploadFromFile(MString::FromUtf8(T("vhead.lst")), 1), 0);
  EXPECT_STREQ(fromPage.GetPVDPreparer(), "PAGE");
  EXPECT_STREQ(fromPage.GetPVDVolumeName(), "QMDISC");

  // One that cannot be written: no record.
  filetest::MessageLog log;
  page.settings.targetDirectory = MString::FromUtf8(folder.Path("missing"));
  EXPECT_EQ(page.MakeSectoristParams(), nullptr);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), "E:Could not write the vhead file");
}

TEST_F(LayoutRecordBuilders, ConverterRecord) {
  // The scramble type, sector size, split and DVD root settings here all differ from the page's
  // initial values, so a record built from the defaults would not match.
  page.settings.scrambleType = 2;
  page.settings.sectorSize = SLayoutPageSettings::kSector2054;
  page.settings.split = 1;
  page.settings.keepDvdRoot = 0;
  std::unique_ptr<MMorphaneArg> record(page.MakeMorphaneArg());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(
      InTarget(ConverterFields(*record), target),
      (Fields{"'T/discinfo.ifo'", "'T/cgmsinfo.lst'", "2", "''", "'T/DiscImage.dvd'", "-1", "1", "1", "1"}));
}

// The device list filled by a scan of the emulated set; the record takes
// the selected entry's address, texts and table words.
TEST_F(LayoutRecordBuilders, PremasteringRecordOfAScannedDevice) {
  CScsiEmulation emulation;
  // The first argument of MakeInquiry is the SCSI device type: 5 is a CD or DVD device and 1, used
  // below, a tape.
  emulation.AddDevice({0, 2, 0}, std::make_unique<CScsiEmulatedDevice>(
                                     MakeInquiry(5, "PIONEER", "DVD-R   DVR-S201", "1.10")));
  emulation.AddDevice({1, 6, 0},
                      std::make_unique<CScsiEmulatedDevice>(MakeInquiry(1, "QUANTUM", "DLT7000", "2561")));
  CScsiInterface* previous = CScsiInterface::Install(&emulation);
  ASSERT_TRUE(page.devices.Scan(0x80000000u));
  // The scan has copied what the record needs into the device list, so the emulated set is no
  // longer required once it is done.
  CScsiInterface::Install(previous);
  ASSERT_TRUE(disc->SetBCAFlag(1));
  // The list runs in address order, so entry 1 is the tape on adapter 1 with ID 6.
  page.settings.deviceIndex = 1;
  page.settings.dltFormat = SLayoutPageSettings::kMid;
  page.settings.simulatedWrite = 1;
  std::unique_ptr<MOlvaneArg> record(page.MakeOlvaneArg(0));
  ASSERT_NE(record, nullptr);
  const std::string e = "''";
  EXPECT_EQ(
      InTarget(PremasterFields(*record), target),
      (Fields{"'T/'", "'T/DiscImage.dvd'", "'T/discinfo.ifo'", "'T/dumplist.lst'", "'T/leadin.dvd'", "set",
              "0", "2", "2", std::to_string(0x80000300), "2", "20", e, "'T/cgmsinfo.lst'", "1", "0", "1"}));
  const SScsiDeviceInfo* device = record->GetDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetHostAdapter(), 1);
  EXPECT_EQ(device->GetTargetId(), 6);
  // The product comes back padded to its 16 characters although the inquiry was made from the bare
  // name.
  EXPECT_STREQ(device->GetProduct(), "DLT7000         ");
  EXPECT_STREQ(device->GetRevision(), "2561");

  // The recorder is chosen while the DLT format is still MID, to show that the format is ignored
  // for a device that is not a tape.
  page.settings.deviceIndex = 0;
  record.reset(page.MakeOlvaneArg(0));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetDeviceKind(), 1);
  EXPECT_EQ(record->GetPremasterType(), -1);  // no tape: no format mode
  uint32_t words[4];
  // Fills the caller's four words; the flags are in the third.
  record->GetDeviceFlags(words);
  EXPECT_EQ(words[2], 0x80000030u);
}

// A dual-layer disc's layer file: the laid-out disc limited to the layer,
// written beside it with the owner's mode only.
TEST_F(LayoutRecordBuilders, DualLayerFileIsLimitedToTheLayer) {
  ASSERT_TRUE(disc->SetLayerType(1));
  page.devices.Append(DeviceWithFlags(0x80000030u));
  page.settings.deviceIndex = 0;
  // The layer files are derived from this file, so it has to exist before the records are made.
  WriteLaidOutDisc(T("discinfo.ifo"));
  // Kept to show at the end that writing the layer files leaves the whole disc's file unchanged.
  const std::string before = filetest::ReadAll(T("discinfo.ifo"));
  for (int layer : {0, 1}) {
    SCOPED_TRACE(layer);
    std::unique_ptr<MOlvaneArg> record(page.MakeOlvaneArg(layer));
    ASSERT_NE(record, nullptr);
    const std::string file = T("discinfo_" + std::to_string(layer) + ".ifo");
    EXPECT_EQ(MString(record->GetDiscInfoPath()).ToUtf8(), file);
    EXPECT_EQ(ModeOf(file), 0600);
    DiscInfo read;
    ASSERT_EQ(read.ReadFrom(MString::FromUtf8(file)), 0);
    EXPECT_EQ(read.GetLayerNumber(), layer);
    // The end is exclusive: layer 0 covers sectors 0 to 511 and layer 1 sectors 512 to 999. The
    // split lies above the exact half of 500 and is a whole number of the 16-sector blocks in
    // which a DVD is recorded, 32 of them.
    EXPECT_EQ(read.GetStartSector(), layer == 0 ? 0 : 512);
    EXPECT_EQ(read.GetEndSector(), layer == 0 ? 512 : 1000);
  }
  EXPECT_EQ(filetest::ReadAll(T("discinfo.ifo")), before);

  // Without a laid-out disc there is nothing to premaster a layer from.
  ASSERT_EQ(::unlink(T("discinfo.ifo").c_str()), 0);
  filetest::MessageLog log;
  EXPECT_EQ(page.MakeOlvaneArg(1), nullptr);
  EXPECT_FALSE(log.messages.empty());
}

TEST_F(LayoutRecordBuilders, DiscInfoFileFromTheProjectAndThePage) {
  // An empty path is answered with the code 0xFFFD.
  EXPECT_EQ(page.WriteDiscInfoFile(MString()), 0xFFFD);
  // The project's values are set once for all cases, since the loop varies only what comes from
  // the page, the format and the sector size.
  ASSERT_TRUE(disc->SetDiscSize(1));
  ASSERT_TRUE(disc->SetNumberOfDiscSides(2));
  ASSERT_TRUE(disc->SetDiscSide(2));
  ASSERT_TRUE(disc->SetLayerType(1));
  ASSERT_TRUE(disc->SetTrackPath(0));
  ASSERT_TRUE(disc->SetFileNames(2));
  struct Case {
    int32_t formatKind, sectorSize;
    int32_t discType, sectorBytes;
  };
  // The page's codes become real values in the file: a sector size is written in bytes, and no
  // sector size is written as 2048.
  const Case cases[] = {
      {SLayoutPageSettings::kDvdVideo, SLayoutPageSettings::kSector2048, 0, 2048},
      {SLayoutPageSettings::kEnhancedDvd, SLayoutPageSettings::kSector2054, 2, 2054},
      {SLayoutPageSettings::kDvdRom, SLayoutPageSettings::kSector2064, 1, 2064},
      {SLayoutPageSettings::kDvdVideo, SLayoutPageSettings::kNoSectorSize, 0, 2048},
  };
  for (const Case& c : cases) {
    // The trace is one number, the format times ten plus the sector size: DVD Video (0) at 2048
    // bytes (1) shows as 1.
    SCOPED_TRACE(c.formatKind * 10 + c.sectorSize);
    page.settings.formatKind = c.formatKind;
    page.settings.sectorSize = c.sectorSize;
    const DiscInfo read = WrittenDiscInfo();
    EXPECT_EQ(read.GetDiscType(), c.discType);
    EXPECT_EQ(read.GetSectorSizeField(), c.sectorBytes);
    EXPECT_EQ(read.GetMediaType(), DiscInfo::kMediaDVD);
    EXPECT_EQ(read.GetMediaSize(), 1);
    EXPECT_EQ(read.GetMediaSide(), 2);
    EXPECT_EQ(read.GetNumberOfSide(), 2);  // side B needs two sides to be read back
    EXPECT_EQ(read.GetLayerType(), 1);
    EXPECT_EQ(read.GetTrackPath(), 0);
    EXPECT_EQ(read.GetNameType(), 2);
    // The page writes status 0, whereas the laid-out disc of WriteLaidOutDisc has 6.
    EXPECT_EQ(read.GetStatus(), 0);
    EXPECT_EQ(ModeOf(T("discinfo.ifo")), 0600);
  }
}

// The edge cases of the builders, each as the field it decides.
TEST_F(LayoutRecordBuilders, EdgeCases) {
  // PreparePaths runs inside the helper so that the settings and environment a case has just
  // changed reach the paths. The field is copied out as a string before the record is deleted.
  const auto generator = [&](std::string (*field)(const GenFilesParams&)) {
    page.PreparePaths();
    std::unique_ptr<GenFilesParams> r(page.MakeGenFilesParams());
    return r ? field(*r) : std::string("no record");
  };
  // Joins the three paths, the type and the mode in one line, so that each premastering case is
  // compared by a single text.
  const auto premaster = [&](int layer) {
    std::unique_ptr<MOlvaneArg> r(page.MakeOlvaneArg(layer));
    if (!r) return std::string("no record");
    return MString(r->GetDiscInfoPath()).ToUtf8() + " " + MString(r->GetDumpListPath()).ToUtf8() + " " +
           MString(r->GetLeadinPath()).ToUtf8() + " type " + std::to_string(r->GetDeviceKind()) + " mode " +
           std::to_string(r->GetPremasterType());
  };
  // Index 0 is the device appended here only because the loop clears the list before each case.
  const auto withDevice = [&](uint32_t flags, int32_t dlt) {
    page.devices.Append(DeviceWithFlags(flags));
    page.settings.deviceIndex = 0;
    page.settings.dltFormat = dlt;
  };
  // Taken from the written file and not from the page, so it is the name as a reader of the file
  // gets it.
  const auto discName = [&]() { return WrittenDiscInfo().GetText(DiscInfo::kDiscName).ToUtf8(); };
  const auto vobLocation = [](const GenFilesParams& r) { return r.m_vobLocationPath.ToUtf8(); };
  const auto locationOrder = [](const GenFilesParams& r) { return r.m_locationOrderPath.ToUtf8(); };

  struct Case {
    const char* what;
    // The functions are stored when the table is built but called inside the loop, after the
    // reset, so they work on the project and target of their own case.
    std::function<std::string()> run;
    std::string expected;  // "T" stands for the target folder
  };
  const Case cases[] = {
      {"no VTS Log: no VOB location file", [&]() { return generator(vobLocation); }, ""},
      {"VTS Log",
       [&]() {
         page.settings.vtsLog = 1;
         return generator(vobLocation);
       },
       "T/VobLocation.ifo"},
      {"LOCATIONORDER_FILENAME unset",
       [&]() {
         // The variable stays changed until the function returns, which covers the building of the
         // record; the same holds in the next case.
         voltest::ScopedEnv unset("LOCATIONORDER_FILENAME", nullptr);
         return generator(locationOrder);
       },
       ""},
      {"LOCATIONORDER_FILENAME set",
       [&]() {
         voltest::ScopedEnv set("LOCATIONORDER_FILENAME", "order.lst");
         // The variable's bare file name is placed in the target directory.
         return generator(locationOrder);
       },
       "T/order.lst"},
      {"DVD-ROM disc kind",
       [&]() {
         // DVD-ROM gives kind 6, while DVD Video and Enhanced DVD both give 7.
         page.settings.formatKind = SLayoutPageSettings::kDvdRom;
         return std::to_string(std::unique_ptr<SectoristParams>(page.MakeSectoristParams())->m_kind);
       },
       "6"},
      {"DVD Video disc kind",
       [&]() { return std::to_string(std::unique_ptr<SectoristParams>(page.MakeSectoristParams())->m_kind); },
       "7"},
      {"Enhanced DVD disc kind",
       [&]() {
         page.settings.formatKind = SLayoutPageSettings::kEnhancedDvd;
         return std::to_string(std::unique_ptr<SectoristParams>(page.MakeSectoristParams())->m_kind);
       },
       "7"},
      {"sector size 2048: converter code 0",
       [&]() {
         // The converter counts sector sizes differently from the page: 2048 bytes is code 0 here
         // but setting 1 on the page.
         return std::to_string(
             std::unique_ptr<MMorphaneArg>(page.MakeMorphaneArg())->GetDestinationSectorSize());
       },
       "0"},
      {"sector size 2054: converter code 1",
       [&]() {
         page.settings.sectorSize = SLayoutPageSettings::kSector2054;
         return std::to_string(
             std::unique_ptr<MMorphaneArg>(page.MakeMorphaneArg())->GetDestinationSectorSize());
       },
       "1"},
      {"single layer, layer 1: the disc's files",
       [&]() {
         // Layer 1 is asked for, but the project's disc has a single layer, so the names get no
         // layer number.
         withDevice(0x80000030u, -1);
         return premaster(1);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type 1 mode -1"},
      {"dual layer, layer 1: the layer's files",
       [&]() {
         // Both parts are needed for the layer's own files: the project's layer type, and a
         // laid-out "discinfo.ifo" to limit to the layer.
         EXPECT_TRUE(disc->SetLayerType(1));
         WriteLaidOutDisc(T("discinfo.ifo"));
         withDevice(0x80000030u, -1);
         return premaster(1);
       },
       "T/discinfo_1.ifo T/dumplist_1.lst T/leadin_1.dvd type 1 mode -1"},
      {"tape 0x100 + 0x400: type 3, the DLT format",
       [&]() {
         // 0x500 is 0x100 + 0x400. These next cases show type and mode being decided separately:
         // the mode follows the DLT format whenever 0x100 is set.
         withDevice(0x80000500u, SLayoutPageSettings::kDdp20);
         return premaster(0);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type 3 mode 0"},
      {"0x100 + 0x400 + 0x10: type 1",
       [&]() {
         // With 0x10 added the type changes from 3 to 1, but 0x100 is still set, so the DLT format
         // still gives the mode, here 1.
         withDevice(0x80000510u, SLayoutPageSettings::kDdp21);
         return premaster(0);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type 1 mode 1"},
      {"tape 0x100 alone: no type, the DLT format",
       [&]() {
         // 0x100 by itself decides no type, which leaves -1, and a record is made all the same.
         withDevice(0x80000100u, SLayoutPageSettings::kDdv10);
         return premaster(0);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type -1 mode 2"},
      {"flag 0x1: type 2",
       [&]() {
         // MID is chosen, but without 0x100 the format has no effect and the mode stays -1.
         withDevice(0x80000001u, SLayoutPageSettings::kMid);
         return premaster(0);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type 2 mode -1"},
      {"DLT tape, MID Format: mode 20",
       [&]() {
         // 0x300 is 0x100 + 0x200, the flags a scanned DLT7000 gets, and gives type 0.
         withDevice(0x80000300u, SLayoutPageSettings::kMid);
         return premaster(0);
       },
       "T/discinfo.ifo T/dumplist.lst T/leadin.dvd type 0 mode 20"},
      {"no device",
       [&]() {
         // The reset settings have device index -1. The message is added to the result so that the
         // refusal and its reason are checked together; its text ends in a line break.
         filetest::MessageLog log;
         std::string result = premaster(0);
         for (const std::string& message : log.messages) result += " " + message;
         return result;
       },
       "no record E:SCSI Target Device not found\n"},
      {"DVD Video: the project file's name before its first stop",
       [&]() {
         // Replaces the "project.scn" opened by the loop. The name is cut at the first stop, so
         // ".final" goes as well as the extension.
         OpenProject("MyDisc.final.scn");
         return discName();
       },
       "MyDisc"},
      {"DVD Video: a name beginning with a stop stays whole",
       [&]() {
         // Cutting at the first stop would leave nothing here, so the whole name is kept,
         // extension included.
         OpenProject(".hidden.scn");
         return discName();
       },
       ".hidden.scn"},
      {"Enhanced DVD: the project file's name",
       [&]() {
         page.settings.formatKind = SLayoutPageSettings::kEnhancedDvd;
         OpenProject("Extras.scn");
         return discName();
       },
       "Extras"},
      {"DVD-ROM: the PC files directory's last component",
       [&]() {
         page.settings.formatKind = SLayoutPageSettings::kDvdRom;
         // The directory is not created; only the text of its path matters.
         page.settings.pcDirectory = MString::FromUtf8(folder.Path("Data/Pcfiles"));
         return discName();
       },
       "Pcfiles"},
      {"DVD-ROM: a PC files directory stored with its final separator",
       [&]() {
         page.settings.formatKind = SLayoutPageSettings::kDvdRom;
         // Taking what follows the last separator would give an empty name, so the final one has
         // to be passed over.
         page.settings.pcDirectory = MString::FromUtf8(folder.Path("Data/Pcfiles/"));
         return discName();
       },
       "Pcfiles"},
      {"DVD-ROM: a PC files directory of an older project",
       [&]() {
         page.settings.formatKind = SLayoutPageSettings::kDvdRom;
         // The backslash counts as a separator too, whatever the platform the page runs on.
         page.settings.pcDirectory = MString(u"D:\\Data\\Pcfiles");
         return discName();
       },
       "Pcfiles"},
      {"DVD-ROM: no PC files directory",
       [&]() {
         // The directory is empty after the reset, so there is no component to take and the fixed
         // name is used.
         page.settings.formatKind = SLayoutPageSettings::kDvdRom;
         return discName();
       },
       "DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on a page as it starts, over a new project and target.
    page.settings = SLayoutPageSettings();
    // The paths are cleared with the settings, since a builder or a case may have left values of
    // its target folder in them.
    page.paths = SLayoutBuildPaths();
    page.devices.Clear();
    // A new project also drops what an earlier case stored in it, such as the dual layer type.
    OpenProject("project.scn");
    // A folder for each case, so that a "discinfo.ifo" from an earlier case cannot be found. It
    // has to outlive the call of run, which reads and writes in it.
    filetest::TempFolder caseTarget;
    // T builds its paths from this member, so the cases that write files reach the new folder as
    // well.
    target = caseTarget.Path();
    page.settings.targetDirectory = MString::FromUtf8(target);
    std::string result = c.run();
    // The replacement InTarget makes, for a single text: the folder's name changes from run to run
    // and cannot stand in the table.
    for (size_t at; (at = result.find(target)) != std::string::npos;) result.replace(at, target.size(), "T");
    EXPECT_EQ(result, c.expected);
  }
}

}  // namespace
