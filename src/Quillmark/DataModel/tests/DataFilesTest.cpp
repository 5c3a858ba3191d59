// Data files: names taken from paths, what validation adds to setting a
// path, read-only volumes, place holders turned real, the 255-character
// limit of the stored texts and the messages with their pages and senders.
#include "dmAssetTest.h"

#include "OLayoutInfo.h"
#include "QuillmarkProfile.h"

#include "OData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class DataFiles : public dmAssetTest {
 protected:
  // A data file in the root folder, named, a place holder when asked.
  ODataFile* NewFile(const std::u16string& name, bool placeHolder) {
    ODataFile* file = Asset(root);
    if (!file) return nullptr;
    file->SetName(name, true, false);
    if (placeHolder) file->SetPlaceHolder(true, false);
    return file;
  }
  using dmProjectTest::NewFile;
  static std::vector<int32_t> Sent(const dmNotificationRecorder& heard) {
    std::vector<int32_t> sent;
    for (const auto& n : heard.notifications) sent.push_back(n.message);
    return sent;
  }
};

std::string FileNameOf(ODataFile* file) {
  char16_t buffer[256];
  return MString(file->GetName(buffer)).ToUtf8();
}

TEST_F(DataFiles, APathNamesItsAssetUniquely) {
  const struct {
    const char16_t* path;
    const char* name;
  } rows[] = {
      {u"D:\\clips.old\\intro", "intro"},
      {u"D:\\clips\\intro.m2v", "intro_1"},
      {u"/clips/intro.m2v", "intro_2"},
      {u"intro.m2v", "asset"},  // no separator: the name stays
  };
  for (const auto& row : rows) {
    ODataFile* file = NewFile(u"asset", true);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->SetFilePath(row.path));
    EXPECT_EQ(FileNameOf(file), row.name) << MString(row.path).ToUtf8();
    // The same path again changes and sends nothing.
    dmNotificationRecorder heard(file);
    EXPECT_FALSE(file->SetFilePath(row.path));
    EXPECT_TRUE(heard.notifications.empty());
  }
}

TEST_F(DataFiles, WithoutValidationOnlyThePathChanges) {
  ODataFile* file = NewFile(u"asset", true);
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  ASSERT_EQ(file->GetChangeState(), kZuzClean);
  dmNotificationRecorder heard(file);
  EXPECT_TRUE(file->SetFilePath(u"/clips/intro.m2v", false));
  EXPECT_EQ(FileNameOf(file), "asset");
  EXPECT_EQ(Sent(heard), std::vector<int32_t>{int32_t(kODataFileFileId)});
  EXPECT_NE(file->GetChangeState(), kZuzClean);
  EXPECT_EQ(file->GetFilePath().ToUtf8(), "/clips/intro.m2v");
}

