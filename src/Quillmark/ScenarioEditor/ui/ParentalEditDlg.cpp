// The parental editor, its level window and the country list.
#include "ParentalEditDlg.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <memory>

#include "DvdTables.h"
#include "MStringList.h"
#include "Messager.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "ObjectQt.h"
#include "ObjectReference.h"
#include "OptionMenu.h"
#include "ScenarioCommandDialogs.h"
#include "ScenarioModuleView.h"
#include "ViewUtils.h"
#include "ooIterator.h"

namespace {

// The editor's size: 350 x 226 dialog units of the interface font (1.5
// pixels across, 1.625 down), and its controls' places.
constexpr int kParentalWidth = 525;
constexpr int kParentalHeight = 367;
constexpr QRect kGroupRect(10, 10, 170, 347);
constexpr QRect kListRect(20, 30, 150, 280);
constexpr QRect kAddRect(20, 320, 70, 26);
constexpr QRect kDeleteRect(100, 320, 70, 26);
constexpr QRect kOkRect(430, 331, 85, 26);
constexpr QRect kCancelRect(340, 331, 85, 26);
constexpr int kGap = 10;
// Levels are numbered 0 to 7 and double as entry indices in each level list, so every list must
// hold exactly this many entries in level order.
constexpr int32_t kLevels = 8;

// Stands in for the level names while the lists are created, before a country is known. Its text
// width fixes the width of the lists, since SetCountry later swaps the entries without resizing.
const char16_t kPlaceholderLevel[] = u"xxxxxxxx";

// The item data holds the raw pointer as an integer and the item does not own it: whoever removes
// an item must delete the reference first. A null item, or one whose data was zeroed, gives null.
CObjectReference* ReferenceOf(QListWidgetItem* item) {
  return item ? reinterpret_cast<CObjectReference*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

OParentalCountry* CountryOf(QListWidgetItem* item) {
  CObjectReference* reference = ReferenceOf(item);
  return reference ? dynamic_cast<OParentalCountry*>(reference->GetObjectW()) : nullptr;
}

}  // namespace

// -- CCountryListDlg ------------------------------------------------------------

MString CCountryListDlg::GetSelectedCountry() const {
  // An index outside the country table gives an empty name, which OnAdd treats as no choice.
  const int32_t index = GetIndex();
  const char16_t* name = index >= 0 && index < UDvdParental::GetCountryCount()
                             ? UDvdParental::GetCountryName(int(index))
                             : nullptr;
  return name ? MString(name) : MString();
}

std::vector<MString> CCountryListDlg::GetTableNames() const {
  std::vector<MString> names;
  for (int i = 0, count = UDvdParental::GetCountryCount(); i < count; ++i)
    if (const char16_t* name = UDvdParental::GetCountryName(i)) names.emplace_back(name);
  return names;
}

// -- CParentalListWnd -----------------------------------------------------------

CParentalListWnd::CParentalListWnd(CZuzDatabaseBase* database, QWidget* parent)
    : QWidget(parent), mDatabase(database) {}

CParentalListWnd::~CParentalListWnd() = default;

// Reads the window's own size, so the geometry must be set before this call. It makes one level
// list per visible row; the lists stay in place while the rows scroll beneath them, list i showing
// row mFirstRow + i. They remain hidden until SetCountry gives them a country.
void CParentalListWnd::Create() {
  mScrollBar = new QScrollBar(Qt::Vertical, this);
  mScrollBar->setObjectName(QString::number(kParentalScrollBar));
  const int scrollWidth = mScrollBar->sizeHint().width();
  mScrollBar->setGeometry(width() - scrollWidth, 0, scrollWidth, height());

  mRows = BuildParentalRows(mDatabase);
  // Ten pixels of the height are not available to rows. With room for 8 of 12 rows, the scroll
  // range is 0 to 4, the value being the first row shown.
  const int32_t fit = std::max(0, (height() - 10) / kRowHeight);
  const int32_t rows = GetRowCount();
  if (rows <= fit) {
    mVisibleRows = rows;
    mScrollBar->setRange(0, 0);
    mScrollBar->hide();
  } else {
    mVisibleRows = fit;
    mScrollBar->setRange(0, rows - fit);
    mScrollBar->setPageStep(std::max(1, fit - 1));
    mScrollBar->setValue(mFirstRow);
    mScrollBar->show();
  }
  // Connected after the initial setValue, so setting up the bar does not call SetFirstRow before
  // the lists exist.
  connect(mScrollBar, &QScrollBar::valueChanged, this, [this](int value) { SetFirstRow(value); });

  MStringList placeholders;
  for (int32_t i = 0; i < kLevels; ++i) placeholders.Add(kPlaceholderLevel);
  for (int32_t i = 0; i < mVisibleRows; ++i) {
    auto* list = new MOptionMenu;
    list->Create(this, kListLeft, kRowTop + i * kRowHeight, placeholders, kParentalFirstLevelList + i);
    list->hide();
    // A choice is kept in the list until the rows take it (on scrolling
    // and storing).
    mLevelLists.push_back(list);
  }
}

// The index is a position in the window, not a row: row mFirstRow + index is the one shown there.
MOptionMenu* CParentalListWnd::GetLevelList(int32_t index) const {
  return index >= 0 && index < int32_t(mLevelLists.size()) ? mLevelLists[size_t(index)] : nullptr;
}

// Switches the window to another country, or to none for an empty name. The outgoing country's
// levels are stored first, because clearing the lists discards their selections and loading
// overwrites the rows. Nothing is stored while no country is shown, as on the first call.
void CParentalListWnd::SetCountry(const MString& country) {
  if (!mCountryName.IsEmpty()) StoreLevels(mCountryName);
  if (!country.IsEmpty()) {
    for (MOptionMenu* list : mLevelLists) {
      list->clear();
      for (int32_t level = 0; level < kLevels; ++level) {
        // A level without a name still gets a blank entry, so that entry index and level stay
        // equal. Reserved levels are added disabled, and choosing one moves on to the next level
        // that is not reserved.
        const char16_t* name = UDvdParental::GetLevelName(country.c_str(), level);
        list->AddItem(name ? MString(name) : MString(),
                      !UDvdParental::IsReservedLevel(country.c_str(), level));
      }
      list->show();
    }
    LoadParentalLevels(mRows, country);
    SelectLevels();
  } else {
    for (MOptionMenu* list : mLevelLists) list->hide();
  }
  update();
  mCountryName = country;
}

// Choices live only in the lists until copied, so the visible ones must reach the rows before the
// rows are stored.
void CParentalListWnd::StoreLevels(const MString& country) {
  CopySelections();
  StoreParentalLevels(mDatabase, mRows, country);
}

// Only the visible rows are touched: with mFirstRow 3, list 2 writes row 5. A list without a
// selection leaves its row's level as it was.
void CParentalListWnd::CopySelections() {
  for (int32_t i = 0; i < int32_t(mLevelLists.size()); ++i) {
    const size_t row = size_t(mFirstRow + i);
    const int32_t selected = mLevelLists[size_t(i)]->GetSelection();
    if (row < mRows.size() && selected >= 0 && selected < kLevels) mRows[row].level = uint16_t(selected);
  }
}

// The reverse of CopySelections. A level that matches no entry shows as no selection, and
// CopySelections then leaves that row's value unchanged.
void CParentalListWnd::SelectLevels() {
  for (int32_t i = 0; i < int32_t(mLevelLists.size()); ++i) {
    const size_t row = size_t(mFirstRow + i);
    if (row < mRows.size()) mLevelLists[size_t(i)]->SetSelection(mRows[row].level);
  }
}

// Does nothing when all rows fit. A page moves one row less than is visible, so one row stays in
// view as context: with 8 visible and first row 9, page up requests 2 and page down 16, before
// clamping.
void CParentalListWnd::OnVScroll(ScrollCode code, int32_t thumb) {
  const int32_t rows = GetRowCount();
  if (rows <= mVisibleRows) return;
  int32_t requested = mFirstRow;
  switch (code) {
    case kLineUp:
      requested -= 1;
      break;
    case kLineDown:
      requested += 1;
      break;
    case kPageUp:
      requested += 1 - mVisibleRows;
      break;
    case kPageDown:
      requested += mVisibleRows - 1;
      break;
    case kThumb:
      requested = thumb;
      break;
    case kTop:
      requested = 0;
      break;
    case kBottom:
      requested = rows - mVisibleRows;
      break;
  }
  SetFirstRow(ClampParentalFirstRow(requested, rows, mVisibleRows));
}

// Common end of all scrolling, from OnVScroll and from the scroll bar itself. The copy must come
// before mFirstRow changes, or the choices would be written to the rows scrolled into view instead
// of those they were made for.
void CParentalListWnd::SetFirstRow(int32_t row) {
  row = ClampParentalFirstRow(row, GetRowCount(), mVisibleRows);
  if (row == mFirstRow) return;
  CopySelections();
  mFirstRow = row;
  {
    // Blocked because setValue would otherwise emit valueChanged, which is connected to this
    // method.
    const QSignalBlocker quiet(mScrollBar);
    mScrollBar->setValue(row);
  }
  SelectLevels();
  update();
  setFocus();
}

// Draws each row's name right-aligned beside its list. Hidden lists are skipped, so no names
// appear while no country is shown.
void CParentalListWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::WindowText));
  if (const QFont* font = UViewUtils::GetFont(false)) painter.setFont(*font);
  for (int32_t i = 0; i < int32_t(mLevelLists.size()); ++i) {
    const size_t row = size_t(mFirstRow + i);
    if (row >= mRows.size() || mLevelLists[size_t(i)]->isHidden()) continue;
    painter.drawText(QRect(0, kRowTop + i * kRowHeight, kNameWidth, kRowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, ToQString(mRows[row].name));
  }
}

