// Styled text on Qt: the document laid out by QTextDocument at the target's
// resolution, drawn with QPainter onto the canvas (an image over its
// pixels) or printed page by page with QPrinter. Each call builds its own
// document and painter, so renders may run on several threads at once
// while a QGuiApplication exists.
#include "QfoRichText.h"
#include "QimGeometry.h"
#include "QimPlatformQt.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

bool haveApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString qstring(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

qreal twipsToPixels(int32_t twips, int pixelsPerInch) { return qreal(twips) * pixelsPerInch / 1440.0; }

QTextCharFormat charFormat(const SQfoCharFormat& f, bool smooth) {
  QTextCharFormat format;
  format.setFontFamilies(QStringList{qstring(f.face)});
  format.setFontPointSize(f.halfPoints / 2.0);
  format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(f.italic);
  format.setFontUnderline(f.underline);
  format.setForeground(f.autoColor ? QColor(Qt::black) : QColor(f.red, f.green, f.blue));
  format.setFontStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
  return format;
}

QTextBlockFormat blockFormat(const SQfoParaFormat& f, int pixelsPerInch) {
  QTextBlockFormat format;
  static const Qt::Alignment kAlign[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                         Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
  format.setAlignment(f.alignment >= 0 && f.alignment <= 3 ? kAlign[f.alignment] : kAlign[0]);
  format.setLeftMargin(twipsToPixels(f.leftIndent, pixelsPerInch));
  format.setRightMargin(twipsToPixels(f.rightIndent, pixelsPerInch));
  format.setTextIndent(twipsToPixels(f.firstIndent, pixelsPerInch));
  return format;
}

// The document laid out on the paint device, pages of the given size.
void build(QTextDocument& out, const CQfoRichDocument& document, QPaintDevice* device, QSizeF page,
           bool smooth) {
  out.setUndoRedoEnabled(false);
  out.setDocumentMargin(0);
  out.documentLayout()->setPaintDevice(device);
  out.setPageSize(page);
  QTextCursor cursor(&out);
  int pixelsPerInch = device->logicalDpiX();
  bool first = true;
  for (const SQfoParagraph& paragraph : document.paragraphs()) {
    QTextBlockFormat block = blockFormat(paragraph.format, pixelsPerInch);
    QTextCharFormat end = charFormat(paragraph.endFormat, smooth);
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(end);
      first = false;
    } else {
      cursor.insertBlock(block, end);
    }
    for (const SQfoRun& run : paragraph.runs) {
      QString text = qstring(run.text);
      text.replace(QChar(u'\v'), QChar(QChar::LineSeparator));
      cursor.insertText(text, charFormat(run.format, smooth));
    }
  }
}

void drawPage(QPainter& painter, QTextDocument& document, const QRectF& page, int index) {
  painter.save();
  painter.translate(page.left(), page.top() - index * page.height());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, index * page.height(), page.width(), page.height());
  context.palette.setColor(QPalette::Text, Qt::black);
  painter.setClipRect(context.clip);
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}

}  // namespace

bool CQimPlatformQt::textDraw(const CQfoRichDocument& document, const tagSQIM_RECT& frame, bool smooth,
                              SQimCanvas& canvas) {
  if (!haveApplication() || !canvas.bits || canvas.width <= 0 || canvas.height <= 0) return false;
  if (canvas.pixelsPerInchX == 0 || canvas.pixelsPerInchY == 0) return false;
  QImage image(canvas.bits, canvas.width, canvas.height, static_cast<qsizetype>(canvas.stride),
               QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.setDotsPerMeterX(qRound(canvas.pixelsPerInchX / 0.0254));
  image.setDotsPerMeterY(qRound(canvas.pixelsPerInchY / 0.0254));
  CQimRect area(frame);
  if (area.isEmpty()) return true;
  QRectF page(area.getLeft(), area.getTop(), area.getWidth(), area.getHeight());
  QTextDocument laidOut;
  // Lines that do not fit whole fall onto the next page, which is not drawn.
  build(laidOut, document, &image, page.size(), smooth);
  QPainter painter;
  if (!painter.begin(&image)) return false;
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.setRenderHint(QPainter::TextAntialiasing, smooth);
  drawPage(painter, laidOut, page, 0);
  return painter.end();
}

bool CQimPlatformQt::textPrint(const CQfoRichDocument& document, const SQfoDocInfo& job, bool& printerFound,
                               uint32_t& pages) {
  printerFound = false;
  pages = 0;
  if (!haveApplication()) return !job.output;
  std::unique_ptr<QPrinter> printer;
  if (job.output) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromUtf16(job.output));
  } else {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return true;
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  printerFound = true;
  if (job.documentName) printer->setDocName(QString::fromUtf16(job.documentName));
  // Each page is the printer's whole printable area.
  QRectF page(0, 0, printer->width(), printer->height());
  if (page.isEmpty()) return false;
  QTextDocument laidOut;
  build(laidOut, document, printer.get(), page.size(), true);
  QPainter painter;
  if (!painter.begin(printer.get())) return false;
  bool ok = true;
  int count = laidOut.pageCount();
  for (int index = 0; index < count && ok; ++index) {
    if (index > 0) ok = printer->newPage();
    if (!ok) break;
    drawPage(painter, laidOut, page, index);
    ++pages;
  }
  bool ended = painter.end();
  return ok && ended;
}
