// Tests of the new-project wizard: the sheet and its pages read back from
// the widgets, offscreen walks with scripted input and answers (the pages a
// DVD-ROM project skips both ways, the summaries), the working folders with
// a scripted folder picker and volume query, the colour pages' wells and
// controls, the template wizard cancelled in its own dialog, the defaults
// each page saves and resets read back from the settings file by Python's
// configparser, and a grab of every page.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "ColorContrastCtrl.h"
#include "FacetteUiTestSupport.h"
#include "FileSpec.h"
#include "FileTestSupport.h"
#include "ModalAnswer.h"
#include "OutsideJudge.h"
#include "ProjectWizard.h"
#include "ProjectWizardColorPages.h"
#include "ProjectWizardLastPages.h"
#include "ProjectWizardPages.h"
#include "QuillmarkProfile.h"
#include "GuidewellServices.h"
#include "QuillmarkWizardDialog.h"
#include "ScriptedAnswerer.h"
#include "SimColorWell.h"
#include "WizardUiTestSupport.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

using wizardui::Box;

// The settings in a file of a temporary folder, with the scenario folder
// inside it; the previous settings come back afterwards.
class ProjectWizardFixture : public testing::Test {
 protected:
  // The old path is read before the folder is checked because GoogleTest runs TearDown even after
  // a fatal failure in SetUp. With the order turned round, a failed assertion would leave
  // mPreviousProfile empty and TearDown would put back the wrong path.
  void SetUp() override {
    mPreviousProfile = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(mFolder.Valid());
    CQuillmarkProfile::SetProfilePath(mFolder.Wide("wizard.ini").c_str());
    CQuillmarkDirectories::SetScenarioDirectory(mFolder.Wide("scenarios/").c_str());
  }
  void TearDown() override {
    // An empty previous path is handed back as a null pointer and not as an empty string, so the
    // two cases stay apart for the profile class.
    CQuillmarkProfile::SetProfilePath(mPreviousProfile.IsEmpty() ? nullptr : mPreviousProfile.c_str());
  }
  std::string Ini() const { return mFolder.File("wizard.ini"); }

  // GoogleTest builds a new fixture object for each test, so no test sees the settings file of
  // another. That is why a key that was not written yet can be expected as "-".
  filetest::TempFolder mFolder;
  MString mPreviousProfile;
  // Messages the wizard puts to the user land in its list "asked". The list starts empty with each
  // test, so the tests can compare its size with exact counts.
  ScriptedAnswerer mAnswers;
};

// A shown wizard, its buttons and the controls of the page shown.
struct ShownWizard {
  // QWizard enters its first page only when it is shown. Before that currentId() is -1 and Page()
  // has no page to look at, so the constructor shows the wizard at once.
  ShownWizard() { wizard.show(); }
  int Current() const { return wizard.currentId(); }
  // The button is clicked, not next() called, so a walk goes through what a user can do: click()
  // on a disabled button does nothing, and a page that refuses its input stays the current one.
  void Next() { wizard.button(QWizard::NextButton)->click(); }
  void Back() { wizard.button(QWizard::BackButton)->click(); }
  CProjectWizardSetting* Record() { return wizard.GetProjectWizardSetting(); }
  CProjectWizardPropertyPage* Page() const { return wizard.GetWizardPage(wizard.currentId()); }
  template <typename T>
  T* Control(int32_t id) const {
    // The lookup is bound to the page shown because ids repeat between pages: 2539 is a place for
    // a colour control on the colour pages and the "no template" choice on the template page. An
    // id of another class gives null, and most callers use the result unchecked, so the right page
    // has to be reached first.
    return dynamic_cast<T*>(Page()->GetControl(id));
  }
  template <typename T>
  T* PageAs() const {
    return dynamic_cast<T*>(Page());
  }
  // "Next" until the page is shown (a name is typed on the scenario page,
  // a target on the directories page).
  void NextUntil(int page) {
    // The walk only goes forwards and takes no step when the page is already shown. The bound on
    // the steps ends it when a page keeps refusing, or when the page asked for lies behind the
    // current one or is skipped, instead of looping for ever.
    for (int step = 0; step < kWizardPageCount && Current() != page; ++step) {
      // Only an empty field is filled, so a name typed by the test itself survives the walk.
      // "Disc.scn" is also where the scenario name "Disc" in the expected summaries comes from.
      if (Current() == kWizardPageScenarioName && Control<QLineEdit>(2534)->text().isEmpty()) {
        Control<QLineEdit>(2534)->setText(QStringLiteral("Disc.scn"));
      }
      // A target already loaded from the record is kept. Otherwise this text is the "/out/DVD/"
      // that the summaries are expected to show.
      if (Current() == kWizardPageDirectories && Control<QLineEdit>(2509)->text().isEmpty()) {
        Control<QLineEdit>(2509)->setText(QStringLiteral("/out/DVD/"));
      }
      Next();
    }
    // A fatal assertion leaves only this helper, not the test that called it, so after a failed
    // walk the test goes on with whatever page is current.
    ASSERT_EQ(page, Current());
  }
  void Click(int32_t id) const { Control<QAbstractButton>(id)->click(); }
  bool Checked(int32_t id) const { return Control<QAbstractButton>(id)->isChecked(); }

  CProjectWizard wizard;
};

// The values of keys of the section "Project Wizard" as Python's
// configparser reads the settings file, separated by blanks ("-" for a
// missing key).
std::string WizardKeysAsRead(const std::string& ini, const std::vector<std::string>& keys) {
  // With "-c" Python puts "-c" itself in sys.argv[0], so the settings file is argv[1] and the keys
  // start at argv[2]. Interpolation is off so that a percent sign in a value is read as it stands.
  // configparser skips a file it cannot open, so a settings file not yet written gives "-" for
  // each key. It also folds the case of keys, so a key written in another case would still match.
  QStringList arguments{QStringLiteral("-c"),
                        QStringLiteral("import configparser,sys\n"
                                       "c=configparser.ConfigParser(interpolation=None)\n"
                                       "c.read(sys.argv[1])\n"
                                       "s=c['Project Wizard'] if c.has_section('Project Wizard') else {}\n"
                                       "print(' '.join(s.get(k,'-') for k in sys.argv[2:]))\n"),
                        QString::fromStdString(ini)};
  for (const std::string& key : keys) arguments << QString::fromStdString(key);
  // Starts at a failing value, so the check below does not pass merely because no exit status was
  // written.
  int status = -1;
  const QString out = facettetest::RunJudge(QStringLiteral("/usr/bin/python3"), arguments, &status);
  EXPECT_EQ(0, status);
  // Trimming takes off the line end that print adds. The values are joined by single blanks, so
  // this works only for values without blanks, such as the numbers read here.
  return out.trimmed().toStdString();
}

// The number follows the name without a blank and counts from 0: ("Action Color", 4) gives "Action
// Color0" to "Action Color3".
std::vector<std::string> NumberedKeys(const std::string& name, int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(name + std::to_string(i));
  return keys;
}

