// The simulation's player settings. See NewSettingsSimView.h.
#include "NewSettingsSimView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <optional>
#include <vector>

#include "DvdTables.h"
#include "EditPageRules.h"
#include "NavigationPlayerSetting.h"
#include "NewObjectDesigner.h"
#include "ObjectQt.h"
#include "QuillmarkNavController.h"
#include "SimulationViewRules.h"
#include "ViewUtils.h"

namespace {

// A drop-down list at the edges: its height is the closed list's, the
// bottom edge the open list's extent.
QComboBox* MakeList(QWidget* parent, int32_t id, int left, int top, int right) {
  auto* list = new QComboBox(parent);
  list->setProperty("controlId", id);
  list->setGeometry(ToQRect(SViewRect{left, top, right, top + 20}));
  list->show();
  return list;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(rect);
  label->show();
  return label;
}

}  // namespace

CNewSettingsSimView::CNewSettingsSimView(QWidget* parent) : CNewObjectEditView(parent) {}

CNewSettingsSimView::~CNewSettingsSimView() { RemoveChildWindows(); }

CNewSettingsSimView* CNewSettingsSimView::Create(QWidget* parent) {
  return MakeHidden<CNewSettingsSimView>(parent, kSettingsRect);
}

// The three language rows are 30 apart: for row 2 the label's top is at 65 and the list's at 63.
int32_t CNewSettingsSimView::OnCreate() {
  // The child windows take the interface font.
  setFont(*UViewUtils::GetFont());
  const dvd_lang_t* table = UDvdLanguage::GetLanguageTable();
  QStringList names;
  // The items keep the table's order, but choices are stored and found again by name, so that
  // order carries no meaning for the setting.
  for (int i = 0; i < UDvdLanguage::GetLanguageCount(); ++i) names.push_back(ToQString(table[i].name));
  for (int32_t i = 0; i < 3; ++i) {
    mLanguageLabels[i] = MakeLabel(this, ToQString(SettingsLanguageLabel(i)),
                                   ToQRect(SViewRect{10, 30 * i + 5, 100, 30 * i + 25}));
    mLanguages[i] = MakeList(this, kLanguageListIds[i], 110, 30 * i + 3, 200);
    mLanguages[i]->addItems(names);
    mLanguages[i]->setCurrentIndex(0);
    // Qt emits activated only when the user picks an item, not on setCurrentIndex. Refresh can
    // therefore move the lists without writing back to the setting.
    QObject::connect(mLanguages[i], &QComboBox::activated, this, [this, i] { LanguageChosen(i); });
  }
  mParental = new QCheckBox(QStringLiteral("Parental"), this);
  mParental->setProperty("controlId", kParentalId);
  mParental->setGeometry(ToQRect(SViewRect{230, 5, 295, 25}));
  mParental->show();
  QObject::connect(mParental, &QCheckBox::clicked, this, [this] { ParentalClicked(); });
  mLevels = MakeList(this, kLevelListId, 300, 5, 350);
  // The texts start at 1 and the items at 0, so the item at index 3 reads "4".
  for (int32_t level = 1; level <= kParentalLevelItemCount; ++level) mLevels->addItem(QString::number(level));
  mLevels->setCurrentIndex(0);
  QObject::connect(mLevels, &QComboBox::activated, this, [this] { LevelChosen(); });
  mRegionLabel = MakeLabel(this, QStringLiteral("Regional"), ToQRect(SViewRect{240, 35, 290, 55}));
  mRegions = MakeList(this, kRegionListId, 300, 33, 350);
  for (int32_t item = 0; item < kRegionItemCount; ++item) mRegions->addItem(ToQString(RegionItemText(item)));
  mRegions->setCurrentIndex(0);
  QObject::connect(mRegions, &QComboBox::activated, this, [this] { RegionChosen(); });
  // Must stay last: Refresh takes a non-null mParental as the sign that the controls exist, and
  // the level and region lists are made after it.
  Refresh();
  return 0;
}

// A null mParental afterwards turns Refresh into a no-op, so a new setting may arrive while the
// view has no controls. mSetting is kept, and the next OnCreate shows it.
void CNewSettingsSimView::RemoveChildWindows() {
  for (int32_t i = 0; i < 3; ++i) {
    delete mLanguageLabels[i];
    mLanguageLabels[i] = nullptr;
    delete mLanguages[i];
    mLanguages[i] = nullptr;
  }
  delete mParental;
  mParental = nullptr;
  delete mLevels;
  mLevels = nullptr;
  delete mRegionLabel;
  mRegionLabel = nullptr;
  delete mRegions;
  mRegions = nullptr;
  CNewObjectEditView::RemoveChildWindows();
}

