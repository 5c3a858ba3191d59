// The Default Settings dialog on a test project (offscreen): its pages edit
// a scratch copy of the project's defaults, Cancel leaves the project as
// it was and OK copies every page's edits; the pages' lists store and
// show the values of their tables (PAL hides the drop type, the pan-scan
// aspect ratio stores 2, a refused bit rate is shown as stored); the font
// size list keeps its selection for a size it has no entry for; the pages
// stand in the tab control's display area with their controls where the
// layout puts them (grabbed to PNG with QM_GRAB_DIR).
#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include "CustomComboBox.h"
#include "ColorPaletteWell.h"
#include "ColorTableView.h"
#include "DisplayColorView.h"
#include "DefaultSettingViews.h"
#include "DefaultSettingsDialog.h"
#include "DrawButton.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "OButtonColor.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODefaultSubtitleText.h"
#include "ORGBColor.h"
#include "TransColorView.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

namespace {

// Chooses the list's entry as a click would.
void ChooseDefaultsEntry(QComboBox* list, const QString& text) {
  const int position = list->findText(text);
  ASSERT_GE(position, 0) << text.toStdString();
  list->setCurrentIndex(position);
  emit list->activated(position);
}

class ShellUiDefaultSettings : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 1, 1);
    defaults = ODefaultInfo::GetRoot(database.Get());
    ASSERT_NE(defaults, nullptr);
  }
  void TearDown() override {
    defaults = nullptr;
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  // A dialog on the project's defaults, initialised.
  std::unique_ptr<CQuillmarkDefaultSettingsDialog> MakeDialog() {
    auto dialog = std::make_unique<CQuillmarkDefaultSettingsDialog>();
    dialog->SetDefaults(defaults);
    dialog->InitDialog();
    return dialog;
  }
  // An edit on every page of the dialog.
  static void EditEveryPage(CQuillmarkDefaultSettingsDialog& dialog) {
    ChooseDefaultsEntry(dialog.GetAssetPage()->GetResolutionList(), QStringLiteral("PAL"));
    ChooseDefaultsEntry(dialog.GetStillPage()->GetAspectList(), QStringLiteral("16 : 9"));
    CDefaultSettingSubtitleView* subtitle = dialog.GetSubtitlePage();
    ChooseDefaultsEntry(subtitle->GetSizeList(), QStringLiteral("36"));
    ChooseDefaultsEntry(subtitle->GetRenderList(), QStringLiteral("Full Screen"));
    CDrawButton* bold = subtitle->GetStyleButton(CDefaultSettingSubtitleView::kBoldId);
    bold->SetCheck(1);
    emit bold->clicked();
    // Row 2 shows slot 1 (pattern); the colour page shows button colour
    // set 0 until another is chosen.
    subtitle->GetColorView()->GetRow(2)->GetDisplayCell()->GetPaletteWell()->ChooseCell(11);
    auto* row = dynamic_cast<CActionColorView*>(dialog.GetColorPage()->GetRow(2));
    ASSERT_NE(row, nullptr);
    row->GetSelectionCell()->GetPaletteWell()->ChooseCell(9);
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  ODefaultInfo* defaults = nullptr;
};

TEST_F(ShellUiDefaultSettings, CancelLeavesTheProjectAndOkCopiesEveryPage) {
  const std::u16string before = dmScriptOf(defaults);
  ODefaultInfo* scratch = nullptr;
  EXPECT_FALSE(RunDefaultSettingsDialog(*defaults, nullptr, [&](CQuillmarkDefaultSettingsDialog& dialog) {
    dialog.InitDialog();
    scratch = dialog.GetDefaults();
    EXPECT_NE(scratch, defaults);
    EditEveryPage(dialog);
    EXPECT_NE(dmScriptOf(dialog.GetDefaults()), before);
    return int(QDialog::Rejected);
  }));
  EXPECT_EQ(dmScriptOf(defaults), before);

  std::u16string edited;
  EXPECT_TRUE(RunDefaultSettingsDialog(*defaults, nullptr, [&](CQuillmarkDefaultSettingsDialog& dialog) {
    dialog.InitDialog();
    EditEveryPage(dialog);
    edited = dmScriptOf(dialog.GetDefaults());
    return int(QDialog::Accepted);
  }));
  EXPECT_EQ(dmScriptOf(defaults), edited);
  ODefaultInfoDE* dataEditor = defaults->GetDataEditorDefaults();
  EXPECT_EQ(dataEditor->GetResolution(), 1);
  EXPECT_EQ(dataEditor->GetDefaultStill()->GetAspectRatio(), 1);
  ODefaultSubtitleText* style = dataEditor->GetDefaultSubtitleText();
  EXPECT_EQ(style->GetFontSize(), 36);
  EXPECT_EQ(style->GetImageType(), 2);
  EXPECT_TRUE(style->GetBold());
  EXPECT_EQ(dynamic_cast<OColor*>(style->GetTextColor())->GetLevel(1), 11);
  EXPECT_EQ(defaults->GetTrackEditorDefaults()->GetButtonColor(0)->GetSelectionColor()->GetLevel(1), 9);
}

// The colour tables edit the dialog's scratch objects: the subtitle
// page's rows the text colour and contrast, the colour page's rows the
// sub-picture defaults and, through "Color Index", each button colour set.
TEST_F(ShellUiDefaultSettings, ColourTablesAreBoundToTheScratchDefaults) {
  auto dialog = MakeDialog();
  ODefaultInfo* scratch = dialog->GetDefaults();
  ODefaultSubtitleText* style = scratch->GetDataEditorDefaults()->GetDefaultSubtitleText();
  ODefaultInfoSubPic* subPicture = scratch->GetDataEditorDefaults()->GetDefaultSubPic();
  CSubPicColorView* subtitle = dialog->GetSubtitlePage()->GetColorView();
  CHighlightColorView* colors = dialog->GetColorPage();
  for (int32_t row = 0; row < 4; ++row) {
    EXPECT_EQ(subtitle->GetRow(row)->GetDisplayCell()->GetColorSet(), style->GetTextColor());
    EXPECT_EQ(subtitle->GetRow(row)->GetDisplayCell()->GetContrastSet(), style->GetTextContrast());
    EXPECT_EQ(subtitle->GetRow(row)->GetConversion(), nullptr);
    EXPECT_EQ(colors->GetRow(row)->GetDisplayCell()->GetColorSet(), subPicture->GetColor());
    EXPECT_NE(colors->GetRow(row)->GetConversion(), nullptr);
  }
  EXPECT_FALSE(colors->GetColorIndexCombo()->isHidden());
  for (int32_t set = 0; set < 3; ++set) {
    colors->GetColorIndexCombo()->setCurrentIndex(set);
    OButtonColor* shown = scratch->GetTrackEditorDefaults()->GetButtonColor(uint16_t(set));
    auto* row = dynamic_cast<CActionColorView*>(colors->GetRow(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetButtonColor(), shown) << set;
    EXPECT_EQ(row->GetActionCell()->GetColorSet(), shown->GetActionColor()) << set;
  }
}

TEST_F(ShellUiDefaultSettings, AssetAndStillPagesStoreAndShowTheirValues) {
  auto dialog = MakeDialog();
  ODefaultInfoDE* scratch = dialog->GetDefaults()->GetDataEditorDefaults();
  CDefaultSettingAssetTypeView* assets = dialog->GetAssetPage();
  ChooseDefaultsEntry(assets->GetDropTypeList(), QStringLiteral("Drop Frame"));
  EXPECT_EQ(scratch->GetDropType(), 1);
  ChooseDefaultsEntry(assets->GetResolutionList(), QStringLiteral("PAL"));
  EXPECT_EQ(scratch->GetResolution(), 1);
  EXPECT_TRUE(assets->GetDropTypeList()->isHidden());
  EXPECT_FALSE(assets->GetResolutionList()->isHidden());
  ChooseDefaultsEntry(assets->GetResolutionList(), QStringLiteral("NTSC"));
  EXPECT_FALSE(assets->GetDropTypeList()->isHidden());
  // PAL gave up drop-frame counting: the list shows the stored value, not
  // the one it showed before.
  EXPECT_EQ(scratch->GetDropType(), 0);
  EXPECT_EQ(assets->GetDropTypeList()->currentText().toStdString(), "Non-drop Frame");

  CDefaultSettingStillEncoderView* still = dialog->GetStillPage();
  ODefaultInfoStill* stillDefaults = scratch->GetDefaultStill();
  ChooseDefaultsEntry(still->GetAspectList(), QStringLiteral("4 : 3 (Pan-scan)"));
  EXPECT_EQ(stillDefaults->GetAspectRatio(), 2);
  stillDefaults->SetAspectRatio(1);
  EXPECT_EQ(still->GetAspectList()->currentText().toStdString(), "16 : 9");
  ChooseDefaultsEntry(still->GetSizeList(), QStringLiteral("352 x 240"));
  EXPECT_EQ(stillDefaults->GetStillSize(), 3);

  // Text without digits is 0, which the object raises to its lowest rate;
  // the field shows what was stored, whether or not it changed.
  for (int round = 0; round < 2; ++round) {
    still->GetBitRateField()->setText(QStringLiteral("abc"));
    still->GetBitRateField()->BroadcastMessage(kMsgFieldChanged,
                                               static_cast<LBroadcaster*>(still->GetBitRateField()));
    EXPECT_EQ(stillDefaults->GetBitRate(), stillDefaults->CheckedBitRate(0));
    EXPECT_EQ(still->GetBitRateField()->text(), QString::number(stillDefaults->GetBitRate()));
  }
  still->GetBitRateField()->setText(QStringLiteral("4000000"));
  still->GetBitRateField()->BroadcastMessage(kMsgFieldChanged,
                                             static_cast<LBroadcaster*>(still->GetBitRateField()));
  EXPECT_EQ(stillDefaults->GetBitRate(), stillDefaults->CheckedBitRate(4000000));
  // Nothing reached the project.
  EXPECT_EQ(defaults->GetDataEditorDefaults()->GetDefaultStill()->GetAspectRatio(), 0);
}

TEST_F(ShellUiDefaultSettings, SubtitlePageSelectsExactEntriesAndStoresChoices) {
  auto dialog = MakeDialog();
  CDefaultSettingSubtitleView* page = dialog->GetSubtitlePage();
  ODefaultSubtitleText* style = page->GetTextStyle();
  ASSERT_NE(style, nullptr);
  QComboBox* sizes = page->GetSizeList();
  style->SetFontSize(24, true);
  EXPECT_EQ(sizes->currentText().toStdString(), "24");
  for (uint16_t without : {13, 2}) {
    style->SetFontSize(without, true);
    EXPECT_EQ(sizes->currentText().toStdString(), "24") << without;
  }
  ChooseDefaultsEntry(sizes, QStringLiteral("120"));
  EXPECT_EQ(style->GetFontSize(), 120);

  // Every installed font's entry is selected by its exact name, even where
  // an earlier entry begins with the same text.
  CFontDisplayComboBox* fonts = page->GetFontList();
  ASSERT_GT(fonts->count(), 0);
  ASSERT_GE(fonts->findText(QStringLiteral("DejaVu Sans"), Qt::MatchStartsWith), 0);
  for (int i = fonts->count() - 1; i >= 0; --i) {
    style->SetName(fonts->itemText(i).toStdU16String(), true);
    EXPECT_EQ(fonts->currentIndex(), i) << fonts->itemText(i).toStdString();
  }
  const int dejaVu = fonts->findText(QStringLiteral("DejaVu Sans"), Qt::MatchStartsWith);
  ChooseDefaultsEntry(fonts, fonts->itemText(dejaVu));
  EXPECT_EQ(QString::fromStdU16String(style->GetFontName().c_str()), fonts->itemText(dejaVu));

  ChooseDefaultsEntry(page->GetAlignmentList(), QStringLiteral("Center"));
  ChooseDefaultsEntry(page->GetLocationList(), QStringLiteral("Middle"));
  ChooseDefaultsEntry(page->GetRenderList(), QStringLiteral("Text Area"));
  EXPECT_EQ(style->GetAlignment(), 3);
  EXPECT_EQ(style->GetAnchor(), 3);
  EXPECT_EQ(style->GetImageType(), 1);
  style->SetAlignment(1, true);
  EXPECT_EQ(page->GetAlignmentList()->currentText().toStdString(), "Left");
  CDrawButton* italic = page->GetStyleButton(CDefaultSettingSubtitleView::kItalicId);
  italic->SetCheck(!style->GetItalic());
  emit italic->clicked();
  EXPECT_EQ(style->GetItalic(), italic->GetCheck() != 0);
  style->SetUnderline(1, true);
  EXPECT_EQ(page->GetStyleButton(CDefaultSettingSubtitleView::kUnderlineId)->GetCheck(), 1);

  // A page without a style hides its controls.
  page->SetTextStyle(nullptr);
  EXPECT_TRUE(sizes->isHidden());
  EXPECT_TRUE(page->GetColorView()->isHidden());
}

TEST_F(ShellUiDefaultSettings, PagesStandInTheDisplayAreaWithTheirControlsInPlace) {
  auto dialog = MakeDialog();
  dialog->show();
  const QRect area = dialog->GetPageArea();
  for (int32_t tab = 0; tab < 3; ++tab) EXPECT_EQ(dialog->GetPage(tab)->geometry(), area) << tab;
  const QRect colors = dialog->GetColorPage()->geometry();
  EXPECT_EQ(colors.size(), QSize(360, 240));
  EXPECT_LE(std::abs(colors.center().x() - dialog->GetTabControl()->rect().center().x()), 1);
  EXPECT_LE(std::abs(colors.center().y() - dialog->GetTabControl()->rect().center().y()), 1);
  EXPECT_EQ(dialog->GetTabControl()->property("controlId").toInt(), 2265);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Default Settings");

  struct Placed {
    QWidget* control;
    int id;
    QRect edges;  // left, top, right, bottom
  };
  const auto edges = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
  CDefaultSettingSubtitleView* subtitle = dialog->GetSubtitlePage();
  const Placed placed[] = {
      {dialog->GetAssetPage()->GetResolutionList(), 120, edges(224, 96, 360, 196)},
      {dialog->GetAssetPage()->GetDropTypeList(), 121, edges(224, 136, 360, 236)},
      {dialog->GetStillPage()->GetEncodeTypeList(), 120, edges(224, 96, 360, 196)},
      {dialog->GetStillPage()->GetSizeList(), 121, edges(224, 136, 360, 236)},
      {dialog->GetStillPage()->GetAspectList(), 122, edges(224, 176, 360, 276)},
      {dialog->GetStillPage()->GetBitRateField(), 1, edges(224, 216, 360, 233)},
      {subtitle->GetFontList(), 120, edges(104, 56, 249, 156)},
      {subtitle->GetSizeList(), 121, edges(104, 88, 249, 188)},
      {subtitle->GetStyleButton(140), 140, edges(104, 120, 129, 145)},
      {subtitle->GetStyleButton(141), 141, edges(129, 120, 154, 145)},
      {subtitle->GetStyleButton(142), 142, edges(154, 120, 179, 145)},
      {subtitle->GetAlignmentList(), 122, edges(104, 160, 249, 260)},
      {subtitle->GetLocationList(), 123, edges(104, 192, 249, 292)},
      {subtitle->GetRenderList(), 124, edges(104, 224, 249, 324)},
      {subtitle->GetColorView(), 0, edges(270, 56, 270 + 486, 56 + 276)},
  };
  for (const Placed& p : placed) {
    const QRect read = CDefaultSettingPage::EdgesOf(p.control);
    EXPECT_EQ(read.topLeft(), p.edges.topLeft()) << p.id;
    EXPECT_EQ(read.bottomRight(), p.edges.bottomRight()) << p.id;
    if (p.id) {
      EXPECT_EQ(p.control->property("controlId").toInt(), p.id);
    }
  }
  const QStringList pans = {QStringLiteral("4 : 3"), QStringLiteral("4 : 3 (Pan-scan)"),
                            QStringLiteral("16 : 9")};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->GetStillPage()->GetAspectList()->itemText(i), pans[i]);

  // One page at a time, each grabbed for a look.
  const char* const names[] = {"default-settings-assets", "default-settings-still",
                               "default-settings-subtitle", "default-settings-colors"};
  for (int32_t tab = 3; tab >= 0; --tab) {
    dialog->GetTabBar()->setCurrentIndex(tab);
    for (int32_t other = 0; other < 4; ++other) EXPECT_EQ(dialog->GetPage(other)->isHidden(), other != tab);
    facettetest::Grab(dialog.get(), names[tab]);
  }
}

}  // namespace
