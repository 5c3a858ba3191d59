// The simulation's player views offscreen over a designer whose controllers
// hold a real register file and player setting: the register views in both
// formats, following the machine and writing what the author edited (and
// refusing what does not match the format shown), the remote control and
// its button number across a tab change, the player settings both ways,
// and every view following the designer's controller as it is replaced
// and destroyed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "DesignerTestRig.h"
#include "DrawButton.h"
#include "EditPageTestRig.h"
#include "EditViewMakers.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "NavigationParams.h"
#include "NavigationPlayerSetting.h"
#include "NewObjectEditPage.h"
#include "NewParamSimView.h"
#include "NewScenarioControlSimView.h"
#include "NewSettingsSimView.h"
#include "QuillmarkNavController.h"
#include "SimThread.h"

namespace {

using editpagetest::InstalledSimulationUi;
using editpagetest::ProfileFolder;

std::atomic<int> gSpvPlayers{0};

// A player thread that plays nothing; counted until it deletes itself.
class CSpvPlayer : public CSimThread {
 public:
  CSpvPlayer() { ++gSpvPlayers; }
  ~CSpvPlayer() override { --gSpvPlayers; }
};

class CSpvFactory : public IPlayerThreadFactory {
 public:
  CSimThread* CreateHardwareThread() override { return new CSpvPlayer; }
  CSimThread* CreateSoftwareThread() override { return new CSpvPlayer; }
};

// A controller over its own register file and player setting that records
// the remote's keys.
class CSpvController : public CQuillmarkNavController {
 public:
  CNavigationPlayerSetting* GetPlayerSetting() override { return &setting; }
  CNavigationParams* GetDvdParameter() override { return &params; }
  void NumericalButton(int32_t number) override { keys.push_back("Number " + std::to_string(number)); }
  void Left() override { keys.push_back("Left"); }
  void Right() override { keys.push_back("Right"); }
  void Up() override { keys.push_back("Up"); }
  void Down() override { keys.push_back("Down"); }
  void Enter() override { keys.push_back("Enter"); }
  bool Title() override { return Key("Title"); }
  bool Menu() override { return Key("Menu"); }
  bool Return() override { return Key("Return"); }
  bool Jump() override { return Key("Jump"); }

  CNavigationParams params;
  CNavigationPlayerSetting setting;
  std::vector<std::string> keys;

 private:
  bool Key(const char* key) {
    keys.push_back(key);
    return true;
  }
};

// A designer that plays with those controllers and offers the four
// parameter tabs through the registered makers, as the scenario designer
// does.
class CSpvDesigner : public simtest::CRecordingDesigner {
 public:
  CQuillmarkNavController* CreateController() override { return new CSpvController; }
  void AddParameterTabs(CNewObjectEditPage* page) override {
    for (const char16_t* tab : {u"Settings", u"Controls", u"System Params", u"General Params"})
      page->AddTab(MString(tab));
  }
  CNewObjectEditView* CreateParameterView(CNewObjectEditPage* page, const MString& name) override {
    return MakeEditView(name, page, this, nullptr, 0);
  }
  CSpvController* Controller() { return static_cast<CSpvController*>(GetController()); }
};

// Hears which registers a register file announces.
class CSpvRegisterWrites : public LListener {
 public:
  ~CSpvRegisterWrites() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == CNavigationParams::kGeneralParamChanged ||
        message == CNavigationParams::kSystemParamChanged)
      indexes.push_back(static_cast<SNavigationParamChange*>(parameter)->index);
    return false;
  }
  std::vector<int32_t> indexes;
};

// The text as the author types it (the field then counts as edited).
void SpvType(CEntryField* field, const char* text) {
  field->selectAll();
  field->insert(QString::fromLatin1(text));
}

// The item as the author chooses it in the list.
void SpvChoose(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}

std::string SpvText(const QLineEdit* field) { return field->text().toStdString(); }

class SimPlayerViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationServices().playerThreads = &factory;
    designer = std::make_unique<CSpvDesigner>();
    designer->SetMode(kDesignerModeSoftwareSimulation);
    ASSERT_NE(designer->Controller(), nullptr);
  }
  void TearDown() override {
    designer.reset();
    qm::test::PollUntil([] { return gSpvPlayers.load() == 0; }, "every player thread deleted");
  }

  // The tab's view as the page makes it: by the registered maker, then
  // given the designer.
  template <class View>
  std::unique_ptr<View> Make(const char16_t* tab) {
    CNewObjectEditView* view = MakeEditView(MString(tab), nullptr, designer.get(), nullptr, 0);
    EXPECT_NE(dynamic_cast<View*>(view), nullptr);
    view->SetDesigner(designer.get());
    return std::unique_ptr<View>(static_cast<View*>(view));
  }

  ProfileFolder profile;
  InstalledSimulationUi installed;
  CSpvFactory factory;
  std::unique_ptr<CSpvDesigner> designer;

 private:
  StServices mServices;
};

