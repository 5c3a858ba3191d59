// The stream rows' label rows: see StreamShowViews.h.
#include "StreamShowViews.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "DataStreamView.h"
#include "DrawButton.h"
#include "DvdTables.h"
#include "Image.h"
#include "ObjectQt.h"
#include "ShortName.h"
#include "TimeLineEdits.h"
#include "ViewUtils.h"

#include "OTrackDataStream.h"

namespace {

// Height of the closed box. MakeLanguageBox takes it off the rectangle's height to get the room
// left for the open list.
constexpr int32_t kComboHeight = 20;
// The language names in the list's sorted order (case-blind).
QStringList SortedLanguageNames() {
  QStringList names;
  for (int i = 0; i < UDvdLanguage::GetLanguageCount(); ++i)
    names.append(ToQString(UDvdLanguage::GetLanguageName(i)));
  // The box's order differs from the language table's, so a box index is no table index; the code
  // below goes by name instead. The stable sort keeps table order for names that differ only in
  // case.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

// The combo's box at the rectangle's top, its list reaching the bottom.
QComboBox* MakeLanguageBox(QWidget* parent, const QRect& rect) {
  // The parent owns the box, so the label rows do not delete it.
  auto* box = new QComboBox(parent);
  box->setProperty("controlId", kShowViewLanguageId);
  box->setFont(*UViewUtils::GetFont());
  box->setGeometry(rect.left(), rect.top(), rect.width(), kComboHeight);
  // For the audio row's rectangle, from y 22 to 399 inclusive, the height is 378, which leaves 358
  // for the list.
  box->view()->setMaximumHeight(rect.height() - kComboHeight);
  // Filling an empty box selects its first entry and emits currentIndexChanged. The callers
  // connect their handler after this returns, so the filling writes no language to a stream.
  box->addItems(SortedLanguageNames());
  return box;
}

// Our own button pictures: a blue tick (12 x 12) or a blue letter (16 x 16)
// on the button grey.
CImage* BluePicture(int size, QChar letter) {
  // QImage pads each line to a multiple of 4 bytes. At 3 bytes a pixel, sizes 12 and 16 give lines
  // of 36 and 48 bytes and need no padding; a size of 13 would give 39 bytes padded to 40.
  QImage picture(size, size, QImage::Format_RGB888);
  picture.fill(QColor(192, 192, 192));
  QPainter dc(&picture);
  dc.setPen(QPen(QColor(0, 0, 200), 2));
  // A null letter asks for the tick, whose coordinates are fixed for the 12 x 12 picture and do
  // not scale with size.
  if (letter.isNull()) {
    QPainterPath tick;
    tick.moveTo(2, 6);
    tick.lineTo(5, 9);
    tick.lineTo(10, 2);
    dc.drawPath(tick);
  } else {
    QFont font = *UViewUtils::GetFont();
    font.setPixelSize(13);
    font.setBold(true);
    dc.setFont(font);
    dc.drawText(picture.rect(), Qt::AlignCenter, QString(letter));
  }
  // Painting is ended before the pixels are read.
  dc.end();
  return new CImage(size, size, picture.constBits(), ePixelColorOrderRGB, 3);
}

CDrawButton* MakeCheckButton(QWidget* parent, int32_t id, const QRect& rect, CImage* picture) {
  auto* button = new CDrawButton(parent);
  button->setProperty("controlId", id);
  button->setGeometry(rect);
  button->SetIsCheckBox(true);
  button->SetBitmap(0, picture);
  return button;
}

void SelectLanguage(QComboBox* box, const MString& language) {
  // Without the blocker, showing the stream's language would fire OnLanguage and write it straight
  // back. A name that is not in the list gives index -1, which leaves the box with nothing
  // selected.
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(box->findText(ToQString(language), Qt::MatchExactly));
}

// The box's text passes through CShortName. Its view is copied into a string because c_str
// supplies the terminating zero.
MString LanguageOf(QComboBox* box) {
  const CShortName name(box->currentText().toStdU16String());
  return MString(std::u16string(name.view()).c_str());
}

}  // namespace

// ---- CDataStreamShowView ----------------------------------------------------------

CDataStreamShowView::CDataStreamShowView(QWidget* parent) : CDataShowView(parent) {}

// Lets go of the stream, so the reference does not outlive this row.
CDataStreamShowView::~CDataStreamShowView() { CObjectReference::SetObject(nullptr); }

void CDataStreamShowView::SetTimeLine(CTimeLineView* timeLine) { CDataShowView::SetTimeLine(timeLine); }

CDataStreamView* CDataStreamShowView::GetStreamTimeLine() const {
  return dynamic_cast<CDataStreamView*>(GetTimeLine());
}

// The time line must be set first: GetStream asks the row, so without a stream row it returns null
// even after this call. A null stream hides the label row, but a new one does not show it; that is
// left to the caller.
void CDataStreamShowView::SetStream(ODataStream* stream) {
  CObjectReference::SetObject(nullptr);
  if (CDataStreamView* row = GetStreamTimeLine()) row->SetStream(stream);
  if (!stream)
    hide();
  else
    CObjectReference::SetObject(stream);
}

ODataStream* CDataStreamShowView::GetStream() const {
  CDataStreamView* row = GetStreamTimeLine();
  return row ? row->GetStream() : nullptr;
}

// Of the two bases, the object reference is the one that handles messages here.
bool CDataStreamShowView::ListenToMessage(int32_t message, void* parameter) {
  return CObjectReference::ListenToMessage(message, parameter);
}

// ---- CTrackStreamShowView ---------------------------------------------------------

CTrackStreamShowView::CTrackStreamShowView(QWidget* parent) : CDataStreamShowView(parent) {}

CTrackStreamShowView::~CTrackStreamShowView() = default;

CTrackDataStreamView* CTrackStreamShowView::GetTrackTimeLine() const {
  return dynamic_cast<CTrackDataStreamView*>(GetTimeLine());
}

OTrackDataStream* CTrackStreamShowView::GetTrackStream() const {
  return dynamic_cast<OTrackDataStream*>(GetStream());
}

// Passes the pointer on without copying the list; it is dropped when the time line is not a track
// stream row.
void CTrackStreamShowView::SetSceneReferences(const std::vector<CSceneDisplay*>* scenes) {
  if (CTrackDataStreamView* row = GetTrackTimeLine()) row->SetSceneReferences(scenes);
}

// ---- CAudioStreamShowView ---------------------------------------------------------

CAudioStreamShowView::CAudioStreamShowView(QWidget* parent) : CTrackStreamShowView(parent) {
  // The connections come after both controls exist, and the closing Update sets their first state:
  // hidden while there is no stream.
  mSync = MakeCheckButton(this, kShowViewButton1Id, QRect(0, 22, 20, 20), BluePicture(12, QChar()));
  mLanguage = MakeLanguageBox(this, QRect(QPoint(21, 22), QPoint(118, 399)));
  QObject::connect(mSync, &QPushButton::clicked, this, [this] { OnSynchronization(); });
  QObject::connect(mLanguage, &QComboBox::currentIndexChanged, this, [this] { OnLanguage(); });
  Update();
}

CAudioStreamShowView::~CAudioStreamShowView() = default;

// The base goes first, since Update reads the stream back through the row.
void CAudioStreamShowView::SetStream(ODataStream* stream) {
  CTrackStreamShowView::SetStream(stream);
  Update();
}

// A language change ends here. Synchronization and list changes refresh the button and still go on
// to the base; added or removed plays matter because the button's enabling depends on whether the
// stream has plays.
bool CAudioStreamShowView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  switch (uint32_t(message)) {
    case kOAudioStreamLanguageId:
      UpdateLanguage();
      return true;
    case kOAudioStreamSynchronizationId:
    case kMessageListItemAdded:
    case kMessageListItemRemoved:
      UpdateButton();
      break;
    default:
      break;
  }
  return CTrackStreamShowView::Respond(message, notifier, value1, value2);
}