TEST_F(ProjectWizardFixture, TheSheetHoldsTheThirteenPagesInOrderWithTheirTitles) {
  struct PageRow {
    const char* title;
    std::function<bool(QWizardPage*)> isClass;
  };
  // Takes a typed null pointer merely to carry the class; it is never dereferenced. The returned
  // check casts the page to that pointer type, so a page of another class gives null and fails.
  auto is = [](auto* typed) {
    return [](QWizardPage* p) { return dynamic_cast<decltype(typed)>(p) != nullptr; };
  };
  // The rows stand in the order of the page ids, and the number in a title is not the number in
  // the class name. "Step 1" is CProjectWizardStep0, "Step 6" is CProjectWizardStep4 after "Step
  // 5" with CProjectWizardStep5, and "Step 9" is CProjectWizardStep8. Swapping rows to make the
  // class numbers ascend would break the test.
  const PageRow rows[kWizardPageCount] = {
      {"Introduction", is(static_cast<CProjectWizardIntro*>(nullptr))},
      {"Step 1  -  Scenario Name", is(static_cast<CProjectWizardStep0*>(nullptr))},
      {"Step 2  -  DVD Application Type", is(static_cast<CProjectWizardStep1*>(nullptr))},
      {"Step 3  -  DVD Disc Information", is(static_cast<CProjectWizardStep2*>(nullptr))},
      {"Step 4  -  Encoding Parameters", is(static_cast<CProjectWizardStep3*>(nullptr))},
      {"Step 5  -  Subpicture Conversion Color", is(static_cast<CProjectWizardStep5*>(nullptr))},
      {"Step 6  -  Default Palette", is(static_cast<CProjectWizardStep4*>(nullptr))},
      {"Step 7  -  Subpicture Color and Contrast", is(static_cast<CProjectWizardStep6*>(nullptr))},
      {"Step 8  -  Button Color and Contrast", is(static_cast<CProjectWizardStep7*>(nullptr))},
      {"Step 9  -  Video Title Sets", is(static_cast<CProjectWizardStep8*>(nullptr))},
      {"Step 10  -  Directories", is(static_cast<CProjectWizardStep10*>(nullptr))},
      {"Step 11  -  Template Wizard", is(static_cast<CProjectWizardStep11*>(nullptr))},
      {"Finished!", is(static_cast<CProjectWizardFinish*>(nullptr))},
  };
  CProjectWizard wizard;
  // The sheet has a title of its own until it is shown; after show() it carries the title of the
  // page, which the end of this test checks. The modal test further down finds its wizard by the
  // title "Wizard".
  EXPECT_EQ(QStringLiteral("Wizard"), wizard.windowTitle());
  ASSERT_EQ(kWizardPageCount, int(wizard.pageIds().size()));
  for (int id = 0; id < kWizardPageCount; ++id) {
    SCOPED_TRACE(rows[id].title);
    CProjectWizardPropertyPage* page = wizard.GetWizardPage(id);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(rows[id].isClass(page));
    EXPECT_EQ(QString::fromLatin1(rows[id].title), page->GetTitleLabel()->text());
    EXPECT_EQ(QStringLiteral("Quillmark Project Wizard"), page->windowTitle());
    // The pages hold a pointer to the one record of the sheet, not copies. What one page stores is
    // therefore there for the next page to load.
    EXPECT_EQ(wizard.GetProjectWizardSetting(), page->GetSetting());
    // 1013 is "Save as Default" and 1014 is "Reset". The introduction, the scenario name, the
    // directories, the template page and the last page have no defaults and must have neither
    // button.
    const bool defaults = id >= kWizardPageApplicationType && id <= kWizardPageTitleSets;
    EXPECT_EQ(defaults, page->GetControl(1013) != nullptr);
    EXPECT_EQ(defaults, page->GetControl(1014) != nullptr);
    if (defaults) {
      EXPECT_EQ(QStringLiteral("Save as Default"),
                dynamic_cast<QPushButton*>(page->GetControl(1013))->text());
      EXPECT_EQ(QStringLiteral("Reset"), dynamic_cast<QPushButton*>(page->GetControl(1014))->text());
    }
  }
  wizard.show();
  EXPECT_EQ(kWizardPageIntro, wizard.currentId());
  EXPECT_EQ(QStringLiteral("Quillmark Project Wizard"), wizard.windowTitle());
}

TEST_F(ProjectWizardFixture, ButtonsAreNextOnTheIntroductionBackAndFinishAtTheEndBackAndNextElsewhere) {
  ShownWizard run;
  // Gives the buttons that can be used now as letters in the fixed order B, N, F. A button that is
  // visible but disabled is left out, so "N" on the introduction means that "Back" is hidden or
  // greyed.
  auto buttons = [&] {
    std::string shown;
    const std::pair<QWizard::WizardButton, char> kinds[] = {
        {QWizard::BackButton, 'B'}, {QWizard::NextButton, 'N'}, {QWizard::FinishButton, 'F'}};
    for (const auto& [kind, letter] : kinds) {
      QAbstractButton* button = run.wizard.button(kind);
      if (button->isVisible() && button->isEnabled()) shown += letter;
    }
    return shown;
  };
  EXPECT_EQ("N", buttons());
  for (int page = kWizardPageScenarioName; page < kWizardPageFinish; ++page) {
    run.NextUntil(page);
    EXPECT_EQ("BN", buttons()) << page;
  }
  run.NextUntil(kWizardPageFinish);
  EXPECT_EQ("BF", buttons());
}

TEST_F(ProjectWizardFixture, AnEmptyScenarioPathKeepsThePageAndATypedOneNamesTheScenario) {
  ShownWizard run;
  run.Next();
  ASSERT_EQ(kWizardPageScenarioName, run.Current());
  auto* field = run.Control<CFileBrowserField>(CProjectWizardStep0::kFileFieldId);
  ASSERT_NE(nullptr, field);
  EXPECT_EQ(*UViewUtils::GetFont(), field->font());
  EXPECT_NE(nullptr, field->GetBrowseButton());
  EXPECT_EQ(QString(), field->text());
  // "Next" with an empty field must be refused by the page itself: the page stays and exactly one
  // message appears. The steps below rely on that count of one.
  run.Next();
  EXPECT_EQ(kWizardPageScenarioName, run.Current());
  ASSERT_EQ(1u, mAnswers.asked.size());
  EXPECT_EQ(u"Scenario file path is not specified.", mAnswers.asked[0].text.view());
  EXPECT_EQ(kAskMessage, mAnswers.asked[0].kind);

  // The record takes the whole path and derives the name from it by dropping the folder and the
  // extension, so ".../My_Disc.scn" becomes "My_Disc".
  field->setText(QString::fromStdString(mFolder.File("My_Disc.scn")));
  run.Next();
  EXPECT_EQ(kWizardPageApplicationType, run.Current());
  EXPECT_EQ(mFolder.File("My_Disc.scn"), run.Record()->GetScenarioFilePath().ToUtf8());
  EXPECT_EQ("My_Disc", run.Record()->GetScenarioName().ToUtf8());
  // Coming back shows the record's path again.
  run.Record()->SetScenarioFilePath(MString(u"/elsewhere/Other.scn"));
  run.Back();
  EXPECT_EQ(QStringLiteral("/elsewhere/Other.scn"), field->text());
  // Still the one message from the empty field: neither the accepted path nor the way back asked
  // anything.
  EXPECT_EQ(1u, mAnswers.asked.size());
}

