// Test support of the simulation front end's player controllers: a player
// thread that answers from fields and records its stops, and a multiplexing
// task that runs inline without multiplexing (it may write stand-in files
// where it was told to), recording what its controller set before it was
// started.
#pragma once

#include "CMuxThread.h"
#include "SimThread.h"

#include "Duration.h"
#include "FileSpec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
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

// What a controller gave its multiplexing task, and how the task answers.
struct SSimMuxRecord {
  // Set by the test: whether PrePlay accepts the task, and whether its run
  // writes a VOB and an information file where it was told to.
  bool accept = true;
  bool makesFiles = false;
  // Recorded.
  ooObj* object = nullptr;
  int32_t angle = -1;
  MFileSpecWin vobFile;
  MFileSpecWin vofFile;
  bool hasDuration = false;
  CDuration duration;
  int32_t made = 0;
  int32_t executed = 0;
};

// Runs inline when executed, then deletes itself as a finished task does.
class CSimFakeMuxThread : public CMuxThread {
 public:
  CSimFakeMuxThread(ooObj* object, int32_t angle, SSimMuxRecord& record)
      : CMuxThread(object, angle), mRecord(record) {
    SetWorkerThread(false);
    ++record.made;
    record.object = object;
    record.angle = angle;
  }
  bool PrePlay() override {
    mRecord.vobFile = GetVobFileSpec();
    mRecord.vofFile = GetVofFileSpec();
    mRecord.hasDuration = HasDuration();
    mRecord.duration = GetDuration();
    ++mRecord.executed;
    return mRecord.accept;
  }
  void RunSelf() override {
    if (!mRecord.makesFiles) return;
    WriteFile(GetVobFileSpec(), std::string(40 * 2048, '\0'));
    WriteFile(GetVofFileSpec(), "CEL\t1\t1\t0\t39\n");
    SetPos(40 * 2048);
  }

 private:
  static void WriteFile(const MFileSpecWin& file, const std::string& bytes) {
    std::ofstream out(file.GetFilePath().ToUtf8(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  SSimMuxRecord& mRecord;
};
