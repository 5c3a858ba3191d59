// The preview generator's navigation list: its points for an asset, a
// whole track of scenes and a stretch, around highlights that stop, run
// on, follow each other and fall at or after the stretch's end, each with
// its templates read by libdvdread's navRead_PCI and navRead_DSI (the
// highlight at its own time with its buttons, an empty HLI elsewhere, the
// scene's user operations); and the lists made into a preview VOB by the
// VOB maker, whose navigation packs carry each highlight while it lasts
// and none in the gaps.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxGeneratorNavInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MuxListEncoder.h"
#include "MuxListVobRun.h"

#include "MRect.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace {

constexpr uint32_t kGenNavFrame = 3003;

// One expected point: its time in frames from the mux range's start,
// whether it carries a highlight, and its scene (1 to 3; 0 none).
struct GenNavPoint {
  int32_t at;
  bool highlight;
  int32_t scene;
};

class MuxGeneratorNav : public MuxListVobRun {
 protected:
  // A track of the frames from /media/nav.m2v with scenes at the frames
  // given; scene n forbids its own user operation (GenNavUop).
  OVideoTrack* SceneTrack(int32_t frames, const std::vector<int32_t>& sceneStarts, OVideo* clip = nullptr) {
    OVideoTrack* track = NewTrack(u"Nav");
    MainVideo(track, clip ? clip : NewClip(u"/media/nav.m2v", frames), 0, frames);
    for (size_t n = 0; n < sceneStarts.size(); ++n) {
      OScene* scene = dmAddScene(track, At(sceneStarts[n]), u"Scene");
      EXPECT_TRUE(scene->SetUOP(kGenNavUops[n], 1));
    }
    return track;
  }
  // A highlight play of the frames at the frame, with two buttons: the
  // first linked right to the second, the second linked nowhere.
  OHighlightPlay* Highlight(OTrack* track, int32_t start, int32_t frames) {
    auto* play = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(start), nullptr, At(0), At(frames)));
    OButton* first = Keep(play->CreateButton(nullptr));
    OButton* second = Keep(play->CreateButton(nullptr));
    EXPECT_TRUE(first->SetHighlightAreaRect(0, MRect(40, 60, 120, 50), true));
    EXPECT_TRUE(second->SetHighlightAreaRect(0, MRect(300, 200, 80, 40), true));
    EXPECT_TRUE(first->SetRightButton(second));
    return play;
  }
  // A sub-picture on stream 1 at the frame, with a display stop or not.
  void SubPicture(OTrack* track, int32_t start, int32_t frames, bool stops) {
    OSubPicStream* stream = track->GetSubPicStream(1);
    if (!stream) stream = Keep(dmAddSubPicStream(track, 1));
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(picture);
    picture->GetDisplayStart();
    picture->SetDisplayStopTime(At(stops ? frames - 1 : 0));
    EXPECT_EQ(picture->HasDisplayStop(), stops);
    Play(stream, kOSubPicPlayClassId, At(start), picture, At(0), At(frames));
  }

  static pci_t ReadPci(const std::string& path) {
    std::string bytes = filetest::ReadAll(path);
    pci_t pci{};
    EXPECT_EQ(bytes.size(), 979u) << path;
    if (bytes.size() == 979u) navRead_PCI(&pci, reinterpret_cast<unsigned char*>(bytes.data()));
    return pci;
  }
  static dsi_t ReadDsi(const std::string& path) {
    std::string bytes = filetest::ReadAll(path);
    dsi_t dsi{};
    EXPECT_EQ(bytes.size(), 1017u) << path;
    if (bytes.size() == 1017u) navRead_DSI(&dsi, reinterpret_cast<unsigned char*>(bytes.data()));
    return dsi;
  }

  // The navigation list's lines and templates against the points.
  void CheckPoints(const std::vector<GenNavPoint>& points) {
    const std::vector<std::string> lines = List("nav", 1);
    ASSERT_EQ(lines.size(), 2 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const GenNavPoint& p = points[i];
      SCOPED_TRACE(testing::Message() << "point " << i + 1);
      const std::string n = std::to_string(i + 1);
      const std::string time = muxlines::Text(At(p.at)).ToUtf8();
      const std::string pciPath = Path("nav", 1) + "." + n + ".pci",
                        dsiPath = Path("nav", 1) + "." + n + ".dsi";
      EXPECT_EQ(lines[2 * i], "PCI " + n + " " + time + " \"" + pciPath + "\"");
      EXPECT_EQ(lines[2 * i + 1], "DSI " + n + " " + time + " \"" + dsiPath + "\"");
      const pci_t pci = ReadPci(pciPath);
      EXPECT_EQ(ReadDsi(dsiPath).dsi_gi.nv_pck_scr, 0u);
      const hl_gi_t& info = pci.hli.hl_gi;
      EXPECT_EQ(info.hli_ss != 0, p.highlight);
      if (p.highlight) {
        EXPECT_EQ(info.hli_s_ptm, uint32_t(p.at) * kGenNavFrame);
        ASSERT_EQ(info.btn_ns, 2u);
        const btni_t& first = pci.hli.btnit[0];
        const btni_t& second = pci.hli.btnit[1];
        EXPECT_EQ(first.x_start, 40u);
        EXPECT_EQ(first.y_start, 60u);
        EXPECT_EQ(first.x_end, 159u);
        EXPECT_EQ(first.y_end, 109u);
        EXPECT_EQ(second.x_start, 300u);
        EXPECT_EQ(second.y_end, 239u);
        EXPECT_EQ(first.right, 2u);
        EXPECT_EQ(first.left, 1u);
        EXPECT_EQ(second.left, 2u);
        EXPECT_EQ(second.right, 2u);
      } else {
        EXPECT_EQ(info.btn_ns, 0u);
        EXPECT_EQ(info.hli_s_ptm, 0u);
      }
      const user_ops_t& uops = pci.pci_gi.vobu_uop_ctl;
      EXPECT_EQ(uops.stop, p.scene == 1 ? 1u : 0u);
      EXPECT_EQ(uops.root_menu_call, p.scene == 2 ? 1u : 0u);
      EXPECT_EQ(uops.video_pres_mode_change, p.scene == 3 ? 1u : 0u);
    }
  }

  static constexpr int32_t kGenNavUops[3] = {3, 11, 24};
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

