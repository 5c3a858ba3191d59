// The PCI template of a navigation point, made from a menu track built with
// the data model's builders and read back from its file by libdvdread's
// navRead_PCI: the highlight's times by its end rules, its button groups,
// colour tables and buttons, the scene's user operations, the ISRCs, and
// what Create answers when the pair cannot be made.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// With QM_NO_DVDREAD defined this is the only test compiled here, because everything after the
// #else needs libdvdread's headers.
TEST(NavTemplateInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CNavTemplate.h"
#include "MuxListFixture.h"
#include "MuxListWalks.h"

#include "OButtonColor.h"
#include "OReci.h"

#include "ORGBColor.h"
#include "dmEngineThreadTest.h"

#include "MRect.h"
#include "PciDsiData.h"

#include <array>
#include <cstring>
#include <future>
#include <string>
#include <vector>

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace {

// Ticks of the 90 kHz presentation clock in one frame at 30000/1001 frames a second: 90000 * 1001
// / 30000 = 3003.
constexpr uint32_t kNtscFrame = 3003;
// Expected end time of a highlight that stays open, or whose end lies past its scene's last frame,
// while the still flag is not set.
constexpr uint32_t kCellEnd = 0xFFFFFFFE;
// Expected end time of an open highlight once the still flag is set. A later sub-picture in the
// scene takes precedence over it.
constexpr uint32_t kStillEnd = 0xFFFFFFFF;

// What a derived template does for a menu whose cell holds a still: the
// base fill, then the highlight again with the still flag set.
class StillTemplate : public CNavTemplate {
 public:
  // The base fill has already written the highlight without the flag, so FillHighlight has to run
  // a second time after SetStillFlag to replace those end times. The base's answer is passed on
  // unchanged, so a failure there still reaches Create.
  int Fill(PciDsiData& data) override {
    const int filled = CNavTemplate::Fill(data);
    SetStillFlag(true);
    FillHighlight(*data.GetPci());
    return filled;
  }
};

// A template whose Fill fails, to show what Create answers and that it leaves no files behind.
class RefusingTemplate : public CNavTemplate {
 public:
  int Fill(PciDsiData&) override { return -1; }
};

class NavTemplate : public MuxListFixture {
 protected:
  // A menu track of three scenes (0-299, 300-599, 600-899) with
  // sub-picture stream 1 and a highlight stream.
  void SetUp() override {
    MuxListFixture::SetUp();
    track = NewTrack(u"Menu");
    MainVideo(track, NewClip(u"/media/menu.m2v", 900), 0, 900);
    // Only the starts are given: a scene runs to the frame before the next one, and the last to
    // the end of the 900-frame clip. scenes[1] is therefore 300-599, the scene the later tests use
    // with highlights at frame 300.
    for (int32_t at : {0, 300, 600}) scenes.push_back(dmAddScene(track, At(at), u"Scene"));
    pictures = Keep(dmAddSubPicStream(track, 1));
    highlights = dmReachHighlightStream(track);
  }

  // Start and length are in frames, and the last frame shown is start + length - 1, so 300 and 60
  // end at 359. Buttons are created in order, so GetButton(0) is the one written as button 1.
  OHighlightPlay* Highlight(int32_t start, int32_t length, int32_t buttons = 0) {
    auto* play = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(start), nullptr, At(0), At(length)));
    for (int32_t n = 0; n < buttons; ++n) Keep(play->CreateButton(nullptr));
    return play;
  }
  // A play of sub-picture stream 1 at the frame; `stops` gives its
  // sub-picture a display stop.
  void Picture(int32_t start, int32_t frames, bool stops) {
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(picture);
    picture->GetDisplayStart();
    // A stop time of 0 counts as no display stop, which the next line checks. With a stop, a
    // 60-frame picture stops at its own frame 59, the last frame of its play.
    picture->SetDisplayStopTime(At(stops ? frames - 1 : 0));
    EXPECT_EQ(picture->HasDisplayStop(), stops);
    Play(pictures, kOSubPicPlayClassId, At(start), picture, At(0), At(frames));
  }

  // The template made into the folder: its PCI file's bytes.
  std::string Make(CNavTemplate& made, const CTimecode& time, OScene* scene, OHighlightPlay* highlight) {
    // The file names are the same on each call, so a later Make in the same folder replaces the
    // pair. Callers work on the returned bytes, not on the files.
    const std::string pci = folder.File("t.pci"), dsi = folder.File("t.dsi");
    EXPECT_EQ(
        made.Create(MString::FromUtf8(pci).c_str(), MString::FromUtf8(dsi).c_str(), time, scene, highlight),
        0);
    EXPECT_EQ(filetest::ReadAll(dsi).size(), 1017u);
    return filetest::ReadAll(pci);
  }
  pci_t Read(const std::string& bytes) {
    pci_t parsed{};
    EXPECT_EQ(bytes.size(), 979u);
    // navRead_PCI is given no length and would read past the end of a short buffer. On a wrong
    // size the test has already failed and the zeroed structure is returned instead.
    if (bytes.size() == 979u)
      navRead_PCI(&parsed, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())));
    return parsed;
  }
  // Empties a stream between the cases of one test, since the fixture is set up only once for them
  // all. The ASSERT leaves only this function, so after a failure the caller's loop still goes on.
  static void Clear(ODataStream* stream) {
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(static_cast<ooList*>(stream)))
      stream->Remove(play, true);
    ASSERT_EQ(stream->GetFirstPlay(), nullptr);
  }
  // Uses the plain template, so the still flag is never set on this path.
  pci_t MakeRead(const CTimecode& time, OScene* scene, OHighlightPlay* highlight) {
    CNavTemplate made;
    return Read(Make(made, time, scene, highlight));
  }

  OVideoTrack* track = nullptr;
  std::vector<OScene*> scenes;
  OSubPicStream* pictures = nullptr;
  OHighlightStream* highlights = nullptr;
};

