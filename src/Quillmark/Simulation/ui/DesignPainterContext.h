// CDesignPainterContext: the scaled canvas's drawing context over a Qt
// painter, with the interface engine's drawing kit (UViewUtils) and its
// interface font. Safe-area focus rectangles are dotted: into an image the
// dots invert the pixels they cover (exclusive or); on a widget, where a
// painter cannot combine with what the screen shows, the dots are white
// and the gaps between them black, so the line stands out over any
// picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "NewScaledCanvas.h"

class QPainter;

class CDesignPainterContext : public IDesignDrawContext {
 public:
  // The painter is not owned and must be active; the text colour starts
  // black.
  explicit CDesignPainterContext(QPainter* painter) : mPainter(painter) {}

  void DrawImage(CImage* image, const SViewRect& rect) override;
  void FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill, Color_Brush frame) override;
  void FrameObject(const SViewRect& rect, bool selected) override;
  void FrameRect(const SViewRect& rect, Color_Brush color) override;
  void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t size) override;
  uint32_t SetTextColor(uint32_t color) override;
  bool TextOut(SViewPoint point, std::u16string_view text) override;
  void DrawCenteredText(const SViewRect& rect, std::u16string_view text) override;
  void DrawFocusRect(const SViewRect& rect) override;

  uint32_t GetTextColor() const { return mTextColor; }

 private:
  // Whether the painter draws into an image (where dots can invert).
  bool PaintsIntoImage() const;

  QPainter* mPainter;
  uint32_t mTextColor = 0;
};
