// The buttons page of a highlight play with its real list and editor: the
// editor's fields, pending edits, groups, the colour index, and the list's
// names, order and selection, over a menu track's highlight whose buttons
// are numbered 0, 2, 1. With QM_GRAB_DIR the page is saved as
// buttons-page.png.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>

#include <cstdlib>
#include <string>
#include <vector>

#include "ButtonEditView.h"
#include "ButtonListControl.h"
#include "EditPageTestRig.h"
#include "EntryField.h"
#include "NewButtonsDesignEditView.h"
#include "SimTrackTest.h"

#include "OHighlightPlay.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooObj.h"

namespace {

// Writes a group's area as "left,top widthxheight", such as "100,50 40x20", so one comparison
// checks all four values; "none" when the button gives no area for the group.
std::string BvArea(OButton* button, int32_t group) {
  MRect r;
  if (!button->GetHighlightAreaRect(group, r)) return "none";
  return std::to_string(r.GetLeft()) + "," + std::to_string(r.GetTop()) + " " + std::to_string(r.GetWidth()) +
         "x" + std::to_string(r.GetHeight());
}

// Counts the list's selection broadcasts.
class BvSelectionCounter : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    // Other messages of the list reach this listener too and must not be counted.
    if (message == kMessageButtonListSelectionChanged) ++count;
    return false;
  }
  int count = 0;
};

// Each test starts with three buttons in one highlight and an editor open on the first, group 0.
// Only that first button gets areas of its own, a different one for each of its three groups.
class ButtonViews : public CSimTrackTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the track and play helpers below belong to it.
    CSimTrackTest::SetUp();
    OVideoTrack* track = SceneTrack(u"Menu", 30, 30);
    OHighlightStream* highlights = dmReachHighlightStream(track);
    ASSERT_NE(highlights, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(0), nullptr, At(0), At(30)));
    ASSERT_NE(highlight, nullptr);
    ASSERT_TRUE(highlight->SetTotal(3, false));
    for (int n = 0; n < 3; ++n) {
      OButton* button = Keep(highlight->CreateButton(nullptr));
      ASSERT_NE(button, nullptr);
      buttons.push_back(button);
    }
    // Numbered 0, 2, 1 in the order they were made.
    buttons[1]->StoreButtonNumber(2);
    // Creation order and number order now differ, so a test can tell which of the two the list
    // follows.
    buttons[2]->StoreButtonNumber(1);
    // The rectangle is left, top, width, height, while the editor shows inclusive edges: 100 with
    // width 40 ends at 139, and 50 with height 20 ends at 69.
    ASSERT_TRUE(buttons[0]->SetHighlightAreaRect(0, MRect(100, 50, 40, 20), true));
    ASSERT_TRUE(buttons[0]->SetHighlightAreaRect(1, MRect(200, 60, 30, 10), true));
    ASSERT_TRUE(buttons[0]->SetHighlightAreaRect(2, MRect(300, 70, 20, 30), true));
    editor = CButtonEditView::Create(&host);
    editor->SetButton(buttons[0]);
  }
  void TearDown() override {
    // Deleted before the base tears down the data the editor shows. Left to its parent, it would
    // live until host is destroyed, after TearDown.
    delete editor;
    CSimTrackTest::TearDown();
  }

  // The texts come in the order left, right, top, bottom, which the expected lists below follow.
  std::vector<std::string> Fields() {
    std::vector<std::string> texts;
    for (EButtonEdge e : {EButtonEdge::kLeft, EButtonEdge::kRight, EButtonEdge::kTop, EButtonEdge::kBottom})
      texts.push_back(editor->GetField(e)->text().toStdString());
    return texts;
  }
  // Only sets the text, without the message that confirms it, so the edit stays pending.
  void Type(EButtonEdge edge, const char* text) { editor->GetField(edge)->setText(QString::fromUtf8(text)); }
  void Confirm(EButtonEdge edge, const char* text) {
    Type(edge, text);
    CEntryField* field = editor->GetField(edge);
    // Sends the message a confirmed field sends. The parameter is untyped, so the field is
    // converted to LBroadcaster* before it is passed.
    field->BroadcastMessage(kMsgFieldChanged, static_cast<LBroadcaster*>(field));
  }

  // Declared before host, so it is made before any widget and destroyed after them.
  editpagetest::InstalledSimulationUi installed;
  QWidget host;
  OHighlightPlay* highlight = nullptr;
  std::vector<OButton*> buttons;
  CButtonEditView* editor = nullptr;
};

