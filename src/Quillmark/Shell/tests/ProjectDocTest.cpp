// The project document's open: a new path is created and set up (the
// catalogue, the Name index, the roots), a second open skips the set-up,
// files of unknown format families and newer data formats are refused and
// left as they were, and an accepted file gets the program's version
// stamped; the refused new-document path; the asset manager's message;
// the editors' time wrapper list, kept by the application and told of
// each project that closes while it is still open.
#include "CommandIds.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include <cstdio>
#include <fstream>

#include "OData.h"
#include "OTrackGroup.h"
#include "OVersion.h"
#include "ZuzClassTableIterator.h"
#include "ZuzDatabaseFiles.h"
#include "ZuzMetaClass.h"

namespace {

// A document that counts its set-ups.
class ShellCountingDoc : public CQuillmarkProDoc {
 public:
  void SetupHook() override { ++setups; }
  int setups = 0;
};

class ShellProjectDoc : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
  }
  void TearDown() override {
    doc.reset();
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    ShellTest::TearDown();
  }
  bool Open(const std::u16string& at) {
    if (!doc) doc = std::make_unique<ShellCountingDoc>();
    return doc->OnOpenDocument(at);
  }
  void Close() {
    doc->OnCloseDocument();
    doc.reset();
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> texts;
    for (const SAskUserQuestion& question : answers.asked) texts.push_back(question.text.ToUtf8());
    return texts;
  }
  // The file's SHA-256 by sha256sum.
  std::string Sha256(const std::string& file) const {
    const std::string command = "/usr/bin/sha256sum '" + file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    const char* got = std::fgets(line, sizeof line, pipe);
    ::pclose(pipe);
    return got ? std::string(line).substr(0, 64) : std::string();
  }
  // Writes the header's base mark (its first four bytes, big-endian).
  void SetBaseMark(const std::string& file, uint32_t mark) const {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    const char bytes[4] = {char(mark >> 24), char(mark >> 16), char(mark >> 8), char(mark)};
    stream.seekp(0);
    stream.write(bytes, 4);
  }
  OVersion* Modifier() { return ODVD::GetDVD(doc->GetDatabase())->GetModifierVersion(); }

  std::unique_ptr<CQuillmarkProApp> app;
  std::unique_ptr<ShellCountingDoc> doc;
  std::u16string path = folder.WidePath("Project.scn");
};

TEST_F(ShellProjectDoc, NewPathIsCreatedAndSetUpOnce) {
  ASSERT_TRUE(Open(path));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("Project.scn")));
  EXPECT_EQ(doc->setups, 1);
  CZuzDatabaseBase* database = doc->GetDatabase();
  TZuzSwizzler<CZuzClassTableIterator> walk;
  database->NewClassTableIterator(walk, nullptr, true);
  std::vector<uint32_t> catalogue;
  while (CZuzMetaClassBase* meta = walk->Next()) catalogue.push_back(meta->GetID());
  const std::vector<uint32_t>& wanted = GetProjectCatalogueClassIds();
  EXPECT_EQ(wanted.size(), 119u);
  EXPECT_TRUE(std::is_sorted(wanted.begin(), wanted.end()));
  for (const uint32_t id : wanted)
    EXPECT_NE(std::find(catalogue.begin(), catalogue.end(), id), catalogue.end()) << "class " << id;
  ODVD* root = ODVD::FindDVD(database);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->LoadPart(kODVDCreatorVersionId), nullptr);
  for (const uint32_t part :
       {kODVDSettingsId, kODVDProjectInfoId, kODVDScenarioId, kODVDDataId, kODVDTracksId})
    EXPECT_NE(ODVD::FindDVD(database)->LoadPart(part), nullptr) << std::hex << part;
  EXPECT_EQ(doc->GetFirstObjectCommandId(), kCmdObjectCommandFirst);
  Close();
  // The second open finds the creator version and sets nothing up.
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(doc->setups, 0);
  Close();
  // The project opens in the data model, which builds on it and commits.
  TZuzSwizzler<CZuzDatabaseBase> database2 = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
  ASSERT_TRUE(database2);
  const int32_t titles = dmCountOfClass(database2.Get(), kOTitleClassId);
  const dmBuiltProject built = dmBuildProject(*database2);
  EXPECT_EQ(built.titles.size(), 4u);
  EXPECT_EQ(dmCountOfClass(database2.Get(), kODVDClassId), 1);
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(database2.Get());
  }
  EXPECT_EQ(database2->Close(0), 0);
  database2.Clear();
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(dmCountOfClass(doc->GetDatabase(), kOTitleClassId), titles + 4);
  EXPECT_EQ(Asked(), std::vector<std::string>{});
}

