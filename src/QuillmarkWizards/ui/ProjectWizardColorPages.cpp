// The new-project wizard's colour pages.
#include "ProjectWizardColorPages.h"

#include <QLabel>

#include "ColorContrastCtrl.h"
#include "SimColorWell.h"
#include "ViewColors.h"
#include "WizardWidgets.h"

namespace {

// The order E2, E1, P, Bg is the index order for the whole set of pages: the same i picks the
// name, the row, the entry of each place-id array, the control and the stored pair. Changing it
// here alone would put names beside the wrong colours. Step 5 also reads these names with an index
// below kConversionColorCount, so that count may not exceed kPairCount.
constexpr const char* kPairNames[CProjectWizardSetting::kPairCount] = {"E2", "E1", "P", "Bg"};
// The rows of colour-and-contrast controls and the labels left of them.
constexpr int kPairTops[CProjectWizardSetting::kPairCount] = {56, 110, 164, 218};
// The labels are 28 wide, so they end at 185 + 28 = 213, just short of the first column at 215.
constexpr int kPairLabelLeft = 185, kFirstColumnLeft = 215, kSecondColumnLeft = 345;

// Packs entry i of the array into the one-word form that the colour well takes. SetFromColorWord
// is its inverse, and both go through UViewColors so that the order of the components is settled
// in one place.
uint32_t ColorWordOf(const CColorArray& colors, int32_t i) {
  int r = 0, g = 0, b = 0;
  colors.GetAtRGB(i, r, g, b);
  return UViewColors::MakeColor(uint32_t(r), uint32_t(g), uint32_t(b));
}

// Unpacks a word read from a well back into entry i; the array must already have that entry.
void SetFromColorWord(CColorArray& colors, int32_t i, uint32_t color) {
  colors.SetAtRGB(i, int(UViewColors::Red(color)), int(UViewColors::Green(color)),
                  int(UViewColors::Blue(color)));
}

// Only the position is set here, as the size is left to the well. Columns come before rows, the
// same order as in the well's SetColor and GetColor.
CSimColorWell* AddWell(QWidget* page, int32_t columns, int32_t rows, int32_t id, QPoint place) {
  auto* well = new CSimColorWell(columns, rows, page);
  SetWizardControlId(well, id);
  well->move(place);
  return well;
}

// The template's stand-in for a control made in code: hidden, where the
// control goes.
QWidget* AddPlace(QWidget* page, int32_t id, QPoint place) {
  auto* stand = new QWidget(page);
  SetWizardControlId(stand, id);
  stand->setGeometry(place.x(), place.y(), CColorContrastCtrl::kWidth, CColorContrastCtrl::kHeight);
  // An explicit hide lasts when the page itself is shown, and the geometry can still be read
  // afterwards, which AddPairControl relies on.
  stand->hide();
  return stand;
}

// A colour-and-contrast control at the place of the template control.
CColorContrastCtrl* AddPairControl(QWidget* page, int32_t placeId, int32_t left, int32_t top) {
  const QWidget* place = AddPlace(page, placeId, QPoint(left, top));
  // The control starts with an empty colour array; ShowPair hands it the real palette when the
  // page loads its setting.
  return CColorContrastCtrl::Create(page, CColorArray(), place->x(), place->y());
}

// The page is the label's parent and deletes it, so callers may drop the returned pointer.
QLabel* AddLabel(QWidget* page, const QString& text, const QRect& place, Qt::Alignment alignment) {
  auto* label = new QLabel(text, page);
  label->setGeometry(place);
  label->setAlignment(alignment);
  return label;
}

void AddPairLabels(QWidget* page) {
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // The label starts 4 below the top of its control: row 0 has its control at 56 and its label
    // from 60 to 78.
    AddLabel(page, QString::fromLatin1(kPairNames[i]), QRect(kPairLabelLeft, kPairTops[i] + 4, 28, 18),
             Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void ShowPair(CColorContrastCtrl* control, const CColorArray& palette, const CColorContrast& pair) {
  // The palette goes in before the pair, so the colour is set while the control already holds the
  // project's colours.
  control->SetColorArray(palette);
  control->SetColorContrast(pair.GetColor(), pair.GetContrast());
}

// The control's colour and contrast over the stored pair (a value the pair
// refuses keeps the stored one).
CColorContrast PairOf(const CColorContrastCtrl* control, CColorContrast pair) {
  // The pair is the caller's copy, so nothing in the setting changes until the caller stores the
  // result.
  pair.SetColor(control->GetColor());
  pair.SetContrast(control->GetContrast());
  return pair;
}

}  // namespace

// Builds the widgets only; the colours arrive with LoadSetting and go back with StoreSetting. The
// other colour pages split the work in the same way.
CProjectWizardStep5::CProjectWizardStep5(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageConversionColor, u"Step 5  -  Subpicture Conversion Color",
                                 parent) {
  AddText(QStringLiteral("Sub-picture source pictures are converted by their colours: choose the colour that "
                         "stands for each of E2, E1, P and Bg. Click a colour to change it."),
          kTextRect);
  mWell = AddWell(this, CProjectWizardSetting::kConversionColorCount, 1, kWellId, kWellPlace);
  for (int32_t i = 0; i < CProjectWizardSetting::kConversionColorCount; ++i) {
    // Each name is centred over its own cell by using the cell pitch as the width. With the well
    // at y 187 the labels run from 167 to 185, which leaves 2 free above the cells.
    AddLabel(this, QString::fromLatin1(kPairNames[i]),
             QRect(kWellPlace.x() + i * CSimColorWell::kCellPitch, kWellPlace.y() - 20,
                   CSimColorWell::kCellPitch, 18),
             Qt::AlignCenter);
  }
  AddDefaultButtons();
}

void CProjectWizardStep5::LoadSetting() {
  if (!GetSetting()) return;
  const CColorArray& colors = GetSetting()->GetConversionColorArray();
  for (int32_t i = 0; i < CProjectWizardSetting::kConversionColorCount; ++i) {
    // The well is one row high, so colour i sits in column i of row 0.
    mWell->SetColor(i, 0, ColorWordOf(colors, i));
  }
}

bool CProjectWizardStep5::StoreSetting() {
  // Without a setting there is nothing to store, and true keeps that from holding the user on the
  // page.
  if (!GetSetting()) return true;
  // A new array is filled completely by the loop and then replaces the stored one as a whole.
  CColorArray colors(CProjectWizardSetting::kConversionColorCount);
  for (int32_t i = 0; i < CProjectWizardSetting::kConversionColorCount; ++i) {
    SetFromColorWord(colors, i, mWell->GetColor(i, 0));
  }
  GetSetting()->SetConversionColorArray(colors);
  return true;
}

// The class number and the step in the title differ: this class shows step 6 and
// CProjectWizardStep5 shows step 5. Go by the page constant and the title when looking for a page.
CProjectWizardStep4::CProjectWizardStep4(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPagePalette, u"Step 6  -  Default Palette", parent) {
  AddText(
      QStringLiteral("The sixteen colours of the project's default palette, the first row holding colours "
                     "1 to 4. Click a colour to change it."),
      kTextRect);
  mWell = AddWell(this, 4, 4, kWellId, kWellPlace);
  AddDefaultButtons();
}

void CProjectWizardStep4::LoadSetting() {
  if (!GetSetting()) return;
  const CColorArray& palette = GetSetting()->GetColorArray();
  for (int32_t row = 0; row < 4; ++row) {
    // Entries run along the rows: column 1 of row 2 is entry 4 x 2 + 1 = 9, the tenth colour.
    // StoreSetting has to use the same formula, or colours would move each time the page is
    // stored.
    for (int32_t column = 0; column < 4; ++column)
      mWell->SetColor(column, row, ColorWordOf(palette, 4 * row + column));
  }
}

bool CProjectWizardStep4::StoreSetting() {
  if (!GetSetting()) return true;
  CColorArray palette(CProjectWizardSetting::kPaletteSize);
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 4; ++column) {
      SetFromColorWord(palette, 4 * row + column, mWell->GetColor(column, row));
    }
  }
  // The pair controls of steps 7 and 8 take their palette from this array when they load.
  GetSetting()->SetColorArray(palette);
  return true;
}

