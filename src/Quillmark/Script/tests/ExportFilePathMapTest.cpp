// The export file-path map over a small project whose media files are
// made at test time: archive names, place holders, folders, multi-part
// info files, the source checks, the file list (judged by od) and the
// archive paths that the path rows write while exporting.
#include "ExportFilePathMap.h"

#include "ApplicationEntryKinds.h"
#include "ScriptArchiveTesting.h"

#include "dmAssetTest.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"

#include "OAudio.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OTextDataInfo.h"
#include "OVideo.h"
#include "ooDataModelFaces.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using scriptarchivetest::MessageLog;

// Holds what the tests share: a folder for media made at run time and one map. Objects of the
// project hand their files to the map through CollectFiles, then Lookup asks it for archive names
// and WrittenList for the checked list.
class ExportMap : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    // A fatal failure here makes gtest skip the test body, so no test runs with a null map;
    // TearDown still runs, and its reset does nothing on an empty pointer.
    ASSERT_TRUE(files.Valid());
    map = std::make_unique<CExportFilePathMap>();
  }
  void TearDown() override {
    // The map was filled from the project's objects, so it goes before the base class's teardown.
    map.reset();
    dmAssetTest::TearDown();
  }
  // A file of the given bytes under the media folder; its path.
  std::string Media(const std::string& relative, const std::string& bytes = "media") {
    return scriptarchivetest::WriteBelow(files.Path(), relative, bytes);
  }
  template <class T>
  T* NewAsset(int32_t classId, const char16_t* name) {
    // If the class id makes an object that is not a T, the cast gives null and the function
    // returns before the data folder or a name is touched.
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!asset) return nullptr;
    root->AddData(asset);
    asset->SetName(name, true, false);
    return asset;
  }
  OVideo* NewVideo(const char16_t* name, const std::string& path) {
    OVideo* video = NewAsset<OVideo>(kOVideoClassId, name);
    if (video) video->SetFilePath(MString::FromUtf8(path), false);
    return video;
  }
  // "(none)" marks a failed lookup, which keeps it apart from one that succeeds with an empty
  // path.
  std::string Lookup(CPropertyObject* object, uint32_t id) {
    MString path;
    return map->LookupArchivePath(object, id, path) ? path.ToUtf8() : "(none)";
  }
  std::string WrittenList() {
    const std::string list = files.File("filelist.txt");
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A failed write is
    // recorded and the text that could be read is still returned.
    EXPECT_TRUE(map->WriteFileList(MString::FromUtf8(list)));
    return filetest::ReadAll(list);
  }

  filetest::TempFolder files;
  std::unique_ptr<CExportFilePathMap> map;
};

TEST_F(ExportMap, SameNamedFilesGetNumberedNamesInTheirKindFolders) {
  // The assets' names differ while their files share one, so the numbers tested below can only
  // come from the file names.
  const char16_t* names[] = {u"first", u"second", u"third"};
  const char* folders[] = {"a", "b", "c"};
  std::vector<OVideo*> videos;
  for (int i = 0; i < 3; ++i) {
    videos.push_back(NewVideo(names[i], Media(std::string(folders[i]) + "/intro.m2v")));
    ASSERT_NE(videos.back(), nullptr);
    // The order of collecting decides the names: the first intro.m2v keeps its name, the second
    // becomes intro_1.m2v and the third intro_2.m2v, with the number before the extension.
    videos.back()->CollectFiles(map.get());
  }
  auto* still = NewAsset<OStill>(kOStillClassId, u"picture");
  ASSERT_NE(still, nullptr);
  still->SetFilePath(MString::FromUtf8(Media("intro.m2v")), false);
  still->CollectFiles(map.get());

  EXPECT_EQ(Lookup(videos[0], kODataFileFileId), "video\\intro.m2v");
  EXPECT_EQ(Lookup(videos[1], kODataFileFileId), "video\\intro_1.m2v");
  EXPECT_EQ(Lookup(videos[2], kODataFileFileId), "video\\intro_2.m2v");
  EXPECT_EQ(Lookup(still, kODataFileFileId), "still\\intro.m2v");  // another folder, no clash
  const std::string list = WrittenList();
  // The list gives the source path first and the archive name with forward slashes, while Lookup
  // gives the same name with backslashes.
  EXPECT_NE(list.find(files.Path() + "/b/intro.m2v = video/intro_1.m2v\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find(files.Path() + "/intro.m2v = still/intro.m2v\r\n"), std::string::npos) << list;
}

TEST_F(ExportMap, PlaceHolderMainFileIsNeitherCheckedNorListedButItsCaptionsAre) {
  OVideo* video = NewAsset<OVideo>(kOVideoClassId, u"held");
  ASSERT_NE(video, nullptr);
  video->SetPlaceHolder(true, false);
  // This file is never made, so the list can only be written if the main file of a place holder is
  // left out of the source check.
  ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(files.File("missing.m2v"))));
  video->SetName(u"held", true, false);  // a place holder takes its file's name
  ASSERT_TRUE(video->SetLine21File1(MString::FromUtf8(Media("held.scc"))));
  video->CollectFiles(map.get());

  const std::string list = WrittenList();
  // Comparing the whole text also proves that missing.m2v has no line.
  EXPECT_EQ(list, files.Path() + "/held.scc = video/held.scc\r\n");
  // A line-21 file that goes missing is reported.
  std::filesystem::remove(files.File("held.scc"));
  MessageLog log;
  // The same map wrote its list a moment ago. The failure now shows that sources are checked at
  // each write and not just when they are collected.
  EXPECT_FALSE(map->WriteFileList(MString::FromUtf8(files.File("filelist.txt"))));
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"E:File(" + files.Path() + "/held.scc) does not exist for held"});
}

