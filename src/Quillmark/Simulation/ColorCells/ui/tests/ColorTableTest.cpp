// The colour tables on Qt's offscreen platform, over a project the data
// model's builder makes: which slot each row shows, the "Color Index"
// combo box rebinding the rows, the headings as drawn, and "Set as
// default" from the button; pictures of both tables (QM_GRAB_DIR).
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "ColorTableView.h"
#include "DisplayColorView.h"
#include "FacetteUiTestSupport.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "OHighlightPlay.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "TransColorView.h"
#include "dmAssetTest.h"
#include "dmButtonColorSets.h"
#include "dmScriptText.h"

namespace {

// Dark pixels in the rectangle (left, top, right, bottom) of the picture.
int32_t CtInk(const QImage& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int32_t inked = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) inked += picture.pixelColor(x, y).lightness() < 100;
  return inked;
}

class ColorTables : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    palette = OColorPalette::GetDefaultPalette(database.Get());
    ASSERT_NE(palette, nullptr);
    host = std::make_unique<QWidget>();
    host->resize(400, 240);
    host->show();
  }
  void TearDown() override {
    host.reset();
    dmAssetTest::TearDown();
  }
  OSubPic* AddSubPicture(int32_t imageType) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetImageType(imageType);
    return made;
  }
  OHighlightPlay* AddHighlight() {
    auto* play = Keep(dynamic_cast<OHighlightPlay*>(ooObj::CreateHeld(kOHighlightPlayClassId)));
    if (play) ooObj::InsertIntoDatabase(database.Get(), play);
    return play;
  }
  template <class Table>
  Table* NewTable() {
    Table* table = Table::Create(host.get());
    table->resize(360, 200);
    table->SetPalette(palette);
    table->show();
    return table;
  }

  OColorPalette* palette = nullptr;
  std::unique_ptr<QWidget> host;
};

TEST_F(ColorTables, RowsShowSlotsThreeToZeroFromTheTop) {
  OSubPic* bitmap = AddSubPicture(0);
  auto* table = NewTable<CSubPicColorView>();
  table->SetSubPicture(bitmap);
  const char* titles[] = {"E2(Color 1)", "E1(Color 2)", "P(Color 3)", "Bg(Color 4)"};
  for (int32_t row = 0; row < 4; ++row) {
    CDisplayColorView* shown = table->GetRow(row);
    EXPECT_EQ(shown->GetSlot(), 3 - row);
    EXPECT_EQ(shown->GetSlotTitle().ToUtf8(), titles[row]);
    EXPECT_EQ(shown->geometry(), QRect(0, 40 + 32 * row, 216, 25)) << row;
    EXPECT_EQ(shown->GetDisplayCell()->GetColorSet(), bitmap->GetDisplayStart()->GetColor());
    EXPECT_EQ(shown->GetConversion(), bitmap->GetConversionRule()->GetConversion(3 - row));
  }
  EXPECT_EQ(table->GetSetAsDefaultButton()->geometry(), QRect(60, 170, 100, 22));
  EXPECT_EQ(table->GetSetAsDefaultButton()->property("controlId").toInt(), 10700);

  // Bound without a sub-picture, as the Default Settings dialog does.
  OColor* colors = bitmap->GetDisplayStart()->GetColor();
  OContrast* contrasts = bitmap->GetDisplayStart()->GetContrast();
  table->SetColors(nullptr, colors, contrasts);
  EXPECT_EQ(table->GetSubPicture(), nullptr);
  for (int32_t row = 0; row < 4; ++row) {
    EXPECT_EQ(table->GetRow(row)->GetSubPicture(), nullptr);
    EXPECT_EQ(table->GetRow(row)->GetDisplayCell()->GetContrastSet(), contrasts);
    EXPECT_FALSE(table->GetRow(row)->GetDisplayCell()->isHidden());
  }
}

