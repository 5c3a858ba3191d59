// UViewUtils: the drawing kit on QPainter.
#include "ViewUtils.h"

#include <QBrush>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPolygon>
#include <QScreen>
#include <QWidget>

#include <array>
#include <memory>

#include "DigitDisplay.h"
#include "ViewGeometry.h"

namespace {

struct SKit {
  std::array<uint32_t, kColorCount> colors{};
  std::array<QPen, kColorCount> pens;
  std::array<QBrush, kColorCount> brushes;
  std::unique_ptr<QFont> font;
  std::unique_ptr<QFont> smallFont;
  bool started = false;
};

SKit& Kit() {
  static SKit kit;
  return kit;
}

const QPen& NullPen() {
  static const QPen pen(Qt::NoPen);
  return pen;
}

const QBrush& NullBrush() {
  static const QBrush brush(Qt::NoBrush);
  return brush;
}

QColor ToQColor(uint32_t color) {
  return QColor(int(UViewColors::Red(color)), int(UViewColors::Green(color)), int(UViewColors::Blue(color)));
}

// The windows' rectangles were laid out for Tahoma. Where it is missing,
// Liberation Sans (Arial's widths) set five per cent tighter keeps each label
// inside its box; DejaVu Sans, wider still, is the last resort.
std::unique_ptr<QFont> MakeFont(int pixels) {
  auto font = std::make_unique<QFont>();
  font->setFamilies(
      {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font->setStyleHint(QFont::SansSerif);
  font->setPixelSize(pixels);
  font->setWeight(QFont::Normal);
  font->setItalic(false);
  font->setUnderline(false);
  font->setStrikeOut(false);
  if (QFontInfo(*font).family() != QStringLiteral("Tahoma"))
    font->setLetterSpacing(QFont::PercentageSpacing, 95);
  return font;
}

// A line that leaves out its end point. Straight lines are filled exactly;
// slanted ones are drawn by the painter.
void StrokeTo(QPainter* dc, QPoint from, QPoint to) {
  const QPen pen = dc->pen();
  if (pen.style() == Qt::NoPen || from == to) return;
  if (from.x() == to.x() || from.y() == to.y()) {
    const int width = pen.width() < 1 ? 1 : pen.width();
    QRect span;
    if (from.y() == to.y()) {
      const int left = from.x() < to.x() ? from.x() : to.x() + 1;
      span = QRect(left, from.y() - (width - 1) / 2, std::abs(to.x() - from.x()), width);
    } else {
      const int top = from.y() < to.y() ? from.y() : to.y() + 1;
      span = QRect(from.x() - (width - 1) / 2, top, width, std::abs(to.y() - from.y()));
    }
    dc->fillRect(span, pen.brush());
    return;
  }
  dc->drawLine(from, to);
}

// The painter's ellipse covering the pixels of the rectangle (its right and
// bottom edges outside).
void DrawEllipseIn(QPainter* dc, const QRect& rect) {
  if (rect.width() < 1 || rect.height() < 1) return;
  dc->drawEllipse(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
}

QRect Inset(const QRect& rect, int left, int top, int right, int bottom) {
  return QRect(rect.left() + left, rect.top() + top, rect.width() - left - right,
               rect.height() - top - bottom);
}

int Right(const QRect& rect) { return rect.left() + rect.width(); }
int Bottom(const QRect& rect) { return rect.top() + rect.height(); }

}  // namespace

void UViewUtils::Startup() {
  UDigitDisplay::Startup();
  SKit& kit = Kit();
  const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
  const QColor face = palette.color(QPalette::Button);
  UViewColors::FillColorTable(UViewColors::MakeColor(face.red(), face.green(), face.blue()),
                              kit.colors.data());
  GetDefaultCharSet();
  kit.font = MakeFont(11);
  kit.smallFont = MakeFont(9);
  for (int32_t i = 0; i < kColorCount; ++i) {
    kit.pens[i] = QPen(ToQColor(kit.colors[i]), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    kit.brushes[i] = QBrush(ToQColor(kit.colors[i]));
  }
  kit.started = true;
}

void UViewUtils::Shutdown() {
  SKit& kit = Kit();
  kit.font.reset();
  kit.smallFont.reset();
  kit.pens.fill(QPen());
  kit.brushes.fill(QBrush());
  kit.started = false;
  UDigitDisplay::Shutdown();
}

int32_t UViewUtils::GetDefaultCharSet() { return 1; }

void UViewUtils::BuildPrintFont(float /*scale*/) {}

const QFont* UViewUtils::GetFont(bool /*printing*/) { return Kit().font.get(); }
const QFont* UViewUtils::GetSmallFont(bool /*printing*/) { return Kit().smallFont.get(); }

uint32_t UViewUtils::PickColor(Color_Brush index) {
  return index >= 0 && index < kColorCount ? Kit().colors[index] : 0;
}

const QPen* UViewUtils::PickPen(Color_Brush index) {
  if (index < 0 || index >= kColorCount || !Kit().started) return &NullPen();
  return &Kit().pens[index];
}

const QBrush* UViewUtils::PickBrush(Color_Brush index) {
  if (index < 0 || index >= kColorCount || !Kit().started) return &NullBrush();
  return &Kit().brushes[index];
}

void UViewUtils::FillRect(QPainter* dc, const QRect& rect, Draw_Affect style, const QBrush* fill,
                          const QBrush* frame) {
  if (!dc) return;
  if (fill && fill->style() != Qt::NoBrush) dc->fillRect(rect, *fill);
  const QPoint bottomLeft(rect.left(), Bottom(rect) - 1), topLeft(rect.left(), rect.top());
  const QPoint topRight(Right(rect) - 1, rect.top()), bottomRight(Right(rect) - 1, Bottom(rect) - 1);
  if (style == kDrawRaised || style == kDrawSunken) {
    const Color_Brush first = style == kDrawRaised ? kColorWhite : kColorMiddleGrey;
    const Color_Brush second = style == kDrawRaised ? kColorMiddleGrey : kColorWhite;
    Line(dc, bottomLeft, topLeft, first);
    Line(dc, topLeft, topRight, first);
    Line(dc, topRight, bottomRight, second);
    Line(dc, bottomRight, bottomLeft, second);
  } else if (style == kDrawFramed || style == kDrawFramed16) {
    FrameRect(dc, rect, frame ? frame : PickBrush(kColorBlack));
  }
}

void UViewUtils::FillRect(QPainter* dc, const QRect& rect, Draw_Affect style, Color_Brush fill,
                          Color_Brush frame) {
  FillRect(dc, rect, style, PickBrush(fill), PickBrush(frame));
}

void UViewUtils::FillEllipse(QPainter* dc, const QRect& rect, int32_t flags, const QBrush* fill,
                             const QPen* inner, const QPen* frame, const QPen* light, const QPen* shadow) {
  if (!dc) return;
  const QBrush previousBrush = dc->brush();
  const QBrush& brush = fill ? *fill : NullBrush();
  dc->setBrush(brush);
  dc->fillRect(rect, brush);
  if ((flags & 8) && frame) Ellipse(dc, rect, frame);
  if ((flags & 2) && light && shadow) {
    Ellipse(dc, Inset(rect, 1, 1, 3, 3), light);
    Ellipse(dc, Inset(rect, 3, 3, 1, 1), shadow);
  } else if ((flags & 4) && light && shadow) {
    Ellipse(dc, Inset(rect, 1, 1, 3, 3), shadow);
    Ellipse(dc, Inset(rect, 3, 3, 1, 1), light);
  }
  Ellipse(dc, Inset(rect, 2, 2, 2, 2), inner ? inner : &NullPen());
  dc->setBrush(previousBrush);
}

void UViewUtils::FillEllipse(QPainter* dc, const QRect& rect, int32_t flags, Color_Brush a, Color_Brush b,
                             Color_Brush c, Color_Brush d) {
  FillEllipse(dc, rect, flags, PickBrush(a), PickPen(a), PickPen(b), PickPen(c), PickPen(d));
}

void UViewUtils::Ellipse(QPainter* dc, const QRect& rect, const QPen* pen) {
  if (!dc || !pen) return;
  const QPen previous = dc->pen();
  dc->setPen(*pen);
  DrawEllipseIn(dc, rect);
  dc->setPen(previous);
}

void UViewUtils::Ellipse(QPainter* dc, const QRect& rect, Color_Brush color) {
  Ellipse(dc, rect, PickPen(color));
}

void UViewUtils::FrameRect(QPainter* dc, const QRect& rect, const QBrush* brush) {
  if (!dc || !brush || rect.width() < 1 || rect.height() < 1) return;
  dc->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), *brush);
  dc->fillRect(QRect(rect.left(), Bottom(rect) - 1, rect.width(), 1), *brush);
  dc->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), *brush);
  dc->fillRect(QRect(Right(rect) - 1, rect.top(), 1, rect.height()), *brush);
}

