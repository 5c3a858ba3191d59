// UViewUtils: the drawing kit every window uses: the 57-colour table with
// one pen and one brush per colour, the two interface fonts, fills,
// frames, lines and arrows drawn in table colours, the placement of child
// windows, field labels and the readable-text-colour rule.
//
// Rectangles are Qt rectangles whose right and bottom edges are left +
// width and top + height (outside the rectangle); a line drawn from one
// point to another leaves out its end point, so strokes that meet at a
// corner cover it once.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

#include "ViewColors.h"

class CImage;
class QBrush;
class QFont;
class QPainter;
class QPen;
class QString;
class QWidget;

class UViewUtils {
 public:
  // Fills the colour table (entry 0 from the application's button colour
  // now), finds the fonts and makes the pens and brushes; Shutdown frees
  // them and the digit pictures.
  static void Startup();
  static void Shutdown();

  static void BuildPrintFont(float scale);  // builds nothing
  // The print font when printing and one exists (none is ever built), else
  // the screen font. The kit owns the font.
  static const QFont* GetFont(bool printing = false);
  static const QFont* GetSmallFont(bool printing = false);

  // Entry i of the table (0 to 56).
  static uint32_t PickColor(Color_Brush index);
  // The kit's pen and brush of the colour; an index above 56 gives the null
  // pen or brush, which draws nothing.
  static const QPen* PickPen(Color_Brush index);
  static const QBrush* PickBrush(Color_Brush index);

  static void FillRect(QPainter* dc, const QRect& rect, Draw_Affect style, const QBrush* fill,
                       const QBrush* frame);
  static void FillRect(QPainter* dc, const QRect& rect, Draw_Affect style, Color_Brush fill,
                       Color_Brush frame);
  static void FillEllipse(QPainter* dc, const QRect& rect, int32_t flags, const QBrush* fill,
                          const QPen* inner, const QPen* frame, const QPen* light, const QPen* shadow);
  static void FillEllipse(QPainter* dc, const QRect& rect, int32_t flags, Color_Brush a, Color_Brush b,
                          Color_Brush c, Color_Brush d);
  // Ellipse inside the rectangle with the pen, filled with the painter's
  // brush.
  static void Ellipse(QPainter* dc, const QRect& rect, const QPen* pen);
  static void Ellipse(QPainter* dc, const QRect& rect, Color_Brush color);
  // A one-pixel frame just inside the rectangle.
  static void FrameRect(QPainter* dc, const QRect& rect, const QBrush* brush);
  static void FrameRect(QPainter* dc, const QRect& rect, Color_Brush color);
  static void Line(QPainter* dc, QPoint from, QPoint to, const QPen* pen);
  static void Line(QPainter* dc, QPoint from, QPoint to, Color_Brush color);
  // A one-pixel edge along the rectangle: top and left colour 20, right and
  // bottom colour 22 (a thin raised border).
  static void ThinRaisedEdge(QPainter* dc, const QRect& rect);
  static void LineWithArrowAtEnd(QPainter* dc, QPoint from, QPoint to, int32_t size, const QPen* pen,
                                 const QBrush* brush);
  static void LineWithArrowAtEnd(QPainter* dc, QPoint from, QPoint to, Color_Brush color, int32_t size);
  // Object outlines in editors: blue frame and corner handles when
  // selected, a light grey frame otherwise; one vertical line for an empty
  // rectangle.
  static void FrameObject(QPainter* dc, const QRect& rect, bool selected);
  // Only the four handles, when selected and the rectangle is not empty.
  static void DotObject(QPainter* dc, const QRect& rect, bool selected);

  // Move or size a child window in its parent's coordinates, keeping the
  // other three measures.
  static void SetLeft(QWidget* window, int32_t value, bool repaint);
  static void SetTop(QWidget* window, int32_t value, bool repaint);
  static void SetWidth(QWidget* window, int32_t value, bool repaint);
  static void SetHeight(QWidget* window, int32_t value, bool repaint);
  static void Refresh(QWidget* window);
  static void CenterWindow(QWidget* window);
  // The window's rectangle in its parent's coordinates; its own rectangle
  // without a parent.
  static QRect GetRelativeRect(const QWidget* window);

  // A field label: right-aligned, vertically centred, black, standard font,
  // in the box from 200 to 8 pixels left of the window, its top to bottom.
  static void DrawTextLeftOf(QPainter* dc, const QString& text, const QWidget* window);

  static Color_Brush GetInvertColor(uint32_t color) { return UViewColors::GetInvertColor(color); }
  static Color_Brush GetInvertColor(uint32_t first, uint32_t second) {
    return UViewColors::GetInvertColor(first, second);
  }
  static Color_Brush GetInvertColor(const CImage* image, int32_t x, int32_t y) {
    return UViewColors::GetInvertColor(image, x, y);
  }
  static Color_Brush GetInvertColor(const CImage* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return UViewColors::GetInvertColor(image, x1, y1, x2, y2);
  }

 protected:
  // The character set of the default font: there is only one here.
  static int32_t GetDefaultCharSet();
};
