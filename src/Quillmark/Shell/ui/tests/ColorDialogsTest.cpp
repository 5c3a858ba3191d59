// The colour dialogs on Qt's offscreen platform: the "Color Conversion"
// dialog's operators, typed values, sliders, short cuts and colour well;
// the "Change Color" dialog as the command runs it (the project's defaults
// for a stream without plays, the option that cannot be cleared, OK and
// Cancel over the stream's sub-pictures); the "Color Palette Editor" (the
// default palette kept, the exact name selected, Add as a copy of the
// palette it was opened for, Cancel, a double click in the margin, the
// grid's pixels); and pictures of the three (QM_GRAB_DIR).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ChangeDisplayColorDialog.h"
#include "ColorCellsUiServices.h"
#include "ColorConversionDialog.h"
#include "ColorPalEditDlg.h"
#include "ColorPaletteWell.h"
#include "ConversionView.h"
#include "ColorPaletteList.h"
#include "DocCommands.h"
#include "DrawButton.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "Services.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "QuillmarkDoc.h"
#include "ShellProbeDialog.h"
#include "TransColorView.h"
#include "dmTrackTest.h"

namespace {

// Types the text into the field and commits it as the user does.
void CldType(CEntryField* field, const char* text) {
  field->setText(QString::fromLatin1(text));
  field->BroadcastMessage(kMsgFieldChanged, field);
}

std::vector<uint32_t> CldRecord(const CColorConversionDialog& dialog) {
  return {dialog.GetRecord().begin(), dialog.GetRecord().end()};
}

std::vector<int32_t> CldLevels(ooObj* object) {
  auto* levels = dynamic_cast<OSubPictureLevels*>(object);
  if (!levels) return {};
  return {levels->GetLevel(0), levels->GetLevel(1), levels->GetLevel(2), levels->GetLevel(3)};
}

void CldSetLevels(ooObj* object, const std::vector<int32_t>& values) {
  auto* levels = dynamic_cast<OSubPictureLevels*>(object);
  for (int32_t i = 0; i < 4; ++i) levels->SetLevel(i, values[size_t(i)]);
}

// The dialog's record as the user works it: a known operator selects its
// entry, an unknown one nothing (and stays until one is picked); a typed
// 300 is refused and the field shows the stored value again; the slider,
// a typed value and the well's colour all set the values, which keep the
// record's upper 16 bits; the short cuts set the three operators.
TEST(ColorConversionDialog, OperatorsValuesShortCutsAndWell) {
  CColorConversionDialog dialog;
  dialog.SetConversion({8192, 10, 0, 20, 1024, 0x12340030});
  dialog.show();
  const struct {
    int32_t component;
    int32_t position;
    const char* text;
    int32_t value;
  } shown[] = {{0, 3, ">", 10}, {1, -1, "", 20}, {2, 1, "=", 0x30}};
  for (const auto& row : shown) {
    SCOPED_TRACE(row.component);
    EXPECT_EQ(dialog.GetOperatorList(row.component)->currentIndex(), row.position);
    EXPECT_EQ(dialog.GetOperatorList(row.component)->currentText().toStdString(), row.text);
    EXPECT_EQ(dialog.GetSlider(row.component)->value(), row.value);
    EXPECT_EQ(dialog.GetSlider(row.component)->maximum(), 255);
    EXPECT_EQ(dialog.GetValueField(row.component)->text().toInt(), row.value);
  }
  EXPECT_EQ(dialog.GetWell()->GetColor(), QColor(10, 20, 0x30));
  EXPECT_EQ(dialog.GetOperatorList(0)->count(), 5);
  EXPECT_EQ(dialog.GetRecord()[2], 0u) << "an unknown operator stays";
  facettetest::Grab(&dialog, "color-conversion");

  CldType(dialog.GetValueField(0), "300");
  EXPECT_EQ(dialog.GetRecord()[1], 10u);
  EXPECT_EQ(dialog.GetSlider(0)->value(), 10);
  EXPECT_EQ(dialog.GetValueField(0)->text().toStdString(), "10");
  CldType(dialog.GetValueField(0), "200");
  EXPECT_EQ(dialog.GetSlider(0)->value(), 200);
  EXPECT_EQ(dialog.GetWell()->GetColor(), QColor(200, 20, 0x30));

  dialog.GetSlider(2)->setValue(77);
  EXPECT_EQ(dialog.GetRecord()[5], 0x1234004Du) << "the value in the low 16 bits";
  EXPECT_EQ(dialog.GetValueField(2)->text().toStdString(), "77");

  Q_EMIT dialog.GetOperatorList(1)->activated(0);
  EXPECT_EQ(dialog.GetRecord()[2], 512u);
  EXPECT_EQ(dialog.GetOperatorList(1)->currentIndex(), 0);

  dialog.GetShortCut(CColorConversionDialog::kGreenerThanId)->click();
  std::vector<uint32_t> record = CldRecord(dialog);
  EXPECT_EQ((std::vector<uint32_t>{record[0], record[2], record[4]}),
            (std::vector<uint32_t>{1024, 8192, 1024}));
  EXPECT_EQ(dialog.GetOperatorList(1)->currentText().toStdString(), ">");
  const struct {
    int32_t id;
    uint32_t red, green, blue;
  } cuts[] = {{CColorConversionDialog::kRedderThanId, 8192, 1024, 1024},
              {CColorConversionDialog::kBluerThanId, 1024, 1024, 8192},
              {CColorConversionDialog::kEqualToId, 1024, 1024, 1024}};
  for (const auto& cut : cuts) {
    dialog.GetShortCut(cut.id)->click();
    record = CldRecord(dialog);
    EXPECT_EQ((std::vector<uint32_t>{record[0], record[2], record[4]}),
              (std::vector<uint32_t>{cut.red, cut.green, cut.blue}))
        << cut.id;
  }
  EXPECT_FALSE(dialog.GetShortCut(CColorConversionDialog::kCloseToId)->isVisible());

  dialog.GetWell()->SetColorChooser([](QWidget*, QColor& color) {
    color = QColor(1, 2, 3);
    return true;
  });
  dialog.GetWell()->click();
  record = CldRecord(dialog);
  EXPECT_EQ((std::vector<uint32_t>{record[1], record[3], record[5]}),
            (std::vector<uint32_t>{1, 2, 0x12340003}));
  EXPECT_EQ(dialog.GetSlider(1)->value(), 2);
  EXPECT_EQ(dialog.GetValueField(2)->text().toStdString(), "3");
  CColorConversionDialog::Record out{};
  dialog.GetConversion(out);
  EXPECT_EQ(out, dialog.GetRecord());
}

using CldProbeDialog = ShellProbeDialog<CChangeDisplayColorDialog>;

class ChangeColorDialog : public dmTrackTest {
 protected:
  // The services a test replaces go back after it.
  StServices services;
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Subtitles"));
    Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"First"));
    stream = Keep(dmAddSubPicStream(track, 1));
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
    ASSERT_NE(defaults, nullptr);
    CldSetLevels(defaults->GetDefaultSubpicture()->GetDefaultSubpictureColor(), {4, 5, 6, 7});
    CldSetLevels(defaults->GetDefaultSubtitleText()->GetDefaultTextColor(), {8, 9, 10, 11});
  }
  void RunCommand(std::function<void(CldProbeDialog&)> probe) {
    ShellServices().makeChangeDisplayColorDialog = [&]() -> std::unique_ptr<CChangeDisplayColorDialogFace> {
      auto dialog = std::make_unique<CldProbeDialog>();
      dialog->probe = probe;
      return dialog;
    };
    CQuillmarkColorChanger changer;
    changer.SetTarget(stream);
    changer.Run();
  }
  OSubPic* AddImage() {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    CldSetLevels(made->GetDisplayStart()->GetColor(), {0, 1, 2, 3});
    Keep(dmAddPlay(stream, kOSubPicPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30), made));
    return made;
  }

  OTrack* track = nullptr;
  OSubPicStream* stream = nullptr;
};

