// Jacket pictures: the flag and what it opens, the type check and the
// encoding when a picture is set (the stills judged by ffprobe and
// ffmpeg), the project check per video standard, the export's file list
// and the values kept through a reopen.
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"
#include "OJacketInfo.h"

#include "ExportFilePathList.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "StillJudge.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kJacketTestResolutionId = 0x5AC05208;  // the data-editor defaults' Resolution

class JacketPictures : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 1, 1);
    jacket = OJacketInfo::GetJacketInfo(database.Get());
    ASSERT_NE(jacket, nullptr);
  }
  void TearDown() override {
    jacket = nullptr;
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  // The project's video standard, stored as a value moving in would be.
  void StoreResolution(int32_t resolution) {
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
    ASSERT_NE(defaults, nullptr);
    ASSERT_TRUE(
        defaults->GetMetaClass()->SetSubValue(defaults, kJacketTestResolutionId, kZuzLongType, &resolution));
  }
  // The encoded-jacket folder of the project file.
  std::string JacketFolder() const { return folder.Path("project Cache/Encoded Files/Jacket Files/"); }
  static std::vector<int32_t> Heard(const dmNotificationRecorder& recorder) {
    std::vector<int32_t> heard;
    for (const auto& n : recorder.notifications) heard.push_back(n.message);
    return heard;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  OJacketInfo* jacket = nullptr;
};

std::vector<int32_t> JacketFlagNotifications() {
  std::vector<int32_t> sent = {int32_t(kOJacketInfoExistsId)};
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i) sent.push_back(int32_t(kOJacketInfoFileId) + i);
  sent.push_back(kOJacketInfoRowsChangedMessage);
  return sent;
}

// Each step sets the flag on the committed object; what it answers, sends
// and marks, how the row reads back, whether the files may be edited and
// whether the check (NTSC, every file empty) passes.
TEST_F(JacketPictures, TheFlagOpensTheFileRows) {
  const struct {
    int32_t set;
    bool answer;
    uint8_t row;
    bool editable;
    bool checkPasses;
  } steps[] = {
      {0, false, 0, false, true},  // the default: nothing changes
      {1, true, 1, true, false},  {1, false, 1, true, false},
      {2, true, 1, true, true},  // stored as it is: the rows open, the check tests nothing
      {0, true, 0, false, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.set);
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    dmNotificationRecorder heard(jacket);
    EXPECT_EQ(jacket->SetJacketInformationExists(step.set), step.answer);
    EXPECT_EQ(jacket->GetJacketInformationExists(), step.set);
    EXPECT_EQ(Heard(heard), step.answer ? JacketFlagNotifications() : std::vector<int32_t>());
    EXPECT_EQ(jacket->GetChangeState() != kZuzClean, step.answer);
    uint8_t row = 9;
    EXPECT_TRUE(jacket->GetPropertyValue(nullptr, kOJacketInfoExistsId, &row));
    EXPECT_EQ(row, step.row);
    EXPECT_TRUE(jacket->CanModify(nullptr, kOJacketInfoExistsId));
    for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i) {
      EXPECT_EQ(jacket->CanModify(nullptr, kOJacketInfoFileId + uint32_t(i)), step.editable) << i;
      EXPECT_TRUE(jacket->CanShow(nullptr, kOJacketInfoFileId + uint32_t(i))) << i;
    }
    dmMessageCapture messages;
    EXPECT_EQ(jacket->CheckJacketFiles(kMessageTargetBuild), step.checkPasses);
    EXPECT_EQ(messages.messages.empty(), step.checkPasses);
  }
}

