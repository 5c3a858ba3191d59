// The track stream settings dialog on Qt's offscreen platform, run by the
// command over a test project: the source entries and "Apply" by the
// selection, the display-mode buttons and new sub-picture modes of each
// shape, the lists' capacity, row selection and the language lists, the
// removal of rows, the checks in a message box, "Set as Default" storing
// the project's defaults, and a picture of the dialog (QM_GRAB_DIR).
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DefaultStreamListControl.h"
#include "DocCommands.h"
#include "FacetteUiTestSupport.h"
#include "OTrackLanguage.h"
#include "QuillmarkDoc.h"
#include "ScriptedAnswerer.h"
#include "ShellServices.h"
#include "TrackSettingsDialog.h"
#include "TrackSettingsFixture.h"
#include "ooObjectSelect.h"

namespace {

// The dialog as the command runs it, with the modal loop replaced by a
// probe that works the dialog and answers.
class TsdProbeDialog : public CTrackSettingsDialog {
 public:
  // The probe runs synchronously on the real dialog, with no event loop around it, so whatever it
  // clicks has taken effect by the next line. The answer is read from result() afterwards, which
  // means a probe that neither accepts nor rejects counts as a cancel.
  bool DoModal() override {
    if (probe) probe(*this);
    return result() == QDialog::Accepted;
  }
  std::function<void(TsdProbeDialog&)> probe;
};

// The texts of the list control's rows: "first column|Language".
std::vector<std::string> TsdRows(CDefaultStreamListControl* list) {
  // Reads the model and not the painted view, so it works on a dialog that was never shown. A list
  // without rows gives an empty vector.
  std::vector<std::string> rows;
  QStandardItemModel* model = list->GetModel();
  for (int row = 0; row < model->rowCount(); ++row)
    rows.push_back(model->index(row, 0).data().toString().toStdString() + "|" +
                   model->index(row, 1).data().toString().toStdString());
  return rows;
}

// A click on the row, as the user selects it.
void TsdClickRow(CDefaultStreamListControl* list, int row, bool extend = false) {
  // The Rows flag widens the selection from the one cell to its whole row. ClearAndSelect drops
  // the rows selected before, while extend keeps them, which is how a test selects several rows
  // for removal.
  list->GetReportView()->selectionModel()->setCurrentIndex(
      list->GetModel()->index(row, 0),
      (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
          QItemSelectionModel::Rows);
}

// The cast is unchecked: the id must belong to a push button.
QPushButton* TsdButton(CTrackSettingsDialog& dialog, int32_t id) {
  return static_cast<QPushButton*>(dialog.Control(id));
}
// Unchecked as well: the id must belong to a combo box.
QComboBox* TsdCombo(CTrackSettingsDialog& dialog, int32_t id) {
  return static_cast<QComboBox*>(dialog.Control(id));
}
// Asks isHidden and not isVisible, because most probes never show the dialog and Qt reports every
// child of an unshown window as not visible. isHidden still tells which controls the dialog itself
// has hidden.
bool TsdShown(CTrackSettingsDialog& dialog, int32_t id) { return !dialog.Control(id)->isHidden(); }

// Chooses the language in the drop-down as the user does.
void TsdChoose(CTrackSettingsDialog& dialog, int32_t id, const char* name) {
  QComboBox* list = TsdCombo(dialog, id);
  const int index = list->findText(QString::fromUtf8(name), Qt::MatchExactly);
  // A failed ASSERT leaves only this helper; the calling probe goes on.
  ASSERT_GE(index, 0) << name;
  list->setCurrentIndex(index);
  // setCurrentIndex from code emits currentIndexChanged but not activated, which Qt keeps for a
  // choice by the user, so the signal is sent by hand.
  emit list->activated(index);
}

class TrackSettingsDialogTest : public ShellTrackSettingsTest {
 protected:
  // Runs the command with the probe working the dialog.
  void RunTsd(std::function<void(TsdProbeDialog&)> probe) {
    // The command gets its dialog from this factory. The lambda refers to this call's probe, so
    // every RunTsd installs its own factory before it starts the command.
    ShellServices().makeTrackSettingsDialog = [&] {
      auto dialog = std::make_unique<TsdProbeDialog>();
      dialog->probe = probe;
      return dialog;
    };
    CSelectionOperations operations(database.Get());
    operations.EditTrackSettings();
  }

  // A member and not a local of the probe, so the messages it has recorded can still be counted
  // after the command has returned.
  ScriptedAnswerer answers;
};

TEST_F(TrackSettingsDialogTest, SelectedTracksAreASourceOnlyWhenTheyShareAShape) {
  dmPictureTrack* wide = PictureTrack(u"Wide", kTrackShape16By9);
  dmPictureTrack* narrow = PictureTrack(u"Narrow", kTrackShape4By3);
  // Three entries are there in every case. The fourth, "Selected Tracks", needs a selection of one
  // shape: none selected and 16:9 mixed with 4:3 both stay at three, the wide track alone makes
  // four.
  const struct {
    std::vector<ooObj*> selected;
    int entries;
  } cases[] = {{{}, 3}, {{wide, narrow}, 3}, {{wide}, 4}};
  for (const auto& test : cases) {
    // The selection is shared state that outlives a case. Without clearing it, the narrow track of
    // the second case would still be selected in the third, and the shapes would stay mixed.
    ooObj::DeselectAll();
    for (ooObj* object : test.selected) ooObjectSelect::Get()->Add(object);
    bool ran = false;
    RunTsd([&](TsdProbeDialog& dialog) {
      // Set before any ASSERT can leave the lambda. If the command never opened the dialog, no
      // expectation in here would run and the test would pass unnoticed; the check after RunTsd
      // catches that.
      ran = true;
      QComboBox* source = TsdCombo(dialog, kTrackSettingsSource);
      ASSERT_EQ(source->count(), test.entries);
      EXPECT_EQ(source->itemText(0).toStdString(), "4 : 3 Settings");
      EXPECT_EQ(source->itemText(2).toStdString(), "4 : 3 Pan-scan Settings");
      // Qt answers an empty text for an index past the end, so the one line serves the cases with
      // three entries too.
      EXPECT_EQ(source->itemText(3).toStdString(), test.entries == 4 ? "Selected Tracks" : "");
      EXPECT_EQ(dialog.Control(kTrackSettingsApply)->isEnabled(), test.entries == 4);
      EXPECT_EQ(source->currentIndex(), 0);
      EXPECT_EQ(dialog.GetCurrentSetting()->GetKind(), kTrackShape4By3);
      // Both language lists hold the table's names, sorted, hidden without
      // a selected row.
      EXPECT_EQ(TsdCombo(dialog, kTrackSettingsAudioLanguage)->count(), int(GetTrackLanguageNames().size()));
      // The parenthesis comes before the letters in character order, which puts this name at the
      // head of the sorted list.
      EXPECT_EQ(TsdCombo(dialog, kTrackSettingsSubPicLanguage)->itemText(0).toStdString(), "(Afan)Oromo");
      EXPECT_FALSE(TsdShown(dialog, kTrackSettingsAudioLanguage));
    });
    EXPECT_TRUE(ran);
  }
}

TEST_F(TrackSettingsDialogTest, EachShapeShowsItsDisplayModesAndGivesNewSubPicturesItsMode) {
  RunTsd([&](TsdProbeDialog& dialog) {
    // The modes are sums of bits: 3 is Wide (1) plus Letterbox (2), and 5 is Wide (1) plus
    // pan-scan (4). A 4:3 sub-picture has no choice to make and gets 0.
    const struct {
      int source;
      uint8_t newMode;
      bool letterbox;
      bool panScan;
    } shapes[] = {{0, 0, false, false}, {1, 3, true, false}, {2, 5, false, true}};
    for (const auto& shape : shapes) {
      // The dialog has to follow the index change alone, as no activated signal is sent here. For
      // source 0 nothing changes, since the dialog opens on it.
      TsdCombo(dialog, kTrackSettingsSource)->setCurrentIndex(shape.source);
      ASSERT_EQ(dialog.GetSourceIndex(), shape.source);
      TsdButton(dialog, kTrackSettingsSubPicAdd)->click();
      CTrackLanguageList& list = dialog.GetCurrentSetting()->GetSubPicList();
      // One entry for each shape in turn also shows that the settings keep separate lists: a
      // sub-picture added under one source does not turn up under the next.
      ASSERT_EQ(list.GetCount(), 1) << shape.source;
      EXPECT_EQ(list.GetLanguageAt(1)->GetDisplayMode(), shape.newMode);
      EXPECT_EQ(TsdRows(dialog.GetSubPicList()), std::vector<std::string>{"1|Not Specified"});
      // Nothing selected: no display mode.
      EXPECT_FALSE(TsdShown(dialog, kTrackSettingsDisplayMode));
      TsdClickRow(dialog.GetSubPicList(), 0);
      // Rows count from 0 but GetLanguageAt counts from 1, so row 0 is language 1.
      ASSERT_EQ(dialog.GetSelectedSubPicLanguage(), list.GetLanguageAt(1));
      EXPECT_TRUE(TsdShown(dialog, kTrackSettingsSubPicLanguage));
      EXPECT_EQ(TsdCombo(dialog, kTrackSettingsSubPicLanguage)->currentText().toStdString(), "Not Specified");
      const bool wide = shape.letterbox || shape.panScan;
      EXPECT_EQ(TsdShown(dialog, kTrackSettingsDisplayMode), wide) << shape.source;
      EXPECT_EQ(TsdShown(dialog, kTrackSettingsWide), wide);
      EXPECT_EQ(TsdShown(dialog, kTrackSettingsLetterbox), shape.letterbox);
      EXPECT_EQ(TsdShown(dialog, kTrackSettingsPanScan), shape.panScan);
      if (wide) {
        EXPECT_TRUE(TsdButton(dialog, kTrackSettingsWide)->isChecked());
        EXPECT_EQ(TsdButton(dialog, kTrackSettingsWide)->toolTip().toStdString(), "Wide");
      }
    }

    // "+" on eight audio languages does nothing.
    for (int i = 0; i < 9; ++i) TsdButton(dialog, kTrackSettingsAudioAdd)->click();
    // The source is still pan-scan from the last round, and its audio list was empty, so the first
    // eight clicks fill it and the ninth is refused.
    EXPECT_EQ(dialog.GetCurrentSetting()->GetAudioList().GetCount(), 8);
    EXPECT_EQ(TsdRows(dialog.GetAudioList()).size(), 8u);
    EXPECT_EQ(TsdRows(dialog.GetAudioList()).back(), "8|Not Specified");
  });
}

TEST_F(TrackSettingsDialogTest, RowsTakeTheLanguageChosenAndKeepSomeDisplayMode) {
  RunTsd([&](TsdProbeDialog& dialog) {
    TsdCombo(dialog, kTrackSettingsSource)->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) TsdButton(dialog, kTrackSettingsAudioAdd)->click();
    TsdClickRow(dialog.GetAudioList(), 1);
    // "Malay" is the beginning of "Malayalam", so a lookup by prefix could confuse the two. Having
    // both in neighbouring rows brings such a mix-up to light.
    TsdChoose(dialog, kTrackSettingsAudioLanguage, "Malayalam");
    TsdClickRow(dialog.GetAudioList(), 2);
    TsdChoose(dialog, kTrackSettingsAudioLanguage, "Malay");
    EXPECT_EQ(TsdRows(dialog.GetAudioList()),
              (std::vector<std::string>{"1|Not Specified", "2|Malayalam", "3|Malay"}));
    // Back on each row, the list shows that row's own name.
    TsdClickRow(dialog.GetAudioList(), 1);
    EXPECT_EQ(TsdCombo(dialog, kTrackSettingsAudioLanguage)->currentText().toStdString(), "Malayalam");
    TsdClickRow(dialog.GetAudioList(), 2);
    EXPECT_EQ(TsdCombo(dialog, kTrackSettingsAudioLanguage)->currentText().toStdString(), "Malay");

    // 16:9: W and L make the mode; releasing the last one pressed keeps it.
    TsdButton(dialog, kTrackSettingsSubPicAdd)->click();
    TsdClickRow(dialog.GetSubPicList(), 0);
    CTrackLanguage* subPic = dialog.GetSelectedSubPicLanguage();
    ASSERT_NE(subPic, nullptr);
    // A new 16:9 sub-picture starts at 3, so this click releases Wide and leaves 2. Releasing
    // Letterbox next would leave 0, so the mode stays 2 and the button stays pressed. The last
    // click adds Wide again: 2 + 1 = 3.
    TsdButton(dialog, kTrackSettingsWide)->click();
    EXPECT_EQ(subPic->GetDisplayMode(), 2);
    TsdButton(dialog, kTrackSettingsLetterbox)->click();
    EXPECT_EQ(subPic->GetDisplayMode(), 2) << "a mode of 0 is not stored";
    EXPECT_TRUE(TsdButton(dialog, kTrackSettingsLetterbox)->isChecked());
    TsdButton(dialog, kTrackSettingsWide)->click();
    EXPECT_EQ(subPic->GetDisplayMode(), 3);

    // "-" removes the selected rows and numbers the rest again.
    TsdClickRow(dialog.GetAudioList(), 0);
    // Rows 0 and 2 are selected with a gap between them, so the removal must cope with rows moving
    // up as others go. Malayalam, stream 2 until now, is left as stream 1.
    TsdClickRow(dialog.GetAudioList(), 2, true);
    TsdButton(dialog, kTrackSettingsAudioRemove)->click();
    EXPECT_EQ(TsdRows(dialog.GetAudioList()), std::vector<std::string>{"1|Malayalam"});
    EXPECT_EQ(dialog.GetSelectedAudioLanguage(), nullptr);
    EXPECT_FALSE(TsdShown(dialog, kTrackSettingsAudioLanguage));
  });
}

TEST_F(TrackSettingsDialogTest, FaultsStayInTheDialogAndSetAsDefaultStoresTheShapesDefaults) {
  // Two streams in the same language are the fault the dialog must report.
  dmPictureTrack* track = PictureTrack(u"Pan-scan", kTrackShapePanScan);
  dmAddAudioStream(track, 1)->SetLanguage(MString(u"Spanish"));
  dmAddAudioStream(track, 2)->SetLanguage(MString(u"Spanish"));
  SelectObjects({track});
  // Starts as true so that the check at the end fails if the probe never gets as far as reading
  // the result.
  bool accepted = true;
  RunTsd([&](TsdProbeDialog& dialog) {
    // Entry 3 is "Selected Tracks", present because the one selected track has a single shape.
    TsdCombo(dialog, kTrackSettingsSource)->setCurrentIndex(3);
    EXPECT_EQ(TsdRows(dialog.GetAudioList()), (std::vector<std::string>{"1|Spanish", "2|Spanish"}));
    TsdButton(dialog, kTrackSettingsApply)->click();
    TsdButton(dialog, kTrackSettingsSetDefault)->click();
    // Two clicks, two messages: "Apply" and "Set as Default" both run the check and both stop at
    // it.
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Error. Audio stream 1 and 2 have the same language.");
    accepted = dialog.result() == QDialog::Accepted;
    CTrackSetting readBack;
    BuildTrackSetting(readBack, OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get()), 2);
    // Read from the project and not from the dialog, which still shows Spanish twice. Stream
    // numbers start at 1, and an empty list passes as well.
    for (int32_t i = 1; i <= readBack.GetAudioList().GetCount(); ++i)
      EXPECT_NE(readBack.GetAudioList().GetLanguageAt(i)->GetLanguage().ToUtf8(), "Spanish")
          << "nothing stored while the fault stands";

    // Row 1 is stream 2. With Basque there the languages differ, so the next click can store them.
    TsdClickRow(dialog.GetAudioList(), 1);
    TsdChoose(dialog, kTrackSettingsAudioLanguage, "Basque");
    TsdButton(dialog, kTrackSettingsSetDefault)->click();
    BuildTrackSetting(readBack, OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get()), 2);
    ASSERT_EQ(readBack.GetAudioList().GetCount(), 2);
    EXPECT_EQ(readBack.GetAudioList().GetLanguageAt(2)->GetLanguage().ToUtf8(), "Basque");
    // The pan-scan setting shows the new defaults when chosen.
    TsdCombo(dialog, kTrackSettingsSource)->setCurrentIndex(2);
    EXPECT_EQ(TsdRows(dialog.GetAudioList()), (std::vector<std::string>{"1|Spanish", "2|Basque"}));
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays";
  });
  EXPECT_FALSE(accepted);
  // Still the two messages from before: the click after the correction raised none.
  EXPECT_EQ(answers.asked.size(), 2u);
}