TEST_F(ProjectWizardFixture, ApplicationTypeShowsAndStoresTheDiscType) {
  ShownWizard run;
  run.NextUntil(kWizardPageApplicationType);
  CProjectWizardSetting* record = run.Record();
  EXPECT_FALSE(run.Control<QRadioButton>(CProjectWizardStep1::kPcFirstId)->isEnabled());
  EXPECT_EQ(QStringLiteral("Enhanced DVD (PC Files First)"),
            run.Control<QRadioButton>(CProjectWizardStep1::kPcFirstId)->text());
  // The ids stand in the order of the disc type values: 2517 is DVD-Video (0), 2518 is DVD-ROM (1)
  // and 2519 is Enhanced DVD (2). The loop depends on this, since it compares an index with the
  // type.
  const int32_t ids[] = {2517, 2518, 2519};
  for (int disc = 0; disc < 3; ++disc) {
    record->SetDiscType(static_cast<dvd_disc_t>(disc));
    // The page is already shown, so a change made straight in the record appears only after
    // LoadSetting is called by hand.
    run.Page()->LoadSetting();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i == disc, run.Checked(ids[i])) << disc;
  }
  // A type outside the three checks none, and storing then keeps it.
  record->SetDiscType(static_cast<dvd_disc_t>(7));
  run.Page()->LoadSetting();
  for (int32_t id : ids) EXPECT_FALSE(run.Checked(id));
  run.Page()->StoreSetting();
  EXPECT_EQ(7, record->GetDiscType());
  run.Click(2519);
  run.Next();
  EXPECT_EQ(kDiscEnhancedDvd, record->GetDiscType());
}

TEST_F(ProjectWizardFixture, DiscInformationEnablesTheTrackPathForTwoLayersOnly) {
  ShownWizard run;
  run.NextUntil(kWizardPageDiscInfo);
  CProjectWizardSetting* record = run.Record();
  struct LayerCase {
    layertype_t layers;
    trackpath_t path;
    // "single" and "parallel" say whether 2521 and 2523 should be checked; their partners 2522 and
    // 2524 are expected to be the opposite.
    bool single, parallel;
  };
  // The last case holds values outside both enumerations. Whatever is not single counts as dual,
  // and whatever is not parallel counts as opposite, so (5, 9) checks 2522 and 2524 and leaves the
  // track path enabled.
  for (const LayerCase& c :
       {LayerCase{kLayerSingle, kTrackPathOpposite, true, false},
        LayerCase{kLayerDual, kTrackPathParallel, false, true},
        LayerCase{static_cast<layertype_t>(5), static_cast<trackpath_t>(9), false, false}}) {
    record->SetLayerType(c.layers);
    record->SetTrackPath(c.path);
    run.Page()->LoadSetting();
    EXPECT_EQ(c.single, run.Checked(2521));
    EXPECT_EQ(!c.single, run.Checked(2522));
    EXPECT_EQ(c.parallel, run.Checked(2523));
    EXPECT_EQ(!c.parallel, run.Checked(2524));
    // With a single layer the track path is only disabled. It still shows the record's value: in
    // the first case 2524 is checked and greyed at once.
    EXPECT_EQ(!c.single, run.Control<QWidget>(2523)->isEnabled());
    EXPECT_EQ(!c.single, run.Control<QWidget>(2524)->isEnabled());
  }
  // From here the controls are clicked without loading the page again, so the enabling has to
  // follow the click itself.
  run.Click(2521);
  EXPECT_FALSE(run.Control<QWidget>(2524)->isEnabled());
  run.Click(2522);
  EXPECT_TRUE(run.Control<QWidget>(2524)->isEnabled());
  run.Click(2523);
  run.Next();
  EXPECT_EQ(kLayerDual, record->GetLayerType());
  EXPECT_EQ(kTrackPathParallel, record->GetTrackPath());
}

TEST_F(ProjectWizardFixture, EncodingShowsAndStoresStandardAndAspectRatio) {
  ShownWizard run;
  run.NextUntil(kWizardPageEncoding);
  CProjectWizardSetting* record = run.Record();
  // Ratio 0 is "4:3" (2502), 1 "16:9" (2504), 2 "4:3 (Pan-Scan)" (2503).
  const std::pair<int, int32_t> ratios[] = {{0, 2502}, {1, 2504}, {2, 2503}};
  for (const auto& [ratio, id] : ratios) {
    // PAL goes with ratio 1 and NTSC with the other two, so the standard changes between the
    // rounds as well and a page that ignored it would be caught.
    record->SetResolution(ratio == 1 ? kResolutionPAL : kResolutionNTSC);
    record->SetAspectRatio(static_cast<video_aspectratio_t>(ratio));
    run.Page()->LoadSetting();
    EXPECT_EQ(ratio != 1, run.Checked(2500));
    EXPECT_EQ(ratio == 1, run.Checked(2501));
    for (int32_t each : {2502, 2503, 2504}) EXPECT_EQ(each == id, run.Checked(each)) << ratio;
    // The record is spoiled on purpose, with ratio 3 and the other standard. If the right values
    // are back after StoreSetting, they can only have come from the controls.
    record->SetAspectRatio(static_cast<video_aspectratio_t>(3));
    record->SetResolution(ratio == 1 ? kResolutionNTSC : kResolutionPAL);
    run.Page()->StoreSetting();
    EXPECT_EQ(ratio, record->GetAspectRatio());
    EXPECT_EQ(ratio == 1 ? kResolutionPAL : kResolutionNTSC, record->GetResolution());
  }
}

