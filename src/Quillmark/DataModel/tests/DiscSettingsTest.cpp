// The disc information, the build folders and the text data of a project:
// the numbering, side, layer, region and volume-name rules with their
// messages, the single layer clearing the video manager's dual scene, the
// folder check with the derived work folders, the text data file's check,
// the property rows, the export's file list and the values kept through a
// reopen.
#include "dmExportPaths.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTestProject.h"

#include "ODiscInfo.h"
#include "ODualScene.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "OVideoMgr.h"

#include "FileTestSupport.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every test runs on a project file of its own, built in SetUp and closed in TearDown. The three
// plain pointers and the built project refer to objects of the open database, so they are dropped
// before each close, and Reach fetches the pointers anew after each open.
class DiscSettings : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 1, 1);
    Reach();
  }
  void TearDown() override {
    disc = nullptr;
    layout = nullptr;
    textData = nullptr;
    built = {};
    // The pointer may be empty when SetUp or Reopen stopped half way, and then there is no file
    // left to close. Otherwise CloseFile must answer 0.
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  // When this fails inside SetUp, Google Test skips the test body but still runs TearDown. It
  // looks the objects up in the current database, so it has to run after every change of that
  // database.
  void Reach() {
    disc = ODiscInfo::GetDiscInfo(database.Get());
    layout = OLayoutInfo::GetLayoutInfo(database.Get());
    textData = OTextDataInfo::GetTextDataInfo(database.Get());
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(textData, nullptr);
  }
  void Reopen() {
    // The commit comes before the close so that the values read later come from the file and not
    // from objects still in memory. A failed commit leaves the old database in place for TearDown
    // to close.
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    disc = nullptr;
    layout = nullptr;
    textData = nullptr;
    built = {};
    ASSERT_EQ(CloseFile(database), 0);
    database = OpenFile();
    Reach();
  }
  std::string Folder(const std::string& name) const { return folder.Path(name); }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  ODiscInfo* disc = nullptr;
  OLayoutInfo* layout = nullptr;
  OTextDataInfo* textData = nullptr;
};

MString Wide(const std::string& text) { return MString::FromUtf8(text); }

// How a value reaches a property row.
enum class DiscArrival { kTyped, kPasted, kImported };

// Goes through SetPropertyValue, as a property row would, and not through the typed setter. The
// entry tells the object how the value arrived: pasting and importing are each set for their own
// case, and a typed value has both false.
bool SetRow(CPropertyObject* object, uint32_t id, const std::string& text, DiscArrival arrival) {
  CPropertyEntry entry;
  entry.SetPasting(arrival == DiscArrival::kPasted);
  entry.SetImporting(arrival == DiscArrival::kImported);
  MString value = Wide(text);
  return object->SetPropertyValue(&entry, id, &value);
}

TEST_F(DiscSettings, ANewDiscInformationHoldsTheDefaults) {
  // Member pointers let one loop read all the numbers; the text in each row only labels a failure.
  const struct {
    const char* what;
    int32_t (ODiscInfo::*get)() const;
    int32_t value;
  } numbers[] = {
      {"Volume Number", &ODiscInfo::GetVolumeNumber, 1},
      {"Number of Volumes", &ODiscInfo::GetNumberOfVolumes, 1},
      {"Disc Side", &ODiscInfo::GetDiscSide, 1},
      {"Number of Disc Side", &ODiscInfo::GetNumberOfDiscSide, 1},
      {"Layer Type", &ODiscInfo::GetLayerType, 0},
      {"Track Path", &ODiscInfo::GetTrackPath, 1},
      {"Disc Size", &ODiscInfo::GetDiscSize, 0},
  };
  for (const auto& number : numbers) EXPECT_EQ((disc->*number.get)(), number.value) << number.what;
  // Regions count from 1, so the loop includes kODiscInfoRegionCount itself.
  for (int32_t region = 1; region <= kODiscInfoRegionCount; ++region)
    EXPECT_EQ(disc->GetRegionalCode(region), 0);
  for (const uint32_t id :
       {kODiscInfoDiscManufacturingFileId, kODiscInfoContentsProviderFileId, kODiscInfoProviderIDId,
        kODiscInfoPosCodeId, kODiscInfoVolumeNameId, kODiscInfoCreationDateId, kODiscInfoPCDirectoryId,
        kODiscInfoFirstFileOfSecondLayerId}) {
    // The text starts out filled, so a property that answers true without writing its value fails
    // the check for empty.
    MString text = u"unread";
    EXPECT_TRUE(disc->GetPropertyValue(nullptr, id, &text));
    EXPECT_TRUE(text.IsEmpty()) << std::hex << id;
  }
}

