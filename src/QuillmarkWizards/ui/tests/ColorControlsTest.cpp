// Tests of the project wizard's colour controls: the palette list's swatches
// drawn into images in each state, the colour-and-contrast control's
// children and percentages read back from the widgets, and the colour
// well's cells with a scripted colour chooser.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

#include "ColorContrastCtrl.h"
#include "FacetteUiTestSupport.h"
#include "SimColorWell.h"
#include "WizardUiTestSupport.h"

namespace {

using wizardui::Box;

// Sixteen distinct colours: entry i is (i x 16, 255 - i x 8, 40 + i).
CColorArray SwatchPalette() {
  // All components stay within a byte: the last entry, 15, is (240, 135, 55).
  CColorArray palette(16);
  for (int i = 0; i < 16; ++i) palette.SetAtRGB(i, i * 16, 255 - i * 8, 40 + i);
  return palette;
}

// Repeats the formula of SwatchPalette instead of reading the palette, so the expected pixels do
// not depend on CColorArray. Both must change together.
QRgb SwatchColor(int i) { return qRgb(i * 16, 255 - i * 8, 40 + i); }

// Item `text` drawn in the state into a 60 x 17 image.
QImage DrawnItem(CColorArrayComboBox& box, const QString& text, uint32_t state) {
  QImage image = facettetest::Canvas(60, 17);
  // A background that is neither white, grey nor a swatch colour makes any pixel DrawItem leaves
  // unpainted fail the comparisons.
  image.fill(Qt::darkCyan);
  QPainter dc(&image);
  // The index is 0 for every item, so the swatch can only come from the number in the text.
  box.DrawItem(&dc, 0, state, QRect(0, 0, 60, 17), text);
  return image;
}

TEST(ColorArrayComboBox, NumbersWithinThePaletteAreSwatchesAndOthersText) {
  CColorArrayComboBox box;
  box.SetColorArray(SwatchPalette());
  const QRgb white = facettetest::Table(kColorWhite), grey = facettetest::Table(kColorMiddleGrey);
  struct StateCase {
    uint32_t state;
    QRgb topLeft, bottomRight;  // the edge: raised, sunken or none
  };
  // Text "3" stands for entry 2, as the numbers start at 1. Without a state the swatch reaches the
  // corners; focus gives a raised edge, white at the top left and grey at the bottom right;
  // selection alone gives the sunken reverse; with both, the raised edge wins.
  const StateCase states[] = {{0, SwatchColor(2), SwatchColor(2)},
                              {kItemFocus, white, grey},
                              {kItemSelected, grey, white},
                              {kItemFocus | kItemSelected, white, grey}};
  for (const StateCase& c : states) {
    SCOPED_TRACE(c.state);
    const QImage item = DrawnItem(box, QStringLiteral("3"), c.state);
    // The two corners of the 60 x 17 image show the edge and the centre pixel shows the fill.
    EXPECT_EQ(c.topLeft, item.pixel(0, 0));
    EXPECT_EQ(c.bottomRight, item.pixel(59, 16));
    EXPECT_EQ(SwatchColor(2), item.pixel(30, 8));
  }
  // The upper limit is still inside: "16" is the last entry, 15.
  EXPECT_EQ(SwatchColor(15), DrawnItem(box, QStringLiteral("16"), 0).pixel(30, 8));
  // "17" and "0" lie outside the palette: white with black text, no swatch.
  for (const QString& text : {QStringLiteral("17"), QStringLiteral("0")}) {
    SCOPED_TRACE(text.toStdString());
    const QImage item = DrawnItem(box, text, 0);
    int black = 0, swatch = 0;
    for (int y = 0; y < 17; ++y) {
      for (int x = 0; x < 60; ++x) {
        const QRgb p = item.pixel(x, y);
        // Dark pixels are counted rather than compared with a glyph, so the check holds for
        // different fonts. The palette's own colours are too light to count: the grey value of
        // entry 0, for example, is 133.
        if (qGray(p) < 100) ++black;
        for (int i = 0; i < 16; ++i) swatch += p == SwatchColor(i);
      }
    }
    EXPECT_EQ(white, item.pixel(59, 16));
    EXPECT_GT(black, 4);
    EXPECT_EQ(0, swatch);
  }
  // An empty palette draws every number as text.
  CColorArrayComboBox bare;
  EXPECT_EQ(white, DrawnItem(bare, QStringLiteral("1"), 0).pixel(30, 1));
}

TEST(ColorContrastCtrl, FactoryPlacesTheControlAndItsChildren) {
  QWidget parent;
  parent.resize(300, 200);
  CColorContrastCtrl* control = CColorContrastCtrl::Create(&parent, SwatchPalette(), 40, 30);
  parent.show();
  // The position is the one passed to Create; the size is the control's own. The boxes of the
  // children below are relative to the control, where the list and the slider both end at x = 95.
  EXPECT_EQ((std::vector<int>{40, 30, 99, 50}), Box(control));
  EXPECT_TRUE(control->isVisible());
  CColorArrayComboBox* list = control->GetColorList();
  EXPECT_EQ(list, control->findChild<QWidget*>(QStringLiteral("ctl_1")));
  EXPECT_EQ((std::vector<int>{2, 2, 93, 21}), Box(list));
  ASSERT_EQ(16, list->count());
  // The item texts count from 1 because they are the numbers DrawItem turns into palette entries.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(QString::number(i + 1), list->itemText(i));
  EXPECT_EQ(16, list->maxVisibleItems());
  EXPECT_EQ(SwatchPalette().GetAtMixedRGB(9), list->GetColorArray().GetAtMixedRGB(9));
  EXPECT_EQ((std::vector<int>{2, 27, 28, 20}), Box(control->GetPercentLabel()));
  QSlider* slider = control->GetSlider();
  EXPECT_EQ(slider, control->findChild<QWidget*>(QStringLiteral("ctl_2")));
  EXPECT_EQ((std::vector<int>{31, 25, 64, 20}), Box(slider));
  EXPECT_EQ(0, slider->minimum());
  EXPECT_EQ(15, slider->maximum());
  EXPECT_NE(QSlider::NoTicks, slider->tickPosition());
  // The label stays empty until a colour and contrast are set.
  EXPECT_EQ(QString(), control->GetPercentLabel()->text());

  // Silver framed in black, and the chosen colour's swatch in the closed list.
  control->SetColorContrast(6, 15);
  const QImage grab = control->grab().toImage();
  // Pixels (0, 0) and (98, 49) are opposite corners of the 99 x 50 frame, (1, 48) lies just inside
  // it and clear of the children, and (20, 12) falls within the closed list.
  EXPECT_EQ(facettetest::Table(kColorBlack), grab.pixel(0, 0));
  EXPECT_EQ(facettetest::Table(kColorBlack), grab.pixel(98, 49));
  EXPECT_EQ(facettetest::Table(kColorLightGrey), grab.pixel(1, 48));
  EXPECT_EQ(SwatchColor(6), grab.pixel(20, 12));
  facettetest::Grab(control, "color-contrast-ctrl");
}

TEST(ColorContrastCtrl, ListAndSliderStoreWhatTheUserChoosesAndTheLabelShowsPercent) {
  CColorContrastCtrl control;
  control.SetColorArray(SwatchPalette());
  // Contrast runs from 0 to 15 and is shown as a rounded percentage: 7 / 15 is 46.7 and shows 47%,
  // 8 / 15 is 53.3 and shows 53%. The other two cases are the ends of the range.
  const std::pair<int, const char*> percents[] = {{7, "47%"}, {8, "53%"}, {0, "0%"}, {15, "100%"}};
  for (const auto& [contrast, text] : percents) {
    control.SetColorContrast(contrast, contrast);
    EXPECT_EQ(contrast, control.GetColor());
    EXPECT_EQ(contrast, control.GetContrast());
    EXPECT_EQ(contrast, control.GetColorList()->currentIndex());
    EXPECT_EQ(contrast, control.GetSlider()->value());
    EXPECT_EQ(QString::fromLatin1(text), control.GetPercentLabel()->text());
  }
  // Colour and contrast were equal until now; different values show that each widget stores only
  // its own. The label must follow the contrast, since colour 11 would give 73%.
  control.GetColorList()->setCurrentIndex(11);
  control.GetSlider()->setValue(8);
  EXPECT_EQ(11, control.GetColor());
  EXPECT_EQ(8, control.GetContrast());
  EXPECT_EQ(QStringLiteral("53%"), control.GetPercentLabel()->text());
}

// Sends a left press and release straight to the widget at a position in its own coordinates.
// sendEvent returns after the event is handled, so callers can check the result at once, and it
// does not take ownership, so the events can live on the stack. The release reports no button
// held, as the left one is up by then.
void ClickAt(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

TEST(SimColorWell, CellsKeepColourWordsAndAClickAsksForANewOne) {
  CSimColorWell well(4, 4);
  EXPECT_EQ(QSize(120, 120), well.size());
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The cells get the multiples 1 to 16 of one word. The largest is 0x102030, so no byte
      // carries into the next and all sixteen differ.
      EXPECT_TRUE(well.SetColor(column, row, 0x010203u * uint32_t(4 * row + column + 1)));
    }
  }
  // Reading starts only after every cell is written, so a cell that overwrote another would be
  // noticed.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(0x010203u * uint32_t(4 * row + column + 1), well.GetColor(column, row));
    }
  }
  // One step beyond each of the four edges: setting is refused, and reading gives 0, a value none
  // of the cells holds.
  for (const QPoint outside : {QPoint(4, 0), QPoint(0, 4), QPoint(-1, 0), QPoint(0, -1)}) {
    EXPECT_FALSE(well.SetColor(outside.x(), outside.y(), 0xFFu));
    EXPECT_EQ(0u, well.GetColor(outside.x(), outside.y()));
  }
  // The cell's swatch shows the colour word (red in the low byte).
  well.SetColor(2, 1, 0x00336699u);
  const QImage grab = well.grab().toImage();
  const QRect cell = well.GetCellRect(2, 1);
  // Cells lie 30 pixels apart with a margin of 2 on each side: 2 x 30 + 2 = 62, 1 x 30 + 2 = 32,
  // and 30 - 4 = 26 for the size.
  EXPECT_EQ((std::vector<int>{62, 32, 26, 26}), Box(cell));
  EXPECT_EQ(qRgb(0x99, 0x66, 0x33), grab.pixel(cell.center()));

  // A click hands the chooser the cell's colour; OK takes the answer,
  // Cancel keeps the cell, and a click between cells asks nothing.
  std::vector<uint32_t> offered;
  bool accept = true;
  // The chooser overwrites the colour even when it reports Cancel, so the well must ignore the
  // answer then. accept is captured by reference, which lets the test switch the outcome between
  // clicks.
  well.SetColorChooser([&](QWidget* owner, uint32_t& color) {
    EXPECT_EQ(&well, owner);
    offered.push_back(color);
    color = 0x00ABCDEFu;
    return accept;
  });
  ClickAt(&well, cell.center());
  EXPECT_EQ(0x00ABCDEFu, well.GetColor(2, 1));
  accept = false;
  ClickAt(&well, well.GetCellRect(0, 3).center());
  // Cell (0, 3) still holds its first word, number 4 x 3 + 0 + 1 = 13.
  EXPECT_EQ(0x010203u * 13u, well.GetColor(0, 3));
  // Swatches cover 2 to 27 and 32 to 57 in each direction, so 30 falls into the gap.
  ClickAt(&well, QPoint(30, 30));
  // Exactly two calls, in click order, each offered the colour its cell held before the click.
  EXPECT_EQ((std::vector<uint32_t>{0x00336699u, 0x010203u * 13u}), offered);
  facettetest::Grab(&well, "color-well");
}

}  // namespace
