// The PCI and DSI images our writers produce, read by libdvdread's
// navigation pack parser (navRead_PCI, navRead_DSI): every field it knows
// must agree with our structures, for default structures, for a menu pack
// filled with plausible values (of which libdvdread must not complain), and
// for structures parsed from random images (every bit of every field set
// somewhere).
//
// libdvdread groups the 32 audio time words of SML_PBI per stream as
// (stop 1, stop 2, gap 1, gap 2); the published layout, which we follow,
// holds the 8 stop-time pairs first and the 8 gap-length pairs after them.
// The words are therefore compared in wire order.
#include <gtest/gtest.h>

#include <random>
#include <string>

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

#include "Dsi.h"
#include "NVCommand.h"
#include "NavPackImages.h"
#include "Pci.h"

namespace {

// Packed and bit fields cannot bind to EXPECT_EQ's references.
template <typename T>
uint32_t U(T v) {
  return static_cast<uint32_t>(v);
}

// Packs the four time bytes with the hour on top, as our GetCEltm returns them. 0x00012345 means
// minute 0x01, second 0x23 and frame byte 0x45, whose two top bits are the frame rate code and
// whose other six are the frame in BCD.
uint32_t TimeWord(const dvd_time_t& t) {
  return U(t.hour) << 24 | U(t.minute) << 16 | U(t.second) << 8 | U(t.frame_u);
}

// Rebuilds the 32-bit word from libdvdread's single flags. The list must run from bit 24 down to
// bit 0, since each round shifts the earlier flags up by one. Flag k ends at bit 24 - k: go_up is
// entry 20 and so bit 4, chapter_search_or_play is entry 23 and so bit 1.
uint32_t UopWord(const user_ops_t& u) {
  const uint32_t flags[25] = {U(u.video_pres_mode_change),
                              U(u.karaoke_audio_pres_mode_change),
                              U(u.angle_change),
                              U(u.subpic_stream_change),
                              U(u.audio_stream_change),
                              U(u.pause_on),
                              U(u.still_off),
                              U(u.button_select_or_activate),
                              U(u.resume),
                              U(u.chapter_menu_call),
                              U(u.angle_menu_call),
                              U(u.audio_menu_call),
                              U(u.subpic_menu_call),
                              U(u.root_menu_call),
                              U(u.title_menu_call),
                              U(u.backward_scan),
                              U(u.forward_scan),
                              U(u.next_pg_search),
                              U(u.prev_or_top_pg_search),
                              U(u.time_or_chapter_search),
                              U(u.go_up),
                              U(u.stop),
                              U(u.title_play),
                              U(u.chapter_search_or_play),
                              U(u.title_or_time_play)};
  // The reserved field goes in first, so that 25 shifts carry it to the bits above the flags and a
  // wrong reserved bit shows as well.
  uint32_t word = U(u.zero);
  for (uint32_t f : flags) word = word << 1 | f;
  return word;
}

struct Parsed {
  pci_t pci;
  dsi_t dsi;
  std::string complaints;  // what libdvdread printed while parsing
};

// Both structures go through our writers first, so the comparisons cover our writing as well as
// our reading. Capturing has to start before the parser runs, and both streams are taken so that a
// complaint counts wherever it is printed.
Parsed ParseWithDvdread(const Pci& pci, const Dsi& dsi) {
  Image pciImage = WireImage(pci);
  Image dsiImage = WireImage(dsi);
  // Zeroed first, so that a field the parser leaves alone compares as 0 and not as leftover
  // memory.
  Parsed parsed{};
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  navRead_PCI(&parsed.pci, pciImage.data());
  navRead_DSI(&parsed.dsi, dsiImage.data());
  // Text still held in the C library's buffers must reach the captured streams before they are
  // read back.
  std::fflush(stderr);
  std::fflush(stdout);
  parsed.complaints = testing::internal::GetCapturedStderr();
  parsed.complaints += testing::internal::GetCapturedStdout();
  return parsed;
}

// Compares one button entry in three parts: the packed position, the word of adjacent buttons and
// the eight command bytes. The reserved bits are compared too, because random images set them and
// the writer must pass them on.
void ExpectButtonAgrees(const Btnit& ours, const btni_t& theirs, int n) {
  SCOPED_TRACE("button " + std::to_string(n));
  const BtnPosi& p = *ours.GetBtnPosi();
  EXPECT_EQ(p.GetBtnColn(), U(theirs.btn_coln));
  EXPECT_EQ(p.GetStartX(), U(theirs.x_start));
  EXPECT_EQ(p.GetEndX(), U(theirs.x_end));
  EXPECT_EQ(p.GetAutoActionMode(), U(theirs.auto_action_mode));
  EXPECT_EQ(p.GetStartY(), U(theirs.y_start));
  EXPECT_EQ(p.GetEndY(), U(theirs.y_end));
  // The reserved bits between the position fields.
  const Image image = WireImage(p);
  // Byte 1 holds the low four bits of the start x, two reserved bits and the top two bits of the
  // end x. Shifting by 2 and masking with 3 leaves the reserved pair; byte 4 is built the same way
  // for y.
  EXPECT_EQ(U(image[1] >> 2 & 3), U(theirs.zero1));
  EXPECT_EQ(U(image[4] >> 2 & 3), U(theirs.zero2));
  // One byte per direction from the top: up, down, left, right. The low six bits are the button
  // number and the two above them are reserved, so 0x01020304 reads as up 1, down 2, left 3 and
  // right 4.
  const uint32_t aj = ours.GetAjbtnPosi();
  EXPECT_EQ(aj >> 24 & 0x3F, U(theirs.up));
  EXPECT_EQ(aj >> 16 & 0x3F, U(theirs.down));
  EXPECT_EQ(aj >> 8 & 0x3F, U(theirs.left));
  EXPECT_EQ(aj & 0x3F, U(theirs.right));
  EXPECT_EQ(aj >> 30, U(theirs.zero3));
  EXPECT_EQ(aj >> 22 & 3, U(theirs.zero4));
  EXPECT_EQ(aj >> 14 & 3, U(theirs.zero5));
  EXPECT_EQ(aj >> 6 & 3, U(theirs.zero6));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ours.GetBtnCmd(k), theirs.cmd.bytes[k]) << k;
}

