// Printing of drag windows: columns and rows of pages, the accepted page
// numbers, and windows printed to PDF with exactly columns x rows pages
// (counted by pdfinfo).
#include "DragWindow.h"
#include "FacetteUiTestSupport.h"
#include "OutsideJudge.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class DrawnWindow : public CDragWindow {
 public:
  void OnDraw(QPainter* dc) override {
    UViewUtils::FillRect(dc, QRect(0, 0, width(), height()), kDrawFramed, Color_Brush(45), kColorBlack);
  }
};

TEST(Print, ColumnsRowsAndPages) {
  DrawnWindow window;
  window.Create(QRect(0, 0, 1000, 700), static_cast<QWidget*>(nullptr));
  SPrintInfo info;  // an empty drawing rectangle: 468 x 684 pages at scale 1.0
  EXPECT_EQ(window.GetPrintCol(&info), 3);
  EXPECT_EQ(window.GetPrintRow(&info), 2);
  int32_t column = -1, row = -1;
  EXPECT_TRUE(window.GetPagePosition(5, column, row, &info));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(window.GetPagePosition(6, column, row, &info));
  EXPECT_FALSE(window.GetPagePosition(7, column, row, &info));  // one past the last
  EXPECT_FALSE(window.GetPagePosition(0, column, row, &info));
  QPoint origin;
  ASSERT_TRUE(window.GetDcOrigin(5, origin, &info));
  EXPECT_EQ(origin, QPoint(468, 684));
  info.currentPage = 6;
  window.OnPrepareDC(nullptr, &info);
  EXPECT_TRUE(info.continuePrinting);  // the last page prints
  info.currentPage = 7;
  window.OnPrepareDC(nullptr, &info);
  EXPECT_FALSE(info.continuePrinting);  // the job ends there
}

int PdfPages(const QString& path) {
  int status = -1;
  const QString info = facettetest::RunJudge(QStringLiteral("/usr/bin/pdfinfo"), {path}, &status);
  if (status != 0) return -1;
  for (const QString& line : info.split(u'\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

TEST(Print, PdfPagesAreColumnsTimesRows) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/pdfinfo"), "pdfinfo");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    int width, height, pages;
  } cases[] = {{300, 300, 1}, {1000, 500, 2}, {1000, 2000, 4}, {2000, 100, 3}, {800, 1200, 4}};
  for (const Case& c : cases) {
    DrawnWindow window;
    window.Create(QRect(0, 0, c.width, c.height), static_cast<QWidget*>(nullptr));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(window.logicalDpiX());
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const QString path = folder.filePath(QStringLiteral("print-%1x%2.pdf").arg(c.width).arg(c.height));
    printer.setOutputFileName(path);
    // A4 at the screen's resolution is less than 1000 pixels wide and more
    // than 1000 high.
    ASSERT_LT(printer.width(), 1000);
    ASSERT_GT(printer.height(), 1000);
    const int32_t printed = window.PrintPages(&printer, true);
    EXPECT_EQ(printed, c.pages) << c.width << "x" << c.height;
    EXPECT_EQ(PdfPages(path), c.pages) << c.width << "x" << c.height;
    EXPECT_EQ(window.GetPrintScale(), 1.0f);
    EXPECT_EQ(window.GetPrintOrigin(), QPoint(0, 0));
  }
}

}  // namespace
