// The design view: the canvas's window, its drops, context menu and
// painting, and the broadcasts the simulation window waits for.
#include "NewObjectDesignView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <vector>

#include "CursorUtils.h"
#include "DesignPainterContext.h"
#include "NewDataDesigner.h"
#include "NewObjectDesigner.h"
#include "NewScaledCanvas.h"
#include "SimDragView.h"
#include "StyledDesignTextEditor.h"
#include "StyledEdit.h"
#include "ViewUtils.h"

namespace {

// Stands between the drag window and the scaled canvas: mouse, paint, tooltip and drop calls are
// converted from Qt points and rectangles and handed to the canvas, and rectangles it changes are
// converted back. The canvas's messages return through ListenToMessage, which repaints or
// broadcasts under the view's own numbers. The constructor ties canvas and designer together;
// OnCreate then lends the designer raw pointers to the engine view and text editor, which
// RemoveChildWindows and the destructor withdraw before those objects are freed. mDesigner is set
// once, while SetDesigner changes only the canvas's designer.
SViewPoint DesignPointOf(QPoint point) { return {point.x(), point.y()}; }

// The local files a drop carries (its text/uri-list); empty when none.
std::vector<MString> DroppedFiles(const QMimeData* data) {
  // Keeps the order of the URLs and skips those that are not local, so a drop of web links alone
  // gives an empty list.
  std::vector<MString> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // QString already holds UTF-16, so its units are viewed as char16_t without conversion; the
    // length counts units, not characters, and a surrogate pair counts as two.
    paths.emplace_back(
        std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()), size_t(path.size())));
  }
  return paths;
}

}  // namespace

// The base's Create is named with its class because this static Create hides it. OnCreate comes
// last, and its result is ignored since it is 0 in every case.
CNewObjectDesignView* CNewObjectDesignView::Create(CNewObjectDesigner* designer, QWidget* parent) {
  auto* view = new CNewObjectDesignView(designer, parent);
  view->hide();
  view->CDragWindow::Create(QRect(0, 0, 400, 300), parent, 0);
  view->OnCreate();
  return view;
}

QWidget* MakeObjectDesignView(CNewObjectDesigner* designer, QWidget* parent) {
  return CNewObjectDesignView::Create(designer, parent);
}

CNewObjectDesignView::CNewObjectDesignView(CNewObjectDesigner* designer, QWidget* parent)
    : CDragWindow(parent),
      mDesigner(designer),
      mCanvas(std::make_unique<CNewScaledCanvas>()),
      mCreatingThread(std::this_thread::get_id()) {
  // Listening starts before the designer is set, so a broadcast raised by SetDesigner already
  // reaches the view. The text editor and engine view are still null then.
  mCanvas->AddListener(this);
  mCanvas->SetDesigner(designer);
}

CNewObjectDesignView::~CNewObjectDesignView() {
  // Runs first, while mCanvas and mSimView still exist: the design text editor was built on the
  // canvas and must go before it.
  CNewObjectDesignView::RemoveChildWindows();
  // The designer keeps no pointer to a view that is gone.
  if (mDesigner != nullptr && mSimView != nullptr && mDesigner->GetDesignView() == mSimView.get())
    mDesigner->SetDesignView(nullptr);
  // The designer's pointer was cleared above only if it was this engine view; a designer that has
  // since been given another view keeps that one.
  mSimView.reset();
  // Leaving comes before the canvas lets go of its designer, so that no message from that step
  // reaches a view being destroyed.
  LeaveAllBroadcasters();
  mCanvas->SetDesigner(nullptr);
  mCanvas.reset();
}

int32_t CNewObjectDesignView::OnCreate() {
  mSimView = std::make_unique<CSimDragView>(this);
  if (mDesigner != nullptr) mDesigner->SetDesignView(mSimView.get());
  mTextEditor = new CStyledEdit(this);
  mTextEditor->hide();
  mTextEditor->setGeometry(0, 0, 200, 100);
  mTextEditor->setAcceptRichText(true);
  if (mDesigner != nullptr) mDesigner->SetTextEditor(mTextEditor);
  // The cast gives null for a null designer as well as for one of another type, so no separate
  // test is needed. The same holds for the other casts of mDesigner here.
  if (auto* data = dynamic_cast<CNewDataDesigner*>(mDesigner)) {
    mDesignTextEditor = std::make_unique<CStyledDesignTextEditor>(mTextEditor, mCanvas.get());
    data->SetDesignTextEditor(mDesignTextEditor.get());
  }
  setAcceptDrops(true);
  return 0;
}

