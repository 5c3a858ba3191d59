// The colour cells and rows on Qt's offscreen platform, over a project the
// data model's builder makes: the contrast cell's label and spin box, the
// palette popup's grid and choices, when a cell shows, a palette change
// reaching every cell of its colour, the conversion cell's swatch and its
// dialog, and the rows' titles, cells and layout; pictures of the popup,
// a cell, a conversion cell and a highlight row (QM_GRAB_DIR).
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ColorCellsUiServices.h"
#include "ColorConversionDialog.h"
#include "ColorPaletteWell.h"
#include "ColorSlotRules.h"
#include "ConversionView.h"
#include "DisplayColorView.h"
#include "DrawButton.h"
#include "FacetteUiTestSupport.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoTE.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "TransColorView.h"
#include "ViewColors.h"
#include "dmAssetTest.h"

namespace {

// The mask keeps the low byte of each channel, so the QColor stays valid for stored values outside
// 0 to 255.
QColor CcChannels(const ORGBColor* color) {
  return QColor(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF);
}

// The colour inside a cell's well, left of its label.
QColor CcWellPixel(CTransColorView* cell) {
  // grab() paints the button afresh, so the pixel shows its colour at the time of this call, not
  // at the last repaint on screen.
  const QImage image = cell->GetWellButton()->grab().toImage();
  return image.pixelColor(6, image.height() / 2);
}

// Counts what a cell hears, then lets it react.
class CcCountingCell : public CTransColorView {
 public:
  using CTransColorView::CTransColorView;
  // Counted before the base class sees the message, so a notice the cell does not react to still
  // counts.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override {
    ++heard;
    return CTransColorView::Respond(message, notifier, value1, value2);
  }
  int32_t heard = 0;
};

class ColorCells : public dmAssetTest {
 protected:
  // Made with the fixture, before SetUp, and declared ahead of host, so it outlives the cells.
  const StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    palette = OColorPalette::GetDefaultPalette(database.Get());
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // palette unchecked.
    ASSERT_NE(palette, nullptr);
    // Sixteen distinct colours; entries 3 and 9 share one.
    for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
      ORGBColor* color = palette->GetColor(i);
      // Every channel stays within a byte: entry 5 is (80, 175, 200), and entry 7 has blue 280 %
      // 256 = 24. Red alone, in steps of 16, keeps the entries apart.
      color->SetRed(int16_t(16 * i));
      color->SetGreen(int16_t(255 - 16 * i));
      color->SetBlue(int16_t((40 * i) % 256));
    }
    // Entry 9 changes from (144, 111, 104) to entry 3's (48, 207, 120), which gives a search by
    // colour two possible answers.
    palette->GetColor(9)->CopyRGB(*palette->GetColor(3));
    host = std::make_unique<QWidget>();
    host->resize(400, 100);
    // Cells are made after the host is shown, and Qt leaves such children hidden until something
    // shows them. The tests of hidden cells rely on that.
    host->show();
  }
  void TearDown() override {
    // The host deletes its cells, which listen to objects of the project, so it goes before the
    // base class clears up.
    host.reset();
    dmAssetTest::TearDown();
  }
  OSubPic* AddSubPicture(int32_t imageType) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetImageType(imageType);
    return made;
  }
  template <class Cell = CTransColorView>
  Cell* NewCell(int32_t left = 0) {
    // The host owns the cell, so tests do not delete it. Cells side by side need different left
    // values, such as 0, 70 and 140 for a width of 64.
    auto* cell = new Cell(host.get());
    cell->setGeometry(left, 0, 64, 25);
    return cell;
  }

  OColorPalette* palette = nullptr;
  std::unique_ptr<QWidget> host;
};