// Walks the PCI in wire order: general information, non-seamless angles, highlight. Where the
// reserved bytes are needed they are taken from the part's own wire image.
void ExpectPciAgrees(const Pci& ours, const pci_t& theirs) {
  const PciGi& gi = *ours.GetPciGi();
  EXPECT_EQ(gi.GetNvPckLbn(), U(theirs.pci_gi.nv_pck_lbn));
  EXPECT_EQ(U(gi.GetVobuCat()), U(theirs.pci_gi.vobu_cat));
  // Bytes 6 and 7 follow the four-byte block number and the two-byte category and are reserved.
  // They are joined high byte first.
  EXPECT_EQ(U(WireImage(gi)[6] << 8 | WireImage(gi)[7]), U(theirs.pci_gi.zero1));
  EXPECT_EQ(gi.GetVobuUopCtl(), UopWord(theirs.pci_gi.vobu_uop_ctl));
  EXPECT_EQ(gi.GetVobuSPtm(), U(theirs.pci_gi.vobu_s_ptm));
  EXPECT_EQ(gi.GetVobuEPtm(), U(theirs.pci_gi.vobu_e_ptm));
  EXPECT_EQ(gi.GetVobuSeEPtm(), U(theirs.pci_gi.vobu_se_e_ptm));
  EXPECT_EQ(gi.GetCEltm(), TimeWord(theirs.pci_gi.e_eltm));
  EXPECT_EQ(Image(gi.GetVobuIsrc(), gi.GetVobuIsrc() + 32),
            Image(theirs.pci_gi.vobu_isrc, theirs.pci_gi.vobu_isrc + 32));

  for (int n = 0; n < 9; ++n) {
    const NsmlAglCDsta& d = *ours.GetNsmlAgli()->GetNsmlAglCDsta(n);
    // libdvdread keeps the whole word, while our class splits it into bit 31 (the location) and
    // the 31 bits below (the address). The shift binds tighter than the bitwise or, so no brackets
    // are needed.
    EXPECT_EQ(d.GetAglCLocation() << 31 | d.GetAglCDsta(), U(theirs.nsml_agli.nsml_agl_dsta[n])) << n;
  }

  const HlGi& hl = *ours.GetHli()->GetHlGi();
  const hl_gi_t& t = theirs.hli.hl_gi;
  EXPECT_EQ(hl.GetHliSs(), U(t.hli_ss));
  EXPECT_EQ(hl.GetHliSPtm(), U(t.hli_s_ptm));
  EXPECT_EQ(hl.GetHliEPtm(), U(t.hli_e_ptm));
  EXPECT_EQ(hl.GetBtnSlEPtm(), U(t.btn_se_e_ptm));
  // Our getter returns the 16-bit mode as one value that libdvdread splits. Each nibble has its
  // reserved bits on top: two above the group count, one above each of the three display types.
  // 0x1000 is therefore one group with all types 0.
  const uint32_t md = hl.GetBtnMd();
  EXPECT_EQ(md >> 14 & 3, U(t.zero1));
  EXPECT_EQ(md >> 12 & 3, U(t.btngr_ns));
  EXPECT_EQ(md >> 11 & 1, U(t.zero2));
  EXPECT_EQ(md >> 8 & 7, U(t.btngr1_dsp_ty));
  EXPECT_EQ(md >> 7 & 1, U(t.zero3));
  EXPECT_EQ(md >> 4 & 7, U(t.btngr2_dsp_ty));
  EXPECT_EQ(md >> 3 & 1, U(t.zero4));
  EXPECT_EQ(md & 7, U(t.btngr3_dsp_ty));
  EXPECT_EQ(hl.GetBtnOfn(), U(t.btn_ofn));
  EXPECT_EQ(hl.GetBtnNs(), U(t.btn_ns));
  EXPECT_EQ(hl.GetNslBtnNs(), U(t.nsl_btn_ns));
  // The reserved byte between the count of numerically selectable buttons (byte 18) and the forced
  // selection (byte 20).
  EXPECT_EQ(U(WireImage(hl)[19]), U(t.zero5));
  EXPECT_EQ(hl.GetFoslBtnn(), U(t.fosl_btnn));
  EXPECT_EQ(hl.GetFoacBtnn(), U(t.foac_btnn));
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(ours.GetHli()->GetBtnColit(n)->GetSlColi(), U(theirs.hli.btn_colit.btn_coli[n][0])) << n;
    EXPECT_EQ(ours.GetHli()->GetBtnColit(n)->GetAcColi(), U(theirs.hli.btn_colit.btn_coli[n][1])) << n;
  }
  // All 36 entries are compared, whatever the button count says, so unused entries must agree too.
  for (int n = 0; n < 36; ++n) ExpectButtonAgrees(*ours.GetHli()->GetBtnit(n), theirs.hli.btnit[n], n);
  // libdvdread does not read RECI.
}

