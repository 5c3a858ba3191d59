// Stand-ins of the display for the player's tests and benchmarks, which
// run without one: a window widget that drops every picture and request,
// and a design view of 720 x 480 that draws nothing.
#pragma once

#include <memory>

#include "SimDesignView.h"
#include "ThreadSimWindow.h"

class CNullSimWidget : public CSimWindowWidget {
 public:
  void Show() override {}
  void Hide() override {}
  void MoveOver(const MRect&) override {}
  void Invalidate() override {}
  void SetFrame(std::shared_ptr<const SSimFrame>) override {}
};

class CFixedDesignView : public CSimDesignView {
 public:
  MRect GetInsideRect() const override { return MRect(0, 0, 720, 480); }
  void DrawInto(CSimDrawContext*) override {}
  LBroadcaster* GetBroadcaster() override { return &broadcaster; }
  LBroadcaster broadcaster;
};
