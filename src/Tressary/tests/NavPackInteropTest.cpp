// NAV packs built by the VOB tree's nodes and the navigation stream, the
// way a multiplexing job drives them, written into a file of packs and read
// back by libdvdread: three cells (four VOBUs, one of them without video;
// one VOBU; three VOBUs), two audio and two sub-picture streams, a
// highlight template with three buttons under time overrides and the
// forced-button modes, and a recordable-disc rewrite. libdvdread must not
// complain, every address must lead to a NAV pack, and every field the
// multiplexer fills must read back as our nodes hold it.
//
// The recordable-disc rewrite puts 1 into the DSI byte that libdvdread
// checks as reserved (dsi_gi.zero1): its complaint about that byte, and no
// other, is expected for the packs of that stream.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// Stands in for the real test when libdvdread isn't there to build against, so that the missing
// judge is reported under a test name.
TEST(NavPackInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "CellNode.h"
#include "MuxStream.h"
#include "NavPackJudge.h"
#include "NavStream.h"
#include "PciDsiData.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

using filetest::TempFolder;

// Makes logical block numbers differ from pack numbers in the file by 500, so that mixing them up
// shows in the comparisons.
constexpr uint32_t kNavPackLbnBase = 500;
// 15 frames of 3003 ticks.
constexpr uint32_t kVobuTicks = 45045;
constexpr int32_t kHliOffset = 90000;

// libdvdread's fields and our getters differ in width and sign. One unsigned type lets them be
// compared bit for bit.
template <typename T>
uint32_t U(T v) {
  return static_cast<uint32_t>(v);
}

// Puts the four BCD bytes in the order of our elapsed time, so 1:02:03 with the frame byte 0xC7
// becomes 0x010203C7.
uint32_t TimeWord(const dvd_time_t& t) {
  return U(t.hour) << 24 | U(t.minute) << 16 | U(t.second) << 8 | U(t.frame_u);
}

// The templates of one highlight period: a PCI with three buttons (or no
// highlight) and a default DSI, written as the track module writes them.
void WriteTemplates(const TempFolder& folder, const std::string& name, bool buttons) {
  PciDsiData data;
  ASSERT_EQ(data.Init(), 0);
  Pci& pci = *data.GetPci();
  pci.GetPciGi()->SetVobuCat(0x4000);
  if (buttons) {
    Hli& hli = *pci.GetHli();
    HlGi& hl = *hli.GetHlGi();
    hl.SetHliSs(1);
    hl.SetHliSPtm(0);
    // Replaced by the end of the cell when the template is applied, while 0xFFFFFFFF for the
    // button end stays unless an override is given.
    hl.SetHliEPtm(0xFFFFFFFE);
    hl.SetBtnSlEPtm(0xFFFFFFFF);
    hl.SetBtnMd(1, 0, 0, 0);
    hl.SetBtnNs(3);
    hl.SetNslBtnNs(3);
    hl.SetFoslBtnn(1);
    hl.SetFoacBtnn(2);
    for (int n = 0; n < 3; ++n) {
      BtnPosi& p = *hli.GetBtnit(n)->GetBtnPosi();
      p.SetBtnColn(1);
      p.SetStartX(100);
      p.SetEndX(300);
      p.SetStartY(100 + 120 * static_cast<uint32_t>(n));
      p.SetEndY(180 + 120 * static_cast<uint32_t>(n));
      // The first two links form a ring over the buttons: button 1 leads to 3 and 2, button 2 to 1
      // and 3, button 3 to 2 and 1. The last two links lead back to the button itself.
      hli.GetBtnit(n)->SetAjbtnPosi(n == 0 ? 3 : n, n == 2 ? 1 : n + 2, n + 1, n + 1);
    }
  }
  // The setters above change the structures only. The buffers written to the files are filled
  // here, so this has to come after the last setter.
  data.PciInfoToBuf();
  data.DsiInfoToBuf();
  filetest::WriteAll(folder.File(name + ".pci"), std::string(reinterpret_cast<char*>(data.GetPciBuf()), 979));
  filetest::WriteAll(folder.File(name + ".dsi"),
                     std::string(reinterpret_cast<char*>(data.GetDsiBuf()), 1017));
}

// A non-NAV pack: pack header and one packet of the stream (payload 0x55).
std::vector<uint8_t> DataPack(uint8_t streamId, uint8_t substream) {
  std::vector<uint8_t> pack(2048, 0x55);
  const uint8_t header[14] = {0, 0, 1, 0xBA, 0x44, 0, 0x04, 0, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
  std::copy(header, header + 14, pack.begin());
  // The packet length 0x07EC is 2028, the 2048 bytes less the 14 of the pack header and the 6 up
  // to and including the length field.
  const uint8_t pes[9] = {0, 0, 1, streamId, 0x07, 0xEC, 0x81, 0x00, 0x00};
  std::copy(pes, pes + 9, pack.begin() + 14);
  // Private stream packets name their substream in the first payload byte, right after the 14 + 9
  // header bytes.
  if (streamId == 0xBD) pack[23] = substream;
  return pack;
}

struct VobuPlan {
  bool video;
  bool audio2;
  bool spUnit;  // a unit of sub-picture stream 1 starts here
};

struct CellPlan {
  std::vector<VobuPlan> vobus;
  std::string templates;
  bool buttons;
  int forcedMode;
  int recordable;
  // In frames of 3003 ticks, where -1 leaves the template's time in force.
  int32_t overrideStart, overrideSelect;
};

class NavPackInterop : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

  // Lays out all nodes with their times first, then writes the packs, and last goes over the
  // finished file again. The first pass must be complete before the second, since a highlight in a
  // cell's first VOBU may end with the cell's last one.
  void Run(const std::vector<CellPlan>& plan) {
    vob = tree.AddSet(0)->AddVob();
    vob->SetName(u"VOB");
    // Start-up: the nodes with their times.
    uint32_t ptm = 90000;
    for (const CellPlan& c : plan) {
      IlvuInfo* ilvu = vob->AddCell(0)->AddIlvu(0);
      for (const VobuPlan& v : c.vobus) {
        VobuNode* node = ilvu->AddVobu(0);
        node->SetStartPtm(ptm);
        // A VOBU without video lasts one frame, the others 15.
        ptm += v.video ? kVobuTicks : 3003;
        node->SetEndPtm(ptm);
        node->SetHliPtsOffset(kHliOffset);
        node->SetAudioCount(2);
        node->SetSubpicCount(2);
      }
      auto stream = std::make_unique<NavStream>(static_cast<int32_t>(streams.size() + 1));
      WriteTemplates(folder, c.templates, c.buttons);
      stream->SetPciFile(folder.Wide(c.templates + ".pci").c_str());
      stream->SetDsiFile(folder.Wide(c.templates + ".dsi").c_str());
      stream->SetHliOverrides(c.overrideStart, -1, c.overrideSelect);
      if (c.forcedMode == 1) stream->SetForcedButtonMode1();
      if (c.forcedMode == 2) stream->SetForcedButtonMode2();
      if (c.forcedMode == 3) stream->SetForcedButtonMode3();
      stream->SetRecordableMode(c.recordable);
      ASSERT_EQ(stream->Open(), 0);
      streams.push_back(std::move(stream));
    }
    // Only the last VOBU has a sequence end. The others are expected to read back what their nodes
    // hold without one.
    tree.GetLastVobu()->SetSeqEndPtm(ptm);

    MuxStream out;
    out.SetFileName(folder.Wide("out.vob").c_str());
    ASSERT_EQ(out.Open(MuxStream::kNew), 0);
    int block = 0;
    // Kept across VOBUs and cells: a VOBU in which no unit starts refers back to the latest one,
    // and before the first unit the value stands for none.
    uint32_t spUnitLbn = 0x7FFFFFFF;
    VobuNode* previous = nullptr;
    VobuNode* node = tree.GetFirstVobu();
    for (size_t c = 0; c < plan.size(); ++c) {
      NavStream& nav = *streams[c];
      nav.SetMuxStream(&out);
      bool current = false;
      for (const VobuPlan& v : plan[c].vobus) {
        const uint32_t packNo = static_cast<uint32_t>(out.GetPosition() / 2048);
        node->SetLbnBase(kNavPackLbnBase);
        node->SetFirstPack(packNo);
        node->SetWriter(&out);
        if (v.spUnit) spUnitLbn = kNavPackLbnBase + packNo;
        node->SetSubpicSync(1, spUnitLbn);
        node->SetSubpicSync(2, 0x7FFFFFFF);
        // The last pack of a VOBU is known only when the next one begins. The fields of the
        // previous NAV pack are filled in while its block hasn't been flushed yet, and then the
        // blocks change over.
        if (previous) {
          previous->SetLastPack(static_cast<int32_t>(packNo) - 1);
          ASSERT_EQ(previous->WriteNavFields(), 0);
          ASSERT_EQ(out.Flush(block), 0);
          block ^= 1;
        }
        // PCI data starts 45 bytes and DSI data 1031 bytes into the NAV pack.
        node->SetPciPos(int64_t{packNo} * 2048 + 45);
        node->SetDsiPos(int64_t{packNo} * 2048 + 1031);
        // The template is loaded once for each cell, at its first VOBU.
        if (!current) {
          nav.ApplyToVobu(node, 1);
          current = true;
        }
        // The node puts its addresses and highlight times into the image before MakeNavPack turns
        // it into a pack, so the order of the two can't be changed.
        ASSERT_EQ(node->ApplyNavTemplate(nav.GetImage(), nav.IsFirstPack()), 0);
        // Grows with the pack number, so that each NAV pack has a clock value of its own: pack 7
        // gets 7300.
        double scr = 1000.0 * packNo + 300;
        ASSERT_EQ(nav.MakeNavPack(scr, 0), 0);
        node->SetScr(static_cast<int32_t>(scr));
        node->SetHasVideo(v.video);
        // A failed ASSERT in here leaves only the lambda. Run goes on, and the failure is seen by
        // HasFatalFailure in the test.
        auto write = [&](uint8_t id, uint8_t sub) {
          ASSERT_EQ(out.WritePack(DataPack(id, sub).data(), 2048), 0);
        };
        auto here = [&] { return static_cast<uint32_t>(out.GetPosition() / 2048); };
        if (v.video) {
          // Taken before the write, so it is the number of the pack about to be written. In the
          // first VOBU the NAV pack is 0, video 1 and 2, audio 3 and 4, sub-picture 5 and video 6,
          // which gives the references 1, 2 and 6 and the next NAV pack 7.
          node->SetRefEndPack1(here());
          write(0xE0, 0);
          node->SetRefEndPack2(here());
          write(0xE0, 0);
        }
        for (int a = 1; a <= 2; ++a) {
          if (a == 2 && !v.audio2) continue;
          // Only a stream's first pack in the VOBU sets the address. A stream with no pack here
          // keeps 0.
          if (!node->IsAudioSyncDone(a)) {
            node->SetAudioSync(a, here());
            node->MarkAudioSyncDone(a);
          }
          write(0xBD, static_cast<uint8_t>(0x80 + a - 1));
        }
        if (v.spUnit) write(0xBD, 0x20);
        if (v.video) {
          node->SetRefEndPack3(here());
          write(0xE0, 0);
        }
        previous = node;
        // The multiplex chain crosses cell borders, so the nodes stay in step with the plan.
        node = node->GetNext();
      }
    }
    // The last VOBU has no successor to complete it, so it is done here, before the final flush.
    previous->SetLastPack(static_cast<int32_t>(out.GetPosition() / 2048) - 1);
    ASSERT_EQ(previous->WriteNavFields(), 0);
    ASSERT_EQ(out.Flush(block), 0);
    ASSERT_EQ(out.Close(), 0);

    // Set only after the file is closed, so these values can reach it through the rewrite alone.
    vob->SetAudioStopPtm(1, 1234567, 0);
    vob->SetAudioGapLen(1, 3003, 0);
    ASSERT_EQ(out.OpenAux(), 0);
    for (VobuNode* v = tree.GetFirstVobu(); v; v = v->GetNext()) ASSERT_EQ(v->RewriteNavPack(), 0);
    out.CloseAux();
  }

  // Every field the multiplexer fills, as libdvdread reads it.
  void ExpectAgrees(const navjudge::NavPack& p, VobuNode& v) {
    SCOPED_TRACE("pack " + std::to_string(p.pack));
    const pci_gi_t& gi = p.pci.pci_gi;
    const dsi_gi_t& dgi = p.dsi.dsi_gi;
    EXPECT_EQ(U(gi.nv_pck_lbn), kNavPackLbnBase + v.GetFirstPack());
    EXPECT_EQ(U(dgi.nv_pck_lbn), kNavPackLbnBase + v.GetFirstPack());
    EXPECT_EQ(U(gi.vobu_s_ptm), v.GetStartPtm());
    EXPECT_EQ(U(gi.vobu_e_ptm), v.GetEndPtm());
    EXPECT_EQ(U(gi.vobu_se_e_ptm), v.GetSeqEndPtm());
    EXPECT_EQ(TimeWord(gi.e_eltm), v.GetCellElapsed());
    EXPECT_EQ(TimeWord(dgi.c_eltm), v.GetCellElapsed());
    EXPECT_EQ(U(dgi.nv_pck_scr), U(v.GetScr()));
    EXPECT_EQ(U(dgi.vobu_ea), U(v.GetLastPack()) - v.GetFirstPack());
    const uint32_t refs[3] = {v.GetRefEndPack1(), v.GetRefEndPack2(), v.GetRefEndPack3()};
    const uint32_t theirs[3] = {U(dgi.vobu_1stref_ea), U(dgi.vobu_2ndref_ea), U(dgi.vobu_3rdref_ea)};
    // The nodes hold pack numbers and the disc holds distances from the NAV pack. A reference that
    // was not set is 0 in both, so the first pack mustn't be subtracted from it.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(theirs[n], refs[n] ? refs[n] - v.GetFirstPack() : 0) << n;
    EXPECT_EQ(U(dgi.vobu_vob_idn), v.GetVobId());
    EXPECT_EQ(U(dgi.vobu_c_idn), v.GetCellId());
    EXPECT_EQ(U(p.dsi.sml_pbi.category), 0u);
    EXPECT_EQ(U(p.dsi.sml_pbi.vob_v_s_s_ptm), vob->GetVideoStartPtm());
    EXPECT_EQ(U(p.dsi.sml_pbi.vob_v_e_e_ptm), vob->GetVideoEndPtm());
    // libdvdread groups the 32 words per stream; compare in wire order.
    uint32_t words[32];
    // On the wire the stop pairs of all eight streams come first, in words 0 to 15, and the gap
    // pairs follow in 16 to 31. The library takes four words at a time, so the gap of stream 1, in
    // words 16 and 17, appears as the stop times of vob_a[4].
    for (int j = 0; j < 8; ++j) {
      words[4 * j] = U(p.dsi.sml_pbi.vob_a[j].stp_ptm1);
      words[4 * j + 1] = U(p.dsi.sml_pbi.vob_a[j].stp_ptm2);
      words[4 * j + 2] = U(p.dsi.sml_pbi.vob_a[j].gap_len1);
      words[4 * j + 3] = U(p.dsi.sml_pbi.vob_a[j].gap_len2);
    }
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(words[2 * (i - 1)], vob->GetAudioStopPtm1(i)) << i;
      EXPECT_EQ(words[2 * (i - 1) + 1], vob->GetAudioStopPtm2(i)) << i;
      EXPECT_EQ(words[16 + 2 * (i - 1)], vob->GetAudioGapLen1(i)) << i;
      EXPECT_EQ(words[17 + 2 * (i - 1)], vob->GetAudioGapLen2(i)) << i;
    }
    uint32_t sri[42];
    // Built afresh from the finished tree, so the rewritten packs are held against the final
    // layout.
    v.BuildVobuSri(sri);
    const vobu_sri_t& s = p.dsi.vobu_sri;
    EXPECT_EQ(U(s.next_video), sri[0]);
    for (int k = 0; k < 19; ++k) EXPECT_EQ(U(s.fwda[k]), sri[1 + k]) << k;
    EXPECT_EQ(U(s.next_vobu), sri[20]);
    EXPECT_EQ(U(s.prev_vobu), sri[21]);
    for (int k = 0; k < 19; ++k) EXPECT_EQ(U(s.bwda[k]), sri[22 + k]) << k;
    EXPECT_EQ(U(s.prev_video), sri[41]);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(U(p.dsi.synci.a_synca[i - 1]), v.GetAudioSync(i)) << i;
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(U(p.dsi.synci.sp_synca[i - 1]), v.GetSubpicSync(i)) << i;
  }

  TempFolder folder;
  VobTree tree;
  VobNode* vob = nullptr;
  std::vector<std::unique_ptr<NavStream>> streams;
};