// Without plays the dialog starts from the project's defaults: the view's
// rows (colour indexes 3, 2, 1, 0) show the display defaults and the text
// defaults; display and text are chosen, the conversion is not.
TEST_F(ChangeColorDialog, AStreamWithoutPlaysOpensWithTheProjectsDefaults) {
  bool ran = false;
  RunCommand([&](CldProbeDialog& dialog) {
    ran = true;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Change Color");
    EXPECT_EQ(CldLevels(dialog.GetDisplayColor()), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(CldLevels(dialog.GetTextColor()), (std::vector<int32_t>{8, 9, 10, 11}));
    const bool checked[3] = {false, true, true};
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(dialog.GetCheckBox(i)->isChecked(), checked[i]) << i;
    CSubPicColorPrefView* view = dialog.GetColorView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->width(), 360);
    const char* names[4] = {"E2(Outer Edge)", "E1(Inner Edge)", "P(Face)", "Bg(Background)"};
    for (int32_t r = 0; r < 4; ++r) {
      SCOPED_TRACE(r);
      CDualColorView* row = view->GetRow(r);
      EXPECT_EQ(row->GetSlot(), 3 - r);
      EXPECT_EQ(CDualColorView::GetColorName(row->GetSlot()).ToUtf8(), names[r]);
      EXPECT_EQ(row->geometry(), QRect(0, CSubPicColorPrefView::kRowTops[r], 360, 25));
      EXPECT_FALSE(row->GetConversionCell()->isVisible());
      // Each cell shows its set's palette colour of the row's colour index.
      const struct {
        CTransColorView* cell;
        int32_t index;
      } cells[] = {{row->GetDisplayCell(), 7 - r}, {row->GetTextCell(), 11 - r}};
      for (const auto& shown : cells) {
        EXPECT_EQ(shown.cell->GetColorSet()->GetIndex(row->GetSlot()), shown.index);
        EXPECT_TRUE(shown.cell->isVisible());
        const ORGBColor* color = dialog.GetPalette()->GetColor(shown.index);
        EXPECT_EQ(shown.cell->GetWellButton()->GetColor(),
                  QColor(color->GetRed() & 0xFF, color->GetGreen() & 0xFF, color->GetBlue() & 0xFF));
      }
      EXPECT_EQ(row->GetTextCell()->geometry(), QRect(293, 0, 64, 25));
    }
    EXPECT_EQ(CDualColorView::GetColorName(4).ToUtf8(), "Error");
    facettetest::Grab(&dialog, "change-color");
    dialog.reject();
  });
  EXPECT_TRUE(ran);
}

