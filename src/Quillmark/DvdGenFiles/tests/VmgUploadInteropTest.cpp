// A whole generator run whose video manager is uploaded from the scripted
// scenario with its title set: a menu track
// multiplexed into VIDEO_TS.VOB, two parental countries, text data and
// the disc settings. libdvdread reads both IFOs without a failed check
// and finds VMGI_MAT, TT_SRPT, PTL_MAIT, VTS_ATRT and TXTDT_MG as the
// scenario describes them; lsdvd lists the title with its chapters.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(VmgUploadInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstring>

#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "support/FakeScenarioView.h"
#include "support/OneTitleUpload.h"
#include "support/ReaderLog.h"

namespace {

constexpr char kVmgLsdvd[] = "/usr/bin/lsdvd";

// The menu track's media where the fake looks for them before making its
// own: 30 NTSC pictures marked 4:3 and their AC-3 sound. False when
// ffmpeg failed.
bool MakeMenuMedia(const std::string& base) {
  int status = -1;
  std::vector<std::string> video =
      muxtest::LavfiMpeg2Arguments("testsrc=size=720x480:rate=30000/1001", 30, "4M");
  video.insert(video.end(), {"-g", "15", "-bf", "2", "-aspect", "4:3", "-f", "mpeg2video", base + ".m2v"});
  filetest::RunAndCapture(video, &status);
  if (status != 0) return false;
  filetest::WriteAll(base + ".m2v", filetest::ReadAll(base + ".m2v") + std::string("\0\0\x01\xB7", 4));
  filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000:duration=1.001", "-ac", "2", "-c:a", "ac3",
                           "-b:a", "192k", "-f", "ac3", base + ".ac3"},
                          &status);
  return status == 0;
}

