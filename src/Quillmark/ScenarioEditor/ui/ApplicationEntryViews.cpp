// The in-place editors of the application's kinds (see ApplicationEntryViews.h).
#include "ApplicationEntryViews.h"

#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

#include "BrowserField.h"
#include "DrawButton.h"
#include "EntryField.h"
#include "FileDialogWin.h"
#include "Image.h"
#include "MString.h"
#include "OColorPalette.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "ObjectControls.h"
#include "ObjectTraceComboBox.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"
#include "ViewUtils.h"

// Picture ids for the two buttons. SetupInterface reads them while it builds the buttons, so a
// changed value reaches only the editors set up afterwards.
uint32_t CInteractiveListPropertyEntryView::sAddImage = 256;
uint32_t CInteractiveListPropertyEntryView::sRemoveImage = 257;

namespace {

// Width in pixels of the button column at the right edge, shared by the list editor and the path
// editors.
constexpr int32_t kButtonStrip = 32;
constexpr int32_t kLevelCount = 4;
constexpr int32_t kLevelItems = 16;

// A new hidden editor that loads its data at once (nothing until it has a
// row).
template <class View>
CPropertyEntryView* NewLoaded(QWidget* parent) {
  View* view = CPropertyEntryView::NewHidden<View>(parent);
  view->Refresh();
  return view;
}

QString ToQ(const MString& text) { return QString::fromUtf16(text.c_str()); }

// The object of the row's entry, held while the editor reads it.
CPropertyObject* RowObject(CPropertyDisplay* display) {
  // A missing display or a display without an entry gives null. The callers' dynamic_casts pass
  // that null on, so an editor without a row needs no check of its own.
  CPropertyEntry* entry = display ? display->GetPropertyEntry() : nullptr;
  return entry ? entry->GetObjectW() : nullptr;
}

// Accepts a null control, so the SetControlFont methods may run before SetupInterface or after
// CleanupInterface. They ignore the font passed to them, and the interface's own font is used
// instead.
void ApplyFont(QWidget* control) {
  if (const QFont* font = UViewUtils::GetFont(false); control && font) control->setFont(*font);
}

// The labels' rectangles, left to right.
const QRect kLabelRects[kLevelCount] = {QRect(3, 14, 22, 15), QRect(63, 14, 22, 15), QRect(123, 14, 22, 15),
                                        QRect(183, 14, 22, 15)};

// Label i goes into rectangle i, counted from the left. The rectangles are 60 pixels apart, as the
// controls at 20, 80, 140 and 200 are, so each label starts 17 pixels left of its control. The
// painter's state is saved and restored, which keeps the white pen and the font from leaking into
// later drawing.
void DrawWhiteLabels(QPainter* dc, const char16_t* const (&labels)[kLevelCount]) {
  dc->save();
  dc->setPen(QColor(255, 255, 255));
  if (const QFont* font = UViewUtils::GetFont(false)) dc->setFont(*font);
  dc->setBackgroundMode(Qt::TransparentMode);
  for (int32_t i = 0; i < kLevelCount; ++i)
    dc->drawText(kLabelRects[i], Qt::AlignLeft | Qt::AlignTop, QString::fromUtf16(labels[i]));
  dc->restore();
}

}  // namespace

// -- interactive list ----------------------------------------------------------

CInteractiveListPropertyEntryView::CInteractiveListPropertyEntryView(QWidget* parent)
    : CPropertyEntryView(parent) {}

// A destructor call runs this class's version of CleanupInterface, whatever a subclass overrides,
// so a subclass that adds controls has to free them itself.
CInteractiveListPropertyEntryView::~CInteractiveListPropertyEntryView() { CleanupInterface(); }

CPropertyEntryView* CInteractiveListPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CInteractiveListPropertyEntryView>(parent);
}

CObjectListControl* CInteractiveListPropertyEntryView::NewListControl() {
  return new CObjectListControl(this);
}

