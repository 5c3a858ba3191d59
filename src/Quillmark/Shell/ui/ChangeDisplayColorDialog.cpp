// The "Change Color" dialog and its colour view (see
// ChangeDisplayColorDialog.h).
#include "ChangeDisplayColorDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ColorPalEditDlg.h"
#include "ColorSlotRules.h"
#include "ConversionView.h"
#include "DocCommands.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ORGBColor.h"
#include "QuillmarkDoc.h"
#include "TransColorView.h"
#include "ViewUtils.h"

namespace {

// The dialog is 287 x 204 dialog units; a unit is a quarter of the
// interface font's average character width and an eighth of its height.
// It is never narrower or lower than the colour view needs.
constexpr int32_t kCdcUnitsWide = 287;
constexpr int32_t kCdcUnitsHigh = 204;
constexpr int32_t kCdcViewHeight = 170;
constexpr int32_t kCdcMargin = 10;
const char* const kCdcOptionTexts[3] = {"Change Original Color Conversion", "Change Display Color",
                                        "Change Text Color"};
// The index 0 to 2 is shared by the texts, these ids, mBoxes and the flag arrays in ShowOptions
// and ClickOption, so all must keep the order conversion, display, text.
constexpr int32_t kCdcOptionIds[3] = {CChangeDisplayColorDialog::kChangeConversionId,
                                      CChangeDisplayColorDialog::kChangeDisplayId,
                                      CChangeDisplayColorDialog::kChangeTextId};

void CdcSetId(QWidget* control, int32_t id) { control->setProperty("controlId", id); }

// A scratch object of the class made in memory by its factory, with its
// defaults.
template <class T>
void CdcMakeScratch(TZuzSwizzler<ooObj>& held) {
  T::New(held);
  // The holder stays empty when the factory made nothing; the getters then answer null.
  if (ooObj* made = held.Get()) made->InitNew();
}

void CdcDrawHeader(QPainter& dc, const QRect& box, const char* text) {
  dc.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(text));
}

}  // namespace

CDualColorView::CDualColorView(QWidget* parent) : CDisplayColorView(parent) {
  mTextCell = new CTransColorView(this);
}

CDualColorView::~CDualColorView() = default;

MString CDualColorView::GetColorName(int32_t index) { return SlotTitle(index, true); }

// Only stores the pair; the text cell shows it at the next Refresh.
void CDualColorView::SetTextColors(OColor* color, OContrast* contrast) {
  mTextColor = color;
  mTextContrast = contrast;
}

void CDualColorView::SetPalette(OColorPalette* palette) {
  CDisplayColorView::SetPalette(palette);
  mTextCell->SetPalette(palette);
}

void CDualColorView::Refresh() {
  CDisplayColorView::Refresh();
  auto* color = dynamic_cast<OColor*>(mTextColor.Get());
  // The text cell gets both objects or neither: if one is missing or of another class, it is given
  // a null pair and keeps only its slot.
  auto* contrast = dynamic_cast<OContrast*>(mTextContrast.Get());
  if (color && contrast)
    mTextCell->SetColorSet(color, contrast, GetSlot());
  else
    mTextCell->SetColorSet(nullptr, nullptr, GetSlot());
}

// Needs no update(), since paintEvent here tests no flag for the conversion; the other two
// switches change what is painted.
void CDualColorView::ShowConversion(bool shown) { GetConversionCell()->setVisible(shown); }

void CDualColorView::ShowDisplay(bool shown) {
  mShowDisplay = shown;
  GetDisplayCell()->setVisible(shown);
  update();
}

void CDualColorView::ShowText(bool shown) {
  mShowText = shown;
  mTextCell->setVisible(shown);
  update();
}

void CDualColorView::resizeEvent(QResizeEvent* event) {
  CDisplayColorView::resizeEvent(event);
  mTextCell->setGeometry(kTextLeft, 0, kTextWidth, height());
}

