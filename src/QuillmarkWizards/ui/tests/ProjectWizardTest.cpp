// Tests of the new-project wizard: the sheet and its pages read back from
// the widgets, offscreen walks with scripted input and answers, the
// defaults each page saves and resets in the settings file, and a grab of
// every page.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowserField.h"
#include "FacetteUiTestSupport.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "ProjectWizard.h"
#include "ProjectWizardPages.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "WizardUiTestSupport.h"

namespace {

using wizardui::Box;

// The settings in a file of a temporary folder, with the scenario folder
// inside it; the previous settings come back afterwards.
class ProjectWizardFixture : public testing::Test {
 protected:
  void SetUp() override {
    mPreviousProfile = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(mFolder.Valid());
    CQuillmarkProfile::SetProfilePath(mFolder.Wide("wizard.ini").c_str());
    CQuillmarkDirectories::SetScenarioDirectory(mFolder.Wide("scenarios/").c_str());
  }
  void TearDown() override {
    CQuillmarkProfile::SetProfilePath(mPreviousProfile.IsEmpty() ? nullptr : mPreviousProfile.c_str());
  }

  filetest::TempFolder mFolder;
  MString mPreviousProfile;
  ScriptedAnswerer mAnswers;
};

// A shown wizard and its buttons.
struct ShownWizard {
  ShownWizard() { wizard.show(); }
  int Current() const { return wizard.currentId(); }
  void Next() { wizard.button(QWizard::NextButton)->click(); }
  void Back() { wizard.button(QWizard::BackButton)->click(); }
  CProjectWizardPropertyPage* Page() const { return wizard.GetWizardPage(wizard.currentId()); }
  template <typename T>
  T* Control(int32_t id) const {
    return dynamic_cast<T*>(Page()->GetControl(id));
  }
  CProjectWizard wizard;
};

// The values of keys of the section "Project Wizard" as Python's
// configparser reads the settings file, separated by blanks ("-" for a
// missing key).
std::string WizardKeysAsRead(const std::string& ini, const std::vector<std::string>& keys) {
  QStringList arguments{QStringLiteral("-c"),
                        QStringLiteral("import configparser,sys\n"
                                       "c=configparser.ConfigParser(interpolation=None)\n"
                                       "c.read(sys.argv[1])\n"
                                       "s=c['Project Wizard'] if c.has_section('Project Wizard') else {}\n"
                                       "print(' '.join(s.get(k,'-') for k in sys.argv[2:]))\n"),
                        QString::fromStdString(ini)};
  for (const std::string& key : keys) arguments << QString::fromStdString(key);
  int status = -1;
  const QString out = facettetest::RunJudge(QStringLiteral("/usr/bin/python3"), arguments, &status);
  EXPECT_EQ(0, status);
  return out.trimmed().toStdString();
}

bool Checked(const ShownWizard& run, int32_t id) { return run.Control<QAbstractButton>(id)->isChecked(); }
void Click(const ShownWizard& run, int32_t id) { run.Control<QAbstractButton>(id)->click(); }

TEST_F(ProjectWizardFixture, AnEmptyScenarioPathKeepsThePageAndATypedOneNamesTheScenario) {
  ShownWizard run;
  run.Next();
  ASSERT_EQ(kWizardPageScenarioName, run.Current());
  auto* field = run.Control<CFileBrowserField>(CProjectWizardStep0::kFileFieldId);
  ASSERT_NE(nullptr, field);
  EXPECT_EQ(*UViewUtils::GetFont(), field->font());
  EXPECT_NE(nullptr, field->GetBrowseButton());
  EXPECT_EQ(QString(), field->text());
  run.Next();
  EXPECT_EQ(kWizardPageScenarioName, run.Current());
  ASSERT_EQ(1u, mAnswers.asked.size());
  EXPECT_EQ(u"Scenario file path is not specified.", mAnswers.asked[0].text.view());
  EXPECT_EQ(kAskMessage, mAnswers.asked[0].kind);

  field->setText(QString::fromStdString(mFolder.File("My_Disc.scn")));
  run.Next();
  EXPECT_EQ(kWizardPageApplicationType, run.Current());
  CProjectWizardSetting* record = run.wizard.GetProjectWizardSetting();
  EXPECT_EQ(mFolder.File("My_Disc.scn"), record->GetScenarioFilePath().ToUtf8());
  EXPECT_EQ("My_Disc", record->GetScenarioName().ToUtf8());
  // Coming back shows the record's path again.
  record->SetScenarioFilePath(MString(u"/elsewhere/Other.scn"));
  run.Back();
  EXPECT_EQ(QStringLiteral("/elsewhere/Other.scn"), field->text());
  EXPECT_EQ(1u, mAnswers.asked.size());
}

TEST_F(ProjectWizardFixture, ApplicationTypeShowsAndStoresTheDiscType) {
  ShownWizard run;
  CProjectWizardSetting* record = run.wizard.GetProjectWizardSetting();
  record->SetScenarioFilePath(MString(u"/p/Disc.scn"));
  run.Next();
  run.Next();
  ASSERT_EQ(kWizardPageApplicationType, run.Current());
  EXPECT_FALSE(run.Control<QRadioButton>(CProjectWizardStep1::kPcFirstId)->isEnabled());
  EXPECT_EQ(QStringLiteral("Enhanced DVD (PC Files First)"),
            run.Control<QRadioButton>(CProjectWizardStep1::kPcFirstId)->text());
  const int32_t ids[] = {2517, 2518, 2519};
  for (int disc = 0; disc < 3; ++disc) {
    record->SetDiscType(static_cast<dvd_disc_t>(disc));
    run.Page()->LoadSetting();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i == disc, Checked(run, ids[i])) << disc;
  }
  // A type outside the three checks none, and storing then keeps it.
  record->SetDiscType(static_cast<dvd_disc_t>(7));
  run.Page()->LoadSetting();
  for (int32_t id : ids) EXPECT_FALSE(Checked(run, id));
  run.Page()->StoreSetting();
  EXPECT_EQ(7, record->GetDiscType());
  Click(run, 2519);
  run.Next();
  EXPECT_EQ(kDiscEnhancedDvd, record->GetDiscType());
}