// The geometries given here are provisional: SizeControls at the end lays out all three controls
// from the view's real size, and it must come after the buttons are stored in mAdd and mRemove.
void CInteractiveListPropertyEntryView::SetupInterface() {
  mList = NewListControl();
  mList->setGeometry(0, 0, 320, 240);
  mList->show();
  const struct {
    CDrawButton** button;
    int32_t id;
    uint32_t image;
    void (CInteractiveListPropertyEntryView::*work)();
  } buttons[] = {{&mAdd, 1, sAddImage, &CInteractiveListPropertyEntryView::AddItem},
                 {&mRemove, 2, sRemoveImage, &CInteractiveListPropertyEntryView::RemoveItems}};
  // Each row names the member that receives the button and the method that a click runs, so
  // another button needs a row here plus its place in CleanupInterface, SetControlFont and
  // SizeControls.
  for (const auto& b : buttons) {
    auto* button = new CDrawButton(this);
    button->setProperty("controlId", b.id);
    button->setGeometry(2, 2, 16, 16);
    button->LoadBitmaps(b.image);
    button->show();
    // The method pointer is copied into the lambda because the table is gone by the time of a
    // click. The button is the connection's context, so the connection ends when CleanupInterface
    // deletes it.
    QObject::connect(button, &QPushButton::clicked, button, [this, work = b.work] { (this->*work)(); });
    *b.button = button;
  }
  SizeControls();
}

// Deleting the controls also takes them out of the view's Qt children, so they are not freed
// twice. The pointers are cleared because the destructor calls this again after an earlier
// cleanup.
void CInteractiveListPropertyEntryView::CleanupInterface() {
  delete mList;
  delete mAdd;
  delete mRemove;
  mList = nullptr;
  mAdd = mRemove = nullptr;
}

// The list gets its new root before Refresh runs. A null display gives a null root, which detaches
// the list from the previous row's object.
void CInteractiveListPropertyEntryView::SetPropertyDisplay(CPropertyDisplay* display) {
  mDisplay = display;
  if (mList) mList->SetRootObject(RowObject(display));
  Refresh();
}

void CInteractiveListPropertyEntryView::SetControlFont(const QFont*) {
  ApplyFont(mList);
  ApplyFont(mAdd);
  ApplyFont(mRemove);
}

// At 320 by 241 the list gets 288 pixels of width, the add button the upper 120 rows and the
// remove button the other 121, so an odd height leaves no gap. In a view narrower than the button
// column the list shrinks to zero width and the buttons keep their 32 pixels.
void CInteractiveListPropertyEntryView::SizeControls() {
  const int32_t w = width();
  const int32_t h = height();
  const int32_t strip = std::max(0, w - kButtonStrip);
  if (mList) mList->setGeometry(0, 0, strip, h);
  if (mAdd) mAdd->setGeometry(strip, 0, kButtonStrip, h / 2);
  if (mRemove) mRemove->setGeometry(strip, h / 2, kButtonStrip, h - h / 2);
}

// -- number fields -------------------------------------------------------------

CNumberFieldsPropertyEntryView::~CNumberFieldsPropertyEntryView() { CleanupInterface(); }

// The field goes into the first empty slot of mFields, so the slots fill in creation order.
// GetField, ListenToMessage, SetControlFont and CleanupInterface reach a field through its slot,
// not through the view's child list.
CEntryField* CNumberFieldsPropertyEntryView::CreateField(int32_t left, int32_t id) {
  auto* field = new CEntryField(this);
  field->setProperty("controlId", id);
  field->setFrame(true);
  field->setGeometry(left, 10, 40, 20);
  field->AddListener(this);
  field->show();
  for (CEntryField*& slot : mFields) {
    if (!slot) {
      slot = field;
      break;
    }
  }
  return field;
}

void CNumberFieldsPropertyEntryView::CleanupInterface() {
  for (CEntryField*& field : mFields) {
    delete field;
    field = nullptr;
  }
  // These two point at fields that mFields also holds and the loop has just deleted, so they are
  // cleared and never deleted themselves.
  mFirst = mSecond = nullptr;
}

void CNumberFieldsPropertyEntryView::SetControlFont(const QFont*) {
  for (CEntryField* field : mFields) ApplyFont(field);
}