TEST(VmgUploadInterop, VideoManagerFromTheScenario) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kVmgLsdvd), "lsdvd");
  ProfileGuard profile;
  filetest::TempFolder folder;
  ASSERT_EQ(::mkdir(folder.File("target").c_str(), 0700), 0);

  gentest::FakeScenario::Track track;
  track.name = "a";
  track.scenes = {"a_1", "a_2"};
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::FakeScenario::Track menu;
  menu.name = "menu";
  menu.scenes = {"m_1"};
  menu.domain = kDomainVmgMenu;
  menu.space = 0;
  menu.frames = 30;
  scenario.tracks.push_back(menu);
  // The fake takes the menu's media under this name when it writes its lists.
  ASSERT_TRUE(MakeMenuMedia(folder.File("menu_ntsc_30")));
  scenario.trackVideo["menu"].path = folder.File("menu_ntsc_30.m2v");
  scenario.hasVmgMenuAudio = true;
  scenario.vmgMenuAudio.type = 0;
  scenario.vmgMenuAudio.channels = 2;
  gentest::DescribeOneTitle(scenario, "movie");
  scenario.parentalMasks["VTS A"] = 0x0100;
  scenario.countries = {{"Japan", "JP", {}}, {"Germany", "DE", {1}}};
  scenario.disc.providerId = "QUILLMARK VMG";
  scenario.disc.side = 1;
  scenario.disc.regionalCodes[7] = 1;
  scenario.textDataMode = 1;
  scenario.textDataPath = folder.File("text.txt");
  filetest::WriteAll(scenario.textDataPath, "#DVD_TEXT_INFO 1.0\nTextID = DISC\nLang = English\n");
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);

  std::vector<std::string> messages;
  ASSERT_EQ(gentest::RunWithoutDiscInfo(folder.Path(), &messages), 0) << ::testing::PrintToString(messages);

  const std::string dvd = folder.File("dvd");
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, dvd.c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vmg = ifoOpen(reader, 0);
  ifo_handle_t* vts = ifoOpen(reader, 1);
  ASSERT_NE(vmg, nullptr) << log.All();
  ASSERT_NE(vts, nullptr) << log.All();
  EXPECT_FALSE(log.Failed()) << log.All();

  // The format version word at 0x20 of the file, version 1.1.
  const std::string ifo = filetest::ReadAll(dvd + "/VIDEO_TS/VIDEO_TS.IFO");
  ASSERT_GE(ifo.size(), 0x22u);
  EXPECT_EQ(ifo.substr(0x20, 2), std::string("\x00\x11", 2));
  const vmgi_mat_t& mat = *vmg->vmgi_mat;
  EXPECT_EQ(mat.vmg_nr_of_title_sets, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mat.provider_identifier)), "QUILLMARK VMG");
  EXPECT_EQ((mat.vmg_category >> 16) & 0xFF, 0x80u);
  EXPECT_EQ(mat.disc_side, 1);
  EXPECT_NE(mat.vmgm_vobs, 0u);
  EXPECT_EQ(mat.vmgm_video_attr.mpeg_version, 1);
  EXPECT_EQ(mat.vmgm_video_attr.video_format, 0);
  EXPECT_EQ(mat.nr_of_vmgm_audio_streams, 1);
  EXPECT_EQ(mat.vmgm_audio_attr.audio_format, 0);
  EXPECT_EQ(mat.vmgm_audio_attr.channels, 1);
  EXPECT_EQ(mat.nr_of_vmgm_subp_streams, 1);

  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
  const title_info_t& title = vmg->tt_srpt->title[0];
  EXPECT_EQ(title.nr_of_ptts, 2);
  EXPECT_EQ(title.nr_of_angles, 1);
  EXPECT_EQ(title.title_set_nr, 1);
  EXPECT_EQ(title.vts_ttn, 1);
  EXPECT_EQ(title.pb_ty.multi_or_random_pgc_title, 0);
  EXPECT_EQ(title.parental_id, 0x0100);
  // The title set begins right after the video manager.
  EXPECT_EQ(title.title_set_sector, mat.vmg_last_sector + 1);

  ASSERT_NE(vmg->ptl_mait, nullptr);
  EXPECT_EQ(vmg->ptl_mait->nr_of_countries, 2);
  EXPECT_EQ(vmg->ptl_mait->nr_of_vtss, 1);
  const ptl_mait_country_t& germany = vmg->ptl_mait->countries[1];
  EXPECT_EQ(germany.country_code, ('D' << 8) | 'E');
  // Per video space (the video manager first) its field of levels 1 to 8;
  // Germany gives the title set no level, so does not restrict it: its
  // field is its parental mask at every level.
  EXPECT_EQ(germany.pf_ptl_mai[0][7], 0x8000);
  EXPECT_EQ(germany.pf_ptl_mai[0][0], 0x0100);
  EXPECT_EQ(germany.pf_ptl_mai[1][7], 0x0100);
  EXPECT_EQ(vmg->ptl_mait->countries[0].pf_ptl_mai[1][0], 0x0100);

  ASSERT_NE(vmg->vts_atrt, nullptr);
  ASSERT_EQ(vmg->vts_atrt->nr_of_vtss, 1);
  const vts_attributes_t& attributes = vmg->vts_atrt->vts[0];
  EXPECT_EQ(std::memcmp(&attributes.vtstt_vobs_video_attr, &vts->vtsi_mat->vts_video_attr,
                        sizeof attributes.vtstt_vobs_video_attr),
            0);
  EXPECT_EQ(attributes.nr_of_vtstt_audio_streams, vts->vtsi_mat->nr_of_vts_audio_streams);

  ASSERT_NE(vmg->txtdt_mgi, nullptr);
  EXPECT_EQ(std::string(vmg->txtdt_mgi->disc_name, 4), "DISC");
  ifoClose(vts);
  ifoClose(vmg);
  DVDClose(reader);

  const std::string xml = filetest::RunAndCapture({kVmgLsdvd, "-x", "-Ox", dvd});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  size_t chapters = 0;
  for (size_t i = xml.find("<chapter>"); i != std::string::npos; i = xml.find("<chapter>", i + 1)) ++chapters;
  EXPECT_EQ(chapters, 2u) << xml;
  EXPECT_NE(xml.find("<provider_id>QUILLMARK VMG</provider_id>"), std::string::npos) << xml;
}

}  // namespace

#endif
