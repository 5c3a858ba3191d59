// The colour tables of sub-pictures and highlights (see ColorTableView.h).
#include "ColorTableView.h"

#include <QComboBox>
#include <QPushButton>

#include "ColorTableDefaults.h"
#include "DisplayColorView.h"
#include "OButtonColor.h"
#include "OConversion.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "ViewUtils.h"

namespace {

// Lays out four colour rows under painted headings and hands a sub-picture, a palette or plain
// colour objects on to them. Create runs Build after construction, because Build calls the virtual
// CreateColorRow that picks the row class. The base table keeps the sub-picture for its headings
// and for storing defaults, while the rows hold bindings of their own. The derived table adds
// three places for button colour sets; BindRows gives the chosen set to the rows and shows the
// combo box while a set exists.
constexpr QRect kSetAsDefaultPlace{60, 170, 100, 22};
// The combo box's rectangle; the drop-down list takes its lower part.
constexpr int32_t kColorIndexLeft = 240;
constexpr int32_t kColorIndexTop = 168;
// Only the width comes from this edge, 360 - 240 = 120 pixels; Build takes the height from the
// combo box's size hint.
constexpr int32_t kColorIndexRight = 360;

// The slot of a row: 3 at the top down to 0 at the bottom.
int32_t CtvSlotOfRow(int32_t row) { return CSubPicColorView::kRowCount - 1 - row; }

}  // namespace

CSubPicColorView::CSubPicColorView(QWidget* parent, int32_t rowWidth)
    : CPlainWindow(parent), mRowWidth(rowWidth) {
  hide();
}

CSubPicColorView::~CSubPicColorView() = default;

CSubPicColorView* CSubPicColorView::Create(QWidget* parent) {
  auto* view = new CSubPicColorView(parent);
  // Build can't run in the constructor: virtual calls there would still reach the base's
  // CreateColorRow, and a derived table would get plain rows.
  view->Build();
  view->resize(180, 100);
  return view;
}

void CSubPicColorView::Build() {
  // These places are provisional, 25 pixels apart (y 40, 65, 90, 115); resizeEvent spreads the
  // rows by kRowPitch.
  for (int32_t row = 0; row < kRowCount; ++row)
    mRows[size_t(row)] = CreateColorRow(row * kRowHeight, CtvSlotOfRow(row));
  mSetAsDefault = new QPushButton(QStringLiteral("Set as default"), this);
  mSetAsDefault->setProperty("controlId", kSetAsDefaultId);
  mSetAsDefault->setFont(*UViewUtils::GetFont());
  mSetAsDefault->setGeometry(kSetAsDefaultPlace);
  mSetAsDefault->show();
  // SetAsDefault is virtual, so in a highlight table this click stores the button colour sets as
  // well.
  QObject::connect(mSetAsDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
}

CDisplayColorView* CSubPicColorView::CreateColorRow(int32_t y, int32_t slot) {
  auto* row = new CDisplayColorView(this);
  // y leaves out the header, which is added here: row 1 arrives as 25 and is placed at 65.
  row->setGeometry(0, y + kHeaderHeight, mRowWidth, kRowHeight);
  // Null objects with a slot fix the row's title before anything is bound to it.
  row->SetColors(nullptr, nullptr, nullptr, slot);
  row->show();
  return row;
}

OSubPic* CSubPicColorView::GetSubPicture() const { return dynamic_cast<OSubPic*>(mSubPicture.Get()); }

CDisplayColorView* CSubPicColorView::GetRow(int32_t row) const {
  return row >= 0 && row < kRowCount ? mRows[size_t(row)] : nullptr;
}

// The table keeps the sub-picture for DrawHeader and SetAsDefault; each row gets it with its own
// slot, so row 0 takes slot 3 and row 3 takes slot 0.
void CSubPicColorView::SetSubPicture(OSubPic* subPicture) {
  mSubPicture = subPicture;
  for (int32_t row = 0; row < kRowCount; ++row)
    mRows[size_t(row)]->SetSubPicture(subPicture, CtvSlotOfRow(row));
  update();
}

void CSubPicColorView::SetPalette(OColorPalette* palette) {
  for (CDisplayColorView* row : mRows) row->SetPalette(palette);
}

void CSubPicColorView::SetColors(OConversionRule* rule, OColor* colors, OContrast* contrasts) {
  // Without a sub-picture, this class's SetAsDefault does nothing and the "Original" heading is
  // left out.
  mSubPicture.Clear();
  for (int32_t row = 0; row < kRowCount; ++row)
    mRows[size_t(row)]->SetColors(rule, colors, contrasts, CtvSlotOfRow(row));
  update();
}

void CSubPicColorView::Refresh() {
  // Refresh is virtual in the rows too, so rows with selection and action cells renew those in the
  // same pass.
  for (CDisplayColorView* row : mRows) row->Refresh();
  update();
}

void CSubPicColorView::SetAsDefault() {
  if (OSubPic* subPicture = GetSubPicture()) StoreSubPictureDefaults(subPicture);
}

void CSubPicColorView::DrawHeading(QPainter& dc, const char* text, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom) {
  // A QRect made from two points includes both corners, so right and bottom are reduced by one: 72
  // to 132 gives a width of 60.
  dc.drawText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(text));
}