void CNewObjectDesignView::SetDesigner(CNewObjectDesigner* designer) {
  mCanvas->SetDesigner(designer);
  // Asked after the canvas has its new designer, because the answer may depend on it. Until the
  // first call, drops stay enabled as OnCreate left them.
  setAcceptDrops(mCanvas->AcceptsDroppedFiles());
}

void CNewObjectDesignView::SetHalfSize(bool half) {
  if (mDesigner != nullptr) mDesigner->SetHalfSize(half);
}

// Exact comparison works because 0.5 has an exact float value; a scale of 0.25 or 1 gives false.
bool CNewObjectDesignView::IsHalfSize() const { return mCanvas->GetScale() == 0.5f; }

int32_t CNewObjectDesignView::GetScaledWidth() const { return mCanvas->LogicalToDevice(mCanvas->GetWidth()); }

int32_t CNewObjectDesignView::GetScaledHeight() const {
  return mCanvas->LogicalToDevice(mCanvas->GetHeight());
}

void CNewObjectDesignView::SetShowSafeArea(bool show) { mCanvas->SetShowFrame(show); }

bool CNewObjectDesignView::IsShowSafeArea() const { return mCanvas->GetShowFrame(); }

void CNewObjectDesignView::PostSelectionRequest() {
  // The view is the context object, so a queued call is dropped if the view is deleted first. The
  // designer is tested when the call runs, not when it is posted.
  QMetaObject::invokeMethod(
      this, [this] { OnSelectionRequest(); }, Qt::QueuedConnection);
}

void CNewObjectDesignView::OnSelectionRequest() {
  if (mDesigner != nullptr) Broadcast(kMessageDesignViewSelectionRequest);
}

CSimDesignView* CNewObjectDesignView::GetSimDesignView() const { return mSimView.get(); }

void CNewObjectDesignView::Broadcast(int32_t message) {
  // The view has more than one base, and pointers to different bases can differ in address.
  // Listeners that compare the parameter must therefore compare it as a CScrollWindow pointer.
  BroadcastMessage(message, static_cast<CScrollWindow*>(this));
}

// ---- painting ----

void CNewObjectDesignView::OnDraw(QPainter* dc) {
  // In a playback mode the player's frame covers the view.
  if (std::this_thread::get_id() == mCreatingThread && mDesigner != nullptr &&
      mDesigner->GetMode() != kDesignerModeDesign)
    return;
  // The mode test above holds only on the creating thread; a draw from another thread gets here in
  // every mode.
  const QRect client(QPoint(0, 0), size());
  CDesignPainterContext context(dc);
  // When the canvas's Draw returns false, the whole client area is painted black instead.
  if (!mCanvas->Draw(&context, ToViewRect(client)))
    UViewUtils::FillRect(dc, client, kDrawFill, kColorBlack, kColorBlack);
}

// ---- mouse ----

void CNewObjectDesignView::TakeKeyState() { SetModifierState(mCanvas->GetKeyState()); }

int32_t CNewObjectDesignView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  // The rectangle goes in and comes out: the canvas works on a converted copy, which is written
  // back before returning. The Control and Shift variants do the same.
  SViewRect r = ToViewRect(rect);
  const int32_t drag = mCanvas->MouseDownDragSelf(DesignPointOf(point), r, start);
  rect = ToQRect(r);
  // Taken after the canvas has handled the press, so the drag window gets the state as the press
  // left it.
  TakeKeyState();
  return drag;
}

void CNewObjectDesignView::MouseDownSelf(QPoint point) {
  mCanvas->MouseDownSelf(DesignPointOf(point));
  TakeKeyState();
}

int32_t CNewObjectDesignView::MouseDownWithControlDragSelf(QPoint point, QRect& rect, bool start) {
  SViewRect r = ToViewRect(rect);
  const int32_t drag = mCanvas->MouseDownWithControlDragSelf(DesignPointOf(point), r, start);
  rect = ToQRect(r);
  TakeKeyState();
  return drag;
}

