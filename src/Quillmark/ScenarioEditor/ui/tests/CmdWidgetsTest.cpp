// The command editor's widget layer on the offscreen platform: where each
// control places and sizes itself, the edge cases of its setters and
// getters, an option menu's choice of a disabled entry, its drawing, and a
// drag list's move.
#include "CmdWidgets.h"
#include "OptionMenu.h"
#include "ScrollList.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <functional>
#include <memory>

#include "FacetteUiTestSupport.h"
#include "MStringList.h"

namespace {

// Measures with the widget's own font, so the expected sizes follow the font in use. The height is
// the font's line height, whatever letters the text holds.
QSize Extent(const QWidget& w, const char* text) {
  const QFontMetrics metrics(w.font());
  return QSize(metrics.horizontalAdvance(QString::fromUtf8(text)), metrics.height());
}

// Empties the list first, so one list can serve several calls and then holds just the latest
// lines. Returning the same list lets the call stand as an argument.
MStringList& Lines(MStringList& list, std::initializer_list<const char16_t*> lines) {
  list.DeleteAll();
  for (const char16_t* line : lines) list.Add(line);
  return list;
}

TEST(CmdWidgets, ControlsPlaceThemselvesByTheirText) {
  QWidget parent;
  // The controls are made with new and not deleted here: a QWidget deletes its children, and
  // Create makes parent their parent.
  auto* label = new MLabel;
  ASSERT_TRUE(label->Create(&parent, 10, 20, u"Command"));
  EXPECT_EQ(label->parentWidget(), &parent);
  // MLabel::Create is given no id, unlike the other controls, and the label then reports 65535.
  EXPECT_EQ(ControlIdOf(label), 65535);
  EXPECT_EQ(label->font(), *UViewUtils::GetFont(false));
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->geometry(), QRect(QPoint(10, 20), Extent(*label, "Command")));
  // A new text resizes the label at once, while its top left corner stays at (10, 20).
  label->SetText(u"Highlight Button");
  EXPECT_EQ(label->geometry(), QRect(QPoint(10, 20), Extent(*label, "Highlight Button")));

  auto* push = new MPushButton;
  ASSERT_TRUE(push->Create(&parent, 100, 0, u"Update Links", 12001));
  EXPECT_EQ(ControlIdOf(push), 12001);
  // The button stands 5 pixels right of and below the place asked for, (100, 0) giving (105, 5),
  // and is 10 pixels larger than its text both ways.
  EXPECT_EQ(push->geometry(), QRect(QPoint(105, 5), Extent(*push, "Update Links") + QSize(10, 10)));

  auto* box = new MToggleButton;
  ASSERT_TRUE(box->Create(&parent, 30, 30, u"Compare", 10101, kToggleCheckBox));
  // The same 5-pixel offset as the push button, but 18 pixels wider than the text instead of 10.
  EXPECT_EQ(box->geometry(), QRect(QPoint(35, 35), Extent(*box, "Compare") + QSize(18, 10)));
  EXPECT_FALSE(box->GetCheck());
  box->click();
  EXPECT_TRUE(box->GetCheck());
  box->SetCheck(false);
  EXPECT_FALSE(box->GetCheck());

  auto* field = new MTextField;
  ASSERT_TRUE(field->Create(&parent, 50, 10, u"1", 10100));
  // A QRect made from two points includes both corners: 50 to 109 is 60 pixels wide and 5 to 29 is
  // 25 high. The field also stands 5 pixels above the y it was given.
  EXPECT_EQ(field->geometry(), QRect(QPoint(50, 5), QPoint(109, 29)));
  EXPECT_TRUE(field->hasFrame());

  auto* list = new MScrollList;
  ASSERT_TRUE(list->Create(&parent, 70, 10, 10200));
  EXPECT_EQ(list->geometry(), QRect(70, 10, 100, 100));

  // A control needs a parent.
  MLabel orphan;
  EXPECT_FALSE(orphan.Create(nullptr, 0, 0, u"x"));
}