void UViewUtils::FrameRect(QPainter* dc, const QRect& rect, Color_Brush color) {
  FrameRect(dc, rect, PickBrush(color));
}

void UViewUtils::Line(QPainter* dc, QPoint from, QPoint to, const QPen* pen) {
  if (!dc || !pen) return;
  const QPen previous = dc->pen();
  dc->setPen(*pen);
  StrokeTo(dc, from, to);
  dc->setPen(previous);
}

void UViewUtils::Line(QPainter* dc, QPoint from, QPoint to, Color_Brush color) {
  Line(dc, from, to, PickPen(color));
}

void UViewUtils::ThinRaisedEdge(QPainter* dc, const QRect& r) {
  const int right = r.left() + r.width() - 1;
  const int bottom = r.top() + r.height() - 1;
  Line(dc, QPoint(r.left(), bottom), QPoint(r.left(), r.top()), Color_Brush(20));
  Line(dc, QPoint(r.left(), r.top()), QPoint(right + 1, r.top()), Color_Brush(20));
  Line(dc, QPoint(right, r.top() + 1), QPoint(right, bottom + 1), Color_Brush(22));
  Line(dc, QPoint(r.left() + 1, bottom), QPoint(right, bottom), Color_Brush(22));
}

void UViewUtils::LineWithArrowAtEnd(QPainter* dc, QPoint from, QPoint to, int32_t size, const QPen* pen,
                                    const QBrush* brush) {
  if (!dc || !pen || !brush) return;
  const QPen previousPen = dc->pen();
  const QBrush previousBrush = dc->brush();
  dc->setPen(*pen);
  dc->setBrush(*brush);
  StrokeTo(dc, from, to);
  SViewPoint first, second;
  UViewGeometry::ArrowHeadCorners({from.x(), from.y()}, {to.x(), to.y()}, size, first, second);
  const QPoint head[3] = {to, QPoint(first.x, first.y), QPoint(second.x, second.y)};
  dc->drawPolygon(head, 3);
  dc->setPen(previousPen);
  dc->setBrush(previousBrush);
}