// With the display column hidden, the base view's painting is bypassed for the plain window's, so
// that nothing belonging to that column is drawn beside the hidden cell.
void CDualColorView::paintEvent(QPaintEvent* event) {
  if (mShowDisplay)
    CDisplayColorView::paintEvent(event);
  else
    CPlainWindow::paintEvent(event);
  if (!mShowText) return;
  QPainter dc(this);
  dc.setFont(*UViewUtils::GetFont());
  dc.setPen(Qt::black);
  dc.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics(dc.font());
  // drawText takes the baseline, so the ascent is added to make kNamePlace the top of the text; an
  // ascent of 12 puts the baseline 12 pixels lower.
  dc.drawText(kNamePlace + QPoint(0, metrics.ascent()),
              QString::fromStdU16String(GetColorName(GetSlot()).c_str()));
}

CSubPicColorPrefView::CSubPicColorPrefView(QWidget* parent) : CPlainWindow(parent) {
  // An explicit hide keeps the view from appearing along with its parent; whoever makes it must
  // call show, as InitDialog does.
  hide();
  resize(180, 100);
  for (CDualColorView*& row : mRows) row = new CDualColorView(this);
}

CSubPicColorPrefView::~CSubPicColorPrefView() = default;

void CSubPicColorPrefView::SetColors(OConversionRule* rule, OColor* displayColor, OContrast* displayContrast,
                                     OColor* textColor, OContrast* textContrast) {
  for (int32_t r = 0; r < 4; ++r) {
    CDualColorView* row = mRows[size_t(r)];
    // The text colours go in before SetColors, because storing them does not refresh the row.
    row->SetTextColors(textColor, textContrast);
    // The slots run downwards from 3: the top row (r = 0) shows slot 3 and the bottom row (r = 3)
    // slot 0.
    row->SetColors(rule, displayColor, displayContrast, 3 - r);
  }
}

void CSubPicColorPrefView::SetPalette(OColorPalette* palette) {
  for (CDualColorView* row : mRows) row->SetPalette(palette);
}

void CSubPicColorPrefView::ShowConversion(bool shown) {
  for (CDualColorView* row : mRows) row->ShowConversion(shown);
}

void CSubPicColorPrefView::ShowDisplay(bool shown) {
  // The flag is kept here as well as in the rows, because the column's header is painted by this
  // view and not by them.
  mShowDisplay = shown;
  for (CDualColorView* row : mRows) row->ShowDisplay(shown);
  update();
}

void CSubPicColorPrefView::ShowText(bool shown) {
  mShowText = shown;
  for (CDualColorView* row : mRows) row->ShowText(shown);
  update();
}

void CSubPicColorPrefView::resizeEvent(QResizeEvent* event) {
  // The rows have fixed tops and heights, so a resize of this view does not stretch them.
  for (size_t r = 0; r < mRows.size(); ++r) mRows[r]->setGeometry(0, kRowTops[r], mViewWidth, kRowHeight);
  CPlainWindow::resizeEvent(event);
}

void CSubPicColorPrefView::paintEvent(QPaintEvent* event) {
  CPlainWindow::paintEvent(event);
  QPainter dc(this);
  dc.setFont(*UViewUtils::GetFont());
  dc.setPen(Qt::black);
  if (mShowDisplay) {
    // The header is two words on two lines. A QRect made from two points includes both corners, so
    // each line is 50 pixels wide and 20 high.
    CdcDrawHeader(dc, QRect(QPoint(154, 0), QPoint(203, 19)), "Display");
    CdcDrawHeader(dc, QRect(QPoint(154, 20), QPoint(203, 39)), "Color");
  }
  if (mShowText) {
    CdcDrawHeader(dc, QRect(QPoint(303, 0), QPoint(347, 19)), "Text");
    CdcDrawHeader(dc, QRect(QPoint(303, 20), QPoint(347, 39)), "Color");
  }
}