// Finds a field by the id CreateField stored on it, not by its slot: in the rectangle editor the
// ids and the slots run in different orders. Null when no field has the id.
CEntryField* CNumberFieldsPropertyEntryView::GetField(int32_t id) const {
  for (CEntryField* field : mFields) {
    if (field && field->property("controlId").toInt() == id) return field;
  }
  return nullptr;
}

namespace {
// A decimal integer from the start of the text (sign, digits); 0 without
// digits.
int32_t FieldNumber(const CEntryField* field) {
  if (!field) return 0;
  const QString text = field->text().trimmed();
  int32_t at = 0;
  bool negative = false;
  // One sign at most is consumed, and a plus is skipped without effect. " -12abc" is trimmed, sets
  // negative, reads 12, stops at the letter and gives -12.
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int64_t value = 0;
  // The bound is tested before each step, so value is below 2147483647 when multiplied by ten and
  // cannot overflow 64 bits. The clamp below then brings it into range: 99999999999 gives
  // 2147483647, and with a minus sign -2147483647.
  for (; at < text.size() && text[at].isDigit() && value < 0x7FFFFFFF; ++at)
    value = value * 10 + text[at].digitValue();
  value = std::min<int64_t>(value, 0x7FFFFFFF);
  return static_cast<int32_t>(negative ? -value : value);
}
}  // namespace

int32_t CNumberFieldsPropertyEntryView::GetFirstValue() { return FieldNumber(mFirst); }
int32_t CNumberFieldsPropertyEntryView::GetSecondValue() { return FieldNumber(mSecond); }

// Shows the low 16 bits as a signed number: 720 stays 720, while 65535 reads -1.
void CNumberFieldsPropertyEntryView::ShowNumber(CEntryField* field, int32_t value) {
  if (field) field->setText(QString::number(static_cast<int16_t>(value)));
}

// A field change is always answered with true and never reaches the base class, even when the
// sender is not one of this view's fields. Data is taken over only for an own field and while the
// view is accepting.
bool CNumberFieldsPropertyEntryView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return CPropertyEntryView::ListenToMessage(message, parameter);
  bool own = false;
  // The sender is recognised by address alone, so the message's parameter must be the CEntryField
  // pointer itself converted to void*.
  for (CEntryField* field : mFields) own = own || (field && parameter == static_cast<void*>(field));
  if (own && IsAccepting()) GetData();
  return true;
}

void CNumberFieldsPropertyEntryView::DrawLabels(QPainter* dc, const char16_t* const (&labels)[4]) {
  DrawWhiteLabels(dc, labels);
}

CPropertyEntryView* CSizePropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CSizePropertyEntryView>(parent);
}

// The common layout of the size and pixel area editors: the first field carries width or top, the
// second height or bottom.
void CNumberFieldsPropertyEntryView::CreateTwoFields() {
  mFirst = CreateField(20, 1);
  mSecond = CreateField(80, 2);
}

void CSizePropertyEntryView::SetupInterface() { CreateTwoFields(); }

void CSizePropertyEntryView::Refresh() {
  CPropertyObjectHolder held(RowObject(mDisplay));
  auto* size = dynamic_cast<OSize*>(static_cast<CPropertyObject*>(held));
  // An object of another class, or none, leaves the numbers already shown in place.
  if (!size) return;
  ShowNumber(mFirst, size->GetWidth());
  ShowNumber(mSecond, size->GetHeight());
}

CPropertyEntryView* CPixelAreaPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CPixelAreaPropertyEntryView>(parent);
}

void CPixelAreaPropertyEntryView::SetupInterface() { CreateTwoFields(); }

void CPixelAreaPropertyEntryView::Refresh() {
  CPropertyObjectHolder held(RowObject(mDisplay));
  auto* area = dynamic_cast<OPixelArea*>(static_cast<CPropertyObject*>(held));
  if (!area) return;
  ShowNumber(mFirst, area->GetTop());
  ShowNumber(mSecond, area->GetBottom());
}

CPropertyEntryView* CRectPropertyEntryView::New(QWidget* parent) {
  return CPropertyEntryView::NewHidden<CRectPropertyEntryView>(parent);  // loaded when it gets its row
}

