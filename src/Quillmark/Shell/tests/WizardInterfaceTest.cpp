// The loop and branch wizard bridges over a project of one title: wizard
// tracks with clips that ffmpeg makes (confirmed by ffprobe) or without
// files, turned into tracks and program chains; the next-PGC links of the
// first list and the loop, the place holders, the audio and menu rules of
// the track types, and the branch tree's buttons, commands and layout.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CreateDataEditMedia.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OCell.h"
#include "OData.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPoint.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OutsideJudge.h"
#include "QuillmarkWizards.h"
#include "WizardInterface.h"
#include "dmListReads.h"
#include "dmTestProject.h"
#include "ooList.h"

namespace {

class WizardBridge : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 1, 1);
    title = dynamic_cast<OTitle*>(built.titles[0].Get());
    ASSERT_NE(title, nullptr);
  }
  void TearDown() override {
    title = nullptr;
    built = {};
    CloseFile(database);
    dmProjectTest::TearDown();
  }

  // A 1-second NTSC MPEG-2 clip, confirmed by ffprobe.
  static std::string Clip() {
    const std::string clip = cdemedia::NtscMpeg2(30, "mpeg2video", ".m2v");
    EXPECT_EQ(cdemedia::Probe(clip)["codec_name"], "mpeg2video");
    return clip;
  }
  static bool HaveFfmpeg() {
    return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
           qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str());
  }

  // A child of the parent of the type, with the files (empty: none).
  static CWizardTrack* Add(CWizardTrack& parent, track_type_t type, const std::string& video = {},
                           const std::string& audio = {}) {
    CWizardTrack* track = parent.AddTrack();
    if (!video.empty()) {
      EXPECT_TRUE(track->SetVideoFileSpec(MFileSpecWin(MString::FromUtf8(video))));
    }
    if (!audio.empty()) {
      EXPECT_TRUE(track->SetAudioFileSpec(MFileSpecWin(MString::FromUtf8(audio))));
    }
    track->SetTrackType(type);
    EXPECT_EQ(track->GetTrackType(), type);
    return track;
  }

  // The track of one wizard track, made by the common bridge on the
  // title.
  TZuzSwizzler<OTrack> TrackFor(CWizardTrack& track) {
    SWizardTracks tracks;
    CWizardInterface bridge;
    bridge.SetTitle(title);
    bridge.SetTracks(&tracks);
    return bridge.CreateTrackForWizardTrack(track);
  }

  template <class Bridge>
  void Run(SWizardTracks& tracks) {
    Bridge bridge;
    bridge.SetTitle(title);
    bridge.SetTracks(&tracks);
    bridge.Run();
  }

  // The title's chains in order.
  std::vector<OPGC*> Chains() {
    std::vector<OPGC*> chains;
    ooOrderedList* list = title->GetPGCList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      if (auto* chain = dynamic_cast<OPGC*>(list->GetObjectAt(i))) chains.push_back(chain);
    return chains;
  }
  // For each chain the index of its next chain (-1: none).
  std::vector<int> NextIndexes() {
    const std::vector<OPGC*> chains = Chains();
    std::vector<int> next;
    for (OPGC* chain : chains) {
      int found = -1;
      for (size_t i = 0; i < chains.size(); ++i)
        if (chain->GetNextPGC() == chains[i]) found = int(i);
      next.push_back(found);
    }
    return next;
  }
  static OTrack* TrackOf(OPGC* chain) {
    auto* cell = dynamic_cast<OCell*>(chain->GetCellByNumber(1));
    OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr;
    return scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
  }
  static OMenu* MenuOf(OPGC* chain) {
    auto* cell = dynamic_cast<OCell*>(chain->GetCellByNumber(1));
    ooOrderedList* menus = cell ? cell->GetMenuList() : nullptr;
    return menus && menus->GetCount() > 0 ? dynamic_cast<OMenu*>(menus->GetObjectAt(0)) : nullptr;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  OTitle* title = nullptr;
};

// First list A, B and loop C, D, E: A→B→C→D→E→C; the chains' tracks play
// the clips, stored with the project.
TEST_F(WizardBridge, LoopChainsFirstListIntoARing) {
  QM_REQUIRE_JUDGE(HaveFfmpeg(), "ffmpeg and ffprobe");
  const std::string clip = Clip();
  SWizardTracks tracks;
  for (int i = 0; i < 2; ++i) Add(tracks.firstRoot, kTrackVideo, clip);
  for (int i = 0; i < 3; ++i) Add(tracks.secondRoot, kTrackVideo, clip);
  Run<CLoopWizardInterface>(tracks);
  ASSERT_EQ(Chains().size(), 5u);
  EXPECT_EQ(NextIndexes(), (std::vector<int>{1, 2, 3, 4, 2}));
  for (OPGC* chain : Chains()) {
    OTrack* track = TrackOf(chain);
    ASSERT_NE(track, nullptr) << dmNameOf(chain).ToUtf8();
    auto* data = dynamic_cast<ODataFile*>(track->GetMainData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetFilePath().ToUtf8(), clip);
    EXPECT_EQ(data->GetDatabase(), database.Get());
  }
}

