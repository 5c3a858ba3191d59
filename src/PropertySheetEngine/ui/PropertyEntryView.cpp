// The in-place property editors (see PropertyEntryView.h).
#include "PropertyEntryView.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

#include "CustomComboBox.h"
#include "EntryField.h"
#include "TimeField.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "ViewColors.h"
#include "ViewUtils.h"

namespace {
constexpr int32_t kControlId = 1;
}  // namespace

CPropertyEntryView::CPropertyEntryView(QWidget* parent) : CPlainWindow(parent) {
  SetBackground(kColorLightGrey, kDrawFill);
}

// The field kinds listen to a child widget of this view. The link is cut here because the base
// widget deletes its children only after this body has run.
CPropertyEntryView::~CPropertyEntryView() { LeaveAllBroadcasters(); }

void CPropertyEntryView::OnDraw(QPainter* dc) {
  CPlainWindow::OnDraw(dc);
  const int32_t right = width();
  const int32_t bottom = height();
  UViewUtils::Line(dc, QPoint(0, bottom - 1), QPoint(right - 1, bottom - 1), kColorMiddleGrey);
  UViewUtils::Line(dc, QPoint(0, 0), QPoint(0, bottom - 1), Color_Brush(20));
}

// Only the pointer is passed on, so the copy ends at the first null character of the text.
MString CPropertyEntryView::FromQ(const QString& text) {
  return MString(reinterpret_cast<const char16_t*>(text.utf16()));
}

MString CPropertyEntryView::EntryText() const {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  return entry ? MString(entry->GetValueString()) : MString();
}

// The row is borrowed: the view never deletes it. With a null row the Refresh of each kind returns
// early, so the control goes on showing its last value.
void CPropertyEntryView::SetPropertyDisplay(CPropertyDisplay* display) {
  mDisplay = display;
  Refresh();
}

void CPropertyEntryView::GetData() {
  // Without a row nothing is written or refreshed, and the control keeps what the user set.
  if (mDisplay && !mDisplay->GetData()) Refresh();
}

// CanModify is asked again at each commit, so a row that becomes read-only while its editor is
// open stops further writes at once.
bool CPropertyEntryView::IsAccepting() { return mAccepting && mDisplay && mDisplay->CanModify(); }

void CPropertyEntryView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  SizeControls();
}

CPropertyEntryView* CBooleanPropertyEntryView::New(QWidget* parent) {
  return NewHidden<CBooleanPropertyEntryView>(parent);
}

void CBooleanPropertyEntryView::SetupInterface() {
  mControl = new QCheckBox(this);
  mControl->setProperty("controlId", kControlId);
  // Qt delivers the resize event of a hidden widget only when it is shown, so the box is placed by
  // hand here. The first size of 100 x 200 gives a box of 98 x 198.
  SizeControls();
  // Only the user's clicks commit; Refresh sets the box without a click.
  QObject::connect(mControl, &QCheckBox::clicked, mControl, [this] {
    // The control is also the context object of the connection, so deleting it in CleanupInterface
    // drops this handler with its captured pointer.
    if (IsAccepting()) GetData();
  });
}

// Once the pointer is null, Refresh, SizeControls and SetControlFont do nothing and GetString
// falls back to the base text.
void CBooleanPropertyEntryView::CleanupInterface() {
  delete mControl;
  mControl = nullptr;
}

void CBooleanPropertyEntryView::Refresh() {
  if (!mControl || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  // The comparison is exact, so a value text of "yes" or an empty one leaves the box unticked.
  mControl->setChecked(EntryText() == MString(u"Yes"));
}

void CBooleanPropertyEntryView::SetControlFont(const QFont* font) {
  if (mControl && font) mControl->setFont(*font);
}

void CBooleanPropertyEntryView::SizeControls() {
  // One pixel stays free on each side so that the lines of OnDraw remain visible. In a view of 100
  // x 20 the box covers y 1 to 18, and the bottom line is drawn at y 19.
  if (mControl) mControl->setGeometry(1, 1, width() - 2, height() - 2);
}

MString CBooleanPropertyEntryView::GetString() {
  if (!mControl) return CPropertyEntryView::GetString();
  return MString(mControl->isChecked() ? u"Yes" : u"No");
}

// The callers pass one object as both field and broadcaster, since the two are separate bases of
// it. The announced address is only compared, never dereferenced, so it must be exactly the
// pointer the field sends with its message.
void CFieldPropertyEntryView::Adopt(QLineEdit* field, LBroadcaster* broadcaster, const void* announced) {
  mField = field;
  mAnnounced = announced;
  mField->setProperty("controlId", kControlId);
  mField->setFont(*UViewUtils::GetFont(false));
  broadcaster->AddListener(this);
  SizeControls();
}

void CFieldPropertyEntryView::CleanupInterface() {
  delete mField;
  mField = nullptr;
  mAnnounced = nullptr;
}

void CFieldPropertyEntryView::SetControlFont(const QFont*) {
  // The field keeps the kit's standard font whatever is given.
  if (mField) mField->setFont(*UViewUtils::GetFont(false));
}

void CFieldPropertyEntryView::SizeControls() {
  if (mField) mField->setGeometry(0, 0, width(), height());
}

MString CFieldPropertyEntryView::GetString() {
  return mField ? FromQ(mField->text()) : CPropertyEntryView::GetString();
}

// A commit runs from the field's broadcast through GetData to the row, and back through Refresh if
// the row refuses. The address test keeps another field's message from committing this one.
bool CFieldPropertyEntryView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  if (mAnnounced && parameter == mAnnounced && IsAccepting()) GetData();
  return true;
}

