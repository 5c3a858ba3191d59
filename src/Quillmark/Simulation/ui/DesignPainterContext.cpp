// The design canvas's drawing context on a Qt painter.
#include "DesignPainterContext.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>

#include <vector>

#include "DragWindow.h"
#include "Image.h"
#include "ViewUtils.h"

namespace {

// Draws the design canvas's pictures, shapes and texts through a borrowed painter. Fills, frames
// and arrows are passed on to UViewUtils, while texts are drawn here in the interface font and the
// colour last given to SetTextColor. Text and focus drawing sit between save and restore, so their
// pen, font and modes do not reach later calls. Focus rectangles are built from single pixels, and
// the kind of paint device decides how these are coloured.
QColor DesignColorOf(uint32_t word) {
  return QColor(int(UViewColors::Red(word)), int(UViewColors::Green(word)), int(UViewColors::Blue(word)));
}

QString DesignTextOf(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The pixels of a focus rectangle's edges from (left, top) to (right - 1,
// bottom - 1) whose coordinates add up to an even number (on) or an odd
// one (off): a pattern fixed to the device, as a focus rectangle's dots.
std::vector<QPoint> FocusDots(const SViewRect& rect, bool on) {
  std::vector<QPoint> dots;
  // The right and bottom edges lie outside the rectangle. For 0, 0, 4, 3 the last column is 3 and
  // the last row 2, and the on dots are (0,0), (2,0), (0,2), (2,2) and (3,1).
  const int32_t right = rect.right - 1;
  const int32_t bottom = rect.bottom - 1;
  if (right < rect.left || bottom < rect.top) return dots;
  const auto add = [&](int32_t x, int32_t y) {
    if (((x + y) % 2 == 0) == on) dots.emplace_back(x, y);
  };
  for (int32_t x = rect.left; x <= right; ++x) {
    add(x, rect.top);
    // In a rectangle one pixel high both edges are the same row. It is added once, because a
    // second exclusive or would undo the first.
    if (bottom != rect.top) add(x, bottom);
  }
  // The corners already belong to the horizontal edges, so the sides run only between them.
  for (int32_t y = rect.top + 1; y < bottom; ++y) {
    add(rect.left, y);
    if (right != rect.left) add(right, y);
  }
  return dots;
}

}  // namespace

void CDesignPainterContext::DrawImage(CImage* image, const SViewRect& rect) {
  if (image != nullptr)
    image->Draw(mPainter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, true);
}

void CDesignPainterContext::FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill,
                                     Color_Brush frame) {
  UViewUtils::FillRect(mPainter, ToQRect(rect), style, fill, frame);
}

void CDesignPainterContext::FrameObject(const SViewRect& rect, bool selected) {
  UViewUtils::FrameObject(mPainter, ToQRect(rect), selected);
}

void CDesignPainterContext::FrameRect(const SViewRect& rect, Color_Brush color) {
  UViewUtils::FrameRect(mPainter, ToQRect(rect), color);
}

void CDesignPainterContext::LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color,
                                               int32_t size) {
  UViewUtils::LineWithArrowAtEnd(mPainter, QPoint(from.x, from.y), QPoint(to.x, to.y), color, size);
}

// Returns the colour used so far, so that a caller can put it back afterwards.
uint32_t CDesignPainterContext::SetTextColor(uint32_t color) {
  const uint32_t previous = mTextColor;
  mTextColor = color;
  return previous;
}

bool CDesignPainterContext::TextOut(SViewPoint point, std::u16string_view text) {
  const QFont* font = UViewUtils::GetFont();
  if (font == nullptr) return false;
  mPainter->save();
  mPainter->setFont(*font);
  mPainter->setPen(DesignColorOf(mTextColor));
  mPainter->setBackgroundMode(Qt::TransparentMode);
  // The painter takes the baseline, but the point is the top of the text: with y 10 and an ascent
  // of 12 the baseline is at 22.
  mPainter->drawText(QPoint(point.x, point.y + QFontMetrics(*font).ascent()), DesignTextOf(text));
  mPainter->restore();
  return true;
}

void CDesignPainterContext::DrawCenteredText(const SViewRect& rect, std::u16string_view text) {
  const QFont* font = UViewUtils::GetFont();
  if (font == nullptr) return;
  mPainter->save();
  mPainter->setFont(*font);
  mPainter->setPen(DesignColorOf(mTextColor));
  mPainter->setBackgroundMode(Qt::TransparentMode);
  mPainter->drawText(ToQRect(rect), Qt::AlignCenter | Qt::TextSingleLine, DesignTextOf(text));
  mPainter->restore();
}

bool CDesignPainterContext::PaintsIntoImage() const {
  const QPaintDevice* device = mPainter->device();
  return device != nullptr && device->devType() == QInternal::Image;
}

void CDesignPainterContext::DrawFocusRect(const SViewRect& rect) {
  const std::vector<QPoint> on = FocusDots(rect, true);
  mPainter->save();
  // Without smoothing each dot stays on its own pixel.
  mPainter->setRenderHint(QPainter::Antialiasing, false);
  if (PaintsIntoImage()) {
    // White in an exclusive or flips every colour bit, so drawing the same rectangle again
    // restores the picture.
    mPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    mPainter->setPen(QPen(Qt::white, 0));
    mPainter->drawPoints(on.data(), int(on.size()));
  } else {
    // On and off dots together cover the whole outline, so the result does not depend on the
    // picture below.
    const std::vector<QPoint> off = FocusDots(rect, false);
    mPainter->setPen(QPen(Qt::black, 0));
    mPainter->drawPoints(off.data(), int(off.size()));
    mPainter->setPen(QPen(Qt::white, 0));
    mPainter->drawPoints(on.data(), int(on.size()));
  }
  mPainter->restore();
}
