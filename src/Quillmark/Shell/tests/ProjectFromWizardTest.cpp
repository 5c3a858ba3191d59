// New projects from the project wizard over a stand-in of the wizard's
// window: the busy guard and the wizard's answers, the first free file
// name, and the settings record written into the new project (disc,
// defaults, colours, layout folders, title sets, palette, the loop
// template's tracks, the project folder and the volume name).
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include <fstream>

#include "FileTestSupport.h"

#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "OPGC.h"
#include "ORGBColor.h"
#include "dmListReads.h"
#include "ProjectCommands.h"
#include "ProjectFromWizard.h"
#include "ProjectWizardSetting.h"
#include "ThreadAction.h"

namespace {

// The wizard's window: answers the result; counts its runs.
class NpwWizard : public IQuillmarkProjectWizard {
 public:
  NpwWizard(CProjectWizardSetting* answers, int32_t result, int* runs)
      : mAnswers(answers), mResult(result), mRuns(runs) {}
  CProjectWizardSetting* GetProjectWizardSetting() override { return mAnswers; }
  int32_t DoModal() override {
    ++*mRuns;
    return mResult;
  }

 private:
  CProjectWizardSetting* mAnswers;
  int32_t mResult;
  int* mRuns;
};

class NpwBusyTask : public CQuillmarkThread {
 public:
  NpwBusyTask() : CQuillmarkThread(false) { CThreadAction::GetThreadAction()->AddThread(this); }
  ~NpwBusyTask() override { CThreadAction::GetThreadAction()->RemoveThread(this); }
};

class NewProjectWizard : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    settings.SetScenarioFilePath(Wide("Disc.scn"));
    ShellServices().makeProjectWizard = [this] {
      return std::make_unique<NpwWizard>(&settings, wizardResult, &wizardRuns);
    };
  }
  void TearDown() override {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  MString Wide(const char* name) const { return MString(folder.WidePath(name).c_str()); }
  CZuzDatabaseBase* Database() const {
    CQuillmarkProDoc* doc = app->GetDocument();
    return doc ? doc->GetDatabase() : nullptr;
  }
  void Touch(const char* name) const { std::ofstream(folder.Path(name)) << "x"; }

  ShellViewsRecorder views;
  std::unique_ptr<CQuillmarkProApp> app;
  CProjectWizardSetting settings;
  int32_t wizardResult = kProjectWizardFinish;
  int wizardRuns = 0;
};

// The wizard runs with an empty list of existing names; only "finish"
// creates the project, under the wait cursor; a refusal of the busy guard
// shows the create text and runs no wizard.
TEST_F(NewProjectWizard, OnlyAFinishedWizardCreatesAProject) {
  settings.GetExistingScenarioName().Add(u"Old");
  wizardResult = 2;  // cancelled
  NewProjectFromWizard(*app);
  EXPECT_EQ(wizardRuns, 1);
  EXPECT_EQ(settings.GetExistingScenarioName().GetSize(), 0);
  EXPECT_EQ(app->GetDocument(), nullptr);
  EXPECT_FALSE(filetest::Exists(folder.Path("Disc.scn")));

  {
    dmMessageCapture capture;
    NpwBusyTask task;
    wizardResult = kProjectWizardFinish;
    NewProjectFromWizard(*app);
    EXPECT_EQ(wizardRuns, 1);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, MString(kBusyCreateText).ToUtf8());
    EXPECT_FALSE(filetest::Exists(folder.Path("Disc.scn")));
  }

  windows.calls.clear();
  NewProjectFromWizard(*app);
  EXPECT_EQ(wizardRuns, 2);
  ASSERT_NE(Database(), nullptr);
  EXPECT_EQ(MString(Database()->GetPathName()), Wide("Disc.scn"));
  // The wait cursor spans the open, which shows its own.
  const std::vector<std::string> cursors = windows.Cursors("SetBusyCursor");
  ASSERT_GE(cursors.size(), 2u);
  EXPECT_EQ(cursors.front(), "SetBusyCursor 1");
  EXPECT_EQ(cursors.back(), "SetBusyCursor 0");
}

// Disc.scn and Disc_1.scn exist: the project is Disc_2.scn, its volume
// name DISC_2 and its folder the default project folder.
TEST_F(NewProjectWizard, TakesTheFirstFreeNameAndNamesTheVolume) {
  Touch("Disc.scn");
  Touch("Disc_1.scn");
  EXPECT_EQ(FirstFreeProjectPath(Wide("Other.scn")), Wide("Other.scn"));
  CreateProjectFromSettings(*app, settings);
  ASSERT_NE(Database(), nullptr);
  EXPECT_EQ(MString(Database()->GetPathName()), Wide("Disc_2.scn"));
  EXPECT_EQ(ODiscInfo::GetDiscInfo(Database())->GetVolumeName().ToUtf8(), "DISC_2");
  EXPECT_EQ(CQuillmarkDirectories::GetScenarioDirectory().ToUtf8(), folder.Path(""));
  EXPECT_EQ(std::ifstream(folder.Path("Disc.scn")).get(), 'x');
}