// The rows run on one button and build on each other, so their order matters. Left and Top move
// the area and keep its size: Left 110 takes the right edge from 139 to 149. Right and Bottom
// change the size: Right 169 with left 110 gives a width of 60.
TEST_F(ButtonViews, AConfirmedFieldWritesItsEdgeAndRefreshesOnlyItsAxis) {
  EXPECT_EQ(editor->size(), QSize(770, 137));
  EXPECT_EQ(Fields(), (std::vector<std::string>{"100", "139", "50", "69"}));
  const struct {
    EButtonEdge edge;
    const char* typed;
    const char* area;
    std::vector<std::string> fields;  // with "77" typed in the other axis's first field
  } cases[] = {
      {EButtonEdge::kLeft, "110", "110,50 40x20", {"110", "149", "77", "69"}},
      {EButtonEdge::kRight, "169", "110,50 60x20", {"110", "169", "77", "69"}},
      {EButtonEdge::kTop, "60", "110,60 60x20", {"77", "169", "60", "79"}},
      {EButtonEdge::kBottom, "89", "110,60 60x30", {"77", "169", "60", "89"}},
      // Empty or refused: nothing changes, the field shows the stored edge.
      {EButtonEdge::kLeft, "", "110,60 60x30", {"110", "169", "77", "89"}},
      {EButtonEdge::kTop, "900", "110,60 60x30", {"77", "169", "60", "89"}},
      // Right left of Left, Bottom above Top: refused (a negative width or
      // height was stored before).
      {EButtonEdge::kRight, "100", "110,60 60x30", {"110", "169", "77", "89"}},
      {EButtonEdge::kBottom, "50", "110,60 60x30", {"77", "169", "60", "89"}},
  };
  for (const auto& c : cases) {
    const bool horizontal = c.edge == EButtonEdge::kLeft || c.edge == EButtonEdge::kRight;
    // Puts the stored edges back into the fields, so the 77 of the previous row is not carried
    // into this one.
    editor->RefreshAll();
    // The 77 is a marker on the other axis: it must still be in its field after the confirmation,
    // and must not have reached the stored area.
    Type(horizontal ? EButtonEdge::kTop : EButtonEdge::kLeft, "77");
    Confirm(c.edge, c.typed);
    EXPECT_EQ(BvArea(buttons[0], 0), c.area) << c.typed;
    EXPECT_EQ(Fields(), c.fields) << c.typed;
  }
  // The validator lets only a minus sign and digits in.
  int position = 0;
  QString text = QStringLiteral("1a");
  // Invalid, not Intermediate, is expected, because Qt refuses a keystroke only when the validator
  // answers Invalid.
  EXPECT_EQ(editor->GetField(EButtonEdge::kLeft)->validator()->validate(text, position), QValidator::Invalid);
}

// Pending edits are written when the editor changes its button or its group, and they go to the
// button and group they were typed for, not to the new ones.
TEST_F(ButtonViews, EdgesTypedAndNotConfirmedReachTheirButtonAndGroupsShowTheirOwnAreas) {
  Type(EButtonEdge::kLeft, "110");
  Type(EButtonEdge::kBottom, "79");
  editor->SetButton(buttons[1]);
  // Left 110 keeps the width of 40, and bottom 79 with top 50 gives a height of 30.
  EXPECT_EQ(BvArea(buttons[0], 0), "110,50 40x30");
  // This button was given no area in the set-up, so this is the one it was created with; its
  // inclusive edges are 10 and 109.
  EXPECT_EQ(BvArea(buttons[1], 0), "10,10 100x100");
  EXPECT_EQ(Fields(), (std::vector<std::string>{"10", "109", "10", "109"}));

  editor->SetButton(buttons[0]);
  editor->SetButtonGroup(1);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"200", "229", "60", "69"}));
  Type(EButtonEdge::kTop, "65");
  editor->SetButtonGroup(2);
  // Top 65 moved the area of group 1 down from 60 and kept its height of 10.
  EXPECT_EQ(BvArea(buttons[0], 1), "200,65 30x10");
  EXPECT_EQ(Fields(), (std::vector<std::string>{"300", "319", "70", "99"}));

  // The button's own changes refresh the fields.
  ASSERT_TRUE(buttons[0]->SetHighlightAreaRect(2, MRect(310, 70, 20, 30), true));
  EXPECT_EQ(Fields()[0], "310");

  // Without a button there is nothing to edit, so the controls are hidden, not just emptied.
  editor->SetButton(nullptr);
  EXPECT_TRUE(editor->GetField(EButtonEdge::kLeft)->isHidden());
  EXPECT_TRUE(editor->GetAutoActionBox()->isHidden());
  EXPECT_TRUE(editor->GetColorIndexBox()->isHidden());
}

