// CSimDesignView: what the player thread needs of the design view it
// covers: its inside rectangle (client coordinates), its own drawing and
// its broadcaster (7450 repainted, 7452 resized, 7453 moved, each with the
// CSimDesignView as parameter). The user-interface library implements it
// over the design window.
#pragma once

#include "MRect.h"

class CSimDrawContext;
class LBroadcaster;

class CSimDesignView {
 public:
  CSimDesignView() = default;
  CSimDesignView(const CSimDesignView&) = delete;
  CSimDesignView& operator=(const CSimDesignView&) = delete;
  virtual ~CSimDesignView() = default;

  // The inside rectangle, as last seen on the user-interface thread.
  virtual MRect GetInsideRect() const = 0;
  // User-interface thread: the view draws itself into the display
  // window's client area, which lies over the inside rectangle.
  virtual void DrawInto(CSimDrawContext* dc) = 0;
  // The broadcaster the view sends its messages through.
  virtual LBroadcaster* GetBroadcaster() = 0;
};