void CAudioStreamShowView::Update() {
  UpdateButton();
  UpdateLanguage();
}

void CAudioStreamShowView::UpdateButton() {
  auto* stream = dynamic_cast<OAudioStream*>(GetStream());
  mSync->setVisible(stream != nullptr);
  if (!stream) return;
  const bool on = stream->GetSynchronization();
  mSync->SetCheck(on ? 1 : 0);
  // The flag can be cleared at any time but set only while the stream has no plays. Off with two
  // plays gives a disabled button; on with two plays can still be clicked, and is disabled once it
  // is off.
  mSync->setEnabled(on || timeline::PlaysOf(stream).empty());
}

void CAudioStreamShowView::UpdateLanguage() {
  auto* stream = dynamic_cast<OAudioStream*>(GetStream());
  mLanguage->setVisible(stream != nullptr);
  if (stream) SelectLanguage(mLanguage, stream->GetLanguage());
}

// The button has already changed when this runs, so a refusal by the stream has to put its old
// state back through UpdateButton.
void CAudioStreamShowView::OnSynchronization() {
  auto* stream = dynamic_cast<OAudioStream*>(GetStream());
  if (!stream) return;
  if (!stream->SetSynchronization(mSync->GetCheck() ? 1 : 0)) UpdateButton();
}

// On a refusal the box returns to the stream's language. SelectLanguage blocks signals, so this
// does not call itself again.
void CAudioStreamShowView::OnLanguage() {
  auto* stream = dynamic_cast<OAudioStream*>(GetStream());
  if (!stream) return;
  if (!stream->SetLanguage(LanguageOf(mLanguage))) UpdateLanguage();
}

