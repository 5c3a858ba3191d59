// Test support of the simulation front end's player controllers (whose
// player thread is the engine's CFakeSimThread): a multiplexing task that
// runs inline without multiplexing (it may write stand-in files where it
// was told to), recording what its controller set before it was started,
// a controller of any class over that task with the fields the tests read
// open, a player answering a button time and a selected button, and the
// check that colours handed over are a palette's.
#pragma once

#include "CMuxThread.h"
#include "FakeSimThread.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "QuillmarkNavController.h"

#include "Color.h"
#include "Duration.h"
#include "FileSpec.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

// A player at a button time the test sets, with the selected button the
// test sets (1 at first).
class CSimButtonPlayer : public CFakeSimThread {
 public:
  bool GetButtonTime(CTimecode& time) override {
    time = buttonTime;
    return true;
  }
  int32_t GetSelectedButton() override { return selected; }
  CTimecode buttonTime;
  int32_t selected = 1;
};

// A player controller of the class whose preparations are stand-in tasks
// recording into `record`, with the engine's and the base controller's
// fields open to the test.
template <class Controller>
class TSimOpenController : public Controller {
 public:
  using Controller::Controller;
  using CNavController::GetDelayedPlayTimer;
  using CNavController::mBaseStartTime;
  using CNavController::mDiscardOnStop;
  using CNavController::mEndLocation;
  using CNavController::mStartLocation;
  using CNavController::mVobFile;
  using CNavController::mVobInfoFile;
  using CNavController::mVobOutlistFile;
  using CQuillmarkNavController::mPlaceHolder;
  using CQuillmarkNavController::mTemporaryPreview;

  CMuxThread* NewMuxThread(ooObj* object, int32_t angle) override {
    return new CSimFakeMuxThread(object, angle, record);
  }

  SSimMuxRecord record;
};

// The 16 colours handed over are the palette's, in order.
inline void ExpectPaletteColors(const CColorArray& colors, OColorPalette* palette) {
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(colors.GetSize(), 16);
  for (int32_t i = 0; i < 16; ++i) {
    int red = 0, green = 0, blue = 0;
    colors.GetAtRGB(i, red, green, blue);
    ORGBColor* own = palette->GetColor(i);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::vector<int>({red, green, blue}),
              std::vector<int>({own->GetRed(), own->GetGreen(), own->GetBlue()}))
        << i;
  }
}