TEST_F(ProjectWizardFixture, DiscInformationEnablesTheTrackPathForTwoLayersOnly) {
  ShownWizard run;
  CProjectWizardSetting* record = run.wizard.GetProjectWizardSetting();
  record->SetScenarioFilePath(MString(u"/p/Disc.scn"));
  for (int i = 0; i < 3; ++i) run.Next();
  ASSERT_EQ(kWizardPageDiscInfo, run.Current());
  struct LayerCase {
    layertype_t layers;
    trackpath_t path;
    bool single, parallel;
  };
  for (const LayerCase& c :
       {LayerCase{kLayerSingle, kTrackPathOpposite, true, false},
        LayerCase{kLayerDual, kTrackPathParallel, false, true},
        LayerCase{static_cast<layertype_t>(5), static_cast<trackpath_t>(9), false, false}}) {
    record->SetLayerType(c.layers);
    record->SetTrackPath(c.path);
    run.Page()->LoadSetting();
    EXPECT_EQ(c.single, Checked(run, 2521));
    EXPECT_EQ(!c.single, Checked(run, 2522));
    EXPECT_EQ(c.parallel, Checked(run, 2523));
    EXPECT_EQ(!c.parallel, Checked(run, 2524));
    EXPECT_EQ(!c.single, run.Control<QWidget>(2523)->isEnabled());
    EXPECT_EQ(!c.single, run.Control<QWidget>(2524)->isEnabled());
  }
  Click(run, 2521);
  EXPECT_FALSE(run.Control<QWidget>(2524)->isEnabled());
  Click(run, 2522);
  EXPECT_TRUE(run.Control<QWidget>(2524)->isEnabled());
  Click(run, 2523);
  run.Next();
  EXPECT_EQ(kLayerDual, record->GetLayerType());
  EXPECT_EQ(kTrackPathParallel, record->GetTrackPath());
}