// ---- CSubPicStreamShowView --------------------------------------------------------

CSubPicStreamShowView::CSubPicStreamShowView(QWidget* parent) : CTrackStreamShowView(parent) {
  // The 1, 2 and 4 in the id names match the display-mode bits: W is 1, L is 2 and P is 4. The id
  // values do not follow that order.
  mWide = MakeCheckButton(this, kShowViewButton1Id, QRect(20, 18, 20, 20), BluePicture(16, u'W'));
  mLetterbox = MakeCheckButton(this, kShowViewButton2Id, QRect(40, 18, 20, 20), BluePicture(16, u'L'));
  mPanScan = MakeCheckButton(this, kShowViewButton4Id, QRect(60, 18, 20, 20), BluePicture(16, u'P'));
  mWide->setToolTip(QStringLiteral("Wide"));
  mLetterbox->setToolTip(QStringLiteral("Letterbox"));
  mPanScan->setToolTip(QStringLiteral("Pan-Scan"));
  // One handler serves all three, because the mode is written as a whole.
  for (CDrawButton* button : {mWide, mLetterbox, mPanScan})
    QObject::connect(button, &QPushButton::clicked, this, [this] { OnDisplayMode(); });
  mLanguage = MakeLanguageBox(this, QRect(QPoint(21, 38), QPoint(118, 399)));
  QObject::connect(mLanguage, &QComboBox::currentIndexChanged, this, [this] { OnLanguage(); });
  UpdateButtons();
  UpdateLanguage();
}

CSubPicStreamShowView::~CSubPicStreamShowView() = default;

CDrawButton* CSubPicStreamShowView::GetModeButton(int32_t id) const {
  switch (id) {
    case kShowViewButton1Id:
      return mWide;
    case kShowViewButton2Id:
      return mLetterbox;
    case kShowViewButton4Id:
      return mPanScan;
    default:
      return nullptr;
  }
}

// The base must pass the stream to the row before the controls read it.
void CSubPicStreamShowView::SetStream(ODataStream* stream) {
  CTrackStreamShowView::SetStream(stream);
  UpdateButtons();
  UpdateLanguage();
}

// Both of the stream's own changes are finished here; anything else goes to the base.
bool CSubPicStreamShowView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  switch (uint32_t(message)) {
    case kOSubPicStreamLanguageId:
      UpdateLanguage();
      return true;
    case kOSubPicStreamDisplayModeId:
      UpdateButtons();
      return true;
    default:
      return CTrackStreamShowView::Respond(message, notifier, value1, value2);
  }
}

// A bit the stream does not permit shows as a disabled, unticked button even when it is set. With
// mode 7, letterbox permitted and pan-scan not, W and L are ticked and P is greyed and clear.
void CSubPicStreamShowView::UpdateButtons() {
  auto* stream = dynamic_cast<OSubPicStream*>(GetStream());
  const bool shown = stream && stream->IsWideVideo();
  for (CDrawButton* button : {mWide, mLetterbox, mPanScan}) button->setVisible(shown);
  if (!shown) return;
  const int32_t mode = stream->GetDisplayMode();
  mWide->SetCheck(mode & 1 ? 1 : 0);
  const bool panScan = stream->IsPanScanVideo();
  mPanScan->setEnabled(panScan);
  mPanScan->SetCheck(panScan && (mode & 4) ? 1 : 0);
  const bool letterbox = stream->IsLetterboxPermitted();
  mLetterbox->setEnabled(letterbox);
  mLetterbox->SetCheck(letterbox && (mode & 2) ? 1 : 0);
}

void CSubPicStreamShowView::UpdateLanguage() {
  auto* stream = dynamic_cast<OSubPicStream*>(GetStream());
  mLanguage->setVisible(stream != nullptr);
  if (stream) SelectLanguage(mLanguage, stream->GetLanguage());
}

void CSubPicStreamShowView::OnDisplayMode() {
  auto* stream = dynamic_cast<OSubPicStream*>(GetStream());
  if (!stream) return;
  // Built from the ticks and not from the old mode: W and P ticked give 1 | 4 = 5. A greyed button
  // is unticked, so its bit is written as 0.
  const int32_t mode =
      (mWide->GetCheck() ? 1 : 0) | (mPanScan->GetCheck() ? 4 : 0) | (mLetterbox->GetCheck() ? 2 : 0);
  // On a refusal the ticks are read again from the stream.
  if (!stream->SetDisplayMode(uint8_t(mode), true, true)) UpdateButtons();
}

// Same course as in the audio row: write the chosen name, and show the stream's own language again
// if it refuses.
void CSubPicStreamShowView::OnLanguage() {
  auto* stream = dynamic_cast<OSubPicStream*>(GetStream());
  if (!stream) return;
  if (!stream->SetLanguage(LanguageOf(mLanguage))) UpdateLanguage();
}