TEST_F(ProjectWizardFixture, SaveAsDefaultAndResetWriteTheChoicePagesKeys) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  run.NextUntil(kWizardPageApplicationType);
  // The order of this list is the order of the values in the expected strings below: disc type,
  // layer type, track path, resolution, aspect ratio.
  const std::vector<std::string> keys = {"Disc Type", "Layer Type", "Track Path", "Resolution",
                                         "Aspectratio"};
  // Each page writes its own keys from its controls, and only them.
  run.Click(2518);
  run.Click(1013);
  EXPECT_EQ("1 - - - -", WizardKeysAsRead(Ini(), keys));
  EXPECT_EQ(kDiscDvdRom, run.Record()->GetDiscType());
  // DVD-Video is chosen again because a DVD-ROM project goes from the disc information straight to
  // the directories, and this walk still needs the encoding page.
  run.Click(2517);
  run.Next();
  run.Click(2522);
  run.Click(2524);
  run.Click(1013);
  // "Next" wrote no default: the disc type stays DVD-ROM in the file.
  EXPECT_EQ("1 1 1 - -", WizardKeysAsRead(Ini(), keys));
  run.Next();
  run.Click(2501);
  run.Click(2503);
  run.Click(1013);
  // PAL is saved as 1. The ratio 2503 is saved as 2 although it is the middle id, because the file
  // holds the value of the ratio and not the position of the button.
  EXPECT_EQ("1 1 1 1 2", WizardKeysAsRead(Ini(), keys));
  // Reset shows and saves the built-in values at once.
  run.Click(1014);
  EXPECT_TRUE(run.Checked(2500));
  EXPECT_TRUE(run.Checked(2502));
  EXPECT_EQ("1 1 1 0 0", WizardKeysAsRead(Ini(), keys));
  // The resets go backwards through the pages, and each sets only its own keys to 0. The disc type
  // therefore stays 1 in the file until the last reset.
  run.Back();
  run.Click(1014);
  EXPECT_TRUE(run.Checked(2521));
  EXPECT_FALSE(run.Control<QWidget>(2523)->isEnabled());
  EXPECT_EQ("1 0 0 0 0", WizardKeysAsRead(Ini(), keys));
  // Reset also changes the record, not just the controls and the file; no "Next" has stored the
  // page in between.
  EXPECT_EQ(kLayerSingle, run.Record()->GetLayerType());
  run.Back();
  run.Click(1014);
  EXPECT_TRUE(run.Checked(2517));
  EXPECT_EQ("0 0 0 0 0", WizardKeysAsRead(Ini(), keys));
}

// The pages walked forwards from the introduction to the end, and back.
TEST_F(ProjectWizardFixture, ADvdRomProjectSkipsTheVideoPagesBothWaysAndSummarisesItsFolders) {
  ShownWizard run;
  run.NextUntil(kWizardPageApplicationType);
  run.Click(2518);
  // The walk notes the page it starts on and then each page reached. The limit on the length ends
  // the loop if a page refuses to be left.
  std::vector<int> forward{run.Current()};
  while (run.Current() != kWizardPageFinish && forward.size() < kWizardPageCount) {
    if (run.Current() == kWizardPageDirectories) {
      // The folders are put in the record and then loaded into the fields. Leaving the page stores
      // the fields, so without LoadSetting the empty fields would replace what was just set.
      run.Record()->SetTargetDir(MString(u"/out/DVD/"));
      run.Record()->SetPCFileDir(MString(u"/pc/"));
      run.Page()->LoadSetting();
    }
    run.Next();
    forward.push_back(run.Current());
  }
  EXPECT_EQ((std::vector<int>{kWizardPageApplicationType, kWizardPageDiscInfo, kWizardPageDirectories,
                              kWizardPageFinish}),
            forward);
  auto* finish = run.PageAs<CProjectWizardFinish>();
  ASSERT_NE(nullptr, finish);
  // A DVD-ROM summary has no lines for the aspect ratio, the number of title sets or the track
  // path: the first two belong to skipped pages, the last to dual layers.
  const std::string summary =
      "Scenario Name : Disc\r\nDisc type : DVD ROM\r\nLayer type : Single layer\r\n"
      "Target directory : /out/DVD/\r\nPC directory : /pc/\r\n";
  EXPECT_EQ(summary, finish->GetSummary().ToUtf8());
  // The summary ends its lines with CR LF, while a plain text edit gives its text back with a bare
  // LF. The line ends are made alike, and blank ends trimmed, before the two are compared.
  QString shown = QString::fromStdString(summary);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(shown.trimmed(), finish->GetSummaryField()->toPlainText().trimmed());
  EXPECT_TRUE(finish->GetSummaryField()->isReadOnly());

  // The way back must leave out the same pages as the way forward, though "Back" starts here from
  // the last page.
  std::vector<int> back{run.Current()};
  while (run.Current() != kWizardPageIntro && back.size() < kWizardPageCount) {
    run.Back();
    back.push_back(run.Current());
  }
  EXPECT_EQ((std::vector<int>{kWizardPageFinish, kWizardPageDirectories, kWizardPageDiscInfo,
                              kWizardPageApplicationType, kWizardPageScenarioName, kWizardPageIntro}),
            back);
}

TEST_F(ProjectWizardFixture, SummariesFollowTheLayersAndTheAspectRatioAsSpelled) {
  // "present" holds pieces the summary must contain and "absent" pieces it must not. The first
  // entry of "present" also names the case in a failure message, so that list must not be empty.
  struct WalkCase {
    int32_t layerId, ratioId;
    std::vector<std::string> present, absent;
  };
  // The labels are compared letter by letter: 4x3 comes with "Aspect ratio", 16x9 and pan-scan
  // with "Aspectratio". The last case lists the spelling with a blank as absent to keep the two
  // apart.
  const WalkCase cases[] = {
      {2521, 2502, {"Layer type : Single layer\r\n", "Aspect ratio : 4x3\r\n"}, {"Track path"}},
      {2522, 2504, {"Layer type : Dual layer\r\nTrack path : Opposite\r\n", "Aspectratio : 16x9\r\n"}, {}},
      {2522, 2503, {"Track path : Opposite\r\n", "Aspectratio : 4x3 Pan-scan\r\n"}, {"Aspect ratio"}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.present.front());
    ShownWizard run;
    run.NextUntil(kWizardPageDiscInfo);
    run.Click(c.layerId);
    // The track path can be clicked only with two layers; with a single layer its buttons are
    // disabled.
    if (c.layerId == 2522) run.Click(2524);
    run.Next();
    run.Click(c.ratioId);
    run.NextUntil(kWizardPageFinish);
    const std::string summary = run.PageAs<CProjectWizardFinish>()->GetSummary().ToUtf8();
    // Position 0 means that the summary starts with these two lines, which is stricter than just
    // containing them.
    EXPECT_EQ(0u, summary.find("Scenario Name : Disc\r\nDisc type : DVD Video\r\n"));
    for (const std::string& text : c.present) EXPECT_NE(std::string::npos, summary.find(text)) << summary;
    for (const std::string& text : c.absent) EXPECT_EQ(std::string::npos, summary.find(text)) << summary;
    // The 1 is the number of title sets the page shows unless another is typed, and the target is
    // the text NextUntil types on the directories page.
    EXPECT_NE(std::string::npos, summary.find("Number of VTS : 1\r\nTarget directory : /out/DVD/\r\n"));
    EXPECT_EQ(std::string::npos, summary.find("PC directory"));
  }
}

// Answers the folder picker from a script and keeps the titles it showed.
class ScriptedFolderPicker : public CFolderBrowser {
 public:
  // The folder the next call answers. An empty string stands for a cancelled picker.
  QString next;
  std::vector<QString> titles;