void CSubPicColorView::DrawHeader(QPainter& dc) {
  OSubPic* subPicture = GetSubPicture();
  // The conversion column has a heading only for a sub-picture whose image type isn't 1; tables
  // bound directly to colour objects go without it.
  if (subPicture && subPicture->GetImageType() != 1) {
    DrawHeading(dc, "Original", 72, 0, 132, 20);
    DrawHeading(dc, "Color", 72, 20, 130, 40);
  }
  DrawHeading(dc, "Display", 159, 0, 204, 20);
  DrawHeading(dc, "Color", 159, 20, 204, 40);
}

void CSubPicColorView::resizeEvent(QResizeEvent* event) {
  // With a pitch of 32 the rows start at 40, 72, 104 and 136; the last ends at 161, above the
  // button at 170.
  for (int32_t row = 0; row < kRowCount; ++row)
    mRows[size_t(row)]->setGeometry(0, kHeaderHeight + row * kRowPitch, mRowWidth, kRowHeight);
  CPlainWindow::resizeEvent(event);
}

void CSubPicColorView::paintEvent(QPaintEvent* event) {
  CPlainWindow::paintEvent(event);
  QPainter dc(this);
  dc.setFont(*UViewUtils::GetFont());
  dc.setBackgroundMode(Qt::TransparentMode);
  dc.setPen(*UViewUtils::PickPen(kColorBlack));
  // A derived DrawHeader draws with this same painter and relies on the font, pen and background
  // mode set above.
  DrawHeader(dc);
}

// The base's resizeEvent sets each row to this width, so 360 must be passed here for the action
// cells to fit.
CHighlightColorView::CHighlightColorView(QWidget* parent) : CSubPicColorView(parent, 360) {}

CHighlightColorView::~CHighlightColorView() = default;

CHighlightColorView* CHighlightColorView::Create(QWidget* parent) {
  auto* view = new CHighlightColorView(parent);
  view->Build();
  view->resize(360, 200);
  return view;
}

void CHighlightColorView::Build() {
  // The base goes first and makes the rows through this class's CreateColorRow, so BindRows later
  // finds CActionColorView rows.
  CSubPicColorView::Build();
  mColorIndex = new QComboBox(this);
  mColorIndex->setProperty("controlId", kColorIndexId);
  mColorIndex->setFont(*UViewUtils::GetFont());
  for (const char* item : {"Color Index 1", "Color Index 2", "Color Index 3"})
    mColorIndex->addItem(QString::fromLatin1(item));
  // The first entry is selected before the signal is connected, so building the table doesn't call
  // OnColorIndexChanged; mChosenSet already starts at 0.
  mColorIndex->setCurrentIndex(0);
  mColorIndex->setGeometry(kColorIndexLeft, kColorIndexTop, kColorIndexRight - kColorIndexLeft,
                           mColorIndex->sizeHint().height());
  // The combo box stays hidden until BindRows finds a button colour set.
  mColorIndex->hide();
  QObject::connect(mColorIndex, &QComboBox::currentIndexChanged, this, [this] { OnColorIndexChanged(); });
}

