// "Place Holder..." with the program's save dialog: the dialog offers the
// chosen kind's file filters, and the name the user saves under becomes
// the new place holder's file; a cancelled dialog files nothing.
#include "PlaceHolderCommands.h"

#include "FacetteUiTestSupport.h"
#include "FileDialogWin.h"
#include "ScriptedAnswerer.h"
#include "dmAssetTest.h"

#include "OData.h"
#include "OStill.h"

#include <QFileDialog>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The user's part played on the prepared dialog instead of showing it.
class PlayedSave : public MFileSaveDialogWin {
 public:
  std::function<int(QFileDialog&)> user;

 protected:
  int RunModal(QFileDialog& dialog) override { return user(dialog); }
};

class PlaceHolderCommands : public dmAssetTest {
 protected:
  ScriptedAnswerer script;
};

TEST_F(PlaceHolderCommands, TheSaveDialogOffersTheKindsFilesAndNamesTheFile) {
  const std::string file = folder.Path("Title");
  QStringList offered;
  PlayedSave save;
  save.user = [&](QFileDialog& dialog) {
    offered = dialog.nameFilters();
    dialog.selectNameFilter(offered.value(1));
    dialog.selectFile(QString::fromStdString(file));
    return int(QDialog::Accepted);
  };
  script.Answer(u"Still");
  ODataFile* made = PlaceHolderCommand(nullptr, database.Get(), save);
  ASSERT_NE(made, nullptr);
  Keep(made);
  EXPECT_EQ(offered,
            QStringList({"BMP image file (.bmp) (*.bmp)", "TIFF image file (.tif;.tiff) (*.tif *.tiff)",
                         "PICT image file (.pct;.pict) (*.pct *.pict)", "Photoshop image file (.psd) (*.psd)",
                         "PhotoCD image file (.pcd) (*.pcd)"}));
  EXPECT_TRUE(made->IsInstanceOf(kOStillClassId));
  EXPECT_TRUE(made->IsPlaceHolder());
  EXPECT_EQ(made->ODataFile::GetFilePath().ToUtf8(), file + ".tif") << "the chosen filter's extension";
  EXPECT_EQ(root->GetDataList()->GetCount(), 1);

  PlayedSave cancelled;
  cancelled.user = [](QFileDialog&) { return int(QDialog::Rejected); };
  script.Answer(u"Video");
  EXPECT_EQ(PlaceHolderCommand(nullptr, database.Get(), cancelled), nullptr);
  EXPECT_EQ(root->GetDataList()->GetCount(), 1);
}

}  // namespace