// Each step runs on the committed object, in order: what it answers, the
// message a refusal sends (sender the object), and the value read back.
// A refusal sends nothing to listeners and marks nothing.
TEST_F(DiscSettings, TheVolumeSetAndSidesFollowTheirRules) {
  using Setter = bool (ODiscInfo::*)(int32_t);
  using Getter = int32_t (ODiscInfo::*)() const;
  // The steps build on each other. With 2 volumes, number 3 is refused and number 2 accepted,
  // after which the count can no longer drop to 1. In the same way Side B needs two sides first,
  // and once it is set the disc cannot go back to one side. The values 0 and 65536 lie just
  // outside the range 1 to 65535.
  const struct {
    Setter set;
    Getter get;
    uint32_t id;
    int32_t value;
    bool answer;
    std::string message;
  } steps[] = {
      {&ODiscInfo::SetNumberOfVolumes, &ODiscInfo::GetNumberOfVolumes, kODiscInfoNumberOfVolumesId, 2, true,
       ""},
      {&ODiscInfo::SetVolumeNumber, &ODiscInfo::GetVolumeNumber, kODiscInfoVolumeNumberId, 3, false,
       "The Volume Number<3> is larger than Number of Volume<2>."},
      {&ODiscInfo::SetNumberOfVolumes, &ODiscInfo::GetNumberOfVolumes, kODiscInfoNumberOfVolumesId, 0, false,
       "Invalid Number of Volume<0>. (should be 1 - 65535)"},
      {&ODiscInfo::SetVolumeNumber, &ODiscInfo::GetVolumeNumber, kODiscInfoVolumeNumberId, 65536, false,
       "Invalid Volume Number<65536>. (should be 1 - 65535)"},
      {&ODiscInfo::SetVolumeNumber, &ODiscInfo::GetVolumeNumber, kODiscInfoVolumeNumberId, 2, true, ""},
      {&ODiscInfo::SetNumberOfVolumes, &ODiscInfo::GetNumberOfVolumes, kODiscInfoNumberOfVolumesId, 1, false,
       "The Number of Volume<1> is less than Volume Number<2>."},
      {&ODiscInfo::SetDiscSide, &ODiscInfo::GetDiscSide, kODiscInfoDiscSideId, 2, false,
       "You cannot set Side B on a single-sided disc. To be able to Side B, you must first set the Number of "
       "Disc Side text box to 2."},
      {&ODiscInfo::SetNumberOfDiscSides, &ODiscInfo::GetNumberOfDiscSide, kODiscInfoNumberOfDiscSideId, 3,
       false, "Invalid Number of Disc Side<3>. (should be 1 or 2)"},
      {&ODiscInfo::SetNumberOfDiscSides, &ODiscInfo::GetNumberOfDiscSide, kODiscInfoNumberOfDiscSideId, 2,
       true, ""},
      {&ODiscInfo::SetDiscSide, &ODiscInfo::GetDiscSide, kODiscInfoDiscSideId, 2, true, ""},
      {&ODiscInfo::SetNumberOfDiscSides, &ODiscInfo::GetNumberOfDiscSide, kODiscInfoNumberOfDiscSideId, 1,
       false, "You can not set Number of Disc Side 1 in case of Side B(Disc Side)."},
      {&ODiscInfo::SetNumberOfDiscSides, &ODiscInfo::GetNumberOfDiscSide, kODiscInfoNumberOfDiscSideId, 2,
       false, ""},  // unchanged
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message.empty() ? std::to_string(step.value) : step.message);
    // Committing makes the object clean before each step, so the change state checked below is the
    // work of this step alone.
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    const int32_t before = (disc->*step.get)();
    const dmHeardChange heard = dmHearChange(disc, [&] { return (disc->*step.set)(step.value); });
    EXPECT_EQ(heard.answer, step.answer);
    // After a refusal the value from before the step must still be there. The last step sets 2
    // sides over 2 and answers false, so it takes this path as well, with no message.
    EXPECT_EQ((disc->*step.get)(), step.answer ? step.value : before);
    EXPECT_EQ(heard.sent, step.answer ? std::vector<int32_t>{int32_t(step.id)} : std::vector<int32_t>());
    EXPECT_EQ(disc->GetChangeState() != kZuzClean, step.answer);
    EXPECT_EQ(heard.texts, step.message.empty() ? std::vector<std::string>() : std::vector{step.message});
    for (const void* sender : heard.senders) EXPECT_EQ(sender, static_cast<const void*>(disc));
  }
}

