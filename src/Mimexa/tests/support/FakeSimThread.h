// A player thread for the player controllers' tests, of the engine and of
// the application: it reads the stream type a test sets, records its stops
// (discard, repaint), reports the time played a test sets, and handles its
// posted commands when it runs (RunThenQuit). Its fields are open to the
// test.
#pragma once

#include "SimThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

class CFakeSimThread : public CSimThread {
 public:
  using CSimThread::mBaseStartTime;
  using CSimThread::mCellStillTime;
  using CSimThread::mDummyMode;
  using CSimThread::mPlaying;
  using CSimThread::mPreviewMode;
  using CSimThread::mTrack;
  using CSimThread::mVobEnd;
  using CSimThread::mVobFile;
  using CSimThread::mVobInfoFile;
  using CSimThread::mVobOutlistFile;
  using CSimThread::mVobStart;

  bool SupportStreamType(stream_type_t type) override { return supported >= 0 && type == supported; }
  bool StopSelf(bool discard, bool repaint) override {
    std::lock_guard lock(stopsMutex);
    stops.emplace_back(discard, repaint);
    return true;
  }
  // The time played reads as ms.
  void SetPassedTime(uint32_t ms) {
    mPlayStartTick.store(1000);
    mLastIdleTick.store(1000 + ms);
  }
  void RunThenQuit() {
    ASSERT_TRUE(CreateThread());
    Quit();
    WaitForEnd();
  }

  // The stream type the player reads (-1: none).
  int supported = kStreamTypeVob;
  std::mutex stopsMutex;
  std::vector<std::pair<bool, bool>> stops;  // discard, repaint
};