TEST_F(ExportMap, FoldersAreListedBareAndLookedUpWithABackslash) {
  const std::string pcFolder = files.Path() + "/discs/pcfiles";
  const std::string cssFolder = files.Path() + "/keys/css";
  Media("discs/pcfiles/readme.txt");
  Media("keys/css/key.bin");
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(database.Get());
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
  ASSERT_TRUE(disc && encryption && layout);
  // This folder is set with a trailing slash and the CSS folder without one; both come out the
  // same way, named after their last path element.
  ASSERT_TRUE(disc->SetPCDirectory(MString::FromUtf8(pcFolder + "/").view(), false));
  ASSERT_TRUE(encryption->SetCSSDirectory(MString::FromUtf8(cssFolder).view()));
  // The request file exists and is set, so its absence from the lookup and from the exact list
  // below is not due to a missing source.
  ASSERT_TRUE(encryption->SetCSSRequestFile(MString::FromUtf8(Media("keys/request.txt")).view()));
  disc->CollectFiles(map.get());
  encryption->CollectFiles(map.get());

  EXPECT_EQ(Lookup(disc, kODiscInfoPCDirectoryId), "misc\\pcfiles\\");
  EXPECT_EQ(Lookup(encryption, kOEncryptionInfoCSSDirectoryId), "misc\\css\\");
  EXPECT_EQ(Lookup(encryption, kOEncryptionInfoCSSRequestFileId), "(none)");  // exported as stored
  // The layout object collected nothing, yet these lookups succeed with an empty path; a failed
  // one would read "(none)".
  for (uint32_t id = kLayoutTargetDirectoryId; id <= kLayoutDVDRootDirectoryId; ++id)
    EXPECT_EQ(Lookup(layout, id), "") << std::hex << id;
  EXPECT_EQ(WrittenList(), pcFolder + " = misc/pcfiles\r\n" + cssFolder + " = misc/css\r\n");
}

