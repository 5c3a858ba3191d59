// The navigation points of a track's main list: scene starts, highlight
// starts, the frame after a stopped highlight and the next sub-picture
// after one that does not stop; each with its template files, made through
// the writer's virtual MakeNavTemplate.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"

namespace {

// A writer that notes each point it is asked to make ("time" or
// "time H" with a highlight) and makes the templates as the base does.
class RecordingWriter : public CMakeMuxList {
 public:
  void MakeNavTemplate(const char16_t* pci, const char16_t* dsi, const CTimecode& time, OScene* scene,
                       OHighlightPlay* highlight) override {
    MString text;
    time.GetTime(text);
    points.push_back(text.ToUtf8() + (highlight ? " H" : "") + (scene ? "" : " no scene"));
    CMakeMuxList::MakeNavTemplate(pci, dsi, time, scene, highlight);
  }
  std::vector<std::string> points;
};

struct Highlight {
  int32_t start, length;
  int32_t subPicture;  // -1: no sub-picture under it; else the frames to the next one
};

struct NavCase {
  const char* name;
  bool highlights;
  std::vector<Highlight> plays;
  std::vector<std::string> points;
};

class MuxListNav : public MuxListFixture {
 protected:
  // A track of three scenes (at 0, 300 and 600) with the highlights.
  OVideoTrack* Build(const NavCase& c) {
    OVideoTrack* track = NewTrack(u"Nav");
    MainVideo(track, NewClip(u"/media/nav.m2v", 900), 0, 900);
    for (int32_t at : {0, 300, 600}) dmAddScene(track, At(at), u"Scene");
    if (!c.highlights) return track;
    OSubPicStream* pictures = Keep(dmAddSubPicStream(track, 1));
    OHighlightStream* stream = dmReachHighlightStream(track);
    for (const Highlight& h : c.plays) {
      Play(stream, kOHighlightPlayClassId, At(h.start), nullptr, At(0), At(h.length));
      if (h.subPicture < 0) continue;
      auto* still = Keep(OSubPic::Create(kResolutionNTSC));
      root->AddData(still);
      still->GetDisplayStart();
      still->SetDisplayStopTime(At(0));  // no display stop
      Play(pictures, kOSubPicPlayClassId, At(h.start), still, At(0), At(h.subPicture));
      auto* next = Keep(OSubPic::Create(kResolutionNTSC));
      root->AddData(next);
      Play(pictures, kOSubPicPlayClassId, At(h.start + h.subPicture), next, At(0), At(30));
    }
    return track;
  }
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

TEST_F(MuxListNav, PointsFollowScenesAndHighlights) {
  // The sub-pictures name no real picture: the points are what is tested.
  encoder.pretend = true;
  const NavCase cases[] = {
      {"no highlight stream", false, {}, {"00:00:00:00", "00:00:10:00", "00:00:20:00"}},
      {"a highlight at a scene's start and its stop",
       true,
       {{300, 60, -1}},
       {"00:00:00:00", "00:00:10:00 H", "00:00:12:00", "00:00:20:00"}},
      {"a stop covered by the next highlight",
       true,
       {{300, 60, -1}, {360, 30, -1}},
       {"00:00:00:00", "00:00:10:00 H", "00:00:12:00 H", "00:00:13:00", "00:00:20:00"}},
      {"no display stop: the next sub-picture",
       true,
       {{100, 60, 150}},
       {"00:00:00:00", "00:00:03:10 H", "00:00:08:10", "00:00:10:00", "00:00:20:00"}},
      {"a stop on the scene's last frame",
       true,
       {{240, 60, -1}},
       {"00:00:00:00", "00:00:08:00 H", "00:00:10:00", "00:00:20:00"}},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    OVideoTrack* track = Build(c);
    RecordingWriter writer;
    ASSERT_TRUE(writer.MakeMuxList(track, MFileSpecWin(Base()), false, false, false));
    EXPECT_EQ(writer.points, c.points);
    const std::vector<std::string> lines = List("nav", 1);
    ASSERT_EQ(lines.size(), 2 * c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      const std::string n = std::to_string(i + 1), time = c.points[i].substr(0, 11);
      EXPECT_EQ(lines[2 * i], "PCI " + n + " " + time + " \"" + Path("nav", 1) + "." + n + ".pci\"");
      EXPECT_EQ(lines[2 * i + 1], "DSI " + n + " " + time + " \"" + Path("nav", 1) + "." + n + ".dsi\"");
      EXPECT_EQ(filetest::ReadAll(Path("nav", 1) + "." + n + ".pci").size(), 979u);
      EXPECT_EQ(filetest::ReadAll(Path("nav", 1) + "." + n + ".dsi").size(), 1017u);
    }
  }
}

}  // namespace

namespace {

// A seamless two-angle block of one scene (300 to 599) on the track of
// three scenes; the track's highlights stand before and inside it.
TEST_F(MuxListNav, ABlockListCoversItsLastSceneAndPassesEarlierHighlights) {
  const NavCase none{"", false, {}, {}};
  OVideoTrack* track = Build(none);
  OScene* block = track->GetScene(2);
  for (int16_t number : {1, 2}) {
    OAngleScene* scene = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, number)), u"Angle"));
    auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
    dmPokeMember(play, kOPlayDurationId, At(300));
    play->SetData(NewClip(u"/media/angle.m2v", 300), false);
  }
  Keep(dmAddSubPicStream(track, 1));
  OHighlightStream* highlights = dmReachHighlightStream(track);
  Play(highlights, kOHighlightPlayClassId, At(100), nullptr, At(0), At(30));
  Play(highlights, kOHighlightPlayClassId, At(400), nullptr, At(0), At(30));
  RecordingWriter writer;
  ASSERT_TRUE(writer.MakeMuxList(track, MFileSpecWin(Base()), false, false, false));
  for (int n : {2, 3}) {
    const std::vector<std::string> lines = List("nav", n);
    ASSERT_EQ(lines.size(), 6u) << n;
    EXPECT_EQ(lines[0].substr(0, 18), "PCI 1 00:00:00:00 ");
    EXPECT_EQ(lines[2].substr(0, 18), "PCI 2 00:00:03:10 ");
    EXPECT_EQ(lines[4].substr(0, 18), "PCI 3 00:00:04:10 ");
  }
}

// Every list is 8-bit text in the ANSI code page.
TEST_F(MuxListNav, NamesAreWrittenInWindows1252) {
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
  dmAddScene(track, At(0), u"Caf\u00e9 No\u00ebl \u20ac");
  ASSERT_TRUE(Make(track));
  EXPECT_EQ(List("cel", 1), (std::vector<std::string>{"CEL 1 00:00:00:00 \"Caf\xe9 No\xebl \x80\""}));
}

}  // namespace