CDisplayColorView* CHighlightColorView::CreateColorRow(int32_t y, int32_t slot) {
  auto* row = new CActionColorView(this);
  row->setGeometry(0, y + kHeaderHeight, 360, kRowHeight);
  row->SetColors(nullptr, nullptr, nullptr, slot);
  row->show();
  return row;
}

OHighlightPlay* CHighlightColorView::GetHighlight() const {
  return dynamic_cast<OHighlightPlay*>(mHighlight.Get());
}

OButtonColor* CHighlightColorView::GetButtonColor(int32_t n) const {
  return n >= 0 && n < kSetCount ? dynamic_cast<OButtonColor*>(mSets[size_t(n)].Get()) : nullptr;
}

bool CHighlightColorView::HasButtonColors() const {
  for (int32_t n = 0; n < kSetCount; ++n)
    if (GetButtonColor(n)) return true;
  return false;
}

void CHighlightColorView::SetHighlight(OHighlightPlay* highlight) {
  // A null highlight also returns here when none is held, which leaves sets given through
  // SetButtonColor in place.
  if (highlight == GetHighlight()) return;
  mHighlight = highlight;
  // All three entries are overwritten, so no set of the previous highlight remains; mChosenSet is
  // kept across highlights.
  for (int32_t n = 0; n < kSetCount; ++n)
    mSets[size_t(n)] = highlight ? highlight->GetButtonColor(n) : nullptr;
  BindRows();
}

// Only stores the set, and ignores an n outside 0 to 2. Several sets can thus be given before one
// Refresh binds the rows.
void CHighlightColorView::SetButtonColor(OButtonColor* set, int32_t n) {
  if (n < 0 || n >= kSetCount) return;
  mSets[size_t(n)] = set;
}

void CHighlightColorView::Refresh() {
  BindRows();
  CSubPicColorView::Refresh();
}

void CHighlightColorView::BindRows() {
  OButtonColor* chosen = GetButtonColor(mChosenSet);
  for (int32_t row = 0; row < kRowCount; ++row) {
    // The chosen set may be null while another exists; the rows are then given null.
    if (auto* action = dynamic_cast<CActionColorView*>(GetRow(row))) action->SetButtonColor(chosen);
  }
  // Any one set is enough: with only set 2 present and set 0 chosen, the combo box still shows, so
  // that "Color Index 3" can be picked.
  mColorIndex->setVisible(HasButtonColors());
  update();
}

void CHighlightColorView::OnColorIndexChanged() {
  const int32_t chosen = mColorIndex->currentIndex();
  // A combo box without a selection reports -1, which must not become an index into mSets.
  if (chosen < 0 || chosen == mChosenSet) return;
  mChosenSet = chosen;
  BindRows();
}

void CHighlightColorView::SetAsDefault() {
  // The two steps are independent: the base stores only with a sub-picture, the next line only
  // with a highlight.
  CSubPicColorView::SetAsDefault();
  if (OHighlightPlay* highlight = GetHighlight()) StoreButtonColorDefaults(highlight);
}

void CHighlightColorView::DrawHeader(QPainter& dc) {
  CSubPicColorView::DrawHeader(dc);
  // The same test as for the combo box in BindRows, so these headings and the combo box appear
  // together.
  if (!HasButtonColors()) return;
  DrawHeading(dc, "Selection", 231, 0, 276, 20);
  DrawHeading(dc, "Color", 231, 20, 276, 40);
  DrawHeading(dc, "Action", 303, 0, 348, 20);
  DrawHeading(dc, "Color", 303, 20, 348, 40);
}
