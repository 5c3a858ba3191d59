// NavSchedulerValues: what the navigation stream reads from the job's
// scheduler when it opens and when it builds a NAV pack. The scheduler
// implements it; a stream without one sees motion video, no SCR
// adjustment, no video lead and no audio stream.
#pragma once

class NavSchedulerValues {
 public:
  virtual ~NavSchedulerValues() = default;
  // 0 motion video, 1 a still of fewer than 3 frames, 2 a longer still.
  virtual int GetStartMode(int which) = 0;
  virtual bool GetAdjustScr() = 0;
  // The earliest SCR (90 kHz) the video allows for the NAV pack.
  virtual double GetVideoLead() = 0;
  virtual int GetAudioStreamCount() = 0;
};