// Two streams split into parts whose info files share a name: each copy
// in the work folder names its parts by their archive names.
TEST_F(ExportMap, MultiPartInfoFilesOfOneNameAreRewrittenApart) {
  std::vector<OVideo*> videos;
  for (const char* folder : {"one", "two"}) {
    const std::string base = files.Path() + "/" + folder;
    Media(std::string(folder) + "/movie.m2v.0", "part zero");
    Media(std::string(folder) + "/movie.m2v.1", "part one");
    // An info file is a heading line followed by the full path of each part, one to a line, ending
    // in CR LF.
    const std::string info =
        Media(std::string(folder) + "/movie.cfx",
              "# Quillmark c_files \r\n" + base + "/movie.m2v.0\r\n" + base + "/movie.m2v.1\r\n");
    // The temporary MString lives until the end of this statement, so its c_str() stays valid
    // throughout the call.
    videos.push_back(NewVideo(MString::FromUtf8(folder).c_str(), info));
    ASSERT_NE(videos.back(), nullptr);
    videos.back()->CollectFiles(map.get());
  }
  const std::string work = map->GetWorkFolder().ToUtf8();
  // CollectFiles has already written this copy, before any file list is asked for. The heading is
  // kept and each part's path gives way to its archive name.
  EXPECT_EQ(filetest::ReadAll(work + "/movie.cfx"),
            "# Quillmark c_files \r\nvideo\\movie.m2v.0\r\nvideo\\movie.m2v.1\r\n");
  // Two numbering forms meet here. The copy of the info file becomes movie-1.cfx, while a part is
  // numbered before its last dot, so movie.m2v.0 becomes movie.m2v_1.0 and its part number stays
  // last.
  EXPECT_EQ(filetest::ReadAll(work + "/movie-1.cfx"),
            "# Quillmark c_files \r\nvideo\\movie.m2v_1.0\r\nvideo\\movie.m2v_1.1\r\n");
  // The copies go in under their own names.
  EXPECT_EQ(Lookup(videos[0], kODataFileFileId), "video\\movie.cfx");
  EXPECT_EQ(Lookup(videos[1], kODataFileFileId), "video\\movie-1.cfx");
  const std::string id = std::to_string(videos[1]->GetObjectID());
  // Parts have entries of their own, found by a text key that starts with the object's ID; the one
  // ending in -0-1 is the second part, movie.m2v.1.
  const CExportFilePath* part = map->Find(MString::FromUtf8(id + "-0-1"));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetArchiveName().ToUtf8(), "video/movie.m2v_1.1");
  EXPECT_EQ(part->GetTarPath().ToUtf8(), files.Path() + "/two/movie.m2v.1");
  const std::string list = WrittenList();
  // The source listed is the copy in the work folder, because the original info file still holds
  // the full paths.
  EXPECT_NE(list.find(work + "/movie-1.cfx = video/movie-1.cfx\r\n"), std::string::npos) << list;
}

TEST_F(ExportMap, MissingSourcesStopTheListNamingTheirOwner) {
  const struct {
    const char* what;
    std::function<void()> set;
    std::string message;  // the path below the media folder in place of %s
  } cases[] = {
      {"jacket picture",
       [this] {
         OJacketInfo* jacket = OJacketInfo::GetJacketInfo(database.Get());
         // Picture 1 exists and picture 5 does not; the single message expected below shows that
         // the present one is not reported.
         jacket->SetFile(1, MString::FromUtf8(Media("large.bmp")).view(), false);
         jacket->SetFile(5, MString::FromUtf8(files.File("gone.bmp")).view(), false);
         jacket->CollectFiles(map.get());
       },
       "File(%s/gone.bmp) does not exist for Jacket Files"},
      {"text data",
       [this] {
         OTextDataInfo* text = OTextDataInfo::GetTextDataInfo(database.Get());
         text->SetTextDataFile(MString::FromUtf8(files.File("gone.txt")).view());
         text->CollectFiles(map.get());
       },
       "File(%s/gone.txt) does not exist for Text Data File"},
      {"PC files folder",
       [this] {
         ODiscInfo* disc = ODiscInfo::GetDiscInfo(database.Get());
         disc->SetPCDirectory(MString::FromUtf8(files.File("gone")).view(), false);
         disc->CollectFiles(map.get());
       },
       "Directory(%s/gone) does not exist for PC Files Directory"},
      {"audio file",
       [this] {
         // An asset is reported under its own name, here "dialogue", while the project's
         // information objects above are reported under fixed labels.
         auto* audio = NewAsset<OAudio>(kOAC3AudioClassId, u"dialogue");
         audio->SetFilePath(MString::FromUtf8(files.File("gone.ac3")), false);
         audio->CollectFiles(map.get());
       },
       "File(%s/gone.ac3) does not exist for dialogue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With the previous map, the missing file of an earlier case would still be among the sources
    // and could be reported too. The lambdas reach the map through this, so they fill the new one.
    map = std::make_unique<CExportFilePathMap>();
    c.set();
    // Started after the files are collected, so the one message counted comes from writing the
    // list.
    MessageLog log;
    EXPECT_FALSE(map->WriteFileList(MString::FromUtf8(files.File("filelist.txt"))));
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, files.Path());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "E:" + expected);
    EXPECT_EQ(log.Messages()[0].page, kMessageTargetExport);
  }
}

