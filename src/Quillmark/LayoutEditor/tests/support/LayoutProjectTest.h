// A project for the layout page's tests: the data model's asset fixture
// (a project of its test builder, kept open, the objects a test makes kept
// alive) with a second title set, a track folder, and tracks whose size
// estimate the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OScene.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "dmAssetTest.h"
#include "dmTrackBuilders.h"

namespace layouttest {

// A video track whose size estimate (kilobytes) the test sets, timed
// without drop frames.
class SizedTrack : public OVideoTrack {
 public:
  int32_t GetDataSize() override { return size; }
  int32_t GetDropType() override { return 0; }
  int32_t size = 0;
};

// A track and its scenes in time order.
struct SizedTrackScenes {
  OTrack* track = nullptr;
  std::vector<OScene*> scenes;
};

class LayoutProjectTest : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    // A second title set beside the builder's one.
    Keep(dmAppendNamed(OScenario::GetScenario(database.Get(), true)->GetVTSList(), kOVTSClassId, u"VTS"));
    trackFolder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), trackFolder);
  }
  // Title set 1 or 2.
  OVTS* TitleSet(int32_t number) { return OVTS::GetVTSByNumber(database.Get(), number); }
  OVideoMgr* Manager() { return OVideoMgr::GetVideoManagerOf(database.Get()); }

  // A track of `size` kilobytes whose main video plays `frames` NTSC
  // frames from 00:00:00:00, with a scene at each of the frame offsets.
  SizedTrackScenes Track(int32_t size, int32_t frames, const std::vector<int32_t>& starts) {
    auto* track = new SizedTrack();
    track->InitNew();
    ooObjectHolder::Hold(track);
    Keep(track);
    track->size = size;
    track->SetName(u"Track", true, false);
    trackFolder->AddTrack(track);
    const CTimecode zero(0, 0, 0, 0, kFrameType30);
    OPlayReference* play = Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, zero));
    // A timecode counts its frames from 1: the play's last frame is frames - 1.
    dmPokeMember(play, kOPlayDurationId, zero + (frames - 1));
    SizedTrackScenes made{track, {}};
    for (int32_t start : starts) made.scenes.push_back(Keep(dmAddScene(track, zero + start, u"Scene")));
    return made;
  }

  OTrackGroup* trackFolder = nullptr;
};

}  // namespace layouttest