void CNewObjectDesignView::MouseDownWithControlSelf(QPoint point) {
  mCanvas->MouseDownWithControlSelf(DesignPointOf(point));
  TakeKeyState();
}

int32_t CNewObjectDesignView::MouseDownWithShiftDragSelf(QPoint point, QRect& rect, bool start) {
  SViewRect r = ToViewRect(rect);
  const int32_t drag = mCanvas->MouseDownWithShiftDragSelf(DesignPointOf(point), r, start);
  rect = ToQRect(r);
  TakeKeyState();
  return drag;
}

void CNewObjectDesignView::MouseDownWithShiftSelf(QPoint point) {
  mCanvas->MouseDownWithShiftSelf(DesignPointOf(point));
  TakeKeyState();
}

void CNewObjectDesignView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  // A release writes no rectangle back and does not call TakeKeyState, so the state taken at the
  // press stays in place.
  mCanvas->MouseUpDragSelf(DesignPointOf(point), ToViewRect(rect));
}

void CNewObjectDesignView::MouseUpSelf(QPoint point) { mCanvas->MouseUpSelf(DesignPointOf(point)); }

void CNewObjectDesignView::MouseUpWithControlDragSelf(QPoint point, const QRect& rect) {
  mCanvas->MouseUpWithControlDragSelf(DesignPointOf(point), ToViewRect(rect));
}

void CNewObjectDesignView::MouseUpWithControlSelf(QPoint point) {
  mCanvas->MouseUpWithControlSelf(DesignPointOf(point));
}

void CNewObjectDesignView::MouseUpWithShiftDragSelf(QPoint point, const QRect& rect) {
  mCanvas->MouseUpWithShiftDragSelf(DesignPointOf(point), ToViewRect(rect));
}

void CNewObjectDesignView::MouseUpWithShiftSelf(QPoint point) {
  mCanvas->MouseUpWithShiftSelf(DesignPointOf(point));
}

void CNewObjectDesignView::MouseMoveSelf(QPoint point) {
  mCanvas->MouseMoveSelf(DesignPointOf(point));
  // The cursor is asked for after the canvas has handled the move, so it fits the new position.
  // Moves with Control or Shift leave the cursor alone.
  if (auto* data = dynamic_cast<CNewDataDesigner*>(mDesigner)) ShowDesignCursor(data->GetDesignCursor());
}

void CNewObjectDesignView::ShowDesignCursor(int32_t cursor) {
  // The value is matched whole, not bit by bit: 0x02 | 0x04 = 0x06 matches neither of those two
  // cases.
  switch (cursor) {
    case 0x02:
      setCursor(UCursorUtils::GetNewCursor());
      break;
    case 0x04:
      setCursor(UCursorUtils::GetLinkLeftCursor());
      break;
    case 0x08:
      setCursor(UCursorUtils::GetLinkRightCursor());
      break;
    case 0x10:
      setCursor(UCursorUtils::GetLinkUpCursor());
      break;
    case 0x20:
      setCursor(UCursorUtils::GetLinkDownCursor());
      break;
    case 0x40:
      setCursor(UCursorUtils::GetLinkLeftRightCursor());
      break;
    case 0x80:
      setCursor(UCursorUtils::GetLinkUpDownCursor());
      break;
    case 0x100:
      setCursor(UCursorUtils::GetColorPickerCursor());
      break;
    case kDesignCursorSimulation:
      setCursor(UCursorUtils::GetSimulationCursor());
      break;
    default:
      break;
  }
}

void CNewObjectDesignView::MouseMoveWithControlSelf(QPoint point) {
  mCanvas->MouseMoveWithControlSelf(DesignPointOf(point));
}

void CNewObjectDesignView::MouseMoveWithShiftSelf(QPoint point) {
  mCanvas->MouseMoveWithShiftSelf(DesignPointOf(point));
}

void CNewObjectDesignView::MouseDoubleClick(QPoint point) { mCanvas->MouseDoubleClick(DesignPointOf(point)); }

