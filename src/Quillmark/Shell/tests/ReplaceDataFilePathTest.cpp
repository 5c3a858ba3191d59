// Replacing the folder of data file paths without the dialog: the match of
// a stored path against an old folder (case and separators), the files of
// "All Data" and "Selected Data Only", the report of each change, the
// refusals (missing candidate, text sub-picture, too long a path), the
// media read again from the new file (ffprobe judges), and the command over
// a scripted dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CreateDataEditMedia.h"
#include "FileTestSupport.h"
#include "OData.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "OutsideJudge.h"
#include "ReplaceDataFilePath.h"
#include "Services.h"
#include "ShellServices.h"
#include "TrackStreamSettings.h"
#include "dmAssetTest.h"
#include "dmTestProject.h"
#include "ooObjectClipboard.h"
#include "ooObjectSelect.h"

namespace {

// The frames ffprobe counts in the file; -1 when it cannot read it.
int32_t RdfFrameCount(const std::string& path) {
  const std::string out =
      filetest::RunAndCapture({audiotest::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0",
                               "-show_entries", "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path});
  return out.empty() ? -1 : std::stoi(out);
}

// The clip of the frames copied to path (folders made).
bool RdfPlaceClip(int frames, const std::string& path) {
  const std::string made = cdemedia::NtscMpeg2(frames, "mpeg2video", ".m2v");
  if (made.empty()) return false;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  filetest::WriteAll(path, filetest::ReadAll(made));
  return true;
}

// The replacement's reports: its informs (each checked to be on the General
// page) and errors, as "I:text" and "E:text"; the media analysis's own
// informs about the files read are left out.
std::vector<std::string> RdfReports(const dmMessageCapture& capture) {
  std::vector<std::string> reports;
  for (const auto& m : capture.messages) {
    if (m.kind == kMessageKindError) {
      reports.push_back("E:" + m.text);
    } else if (m.text.rfind("The file path for ", 0) == 0) {
      EXPECT_EQ(m.page, kMessageTargetGeneral);
      reports.push_back("I:" + m.text);
    }
  }
  return reports;
}

// A project whose assets are in "<folder>/Assets" and whose moved copies
// are in "<folder>/media"; nothing selected before and after.
class ReplaceDataFilePathTest : public dmAssetTest {
 protected:
  // The services a test replaces go back after it.
  StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    ooObj::DeselectAll();
    top = folder.Path();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    dmAssetTest::TearDown();
  }

  // A video asset in the folder (the root when null) stored with the path
  // as it comes (no media read).
  OVideo* Video(const std::string& path, ODataGroup* in = nullptr) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    (in ? in : root)->AddData(video);
    video->SetFilePath(MString::FromUtf8(path), false);
    return video;
  }
  ODataGroup* Folder(const std::u16string& name) {
    auto* group = Keep(dynamic_cast<ODataGroup*>(ooObj::CreateHeld(kODataGroupClassId)));
    group->SetName(name, true, true);
    root->AddData(group);
    return group;
  }
  static std::string PathOf(ODataFile* file) { return file->ODataFile::GetFilePath().ToUtf8(); }
  static void Select(std::initializer_list<ooObj*> objects) {
    for (ooObj* object : objects) ooObjectSelect::Get()->Add(object);
  }
  bool Replace(bool all, const std::string& oldPath, const std::string& newPath) {
    CSelectionOperations operations(database.Get());
    return operations.ReplacePaths(all, MString::FromUtf8(oldPath), MString::FromUtf8(newPath));
  }

  filetest::TempFolder folder;
  std::string top;
};

TEST(ReplaceDataFilePathRules, FoldersAreNormalisedAndMatchedAcrossCaseAndSeparators) {
  const struct {
    const char16_t* typed;
    const char16_t* normalised;
  } folders[] = {
      {u"", u""},
      {u"/media/new", u"/media/new/"},
      {u"/media/new/", u"/media/new/"},
      {u"D:\\Assets", u"D:\\Assets/"},
      {u"D:\\Assets\\", u"D:\\Assets\\"},
  };
  for (const auto& c : folders)
    EXPECT_EQ(NormaliseFolderPath(MString(c.typed)).ToUtf8(), MString(c.normalised).ToUtf8());

  const struct {
    const char16_t* path;
    const char16_t* folder;
    bool match;
  } matches[] = {
      {u"C:\\Assets\\clip.m2v", u"c:\\assets\\", true},
      {u"C:\\Assets\\clip.m2v", u"c:/assets/", true},
      {u"/tmp/Assets/clip.m2v", u"/TMP/assets\\", true},
      {u"/tmp/Assetsx/clip.m2v", u"/tmp/assets/", false},
      {u"/tmp/As", u"/tmp/assets/", false},
      {u"/tmp/\u00C4ssets/clip.m2v", u"/tmp/\u00E4ssets/", false},
  };
  for (const auto& c : matches)
    EXPECT_EQ(PathStartsWithFolder(MString(c.path), MString(c.folder)), c.match) << MString(c.path).ToUtf8();

  SSelectionProperty record(1, -2, 3, MString(u"text"));
  EXPECT_EQ(record.first + record.second + record.third, 2);
  EXPECT_EQ(record.text.ToUtf8(), "text");
}

TEST_F(ReplaceDataFilePathTest, PathsChangeOnlyWhereTheMovedFileIsFound) {
  QM_REQUIRE_JUDGE(RdfPlaceClip(6, top + "/media/clip.m2v") && RdfPlaceClip(6, top + "/media/sub.m2v"),
                   "ffmpeg");
  const std::string longFolder = top + "/" + std::string(120, 'l') + "/" + std::string(120, 'm') + "/";
  QM_REQUIRE_JUDGE(RdfPlaceClip(6, longFolder + "clip.m2v"), "ffmpeg");
  ASSERT_GT((longFolder + "clip.m2v").size(), 255u);

  const struct {
    const char* what;
    std::string stored;
    std::string oldPath;
    std::string newPath;
    std::string after;
    std::vector<std::string> messages;
  } cases[] = {
      {"case ignored",
       top + "/Assets/clip.m2v",
       top + "/assets/",
       top + "/media/",
       top + "/media/clip.m2v",
       {"I:The file path for " + top + "/Assets/clip.m2v has been changed to " + top + "/media/clip.m2v."}},
      {"backslashes of another system",
       "D:\\Assets\\clip.m2v",
       "D:\\Assets\\",
       top + "/media/",
       top + "/media/clip.m2v",
       {"I:The file path for D:\\Assets\\clip.m2v has been changed to " + top + "/media/clip.m2v."}},
      {"no file at the new place",
       top + "/Assets/clip.m2v",
       top + "/Assets/",
       top + "/nowhere/",
       top + "/Assets/clip.m2v",
       {}},
      {"another folder",
       top + "/Other/clip.m2v",
       top + "/Assets/",
       top + "/media/",
       top + "/Other/clip.m2v",
       {}},
      {"too long to keep",
       top + "/Assets/clip.m2v",
       top + "/Assets/",
       longFolder,
       top + "/Assets/clip.m2v",
       {"E:" + longFolder + "clip.m2v is longer than 255 characters and cannot be stored."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OVideo* video = Video(c.stored);
    dmMessageCapture capture;
    EXPECT_EQ(Replace(true, c.oldPath, c.newPath), c.after != c.stored);
    EXPECT_EQ(PathOf(video), c.after);
    EXPECT_EQ(RdfReports(capture), c.messages);
    // Out of the later cases' way.
    video->SetFilePath(MString(), false);
  }

  // A text sub-picture is never touched, even with "All Data".
  auto* text = Keep(dynamic_cast<OSubPic*>(ooObj::CreateHeld(kOSubPicClassId)));
  root->AddData(text);
  text->SetImageType(kOSubPicImageTypeText);
  text->SetFilePath(MString::FromUtf8(top + "/Assets/sub.m2v"), false);
  dmMessageCapture capture;
  EXPECT_FALSE(Replace(true, top + "/Assets/", top + "/media/"));
  EXPECT_EQ(PathOf(text), top + "/Assets/sub.m2v");
  EXPECT_TRUE(RdfReports(capture).empty());
  Select({text});
  EXPECT_FALSE(Replace(false, top + "/Assets/", top + "/media/"));
  EXPECT_EQ(FindFirstDataFile(ooSelectedObjects()), nullptr);
}

TEST_F(ReplaceDataFilePathTest, SelectedDataOnlyTakesFoldersDepthFirstAndEachFileOnce) {
  for (const char* name : {"a.m2v", "b.m2v", "c.m2v", "d.m2v"})
    QM_REQUIRE_JUDGE(RdfPlaceClip(6, top + "/media/" + name), "ffmpeg");
  ODataGroup* outer = Folder(u"Outer");
  OVideo* a = Video(top + "/Assets/a.m2v", outer);
  auto* inner = Keep(dynamic_cast<ODataGroup*>(ooObj::CreateHeld(kODataGroupClassId)));
  outer->AddData(inner);
  OVideo* b = Video(top + "/Assets/b.m2v", inner);
  OVideo* c = Video(top + "/Assets/c.m2v", outer);
  OVideo* d = Video(top + "/Assets/d.m2v");
  // The file inside the selected folder is selected as well: one change.
  Select({c, outer});
  dmMessageCapture capture;
  EXPECT_TRUE(Replace(false, top + "/Assets/", top + "/media/"));
  std::vector<std::string> named;
  for (const std::string& m : RdfReports(capture)) named.push_back(m.substr(m.rfind('/') + 1));
  EXPECT_EQ(named, (std::vector<std::string>{"c.m2v.", "a.m2v.", "b.m2v."}));
  EXPECT_EQ(PathOf(a), top + "/media/a.m2v");
  EXPECT_EQ(PathOf(b), top + "/media/b.m2v");
  EXPECT_EQ(PathOf(d), top + "/Assets/d.m2v");
  // The first data file the dialog starts from: depth first in a folder.
  ooObj::DeselectAll();
  Select({inner, outer});
  EXPECT_EQ(FindFirstDataFile(ooSelectedObjects()), b);
}

TEST_F(ReplaceDataFilePathTest, TheMovedFilesMediaIsReadAgain) {
  QM_REQUIRE_JUDGE(RdfPlaceClip(6, top + "/Assets/clip.m2v") && RdfPlaceClip(18, top + "/media/clip.m2v"),
                   "ffmpeg");
  const int32_t frames = RdfFrameCount(top + "/media/clip.m2v");
  QM_REQUIRE_JUDGE(frames > 0, "ffprobe");
  ASSERT_EQ(RdfFrameCount(top + "/Assets/clip.m2v"), 6);
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  root->AddData(video);
  ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(top + "/Assets/clip.m2v")));
  // The asset's duration runs to the time code after the last picture.
  ASSERT_EQ(video->GetDuration().GetTotalFrame() - 1, 6);
  EXPECT_TRUE(Replace(true, top + "/Assets/", top + "/media/"));
  EXPECT_EQ(video->GetDuration().GetTotalFrame() - 1, frames);
}

// The dialog as a script: what the command told it, and its answers.
class RdfScriptedDialog : public CChangePathDialogFace {
 public:
  struct SSeen {
    MString original;
    bool allowed = false;
    bool shown = false;
  };
  RdfScriptedDialog(SSeen& seen, bool ok, bool all, MString newPath)
      : mSeen(seen), mOk(ok), mAll(all), mNew(std::move(newPath)) {}
  void SetOriginalPath(const MString& path) override { mSeen.original = path; }
  void SetSelectionAllowed(bool allowed) override { mSeen.allowed = allowed; }
  bool DoModal() override {
    mSeen.shown = true;
    return mOk;
  }
  MString GetOriginalPath() const override { return mSeen.original; }
  MString GetNewPath() const override { return mNew; }
  bool GetApplyToAll() const override { return mAll; }

