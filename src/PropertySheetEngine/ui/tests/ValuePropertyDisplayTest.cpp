// The value rows and their editors on an offscreen host: the boolean box
// starts clear on "No" or no value and a click writes "Yes" at once; a text
// or number field commits only on Enter released, focus lost or when the
// row closes it; a refused value is shown again; an editor on a row that
// may not be modified never commits; RefreshDisplay refreshes or opens the editor as
// the row's permissions now allow; the editor follows the columns; a list
// shows no selection for a value no choice has and commits the user's
// pick; the font list keeps its selection when no name begins with the
// value; the timecode field keeps the entry's frame rate.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "FacetteUiTestSupport.h"
#include "TestObjects.h"
#include "EntryField.h"
#include "TimeField.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryView.h"
#include "PropertyList.h"
#include "ScrollWindow.h"
#include "ValuePropertyDisplay.h"

namespace {

MString FromQString(const QString& text) { return MString(reinterpret_cast<const char16_t*>(text.utf16())); }

void Release(QWidget* widget, Qt::Key key, const QString& text = QString()) {
  QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &event);
}

class ValueRows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    RegisterPropertyDisplayKinds();
    object.properties = {{2, K("bool"), u"Two"},     {11, K("text"), u"Eleven"}, {13, K("slng"), u"Thirteen"},
                         {98, K("text"), u"Hidden"}, {99, K("bool"), u"Fixed"},  {20, K("enum"), u"Colour"},
                         {21, K("font"), u"Face"},   {30, K("time"), u"Start"}};
    object.choices = {{1, u"Red"}, {2, u"Green"}, {3, u"Red"}};
    object.texts[11] = MString(u"Hello");
    object.bytes[13] = {42, 0, 0, 0};
    host.resize(400, 300);
  }
  // The row of the id, its editor open when it may be.
  CPropertyDisplay* Show(uint32_t id) {
    list.SetObject(&object, id, true);
    list.StartStaticEdit(&host);
    return list.GetPropertyDisplay();
  }
  static CEntryField* Field(CPropertyDisplay* row) {
    auto* editor = dynamic_cast<CStringPropertyEntryView*>(row->GetEditor());
    return editor ? editor->GetControl() : nullptr;
  }

  TestObject object;
  CScrollWindow host;
  CPropertyList list;
};

TEST_F(ValueRows, BooleanBoxStartsClearAndAClickWritesYesAtOnce) {
  for (bool noValue : {false, true}) {
    SCOPED_TRACE(noValue);
    if (noValue) {
      object.bytes.erase(2);
    } else {
      object.bytes[2] = {0};
    }
    CPropertyDisplay* row = Show(2);
    ASSERT_NE(dynamic_cast<CBooleanPropertyDisplay*>(row), nullptr);
    auto* editor = dynamic_cast<CBooleanPropertyEntryView*>(row->GetEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->GetControl()->isChecked());
    EXPECT_EQ(editor->GetString(), MString(u"No"));
    editor->GetControl()->click();
    ASSERT_EQ(object.bytes[2].size(), 1u);
    EXPECT_EQ(object.bytes[2][0], 1);
    EXPECT_EQ(row->GetPropertyEntry()->GetValueString(), MString(u"Yes"));
  }
}

TEST_F(ValueRows, EditorOnARowThatMayNotBeModifiedNeverCommits) {
  CPropertyDisplay* row = Show(99);
  EXPECT_EQ(row->GetEditor(), nullptr);  // no editor opens
  std::unique_ptr<CPropertyEntryView> editor(CBooleanPropertyEntryView::New(&host));
  editor->SetPropertyDisplay(row);
  EXPECT_FALSE(editor->IsAccepting());
  static_cast<CBooleanPropertyEntryView*>(editor.get())->GetControl()->click();
  EXPECT_EQ(object.sets, 0);
}