// The list as the archive step reads it: CR LF after every line and no
// other line end (od shows the bytes), the script under script/.
TEST_F(ExportMap, FileListHasCrLfLinesWithTheScript) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/od"), "od");
  const std::string script = Media("work/script.scp", "script");
  // The script belongs to no object, so the kind passed here is what puts it under script/.
  map->AddPath(MString::FromUtf8(script), nullptr, kExportScriptFile);
  NewVideo(u"intro", Media("intro.m2v"))->CollectFiles(map.get());
  auto* subpicture = NewAsset<OSubPic>(kOSubPicClassId, u"menu");
  subpicture->SetFilePath(MString::FromUtf8(Media("menu.bmp")), false);
  subpicture->CollectFiles(map.get());
  const std::string list = WrittenList();
  EXPECT_NE(list.find(script + " = script/script.scp\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find(files.Path() + "/menu.bmp = subpic/menu.bmp\r\n"), std::string::npos) << list;

  // -An drops the offsets, -c shows CR and LF as \r and \n, and -v prints repeated rows in full
  // where od would otherwise put a single asterisk.
  std::istringstream bytes(
      filetest::RunAndCapture({"/usr/bin/od", "-An", "-v", "-c", files.File("filelist.txt")}));
  std::vector<std::string> characters;
  // Reading by white space gives one token for each visible byte. Spaces in the list leave none,
  // so the index printed on failure counts tokens and not file offsets.
  for (std::string c; bytes >> c;) characters.push_back(c);
  int lineEnds = 0;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] == "\\r") {
      EXPECT_TRUE(i + 1 < characters.size() && characters[i + 1] == "\\n") << i;
    }
    if (characters[i] != "\\n") continue;
    ++lineEnds;
    EXPECT_TRUE(i > 0 && characters[i - 1] == "\\r") << i;
  }
  // One line each for the script, the video and the subpicture.
  EXPECT_EQ(lineEnds, 3);
}

// A line end or " = " in a path would break the list's lines (and could
// bring other files into the archive): the path is refused and the list
// fails.
TEST_F(ExportMap, PathsTheListCannotHoldAreRefused) {
  // These names are legal on the file system and Media makes the files, so the refusal comes from
  // the name and not from a missing source.
  for (const std::string name : {"two = three.m2v", "line\nend.m2v", "carriage\rreturn.m2v"}) {
    SCOPED_TRACE(name);
    map = std::make_unique<CExportFilePathMap>();
    MessageLog log;
    NewVideo(u"odd", Media(name))->CollectFiles(map.get());
    // Counted before the list is written, which shows that the refusal is reported while
    // collecting.
    ASSERT_EQ(log.Messages().size(), 1u);
    // rfind with position 0 tests for a prefix; the odd name that follows is not compared.
    EXPECT_EQ(log.Messages()[0].text.rfind("E:Path(" + files.Path() + "/", 0), 0u);
    EXPECT_EQ(log.Messages()[0].page, kMessageTargetExport);
    // The refusal stays with the map: the source exists, but the list still fails afterwards.
    EXPECT_FALSE(map->WriteFileList(MString::FromUtf8(files.File("filelist.txt"))));
  }
}

TEST_F(ExportMap, KindsOfMembersAndTheirFolders) {
  auto* video = NewAsset<OVideo>(kOVideoClassId, u"v");
  auto* still = NewAsset<OStill>(kOStillClassId, u"s");
  auto* subpicture = NewAsset<OSubPic>(kOSubPicClassId, u"p");
  auto* audio = NewAsset<OAudio>(kOMpegAudioClassId, u"a");
  // The four assets share one member ID, so the object's class decides their kind, and root, being
  // none of them, gets 99. With a null object the ID alone decides. Jacket pictures run in
  // sequence: the first ID gives 10, the ID plus 5 gives 15, and plus 6 is past the last and gives
  // 99.
  const struct {
    CPropertyObject* object;
    uint32_t id;
    int32_t kind;
  } members[] = {
      {video, kODataFileFileId, 0},
      {still, kODataFileFileId, 1},
      {subpicture, kODataFileFileId, 2},
      {audio, kODataFileFileId, 3},
      {root, kODataFileFileId, 99},
      {video, kOVideoLine21File1Id, 4},
      {video, kOVideoLine21File2Id, 5},
      {nullptr, kODiscInfoDiscManufacturingFileId, 6},
      {nullptr, kODiscInfoContentsProviderFileId, 7},
      {nullptr, kOEncryptionInfoCSSDirectoryId, 8},
      {nullptr, kOEncryptionInfoCSSRequestFileId, 9},
      {nullptr, kOJacketInfoFileId, 10},
      {nullptr, kOJacketInfoFileId + 5, 15},
      {nullptr, kOJacketInfoFileId + 6, 99},
      {nullptr, kOTextDataFileId, 16},
      {nullptr, kODiscInfoPCDirectoryId, 17},
      {nullptr, kLayoutTargetDirectoryId, 99},
  };
  // std::hex stays in force for the rest of the message, so a failing kind 16 is printed as 10.
  for (const auto& m : members)
    EXPECT_EQ(CExportFilePathMap::GetKindOfMember(m.object, m.id), m.kind)
        << std::hex << m.id << " " << m.kind;
  const std::pair<int32_t, const char*> folders[] = {
      {0, "video"}, {1, "still"}, {2, "subpic"}, {3, "audio"},   {4, "video"},
      {5, "video"}, {6, "misc"},  {17, "misc"},  {50, "script"}, {99, "misc"}};
  for (const auto& [kind, folder] : folders)
    EXPECT_EQ(CExportFilePathMap::GetKindFolder(kind).ToUtf8(), folder);
}

