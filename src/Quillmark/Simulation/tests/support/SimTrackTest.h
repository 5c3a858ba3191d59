// Test support of the simulation front end's player controllers: a project
// (the data model's track fixture) whose layout names a Multiplexer
// Directory in the test's folder, with video tracks of scenes over video
// assets that have a span but no file, and the program profile kept in
// memory.
#pragma once

#include "MuxProfileGuard.h"
#include "dmTrackTest.h"

#include "OLayoutInfo.h"
#include "OScene.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"

#include "FileTestSupport.h"
#include "MString.h"
#include "Timecode.h"

#include <filesystem>
#include <string>

class CSimTrackTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    layout = OLayoutInfo::GetLayoutInfo(database.Get());
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(std::filesystem::create_directory(media.File("mux")));
    ASSERT_TRUE(layout->SetMultiplexerDirectory(MuxFolder(), false));
  }

  std::u16string MuxFolder() const { return std::u16string(MString::FromUtf8(media.File("mux")).view()); }

  // A time at 30 frames a second (25 for PAL).
  static CTimecode At(int32_t frames, resolution_t resolution = kResolutionNTSC) {
    return CTimecode(0, 0, 0, 0, resolution == kResolutionPAL ? kFrameType25 : kFrameType30) + frames;
  }

  // A video track of the name whose main video plays an asset of the
  // aspect ratio for `frames` frames from 00:00:00:00, with a scene every
  // `sceneFrames` frames ("<name>-s1", ...).
  OVideoTrack* SceneTrack(const std::u16string& name, int32_t frames, int32_t sceneFrames, int32_t aspect = 0,
                          resolution_t resolution = kResolutionNTSC) {
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, name));
    const CTimecode start = At(0, resolution);
    video = Video(resolution, kNonDrop, aspect, start, At(frames, resolution));
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, At(frames, resolution));
    for (int32_t at = 0, n = 1; at < frames; at += sceneFrames, ++n) {
      const std::u16string scene = name + u"-s" + std::u16string(MString::FromUtf8(std::to_string(n)).view());
      if (OScene* first = at == 0 ? track->GetFirstScene() : nullptr)
        first->SetName(scene, true, false);
      else
        Keep(dmAddScene(track, At(at, resolution), scene));
    }
    return track;
  }

  ProfileGuard profile;
  filetest::TempFolder media;
  OLayoutInfo* layout = nullptr;
  // The asset of the last track made.
  OVideo* video = nullptr;
};
