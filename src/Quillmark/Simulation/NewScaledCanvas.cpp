// The scaled design canvas: coordinates, the designer's mouse calls, the
// paint with its safe-area frame, and the relayed broadcasts.
#include "NewScaledCanvas.h"

#include <algorithm>

IDesignDrawContext::~IDesignDrawContext() = default;

namespace {

// The table colour as a colour word (the table's fixed entries).
uint32_t CanvasTableColor(Color_Brush index) {
  // The table is filled afresh on the stack for each lookup, so index must lie below kColorCount.
  uint32_t table[kColorCount];
  UViewColors::FillColorTable(0, table);
  return table[index];
}

// The cast drops the fraction toward zero, so at factor 0.5 the value 101 gives 50 and -3 gives
// -1, not -2.
int32_t TruncateScaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

}  // namespace

CNewScaledCanvas::~CNewScaledCanvas() {
  // The designer is not owned here: the canvas stops listening and clears its pointer, but deletes
  // nothing.
  LeaveAllBroadcasters();
  mDesigner = nullptr;
}

bool CNewScaledCanvas::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageDesignerModeChanged:
    case kMessageDesignerDesignChanged:
    case kMessageDesignerLinksChanged:
    case kMessageDesignerObjectShown:
    case kMessageDesignerDataTimeChanged:
    case kMessageDesignerColorViewChanged:
    case kMessageDataDesignerAssetChanged:
    case kMessageTrackDesignerTrackChanged:
      // The parameter goes on unchanged, so the canvas's listeners receive what the designer sent,
      // not the canvas.
      BroadcastMessage(message, parameter);
      return true;
    case kMessageDesignerRedraw:
      // The size is compared first so that listeners learn of a new size before they are told to
      // redraw. If the display goes from 480 to 576 lines, mHeight becomes 576,
      // kMessageCanvasSizeChanged goes out, and only then the redraw. Both fields are stored
      // before the broadcast, so a listener that calls GetWidth or GetHeight in reply reads the
      // new values.
      if (mDesigner != nullptr &&
          (mDesigner->GetDisplayWidth() != mWidth || mDesigner->GetDisplayHeight() != mHeight)) {
        mWidth = mDesigner->GetDisplayWidth();
        mHeight = mDesigner->GetDisplayHeight();
        BroadcastMessage(kMessageCanvasSizeChanged, this);
      }
      BroadcastMessage(message, parameter);
      return true;
    case kMessageDesignerHalfSizeChanged:
      // This message is not relayed itself; listeners hear of it through the size broadcast that
      // SetScale sends.
      if (mDesigner != nullptr) SetScale(mDesigner->IsHalfSize() ? 0.5f : 1.0f);
      return true;
    default:
      return false;
  }
}

bool CNewScaledCanvas::GetToolTipText(SViewPoint point, MString& text, SViewRect& rect) {
  if (mDesigner == nullptr) return false;
  SViewRect logical;
  // The designer answers in logical coordinates into a local rectangle, so the caller's rect stays
  // untouched when there is no tip.
  if (!mDesigner->GetToolTipText(DeviceToLogical(point), text, logical)) return false;
  rect = LogicalToDevice(logical);
  return true;
}

void CNewScaledCanvas::SetDesigner(CNewObjectDesigner* designer) {
  // Setting the same designer again does nothing, which keeps one detach call for each attach call
  // and avoids listening twice.
  if (designer == mDesigner) return;
  if (mDesigner != nullptr) {
    mDesigner->RemoveListener(this);
    mDesigner->OnCanvasDetached();
  }
  mDesigner = designer;
  if (mDesigner == nullptr) return;
  // The size is copied before the canvas starts to listen, so a broadcast sent while the designer
  // is being attached already finds the right width and height. Setting null returns earlier and
  // keeps the last size.
  mWidth = mDesigner->GetDisplayWidth();
  mHeight = mDesigner->GetDisplayHeight();
  mDesigner->AddListener(this);
  mDesigner->OnCanvasAttached();
}

// The scale must not be zero, because DeviceToLogical divides by it. The broadcast goes out even
// when the value is the same as before.
void CNewScaledCanvas::SetScale(float scale) {
  mScale = scale;
  BroadcastMessage(kMessageCanvasSizeChanged, this);
}

void CNewScaledCanvas::SetShowFrame(bool show) {
  if (show == mShowFrame) return;
  mShowFrame = show;
  // This is the same message as a relayed designer redraw, so listeners handle a frame toggle like
  // any other repaint.
  BroadcastMessage(kMessageDesignerRedraw, mDesigner);
}

int32_t CNewScaledCanvas::GetKeyState() const { return InDesignMode() ? mDesigner->GetDragModifier() : 0; }

