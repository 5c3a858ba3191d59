// CTimeField: the timecode mask, stepping at the caret and the hand-over of
// times set on other threads.
#include "TimeField.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

CTimeField::CTimeField(QWidget* parent) : CMaskedEntryField(parent) {
  SetMask(MaskFor(mFrameType));
  SetData(QStringLiteral("00000000"));
}

QString CTimeField::MaskFor(frame_type_t type) {
  return type == kFrameType30 ? QStringLiteral("##:##:##:##") : QStringLiteral("##:##:##;##");
}

void CTimeField::SetTime(const CTimecode& time) {
  if (QThread::currentThread() == thread()) {
    SetTimeSelf(time);
    return;
  }
  {
    QMutexLocker lock(&mPendingLock);
    mPending = time;
  }
  // Dropped by Qt when the field is gone before the call runs.
  QMetaObject::invokeMethod(
      this, [this] { ShowPending(); }, Qt::QueuedConnection);
}

void CTimeField::ShowPending() {
  std::optional<CTimecode> pending;
  {
    QMutexLocker lock(&mPendingLock);
    pending.swap(mPending);
  }
  if (pending) SetTimeSelf(*pending);
}

void CTimeField::SetTimeSelf(const CTimecode& time) {
  CTimecodeParser parser;
  parser.SetTime(time);
  const QString raw = QString::fromStdU16String(std::u16string(parser.GetRawString().c_str()));
  if (GetTime() == time && GetData() == raw && GetMask() == MaskFor(time.GetFrameType())) return;
  const int32_t start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int32_t length = selectionLength();
  mFrameType = time.GetFrameType();
  if (GetMask() != MaskFor(mFrameType)) SetMask(MaskFor(mFrameType));
  SetData(raw);
  if (length > 0)
    setSelection(start, length);
  else
    setCursorPosition(start);
}

CTimecode CTimeField::GetTime() const {
  CTimecodeParser parser;
  parser.SetFrameType(mFrameType);
  QString shown = text();
  shown.replace(GetPromptChar(), QChar(u'0'));
  parser.Parse(reinterpret_cast<const char16_t*>(shown.utf16()), true);
  return parser.GetTime();
}

CTimecode CTimeField::GetStep(int32_t caret, bool focused) const {
  uint16_t h = 0, m = 0, s = 0, f = 0;
  if (!focused)
    s = 1;
  else if (caret >= 0 && caret <= 2)
    h = 1;
  else if (caret >= 3 && caret <= 5)
    m = 1;
  else if (caret >= 10 && caret <= 11)
    f = 1;
  else
    s = 1;
  return CTimecode(h, m, s, f, mFrameType);
}

void CTimeField::UpTime() {
  const CTimecode current = GetTime();
  const int32_t caret = hasSelectedText() ? selectionStart() : cursorPosition();
  SetTime(current + GetStep(caret, hasFocus()));
  BroadcastMessage(kMsgFieldChanged, this);
}

void CTimeField::DownTime() {
  CTimecode current = GetTime();
  const int32_t caret = hasSelectedText() ? selectionStart() : cursorPosition();
  const CTimecode step = GetStep(caret, hasFocus());
  if (current > step) current = current - step;
  SetTime(current);
  BroadcastMessage(kMsgFieldChanged, this);
}

void CTimeField::keyPressEvent(QKeyEvent* event) {
  CMaskedEntryField::keyPressEvent(event);
  if (event->key() == Qt::Key_Up)
    UpTime();
  else if (event->key() == Qt::Key_Down)
    DownTime();
  else
    return;
  // The step is the key's whole work: the window around the field must not
  // run the key's command as well.
  event->accept();
}
