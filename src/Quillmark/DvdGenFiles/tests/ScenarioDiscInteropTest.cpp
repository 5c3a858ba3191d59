// A whole disc described only by the scripted scenario and made by
// GenFiles over real VOBs: a video manager menu in English and German, a
// first-play chain that jumps to its title menu, two parental countries,
// text data, two title sets with a title each whose chapters are the
// scenes of their track, and a third whose title holds a seamless
// two-angle block made by the real multiplexer and interleaver.
// libdvdread opens every IFO without a failed check and reads VMGI_MAT,
// the first-play chain, TT_SRPT (chapters, angles, parental mask, title
// set and title numbers and each title set's sector as laid out),
// PTL_MAIT, VTS_ATRT, the menu languages and each title set's attributes
// as the scenario has them; lsdvd lists the titles with their chapters,
// angles, lengths and audio languages; libdvdnav started on the disc with
// German menus runs the first-play command into the video manager's
// German title menu, and plays the angle title to its end on angle 2.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || defined(QM_NO_DVDNAV)

namespace {

TEST(ScenarioDiscInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread and libdvdnav");
}

}  // namespace

#else

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <algorithm>
#include <cstring>

#include "BlockJobSupport.h"
#include "MuxProfileGuard.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "support/DvdnavPlay.h"
#include "support/FakeScenarioView.h"
#include "support/OneTitleUpload.h"
#include "support/ReaderLog.h"