// Each refusal keeps what was stored and says why, with its page and
// sender.
TEST_F(DataFiles, RefusalsKeepTheOldValueAndReport) {
  const std::string longPath = "/clips/" + std::string(300, 'x') + ".m2v";
  struct Row {
    const char* what;
    bool placeHolder;
    std::function<bool(ODataFile*)> change;
    std::string text;
    int32_t page;  // as shown: the default page is General (1)
    bool sentByFile;
  };
  const Row rows[] = {
      {"read-only volume (a full one stands in)", false,
       [](ODataFile* f) { return f->SetFilePath(u"/proc/version"); },
       "The asset is located on a read-only drive. Please copy it to a writable volume.", 1, true},
      {"place holder turned real, file missing", true, [](ODataFile* f) { return f->SetPlaceHolder(false); },
       "Can't find file. [/nowhere/clip.m2v]", 1, false},
      {"path too long", true, [&](ODataFile* f) { return f->SetFilePath(MString::FromUtf8(longPath)); },
       longPath + " is longer than 255 characters and cannot be stored.", 1, true},
      {"comment too long", true,
       [](ODataFile* f) { return f->SetComment(MString::FromUtf8(std::string(256, 'c'))); },
       std::string(256, 'c') + " is longer than 255 characters and cannot be stored.", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ODataFile* file = NewFile(u"asset", row.placeHolder);
    ASSERT_TRUE(file->SetFilePath(u"/nowhere/clip.m2v", false));
    dmMessageCapture messages;
    EXPECT_FALSE(row.change(file));
    EXPECT_EQ(file->GetFilePath().ToUtf8(), "/nowhere/clip.m2v");
    EXPECT_EQ(file->IsPlaceHolder(), row.placeHolder);
    EXPECT_TRUE(file->GetComment().IsEmpty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, row.text);
    EXPECT_EQ(messages.messages[0].page, row.page);
    EXPECT_EQ(messages.messages[0].sender, row.sentByFile ? static_cast<const void*>(file) : nullptr);
  }
}

// The longest path and comment a data file takes are kept whole: a path
// cut by one character would name another file.
TEST_F(DataFiles, TheLongestPathAndCommentAreKeptWhole) {
  const std::string path = "/clips/" + std::string(244, 'p') + ".m2v";
  const std::string comment(255, 'c');
  ASSERT_EQ(path.size(), 255u);
  ODataFile* file = NewFile(u"asset", true);
  EXPECT_TRUE(file->SetFilePath(MString::FromUtf8(path), false));
  EXPECT_TRUE(file->SetComment(MString::FromUtf8(comment)));
  EXPECT_EQ(file->GetFilePath().ToUtf8(), path);
  EXPECT_EQ(file->GetComment().ToUtf8(), comment);
}

TEST_F(DataFiles, APlaceHolderWithItsFileTurnsRealAndValidates) {
  const std::string path = folder.Path("intro.m2v");
  std::ofstream(path) << "clip";
  ODataFile* file = NewFile(u"asset", true);
  ASSERT_TRUE(file->SetFilePath(MString::FromUtf8(path)));
  dmNotificationRecorder heard(file);
  EXPECT_TRUE(file->SetPlaceHolder(false));
  EXPECT_FALSE(file->IsPlaceHolder());
  const std::vector<int32_t> sent = Sent(heard);
  const std::vector<int32_t> tail(sent.end() - 2, sent.end());
  EXPECT_EQ(tail, (std::vector<int32_t>{int32_t(kODataFilePlaceHolderId), kODataFileShownStateMessage}));
  dmMessageCapture messages;
  EXPECT_TRUE(file->CheckValidity(kMessageTargetGeneral));
  std::remove(path.c_str());
  EXPECT_FALSE(file->CheckValidity(kMessageTargetGeneral));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Data file(" + path + ") does not exist in intro");
  // Only a place holder opens its file, comment and timing for editing.
  EXPECT_FALSE(file->CanModify(nullptr, kODataFileFileId));
  EXPECT_TRUE(file->SetPlaceHolder(true));
  EXPECT_TRUE(file->CanModify(nullptr, kODataFileFileId));
  EXPECT_TRUE(file->CanModify(nullptr, kODataEndTimeId));
  EXPECT_FALSE(file->CanShow(nullptr, kODataFilePlaceHolderId));
}

}  // namespace

namespace {

std::string PathOf(const MFileSpecWin& spec) {
  char16_t buffer[1024] = {};
  spec.GetFilePathName(buffer);
  return MString(buffer).ToUtf8();
}

// An empty multiplexer folder means the project's cache folder.
TEST_F(DataFiles, MultiplexerOutputsLieInTheirFolder) {
  ODataFile* file = NewFile(u"intro", true);
  const std::string cache = CQuillmarkDirectories::GetTempDataDirectory(MString(path.c_str())).ToUtf8();
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->GetMultiplexerDirectory().IsEmpty());
  EXPECT_EQ(PathOf(file->GetMuxVobFileSpec()), cache + "project.scn-intro_data.vob");
  EXPECT_EQ(PathOf(file->GetMuxVofFileSpec()), cache + "project.scn-intro_data.vof");
  EXPECT_EQ(file->GetMuxBaseName(u"cut").ToUtf8(), cache + "project.scn-cut_data");
  // A name that is not a file name stays inside the folder.
  const std::string odd = PathOf(file->GetMuxVobFileSpec(u"../a/b"));
  EXPECT_EQ(odd.rfind('/') + 1, cache.size());
  EXPECT_EQ(odd.substr(odd.size() - 4), ".vob");
}

}  // namespace