TEST_F(ShellProjectDoc, BaseMarksOfLaterFamiliesAreRefused) {
  ASSERT_TRUE(Open(path));
  Close();
  const std::string file = folder.Path("Project.scn");
  const std::string later = "This scenario was modified by a later version of Quillmark.";
  for (const uint32_t mark : {0u, 2u, 3u, 4u, 5u}) {
    SetBaseMark(file, mark);
    answers.asked.clear();
    const bool refused = mark == 2 || mark == 5;
    EXPECT_EQ(Open(path), !refused) << "base mark " << mark;
    if (refused)
      EXPECT_EQ(Asked(), std::vector<std::string>{later}) << mark;
    else
      EXPECT_EQ(Asked(), std::vector<std::string>{}) << mark;
    if (doc->GetDatabase()) Close();
    doc.reset();
  }
}

TEST_F(ShellProjectDoc, NewerDataFormatIsRefusedAndTheFileLeftAlone) {
  ASSERT_TRUE(Open(path));
  int16_t newer = 5;
  ASSERT_TRUE(Modifier()->SetPropertyValue(nullptr, kOVersionDataFormatId, &newer));
  Close();
  const std::string file = folder.Path("Project.scn");
  const std::string before = Sha256(file);
  ASSERT_EQ(before.size(), 64u);
  answers.asked.clear();
  EXPECT_FALSE(Open(path));
  EXPECT_EQ(Asked(), std::vector<std::string>{"This scenario was modified by a later version of Quillmark."});
  EXPECT_EQ(doc->GetDatabase(), nullptr);
  EXPECT_EQ(Sha256(file), before);
}

TEST_F(ShellProjectDoc, EqualDataFormatGetsTheProgramsVersionStamped) {
  ASSERT_TRUE(Open(path));
  const int16_t zero = 0;
  int32_t noBuild = 0;
  for (const uint32_t id : {kOVersionMajorId, kOVersionMinorId, kOVersionBugFixId}) {
    int16_t value = zero;
    Modifier()->SetPropertyValue(nullptr, id, &value);
  }
  Modifier()->SetPropertyValue(nullptr, kOVersionBuildId, &noBuild);
  Close();
  ASSERT_TRUE(Open(path));
  Close();
  ASSERT_TRUE(Open(path));
  OVersion* record = Modifier();
  EXPECT_EQ(record->GetMajorVersion(), kMajorVersion);
  EXPECT_EQ(record->GetMinorVersion(), kMinorVersion);
  EXPECT_EQ(record->GetDataFormatVersion(), kDataFormatVersion);
  EXPECT_EQ(record->GetBuildVersion(), kBuildVersion);
}

TEST_F(ShellProjectDoc, NewDocumentIsRefusedAndTheAssetMessageTaken) {
  CQuillmarkProDoc fresh;
  EXPECT_FALSE(fresh.OnNewDocument());
  EXPECT_EQ(Asked(), std::vector<std::string>{"You must run Quillmark from Quillmark Project Manager."});
  EXPECT_TRUE(fresh.ListenToMessage(63492, nullptr));
  EXPECT_FALSE(fresh.ListenToMessage(63493, nullptr));
  EXPECT_EQ(fresh.GetActiveCommandProcess(), nullptr);
}

// What the time wrapper list the application keeps is told, in order:
// "made", "release <file> open|closed" and "destroyed".
class ShellTimeWrappersLog : public IQuillmarkTimeWrappers {
 public:
  explicit ShellTimeWrappersLog(std::vector<std::string>& log) : mLog(log) { mLog.emplace_back("made"); }
  ~ShellTimeWrappersLog() override { mLog.emplace_back("destroyed"); }
  void ReleaseDatabase(CZuzDatabaseBase* database) override {
    const std::u16string path = database->GetPathName();
    mLog.push_back("release " + MString(path.substr(path.find_last_of(u'/') + 1).c_str()).ToUtf8() +
                   (database->IsOpen() ? " open" : " closed"));
  }

 private:
  std::vector<std::string>& mLog;
};

TEST_F(ShellProjectDoc, TheTimeWrappersLiveWithTheApplicationAndHearEachProjectClose) {
  // The fixture's application has none: no hook was installed.
  EXPECT_EQ(app->GetTimeWrappers(), nullptr);
  app->ExitInstance();
  app.reset();
  std::vector<std::string> log;
  ShellServices().makeTimeWrappers = [&log] { return std::make_unique<ShellTimeWrappersLog>(log); };
  app = std::make_unique<CQuillmarkProApp>();
  EXPECT_EQ(log, std::vector<std::string>{"made"});
  EXPECT_NE(app->GetTimeWrappers(), nullptr);
  ASSERT_TRUE(app->InitInstance());
  // Opening another project closes the first; closing the document closes
  // the second; each is released while it is still open.
  ASSERT_NE(app->OpenDocumentFile(MString(folder.WidePath("First.scn").c_str())), nullptr);
  ASSERT_NE(app->OpenDocumentFile(MString(folder.WidePath("Second.scn").c_str())), nullptr);
  app->CloseAllDocuments();
  app->ExitInstance();
  EXPECT_EQ(log, (std::vector<std::string>{"made", "release First.scn open", "release Second.scn open"}));
  app.reset();
  EXPECT_EQ(log.back(), "destroyed");
  ShellServices().makeTimeWrappers = nullptr;
  app = std::make_unique<CQuillmarkProApp>();
  ASSERT_TRUE(app->InitInstance());
}

}  // namespace