// The last option chosen cannot be cleared; the view shows the parts of
// the options chosen.
TEST_F(ChangeColorDialog, TheLastTickedOptionCannotBeCleared) {
  RunCommand([&](CldProbeDialog& dialog) {
    CDualColorView* row = dialog.GetColorView()->GetRow(0);
    dialog.GetCheckBox(2)->click();
    EXPECT_FALSE(dialog.GetChangeText());
    EXPECT_FALSE(dialog.GetCheckBox(2)->isChecked());
    EXPECT_FALSE(row->GetTextCell()->isVisible());
    dialog.GetCheckBox(1)->click();
    EXPECT_TRUE(dialog.GetChangeDisplay()) << "the last option stays";
    EXPECT_TRUE(dialog.GetCheckBox(1)->isChecked());
    EXPECT_TRUE(row->GetDisplayCell()->isVisible());
    dialog.GetCheckBox(0)->click();
    EXPECT_TRUE(dialog.GetChangeConversion());
    EXPECT_TRUE(row->GetConversionCell()->isVisible());
    dialog.GetCheckBox(1)->click();
    EXPECT_FALSE(dialog.GetChangeDisplay());
    EXPECT_FALSE(row->GetDisplayCell()->isVisible());
    dialog.GetCheckBox(0)->click();
    EXPECT_TRUE(dialog.GetChangeConversion()) << "now the last option";
    dialog.reject();
  });
}