// The ids do not follow the order on screen: from left to right they are 2, 1, 4, 3. X2 and Y2
// have no member of their own and are reached through GetField, so an id changed here must change
// in Refresh too.
void CRectPropertyEntryView::SetupInterface() {
  mFirst = CreateField(20, 2);   // X1
  mSecond = CreateField(80, 1);  // Y1
  CreateField(140, 4);           // X2
  CreateField(200, 3);           // Y2
}

void CRectPropertyEntryView::Refresh() {
  CPropertyObjectHolder held(RowObject(mDisplay));
  auto* rect = dynamic_cast<ORect*>(static_cast<CPropertyObject*>(held));
  CPropertyEntry* entry = mDisplay ? mDisplay->GetPropertyEntry() : nullptr;
  const struct {
    int32_t id;
    uint32_t property;
  } fields[] = {{2, kOPointXId}, {1, kOPointYId}, {4, kORectX2Id}, {3, kORectY2Id}};
  // Runs before the null check on purpose: without a rectangle all four fields are disabled. With
  // one, each field is enabled as the rectangle allows its own property to be modified for this
  // entry.
  for (const auto& f : fields) {
    if (CEntryField* field = GetField(f.id)) field->setEnabled(rect && rect->CanModify(entry, f.property));
  }
  if (!rect) return;
  ShowNumber(GetField(2), rect->GetLeft());
  ShowNumber(GetField(1), rect->GetTop());
  // The right and bottom edges are shown inclusive, hence the minus one: left 10 with width 100
  // shows X2 as 109.
  ShowNumber(GetField(4), rect->GetLeft() + rect->GetWidth() - 1);
  ShowNumber(GetField(3), rect->GetTop() + rect->GetHeight() - 1);
}

void CRectPropertyEntryView::OnDraw(QPainter* dc) {
  CNumberFieldsPropertyEntryView::OnDraw(dc);
  static const char16_t* const kLabels[4] = {u"X1", u"Y1", u"X2", u"Y2"};
  DrawLabels(dc, kLabels);
}

// -- contrast and colour lists ---------------------------------------------------

CContrastPropertyEntryView::~CContrastPropertyEntryView() { CleanupInterface(); }

CPropertyEntryView* CContrastPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CContrastPropertyEntryView>(parent);
}

QComboBox* CContrastPropertyEntryView::NewList() { return new QComboBox(this); }

void CContrastPropertyEntryView::FillList(QComboBox* list) {
  for (int32_t i = 0; i < kLevelItems; ++i) {
    // Spreads the 16 levels over 0 to 100 percent, rounded to the nearest: level 1 gives 7, level
    // 2 gives 13 and level 15 gives 100. The item's index is the level itself, so the order of the
    // items matters and their text does not.
    const auto percent = static_cast<int32_t>(std::trunc(i * 6.66666666 + 0.5));
    list->addItem(QStringLiteral("%1 %").arg(percent));
  }
}

// NewList and FillList supply the kind of combo box and its items, so the colour editor changes
// those two and shares the rest of this setup.
QComboBox* CContrastPropertyEntryView::CreateList(int32_t left, int32_t id) {
  QComboBox* list = NewList();
  list->setProperty("controlId", id);
  list->setGeometry(left, 10, 40, 20);
  list->setMaxVisibleItems(kLevelItems);  // the list drops 400 pixels
  FillList(list);
  // Qt selects the first item when an empty combo box is filled. Clearing that makes Selected
  // answer -1 until Refresh or the user chooses a level, instead of a false level 0.
  list->setCurrentIndex(-1);
  list->show();
  // The activated signal comes from the user's choice alone, not from setCurrentIndex, so Refresh
  // can set the lists without writing the values back through GetData.
  QObject::connect(list, &QComboBox::activated, list, [this](int) {
    if (IsAccepting()) GetData();
  });
  return list;
}