// A single loop chain links to itself; a first-list track without files
// becomes a place holder "Video" or "Still" and still a chain.
TEST_F(WizardBridge, PlaceHoldersAndASingleLoopChain) {
  SWizardTracks tracks;
  Add(tracks.firstRoot, kTrackVideo);
  Add(tracks.firstRoot, kTrackSlideShow);
  Add(tracks.secondRoot, kTrackStillShow);
  Run<CLoopWizardInterface>(tracks);
  const std::vector<OPGC*> chains = Chains();
  ASSERT_EQ(chains.size(), 3u);
  EXPECT_EQ(NextIndexes(), (std::vector<int>{1, 2, 2}));
  const char* const names[] = {"Video", "Still", "Still"};
  for (size_t i = 0; i < chains.size(); ++i) {
    OTrack* track = TrackOf(chains[i]);
    ASSERT_NE(track, nullptr) << i;
    auto* data = dynamic_cast<ODataFile*>(track->GetMainData());
    ASSERT_NE(data, nullptr) << i;
    EXPECT_TRUE(data->IsPlaceHolder()) << i;
    EXPECT_EQ(dmNameOf(data).ToUtf8().rfind(names[i], 0), 0u) << dmNameOf(data).ToUtf8();
    EXPECT_EQ(data->GetClassID(), uint32_t(i == 0 ? kOVideoClassId : kOStillClassId)) << i;
  }
}

// Without a title or a record nothing is built.
TEST_F(WizardBridge, RunNeedsTitleAndRecord) {
  SWizardTracks tracks;
  Add(tracks.firstRoot, kTrackVideo);
  CLoopWizardInterface noTitle;
  noTitle.SetTracks(&tracks);
  noTitle.Run();
  CLoopWizardInterface noRecord;
  noRecord.SetTitle(title);
  noRecord.Run();
  EXPECT_TRUE(Chains().empty());
}

// A video track with an audio file gets one audio stream with one play at
// the track's start; a still-show track never gets a menu, even with
// children; a still-menu track with children gets its buttons.
TEST_F(WizardBridge, AudioAndMenusByTrackType) {
  QM_REQUIRE_JUDGE(HaveFfmpeg(), "ffmpeg and ffprobe");
  const std::string clip = Clip();
  const std::string wav = cdemedia::Wav(48000, 2);
  ASSERT_EQ(cdemedia::Probe(wav)["codec_name"], "pcm_s16le");
  CWizardTrack root;
  CWizardTrack* video = Add(root, kTrackVideo, clip, wav);
  CWizardTrack* show = Add(root, kTrackStillShow);
  Add(*show, kTrackVideo);
  CWizardTrack* menu = Add(root, kTrackStillMenu);
  Add(*menu, kTrackVideo);
  Add(*menu, kTrackVideo);

  const TZuzSwizzler<OTrack> withAudio = TrackFor(*video);
  ASSERT_TRUE(withAudio);
  ASSERT_EQ(withAudio->GetAudioStreamCount(), 1);
  ODataStream* audio = withAudio->GetAudioStream(1);
  ASSERT_EQ(audio->GetPlayCount(), 1);
  EXPECT_EQ(audio->GetFirstPlay()->GetStartTimeToVideo(), withAudio->GetStartTime());
  EXPECT_EQ(audio->GetFirstPlay()->GetData()->GetDatabase(), database.Get());
  EXPECT_EQ(withAudio->GetSubPicStreamCount(), 0);

  const TZuzSwizzler<OTrack> still = TrackFor(*show);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->GetSubPicStreamCount(), 0);
  OHighlightStream* none = still->GetHighlightStream();
  EXPECT_TRUE(!none || none->GetPlayCount() == 0);

  const TZuzSwizzler<OTrack> chooser = TrackFor(*menu);
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->GetSubPicStreamCount(), 1);
  auto* highlight = dynamic_cast<OHighlightPlay*>(chooser->GetHighlightStream()->GetFirstPlay());
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(highlight->GetButtonCount(), 2);
}

