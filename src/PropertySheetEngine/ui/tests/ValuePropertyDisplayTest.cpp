// The value rows and their editors on an offscreen host: the boolean box
// starts clear on "No" or no value and a click writes "Yes" at once; a text
// or number field commits only on Enter released or when the row closes
// it; a refused value is shown again; an editor on a row that may not be
// modified never commits; RefreshDisplay refreshes or opens the editor as
// the row's permissions now allow; the editor follows the columns.
#include <QCheckBox>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "../../../InterfaceEngine/ui/tests/FacetteUiTestSupport.h"
#include "../../tests/TestObjects.h"
#include "EntryField.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryView.h"
#include "PropertyList.h"
#include "ScrollWindow.h"
#include "ValuePropertyDisplay.h"

namespace {

constexpr uint32_t K(const char (&code)[5]) { return PropertyKind(code); }

void Release(QWidget* widget, Qt::Key key, const QString& text = QString()) {
  QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &event);
}

class ValueRows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    RegisterPropertyDisplayKinds();
    object.properties = {{2, K("bool"), u"Two"},
                         {11, K("text"), u"Eleven"},
                         {13, K("slng"), u"Thirteen"},
                         {98, K("text"), u"Hidden"},
                         {99, K("bool"), u"Fixed"}};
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

TEST_F(ValueRows, TextAndNumberFieldsCommitOnEnterReleaseOrClose) {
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

    field->setText(QStringLiteral("5"));
    list.StopStaticEdit();  // closing writes the value back
    EXPECT_EQ(row->GetEditor(), nullptr);
    EXPECT_EQ(object.sets, 2);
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

}  // namespace
