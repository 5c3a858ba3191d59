// The colour palette editor (see ColorPalEditDlg.h).
#include "ColorPalEditDlg.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "ColorPaletteList.h"
#include "MessagerWin.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ViewUtils.h"

namespace {

// The dialog is 341 x 226 dialog units; a unit is a quarter of the
// interface font's average character width and an eighth of its height.
constexpr int32_t kCpeUnitsWide = 341;
constexpr int32_t kCpeUnitsHigh = 226;
constexpr int32_t kCpeGridGap = 10;

// Keeps the id as a dynamic property, so a control of this dialog is found by its "controlId", not
// by its object name.
void CpeSetId(QWidget* control, int32_t id) { control->setProperty("controlId", id); }

QString CpeText(const MString& text) { return QString::fromStdU16String(text.c_str()); }

}  // namespace

CColorListWnd::CColorListWnd(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

CColorListWnd::~CColorListWnd() = default;

void CColorListWnd::SetPalette(OColorPalette* palette) {
  mPalette.SetObject(palette);
  update();
}

// Null when no palette is set or the object is of another type; painting and editing both stop on
// null.
OColorPalette* CColorListWnd::GetPalette() const {
  return dynamic_cast<OColorPalette*>(mPalette.GetObjectW());
}

// Cells are counted along the rows, four to a row: cell 6 is in column 2 of row 1, at two widths
// from the left and one height from the top.
QRect CColorListWnd::CellRect(int32_t cell) const {
  const QRect client = contentsRect();
  const int32_t width = ColorCellWidth(client.width());
  const int32_t height = ColorCellHeight(client.height());
  return QRect(client.left() + (cell % 4) * width, client.top() + (cell / 4) * height, width, height);
}

void CColorListWnd::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter dc(this);
  dc.fillRect(contentsRect(), Qt::white);
  OColorPalette* palette = GetPalette();
  if (!palette) return;
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(7);
  dc.setFont(font);
  dc.setPen(Qt::white);
  for (int32_t k = 0; k < kOColorPaletteSize; ++k) {
    const ORGBColor* color = palette->GetColor(k);
    if (!color) continue;
    const QRect cell = CellRect(k);
    // QColor takes components from 0 to 255, so only the low byte is painted, while the label
    // shows the stored number: 300 is painted as 44 but labelled 300.
    dc.fillRect(cell, QColor(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF));
    MString label;
    label.Format(u"%d (%d %d %d)", k, int32_t(color->GetRed()), int32_t(color->GetGreen()),
                 int32_t(color->GetBlue()));
    dc.drawText(cell, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, CpeText(label));
  }
}

void CColorListWnd::mouseDoubleClickEvent(QMouseEvent* event) { EditCellAt(event->position().toPoint()); }

// The point is in widget coordinates; taking off the frame's offset makes it match the area that
// paintEvent divides into cells.
void CColorListWnd::EditCellAt(QPoint point) {
  OColorPalette* palette = GetPalette();
  if (!palette) return;
  const QRect client = contentsRect();
  const int32_t cell =
      ColorCellAt(point.x() - client.left(), point.y() - client.top(), client.width(), client.height());
  ORGBColor* color = palette->GetColor(cell);
  if (!color) return;
  QColor chosen(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF);
  if (!AskColor(this, chosen, mChooser)) return;
  // Writes straight into the palette object, so the edit does not wait for the editor's OK and its
  // Cancel does not take it back.
  color->SetRed(int16_t(chosen.red()));
  color->SetGreen(int16_t(chosen.green()));
  color->SetBlue(int16_t(chosen.blue()));
  update();
}

