// CNewScaledCanvas: what lies between a designer, which works in the
// logical coordinates of a video frame (720 x 480 by default), and its
// design view, which shows the frame at full or half size. The view hands
// the canvas every mouse event and paint; the canvas converts the
// coordinates, lets the designer react only in design mode, draws the
// designer's picture with the safe-area frame, and offers the designer
// drawing primitives in logical coordinates. It passes the designer's
// broadcasts on to the view and follows its half size.
//
// The canvas needs no display: a paint draws through an IDesignDrawContext
// (device coordinates), which the window layer implements over a painter.
//
// Threads: the user-interface thread only; the drawing context is set only
// for the length of one paint.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Broadcaster.h"
#include "MString.h"
#include "NewObjectDesigner.h"
#include "ViewColors.h"
#include "ViewGeometry.h"

class CImage;
class QWidget;

// Broadcast by the canvas (with itself) when its size or scale changed.
inline constexpr int32_t kMessageCanvasSizeChanged = 50338;
// The data designer's and the track designer's broadcasts that the canvas
// passes on.
inline constexpr int32_t kMessageDataDesignerAssetChanged = 50400;
inline constexpr int32_t kMessageTrackDesignerTrackChanged = 50410;
// The designer's modifier key states of the mouse-downs.
inline constexpr int32_t kDesignerKeyShift = 4;
inline constexpr int32_t kDesignerKeyControl = 8;

// One paint of the design view, in device coordinates.
class IDesignDrawContext {
 public:
  virtual ~IDesignDrawContext();
  // A plain copy of the image, scaled to the rectangle.
  virtual void DrawImage(CImage* image, const SViewRect& rect) = 0;
  virtual void FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill, Color_Brush frame) = 0;
  virtual void FrameObject(const SViewRect& rect, bool selected) = 0;
  virtual void FrameRect(const SViewRect& rect, Color_Brush color) = 0;
  virtual void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t size) = 0;
  // The colour word of the text that follows; answers the previous one.
  virtual uint32_t SetTextColor(uint32_t color) = 0;
  // The text with its top-left corner at the point, in the interface font
  // and the text colour, over a transparent background.
  virtual bool TextOut(SViewPoint point, std::u16string_view text) = 0;
  // One line in the interface font and the text colour, centred both
  // ways in the rectangle, over a transparent background.
  virtual void DrawCenteredText(const SViewRect& rect, std::u16string_view text) = 0;
  // A dotted focus rectangle over the pixels from (left, top) to
  // (right - 1, bottom - 1), both included.
  virtual void DrawFocusRect(const SViewRect& rect) = 0;
};

class CNewScaledCanvas : public LListener, public LBroadcaster, public IDesignCanvas {
 public:
  CNewScaledCanvas() = default;
  CNewScaledCanvas(const CNewScaledCanvas&) = delete;
  CNewScaledCanvas& operator=(const CNewScaledCanvas&) = delete;
  ~CNewScaledCanvas() override;

  // The designer's broadcasts: see the .cpp.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // With a designer: the designer's tip at the logical point, its
  // rectangle back in device coordinates.
  virtual bool GetToolTipText(SViewPoint point, MString& text, SViewRect& rect);