// -- CParentalEditDlg -----------------------------------------------------------

CParentalEditDlg::CParentalEditDlg(CZuzDatabaseBase* database, QWidget* parent)
    : QDialog(parent), mDatabase(database) {
  setWindowTitle(QStringLiteral("Parental Editor"));
  setFixedSize(kParentalWidth, kParentalHeight);
  auto* group = new QGroupBox(QStringLiteral("Country Name"), this);
  group->setGeometry(kGroupRect);
  mList = new QListWidget(this);
  // Keeps insertion order: the scenario's countries first, in iteration order, then those added in
  // this window.
  mList->setSortingEnabled(false);
  mList->setGeometry(kListRect);
  // Registers each button under its number, both as object name and in mControls, where Control
  // finds it.
  const auto button = [this](int32_t id, const char* text, const QRect& place) {
    auto* made = new QPushButton(QString::fromUtf8(text), this);
    made->setGeometry(place);
    made->setObjectName(QString::number(id));
    mControls[id] = made;
    return made;
  };
  QPushButton* add = button(kParentalAdd, "Add", kAddRect);
  QPushButton* remove = button(kParentalDelete, "Delete", kDeleteRect);
  QPushButton* ok = button(1, "OK", kOkRect);
  QPushButton* cancel = button(2, "Cancel", kCancelRect);
  ok->setDefault(true);
  // Hidden but still connected; the Escape key also reaches reject through QDialog.
  cancel->hide();
  group->setObjectName(QString::number(kParentalCountryGroup));
  mList->setObjectName(QString::number(kParentalCountryList));
  mControls[kParentalCountryGroup] = group;
  mControls[kParentalCountryList] = mList;
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The countries in order with a reference each, the first selected.
  if (OScenario* scenario = database ? OScenario::GetScenario(database, false) : nullptr) {
    std::unique_ptr<ooIterator> walk(scenario->NewParentalCountryIterator(nullptr, true, 0));
    for (ooObj* country = ooIterator::SafeCurrent(walk.get()); country;
         country = ooIterator::SafeNext(walk.get()))
      AppendCountry(country);
  }
  // Done before currentRowChanged is connected, as the handler uses mLevels, which does not exist
  // yet. The first country is therefore passed to SetCountry explicitly further down.
  if (mList->count() > 0) mList->setCurrentRow(0);

  // The level window: right of the group box, at its top, to 10 pixels
  // from the right edge, whole rows high above the OK button.
  const int left = kGroupRect.right() + 1 + kGap;
  const int top = kGroupRect.top();
  const int room = kOkRect.top() - kGap - top;
  const int rows = std::max(0, (room - 10) / CParentalListWnd::kRowHeight);
  mLevels = new CParentalListWnd(database, this);
  mLevels->setObjectName(QString::number(kParentalLevelWindow));
  // The height is whole rows plus the same 10 pixels Create subtracts, so Create arrives at this
  // row count again. It must be set before Create.
  mLevels->setGeometry(left, top, kParentalWidth - kGap - left, rows * CParentalListWnd::kRowHeight + 10);
  mLevels->setAutoFillBackground(false);
  mLevels->Create();
  mControls[kParentalLevelWindow] = mLevels;
  if (mList->count() > 0) mLevels->SetCountry(SelectedCountryName());
  connect(mList, &QListWidget::currentRowChanged, this,
          [this](int) { mLevels->SetCountry(SelectedCountryName()); });
}