CPropertyEntryView* CStringPropertyEntryView::New(QWidget* parent) {
  return NewHidden<CStringPropertyEntryView>(parent);
}

CEntryField* CStringPropertyEntryView::GetControl() const { return static_cast<CEntryField*>(mField); }

void CStringPropertyEntryView::SetupInterface() {
  auto* field = new CEntryField(this);
  // The field announces itself (its own address) as the data.
  Adopt(field, field, static_cast<const void*>(field));
}

void CStringPropertyEntryView::Refresh() {
  if (!mField || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  mField->setText(QString::fromUtf16(static_cast<const char16_t*>(EntryText())));
}

void CListPropertyEntryView::Adopt(QComboBox* control, int32_t dropHeight) {
  mControl = control;
  mDropHeight = dropHeight;
  mControl->setProperty("controlId", kControlId);
  mControl->setFont(*UViewUtils::GetFont(false));
  SizeControls();
  // Only the user's picks commit; Refresh fills the list without one.
  QObject::connect(mControl, &QComboBox::activated, mControl, [this](int) {
    if (IsAccepting()) GetData();
  });
}

void CListPropertyEntryView::CleanupInterface() {
  delete mControl;
  mControl = nullptr;
}

void CListPropertyEntryView::SetControlFont(const QFont*) {
  if (mControl) mControl->setFont(*UViewUtils::GetFont(false));
}

void CListPropertyEntryView::SizeControls() {
  // The closed box fills the editor; the list drops mDropHeight deep.
  if (!mControl) return;
  mControl->setGeometry(0, 0, width(), height());
  // The depth is turned into a number of rows by taking the closed box's height as the row height:
  // 200 deep with a box 20 high shows 10 items. The inner limit prevents a division by zero at
  // height 0, and the outer one keeps at least one item visible.
  mControl->setMaxVisibleItems(std::max(1, mDropHeight / std::max(1, mControl->height())));
}

MString CListPropertyEntryView::GetString() {
  return mControl ? FromQ(mControl->currentText()) : CPropertyEntryView::GetString();
}

CPropertyEntryView* CEnumPropertyEntryView::New(QWidget* parent) {
  return NewHidden<CEnumPropertyEntryView>(parent);
}

void CEnumPropertyEntryView::SetupInterface() { Adopt(new QComboBox(this), 200); }

// The list is rebuilt on each call, so a changed set of choices shows up without a new editor.
void CEnumPropertyEntryView::Refresh() {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  if (!mControl || !entry) return;
  const MString value = EntryText();
  mControl->clear();
  int32_t selected = -1;
  const auto total = static_cast<int32_t>(entry->GetEnumTotal());
  for (int32_t i = 1; i <= total; ++i) {
    CPropertyEnum* choice = entry->GetEnum(static_cast<uint32_t>(i));
    // A missing choice still adds an empty item. Skipping it would shift the later items away from
    // index i - 1.
    const MString text = choice ? MString(choice->GetText()) : MString();
    mControl->addItem(QString::fromUtf16(static_cast<const char16_t*>(text)));
    // Choices count from 1 and box items from 0: if the third choice has the value text, i is 3
    // and item 2 is selected.
    if (text == value) selected = i - 1;
  }
  // Qt selects the first item by itself when an empty box is filled, so the index is set even when
  // it is -1.
  mControl->setCurrentIndex(selected);
}

CPropertyEntryView* CFontPropertyEntryView::New(QWidget* parent) {
  return NewHidden<CFontPropertyEntryView>(parent);
}

void CFontPropertyEntryView::SetupInterface() {
  auto* fonts = new CFontDisplayComboBox(this);
  fonts->LoadFontNames();
  // Clearing the selection after loading keeps the first font from being shown as the value before
  // Refresh has found the real one.
  fonts->setCurrentIndex(-1);
  Adopt(fonts, 400);
}

void CFontPropertyEntryView::Refresh() {
  if (!mControl || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  const QString value = QString::fromUtf16(static_cast<const char16_t*>(EntryText()));
  const int found = mControl->findText(value, Qt::MatchStartsWith);
  if (found >= 0) mControl->setCurrentIndex(found);
}

CPropertyEntryView* CTimecodePropertyEntryView::New(QWidget* parent) {
  return NewHidden<CTimecodePropertyEntryView>(parent);
}

CTimeField* CTimecodePropertyEntryView::GetControl() const { return static_cast<CTimeField*>(mField); }

void CTimecodePropertyEntryView::SetupInterface() {
  auto* field = new CTimeField(this);
  // The address must be that of the CMaskedEntryField part, which may differ from the address of
  // the whole object. The inner cast picks that part before the type is lost.
  Adopt(field, field, static_cast<const void*>(static_cast<CMaskedEntryField*>(field)));
}

void CTimecodePropertyEntryView::Refresh() {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  if (!mField || !entry) return;
  // The cast is unchecked, so this editor belongs only on entries whose value is a CTimecode. A
  // null value leaves the field as it is.
  if (auto* time = static_cast<CTimecode*>(entry->GetValue())) GetControl()->SetTime(*time);
}

// Without a field the result is a default-constructed timecode.
CTimecode CTimecodePropertyEntryView::GetTimecode() const {
  return mField ? GetControl()->GetTime() : CTimecode();
}