TEST(CmdWidgets, RadioGroupsLineUpAndCheckOneButton) {
  QWidget parent;
  MRadioButton across;
  ASSERT_TRUE(
      across.Create(&parent, 70, 10, {{u"GPRM", 11000}, {u"SPRM", 11001}, {u"Immediate", 11002}}, false));
  ASSERT_EQ(across.GetCount(), 3);
  // In a row the offset differs from a single button's: 5 to the right but 2 up, so (70, 10) gives
  // (75, 8). The column below moves 5 both ways.
  EXPECT_EQ(across.GetButton(0)->geometry().topLeft(), QPoint(75, 8));
  for (int i = 1; i < 3; ++i) {
    const QRect previous = across.GetButton(i - 1)->geometry();
    // Each button starts 15 pixels after the previous one ends. The sum uses left and width
    // because QRect::right() is one less: a button at 75 that is 40 wide puts the next at 130.
    EXPECT_EQ(across.GetButton(i)->geometry().topLeft(), QPoint(previous.left() + previous.width() + 15, 8))
        << i;
  }
  EXPECT_EQ(ControlIdOf(across.GetButton(2)), 11002);
  EXPECT_EQ(across.GetChecked(), -1);
  across.SetChecked(1);
  EXPECT_EQ(across.GetChecked(), 1);
  across.GetButton(2)->click();
  EXPECT_EQ(across.GetChecked(), 2);
  EXPECT_FALSE(across.IsChecked(1));
  across.GetButton(2)->click();  // a checked radio button stays checked
  EXPECT_EQ(across.GetChecked(), 2);
  // With three buttons 7 is no valid index. The call must leave the choice alone, not clear it.
  across.SetChecked(7);
  EXPECT_EQ(across.GetChecked(), 2);
  across.EnableButton(0, false);
  EXPECT_FALSE(across.GetButton(0)->isEnabled());
  across.EnableAll(true);
  EXPECT_TRUE(across.GetButton(0)->isEnabled());

  MRadioButton down;
  ASSERT_TRUE(down.Create(&parent, 10, 40, {{u"Register", 1}, {u"Counter", 2}}, true));
  EXPECT_EQ(down.GetButton(0)->geometry().topLeft(), QPoint(15, 45));
  const QRect first = down.GetButton(0)->geometry();
  EXPECT_EQ(down.GetButton(1)->geometry().topLeft(), QPoint(15, first.top() + first.height() + 5));
  // Two groups on one parent check independently.
  down.SetChecked(0);
  // Qt's auto-exclusive buttons exclude one another among all siblings of one parent. Resting on
  // that alone, the check in the second group would have cleared the first group's choice.
  EXPECT_EQ(across.GetChecked(), 2);
  EXPECT_EQ(down.GetChecked(), 0);
}