TEST_F(TrackSettingsDialogTest, TheProgramInstallsTheDialogForTheDocumentsCommand) {
  InstallTrackSettingsDialog();
  EXPECT_TRUE(bool(ShellServices().trackStreamSettings));
  // Calling an empty std::function throws, so the test must stop here if no factory was installed.
  ASSERT_TRUE(bool(ShellServices().makeTrackSettingsDialog));
  std::unique_ptr<CTrackSettingsDialogFace> made = ShellServices().makeTrackSettingsDialog();
  // The factory returns only the interface; the cast shows that the real dialog stands behind it.
  EXPECT_NE(dynamic_cast<CTrackSettingsDialog*>(made.get()), nullptr);
}

// The dialog for a look, 16:9 with a sub-picture row selected.
TEST_F(TrackSettingsDialogTest, Grab) {
  RunTsd([&](TsdProbeDialog& dialog) {
    dialog.show();
    TsdCombo(dialog, kTrackSettingsSource)->setCurrentIndex(1);
    TsdButton(dialog, kTrackSettingsAudioAdd)->click();
    TsdButton(dialog, kTrackSettingsAudioAdd)->click();
    TsdClickRow(dialog.GetAudioList(), 0);
    TsdChoose(dialog, kTrackSettingsAudioLanguage, "English");
    TsdButton(dialog, kTrackSettingsSubPicAdd)->click();
    TsdClickRow(dialog.GetSubPicList(), 0);
    TsdChoose(dialog, kTrackSettingsSubPicLanguage, "Japanese");
    // The grabbed picture is measured in device pixels, so the size holds at a display scale of 1.
    EXPECT_EQ(dialog.grab().size(), QSize(542, 423));
    facettetest::Grab(&dialog, "track-stream-settings");
    dialog.hide();
  });
}

}  // namespace