TEST_F(ProjectWizardFixture, EncodingShowsAndStoresStandardAndAspectRatio) {
  ShownWizard run;
  CProjectWizardSetting* record = run.wizard.GetProjectWizardSetting();
  record->SetScenarioFilePath(MString(u"/p/Disc.scn"));
  for (int i = 0; i < 4; ++i) run.Next();
  ASSERT_EQ(kWizardPageEncoding, run.Current());
  // Ratio 0 is "4:3" (2502), 1 "16:9" (2504), 2 "4:3 (Pan-Scan)" (2503).
  const std::pair<int, int32_t> ratios[] = {{0, 2502}, {1, 2504}, {2, 2503}};
  for (const auto& [ratio, id] : ratios) {
    record->SetResolution(ratio == 1 ? kResolutionPAL : kResolutionNTSC);
    record->SetAspectRatio(static_cast<video_aspectratio_t>(ratio));
    run.Page()->LoadSetting();
    EXPECT_EQ(ratio != 1, Checked(run, 2500));
    EXPECT_EQ(ratio == 1, Checked(run, 2501));
    for (int32_t each : {2502, 2503, 2504}) EXPECT_EQ(each == id, Checked(run, each)) << ratio;
    record->SetAspectRatio(static_cast<video_aspectratio_t>(3));
    record->SetResolution(ratio == 1 ? kResolutionNTSC : kResolutionPAL);
    run.Page()->StoreSetting();
    EXPECT_EQ(ratio, record->GetAspectRatio());
    EXPECT_EQ(ratio == 1 ? kResolutionPAL : kResolutionNTSC, record->GetResolution());
  }
}

TEST_F(ProjectWizardFixture, SaveAsDefaultAndResetWriteThePagesKeys) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  CProjectWizardSetting* record = run.wizard.GetProjectWizardSetting();
  record->SetScenarioFilePath(MString(u"/p/Disc.scn"));
  run.Next();
  run.Next();
  const std::string ini = mFolder.File("wizard.ini");
  const std::vector<std::string> keys = {"Disc Type", "Layer Type", "Track Path", "Resolution",
                                         "Aspectratio"};
  // Each page writes its own keys from its controls, and only them.
  Click(run, 2518);
  Click(run, 1013);
  EXPECT_EQ("1 - - - -", WizardKeysAsRead(ini, keys));
  EXPECT_EQ(kDiscDvdRom, record->GetDiscType());
  Click(run, 2517);
  run.Next();
  Click(run, 2522);
  Click(run, 2524);
  Click(run, 1013);
  // "Next" wrote no default: the disc type stays DVD-ROM in the file.
  EXPECT_EQ("1 1 1 - -", WizardKeysAsRead(ini, keys));
  run.Next();
  Click(run, 2501);
  Click(run, 2503);
  Click(run, 1013);
  EXPECT_EQ("1 1 1 1 2", WizardKeysAsRead(ini, keys));
  // Reset shows and saves the built-in values at once.
  Click(run, 1014);
  EXPECT_TRUE(Checked(run, 2500));
  EXPECT_TRUE(Checked(run, 2502));
  EXPECT_EQ("1 1 1 0 0", WizardKeysAsRead(ini, keys));
  run.Back();
  Click(run, 1014);
  EXPECT_TRUE(Checked(run, 2521));
  EXPECT_FALSE(run.Control<QWidget>(2523)->isEnabled());
  EXPECT_EQ("1 0 0 0 0", WizardKeysAsRead(ini, keys));
  EXPECT_EQ(kLayerSingle, record->GetLayerType());
}

}  // namespace
