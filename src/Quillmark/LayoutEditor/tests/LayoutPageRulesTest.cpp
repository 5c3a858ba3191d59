// The layout page's rules without a window, on a page bound to a project
// of the data model's test builder: the format change, the sector size and
// scramble type lists, the Start rule, the device scan and the options of
// the device chosen, and the format and sector size taken from the
// target's disc information file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "EmulatedScsi.h"
#include "LayoutPageTest.h"
#include "ScriptedAnswerer.h"
#include "ScsiSgInterface.h"

namespace {

using Settings = SLayoutPageSettings;
using layouttest::EmulatedScsi;

// The tests drive the page the way its window would, through OnClicked, OnSelectionChanged and
// SetDatabase, and check that the page's settings, the state of its controls and the project's
// stored values agree afterwards. The page made by the fixture has no project until Bind attaches
// one, so values the page should read from the project are stored before that call. Where state
// from one table row could reach the next, the row makes a page of its own; the Start rule's table
// instead writes the settings it varies before each check.
class LayoutPageRules : public layouttest::LayoutPageTest {};

// The DVD root and multiplexer rows, and the PC files row.
const std::vector<int32_t> kWorkDirectoryRows = {
    kLayoutDvdRootLabel, kLayoutDvdRootPath, kLayoutBrowseDvdRoot, kLayoutDeleteDvdRoot,
    kLayoutMuxLabel,     kLayoutMuxPath,     kLayoutBrowseMux,     kLayoutDeleteMux};
// Kept apart from the work directory rows because the two sets switch independently: DVD Video has
// only those, DVD-ROM only this one, Enhanced DVD both.
const std::vector<int32_t> kPcFilesRowKeys = {kLayoutPcFilesLabel, kLayoutPcFilesPath, kLayoutBrowsePcFiles};
// These follow the "Create DVD Video" tick and not the format alone, which is why the tick box
// itself is not in the list but checked separately.
const std::vector<int32_t> kDvdVideoGroupKeys = {kLayoutDvdVideoGroup, kLayoutSectorSizeLabel,
                                                 kLayoutSectorSize};

TEST_F(LayoutPageRules, FormatChangeStoresTheDiscTypeAndSwitchesTheRows) {
  struct Case {
    const char* entry;
    // The entry's place in the list, which the page has to turn into `kind`: Enhanced DVD comes
    // second and DVD-ROM third.
    int32_t entryIndex;
    int32_t from;  // the project's Disc Type before
    int32_t kind;
    bool createDvdVideo;  // ticked (and enabled with its group) afterwards
    bool workDirectories;
    bool pcFiles;
    std::string pcDirectory;  // the project's afterwards
  };
  // Each `from` differs from the type chosen, so the type found in the project afterwards can only
  // come from the selection.
  const Case cases[] = {
      {"DVD-ROM", 2, 0, Settings::kDvdRom, false, false, true, "/pc/"},
      {"DVD Video", 0, 1, Settings::kDvdVideo, true, true, false, ""},
      {"Enhanced DVD", 1, 0, Settings::kEnhancedDvd, true, true, true, "/pc/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Stored again in each pass because choosing DVD Video empties the project's PC directory, and
    // the Enhanced DVD case after it expects "/pc/" to be kept.
    Disc()->SetPCDirectory(u"/pc/", false);
    Disc()->SetDiscType(c.from);
    page = std::make_unique<CLayoutEditPage>();
    Bind();
    // Ticked before the format changes, so that the DVD-ROM case shows the tick being taken away
    // while the other two keep it.
    page->OnClicked(kLayoutCreateDvdVideo, true);
    page->OnSelectionChanged(kLayoutFormatList, c.entryIndex);

    EXPECT_EQ(page->settings.formatKind, c.kind);
    EXPECT_EQ(Disc()->GetDiscType(), c.kind);
    EXPECT_EQ(Selected(kLayoutFormatList), c.entry);
    EXPECT_EQ(page->settings.createDvdVideo, c.createDvdVideo ? 1 : 0);
    EXPECT_EQ(Control(kLayoutCreateDvdVideo).check, c.createDvdVideo ? 1 : 0);
    // The format decides whether the box can be ticked; the group checked next needs the tick as
    // well.
    EXPECT_EQ(Enabled(kLayoutCreateDvdVideo), c.kind != Settings::kDvdRom);
    for (int32_t key : kDvdVideoGroupKeys) EXPECT_EQ(Enabled(key), c.createDvdVideo) << key;
    for (int32_t key : kWorkDirectoryRows) EXPECT_EQ(Enabled(key), c.workDirectories) << key;
    for (int32_t key : kPcFilesRowKeys) EXPECT_EQ(Enabled(key), c.pcFiles) << key;
    // The PC size is hidden when it does not apply, whereas the rows above stay visible and are
    // only disabled.
    EXPECT_EQ(Shown(kLayoutPcSizeLabel), c.pcFiles);
    EXPECT_EQ(Shown(kLayoutPcSizeValue), c.pcFiles);
    // The directory is held in three places, the project, the control and the settings, and the
    // format change has to empty or keep all three together.
    EXPECT_EQ(Disc()->GetPCDirectory().ToUtf8(), c.pcDirectory);
    EXPECT_EQ(Control(kLayoutPcFilesPath).text.ToUtf8(), c.pcDirectory);
    EXPECT_EQ(page->settings.pcDirectory.ToUtf8(), c.pcDirectory);
    EXPECT_EQ(page->settings.vtsLog, 0);
  }
}

// The scramble and key rows depend on the sector size: ticking "Create DVD Video" leaves them off
// at 2048 bytes, 2054 bytes turns them on, and going back turns them off again.
TEST_F(LayoutPageRules, SectorSizeSwitchesScrambleAndKeyAndFullNeedsAnOk) {
  Bind();
  page->OnClicked(kLayoutCreateDvdVideo, true);
  const int32_t scrambleAndKey[] = {kLayoutScrambleTypeLabel, kLayoutScrambleType, kLayoutKeyLabel,
                                    kLayoutKey};
  for (int32_t key : scrambleAndKey) EXPECT_FALSE(Enabled(key)) << key;
  page->OnSelectionChanged(kLayoutSectorSize, 1);
  EXPECT_EQ(page->settings.sectorSize, Settings::kSector2054);
  for (int32_t key : scrambleAndKey) EXPECT_TRUE(Enabled(key)) << key;

  struct Case {
    const char* what;
    bool ok;
    int32_t scrambleType;
    const char* shown;
  };
  // Entry 1 is picked in both cases. After Cancel the list has to show "Partial" again, so the
  // page puts the selection back itself and does not only keep the old setting.
  const Case cases[] = {{"Full, Cancel", false, 1, "Partial"}, {"Full, OK", true, 2, "Full"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new answerer for each case, so that the count of one question below is this case's alone.
    ScriptedAnswerer answerer;
    // The answer has to be ready before the selection, since the page asks its question while it
    // handles the change.
    c.ok ? answerer.Accept() : answerer.Refuse();
    page->OnSelectionChanged(kLayoutScrambleType, 1);
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].text.ToUtf8(),
              "Full implemented but not recommended. Click OK to use Full, Cancel to use Partial");
    ASSERT_EQ(answerer.asked[0].buttons.size(), 2u);
    EXPECT_EQ(answerer.asked[0].buttons[0].ToUtf8(), "OK");
    EXPECT_EQ(answerer.asked[0].buttons[1].ToUtf8(), "Cancel");
    EXPECT_EQ(page->settings.scrambleType, c.scrambleType);
    EXPECT_EQ(Selected(kLayoutScrambleType), c.shown);
  }
  // The setting is the list entry plus one: entry 0 gives 1, and entry 1 gave 2 after the OK
  // above.
  page->OnSelectionChanged(kLayoutScrambleType, 0);
  EXPECT_EQ(page->settings.scrambleType, 1);

  // The last pair is a list with nothing selected: entry -1 is stored as 10.
  const std::pair<int32_t, int32_t> keys[] = {{0, Settings::kWithoutCss}, {1, Settings::kWithCss}, {-1, 10}};
  for (const auto& [entry, key] : keys) {
    page->OnSelectionChanged(kLayoutKey, entry);
    EXPECT_EQ(page->settings.key, key);
  }

  page->OnSelectionChanged(kLayoutSectorSize, 0);
  EXPECT_EQ(page->settings.sectorSize, Settings::kSector2048);
  for (int32_t key : scrambleAndKey) EXPECT_FALSE(Enabled(key)) << key;
}

// Start needs at least one ticked step, and each ticked step needs its input: DVD Video a target
// directory, premastering a device, and the disc image the PC files unless the format is DVD
// Video.
TEST_F(LayoutPageRules, StartWhenEveryTickedStepIsReady) {
  struct Case {
    const char* what;
    int32_t kind;
    bool dvdVideo, discImage, premastering;
    const char* target;
    const char* pcFiles;
    // A place in the device list, 0 being the first device and -1 none.
    int32_t device;
    bool start;
  };
  // The failing rows with several ticks lack one input each. In "all three, no device" the target
  // is there and an image of DVD Video needs no PC files, so only the device index of -1 keeps
  // Start off.
  const Case cases[] = {
      {"nothing ticked", Settings::kDvdVideo, false, false, false, "/t/", "/pc/", 0, false},
      {"video without target", Settings::kDvdVideo, true, false, false, "", "", -1, false},
      {"video with target", Settings::kDvdVideo, true, false, false, "/t/", "", -1, true},
      {"image of DVD Video", Settings::kDvdVideo, false, true, false, "", "", -1, true},
      {"image of DVD-ROM without PC files", Settings::kDvdRom, false, true, false, "/t/", "", -1, false},
      {"image of DVD-ROM with PC files", Settings::kDvdRom, false, true, false, "", "/pc/", -1, true},
      {"image of Enhanced DVD without PC files", Settings::kEnhancedDvd, false, true, false, "/t/", "", -1,
       false},
      {"image of Enhanced DVD with PC files", Settings::kEnhancedDvd, false, true, false, "", "/pc/", -1,
       true},
      {"Enhanced DVD video and image", Settings::kEnhancedDvd, true, true, false, "/t/", "/pc/", -1, true},
      {"Enhanced DVD video and image, no target", Settings::kEnhancedDvd, true, true, false, "", "/pc/", -1,
       false},
      {"premastering without device", Settings::kDvdVideo, false, false, true, "/t/", "", -1, false},
      {"premastering with a device", Settings::kDvdVideo, false, false, true, "", "", 0, true},
      {"all three, no device", Settings::kDvdVideo, true, true, true, "/t/", "", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings are written directly and the rule is called by hand, with no project bound.
    // Every setting that the table varies is set in each pass, so one page serves all rows.
    Settings& s = page->settings;
    s.formatKind = c.kind;
    s.createDvdVideo = c.dvdVideo;
    s.createDiscImage = c.discImage;
    s.premastering = c.premastering;
    s.targetDirectory = MString::FromUtf8(c.target);
    s.pcDirectory = MString::FromUtf8(c.pcFiles);
    s.deviceIndex = c.device;
    page->ApplyStartRule();
    EXPECT_EQ(Enabled(kLayoutStart), c.start);
  }
}

TEST_F(LayoutPageRules, PremasteringWithoutASuitableDeviceListsOnlyTheNotice) {
  struct Case {
    const char* what;
    bool scsiLayer;
  };
  for (const Case& c : {Case{"no SCSI layer", false}, Case{"no suitable device", true}}) {
    SCOPED_TRACE(c.what);
    EmulatedScsi emulated;
    emulated.Add({0, 2, 0}, layouttest::kEmulatedRecorderType, "PLEXTOR", "DVDR   PX-716A");  // not listed
    // Neither folder is created, so this interface finds no SCSI system to read.
    CScsiSgInterface none(files.Path() + "/sys", files.Path() + "/dev");
    // Only the case without a SCSI layer replaces the interface; the other one scans the emulated
    // set, whose single recorder is not listed.
    CScsiInterface* previous = c.scsiLayer ? nullptr : CScsiInterface::Install(&none);
    page = std::make_unique<CLayoutEditPage>();
    // With a target ready, "Create DVD Video" would allow Start by itself, so the checks below
    // show premastering alone holding it back.
    page->settings.targetDirectory = MString(u"/t/");
    page->OnClicked(kLayoutPremastering, true);
    // The scan ran inside the click, so the earlier interface can return here, before `none` goes
    // out of scope.
    if (!c.scsiLayer) CScsiInterface::Install(previous);
    // The notice takes the place of a device as entry 0 and is shown selected, but the device
    // index stays -1.
    EXPECT_EQ(Items(kLayoutTargetDevice), std::vector<std::string>{"No suitable SCSI device found"});
    EXPECT_EQ(Selected(kLayoutTargetDevice), "No suitable SCSI device found");
    EXPECT_EQ(page->settings.deviceIndex, -1);
    EXPECT_TRUE(Enabled(kLayoutTargetDevice));
    EXPECT_FALSE(Enabled(kLayoutStart));
    // Choosing the notice chooses no device; another step ready leaves
    // Start off while Premastering is ticked.
    page->OnSelectionChanged(kLayoutTargetDevice, 0);
    EXPECT_EQ(page->settings.deviceIndex, -1);
    page->OnClicked(kLayoutCreateDvdVideo, true);
    EXPECT_FALSE(Enabled(kLayoutStart));
    page->OnClicked(kLayoutPremastering, false);
    // Unticking empties the list, and Start comes on because the remaining ticked step has its
    // target.
    EXPECT_TRUE(Items(kLayoutTargetDevice).empty());
    EXPECT_FALSE(Enabled(kLayoutTargetDevice));
    EXPECT_TRUE(Enabled(kLayoutStart));
  }
}

// The scan at the tick chooses the first device, which alone allows Start. The cases then switch
// from tape to recorder and back, to show that the tape rows return after being hidden.
TEST_F(LayoutPageRules, TheDeviceChosenSetsThePremasteringOptions) {
  EmulatedScsi emulated;
  emulated.Add({0, 3, 0}, layouttest::kEmulatedTapeType, "QUANTUM", "DLT7000");
  emulated.Add({1, 9, 0}, layouttest::kEmulatedRecorderType, "PIONEER", "DVD-R   DVR-S201");
  page->OnClicked(kLayoutPremastering, true);
  // An entry is the product padded to 16 characters, then the bus and the ID: "DLT7000" gets nine
  // spaces of padding, while "DVD-R   DVR-S201" fills the 16 exactly.
  EXPECT_EQ(Items(kLayoutTargetDevice),
            (std::vector<std::string>{"DLT7000          bus 0: ID 3", "DVD-R   DVR-S201 bus 1: ID 9"}));
  EXPECT_TRUE(Enabled(kLayoutStart));

  struct Case {
    const char* what;
    int32_t entry;
    bool tapeRows;
    bool simulatedWrite;
  };
  const Case cases[] = {{"tape", 0, true, false}, {"DVD-R", 1, false, true}, {"tape again", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set to MID beforehand, so that a tape case finding DDP 2.0 shows the selection resetting the
    // format, and the MID settings have to be hidden again.
    page->settings.dltFormat = Settings::kMid;
    page->OnSelectionChanged(kLayoutTargetDevice, c.entry);
    EXPECT_EQ(page->settings.deviceIndex, c.entry);
    for (int32_t key : {kLayoutDltFormatLabel, kLayoutDltFormat, kLayoutModeLabel, kLayoutMode}) {
      EXPECT_EQ(Shown(key), c.tapeRows) << key;
      EXPECT_EQ(Enabled(key), c.tapeRows) << key;
    }
    EXPECT_FALSE(Shown(kLayoutMidSettings));
    EXPECT_EQ(Enabled(kLayoutSimulatedWrite), c.simulatedWrite);
    if (c.tapeRows) {
      EXPECT_EQ(Selected(kLayoutDltFormat), "DDP 2.0 Format");
      EXPECT_EQ(Selected(kLayoutMode), "Dump");
      EXPECT_EQ(page->settings.dltFormat, Settings::kDdp20);
    }
  }
  // The DLT formats: an entry beyond them counts as the first.
  page->OnSelectionChanged(kLayoutDltFormat, 1);
  EXPECT_EQ(page->settings.dltFormat, Settings::kMid);
  page->OnSelectionChanged(kLayoutDltFormat, -1);
  EXPECT_EQ(page->settings.dltFormat, Settings::kDdp20);
  // A new sector size scans again, and the first device is chosen.
  emulated.Add({2, 1, 0}, layouttest::kEmulatedTapeType, "EXABYTE", "EXB-8900");
  // The device added after the first scan is not in the list until this change scans again.
  page->OnSelectionChanged(kLayoutSectorSize, 1);
  EXPECT_EQ(Items(kLayoutTargetDevice),
            (std::vector<std::string>{"DLT7000          bus 0: ID 3", "DVD-R   DVR-S201 bus 1: ID 9",
                                      "EXB-8900         bus 2: ID 1"}));
  EXPECT_EQ(page->settings.deviceIndex, 0);
}

// The file in the target directory outweighs the project's own disc type when the page is bound,
// and the type read is stored back in the project.
TEST_F(LayoutPageRules, TheTargetsDiscInformationFileSetsFormatAndSectorSize) {
  struct Case {
    const char* what;
    bool written;
    int32_t discType;
    int32_t sectorSize;
    const char* format;
    const char* sectorEntry;  // "" for none shown
    int32_t sectorSetting;
  };
  // A size of 2064 has no entry, so the list shows none. For DVD-ROM the file's 2054 is not taken
  // over and the page stays at 2048 bytes.
  const Case cases[] = {
      {"no file: the project's type", false, 0, 0, "Enhanced DVD", "2048 bytes", Settings::kSector2048},
      {"2054 bytes", true, 0, 2054, "DVD Video", "2054 bytes", Settings::kSector2054},
      {"2064 bytes", true, 0, 2064, "DVD Video", "", Settings::kNoSectorSize},
      {"DVD-ROM at 2054 bytes", true, 1, 2054, "DVD-ROM", "2048 bytes", Settings::kSector2048},
      {"Enhanced DVD", true, 2, 2048, "Enhanced DVD", "2048 bytes", Settings::kSector2048},
  };
  // Stored in the project, so that each new page in the loop finds the directory when it is bound.
  SetTarget(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back in each pass because binding overwrites it with the type from the file.
    Disc()->SetDiscType(Settings::kEnhancedDvd);
    // Removes the file of the pass before; a file that is not there is no error.
    std::filesystem::remove(target + "discinfo.ifo");
    if (c.written) {
      DiscInfo info;
      info.SetDiscType(c.discType);
      info.SetSectorSizeField(c.sectorSize);
      ASSERT_EQ(info.WriteTo(MString::FromUtf8(target + "discinfo.ifo")), 0);
    }
    page = std::make_unique<CLayoutEditPage>();
    Bind();
    EXPECT_EQ(page->paths.discInfoFile.ToUtf8(), target + "discinfo.ifo");
    EXPECT_EQ(Selected(kLayoutFormatList), c.format);
    EXPECT_EQ(Selected(kLayoutSectorSize), c.sectorEntry);
    EXPECT_EQ(page->settings.sectorSize, c.sectorSetting);
    // The format read is the project's Disc Type now.
    EXPECT_EQ(Disc()->GetDiscType(), page->settings.formatKind);
  }
}

// Without a target directory the file's path is its bare name, which
// would be looked for in the current directory: nothing is read.
TEST_F(LayoutPageRules, NoTargetDirectoryReadsNoDiscInformationFile) {
  const std::string here = std::filesystem::current_path().string() + "/discinfo.ifo";
  // The test writes and then removes this file, so it stops here if one already exists in the
  // working directory.
  ASSERT_FALSE(std::filesystem::exists(here));
  DiscInfo info;
  // The file names a type other than the DVD Video expected below, so reading it by mistake would
  // show.
  info.SetDiscType(Settings::kDvdRom);
  ASSERT_EQ(info.WriteTo(MString::FromUtf8(here)), 0);
  Bind();
  // Removed as soon as the binding is done, so that it does not stay in the working directory for
  // other tests.
  std::filesystem::remove(here);
  EXPECT_EQ(page->paths.discInfoFile.ToUtf8(), "discinfo.ifo");
  EXPECT_EQ(Selected(kLayoutFormatList), "DVD Video");
  EXPECT_EQ(Disc()->GetDiscType(), Settings::kDvdVideo);
}

}  // namespace