// Makes the scratch objects and the fixed controls only. The colour view waits for InitDialog at
// the first show, so that colours, palette and options can be set before it exists.
CChangeDisplayColorDialog::CChangeDisplayColorDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Change Color"));
  setFont(*UViewUtils::GetFont());
  CdcMakeScratch<OColor>(mDisplayColor);
  CdcMakeScratch<OContrast>(mDisplayContrast);
  CdcMakeScratch<OColor>(mTextColor);
  CdcMakeScratch<OContrast>(mTextContrast);
  CdcMakeScratch<OConversionRule>(mConversionRule);

  const QFontMetrics metrics(*UViewUtils::GetFont());
  // The floors of 4 and 8 keep a dialog unit from falling below one pixel in either direction.
  const int32_t unitX = std::max(metrics.averageCharWidth(), 4);
  const int32_t unitY = std::max(metrics.height(), 8);
  const int32_t lineHeight = std::max(metrics.height() + 4, 20);
  auto* prompt = new QLabel(QStringLiteral("Choose one or more options:"), this);
  prompt->setGeometry(kCdcMargin, kCdcMargin, 360, lineHeight);
  int32_t top = kCdcMargin + lineHeight;
  for (size_t i = 0; i < mBoxes.size(); ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(kCdcOptionTexts[i]), this);
    CdcSetId(box, kCdcOptionIds[i]);
    box->setGeometry(kCdcMargin + 10, top, 340, lineHeight);
    top += lineHeight;
    // Connected to clicked, which setChecked does not emit, so ShowOptions can set the boxes
    // without coming back into ClickOption.
    QObject::connect(box, &QCheckBox::clicked, this, [this, i] { ClickOption(int32_t(i)); });
    mBoxes[i] = box;
  }
  // Never shown: it only holds the rectangle that InitDialog gives to the colour view.
  mViewPlace = new QLabel(this);
  CdcSetId(mViewPlace, kViewPlaceId);
  mViewPlace->setGeometry(kCdcMargin, top + 4, 360, kCdcViewHeight);
  mViewPlace->hide();
  // QRect's bottom() is the last row inside the rectangle, hence the 1 added before the margin.
  const int32_t buttonsTop = mViewPlace->geometry().bottom() + 1 + kCdcMargin;
  // With an average character width of 7 the units give 287 * 7 / 4 = 502 pixels; with 4 they give
  // 287, and the minimum of 360 + 20 = 380 is taken.
  const int32_t width = std::max(kCdcUnitsWide * unitX / 4, 360 + 2 * kCdcMargin);
  // With a font height of 16 the units give 408, above the 304 the controls need; with 8 they give
  // 204, and 304 is taken.
  const int32_t height = std::max(kCdcUnitsHigh * unitY / 8, buttonsTop + lineHeight + kCdcMargin);
  setFixedSize(width, height);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  CdcSetId(ok, 1);
  ok->setDefault(true);
  ok->setGeometry(width - 2 * (75 + kCdcMargin), height - kCdcMargin - lineHeight, 75, lineHeight);
  QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  CdcSetId(cancel, 2);
  cancel->setGeometry(width - 75 - kCdcMargin, height - kCdcMargin - lineHeight, 75, lineHeight);
  QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CChangeDisplayColorDialog::~CChangeDisplayColorDialog() {
  // The view goes first, because its rows were given the scratch objects whose contents are
  // deleted next. Qt would otherwise delete it only in the base destructor, after them.
  delete mView;
  mView = nullptr;
  for (TZuzSwizzler<ooObj>* scratch :
       {&mDisplayColor, &mDisplayContrast, &mTextColor, &mTextContrast, &mConversionRule}) {
    if (ooObj* object = scratch->Get()) object->DeleteContents();
    scratch->Clear();
  }
  mPalette.Clear();
  mStream.Clear();
}

// Passes the scratch objects to LoadSubPicColors as the places to load into. Nothing here
// refreshes a view already made, so the call belongs before the first show.
void CChangeDisplayColorDialog::LoadFromStream(ooObj* stream) {
  mStream = stream;
  SSubPicColorObjects into;
  into.rule = GetConversionRule();
  into.displayColor = GetDisplayColor();
  into.displayContrast = GetDisplayContrast();
  into.textColor = GetTextColor();
  into.textContrast = GetTextContrast();
  LoadSubPicColors(stream, into);
}

void CChangeDisplayColorDialog::SetPalette(OColorPalette* palette) {
  mPalette = palette;
  // Before the first show there is no view; the palette is then only kept, and InitDialog passes
  // it on.
  if (mView) mView->SetPalette(palette);
}

