// CSimDragView: the design view as the player thread sees it, over a drag
// window of the interface engine. It keeps a copy of the window's inside
// rectangle up to date on the user-interface thread (the player thread
// reads the copy), passes the window's 7450, 7452 and 7453 on with itself
// as the parameter, and lets the window draw itself into the display
// window's client area.
#pragma once

#include <QPointer>

#include <mutex>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "SimDesignView.h"

class CSimDragView : public CSimDesignView, public LBroadcaster, public LListener {
 public:
  // User-interface thread; the window is not owned.
  explicit CSimDragView(CDragWindow* window);
  ~CSimDragView() override;

  MRect GetInsideRect() const override;
  void DrawInto(CSimDrawContext* dc) override;
  LBroadcaster* GetBroadcaster() override { return this; }
  bool ListenToMessage(int32_t message, void* parameter) override;

  // Null once the window is gone.
  CDragWindow* GetDragWindow() const { return mWindow.data(); }

 private:
  void UpdateInsideRect();

  QPointer<CDragWindow> mWindow;
  mutable std::mutex mMutex;
  MRect mInside;
};