CProjectWizardStep6::CProjectWizardStep6(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageSubPicColor, u"Step 7  -  Subpicture Color and Contrast",
                                 parent) {
  AddText(
      QStringLiteral("The palette colour and the contrast that sub-pictures show for each of E2, E1, P and "
                     "Bg."),
      kTextRect);
  AddPairLabels(this);
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    mControls[i] = AddPairControl(this, kPlaceIds[i], kFirstColumnLeft, kPairTops[i]);
  }
  AddDefaultButtons();
}

void CProjectWizardStep6::LoadSetting() {
  if (!GetSetting()) return;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // The palette is read from the setting on each load, so colours changed on the palette page
    // appear here the next time this page loads.
    ShowPair(mControls[i], GetSetting()->GetColorArray(), GetSetting()->GetSubPicColor(i));
  }
}

bool CProjectWizardStep6::StoreSetting() {
  if (!GetSetting()) return true;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // The stored pair is passed in as the base, which is what lets a refused colour or contrast
    // keep its earlier value.
    GetSetting()->SetSubPicColor(i, PairOf(mControls[i], GetSetting()->GetSubPicColor(i)));
  }
  return true;
}

CProjectWizardStep7::CProjectWizardStep7(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageButtonColor, u"Step 8  -  Button Color and Contrast", parent) {
  AddText(
      QStringLiteral("The palette colours and contrasts of highlighted buttons: when a button is selected, "
                     "and when it is activated."),
      kTextRect);
  // The column headings run from 36 to 52, which leaves 4 above the first row of controls at 56.
  AddLabel(this, QStringLiteral("Selection"), QRect(kFirstColumnLeft, 36, CColorContrastCtrl::kWidth, 16),
           Qt::AlignLeft | Qt::AlignVCenter);
  AddLabel(this, QStringLiteral("Action"), QRect(kSecondColumnLeft, 36, CColorContrastCtrl::kWidth, 16),
           Qt::AlignLeft | Qt::AlignVCenter);
  AddPairLabels(this);
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // The place ids of the two columns are not evenly spaced, so they come from the arrays: row 1
    // has 2540 for selection and 2543 for action.
    mSelection[i] = AddPairControl(this, kSelectionPlaceIds[i], kFirstColumnLeft, kPairTops[i]);
    mAction[i] = AddPairControl(this, kActionPlaceIds[i], kSecondColumnLeft, kPairTops[i]);
  }
  AddDefaultButtons();
}

void CProjectWizardStep7::LoadSetting() {
  if (!GetSetting()) return;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    ShowPair(mSelection[i], GetSetting()->GetColorArray(), GetSetting()->GetSelectionColor(i));
    ShowPair(mAction[i], GetSetting()->GetColorArray(), GetSetting()->GetActionColor(i));
  }
}

bool CProjectWizardStep7::StoreSetting() {
  if (!GetSetting()) return true;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // Selection and action are stored separately, each over its own earlier pair, so a value
    // refused in one does not affect the other.
    GetSetting()->SetSelectionColor(i, PairOf(mSelection[i], GetSetting()->GetSelectionColor(i)));
    GetSetting()->SetActionColor(i, PairOf(mAction[i], GetSetting()->GetActionColor(i)));
  }
  return true;
}
