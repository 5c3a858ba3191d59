// The Default Settings dialog's pages.
#include "DefaultSettingViews.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSignalBlocker>

#include <string>
#include <vector>

#include "ColorTableView.h"
#include "DefaultSettingsLists.h"
#include "DrawButton.h"
#include "EntryField.h"
#include "CustomComboBox.h"
#include "Image.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ObjectQt.h"
#include "ViewUtils.h"

namespace {

// Which table fills a list (a property of the list).
const char* const kListTableProperty = "defaultSettingsList";

// The table is remembered on the list itself, so later code can turn positions into values without
// being told which table was used. Entries are added in table order, which makes a list position a
// table position.
void FillDefaultsList(QComboBox* list, EDefaultSettingsList table) {
  list->setProperty(kListTableProperty, int(table));
  for (std::u16string_view text : GetDefaultSettingsList(table).texts)
    list->addItem(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

// A list that never went through FillDefaultsList has no such property; toInt then gives 0 and the
// table numbered 0 would be used. The font list is such a list and must not be passed here.
const SDefaultSettingsList& DefaultsTableOf(const QComboBox* list) {
  return GetDefaultSettingsList(EDefaultSettingsList(list->property(kListTableProperty).toInt()));
}

// Selects the entry of the value; a value without one leaves the list as
// it was.
void SelectDefaultsValue(QComboBox* list, int32_t value) {
  const int32_t position = DefaultsTableOf(list).PositionOf(value);
  if (position < 0) return;
  // Listeners to the list's index do not hear of a selection made to match the object.
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(position);
}

// The style buttons' pictures: 16 x 16, the letter in black on light grey,
// for when the program's bitmaps are not there.
CImage* MakeStyleGlyph(QChar letter, int32_t style) {
  // QImage pads each line to a multiple of 4 bytes. At 16 pixels of 3 bytes a line is 48 bytes and
  // needs no padding, so the pixels lie in one unbroken block. Another width could break that, for
  // example 15 pixels, where 45 bytes become 48.
  QImage picture(16, 16, QImage::Format_RGB888);
  picture.fill(QColor(192, 192, 192));
  {
    QPainter dc(&picture);
    QFont font = *UViewUtils::GetFont();
    font.setPixelSize(12);
    // The style number is the button's index in the style arrays: 0 bold, 1 italic, 2 underline.
    font.setBold(style == 0);
    font.setItalic(style == 1);
    font.setUnderline(style == 2);
    dc.setFont(font);
    dc.setPen(Qt::black);
    dc.drawText(picture.rect(), Qt::AlignCenter, QString(letter));
  }
  return new CImage(16, 16, picture.constBits(), ePixelColorOrderRGB, 3);
}

}  // namespace

// ---- the page base ---------------------------------------------------------

CDefaultSettingPage::CDefaultSettingPage(QWidget* parent) : CPlainWindow(parent) {
  // All pages begin at the same rectangle and explicitly hidden. Qt does not show such a child
  // along with its parent, so a page has to be shown by name.
  setGeometry(kDefaultPageStartRect);
  hide();
}

// Hold registers the page as a listener of its object. That tie must not outlast the page, or the
// object would go on notifying a destroyed listener.
CDefaultSettingPage::~CDefaultSettingPage() { LeaveAllBroadcasters(); }

// Gives back the edges that MakeList was called with, counting the room for the open list. For the
// Resolution list the height is kDefaultListHeight plus 100 - kDefaultListHeight, so the bottom is
// 96 + 100 = 196. The corners are built from points, so right() is 360 and bottom() is 196, while
// width() comes out one larger than the control's.
QRect CDefaultSettingPage::EdgesOf(const QWidget* control) {
  const QRect shown = control->geometry();
  int32_t bottom = shown.top() + shown.height();
  if (const auto* list = qobject_cast<const QComboBox*>(control)) bottom += list->view()->maximumHeight();
  return QRect(QPoint(shown.left(), shown.top()), QPoint(shown.left() + shown.width(), bottom));
}

ooObj* CDefaultSettingPage::Held() const { return mObject.Get(); }

// Moves the page's listening from the old object to the new one, so that it hears from one object
// at a time. Returns false when the object is already held, which lets the setters skip their
// refresh. Null is allowed and leaves the page without an object.
bool CDefaultSettingPage::Hold(ooObj* object) {
  if (object == mObject.Get()) return false;
  if (mObject) mObject->RemoveListener(this);
  mObject = object;
  if (object) object->AddListener(this);
  return true;
}

// The edges describe the list when open. The closed control takes kDefaultListHeight of that
// height and the popup may use the rest; bottom - top therefore has to be larger than
// kDefaultListHeight. The page owns the list as its child.
QComboBox* CDefaultSettingPage::MakeList(int32_t id, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  auto* list = new QComboBox(this);
  list->setProperty("controlId", id);
  list->setFont(*UViewUtils::GetFont());
  list->setGeometry(left, top, right - left, kDefaultListHeight);
  list->view()->setMaximumHeight(bottom - top - kDefaultListHeight);
  list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

// Keeps the bare pointer for painting, so the control must live as long as the page; the pages
// here pass their own children.
void CDefaultSettingPage::AddLabel(const QString& text, QWidget* control) {
  mLabels.push_back({text, control});
}

// Labels are painted rather than being widgets, and a hidden control loses its label. Code that
// shows or hides a control therefore has to call update() on the page as well.
void CDefaultSettingPage::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  for (const SLabel& label : mLabels)
    if (label.control->isVisible()) UViewUtils::DrawTextLeftOf(&dc, label.text, label.control);
}

// ---- Assets ----------------------------------------------------------------

CDefaultSettingAssetTypeView::CDefaultSettingAssetTypeView(QWidget* parent) : CDefaultSettingPage(parent) {
  mResolution = MakeList(kResolutionListId, 224, 96, 360, 196);
  FillDefaultsList(mResolution, EDefaultSettingsList::kResolution);
  AddLabel(QStringLiteral("Resolution"), mResolution);
  mDropType = MakeList(kDropTypeListId, 224, 136, 360, 236);
  FillDefaultsList(mDropType, EDefaultSettingsList::kDropType);
  AddLabel(QStringLiteral("Drop Type"), mDropType);
  // activated fires when the user picks an entry and not for setCurrentIndex, so refreshing a list
  // cannot write back to the object.
  QObject::connect(mResolution, &QComboBox::activated, this, [this](int p) { ChooseResolution(p); });
  QObject::connect(mDropType, &QComboBox::activated, this, [this](int p) { ChooseDropType(p); });
  // No object is held yet, so this hides both lists.
  RefreshResolution();
}

CDefaultSettingAssetTypeView* CDefaultSettingAssetTypeView::Create(QWidget* parent) {
  return new CDefaultSettingAssetTypeView(parent);
}

// Resolution is refreshed first because it decides whether the drop type list is visible;
// RefreshDropType just selects an entry.
void CDefaultSettingAssetTypeView::SetDefaults(ODefaultInfoDE* defaults) {
  if (!Hold(defaults)) return;
  RefreshResolution();
  RefreshDropType();
}

ODefaultInfoDE* CDefaultSettingAssetTypeView::GetDefaults() const {
  return dynamic_cast<ODefaultInfoDE*>(Held());
}

// Without defaults both lists are hidden. A resolution of 0 or 1 is selected and shown, and the
// drop type list appears for 0 alone. Any other value leaves both lists as they stand.
void CDefaultSettingAssetTypeView::RefreshResolution() {
  ODefaultInfoDE* defaults = GetDefaults();
  if (!defaults) {
    mResolution->hide();
    mDropType->hide();
  } else if (defaults->GetResolution() == 0 || defaults->GetResolution() == 1) {
    SelectDefaultsValue(mResolution, defaults->GetResolution());
    mResolution->show();
    mDropType->setVisible(defaults->GetResolution() == 0);
  }
  update();
}

// Leaves visibility to RefreshResolution and does nothing without defaults.
void CDefaultSettingAssetTypeView::RefreshDropType() {
  if (ODefaultInfoDE* defaults = GetDefaults()) SelectDefaultsValue(mDropType, defaults->GetDropType());
}

// The list already shows the user's pick when this runs. If the setter returns false, the object's
// own value is selected again.
void CDefaultSettingAssetTypeView::ChooseResolution(int position) {
  ODefaultInfoDE* defaults = GetDefaults();
  if (defaults && !defaults->SetResolution(DefaultsTableOf(mResolution).ValueAt(position)))
    RefreshResolution();
}

void CDefaultSettingAssetTypeView::ChooseDropType(int position) {
  ODefaultInfoDE* defaults = GetDefaults();
  if (defaults && !defaults->SetDropType(DefaultsTableOf(mDropType).ValueAt(position))) RefreshDropType();
}

// Called with the held object's change messages, so the lists also follow changes made elsewhere.
// Returns false for a message this page does not handle.
bool CDefaultSettingAssetTypeView::Respond(int32_t message, LNotifier*, int32_t, intptr_t) {
  if (uint32_t(message) == kODefaultInfoDEResolutionId) {
    // A new resolution can bring the drop type list back into view, so its selection is renewed
    // too.
    RefreshResolution();
    RefreshDropType();
  } else if (uint32_t(message) == kODefaultInfoDEDropTypeId) {
    RefreshDropType();
  } else {
    return false;
  }
  return true;
}

// ---- Still -----------------------------------------------------------------

CDefaultSettingStillEncoderView::CDefaultSettingStillEncoderView(QWidget* parent)
    : CDefaultSettingPage(parent) {
  // Edges are left, top, right and bottom, not a size: this list is 360 - 224 = 136 wide, and its
  // popup may reach down to 196.
  mEncodeType = MakeList(kEncodeTypeListId, 224, 96, 360, 196);
  FillDefaultsList(mEncodeType, EDefaultSettingsList::kEncodeType);
  AddLabel(QStringLiteral("Encode Type"), mEncodeType);
  mSize = MakeList(kSizeListId, 224, 136, 360, 236);
  FillDefaultsList(mSize, EDefaultSettingsList::kStillSize);
  AddLabel(QStringLiteral("Size"), mSize);
  mAspect = MakeList(kAspectListId, 224, 176, 360, 276);
  FillDefaultsList(mAspect, EDefaultSettingsList::kAspectRatio);
  AddLabel(QStringLiteral("Aspect ratio"), mAspect);
  mBitRate = new CEntryField(this);
  mBitRate->setProperty("controlId", kBitRateFieldId);
  mBitRate->setFont(*UViewUtils::GetFont());
  mBitRate->setFrame(true);
  mBitRate->setGeometry(224, 216, 360 - 224, 233 - 216);
  // The field reports through the listener mechanism instead of a Qt signal; its message arrives
  // in ListenToMessage.
  mBitRate->AddListener(this);
  AddLabel(QStringLiteral("Bit rate"), mBitRate);
  // One handler serves the three lists. Each connection captures its own list, and ChooseFrom
  // picks the setter by comparing that pointer.
  for (QComboBox* list : {mEncodeType, mSize, mAspect})
    QObject::connect(list, &QComboBox::activated, this, [this, list](int p) { ChooseFrom(list, p); });
  RefreshAll();
}

CDefaultSettingStillEncoderView* CDefaultSettingStillEncoderView::Create(QWidget* parent) {
  return new CDefaultSettingStillEncoderView(parent);
}

// Setting the object already held changes nothing and repaints nothing.
void CDefaultSettingStillEncoderView::SetStillDefaults(ODefaultInfoStill* defaults) {
  if (Hold(defaults)) RefreshAll();
}

ODefaultInfoStill* CDefaultSettingStillEncoderView::GetStillDefaults() const {
  return dynamic_cast<ODefaultInfoStill*>(Held());
}

// Shows or hides the controls together and then fills them. With no defaults the fill steps return
// early, so hidden controls keep their last contents until an object is set.
void CDefaultSettingStillEncoderView::RefreshAll() {
  const bool shown = GetStillDefaults() != nullptr;
  // The element type is spelled out because the controls have different classes, from which no
  // common type would be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{mEncodeType, mSize, mAspect, mBitRate})
    control->setVisible(shown);
  for (QComboBox* list : {mEncodeType, mSize, mAspect}) RefreshList(list);
  RefreshBitRate();
  update();
}

// The list pointer chooses the value; whatever is neither mEncodeType nor mSize counts as the
// aspect ratio. A fourth list would need its own case here and in ChooseFrom.
void CDefaultSettingStillEncoderView::RefreshList(QComboBox* list) {
  ODefaultInfoStill* defaults = GetStillDefaults();
  if (!defaults) return;
  const int32_t value = list == mEncodeType ? defaults->GetEncodeType()
                        : list == mSize     ? defaults->GetStillSize()
                                            : defaults->GetAspectRatio();
  SelectDefaultsValue(list, value);
}

void CDefaultSettingStillEncoderView::RefreshBitRate() {
  if (ODefaultInfoStill* defaults = GetStillDefaults()) mBitRate->SetValue(int32_t(defaults->GetBitRate()));
}

void CDefaultSettingStillEncoderView::ChooseFrom(QComboBox* list, int position) {
  ODefaultInfoStill* defaults = GetStillDefaults();
  const int32_t value = DefaultsTableOf(list).ValueAt(position);
  // A negative table value means there is nothing to store, so the object is left alone.
  if (!defaults || value < 0) return;
  const bool kept = list == mEncodeType ? defaults->SetEncodeType(value)
                    : list == mSize     ? defaults->SetSize(value)
                                        : defaults->SetAspectRatio(value);
  // A false answer from the setter puts the object's value back into the list.
  if (!kept) RefreshList(list);
}

// Runs when the field reports a change. If the object returns false, the field goes back to the
// object's bit rate.
void CDefaultSettingStillEncoderView::CommitBitRate() {
  ODefaultInfoStill* defaults = GetStillDefaults();
  if (defaults && !defaults->SetBitRate(uint32_t(mBitRate->GetValue()))) RefreshBitRate();
}

bool CDefaultSettingStillEncoderView::ListenToMessage(int32_t message, void* parameter) {
  // The message carries an untyped pointer, so it is compared with the address of the field's
  // LBroadcaster part. With several base classes that address can differ from the field's own, and
  // leaving out the cast could make the test fail.
  if (message == kMsgFieldChanged && parameter == static_cast<LBroadcaster*>(mBitRate)) {
    CommitBitRate();
    return true;
  }
  // Messages from elsewhere go on to the base class, whose answer is returned.
  return LResponder::ListenToMessage(message, parameter);
}

// Each message refreshes just the control it concerns. True tells the caller that the message was
// handled here.
bool CDefaultSettingStillEncoderView::Respond(int32_t message, LNotifier*, int32_t, intptr_t) {
  switch (uint32_t(message)) {
    case kODefaultInfoStillBitRateId:
      RefreshBitRate();
      return true;
    case kODefaultInfoStillEncodeTypeId:
      RefreshList(mEncodeType);
      return true;
    case kODefaultInfoStillSizeId:
      RefreshList(mSize);
      return true;
    case kODefaultInfoStillAspectRatioId:
      RefreshList(mAspect);
      return true;
    default:
      return false;
  }
}

// ---- Subtitle Text ---------------------------------------------------------

namespace {

// The three style arrays run in parallel: index i names the same button in the ids, bitmaps and
// letters, and is also the style number given to MakeStyleGlyph. Reorder them together.
constexpr int32_t kStyleButtonIds[3] = {CDefaultSettingSubtitleView::kBoldId,
                                        CDefaultSettingSubtitleView::kItalicId,
                                        CDefaultSettingSubtitleView::kUnderlineId};
constexpr uint32_t kStyleBitmaps[3] = {534, 535, 537};
constexpr QChar kStyleLetters[3] = {u'B', u'I', u'U'};

}  // namespace

CDefaultSettingSubtitleView::CDefaultSettingSubtitleView(QWidget* parent) : CDefaultSettingPage(parent) {
  // The font list has its own class, so it is set up by hand instead of through MakeList, with the
  // same arithmetic: edges 104, 56, 249 and 156 give a width of 145 and a popup of 100 -
  // kDefaultListHeight.
  mFont = new CFontDisplayComboBox(this);
  mFont->setProperty("controlId", kFontListId);
  mFont->setFont(*UViewUtils::GetFont());
  mFont->setGeometry(104, 56, 249 - 104, kDefaultListHeight);
  mFont->view()->setMaximumHeight(156 - 56 - kDefaultListHeight);
  // The entries are font names and not rows of a defaults table, so this list is read and selected
  // by its text.
  mFont->LoadFontNames();
  AddLabel(QStringLiteral("Font"), mFont);
  mSize = MakeList(kSizeListId, 104, 88, 249, 188);
  FillDefaultsList(mSize, EDefaultSettingsList::kFontSize);
  AddLabel(QStringLiteral("Size"), mSize);
  for (int32_t i = 0; i < 3; ++i) {
    auto* button = new CDrawButton(this);
    button->setProperty("controlId", kStyleButtonIds[i]);
    // The buttons stand side by side with no gap, at 104, 129 and 154.
    button->setGeometry(104 + 25 * i, 120, 25, 25);
    button->SetIsCheckBox(true);
    // When the bitmaps cannot be loaded, the button gets a drawn letter instead, so it is never
    // left blank for that reason.
    if (!button->LoadBitmaps(kStyleBitmaps[i])) button->SetBitmap(0, MakeStyleGlyph(kStyleLetters[i], i));
    const int32_t id = kStyleButtonIds[i];
    // The id is captured by value; the loop variable is gone by the time a click arrives.
    QObject::connect(button, &QPushButton::clicked, this, [this, id] { ClickButton(id); });
    mStyle[i] = button;
  }
  // One label serves the three buttons. It is tied to the first, which works because RefreshAll
  // shows and hides them together.
  AddLabel(QStringLiteral("Style"), mStyle[0]);
  mAlignment = MakeList(kAlignmentListId, 104, 160, 249, 260);
  FillDefaultsList(mAlignment, EDefaultSettingsList::kAlignment);
  AddLabel(QStringLiteral("Alignment"), mAlignment);
  mLocation = MakeList(kLocationListId, 104, 192, 249, 292);
  FillDefaultsList(mLocation, EDefaultSettingsList::kLocation);
  AddLabel(QStringLiteral("Location"), mLocation);
  mRender = MakeList(kRenderListId, 104, 224, 249, 324);
  FillDefaultsList(mRender, EDefaultSettingsList::kRender);
  AddLabel(QStringLiteral("Render"), mRender);
  mColors = CSubPicColorView::Create(this);
  mColors->setGeometry(270, 56, 486, 276);
  QObject::connect(mFont, &QComboBox::activated, this, [this](int p) { ChooseFont(p); });
  QObject::connect(mSize, &QComboBox::activated, this, [this](int p) { ChooseSize(p); });
  // The font and size lists have handlers of their own because their values need other treatment;
  // these three share ChooseFrom.
  for (QComboBox* list : {mAlignment, mLocation, mRender})
    QObject::connect(list, &QComboBox::activated, this, [this, list](int p) { ChooseFrom(list, p); });
  // No style is held yet, so this first refresh hides the controls.
  RefreshAll();
}

CDefaultSettingSubtitleView* CDefaultSettingSubtitleView::Create(QWidget* parent) {
  return new CDefaultSettingSubtitleView(parent);
}

void CDefaultSettingSubtitleView::SetTextStyle(ODefaultSubtitleText* style) {
  if (Hold(style)) RefreshAll();
}

ODefaultSubtitleText* CDefaultSettingSubtitleView::GetTextStyle() const {
  return dynamic_cast<ODefaultSubtitleText*>(Held());
}

void CDefaultSettingSubtitleView::SetPalette(OColorPalette* palette) { mColors->SetPalette(palette); }

// Looks the button up by control id; null for an id that is not one of the three, which the
// callers test.
CDrawButton* CDefaultSettingSubtitleView::GetStyleButton(int32_t id) const {
  for (int32_t i = 0; i < 3; ++i)
    if (kStyleButtonIds[i] == id) return mStyle[i];
  return nullptr;
}

// Brings the whole page in line with the held style. Visibility is set first, then each control is
// filled by the same helper that Respond uses for single changes. With no style the helpers return
// early and the colour view is given null sets.
void CDefaultSettingSubtitleView::RefreshAll() {
  ODefaultSubtitleText* style = GetTextStyle();
  for (QWidget* control : std::initializer_list<QWidget*>{mFont, mSize, mStyle[0], mStyle[1], mStyle[2],
                                                          mAlignment, mLocation, mRender, mColors})
    control->setVisible(style != nullptr);
  RefreshFont();
  RefreshSize();
  for (int32_t id : kStyleButtonIds) RefreshButton(id);
  for (QComboBox* list : {mAlignment, mLocation, mRender}) RefreshChoice(list);
  // This page has no conversion rule to offer, so the first argument is null. The colour and
  // contrast come from the style and are passed again at each full refresh.
  mColors->SetColors(nullptr, style ? dynamic_cast<OColor*>(style->GetTextColor()) : nullptr,
                     style ? dynamic_cast<OContrast*>(style->GetTextContrast()) : nullptr);
  mColors->Refresh();
  update();
}

// Finds the style's font among the names in the list. A font that is not there leaves the
// selection as it was.
void CDefaultSettingSubtitleView::RefreshFont() {
  ODefaultSubtitleText* style = GetTextStyle();
  if (!style) return;
  std::vector<std::u16string> texts;
  for (int i = 0; i < mFont->count(); ++i) texts.push_back(mFont->itemText(i).toStdU16String());
  // The views point into the strings in texts, so they are made after that vector is complete; a
  // later push_back could move the strings and leave the views dangling.
  const std::vector<std::u16string_view> entries(texts.begin(), texts.end());
  const int32_t position = FindFontNamePosition(entries, style->GetFontName().c_str());
  if (position < 0) return;
  const QSignalBlocker quiet(mFont);
  mFont->setCurrentIndex(position);
}

// The position comes from FindFontSizePosition and not from SelectDefaultsValue as for the other
// tables. A missing style is treated like a size that was not found: -1, and the list stays as it
// is.
void CDefaultSettingSubtitleView::RefreshSize() {
  ODefaultSubtitleText* style = GetTextStyle();
  const int32_t position = style ? FindFontSizePosition(style->GetFontSize()) : -1;
  if (position < 0) return;
  const QSignalBlocker quiet(mSize);
  mSize->setCurrentIndex(position);
}

void CDefaultSettingSubtitleView::RefreshButton(int32_t id) {
  ODefaultSubtitleText* style = GetTextStyle();
  CDrawButton* button = GetStyleButton(id);
  if (!style || !button) return;
  // An id other than bold or italic counts as underline; GetStyleButton above has already ruled
  // out unknown ids.
  const bool on = id == kBoldId     ? style->GetBold()
                  : id == kItalicId ? style->GetItalic()
                                    : style->GetUnderline();
  button->SetCheck(on ? 1 : 0);
}

// As in ChooseFrom, the third case is the fallback, so pass nothing but the alignment, location
// and render lists.
void CDefaultSettingSubtitleView::RefreshChoice(QComboBox* list) {
  ODefaultSubtitleText* style = GetTextStyle();
  if (!style) return;
  SelectDefaultsValue(list, list == mAlignment  ? style->GetAlignment()
                            : list == mLocation ? style->GetAnchor()
                                                : style->GetImageType());
}

// The entry's text is the value here, with no table between. If the style returns false, its own
// font is selected again.
void CDefaultSettingSubtitleView::ChooseFont(int position) {
  ODefaultSubtitleText* style = GetTextStyle();
  if (!style || position < 0) return;
  if (!style->SetName(mFont->itemText(position).toStdU16String(), true)) RefreshFont();
}

void CDefaultSettingSubtitleView::ChooseSize(int position) {
  ODefaultSubtitleText* style = GetTextStyle();
  const int32_t size = DefaultsTableOf(mSize).ValueAt(position);
  // The negative test has to come before the cast below: as a uint16_t, -1 would become the size
  // 65535.
  if (!style || size < 0) return;
  if (!style->SetFontSize(uint16_t(size), true)) RefreshSize();
}

// Takes the button's check mark at the time of the click as the wanted state and passes it to the
// matching setter. If the setter returns false, the mark is set back from the style.
void CDefaultSettingSubtitleView::ClickButton(int32_t id) {
  ODefaultSubtitleText* style = GetTextStyle();
  CDrawButton* button = GetStyleButton(id);
  if (!style || !button) return;
  const int8_t on = button->GetCheck() ? 1 : 0;
  const bool kept = id == kBoldId     ? style->SetBold(on, true)
                    : id == kItalicId ? style->SetItalic(on, true)
                                      : style->SetUnderline(on, true);
  if (!kept) RefreshButton(id);
}

// Turns the position into a table value and hands it to the setter for this list: Location stores
// the anchor and Render the image type. RefreshChoice reads the same pairs, so the two must stay
// in step.
void CDefaultSettingSubtitleView::ChooseFrom(QComboBox* list, int position) {
  ODefaultSubtitleText* style = GetTextStyle();
  const int32_t value = DefaultsTableOf(list).ValueAt(position);
  if (!style || value < 0) return;
  const bool kept = list == mAlignment  ? style->SetAlignment(value, true)
                    : list == mLocation ? style->SetAnchor(value, true)
                                        : style->SetImageType(value, true);
  if (!kept) RefreshChoice(list);
}

// Keeps the page in step when the style changes, whether from here or elsewhere. The helpers
// reached from here read the style and set controls; they call none of its setters, so they start
// no new change. An unknown message returns false.
bool CDefaultSettingSubtitleView::Respond(int32_t message, LNotifier*, int32_t, intptr_t) {
  switch (uint32_t(message)) {
    case kODefaultSubtitleTextNameId:
      RefreshFont();
      return true;
    case kODefaultSubtitleTextBoldId:
      RefreshButton(kBoldId);
      return true;
    case kODefaultSubtitleTextItalicId:
      RefreshButton(kItalicId);
      return true;
    case kODefaultSubtitleTextUnderlineId:
      RefreshButton(kUnderlineId);
      return true;
    case kODefaultSubtitleTextFontSizeId:
      RefreshSize();
      return true;
    case kODefaultSubtitleTextAnchorId:
      RefreshChoice(mLocation);
      return true;
    case kODefaultSubtitleTextAlignmentId:
      RefreshChoice(mAlignment);
      return true;
    case kODefaultSubtitleTextImageTypeId:
      RefreshChoice(mRender);
      return true;
    default:
      return false;
  }
}