// Makes everything except the grid and the list entries, which InitDialog adds at the first
// showing. With neither a palette nor a database, mHeld stays empty.
CColorPalEditDlg::CColorPalEditDlg(CZuzDatabaseBase* database, QWidget* parent, OColorPalette* palette)
    : QDialog(parent), mDatabase(database) {
  setWindowTitle(QStringLiteral("Color Palette Editor"));
  setFont(*UViewUtils::GetFont());
  mHeld = palette ? palette : (database ? OColorPalette::GetDefaultPalette(database) : nullptr);
  const QFontMetrics metrics(*UViewUtils::GetFont());
  const int32_t unitX = std::max(metrics.averageCharWidth(), 4);
  const int32_t unitY = std::max(metrics.height(), 8);
  // The size follows the font but has a floor. An average width of 8 and a height of 16 give 341 *
  // 8 / 4 = 682 by 226 * 16 / 8 = 452; 6 and 13 give 511 by 367, raised to 560 by 400.
  const int32_t width = std::max(kCpeUnitsWide * unitX / 4, 560);
  const int32_t height = std::max(kCpeUnitsHigh * unitY / 8, 400);
  const int32_t buttonHeight = std::max(metrics.height() + 8, 24);
  setFixedSize(width, height);

  mOk = new QPushButton(QStringLiteral("OK"), this);
  CpeSetId(mOk, 1);
  mOk->setDefault(true);
  // Two buttons of 80 with gaps of 10: at a width of 682 OK starts at 502 and Cancel at 592.
  mOk->setGeometry(width - 2 * (80 + 10), height - 10 - buttonHeight, 80, buttonHeight);
  connect(mOk, &QPushButton::clicked, this, &CColorPalEditDlg::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  CpeSetId(cancel, 2);
  cancel->setGeometry(width - 80 - 10, height - 10 - buttonHeight, 80, buttonHeight);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  mGroup = new QGroupBox(QStringLiteral("Palette Name"), this);
  CpeSetId(mGroup, kGroupId);
  const int32_t groupWidth = std::max(width / 3, 160);
  mGroup->setGeometry(10, 10, groupWidth, height - 20);
  mList = new QListWidget(mGroup);
  CpeSetId(mList, kListId);
  // Row numbers index mEntries, so the list must keep the order in which entries are appended.
  mList->setSortingEnabled(false);
  mList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The height leaves 8 pixels between the list's bottom and the Add and Delete buttons.
  mList->setGeometry(8, metrics.height() + 8, groupWidth - 16,
                     height - 20 - metrics.height() - 24 - buttonHeight);
  connect(mList, &QListWidget::currentRowChanged, this, [this](int) { ShowSelected(); });
  mAdd = new QPushButton(QStringLiteral("Add"), mGroup);
  CpeSetId(mAdd, kAddId);
  const int32_t buttonWidth = (groupWidth - 24) / 2;
  mAdd->setGeometry(8, height - 20 - 8 - buttonHeight, buttonWidth, buttonHeight);
  connect(mAdd, &QPushButton::clicked, this, [this] { Add(); });
  mDelete = new QPushButton(QStringLiteral("Delete"), mGroup);
  CpeSetId(mDelete, kDeleteId);
  mDelete->setGeometry(16 + buttonWidth, height - 20 - 8 - buttonHeight, buttonWidth, buttonHeight);
  connect(mDelete, &QPushButton::clicked, this, [this] { Delete(); });
}

// Members are destroyed before the QDialog base deletes its child widgets, so the grid, which
// holds a palette reference of its own, is deleted here to go before the entries. It is null if
// the dialog was never shown.
CColorPalEditDlg::~CColorPalEditDlg() {
  delete mGrid;
  mEntries.clear();
}

OColorPalette* CColorPalEditDlg::GetColorPalette() const { return dynamic_cast<OColorPalette*>(mHeld.Get()); }

OColorPalette* CColorPalEditDlg::GetEntryPalette(int32_t row) const {
  if (row < 0 || row >= int32_t(mEntries.size())) return nullptr;
  return dynamic_cast<OColorPalette*>(mEntries[size_t(row)]->GetObjectW());
}

void CColorPalEditDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

// Runs once; later showings keep the list, the selection and the grid as they were.
void CColorPalEditDlg::InitDialog() {
  if (mInitialised) return;
  mInitialised = true;
  // The grid from 10 pixels right of the group box, at its top, to 10
  // pixels left of the dialog's right edge and 10 above OK.
  mGrid = new CColorListWnd(this);
  CpeSetId(mGrid, CColorListWnd::kId);
  mGrid->setObjectName(QStringLiteral("colorlist"));
  const QRect group = mGroup->geometry();
  // A QRect made from two points includes both corners, hence the + 1 and - 1: a group box ending
  // at pixel 236 puts the grid's left edge at 247, leaving 10 pixels free.
  mGrid->setGeometry(QRect(QPoint(group.right() + 1 + kCpeGridGap, group.top()),
                           QPoint(width() - kCpeGridGap - 1, mOk->geometry().top() - kCpeGridGap - 1)));
  mGrid->show();
  std::vector<MString> names;
  {
    // Keeps setCurrentRow from calling ShowSelected during the filling; the call after the block
    // does it once.
    const QSignalBlocker quiet(mList);
    for (const TZuzSwizzler<OColorPalette>& palette : CollectColorPalettes(mDatabase)) {
      AppendEntry(palette.Get());
      names.push_back(ColorPaletteName(palette.Get()));
    }
    // The fallback when the held palette's name is not found: no row is then selected and
    // ShowSelected changes nothing.
    if (!mEntries.empty()) mGrid->SetPalette(GetEntryPalette(0));
    const int32_t held = FindColorPaletteEntry(names, ColorPaletteName(GetColorPalette()));
    if (held >= 0) mList->setCurrentRow(held);
  }
  ShowSelected();
}

// The only place that adds a row, so that row k of the list and mEntries[k] stay the same palette.
void CColorPalEditDlg::AppendEntry(OColorPalette* palette) {
  mList->addItem(CpeText(ColorPaletteName(palette)));
  auto reference = std::make_unique<CObjectReference>();
  reference->SetObject(palette);
  mEntries.push_back(std::move(reference));
}

void CColorPalEditDlg::ShowSelected() {
  if (mGrid && mList->currentRow() >= 0) mGrid->SetPalette(GetEntryPalette(mList->currentRow()));
}

// The name is both proposal and answer, and is left unchanged on cancel.
bool CColorPalEditDlg::AskName(MString& name) {
  CPrompterWin prompter(this);
  prompter.SetPrompt(u"Name:");
  prompter.SetRespond(name);
  if (!prompter.Execute()) return false;
  name = prompter.GetRespond();
  return true;
}

void CColorPalEditDlg::Add() {
  MString name;
  // The count is taken before the new entry is added: with three palettes listed the proposal is
  // "Palette 3".
  name.Format(u"Palette %d", int32_t(mList->count()));
  if (!AskName(name)) return;
  OColorPalette* palette = AddColorPalette(mDatabase, name, GetColorPalette());
  if (!palette) return;
  // The entry must exist before its row is selected, because the selection signal looks the
  // palette up in mEntries.
  AppendEntry(palette);
  mList->setCurrentRow(mList->count() - 1);
  ShowSelected();
}

void CColorPalEditDlg::Delete() {
  const int32_t row = mList->currentRow();
  // The first entry, the default palette, stays.
  if (row <= 0 || row >= int32_t(mEntries.size())) return;
  // Holds the palette in a local, since the entry that refers to it is erased before
  // RemoveColorPalette needs it.
  const TZuzSwizzler<OColorPalette> palette(GetEntryPalette(row));
  {
    // takeItem can move the current row while mEntries still has the old entry; unblocked,
    // ShowSelected would then read a row that no longer matches. The item taken belongs to the
    // caller, hence the delete.
    const QSignalBlocker quiet(mList);
    delete mList->takeItem(row);
    mEntries.erase(mEntries.begin() + row);
  }
  RemoveColorPalette(mDatabase, palette.Get());
  mList->setCurrentRow(0);
  // Needed besides the signal: after row 1 is deleted the current row may already be 0, so
  // setCurrentRow(0) reports no change and the grid would go on showing the deleted palette.
  ShowSelected();
}

void CColorPalEditDlg::accept() {
  // With no row selected the lookup gives null and the palette held so far stays the answer.
  if (OColorPalette* selected = GetEntryPalette(mList->currentRow())) mHeld = selected;
  QDialog::accept();
}