struct GenNavCase {
  const char* what;
  std::function<ooObj*()> select;
  int32_t from, to;  // the stretch previewed; from < 0 for the whole object
  std::vector<GenNavPoint> points;
  int32_t angle = 0;
};

TEST_F(MuxGeneratorNav, PointsFollowSegmentsAndHighlights) {
  encoder.pretend = true;
  const GenNavCase cases[] = {
      {"an asset: one point at its start, no scene",
       [this]() -> ooObj* { return NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 90); },
       -1,
       0,
       {{0, false, 0}}},
      {"a whole track of three scenes without highlights",
       [this]() -> ooObj* {
         return SceneTrack(900, {0, 300, 600});
       },
       -1,
       0,
       {{0, false, 1}, {300, false, 2}, {600, false, 3}}},
      {"a highlight from 2 s to its last frame at 5 s, stopped by its sub-picture, in a 10 s scene",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(300, {0});
         Highlight(track, 60, 91);
         SubPicture(track, 60, 91, true);
         return track;
       },
       -1,
       0,
       {{0, false, 1}, {60, true, 1}, {151, false, 1}}},
      {"two highlights without a gap: no point between them",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(300, {0});
         Highlight(track, 30, 30);
         Highlight(track, 60, 30);
         return track;
       },
       -1,
       0,
       {{0, false, 1}, {30, true, 1}, {60, true, 1}, {90, false, 1}}},
      {"a highlight at the scene's start has no point before it; each scene walks its own",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(600, {0, 300});
         Highlight(track, 0, 30);
         Highlight(track, 300, 300);
         return track;
       },
       -1,
       0,
       {{0, true, 1}, {30, false, 1}, {300, true, 2}}},
      {"one that runs on ends a frame after the next sub-picture starts",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(300, {0});
         Highlight(track, 60, 30);
         SubPicture(track, 60, 60, false);
         SubPicture(track, 120, 60, false);
         return track;
       },
       -1,
       0,
       {{0, false, 1}, {60, true, 1}, {122, false, 1}}},
      {"a stretch: one at its end is taken, one after it ends the walk",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(300, {0});
         Highlight(track, 149, 1);
         Highlight(track, 150, 30);
         return track;
       },
       30,
       149,
       {{0, false, 0}, {119, true, 0}}},
      {"an angle: its highlights found on the track's time line, its points in the angle's own time",
       [this]() -> ooObj* {
         OVideoTrack* track = SceneTrack(600, {0, 300});
         OAngleScene* scene = Keep(dmAddAngleScene(track->GetScene(2), Keep(dmAddAngle(track, 1)), u"Angle"));
         auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
         dmPokeMember(play, kOPlayDurationId, At(300));
         play->SetData(NewClip(u"/media/angle.m2v", 300), false);
         Highlight(track, 100, 30);
         Highlight(track, 330, 30);
         return track;
       },
       300,
       599,
       {{0, false, 0}, {30, true, 0}, {60, false, 0}},
       1},
  };
  for (const GenNavCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CDuration stretch = dmSpan(At(c.from), At(c.to - c.from + 1));
    ASSERT_TRUE(Generate(c.select(), c.angle, c.from < 0 ? nullptr : &stretch));
    CheckPoints(c.points);
  }
}

