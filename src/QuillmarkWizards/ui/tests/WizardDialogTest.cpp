// Tests of the wizard dialog: its geometry read back from the widgets, the
// arrows drawn on each page, a grab of each wizard, and the wizards run
// through CQuillmarkWizards with a scripted OK or Cancel.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "DrawButton.h"
#include "FrameGrabber.h"
#include "GuidewellServices.h"
#include "ModalAnswer.h"
#include "QuillmarkWizardDialog.h"
#include "WizardMedia.h"
#include "WizardPageView.h"
#include "WizardTrackListView.h"
#include "WizardTrackView.h"
#include "WizardUiTestSupport.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

using wizardui::Box;

// One row drives a whole pass of a test: the type picks the page, the title is what the window
// must show after OnInitDialog, and grab is the name handed to facettetest::Grab.
struct DialogCase {
  wizard_type_t type;
  const char* title;
  const char* grab;
};
const DialogCase kDialogCases[] = {{kWizardLoop, "Loop Wizard", "loop-wizard"},
                                   {kWizardBranch, "Branch Wizard", "branch-wizard"}};

// The record of a run: the roots prepared for the wizard.
void PrepareRecord(SWizardTracks& tracks, wizard_type_t type) {
  // Only the second root of a branch wizard allows menus. Callers that add tracks do so after
  // this, so the tracks join roots whose menu setting is already fixed.
  tracks.wizardType = type;
  tracks.firstRoot.SetAllowMenu(false);
  tracks.secondRoot.SetAllowMenu(type == kWizardBranch);
}

// The dialog is never shown here: OnInitDialog is called directly, and the positions are read from
// the widgets it has built.
TEST(WizardDialog, GeometryOfEveryWidgetIsThePartsTable) {
  for (const DialogCase& c : kDialogCases) {
    SCOPED_TRACE(c.title);
    SWizardTracks tracks;
    PrepareRecord(tracks, c.type);
    CQuillmarkWizardDialog dialog;
    // Read before OnInitDialog, because that call replaces the general title with the wizard's
    // own.
    EXPECT_EQ(QStringLiteral("Wizard Interface"), dialog.windowTitle());
    dialog.SetWizardTracks(&tracks);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(QString::fromLatin1(c.title), dialog.windowTitle());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(2, int(dialog.windowIcon().availableSizes().size()));  // big and small
    // Equal minimum and maximum sizes keep the user from resizing the window, so the fixed
    // coordinates checked below stay valid.
    EXPECT_EQ(QSize(740, 510), dialog.size());
    EXPECT_EQ(QSize(740, 510), dialog.minimumSize());
    EXPECT_EQ(QSize(740, 510), dialog.maximumSize());
    EXPECT_EQ((std::vector<int>{624, 448, 72, 25}), Box(dialog.GetOkButton()));
    EXPECT_EQ((std::vector<int>{520, 448, 72, 25}), Box(dialog.GetCancelButton()));
    EXPECT_EQ(QStringLiteral("OK"), dialog.GetOkButton()->text());
    EXPECT_EQ(QStringLiteral("Cancel"), dialog.GetCancelButton()->text());
    EXPECT_EQ(1010, dialog.GetStatic()->property("controlId").toInt());

    CWizardPageView* pageView = dialog.GetPageView();
    ASSERT_NE(nullptr, pageView);
    EXPECT_EQ(c.type, pageView->GetWizardType());
    EXPECT_EQ(&tracks, pageView->GetWizardTracks());
    EXPECT_EQ((std::vector<int>{4, 4, 726, 433}), Box(pageView));
    EXPECT_EQ(*UViewUtils::GetFont(), pageView->font());
    auto* page = dynamic_cast<CWizardComplexView*>(pageView->GetPage());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((std::vector<int>{0, 0, 726, 433}), Box(page));
    EXPECT_EQ((std::vector<int>{24, 24, 233, 153}), Box(page->GetFirstList()));
    // The two pages offer their second control through different getters, a list or a tree. Both
    // branches are cast to QWidget so that the conditional has one type and the checks below serve
    // either page.
    QWidget* second = c.type == kWizardLoop
                          ? static_cast<QWidget*>(dynamic_cast<CWizardLoopView*>(page)->GetSecondList())
                          : static_cast<QWidget*>(dynamic_cast<CWizardBranchView*>(page)->GetTree());
    EXPECT_EQ((std::vector<int>{24, 216, 233, 169}), Box(second));
    EXPECT_EQ(&tracks.firstRoot, page->GetFirstList()->GetRootObject());
    EXPECT_EQ(&tracks.secondRoot, dynamic_cast<CObjectInterface*>(second)->GetRootObject());

    const char* texts[] = {"Up", "Down", "Add...", "Remove..."};
    const int lefts[] = {160, 184, 208, 232};
    // The ids run through two rows of four buttons, first list then second. Id 346, for example,
    // gives kind 2, so it reads "Add...", sits at left 208 and, being past 343, at top 392.
    for (int32_t id = 340; id <= 347; ++id) {
      CDrawButton* button = page->GetButton(id);
      ASSERT_NE(nullptr, button) << id;
      const int kind = (id - 340) % 4;
      EXPECT_EQ(QString::fromLatin1(texts[kind]), button->text()) << id;
      EXPECT_EQ(id, button->property("controlId").toInt());
      // Each row of buttons starts 7 pixels below its list: the first list ends at 24 + 153 = 177
      // and its buttons start at 184, the second ends at 216 + 169 = 385 and its buttons start at
      // 392.
      EXPECT_EQ((std::vector<int>{lefts[kind], id < 344 ? 184 : 392, 25, 25}), Box(button)) << id;
      EXPECT_NE(nullptr, button->GetBitmap(0)) << id;
    }
    // Ids just outside the range give null, so a caller with an unknown id has to check the
    // result.
    EXPECT_EQ(nullptr, page->GetButton(339));
    EXPECT_EQ(nullptr, page->GetButton(348));

    CWizardTrackView* panel = page->GetTrackView();
    EXPECT_EQ((std::vector<int>{305, 2, 410, 401}), Box(panel));
    const char* rows[] = {"Video", "Audio", "Subpicture", "Track Type"};
    const int tops[] = {296, 320, 344, 368};
    // The first three rows hold a file field and the last one the type list. A label sits 2 pixels
    // below the top of its entry: for Audio the entry is at 320 and the label at 322.
    for (int row = 0; row < CWizardTrackView::kRowCount; ++row) {
      QLabel* label = panel->GetLabel(CWizardTrackView::ERow(row));
      EXPECT_EQ(QString::fromLatin1(rows[row]), label->text());
      EXPECT_EQ((std::vector<int>{0, tops[row] + 2, 89, 17}), Box(label)) << rows[row];
      QWidget* entry = row < 3 ? static_cast<QWidget*>(panel->GetFileField(CWizardTrackView::ERow(row)))
                               : static_cast<QWidget*>(panel->GetTypeList());
      EXPECT_EQ((std::vector<int>{96, tops[row], 287, 21}), Box(entry)) << rows[row];
    }
    EXPECT_EQ(120, panel->GetTypeList()->property("controlId").toInt());
    // isVisible would be false for any widget of a dialog that is not shown. isVisibleTo asks
    // whether the panel would appear along with its page, so it does detect a panel left unhidden.
    EXPECT_FALSE(panel->isVisibleTo(page));  // no track yet

    // Closing also drops the page view, so pageView, page and panel must not be used after this
    // call.
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(nullptr, dialog.GetPageView());
  }
}