TEST(CmdWidgets, EdgeCasesOfTheControls) {
  QWidget parent;
  MStringList strings;
  const struct {
    const char* what;
    // The lambdas capture parent and strings by reference, so the controls gather on one parent
    // until the test ends and each case refills strings for itself. A failed ASSERT leaves just
    // its own lambda, and the later cases still run.
    std::function<void()> check;
  } cases[] = {
      {"a text that is no number reads 0",
       [&] {
         auto* field = new MTextField;
         field->Create(&parent, 0, 0, u"abc", 1);
         EXPECT_EQ(field->GetValue(), 0);
         // Text that is no number stays as typed, whereas an out-of-range number is replaced in
         // the cases below.
         EXPECT_EQ(field->text(), QStringLiteral("abc"));
       }},
      {"a value above the maximum reads and shows the maximum",
       [&] {
         auto* field = new MTextField;
         field->Create(&parent, 0, 0, u"2000000", 1);
         // No SetRange is called here, so 1000000 is the upper limit a field has from its
         // creation.
         EXPECT_EQ(field->GetValue(), 1000000);
         EXPECT_EQ(field->text(), QStringLiteral("1000000"));
       }},
      {"a value below the minimum reads and shows the minimum",
       [&] {
         auto* field = new MTextField;
         field->Create(&parent, 0, 0, u"0", 1);
         // The range is narrowed after the text is in place, so a 0 that was acceptable at
         // creation has to become 1 in both value and text.
         field->SetRange(1, 128);
         EXPECT_EQ(field->GetValue(), 1);
         EXPECT_EQ(field->text(), QStringLiteral("1"));
       }},
      {"SetValue above the maximum shows the maximum",
       [&] {
         auto* field = new MTextField;
         field->Create(&parent, 0, 0, u"", 1);
         field->SetRange(0, 65535);
         field->SetValue(70000);
         EXPECT_EQ(field->text(), QStringLiteral("65535"));
         field->SetValue(-3);
         EXPECT_EQ(field->text(), QStringLiteral("0"));
       }},
      {"33 radio labels fail and create nothing",
       [&] {
         // A host of its own makes the search for leftover buttons see this group alone. The same
         // group object is then created again with 32 items, which shows the limit and that a
         // failed Create can be repeated.
         QWidget host;
         std::vector<SRadioItem> items(33, SRadioItem{u"x", 1});
         MRadioButton group;
         EXPECT_FALSE(group.Create(&host, 0, 0, items, true));
         EXPECT_EQ(group.GetCount(), 0);
         EXPECT_TRUE(host.findChildren<MToggleButton*>().isEmpty());
         items.pop_back();
         EXPECT_TRUE(group.Create(&host, 0, 0, items, true));
         EXPECT_EQ(group.GetCount(), 32);
       }},
      {"SelectString of an absent name selects the first line, case aside the line",
       [&] {
         auto* list = new MScrollList;
         list->Create(&parent, 0, 0, 1);
         list->SetStrings(Lines(strings, {u"Menu", u"Title 1", u"title 2"}), false);
         list->SetSelection(2);
         list->SelectString(u"Nowhere");
         EXPECT_EQ(list->GetSelection(), 0);
         list->SelectString(u"TITLE 2");
         EXPECT_EQ(list->GetSelection(), 2);
         MString text;
         list->GetSelectedText(text);
         // The text comes back in the list's spelling, not in that of the search.
         EXPECT_EQ(text, MString(u"title 2"));
       }},
      {"SetStrings keeps the selection, or takes the first line",
       [&] {
         auto* list = new MScrollList;
         list->Create(&parent, 0, 0, 1);
         list->SetStrings(Lines(strings, {u"a", u"b", u"c"}), true);
         EXPECT_EQ(list->GetSelection(), 0);
         list->SetSelection(2);
         list->SetStrings(Lines(strings, {u"d", u"e", u"f", u"g"}), true);
         EXPECT_EQ(list->GetSelection(), 2);
         list->SetStrings(Lines(strings, {u"h"}), true);
         EXPECT_EQ(list->GetSelection(), -1);
         list->SetStrings(Lines(strings, {u"i", u"j"}), false);
         EXPECT_EQ(list->GetSelection(), -1);
         EXPECT_FALSE(list->SetSelection(2));
         // The old content shows that GetSelectedText empties its result when no line is selected,
         // and does not leave it untouched.
         MString text = u"stale";
         list->GetSelectedText(text);
         EXPECT_TRUE(text.IsEmpty());
       }},
      {"ReplaceString keeps the top line and the selection",
       [&] {
         auto* list = new MScrollList;
         list->Create(&parent, 0, 0, 1);
         list->show();
         for (int i = 0; i < 40; ++i) list->AddString(MString(QString::number(i).toStdU16String()));
         list->SetSelection(32);
         list->scrollToItem(list->item(30), QAbstractItemView::PositionAtTop);
         const int32_t top = list->GetTopIndex();
         ASSERT_EQ(top, 30);
         // The selected line and the top line are the two replaced, as they are the ones whose
         // replacement could disturb the selection or the scroll position.
         list->ReplaceString(32, u"thirty-two");
         list->ReplaceString(top, u"top");
         list->ReplaceString(40, u"none");  // no such line: nothing
         EXPECT_EQ(list->GetTopIndex(), top);
         EXPECT_EQ(list->GetSelection(), 32);
         EXPECT_EQ(list->item(32)->text(), QStringLiteral("thirty-two"));
         EXPECT_EQ(list->item(top)->text(), QStringLiteral("top"));
       }},
      {"an empty option menu is 50 + a scroll bar + a tenth wide",
       [&] {
         auto* menu = new MOptionMenu;
         ASSERT_TRUE(menu->Create(&parent, 80, 5, Lines(strings, {}), 10000));
         const int scrollBar = menu->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, menu);
         // With no entries the text width counts as 50. The tenth is an integer division: a
         // 16-pixel scroll bar gives 66 + 6 = 72.
         EXPECT_EQ(menu->width(), (50 + scrollBar) + (50 + scrollBar) / 10);
         EXPECT_EQ(menu->pos(), QPoint(80, 2));
         EXPECT_EQ(menu->GetSelection(), -1);
       }},
      {"choosing a run of disabled entries lands on the next enabled one",
       [&] {
         auto* menu = new MOptionMenu;
         menu->Create(&parent, 0, 0, Lines(strings, {u"a", u"b", u"c", u"d", u"e"}), 1);
         menu->EnableItem(1, false);
         menu->EnableItem(2, false);
         menu->EnableItem(4, false);
         menu->EnableItem(9, false);  // no such entry: nothing
         // Neither an entry's index nor the -1 of no selection, so a listener that was not called
         // cannot pass for one that was.
         int heard = -2;
         QObject::connect(menu, &QComboBox::activated, [&](int) { heard = menu->GetSelection(); });
         // setCurrentIndex does not emit activated, so a user's choice is played in two steps: the
         // index changes, then the signal follows.
         menu->setCurrentIndex(1);
         emit menu->activated(1);
         EXPECT_EQ(menu->GetSelection(), 3);
         EXPECT_EQ(heard, 3);  // the owner hears the entry kept
         menu->setCurrentIndex(4);
         emit menu->activated(4);
         // Entry 4 is disabled and the last. The search does not wrap round to entry 0 but leaves
         // nothing selected.
         EXPECT_EQ(menu->GetSelection(), -1);
         menu->SetSelection(2);  // the program may select any entry
         EXPECT_EQ(menu->GetSelection(), 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST(CmdWidgets, OptionMenuMeasuresAndDrawsItsEntries) {
  QWidget parent;
  MStringList strings;
  MOptionMenu menu;
  ASSERT_TRUE(menu.Create(&parent, 0, 0, Lines(strings, {u"Immediate", u"GPRM"}), 1));
  EXPECT_EQ(menu.MeasureItem(), 15);  // the 11-pixel interface font
  const QFontMetrics metrics(menu.font());
  // Six font heights for the two entries: a font 13 pixels high gives 78.
  EXPECT_EQ(menu.GetDropDownHeight(), 3 * metrics.height() * 2);
  QFont big = menu.font();
  big.setPixelSize(20);
  MOptionMenu large;
  ASSERT_TRUE(large.Create(&parent, 0, 0, Lines(strings, {u"x"}), 1, &big));
  // The row height is not the font size plus a constant: 11 pixels gave 15 above, while 20 gives
  // 20.
  EXPECT_EQ(large.MeasureItem(), 20);

  // A long menu is cut to three quarters of the screen's width and widened.
  MStringList many;
  for (int i = 0; i < 80; ++i) many.AddFormat(u"GPRM%d", i);
  MOptionMenu tall;
  ASSERT_TRUE(tall.Create(&parent, 0, 0, many, 1));
  // Multiplied before dividing, because 3 / 4 alone is 0 in integers; a width of 800 gives 600.
  const int limit = parent.screen()->geometry().width() * 3 / 4;
  EXPECT_EQ(tall.GetDropDownHeight(), limit);
  const int scrollBar = tall.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tall);
  const int widest = std::max(50, QFontMetrics(tall.font()).horizontalAdvance(QStringLiteral("GPRM79")));
  // A menu cut in height gains two more scroll bar widths. With a text width of 50 and a 16-pixel
  // bar that is 66 + 6 + 32 = 104.
  EXPECT_EQ(tall.width(), (widest + scrollBar) + (widest + scrollBar) / 10 + 2 * scrollBar);

  menu.EnableItem(1, false);
  const QPalette& colours = menu.palette();
  const struct {
    int index;
    uint32_t state;
    QColor back;
  } draws[] = {
      {0, MOptionMenu::kStateSelected, colours.color(QPalette::Active, QPalette::Highlight)},
      {0, 0, colours.color(QPalette::Active, QPalette::Base)},
      {1, MOptionMenu::kStateSelected, colours.color(QPalette::Active, QPalette::Base)},  // greyed
  };
  for (const auto& d : draws) {
    QImage image(60, 15, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    menu.DrawItem(&painter, d.index, MOptionMenu::kDrawEntire, d.state, QRect(0, 0, 60, 15));
    painter.end();
    // The pixel lies near the lower right corner, away from where the text starts, so it shows the
    // background. The black fill beforehand tells a painted background from one never drawn.
    EXPECT_EQ(QColor(image.pixel(58, 13)), d.back) << d.index << "/" << d.state;
  }
  // Nothing is drawn for an entry that is none.
  QImage untouched(60, 15, QImage::Format_RGB32);
  untouched.fill(Qt::black);
  QPainter painter(&untouched);
  menu.DrawItem(&painter, -1, MOptionMenu::kDrawEntire, 0, QRect(0, 0, 60, 15));
  painter.end();
  EXPECT_EQ(QColor(untouched.pixel(30, 7)), QColor(Qt::black));
}

TEST(CmdWidgets, DroppedLineMovesBeforeTheLineUnderThePoint) {
  QWidget parent;
  MStringList strings;
  auto* list = new MDragScrollList;
  ASSERT_TRUE(list->Create(&parent, 0, 0, 12000));
  // Tall enough to leave empty space under four lines, which the drop at y 290 needs.
  list->resize(100, 300);
  parent.show();
  EXPECT_EQ(list->GetDragSource(), -1);
  const auto texts = [&] {
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
    return all.join(',');
  };
  // Worked out anew at each call, because the items change rows with every move.
  const auto pointAt = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
  list->SetStrings(Lines(strings, {u"a", u"b", u"c", u"d"}), false);
  list->Dropped(0, pointAt(2));
  // The line goes before "c", which slides from row 2 to row 1 once "a" is taken out, so "a" ends
  // at row 1 and not 2.
  EXPECT_EQ(texts(), QStringLiteral("b,a,c,d"));
  EXPECT_EQ(list->GetSelection(), 1);
  list->Dropped(3, pointAt(0));
  // Moving upwards needs no such correction: the rows above the source do not shift, and "d" lands
  // at row 0.
  EXPECT_EQ(texts(), QStringLiteral("d,b,a,c"));
  EXPECT_EQ(list->GetSelection(), 0);
  list->Dropped(1, QPoint(5, 290));  // below the last line: to the end
  EXPECT_EQ(texts(), QStringLiteral("d,a,c,b"));
  EXPECT_EQ(list->GetSelection(), 3);
  // The last move left row 3 selected. Choosing row 1 first lets the final check show that drops
  // without effect leave the selection alone too.
  list->SetSelection(1);
  list->Dropped(1, pointAt(1));  // onto itself: nothing
  list->Dropped(1, pointAt(2));  // just below itself: nothing
  EXPECT_EQ(texts(), QStringLiteral("d,a,c,b"));
  EXPECT_EQ(list->GetSelection(), 1);
}

}  // namespace