// A colour edited in the view reaches the stream's sub-pictures on OK and
// never on Cancel.
TEST_F(ChangeColorDialog, OkWritesTheEditedColoursAndCancelNothing) {
  OSubPic* image = AddImage();
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    RunCommand([&](CldProbeDialog& dialog) {
      EXPECT_EQ(CldLevels(dialog.GetDisplayColor()), (std::vector<int32_t>{0, 1, 2, 3}))
          << "the first command";
      // Row 0 is emphasis 2.
      dialog.GetColorView()->GetRow(0)->GetDisplayCell()->GetPaletteWell()->ChooseCell(9);
      EXPECT_EQ(CldLevels(dialog.GetDisplayColor()), (std::vector<int32_t>{0, 1, 2, 9}));
      if (accept)
        dialog.accept();
      else
        dialog.reject();
    });
    EXPECT_EQ(CldLevels(image->GetDisplayStart()->GetColor()),
              accept ? (std::vector<int32_t>{0, 1, 2, 9}) : (std::vector<int32_t>{0, 1, 2, 3}));
  }
}

// A double click on a row's conversion edits the dialog's scratch rule
// for that colour index in the "Color Conversion" dialog, on OK only; the
// edited conversion reaches the stream's image sub-picture when the
// Change Color dialog is accepted.
TEST_F(ChangeColorDialog, ARowsConversionIsEditedInTheConversionDialog) {
  OSubPic* image = AddImage();
  std::vector<CColorConversionDialog::Record> seen;
  ColorCellsUiServices().runConversionDialog = [&](CColorConversionDialog& conversion) {
    seen.push_back(conversion.GetRecord());
    conversion.show();
    conversion.GetShortCut(CColorConversionDialog::kGreenerThanId)->click();
    conversion.GetSlider(0)->setValue(99);
    return seen.size() == 2;
  };
  RunCommand([&](CldProbeDialog& dialog) {
    dialog.GetCheckBox(0)->click();
    CConversionView* part = dialog.GetColorView()->GetRow(0)->GetConversionCell();
    ASSERT_TRUE(part->isVisible());
    OConversion* emphasis2 = dialog.GetConversionRule()->GetEmphasis2();
    EXPECT_EQ(part->GetConversion(), emphasis2);
    const CColorConversionDialog::Record before = {
        uint32_t(emphasis2->GetRed()),   uint32_t(emphasis2->GetRGBColor()->GetRed()),
        uint32_t(emphasis2->GetGreen()), uint32_t(emphasis2->GetRGBColor()->GetGreen()),
        uint32_t(emphasis2->GetBlue()),  uint32_t(emphasis2->GetRGBColor()->GetBlue())};
    for (int32_t round = 0; round < 2; ++round) {
      QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), part->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(part, &click);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], before);
    EXPECT_EQ(seen[1], before) << "the refused edit left the rule as it was";
    EXPECT_EQ((std::vector<int32_t>{emphasis2->GetRed(), emphasis2->GetGreen(), emphasis2->GetBlue()}),
              (std::vector<int32_t>{1024, 8192, 1024}));
    EXPECT_EQ(emphasis2->GetRGBColor()->GetRed(), 99);
    dialog.accept();
  });
  OConversion* written = image->GetConversionRule()->GetEmphasis2();
  EXPECT_EQ((std::vector<int32_t>{written->GetRed(), written->GetGreen(), written->GetBlue()}),
            (std::vector<int32_t>{1024, 8192, 1024}));
  EXPECT_EQ(written->GetRGBColor()->GetRed(), 99);
}

TEST(ColorDialogsInstall, TheProgramsHooksAreFilled) {
  StServices restored;
  InstallColorDialogs();
  EXPECT_TRUE(ShellServices().makeChangeDisplayColorDialog);
  EXPECT_TRUE(ShellServices().changeColor);
  EXPECT_TRUE(ShellUiServices().colorPalette);
}