// Each case builds its own plays, makes the template at the highlight's start less the origin, and
// compares the three highlight times. Ends are judged in track frames and only then counted from
// the origin.
TEST_F(NavTemplate, HighlightTimesFollowTheEndRules) {
  struct Case {
    const char* what;
    int32_t start, length;
    int32_t picture;  // 0 none under the highlight; 1 without, 2 with a display stop
    int32_t next;     // a further play of sub-picture stream 1 at the frame; -1 none
    int32_t select;   // End Time of Select in frames
    // Subtracted from the time handed to Create, while the scene and the highlight keep their
    // track times. With start 300 and origin 300 the template's time is 0.
    int32_t origin;   // the frame the template's time counts from
    bool still;
    uint32_t end, selectEnd;
  };
  // Closed inside its scene: the last frame is 300 + 60 - 1 = 359, giving 359 * 3003 = 1078077.
  // Counted from 300 it is 59 * 3003 = 177177. With 500 and 200 the last frame 699 is past 599, so
  // the cell's end is written; counted from 300 it would be 399, which must not be mistaken for a
  // frame inside the scene.
  const Case cases[] = {
      {"open, no further sub-picture in the scene", 300, 60, 1, -1, 0, 0, false, kCellEnd, kCellEnd},
      {"open with the still flag", 300, 60, 1, -1, 0, 0, true, kStillEnd, kStillEnd},
      {"open, the next sub-picture inside the scene", 300, 60, 1, 450, 20, 0, true, 450 * kNtscFrame,
       450 * kNtscFrame},
      {"open, the next sub-picture after the scene", 300, 60, 1, 650, 0, 0, false, kCellEnd, kCellEnd},
      {"closed inside its scene", 300, 60, 0, -1, 0, 0, true, 359 * kNtscFrame, 359 * kNtscFrame},
      {"closed by its sub-picture's stop", 300, 60, 2, -1, 0, 0, false, 359 * kNtscFrame, 359 * kNtscFrame},
      {"closed past its scene's end", 500, 200, 0, -1, 0, 0, false, kCellEnd, kCellEnd},
      {"closed on its scene's last frame", 500, 100, 0, -1, 0, 0, false, 599 * kNtscFrame, 599 * kNtscFrame},
      {"select ends inside", 300, 60, 0, -1, 30, 0, false, 359 * kNtscFrame, 330 * kNtscFrame},
      {"select longer than the highlight", 300, 60, 0, -1, 90, 0, false, 359 * kNtscFrame, 359 * kNtscFrame},
      {"select ends past the scene", 500, 100, 0, -1, 100, 0, false, 599 * kNtscFrame, kCellEnd},
      {"counted from a block's start, past the scene", 500, 200, 0, -1, 0, 300, false, kCellEnd, kCellEnd},
      {"counted from a block's start, inside", 300, 60, 0, -1, 30, 300, false, 59 * kNtscFrame,
       30 * kNtscFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OHighlightPlay* highlight = Highlight(c.start, c.length, 1);
    // The picture covers exactly the highlight's frames. One without a display stop makes the
    // highlight open; with a stop, or with no picture at all, the highlight closes on its own last
    // frame.
    if (c.picture) Picture(c.start, c.length, c.picture == 2);
    if (c.next >= 0) Picture(c.next, 30, false);
    // A select time of 0 makes select end with the highlight. Otherwise it ends at start + select:
    // 300 + 30 = 330 is kept, 300 + 90 = 390 is cut to the highlight's 359, and 500 + 100 = 600 is
    // past the scene and becomes the cell's end. An open highlight ignores it, as the case with 20
    // shows.
    highlight->SetEndTimeOfSelect(At(c.select), false);
    OScene* scene = track->GetSceneAt(At(c.start));
    StillTemplate still;
    CNavTemplate plain;
    // Both templates exist and the reference picks one. Create reaches the still version because
    // Fill is virtual.
    CNavTemplate& made = c.still ? static_cast<CNavTemplate&>(still) : plain;
    const pci_t pci = Read(Make(made, At(c.start - c.origin), scene, highlight));
    EXPECT_EQ(pci.hli.hl_gi.hli_ss, 1u);
    EXPECT_EQ(pci.hli.hl_gi.hli_s_ptm, uint32_t(c.start - c.origin) * kNtscFrame);
    EXPECT_EQ(pci.hli.hl_gi.hli_e_ptm, c.end);
    EXPECT_EQ(pci.hli.hl_gi.btn_se_e_ptm, c.selectEnd);
    // Each case's plays go again, so the next case meets its own alone.
    Clear(highlights);
    Clear(pictures);
  }
}

TEST_F(NavTemplate, PresentationTimesCountFramesAtTheirRate) {
  struct Case {
    const char* what;
    CTimecode time;
    uint32_t ptm;
  };
  // At 25 a frame is 3600 ticks, so 25 frames make 90000. At 30 it is 3003, so 30 frames make
  // 90090. A 24-frame time also takes 3003 a frame, so its second is 72072 ticks, not 90000.
  const Case cases[] = {{"00:00:00:00", CTimecode(0, 0, 0, 0, kFrameType30), 0},
                        {"00:00:01:00 at 25", CTimecode(0, 0, 1, 0, kFrameType25), 90000},
                        {"00:00:01:00 at 30", CTimecode(0, 0, 1, 0, kFrameType30), 90090},
                        {"00:00:01:00 at 24", CTimecode(0, 0, 1, 0, kFrameType24), 24 * kNtscFrame}};
  // The highlight starts at frame 30 in every case, yet the start time expected is that of the
  // time passed to Create: the template's time decides it, not the play's.
  OHighlightPlay* highlight = Highlight(30, 60, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CNavTemplate::ToPtm(c.time), c.ptm);
    EXPECT_EQ(MakeRead(c.time, nullptr, highlight).hli.hl_gi.hli_s_ptm, c.ptm);
  }
}

