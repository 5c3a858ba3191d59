// The track designer's palette chosen in the shell's palette editor,
// offscreen: the editor opens on the track's palette, OK on another
// palette gives it to every scene and its colours to the frame grabber,
// Cancel changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "ColorPalEditDlg.h"
#include "DesignPaletteEditor.h"
#include "DesignerTestRig.h"
#include "ModalAnswer.h"
#include "NewTrackDesigner.h"
#include "SimControllerFakes.h"
#include "SimTrackTest.h"

#include "OColorPalette.h"
#include "ORGBColor.h"
#include "OScene.h"
#include "OVideoTrack.h"

#include <string>
#include <vector>

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

class DesignPaletteEditor : public CSimTrackTest {
 protected:
  // While the editor is open: the name of the palette it opened on, then
  // the row of the palette named `pick` selected and OK pressed, or Cancel
  // without a name.
  CModalAnswer AnswerEditor(const std::string& pick) {
    return AnswerModal<CColorPalEditDlg>("Color Palette Editor", [this, pick](CColorPalEditDlg* editor) {
      QListWidget* list = editor->GetList();
      openedOn = list->currentItem() ? list->currentItem()->text().toStdString() : "";
      if (pick.empty()) return editor->reject();
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().toStdString() == pick) list->setCurrentRow(row);
      editor->GetOkButton()->click();
    });
  }

  simtest::CNoPlayers noPlayers;
  std::string openedOn;
};

TEST_F(DesignPaletteEditor, TheChosenPaletteGoesToTheTracksScenesAndTheGrabber) {
  const StServices services;
  SimulationServices().choosePalette = &::DesignPaletteEditor();
  OVideoTrack* track = SceneTrack(u"Main", 90, 30);
  OColorPalette* first = track->GetColorPalette();
  ASSERT_NE(first, nullptr);
  OColorPalette* chosen = Keep(OColorPalette::Create(database.Get(), u"Chosen"));
  for (int32_t k = 0; k < 16; ++k) chosen->GetColor(k)->SetGreen(int16_t(15 * k));
  CNewTrackDesigner designer;
  designer.SetContent(track);

  {
    CModalAnswer cancelled = AnswerEditor("");
    designer.ChoosePalette(nullptr);
    EXPECT_EQ(cancelled.Wait(), "");
  }
  EXPECT_EQ(openedOn, "DefaultPalette");
  EXPECT_EQ(track->GetScene(2)->GetColorPalette(), first);

  CModalAnswer chosenAnswer = AnswerEditor("Chosen");
  designer.ChoosePalette(nullptr);
  EXPECT_EQ(chosenAnswer.Wait(), "");
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(track->GetScene(n)->GetColorPalette(), chosen) << n;
  ExpectPaletteColors(designer.GetFrameGrabber().GetColorPalette(), chosen);
}

}  // namespace