TEST_F(DiscSettings, AVolumeNameIsAtMost32DCharacters) {
  const std::string length = "Volume Name shall be less than 32 characters.";
  const std::string dchars = "Volume Name shall be exist D-Char. ";
  // The rows run in order on one object. A lower-case letter and a space each break the character
  // rule; 32 letters pass and 33 do not. The empty name passes and replaces the 32 letters stored
  // before it.
  const struct {
    std::string name;
    std::string message;
  } names[] = {
      {"MY_DISC_2026", ""},
      {"MY_DISC_2026", ""},  // stored and told again when equal
      {"MY_DISc", dchars},
      {"MY DISC", dchars},
      {std::string(32, 'A'), ""},
      {std::string(33, 'A'), length},
      {"", ""},
  };
  std::string stored;
  for (const auto& row : names) {
    SCOPED_TRACE(row.name);
    const dmHeardChange heard =
        dmHearChange(disc, [&] { return disc->SetVolumeName(Wide(row.name).c_str()); });
    const bool accepted = row.message.empty();
    // Only an accepted name moves the expectation on: after MY_DISc and MY DISC are refused,
    // MY_DISC_2026 is still expected. An equal name is accepted and sent again here, unlike an
    // unchanged number of sides, which answers false.
    if (accepted) stored = row.name;
    EXPECT_EQ(heard.answer, accepted);
    EXPECT_EQ(disc->GetVolumeName().ToUtf8(), stored);
    EXPECT_EQ(heard.sent,
              accepted ? std::vector<int32_t>{int32_t(kODiscInfoVolumeNameId)} : std::vector<int32_t>());
    EXPECT_EQ(heard.texts, accepted ? std::vector<std::string>() : std::vector{row.message});
  }
}

TEST_F(DiscSettings, ASingleLayerClearsTheDualScene) {
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database.Get());
  ASSERT_NE(manager, nullptr);
  auto* record = dynamic_cast<ODualScene*>(manager->GetDualSceneRecord());
  ASSERT_NE(record, nullptr);
  ooObj* titleSet = built.titleSets.at(0).Get();
  // Writes the link straight into the record, without going through the disc information, so the
  // test can put it back after the layer change has cleared it.
  const auto linkLayerChange = [&] { record->Set(kDomainTitle, titleSet, nullptr); };

  linkLayerChange();
  // A new disc has layer type 0, a single layer, and there the track path is closed to editing
  // even while a link is set.
  EXPECT_FALSE(disc->CanModify(nullptr, kODiscInfoTrackPathId));
  dmHeardChange heard = dmHearChange(disc, [&] { return disc->SetLayerType(1); });
  EXPECT_TRUE(heard.answer);
  // One layer change sends two ids, the layer type and then the track path, whose editing opens or
  // closes with it. Going to dual layer leaves the link alone.
  EXPECT_EQ(heard.sent,
            (std::vector<int32_t>{int32_t(kODiscInfoLayerTypeId), int32_t(kODiscInfoTrackPathId)}));
  EXPECT_EQ(record->GetSceneDomain(), kDomainTitle);
  EXPECT_TRUE(disc->CanModify(nullptr, kODiscInfoTrackPathId));

  heard = dmHearChange(disc, [&] { return disc->SetLayerType(0); });
  EXPECT_TRUE(heard.answer);
  EXPECT_EQ(heard.sent,
            (std::vector<int32_t>{int32_t(kODiscInfoLayerTypeId), int32_t(kODiscInfoTrackPathId)}));
  // Going from 1 back to 0 is a real change, and it empties both parts of the record, the domain
  // and the video space.
  EXPECT_EQ(record->GetSceneDomain(), kDomainNone);
  EXPECT_EQ(record->GetVideoSpace(), nullptr);
  EXPECT_FALSE(disc->CanModify(nullptr, kODiscInfoTrackPathId));

  // Single layer again is no change: the link set meanwhile stays.
  linkLayerChange();
  heard = dmHearChange(disc, [&] { return disc->SetLayerType(0); });
  EXPECT_FALSE(heard.answer);
  EXPECT_TRUE(heard.sent.empty());
  EXPECT_EQ(record->GetSceneDomain(), kDomainTitle);
  EXPECT_EQ(record->GetVideoSpace(), titleSet);
}

TEST_F(DiscSettings, EveryRegionShutOutIsWarnedButPasses) {
  // Valid regions run from 1 to kODiscInfoRegionCount, so the numbers just below and just above
  // are refused.
  EXPECT_FALSE(disc->SetRegionalCode(0, 1));
  EXPECT_FALSE(disc->SetRegionalCode(kODiscInfoRegionCount + 1, 1));
  for (int32_t region = 1; region <= kODiscInfoRegionCount; ++region) {
    dmHeardChange heard = dmHearChange(disc, [&] { return disc->SetRegionalCode(region, 1); });
    // Each region has a property id of its own, the base id plus the region number, so region 3 is
    // sent as base plus 3.
    EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(kODiscInfoRegionalCodeBaseId) + region});
  }
  // The first pass, with 0, leaves every region shut out and expects the warning. The second sets
  // region 3 back to 0, may be played, and a single open region is enough for the check to say
  // nothing.
  for (const int32_t open : {0, 3}) {
    SCOPED_TRACE(open);
    if (open) disc->SetRegionalCode(open, 0);
    // Made anew in each pass and after the region is changed, so it holds only what this check
    // reports. CheckChildren answers true even when it warns.
    dmMessageCapture messages;
    EXPECT_TRUE(disc->CheckChildren(kMessageTargetBuild));
    if (open) {
      EXPECT_TRUE(messages.messages.empty());
      continue;
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "All Regional Code (#1-#8) are \"Shall not be played\".");
    EXPECT_EQ(messages.messages[0].kind, kMessageKindWarning);
    EXPECT_EQ(messages.messages[0].page, int32_t(kMessageTargetBuild));
    EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(disc));
  }
}