// The palette editor with the name prompt answered from a list.
class CldPaletteDialog : public CColorPalEditDlg {
 public:
  using CColorPalEditDlg::CColorPalEditDlg;
  std::deque<std::string> answers;
  std::vector<std::string> proposals;

 protected:
  bool AskName(MString& name) override {
    proposals.push_back(name.ToUtf8());
    if (answers.empty()) return false;
    name = MString::FromUtf8(answers.front());
    answers.pop_front();
    return true;
  }
};

class ColorPaletteEditor : public dmAssetTest {
 protected:
  // A project's default palette comes before the palettes the user makes.
  void MakeDefaultPalette() { ASSERT_NE(OColorPalette::GetDefaultPalette(database.Get()), nullptr); }
  // A palette of the name whose colour k is (k + shift, 2k, 255 - k).
  OColorPalette* Palette(const char16_t* name, int32_t shift) {
    OColorPalette* palette = Keep(OColorPalette::Create(database.Get(), name));
    for (int32_t k = 0; k < 16; ++k) {
      ORGBColor* color = palette->GetColor(k);
      color->SetRed(int16_t(k + shift));
      color->SetGreen(int16_t(2 * k));
      color->SetBlue(int16_t(255 - k));
    }
    return palette;
  }
  static std::vector<QColor> Colors(OColorPalette* palette) {
    std::vector<QColor> colors;
    for (int32_t k = 0; k < 16; ++k) {
      ORGBColor* color = palette->GetColor(k);
      colors.emplace_back(color->GetRed(), color->GetGreen(), color->GetBlue());
    }
    return colors;
  }
  std::vector<std::string> ProjectPalettes() {
    std::vector<std::string> names;
    for (const TZuzSwizzler<OColorPalette>& palette : CollectColorPalettes(database.Get()))
      names.push_back(ColorPaletteName(palette.Get()).ToUtf8());
    return names;
  }
  static std::vector<std::string> Entries(CColorPalEditDlg& dialog) {
    std::vector<std::string> names;
    for (int i = 0; i < dialog.GetList()->count(); ++i)
      names.push_back(dialog.GetList()->item(i)->text().toStdString());
    return names;
  }
};

// A project without palettes shows its default palette, which Delete
// keeps; with "DefaultPalette2" beside it the default palette is the one
// selected.
TEST_F(ColorPaletteEditor, TheDefaultPaletteIsShownKeptAndSelectedByItsExactName) {
  {
    CldPaletteDialog dialog(database.Get(), nullptr);
    dialog.show();
    EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"DefaultPalette"}));
    EXPECT_EQ(dialog.GetList()->currentRow(), 0);
    dialog.Delete();
    EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"DefaultPalette"}));
    EXPECT_EQ(ProjectPalettes(), (std::vector<std::string>{"DefaultPalette"}));
  }
  Palette(u"DefaultPalette2", 0);
  CldPaletteDialog dialog(database.Get(), nullptr);
  dialog.show();
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"DefaultPalette", "DefaultPalette2"}));
  EXPECT_EQ(dialog.GetList()->currentRow(), 0);
  EXPECT_EQ(dialog.GetGrid()->GetPalette(), OColorPalette::GetDefaultPalette(database.Get()));
  EXPECT_EQ(dialog.GetGrid()->objectName().toStdString(), "colorlist");
  const QRect group = dialog.GetGroup()->geometry();
  const QRect grid = dialog.GetGrid()->geometry();
  EXPECT_EQ(grid.left(), group.right() + 1 + 10);
  EXPECT_EQ(grid.top(), group.top());
  EXPECT_EQ(grid.right(), dialog.width() - 10 - 1);
  EXPECT_EQ(grid.bottom(), dialog.GetOkButton()->geometry().top() - 10 - 1);
  facettetest::Grab(&dialog, "color-palette-editor");
}

