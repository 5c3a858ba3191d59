// Buttons drawn and linked with the track designer's mouse tools, judged
// from outside: the track module's navigation template writes the
// highlight play into a navigation pack's PCI, and libdvdread's
// navRead_PCI reads back the same rectangles (inclusive end coordinates)
// and neighbours.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(TrackDesignerButtonsPci, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CNavTemplate.h"
#include "DesignerTestRig.h"
#include "NewTrackDesigner.h"
#include "SimTrackTest.h"

#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooList.h"

#include "FileTestSupport.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

#include <string>
#include <vector>

namespace {

class TrackDesignerButtonsPci : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Menu", 90, 90);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(picture);
    Play(stream, kOSubPicPlayClassId, At(0), picture, At(0), At(90));
    ASSERT_NE(dmReachHighlightStream(track), nullptr);
  }
  void TearDown() override {
    ooObj::DeselectAll();
    CSimTrackTest::TearDown();
  }

  void MouseDrag(int32_t tool, SViewPoint from, SViewPoint to) {
    designer.SetToolMode(tool);
    SViewRect rect;
    designer.MouseDownDragSelf(from, rect, true);
    designer.MouseUpDragSelf(to, {from.x, from.y, to.x, to.y});
  }

  simtest::CNoPlayers noPlayers;
  CNewTrackDesigner designer;
  OVideoTrack* track = nullptr;
};

TEST_F(TrackDesignerButtonsPci, DrawnAndLinkedButtonsReadBackThroughLibdvdread) {
  designer.SetContent(track);
  designer.SetTime(At(10), false);
  const std::vector<SViewRect> rects = {{100, 100, 180, 140}, {300, 100, 380, 140}, {100, 300, 180, 340}};
  for (const SViewRect& r : rects) MouseDrag(2, {r.left, r.top}, {r.right, r.bottom});
  OHighlightPlay* play = designer.GetHighlightPlay(false);
  ASSERT_NE(play, nullptr);
  ASSERT_EQ(play->GetButtonCount(), 3);
  // Horizontal links from the first to the second, vertical ones from the
  // first to the third, and the second's down link released over nothing.
  MouseDrag(0x40, {120, 110}, {320, 110});
  MouseDrag(0x80, {120, 110}, {120, 310});
  MouseDrag(0x20, {320, 110}, {600, 450});

  const std::string pci = media.File("t.pci"), dsi = media.File("t.dsi");
  CNavTemplate made;
  ASSERT_EQ(made.Create(MString::FromUtf8(pci).c_str(), MString::FromUtf8(dsi).c_str(), At(10),
                        track->GetScene(1), play),
            CNavTemplate::kCreated);
  std::string bytes = filetest::ReadAll(pci);
  ASSERT_EQ(bytes.size(), 979u);
  pci_t parsed{};
  navRead_PCI(&parsed, reinterpret_cast<unsigned char*>(bytes.data()));

  ASSERT_EQ(parsed.hli.hl_gi.btn_ns, 3);
  struct Links {
    unsigned up, down, left, right;
  };
  // Unlinked directions point to the button itself.
  const Links links[] = {{1, 3, 1, 2}, {2, 2, 1, 2}, {1, 3, 3, 3}};
  for (size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    const btni_t& button = parsed.hli.btnit[i];
    EXPECT_EQ(int(button.x_start), rects[i].left);
    EXPECT_EQ(int(button.x_end), rects[i].right - 1);
    EXPECT_EQ(int(button.y_start), rects[i].top);
    EXPECT_EQ(int(button.y_end), rects[i].bottom - 1);
    EXPECT_EQ(button.up, links[i].up);
    EXPECT_EQ(button.down, links[i].down);
    EXPECT_EQ(button.left, links[i].left);
    EXPECT_EQ(button.right, links[i].right);
  }
}

}  // namespace

#endif
