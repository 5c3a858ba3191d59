// The closed-caption rule of a VOB remake for menu tracks: a multiplexed
// video menu track whose VOB exists is made again when its captions (the
// Line 21 switches of its main video's asset) are out of step with the
// menu's, which any listed menu track gives.
#include "dmBuildHelpers.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OLayoutInfo.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include "FileSpec.h"
#include "MString.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MenuLine21Remake : public dmTrackTest {
 protected:
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  void SetUp() override {
    dmTrackTest::SetUp();
    set = dmAt<OVTS>(OScenario::GetScenario(database.Get(), false)->GetVTSList(), 0);
    const std::string mux = folder.Path("mux");
    fs::create_directories(mux);
    OLayoutInfo::GetLayoutInfo(database.Get())->SetMultiplexerDirectory(MString::FromUtf8(mux).view(), false);
  }
  // A multiplexed video track (its VOB file present) whose main video's
  // asset has the two caption switches.
  OVideoTrack* CaptionedTrack(const std::u16string& name, std::pair<uint8_t, uint8_t> captions) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, At(0), At(3000));
    dmPokeMember(video, kOVideoLine21Switch1Id, captions.first);
    dmPokeMember(video, kOVideoLine21Switch2Id, captions.second);
    OVideoTrack* track = dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
    Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, At(0), video));
    MFileSpecWin vob;
    track->GetVobFileSpec(vob);
    std::ofstream{vob.GetFilePath().ToUtf8()} << "vob";
    dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));
    return track;
  }

  OVTS* set = nullptr;
};

// Each row lists its menu tracks (the captions of each) and asks about the
// one at `asked`; only the caption rule can decide.
TEST_F(MenuLine21Remake, AMenuTrackOutOfStepWithTheMenusCaptionsIsMadeAgain) {
  using Captions = std::pair<uint8_t, uint8_t>;
  const struct {
    const char* what;
    std::vector<Captions> listed;
    size_t asked;
    bool field1, field2, remake;
  } rows[] = {
      {"no captions anywhere", {{0, 0}, {0, 0}}, 0, false, false, false},
      {"the only track with field 1", {{1, 0}}, 0, true, false, false},
      {"field 1 on another track only", {{1, 0}, {0, 0}}, 1, true, false, true},
      {"field 2 on another track only", {{0, 0}, {0, 1}}, 0, false, true, true},
      {"the fields on two tracks", {{1, 0}, {0, 1}}, 0, true, true, true},
      {"both fields on the track", {{1, 1}, {0, 1}}, 0, true, true, false},
  };
  int32_t made = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    set->GetMenuTrackList()->RemoveAll();
    std::vector<OVideoTrack*> listed;
    for (const Captions& captions : row.listed) {
      listed.push_back(CaptionedTrack(std::u16string(u"Menu") + char16_t(u'A' + made++), captions));
      set->GetMenuTrackList()->AddReference(listed.back());
    }
    EXPECT_EQ(set->MenuHasLine21Field1(false), row.field1);
    EXPECT_EQ(set->MenuHasLine21Field2(false), row.field2);
    EXPECT_EQ(MustMakeVob(listed[row.asked], kDomainVTSMenu, set), row.remake);
  }
}

}  // namespace