// Walks the DSI in wire order: general information, seamless playback, seamless angles, search
// table, synchronous information. The audio words and the forward search entries are indexed
// differently on the two sides and are lined up here.
void ExpectDsiAgrees(const Dsi& ours, const dsi_t& theirs) {
  const DsiGi& gi = *ours.GetDsiGi();
  EXPECT_EQ(gi.GetNvPckScr(), U(theirs.dsi_gi.nv_pck_scr));
  EXPECT_EQ(gi.GetNvPckLbn(), U(theirs.dsi_gi.nv_pck_lbn));
  EXPECT_EQ(gi.GetVobuEa(), U(theirs.dsi_gi.vobu_ea));
  EXPECT_EQ(gi.GetVobu1strefEa(), U(theirs.dsi_gi.vobu_1stref_ea));
  EXPECT_EQ(gi.GetVobu2ndrefEa(), U(theirs.dsi_gi.vobu_2ndref_ea));
  EXPECT_EQ(gi.GetVobu3rdrefEa(), U(theirs.dsi_gi.vobu_3rdref_ea));
  EXPECT_EQ(U(gi.GetVobuVobIdn()), U(theirs.dsi_gi.vobu_vob_idn));
  // What our class calls the adaptation id is a reserved byte to libdvdread, but the position is
  // the same.
  EXPECT_EQ(U(gi.GetVobuAdpId()), U(theirs.dsi_gi.zero1));
  EXPECT_EQ(U(gi.GetVobuCIdn()), U(theirs.dsi_gi.vobu_c_idn));
  EXPECT_EQ(gi.GetCEltm(), TimeWord(theirs.dsi_gi.c_eltm));

  const SmlPbi& pbi = *ours.GetSmlPbi();
  EXPECT_EQ(pbi.GetVobuSmlCat(), U(theirs.sml_pbi.category));
  EXPECT_EQ(pbi.GetIlvuEa(), U(theirs.sml_pbi.ilvu_ea));
  EXPECT_EQ(pbi.GetNtIlvuSa(), U(theirs.sml_pbi.ilvu_sa));
  EXPECT_EQ(pbi.GetNtIlvuSz(), U(theirs.sml_pbi.size));
  EXPECT_EQ(pbi.GetVobVSPtm(), U(theirs.sml_pbi.vob_v_s_s_ptm));
  EXPECT_EQ(pbi.GetVobVEPtm(), U(theirs.sml_pbi.vob_v_e_e_ptm));
  // Both arrays are filled so that index k is the k-th word on the wire. Our second stop time of
  // pair 1 goes to word 3, which libdvdread calls gap 2 of stream 0; our first gap length of pair
  // 0 goes to word 16, which it calls stop 1 of stream 4.
  uint32_t ourWords[32], theirWords[32];
  for (int n = 0; n < 8; ++n) {
    ourWords[2 * n] = pbi.GetVobAStpPtm(n)->GetVobATime1();
    ourWords[2 * n + 1] = pbi.GetVobAStpPtm(n)->GetVobATime2();
    ourWords[16 + 2 * n] = pbi.GetVobAGapLen(n)->GetVobATime1();
    ourWords[16 + 2 * n + 1] = pbi.GetVobAGapLen(n)->GetVobATime2();
    theirWords[4 * n] = theirs.sml_pbi.vob_a[n].stp_ptm1;
    theirWords[4 * n + 1] = theirs.sml_pbi.vob_a[n].stp_ptm2;
    theirWords[4 * n + 2] = theirs.sml_pbi.vob_a[n].gap_len1;
    theirWords[4 * n + 3] = theirs.sml_pbi.vob_a[n].gap_len2;
  }
  for (int k = 0; k < 32; ++k) EXPECT_EQ(ourWords[k], theirWords[k]) << "audio time word " << k;

  for (int n = 0; n < 9; ++n) {
    const SmlAglCDsta& d = *ours.GetSmlAgli()->GetSmlAglCDsta(n);
    EXPECT_EQ(d.GetAglCLocation() << 31 | d.GetAglCDsta(), U(theirs.sml_agli.data[n].address)) << n;
    EXPECT_EQ(d.GetAglCSize(), U(theirs.sml_agli.data[n].size)) << n;
  }

  const VobuSri& sri = *ours.GetVobuSri();
  const vobu_sri_t& s = theirs.vobu_sri;
  EXPECT_EQ(sri.GetFwdiVideo(), U(s.next_video));
  EXPECT_EQ(sri.GetFwdiNext(), U(s.next_vobu));
  EXPECT_EQ(sri.GetBwdiPrev(), U(s.prev_vobu));
  EXPECT_EQ(sri.GetBwdiVideo(), U(s.prev_video));
  // libdvdread keeps both search tables in wire order: forward entries run
  // from the farthest (index 18) to the nearest, backward ones the other way.
  for (int n = 0; n < 19; ++n) {
    // Our index 0 is the nearest entry in both directions, so GetFwdi(0) meets fwda[18] while
    // GetBwdi(0) meets bwda[0].
    EXPECT_EQ(sri.GetFwdi(n), U(s.fwda[18 - n])) << n;
    EXPECT_EQ(sri.GetBwdi(n), U(s.bwda[n])) << n;
  }

  for (int n = 0; n < 8; ++n) EXPECT_EQ(U(ours.GetSynci()->GetASynca(n)), U(theirs.synci.a_synca[n])) << n;
  for (int n = 0; n < 32; ++n) EXPECT_EQ(ours.GetSynci()->GetSpSynca(n), U(theirs.synci.sp_synca[n])) << n;
}