// Add copies the colours of the palette the editor was opened for,
// whichever is selected, and commits; Cancel keeps what was added and
// answers the opening palette; OK answers the selected one; Delete
// removes a palette from the project and selects the first.
TEST_F(ColorPaletteEditor, AddCopiesTheOpeningPaletteAndCancelKeepsIt) {
  MakeDefaultPalette();
  OColorPalette* a = Palette(u"A", 0);
  OColorPalette* b = Palette(u"B", 100);
  {
    CldPaletteDialog dialog(database.Get(), nullptr, a);
    dialog.show();
    EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"DefaultPalette", "A", "B"}));
    EXPECT_EQ(dialog.GetList()->currentRow(), 1);
    dialog.GetList()->setCurrentRow(2);
    EXPECT_EQ(dialog.GetGrid()->GetPalette(), b);
    dialog.answers = {"Copy"};
    dialog.GetAddButton()->click();
    EXPECT_EQ(dialog.proposals, (std::vector<std::string>{"Palette 3"}));
    EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"DefaultPalette", "A", "B", "Copy"}));
    EXPECT_EQ(dialog.GetList()->currentRow(), 3);
    OColorPalette* copy = dialog.GetEntryPalette(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dialog.GetGrid()->GetPalette(), copy);
    EXPECT_EQ(Colors(copy), Colors(a));
    dialog.GetAddButton()->click();
    EXPECT_EQ(Entries(dialog).size(), 4u) << "a cancelled prompt adds nothing";
    dialog.reject();
    EXPECT_EQ(dialog.GetColorPalette(), a);
  }
  EXPECT_EQ(ProjectPalettes(), (std::vector<std::string>{"DefaultPalette", "A", "B", "Copy"}));
  CldPaletteDialog dialog(database.Get(), nullptr, a);
  dialog.show();
  dialog.GetList()->setCurrentRow(3);
  dialog.GetDeleteButton()->click();
  EXPECT_EQ(ProjectPalettes(), (std::vector<std::string>{"DefaultPalette", "A", "B"}));
  EXPECT_EQ(dialog.GetList()->currentRow(), 0);
  dialog.GetList()->setCurrentRow(2);
  dialog.GetOkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetColorPalette(), b);
}

// Each cell of the grid is filled with its palette colour (read from a
// grab), and a double click in the margin below and right of the cells
// edits cell 15.
TEST_F(ColorPaletteEditor, TheGridShowsThePaletteAndTheMarginEditsCellFifteen) {
  MakeDefaultPalette();
  OColorPalette* a = Palette(u"A", 40);
  CldPaletteDialog dialog(database.Get(), nullptr, a);
  dialog.show();
  CColorListWnd* grid = dialog.GetGrid();
  const QImage picture = grid->grab().toImage();
  for (int32_t k = 0; k < 16; ++k) {
    const QRect cell = grid->CellRect(k);
    // Below the label at the cell's top.
    const QPoint inside(cell.left() + 2, cell.bottom() - 2);
    EXPECT_EQ(QColor(picture.pixel(inside)), Colors(a)[size_t(k)]) << k;
  }
  EXPECT_EQ(QColor(picture.pixel(grid->width() - 3, grid->height() - 3)), QColor(Qt::white));
  QPoint asked;
  grid->SetColorChooser([&](QWidget*, QColor& color) {
    asked = QPoint(color.red(), color.green());
    color = QColor(7, 8, 9);
    return true;
  });
  const QPointF margin(grid->width() - 3, grid->height() - 3);
  QMouseEvent click(QEvent::MouseButtonDblClick, margin, grid->mapToGlobal(margin), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid, &click);
  EXPECT_EQ(asked, QPoint(15 + 40, 30)) << "the dialog starts from colour 15";
  ORGBColor* edited = a->GetColor(15);
  EXPECT_EQ(QColor(edited->GetRed(), edited->GetGreen(), edited->GetBlue()), QColor(7, 8, 9));
}

}  // namespace