void CContrastPropertyEntryView::SetupInterface() {
  // The lists are placed from right to left: level 0 stands at 200 beside the label "Bg" and level
  // 3 at 20 beside "E2". The labels in OnDraw are given from left to right, so a change of order
  // has to be made in both.
  const int32_t lefts[kLevelCount] = {200, 140, 80, 20};
  for (int32_t i = 0; i < kLevelCount; ++i) mLists[i] = CreateList(lefts[i], i + 1);
}

void CContrastPropertyEntryView::CleanupInterface() {
  for (QComboBox*& list : mLists) {
    delete list;
    list = nullptr;
  }
}

void CContrastPropertyEntryView::SetControlFont(const QFont*) {
  for (QComboBox* list : mLists) ApplyFont(list);
}

// Gives -1 both for a list that does not exist and for one without a choice, so callers must test
// for it before using the result as a level. The index has to be 0 to 3.
int32_t CContrastPropertyEntryView::Selected(int32_t index) const {
  return mLists[index] ? mLists[index]->currentIndex() : -1;
}

void CContrastPropertyEntryView::Refresh() {
  CPropertyObjectHolder held(RowObject(mDisplay));
  auto* levels = dynamic_cast<OSubPictureLevels*>(static_cast<CPropertyObject*>(held));
  if (!levels) return;
  for (int32_t i = 0; i < kLevelCount; ++i) {
    if (mLists[i]) mLists[i]->setCurrentIndex(levels->GetLevel(i));
  }
}

void CContrastPropertyEntryView::OnDraw(QPainter* dc) {
  CPropertyEntryView::OnDraw(dc);
  static const char16_t* const kLabels[kLevelCount] = {u"E2", u"E1", u"P", u"Bg"};
  DrawWhiteLabels(dc, kLabels);
}

CPropertyEntryView* CColorPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CColorPropertyEntryView>(parent);
}

QComboBox* CColorPropertyEntryView::NewList() { return new CColorComboBox(this); }

void CColorPropertyEntryView::FillList(QComboBox* list) {
  // The items read 1 to 16 while their indices run from 0 to 15, so colour index 5 is shown as 6.
  for (int32_t i = 1; i <= kLevelItems; ++i) list->addItem(QString::number(i));
}

void CColorPropertyEntryView::SetPropertyDisplay(CPropertyDisplay* display) {
  mDisplay = display;
  auto* object = dynamic_cast<ooObj*>(RowObject(display));
  CZuzDatabaseBase* database = object ? object->GetDatabase() : nullptr;
  // The palette belongs to the object's database. If the object is not an ooObj, or has no
  // database or default palette, the lists keep the palette they had, and Refresh still runs.
  if (OColorPalette* palette = database ? OColorPalette::GetDefaultPalette(database) : nullptr) {
    for (int32_t i = 0; i < kLevelItems; ++i) palette->GetColor(i);
    for (QComboBox* list : mLists) {
      if (auto* colors = dynamic_cast<CColorComboBox*>(list)) colors->SetPalette(palette);
    }
  }
  Refresh();
}

// -- paths ---------------------------------------------------------------------------

CPathPropertyEntryView::~CPathPropertyEntryView() { CleanupInterface(); }

void CPathPropertyEntryView::SetupInterface() {
  mEdit = new QPlainTextEdit(this);
  mEdit->setProperty("controlId", 1);
  // The text cannot be typed over; a new path comes in through the browse button, and OnBrowse
  // puts it here.
  mEdit->setReadOnly(true);
  mEdit->show();
  mButton = new QPushButton(QStringLiteral("..."), this);
  mButton->setProperty("controlId", 1);
  mButton->setGeometry(2, 2, 16, 16);
  mButton->show();
  QObject::connect(mButton, &QPushButton::clicked, mButton, [this] { OnBrowse(); });
  SizeControls();
}

void CPathPropertyEntryView::CleanupInterface() {
  delete mEdit;
  delete mButton;
  mEdit = nullptr;
  mButton = nullptr;
}

void CPathPropertyEntryView::SetControlFont(const QFont*) {
  ApplyFont(mEdit);
  ApplyFont(mButton);
}

