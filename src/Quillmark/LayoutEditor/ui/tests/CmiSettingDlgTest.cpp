// The "CMI Setting" dialog offscreen over a project with two title sets:
// OK's checks as a table, the enabled states, CSS files written by the
// test (made-up keys) chosen through a scripted folder picker, the values
// stored and committed by OK, Cancel, and a picture (with QM_GRAB_DIR).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "CmiSettingDlg.h"
#include "FacetteUiTestSupport.h"
#include "FileSpec.h"
#include "FileTestSupport.h"
#include "LayoutProjectTest.h"
#include "OEncryptionInfo.h"
#include "ScriptedAnswerer.h"
#include "ZuzDatabase.h"

namespace {

std::vector<std::string> Asked(const ScriptedAnswerer& answerer) {
  std::vector<std::string> texts;
  for (const SAskUserQuestion& question : answerer.asked) texts.push_back(question.text.ToUtf8());
  return texts;
}

class CmiFolderPicker : public CFolderBrowser {
 public:
  CmiFolderPicker(std::string pick, std::string* title) : mPick(std::move(pick)), mTitle(title) {}

 protected:
  QString ChooseFolder(QWidget*, const QString& title) override {
    *mTitle = title.toStdString();
    return QString::fromStdString(mPick);
  }

 private:
  std::string mPick;
  std::string* mTitle;
};

bool RefuseEverything(const char16_t*) { return true; }

class CmiSettingDlgTest : public layouttest::LayoutProjectTest {
 protected:
  // The fixture's title sets were appended directly: they get the key and
  // CMI pair each title set brings into the encryption information.
  void SetUp() override {
    layouttest::LayoutProjectTest::SetUp();
    while (!Info()->GetTitleKey(1)) Info()->OnVTSAdded(nullptr);
  }
  OEncryptionInfo* Info() { return OEncryptionInfo::GetEncryptionInfo(database.Get()); }
  static QComboBox* Combo(CCmiSettingDlg& dialog, int32_t id) {
    return qobject_cast<QComboBox*>(dialog.Control(id));
  }
  static QLineEdit* Edit(CCmiSettingDlg& dialog, int32_t id) {
    return qobject_cast<QLineEdit*>(dialog.Control(id));
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(files.Path() + "/" + name, std::ios::binary) << text;
  }
  // A whole set of CSS files: disc key 0x12AB, title set 1 "No copying"
  // with key 1, title set 2 "Permitted" with key 0x102.
  void WriteCssFiles(const std::string& titleNumber = "2\r\n",
                     const std::string& titleKeys = "C000000001\r\n0000000102\r\n") {
    Write("SMA3_DK.TXT", "00000012AB\r\n");
    Write("SMA3_TN.TXT", titleNumber);
    Write("SMA3_TK.TXT", titleKeys);
    for (const char* name : {"SMA3_FD.TXT", "SMA3_ED.BIN", "SMA3_ET.BIN", "SMA3_AC.BIN"}) Write(name, "x");
  }
  void Browse(CCmiSettingDlg& dialog, const std::string& folder) {
    dialog.SetFolderBrowser(std::make_unique<CmiFolderPicker>(folder, &browseTitle));
    qobject_cast<QPushButton*>(dialog.Control(2034))->click();
  }

