// What the time position's tests listen with: an interest that records
// every object its TimeChanged is told of, and a listener that notes a
// broadcaster's end (a followed object's, to show nothing holds it).
#pragma once

#include <cstdint>
#include <vector>

#include "Broadcaster.h"
#include "MessageIds.h"
#include "TimeInterest.h"

class ooObj;

class seTimeRecorder : public CTimeInterest {
 public:
  void TimeChanged(ooObj* object) override { heard.push_back(object); }
  std::vector<ooObj*> heard;
};

class seEndWatch : public LListener {
 public:
  explicit seEndWatch(LBroadcaster* watched) { watched->AddListener(this); }
  ~seEndWatch() override { LeaveAllBroadcasters(); }
  seEndWatch(const seEndWatch&) = delete;
  seEndWatch& operator=(const seEndWatch&) = delete;
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageBroadcasterDied) ended = true;
    return false;
  }
  bool ended = false;
};