TEST_F(ValueRows, TextAndNumberFieldsCommitOnEnterFocusLossOrClose) {
  const struct {
    uint32_t id;
    const char16_t* shown;
    const char16_t* typed;
    const char16_t* after;  // the entry's value text once committed
  } cases[] = {
      {11, u"Hello", u"World", u"World"},
      {13, u"42", u"17", u"17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    object.sets = 0;
    CPropertyDisplay* row = Show(c.id);
    CEntryField* field = Field(row);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf16(c.shown));
    field->setText(QString::fromUtf16(c.typed));
    Release(field, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(object.sets, 0);
    Release(field, Qt::Key_Return);
    EXPECT_EQ(object.sets, 1);
    EXPECT_EQ(row->GetPropertyEntry()->GetValueString(), MString(c.after));

    field->setText(QStringLiteral("8"));
    QFocusEvent focusLost(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &focusLost);
    EXPECT_EQ(object.sets, 2);
    EXPECT_EQ(row->GetPropertyEntry()->GetValueString(), MString(u"8"));

    field->setText(QStringLiteral("5"));
    list.StopStaticEdit();  // closing writes the value back
    EXPECT_EQ(row->GetEditor(), nullptr);
    EXPECT_EQ(object.sets, 3);
    EXPECT_EQ(row->GetPropertyEntry()->GetValueString(), MString(u"5"));
  }
}

TEST_F(ValueRows, RefusedValueIsShownAgain) {
  CPropertyDisplay* row = Show(11);
  CEntryField* field = Field(row);
  ASSERT_NE(field, nullptr);
  object.refuse = true;
  field->setText(QStringLiteral("Nope"));
  Release(field, Qt::Key_Enter);
  EXPECT_EQ(object.sets, 1);
  EXPECT_EQ(field->text(), QStringLiteral("Hello"));
}

TEST_F(ValueRows, RefreshDisplayFollowsThePermissions) {
  CPropertyDisplay* row = Show(11);
  ASSERT_NE(Field(row), nullptr);
  object.texts[11] = MString(u"Outside");
  row->RefreshDisplay(&host, 11);
  ASSERT_NE(Field(row), nullptr);
  EXPECT_EQ(Field(row)->text(), QStringLiteral("Outside"));
  EXPECT_EQ(object.sets, 0);  // refreshing commits nothing

  row->DeactivateEdit();
  ASSERT_EQ(row->GetEditor(), nullptr);
  row->RefreshDisplay(&host, 11);  // allowed again: opens
  EXPECT_NE(row->GetEditor(), nullptr);

  CPropertyDisplay* hidden = Show(98);
  EXPECT_EQ(hidden->GetEditor(), nullptr);
  hidden->RefreshDisplay(&host, 98);
  EXPECT_EQ(hidden->GetEditor(), nullptr);
}

TEST_F(ValueRows, EditorFollowsTheColumns) {
  CPropertyDisplay* row = Show(11);
  CPropertyEntryView* editor = row->GetEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->geometry(), QRect(120, 0, 100, 20));
  row->SetTagWidth(80);
  EXPECT_EQ(editor->geometry(), QRect(80, 0, 140, 20));
  row->SetValueWidth(60);
  EXPECT_EQ(editor->width(), 60);
  row->CalculateRect(0, 40);
  EXPECT_EQ(editor->y(), 40);
}

TEST_F(ValueRows, EnumListSelectsTheValuesChoiceAndCommitsThePick) {
  const struct {
    uint8_t value;
    int selected;                         // -1: none
  } cases[] = {{2, 1}, {3, 2}, {7, -1}};  // "Red" twice: the last one
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    object.bytes[20] = {c.value, 0, 0, 0};
    CPropertyDisplay* row = Show(20);
    ASSERT_NE(dynamic_cast<CEnumPropertyDisplay*>(row), nullptr);
    auto* editor = dynamic_cast<CEnumPropertyEntryView*>(row->GetEditor());
    ASSERT_NE(editor, nullptr);
    QComboBox* box = editor->GetControl();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), c.selected);
  }
  object.sets = 0;
  CEnumPropertyEntryView* editor =
      static_cast<CEnumPropertyEntryView*>(list.GetPropertyDisplay()->GetEditor());
  editor->GetControl()->setCurrentIndex(1);
  EXPECT_EQ(object.sets, 0);  // not the user's pick
  emit editor->GetControl()->activated(1);
  EXPECT_EQ(object.sets, 1);
  EXPECT_EQ(object.bytes[20][0], 2);
}

TEST_F(ValueRows, FontListKeepsItsSelectionWithoutAMatchingName) {
  object.texts[21] = MString(u"\u00a7no such face");
  CPropertyDisplay* row = Show(21);
  ASSERT_NE(dynamic_cast<CFontPropertyDisplay*>(row), nullptr);
  auto* editor = dynamic_cast<CFontPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  QComboBox* box = editor->GetControl();
  EXPECT_EQ(box->currentIndex(), -1);  // none for a new editor
  if (box->count() < 2) GTEST_SKIP() << "fewer than two font names installed";
  box->setCurrentIndex(1);
  editor->Refresh();
  EXPECT_EQ(box->currentIndex(), 1);
  // The first name beginning with the value, in any case.
  const QString first = box->itemText(0);
  object.texts[21] = FromQString(first.left(2).toLower());
  editor->Refresh();
  EXPECT_EQ(box->currentIndex(), box->findText(first.left(2), Qt::MatchStartsWith));
  EXPECT_EQ(editor->GetString(), FromQString(box->currentText()));
}

TEST_F(ValueRows, TimecodeFieldKeepsTheRateAndCommitsOnEnter) {
  object.times[30] = CTimecode(1, 2, 3, 4, kFrameType25);
  CPropertyDisplay* row = Show(30);
  ASSERT_NE(dynamic_cast<CTimecodePropertyDisplay*>(row), nullptr);
  auto* editor = dynamic_cast<CTimecodePropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetTimecode().GetHour(), 1);
  EXPECT_EQ(editor->GetTimecode().GetFrame(), 4);
  editor->GetControl()->SetTime(CTimecode(5, 6, 7, 8, kFrameType25));
  EXPECT_EQ(object.sets, 0);
  Release(editor->GetControl(), Qt::Key_Return);
  EXPECT_EQ(object.sets, 1);
  EXPECT_EQ(object.times[30].GetHour(), 5);
  EXPECT_EQ(object.times[30].GetFrame(), 8);
  EXPECT_DOUBLE_EQ(object.times[30].GetFrameRate(), CTimecode(0, 0, 0, 0, kFrameType25).GetFrameRate());
}

}  // namespace
