// The fixture of the tests on two seamless angles: a single-angle VOB
// (a1.vob) made by the multiplexer and the two-angle VOB the interleaver
// makes from it (out.vob), both in sFolder, made once for each suite that
// uses the fixture. Its tests need ffmpeg.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DvdIlv.h"
#include "FileTestSupport.h"
#include "IlvMuxSupport.h"
#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"

namespace splittertest {

class InterleavedAngles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!muxtest::HaveFfmpeg()) return;
    ProfileGuard profile;
    sFolder = std::make_unique<filetest::TempFolder>();
    sSecond = std::make_unique<filetest::TempFolder>();
    ilvmux::MakeAngles(*sFolder, *sSecond, "SM");
    MIlvArg arg;
    ilvmux::FillIlvRecord(*sFolder, arg);
    sMade = dvd_ilv(&arg) == 0;
  }
  static void TearDownTestSuite() {
    sSecond.reset();
    sFolder.reset();
    sMade = false;
  }
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
    ASSERT_TRUE(sMade);
  }

  static inline std::unique_ptr<filetest::TempFolder> sFolder;
  static inline std::unique_ptr<filetest::TempFolder> sSecond;
  static inline bool sMade = false;
};

}  // namespace splittertest
