// The in-place property editors (see PropertyEntryView.h).
#include "PropertyEntryView.h"

#include <QCheckBox>

#include "EntryField.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "ViewColors.h"
#include "ViewUtils.h"

namespace {
constexpr int32_t kControlId = 1;

// Builds the editor hidden at its first place; the row places and shows it.
template <class View>
CPropertyEntryView* MakeEditor(QWidget* parent) {
  auto* view = new View(parent);
  view->setGeometry(0, 0, 100, 200);
  view->hide();
  view->SetupInterface();
  return view;
}
}  // namespace

CPropertyEntryView::CPropertyEntryView(QWidget* parent) : CPlainWindow(parent) {
  SetBackground(kColorLightGrey, kDrawFill);
}

CPropertyEntryView::~CPropertyEntryView() { LeaveAllBroadcasters(); }

MString CPropertyEntryView::FromQ(const QString& text) {
  return MString(reinterpret_cast<const char16_t*>(text.utf16()));
}

MString CPropertyEntryView::EntryText() const {
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  return entry ? MString(entry->GetValueString()) : MString();
}

void CPropertyEntryView::SetPropertyDisplay(CPropertyDisplay* display) {
  mDisplay = display;
  Refresh();
}

void CPropertyEntryView::GetData() {
  if (mDisplay && !mDisplay->GetData()) Refresh();
}

bool CPropertyEntryView::IsAccepting() { return mAccepting && mDisplay && mDisplay->CanModify(); }

void CPropertyEntryView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  SizeControls();
}

CPropertyEntryView* CBooleanPropertyEntryView::New(QWidget* parent) {
  return MakeEditor<CBooleanPropertyEntryView>(parent);
}

void CBooleanPropertyEntryView::SetupInterface() {
  mControl = new QCheckBox(this);
  mControl->setProperty("controlId", kControlId);
  SizeControls();
  // Only the user's clicks commit; Refresh sets the box without a click.
  QObject::connect(mControl, &QCheckBox::clicked, mControl, [this] {
    if (IsAccepting()) GetData();
  });
}

void CBooleanPropertyEntryView::CleanupInterface() {
  delete mControl;
  mControl = nullptr;
}

void CBooleanPropertyEntryView::Refresh() {
  if (!mControl || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  mControl->setChecked(EntryText() == MString(u"Yes"));
}

void CBooleanPropertyEntryView::SetControlFont(const QFont* font) {
  if (mControl && font) mControl->setFont(*font);
}

void CBooleanPropertyEntryView::SizeControls() {
  if (mControl) mControl->setGeometry(1, 1, width() - 2, height() - 2);
}

MString CBooleanPropertyEntryView::GetString() {
  if (!mControl) return CPropertyEntryView::GetString();
  return MString(mControl->isChecked() ? u"Yes" : u"No");
}

CPropertyEntryView* CStringPropertyEntryView::New(QWidget* parent) {
  return MakeEditor<CStringPropertyEntryView>(parent);
}

void CStringPropertyEntryView::SetupInterface() {
  mControl = new CEntryField(this);
  mControl->setProperty("controlId", kControlId);
  mControl->AddListener(this);
  SizeControls();
}

void CStringPropertyEntryView::CleanupInterface() {
  delete mControl;
  mControl = nullptr;
}

void CStringPropertyEntryView::Refresh() {
  if (!mControl || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  mControl->setText(QString::fromUtf16(static_cast<const char16_t*>(EntryText())));
}

void CStringPropertyEntryView::SetControlFont(const QFont*) {
  // The text field keeps the kit's standard font whatever is given.
  if (mControl) mControl->setFont(*UViewUtils::GetFont(false));
}

void CStringPropertyEntryView::SizeControls() {
  if (mControl) mControl->setGeometry(0, 0, width(), height());
}

MString CStringPropertyEntryView::GetString() {
  return mControl ? FromQ(mControl->text()) : CPropertyEntryView::GetString();
}

bool CStringPropertyEntryView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  // The field announces itself (its own address) as the data.
  if (mControl && parameter == static_cast<void*>(mControl) && IsAccepting()) GetData();
  return true;
}