// The label is the integer part of contrast x 6.66666666 + 0.5 with a
// percent sign; the spin box sets the contrast and stops at 0 and 15.
TEST_F(ColorCells, TheContrastLabelAndSpinBox) {
  OSubPicDcsDisplayStart* start = AddSubPicture(0)->GetDisplayStart();
  OContrast* contrasts = start->GetContrast();
  CTransColorView* cell = NewCell();
  cell->SetColorSet(start->GetColor(), contrasts, 2);
  EXPECT_EQ(cell->GetPalette(), palette) << "the project's default palette";
  // The spin box takes kSpinWidth (16) off the right of the 64 pixels, which leaves 48 for the
  // button.
  EXPECT_EQ(cell->GetWellButton()->geometry(), QRect(0, 0, 48, 25));
  EXPECT_EQ(cell->GetSpin()->geometry(), QRect(48, 0, 16, 25));
  // Worked through: 8 x 6.66666666 + 0.5 = 53.83, cut to 53; 15 gives 100.49, cut to 100; 0 gives
  // 0.5, cut to 0.
  const struct {
    int32_t contrast;
    const char* label;
  } table[] = {{0, "0%"}, {8, "53%"}, {15, "100%"}};
  for (const auto& row : table) {
    // Set on the data model, not through the cell, so label and spin box can follow only by the
    // contrast set's notice.
    contrasts->SetContrast(2, row.contrast);
    EXPECT_EQ(cell->GetWellButton()->GetLabel().toStdString(), row.label) << row.contrast;
    EXPECT_EQ(cell->GetSpin()->value(), row.contrast);
  }
  // Now the other direction, from the spin box to the model. The table left the value at 15, so 8
  // is a real change; a QSpinBox reports nothing when the value stays the same.
  cell->GetSpin()->setValue(8);
  EXPECT_EQ(contrasts->GetContrast(2), 8);
  EXPECT_EQ(cell->GetWellButton()->GetLabel().toStdString(), "53%");
  // Seven steps would reach 15 from 8 and fifteen more would get back to 0, so twenty each way run
  // into both limits.
  for (int32_t step = 0; step < 20; ++step) cell->GetSpin()->stepUp();
  EXPECT_EQ(contrasts->GetContrast(2), 15);
  for (int32_t step = 0; step < 20; ++step) cell->GetSpin()->stepDown();
  EXPECT_EQ(contrasts->GetContrast(2), 0);
  EXPECT_EQ(contrasts->GetContrast(1), start->GetContrast()->GetContrast(1)) << "other slots untouched";
  facettetest::Grab(cell, "color-cell");
}

// A cell shows only with palette, colour set, colour and contrast set;
// objects made in memory bring no palette.
TEST_F(ColorCells, ACellShowsOnlyWithPaletteColoursAndContrasts) {
  OSubPicDcsDisplayStart* start = AddSubPicture(0)->GetDisplayStart();
  TZuzSwizzler<ooObj> scratchColors, scratchContrasts;
  OColor::New(scratchColors);
  OContrast::New(scratchContrasts);
  // The holders are typed to ooObj, so casts recover the concrete types. The raw pointers are good
  // only while the holders keep the objects.
  auto* looseColors = dynamic_cast<OColor*>(scratchColors.Get());
  auto* looseContrasts = dynamic_cast<OContrast*>(scratchContrasts.Get());
  const struct {
    const char* what;
    OColor* colors;
    OContrast* contrasts;
    bool shown;
  } table[] = {{"everything", start->GetColor(), start->GetContrast(), true},
               {"no contrast set", start->GetColor(), nullptr, false},
               {"no colour set", nullptr, start->GetContrast(), false},
               {"no palette", looseColors, looseContrasts, false},
               {"nothing", nullptr, nullptr, false}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // Each row needs a fresh cell: a cell that already has a palette keeps it, and the "no
    // palette" row would then be shown.
    CTransColorView* cell = NewCell();
    EXPECT_TRUE(cell->isHidden()) << "a new cell";
    cell->SetColorSet(row.colors, row.contrasts, 1);
    // isHidden() reads the cell's own state, where isVisible() would also depend on the host.
    EXPECT_EQ(!cell->isHidden(), row.shown);
    if (row.shown) {
      // The same cell is bound again, to see that losing a part hides a cell that was already
      // shown.
      cell->SetColorSet(row.colors, nullptr, 1);
      EXPECT_TRUE(cell->isHidden()) << "the contrast set let go";
    }
  }
  CTransColorView* late = NewCell();
  // The order is turned round here: the sets come first and leave the cell hidden, and SetPalette
  // has to complete it. The pixel is compared with whatever entry the slot holds, so its starting
  // index does not matter.
  late->SetColorSet(looseColors, looseContrasts, 1);
  late->SetPalette(palette);
  EXPECT_FALSE(late->isHidden()) << "the palette given later";
  EXPECT_EQ(CcWellPixel(late), CcChannels(palette->GetColor(looseColors->GetIndex(1))));
}