 protected:
  QString ChooseFolder(QWidget*, const QString& title) override {
    // The title is kept before the answer is known, so refused and cancelled choices are listed
    // too.
    titles.push_back(title);
    return next;
  }
};

// Folders whose path holds "ReadOnly" are on a read-only volume.
bool ReadOnlyWhenNamedSo(const char16_t* path) {
  // The view is built from a bare pointer, so the path must not be null and must end in a zero
  // character. The match is on the whole path and minds case.
  return std::u16string_view(path).find(u"ReadOnly") != std::u16string_view::npos;
}

TEST_F(ProjectWizardFixture, TheTargetFillsTheOtherFoldersAndAReadOnlyFolderIsRefused) {
  ShownWizard run;
  run.NextUntil(kWizardPageDirectories);
  auto* page = run.PageAs<CProjectWizardStep10>();
  auto picker = std::make_unique<ScriptedFolderPicker>();
  // The page takes ownership of the picker in the next step. This plain pointer remains for
  // scripting it and is good as long as the page keeps the picker.
  ScriptedFolderPicker* folders = picker.get();
  page->SetFolderBrowser(std::move(picker));
  // The query is static and so shared by the whole program. The previous one is kept here and set
  // again below, so that later tests do not run with this one.
  const MFileSpecWin::ReadOnlyVolumeQuery previous =
      MFileSpecWin::SetReadOnlyVolumeQuery(&ReadOnlyWhenNamedSo);

  const QString dvd = QString::fromStdString(mFolder.File("DVD"));
  folders->next = dvd;
  // The chosen folder gets a closing slash, and the other two are built from it: ".../DVD" gives
  // ".../DVD/", ".../DVD/0/" and ".../DVD/mux_data/". The folder for PC files is not checked here.
  run.Click(2505);
  EXPECT_EQ(dvd + "/", page->GetFolderField(kWizardFolderTarget)->text());
  EXPECT_EQ(dvd + "/0/", page->GetFolderField(kWizardFolderDvdRoot)->text());
  EXPECT_EQ(dvd + "/mux_data/", page->GetFolderField(kWizardFolderMultiplexer)->text());
  // A read-only folder: the message, and the field's old text back.
  const QString readOnly = QString::fromStdString(mFolder.File("ReadOnly"));
  folders->next = readOnly;
  run.Click(2506);
  EXPECT_EQ(dvd + "/mux_data/", page->GetFolderField(kWizardFolderMultiplexer)->text());
  ASSERT_EQ(1u, mAnswers.asked.size());
  EXPECT_EQ("Folder( " + readOnly.toStdString() + " ) is a read-only drive. please use other drive.",
            mAnswers.asked[0].text.ToUtf8());
  // Cancelling the picker changes nothing.
  folders->next.clear();
  // 2513 opens the picker for the DVD root, which at this point answers with an empty string.
  run.Click(2513);
  EXPECT_EQ(dvd + "/0/", page->GetFolderField(kWizardFolderDvdRoot)->text());
  MFileSpecWin::SetReadOnlyVolumeQuery(previous);
  // Three titles for three clicks: the picker was opened for the refused and for the cancelled
  // choice as well.
  EXPECT_EQ((std::vector<QString>{QStringLiteral("Target Directory"), QStringLiteral("Multiplexer Directory"),
                                  QStringLiteral("DVD Root Directory")}),
            folders->titles);
  // The folders a DVD-Video disc uses can be typed in too.
  for (int i = 0; i < kWizardFolderCount; ++i) {
    // The disc is DVD-Video here, which uses no PC files, so only that field is read-only.
    EXPECT_EQ(i == kWizardFolderPCFiles,
              page->GetFolderField(static_cast<project_wizard_folder_t>(i))->isReadOnly())
        << i;
  }

  // "Back" stores the folders as "Next" does.
  run.Back();
  EXPECT_EQ((dvd + "/").toStdString(), run.Record()->GetTargetDir().ToUtf8());
  EXPECT_EQ((dvd + "/mux_data/").toStdString(), run.Record()->GetMultiplexerDir().ToUtf8());
}

TEST_F(ProjectWizardFixture, TheKindOfDiscEnablesTheFolderButtons) {
  struct Offer {
    int32_t discId;
    std::vector<bool> enabled;  // target, DVD root, multiplexer, PC files
  };
  // DVD-Video needs no folder for PC files, DVD-ROM needs neither DVD root nor multiplexer folder,
  // and Enhanced DVD uses all four. The target is offered for each of them.
  for (const Offer& o : {Offer{2517, {true, true, true, false}}, Offer{2518, {true, false, false, true}},
                         Offer{2519, {true, true, true, true}}}) {
    ShownWizard run;
    run.NextUntil(kWizardPageApplicationType);
    run.Click(o.discId);
    run.NextUntil(kWizardPageDirectories);
    auto* page = run.PageAs<CProjectWizardStep10>();
    // The arrays follow the folder enumeration. The button ids are not in ascending order: the DVD
    // root has 2513, between 2505 and 2506. The field ids do ascend.
    const int32_t buttonIds[] = {2505, 2513, 2506, 2507};
    const int32_t fieldIds[] = {2509, 2510, 2511, 2512};
    for (int i = 0; i < kWizardFolderCount; ++i) {
      EXPECT_EQ(o.enabled[i], run.Control<QPushButton>(buttonIds[i])->isEnabled()) << o.discId << " " << i;
      EXPECT_EQ(page->GetFolderField(static_cast<project_wizard_folder_t>(i)),
                run.Control<QLineEdit>(fieldIds[i]));
      EXPECT_EQ(QStringLiteral("..."), run.Control<QPushButton>(buttonIds[i])->text());
    }
  }
}

TEST_F(ProjectWizardFixture, TitleSetsOutsideOneToNinetyNineKeepThePage) {
  ShownWizard run;
  run.NextUntil(kWizardPageTitleSets);
  QLineEdit* field = run.Control<QLineEdit>(2526);
  ASSERT_NE(nullptr, field);
  EXPECT_EQ(QStringLiteral("1"), field->text());
  // 0 and 100 lie just outside the range on either side; the other two are an empty field and a
  // text that is no number. All four must be refused in the same way.
  for (const char* text : {"0", "100", "", "seven"}) {
    field->setText(QString::fromLatin1(text));
    run.Next();
    EXPECT_EQ(kWizardPageTitleSets, run.Current()) << text;
  }
  // One message for each refused text, with no second message for the same click.
  ASSERT_EQ(4u, mAnswers.asked.size());
  for (const SAskUserQuestion& asked : mAnswers.asked) {
    EXPECT_EQ(u"Please enter an integer between 1 and 99.", asked.text.view());
  }
  // The refused texts left the record alone: it still holds the 1 the page started with.
  EXPECT_EQ(1, run.Record()->GetNumberOfVTS());
  field->setText(QStringLiteral("12"));
  run.Next();
  EXPECT_EQ(kWizardPageDirectories, run.Current());
  EXPECT_EQ(12, run.Record()->GetNumberOfVTS());
}