// With a type that has no page, initialising still succeeds and still makes a page view, but the
// view stays empty and the title stays general.
TEST(WizardDialog, OtherWizardTypesMakeNoPage) {
  SWizardTracks tracks;
  CQuillmarkWizardDialog dialog;
  dialog.SetWizardTracks(&tracks);  // kWizardNone
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_EQ(QStringLiteral("Wizard Interface"), dialog.windowTitle());
  ASSERT_NE(nullptr, dialog.GetPageView());
  EXPECT_EQ(nullptr, dialog.GetPageView()->GetPage());
  // The argument decides the page here, not the record, which still says kWizardNone. The view
  // comes back at 320 by 240, not at the 726 by 433 found after OnInitDialog in the geometry test.
  CWizardPageView* first = dialog.CreatePageView(kWizardBranch);
  EXPECT_EQ((std::vector<int>{0, 0, 320, 240}), Box(first));
  EXPECT_NE(nullptr, first->GetPage());
}

// The pixels of the arrows, read from a grab of the page.
TEST(WizardDialog, EveryPageDrawsTheArrowAndTheLoopPageTheLoopBack) {
  const QRgb blue = facettetest::Table(kColorBlue);
  for (const DialogCase& c : kDialogCases) {
    SCOPED_TRACE(c.title);
    SWizardTracks tracks;
    PrepareRecord(tracks, c.type);
    CQuillmarkWizardDialog dialog;
    dialog.SetWizardTracks(&tracks);
    dialog.OnInitDialog();
    dialog.show();
    // The grab is of the page alone, so the points below count from the page's corner, not the
    // dialog's.
    const QImage page = dialog.GetPageView()->GetPage()->grab().toImage();
    // The arrow's shaft and its head, just above the second list.
    EXPECT_EQ(blue, page.pixel(140, 190));
    EXPECT_EQ(blue, page.pixel(140, 212));
    // Ten pixels beside the shaft the colour must differ, which rules out a gap that is simply
    // filled with blue.
    EXPECT_NE(blue, page.pixel(150, 190));
    const bool loop = c.type == kWizardLoop;
    // These points lie below the second list, which ends at 385, and left of it, where it starts
    // at 24. Comparing with loop checks both ways: blue on the loop page, any other colour on the
    // branch page.
    for (QPoint p : {QPoint(140, 390), QPoint(80, 397), QPoint(12, 300), QPoint(18, 216), QPoint(22, 216)})
      EXPECT_EQ(loop, page.pixel(p) == blue) << p.x() << "," << p.y();
    dialog.done(QDialog::Rejected);
  }
}