// The combo box shows only with button colour sets; "Color Index 2" binds
// every row to set 1.
TEST_F(ColorTables, TheColorIndexRebindsEveryRow) {
  OHighlightPlay* highlight = AddHighlight();
  ASSERT_NE(highlight, nullptr);
  auto* table = NewTable<CHighlightColorView>();
  QComboBox* combo = table->GetColorIndexCombo();
  EXPECT_TRUE(combo->isHidden());
  EXPECT_EQ(combo->property("controlId").toInt(), 120);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(1).toStdString(), "Color Index 2");
  EXPECT_EQ(combo->geometry().topLeft(), QPoint(240, 168));
  EXPECT_EQ(combo->width(), 120);

  table->SetHighlight(highlight);
  EXPECT_FALSE(combo->isHidden());
  const auto rowsBoundTo = [&](OButtonColor* set) {
    for (int32_t row = 0; row < 4; ++row) {
      auto* action = dynamic_cast<CActionColorView*>(table->GetRow(row));
      if (!action || action->GetButtonColor() != set) return false;
      if (action->width() != 360) return false;
    }
    return true;
  };
  EXPECT_TRUE(rowsBoundTo(highlight->GetButtonColor(0)));
  combo->setCurrentIndex(1);
  EXPECT_EQ(table->GetChosenSet(), 1);
  EXPECT_TRUE(rowsBoundTo(highlight->GetButtonColor(1)));
  EXPECT_FALSE(table->GetRow(0)->findChildren<CTransColorView*>().isEmpty());

  table->SetHighlight(nullptr);
  EXPECT_TRUE(combo->isHidden());
  EXPECT_TRUE(rowsBoundTo(nullptr));
  // Sets given directly bind on refresh, to the chosen one.
  table->SetButtonColor(highlight->GetButtonColor(2), 1);
  table->Refresh();
  EXPECT_FALSE(combo->isHidden());
  EXPECT_TRUE(rowsBoundTo(highlight->GetButtonColor(2)));
}

// The conversion column's headings only for a sub-picture that is not
// text; the selection and action headings only with button colour sets.
TEST_F(ColorTables, HeadingsAsDrawn) {
  OSubPic* text = AddSubPicture(1);
  OSubPic* bitmap = AddSubPicture(0);
  auto* table = NewTable<CHighlightColorView>();
  const struct {
    OSubPic* subPicture;
    bool highlight;
    bool original;
  } cases[] = {{text, false, false}, {bitmap, false, true}, {nullptr, false, false}, {bitmap, true, true}};
  for (const auto& c : cases) {
    table->SetSubPicture(c.subPicture);
    table->SetHighlight(c.highlight ? AddHighlight() : nullptr);
    const QImage picture = table->grab().toImage();
    EXPECT_EQ(CtInk(picture, 72, 0, 132, 40) > 20, c.original) << c.original << c.highlight;
    EXPECT_GT(CtInk(picture, 159, 0, 204, 40), 20) << "the display headings are always there";
    EXPECT_EQ(CtInk(picture, 231, 0, 276, 40) > 20, c.highlight);
    EXPECT_EQ(CtInk(picture, 303, 0, 348, 40) > 20, c.highlight);
  }
  facettetest::Grab(table, "highlight-color-table");
  table->SetHighlight(nullptr);
  table->SetSubPicture(text);
  facettetest::Grab(table, "subpicture-color-table-text");
}

// The button stores nothing on a sub-picture table without a
// sub-picture; a highlight table stores the highlight's sets into the
// project that holds it even without one, and with a sub-picture its
// colours too.
TEST_F(ColorTables, SetAsDefaultFromTheButton) {
  ODefaultInfo* defaults = ODefaultInfo::GetRoot(database.Get());
  const std::u16string before = dmScriptOf(defaults);
  auto* plain = NewTable<CSubPicColorView>();
  plain->GetSetAsDefaultButton()->click();
  EXPECT_EQ(dmScriptOf(defaults), before) << "no sub-picture";

  OHighlightPlay* highlight = AddHighlight();
  auto* table = NewTable<CHighlightColorView>();
  table->SetHighlight(highlight);
  highlight->GetButtonColor(2)->GetActionColor()->SetLevel(3, 1);
  ASSERT_NE(dmReadColorSet(defaults->GetTrackEditorDefaults()->GetButtonColor(2)),
            dmReadColorSet(highlight->GetButtonColor(2)));
  table->GetSetAsDefaultButton()->click();
  EXPECT_EQ(dmReadColorSet(defaults->GetTrackEditorDefaults()->GetButtonColor(2)),
            dmReadColorSet(highlight->GetButtonColor(2)));

  OSubPic* bitmap = AddSubPicture(0);
  bitmap->GetDisplayStart()->GetColor()->SetLevel(0, 11);
  auto* colors =
      dynamic_cast<OSubPictureLevels*>(defaults->GetDataEditorDefaults()->GetDefaultSubpicture()->GetColor());
  ASSERT_NE(dmReadLevels(colors), dmReadLevels(bitmap->GetDisplayStart()->GetColor()));
  table->SetSubPicture(bitmap);
  table->GetSetAsDefaultButton()->click();
  EXPECT_EQ(dmReadLevels(colors), dmReadLevels(bitmap->GetDisplayStart()->GetColor()));
}

}  // namespace
