// Parental management through "Create DVD Video": a title set given a
// parental level in two countries makes the video manager carry PTL_MAIT,
// which libdvdread reads with both countries and their level table, and
// the title's chain and title entry carry the parental mask: the bits of
// every level from the assigned one up to 8, over both countries. Each
// country's table keeps its own level: below it the title set's field is
// empty, so that the other country's bits in the mask never allow it.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdParentalInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"
#include "FileTestSupport.h"

#include "OParentalCountry.h"
#include "OScenario.h"

#include <string>
#include <vector>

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
  ASSERT_EQ(vmg->ptl_mait->nr_of_vtss, 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(countries[i].code);
    const ptl_mait_country_t& country = vmg->ptl_mait->countries[i];
    const uint16_t code = static_cast<uint16_t>(countries[i].code[0] << 8 | countries[i].code[1]);
    EXPECT_EQ(country.country_code, code);
    ASSERT_NE(country.pf_ptl_mai, nullptr);
    // libdvdread gives the table by video space (0 the video manager, 1
    // title set 1), then by level (index 0 level 1): the title set's field
    // holds its level's own bit, level + 8, from its level in the country
    // up and none below; the video manager, given no level, restricted
    // nowhere, holds its parental mask, which is empty.
    for (int level = 1; level <= 8; ++level) {
      EXPECT_EQ(country.pf_ptl_mai[0][level - 1], 0u) << level;
      EXPECT_EQ(country.pf_ptl_mai[1][level - 1], level < countries[i].level ? 0u : 1u << (level + 7))
          << level;
    }
  }
  // United States level 4 sets the bits of levels 4 to 8 (0xF800), Japan
  // level 6 those of levels 6 to 8 (0xE000); the mask is their union.
  const uint16_t mask = 0xF800;
  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
  EXPECT_EQ(vmg->tt_srpt->title[0].parental_id, mask);
  const uint32_t tableSector = vmg->vmgi_mat->ptl_mait;
  ifoClose(vmg);
  ifo_handle_t* vts = ifoOpen(reader, 1);
  ASSERT_NE(vts, nullptr);
  ASSERT_NE(vts->vts_pgcit, nullptr);
  ASSERT_EQ(vts->vts_pgcit->nr_of_pgci_srp, 1);
  EXPECT_EQ(vts->vts_pgcit->pgci_srp[0].ptl_id_mask, mask);
  ifoClose(vts);

  // The bytes as they stand in VIDEO_TS.IFO: two countries, one title
  // set, two search pointers, then per country eight rows of two
  // big-endian fields (video manager, title set 1), level 8 first.
  const std::string ifo = filetest::ReadAll(Dvd() + "/VIDEO_TS/VIDEO_TS.IFO");
  ASSERT_GT(tableSector, 0u);
  ASSERT_GE(ifo.size(), tableSector * 2048 + 88);
  std::vector<uint8_t> table(ifo.begin() + tableSector * 2048, ifo.begin() + tableSector * 2048 + 88);
  auto word = [&](size_t at) { return static_cast<uint32_t>(table[at] << 8 | table[at + 1]); };
  EXPECT_EQ(word(0), 2u);
  EXPECT_EQ(word(2), 1u);
  EXPECT_EQ(word(4) << 16 | word(6), 87u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(countries[i].code);
    const size_t pointer = 8 + 8 * static_cast<size_t>(i);
    EXPECT_EQ(word(pointer), static_cast<uint32_t>(countries[i].code[0] << 8 | countries[i].code[1]));
    const uint32_t start = word(pointer + 4);
    EXPECT_EQ(start, 24u + 32u * static_cast<uint32_t>(i));
    for (int row = 0; row < 8 && start + 32 <= table.size(); ++row) {
      const int level = 8 - row;
      const uint32_t bit = 1u << (level + 7);
      EXPECT_EQ(word(start + 4 * row), 0u) << "row " << row;
      EXPECT_EQ(word(start + 4 * row + 2), level < countries[i].level ? 0u : bit) << "row " << row;
    }
  }
  DVDClose(reader);
}

}  // namespace

#endif
