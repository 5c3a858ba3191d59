// Test support of the simulation front end's player controllers: a player
// thread that answers from fields and records its stops, and a multiplexing
// task that runs inline without multiplexing anything, recording what its
// controller set before it was started.
#pragma once

#include "CMuxThread.h"
#include "SimThread.h"

#include "Duration.h"
#include "FileSpec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// A player whose stream type, playing state and time played a test sets.
// Its posted commands are handled when it runs (RunThenQuit).
class CSimFakePlayer : public CSimThread {
 public:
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
    std::lock_guard lock(mutex);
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
  std::mutex mutex;
  std::vector<std::pair<bool, bool>> stops;  // discard, repaint
};

// What a controller gave its multiplexing task.
struct SSimMuxRecord {
  ooObj* object = nullptr;
  int32_t angle = -1;
  MFileSpecWin vobFile;
  MFileSpecWin vofFile;
  bool hasDuration = false;
  CDuration duration;
  int32_t executed = 0;
};

// Runs inline when executed (PrePlay answers `accept`), then deletes
// itself as a finished task does.
class CSimFakeMuxThread : public CMuxThread {
 public:
  CSimFakeMuxThread(ooObj* object, int32_t angle, SSimMuxRecord& record, bool accept)
      : CMuxThread(object, angle), mRecord(record), mAccept(accept) {
    SetWorkerThread(false);
    record = SSimMuxRecord();
    record.object = object;
    record.angle = angle;
  }
  bool PrePlay() override {
    mRecord.vobFile = GetVobFileSpec();
    mRecord.vofFile = GetVofFileSpec();
    mRecord.hasDuration = HasDuration();
    mRecord.duration = GetDuration();
    ++mRecord.executed;
    return mAccept;
  }

 private:
  SSimMuxRecord& mRecord;
  bool mAccept;
};