QRect CNewObjectDesignView::DragRect(QPoint point) {
  return ToQRect(mCanvas->DragRect(DesignPointOf(point)));
}

void CNewObjectDesignView::StopDrag() { mCanvas->StopDrag(); }

SViewRect CNewObjectDesignView::GetCurrentRect() const { return mCanvas->GetCurrentRect(); }

void CNewObjectDesignView::DragPoint(SViewPoint point) { mCanvas->DragPoint(point); }

bool CNewObjectDesignView::IsDragging() const { return mCanvas->IsDragging(); }

void CNewObjectDesignView::RemoveChildWindows() {
  CDragWindow::RemoveChildWindows();
  // The designer drops both pointers before the objects go, and the design text editor goes before
  // the rich-text child it was built on. A second call, as from the destructor, finds null
  // pointers and deletes nothing.
  if (mDesigner != nullptr) mDesigner->SetTextEditor(nullptr);
  if (auto* data = dynamic_cast<CNewDataDesigner*>(mDesigner)) data->SetDesignTextEditor(nullptr);
  mDesignTextEditor.reset();
  delete mTextEditor;
  mTextEditor = nullptr;
}

bool CNewObjectDesignView::GetToolTipText(QPoint point, QString& text, QRect& rect) {
  MString tip;
  SViewRect tipRect;
  // On false, text and rect are left as the caller passed them.
  if (!mCanvas->GetToolTipText(DesignPointOf(point), tip, tipRect)) return false;
  text = QString::fromUtf16(tip.c_str(), tip.GetLength());
  rect = ToQRect(tipRect);
  return true;
}

// ---- context menu and drops ----

void CNewObjectDesignView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // The canvas gets the global screen position here, not one relative to the view.
  mCanvas->ContextClick(this, DesignPointOf(event->globalPos()));
  event->accept();
}

void CNewObjectDesignView::dragEnterEvent(QDragEnterEvent* event) {
  // Only the presence of URLs is checked while dragging. A web link is thus accepted here but
  // ignored in dropEvent, where it yields no local file.
  if (acceptDrops() && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CNewObjectDesignView::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptDrops() && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CNewObjectDesignView::dropEvent(QDropEvent* event) {
  const std::vector<MString> paths = acceptDrops() ? DroppedFiles(event->mimeData()) : std::vector<MString>{};
  if (paths.empty()) {
    event->ignore();
    return;
  }
  // Accepted before the canvas sees the files, so what DropFiles does with them cannot change the
  // answer to the drag source.
  event->acceptProposedAction();
  mCanvas->DropFiles(paths);
}

// ---- the canvas's broadcasts ----

bool CNewObjectDesignView::ListenToMessage(int32_t message, void* /*parameter*/) {
  // True means the message was handled here; unknown messages return false.
  switch (message) {
    case kMessageDesignerModeChanged:
    case kMessageDesignerLinksChanged:
      RePaintAll();
      return true;
    case kMessageDesignerRedraw:
      // During playback the redraw is swallowed: neither a repaint nor the scroll message follows.
      // Without a designer the view counts as not playing.
      if (mDesigner != nullptr && mDesigner->IsPlaying()) return true;
      RePaintAll();
      Broadcast(kMsgScrollMoved);
      return true;
    case kMessageDesignerDesignChanged:
      if (mDesigner == nullptr || !mDesigner->IsPlaying()) RePaintAll();
      return true;
    case kMessageDesignerObjectShown:
      Broadcast(kMessageDesignViewObjectShown);
      return true;
    case kMessageCanvasSizeChanged:
      // A zero width suppresses only the resized message. The size-changed message goes out in
      // both cases, and after it.
      if (mCanvas->GetWidth() != 0) Broadcast(kMessageDesignViewResized);
      Broadcast(kMessageDesignViewCanvasSizeChanged);
      return true;
    case kMessageDesignerColorViewChanged:
      Broadcast(kMessageDesignViewToolSetChanged);
      return true;
    case kMessageDataDesignerAssetChanged:
    case kMessageTrackDesignerTrackChanged:
      // Passed on under the same number, but with this view as the parameter in place of the one
      // received.
      Broadcast(message);
      return true;
    default:
      return false;
  }
}