// Emphasis 2, emphasis 1, pattern, background, then the contrasts alike.
uint32_t ColourWord(OColor* color, OContrast* contrast) {
  // Each value takes four bits, so an index or contrast above 15 would spill into its neighbour.
  // Selection set 0 below has indexes 1, 2, 3, 4 and contrasts 15, 14, 13, 12, which pack to
  // 0x4321CDEF.
  uint32_t word = 0;
  for (int32_t i = 3; i >= 0; --i) word = (word << 4) | uint32_t(color->GetIndex(i));
  for (int32_t i = 3; i >= 0; --i) word = (word << 4) | uint32_t(contrast->GetContrast(i));
  return word;
}

// Runs the same highlight with one, two and three groups. What the highlight holds for groups
// beyond the total must not reach the file.
TEST_F(NavTemplate, ButtonsFillEveryGroupAsTheHighlightHoldsThem) {
  for (const uint16_t total : {1, 2, 3}) {
    SCOPED_TRACE(total);
    OHighlightPlay* highlight = Highlight(300, 60, 3);
    highlight->SetTotal(total, true);
    ASSERT_EQ(highlight->GetTotal(), total);
    // All three modes are set whatever the total, so the zeros expected for the unused groups show
    // that the template drops them.
    for (int32_t g = 0; g < 3; ++g) highlight->SetButtonMode(g, uint8_t(g + 1), false);
    ASSERT_TRUE(highlight->SetOffsetNumber(5, true));
    ASSERT_TRUE(highlight->SetNumericalSelectButtons(2, true));
    ASSERT_TRUE(highlight->SetForcedSelectedButton(3, true));
    ASSERT_TRUE(highlight->SetForcedActivatedButton(2, true));
    // The formulas give different values per set and between selection and action, so tables
    // written in the wrong order would show. All results stay within 0 to 15.
    for (int32_t i = 0; i < 3; ++i) {
      OButtonColor* set = highlight->GetButtonColor(i);
      for (int32_t n = 0; n < 4; ++n) {
        set->GetSelectionColor()->SetIndex(n, 1 + n + 4 * i);
        set->GetSelectionContrast()->SetContrast(n, 15 - n - i);
        set->GetActionColor()->SetIndex(n, 12 - n - i);
        set->GetActionContrast()->SetContrast(n, 2 * n + i);
      }
    }
    std::vector<OButton*> b;
    for (int32_t n = 0; n < 3; ++n) b.push_back(highlight->GetButton(n));
    highlight->LinkButtons(0);
    // Set after LinkButtons so that it departs from the ring the other links follow: down from
    // button 1 leads to 3, where the ring would give 2.
    ASSERT_TRUE(b[0]->SetDownButton(b[2]));
    ASSERT_TRUE(b[1]->SetAutoActionMode(1));
    for (int32_t n = 0; n < 3; ++n) {
      // The highlight counts colour sets from 0 and the file from 1, so 2 - n is read back as 3 -
      // n.
      b[size_t(n)]->SetColorIndex(int16_t(2 - n));
      for (int32_t g = 0; g < 3; ++g)
        ASSERT_TRUE(b[size_t(n)]->SetHighlightAreaRect(
            g, MRect(40 + 200 * n + g, 60 + 100 * g, 120 + n, 50 + g), true));
    }

    const pci_t pci = MakeRead(At(300), scenes[1], highlight);
    const hl_gi_t& info = pci.hli.hl_gi;
    EXPECT_EQ(info.btngr_ns, total);
    EXPECT_EQ(info.btngr1_dsp_ty, 1u);
    EXPECT_EQ(info.btngr2_dsp_ty, total >= 2 ? 2u : 0u);
    EXPECT_EQ(info.btngr3_dsp_ty, total == 3 ? 3u : 0u);
    EXPECT_EQ(info.btn_ofn, 5);
    EXPECT_EQ(info.btn_ns, 3);
    EXPECT_EQ(info.nsl_btn_ns, 2);
    EXPECT_EQ(info.fosl_btnn, 3);
    EXPECT_EQ(info.foac_btnn, 2);
    for (int32_t i = 0; i < 3; ++i) {
      OButtonColor* set = highlight->GetButtonColor(i);
      EXPECT_EQ(pci.hli.btn_colit.btn_coli[i][0],
                ColourWord(set->GetSelectionColor(), set->GetSelectionContrast()));
      EXPECT_EQ(pci.hli.btn_colit.btn_coli[i][1],
                ColourWord(set->GetActionColor(), set->GetActionContrast()));
    }
    std::vector<bool> filled(36, false);
    for (int32_t k = 0; k < total; ++k) {
      for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(testing::Message() << "group " << k << " button " << n);
        // The 36 entries are split evenly between the groups: two groups start at entries 0 and
        // 18, three at 0, 12 and 24.
        const int32_t at = n + 36 * k / total;
        filled[size_t(at)] = true;
        const btni_t& read = pci.hli.btnit[at];
        EXPECT_EQ(read.x_start, uint32_t(40 + 200 * n + k));
        // The rectangle holds a width and the file the last pixel, hence the - 1. Button 1 of
        // group 2 starts at 242, is 121 wide and ends at 362.
        EXPECT_EQ(read.x_end, uint32_t(40 + 200 * n + k + 120 + n - 1));
        EXPECT_EQ(read.y_start, uint32_t(60 + 100 * k));
        EXPECT_EQ(read.y_end, uint32_t(60 + 100 * k + 50 + k - 1));
        EXPECT_EQ(read.btn_coln, uint32_t(3 - n));
        EXPECT_EQ(read.auto_action_mode, n == 1 ? 1u : 0u);
        // Links are button numbers from 1 and wrap round the three buttons: going left from 1, 2,
        // 3 gives 3, 1, 2, and going right gives 2, 3, 1.
        EXPECT_EQ(read.left, uint32_t((n + 2) % 3 + 1));
        EXPECT_EQ(read.right, uint32_t((n + 1) % 3 + 1));
        EXPECT_EQ(read.up, uint32_t((n + 2) % 3 + 1));
        EXPECT_EQ(read.down, n == 0 ? 3u : uint32_t((n + 1) % 3 + 1));
      }
    }
    // Every other entry stays as the structures start out.
    const btni_t empty{};
    for (int32_t at = 0; at < 36; ++at)
      if (!filled[size_t(at)]) {
        EXPECT_EQ(std::memcmp(&pci.hli.btnit[at], &empty, sizeof empty), 0) << at;
      }
    Clear(highlights);
  }
}