TEST_F(ProjectWizardFixture, TitleSetsSaveAsDefaultWritesOnlyATakenNumber) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  run.NextUntil(kWizardPageTitleSets);
  // 200 is outside 1 to 99, so "Save as Default" must ask and write nothing. The missing key, read
  // as "-", shows that the check comes before the writing.
  run.Control<QLineEdit>(2526)->setText(QStringLiteral("200"));
  run.Click(1013);
  EXPECT_EQ("-", WizardKeysAsRead(Ini(), {"Number of VTS"}));
  EXPECT_EQ(1u, mAnswers.asked.size());
  run.Control<QLineEdit>(2526)->setText(QStringLiteral("7"));
  run.Click(1013);
  EXPECT_EQ("7", WizardKeysAsRead(Ini(), {"Number of VTS"}));
  // Reset puts 1 in the field and in the file at once, replacing the saved 7.
  run.Click(1014);
  EXPECT_EQ(QStringLiteral("1"), run.Control<QLineEdit>(2526)->text());
  EXPECT_EQ("1", WizardKeysAsRead(Ini(), {"Number of VTS"}));
}

// The colour word (red in the low byte) of a colour given as red, green,
// blue.
uint32_t Word(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

TEST_F(ProjectWizardFixture, ThePaletteWellRoundTripsSixteenColoursAndResetWritesTheBuiltInOnes) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  // The three channels run differently (colour 15 is 225, 210, 105), so swapped channels or cells
  // would show. The record is filled before the walk because the page loads its well on entry.
  for (int i = 0; i < 16; ++i) run.Record()->GetColorArray().SetAtRGB(i, i * 15, 255 - i * 3, i * 7);
  run.NextUntil(kWizardPagePalette);
  CSimColorWell* well = run.PageAs<CProjectWizardStep4>()->GetWell();
  EXPECT_EQ(well, run.Control<CSimColorWell>(2535));
  EXPECT_EQ(QPoint(185, 134), well->pos());
  EXPECT_EQ(4, well->GetColumns());
  EXPECT_EQ(4, well->GetRows());
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The palette runs along the rows: colour 7 is column 3 of row 1. The well takes the column
      // first and the row second.
      const int i = 4 * row + column;
      EXPECT_EQ(Word(i * 15, 255 - i * 3, i * 7), well->GetColor(column, row)) << i;
      // The well is given new colours while the record still has the old ones; only "Next" may
      // carry them over.
      well->SetColor(column, row, Word(i, 2 * i, 3 * i));
    }
  }
  run.Next();
  // Expected with red in the high byte: colour 3, with 3, 6, 9, is 3 x 65536 + 6 x 256 + 9 =
  // 198153.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(uint32_t(i * 65536 + 2 * i * 256 + 3 * i), run.Record()->GetColorArray().GetAtMixedRGB(i));
  run.Back();
  EXPECT_EQ(Word(15, 30, 45), well->GetColor(3, 3));

  const std::vector<std::string> keys = NumberedKeys("Palette Color", 16);
  // Going forwards and back stored the colours in the record but wrote no defaults, so all sixteen
  // keys are still missing.
  EXPECT_EQ("- - - - - - - - - - - - - - - -", WizardKeysAsRead(Ini(), keys));
  run.Click(1014);
  // The built-in palette: 0 0 255, 255 0 0, 0 0 0, 255 255 255, 0 255 0,
  // 255 0 255, 255 255 0, 0 125 125, 125 125 125, 225 225 225, 125 0 0,
  // 0 125 0, 0 0 125, 222 0 255, 222 125 0, 125 0 125, packed as
  // red x 65536 + green x 256 + blue.
  EXPECT_EQ(
      "255 16711680 0 16777215 65280 16711935 16776960 32125 8224125 14803425 8192000 32000 125 "
      "14549247 14580992 8192125",
      WizardKeysAsRead(Ini(), keys));
  EXPECT_EQ(Word(0, 0, 255), well->GetColor(0, 0));
  EXPECT_EQ(Word(125, 0, 125), well->GetColor(3, 3));
  // Reset reaches the record too: colour 7 is 0, 125, 125, which is 125 x 256 + 125 = 32125, the
  // eighth number in the file.
  EXPECT_EQ(0x00007D7Du, run.Record()->GetColorArray().GetAtMixedRGB(7));
}

TEST_F(ProjectWizardFixture, TheConversionWellShowsFourColoursAndTakesAChosenOne) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  run.NextUntil(kWizardPageConversionColor);
  CSimColorWell* well = run.PageAs<CProjectWizardStep5>()->GetWell();
  EXPECT_EQ(well, run.Control<CSimColorWell>(2535));
  EXPECT_EQ(QPoint(185, 187), well->pos());
  EXPECT_EQ(4, well->GetColumns());
  EXPECT_EQ(1, well->GetRows());
  const uint32_t builtIn[] = {Word(0, 0, 255), Word(255, 0, 0), Word(0, 0, 0), Word(255, 255, 255)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(builtIn[i], well->GetColor(i, 0));
  // The labels stand over their cells.
  for (const QLabel* label : run.Page()->findChildren<QLabel*>()) {
    // The position in this list is the column of the cell below the label. Other labels on the
    // page give -1 and are passed over.
    const int at = QStringList{"E2", "E1", "P", "Bg"}.indexOf(label->text());
    if (at < 0) continue;
    // Cells are 30 wide from x = 185, so the middle of "P" in column 2 is 185 + 60 + 15 = 260.
    // QRect::center() halves the sum of the first and last pixel and so comes out one lower for an
    // even width, which the added 1 makes up for.
    EXPECT_EQ(185 + 30 * at + 15, label->geometry().center().x() + 1) << label->text().toStdString();
    EXPECT_LT(label->geometry().bottom(), well->y());
  }
  // Stands in for the colour dialog, which would otherwise wait for a user. Returning true takes
  // the colour; the reference carries it back.
  well->SetColorChooser([](QWidget*, uint32_t& color) {
    color = Word(10, 20, 30);
    return true;
  });
  const QPoint cell = well->GetCellRect(2, 0).center();
  // The press and the release are both sent to the middle of the third cell, as a real click would
  // be. The release names the left button as its cause but lists no button as still held.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell), well->mapToGlobal(QPointF(cell)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(well, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(cell), well->mapToGlobal(QPointF(cell)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(well, &release);
  run.Click(1013);
  EXPECT_EQ(0x0A141Eu, run.Record()->GetConversionColorArray().GetAtMixedRGB(2));
  // The third value is the chosen colour, 10 x 65536 + 20 x 256 + 30 = 660510; the other three
  // keep their built-in values. The save stored the page in the record first, as the check above
  // shows.
  EXPECT_EQ("255 16711680 660510 16777215", WizardKeysAsRead(Ini(), NumberedKeys("Conversion Color", 4)));
  EXPECT_EQ(4, run.Record()->GetConversionColorArray().GetSize());
}