// True also guarantees that mDesigner is not null; the methods below rely on this and use the
// pointer without a test of their own.
bool CNewScaledCanvas::InDesignMode() const {
  return mDesigner != nullptr && mDesigner->GetMode() == kDesignerModeDesign;
}

// ---- conversions ----

int32_t CNewScaledCanvas::LogicalToDevice(int32_t value) const { return TruncateScaled(value, mScale); }

// Truncation makes the conversion lossy in one direction: at half size logical 101 becomes device
// 50, which comes back as 100.
int32_t CNewScaledCanvas::DeviceToLogical(int32_t value) const { return TruncateScaled(value, 1.0 / mScale); }

SViewPoint CNewScaledCanvas::LogicalToDevice(SViewPoint point) const {
  return {LogicalToDevice(point.x), LogicalToDevice(point.y)};
}

SViewPoint CNewScaledCanvas::DeviceToLogical(SViewPoint point) const {
  return {DeviceToLogical(point.x), DeviceToLogical(point.y)};
}

// Each edge is converted by itself rather than the width and height, so rectangles that share a
// logical edge still share it on the device. At half size, edges 1 and 4 become 0 and 2.
SViewRect CNewScaledCanvas::LogicalToDevice(const SViewRect& rect) const {
  return {LogicalToDevice(rect.left), LogicalToDevice(rect.top), LogicalToDevice(rect.right),
          LogicalToDevice(rect.bottom)};
}

SViewRect CNewScaledCanvas::DeviceToLogical(const SViewRect& rect) const {
  return {DeviceToLogical(rect.left), DeviceToLogical(rect.top), DeviceToLogical(rect.right),
          DeviceToLogical(rect.bottom)};
}

// ---- mouse ----

int32_t CNewScaledCanvas::DownDrag(DragCall call, int32_t modifier, SViewPoint point, SViewRect& rect,
                                   bool start) {
  if (!InDesignMode()) return 0;
  // The modifier is stored before the call so that the designer's operation, and GetKeyState,
  // already see the keys of this mouse-down.
  mDesigner->SetDragModifier(modifier);
  // rect is both input and output: the designer may change the logical copy, which is then
  // converted back. At half size an unchanged edge survives exactly (51 to 102 to 51); a scale
  // above 1 could shift it, as 51 at scale 2 goes to 25 and returns as 50.
  SViewRect logical = DeviceToLogical(rect);
  const int32_t drag = (mDesigner->*call)(DeviceToLogical(point), logical, start);
  rect = LogicalToDevice(logical);
  return drag;
}

void CNewScaledCanvas::Down(PointCall call, int32_t modifier, SViewPoint point) {
  if (!InDesignMode()) return;
  mDesigner->SetDragModifier(modifier);
  (mDesigner->*call)(DeviceToLogical(point));
}

// Mouse-ups leave the modifier alone, so the state set by the last mouse-down stays in force
// through the whole drag.
void CNewScaledCanvas::UpDrag(UpDragCall call, SViewPoint point, const SViewRect& rect) {
  if (InDesignMode()) (mDesigner->*call)(DeviceToLogical(point), DeviceToLogical(rect));
}

void CNewScaledCanvas::AtPoint(PointCall call, SViewPoint point) {
  if (InDesignMode()) (mDesigner->*call)(DeviceToLogical(point));
}

int32_t CNewScaledCanvas::MouseDownDragSelf(SViewPoint point, SViewRect& rect, bool start) {
  // Passing 0 matters: it clears a Ctrl or Shift state left over from an earlier mouse-down.
  return DownDrag(&CNewObjectDesigner::MouseDownDragSelf, 0, point, rect, start);
}

void CNewScaledCanvas::MouseDownSelf(SViewPoint point) { Down(&CNewObjectDesigner::MouseDownSelf, 0, point); }

int32_t CNewScaledCanvas::MouseDownWithControlDragSelf(SViewPoint point, SViewRect& rect, bool start) {
  return DownDrag(&CNewObjectDesigner::MouseDownWithControlDragSelf, kDesignerKeyControl, point, rect, start);
}

void CNewScaledCanvas::MouseDownWithControlSelf(SViewPoint point) {
  Down(&CNewObjectDesigner::MouseDownWithControlSelf, kDesignerKeyControl, point);
}

int32_t CNewScaledCanvas::MouseDownWithShiftDragSelf(SViewPoint point, SViewRect& rect, bool start) {
  return DownDrag(&CNewObjectDesigner::MouseDownWithShiftDragSelf, kDesignerKeyShift, point, rect, start);
}

void CNewScaledCanvas::MouseDownWithShiftSelf(SViewPoint point) {
  Down(&CNewObjectDesigner::MouseDownWithShiftSelf, kDesignerKeyShift, point);
}