TEST_F(ExportMap, WorkFolderIsPrivateAndGoesWithTheMap) {
  // Nothing has been collected yet, so asking for the folder must be enough to make it exist.
  const std::string work = map->GetWorkFolder().ToUtf8();
  struct stat status {};
  ASSERT_EQ(::stat(work.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // A file left inside means that removing the folder has to clear its contents too; a plain rmdir
  // fails on a folder that is not empty.
  filetest::WriteAll(work + "/left.cfx", "x");
  map.reset();
  EXPECT_FALSE(filetest::Exists(work));
}

// The path rows write what the map answers while the map is the export's:
// the archive names with backslashes, a folder's ending in one.
TEST_F(ExportMap, PathRowsWriteArchiveNamesWhileExporting) {
  // The destructor takes the registration back even when an ASSERT below leaves the test early.
  struct Kinds {
    Kinds() { RegisterApplicationEntryKinds(); }
    ~Kinds() { UnregisterApplicationEntryKinds(); }
  } kinds;
  OVideo* video = NewVideo(u"intro", Media("clips/intro.m2v"));
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->SetLine21File1(MString::FromUtf8(Media("clips/intro.scc"))));
  video->CollectFiles(map.get());
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  Media("keys/css/key.bin");
  ASSERT_TRUE(encryption->SetCSSDirectory(MString::FromUtf8(files.File("keys/css")).view()));
  encryption->CollectFiles(map.get());

  std::u16string text;
  // The casts give both elements one type, without which the braced list could not be deduced.
  for (CPropertyObject* object :
       {static_cast<CPropertyObject*>(video), static_cast<CPropertyObject*>(encryption)}) {
    // Held for one object at a time and released at the end of each pass, so the second pass must
    // be able to claim the map again.
    CScriptExportClaim claim(map.get());
    ASSERT_TRUE(claim.IsHeld());
    CObjectPropertyEntry entry;
    entry.SetObject(object);
    entry.SetExporting(true);
    entry.ExpandAll();
    // One character more than the script's length is provided. CopyScript returns the end of what
    // it wrote, and its distance from the start is the length kept; any filler # beyond that is
    // cut off.
    std::u16string part(entry.GetScriptLength() + 1, u'#');
    part.resize(size_t(entry.CopyScript(part.data(), part.size(), kMessageTargetExport) - part.data()));
    text += part;
  }
  const std::string script = MString(text.c_str()).ToUtf8();
  EXPECT_NE(script.find("video\\intro.m2v"), std::string::npos) << script;
  EXPECT_NE(script.find("video\\intro.scc"), std::string::npos) << script;
  EXPECT_EQ(script.find(files.Path() + "/clips"), std::string::npos) << script;
  const size_t folder = script.find("CSS Directory=misc\\css\\");
  ASSERT_NE(folder, std::string::npos) << script;
  // "CSS Directory=" has 14 characters and "misc\css\" has 9, so offset 23 is the first character
  // after the value. It must be a line end, which shows that nothing follows the closing
  // backslash.
  EXPECT_NE(std::string("\r\n").find(script.at(folder + 23)), std::string::npos) << script;
}

}  // namespace
