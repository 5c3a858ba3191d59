// The widget of the player's display window (CThreadSimWindow):
// CSimWindowView paints on the user-interface thread by asking the window
// (draw request 32643, black when nobody handles it), then lays the latest
// frame over it unscaled at the top-left corner, clipped. It lies over the
// design view as a borderless child, or stands alone without one.
// CSimWindowHost is what the window holds: it carries out the window's
// queued requests on the view, checking the thread, and deletes the view
// with itself (the design view may delete it first). CSimPainterContext is
// the drawing context the listeners of 32643 get.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

#include "ThreadSimWindow.h"

class QPainter;
class CSimWindowHost;

class CSimPainterContext : public CSimDrawContext {
 public:
  CSimPainterContext(QPainter* painter, const QRect& client) : mPainter(painter), mClient(client) {}

  // The interface engine's black (brush 24), fill only.
  void FillBlack() override;
  QPainter* GetPainter() const { return mPainter; }
  QRect GetClientRect() const { return mClient; }

 private:
  QPainter* mPainter;
  QRect mClient;
};

class CSimWindowView : public QWidget {
 public:
  CSimWindowView(CSimWindowHost* host, QWidget* owner);

  void SetFrame(std::shared_ptr<const SSimFrame> frame);
  const SSimFrame* GetFrame() const { return mFrame.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CSimWindowHost* mHost;
  std::shared_ptr<const SSimFrame> mFrame;
};

class CSimWindowHost : public CSimWindowWidget {
 public:
  // The factory the program installs (CThreadSimWindow::SetWidgetFactory):
  // a window over the owner's drag window (CSimDragView), else alone.
  static CSimWindowHost* Create(CThreadSimWindow* window, CSimDesignView* owner,
                                const SSimWindowCreate& create);
  static void InstallFactory();

  ~CSimWindowHost() override;

  void Show() override;
  void Hide() override;
  void MoveOver(const MRect& rect) override;
  void Invalidate() override;
  void SetFrame(std::shared_ptr<const SSimFrame> frame) override;

  // Null once the owner deleted it.
  CSimWindowView* GetView() const { return mView.data(); }
  // The paint of the view.
  void PaintView(CSimDrawContext* dc) { PaintWindow(dc); }

 private:
  CSimWindowHost() = default;

  QPointer<CSimWindowView> mView;
};