void CNewScaledCanvas::MouseUpDragSelf(SViewPoint point, const SViewRect& rect) {
  UpDrag(&CNewObjectDesigner::MouseUpDragSelf, point, rect);
}

void CNewScaledCanvas::MouseUpSelf(SViewPoint point) { AtPoint(&CNewObjectDesigner::MouseUpSelf, point); }

void CNewScaledCanvas::MouseUpWithControlDragSelf(SViewPoint point, const SViewRect& rect) {
  UpDrag(&CNewObjectDesigner::MouseUpWithControlDragSelf, point, rect);
}

void CNewScaledCanvas::MouseUpWithControlSelf(SViewPoint point) {
  AtPoint(&CNewObjectDesigner::MouseUpWithControlSelf, point);
}

void CNewScaledCanvas::MouseUpWithShiftDragSelf(SViewPoint point, const SViewRect& rect) {
  UpDrag(&CNewObjectDesigner::MouseUpWithShiftDragSelf, point, rect);
}

void CNewScaledCanvas::MouseUpWithShiftSelf(SViewPoint point) {
  AtPoint(&CNewObjectDesigner::MouseUpWithShiftSelf, point);
}

void CNewScaledCanvas::MouseMoveWithControlSelf(SViewPoint point) {
  AtPoint(&CNewObjectDesigner::MouseMoveWithControlSelf, point);
}

void CNewScaledCanvas::MouseMoveWithShiftSelf(SViewPoint point) {
  AtPoint(&CNewObjectDesigner::MouseMoveWithShiftSelf, point);
}

void CNewScaledCanvas::MouseDoubleClick(SViewPoint point) {
  AtPoint(&CNewObjectDesigner::MouseDoubleClick, point);
}

void CNewScaledCanvas::MouseMoveSelf(SViewPoint point) {
  // Only the pointer is tested, since InDesignMode would also drop the moves made in the other
  // modes.
  if (mDesigner != nullptr) mDesigner->MouseMoveSelf(DeviceToLogical(point));
}

SViewRect CNewScaledCanvas::DragRect(SViewPoint point) {
  if (!InDesignMode()) return {};
  return LogicalToDevice(mDesigner->DragRect(DeviceToLogical(point)));
}

SViewRect CNewScaledCanvas::GetCurrentRect() const {
  if (!InDesignMode()) return {};
  return LogicalToDevice(mDesigner->GetCurrentRect());
}

void CNewScaledCanvas::StopDrag() {
  if (InDesignMode()) mDesigner->StopDrag();
}

void CNewScaledCanvas::DragPoint(SViewPoint point) {
  if (InDesignMode()) mDesigner->DragPoint(DeviceToLogical(point));
}

bool CNewScaledCanvas::IsDragging() const { return InDesignMode() && mDesigner->IsDragging(); }

void CNewScaledCanvas::ContextClick(QWidget* view, SViewPoint point) {
  // Unlike the mouse calls, this passes the point on unconverted, next to the view it belongs to,
  // so the designer receives device coordinates here.
  if (InDesignMode()) mDesigner->OnContextMenu(view, point);
}

bool CNewScaledCanvas::AcceptsDroppedFiles() const { return InDesignMode() && mDesigner->CanDropFiles(); }

void CNewScaledCanvas::DropFiles(const std::vector<MString>& paths) {
  if (InDesignMode()) mDesigner->DropFiles(paths);
}

// ---- painting ----

bool CNewScaledCanvas::Draw(IDesignDrawContext* dc, const SViewRect& rect) {
  if (mDesigner == nullptr || dc == nullptr || mDesigner->IsPlaying()) return false;
  // The designer draws by calling back into this canvas, and the primitives below do nothing
  // without a context, so it must be set before DrawImage and DrawDesign.
  mContext = dc;
  // This comes before HasImage so that an image the designer can still provide is there when the
  // choice between picture and black is made.
  mDesigner->EnsureImage();
  if (mDesigner->HasImage())
    mDesigner->DrawImage(this);
  else
    dc->FillRect(rect, kDrawFill, kColorBlack, kColorBlack);
  if (InDesignMode()) {
    // The frame goes over the picture but under the design, so the designer's objects are not
    // covered by it.
    if (mShowFrame) DrawFrame(rect);
    mDesigner->DrawDesign(this);
  }
  // The context belongs to the caller and is valid for this paint only; clearing it turns any
  // later primitive call into a no-op.
  mContext = nullptr;
  return true;
}

SViewRect CNewScaledCanvas::ActionSafeArea(const SViewRect& frame) {
  const int32_t width = frame.right - frame.left;
  const int32_t height = frame.bottom - frame.top;
  // The multiplication comes first because 2 / 30 alone is 0 in integers. A 720 x 480 frame gives
  // dx 48 and dy 24, so the area runs from (48, 24) to (672, 456).
  const int32_t dx = width * 2 / 30;
  const int32_t dy = height / 20;
  return {frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy};
}

