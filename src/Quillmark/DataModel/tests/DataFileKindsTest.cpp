// Data files: the file-kind checks when a path is typed, pasted or
// imported; the kind and size of the file; what the plays are told when
// the path or the place-holder flag changes; the longest path kept whole
// across a reopen; the multiplexer folder and the outputs named in it.
#include "dmAssetTest.h"

#include "OLayoutInfo.h"
#include "OPlayReference.h"
#include "ooList.h"

#include "OData.h"

#include "PropertyEntry.h"
#include "QuillmarkFileType.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives data files and the layout through path changes and compares answers, stored values,
// messages and notifications with what is expected. Two classes made for the tests show the inner
// steps: TextOnlyFile limits the file kinds it takes and replaces its duration when its file
// changes, and RecordingPlay writes down the calls that reach it as a dependent. The fixture
// registers both and adds them to the database before a test body runs, because the tests create
// them by class id.
constexpr int32_t kTextOnlyFileClassId = 9441;
constexpr int32_t kRecordingPlayClassId = 9442;

// An asset kind that takes subtitle and caption texts only and reads a
// duration of five seconds from every new file.
class TextOnlyFile : public ODataFile {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new TextOnlyFile()); }
  static void Register() {
    sClass.Begin();
    sClass.table = dmFinishMetaClass<ODataFile>(sClass, nullptr, nullptr, kTextOnlyFileClassId);
  }
  uint32_t GetClassID() const override { return kTextOnlyFileClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kTextOnlyFileClassId || ODataFile::IsInstanceOf(classId);
  }
  bool IsSupportedFileType(int32_t type) override {
    return UQuillmarkFileType::isSupportedText(file_type_t(type));
  }
  // The new duration is stored before the base method runs. The play test relies on this: the
  // record already reads five seconds when the plays are told, so ten seconds can reach them only
  // through GetRecordBeforeChange.
  void FileChanged() override {
    CDuration record = *GetDurationRecord();
    record.SetDuration(CTimecode(0, 0, 5, 0, kFrameType30));
    SetDurationRecord(record);
    ODataFile::FileChanged();
  }
};
ooClassRegistration TextOnlyFile::sClass(kTextOnlyFileClassId, kODataFileClassId, "TextOnlyFile",
                                         "Test Text Only File", TextOnlyFile::New);

// A play that notes the place-holder flag and the record it is given.
class RecordingPlay : public OPlayReference {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new RecordingPlay()); }
  static void Register() {
    sClass.Begin();
    sClass.table = dmFinishMetaClass<OPlayReference>(sClass, nullptr, nullptr, kRecordingPlayClassId);
  }
  uint32_t GetClassID() const override { return kRecordingPlayClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kRecordingPlayClassId || OPlayReference::IsInstanceOf(classId);
  }
  // The base method is not called, so the play only records. The duration is read during the call
  // and keeps what the item answered at that moment. Data that is no ODataFace still adds an
  // entry, with a default time, so entries count calls.
  void FitToData(bool placeHolder, ooObj* data) override {
    auto* face = dynamic_cast<ODataFace*>(data);
    told.push_back({placeHolder, face ? face->GetRecordBeforeChange().GetDuration() : CTimecode()});
  }
  struct Told {
    bool placeHolder;
    CTimecode duration;
  };
  std::vector<Told> told;
};
ooClassRegistration RecordingPlay::sClass(kRecordingPlayClassId, kOPlayReferenceClassId, "RecordingPlay",
                                          "Test Recording Play", RecordingPlay::New);

class DataFileKinds : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    // Registration outlives a single test while SetUp runs before each one, so the check keeps the
    // classes from being registered twice. The database is given them every time, which is why the
    // base SetUp has to run first.
    if (!CZuzMetaClassBase::IsRegistered(kTextOnlyFileClassId)) TextOnlyFile::Register();
    if (!CZuzMetaClassBase::IsRegistered(kRecordingPlayClassId)) RecordingPlay::Register();
    for (const int32_t classId : {kTextOnlyFileClassId, kRecordingPlayClassId})
      database->AddClass(CZuzMetaClassBase::FindByID(uint32_t(classId)));
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder.Path(name);
    // The unnamed stream is destroyed at the end of the statement, so the file is closed before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TextOnlyFile* TextAsset() {
    auto* file = Keep(dynamic_cast<TextOnlyFile*>(ooObj::CreateHeld(kTextOnlyFileClassId)));
    if (file) root->AddData(file);
    return file;
  }
};

// A subtitle text, and a file of no kind at all.
std::string Subtitles() { return "ST_F subtitles" + std::string(40, ' ') + "\r\n"; }

