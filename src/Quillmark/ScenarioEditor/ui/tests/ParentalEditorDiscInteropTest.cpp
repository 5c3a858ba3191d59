// The levels the parental editor stores reach the disc: the video
// manager at "G" (level 1) and the title set at "R" (level 6) for the
// United States, chosen in the editor's level lists and stored by OK, and
// "Create DVD Video" builds the project. libdvdread reads the video
// manager's parental management table: one country, "US", whose title set
// column is set from level 6 up and whose video manager column at every
// level.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(ParentalEditorDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <vector>

#include "CreateDvdProject.h"
#include "FacetteUiTestSupport.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OptionMenu.h"
#include "ParentalEditDlg.h"

namespace {

class ParentalEditorDiscInterop : public CreateDvdTest {};

TEST_F(ParentalEditorDiscInterop, LevelsChosenInTheEditorReachTheDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  // The project builder's country has no name: the United States alone.
  while (OParentalCountry* unnamed = scenario->FindParentalCountry(MString()))
    ASSERT_TRUE(scenario->RemoveParentalCountry(unnamed));
  ASSERT_NE(scenario->AddParentalCountry(MString(u"United States")), nullptr);
  {
    CParentalEditDlg editor(database.Get());
    CParentalListWnd* levels = editor.GetLevelWindow();
    ASSERT_EQ(levels->GetRowCount(), 2);
    levels->GetLevelList(0)->SetSelection(0);
    levels->GetLevelList(1)->SetSelection(5);
    editor.accept();
  }
  OParentalLevel* stored = TitleSet(1)->FindParentalLevel(MString(u"United States"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetLevel(), 6);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  dvd_reader_t* reader = DVDOpen(Dvd().c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vmg = ifoOpen(reader, 0);
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vmg->ptl_mait, nullptr);
  ASSERT_EQ(vmg->ptl_mait->nr_of_countries, 1);
  ASSERT_EQ(vmg->ptl_mait->nr_of_vtss, 1);
  const ptl_mait_country_t& country = vmg->ptl_mait->countries[0];
  EXPECT_EQ(country.country_code, ('U' << 8) | 'S');
  ASSERT_NE(country.pf_ptl_mai, nullptr);
  // Entry k as libdvdread gives it is level k + 1.
  std::vector<bool> managerSet, titleSetSet;
  for (int entry = 0; entry < PTL_MAIT_NUM_LEVEL; ++entry) {
    managerSet.push_back(country.pf_ptl_mai[0][entry] != 0);
    titleSetSet.push_back(country.pf_ptl_mai[1][entry] != 0);
  }
  EXPECT_EQ(managerSet, std::vector<bool>(8, true));
  EXPECT_EQ(titleSetSet, (std::vector<bool>{false, false, false, false, false, true, true, true}));
  ifoClose(vmg);
  DVDClose(reader);
}

}  // namespace

#endif