// Same split as in the list editor, with one button over the full height: a width of 300 gives 268
// pixels of text and the button from 268 on.
void CPathPropertyEntryView::SizeControls() {
  const int32_t w = width();
  const int32_t strip = std::max(0, w - kButtonStrip);
  if (mEdit) mEdit->setGeometry(0, 0, strip, height());
  if (mButton) mButton->setGeometry(strip, 0, kButtonStrip, height());
}

void CPathPropertyEntryView::Refresh() {
  if (!mEdit || !mDisplay || !mDisplay->GetPropertyEntry()) return;
  mEdit->setPlainText(ToQ(EntryText()));
}

// Answers with the text on show, which need not be stored in the entry yet. Before SetupInterface
// or after CleanupInterface the base answer is used.
MString CPathPropertyEntryView::GetString() {
  return mEdit ? FromQ(mEdit->toPlainText()) : CPropertyEntryView::GetString();
}

// No dialog opens while the view is not accepting. A cancelled one leaves both the text and the
// entry untouched.
void CPathPropertyEntryView::OnBrowse() {
  if (!mEdit || !IsAccepting()) return;
  QString path = mEdit->toPlainText();
  if (!Browse(path)) return;
  // The path must be in the edit control before GetData runs, because GetString reads it from
  // there.
  mEdit->setPlainText(path);
  GetData();
}

CDirectoryPathPropertyEntryView::CDirectoryPathPropertyEntryView(QWidget* parent)
    : CPathPropertyEntryView(parent) {}
// Defaulted in this file, where CFolderBrowser is a complete type, as the unique_ptr member needs
// in order to delete it.
CDirectoryPathPropertyEntryView::~CDirectoryPathPropertyEntryView() = default;

CPropertyEntryView* CDirectoryPathPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CDirectoryPathPropertyEntryView>(parent);
}

// Takes ownership and replaces the browser held so far. Unlike a preset file dialog it stays for
// later calls of Browse; after a null one, Browse makes a default.
void CDirectoryPathPropertyEntryView::SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser) {
  mBrowser = std::move(browser);
}

bool CDirectoryPathPropertyEntryView::Browse(QString& path) {
  if (!mBrowser) mBrowser = std::make_unique<CFolderBrowser>();
  return mBrowser->Browse(this, QStringLiteral("explanation text"), path);
}

CFileDialogPropertyEntryView::CFileDialogPropertyEntryView(QWidget* parent)
    : CPathPropertyEntryView(parent) {}
CFileDialogPropertyEntryView::~CFileDialogPropertyEntryView() = default;

void CFileDialogPropertyEntryView::SetFileDialog(std::unique_ptr<MFileDialogWin> dialog) {
  mDialog = std::move(dialog);
}

bool CFileDialogPropertyEntryView::Browse(QString& path) {
  // A dialog given through SetFileDialog is moved out here and serves a single call. The next call
  // finds mDialog empty and takes a new one from NewDialog, which decides between opening and
  // saving.
  std::unique_ptr<MFileDialogWin> dialog = mDialog ? std::move(mDialog) : NewDialog();
  dialog->SetParent(this);
  dialog->AddFilter(u"File", u"*.*");
  if (!path.isEmpty()) dialog->SetFileSpec(MFileSpecWin(FromQ(path)));
  // The caller's path is written only after the dialog was accepted, so a cancel returns with it
  // unchanged.
  if (!dialog->Execute()) return false;
  path = ToQ(dialog->GetFileSpec().GetFilePath());
  return true;
}

CPropertyEntryView* CFileSavePropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CFileSavePropertyEntryView>(parent);
}

// Together with the filter and path handling in Browse, this choice of dialog is all that makes
// the editor one for saving.
std::unique_ptr<MFileDialogWin> CFileSavePropertyEntryView::NewDialog() {
  return std::make_unique<MFileSaveDialogWin>();
}

CPropertyEntryView* CFilePathPropertyEntryView::New(QWidget* parent) {
  return NewLoaded<CFilePathPropertyEntryView>(parent);
}

std::unique_ptr<MFileDialogWin> CFilePathPropertyEntryView::NewDialog() {
  return std::make_unique<MFileDialogWin>();
}