TEST_F(DataFileKinds, AFileOfTheWrongKindIsRefusedOrImportedAsPlaceHolder) {
  const std::string subtitles = Write("titles.stf", Subtitles());
  const std::string notes = Write("notes.txt", "nothing to see");
  enum Mode { kTyped, kPasted, kImported };
  // The same wrong file gets three treatments: typed, it is refused and the stored path stays
  // empty; pasted, it is stored without a message; imported, it is stored but the asset becomes a
  // place holder and a warning says so. An asset that already is a place holder takes it even when
  // typed.
  const struct {
    const char* what;
    Mode mode;
    bool placeHolder;
    std::string path;
    bool answer;
    std::string stored;
    bool placeHolderAfter;
    std::string warning;  // empty: none
    int32_t page;
  } rows[] = {
      {"typed, right kind", kTyped, false, subtitles, true, subtitles, false, "", 0},
      {"typed, wrong kind", kTyped, false, notes, false, "", false, notes + " is not supported file format.",
       1},
      {"typed into a place holder", kTyped, true, notes, true, notes, true, "", 0},
      {"pasted, wrong kind", kPasted, false, notes, true, notes, false, "", 0},
      {"imported, wrong kind", kImported, false, notes, true, notes, true,
       notes + " is not supported file format.   Imported as place holder", 2},
      {"imported, right kind", kImported, false, subtitles, true, subtitles, false, "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TextOnlyFile* file = TextAsset();
    ASSERT_NE(file, nullptr);
    if (row.placeHolder) {
      ASSERT_TRUE(file->SetPlaceHolder(true, false));
    }
    CPropertyEntry entry;
    entry.SetPasting(row.mode == kPasted);
    entry.SetImporting(row.mode == kImported);
    MString value = MString::FromUtf8(row.path);
    // Starts after the set-up above, so only messages of the property change are counted.
    dmMessageCapture messages;
    EXPECT_EQ(file->SetPropertyValue(&entry, kODataFileFileId, &value), row.answer);
    EXPECT_EQ(file->GetFilePath().ToUtf8(), row.stored);
    EXPECT_EQ(file->IsPlaceHolder(), row.placeHolderAfter);
    if (row.warning.empty()) {
      EXPECT_TRUE(messages.messages.empty());
      continue;
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, row.warning);
    EXPECT_EQ(messages.messages[0].kind, int32_t(kMessageKindWarning));
    EXPECT_EQ(messages.messages[0].page, row.page);
    EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(file));
  }
}

TEST_F(DataFileKinds, KindAndSizeOfTheFile) {
  // Subtitles gives 14 + 40 + 2 = 56 bytes, and 3100 more make 3156. That is 84 over 3 * 1024, so
  // rounding up would give 4 instead of 3.
  const std::string subtitles = Write("titles.stf", Subtitles() + std::string(3100, 'x'));
  ODataFile* file = Asset(root);
  ASSERT_TRUE(file->SetFilePath(MString::FromUtf8(subtitles), false));
  EXPECT_EQ(file->GetFileType(), kFileTypeSubtitleStf);
  EXPECT_EQ(file->GetFileSizeKB(), 3);  // 3156 bytes: the remainder is dropped
  // Without validation a path to no file is accepted, and the kind and size of the earlier file
  // must not linger.
  ASSERT_TRUE(file->SetFilePath(MString::FromUtf8(folder.Path("missing.stf")), false));
  EXPECT_EQ(file->GetFileType(), kFileTypeUnknown);
  EXPECT_EQ(file->GetFileSizeKB(), -1);
}

// A new path tells the plays the record from before the change (the asset
// kind has read a new duration by then); an update, and turning the file
// into a place holder, the current one.
TEST_F(DataFileKinds, PlaysHearTheOldRecordOnANewPathAndTheCurrentOneOnUpdate) {
  const std::string subtitles = Write("titles.stf", Subtitles());
  TextOnlyFile* file = TextAsset();
  ASSERT_NE(file, nullptr);
  auto* play = Keep(dynamic_cast<RecordingPlay*>(ooObj::CreateHeld(kRecordingPlayClassId)));
  ASSERT_NE(play, nullptr);
  file->AddDependent(play);
  // A new item starts with ten seconds, so this is the duration from before the change.
  const CTimecode tenSeconds(0, 0, 10, 0, kFrameType30);
  const CTimecode fiveSeconds(0, 0, 5, 0, kFrameType30);

  ASSERT_TRUE(file->SetFilePath(MString::FromUtf8(subtitles)));
  EXPECT_EQ(file->OData::GetDuration(), fiveSeconds);
  file->UpdatePlays();
  ASSERT_TRUE(file->SetPlaceHolder(true));
  // One entry for each of the three calls above, in their order: the new path, the update and the
  // place holder.
  ASSERT_EQ(play->told.size(), 3u);
  EXPECT_FALSE(play->told[0].placeHolder);
  EXPECT_EQ(play->told[0].duration, tenSeconds);
  EXPECT_FALSE(play->told[1].placeHolder);
  EXPECT_EQ(play->told[1].duration, fiveSeconds);
  EXPECT_TRUE(play->told[2].placeHolder);
  EXPECT_EQ(play->told[2].duration, fiveSeconds);
  // Without validation the plays hear nothing.
  ASSERT_TRUE(file->SetFilePath(u"/elsewhere/titles.stf", false));
  EXPECT_EQ(play->told.size(), 3u);
  file->RemoveDependent(play);
}

