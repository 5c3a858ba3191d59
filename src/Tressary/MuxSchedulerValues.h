// MuxSchedulerValues: what a stream reads from the job's scheduler (the
// frame counters and the origin of audio frame counting) and the log it
// writes through it. The scheduler implements it.
#pragma once

#include "MuxLogSink.h"

class MuxSchedulerValues : public MuxLogSink {
 public:
  // Frames presented so far by motion video, else the current frame.
  virtual double GetPresentationFrame() = 0;
  // The time (90 kHz) from which audio frames are counted.
  virtual double GetFirstDecodeTime() = 0;
  // The frame number of the last accounted SCR.
  virtual int GetCurrentFrame() = 0;
};