TEST_F(NavPackInterop, ThreeCellsJudgedByLibdvdread) {
  const std::vector<CellPlan> plan = {
      {{{true, true, true}, {true, false, false}, {false, true, false}, {true, true, false}},
       "a",
       true,
       1,
       0,
       2,
       100},
      {{{true, false, false}}, "b", true, 2, 1, -1, -1},
      {{{true, true, false}, {true, true, true}, {true, false, false}}, "c", false, 3, 0, -1, -1},
  };
  Run(plan);
  // An ASSERT that fails in Run returns from Run only, and judging a file written halfway would
  // just add noise.
  if (HasFatalFailure()) return;
  const navjudge::Judgement judged = navjudge::Judge(folder.File("out.vob"), kNavPackLbnBase);
  EXPECT_EQ(judged.faults, std::vector<std::string>{});
  // Four, one and three VOBUs, each with one NAV pack.
  ASSERT_EQ(judged.packs.size(), 8u);

  std::vector<VobuNode*> nodes;
  for (VobuNode* v = tree.GetFirstVobu(); v; v = v->GetNext()) nodes.push_back(v);
  for (size_t n = 0; n < nodes.size(); ++n) {
    const navjudge::NavPack& p = judged.packs[n];
    ExpectAgrees(p, *nodes[n]);
    const hl_gi_t& hl = p.pci.hli.hl_gi;
    // Cell 1 ends at 90000 + 3 * 45045 + 3003 = 228138, and cell 2 one full VOBU later, at 273183.
    const uint32_t cell1End = U(vob->GetFirstCell()->GetEndPtm());
    const uint32_t cell2End = U(vob->GetFirstCell()->GetNext()->GetEndPtm());
    const std::vector<std::string> expectedComplaints =
        n == 4 ? std::vector<std::string>{"dsi->dsi_gi.zero1 == 0"} : std::vector<std::string>{};
    EXPECT_EQ(navjudge::CheckFailures(p.complaints), expectedComplaints) << n;
    // The overrides replace the template's times before the offset is added: 2 * 3003 + 90000 =
    // 96006 for the start and 100 * 3003 + 90000 = 390300 for the button end. Mode 1 keeps the
    // selected button 1 and clears the activated button, which the template sets to 2.
    if (n < 4) {  // cell 1: overrides, forced-button mode 1
      EXPECT_EQ(U(hl.hli_ss), n == 0 ? 1u : 2u) << n;
      EXPECT_EQ(U(hl.hli_s_ptm), 2u * 3003 + kHliOffset) << n;
      EXPECT_EQ(U(hl.hli_e_ptm), cell1End) << n;
      EXPECT_EQ(U(hl.btn_se_e_ptm), 100u * 3003 + kHliOffset) << n;
      EXPECT_EQ(U(hl.fosl_btnn), 1u);
      EXPECT_EQ(U(hl.foac_btnn), 0u);
      EXPECT_EQ(U(hl.btn_ns), 3u);
      EXPECT_EQ(U(p.pci.pci_gi.vobu_cat), 0x4000u);
    } else if (n == 4) {  // cell 2: forced-button mode 2, recordable disc
      // Without overrides the start is the template's 0 plus the offset, and the open button end
      // stays. Mode 2 clears both forced buttons, and the recordable rewrite takes the 0x4000 out
      // of the category.
      EXPECT_EQ(U(hl.hli_ss), 1u);
      EXPECT_EQ(U(hl.hli_s_ptm), U(kHliOffset));
      EXPECT_EQ(U(hl.hli_e_ptm), cell2End);
      EXPECT_EQ(U(hl.btn_se_e_ptm), 0xFFFFFFFFu);
      EXPECT_EQ(U(hl.fosl_btnn), 0u);
      EXPECT_EQ(U(hl.foac_btnn), 0u);
      EXPECT_EQ(U(p.pci.pci_gi.vobu_cat), 0x0000u);
      EXPECT_EQ(U(p.dsi.dsi_gi.zero1), 1u);
    } else {  // cell 3: no highlight
      EXPECT_EQ(U(hl.hli_ss), 0u);
      EXPECT_EQ(U(hl.btn_ns), 0u);
      EXPECT_EQ(U(p.dsi.dsi_gi.zero1), 0u);
    }
  }
  // Spot checks in libdvdread's own terms: the VOBU without video, the
  // audio stream missing from a VOBU, the sub-picture stream without a
  // unit, the one-VOBU cell.
  EXPECT_EQ(U(judged.packs[1].dsi.vobu_sri.next_vobu) & 0x80000000u, 0u);
  EXPECT_EQ(U(judged.packs[1].dsi.synci.a_synca[1]), 0u);
  EXPECT_EQ(U(judged.packs[0].dsi.synci.sp_synca[1]), 0x7FFFFFFFu);
  EXPECT_EQ(U(judged.packs[4].dsi.vobu_sri.next_vobu), 0x3FFFFFFFu);
  EXPECT_EQ(U(judged.packs[4].dsi.vobu_sri.prev_vobu), 0x3FFFFFFFu);
  // The video pointers of the lone VOBU keep bit 31 although they have no target, unlike the plain
  // neighbour pointers above.
  EXPECT_EQ(U(judged.packs[4].dsi.vobu_sri.next_video), 0xBFFFFFFFu);
  EXPECT_EQ(U(judged.packs[4].dsi.vobu_sri.prev_video), 0xBFFFFFFFu);
  EXPECT_EQ(U(judged.packs[7].pci.pci_gi.vobu_se_e_ptm), nodes[7]->GetEndPtm());
  EXPECT_EQ(U(judged.packs[0].dsi.sml_pbi.vob_a[0].stp_ptm1), 1234567u);
}

}  // namespace

#endif