  // On a change: the old designer is left (OnCanvasDetached), the new one
  // gives its display size and is heard (OnCanvasAttached).
  void SetDesigner(CNewObjectDesigner* designer);
  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  void SetWidth(int32_t width) { mWidth = width; }
  void SetHeight(int32_t height) { mHeight = height; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  float GetScale() const { return mScale; }
  // Stores the scale and broadcasts 50338.
  void SetScale(float scale);
  // On a change: stored and 50333.
  void SetShowFrame(bool show);
  bool GetShowFrame() const { return mShowFrame; }
  // In design mode the designer's modifier key state, else 0.
  int32_t GetKeyState() const;

  // Conversions, each coordinate truncated toward zero: device =
  // logical x scale, logical = device / scale.
  int32_t LogicalToDevice(int32_t value) const;
  int32_t DeviceToLogical(int32_t value) const;
  SViewPoint LogicalToDevice(SViewPoint point) const;
  SViewPoint DeviceToLogical(SViewPoint point) const;
  SViewRect LogicalToDevice(const SViewRect& rect) const;
  SViewRect DeviceToLogical(const SViewRect& rect) const;

  // The design view's mouse hooks (device coordinates), passed to the
  // designer's operation of the same name in design mode only; the
  // mouse-downs set the designer's modifier key state first (0, 8 Ctrl,
  // 4 Shift). A plain mouse move reaches the designer in every mode.
  int32_t MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool start);
  void MouseDownSelf(SViewPoint point);
  int32_t MouseDownWithControlDragSelf(SViewPoint point, SViewRect& rect, bool start);
  void MouseDownWithControlSelf(SViewPoint point);
  int32_t MouseDownWithShiftDragSelf(SViewPoint point, SViewRect& rect, bool start);
  void MouseDownWithShiftSelf(SViewPoint point);
  void MouseUpDragSelf(SViewPoint point, const SViewRect& rect);
  void MouseUpSelf(SViewPoint point);
  void MouseUpWithControlDragSelf(SViewPoint point, const SViewRect& rect);
  void MouseUpWithControlSelf(SViewPoint point);
  void MouseUpWithShiftDragSelf(SViewPoint point, const SViewRect& rect);
  void MouseUpWithShiftSelf(SViewPoint point);
  void MouseMoveSelf(SViewPoint point);
  void MouseMoveWithControlSelf(SViewPoint point);
  void MouseMoveWithShiftSelf(SViewPoint point);
  void MouseDoubleClick(SViewPoint point);
  // Empty outside design mode.
  SViewRect DragRect(SViewPoint point);
  SViewRect GetCurrentRect() const;
  void StopDrag();
  void DragPoint(SViewPoint point);
  bool IsDragging() const;

  // The view's context-menu request, to the designer in design mode.
  void ContextClick(QWidget* view, SViewPoint point);
  // In design mode whether the designer takes files, else false.
  bool AcceptsDroppedFiles() const;
  void DropFiles(const std::vector<MString>& paths);

  // The view's paint into the rectangle: false without a designer or
  // while it plays (the view paints itself then). Otherwise the designer's
  // picture (black without one) and, in design mode, the safe-area frame
  // and the design.
  bool Draw(IDesignDrawContext* dc, const SViewRect& rect);
  // The action-safe and title-safe areas of a frame rectangle.
  static SViewRect ActionSafeArea(const SViewRect& frame);
  static SViewRect TitleSafeArea(const SViewRect& frame);
  // Whether a paint is in progress.
  bool IsPainting() const { return mContext != nullptr; }

  // ---- drawing primitives for designers (logical coordinates) ----
  // Nothing without an image, or outside a paint (nothing to draw on).
  void DrawImage(CImage* image, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void FrameObject(const SViewRect& rect, bool selected) override;
  void FrameRect(const SViewRect& rect, Color_Brush color) override;
  void FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill, Color_Brush frame) override;
  void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t size) override;
  // Without a paint the argument comes back.
  uint32_t SetTextColor(uint32_t color) override;
  bool TextOut(int32_t x, int32_t y, const MString& text, int32_t length) override;
  // The canvas filled (fill style 1, frame colour 24) with colour 24 when
  // highlighted, else 18, and the text centred in the other one; the text
  // colour is restored.
  void DrawLabel(const MString& text, bool highlighted) override;

 private:
  using DragCall = int32_t (CNewObjectDesigner::*)(SViewPoint, SViewRect&, bool);
  using PointCall = void (CNewObjectDesigner::*)(SViewPoint);
  using UpDragCall = void (CNewObjectDesigner::*)(SViewPoint, const SViewRect&);

  // The designer's call in design mode, converted; the mouse-downs set the
  // modifier key state first.
  int32_t DownDrag(DragCall call, int32_t modifier, SViewPoint point, SViewRect& rect, bool start);
  void Down(PointCall call, int32_t modifier, SViewPoint point);
  void UpDrag(UpDragCall call, SViewPoint point, const SViewRect& rect);
  void AtPoint(PointCall call, SViewPoint point);
  bool InDesignMode() const;
  // The canvas's own device rectangle from (0, 0).
  SViewRect DeviceCanvasRect() const;
  void DrawFrame(const SViewRect& paintRect);

  CNewObjectDesigner* mDesigner = nullptr;
  int32_t mWidth = 720;
  int32_t mHeight = 480;
  float mScale = 1.0f;
  IDesignDrawContext* mContext = nullptr;
  bool mShowFrame = true;
};