// The popup is the palette in a 4 x 4 grid (black without one); a chosen
// colour gives the slot the first entry with it, or 0xFFFF, which the
// colour set keeps as its highest index.
TEST_F(ColorCells, ThePopupGridAndAChosenColour) {
  OColor* colors = AddSubPicture(0)->GetDisplayStart()->GetColor();
  // The last entry of kept is the sub-picture the line above has just added, so both sets come
  // from the same one.
  OContrast* contrasts = dynamic_cast<OSubPic*>(kept.back().Get())->GetDisplayStart()->GetContrast();
  CTransColorView* cell = NewCell();
  CColorPaletteWell* popup = cell->GetPaletteWell();
  EXPECT_EQ(popup->GetColorTable(), CColorPaletteWell::Table{}) << "without a palette";
  // The popup is a widget action: requestWidget makes a grid for the given parent, and each grid
  // is handed back with releaseWidget.
  QWidget* blackGrid = popup->requestWidget(host.get());
  const QImage black = blackGrid->grab().toImage();
  EXPECT_EQ(black.pixelColor(CColorPaletteWell::CellRect(5).center()), QColor(Qt::black));
  popup->releaseWidget(blackGrid);

  cell->SetColorSet(colors, contrasts, 3);
  // The popup was not given a palette directly. SetColorSet found the project's default and passed
  // it on, and the grid checks below depend on it.
  ASSERT_EQ(popup->GetPalette(), palette);
  QWidget* grid = popup->requestWidget(host.get());
  const QImage image = grid->grab().toImage();
  facettetest::Grab(grid, "color-palette-popup");
  for (int32_t index = 0; index < CColorPaletteWell::kCellCount; ++index) {
    SCOPED_TRACE(index);
    const QRect square = CColorPaletteWell::CellRect(index);
    // Squares are 20 pixels apart after a margin of 2: index 9 is column 1, row 2, with its corner
    // at (22, 42).
    EXPECT_EQ(square.topLeft(), QPoint(2 + 20 * (index % 4), 2 + 20 * (index / 4))) << "row by row";
    EXPECT_EQ(image.pixelColor(square.center()), CcChannels(palette->GetColor(index)));
    EXPECT_EQ(CColorPaletteWell::CellAt(square.center()), index);
  }
  // (1, 1) lies in the margin before the first square, and -1 stands for no cell.
  EXPECT_EQ(CColorPaletteWell::CellAt(QPoint(1, 1)), -1);
  // A click on cell 9 of the grid.
  const QPointF nine = CColorPaletteWell::CellRect(9).center();
  // A release alone is enough to choose. The left button is the one that changed, and no button is
  // held any more, as in a real release.
  QMouseEvent release(QEvent::MouseButtonRelease, nine, grid->mapToGlobal(nine), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(grid, &release);
  // The popup passes on a colour, not a cell number. The search for (48, 207, 120) meets entry 3
  // first, so the click on 9 ends as index 3.
  EXPECT_EQ(colors->GetIndex(3), 3) << "entries 3 and 9 share the colour";
  popup->releaseWidget(grid);
  EXPECT_EQ(CcWellPixel(cell), CcChannels(palette->GetColor(3)));
  // ChooseCell needs no grid, as the last one has been released. Entry 12 is (192, 63, 224), which
  // no other entry has, so the index equals the cell number.
  popup->ChooseCell(12);
  EXPECT_EQ(colors->GetIndex(3), 12);
  EXPECT_EQ(colors->GetIndex(2), 1) << "other slots untouched";
  // Entry 0's colour is found as entry 0; a colour in no entry asks for
  // 0xFFFF, of which the colour set keeps 15.
  const ORGBColor* first = palette->GetColor(0);
  // Entry 0 is (0, 255, 0). Its index of 0 must count as found and not be taken for a miss.
  cell->ChooseColor(UViewColors::MakeColor(uint32_t(first->GetRed()), uint32_t(first->GetGreen()),
                                           uint32_t(first->GetBlue())));
  EXPECT_EQ(colors->GetIndex(3), 0);
  // Red 1 is not a multiple of 16, so no entry can match.
  cell->ChooseColor(UViewColors::MakeColor(1, 2, 3));
  EXPECT_EQ(colors->GetIndex(3), 15);
}

// A palette colour changed in the data model reaches every cell showing
// it, through the colour's own notices or the palette's, and no other.
TEST_F(ColorCells, APaletteChangeRepaintsEveryCellOfThatColour) {
  OSubPicDcsDisplayStart* first = AddSubPicture(0)->GetDisplayStart();
  OSubPicDcsDisplayStart* second = AddSubPicture(0)->GetDisplayStart();
  // Entry 5 is shown from two sub-pictures and two different slots, while the third cell shares
  // its colour set with the first but shows entry 6. What decides is the entry, not the slot or
  // the set.
  first->GetColor()->SetIndex(0, 5);
  second->GetColor()->SetIndex(2, 5);
  first->GetColor()->SetIndex(1, 6);
  auto* a = NewCell<CcCountingCell>(0);
  auto* b = NewCell<CcCountingCell>(70);
  auto* other = NewCell<CcCountingCell>(140);
  a->SetColorSet(first->GetColor(), first->GetContrast(), 0);
  b->SetColorSet(second->GetColor(), second->GetContrast(), 2);
  other->SetColorSet(first->GetColor(), first->GetContrast(), 1);
  // Counting starts here, so notices heard while the cells were being bound do not matter.
  for (auto* cell : {a, b, other}) cell->heard = 0;

  palette->GetColor(5)->SetRed(7);
  // Exactly one: the cell listens to both the colour and the palette, and must not hear the same
  // change twice.
  EXPECT_EQ(a->heard, 1);
  EXPECT_EQ(b->heard, 1);
  EXPECT_EQ(other->heard, 0) << "it shows entry 6";
  for (auto* cell : {a, b}) EXPECT_EQ(CcWellPixel(cell), CcChannels(palette->GetColor(5)));
  EXPECT_EQ(CcWellPixel(other), CcChannels(palette->GetColor(6)));

  TZuzSwizzler<ooObj> made;
  ORGBColor::New(made);
  auto* green = dynamic_cast<ORGBColor*>(made.Get());
  green->SetGreen(200);
  // This change goes through the palette instead of the colour itself. Only green was set on the
  // new colour, so the cells are expected to draw (0, 200, 0).
  palette->SetColor(5, green);
  for (auto* cell : {a, b}) EXPECT_EQ(CcWellPixel(cell), QColor(0, 200, 0));
  EXPECT_EQ(CcWellPixel(other), CcChannels(palette->GetColor(6)));
  facettetest::Grab(a, "color-cell-changed");
}

// The swatch with "..." only for a conversion that is not all "="; a
// cell that is not editable draws nothing and ignores double clicks; the
// dialog's answer is written only on OK.
TEST_F(ColorCells, TheConversionCellSwatchAndDialog) {
  OConversion* conversion = AddSubPicture(0)->GetConversionRule()->GetPattern();
  ORGBColor* color = conversion->GetRGBColor();
  color->SetRed(200);
  color->SetGreen(200);
  color->SetBlue(40);
  auto* cell = new CConversionView(host.get());
  cell->setGeometry(8, 0, 60, 25);
  EXPECT_TRUE(cell->isHidden()) << "without a colour";
  cell->SetConversion(conversion);
  EXPECT_FALSE(cell->isHidden());
  EXPECT_EQ(cell->GetColor(), color);
  // The pixels inside the swatch that are not its colour: the mark.
  auto marked = [&] {
    const QImage image = cell->grab().toImage();
    int32_t others = 0;
    // The outer four pixels are left out, so the sunken edge is not counted as part of the mark.
    for (int32_t y = 4; y < image.height() - 4; ++y)
      for (int32_t x = 4; x < image.width() - 4; ++x)
        others += image.pixelColor(x, y) != QColor(200, 200, 40);
    return others;
  };
  // A channel counts as "=" at 1024. The first row has all three there and shows no mark; the
  // second differs in red alone and the third in blue alone, and one such channel is enough.
  const struct {
    int32_t red, green, blue;
    bool mark;
  } table[] = {{1024, 1024, 1024, false}, {512, 1024, 1024, true}, {1024, 1024, 8192, true}};
  for (const auto& row : table) {
    // The sums 2048, 1536 and 9216 differ, so the trace tells which row failed.
    SCOPED_TRACE(row.red + row.blue);
    conversion->SetRed(row.red);
    conversion->SetGreen(row.green);
    conversion->SetBlue(row.blue);
    // This has to come before marked(), whose grab paints the cell and makes the brush again.
    EXPECT_FALSE(cell->HasBrush()) << "a change drops the brush";
    EXPECT_EQ(marked() > 0, row.mark);
    EXPECT_TRUE(cell->HasBrush());
  }
  const QImage swatch = cell->grab().toImage();
  EXPECT_EQ(swatch.pixelColor(2, 2), facettetest::Table(kColorMiddleGrey)) << "the sunken edge";
  // The last row leaves the mark on, so the swatch colour is read near the top edge.
  EXPECT_EQ(swatch.pixelColor(30, 3), QColor(200, 200, 40));
  facettetest::Grab(cell, "conversion-cell");

  int32_t runs = 0;
  // This stands in for the user at the dialog: the result is the answer, cancel on the first run
  // and OK on the second. It refers to the local runs, so it must not be called after the test
  // returns.
  ColorCellsUiServices().runConversionDialog = [&](CColorConversionDialog& dialog) {
    ++runs;
    // Each channel is a pair of relation and value. Both runs must open with the same record,
    // which also shows that the cancelled run left nothing behind.
    EXPECT_EQ(dialog.GetRecord(), (CColorConversionDialog::Record{1024, 200, 1024, 200, 8192, 40}));
    dialog.show();
    // The short cut sets all three relations, red to 8192 and the others to 1024, so blue loses
    // its 8192. Slider 1 is green, counted from 0.
    dialog.GetShortCut(CColorConversionDialog::kRedderThanId)->click();
    dialog.GetSlider(1)->setValue(99);
    return runs == 2;
  };
  auto doubleClick = [&] {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), cell->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the click at once, so the dialog has run and been answered when
    // doubleClick returns.
    QApplication::sendEvent(cell, &click);
  };
  doubleClick();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ((std::vector<int32_t>{conversion->GetRed(), conversion->GetGreen(), conversion->GetBlue(),
                                  color->GetGreen()}),
            (std::vector<int32_t>{1024, 1024, 8192, 200}))
      << "cancelled";
  doubleClick();
  EXPECT_EQ(runs, 2);
  // OK writes to two objects: the relations go to the conversion, the green value 99 to its
  // colour.
  EXPECT_EQ((std::vector<int32_t>{conversion->GetRed(), conversion->GetGreen(), conversion->GetBlue(),
                                  color->GetGreen()}),
            (std::vector<int32_t>{8192, 1024, 1024, 99}));

  cell->SetEditable(false);
  doubleClick();
  EXPECT_EQ(runs, 2) << "not editable";
  const QImage nothing = cell->grab().toImage();
  // Compared with green 99, the colour after the accepted dialog. Matching the corner pixel as
  // well shows that neither swatch nor edge was painted.
  EXPECT_NE(nothing.pixelColor(30, 12), QColor(200, 99, 40)) << "no swatch";
  EXPECT_EQ(nothing.pixelColor(30, 12), nothing.pixelColor(1, 1));
}