TEST_F(ProjectWizardFixture, ColourControlsStandAtTheirPlacesAndCarryThePairs) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/python3"), "python3");
  ShownWizard run;
  // Set before the walk because the colour pages load their controls from the record when they are
  // entered.
  run.Record()->SetSubPicColor(1, CColorContrast(9, 7));
  run.Record()->SetActionColor(3, CColorContrast(11, 8));
  run.NextUntil(kWizardPageSubPicColor);
  auto* subPictures = run.PageAs<CProjectWizardStep6>();
  const int32_t subPicPlaces[] = {2537, 2538, 2539, 2540};
  for (int i = 0; i < 4; ++i) {
    CColorContrastCtrl* control = subPictures->GetColorControl(i);
    const QWidget* place = run.Control<QWidget>(subPicPlaces[i]);
    ASSERT_NE(nullptr, place);
    // A control takes only its position from the placeholder in the page; its size is fixed at 99
    // by 50.
    EXPECT_EQ(QRect(place->pos(), QSize(99, 50)), control->geometry()) << i;
    EXPECT_TRUE(control->isVisible());
    // The colour list of a control shows the palette of the record. The last of the sixteen
    // entries is compared, so a list cut short would fail.
    EXPECT_EQ(run.Record()->GetColorArray().GetAtMixedRGB(15),
              control->GetColorList()->GetColorArray().GetAtMixedRGB(15));
  }
  EXPECT_EQ(9, subPictures->GetColorControl(1)->GetColor());
  // The label gives the contrast as a share of the highest value, 15: 7 of 15 is 46.7, shown as
  // 47%. On the next page 8 of 15 is 53.3 and shown as 53%.
  EXPECT_EQ(QStringLiteral("47%"), subPictures->GetColorControl(1)->GetPercentLabel()->text());
  subPictures->GetColorControl(2)->GetColorList()->setCurrentIndex(5);
  subPictures->GetColorControl(2)->GetSlider()->setValue(3);
  run.Next();
  EXPECT_EQ(CColorContrast(5, 3), run.Record()->GetSubPicColor(2));
  // A control nobody touched must give back the pair it was loaded with.
  EXPECT_EQ(CColorContrast(9, 7), run.Record()->GetSubPicColor(1));

  auto* buttons = run.PageAs<CProjectWizardStep7>();
  ASSERT_NE(nullptr, buttons);
  // The places of the two sets are interleaved: 2538 and 2539 are the first selection and the
  // first action control, 2540 and 2543 the second ones. Several of these ids were used for other
  // places on the page before.
  const int32_t selectionPlaces[] = {2538, 2540, 2541, 2542};
  const int32_t actionPlaces[] = {2539, 2543, 2544, 2545};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(run.Control<QWidget>(selectionPlaces[i])->pos(), buttons->GetSelectionControl(i)->pos()) << i;
    EXPECT_EQ(run.Control<QWidget>(actionPlaces[i])->pos(), buttons->GetActionControl(i)->pos()) << i;
    EXPECT_EQ(QSize(99, 50), buttons->GetActionControl(i)->size());
  }
  EXPECT_EQ(QStringLiteral("53%"), buttons->GetActionControl(3)->GetPercentLabel()->text());
  EXPECT_EQ(11, buttons->GetActionControl(3)->GetColor());
  // Reset restores and writes both sets: selection (4, 15), (5, 15),
  // (6, 15), (7, 0) and action (12, 15), (13, 15), (14, 15), (15, 0), packed
  // as colour x 16 + contrast.
  run.Click(1014);
  EXPECT_EQ(15, buttons->GetActionControl(3)->GetColor());
  EXPECT_EQ(CColorContrast(15, 0), run.Record()->GetActionColor(3));
  std::vector<std::string> keys = NumberedKeys("Selection Color", 4);
  for (const std::string& key : NumberedKeys("Action Color", 4)) keys.push_back(key);
  // This key belongs to the subpicture page, so it must still be missing ("-") after a reset of
  // the button page.
  keys.push_back("Subpic Color0");
  // The first number is 4 x 16 + 15 = 79, and the fourth is 7 x 16 + 0 = 112.
  EXPECT_EQ("79 95 111 112 207 223 239 240 -", WizardKeysAsRead(Ini(), keys));
}

// Plays the script once the loop or branch wizard's dialog (its title
// given) is up.
CModalAnswer WhenTemplateDialogShows(const char* title,
                                     const std::function<void(CQuillmarkWizardDialog&)>& script) {
  // The script is captured by value because it runs later, when the dialog is up; the function
  // object passed in may be gone by then.
  return AnswerModal<CQuillmarkWizardDialog>(title,
                                             [script](CQuillmarkWizardDialog* dialog) { script(*dialog); });
}

TEST_F(ProjectWizardFixture, ACancelledTemplateWizardFallsBackToNoTemplate) {
  const StServices services;
  // The loop and branch dialogs are opened through this service, so the runner is put in place
  // before the wizard is used.
  GuidewellServices().wizardDialog = &WizardDialogRunner();
  ShownWizard run;
  // PAL is not the built-in standard, so finding it in the branch pattern at the end shows that it
  // was handed on from the record.
  run.Record()->SetResolution(kResolutionPAL);
  run.NextUntil(kWizardPageTemplate);
  // 2539 is "no template", 2540 the loop wizard and 2541 the branch wizard. 2542 opens the chosen
  // one and is enabled only while one of the two is chosen.
  EXPECT_TRUE(run.Checked(2539));
  EXPECT_FALSE(run.Control<QPushButton>(2542)->isEnabled());
  run.Click(2540);
  EXPECT_TRUE(run.Control<QPushButton>(2542)->isEnabled());
  {
    // The answer has to be set up before the click, because the dialog is modal and the click does
    // not return until it is closed. Wait() gives an empty string when the script ran as planned.
    CModalAnswer loop = WhenTemplateDialogShows("Loop Wizard", [](CQuillmarkWizardDialog& dialog) {
      EXPECT_EQ(QStringLiteral("Loop Wizard"), dialog.windowTitle());
      dialog.GetCancelButton()->click();
    });
    run.Click(2542);
    EXPECT_EQ(loop.Wait(), "");
  }
  // After the cancel the choice springs back to "no template", which also disables the button
  // again. Otherwise the project could go on with a loop chosen and no pattern made.
  EXPECT_TRUE(run.Checked(2539));
  EXPECT_FALSE(run.Checked(2540));
  EXPECT_FALSE(run.Checked(2541));
  EXPECT_FALSE(run.Control<QPushButton>(2542)->isEnabled());
  run.Next();
  EXPECT_EQ(kWizardPageFinish, run.Current());
  EXPECT_EQ(kWizardNone, run.Record()->GetTemplateWizard()->GetTracks()->wizardType);

  // A branch pattern made with OK stays, with the record's standard.
  run.Back();
  run.Click(2541);
  CModalAnswer branch = WhenTemplateDialogShows("Branch Wizard", [](CQuillmarkWizardDialog& dialog) {
    EXPECT_EQ(QStringLiteral("Branch Wizard"), dialog.windowTitle());
    dialog.GetOkButton()->click();
  });
  run.Click(2542);
  EXPECT_EQ(branch.Wait(), "");
  EXPECT_TRUE(run.Checked(2541));
  run.Next();
  const SWizardTracks* tracks = run.Record()->GetTemplateWizard()->GetTracks();
  EXPECT_EQ(kWizardBranch, tracks->wizardType);
  EXPECT_EQ(kResolutionPAL, tracks->resolution);
}

