// Video managers written by C_VmgInfo, read by libdvdread: ifoOpen(dvd, 0)
// through DVDOpen2 with a logger sees no failed check, first with the
// backup absent (so the IFO is read) and then with the IFO absent, and
// every field it reads of VMGI_MAT, the first-play chain, TT_SRPT,
// PTL_MAIT, VTS_ATRT and the menu address tables is what was built.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(VmgInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <filesystem>

#include "support/ReaderLog.h"
#include "support/VmgFixture.h"

namespace {

struct VmgInterop : gentest::VmgFixture, ::testing::WithParamInterface<bool> {};

// Opens the disc at root and reads the video manager; checks what every
// table holds against the built video manager.
void Judge(const std::string& root, const C_VmgInfo& vmg, const std::vector<gentest::TitleSearchSpec>& titles,
           const C_VtsInfoMgrTab& vtsMat) {
  gentest::ReaderLog log;
  dvd_reader_t* dvd = DVDOpen2(&log, &log.logger, root.c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* ifo = ifoOpen(dvd, 0);
  ASSERT_NE(ifo, nullptr) << ::testing::PrintToString(log.lines);
  EXPECT_FALSE(log.Failed()) << ::testing::PrintToString(log.lines);
  const C_VmgInfoMgrTab& mat = *vmg.GetVmgiMat();

  const vmgi_mat_t& m = *ifo->vmgi_mat;
  EXPECT_EQ(std::string(m.vmg_identifier, 12), "DVDVIDEO-VMG");
  EXPECT_EQ(m.vmg_last_sector, mat.GetField32(C_VmgInfoMgrTab::kVmgEa));
  EXPECT_EQ(m.vmgi_last_sector, mat.GetField32(C_VmgInfoMgrTab::kVmgiEa));
  // Format version 1.1 in the second byte of the version field, read from
  // whichever of the file and its backup is there.
  std::string written = root + "/VIDEO_TS/VIDEO_TS.IFO";
  if (!std::filesystem::exists(written)) written = root + "/VIDEO_TS/VIDEO_TS.BUP";
  EXPECT_EQ(static_cast<uint8_t>(filetest::ReadAll(written).at(0x21)), 0x11);
  EXPECT_EQ(m.vmg_category, static_cast<uint32_t>(mat.GetRegionMask()) << 16);
  EXPECT_EQ(m.vmg_nr_of_volumes, 1);
  EXPECT_EQ(m.vmg_this_volume_nr, 1);
  EXPECT_EQ(m.disc_side, 1);
  EXPECT_EQ(m.vmg_nr_of_title_sets, 2);
  EXPECT_EQ(std::string(m.provider_identifier, 32), "QUILLMARK" + std::string(23, '\0'));
  EXPECT_EQ(m.vmgi_last_byte, static_cast<uint32_t>(mat.GetSize() - 1));
  EXPECT_EQ(m.first_play_pgc, 0x400u);
  const std::pair<uint32_t, int> starts[] = {{m.vmgm_vobs, C_VmgInfoMgrTab::kVmgmVobsSa},
                                             {m.tt_srpt, C_VmgInfoMgrTab::kTtSrptSa},
                                             {m.vmgm_pgci_ut, C_VmgInfoMgrTab::kVmgmPgciUtSa},
                                             {m.ptl_mait, C_VmgInfoMgrTab::kPtlMaitSa},
                                             {m.vts_atrt, C_VmgInfoMgrTab::kVtsAtrtSa},
                                             {m.txtdt_mgi, C_VmgInfoMgrTab::kTxtdtMgSa},
                                             {m.vmgm_c_adt, C_VmgInfoMgrTab::kVmgmCAdtSa},
                                             {m.vmgm_vobu_admap, C_VmgInfoMgrTab::kVmgmVobuAdmapSa}};
  for (const auto& [read, offset] : starts) EXPECT_EQ(read, mat.GetField32(offset)) << offset;
  EXPECT_EQ(m.nr_of_vmgm_subp_streams, vmg.GetMenuVobSet() ? 1 : 0);

  // The first-play chain: no programs or cells, its pre-commands.
  ASSERT_NE(ifo->first_play_pgc, nullptr);
  const pgc_t& fp = *ifo->first_play_pgc;
  EXPECT_EQ(fp.nr_of_programs, 0);
  EXPECT_EQ(fp.nr_of_cells, 0);
  ASSERT_NE(fp.command_tbl, nullptr);
  ASSERT_EQ(fp.command_tbl->nr_of_pre, 2);
  EXPECT_EQ(fp.command_tbl->nr_of_post, 0);
  const unsigned char jump[8] = {0x30, 0x02, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(std::memcmp(fp.command_tbl->pre_cmds[1].bytes, jump, 8), 0);

  // TT_SRPT: every title as built; the title sets begin after the manager.
  ASSERT_NE(ifo->tt_srpt, nullptr);
  ASSERT_EQ(ifo->tt_srpt->nr_of_srpts, titles.size());
  EXPECT_EQ(ifo->tt_srpt->last_byte, 12 * titles.size() + 7);
  for (size_t i = 0; i < titles.size(); ++i) {
    const title_info_t& t = ifo->tt_srpt->title[i];
    EXPECT_EQ(t.nr_of_angles, titles[i].angles);
    EXPECT_EQ(t.nr_of_ptts, titles[i].ptts);
    EXPECT_EQ(t.parental_id, titles[i].parental);
    EXPECT_EQ(t.title_set_nr, titles[i].vts);
    EXPECT_EQ(t.vts_ttn, titles[i].vtsTitle);
    EXPECT_EQ(t.pb_ty.multi_or_random_pgc_title, (titles[i].type >> 6) & 1);
    EXPECT_EQ(t.pb_ty.title_or_time_play, titles[i].type & 1);
    EXPECT_EQ(t.title_set_sector, m.vmg_last_sector + 1 + (titles[i].vts - 1) * 1000u);
  }

  // PTL_MAIT: two countries; level L gives every field the bit L + 8.
  ASSERT_NE(ifo->ptl_mait, nullptr);
  const ptl_mait_t& p = *ifo->ptl_mait;
  ASSERT_EQ(p.nr_of_countries, 2);
  EXPECT_EQ(p.nr_of_vtss, 2);
  EXPECT_EQ(p.last_byte, 8u + 2 * (8 + 48) - 1);
  EXPECT_EQ(p.countries[0].country_code, ('u' << 8) | 's');
  EXPECT_EQ(p.countries[1].country_code, ('d' << 8) | 'e');
  EXPECT_EQ(p.countries[0].pf_ptl_mai_start_byte, 24);
  EXPECT_EQ(p.countries[1].pf_ptl_mai_start_byte, 72);
  for (int c = 0; c < 2; ++c) {
    for (int vts = 0; vts <= 2; ++vts) {
      for (int level = 1; level <= 8; ++level)
        EXPECT_EQ(p.countries[c].pf_ptl_mai[vts][level - 1], 1u << (level + 7)) << c << vts << level;
    }
  }

  // VTS_ATRT: a copy of each title set's attributes.
  ASSERT_NE(ifo->vts_atrt, nullptr);
  const vts_atrt_t& a = *ifo->vts_atrt;
  ASSERT_EQ(a.nr_of_vtss, 2);
  EXPECT_EQ(a.last_byte, 8u + 2 * (4 + 776) - 1);
  EXPECT_EQ(a.vts_atrt_offsets[0], 16u);
  EXPECT_EQ(a.vts_atrt_offsets[1], 16u + 776);
  for (int v = 0; v < 2; ++v) {
    EXPECT_EQ(a.vts[v].last_byte, 0x307u);
    EXPECT_EQ(a.vts[v].vts_cat, vtsMat.GetField32(C_VtsInfoMgrTab::kVtsCat));
    EXPECT_EQ(a.vts[v].nr_of_vtstt_audio_streams, 2);
    EXPECT_EQ(a.vts[v].nr_of_vtstt_subp_streams, 3);
    EXPECT_EQ(a.vts[v].vtstt_audio_attr[1].lang_code, ('d' << 8) | 'e');
  }

  // The menus' address tables.
  if (const C_VobSet* menus = vmg.GetMenuVobSet()) {
    ASSERT_NE(ifo->menu_c_adt, nullptr);
    EXPECT_EQ(ifo->menu_c_adt->nr_of_vobs, menus->GetVobIdCount());
    ASSERT_NE(ifo->menu_vobu_admap, nullptr);
    EXPECT_EQ(ifo->menu_vobu_admap->last_byte + 1, static_cast<uint32_t>(menus->GetVobuAdmapSize()));
    EXPECT_EQ(ifo->menu_vobu_admap->vobu_start_sectors[1], 30u);
  } else {
    EXPECT_EQ(ifo->menu_c_adt, nullptr);
  }
  ifoClose(ifo);
  DVDClose(dvd);
}

TEST_P(VmgInterop, ReadBackByLibdvdread) {
  const bool withMenus = GetParam();
  C_VmgInfo vmg;
  Basic(vmg, 2);
  C_VmgInfoMgrTab& mat = *vmg.GetVmgiMat();
  mat.SetFirstPlay(gentest::FirstPlayChain(
      vmg, {{0x71, 0x00, 0x00, 0x01, 0x00, 0x05, 0, 0}, {0x30, 0x02, 0, 0, 0, 1, 0, 0}}));
  mat.SetVolumeInfo(1, 1, 1);
  mat.SetVtsCount(2);
  mat.SetProviderId("QUILLMARK");
  mat.SetRegionCodes({0, 1, 0, 0, 0, 0, 0, 1});
  // A read-only disc: libdvdread takes the ADP_ID bits of a recordable
  // disc for reserved bytes.
  mat.SetAdaptation(0);
  mat.ApplyAdaptation();
  const std::vector<gentest::TitleSearchSpec> titles = {
      {1, 1, 3, 1, 0x41, 0x0100}, {1, 2, 1, 2, 0x00, 0}, {2, 1, 12, 1, 0x40, 0x8000}};
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, titles));
  vmg.GetTitleSearchPointers()->SetVtsSectors([](int) { return 1000; });
  vmg.SetParentalManagement(gentest::MakeParental(vmg, {"us", "de"}, 2));
  vtsMat.GetImage()[C_VtsInfoMgrTab::kVtsCat + 3] = 1;
  vtsMat.SetField32(C_VtsInfoMgrTab::kVtsAstNs - 2, 2);       // VTS_AST_Ns 2
  vtsMat.GetImage()[C_VtsInfoMgrTab::kVtsAstAtr + 8] = 0x04;  // language code present
  vtsMat.GetImage()[C_VtsInfoMgrTab::kVtsAstAtr + 10] = 'd';
  vtsMat.GetImage()[C_VtsInfoMgrTab::kVtsAstAtr + 11] = 'e';
  vtsMat.GetImage()[C_VtsInfoMgrTab::kVtsSpstNs + 1] = 3;
  C_VobSet menus{"volMgr_menu"};
  if (withMenus) {
    menus.SetRun(&run);
    ASSERT_TRUE(gentest::ReadSizedSet(menus, folder.Path(), "menu", {30, 20}));
    mat.GetImage()[C_VmgInfoMgrTab::kVmgmSpstNs + 1] = 1;
    vmg.SetMenuVobSet(&menus);
  } else {
    mat.SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
  }
  ASSERT_EQ(vmg.LayoutIt(), 0);
  ASSERT_GE(WriteVmgFiles(vmg, folder.Path()), 0);

  // The IFO alone, then the backup alone.
  const std::string ifo = Dir() + "/VIDEO_TS.IFO";
  const std::string bup = Dir() + "/VIDEO_TS.BUP";
  const std::string aside = folder.File("aside");
  std::filesystem::rename(bup, aside);
  Judge(folder.Path(), vmg, titles, vtsMat);
  std::filesystem::rename(ifo, folder.File("ifo"));
  std::filesystem::rename(aside, bup);
  Judge(folder.Path(), vmg, titles, vtsMat);
}

INSTANTIATE_TEST_SUITE_P(Menus, VmgInterop, ::testing::Bool());

}  // namespace

#endif