// Each wizard with tracks in both lists and one shown in the panel, grabbed
// for a look (QM_GRAB_DIR).
TEST(WizardDialog, AGrabOfEachWizard) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  const std::string clip = wizardmedia::DvdClip(false);
  ASSERT_FALSE(clip.empty());
  CObjectFrameGrabber grabber;
  for (const DialogCase& c : kDialogCases) {
    SWizardTracks tracks;
    PrepareRecord(tracks, c.type);
    tracks.firstRoot.AddTrack(wizardui::Wide(clip).c_str());
    CWizardTrack* still = tracks.secondRoot.AddTrack(wizardui::Wide(m.bmp.path).c_str());
    tracks.secondRoot.AddTrack();
    // Only the branch wizard nests tracks, so only there does the still get a track below it.
    if (c.type == kWizardBranch) still->AddTrack(wizardui::Wide(m.tif.path).c_str());
    CQuillmarkWizardDialog dialog;
    dialog.SetWizardTracks(&tracks);
    dialog.OnInitDialog();
    dialog.show();
    auto* page = dynamic_cast<CWizardComplexView*>(dialog.GetPageView()->GetPage());
    // The loop wizard shows its video track, the branch wizard its still
    // menu with the Subpicture row.
    if (c.type == kWizardLoop) {
      // Track positions count from 1, so this is the clip added first.
      page->GetFirstList()->SelectTrack(tracks.firstRoot.GetTrackAt(1));
    } else {
      dynamic_cast<CWizardBranchView*>(page)->GetTree()->SelectTrack(still);
    }
    ASSERT_TRUE(page->GetTrackView()->isVisible());
    EXPECT_NE(nullptr, page->GetTrackView()->GetPreview());
    facettetest::Grab(&dialog, c.grab);
    dialog.done(QDialog::Rejected);
  }
}

// Runs the wizard with a script played once the dialog is up.
bool RunScripted(CQuillmarkWizards& wizards, wizard_type_t type,
                 const std::function<void(CQuillmarkWizardDialog&)>& script) {
  // The answer is set up before the run, since the run returns only once the dialog has closed.
  // The lambda holds script by reference, which is sound because Wait is called before this
  // function returns.
  CModalAnswer answer =
      AnswerModal<CQuillmarkWizardDialog>(type == kWizardLoop ? "Loop Wizard" : "Branch Wizard",
                                          [&script](CQuillmarkWizardDialog* dialog) { script(*dialog); });
  const bool ok = type == kWizardLoop ? wizards.RunLoopWizard(kResolutionPAL, false)
                                      : wizards.RunBranchWizard(kResolutionPAL, false);
  EXPECT_EQ(answer.Wait(), "");
  return ok;
}

TEST(WizardDialog, TheRunnerAnswersTrueOnOkAndFalseOnCancel) {
  const StServices services;
  // The runner is registered before a wizard starts, and both runs below go through it.
  GuidewellServices().wizardDialog = &WizardDialogRunner();
  CQuillmarkWizards wizards;
  // OK after adding a track to each list.
  EXPECT_TRUE(RunScripted(wizards, kWizardLoop, [](CQuillmarkWizardDialog& dialog) {
    EXPECT_EQ(QStringLiteral("Loop Wizard"), dialog.windowTitle());
    auto* page = dynamic_cast<CWizardComplexView*>(dialog.GetPageView()->GetPage());
    page->GetButton(CWizardComplexView::kFirstAdd)->click();
    page->GetButton(CWizardComplexView::kSecondAdd)->click();
    page->GetButton(CWizardComplexView::kSecondAdd)->click();
    dialog.GetOkButton()->click();
  }));
  // The record belongs to wizards and the same pointer is read again after the second run. One
  // click on the first Add and two on the second give the counts 1 and 2.
  SWizardTracks* record = wizards.GetTracks();
  ASSERT_EQ(1, record->firstRoot.GetCount());
  ASSERT_EQ(2, record->secondRoot.GetCount());
  // The resolution given to the run reaches tracks made by the dialog's own buttons.
  EXPECT_EQ(kResolutionPAL, record->secondRoot.GetTrackAt(2)->GetResolution());
  EXPECT_FALSE(record->secondRoot.GetTrackAt(2)->GetAllowMenu());
  // Cancel: false, and the record keeps what the run did.
  EXPECT_FALSE(RunScripted(wizards, kWizardBranch, [](CQuillmarkWizardDialog& dialog) {
    EXPECT_EQ(QStringLiteral("Branch Wizard"), dialog.windowTitle());
    dialog.GetCancelButton()->click();
  }));
  // The two tracks date from the loop run: starting another wizard on the same object changes the
  // type but does not empty the lists.
  EXPECT_EQ(2, record->secondRoot.GetCount());
  EXPECT_EQ(kWizardBranch, record->wizardType);
}

}  // namespace
