// One track as the menu track of two title sets: "Create DVD Video"
// multiplexes it once per title set, the first use under the track's own
// name ("_t") and the second under the second title set's ("_vtsm2"),
// each title set gets its menu VOB, and libdvdnav plays the root menu of
// each title set from its own VOB.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdMenuTrackInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"
#include "PgcBuilders.h"

#include "OLanguage.h"
#include "OScenario.h"

namespace {

// Names of the folder's files that end with the text.
std::vector<std::string> Ending(const std::map<std::string, std::string>& files, const std::string& end) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files)
    if (name.ends_with(end)) names.push_back(name);
  return names;
}

struct MenuPlay {
  bool entered = false;  // libdvdnav reached the title set's menu domain
  int vts = 0;           // the title set it played the menu of
  int blocks = 0;        // blocks read there
};

// Starts title n, calls its title set's root menu and reads what the menu
// plays until it leaves the menu domain or stops.
MenuPlay PlayRootMenu(const std::string& dvd, int title) {
  MenuPlay play;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return play;
  uint8_t block[DVD_VIDEO_LB_LEN];
  if (dvdnav_title_play(nav, title) != DVDNAV_STATUS_OK) {
    dvdnav_close(nav);
    return play;
  }
  for (int step = 0; step < 20000; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) break;
    if (event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event == DVDNAV_VTS_CHANGE && !play.entered && dvdnav_is_domain_vts(nav)) {
      if (dvdnav_menu_call(nav, DVD_MENU_Root) != DVDNAV_STATUS_OK) break;
      continue;
    }
    if (dvdnav_is_domain_vtsm(nav)) {
      play.entered = true;
      if (event == DVDNAV_BLOCK_OK) ++play.blocks;
    } else if (play.entered) {
      break;
    }
    if (event == DVDNAV_VTS_CHANGE) {
      const auto* change = reinterpret_cast<const dvdnav_vts_change_event_t*>(block);
      if (change->new_domain == DVD_DOMAIN_VTSMenu) play.vts = change->new_vtsN;
    }
  }
  dvdnav_close(nav);
  return play;
}

using CreateDvdMenuTrackInterop = CreateDvdTest;

TEST_F(CreateDvdMenuTrackInterop, OneMenuTrackInTwoTitleSets) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(AddTitleSetOfOneTitle(), nullptr);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("one", 30, 30)), nullptr);
  ASSERT_NE(TitleFromTrack(TitleSet(2), 1, MovieTrack("two", 30, 30)), nullptr);
  FirstPlayJumpsTo(1);
  OVideoTrack* chooser = MovieTrack("chooser", 30, 30, {});
  for (int32_t n = 1; n <= 2; ++n) {
    OVTS* set = TitleSet(n);
    ASSERT_TRUE(set->AddMenuTrack(chooser, false));
    OLanguage* language = set->CreateLanguage(MString(u"English"));
    ASSERT_NE(language, nullptr);
    language->SetLanguageName(MString(u"English"), false, false);
    auto* root = dynamic_cast<OPGCAbstract*>(language->CreatePGCFromTrack(chooser, nullptr));
    ASSERT_NE(root, nullptr);
    root->SetMenuID(3, false);
  }

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);

  const std::map<std::string, std::string> muxed = discjudge::FolderFiles(run.folders.mux);
  EXPECT_EQ(Ending(muxed, "-chooser_t.vob").size(), 1u);
  EXPECT_EQ(Ending(muxed, "-chooser_vtsm2.vob").size(), 1u);
  const std::map<std::string, std::string> disc = discjudge::FolderFiles(Dvd() + "/VIDEO_TS");
  for (const char* menuVob : {"VTS_01_0.VOB", "VTS_02_0.VOB"}) {
    const auto found = disc.find(menuVob);
    ASSERT_NE(found, disc.end()) << menuVob;
    EXPECT_FALSE(found->second.empty()) << menuVob;
    size_t packs = 0;
    const std::vector<std::string> faults = discjudge::NavPackFaults(Dvd() + "/VIDEO_TS/" + menuVob, &packs);
    EXPECT_TRUE(faults.empty()) << menuVob << ::testing::PrintToString(faults);
    EXPECT_GT(packs, 0u) << menuVob;
  }
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_EQ(ifos.titleSets, 2);
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
  for (int title = 1; title <= 2; ++title) {
    SCOPED_TRACE(title);
    const MenuPlay play = PlayRootMenu(Dvd(), title);
    EXPECT_TRUE(play.entered);
    EXPECT_EQ(play.vts, title);
    EXPECT_GT(play.blocks, 0);
  }
}

}  // namespace

#endif
