// A subtitle text edited in place in the design view offscreen: a click
// in the text rectangle opens the view's rich-edit child over it, and
// leaving the text view renders the typed text into the sub-picture's
// picture file and encodes it (through a recording encoder that makes the
// unit).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <fstream>
#include <memory>

#include "DesignerEncoder.h"
#include "SimulationServices.h"
#include "DesignerTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewDataDesigner.h"
#include "NewObjectDesignView.h"
#include "SimTrackTest.h"
#include "QfoRichText.h"
#include "StyledEdit.h"

#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OSubPic.h"
#include "OPoint.h"

namespace {

class CDesignerUnitEncoder : public IDesignerEncoder {
 public:
  CDesignerUnitEncoder() { SimulationServices().designerEncoder = this; }
  void EncodeStill(OStill*) override {}
  void EncodeSubPicture(OSubPic* subPic) override {
    ++count;
    std::ofstream(subPic->GetFilePath().ToUtf8()) << "unit";
  }
  int count = 0;

 private:
  StServices mServices;
};

class NewDataDesignerText : public CSimTrackTest {};

TEST_F(NewDataDesignerText, TextEditedInPlaceIsRenderedAndEncodedWhenTheTextViewIsLeft) {
  simtest::CNoPlayers noPlayers;
  CDesignerUnitEncoder encoder;
  CNewDataDesigner designer;
  std::unique_ptr<CNewObjectDesignView> view(CNewObjectDesignView::Create(&designer, nullptr));
  ASSERT_NE(view->GetTextEditor(), nullptr);

  OSubPic* text = Keep(OSubPic::Create(kResolutionNTSC));
  root->AddData(text);
  text->SetName(u"Line", false, false);
  ASSERT_TRUE(text->SetImageType(kOSubPicImageTypeText));
  std::filesystem::create_directories(std::filesystem::path(text->GetTextImagePath().ToUtf8()).parent_path());
  designer.SetContent(text);
  designer.SetSubPicColorMode(1);
  SViewRect rect;
  ASSERT_TRUE(CNewObjectDesigner::ObjectToRect(text->GetTextRect(), rect));

  designer.MouseUpSelf({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  ASSERT_TRUE(designer.IsTextEditing());
  CStyledEdit* editor = view->GetTextEditor();
  EXPECT_FALSE(editor->isHidden());
  EXPECT_EQ(editor->geometry().width(), rect.right - rect.left - 2);
  editor->insertPlainText(QStringLiteral("Hello subtitles"));

  const int before = encoder.count;
  designer.SetSubPicColorMode(4);
  EXPECT_FALSE(designer.IsTextEditing());
  EXPECT_TRUE(editor->isHidden());
  EXPECT_NE(text->GetTextBytes().find("Hello subtitles"), std::string::npos);
  const std::string picture = text->GetTextImagePath().ToUtf8();
  ASSERT_TRUE(std::filesystem::exists(picture));
  EXPECT_FALSE(text->IsRenderPending());
  EXPECT_GT(encoder.count, before);
  EXPECT_TRUE(text->IsEncoded());

  // The text was drawn: the picture holds the text colour (black) besides
  // its background.
  QImage rendered(QString::fromStdString(picture));
  ASSERT_FALSE(rendered.isNull());
  int inked = 0;
  for (int y = 0; y < rendered.height(); ++y)
    for (int x = 0; x < rendered.width(); ++x) inked += (rendered.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(inked, 20);
}

// A text without its own rich text opens in the project's default style;
// the style stores 1 left, 2 right, 3 centre and 4 justified, and the
// editor gets the first three (any other keeps the editor's left).
TEST_F(NewDataDesignerText, DefaultStyleAlignmentReachesTheEditorAsStored) {
  simtest::CNoPlayers noPlayers;
  CNewDataDesigner designer;
  std::unique_ptr<CNewObjectDesignView> view(CNewObjectDesignView::Create(&designer, nullptr));
  CStyledEdit* editor = view->GetTextEditor();
  ASSERT_NE(editor, nullptr);
  OSubPic* text = Keep(OSubPic::Create(kResolutionNTSC));
  root->AddData(text);
  ASSERT_TRUE(text->SetImageType(kOSubPicImageTypeText));
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(text->GetDatabase());
  ASSERT_NE(defaults, nullptr);
  ODefaultSubtitleText* style = defaults->GetDefaultSubtitleText();
  ASSERT_NE(style, nullptr);

  const struct {
    int32_t stored;
    int32_t shown;
  } cases[] = {{1, SQfoParaFormat::ALIGN_LEFT},
               {2, SQfoParaFormat::ALIGN_RIGHT},
               {3, SQfoParaFormat::ALIGN_CENTER},
               {4, SQfoParaFormat::ALIGN_LEFT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    style->SetAlignment(c.stored, false);
    ASSERT_EQ(style->GetAlignment(), c.stored);
    ASSERT_TRUE(designer.LoadTextIntoEditor(text));
    EXPECT_EQ(editor->GetParaFormat().alignment, c.shown);
  }
}

}  // namespace