// A highlight with more buttons than a group has entries writes the first
// ones and counts only those; links to the others and links not set stay
// within the written buttons.
TEST_F(NavTemplate, SurplusButtonsAreLeftOutAndLinksStayInRange) {
  // Three groups leave 36 / 3 = 12 entries each, so the thirteenth button has no place in any
  // group.
  OHighlightPlay* highlight = Highlight(300, 60, 13);
  ASSERT_TRUE(highlight->SetTotal(3, false));
  OButton* eleventh = highlight->GetButton(10);
  // Button 13 is not written, so this link is brought back to the last written button, 12. The
  // unset up link becomes the button's own number, 11.
  ASSERT_TRUE(eleventh->SetRightButton(highlight->GetButton(12)));
  ASSERT_TRUE(eleventh->SetUpButton(nullptr));
  // No other button starts at x 600, so the loop at the end would find the thirteenth in whichever
  // entry it had been written.
  ASSERT_TRUE(highlight->GetButton(12)->SetHighlightAreaRect(0, MRect(600, 400, 20, 20), true));
  const pci_t pci = MakeRead(At(300), scenes[1], highlight);
  EXPECT_EQ(pci.hli.hl_gi.btn_ns, 12);
  EXPECT_EQ(pci.hli.btnit[10].right, 12u);
  EXPECT_EQ(pci.hli.btnit[10].up, 11u);
  // Entry 12 is the second group's first button, not the thirteenth.
  MRect first;
  highlight->GetButton(0)->GetHighlightAreaRect(1, first);
  EXPECT_EQ(pci.hli.btnit[12].x_start, uint32_t(first.GetLeft()));
  for (const btni_t& entry : pci.hli.btnit) EXPECT_NE(entry.x_start, 600u);
}