  filetest::TempFolder files;
  std::string browseTitle;
};

struct OkCase {
  const char* discKey;
  const char* managerKey;
  const char* key1;
  const char* key2;
  std::string refusal;  // "" passes
};

// OK's checks in order, the keys' bounds included: a 40-bit disc key and a
// 38-bit title key with 13 digits.
TEST_F(CmiSettingDlgTest, OkChecksTheKeyTexts) {
  const OkCase cases[] = {
      {"", "", "", "", ""},
      {"0000", "", "", "", "Disc Key(CMI Settings) is 0"},
      {"12a", "", "", "", "Disc Key(CMI Settings) include strange character"},
      {"1099511627775", "", "", "", ""},
      {"1099511627776", "", "", "", "Disc Key(CMI Settings) over 1,099,511,627,775"},
      {"", "7-", "", "", "Title Key(CMI Settings) at VMG include strange character"},
      {"", "", "199999999999", "", ""},
      {"", "", "274877906943", "274877906943", ""},
      {"", "", "274877906944", "", "Title Key(CMI Settings) at VTS#1 over 274,877,906,943"},
      {"", "", "", "9999999999999", "Title Key(CMI Settings) at VTS#2 over 274,877,906,943"},
      {"", "", "1", "000", "Title Key(CMI Settings) at VTS#2 is 0"},
      {"", "", "1 ", "", "Title Key(CMI Settings) at VTS#1 include strange character"},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(std::string(c.discKey) + "/" + c.managerKey + "/" + c.key1 + "/" + c.key2);
    CCmiSettings settings;
    settings.Load(database.Get());
    ASSERT_EQ(settings.titleSets, 2);
    settings.discKey = MString::FromUtf8(c.discKey);
    settings.titleKeys[0] = MString::FromUtf8(c.managerKey);
    settings.titleKeys[1] = MString::FromUtf8(c.key1);
    settings.titleKeys[2] = MString::FromUtf8(c.key2);
    EXPECT_EQ(settings.CheckForOK().ToUtf8(), c.refusal);
  }
  // The edits take 13 digits and nothing else.
  CCmiSettingDlg dialog(database.Get());
  dialog.OnInitDialog();
  EXPECT_EQ(Edit(dialog, 2019)->maxLength(), 13);
  EXPECT_EQ(Edit(dialog, 2031)->maxLength(), 13);
}

// The per-index display and the enabled states: CPM always; "Copyrighted"
// opens CGMS, CP_SEC for a title set only, APS only with "No copying";
// "Not Copyrighted" closes the three and keeps their selections.
TEST_F(CmiSettingDlgTest, EnabledStatesFollowTheValues) {
  CCmiSettingDlg dialog(database.Get());
  dialog.OnInitDialog();
  QComboBox* index = Combo(dialog, 2015);
  ASSERT_EQ(index->count(), 3);
  EXPECT_EQ(index->itemText(0).toStdString(), "VMG");
  EXPECT_EQ(index->itemText(2).toStdString(), "VTS#2");
  const auto enabled = [&] {
    std::string states;
    for (int32_t id : {2022, 2024, 2026, 2028, 2031}) states += dialog.Control(id)->isEnabled() ? '1' : '0';
    return states;
  };
  EXPECT_EQ(enabled(), "10000");
  Combo(dialog, 2022)->setCurrentIndex(1);
  EXPECT_EQ(enabled(), "10100");
  Combo(dialog, 2026)->setCurrentIndex(2);
  EXPECT_EQ(enabled(), "10110");

  index->setCurrentIndex(1);
  EXPECT_EQ(Combo(dialog, 2022)->currentIndex(), 0);
  EXPECT_EQ(enabled(), "10001");
  Combo(dialog, 2022)->setCurrentIndex(1);
  Combo(dialog, 2024)->setCurrentIndex(1);
  Combo(dialog, 2026)->setCurrentIndex(1);
  EXPECT_EQ(enabled(), "11101");
  Combo(dialog, 2026)->setCurrentIndex(2);
  Combo(dialog, 2028)->setCurrentIndex(3);
  EXPECT_EQ(enabled(), "11111");
  Combo(dialog, 2022)->setCurrentIndex(0);
  EXPECT_EQ(enabled(), "10001");
  EXPECT_EQ(Combo(dialog, 2024)->currentIndex(), 1);
  EXPECT_EQ(Combo(dialog, 2026)->currentIndex(), 2);
  EXPECT_EQ(Combo(dialog, 2028)->currentIndex(), 3);
  const CCmiSettings::SCmi& stored = dialog.Settings().cmi[1];
  EXPECT_EQ(stored.cpm, 0);
  EXPECT_EQ(stored.cpSec, 1);
  EXPECT_EQ(stored.cgms, 3);
  EXPECT_EQ(stored.aps, 3);

  // Back on the video manager its own values come back.
  index->setCurrentIndex(0);
  EXPECT_EQ(Combo(dialog, 2022)->currentIndex(), 1);
  EXPECT_EQ(Combo(dialog, 2026)->currentIndex(), 2);
}

// CSS files chosen with "Browse...": read, shown, and held against the
// settings by OK; keys never reach a message or the output, and the key
// fields are masked until "Show".
TEST_F(CmiSettingDlgTest, CssFilesChosenReadAndCrossChecked) {
  WriteCssFiles();
  ScriptedAnswerer answerer;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CCmiSettingDlg dialog(database.Get());
  dialog.OnInitDialog();
  Browse(dialog, files.Path());
  EXPECT_EQ(browseTitle, "Select the directory to store CSS files");
  EXPECT_EQ(Edit(dialog, 2033)->text().toStdString(), files.Path() + "/");
  EXPECT_EQ(Edit(dialog, 2037)->text().toStdString(), "4779");
  EXPECT_EQ(Edit(dialog, 2037)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Edit(dialog, 2019)->echoMode(), QLineEdit::Password);
  Combo(dialog, 2015)->setCurrentIndex(1);
  EXPECT_EQ(Combo(dialog, 2039)->currentText().toStdString(), "No copying");
  EXPECT_EQ(Edit(dialog, 2042)->text().toStdString(), "1");
  Combo(dialog, 2015)->setCurrentIndex(2);
  EXPECT_EQ(Combo(dialog, 2039)->currentText().toStdString(), "permitted");
  EXPECT_EQ(Edit(dialog, 2042)->text().toStdString(), "258");
  for (int32_t id : {2037, 2039, 2042}) EXPECT_FALSE(dialog.Control(id)->isEnabled()) << id;
  dialog.ShowKeys()->setChecked(true);
  EXPECT_EQ(Edit(dialog, 2042)->echoMode(), QLineEdit::Normal);

  // Title set 1 stays "Permitted" against its "No copying" entry, and no
  // key is typed yet.
  dialog.accept();
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(Asked(answerer)[0],
            "Disc Key is different from CSS Disc Key \n"
            "VTS#1: Title Key is different from CSS Title Key. \n"
            "VTS#1 : CMI::CGMS(Permitted) is different from CSS::CGMS(No copying),  \n");
  EXPECT_EQ(dialog.result(), 0);

  Edit(dialog, 2019)->setText("4779");
  Combo(dialog, 2015)->setCurrentIndex(1);
  Combo(dialog, 2022)->setCurrentIndex(1);
  Combo(dialog, 2026)->setCurrentIndex(2);
  Combo(dialog, 2028)->setCurrentIndex(2);
  Edit(dialog, 2031)->setText("1");
  Combo(dialog, 2015)->setCurrentIndex(2);
  Edit(dialog, 2031)->setText("258");
  facettetest::Grab(&dialog, "cmi-setting");
  dialog.accept();
  EXPECT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // Everything stored and committed.
  EXPECT_EQ(database->GetDirtyCount(), 0);
  OEncryptionInfo* info = Info();
  EXPECT_EQ(info->GetDiscKey()->GetEncryptKey().ToUtf8(), "4779");
  EXPECT_EQ(info->GetTitleKey(0)->GetEncryptKey().ToUtf8(), "1");
  EXPECT_EQ(info->GetTitleKey(1)->GetEncryptKey().ToUtf8(), "258");
  OCmi* first = info->GetTitleCMI(0);
  EXPECT_EQ(first->GetCPM(), 1);
  EXPECT_EQ(first->GetCGMS(), 3);
  EXPECT_EQ(first->GetAPS(), 2);
  EXPECT_EQ(info->GetCSSDirectory().ToUtf8(), files.Path() + "/");

  const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  for (const std::string key : {"4779", "258", "12AB", "C000000001"}) {
    EXPECT_EQ(output.find(key), std::string::npos) << key;
    for (const std::string& asked : Asked(answerer)) EXPECT_EQ(asked.find(key), std::string::npos) << key;
  }

  // Opened again, the dialog reads the stored directory's files.
  CCmiSettingDlg again(database.Get());
  again.OnInitDialog();
  EXPECT_EQ(Edit(again, 2037)->text().toStdString(), "4779");
  EXPECT_EQ(Edit(again, 2019)->text().toStdString(), "4779");
}

struct BrowseCase {
  const char* name;
  std::string titleNumber;
  std::string titleKeys;
  bool removeAc;
  std::string report;  // after the folder; "" passes
  std::string box;     // a reading box, "" none
};

// "Browse..." refuses a folder whose files are missing or disagree, and
// empties the directory again; a damaged key line is reported.
TEST_F(CmiSettingDlgTest, BrowseTestsTheFolder) {
  const std::string folder = files.Path() + "/";
  const BrowseCase cases[] = {
      {"counts differ", "3\r\n", "C000000001\r\n0000000102\r\n", false,
       "Number of VTS in Title Number File<3> is different from number of VTS in Title Key File<2>.\n"
       "Number of VTS(CMI Settings)<2> is different from number of VTS(From CSS)<3>.\n",
       ""},
      {"scenario differs", "1\r\n", "C000000001\r\n", false,
       "Number of VTS(CMI Settings)<2> is different from number of VTS(From CSS)<1>.\n", ""},
      {"file missing", "2\r\n", "C000000001\r\n0000000102\r\n", true, folder + "SMA3_AC.BIN" + "Not Found\n",
       ""},
      {"damaged key", "2\r\n", "C000000001\r\n00000G0102\r\n", false, "",
       "error: File<" + folder + "SMA3_TK.TXT> Read Failed. \n"},
  };
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCssFiles(c.titleNumber, c.titleKeys);
    if (c.removeAc) std::filesystem::remove(folder + "SMA3_AC.BIN");
    ScriptedAnswerer answerer;
    CCmiSettingDlg dialog(database.Get());
    dialog.OnInitDialog();
    Browse(dialog, files.Path());
    const std::vector<std::string> asked = Asked(answerer);
    ASSERT_EQ(asked.size(), 1u);
    if (!c.report.empty()) {
      EXPECT_EQ(asked[0], c.report);
      EXPECT_EQ(Edit(dialog, 2033)->text().toStdString(), "");
      EXPECT_TRUE(dialog.Settings().cssDirectory.IsEmpty());
      continue;
    }
    EXPECT_EQ(asked[0], c.box);
    EXPECT_EQ(Edit(dialog, 2033)->text().toStdString(), folder);
    EXPECT_EQ(dialog.Settings().cssTitleKeys[1].ToUtf8(), "1");
    EXPECT_TRUE(dialog.Settings().cssTitleKeys[2].IsEmpty());
  }