// A menu pack as a disc holds it: three buttons in one group, colour
// tables, ISRC entries, seamless and search information.
void FillMenuPack(Pci& pci, Dsi& dsi) {
  PciGi& gi = *pci.GetPciGi();
  gi.SetNvPckLbn(1234);
  gi.SetApstb(1);
  gi.SetVobuUopCtl(0x00000012);
  // Bits 4 and 1, which are go_up and chapter_search_or_play in libdvdread's structure.
  gi.SetVobuSPtm(90000);
  // Presentation times count a 90 kHz clock: the unit starts at one second and lasts 45045 ticks,
  // about half a second.
  gi.SetVobuEPtm(135045);
  gi.SetVobuSeEPtm(135045);
  gi.SetCEltm(0x00012345);  // 00:01:23, frame 5 at 25 frames a second
  uint8_t isrc[32];
  // Runs from A to Z and on to F, so every one of the 32 bytes is non-zero and a dropped one
  // shows.
  for (int k = 0; k < 32; ++k) isrc[k] = static_cast<uint8_t>('A' + k % 26);
  gi.SetVobuIsrc(isrc);
  pci.GetNsmlAgli()->GetNsmlAglCDsta(0)->SetAglCDsta(0x120);
  // Location and address share a word and are set separately; together they give 0x80000040.
  pci.GetNsmlAgli()->GetNsmlAglCDsta(1)->SetAglCLocation(1);
  pci.GetNsmlAgli()->GetNsmlAglCDsta(1)->SetAglCDsta(0x40);

  Hli& hli = *pci.GetHli();
  HlGi& hl = *hli.GetHlGi();
  hl.SetHliSs(1);
  hl.SetHliSPtm(90000);
  hl.SetHliEPtm(0xFFFFFFFF);
  hl.SetBtnSlEPtm(0xFFFFFFFF);
  hl.SetBtnMd(1, 0, 0, 0);
  hl.SetBtnOfn(0);
  hl.SetBtnNs(3);
  hl.SetNslBtnNs(3);
  hl.SetFoslBtnn(1);
  hl.SetFoacBtnn(0);
  // The eight values are four bits each, the first one on top, which makes this word 0x1234FF80.
  hli.GetBtnColit(0)->SetSlColi(1, 2, 3, 4, 15, 15, 8, 0);
  hli.GetBtnColit(0)->SetAcColi(5, 6, 7, 8, 15, 15, 15, 0);
  // The second table is given as a ready word, and the third stays at its default so that an
  // untouched table is compared as well.
  hli.GetBtnColit(1)->SetSlColi(0x9ABCDEF0);
  for (int n = 0; n < 3; ++n) {
    Btnit& b = *hli.GetBtnit(n);
    BtnPosi& p = *b.GetBtnPosi();
    p.SetBtnColn(1);
    p.SetStartX(100);
    p.SetEndX(300);
    p.SetAutoActionMode(n == 2 ? 1 : 0);
    // The rows start at 100, 220 and 340 and are 80 high, so the buttons do not overlap.
    p.SetStartY(100 + 120 * static_cast<uint32_t>(n));
    p.SetEndY(180 + 120 * static_cast<uint32_t>(n));
    // Button numbers count from 1 while n counts from 0. Up and down wrap round the column: the
    // first button gets up 3 and down 2, the last up 2 and down 1. Left and right lead back to the
    // button itself.
    b.SetAjbtnPosi(n == 0 ? 3 : n, n == 2 ? 1 : n + 2, n + 1, n + 1);
    C_NVCommand command;
    // The three buttons link to program chains 2, 3 and 4, so commands swapped between buttons
    // would show.
    command.Set_CMD_LINK(LinkPGCN, n + 2, 0);
    const uint8_t* bytes = command.ConvertToDVD();
    for (int k = 0; k < 8; ++k) b.SetBtnCmd(bytes[k], k);
  }
  // None of these values is compared with libdvdread. They put non-zero bytes behind the highlight
  // information, which must not disturb the parts that are read.
  Reci& reci = *pci.GetReci();
  reci.GetIsrcV()->SetCountryCode("us");
  reci.GetIsrcV()->SetCopyrightHolderCode("QM1");
  reci.GetIsrcV()->SetRecordingYear(2024);
  reci.GetIsrcV()->SetRecordingNumber(4711);
  reci.GetIsrcA(0)->SetCountryCode("GB");
  reci.SetIsrcSpSel(1, 0, 0, 1);

  DsiGi& dgi = *dsi.GetDsiGi();
  dgi.SetNvPckScr(0x00012345);
  dgi.SetNvPckLbn(1234);
  dgi.SetVobuEa(211);
  // The reference ends rise and stay below the unit's end address of 211.
  dgi.SetVobu1strefEa(40);
  dgi.SetVobu2ndrefEa(90);
  dgi.SetVobu3rdrefEa(130);
  dgi.SetVobuVobIdn(1);
  dgi.SetVobuCIdn(2);
  dgi.SetCEltm(0x00012345);
  SmlPbi& pbi = *dsi.GetSmlPbi();
  pbi.SetVobuSmlCatIlvuFlag(1);
  pbi.SetVobuSmlCatUnitStartFlag(1);
  pbi.SetIlvuEa(700);
  pbi.SetNtIlvuSa(1400);
  pbi.SetNtIlvuSz(650);
  pbi.SetVobVSPtm(90000);
  pbi.SetVobVEPtm(900000);
  // The stop at 899000 and the gap of 1000 set below for the same pair add up to the video end
  // time of 900000.
  pbi.GetVobAStpPtm(0)->SetVobATime1(899000);
  pbi.GetVobAStpPtm(1)->SetVobATime2(899500);
  pbi.GetVobAGapLen(0)->SetVobATime1(1000);
  // This is the last of the 32 audio words: 16 + 2 * 7 + 1 = 31.
  pbi.GetVobAGapLen(7)->SetVobATime2(2000);
  dsi.GetSmlAgli()->GetSmlAglCDsta(0)->SetAglCDsta(700);
  dsi.GetSmlAgli()->GetSmlAglCDsta(0)->SetAglCSize(650);
  dsi.GetSmlAgli()->GetSmlAglCDsta(1)->SetAglCLocation(1);
  dsi.GetSmlAgli()->GetSmlAglCDsta(1)->SetAglCDsta(650);
  dsi.GetSmlAgli()->GetSmlAglCDsta(1)->SetAglCSize(700);
  VobuSri& sri = *dsi.GetVobuSri();
  sri.SetFwdiVideo(212);
  sri.SetFwdiNext(212, 1);
  sri.SetBwdiPrev(198, 1);
  sri.SetBwdiVideo(198);
  for (int n = 0; n < 19; ++n) {
    // Addresses run from 212 at n = 0 to 4028 at n = 18. The third argument is set for n = 17
    // alone, so a shift by one entry would show there too; libdvdread sees that entry as fwda[1].
    sri.SetFwdi(212u * static_cast<uint32_t>(n + 1), 1, n == 17, n);
    // The address has all 30 low bits set and both flags are clear, the usual mark for an entry
    // without a target.
    sri.SetBwdi(0x3FFFFFFF, 0, 0, n);
  }
  dsi.GetSynci()->SetASynca(3, 0);
  dsi.GetSynci()->SetASynca(0x3FFF, 1);
  dsi.GetSynci()->SetSpSynca(7, 0);
}