// BTN_MD's group count is the one the buttons were written in, and the two
// button counts stay within one group's entries, whatever Total a project
// holds: libdvdread reads the pack without a failed check.
TEST_F(NavTemplate, GroupCountAndButtonCountsAgree) {
  struct Case {
    const char* what;
    int32_t buttons;
    uint16_t total;
    bool stored;  // written into the member as a project file would hold it
    uint32_t groups, count;
  };
  // A stored total outside 1 to 3 falls back to one group, which has room for all 36 buttons.
  // Otherwise the count is capped at 36 / total: 13 buttons in three groups become 12, and 20 in
  // two become 18.
  const Case cases[] = {{"36 buttons, Total 36 stored", 36, 36, true, 1, 36},
                        {"36 buttons, Total 13 stored", 36, 13, true, 1, 36},
                        {"36 buttons, Total 0 stored", 36, 0, true, 1, 36},
                        {"12 buttons, Total 3", 12, 3, false, 3, 12},
                        {"13 buttons, Total 3 set after them", 13, 3, false, 3, 12},
                        {"20 buttons, Total 2 set after them", 20, 2, false, 2, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OHighlightPlay* highlight = Highlight(300, 60, c.buttons);
    ASSERT_EQ(highlight->GetButtonCount(), c.buttons);
    if (c.stored) {
      // Writes the member directly, without going through SetTotal.
      ASSERT_TRUE(dmPokeMember(highlight, kOHighlightPlayTotalId, c.total));
    } else {
      ASSERT_TRUE(highlight->SetTotal(c.total, false));
    }
    // The highlight itself still holds the full number, so the smaller count read back below comes
    // from the template's cap.
    ASSERT_EQ(highlight->GetNumericalSelectButtons(), c.buttons);
    CNavTemplate made;
    const std::string bytes = Make(made, At(300), scenes[1], highlight);
    // Capturing starts after the file is made, so only what is printed while reading counts as a
    // complaint. A size mismatch reported inside Read would land here too.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const pci_t pci = Read(bytes);
    std::fflush(stderr);
    std::fflush(stdout);
    std::string complaints = testing::internal::GetCapturedStderr();
    complaints += testing::internal::GetCapturedStdout();
    EXPECT_EQ(complaints, "");
    EXPECT_EQ(pci.hli.hl_gi.btngr_ns, c.groups);
    EXPECT_EQ(pci.hli.hl_gi.btn_ns, c.count);
    EXPECT_EQ(pci.hli.hl_gi.nsl_btn_ns, c.count);
    Clear(highlights);
  }
}

TEST_F(NavTemplate, SceneAndTrackFillTheOperationsAndRecordingInfo) {
  OReci* reci = track->GetReci();
  OIsrc* video = reci->GetVideoIsrc();
  ASSERT_TRUE(video->SetCountryCode(MString(u"JP")));
  ASSERT_TRUE(video->SetCopyrightCode(MString(u"X7Q")));
  ASSERT_TRUE(video->SetRecordingYear(19));
  ASSERT_TRUE(video->SetRecordingNumber(40213));
  ASSERT_TRUE(video->SetValidityFlag(1));
  OIsrc* subPicture = reci->GetSubPicIsrc(2);
  ASSERT_TRUE(subPicture->SetCountryCode(MString(u"DE")));
  ASSERT_TRUE(subPicture->SetValidityFlag(1));
  // Set, but not valid: left empty.
  ASSERT_TRUE(reci->GetAudioIsrc(0)->SetCountryCode(MString(u"US")));
  ASSERT_TRUE(reci->SetDecodingFlag(0, 1));
  ASSERT_TRUE(reci->SetDecodingFlag(2, 1));
  // Operation n is bit n of the mask, so 3, 11 and 24 give 0x01000808. The file holds it high byte
  // first at offset 8, as 01 00 08 08.
  for (int32_t n : {3, 11, 24}) ASSERT_TRUE(scenes[1]->SetUOP(n, 1));
  const uint32_t mask = (1u << 3) | (1u << 11) | (1u << 24);
  ASSERT_EQ(scenes[1]->GetUOPMask(), mask);

  struct Case {
    const char* what;
    bool scene, highlight;
  };
  // Operations and recording info come with the scene, the highlight block with the highlight.
  // Without a scene the RECI bytes are all zero, although the track's record is filled in.
  const Case cases[] = {{"scene, no highlight", true, false}, {"highlight, no scene", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OHighlightPlay* highlight = c.highlight ? Highlight(300, 60, 2) : nullptr;
    CNavTemplate made;
    const std::string bytes = Make(made, At(300), c.scene ? scenes[1] : nullptr, highlight);
    const pci_t pci = Read(bytes);
    EXPECT_EQ(pci.pci_gi.vobu_cat >> 14, 0);
    EXPECT_EQ(pci.pci_gi.vobu_uop_ctl.stop, c.scene ? 1u : 0u);
    EXPECT_EQ(pci.pci_gi.vobu_uop_ctl.root_menu_call, c.scene ? 1u : 0u);
    EXPECT_EQ(pci.pci_gi.vobu_uop_ctl.video_pres_mode_change, c.scene ? 1u : 0u);
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(uint32_t(raw[8]) << 24 | uint32_t(raw[9]) << 16 | uint32_t(raw[10]) << 8 | raw[11],
              c.scene ? mask : 0u);
    EXPECT_EQ(pci.hli.hl_gi.hli_ss, c.highlight ? 1u : 0u);
    if (!c.highlight) {
      const hli_t empty{};
      EXPECT_EQ(std::memcmp(&pci.hli, &empty, sizeof empty), 0);
    }
    // RECI: read with the structures' own reader, its empty entries byte
    // by byte.
    Pci read;
    read.ReadBuf(raw);
    const Reci& info = *read.GetReci();
    // RECI is the last 189 bytes of the 979. It starts with ISRC entries of ten bytes each, video
    // first, so offset 10 below is the first audio entry.
    const std::string reciBytes = bytes.substr(790);
    if (!c.scene) {
      EXPECT_EQ(reciBytes, std::string(189, '\0'));
      continue;
    }
    EXPECT_EQ(info.GetIsrcV()->GetValidityFlag(), 1);
    EXPECT_EQ(info.GetIsrcV()->GetCountryCode().ToUtf8(), "JP");
    EXPECT_EQ(info.GetIsrcV()->GetCopyrightHolderCode().ToUtf8(), "X7Q");
    EXPECT_EQ(info.GetIsrcV()->GetRecordingYear(), 19);
    EXPECT_EQ(info.GetIsrcV()->GetRecordingNumber(), 40213);
    EXPECT_EQ(info.GetIsrcSp(2)->GetCountryCode().ToUtf8(), "DE");
    EXPECT_EQ(reciBytes.substr(10, 10), std::string(10, '\0')) << "the invalid audio ISRC";
    int a, b2, c2, d;
    info.GetIsrcSpSel(a, b2, c2, d);
    EXPECT_EQ((std::array<int, 4>{a, b2, c2, d}), (std::array<int, 4>{1, 0, 1, 0}));
  }
}

// The list writers fill the templates on a worker holding the global lock
// while the engine thread serves posted work. A record read from a file
// written before its ISRC entries existed has none: they are left empty,
// not made (making one would wait for the engine thread, which waits for
// the lock).
TEST_F(NavTemplate, AWorkerLeavesMissingIsrcsEmpty) {
  OReci* reci = track->GetReci();
  // The one flag set here shows at the end that the record is still written when all its ISRC
  // entries are missing.
  ASSERT_TRUE(reci->SetDecodingFlag(1, 1));
  dmForgetOwnedPart(reci, kOReciVideoIsrcId);
  for (int32_t n = 0; n < kOReciEntryCount; ++n) {
    dmForgetOwnedPart(reci, kOReciAudioIsrcFirstId + uint32_t(n));
    dmForgetOwnedPart(reci, kOReciSubPicIsrcFirstId + uint32_t(n));
  }
  const std::string pci = folder.File("w.pci"), dsi = folder.File("w.dsi");
  dmEngineQueue engine;
  ZuzSetEngineDispatch(&engine);
  std::promise<int> answer;
  std::future<int> ready = answer.get_future();
  std::thread worker([&] {
    StGlobalLock lock;
    CNavTemplate made;
    // The answer is set before Wake, so that the pump finds the future ready when it is woken.
    answer.set_value(made.Create(MString::FromUtf8(pci).c_str(), MString::FromUtf8(dsi).c_str(), At(300),
                                 scenes[1], nullptr));
    engine.Wake();
  });
  engine.PumpUntilReady(ready);
  // The worker may still be inside engine.Wake() when the answer arrives, so it is joined before
  // the dispatch is taken away and the queue goes out of scope.
  worker.join();
  ZuzSetEngineDispatch(nullptr);
  ASSERT_EQ(ready.get(), CNavTemplate::kCreated);
  // Nothing was posted to the engine thread, so Create cannot have waited for it while holding the
  // lock. The three checks after this show that no entry was made on the way.
  EXPECT_EQ(engine.posted.load(), 0);
  EXPECT_EQ(reci->GetStoredVideoIsrc(), nullptr);
  EXPECT_EQ(reci->GetStoredAudioIsrc(0), nullptr);
  EXPECT_EQ(reci->GetStoredSubPicIsrc(7), nullptr);
  const std::string bytes = filetest::ReadAll(pci);
  ASSERT_EQ(bytes.size(), 979u);
  // The ISRC entries empty; the decoding flags still written.
  EXPECT_EQ(bytes.substr(790, 170), std::string(170, '\0'));
  int a, b, c, d;
  Pci read;
  read.ReadBuf(reinterpret_cast<const uint8_t*>(bytes.data()));
  read.GetReci()->GetIsrcSpSel(a, b, c, d);
  EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{0, 1, 0, 0}));
}

TEST_F(NavTemplate, CreateAnswersWhenThePairCannotBeMade) {
  const std::string pci = folder.File("r.pci"), dsi = folder.File("r.dsi");
  RefusingTemplate refusing;
  EXPECT_EQ(refusing.Create(MString::FromUtf8(pci).c_str(), MString::FromUtf8(dsi).c_str(), At(0), scenes[0],
                            nullptr),
            9);
  // Checked before the second Create, which is given the same DSI path and could leave a file
  // there.
  EXPECT_FALSE(filetest::Exists(pci));
  EXPECT_FALSE(filetest::Exists(dsi));
  CNavTemplate plain;
  // The folder "missing" is not created, so the PCI file cannot be opened. The answer is the same
  // 9 as for a failed Fill, so a caller cannot tell the two apart by it.
  const std::string nowhere = folder.File("missing/n.pci");
  EXPECT_EQ(plain.Create(MString::FromUtf8(nowhere).c_str(), MString::FromUtf8(dsi).c_str(), At(0), scenes[0],
                         nullptr),
            9);
}

}  // namespace

#endif
