// A project for the layout page's tests: made by the data model's test
// builder with two title sets of one title each and kept open, a track
// folder in it, tracks whose size estimate the test sets, and the objects
// a test makes kept alive.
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
#include "dmTestProject.h"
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

class LayoutProjectTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    ASSERT_TRUE(database);
    built = dmBuildProject(*database, 2, 1);
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }
  void TearDown() override {
    kept.clear();
    built = dmBuiltProject();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  OVTS* TitleSet(size_t index) { return dynamic_cast<OVTS*>(built.titleSets.at(index).Get()); }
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
    folder->AddTrack(track);
    const CTimecode zero(0, 0, 0, 0, kFrameType30);
    OPlayReference* play = Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, zero));
    // A timecode counts its frames from 1: the play's last frame is frames - 1.
    dmPokeMember(play, kOPlayDurationId, zero + (frames - 1));
    SizedTrackScenes made{track, {}};
    for (int32_t start : starts) made.scenes.push_back(Keep(dmAddScene(track, zero + start, u"Scene")));
    return made;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  OTrackGroup* folder = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

}  // namespace layouttest
