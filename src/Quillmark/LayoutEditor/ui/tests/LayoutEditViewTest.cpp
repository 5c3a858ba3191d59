// The layout page's window offscreen: every control of the page as it is
// created (checked against the page's table written out here once), the
// DLT formats with and without "DDPDDV", the author's clicks and choices
// reaching the rules and shown, a project's change shown, and pictures of
// the three steps (with QM_GRAB_DIR).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "EmulatedScsi.h"
#include "FacetteUiTestSupport.h"
#include "LayoutEditView.h"
#include "LayoutPageControls.h"
#include "LayoutProjectTest.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "VolumeTestSupport.h"

namespace {

// Three of the kinds are QLabels told apart by look: kValue has a frame, kRightLabel is aligned
// right, kLabel has neither. kEdit is a framed, read-only line edit.
enum class Kind { kGroup, kLabel, kRightLabel, kEdit, kValue, kButton, kCheck, kList };

// One row of the page's table, looked up by the widget's object name. Where the name is a number,
// the view's controls are found by that text, as "1029" is below.
struct ExpectedControl {
  const char* name;
  Kind kind;
  const char* text;  // a list's items instead
  std::vector<const char*> items;
  // The list's current index, -1 for no selection. It is read for lists alone; the other kinds
  // carry -1 as a filler.
  int selected;
  int x, y, w, h;  // a list's h is its open list's
  bool hidden;
  bool enabled;  // after creation: the group rules with the steps unticked, then the Start rule
};

// Names for the two neighbouring flags at the end of a row, so that swapped values stand out. The
// first flag is "hidden", hence kShown is false while kOn is true.
constexpr bool kShown = false, kHidden = true, kOn = true, kOff = false;

// The three-step page as created.
const std::vector<ExpectedControl> kPageTable = {
    {"Step1Group", Kind::kGroup, "Step 1 - Choose Format Desired", {}, -1, 7, 15, 538, 62, kShown, kOn},
    {"1000", Kind::kList, "", {"DVD Video", "Enhanced DVD", "DVD-ROM"}, -1, 50, 40, 202, 100, kShown, kOn},
    {"Step2Group", Kind::kGroup, "Step 2 - Choose Target Directories", {}, -1, 7, 98, 538, 169, kShown, kOn},
    {"TargetLabel", Kind::kRightLabel, "Target Directory:", {}, -1, 17, 128, 105, 16, kShown, kOn},
    {"TargetPath", Kind::kEdit, "", {}, -1, 124, 128, 200, 17, kShown, kOn},
    {"1001", Kind::kButton, "Browse...", {}, -1, 337, 128, 70, 19, kShown, kOn},
    {"DvdRootLabel", Kind::kRightLabel, "DVD Root Directory:", {}, -1, 17, 153, 105, 16, kShown, kOn},
    {"DvdRootPath", Kind::kEdit, "", {}, -1, 124, 153, 200, 17, kShown, kOn},
    {"1003", Kind::kButton, "Browse...", {}, -1, 337, 153, 70, 19, kShown, kOn},
    {"1005", Kind::kCheck, "Delete When Done", {}, -1, 417, 153, 120, 22, kShown, kOn},
    {"MuxLabel", Kind::kRightLabel, "Mux Directory:", {}, -1, 17, 182, 105, 16, kShown, kOn},
    {"MuxPath", Kind::kEdit, "", {}, -1, 124, 182, 200, 17, kShown, kOn},
    {"1006", Kind::kButton, "Browse...", {}, -1, 337, 182, 70, 19, kShown, kOn},
    {"1008", Kind::kCheck, "Delete When Done", {}, -1, 417, 182, 120, 22, kShown, kOn},
    {"PcFilesLabel", Kind::kRightLabel, "PC Files Directory:", {}, -1, 17, 236, 105, 16, kShown, kOff},
    {"PcFilesPath", Kind::kValue, "", {}, -1, 124, 236, 200, 17, kShown, kOff},
    {"1011", Kind::kButton, "Browse...", {}, -1, 337, 236, 70, 19, kShown, kOff},
    {"PcSizeLabel", Kind::kLabel, "Size:", {}, -1, 431, 238, 23, 16, kShown, kOn},
    {"PcSizeValue", Kind::kValue, "", {}, -1, 457, 237, 64, 17, kShown, kOn},
    {"Step3Group",
     Kind::kGroup,
     "Step 3 - Choose Operations and Press Start",
     {},
     -1,
     7,
     292,
     538,
     351,
     kShown,
     kOn},
    {"1014", Kind::kButton, "Start", {}, -1, 20, 462, 74, 28, kShown, kOff},
    {"1015", Kind::kCheck, "", {}, -1, 125, 361, 12, 12, kShown, kOn},
    {"1016", Kind::kCheck, "", {}, -1, 125, 471, 12, 12, kShown, kOn},
    {"1017", Kind::kCheck, "", {}, -1, 125, 577, 12, 12, kShown, kOn},
    // Create DVD Video, its step unticked.
    {"DvdVideoGroup", Kind::kGroup, "Create DVD Video", {}, -1, 147, 313, 386, 106, kShown, kOff},
    {"SectorSizeLabel", Kind::kLabel, "Sector Size:", {}, -1, 174, 335, 58, 16, kShown, kOff},
    {"1020", Kind::kList, "", {"2048 bytes", "2054 bytes"}, 0, 236, 335, 90, 100, kShown, kOff},
    {"ScrambleTypeLabel", Kind::kLabel, "Scramble Type:", {}, -1, 159, 363, 74, 16, kShown, kOff},
    {"1018", Kind::kList, "", {"Partial", "Full"}, 0, 236, 363, 90, 100, kShown, kOff},
    {"KeyLabel", Kind::kLabel, "Key:", {}, -1, 210, 389, 22, 16, kShown, kOff},
    {"1019", Kind::kList, "", {"Without CSS", "With CSS"}, 0, 236, 389, 90, 100, kShown, kOff},
    {"1021", Kind::kCheck, "VTS Log", {}, -1, 347, 335, 100, 22, kHidden, kOff},
    {"VideoSizeLabel", Kind::kLabel, "Size:", {}, -1, 427, 393, 23, 16, kHidden, kOn},
    {"VideoSizeValue", Kind::kValue, "", {}, -1, 453, 393, 64, 17, kHidden, kOn},
    // Create Disc Image, its step unticked.
    {"DiscImageGroup", Kind::kGroup, "Create Disc Image", {}, -1, 147, 431, 386, 90, kShown, kOff},
    {"1023", Kind::kButton, "PVD Editor", {}, -1, 159, 454, 115, 23, kShown, kOff},
    {"1024", Kind::kButton, "Dual Layer Editor", {}, -1, 159, 485, 115, 23, kShown, kOff},
    {"1025", Kind::kCheck, "Split into 2GB Files", {}, -1, 290, 453, 110, 22, kHidden, kOff},
    {"1027", Kind::kCheck, "Volume/Anchor Files Only", {}, -1, 290, 453, 140, 22, kShown, kOff},
    {"ImageSizeLabel", Kind::kLabel, "Size:", {}, -1, 427, 498, 23, 16, kHidden, kOn},
    {"ImageSizeValue", Kind::kValue, "", {}, -1, 453, 498, 64, 17, kHidden, kOn},
    // Premastering, its step unticked.
    {"PremasteringGroup", Kind::kGroup, "Premastering", {}, -1, 147, 535, 386, 95, kShown, kOff},
    {"TargetDeviceLabel", Kind::kLabel, "Target Device:", {}, -1, 162, 553, 75, 16, kShown, kOff},
    {"1028", Kind::kList, "", {}, -1, 240, 553, 190, 100, kShown, kOff},
    {"ModeLabel", Kind::kLabel, "Mode:", {}, -1, 187, 576, 60, 16, kHidden, kOff},
    {"1030", Kind::kList, "", {"Dump", "Dump + Compare", "Compare"}, 0, 240, 576, 130, 100, kHidden, kOff},
    {"DltFormatLabel", Kind::kLabel, "DLT Format:", {}, -1, 172, 600, 60, 16, kHidden, kOff},
    {"1029", Kind::kList, "", {"DDP 2.0 Format", "MID Format"}, 0, 240, 600, 130, 100, kHidden, kOff},
    {"1031", Kind::kButton, "Settings...", {}, -1, 377, 602, 70, 19, kHidden, kOff},
    {"1032", Kind::kCheck, "Simulated Write", {}, -1, 435, 558, 95, 22, kShown, kOff},
};

// Keeps the list's order, so comparing the result also checks the position of each item, which the
// page's choices depend on as indexes.
QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Checks one row: first what is special to the kind, then geometry, states and font, which all
// kinds share. A failed ASSERT leaves this function but not the caller's loop, so the remaining
// rows are still checked, and the trace names the row at fault.
void CheckControl(const CLayoutEditView& view, const ExpectedControl& e) {
  SCOPED_TRACE(e.name);
  // Every control must be a direct child of the page, not of the group box drawn around it. The
  // table's coordinates are therefore the page's own: list "1020" at 236, 335 lies inside
  // DvdVideoGroup, which starts at 147, 313.
  auto* widget = view.findChild<QWidget*>(QString::fromLatin1(e.name), Qt::FindDirectChildrenOnly);
  ASSERT_NE(widget, nullptr);
  const QString text = QString::fromLatin1(e.text);
  switch (e.kind) {
    case Kind::kGroup: {
      auto* group = qobject_cast<QGroupBox*>(widget);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->title(), text);
      break;
    }
    case Kind::kLabel:
    case Kind::kRightLabel:
    case Kind::kValue: {
      auto* label = qobject_cast<QLabel*>(widget);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), text);
      // Both directions in one check: a value must have a frame and the two plain label kinds must
      // not.
      EXPECT_EQ(label->frameShape() != QFrame::NoFrame, e.kind == Kind::kValue);
      EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), e.kind == Kind::kRightLabel);
      break;
    }
    case Kind::kEdit: {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      ASSERT_NE(edit, nullptr);
      // The paths are shown here but not typed; they change through the project or the "Browse..."
      // buttons.
      EXPECT_TRUE(edit->isReadOnly());
      EXPECT_TRUE(edit->hasFrame());
      EXPECT_EQ(edit->text(), text);
      break;
    }
    case Kind::kButton: {
      auto* button = qobject_cast<QPushButton*>(widget);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), text);
      break;
    }
    case Kind::kCheck: {
      auto* box = qobject_cast<QCheckBox*>(widget);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), text);
      // The table has no column for ticks because every check box must start unticked.
      EXPECT_FALSE(box->isChecked());
      break;
    }
    case Kind::kList: {
      auto* list = qobject_cast<QComboBox*>(widget);
      ASSERT_NE(list, nullptr);
      QStringList items;
      for (const char* item : e.items) items << QString::fromLatin1(item);
      EXPECT_EQ(ItemsOf(list), items);
      EXPECT_EQ(list->currentIndex(), e.selected);
      EXPECT_FALSE(list->isEditable());
      // A closed combo box does not show its open height in its geometry, so the page keeps it in
      // this property and the table's h is compared with that.
      EXPECT_EQ(list->property("openListHeight").toInt(), e.h);
      break;
    }
  }
  const QRect rect = widget->geometry();
  EXPECT_EQ(rect.x(), e.x);
  EXPECT_EQ(rect.y(), e.y);
  EXPECT_EQ(rect.width(), e.w);
  // A list's h was compared above as its open height, so the closed height is left unchecked.
  if (e.kind != Kind::kList) {
    EXPECT_EQ(rect.height(), e.h);
  }
  // The view is not shown in this test, so isVisible would be false for every control. isHidden
  // tells the control's own state.
  EXPECT_EQ(widget->isHidden(), e.hidden);
  // The groups are siblings of their controls, so disabling a group does not disable what is drawn
  // in it. Each control needs its own state: VideoSizeLabel is expected enabled while
  // DvdVideoGroup is disabled.
  EXPECT_EQ(widget->isEnabled(), e.enabled);
  EXPECT_EQ(widget->font(), *UViewUtils::GetFont());
}