TEST(NavPackInterop, DefaultStructures) {
  Pci pci;
  Dsi dsi;
  const Parsed parsed = ParseWithDvdread(pci, dsi);
  ExpectPciAgrees(pci, parsed.pci);
  ExpectDsiAgrees(dsi, parsed.dsi);
  EXPECT_EQ("", parsed.complaints);
}

TEST(NavPackInterop, MenuPackWithButtonsAndHighlight) {
  Pci pci;
  Dsi dsi;
  FillMenuPack(pci, dsi);
  const Parsed parsed = ParseWithDvdread(pci, dsi);
  ExpectPciAgrees(pci, parsed.pci);
  ExpectDsiAgrees(dsi, parsed.dsi);
  EXPECT_EQ("", parsed.complaints);
  // Spot checks in libdvdread's own terms.
  EXPECT_EQ(1u, U(parsed.pci.hli.hl_gi.btngr_ns));
  EXPECT_EQ(3u, U(parsed.pci.hli.hl_gi.btn_ns));
  // The second row starts at 100 + 120 * 1. The comparisons above rest on our own getters; these
  // checks go back to the values put in, so an error shared by a setter and its getter cannot
  // hide.
  EXPECT_EQ(220u, U(parsed.pci.hli.btnit[1].y_start));
  EXPECT_EQ(1u, U(parsed.pci.hli.btnit[2].auto_action_mode));
  EXPECT_EQ(1u, U(parsed.pci.pci_gi.vobu_uop_ctl.go_up));
  EXPECT_EQ(1u, U(parsed.pci.pci_gi.vobu_uop_ctl.chapter_search_or_play));
  EXPECT_EQ(0u, U(parsed.pci.pci_gi.vobu_uop_ctl.title_play));
  EXPECT_EQ(0x23u, U(parsed.pci.pci_gi.e_eltm.second));
  // The flag passed to SetFwdiNext is bit 31 and leaves the address 212 below it unchanged.
  EXPECT_EQ(0x80000000u | 212u, U(parsed.dsi.vobu_sri.next_vobu));
  EXPECT_EQ(0x80000000u | 212u, U(parsed.dsi.vobu_sri.fwda[18]));
  // The farthest forward entry comes first on the wire: our n = 18 with 212 * 19 = 4028.
  EXPECT_EQ(0x80000000u | 212u * 19, U(parsed.dsi.vobu_sri.fwda[0]));
  EXPECT_EQ(0x3FFFFFFFu, U(parsed.dsi.vobu_sri.bwda[0]));
}

TEST(NavPackInterop, StructuresParsedFromRandomImages) {
  // The fixed seed gives the same images on each run, so a failing round can be repeated.
  std::mt19937 random(2048);
  bool complained = false;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Pci pci;
    Dsi dsi;
    pci.ReadBuf(RandomImage(random, Pci::kBytes).data());
    dsi.ReadBuf(RandomImage(random, Dsi::kBytes).data());
    const Parsed parsed = ParseWithDvdread(pci, dsi);
    complained = complained || !parsed.complaints.empty();
    ExpectPciAgrees(pci, parsed.pci);
    ExpectDsiAgrees(dsi, parsed.dsi);
    // One wrong field would fail in nearly every round, so the first bad round ends the loop and
    // keeps the output readable.
    if (HasFailure()) break;
  }
  // Random reserved bits draw complaints: the silence asked of the
  // plausible packs above is libdvdread's verdict, not a lost stream.
  EXPECT_TRUE(complained);
}

}  // namespace