TEST_F(ProjectWizardFixture, FinishingAnswers12325AndTheLaunchChoiceFollowsTheRecord) {
  ShownWizard run;
  run.Record()->SetLaunchQuillmark(false);
  run.NextUntil(kWizardPageFinish);
  auto* finish = run.PageAs<CProjectWizardFinish>();
  QCheckBox* launch = finish->GetLaunchBox();
  EXPECT_EQ(launch, run.Control<QCheckBox>(2516));
  EXPECT_EQ(QStringLiteral("Launch Quillmark"), launch->text());
  // The box stays hidden even on its own page, but it still loads from the record and is stored to
  // it. That is why it can be set from code here.
  EXPECT_FALSE(launch->isVisible());
  EXPECT_FALSE(launch->isChecked());
  launch->setChecked(true);
  // Leaving the page with "Back" is enough to store the box in the record.
  run.Back();
  EXPECT_TRUE(run.Record()->GetLaunchQuillmark());
  // The first wizard leaves the screen before the modal ones below are opened and looked for by
  // class and title.
  run.wizard.hide();

  for (const bool finishIt : {true, false}) {
    // A new wizard for each round, since the first one ends finished and the second one cancelled.
    CProjectWizard wizard;
    CModalAnswer answer = AnswerModal<CProjectWizard>("Wizard", [&](CProjectWizard*) {
      // ShownWizard cannot be used here: it shows its wizard when built, while DoModal has to show
      // this one itself. The walk is therefore repeated with the same bound on its steps.
      for (int step = 0; step < kWizardPageCount && wizard.currentId() != kWizardPageFinish; ++step) {
        // Controls are found by their object name, "ctl_" and the id, on the current page only. On
        // the other pages the search gives null and nothing is typed.
        if (auto* field = dynamic_cast<QLineEdit*>(wizard.currentPage()->findChild<QWidget*>("ctl_2534"))) {
          field->setText(QStringLiteral("Disc.scn"));
        }
        if (auto* field = dynamic_cast<QLineEdit*>(wizard.currentPage()->findChild<QWidget*>("ctl_2509"))) {
          if (field->text().isEmpty()) field->setText(QStringLiteral("/out/DVD/"));
        }
        wizard.button(QWizard::NextButton)->click();
      }
      wizard.button(finishIt ? QWizard::FinishButton : QWizard::CancelButton)->click();
    });
    // DoModal returns 12325 when the wizard was finished and 2 when it was cancelled. It blocks
    // until the script has clicked, so the result of the script is read afterwards.
    EXPECT_EQ(finishIt ? 12325 : 2, wizard.DoModal());
    EXPECT_EQ(answer.Wait(), "");
  }
}

TEST_F(ProjectWizardFixture, SetProjectWizardSettingCopiesEveryMember) {
  // The values differ from the built-in ones and come from different kinds of member: texts,
  // numbers, a colour pair, the template's tracks and a flag.
  CProjectWizardSetting given;
  given.SetScenarioFilePath(MString(u"/p/Given.scn"));
  given.SetDiscType(kDiscEnhancedDvd);
  given.SetNumberOfVTS(42);
  given.SetPCFileDir(MString(u"/pc/"));
  given.SetSubPicColor(3, CColorContrast(1, 2));
  given.GetTemplateWizard()->GetTracks()->wizardType = kWizardLoop;
  given.GetTemplateWizard()->GetTracks()->secondRoot.AddTrack();
  given.SetLaunchQuillmark(false);
  CProjectWizard wizard;
  CProjectWizardSetting* own = wizard.GetProjectWizardSetting();
  wizard.SetProjectWizardSetting(given);
  // The values are copied into the record the sheet already has. The address must stay the same,
  // because the pages hold a pointer to it.
  EXPECT_EQ(own, wizard.GetProjectWizardSetting());
  EXPECT_EQ("Given", own->GetScenarioName().ToUtf8());
  EXPECT_EQ(kDiscEnhancedDvd, own->GetDiscType());
  EXPECT_EQ(42, own->GetNumberOfVTS());
  EXPECT_EQ("/pc/", own->GetPCFileDir().ToUtf8());
  EXPECT_EQ(CColorContrast(1, 2), own->GetSubPicColor(3));
  EXPECT_EQ(kWizardLoop, own->GetTemplateWizard()->GetTracks()->wizardType);
  EXPECT_EQ(1, own->GetTemplateWizard()->GetTracks()->secondRoot.GetCount());
  // The track lists are copied deeply. If both records shared a track object, a change in one
  // would show in the other.
  EXPECT_NE(given.GetTemplateWizard()->GetTracks()->secondRoot.GetTrackAt(1),
            own->GetTemplateWizard()->GetTracks()->secondRoot.GetTrackAt(1));
  EXPECT_FALSE(own->GetLaunchQuillmark());
}

// A DVD-Video project with a target folder, page by page.
TEST_F(ProjectWizardFixture, AGrabOfEveryPage) {
  ShownWizard run;
  // The folders are set before the walk, so the directories page loads a target and NextUntil does
  // not type its own.
  run.Record()->SetTargetDir(MString(u"/home/author/DVD/"));
  run.Record()->SetDvdRootDir(MString(u"/home/author/DVD/0/"));
  run.Record()->SetMultiplexerDir(MString(u"/home/author/DVD/mux_data/"));
  // One name for each page in the order of the page ids; the number at the front keeps the
  // pictures in that order when sorted by name.
  const char* names[kWizardPageCount] = {
      "01-introduction",  "02-scenario-name",     "03-application-type", "04-disc-information",
      "05-encoding",      "06-conversion-colour", "07-default-palette",  "08-subpicture-colour",
      "09-button-colour", "10-video-title-sets",  "11-directories",      "12-template-wizard",
      "13-finished"};
  for (int page = 0; page < kWizardPageCount; ++page) {
    run.NextUntil(page);
    if (page == kWizardPageScenarioName) {
      // Typed on reaching the page and before the grab, so the picture shows a full path with a
      // blank in it. The next walk then finds the field filled and leaves it.
      run.Control<QLineEdit>(2534)->setText(QStringLiteral("/home/author/My Scenarios/Holiday.scn"));
    }
    facettetest::Grab(&run.wizard, (std::string("project-wizard-") + names[page]).c_str());
  }
}

}  // namespace