// The volume name is the file's name made fit: upper case, D-characters,
// at most 32 of them.
TEST_F(NewProjectWizard, VolumeNameFollowsTheFileName) {
  const std::pair<const char*, const char*> rows[] = {
      {"my disc-1.scn", "MY_DISC_1"},
      {"a-project-name-of-forty-characters-long.scn", "A_PROJECT_NAME_OF_FORTY_CHARACTE"}};
  for (const auto& [file, volume] : rows) {
    app->CloseAllDocuments();
    settings.SetScenarioFilePath(Wide(file));
    CreateProjectFromSettings(*app, settings);
    ASSERT_NE(Database(), nullptr) << file;
    EXPECT_EQ(ODiscInfo::GetDiscInfo(Database())->GetVolumeName().ToUtf8(), volume);
  }
}

// When the new path does not open (its folder cannot be made: a file
// stands where a folder of it would go), the answers never reach the
// project that was open before.
TEST_F(NewProjectWizard, AFailedOpenLeavesTheOpenProjectAlone) {
  CreateProjectFromSettings(*app, settings);
  ASSERT_NE(Database(), nullptr);
  filetest::WriteAll(folder.Path("blocker"), "a file");
  settings.SetScenarioFilePath(Wide("blocker/folder/New.scn"));
  settings.SetNumberOfVTS(3);
  dmMessageCapture capture;
  CreateProjectFromSettings(*app, settings);
  EXPECT_FALSE(filetest::Exists(folder.Path("blocker/folder/New.scn")));
  if (CZuzDatabaseBase* open = Database()) {
    EXPECT_EQ(MString(open->GetPathName()), Wide("Disc.scn"));
    EXPECT_EQ(OScenario::GetScenario(open, false)->CountVTS(), 1);
  }
}

