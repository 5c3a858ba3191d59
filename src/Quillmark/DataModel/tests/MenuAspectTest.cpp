// The menu aspect ratio of a video space read from a real video menu track
// (its main video's asset), and the rule it sets for a scene made into a
// program of a menu program chain.
#include "PgcBuilders.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OVTS.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MessageAction.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class MenuAspect : public dmTrackTest {
 protected:
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  void SetUp() override {
    dmTrackTest::SetUp();
    set = dmAt<OVTS>(OScenario::GetScenario(database.Get(), false)->GetVTSList(), 0);
    menus = dmAt<ODomain>(set->GetLanguageList(), 0);
  }
  // A video track whose main video is an NTSC asset of the aspect ratio,
  // with one scene at its start.
  OVideoTrack* VideoTrack(const std::u16string& name, int32_t aspect) {
    OVideoTrack* track = dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
    Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, At(0),
                   Video(kResolutionNTSC, kNonDrop, aspect, At(0), At(3000))));
    Keep(dmAddScene(track, At(0), name + u"-1"));
    return track;
  }

  OVTS* set = nullptr;
  ODomain* menus = nullptr;
};

// Without menu tracks every scene passes (3); otherwise the scene's track
// must match the first menu track's main video.
TEST_F(MenuAspect, TheFirstVideoMenuTrackSetsTheMenusAspectRatio) {
  OVideoTrack* wideMenu = VideoTrack(u"WideMenu", 1);
  OVideoTrack* narrowMenu = VideoTrack(u"NarrowMenu", 0);
  OScene* wide = VideoTrack(u"Wide", 1)->GetFirstScene();
  OScene* narrow = VideoTrack(u"Narrow", 0)->GetFirstScene();
  const struct {
    const char* what;
    OVideoTrack* listed;
    OScene* scene;
    int32_t ratio;
    std::vector<std::string> texts;
  } rows[] = {
      {"no menu track, a 16:9 scene", nullptr, wide, 3, {}},
      {"a 16:9 menu track, a 16:9 scene", wideMenu, wide, 1, {}},
      {"a 16:9 menu track, a 4:3 scene",
       wideMenu,
       narrow,
       1,
       {"Aspect Ratio<4:3> in this Track<Narrow> is different from the one<16:9> in VTS:<VTS> Menu"}},
      {"a 4:3 menu track, a 16:9 scene",
       narrowMenu,
       wide,
       0,
       {"Aspect Ratio<16:9> in this Track<Wide> is different from the one<4:3> in VTS:<VTS> Menu"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    set->GetMenuTrackList()->RemoveAll();
    if (row.listed) set->GetMenuTrackList()->AddReference(row.listed);
    EXPECT_EQ(set->GetMenuAspectRatio(), row.ratio);
    OPGC* chain = Keep(dmAppendPGC(menus->GetPGCList(), u"Chain"));
    dmMessageCapture messages;
    OProgram* made = Keep(chain->CreateProgramForScene(row.scene, 0));
    std::vector<std::string> texts;
    // The assets have no file: their open failures are not the rule's.
    for (const auto& m : messages.messages)
      if (m.text.starts_with("Aspect Ratio")) texts.push_back(m.text);
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(made != nullptr, row.texts.empty());
    EXPECT_EQ(chain->GetChildCount(), row.texts.empty() ? 1 : 0);
  }
}

}  // namespace