TEST_F(JacketPictures, APictureIsTypeCheckedUnlessItMovesIn) {
  const std::string notes = folder.Path("notes.bmp");
  std::FILE* file = std::fopen(notes.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("a text file named like a picture\n", file);
  std::fclose(file);
  const MString text = MString::FromUtf8(notes);
  ASSERT_TRUE(jacket->SetNTSCMediumFile(u"/art/old.bmp", false));

  dmMessageCapture messages;
  dmNotificationRecorder heard(jacket);
  EXPECT_FALSE(jacket->SetNTSCMediumFile(text.c_str(), true));
  EXPECT_EQ(jacket->GetNTSCMediumFile().ToUtf8(), "/art/old.bmp");
  EXPECT_TRUE(heard.notifications.empty());
  ASSERT_EQ(messages.messages.size(), 1u);
  const int32_t type = UQuillmarkFileType::GetFileType(text.c_str());
  EXPECT_FALSE(UQuillmarkFileType::isSupportedImage(file_type_t(type)));
  EXPECT_EQ(messages.messages[0].text,
            "File type<" + std::to_string(type) + "> of File<" + notes + "> is not supported.");
  EXPECT_EQ(messages.messages[0].sender, nullptr);
  EXPECT_EQ(messages.messages[0].page, 1);  // the default page

  // An empty path passes the check and clears the value.
  EXPECT_TRUE(jacket->SetNTSCMediumFile(u"", true));
  EXPECT_TRUE(jacket->GetNTSCMediumFile().IsEmpty());
  EXPECT_EQ(Heard(heard), std::vector<int32_t>{int32_t(kOJacketInfoFileId) + 1});

  // A paste or an import stores the path as it comes.
  for (const bool importing : {false, true}) {
    SCOPED_TRACE(importing);
    jacket->SetPALLargeFile(u"", false);
    CPropertyEntry entry;
    entry.SetPasting(!importing);
    entry.SetImporting(importing);
    MString value = text;
    EXPECT_TRUE(jacket->SetPropertyValue(&entry, kOJacketInfoFileId + 3, &value));
    EXPECT_EQ(jacket->GetPALLargeFile(), text);
  }
  EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(JacketPictures, EachSizeIsEncodedIntoItsStill) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  ASSERT_EQ(::mkdir(folder.Path("art").c_str(), 0755), 0);
  const std::string picture = folder.Path("art/cover.bmp");
  ASSERT_TRUE(stilljudge::MakeTestPicture(picture, 320, 240));
  const MString source = MString::FromUtf8(picture);
  const struct {
    const char* name;
    int width, height, videoFormat;
  } sizes[] = {{"cover_720x480.mps", 720, 480, 2}, {"cover_176x112.mps", 176, 112, 2},
               {"cover_96x64.mps", 96, 64, 2},     {"cover_720x576.mps", 720, 576, 1},
               {"cover_176x144.mps", 176, 144, 1}, {"cover_96x80.mps", 96, 80, 1}};
  for (int32_t size = 1; size <= kOJacketInfoSizeCount; ++size) {
    const auto& expected = sizes[size - 1];
    SCOPED_TRACE(expected.name);
    const std::string still = JacketFolder() + expected.name;
    EXPECT_EQ(jacket->GetEncodedJacketPath(u"D:\\art\\cover.bmp", size).ToUtf8(), still);
    ASSERT_TRUE(jacket->SetFile(size, source.c_str(), true));
    auto seen = stilljudge::ProbeStill(still);
    EXPECT_EQ(seen["codec_name"], "mpeg2video");
    EXPECT_EQ(seen["width"], std::to_string(expected.width));
    EXPECT_EQ(seen["height"], std::to_string(expected.height));
    EXPECT_EQ(seen["nb_read_frames"], "1");
    EXPECT_EQ(seen["display_aspect_ratio"], "4:3");
    EXPECT_EQ(stilljudge::VideoFormatOf(filetest::ReadAll(still)), expected.videoFormat);
    EXPECT_TRUE(stilljudge::EndsWithSequenceEnd(still));
    EXPECT_GE(stilljudge::StillPsnr(still, picture, expected.width, expected.height), 30.0);
  }
  // The same path again is no change: nothing is encoded.
  const std::string small = JacketFolder() + "cover_96x80.mps";
  ASSERT_EQ(std::remove(small.c_str()), 0);
  EXPECT_FALSE(jacket->SetPALSmallFile(source.c_str(), true));
  EXPECT_FALSE(filetest::Exists(small));
  // Clearing the path encodes nothing and leaves the others' stills.
  EXPECT_TRUE(jacket->SetPALSmallFile(u"", true));
  EXPECT_FALSE(filetest::Exists(small));
  EXPECT_FALSE(jacket->EncodeJacketPicture(u"", 6));
  EXPECT_TRUE(filetest::Exists(JacketFolder() + "cover_176x144.mps"));
}

TEST_F(JacketPictures, TheCheckReportsTheStandardsEmptyFiles) {
  const struct {
    int32_t resolution;
    std::vector<std::string> messages;
  } standards[] = {
      {kResolutionNTSC, {"NTSC Large File for Jacket is not set.", "NTSC Small File for Jacket is not set."}},
      {kResolutionPAL, {"Pal Large File for Jacket is not set.", "Pal Small File for Jacket is not set."}},
      {2, {}},  // no video standard: no file is tested
  };
  ASSERT_TRUE(jacket->SetJacketInformationExists(1));
  // Each standard's medium file is set; the other standard's files stay
  // empty and are not looked at.
  ASSERT_TRUE(jacket->SetNTSCMediumFile(u"/art/medium.bmp", false));
  ASSERT_TRUE(jacket->SetPALMediumFile(u"/art/medium.bmp", false));
  for (const auto& standard : standards) {
    SCOPED_TRACE(standard.resolution);
    StoreResolution(standard.resolution);
    dmMessageCapture messages;
    EXPECT_EQ(jacket->CheckChildren(kMessageTargetBuild), standard.messages.empty());
    std::vector<std::string> texts;
    for (const auto& message : messages.messages) {
      texts.push_back(message.text);
      EXPECT_EQ(message.page, int32_t(kMessageTargetBuild));
      EXPECT_EQ(message.sender, static_cast<const void*>(jacket));
    }
    EXPECT_EQ(texts, standard.messages);
  }
}

// Records what the export is given.
class JacketPathList : public CExportFilePathList {
 public:
  void AddPath(const MString& path, CPropertyObject* object, int32_t entryNumber) override {
    added.push_back({path.ToUtf8(), object, entryNumber});
  }
  struct Added {
    std::string path;
    CPropertyObject* object;
    int32_t entry;
    bool operator==(const Added&) const = default;
  };
  std::vector<Added> added;
};

TEST_F(JacketPictures, FilesGoToTheExportAndSurviveAReopen) {
  ASSERT_TRUE(jacket->SetJacketInformationExists(7));
  const char16_t* paths[] = {u"/art/large.bmp", u"", u"/art/small.bmp", u"", u"", u"/art/pal small.bmp"};
  for (int32_t size = 1; size <= kOJacketInfoSizeCount; ++size) jacket->SetFile(size, paths[size - 1], false);
  JacketPathList list;
  jacket->CollectFiles(&list);
  const std::vector<JacketPathList::Added> expected = {
      {"/art/large.bmp", jacket, 10}, {"/art/small.bmp", jacket, 12}, {"/art/pal small.bmp", jacket, 15}};
  EXPECT_EQ(list.added, expected);

  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  jacket = nullptr;
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  jacket = OJacketInfo::GetJacketInfo(database.Get());
  ASSERT_NE(jacket, nullptr);
  EXPECT_EQ(jacket->GetJacketInformationExists(), 7);
  for (int32_t size = 1; size <= kOJacketInfoSizeCount; ++size)
    EXPECT_EQ(jacket->GetFile(size), MString(paths[size - 1])) << size;
}

// The rows: the flag as 'bool', then the six files as 'path'.
class JacketRowGroup : public CPropertyEntry {
 public:
  CPropertyEntry* AddEntry(CPropertyObject*, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({id, kind});
    return nullptr;
  }
  std::vector<std::pair<uint32_t, uint32_t>> rows;
};

TEST_F(JacketPictures, RowsComeInMemberOrder) {
  JacketRowGroup group;
  jacket->AddPropertyEntry(&group);
  std::vector<std::pair<uint32_t, uint32_t>> expected = {{kOJacketInfoExistsId, PropertyKind("bool")}};
  for (int32_t i = 0; i < kOJacketInfoSizeCount; ++i)
    expected.emplace_back(kOJacketInfoFileId + uint32_t(i), PropertyKind("path"));
  ASSERT_GE(group.rows.size(), expected.size());
  EXPECT_EQ(std::vector(group.rows.end() - std::ptrdiff_t(expected.size()), group.rows.end()), expected);
}

}  // namespace