namespace {

using gentest::FakeScenario;

constexpr char kScenarioDiscLsdvd[] = "/usr/bin/lsdvd";
// JumpSS to the video manager's title menu.
constexpr unsigned char kJumpToTitleMenu[8] = {0x30, 0x06, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00};

size_t CountParts(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
  return n;
}

// The title sets' tracks: "a" of two scenes in "VTS A", "b" of three in
// "VTS B", each three seconds of NTSC with one AC-3 stream.
struct TitleSetCase {
  const char* set;
  const char* title;
  const char* track;
  std::vector<std::string> scenes;
  const char* language;
  uint16_t mask;
};
const TitleSetCase kSets[] = {{"VTS A", "First", "a", {"a_1", "a_2"}, "en", 0x0100},
                              {"VTS B", "Second", "b", {"b_1", "b_2", "b_3"}, "de", 0x0300}};

// The third title set: one title of three programs over a track of six
// seconds whose middle two are a seamless two-angle block, both angles
// named by the block's scene as the track writer names them.
constexpr char kAngleTitle[] = "Angles";

std::string AddAngleTitleSet(const filetest::TempFolder& folder, FakeScenario& s) {
  blockjob::Job job;
  const std::string made = blockjob::MakeJob(folder, blockjob::Kind::kSeamlessAngles, &job, true);
  if (!made.empty()) return made;
  filetest::WriteAll(job.info + ".cel-2.lst",
                     std::string("CEL 1 00:00:00:00 \"") + blockjob::kMainCells[1] + "\"\r\n");
  FakeScenario::Track track;
  track.name = "angles";
  track.scenes = {blockjob::kMainCells[0], blockjob::kMainCells[1], "Angle 2", blockjob::kMainCells[2]};
  track.space = 3;
  track.preparedInfo = job.info;
  s.tracks.push_back(track);
  FakeScenario::Pgc pgc{
      "Angles chain",
      {{blockjob::kMainCells[0]}, {blockjob::kMainCells[1], "Angle 2"}, {blockjob::kMainCells[2]}}};
  s.titleSets.push_back({"VTS C", {{kAngleTitle, {pgc}}}});
  s.titleAnswers[kAngleTitle].oneSequentialPgc = true;
  s.titleAnswers[kAngleTitle].ptts = 3;
  s.titleAnswers[kAngleTitle].frames = blockjob::kFrames;
  for (const char* scene : blockjob::kMainCells) {
    ScenarioView::SCellDuration& d = s.cellInfo[scene].duration;
    d.seconds = 2;
  }
  ScenarioView::SCellAttributes& first = s.cellInfo[blockjob::kMainCells[1]];
  first.inBlock = true;
  first.blockMode = 1;
  first.angleType = 0;
  ScenarioView::SCellAttributes& second = s.cellInfo["Angle 2"];
  second = first;
  second.angle = 1;
  second.blockMode = 3;
  // The block joins its neighbours seamlessly.
  s.cellLinks[blockjob::kMainCells[1]] = {true, true};
  s.cellLinks[blockjob::kMainCells[2]] = {true, true};
  s.cellBlockAngles[blockjob::kMainCells[1]] = 2;
  s.cellBlockAngles["Angle 2"] = 2;
  // The video's attributes are those of the other NTSC 4:3 tracks.
  s.trackVideo["angles"].path = gentest::TrackMedia(s, s.tracks.front()) + ".m2v";
  FakeScenario::AudioStream audio;
  audio.data.path = folder.File("track.ac3");
  audio.languageType = 1;
  audio.languageCode = "en";
  s.setAttributes[3].audio = {audio};
  return "";
}

FakeScenario DiscScenario(const std::string& folder) {
  FakeScenario s;
  s.muxDir = folder + "/mux";
  s.mediaDir = folder;
  for (size_t v = 0; v < std::size(kSets); ++v) {
    const TitleSetCase& c = kSets[v];
    FakeScenario::Track track;
    track.name = c.track;
    track.scenes = c.scenes;
    track.space = static_cast<int>(v + 1);
    s.tracks.push_back(track);
    gentest::DescribeSceneCells(s, track);
    FakeScenario::Pgc pgc{std::string(c.title) + " chain", {}};
    for (const std::string& scene : c.scenes) pgc.programs.push_back({scene});
    s.titleSets.push_back({c.set, {{c.title, {pgc}}}});
    s.titleAnswers[c.title].oneSequentialPgc = true;
    s.titleAnswers[c.title].ptts = static_cast<int>(c.scenes.size());
    s.titleAnswers[c.title].frames = track.frames;
    s.parentalMasks[c.set] = c.mask;
    const std::string media = gentest::TrackMedia(s, track);
    s.trackVideo[c.track].path = media + ".m2v";
    FakeScenario::AudioStream audio;
    audio.data.path = media + ".ac3";
    audio.languageType = 1;
    audio.languageCode = c.language;
    s.setAttributes[static_cast<int>(v + 1)].audio = {audio};
  }
  // The video manager's menu: one scene per language.
  FakeScenario::Track menu;
  menu.name = "menu";
  menu.scenes = {"m_en", "m_de"};
  menu.domain = kDomainVmgMenu;
  menu.space = 0;
  menu.frames = 30;
  s.tracks.push_back(menu);
  gentest::DescribeSceneCells(s, menu);
  s.trackVideo["menu"].path = gentest::TrackMedia(s, menu) + ".m2v";
  s.hasVmgMenuAudio = true;
  s.vmgMenuAudio.path = gentest::TrackMedia(s, menu) + ".ac3";
  for (const char* name : {"Title EN", "Title DE"}) s.pgcInfo[name].attributes.menuId = 2;
  FakeScenario::Language english;
  english.info = {"English", "Lang_en", "en"};
  english.space = 0;
  english.pgcs = {{"Title EN", {{"m_en"}}}};
  english.entryPgcs = {{2, "Title EN"}};
  FakeScenario::Language german;
  german.info = {"German", "Lang_de", "de"};
  german.space = 0;
  german.pgcs = {{"Title DE", {{"m_de"}}}};
  german.entryPgcs = {{2, "Title DE"}};
  s.languages = {english, german};

  s.hasFirstPlay = true;
  ScenarioView::SNavCommandBytes jump;
  jump.kind = 1;
  std::copy(std::begin(kJumpToTitleMenu), std::end(kJumpToTitleMenu), jump.bytes);
  s.pgcInfo[FakeScenario::kFirstPlayName].commands[ScenarioView::kPreCommands] = {jump};
  s.countries = {{"Japan", "JP", {}}, {"Germany", "DE", {2}}};
  s.disc.providerId = "QUILLMARK DISC";
  s.disc.side = 1;
  s.textDataMode = 1;
  s.textDataPath = folder + "/text.txt";
  return s;
}

TEST(ScenarioDiscInterop, WholeDiscFromTheScenario) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kScenarioDiscLsdvd), "lsdvd");
  ProfileGuard profile;
  filetest::TempFolder folder;
  ASSERT_EQ(::mkdir(folder.File("target").c_str(), 0700), 0);
  FakeScenario scenario = DiscScenario(folder.Path());
  ASSERT_EQ(AddAngleTitleSet(folder, scenario), "");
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
  ASSERT_NE(vmg, nullptr) << log.All();
  ifo_handle_t* vts[3] = {ifoOpen(reader, 1), ifoOpen(reader, 2), ifoOpen(reader, 3)};
  for (ifo_handle_t* ifo : vts) ASSERT_NE(ifo, nullptr) << log.All();
  EXPECT_FALSE(log.Failed()) << log.All();

  const vmgi_mat_t& mat = *vmg->vmgi_mat;
  EXPECT_EQ(mat.vmg_nr_of_title_sets, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mat.provider_identifier)), "QUILLMARK DISC");
  EXPECT_EQ(mat.disc_side, 1);
  EXPECT_NE(mat.vmgm_vobs, 0u);
  EXPECT_EQ(mat.nr_of_vmgm_audio_streams, 1);

  // The first-play chain holds the jump and nothing to play.
  ASSERT_NE(vmg->first_play_pgc, nullptr);
  EXPECT_EQ(vmg->first_play_pgc->nr_of_cells, 0);
  ASSERT_NE(vmg->first_play_pgc->command_tbl, nullptr);
  ASSERT_EQ(vmg->first_play_pgc->command_tbl->nr_of_pre, 1);
  EXPECT_EQ(std::memcmp(vmg->first_play_pgc->command_tbl->pre_cmds[0].bytes, kJumpToTitleMenu, 8), 0);

  // The menu in both languages, each with its title menu.
  ASSERT_NE(vmg->pgci_ut, nullptr);
  ASSERT_EQ(vmg->pgci_ut->nr_of_lus, 2);
  EXPECT_EQ(vmg->pgci_ut->lu[0].lang_code, ('e' << 8) | 'n');
  EXPECT_EQ(vmg->pgci_ut->lu[1].lang_code, ('d' << 8) | 'e');
  for (int l = 0; l < 2; ++l) EXPECT_EQ(vmg->pgci_ut->lu[l].exists & 0x80, 0x80) << l;
  // Where the German title menu's cell begins.
  ASSERT_EQ(vmg->pgci_ut->lu[1].pgcit->nr_of_pgci_srp, 1);
  const uint32_t germanMenu = vmg->pgci_ut->lu[1].pgcit->pgci_srp[0].pgc->cell_playback[0].first_sector;

  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 3);
  // Per title set its title's chapters, angles, parental mask and audio
  // language.
  struct Expected {
    int ptts, angles;
    uint16_t mask;
    const char* language;
  };
  const Expected expected[] = {{2, 1, 0x0100, "en"}, {3, 1, 0x0300, "de"}, {3, 2, 0, "en"}};
  uint32_t sector = mat.vmg_last_sector + 1;
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const Expected& c = expected[v];
    const title_info_t& title = vmg->tt_srpt->title[v];
    EXPECT_EQ(title.pb_ty.multi_or_random_pgc_title, 0);
    EXPECT_EQ(title.nr_of_angles, c.angles);
    EXPECT_EQ(title.nr_of_ptts, c.ptts);
    EXPECT_EQ(title.parental_id, c.mask);
    EXPECT_EQ(title.title_set_nr, v + 1);
    EXPECT_EQ(title.vts_ttn, 1);
    // The title sets lie one after the other behind the video manager.
    EXPECT_EQ(title.title_set_sector, sector);
    sector += vts[v]->vtsi_mat->vts_last_sector + 1;

    // The title set's attributes: NTSC 4:3 MPEG-2 and its AC-3 stream.
    const vtsi_mat_t& vtsMat = *vts[v]->vtsi_mat;
    EXPECT_EQ(vtsMat.vts_video_attr.mpeg_version, 1);
    EXPECT_EQ(vtsMat.vts_video_attr.video_format, 0);
    EXPECT_EQ(vtsMat.vts_video_attr.display_aspect_ratio, 0);
    ASSERT_EQ(vtsMat.nr_of_vts_audio_streams, 1);
    EXPECT_EQ(vtsMat.vts_audio_attr[0].audio_format, 0);
    EXPECT_EQ(vtsMat.vts_audio_attr[0].lang_type, 1);
    EXPECT_EQ(vtsMat.vts_audio_attr[0].lang_code, (c.language[0] << 8) | c.language[1]);
    EXPECT_EQ(vtsMat.nr_of_vts_subp_streams, 0);
    ASSERT_NE(vts[v]->vts_ptt_srpt, nullptr);
    EXPECT_EQ(vts[v]->vts_ptt_srpt->title[0].nr_of_ptts, c.ptts);
  }

  // Germany gives the second title set no level, so does not restrict it:
  // its field is the title set's parental mask at every level.
  ASSERT_NE(vmg->ptl_mait, nullptr);
  EXPECT_EQ(vmg->ptl_mait->nr_of_countries, 2);
  EXPECT_EQ(vmg->ptl_mait->nr_of_vtss, 3);
  EXPECT_EQ(vmg->ptl_mait->countries[0].country_code, ('J' << 8) | 'P');
  EXPECT_EQ(vmg->ptl_mait->countries[1].country_code, ('D' << 8) | 'E');
  EXPECT_EQ(vmg->ptl_mait->countries[1].pf_ptl_mai[1][0], 0x0100);
  EXPECT_EQ(vmg->ptl_mait->countries[1].pf_ptl_mai[2][7], 0x0300);
  EXPECT_EQ(vmg->ptl_mait->countries[1].pf_ptl_mai[2][0], 0x0300);

  ASSERT_NE(vmg->vts_atrt, nullptr);
  ASSERT_EQ(vmg->vts_atrt->nr_of_vtss, 3);
  for (int v = 0; v < 3; ++v) {
    const vts_attributes_t& attributes = vmg->vts_atrt->vts[v];
    EXPECT_EQ(std::memcmp(&attributes.vtstt_vobs_video_attr, &vts[v]->vtsi_mat->vts_video_attr,
                          sizeof attributes.vtstt_vobs_video_attr),
              0)
        << v;
    EXPECT_EQ(attributes.nr_of_vtstt_audio_streams, 1) << v;
    EXPECT_EQ(attributes.vtstt_audio_attr[0].lang_code, vts[v]->vtsi_mat->vts_audio_attr[0].lang_code) << v;
  }
  ASSERT_NE(vmg->txtdt_mgi, nullptr);
  EXPECT_EQ(std::string(vmg->txtdt_mgi->disc_name, 4), "DISC");
  for (ifo_handle_t* ifo : vts) ifoClose(ifo);
  ifoClose(vmg);
  DVDClose(reader);

  const std::string xml = filetest::RunAndCapture({kScenarioDiscLsdvd, "-x", "-Ox", dvd});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  EXPECT_EQ(CountParts(xml, "<track>"), 3u) << xml;
  EXPECT_EQ(CountParts(xml, "<chapter>"), 8u) << xml;
  EXPECT_EQ(CountParts(xml, "<length>3.000</length>"), 2u) << xml;
  EXPECT_EQ(CountParts(xml, "<length>6.000</length>"), 1u) << xml;
  EXPECT_EQ(CountParts(xml, "<angles>2</angles>"), 1u) << xml;
  EXPECT_EQ(CountParts(xml, "<langcode>en</langcode>"), 2u) << xml;
  EXPECT_EQ(CountParts(xml, "<langcode>de</langcode>"), 1u) << xml;
  EXPECT_EQ(CountParts(xml, "<angles>1</angles>"), 2u) << xml;

  // Started on the disc with German menus, libdvdnav runs the first-play
  // jump and plays the German title menu's cell in the video manager.
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, dvd.c_str()), DVDNAV_STATUS_OK);
  ASSERT_EQ(dvdnav_menu_language_select(nav, const_cast<char*>("de")), DVDNAV_STATUS_OK);
  bool inMenu = false;
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 1000 && !inMenu; ++step) {
    int event = 0, length = 0;
    ASSERT_EQ(dvdnav_get_next_block(nav, block, &event, &length), DVDNAV_STATUS_OK)
        << dvdnav_err_to_string(nav);
    if (event == DVDNAV_NAV_PACKET) {
      EXPECT_EQ(dvdnav_is_domain_vmgm(nav), 1);
      EXPECT_EQ(dvdnav_get_current_nav_dsi(nav)->dsi_gi.nv_pck_lbn, germanMenu);
      inMenu = true;
    } else if (event == DVDNAV_STOP) {
      break;
    }
  }
  EXPECT_TRUE(inMenu);
  dvdnav_close(nav);

  // The angle title plays to its end on angle 2, which its block offers
  // beside angle 1.
  ASSERT_EQ(dvdnav_open(&nav, dvd.c_str()), DVDNAV_STATUS_OK);
  ASSERT_EQ(dvdnav_title_play(nav, 3), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
  std::vector<int> cells;
  int32_t mostAngles = 0, angleInBlock = 0;
  EXPECT_TRUE(gentest::PlayUntilStop(nav, [&](int event, const uint8_t* data, int) {
    if (event != DVDNAV_CELL_CHANGE) return;
    if (cells.empty()) {
      EXPECT_EQ(dvdnav_angle_change(nav, 2), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
    }
    cells.push_back(reinterpret_cast<const dvdnav_cell_change_event_t*>(data)->cellN);
    int32_t current = 0, angles = 0;
    if (dvdnav_get_angle_info(nav, &current, &angles) == DVDNAV_STATUS_OK && angles > mostAngles) {
      mostAngles = angles;
      angleInBlock = current;
    }
  }));
  dvdnav_close(nav);
  EXPECT_EQ(mostAngles, 2);
  EXPECT_EQ(angleInBlock, 2);
  // The opening, angle 2's cell of the block, the closing.
  EXPECT_EQ(cells, (std::vector<int>{1, 3, 4}));
}

}  // namespace

#endif