 private:
  SSeen& mSeen;
  bool mOk;
  bool mAll;
  MString mNew;
};

TEST_F(ReplaceDataFilePathTest, TheCommandStartsFromTheSelectionsFirstFile) {
  QM_REQUIRE_JUDGE(RdfPlaceClip(6, top + "/media/clip.m2v") && RdfPlaceClip(6, top + "/media/other.m2v"),
                   "ffmpeg");
  OVideo* video = Video(top + "/Assets/clip.m2v");
  OVideo* other = Video(top + "/Assets/other.m2v");
  CSelectionOperations operations(database.Get());
  RdfScriptedDialog::SSeen seen;
  bool ok = false;
  ShellServices().makeChangePathDialog = [&] {
    return std::make_unique<RdfScriptedDialog>(seen, ok, false, MString::FromUtf8(top + "/media/"));
  };
  // Nothing selected: no old path, "Selected Data Only" not allowed.
  operations.ReplaceDataFilePaths();
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.original.IsEmpty());
  EXPECT_FALSE(seen.allowed);

  // Cancelled: nothing changes.
  Select({video});
  seen = {};
  operations.ReplaceDataFilePaths();
  EXPECT_EQ(seen.original.ToUtf8(), top + "/Assets/");
  EXPECT_TRUE(seen.allowed);
  EXPECT_EQ(PathOf(video), top + "/Assets/clip.m2v");

  ok = true;
  operations.ReplaceDataFilePaths();
  EXPECT_EQ(PathOf(video), top + "/media/clip.m2v");
  EXPECT_EQ(PathOf(other), top + "/Assets/other.m2v");
}

}  // namespace