TEST_F(ButtonViews, TheColourIndexAndAutoActionFollowTheButton) {
  QComboBox* combo = editor->GetColorIndexBox();
  EXPECT_EQ(combo->count(), 3);
  // The stored index counts from 0 and the box's texts from 1.
  for (const auto& [index, shown] : {std::pair{0, "1"}, std::pair{1, "2"}, std::pair{2, "3"}}) {
    // A false return is accepted as long as the button already holds the index.
    ASSERT_TRUE(buttons[0]->SetColorIndex(int16_t(index)) || buttons[0]->GetColorIndex() == index);
    editor->RefreshAll();
    EXPECT_EQ(combo->currentText().toStdString(), shown);
  }
  editor->RefreshAll();
  // Emits the signal of an author's pick, which Qt does not send when the index is set from code.
  combo->activated(2);
  EXPECT_EQ(buttons[0]->GetColorIndex(), 2);

  QCheckBox* box = editor->GetAutoActionBox();
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_EQ(buttons[0]->GetAutoActionMode(), 1);
  box->click();
  EXPECT_EQ(buttons[0]->GetAutoActionMode(), 0);
}

// Runs the page with the list and editor that the default factories make, and follows a selection
// from the list into the editor.
TEST_F(ButtonViews, TheListShowsButtonsInNumberOrderAndItsSelectionReachesTheEditor) {
  CNewButtonsDesignEditView* page = CNewButtonsDesignEditView::Create(&host);
  ASSERT_NE(page, nullptr);
  host.resize(560, 240);
  host.show();
  page->show();
  page->resize(560, 240);
  auto* list = dynamic_cast<CButtonListControl*>(page->GetButtonList());
  auto* shown = dynamic_cast<CButtonEditView*>(page->GetButtonEditor());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(list->GetItemCount(), 0);
  // Before a highlight is given, the list is empty and nothing is selected.
  EXPECT_EQ(list->GetSelectedButton(), nullptr);
  EXPECT_EQ(list->objectName().toStdString(), "Buttons");

  page->SetEditObject(highlight, 136, 0, true);
  std::vector<std::string> names;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i).toStdString());
  // The names count from 1 and the numbers from 0, so the button numbered 0 is "Button 1".
  EXPECT_EQ(names, (std::vector<std::string>{"Button 1", "Button 2", "Button 3"}));
  // Row 1 holds number 1, which belongs to the button made last.
  EXPECT_EQ(list->GetObjectW(1), buttons[2]);
  EXPECT_EQ(list->GetObjectImage(buttons[0]), 0);
  EXPECT_EQ(list->GetObjectImage(highlight), 1);
  EXPECT_EQ(shown->width(), 240);
  // With a width of 240, a start 250 from the right edge leaves a margin of 10.
  EXPECT_EQ(shown->x(), page->GetViewRect().width() - 250);

  BvSelectionCounter counter;
  list->AddListener(&counter);
  // As a click: the item becomes current and selected.
  list->GetListView()->selectionModel()->setCurrentIndex(list->GetModel()->index(2, 0),
                                                         QItemSelectionModel::ClearAndSelect);
  // Becoming current and becoming selected must together give one broadcast, not two.
  EXPECT_EQ(counter.count, 1);
  // Row 2 holds number 2, which belongs to the button made second.
  EXPECT_EQ(list->GetSelectedButton(), buttons[1]);
  EXPECT_EQ(shown->GetButton(), buttons[1]);
  // The counter is a local, so it is taken off the list before either goes away.
  list->RemoveListener(&counter);

  // An unset or empty variable skips the picture; the checks do not depend on it.
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    page->grab().toImage().save(QString::fromUtf8(folder) + "/buttons-page.png");

  // A null object must empty the list and also take the last button out of the editor.
  page->SetEditObject(nullptr, 136, 0, true);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetSelectedButton(), nullptr);
  EXPECT_EQ(shown->GetButton(), nullptr);
  // The page is a child of host, which outlives TearDown, so it is deleted here while the test's
  // data still exists.
  delete page;
}

TEST_F(ButtonViews, EqualNumbersKeepTheirOrderInTheList) {
  // The buttons made second and third now share number 2.
  buttons[2]->StoreButtonNumber(2);
  CButtonListControl* list = CButtonListControl::Create(&host);
  list->SetHighlight(highlight);
  ASSERT_EQ(list->GetItemCount(), 3);
  std::vector<ooObj*> order;
  for (int32_t i = 0; i < 3; ++i) order.push_back(dynamic_cast<ooObj*>(list->GetObjectW(i)));
  // Only the first place is fixed by number. The order of the equal pair is taken as found, and
  // sorting again must not swap them.
  EXPECT_EQ(order[0], buttons[0]);
  list->SortItemSelf(highlight);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list->GetObjectW(i), order[size_t(i)]) << i;
  delete list;
}

}  // namespace