// A path of exactly 255 characters is stored whole and reads back after a
// reopen; one more is refused.
TEST_F(DataFileKinds, TheLongestPathSurvivesReopening) {
  // 1 + 250 + 4 = 255 characters; the x added below makes 256.
  const std::string longest = "/" + std::string(250, 'p') + ".m2v";
  ASSERT_EQ(longest.size(), 255u);
  ODataFile* file = Asset(root);
  file->SetName(u"longest", true, false);
  ASSERT_TRUE(file->SetFilePath(MString::FromUtf8(longest), false));
  // The refusal must leave the stored path alone, since the text read back at the end is the one
  // set before it.
  EXPECT_FALSE(file->SetFilePath(MString::FromUtf8(longest + "x"), false));
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // References to objects of the database are dropped before it is closed. From here on file and
  // the old root must not be used, so root is fetched again from the reopened database.
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  root = ODataGroup::GetRoot(database.Get());
  ASSERT_NE(root, nullptr);
  ooOrderedList* items = root->GetDataList();
  ASSERT_NE(items, nullptr);
  ASSERT_GT(items->GetCount(), 0);
  // The asset joined the root last, so it is looked for at the end of the list.
  auto* read = dynamic_cast<ODataFile*>(items->GetObjectAt(items->GetCount() - 1));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetFilePath().ToUtf8(), longest);
}

std::string PathOfSpec(const MFileSpecWin& spec) {
  char16_t buffer[1024] = {};
  spec.GetFilePathName(buffer);
  return MString(buffer).ToUtf8();
}

// A checked folder gets its final separator; one on a read-only volume is
// refused; unchecked ones are stored as given; the outputs follow.
TEST_F(DataFileKinds, TheMultiplexerFolderNamesTheOutputs) {
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
  ASSERT_NE(layout, nullptr);
  const std::string work = folder.Path("work");
  // The rows share one layout and must run in this order, each starting from the folder the row
  // before left. The second finds its folder already stored and answers false without an error;
  // the third is refused and still shows that folder; the last is stored without a separator.
  const struct {
    const char* what;
    std::string folder;
    bool check;
    bool answer;
    std::string stored;
    std::string error;
  } rows[] = {
      {"checked", work, true, true, work + "/", ""},
      {"the same again", work + "/", true, false, work + "/", ""},
      {"read-only volume", "/proc/mux", true, false, work + "/",
       "Folder( /proc/mux ) is a read-only drive. please use other drive."},
      {"unchecked", "/proc/mux", false, true, "/proc/mux", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dmMessageCapture messages;
    dmNotificationRecorder heard(layout);
    EXPECT_EQ(layout->SetMultiplexerDirectory(MString::FromUtf8(row.folder).c_str(), row.check), row.answer);
    EXPECT_EQ(layout->GetMultiplexerDirectory().ToUtf8(), row.stored);
    EXPECT_EQ(heard.notifications.size(), row.answer ? 1u : 0u);
    if (row.answer && !heard.notifications.empty()) {
      EXPECT_EQ(heard.notifications[0].message, int32_t(kLayoutMultiplexerDirectoryId));
    }
    ASSERT_EQ(messages.messages.size(), row.error.empty() ? 0u : 1u);
    if (!row.error.empty()) {
      EXPECT_EQ(messages.messages[0].text, row.error);
      EXPECT_EQ(messages.messages[0].sender, nullptr);
    }
  }
  // The last row left /proc/mux stored, so the work folder is set again before names are built
  // from it.
  ASSERT_TRUE(layout->SetMultiplexerDirectory(MString::FromUtf8(work).c_str(), true));
  ODataFile* file = Asset(root);
  file->SetName(u"intro", true, false);
  EXPECT_EQ(PathOfSpec(file->GetMuxVobFileSpec()), work + "/project.scn-intro_data.vob");
  // A search with rfind from position 0 can match only at the start, so this tests the prefix
  // alone. The slash of a/b becomes an underscore, which keeps the output directly in the folder
  // instead of in a sub-folder a.
  EXPECT_EQ(PathOfSpec(file->GetMuxVofFileSpec(u"a/b")).rfind(work + "/project.scn-a_b_data", 0), 0u);
}

}  // namespace