// ---- the register views -------------------------------------------------------------------------

TEST_F(SimPlayerViewsTest, GeneralRegistersShowInEitherFormatAndFollowTheMachine) {
  CNavigationParams& params = designer->Controller()->params;
  params.SetGeneralParam(3, 255);
  auto view = Make<CNewGeneralParamSimView>(u"General Params");
  EXPECT_EQ(view->GetParams(), &params);
  EXPECT_TRUE(params.HasListener(view.get()));
  EXPECT_EQ(view->geometry(), CNewObjectEditView::kFactoryRect);
  ASSERT_EQ(view->GetFieldCount(), 16);
  // Column 1, row 1: x = 100, y = 25.
  EXPECT_EQ(view->GetField(5)->geometry(), QRect(128, 55, 62, 20));
  EXPECT_EQ(view->GetHexadecimalBox()->geometry(), QRect(2, 2, 138, 23));
  EXPECT_EQ(view->GetSetButton()->geometry(), QRect(150, 2, 40, 23));
  EXPECT_EQ(SpvText(view->GetField(3)), "255");

  view->GetHexadecimalBox()->click();
  EXPECT_EQ(SpvText(view->GetField(3)), "0xff");
  EXPECT_EQ(SpvText(view->GetField(0)), "0x0");
  view->GetHexadecimalBox()->click();
  EXPECT_EQ(SpvText(view->GetField(3)), "255");

  // A register the machine writes while the view is shown.
  params.SetGeneralParam(9, 77);
  EXPECT_EQ(SpvText(view->GetField(9)), "77");
  facettetest::Grab(view.get(), "GeneralParams");
}