OColorPalette* CChangeDisplayColorDialog::GetPalette() const {
  return dynamic_cast<OColorPalette*>(mPalette.Get());
}

OConversionRule* CChangeDisplayColorDialog::GetConversionRule() const {
  return dynamic_cast<OConversionRule*>(mConversionRule.Get());
}

OColor* CChangeDisplayColorDialog::GetDisplayColor() const {
  return dynamic_cast<OColor*>(mDisplayColor.Get());
}

OContrast* CChangeDisplayColorDialog::GetDisplayContrast() const {
  return dynamic_cast<OContrast*>(mDisplayContrast.Get());
}

OColor* CChangeDisplayColorDialog::GetTextColor() const { return dynamic_cast<OColor*>(mTextColor.Get()); }

OContrast* CChangeDisplayColorDialog::GetTextContrast() const {
  return dynamic_cast<OContrast*>(mTextContrast.Get());
}

void CChangeDisplayColorDialog::showEvent(QShowEvent* event) {
  // Runs before the base handler so that the view and the check marks are in place when the dialog
  // appears.
  InitDialog();
  QDialog::showEvent(event);
}

void CChangeDisplayColorDialog::InitDialog() {
  // A dialog can be shown more than once; without this test each show would make another view on
  // top of the last.
  if (mInitialised) return;
  mInitialised = true;
  mView = new CSubPicColorPrefView(this);
  mView->setGeometry(mViewPlace->geometry());
  mView->SetColors(GetConversionRule(), GetDisplayColor(), GetDisplayContrast(), GetTextColor(),
                   GetTextContrast());
  mView->SetPalette(GetPalette());
  // The options standing at the first show decide which columns start visible; afterwards
  // ClickOption switches them one at a time.
  mView->ShowConversion(mChangeConversion != 0);
  mView->ShowDisplay(mChangeDisplay != 0);
  mView->ShowText(mChangeText != 0);
  mView->show();
  ShowOptions();
}

void CChangeDisplayColorDialog::ShowOptions() {
  const uint8_t flags[3] = {mChangeConversion, mChangeDisplay, mChangeText};
  for (size_t i = 0; i < mBoxes.size(); ++i) mBoxes[i]->setChecked(flags[i] != 0);
}

// Turns one option over, unless that would leave none chosen. With flags 0, 1, 0 a click on option
// 1 finds the other two clear and changes nothing; a click on option 0 gives 1, 1, 0, after which
// option 1 can be cleared.
void CChangeDisplayColorDialog::ClickOption(int32_t option) {
  uint8_t* flags[3] = {&mChangeConversion, &mChangeDisplay, &mChangeText};
  uint8_t& flag = *flags[option];
  // Adding 1 and 2 modulo 3 reaches the other two options: for option 2 these are 0 and 1.
  const bool othersClear = *flags[(option + 1) % 3] == 0 && *flags[(option + 2) % 3] == 0;
  // The last option chosen stays chosen.
  if (!(flag != 0 && othersClear)) {
    flag = flag ? 0 : 1;
    if (mView) {
      if (option == 0) mView->ShowConversion(flag != 0);
      if (option == 1) mView->ShowDisplay(flag != 0);
      if (option == 2) mView->ShowText(flag != 0);
    }
  }
  // Needed even when the click was refused: Qt has already unchecked the box, and this checks it
  // again from the flag.
  ShowOptions();
}

// Puts the colour dialogs into the service tables, through which other code can open them without
// naming their classes.
void InstallColorDialogs() {
  ShellServices().makeChangeDisplayColorDialog = [] {
    // The parent is looked up at each call, so the dialog belongs to the window active then, or to
    // none.
    return std::make_unique<CChangeDisplayColorDialog>(QApplication::activeWindow());
  };
  ShellServices().changeColor = [](CQuillmarkProDoc&, ooObj& stream) {
    CQuillmarkColorChanger changer;
    // The target has to be set before Run; the document argument is not used.
    changer.SetTarget(&stream);
    changer.Run();
  };
  ShellUiServices().colorPalette = [](CZuzDatabaseBase* database, QWidget* parent) {
    CColorPalEditDlg dialog(database, parent);
    dialog.exec();
  };
}