// The lists through the VOB maker: every navigation pack presented while a
// highlight lasts carries that highlight (its start time and buttons), and
// the packs between them carry none.
TEST_F(MuxGeneratorNav, APreviewVobCarriesEachHighlightWhileItLasts) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  OVideoTrack* track = SceneTrack(300, {0}, Encoded("nav.m2v", "testsrc", 300));
  Highlight(track, 60, 30);
  Highlight(track, 180, 60);
  ASSERT_TRUE(Generate(track));
  ASSERT_TRUE(RunMakeVob(1));
  EXPECT_EQ(complaints, std::vector<std::string>{});
  const navjudge::Judgement judged = navjudge::Judge(folder.File("VTS_01_1.VOB"), kMuxListLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_FALSE(judged.packs.empty());
  const uint32_t origin = judged.packs.front().pci.pci_gi.vobu_s_ptm;
  std::vector<int32_t> seen;
  int32_t gaps = 0;
  for (const navjudge::NavPack& p : judged.packs) {
    const int32_t frame = int32_t((p.pci.pci_gi.vobu_s_ptm - origin) / kGenNavFrame);
    SCOPED_TRACE(testing::Message() << "pack " << p.pack << " at frame " << frame);
    const hl_gi_t& info = p.pci.hli.hl_gi;
    const int32_t start = frame >= 60 && frame < 90 ? 60 : frame >= 180 && frame < 240 ? 180 : -1;
    if (start < 0) {
      ++gaps;
      EXPECT_EQ(info.hli_ss, 0u);
      EXPECT_EQ(info.btn_ns, 0u);
      continue;
    }
    seen.push_back(start);
    EXPECT_NE(info.hli_ss, 0u);
    // The template's time counts from the video's first picture; in the
    // VOB it is the presentation time of the highlight's first picture.
    EXPECT_EQ(info.hli_s_ptm, origin + uint32_t(start) * kGenNavFrame);
    EXPECT_EQ(info.btn_ns, 2u);
    EXPECT_EQ(p.pci.hli.btnit[0].x_start, 40u);
    EXPECT_EQ(p.pci.hli.btnit[0].right, 2u);
  }
  // Both highlights and the gaps around them were met.
  EXPECT_GE(gaps, 3);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 60), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 180), seen.end());
}

// A template that cannot be written leaves its point in the list and the
// job made; a navigation list that cannot be written fails the job, and
// the info list is not written.
TEST_F(MuxGeneratorNav, ATemplateFailureKeepsThePointAListFailureFailsTheJob) {
  ooObj* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 90);
  const std::string pci = Path("nav", 1) + ".1.pci";
  std::filesystem::create_directory(pci);
  ASSERT_TRUE(Generate(sound));
  EXPECT_EQ(List("nav", 1).size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(pci));

  std::filesystem::remove(Base().ToUtf8());
  std::filesystem::remove(Path("nav", 1));
  std::filesystem::create_directory(Path("nav", 1));
  EXPECT_FALSE(Generate(sound));
  EXPECT_FALSE(filetest::Exists(Base().ToUtf8()));
}

}  // namespace

#endif