TEST_F(SimPlayerViewsTest, SystemRegistersFollowTheMachineUpToRegister20) {
  CNavigationParams& params = designer->Controller()->params;
  auto view = Make<CNewSystemParamSimView>(u"System Params");
  ASSERT_EQ(view->GetFieldCount(), 21);
  // Column 2, row 6; right-aligned labels in their own columns.
  EXPECT_EQ(view->GetField(20)->geometry(), QRect(455, 180, 43, 20));
  std::vector<std::string> labels;
  for (QLabel* label : view->findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
  ASSERT_EQ(labels.size(), size_t(21));
  EXPECT_EQ(labels.front(), "Menu Disc Lang (0)");
  EXPECT_EQ(labels.back(), "Player Region Code (20)");

  params.SetSystemParam(4, 3, true);
  EXPECT_EQ(SpvText(view->GetField(4)), "3");
  std::vector<std::string> before;
  for (int32_t i = 0; i < 21; ++i) before.push_back(SpvText(view->GetField(i)));
  params.SetSystemParam(22, 5, true);
  std::vector<std::string> after;
  for (int32_t i = 0; i < 21; ++i) after.push_back(SpvText(view->GetField(i)));
  EXPECT_EQ(after, before);

  SpvType(view->GetField(4), "7");
  view->GetSetButton()->click();
  EXPECT_EQ(params.GetSystemParam(4), 7);
  facettetest::Grab(view.get(), "SystemParams");
}

TEST_F(SimPlayerViewsTest, SetWritesTheEditedRegistersAndRefusesTextsOfTheOtherFormat) {
  CNavigationParams& params = designer->Controller()->params;
  params.SetGeneralParam(2, 5);
  params.SetGeneralParam(0, 9);
  auto view = Make<CNewGeneralParamSimView>(u"General Params");
  view->GetHexadecimalBox()->click();
  CSpvRegisterWrites writes;
  params.AddListener(&writes);

  SpvType(view->GetField(1), "0x10");
  SpvType(view->GetField(6), "0x2a");
  SpvType(view->GetField(12), "0xffff");
  SpvType(view->GetField(2), "12");
  view->GetSetButton()->click();
  EXPECT_EQ(writes.indexes, (std::vector<int32_t>{1, 6, 12}));
  EXPECT_EQ(params.GetGeneralParam(1), 16);
  EXPECT_EQ(params.GetGeneralParam(6), 42);
  EXPECT_EQ(params.GetGeneralParam(12), 65535);
  // "12" in hexadecimal mode is refused: the register keeps its value and
  // the field keeps the text, framed as invalid.
  EXPECT_EQ(params.GetGeneralParam(2), 5);
  EXPECT_TRUE(view->IsFieldInvalid(2));
  EXPECT_EQ(SpvText(view->GetField(2)), "12");
  EXPECT_FALSE(view->IsFieldInvalid(1));
  facettetest::Grab(view.get(), "GeneralParamsRefused");

  // Rewriting the fields clears the mark; in decimal mode "0x10" is refused.
  view->GetHexadecimalBox()->click();
  EXPECT_FALSE(view->IsFieldInvalid(2));
  writes.indexes.clear();
  SpvType(view->GetField(0), "0x10");
  view->GetSetButton()->click();
  EXPECT_TRUE(writes.indexes.empty());
  EXPECT_EQ(params.GetGeneralParam(0), 9);
  EXPECT_TRUE(view->IsFieldInvalid(0));
}

TEST_F(SimPlayerViewsTest, RegisterViewsDropDyingParamsAndTakeTheNewControllers) {
  auto general = Make<CNewGeneralParamSimView>(u"General Params");
  auto system = Make<CNewSystemParamSimView>(u"System Params");
  // A mode change deletes the controller (its params announce 202) and
  // makes a new one (50343).
  designer->SetMode(kDesignerModeHardwareSimulation);
  CSpvController* second = designer->Controller();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(general->GetParams(), &second->params);
  EXPECT_EQ(system->GetParams(), &second->params);
  second->params.SetGeneralParam(0, 31);
  EXPECT_EQ(SpvText(general->GetField(0)), "31");

  // The designer goes with its controller: the views hold nothing, and
  // every button does nothing.
  designer.reset();
  EXPECT_EQ(general->GetParams(), nullptr);
  EXPECT_EQ(system->GetParams(), nullptr);
  EXPECT_EQ(general->GetDesigner(), nullptr);
  SpvType(general->GetField(0), "1");
  general->GetSetButton()->click();
  general->GetHexadecimalBox()->click();
  EXPECT_EQ(SpvText(general->GetField(0)), "1");

  // Made without params: nothing shown, nothing heard.
  std::unique_ptr<CNewGeneralParamSimView> bare(CNewGeneralParamSimView::Create(nullptr, nullptr));
  EXPECT_EQ(SpvText(bare->GetField(0)), "");
  bare->GetSetButton()->click();
}

// ---- the remote control -------------------------------------------------------------------------

TEST_F(SimPlayerViewsTest, TheRemoteSendsItsKeysAndTheButtonNumber) {
  CSpvController* controller = designer->Controller();
  controller->setting.SetNumericalButtonNumber(17);
  auto view = Make<CNewScenarioControlSimView>(u"Controls");
  QSpinBox* spin = view->GetSpin();
  EXPECT_EQ(spin->value(), 17);
  EXPECT_EQ(spin->geometry(), QRect(110, 5, 55, 20));
  spin->setValue(300);
  EXPECT_EQ(spin->value(), 255);
  spin->setValue(0);
  EXPECT_EQ(spin->value(), 1);
  spin->setValue(42);
  view->GetEnterButton()->click();
  EXPECT_EQ(controller->setting.GetNumericalButtonNumber(), 42);

  for (int32_t id = 4; id <= 12; ++id) {
    CDrawButton* key = view->GetKeyButton(id);
    ASSERT_NE(key, nullptr) << id;
    EXPECT_NE(key->GetBitmap(0), nullptr) << id;
    key->click();
  }
  EXPECT_EQ(controller->keys, (std::vector<std::string>{"Number 42", "Left", "Right", "Up", "Down", "Enter",
                                                        "Title", "Menu", "Return", "Jump"}));
  EXPECT_EQ(view->GetKeyButton(9)->geometry(), QRect(35, 50, 40, 25));
  EXPECT_EQ(view->GetKeyButton(9)->toolTip().toStdString(), "Title");
  EXPECT_EQ(view->GetKeyButton(8)->geometry(), QRect(80, 120, 30, 30));
  facettetest::Grab(view.get(), "Controls");

  // Without a controller nothing happens.
  std::unique_ptr<CNewScenarioControlSimView> bare(CNewScenarioControlSimView::Create(nullptr, nullptr));
  bare->GetEnterButton()->click();
  bare->GetKeyButton(4)->click();
  EXPECT_EQ(controller->keys.size(), size_t(10));
}

TEST_F(SimPlayerViewsTest, TheButtonNumberSurvivesATabChangeAndFollowsTheController) {
  CNewObjectEditPage page;
  page.SetDesigner(designer.get());
  QCoreApplication::sendPostedEvents();
  QTabBar* tabs = page.GetTabBar();
  ASSERT_EQ(tabs->count(), 4);
  tabs->setCurrentIndex(1);
  auto* controls = dynamic_cast<CNewScenarioControlSimView*>(page.GetView());
  ASSERT_NE(controls, nullptr);
  controls->GetSpin()->setValue(99);
  tabs->setCurrentIndex(0);
  EXPECT_NE(dynamic_cast<CNewSettingsSimView*>(page.GetView()), nullptr);
  EXPECT_EQ(designer->Controller()->setting.GetNumericalButtonNumber(), 99);
  tabs->setCurrentIndex(1);
  controls = dynamic_cast<CNewScenarioControlSimView*>(page.GetView());
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->GetSpin()->value(), 99);

  // A new controller brings its own number.
  designer->SetMode(kDesignerModeHardwareSimulation);
  QCoreApplication::sendPostedEvents();
  controls = dynamic_cast<CNewScenarioControlSimView*>(page.GetView());
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->GetController(), designer->Controller());
  EXPECT_EQ(controls->GetSpin()->value(), 1);
  page.SetDesigner(nullptr);
}

