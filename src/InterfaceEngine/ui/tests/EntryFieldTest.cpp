// Entry, masked and time fields: reading numbers, the mask under copy and
// paste, stepping timecodes at the caret, and times set from other threads.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <thread>
#include <vector>

#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "TimeField.h"

namespace {

class EntryFieldSpy : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMsgFieldChanged) {
      ++changes;
      last = parameter;
    }
    return false;
  }
  int changes = 0;
  void* last = nullptr;
};

// Gives the field the keyboard focus on the offscreen platform.
bool Focus(QWidget& w) {
  w.show();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  w.setFocus();
  QApplication::processEvents();
  return w.hasFocus();
}

QString Shown(const CTimecode& t) {
  CTimecodeParser p;
  p.SetTime(t);
  return QString::fromStdU16String(std::u16string(p.GetString().c_str()));
}

TEST(EntryField, ValueReadsLeadingDigits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12ab", 12}, {"", 0}, {"abc", 0}, {"-7x", -7}, {"  42", 42}, {"99999999999", 2147483647}};
  CEntryField field;
  for (const Case& c : cases) {
    field.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(field.GetValue(), c.value) << c.text;
  }
  field.SetValue(-305);
  EXPECT_EQ(field.text(), QStringLiteral("-305"));
}

TEST(EntryField, EnterReleaseAnnouncesTheField) {
  CEntryField field;
  EntryFieldSpy spy;
  field.AddListener(&spy);
  QKeyEvent letter(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&field, &letter);
  EXPECT_EQ(spy.changes, 0);
  QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&field, &enter);
  EXPECT_EQ(spy.changes, 1);
  EXPECT_EQ(spy.last, &field);
}

TEST(MaskedEntryField, CopySkipsLiteralsAndPasteFollowsTheMask) {
  CMaskedEntryField field;
  EXPECT_EQ(field.GetMask(), QString(44, QChar(u'&')));
  field.SetMask(QStringLiteral("##:##"));
  field.SetData(QStringLiteral("12"));
  field.SetData(QStringLiteral("34"), 2);  // the literal is skipped
  EXPECT_EQ(field.text(), QStringLiteral("12:34"));
  field.setSelection(0, 5);
  EXPECT_EQ(field.OnCopy(), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234"));

  field.SetData(QStringLiteral("5"), 3);
  field.SetMask(QStringLiteral("##:##"));  // empties the placeholders
  field.SetData(QStringLiteral("9"), 0);
  field.setSelection(0, 5);
  field.OnCopy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9   "));

  // Pasting at a literal goes on at the next placeholder; letters are not
  // taken by digit places.
  QGuiApplication::clipboard()->setText(QStringLiteral("7x8"));
  field.setCursorPosition(2);
  EXPECT_EQ(field.OnPaste(), 1);
  EXPECT_EQ(field.text(), QStringLiteral("9_:78"));
  EXPECT_EQ(field.cursorPosition(), 3);
  field.setCursorPosition(5);  // outside the mask
  EXPECT_EQ(field.OnPaste(), 0);
  QGuiApplication::clipboard()->clear();
}

TEST(MaskedEntryField, TypingFillsPlaceholdersOnly) {
  CMaskedEntryField field;
  field.SetMask(QStringLiteral("##:##"));
  field.setCursorPosition(0);
  for (const char* key : {"1", "2", "a", "3"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(key));
    QApplication::sendEvent(&field, &press);
  }
  EXPECT_EQ(field.text(), QStringLiteral("12:3_"));
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&field, &back);
  QApplication::sendEvent(&field, &back);
  EXPECT_EQ(field.text(), QStringLiteral("1_:__"));
}