void UViewUtils::LineWithArrowAtEnd(QPainter* dc, QPoint from, QPoint to, Color_Brush color, int32_t size) {
  LineWithArrowAtEnd(dc, from, to, size, PickPen(color), PickBrush(color));
}

void UViewUtils::FrameObject(QPainter* dc, const QRect& rect, bool selected) {
  if (!dc) return;
  const Color_Brush color = selected ? kColorBlue : kColorLightGrey;
  if (rect.width() <= 0 || rect.height() <= 0) {
    Line(dc, QPoint(rect.left(), rect.top()), QPoint(rect.left(), Bottom(rect)), color);
    return;
  }
  FrameRect(dc, rect, color);
  DotObject(dc, rect, selected);
}

void UViewUtils::DotObject(QPainter* dc, const QRect& rect, bool selected) {
  if (!dc || !selected || rect.width() <= 0 || rect.height() <= 0) return;
  const QBrush* brush = PickBrush(kColorBlue);
  const int right = Right(rect), bottom = Bottom(rect);
  dc->fillRect(QRect(rect.left(), rect.top(), 4, 4), *brush);
  dc->fillRect(QRect(rect.left(), bottom - 4, 4, 4), *brush);
  dc->fillRect(QRect(right - 4, rect.top(), 4, 4), *brush);
  dc->fillRect(QRect(right - 4, bottom - 4, 4, 4), *brush);
}

void UViewUtils::SetLeft(QWidget* window, int32_t value, bool /*repaint*/) {
  if (!window) return;
  const QRect r = GetRelativeRect(window);
  window->setGeometry(value, r.top(), r.width(), r.height());
}

void UViewUtils::SetTop(QWidget* window, int32_t value, bool /*repaint*/) {
  if (!window) return;
  const QRect r = GetRelativeRect(window);
  window->setGeometry(r.left(), value, r.width(), r.height());
}

void UViewUtils::SetWidth(QWidget* window, int32_t value, bool /*repaint*/) {
  if (!window) return;
  const QRect r = GetRelativeRect(window);
  window->setGeometry(r.left(), r.top(), value, r.height());
}

void UViewUtils::SetHeight(QWidget* window, int32_t value, bool /*repaint*/) {
  if (!window) return;
  const QRect r = GetRelativeRect(window);
  window->setGeometry(r.left(), r.top(), r.width(), value);
}

void UViewUtils::Refresh(QWidget* window) {
  if (window) window->update();
}

void UViewUtils::CenterWindow(QWidget* window) {
  if (!window) return;
  QRect owner;
  if (QWidget* parent = window->parentWidget()) {
    owner = window->isWindow() ? parent->window()->frameGeometry() : parent->rect();
  } else if (QScreen* screen = window->screen()) {
    owner = screen->availableGeometry();
  } else {
    return;
  }
  QRect frame = window->frameGeometry();
  frame.moveCenter(owner.center());
  window->move(frame.topLeft());
}

QRect UViewUtils::GetRelativeRect(const QWidget* window) {
  if (!window) return QRect();
  return window->parentWidget() && !window->isWindow() ? window->geometry() : window->rect();
}

void UViewUtils::DrawTextLeftOf(QPainter* dc, const QString& text, const QWidget* window) {
  if (!dc || !window) return;
  const QRect r = GetRelativeRect(window);
  const QRect box(r.left() - 200, r.top(), 192, r.height());
  const QFont previousFont = dc->font();
  const QPen previousPen = dc->pen();
  const Qt::BGMode previousMode = dc->backgroundMode();
  if (const QFont* font = GetFont(false)) dc->setFont(*font);
  dc->setPen(ToQColor(PickColor(kColorBlack)));
  dc->setBackgroundMode(Qt::TransparentMode);
  dc->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
  dc->setBackgroundMode(previousMode);
  dc->setPen(previousPen);
  dc->setFont(previousFont);
}