// A menu's sub-picture stream takes its display mode from the main
// video's aspect ratio: 4:3 gives 0, 16:9 gives 3.
TEST_F(WizardBridge, SubPictureDisplayModeFollowsTheVideo) {
  QM_REQUIRE_JUDGE(HaveFfmpeg(), "ffmpeg and ffprobe");
  const std::pair<const char*, int32_t> rows[] = {{"4:3", 0}, {"16:9", 3}};
  for (const auto& [aspect, mode] : rows) {
    SCOPED_TRACE(aspect);
    const std::string clip =
        audiotest::LavfiFile("testsrc=size=720x480:rate=30000/1001",
                             {"-frames:v", "30", "-c:v", "mpeg2video", "-b:v", "4M", "-maxrate", "8M",
                              "-bufsize", "1835k", "-aspect", aspect, "-g", "12", "-f", "mpeg2video"},
                             ".m2v");
    EXPECT_EQ(cdemedia::Probe(clip)["codec_name"], "mpeg2video");
    CWizardTrack root;
    CWizardTrack* menu = Add(root, kTrackVideo, clip);
    Add(*menu, kTrackVideo);
    const TZuzSwizzler<OTrack> track = TrackFor(*menu);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->GetSubPicStreamCount(), 1);
    EXPECT_EQ(track->GetSubPicStream(1)->GetDisplayMode(), mode);
  }
}

// A branch root of 8 children: 8 buttons in columns of six in all three
// groups, linked up and down; its menu's 8 LinkPGCN commands name the
// children in order, and every child returns to the root.
TEST_F(WizardBridge, BranchRootMenuLinksToEachChild) {
  SWizardTracks tracks;
  tracks.secondRoot.SetTrackType(kTrackStillMenu);
  for (int i = 0; i < 8; ++i) Add(tracks.secondRoot, kTrackVideo);
  Run<CBranchWizardInterface>(tracks);
  const std::vector<OPGC*> chains = Chains();
  ASSERT_EQ(chains.size(), 9u);
  OPGC* root = chains[0];
  OTrack* track = TrackOf(root);
  ASSERT_NE(track, nullptr);
  auto* highlight = dynamic_cast<OHighlightPlay*>(track->GetHighlightStream()->GetFirstPlay());
  ASSERT_NE(highlight, nullptr);
  ASSERT_EQ(highlight->GetButtonCount(), 8);
  const int lefts[] = {30, 30, 30, 30, 30, 30, 120, 120};
  const int tops[] = {30, 95, 160, 225, 290, 355, 30, 95};
  for (int32_t n = 1; n <= 8; ++n) {
    // The data model numbers buttons from 0.
    OButton* button = highlight->GetButton(n - 1);
    ASSERT_NE(button, nullptr) << n;
    for (int32_t group = 0; group < 3; ++group) {
      ORect* rect = button->GetHighlightArea(group);
      EXPECT_EQ(rect->GetLeft(), lefts[n - 1]) << n << "/" << group;
      EXPECT_EQ(rect->GetTop(), tops[n - 1]) << n << "/" << group;
      EXPECT_EQ(rect->GetWidth(), 60) << n << "/" << group;
      EXPECT_EQ(rect->GetHeight(), 50) << n << "/" << group;
    }
    EXPECT_EQ(button->GetDownButton(), highlight->GetButton(n % 8)) << n;
  }
  OMenu* menu = MenuOf(root);
  ASSERT_NE(menu, nullptr);
  C_NVCommandList commands;
  menu->GetCommands(commands);
  ASSERT_EQ(commands.GetCommandNum(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    C_NVCommand command;
    ASSERT_TRUE(menu->GetCommandAt(i, command));
    EXPECT_EQ(command.GetObjName(), dmNameOf(chains[size_t(i) + 1])) << i;
    EXPECT_EQ(chains[size_t(i) + 1]->GetNextPGC(), root) << i;
  }
}

// One column per node in creation order, one row per depth, below and
// right of the last first-list chain; that chain enters the tree.
TEST_F(WizardBridge, BranchNodesTakeAColumnEach) {
  SWizardTracks tracks;
  Add(tracks.firstRoot, kTrackVideo);
  CWizardTrack* first = Add(tracks.secondRoot, kTrackVideo);
  Add(*first, kTrackVideo);
  Add(tracks.secondRoot, kTrackVideo);
  Run<CBranchWizardInterface>(tracks);
  const std::vector<OPGC*> chains = Chains();
  ASSERT_EQ(chains.size(), 5u);
  // Intro, root, first child, its child, second child.
  const int32_t x0 = chains[0]->GetLeftPoint() + 120, y0 = chains[0]->GetTopPoint() + 80;
  const std::pair<int32_t, int32_t> expected[] = {
      {x0, y0}, {x0 + 120, y0 + 80}, {x0 + 240, y0 + 160}, {x0 + 360, y0 + 80}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chains[i + 1]->GetLeftPoint(), expected[i].first) << i;
    EXPECT_EQ(chains[i + 1]->GetTopPoint(), expected[i].second) << i;
  }
  EXPECT_EQ(NextIndexes(), (std::vector<int>{1, -1, 1, 2, 1}));
}

}  // namespace