CParentalEditDlg::~CParentalEditDlg() { DeleteReferences(); }

QWidget* CParentalEditDlg::Control(int32_t id) const {
  const auto found = mControls.find(id);
  return found == mControls.end() ? nullptr : found->second;
}

// Objects of another type are skipped. The new reference belongs to this dialog through the item
// data and is freed in OnDelete or DeleteReferences.
void CParentalEditDlg::AppendCountry(ooObj* country) {
  auto* stored = dynamic_cast<OParentalCountry*>(country);
  if (!stored) return;
  auto* reference = new CObjectReference;
  reference->SetObject(stored);
  auto* item = new QListWidgetItem(ToQString(stored->GetCountryName()));
  item->setData(Qt::UserRole, QVariant::fromValue(quintptr(reference)));
  mList->addItem(item);
}

// Reads the name through the item's reference, so it is empty once the references have been
// deleted.
MString CParentalEditDlg::SelectedCountryName() const {
  OParentalCountry* country = CountryOf(mList->currentItem());
  return country && mList->currentRow() >= 0 ? country->GetCountryName() : MString();
}

// A cancelled list or an empty name ends quietly; a refused country shows the refusal, if there is
// one. Only when the added country is the sole entry is it selected, which loads its levels
// through currentRowChanged; otherwise the selection stays.
void CParentalEditDlg::OnAdd() {
  CCountryListDlg choose(this);
  if (choose.exec() == 0) return;
  const MString name = choose.GetSelectedCountry();
  if (name.IsEmpty()) return;
  MString refusal;
  OParentalCountry* country = AddParentalCountryNamed(mDatabase, name, refusal);
  if (!country) {
    if (!refusal.IsEmpty()) CMessager::Message(refusal);
    return;
  }
  AppendCountry(country);
  if (mList->count() == 1) mList->setCurrentRow(0);
}

