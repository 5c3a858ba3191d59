// CNewObjectDesignView: the window in which a designer shows its picture
// and the author works with the mouse. A drag window of the interface
// engine that owns the scaled canvas (every mouse event, drag request and
// paint goes to it), the hidden rich-text child designers edit subtitle
// text in, and the engine's view of it (CSimDragView) that the designer
// hands its player threads, so that the player's display window covers
// this view in the playback modes. It turns the designer's broadcasts,
// passed on by the canvas, into the ones the simulation window waits for,
// each with the view as its parameter (the view as its scroll window, the
// same pointer the engine's view compares against).
//
// Threads: the user-interface thread. The player's display window asks the
// view to draw on that thread too; in a playback mode it draws nothing
// there (the player's frame shows).
#pragma once

#include <QWidget>

#include <memory>
#include <thread>

#include "Broadcaster.h"
#include "DragWindow.h"

class CNewObjectDesigner;
class CNewScaledCanvas;
class CSimDesignView;
class CSimDragView;
class CStyledDesignTextEditor;
class CStyledEdit;

// The view's broadcasts.
inline constexpr int32_t kMessageDesignViewCanvasSizeChanged = 45246;
inline constexpr int32_t kMessageDesignViewResized = 45247;
inline constexpr int32_t kMessageDesignViewSelectionRequest = 45248;
inline constexpr int32_t kMessageDesignViewToolSetChanged = 45249;
inline constexpr int32_t kMessageDesignViewObjectShown = 45250;

class CNewObjectDesignView : public CDragWindow, public LListener {
 public:
  // The view of a designer: a hidden child of the parent at (0, 0, 400,
  // 300), created (OnCreate); the caller places and shows it.
  static CNewObjectDesignView* Create(CNewObjectDesigner* designer, QWidget* parent);

  // Makes the canvas for the designer and listens to it; no text editor
  // until OnCreate.
  explicit CNewObjectDesignView(CNewObjectDesigner* designer, QWidget* parent = nullptr);
  ~CNewObjectDesignView() override;

  // Gives the designer this view (its engine view) and a hidden 200 x 100
  // text editor (an asset designer edits subtitle text in it), and takes
  // dropped files. 0.
  int32_t OnCreate();

  // The canvas's designer; files are taken when the canvas says so. The
  // view's own designer stays the one it was made for.
  virtual void SetDesigner(CNewObjectDesigner* designer);
  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  // Passed to the designer (the canvas follows its 50342).
  void SetHalfSize(bool half);
  bool IsHalfSize() const;
  // The canvas's size times its scale, truncated.
  int32_t GetScaledWidth() const;
  int32_t GetScaledHeight() const;
  // The canvas's safe-area frame.
  void SetShowSafeArea(bool show);
  bool IsShowSafeArea() const;
  // Queues the view's own selection request (45248 once it runs).
  void PostSelectionRequest();

  CNewScaledCanvas* GetCanvas() const { return mCanvas.get(); }
  CStyledEdit* GetTextEditor() const { return mTextEditor; }
  // What the designer hands its player threads.
  CSimDesignView* GetSimDesignView() const;

  // ---- the drag window's operations ----
  void OnDraw(QPainter* dc) override;
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownSelf(QPoint point) override;
  int32_t MouseDownWithControlDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownWithControlSelf(QPoint point) override;
  int32_t MouseDownWithShiftDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownWithShiftSelf(QPoint point) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseUpSelf(QPoint point) override;
  void MouseUpWithControlDragSelf(QPoint point, const QRect& rect) override;
  void MouseUpWithControlSelf(QPoint point) override;
  void MouseUpWithShiftDragSelf(QPoint point, const QRect& rect) override;
  void MouseUpWithShiftSelf(QPoint point) override;
  void MouseMoveSelf(QPoint point) override;
  void MouseMoveWithControlSelf(QPoint point) override;
  void MouseMoveWithShiftSelf(QPoint point) override;
  void MouseDoubleClick(QPoint point) override;
  QRect DragRect(QPoint point) override;
  void StopDrag() override;
  SViewRect GetCurrentRect() const override;
  void DragPoint(SViewPoint point) override;
  bool IsDragging() const override;
  // The drag window's own, then the designer forgets the text editor,
  // which is deleted.
  void RemoveChildWindows() override;
  bool GetToolTipText(QPoint point, QString& text, QRect& rect) override;

  // The canvas's broadcasts: see the .cpp.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // After a mouse-down: the drag window's modifier state becomes the
  // designer's (0 outside design mode).
  void TakeKeyState();
  // An asset designer's cursor choice (kDesignCursorKeep changes nothing).
  void ShowDesignCursor(int32_t cursor);
  void Broadcast(int32_t message);
  // With a designer: 45248.
  void OnSelectionRequest();

  CNewObjectDesigner* mDesigner;
  std::unique_ptr<CNewScaledCanvas> mCanvas;
  CStyledEdit* mTextEditor = nullptr;
  // The text editor as an asset designer edits subtitles in it.
  std::unique_ptr<CStyledDesignTextEditor> mDesignTextEditor;
  std::thread::id mCreatingThread;
  std::unique_ptr<CSimDragView> mSimView;
};

// CNewObjectDesignView::Create as the designers' design-view maker (the
// simulation's makeDesignView service in the program).
QWidget* MakeObjectDesignView(CNewObjectDesigner* designer, QWidget* parent);
