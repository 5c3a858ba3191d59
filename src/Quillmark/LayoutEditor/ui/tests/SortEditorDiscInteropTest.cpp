// A layer break chosen in the sort editor, on a disc built from the layout
// page: a project of the data model's test builder (one title of two
// scenes over MPEG-2 video and AC-3 audio made by ffmpeg) gets its second
// scene as the dual-layer scene through the editor's "Set Layer Break" and
// OK, is saved and opened again, and the page builds it ("Create DVD
// Video" and "Create Disc Image") with the real generator and layout
// library as a dual-layer image. libdvdread opens the image, and the
// layer-0 size of the disc information written for it is where the
// scene's cell lies on the disc by libdvdread's reading: the title VOB's
// first sector (UDFFindFile) plus the cell's first sector.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if !defined(QM_NO_DVDREAD)

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>

#include <QAbstractButton>

#include <filesystem>
#include <string>

#include "CreateDvdProject.h"
#include "DiscInfo.h"
#include "FacetteUiTestSupport.h"
#include "LayoutPageBuild.h"
#include "ODiscInfo.h"
#include "OVideoMgr.h"
#include "SortEditorDlg.h"
#include "SortTreeCtrl.h"

namespace {

using SortEditorDisc = layouttest::PageBuildTest<CreateDvdTest>;

TEST_F(SortEditorDisc, TheChosenSceneIsWhereTheBuiltDiscBreaks) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MovieTrack("movie", 60, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  {
    CDualLayerSEDlg editor(database.Get());
    CSortTreeView& tree = *editor.GetTree();
    QTreeWidgetItem* title = tree.topLevelItem(1)->child(1);
    ASSERT_EQ(title->childCount(), 1);
    ASSERT_EQ(title->child(0)->childCount(), 2);
    tree.setCurrentItem(title->child(0)->child(1));
    static_cast<QAbstractButton*>(editor.Control(kSortSetBreak))->click();
    editor.accept();
  }
  ASSERT_NE(OVideoMgr::GetVideoManagerOf(database.Get())->GetDualScene(), nullptr);
  ASSERT_EQ(ODiscInfo::GetDiscInfo(database.Get())->GetLayerType(), 1);
  ASSERT_TRUE(Reopen());

  const std::string target = media.File("target");
  std::filesystem::create_directories(target);
  std::filesystem::create_directories(media.File("mux"));
  layouttest::PageBuildScope build;
  CLayoutEditPage page;
  layouttest::TickDvdVideoAndImage(page, host, database.Get());
  page.OnClicked(kLayoutStart);
  layouttest::RunPageToEnd(page);
  ASSERT_FALSE(build.boxes.asked.empty());
  ASSERT_EQ(build.boxes.asked.back().text.ToUtf8(), "Layout Completed Sucessfully")
      << ::testing::PrintToString(build.messages.Lines());
  const std::string image = target + "/DiscImage.dvd";

  DiscInfo written;
  ASSERT_GE(written.ReadFrom(MString::FromUtf8(target + "/discinfo.ifo")), 0);
  EXPECT_EQ(written.GetLayerType(), 1);

  dvd_reader_t* reader = DVDOpen(image.c_str());
  ASSERT_NE(reader, nullptr);
  uint32_t bytes = 0;
  const uint32_t vob = UDFFindFile(reader, "/VIDEO_TS/VTS_01_1.VOB", &bytes);
  uint32_t cellSector = 0;
  int cells = 0;
  if (ifo_handle_t* ifo = ifoOpen(reader, 1)) {
    const pgc_t* pgc =
        ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0 ? ifo->vts_pgcit->pgci_srp[0].pgc : nullptr;
    if (pgc) {
      cells = pgc->nr_of_cells;
      if (cells >= 2) cellSector = pgc->cell_playback[1].first_sector;
    }
    ifoClose(ifo);
  }
  DVDClose(reader);
  EXPECT_GT(vob, 0u);
  ASSERT_EQ(cells, 2);
  EXPECT_GT(cellSector, 0u);
  EXPECT_EQ(uint32_t(written.GetLayer0Size()), vob + cellSector)
      << ::testing::PrintToString(build.messages.Lines());
}

}  // namespace

#else

TEST(SortEditorDisc, TheChosenSceneIsWhereTheBuiltDiscBreaks) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#endif