TEST(TimeField, MaskFollowsFrameTypeAndSameTimeIsLeftAlone) {
  CTimeField field;
  field.SetTime(CTimecode(1, 2, 3, 4, kFrameType30));
  EXPECT_EQ(field.text(), QStringLiteral("01:02:03:04"));
  field.SetTime(CTimecode(1, 2, 3, 4, kFrameType25));
  EXPECT_EQ(field.text(), QStringLiteral("01:02:03;04"));
  EXPECT_EQ(field.GetTime(), CTimecode(1, 2, 3, 4, kFrameType25));
  field.setCursorPosition(7);
  int edits = 0;
  QObject::connect(&field, &QLineEdit::textChanged, [&edits] { ++edits; });
  field.SetTime(CTimecode(1, 2, 3, 4, kFrameType25));
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(field.cursorPosition(), 7);
  field.SetTime(CTimecode(1, 2, 3, 5, kFrameType25));
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(field.cursorPosition(), 7);  // the caret is kept
}

TEST(TimeField, StepFollowsTheCaret) {
  CTimeField field;
  struct Case {
    int32_t caret;
    bool focused;
    CTimecode step;
  } cases[] = {
      {1, true, CTimecode(1, 0, 0, 0, kFrameType30)},  {4, true, CTimecode(0, 1, 0, 0, kFrameType30)},
      {7, true, CTimecode(0, 0, 1, 0, kFrameType30)},  {10, true, CTimecode(0, 0, 0, 1, kFrameType30)},
      {12, true, CTimecode(0, 0, 1, 0, kFrameType30)}, {10, false, CTimecode(0, 0, 1, 0, kFrameType30)}};
  for (const Case& c : cases) EXPECT_EQ(field.GetStep(c.caret, c.focused), c.step) << c.caret;

  // Without the focus the arrows step seconds.
  EntryFieldSpy spy;
  field.AddListener(&spy);
  field.SetTime(CTimecode(0, 0, 59, 0, kFrameType30));
  field.UpTime();
  EXPECT_EQ(field.text(), QStringLiteral("00:01:00:00"));
  EXPECT_EQ(spy.changes, 1);
}

TEST(TimeField, DownOnTheFramesStopsAboveOneFrame) {
  CTimeField field;
  if (!Focus(field)) GTEST_SKIP() << "no keyboard focus on this platform";
  field.SetTime(CTimecode(0, 0, 0, 5, kFrameType30));
  field.setCursorPosition(10);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&field, &down);
  EXPECT_EQ(field.text(), QStringLiteral("00:00:00:04"));
  field.SetTime(CTimecode(0, 0, 0, 1, kFrameType30));
  field.setCursorPosition(10);
  field.DownTime();
  EXPECT_EQ(field.text(), QStringLiteral("00:00:00:01"));
  field.setCursorPosition(4);
  field.UpTime();
  EXPECT_EQ(field.text(), QStringLiteral("00:01:00:01"));
}

TEST(TimeField, TimesFromWorkerThreadsShowTheLastOnTheWindowThread) {
  CTimeField field;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&field, w] {
      for (uint16_t f = 0; f < 20; ++f) field.SetTime(CTimecode(uint16_t(w), 0, 0, f, kFrameType30));
    });
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(field.text(), QStringLiteral("00:00:00:00"));  // nothing shown off the window's thread
  std::thread last([&field] { field.SetTime(CTimecode(9, 8, 7, 6, kFrameType30)); });
  last.join();
  QApplication::processEvents();
  EXPECT_EQ(field.text(), Shown(CTimecode(9, 8, 7, 6, kFrameType30)));
}

TEST(TimeField, PendingTimeForAGoneFieldIsDropped) {
  auto* gone = new CTimeField;
  CTimeField kept;
  std::thread worker([gone, &kept] {
    gone->SetTime(CTimecode(1, 0, 0, 0, kFrameType30));
    kept.SetTime(CTimecode(2, 3, 4, 5, kFrameType30));
  });
  worker.join();
  delete gone;
  // Must not touch the deleted field; the call queued after its dropped
  // one still arrives.
  QApplication::processEvents();
  EXPECT_EQ(kept.text(), Shown(CTimecode(2, 3, 4, 5, kFrameType30)));
}

}  // namespace
