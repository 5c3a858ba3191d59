// "Create DVD Video" over a project whose one title plays a seamless
// two-angle scene: the track's main video and one angle stream of its own
// video, the title's program chain made from the track as a drop makes it
// (the scene's cell and its angle's cell in one cell block). libdvdread
// reads the IFOs without complaint and finds the block in the title's cell
// playback table; lsdvd lists two angles; libdvdnav plays the title to its
// end, reports two angles and takes a change to angle 2 mid-title.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdAngleInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include "OCell.h"
#include "OScene.h"
#include "dmTrackBuilders.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using CreateDvdAngleInterop = CreateDvdTest;

// The cell playback table of the title set's first chain: each cell's
// block mode and block type as libdvdread reads them.
struct CellBlocks {
  std::vector<int> modes;
  std::vector<int> types;
  std::vector<std::pair<int, int>> positions;  // each cell's VOB and cell IDs
  // Every cell of the block marked seamless angle and interleaved.
  bool seamlessAngle = false;
};

CellBlocks ReadCellBlocks(const std::string& dvd) {
  CellBlocks blocks;
  dvd_reader_t* reader = DVDOpen(dvd.c_str());
  if (!reader) return blocks;
  if (ifo_handle_t* ifo = ifoOpen(reader, 1)) {
    if (ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0) {
      const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[0].pgc;
      blocks.seamlessAngle = pgc->nr_of_cells > 0;
      for (int c = 0; c < pgc->nr_of_cells; ++c) {
        const cell_playback_t& cell = pgc->cell_playback[c];
        blocks.modes.push_back(cell.block_mode);
        blocks.types.push_back(cell.block_type);
        blocks.positions.emplace_back(int(pgc->cell_position[c].vob_id_nr),
                                      int(pgc->cell_position[c].cell_nr));
        if (cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && !(cell.seamless_angle && cell.interleaved))
          blocks.seamlessAngle = false;
      }
    }
    ifoClose(ifo);
  }
  DVDClose(reader);
  return blocks;
}

struct AngleRun {
  bool stopped = false;
  std::vector<std::string> errors;
  int anglesSeen = 0;    // dvdnav_get_angle_info's count inside the block
  bool changed = false;  // dvdnav_angle_change(…, 2) taken
  int angleAfter = 0;    // the current angle the packs after the change report
  // The VOB and cell IDs of the last navigation pack after the change.
  std::pair<int, int> cellAfter;
};

// libdvdnav plays title 1; at the second navigation pack of the angle block
// it asks for angle 2, and the later packs tell the angle and cell played.
AngleRun PlayChangingAngle(const std::string& dvd) {
  AngleRun run;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) {
    run.errors.push_back("dvdnav_open");
    return run;
  }
  if (dvdnav_title_play(nav, 1) != DVDNAV_STATUS_OK) run.errors.push_back(dvdnav_err_to_string(nav));
  int packs = 0;
  run.stopped = gentest::PlayUntilStop(nav, [&](int event, uint8_t*, int) {
    if (event != DVDNAV_NAV_PACKET) return;
    int32_t current = 0, count = 0;
    if (dvdnav_get_angle_info(nav, &current, &count) != DVDNAV_STATUS_OK || count < 2) return;
    run.anglesSeen = count;
    if (run.changed) {
      run.angleAfter = current;
      if (const dsi_t* dsi = dvdnav_get_current_nav_dsi(nav))
        run.cellAfter = {int(dsi->dsi_gi.vobu_vob_idn), int(dsi->dsi_gi.vobu_c_idn)};
      return;
    }
    if (++packs == 2) {
      run.changed = dvdnav_angle_change(nav, 2) == DVDNAV_STATUS_OK;
      if (!run.changed) run.errors.push_back(dvdnav_err_to_string(nav));
    }
  });
  dvdnav_close(nav);
  return run;
}

TEST_F(CreateDvdAngleInterop, ASeamlessTwoAngleTitle) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  constexpr int32_t kFrames = 90;
  OVideoTrack* track = MovieTrack("movie", kFrames, kFrames);
  OScene* scene = track->GetFirstScene();
  ASSERT_NE(scene, nullptr);
  OAngle* angle = Keep(dmAddAngle(track, 1));
  ASSERT_NE(angle, nullptr);
  OPlayReference* play =
      Play(angle, kOAnglePlayClassId, At(0), VideoAsset("angle", kFrames, "smptebars"), At(0), At(kFrames));
  ASSERT_NE(play, nullptr);
  auto* angleScene = Keep(dynamic_cast<OAngleScene*>(ooObj::CreateHeld(kOAngleSceneClassId)));
  angleScene->SetName(u"movie-a1", true, false);
  ooObj::InsertIntoDatabase(database.Get(), angleScene);
  angleScene->SetVideoPlay(play);
  ASSERT_EQ(scene->AddAngleScene(angleScene), angleScene);
  ASSERT_EQ(scene->GetAngleType(), 0);  // seamless

  auto* chain = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, track));
  ASSERT_NE(chain, nullptr);
  auto* program = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  ASSERT_NE(program, nullptr);
  auto* block = dynamic_cast<OCellBlock*>(program->GetChildAt(0));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetCellCount(), 2);
  EXPECT_TRUE(block->IsSeamlessAngleBlock());
  FirstPlayJumpsTo(1);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);

  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_EQ(ifos.titleSets, 1);
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
  const CellBlocks cells = ReadCellBlocks(Dvd());
  EXPECT_EQ(cells.modes, (std::vector<int>{BLOCK_MODE_FIRST_CELL, BLOCK_MODE_LAST_CELL}));
  EXPECT_EQ(cells.types, (std::vector<int>{BLOCK_TYPE_ANGLE_BLOCK, BLOCK_TYPE_ANGLE_BLOCK}));
  EXPECT_TRUE(cells.seamlessAngle);

  const discjudge::Listing listing = discjudge::List(Dvd());
  ASSERT_EQ(listing.titles.size(), 1u) << listing.xml;
  EXPECT_EQ(listing.titles[0].angles, 2) << listing.xml;

  const discjudge::Played played = discjudge::PlayTitle(Dvd(), 1);
  EXPECT_TRUE(played.stopped);
  EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
  EXPECT_GT(played.blocks, 0);

  const AngleRun angles = PlayChangingAngle(Dvd());
  EXPECT_TRUE(angles.stopped);
  EXPECT_TRUE(angles.errors.empty()) << ::testing::PrintToString(angles.errors);
  EXPECT_EQ(angles.anglesSeen, 2);
  EXPECT_TRUE(angles.changed);
  EXPECT_EQ(angles.angleAfter, 2);
  // The packs played last come from the second angle's cell.
  ASSERT_EQ(cells.positions.size(), 2u);
  EXPECT_NE(cells.positions[0], cells.positions[1]);
  EXPECT_EQ(angles.cellAfter, cells.positions[1]);
}

}  // namespace

#endif
