// Parental management through "Create DVD Video": a title set given a
// parental level in two countries makes the video manager carry PTL_MAIT,
// which libdvdread reads with both countries and their level table, and
// the title's chain carries a parental mask.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdParentalInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include "OParentalCountry.h"
#include "OScenario.h"

namespace {

struct Country {
  std::u16string name;
  const char* code;
  uint16_t level;
};

using CreateDvdParentalInterop = CreateDvdTest;

TEST_F(CreateDvdParentalInterop, TwoCountriesInTheVideoManager) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  FirstPlayJumpsTo(1);
  const Country countries[] = {{u"United States", "US", 4}, {u"Japan", "JP", 6}};
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  std::vector<OParentalCountry*> made;
  {
    std::unique_ptr<ooIterator> walk(scenario->NewParentalCountryIterator(nullptr, true, 0));
    for (ooObj* c = ooIterator::SafeCurrent(walk.get()); c; c = ooIterator::SafeNext(walk.get()))
      made.push_back(dynamic_cast<OParentalCountry*>(c));
  }
  while (made.size() < 2) {
    auto* country = dynamic_cast<OParentalCountry*>(Keep(ooObj::CreateHeld(kOParentalCountryClassId)));
    scenario->GetParentalList()->Add(country, true);
    made.push_back(country);
  }
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(made[i], nullptr);
    made[i]->SetCountryName(countries[i].name);
    if (!made[i]->GetLevel(1)) made[i]->CreateLevels();
    OParentalLevel* level = made[i]->GetLevel(countries[i].level);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(TitleSet(1)->SetParentalLevel(level));
  }

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  dvd_reader_t* reader = DVDOpen(Dvd().c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vmg = ifoOpen(reader, 0);
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vmg->ptl_mait, nullptr);
  ASSERT_EQ(vmg->ptl_mait->nr_of_countries, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(countries[i].code);
    const ptl_mait_country_t& country = vmg->ptl_mait->countries[i];
    const uint16_t code = static_cast<uint16_t>(countries[i].code[0] << 8 | countries[i].code[1]);
    EXPECT_EQ(country.country_code, code);
    ASSERT_NE(country.pf_ptl_mai, nullptr);
    // Row j of the table is level 8 - j; column 1 is title set 1.
    // Row j of the table is level 8 - j, whose bit is 16 - level.
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(country.pf_ptl_mai[0][row], 1u << (8 + row)) << row;
      EXPECT_EQ(country.pf_ptl_mai[1][row], 1u << (8 + row)) << row;
    }
  }
  ifoClose(vmg);
  // The title's chain carries the title set's parental mask.
  ifo_handle_t* vts = ifoOpen(reader, 1);
  ASSERT_NE(vts, nullptr);
  ASSERT_NE(vts->vts_pgcit, nullptr);
  ASSERT_GE(vts->vts_pgcit->nr_of_pgci_srp, 1);
  EXPECT_NE(vts->vts_pgcit->pgci_srp[0].ptl_id_mask, 0);
  ifoClose(vts);
  DVDClose(reader);
}

}  // namespace

#endif
