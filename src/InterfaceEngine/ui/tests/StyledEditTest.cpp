// The styled field: rich text out through the transfer buffer (read back by
// unrtf), a rich-text fixture read in, and the selection format setters.
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FacetteUiTestSupport.h"
#include "OutsideJudge.h"
#include "StyledEdit.h"

namespace {

std::string ReadFixture(const char* name) {
  const char* folder = std::getenv("QM_TEST_DATA");
  std::ifstream in(std::string(folder ? folder : ".") + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(StyledEdit, TypedTextComesBackFromUnrtf) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/unrtf"), "unrtf");
  CStyledEdit edit;
  edit.setPlainText(QStringLiteral("Chapter one\nMenu caf\u00e9"));
  CTransferBuffer buffer;
  ASSERT_TRUE(edit.GetData(&buffer));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("out.rtf"));
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(buffer.GetPtr()), buffer.GetSize());
  int status = -1;
  const QString text =
      facettetest::RunJudge(QStringLiteral("/usr/bin/unrtf"), {QStringLiteral("--text"), path}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(text.contains(QStringLiteral("Chapter one"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Menu caf"))) << text.toStdString();

  // Read back into another field through the same buffer.
  CStyledEdit again;
  ASSERT_TRUE(again.SetData(&buffer));
  EXPECT_EQ(again.toPlainText(), edit.toPlainText());
}

TEST(StyledEdit, FixtureShowsItsTextAndBoldRun) {
  const std::string rtf = ReadFixture("bold.rtf");
  ASSERT_FALSE(rtf.empty());
  CTransferBuffer buffer;
  int32_t n = 0;
  ASSERT_TRUE(buffer.StreamIn(reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()), &n));
  CStyledEdit edit;
  ASSERT_TRUE(edit.SetData(&buffer));
  // The closing paragraph mark starts an empty last paragraph.
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("Plain bold run end.\n"));
  const CQfoRichDocument document = edit.ToDocument();
  int bold = 0;
  for (const SQfoRun& run : document.paragraphs().front().runs)
    if (run.format.bold) {
      ++bold;
      EXPECT_EQ(run.text, u"bold run");
    }
  EXPECT_EQ(bold, 1);
  // Text that is not RTF leaves the contents alone; a null buffer is refused.
  CTransferBuffer junk;
  junk.StreamIn(reinterpret_cast<const uint8_t*>("plain"), 5, &n);
  EXPECT_FALSE(edit.SetData(&junk));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("Plain bold run end.\n"));
  EXPECT_FALSE(CStyledEdit::Import(nullptr, nullptr, 0, &n));
  EXPECT_FALSE(CStyledEdit::Export(nullptr, nullptr, 0, &n));
}

TEST(StyledEdit, SelectionSettersChangeOnlyTheSelection) {
  CStyledEdit edit;
  edit.setPlainText(QStringLiteral("abc def"));
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(4);
  cursor.setPosition(7, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  edit.SetSelectedFontSize(14);
  edit.SetSelectedFontStyle(CStyledEdit::kStyleBold | CStyledEdit::kStyleUnderline);
  edit.SetSelectedColor(255, 0, 0);
  edit.SetSelectedParagraphAlignment(SQfoParaFormat::ALIGN_CENTER);
  edit.SetSelectedFontFace(QStringLiteral("No Such Face (Nowhere)"));  // not in the list: nothing
  const SQfoCharFormat selected = edit.GetSelectionCharFormat();
  EXPECT_EQ(selected.halfPoints, 28u);
  EXPECT_TRUE(selected.bold);
  EXPECT_FALSE(selected.italic);
  EXPECT_TRUE(selected.underline);
  EXPECT_FALSE(selected.autoColor);
  EXPECT_EQ(selected.red, 255);
  EXPECT_EQ(edit.GetParaFormat().alignment, SQfoParaFormat::ALIGN_CENTER);
  const CQfoRichDocument document = edit.ToDocument();
  EXPECT_FALSE(document.charFormatAt(1).bold);
  EXPECT_TRUE(document.charFormatAt(5).bold);
  EXPECT_EQ(document.charFormatAt(5).face, selected.face);
}

}  // namespace