// Rows: titles by sub-picture kind, the conversion cell's editability,
// the display cell hidden without a contrast set, the cells' places, and a
// highlight row's selection and action cells.
TEST_F(ColorCells, SlotRowsOverSubPicturesAndButtonColours) {
  OSubPic* text = AddSubPicture(1);
  OSubPic* image = AddSubPicture(0);
  // The row lives on the stack although it has a parent: it is destroyed at the end of the test,
  // before the host, and so leaves the host's children in time.
  CDisplayColorView row(host.get());
  row.resize(360, 25);
  row.show();
  EXPECT_EQ(row.GetConversionCell()->geometry(), QRect(8, 0, 60, 25));
  EXPECT_EQ(row.GetDisplayCell()->geometry(), QRect(149, 0, 64, 25));
  // The number in the title is 4 minus the slot: slot 0 is Color 4, slot 2 is Color 2.
  EXPECT_EQ(row.GetSlotTitle().ToUtf8(), "Bg(Color 4)") << "no sub-picture";

  row.SetSubPicture(text, 0);
  EXPECT_EQ(row.GetSlotTitle().ToUtf8(), "Bg(Background)");
  EXPECT_FALSE(row.GetConversionCell()->IsEditable());
  EXPECT_EQ(row.GetConversionCell()->GetConversion(), text->GetConversionRule()->GetBackground());
  EXPECT_EQ(row.GetDisplayCell()->GetColorSet(), text->GetDisplayStart()->GetColor());
  // The row was given no palette; its display cell took the default one of the colour set's
  // project.
  EXPECT_FALSE(row.GetDisplayCell()->isHidden());
  row.SetSubPicture(image, 2);
  EXPECT_EQ(row.GetSlotTitle().ToUtf8(), "E1(Color 2)");
  EXPECT_TRUE(row.GetConversionCell()->IsEditable());
  EXPECT_EQ(row.GetConversionCell()->GetConversion(), image->GetConversionRule()->GetEmphasis1());
  // Slot 4 is one past the last slot.
  row.SetSubPicture(text, 4);
  EXPECT_EQ(row.GetSlotTitle().ToUtf8(), "Error");
  row.SetSubPicture(nullptr, 1);
  EXPECT_EQ(row.GetSlotTitle().ToUtf8(), "P(Color 3)");
  EXPECT_EQ(row.GetConversionCell()->GetConversion(), nullptr);
  EXPECT_TRUE(row.GetConversionCell()->isHidden());
  EXPECT_TRUE(row.GetDisplayCell()->isHidden());

  // Bound without a sub-picture, the conversion cell stays editable, and the missing contrast set
  // hides only the display cell.
  row.SetColors(image->GetConversionRule(), image->GetDisplayStart()->GetColor(), nullptr, 3);
  EXPECT_TRUE(row.GetDisplayCell()->isHidden()) << "a colour set without a contrast set";
  EXPECT_TRUE(row.GetConversionCell()->IsEditable());
  EXPECT_EQ(row.GetConversion(), image->GetConversionRule()->GetEmphasis2());
  row.SetColors(image->GetConversionRule(), image->GetDisplayStart()->GetColor(),
                image->GetDisplayStart()->GetContrast(), 3);
  EXPECT_FALSE(row.GetDisplayCell()->isHidden());

  OButtonColor* buttons = ODefaultInfoTE::GetDefaultInfoTE(database.Get())->GetButtonColor(0);
  ASSERT_NE(buttons, nullptr);
  CActionColorView action(host.get());
  action.resize(360, 25);
  action.show();
  // With a palette in place, the selection cell below can be hidden only for want of button
  // colours.
  action.SetPalette(palette);
  action.SetSubPicture(image, 1);
  EXPECT_TRUE(action.GetSelectionCell()->isHidden()) << "no button colour set";
  action.SetButtonColor(buttons);
  // The cells are 8 pixels apart: 149 + 64 + 8 = 221, and 221 + 64 + 8 = 293. The last one ends at
  // 357, inside the row's 360.
  EXPECT_EQ(action.GetSelectionCell()->geometry(), QRect(221, 0, 64, 25));
  EXPECT_EQ(action.GetActionCell()->geometry(), QRect(293, 0, 64, 25));
  const struct {
    CTransColorView* cell;
    OColor* colors;
    OContrast* contrasts;
  } cells[] = {{action.GetDisplayCell(), image->GetDisplayStart()->GetColor(),
                image->GetDisplayStart()->GetContrast()},
               {action.GetSelectionCell(), buttons->GetSelectionColor(), buttons->GetSelectionContrast()},
               {action.GetActionCell(), buttons->GetActionColor(), buttons->GetActionContrast()}};
  // All three cells share slot 1 but read it from their own sets, so index and label may differ
  // from cell to cell.
  for (const auto& shown : cells) {
    EXPECT_FALSE(shown.cell->isHidden());
    EXPECT_EQ(shown.cell->GetColorSet(), shown.colors);
    EXPECT_EQ(shown.cell->GetContrastSet(), shown.contrasts);
    EXPECT_EQ(shown.cell->GetSlot(), 1);
    EXPECT_EQ(CcWellPixel(shown.cell), CcChannels(palette->GetColor(shown.colors->GetIndex(1))));
    EXPECT_EQ(shown.cell->GetWellButton()->GetLabel().toStdString(),
              ContrastLabel(shown.contrasts->GetContrast(1)).ToUtf8());
  }
  // The title is inked from (72, 2), between the conversion and display
  // cells.
  const QImage picture = action.grab().toImage();
  // Dark pixels are counted instead of compared with a picture, so the check does not hang on the
  // exact letter shapes.
  int32_t inked = 0;
  for (int32_t y = 2; y < 25; ++y)
    for (int32_t x = 72; x < 149; ++x) inked += picture.pixelColor(x, y).lightness() < 100;
  EXPECT_GT(inked, 20);
  // Columns 68 to 71 are the gap between the conversion cell, which ends at 8 + 60 = 68, and the
  // title.
  for (int32_t x = 68; x < 72; ++x) EXPECT_GT(picture.pixelColor(x, 12).lightness(), 100) << x;
  facettetest::Grab(&action, "action-color-row");
  action.SetButtonColor(nullptr);
  EXPECT_TRUE(action.GetSelectionCell()->isHidden());
  EXPECT_TRUE(action.GetActionCell()->isHidden());
}

}  // namespace