// Title sets 2 to n in a row right of VTS_1, each with its title one row
// below; one title set adds none.
TEST_F(NewProjectWizard, AddsTitleSetsInARow) {
  struct Row {
    int32_t count;
    std::vector<std::pair<std::string, int32_t>> sets;
  };
  const Row rows[] = {{1, {{"VTS_1", 300}}}, {3, {{"VTS_1", 300}, {"VTS_2", 375}, {"VTS_3", 450}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    app->CloseAllDocuments();
    settings.SetScenarioFilePath(Wide(("Sets" + std::to_string(row.count) + ".scn").c_str()));
    settings.SetNumberOfVTS(row.count);
    CreateProjectFromSettings(*app, settings);
    ASSERT_NE(Database(), nullptr);
    OScenario* scenario = OScenario::GetScenario(Database(), false);
    ASSERT_EQ(scenario->CountVTS(), int32_t(row.sets.size()));
    for (size_t i = 0; i < row.sets.size(); ++i) {
      OVTS* set = scenario->GetVTS(int32_t(i) + 1);
      EXPECT_EQ(dmNameOf(set).ToUtf8(), row.sets[i].first);
      EXPECT_EQ(set->GetLeftPoint(), row.sets[i].second);
      EXPECT_EQ(set->GetTopPoint(), 0);
      OTitle* title = set->GetTitle(1);
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(dmNameOf(title).ToUtf8(), "Title_" + std::to_string(i + 1));
      EXPECT_EQ(title->GetLeftPoint(), row.sets[i].second);
      EXPECT_EQ(title->GetTopPoint(), 80);
    }
  }
}

// The record's disc kinds, standard, colours (E2, E1, P, Bg), conversion
// rule (every weight 1024), button colour sets, layout folders and
// palette, read back from the project file opened again.
TEST_F(NewProjectWizard, WritesTheSettingsIntoTheProject) {
  settings.SetDiscType(kDiscEnhancedDvd);
  settings.SetLayerType(kLayerDual);
  settings.SetTrackPath(kTrackPathOpposite);
  settings.SetResolution(kResolutionPAL);
  settings.SetAspectRatio(static_cast<video_aspectratio_t>(1));
  for (int32_t i = 0; i < 4; ++i) {
    settings.SetSubPicColor(i, CColorContrast(i + 1, 10 + i));
    settings.SetSelectionColor(i, CColorContrast(i + 5, i));
    settings.SetActionColor(i, CColorContrast(i + 9, 15 - i));
  }
  CColorArray conversion(4), palette(16);
  for (int i = 0; i < 4; ++i) conversion.SetAtRGB(i, 10 * i, 20 * i, 30 * i);
  for (int i = 0; i < 16; ++i) palette.SetAtRGB(i, i, 2 * i, 255 - i);
  settings.SetConversionColorArray(conversion);
  settings.SetColorArray(palette);
  settings.SetTargetDir(MString::FromUtf8(folder.Path("target")));
  settings.SetDvdRootDir(MString::FromUtf8(folder.Path("dvd")));
  settings.SetMultiplexerDir(MString::FromUtf8(folder.Path("mux")));
  settings.SetPCFileDir(MString::FromUtf8(folder.Path("pc")));
  CreateProjectFromSettings(*app, settings);
  ASSERT_NE(Database(), nullptr);
  app->CloseAllDocuments();
  ASSERT_NE(app->OpenDocumentFile(Wide("Disc.scn")), nullptr);
  CZuzDatabaseBase* database = Database();

  ODiscInfo* disc = ODiscInfo::GetDiscInfo(database);
  EXPECT_EQ(disc->GetDiscType(), kDiscEnhancedDvd);
  EXPECT_EQ(disc->GetLayerType(), kLayerDual);
  EXPECT_EQ(disc->GetTrackPath(), kTrackPathOpposite);
  ODefaultInfoDE* data = ODefaultInfoDE::GetDefaultInfoDE(database);
  EXPECT_EQ(data->GetResolution(), kResolutionPAL);
  EXPECT_EQ(data->GetDefaultStill()->GetAspectRatio(), 1);

  ODefaultInfoSubPic* subPicture = data->GetDefaultSubpicture();
  auto* color = dynamic_cast<OColor*>(subPicture->GetDefaultSubpictureColor());
  auto* contrast = dynamic_cast<OContrast*>(subPicture->GetDefaultSubpictureContrast());
  auto* rule = dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule());
  ASSERT_TRUE(color && contrast && rule);
  // Levels run background (0) to emphasis 2 (3); the record's E2 first.
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int32_t level = 3 - i;
    EXPECT_EQ(color->GetIndex(level), i + 1);
    EXPECT_EQ(contrast->GetContrast(level), 10 + i);
    OConversion* entry = rule->GetConversion(level);
    EXPECT_EQ(entry->GetRed(), 1024);
    EXPECT_EQ(entry->GetGreen(), 1024);
    EXPECT_EQ(entry->GetBlue(), 1024);
    EXPECT_EQ(entry->GetRGBColor()->GetRed(), 10 * i);
    EXPECT_EQ(entry->GetRGBColor()->GetGreen(), 20 * i);
    EXPECT_EQ(entry->GetRGBColor()->GetBlue(), 30 * i);
  }
  ODefaultInfoTE* track = ODefaultInfoTE::GetDefaultInfoTE(database);
  for (uint16_t set = 0; set < 3; ++set) {
    OButtonColor* buttons = track->GetButtonColor(set);
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::to_string(set) + "/" + std::to_string(i));
      EXPECT_EQ(buttons->GetSelectionColor()->GetIndex(3 - i), i + 5);
      EXPECT_EQ(buttons->GetSelectionContrast()->GetContrast(3 - i), i);
      EXPECT_EQ(buttons->GetActionColor()->GetIndex(3 - i), i + 9);
      EXPECT_EQ(buttons->GetActionContrast()->GetContrast(3 - i), 15 - i);
    }
  }
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfoOf(database);
  EXPECT_EQ(layout->GetTargetDirectory().ToUtf8(), folder.Path("target"));
  EXPECT_EQ(layout->GetDVDRootDirectory().ToUtf8(), folder.Path("dvd"));
  EXPECT_EQ(layout->GetMultiplexerDirectory().ToUtf8(), folder.Path("mux"));
  EXPECT_EQ(layout->GetPCDirectory().ToUtf8(), folder.Path("pc"));
  OColorPalette* colors = OColorPalette::GetDefaultPalette(database);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(colors->GetColor(i)->GetRed(), i) << i;
    EXPECT_EQ(colors->GetColor(i)->GetGreen(), 2 * i) << i;
    EXPECT_EQ(colors->GetColor(i)->GetBlue(), 255 - i) << i;
  }
}

// A loop template builds its tracks on title 1 of title set 1; no
// template builds none.
TEST_F(NewProjectWizard, BuildsTheTemplateTracksOnTheFirstTitle) {
  SWizardTracks* tracks = settings.GetTemplateWizard()->GetTracks();
  tracks->wizardType = kWizardLoop;
  tracks->firstRoot.AddTrack();
  tracks->secondRoot.AddTrack();
  tracks->secondRoot.AddTrack();
  CreateProjectFromSettings(*app, settings);
  ASSERT_NE(Database(), nullptr);
  OTitle* title = OScenario::GetScenario(Database(), false)->GetVTS(1)->GetTitle(1);
  ooOrderedList* chains = title->GetPGCList();
  ASSERT_EQ(chains->GetCount(), 3);
  auto* last = dynamic_cast<OPGC*>(chains->GetObjectAt(2));
  EXPECT_EQ(last->GetNextPGC(), chains->GetObjectAt(1));

  app->CloseAllDocuments();
  tracks->wizardType = kWizardNone;
  settings.SetScenarioFilePath(Wide("Plain.scn"));
  CreateProjectFromSettings(*app, settings);
  ASSERT_NE(Database(), nullptr);
  ooOrderedList* none = OScenario::GetScenario(Database(), false)->GetVTS(1)->GetTitle(1)->GetPGCList();
  EXPECT_TRUE(!none || none->GetCount() == 0);
}

}  // namespace
