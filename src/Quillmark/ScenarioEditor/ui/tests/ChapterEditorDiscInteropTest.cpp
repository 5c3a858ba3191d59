// Chapters made with the chapter list file and the "Chapters Editor"
// reach the disc: a three-second movie gets scenes at one and two seconds
// from a chapter list file, its title's chain is made from the track (a
// program and a chapter per scene), the editor removes the second chapter,
// and "Create DVD Video" builds the project. libdvdread reads the title
// set's Part of Title table (programs 1 and 3) and the video manager's
// title table (two parts); lsdvd, which lists a title's programs as its
// chapters, finds three as long as the scenes the file made (each placed
// by the track on the group of pictures nearest its time).
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(ChapterEditorDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include <QApplication>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <fstream>
#include <string>
#include <vector>

#include "ChapterEditor.h"
#include "ChapterFile.h"
#include "CreateDvdProject.h"
#include "DiscJudges.h"
#include "FacetteUiTestSupport.h"
#include "OProgram.h"
#include "OScene.h"

namespace {

class ChapterEditorDiscInterop : public CreateDvdTest {};

TEST_F(ChapterEditorDiscInterop, ChaptersFromTheFileAndTheEditorReachTheDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  OVideoTrack* track = MovieTrack("movie", 90, 90);
  ASSERT_NE(track, nullptr);
  const std::string list = media.File("chapters.txt");
  std::ofstream(list) << "# the movie's chapters\n00:00:01:00\n00:00:02:00\n";
  CChapterFile reader;
  ASSERT_TRUE(reader.ImportFile(track, MString::FromUtf8(list).c_str()));
  ASSERT_EQ(track->GetSceneCount(), 3);
  // The track puts each scene on the group of pictures nearest its time.
  std::vector<int64_t> starts;
  for (int32_t n = 1; n <= 3; ++n)
    starts.push_back(int64_t(track->GetScene(n)->GetStoredSceneTime().GetTotalFrame()) - 1);
  starts.push_back(90);
  EXPECT_NEAR(double(starts[1]), 30.0, 8.0);
  EXPECT_NEAR(double(starts[2]), 60.0, 8.0);

  auto* chain = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, track));
  ASSERT_NE(chain, nullptr);
  OTitle* title = TitleSet(1)->GetTitle(1);
  ASSERT_EQ(title->GetPTTCount(), 3);
  OAction* second = title->GetPTT(2);
  {
    CChapterEditor editor;
    editor.SetScenario(OScenario::GetScenario(database.Get(), false));
    editor.SetTarget(title);
    editor.show();
    QApplication::processEvents();
    CPTTTreeView* chapters = editor.GetChapterList();
    QTreeWidgetItem* item =
        chapters->GetItem(chapters->GetObjectIndex(static_cast<CPropertyObject*>(second)));
    ASSERT_NE(item, nullptr);
    chapters->setCurrentItem(item);
    QApplication::processEvents();
    editor.GetRemoveButton()->click();
    editor.accept();
  }
  ASSERT_EQ(title->GetPTTCount(), 2);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  dvd_reader_t* disc = DVDOpen(Dvd().c_str());
  ASSERT_NE(disc, nullptr);
  ifo_handle_t* vts = ifoOpen(disc, 1);
  ASSERT_NE(vts, nullptr);
  ASSERT_NE(vts->vts_ptt_srpt, nullptr);
  ASSERT_GE(vts->vts_ptt_srpt->nr_of_srpts, 1);
  const ttu_t& parts = vts->vts_ptt_srpt->title[0];
  std::vector<int> programs;
  for (int i = 0; i < parts.nr_of_ptts; ++i) programs.push_back(parts.ptt[i].pgn);
  EXPECT_EQ(programs, (std::vector<int>{1, 3}));
  ifoClose(vts);
  ifo_handle_t* vmg = ifoOpen(disc, 0);
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
  EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 2);
  ifoClose(vmg);
  DVDClose(disc);

  const discjudge::Listing listing = discjudge::List(Dvd());
  ASSERT_EQ(listing.titles.size(), 1u) << listing.xml;
  ASSERT_EQ(listing.titles[0].chapterLengths.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(listing.titles[0].chapterLengths[i], double(starts[i + 1] - starts[i]) / 30.0, 0.02) << i;
}

}  // namespace

#endif