// The PC folder's rows in order: typed folders are checked (a final
// separator added, a read-only volume refused), pasted and imported ones
// kept as they come (a Windows script's separators made native).
TEST_F(DiscSettings, ThePCFolderIsCheckedWhenTyped) {
  const std::string data = Folder("data");
  const std::string refused =
      "Folder( " + Folder("cdrom/pc") + " ) is a read-only drive. please use other drive.";
  // The rows share one stored folder. Typing data stores it with a separator, so typing it with
  // the separator is no change, while pasting it without one is. The refused row then leaves the
  // pasted text in place. An imported D:\pc\files is kept as D:/pc/files, and typing an empty text
  // clears the folder without adding a separator.
  const struct {
    const char* what;
    std::string text;
    DiscArrival arrival;
    bool answer;
    std::string stored;
    std::string message;
  } rows[] = {
      {"typed", data, DiscArrival::kTyped, true, data + "/", ""},
      {"typed again", data + "/", DiscArrival::kTyped, false, data + "/", ""},
      {"pasted", data, DiscArrival::kPasted, true, data, ""},
      {"typed on a read-only volume", Folder("cdrom/pc"), DiscArrival::kTyped, false, data, refused},
      {"imported from Windows", "D:\\pc\\files", DiscArrival::kImported, true, "D:/pc/files", ""},
      {"imported onto a read-only volume", Folder("cdrom/pc"), DiscArrival::kImported, true,
       Folder("cdrom/pc"), ""},
      {"cleared", "", DiscArrival::kTyped, true, "", ""},
  };
  // Stays in force for the whole loop, so the typed and the imported row meet the same read-only
  // volume and differ only in how the value arrives. The folder cdrom/pc lies below the volume's
  // root and counts as part of it.
  filetest::ReadOnlyVolume cdrom(Wide(Folder("cdrom")).c_str());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const dmHeardChange heard =
        dmHearChange(disc, [&] { return SetRow(disc, kODiscInfoPCDirectoryId, row.text, row.arrival); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(disc->GetPCDirectory().ToUtf8(), row.stored);
    EXPECT_EQ(heard.sent,
              row.answer ? std::vector<int32_t>{int32_t(kODiscInfoPCDirectoryId)} : std::vector<int32_t>());
    EXPECT_EQ(heard.texts, row.message.empty() ? std::vector<std::string>() : std::vector{row.message});
    // A folder refusal carries no sender, whereas the number rules name the disc information as
    // theirs.
    for (const void* sender : heard.senders) EXPECT_EQ(sender, nullptr);
  }
}

// Steps on the target folder, in order: what is stored in the three
// folders and what listeners hear, the derived folders before the target.
TEST_F(DiscSettings, ATypedTargetDerivesTheWorkFolders) {
  const std::string a = Folder("a"), b = Folder("b"), e = Folder("e");
  // Each step starts from the folders the one before left. Typing a gives a/mux_data/ and a/0/;
  // typing b with three separators keeps them in the target but derives b/mux_data/ with one.
  // Pasting a changes the target alone, so the work folders stay under b. A refused target changes
  // nothing. In the last step only the multiplexer folder is refused: the target and the root
  // folder move to e, the multiplexer folder stays under b, and the answer is still true.
  const struct {
    const char* what;
    std::string text;
    DiscArrival arrival;
    std::string readOnly;  // a folder whose volume is refused
    bool answer;
    std::string target, mux, root;
    std::vector<uint32_t> sent;
    std::string refusedFolder;
  } steps[] = {
      {"typed",
       a,
       DiscArrival::kTyped,
       "",
       true,
       a + "/",
       a + "/mux_data/",
       a + "/0/",
       {kLayoutMultiplexerDirectoryId, kLayoutDVDRootDirectoryId, kLayoutTargetDirectoryId},
       ""},
      {"the same again", a, DiscArrival::kTyped, "", false, a + "/", a + "/mux_data/", a + "/0/", {}, ""},
      {"typed with separators",
       b + "///",
       DiscArrival::kTyped,
       "",
       true,
       b + "///",
       b + "/mux_data/",
       b + "/0/",
       {kLayoutMultiplexerDirectoryId, kLayoutDVDRootDirectoryId, kLayoutTargetDirectoryId},
       ""},
      {"pasted",
       a,
       DiscArrival::kPasted,
       "",
       true,
       a,
       b + "/mux_data/",
       b + "/0/",
       {kLayoutTargetDirectoryId},
       ""},
      {"typed on a read-only volume",
       e,
       DiscArrival::kTyped,
       e,
       false,
       a,
       b + "/mux_data/",
       b + "/0/",
       {},
       e},
      {"its multiplexer folder refused",
       e,
       DiscArrival::kTyped,
       e + "/mux",
       true,
       e + "/",
       b + "/mux_data/",
       e + "/0/",
       {kLayoutDVDRootDirectoryId, kLayoutTargetDirectoryId},
       e + "/mux_data"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Made anew for each step. A step without a refused volume names a folder that no step uses,
    // so the object can be built in either case. In the last step the volume e/mux covers
    // e/mux_data but not e itself.
    filetest::ReadOnlyVolume volume(Wide(step.readOnly.empty() ? Folder("none") : step.readOnly).c_str());
    const dmHeardChange heard = dmHearChange(
        layout, [&] { return SetRow(layout, kLayoutTargetDirectoryId, step.text, step.arrival); });
    EXPECT_EQ(heard.answer, step.answer);
    EXPECT_EQ(layout->GetTargetDirectory().ToUtf8(), step.target);
    EXPECT_EQ(layout->GetMultiplexerDirectory().ToUtf8(), step.mux);
    EXPECT_EQ(layout->GetDVDRootDirectory().ToUtf8(), step.root);
    // The disc image folder is not derived from the target, so it stays empty through all the
    // steps.
    EXPECT_TRUE(layout->GetDiscImageDirectory().IsEmpty());
    // The order counts here as well: the target's own id comes last, so a listener that hears it
    // finds the work folders already changed. A folder that was refused is missing from the list.
    EXPECT_EQ(heard.sent, std::vector<int32_t>(step.sent.begin(), step.sent.end()));
    const std::vector<std::string> refusals = {"Folder( " + step.refusedFolder +
                                               " ) is a read-only drive. please use other drive."};
    EXPECT_EQ(heard.texts, step.refusedFolder.empty() ? std::vector<std::string>() : refusals);
  }
}

TEST_F(DiscSettings, TheBuildFoldersRowsAndThePCFolderThroughThem) {
  dmRowRecorder rows;
  layout->AddPropertyEntry(&rows);
  const std::vector<dmRowRecorder::Row> expected = {
      {layout, kLayoutTargetDirectoryId, PropertyKind("dir ")},
      {layout, kLayoutDiscImageDirectoryId, PropertyKind("dir ")},
      {layout, kLayoutMultiplexerDirectoryId, PropertyKind("dir ")},
      {layout, kLayoutDVDRootDirectoryId, PropertyKind("dir ")}};
  EXPECT_EQ(rows.rows, expected);
  // Only the disc image folder is closed to editing. CanModify is the row's answer to a view and
  // does not stop SetPropertyValue, which stores a value for that row just below.
  for (const auto& row : expected)
    EXPECT_EQ(layout->CanModify(nullptr, row.id), row.id != kLayoutDiscImageDirectoryId)
        << std::hex << row.id;

  // The disc image folder is checked like the others when typed.
  EXPECT_TRUE(SetRow(layout, kLayoutDiscImageDirectoryId, Folder("image"), DiscArrival::kTyped));
  EXPECT_EQ(layout->GetDiscImageDirectory().ToUtf8(), Folder("image") + "/");

  // The PC folder is set through the build folders but kept by the disc information. A second
  // recorder listens to the disc, because dmHearChange hears only the layout, which must send
  // nothing itself.
  dmNotificationRecorder heardDisc(disc);
  // With false as the second argument the folder is kept as given, so no final separator is added
  // to /pc.
  const dmHeardChange heard = dmHearChange(layout, [&] { return layout->SetPCDirectory(u"/pc", false); });
  EXPECT_TRUE(heard.answer);
  EXPECT_TRUE(heard.sent.empty());
  ASSERT_EQ(heardDisc.notifications.size(), 1u);
  EXPECT_EQ(heardDisc.notifications[0].message, int32_t(kODiscInfoPCDirectoryId));
  // The buffer starts with a letter in it, so a getter that leaves it untouched does not pass for
  // one that wrote the folder. Both objects must return the same text.
  char16_t buffer[256] = {u'x'};
  EXPECT_EQ(MString(layout->GetPCDirectory(buffer)).ToUtf8(), "/pc");
  EXPECT_EQ(MString(disc->GetPCDirectory(buffer)).ToUtf8(), "/pc");
}

// The flag's steps in order on the committed object: what it answers and
// sends, whether the file row opens, and what the check says of the
// file's state.
TEST_F(DiscSettings, TheTextDataFileIsCheckedOnlyWhenTheFlagIs1) {
  const std::string present = Folder("titles.txt");
  filetest::WriteAll(present, "text data\n");
  const std::string missing = Folder("missing.txt");
  // A change of the flag sends three messages in this order: the flag, the file and the notice
  // that the rows changed.
  const std::vector<int32_t> flagSent = {int32_t(kOTextDataExistsId), int32_t(kOTextDataFileId),
                                         kOTextDataRowsChangedMessage};
  // The flag and the file vary separately. With flag 0 an empty file is no fault; with 1 an empty
  // or a missing file is reported; with 2 the missing file is not checked, though its row is open
  // for editing. Steps that leave the flag at 1 answer false and send nothing, yet the check still
  // sees the new file.
  const struct {
    int32_t flag;
    std::string file;
    bool answer;
    bool editable;
    std::string message;
  } steps[] = {
      {0, "", false, false, ""},
      {1, "", true, true, "Text Data File is not set."},
      {1, missing, false, true, "Text Data File<" + missing + "> is not found."},
      {1, present, false, true, ""},
      {2, missing, true, true, ""},  // stored; only 1 means text data
      {0, "", true, false, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.flag);
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    // The file is set outside dmHearChange, so its own notification does not mix with those of the
    // flag.
    textData->SetTextDataFile(Wide(step.file).c_str());
    const dmHeardChange heard =
        dmHearChange(textData, [&] { return textData->SetTextDataExists(step.flag); });
    EXPECT_EQ(heard.answer, step.answer);
    EXPECT_EQ(heard.sent, step.answer ? flagSent : std::vector<int32_t>());
    EXPECT_EQ(textData->GetTextDataExists(), step.flag);
    EXPECT_TRUE(textData->CanModify(nullptr, kOTextDataExistsId));
    EXPECT_EQ(textData->CanModify(nullptr, kOTextDataFileId), step.editable);
    dmMessageCapture messages;
    // A missing or unset file makes the check answer false, unlike the regional warning, which
    // lets it pass.
    EXPECT_EQ(textData->CheckChildren(kMessageTargetBuild), step.message.empty());
    ASSERT_EQ(messages.messages.size(), step.message.empty() ? 0u : 1u);
    if (!step.message.empty()) {
      EXPECT_EQ(messages.messages[0].text, step.message);
      EXPECT_EQ(messages.messages[0].page, int32_t(kMessageTargetBuild));
      EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(textData));
    }
  }
  dmRowRecorder rows;
  textData->AddPropertyEntry(&rows);
  EXPECT_EQ(rows.rows, (std::vector<dmRowRecorder::Row>{{textData, kOTextDataExistsId, PropertyKind("bool")},
                                                        {textData, kOTextDataFileId, PropertyKind("path")}}));
  // The last step left the file empty, so setting it to empty again is no change and must be
  // silent.
  const dmHeardChange again = dmHearChange(textData, [&] { return textData->SetTextDataFile(u""); });
  EXPECT_FALSE(again.answer);
  EXPECT_TRUE(again.sent.empty());
}

TEST_F(DiscSettings, TheDiscInformationRows) {
  // Unlike the flat recorder, this one keeps the rows of each group in a recorder of its own, in
  // the order of the group rows. Index 0 is therefore the video group, 1 the image group and 2 the
  // lead-in group.
  dmRowTree tree;
  disc->AddPropertyEntry(&tree);
  const uint32_t kEnum = PropertyKind("enum"), kSlng = PropertyKind("slng"), kText = PropertyKind("text"),
                 kPath = PropertyKind("path"), kGroup = PropertyKind("grp ");
  using Rows = std::vector<dmRowRecorder::Row>;
  EXPECT_EQ(tree.rows, (Rows{{disc, kODiscInfoDiscTypeId, kEnum},
                             {disc, kODiscInfoVideoGroupId, kGroup},
                             {disc, kODiscInfoImageGroupId, kGroup},
                             {disc, kODiscInfoLeadinGroupId, kGroup}}));
  // The groups are reached by index below, so a wrong count has to end the test here.
  ASSERT_EQ(tree.groups.size(), 3u);
  const dmRowTree& video = *tree.groups[0];
  EXPECT_EQ(video.rows, (Rows{{disc, kODiscInfoVolumeNumberId, kSlng},
                              {disc, kODiscInfoNumberOfVolumesId, kSlng},
                              {disc, kODiscInfoDiscSideId, kEnum},
                              {disc, kODiscInfoNumberOfDiscSideId, kSlng},
                              {disc, kODiscInfoLayerTypeId, kEnum},
                              {disc, kODiscInfoTrackPathId, kEnum},
                              {disc, kODiscInfoDiscSizeId, kEnum},
                              {disc, kODiscInfoProviderIDId, kText},
                              {disc, kODiscInfoPosCodeId, kText},
                              {disc, kODiscInfoRegionGroupId, kGroup}}));
  // The regions form a group inside the video group, one level deeper than the others.
  ASSERT_EQ(video.groups.size(), 1u);
  Rows regions;
  for (uint32_t n = 1; n <= uint32_t(kODiscInfoRegionCount); ++n)
    regions.push_back({disc, kODiscInfoRegionalCodeBaseId + n, kEnum});
  EXPECT_EQ(video.groups[0]->rows, regions);
  EXPECT_EQ(tree.groups[1]->rows, (Rows{{disc, kODiscInfoPCDirectoryId, PropertyKind("dir ")},
                                        {disc, kODiscInfoFirstFileOfSecondLayerId, kPath},
                                        {disc, kODiscInfoVolumeNameId, kText},
                                        {disc, kODiscInfoFileSystemId, kEnum},
                                        {disc, kODiscInfoFileNamesId, kEnum}}));
  EXPECT_EQ(tree.groups[2]->rows, (Rows{{disc, kODiscInfoBCAFlagId, kEnum},
                                        {disc, kODiscInfoDiscManufacturingFileId, kPath},
                                        {disc, kODiscInfoContentsProviderFileId, kPath}}));

  const struct {
    uint32_t id;
    const char* name;
  } groups[] = {{kODiscInfoVideoGroupId, "DVD Video Information"},
                {kODiscInfoImageGroupId, "Disc Image Information"},
                {kODiscInfoLeadinGroupId, "Leadin Information"},
                {kODiscInfoRegionGroupId, "Regional Area"},
                {kODiscInfoVolumeNameId, "Volume Name"}};
  // The last entry is a plain row and not a group, so the names of both kinds are covered.
  for (const auto& group : groups) {
    MString name;
    EXPECT_TRUE(disc->GetPropertyName(group.id, name));
    EXPECT_EQ(name.ToUtf8(), group.name);
  }
  // Read-only and hidden rows; Track Path is covered with the layers.
  for (const uint32_t id : {kODiscInfoDiscTypeId, kODiscInfoPosCodeId, kODiscInfoPCDirectoryId,
                            kODiscInfoFirstFileOfSecondLayerId})
    EXPECT_FALSE(disc->CanModify(nullptr, id)) << std::hex << id;
  // The manufacturing file can be modified although it is hidden, and the creation date although
  // it has no row in the tree: whether a property can change does not depend on whether it is
  // shown.
  for (const uint32_t id :
       {kODiscInfoVolumeNumberId, kODiscInfoDiscManufacturingFileId, kODiscInfoVolumeNameId,
        kODiscInfoRegionalCodeBaseId + 8, kODiscInfoCreationDateId})
    EXPECT_TRUE(disc->CanModify(nullptr, id)) << std::hex << id;
  // Both file rows are added to the lead-in group all the same; a view learns only from CanShow
  // that they are hidden.
  for (const uint32_t id : {kODiscInfoDiscManufacturingFileId, kODiscInfoContentsProviderFileId})
    EXPECT_FALSE(disc->CanShow(nullptr, id));
  EXPECT_TRUE(disc->CanShow(nullptr, kODiscInfoRegionalCodeBaseId + 1));
}

TEST_F(DiscSettings, EveryEnumerationOffersItsTexts) {
  // Values and texts belong together by position, and both orders are checked. The values need not
  // start at 0: the disc sides are 1 and 2. Region 5 stands for the regional rows.
  const struct {
    uint32_t id;
    std::vector<int32_t> values;
    std::vector<std::string> texts;
  } enums[] = {
      {kODiscInfoRegionalCodeBaseId + 5, {0, 1}, {"May be played", "Shall not be played"}},
      {kODiscInfoDiscSideId, {1, 2}, {"Side A", "Side B"}},
      {kODiscInfoLayerTypeId, {0, 1}, {"Single Layer", "Dual Layer"}},
      {kODiscInfoTrackPathId, {0, 1}, {"Parallel Track", "Opposite Track"}},
      {kODiscInfoDiscSizeId, {0, 1}, {"12cm", "8cm"}},
      {kODiscInfoBCAFlagId, {0, 1}, {"BCA does not exist", "BCA exists"}},
      {kODiscInfoFileSystemId, {0, 1}, {"DVD Video", "DVD Video with Joliet"}},
      {kODiscInfoFileNamesId,
       {0, 1, 2},
       {"Restricted(8+3 characters)", "MS-DOS(8+3 characters)", "Unchanged (Max 30)"}},
      {kODiscInfoDiscTypeId,
       {0, 1, 2, 3},
       {"DVD Video", "DVD ROM", "Enhanced DVD (Video First)", "Enhanced DVD (PC Files First)"}},
  };
  for (const auto& e : enums) {
    dmRowRecorder entry;
    // AddEnum reads from the entry's tag which property is meant, so the tag has to be set before
    // the call. A new recorder for each property keeps the choices from piling up.
    entry.SetTag(e.id);
    disc->AddEnum(&entry);
    EXPECT_EQ(entry.choices, e.values) << std::hex << e.id;
    EXPECT_EQ(entry.texts, e.texts) << std::hex << e.id;
  }
}

TEST_F(DiscSettings, PathsGoToTheExportAndEverythingSurvivesAReopen) {
  ASSERT_TRUE(disc->SetPCDirectory(u"/pc/", false));
  ASSERT_TRUE(disc->SetContentsProviderFile(u"/leadin/provider.dat"));
  ASSERT_TRUE(textData->SetTextDataFile(u"/text/titles.txt"));
  dmExportPathRecorder paths;
  disc->CollectFiles(&paths);
  textData->CollectFiles(&paths);
  using Added = dmExportPathRecorder::Added;
  // The manufacturing file is still unset here and adds no entry. Once it is set, the second
  // collection places it between the folder and the provider file, each with a number of its own.
  EXPECT_EQ(paths.added,
            (std::vector<Added>{
                {"/pc/", disc, 17}, {"/leadin/provider.dat", disc, 7}, {"/text/titles.txt", textData, 16}}));
  ASSERT_TRUE(disc->SetDiscManufacturingFile(u"/leadin/maker.dat"));
  // Emptied so that the second collection stands alone; otherwise its entries would follow those
  // of the first.
  paths.added.clear();
  disc->CollectFiles(&paths);
  EXPECT_EQ(paths.added,
            (std::vector<Added>{
                {"/pc/", disc, 17}, {"/leadin/maker.dat", disc, 6}, {"/leadin/provider.dat", disc, 7}}));

  // Every member written, then read back after a reopen.
  const std::function<bool()> sets[] = {
      [&] { return disc->SetNumberOfVolumes(4); },
      [&] { return disc->SetVolumeNumber(3); },
      [&] { return disc->SetNumberOfDiscSides(2); },
      [&] { return disc->SetDiscSide(2); },
      [&] { return disc->SetLayerType(1); },
      [&] { return disc->SetTrackPath(0); },
      [&] { return disc->SetDiscSize(1); },
      [&] { return disc->SetBCAFlag(1); },
      [&] { return disc->SetFileSystem(1); },
      [&] { return disc->SetFileNames(2); },
      [&] { return disc->SetDiscType(3); },
      [&] { return disc->SetRegionalCode(2, 1); },
      [&] { return disc->SetRegionalCode(8, 1); },
      [&] { return disc->SetVolumeName(u"FEATURE_1"); },
      [&] { return disc->SetProviderID(u"Provider"); },
      [&] { return disc->SetPosCode(u"4006381333931"); },
      [&] { return disc->SetEffectiveDate(u"2026121612000000"); },
      [&] { return disc->SetFirstFileOfSecondLayer(u"VTS_01_3.VOB", true); },
      [&] { return layout->SetTargetDirectory(Wide(Folder("work")).c_str(), true); },
      [&] { return layout->SetDiscImageDirectory(u"/image", false); },
      [&] { return textData->SetTextDataExists(1); },
  };
  // The order of the list matters, since every set must answer true. Four volumes come before
  // volume number 3 and two sides before Side B, because the rules refuse the reverse. The numbers
  // with a known default are set to something else, as an unchanged one may answer false.
  for (const auto& set : sets) EXPECT_TRUE(set());
  // Every row's value as the property interface reads it.
  const auto snapshot = [&] {
    std::vector<std::string> values;
    for (CPropertyObject* object :
         {static_cast<CPropertyObject*>(disc), static_cast<CPropertyObject*>(layout),
          static_cast<CPropertyObject*>(textData)}) {
      dmRowTree tree;
      object->AddPropertyEntry(&tree);
      // A stack replaces recursion: each tree taken off it puts its groups on. The last group is
      // read first, which does no harm, because both snapshots walk the rows in the same way.
      std::vector<const dmRowRecorder*> pending = {&tree};
      while (!pending.empty()) {
        // The cast back is valid because only the top tree and its groups, which are row trees
        // too, are put on the stack.
        const dmRowTree* at = static_cast<const dmRowTree*>(pending.back());
        pending.pop_back();
        for (const auto& group : at->groups) pending.push_back(group.get());
        for (const auto& row : at->rows) {
          // A group row is only a heading and has no value to read; its rows come up when the
          // group itself is taken from the stack.
          if (row.kind == PropertyKind("grp ")) continue;
          if (row.kind == PropertyKind("enum") || row.kind == PropertyKind("slng")) {
            // The value is written through the pointer, so the variable must have the type that
            // belongs to the row's kind: 32 bits for an enumeration or a number, one byte for a
            // flag and a string object for the others.
            int32_t number = -1;
            object->GetPropertyValue(nullptr, row.id, &number);
            values.push_back(std::to_string(number));
          } else if (row.kind == PropertyKind("bool")) {
            uint8_t flag = 9;
            object->GetPropertyValue(nullptr, row.id, &flag);
            values.push_back(std::to_string(flag));
          } else {
            MString text;
            object->GetPropertyValue(nullptr, row.id, &text);
            values.push_back(text.ToUtf8());
          }
        }
      }
    }
    // The effective date has no row in the tree, so the walk above cannot reach it and it is read
    // directly.
    values.push_back(disc->GetEffectiveDate().ToUtf8());
    return values;
  };
  // Holds plain strings and no pointers into the database, so it stays usable after the close. The
  // lambda reads disc, layout and textData when it is called, so the second snapshot uses the
  // objects found again by Reopen.
  const std::vector<std::string> before = snapshot();
  Reopen();
  EXPECT_EQ(snapshot(), before);
  // Two snapshots could agree on a wrong value, so one region and one folder are also compared
  // with what was set. The multiplexer folder was never set itself: it was derived when the target
  // became the work folder, and the derived value has to be stored too.
  EXPECT_EQ(disc->GetRegionalCode(8), 1);
  EXPECT_EQ(layout->GetMultiplexerDirectory().ToUtf8(), Folder("work") + "/mux_data/");
}

}  // namespace