// ---- the player settings ------------------------------------------------------------------------

TEST_F(SimPlayerViewsTest, SettingsShowTheSettingAndWriteTheAuthorsChoices) {
  std::unique_ptr<CNewSettingsSimView> view(CNewSettingsSimView::Create(nullptr));
  EXPECT_EQ(view->geometry(), CNewSettingsSimView::kSettingsRect);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(view->GetLanguageList(i)->currentText().toStdString(), "English") << i;
  EXPECT_FALSE(view->GetParentalBox()->isChecked());
  EXPECT_FALSE(view->GetLevelList()->isEnabled());
  EXPECT_EQ(view->GetRegionList()->currentIndex(), 0);
  EXPECT_EQ(view->GetLevelList()->count(), 8);
  EXPECT_EQ(view->GetRegionList()->itemText(6).toStdString(), "8");
  // Without a setting the author's choices change nothing but the list.
  view->GetParentalBox()->click();
  EXPECT_TRUE(view->GetLevelList()->isEnabled());
  view->GetParentalBox()->click();

  CNavigationPlayerSetting& setting = designer->Controller()->setting;
  setting.SetDiscLanguageName(u"french");
  setting.SetSubpictureLanguageName(u"GER");
  setting.SetAudioLanguageName(u"Klingon");
  setting.SetParentalLevel(15);
  setting.SetRegionArea(8);
  view->SetPlayerSetting(&setting);
  EXPECT_EQ(view->GetLanguageList(0)->currentText().toStdString(), "French");
  EXPECT_EQ(view->GetLanguageList(1)->currentText().toStdString(), "German");
  EXPECT_EQ(view->GetLanguageList(2)->currentText().toStdString(), "English");
  EXPECT_FALSE(view->GetParentalBox()->isChecked());
  EXPECT_FALSE(view->GetLevelList()->isEnabled());
  EXPECT_EQ(view->GetRegionList()->currentText().toStdString(), "4");
  // Region 7 has no item: the list keeps its selection.
  setting.SetRegionArea(64);
  view->Refresh();
  EXPECT_EQ(view->GetRegionList()->currentText().toStdString(), "4");
  facettetest::Grab(view.get(), "Settings");

  // Checking "Parental" sets the level of the level list's item.
  view->GetLevelList()->setCurrentIndex(4);
  view->GetParentalBox()->click();
  EXPECT_EQ(setting.GetParentalLevel(), 5);
  EXPECT_TRUE(view->GetLevelList()->isEnabled());
  SpvChoose(view->GetLevelList(), 2);
  EXPECT_EQ(setting.GetParentalLevel(), 3);
  view->GetParentalBox()->click();
  EXPECT_EQ(setting.GetParentalLevel(), 15);
  EXPECT_FALSE(view->GetLevelList()->isEnabled());

  SpvChoose(view->GetRegionList(), 6);
  EXPECT_EQ(setting.GetRegionArea(), 128);
  QComboBox* menu = view->GetLanguageList(0);
  const int japanese = menu->findText(QStringLiteral("Japanese"));
  ASSERT_GE(japanese, 0);
  SpvChoose(menu, japanese);
  EXPECT_EQ(setting.GetDiscLanguageName().ToUtf8(), "Japanese");
  setting.SetParentalLevel(4);
  view->Refresh();
  EXPECT_TRUE(view->GetParentalBox()->isChecked());
  EXPECT_EQ(view->GetLevelList()->currentText().toStdString(), "4");
}

TEST_F(SimPlayerViewsTest, SettingsFollowTheDesignersController) {
  designer->Controller()->setting.SetRegionArea(2);
  auto view = Make<CNewSettingsSimView>(u"Settings");
  EXPECT_EQ(view->GetPlayerSetting(), &designer->Controller()->setting);
  EXPECT_EQ(view->GetRegionList()->currentText().toStdString(), "2");
  designer->SetMode(kDesignerModeHardwareSimulation);
  EXPECT_EQ(view->GetPlayerSetting(), &designer->Controller()->setting);
  SpvChoose(view->GetRegionList(), 4);
  EXPECT_EQ(designer->Controller()->setting.GetRegionArea(), 16);
  designer.reset();
  EXPECT_EQ(view->GetPlayerSetting(), nullptr);
  SpvChoose(view->GetRegionList(), 3);
}

}  // namespace