TEST(LayoutEditViewControls, EveryControlAsThePageCreatesIt) {
  // Has to come before the view is made. With DDPDDV set in the tester's environment, list "1029"
  // would hold four formats and its row would fail.
  voltest::ScopedEnv unset{"DDPDDV", nullptr};
  CLayoutEditView view;
  EXPECT_EQ(view.size(), QSize(555, 655));
  for (const ExpectedControl& e : kPageTable) CheckControl(view, e);
  // Nothing else on the page but the plain window's own scroll bars.
  qsizetype controls = 0;
  // A row missing from the page fails in the loop above; a control missing from the table fails in
  // this count. Together they hold the page and the table to the same set.
  for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!qobject_cast<QScrollBar*>(child)) ++controls;
  EXPECT_EQ(controls, qsizetype(kPageTable.size()));
}

TEST(LayoutEditViewControls, DdpddvAddsTwoDltFormats) {
  // Set before the view is made, as the formats are in the list right after construction. The two
  // extra ones come last, so indexes 0 and 1 mean the same with and without the variable.
  voltest::ScopedEnv set{"DDPDDV", "1"};
  CLayoutEditView view;
  auto* list = view.findChild<QComboBox*>(QStringLiteral("1029"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ItemsOf(list), (QStringList{"DDP 2.0 Format", "MID Format", "DDP 2.1 Format", "DDV 1.0 Format"}));
}

// Gives each test a fresh page next to the base fixture's project. The page starts unbound; a test
// calls SetDatabase itself.
class LayoutEditViewOnProject : public layouttest::LayoutProjectTest {
 protected:
  void SetUp() override {
    LayoutProjectTest::SetUp();
    view = std::make_unique<CLayoutEditView>();
  }
  void TearDown() override {
    // The page is destroyed while the project it may be bound to is still there.
    view.reset();
    LayoutProjectTest::TearDown();
  }
  OLayoutInfo* Layout() { return OLayoutInfo::GetLayoutInfoOf(database.Get()); }
  template <class W>
  W* Widget(int32_t key) {
    // Null when the control is of another class than W. The callers use the result unchecked, so
    // the key and the class must match.
    return qobject_cast<W*>(view->Control(key));
  }
  // Plays the author's pick by emitting activated, which setCurrentIndex would not do. The emit
  // does not move the list's own current index; whatever the list shows afterwards was set by the
  // page.
  void Choose(int32_t key, int index) { emit Widget<QComboBox>(key)->activated(index); }

  filetest::TempFolder files;
  std::unique_ptr<CLayoutEditView> view;
};

// The author's way through the three steps, each step's picture grabbed.
TEST_F(LayoutEditViewOnProject, TheThreeStepsAsTheAuthorTakesThem) {
  // The emulated drive is in place before the page is bound to the project, so it is there
  // whenever the page looks for target devices.
  layouttest::EmulatedScsi scsi;
  scsi.Add({0, 4, 0}, layouttest::kEmulatedTapeType, "QUANTUM", "DLT7000");
  // At creation no format is selected (-1 in the table); binding the project selects the one that
  // belongs to its disc type.
  view->SetDatabase(database.Get(), false);
  EXPECT_EQ(Widget<QComboBox>(kLayoutFormatList)->currentText(), "DVD Video");

  // Step 1: Enhanced DVD, which has PC files.
  Choose(kLayoutFormatList, 1);
  // The stored disc type is not the list index: choosing index 1 stores 2.
  EXPECT_EQ(ODiscInfo::GetDiscInfo(database.Get())->GetDiscType(), 2);
  // This button is disabled in the creation table, so the format choice is what opened it.
  EXPECT_TRUE(view->Control(kLayoutBrowsePcFiles)->isEnabled());
  EXPECT_FALSE(view->Control(kLayoutPcSizeLabel)->isHidden());
  facettetest::Grab(view.get(), "layout2-step1");

  // Step 2: the directories, set in the project (as the choosers and the
  // property window store them).
  const std::string target = files.Path() + "/target";
  std::filesystem::create_directory(target);
  // Given without a trailing slash; the checks below expect the page to show the path with one.
  MString typed = MString::FromUtf8(target);
  // Stored through the property interface with the property's id, not through the page, so the
  // page has to learn of the change from the project.
  ASSERT_TRUE(
      static_cast<CPropertyObject*>(Layout())->SetPropertyValue(nullptr, kLayoutTargetDirectoryId, &typed));
  ODiscInfo::GetDiscInfo(database.Get())
      ->SetPCDirectory(MString::FromUtf8(files.Path() + "/pc/").c_str(), false);
  // Nothing refreshes the view between the changes and these checks, so they also prove that it
  // follows the project. The DVD root and mux directories were never set: both are derived from
  // the target, as "0/" and "mux_data/" below it.
  EXPECT_EQ(Widget<QLineEdit>(kLayoutTargetPath)->text().toStdString(), target + "/");
  EXPECT_EQ(Widget<QLineEdit>(kLayoutDvdRootPath)->text().toStdString(), target + "/0/");
  EXPECT_EQ(Widget<QLineEdit>(kLayoutMuxPath)->text().toStdString(), target + "/mux_data/");
  EXPECT_EQ(Widget<QLabel>(kLayoutPcFilesPath)->text().toStdString(), files.Path() + "/pc/");
  facettetest::Grab(view.get(), "layout2-step2");

  // Step 3: the operations; Start once every ticked step is ready.
  Widget<QCheckBox>(kLayoutCreateDvdVideo)->click();
  EXPECT_TRUE(view->Control(kLayoutSectorSize)->isEnabled());
  EXPECT_TRUE(view->Control(kLayoutStart)->isEnabled());
  // Index 1 is "2054 bytes". The scramble type and the key are checked after this choice, as they
  // were disabled at creation.
  Choose(kLayoutSectorSize, 1);
  EXPECT_TRUE(view->Control(kLayoutScrambleType)->isEnabled());
  EXPECT_TRUE(view->Control(kLayoutKey)->isEnabled());
  Widget<QCheckBox>(kLayoutCreateDiscImage)->click();
  EXPECT_TRUE(view->Control(kLayoutPvdEditor)->isEnabled());
  Widget<QCheckBox>(kLayoutPremastering)->click();
  // The entry is built from the product name and the address given to the emulated drive: bus 0,
  // ID 4. The vendor name is not part of it.
  EXPECT_EQ(ItemsOf(Widget<QComboBox>(kLayoutTargetDevice)), QStringList{"DLT7000          bus 0: ID 4"});
  EXPECT_EQ(Widget<QComboBox>(kLayoutDltFormat)->currentText(), "DDP 2.0 Format");
  // The DLT format and mode lists are hidden at creation and appear now that the chosen device is
  // a tape drive.
  EXPECT_FALSE(view->Control(kLayoutDltFormat)->isHidden());
  EXPECT_EQ(Widget<QComboBox>(kLayoutMode)->currentText(), "Dump");
  EXPECT_FALSE(view->Control(kLayoutMode)->isHidden());
  // Three steps are ticked by now, and Start stays enabled because each of them is ready.
  EXPECT_TRUE(view->Control(kLayoutStart)->isEnabled());
  facettetest::Grab(view.get(), "layout2-step3");

  // DVD-ROM takes Create DVD Video away.
  Choose(kLayoutFormatList, 2);
  // The box was ticked above, so the format change has to clear the tick as well as disable the
  // box; otherwise the step would stay chosen with no way to untick it.
  EXPECT_FALSE(Widget<QCheckBox>(kLayoutCreateDvdVideo)->isChecked());
  EXPECT_FALSE(view->Control(kLayoutCreateDvdVideo)->isEnabled());
  EXPECT_FALSE(view->Control(kLayoutDvdVideoGroup)->isEnabled());
  // The DVD root directory belongs to the step just taken away, so its chooser closes with it.
  EXPECT_FALSE(view->Control(kLayoutBrowseDvdRoot)->isEnabled());
}

}  // namespace
