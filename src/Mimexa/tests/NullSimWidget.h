// A display window widget that drops every picture and request: for the
// player's tests and benchmarks, which run without a display.
#pragma once

#include <memory>

#include "ThreadSimWindow.h"

class CNullSimWidget : public CSimWindowWidget {
 public:
  void Show() override {}
  void Hide() override {}
  void MoveOver(const MRect&) override {}
  void Invalidate() override {}
  void SetFrame(std::shared_ptr<const SSimFrame>) override {}
};
