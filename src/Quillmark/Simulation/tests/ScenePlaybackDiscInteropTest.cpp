// The scene playback against the disc "Create DVD Video" writes, as
// libdvdread reads it: for every cell of two titles (two title sets of one
// title each), the sector range the cell table finds in the track's VOB
// information file is the cell's range in the title set's cell address
// table, and the bytes the scenario controller hands a VOB player for the
// scene start with the navigation pack that libdvdread's navRead_DSI reads
// at that address.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(ScenePlaybackDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "NavPackJudge.h"
#include "ScenarioNavController.h"
#include "SimControllerFakes.h"
#include "VobCellTable.h"

#include "OScene.h"
#include "OTrack.h"

#include "File.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SpdIfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
struct SpdDvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};

class SpdController : public CScenarioNavController {
 public:
  void SetScene(OScene* scene, int32_t count) {
    mCurrentScene = scene;
    mCellPlayCount = count;
  }
};

// The cell table of the information file at the path.
CVobCellTable SpdCells(const std::string& path) {
  CVobCellTable table;
  MFileUniv file;
  EXPECT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kReadText), 0) << path;
  char16_t line[512];
  while (file.FGetts(line, 512) == 0) table.AddLine(line);
  file.FClose();
  return table;
}

// The DSI of the pack at the sector of the file, read by libdvdread; its
// complaints (what it printed) go to complaints. False when the pack is
// not a navigation pack.
bool SpdReadDsi(const std::string& bytes, int64_t sector, dsi_t& dsi, std::string& complaints) {
  if (sector < 0 || (sector + 1) * 2048 > int64_t(bytes.size())) return false;
  std::vector<uint8_t> pack(bytes.begin() + sector * 2048, bytes.begin() + (sector + 1) * 2048);
  if (!navjudge::IsNavPack(pack.data())) return false;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  navRead_DSI(&dsi, pack.data() + 1031);
  complaints = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
  return true;
}

class ScenePlaybackDiscInterop : public CreateDvdTest {};

TEST_F(ScenePlaybackDiscInterop, TheCellTablesRangesAreTheDiscsCells) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(AddTitleSetOfOneTitle(), nullptr);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("one", 90, 30)), nullptr);
  ASSERT_NE(TitleFromTrack(TitleSet(2), 1, MovieTrack("two", 75, 15)), nullptr);
  FirstPlayJumpsTo(1);
  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);

  std::unique_ptr<dvd_reader_t, SpdDvdCloser> dvd(DVDOpen(Dvd().c_str()));
  ASSERT_NE(dvd, nullptr) << Dvd();
  CFakeSimThread player;
  SpdController controller;
  controller.SetThread(&player);
  for (int32_t set = 1; set <= 2; ++set) {
    SCOPED_TRACE(::testing::Message() << "title set " << set);
    std::unique_ptr<ifo_handle_t, SpdIfoCloser> ifo(ifoOpen(dvd.get(), set));
    ASSERT_NE(ifo, nullptr);
    ASSERT_NE(ifo->vts_c_adt, nullptr);
    const c_adt_t& table = *ifo->vts_c_adt;
    const size_t cells = (table.last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
    auto* track = dynamic_cast<OTrack*>(TitleSet(set)->GetTitleTrackAt(0));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(size_t(track->GetSceneCount()), cells);
    MFileSpecWin vob, vof;
    track->GetVobFileSpec(vob);
    track->GetVofFileSpec(vof);
    CVobCellTable lines = SpdCells(vof.GetFilePath().ToUtf8());
    ASSERT_EQ(size_t(lines.GetCount()), cells);
    const std::string ownBytes = filetest::ReadAll(vob.GetFilePath().ToUtf8());
    const std::string discBytes =
        filetest::ReadAll(Dvd() + "/VIDEO_TS/VTS_0" + std::to_string(set) + "_1.VOB");
    ASSERT_FALSE(ownBytes.empty());
    // The scenario controller plays the track's own VOB by its sectors
    // once the track is marked multiplexed.
    ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1)));

    for (size_t i = 0; i < cells; ++i) {
      const cell_adr_t& cell = table.cell_adr_table[i];
      SCOPED_TRACE(::testing::Message() << "cell " << int(cell.cell_id));
      int32_t count = 1, first = -1, last = -1;
      ASSERT_TRUE(lines.FindSectors(1, cell.cell_id, count, first, last));
      EXPECT_EQ(uint32_t(first), cell.start_sector);
      EXPECT_EQ(uint32_t(last), cell.last_sector);
      EXPECT_EQ(count, 1);

      controller.SetScene(track->GetScene(cell.cell_id), 1);
      controller.PlayCurrentScene();
      EXPECT_EQ(player.mVobFile, vob);
      EXPECT_EQ(player.mVobStart, int64_t(cell.start_sector) * 2048);
      EXPECT_EQ(player.mVobEnd, (int64_t(cell.last_sector) + 1) * 2048);

      for (const std::string* bytes : {&ownBytes, &discBytes}) {
        dsi_t dsi{};
        std::string complaints;
        ASSERT_TRUE(SpdReadDsi(*bytes, player.mVobStart / 2048, dsi, complaints));
        EXPECT_EQ(complaints, "");
        EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, cell.start_sector);
        EXPECT_EQ(dsi.dsi_gi.vobu_c_idn, cell.cell_id);
        EXPECT_EQ(dsi.dsi_gi.vobu_vob_idn, cell.vob_id);
      }
    }
  }
  controller.SetThread(nullptr);
}

}  // namespace

#endif