void CParentalEditDlg::OnDelete() {
  const int row = mList->currentRow();
  QListWidgetItem* item = row >= 0 ? mList->item(row) : nullptr;
  if (!item) return;
  // Must precede the deletion of the reference, through which CountryOf finds the country.
  if (OScenario* scenario = mDatabase ? OScenario::GetScenario(mDatabase, false) : nullptr)
    scenario->RemoveParentalCountry(CountryOf(item));
  {
    // Taking the current item would make a neighbour current and load its levels. With signals
    // blocked, the list ends without a current row, and SetCountry is called once below to empty
    // the level window to match.
    const QSignalBlocker quiet(mList);
    delete ReferenceOf(item);
    delete mList->takeItem(row);
    mList->setCurrentRow(-1);
  }
  mLevels->SetCountry(MString());
}

// Zeroes the data after each deletion, because this runs both in done and in the destructor: the
// second pass then deletes null, which does nothing.
void CParentalEditDlg::DeleteReferences() {
  for (int i = 0; i < mList->count(); ++i) {
    delete ReferenceOf(mList->item(i));
    mList->item(i)->setData(Qt::UserRole, QVariant::fromValue(quintptr(0)));
  }
}

// Every way of closing the dialog through accept or reject passes here. Storing and committing
// require acceptance and a current row. The levels are stored before the references go, since the
// country's name is read through one of them.
void CParentalEditDlg::done(int result) {
  if (result == QDialog::Accepted && mList->currentRow() >= 0) {
    mLevels->StoreLevels(SelectedCountryName());
    if (mDatabase) ooObj::CommitDatabase(mDatabase);
  }
  DeleteReferences();
  QDialog::done(result);
}

// Runs modally; the result of exec is not needed because done has already stored and committed.
void EditPageParentalLevels(CNewScenarioModuleView& view) {
  CParentalEditDlg editor(view.GetDatabase(), &view);
  editor.exec();
}