  // A read-only drive is refused and nothing changes; "Clear" empties the
  // directory and the CSS values.
  WriteCssFiles();
  ScriptedAnswerer answerer;
  CCmiSettingDlg dialog(database.Get());
  dialog.OnInitDialog();
  Browse(dialog, files.Path());
  EXPECT_EQ(Edit(dialog, 2037)->text().toStdString(), "4779");
  const auto previous = MFileSpecWin::SetReadOnlyVolumeQuery(RefuseEverything);
  Browse(dialog, files.Path());
  MFileSpecWin::SetReadOnlyVolumeQuery(previous);
  EXPECT_EQ(Asked(answerer), std::vector<std::string>{"Cannot store CSS files on a read-only drive"});
  EXPECT_EQ(Edit(dialog, 2033)->text().toStdString(), folder);
  qobject_cast<QPushButton*>(dialog.Control(2043))->click();
  EXPECT_EQ(Edit(dialog, 2033)->text().toStdString(), "");
  EXPECT_EQ(Edit(dialog, 2037)->text().toStdString(), "");
  EXPECT_TRUE(dialog.Settings().cssDirectory.IsEmpty());
}

// Cancel leaves the project as it was.
TEST_F(CmiSettingDlgTest, CancelChangesNothing) {
  Info()->GetDiscKey()->SetEncryptKey(u"77");
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  CCmiSettingDlg dialog(database.Get());
  dialog.OnInitDialog();
  EXPECT_EQ(Edit(dialog, 2019)->text().toStdString(), "77");
  Edit(dialog, 2019)->setText("5");
  Combo(dialog, 2022)->setCurrentIndex(1);
  dialog.reject();
  EXPECT_EQ(Info()->GetDiscKey()->GetEncryptKey().ToUtf8(), "77");
  EXPECT_EQ(Info()->GetVideoManagerCMI()->GetCPM(), 0);
  EXPECT_EQ(database->GetDirtyCount(), 0);
}

}  // namespace