// The pointer must come from a CNavigationPlayerSetting pointer, since a cast from void* neither
// checks nor adjusts it. Null is allowed and shows the defaults.
void CNewSettingsSimView::SetPlayerSetting(void* setting) {
  mSetting = static_cast<CNavigationPlayerSetting*>(setting);
  Refresh();
}

bool CNewSettingsSimView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageDesignerControllerReplaced) {
    CNewObjectDesigner* designer = GetDesigner();
    // A missing designer or controller ends in a null setting, which also makes the view let go of
    // the old controller's setting.
    CQuillmarkNavController* controller = designer ? designer->GetController() : nullptr;
    SetPlayerSetting(controller ? controller->GetPlayerSetting() : nullptr);
    return true;
  }
  return CNewObjectEditView::ListenToMessage(message, parameter);
}

QComboBox* CNewSettingsSimView::GetLanguageList(int32_t index) const {
  return index >= 0 && index < 3 ? mLanguages[index] : nullptr;
}

void CNewSettingsSimView::Refresh() {
  if (!mParental) return;
  if (!mSetting) {
    // Without a setting the lists show English, no parental level and the first region. The level
    // list keeps its item and is only disabled below.
    for (QComboBox* list : mLanguages) SelectByPrefix(list, MString(u"English"));
    mParental->setChecked(false);
    mRegions->setCurrentIndex(0);
  } else {
    // The positions 0, 1 and 2 stand for disc, subpicture and audio, and LanguageChosen must use
    // the same order.
    SelectByPrefix(mLanguages[0], mSetting->GetDiscLanguageName());
    SelectByPrefix(mLanguages[1], mSetting->GetSubpictureLanguageName());
    SelectByPrefix(mLanguages[2], mSetting->GetAudioLanguageName());
    const int32_t level = mSetting->GetParentalLevel();
    mParental->setChecked(IsParentalChecked(level));
    // A level without an item leaves the list where it was, and so does an unknown region below.
    // The item left standing is the one ParentalClicked uses when the box is checked again.
    if (const std::optional<int32_t> item = ParentalItemOfLevel(level)) mLevels->setCurrentIndex(*item);
    if (const std::optional<int32_t> item = RegionItemOfValue(mSetting->GetRegionArea()))
      mRegions->setCurrentIndex(*item);
  }
  // Checking the box from code does not emit clicked, so ParentalClicked does not run and the
  // level list has to be brought into line here.
  mLevels->setEnabled(mParental->isChecked());
}

// A negative result means that no item matched; the list then keeps its selection instead of being
// emptied.
void CNewSettingsSimView::SelectByPrefix(QComboBox* list, const MString& text) {
  std::vector<MString> items;
  items.reserve(size_t(list->count()));
  for (int i = 0; i < list->count(); ++i) items.push_back(FromQString(list->itemText(i)));
  const int32_t item = FindItemByPrefix(items, text);
  if (item >= 0) list->setCurrentIndex(item);
}

// Without a setting the choice stays on screen but is stored nowhere, and the next Refresh without
// one returns to English.
void CNewSettingsSimView::LanguageChosen(int32_t index) {
  if (!mSetting) return;
  const MString name = FromQString(mLanguages[index]->currentText());
  if (index == 0) mSetting->SetDiscLanguageName(name.c_str());
  if (index == 1) mSetting->SetSubpictureLanguageName(name.c_str());
  if (index == 2) mSetting->SetAudioLanguageName(name.c_str());
}

// The level list's current item and the box together give the level, so unchecking also writes
// one. The list follows the box even when there is no setting to write to.
void CNewSettingsSimView::ParentalClicked() {
  if (mSetting)
    mSetting->SetParentalLevel(ParentalLevelOfItem(mLevels->currentIndex(), mParental->isChecked()));
  mLevels->setEnabled(mParental->isChecked());
}

void CNewSettingsSimView::LevelChosen() {
  // The box counts as checked because the list is enabled only while it is.
  if (mSetting) mSetting->SetParentalLevel(ParentalLevelOfItem(mLevels->currentIndex(), true));
}

// Converts the item to the setting's own region value; Refresh goes the other way with
// RegionItemOfValue, so the two conversions must agree.
void CNewSettingsSimView::RegionChosen() {
  if (mSetting) mSetting->SetRegionArea(RegionValueOfItem(mRegions->currentIndex()));
}