SViewRect CNewScaledCanvas::TitleSafeArea(const SViewRect& frame) {
  const int32_t width = frame.right - frame.left;
  const int32_t height = frame.bottom - frame.top;
  // The margins are twice those of the action-safe area: for 720 x 480, dx is 96 and dy 48, which
  // leaves (96, 48) to (624, 432).
  const int32_t dx = width * 4 / 30;
  const int32_t dy = height / 10;
  return {frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy};
}

void CNewScaledCanvas::DrawFrame(const SViewRect& paintRect) {
  // Only the corner comes from the paint rectangle; the size is the canvas's own. At half size a
  // paint at (10, 20) frames a 720 x 480 canvas as (10, 20) to (370, 260).
  const SViewRect frame{paintRect.left, paintRect.top, paintRect.left + LogicalToDevice(mWidth),
                        paintRect.top + LogicalToDevice(mHeight)};
  // The rectangles are already in device coordinates and go straight to the context. It is not
  // tested here, so this may run only within Draw.
  mContext->DrawFocusRect(ActionSafeArea(frame));
  mContext->DrawFocusRect(TitleSafeArea(frame));
}

SViewRect CNewScaledCanvas::DeviceCanvasRect() const {
  return {0, 0, LogicalToDevice(mWidth), LogicalToDevice(mHeight)};
}

// ---- primitives ----

void CNewScaledCanvas::DrawImage(CImage* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (image == nullptr || mContext == nullptr) return;
  // Position and size are scaled separately and then added, so the device size does not depend on
  // the position. At half size x 1 and width 101 give 0 to 50, while FillRect with edges 1 and 102
  // would reach 51.
  const int32_t left = LogicalToDevice(x);
  const int32_t top = LogicalToDevice(y);
  mContext->DrawImage(image, {left, top, left + LogicalToDevice(width), top + LogicalToDevice(height)});
}

void CNewScaledCanvas::FrameObject(const SViewRect& rect, bool selected) {
  if (mContext != nullptr) mContext->FrameObject(LogicalToDevice(rect), selected);
}

void CNewScaledCanvas::FrameRect(const SViewRect& rect, Color_Brush color) {
  if (mContext != nullptr) mContext->FrameRect(LogicalToDevice(rect), color);
}

void CNewScaledCanvas::FillRect(const SViewRect& rect, Draw_Affect style, Color_Brush fill,
                                Color_Brush frame) {
  if (mContext != nullptr) mContext->FillRect(LogicalToDevice(rect), style, fill, frame);
}

// Both ends are scaled, but size is passed on as it is.
void CNewScaledCanvas::LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t size) {
  if (mContext != nullptr)
    mContext->LineWithArrowAtEnd(LogicalToDevice(from), LogicalToDevice(to), color, size);
}

uint32_t CNewScaledCanvas::SetTextColor(uint32_t color) {
  // Handing back the argument lets callers save and restore the colour in the usual way even when
  // there is no paint.
  return mContext != nullptr ? mContext->SetTextColor(color) : color;
}

bool CNewScaledCanvas::TextOut(int32_t x, int32_t y, const MString& text, int32_t length) {
  if (mContext == nullptr) return false;
  const std::u16string_view all(text.c_str(), static_cast<size_t>(text.GetLength()));
  // A negative length means the whole text, and a larger one is cut to the text's end: of four
  // characters, 2 draws two, while 10 and -1 draw all four.
  const size_t count = length < 0 ? all.size() : std::min(all.size(), static_cast<size_t>(length));
  // Only the starting point is scaled; no font size is passed along.
  return mContext->TextOut(LogicalToDevice(SViewPoint{x, y}), all.substr(0, count));
}

void CNewScaledCanvas::DrawLabel(const MString& text, bool highlighted) {
  if (mContext == nullptr) return;
  // This rectangle is in device coordinates already, so the label is drawn through the context
  // directly; the canvas's own FillRect would scale it a second time.
  const SViewRect rect = DeviceCanvasRect();
  const Color_Brush fill = highlighted ? kColorBlack : kColorWhite;
  const Color_Brush ink = highlighted ? kColorWhite : kColorBlack;
  mContext->FillRect(rect, kDrawFill, fill, kColorBlack);
  // The previous colour is kept so that text drawn later in the same paint is not affected by the
  // label's ink.
  const uint32_t previous = mContext->SetTextColor(CanvasTableColor(ink));
  mContext->DrawCenteredText(rect, std::u16string_view(text.c_str(), static_cast<size_t>(text.GetLength())));
  mContext->SetTextColor(previous);
}
