// "Save As": onto the open file it only flushes; onto another file it
// replaces that file with a copy of the committed project and goes on
// there; a copy that cannot be made leaves the target alone and the
// project open where it was, with its modified flag. No scratch file is
// made anywhere.
#include "ShellTestFixture.h"

#include <unistd.h>

#include <fstream>

#include "OLanguage.h"

namespace {

// The main frame's windows as the document hands them the database.
class ShellViewsRecorder : public IQuillmarkDocViews {
 public:
  void SetDatabase(CZuzDatabaseBase* database) override { databases.push_back(database); }
  void ConnectAssetManager(const MString&, LListener* document) override { listener = document; }
  void RefreshEditors() override { ++refreshes; }
  CCommandProcess* GetActiveCommandProcess() override { return nullptr; }
  bool IsMainFrame() override { return true; }

  std::vector<CZuzDatabaseBase*> databases;
  LListener* listener = nullptr;
  int refreshes = 0;
};

class ShellSaveAs : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    doc = app->OpenDocumentFile(MString(path.c_str()));
    ASSERT_NE(doc, nullptr);
    AddLanguage(u"Kept");
  }
  void TearDown() override {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  // A named element stored in the open project, left uncommitted.
  void AddLanguage(const char16_t* name) {
    auto* language = dynamic_cast<OElement*>(ooObj::CreateHeld(kOLanguageClassId));
    ASSERT_NE(language, nullptr);
    language->SetName(name, true, true);
    ooObj::InsertIntoDatabase(doc->GetDatabase(), language);
    doc->SetModifiedFlag(true);
  }
  int32_t Languages() { return dmCountOfClass(doc->GetDatabase(), kOLanguageClassId); }
  // The files of the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ShellViewsRecorder views;
  std::unique_ptr<CQuillmarkProApp> app;
  CQuillmarkProDoc* doc = nullptr;
  std::u16string path = folder.WidePath("Project.scn");
};

TEST_F(ShellSaveAs, OntoItselfKeepsTheProject) {
  // The same file under another spelling of its path.
  const std::u16string same = folder.WidePath("run/../Project.scn");
  EXPECT_TRUE(doc->OnSaveDocument(same));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  ASSERT_NE(doc->GetDatabase(), nullptr);
  EXPECT_EQ(views.databases.back(), doc->GetDatabase());
  EXPECT_EQ(Languages(), 1);
  app->CloseAllDocuments();
  doc = app->OpenDocumentFile(MString(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Languages(), 1);
}

TEST_F(ShellSaveAs, OntoAnotherFileReplacesItAndGoesOnThere) {
  const std::u16string target = folder.WidePath("Other.scn");
  std::ofstream(folder.Path("Other.scn")) << "not a project";
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_TRUE(doc->OnSaveDocument(target));
  EXPECT_EQ(doc->GetPathName(), target);
  EXPECT_EQ(doc->GetTitle(), MString(u"Other.scn"));
  EXPECT_EQ(doc->GetDatabase()->GetPathName(), target);
  EXPECT_EQ(app->GetRecentFileList()->GetEntries().front(), MString(target.c_str()));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Languages(), 1);
  EXPECT_EQ(views.databases.back(), doc->GetDatabase());
  EXPECT_EQ(views.listener, static_cast<LListener*>(doc));
  // No scratch file, and the current folder is where it was.
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  EXPECT_FALSE(std::filesystem::exists(std::string(after) + "/copytemp"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Other.scn", "Project.scn"}));
  // Changes now go to the new file; the old one keeps what was saved.
  AddLanguage(u"New");
  app->CloseAllDocuments();
  doc = app->OpenDocumentFile(MString(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Languages(), 1);
  doc = app->OpenDocumentFile(MString(target.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Languages(), 2);
}

TEST_F(ShellSaveAs, UnwritableFolderFailsAndTheProjectStays) {
  dmMessageCapture messages;
  // Not even root may make a file there.
  const std::u16string targets[] = {u"/proc/Quillmark Save As.scn", folder.WidePath("missing/Project.scn")};
  for (const std::u16string& target : targets) {
    messages.messages.clear();
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->OnSaveDocument(target));
    std::vector<std::string> errors;
    for (const dmMessageCapture::Message& message : messages.messages)
      if (message.kind == 0) errors.push_back(message.text);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to copy the scenario file."});
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_NE(doc->GetDatabase(), nullptr);
    EXPECT_TRUE(doc->GetDatabase()->IsOpen());
    EXPECT_EQ(doc->GetDatabase()->GetPathName(), path);
    EXPECT_EQ(views.databases.back(), doc->GetDatabase());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target)));
  }
  EXPECT_EQ(Languages(), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"Project.scn"});
}

}  // namespace
