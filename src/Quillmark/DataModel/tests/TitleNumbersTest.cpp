// Titles: their numbers on the disc across the title sets of the scenario,
// the look-ups by number and by name, and a title set's program chains
// numbered across its titles.
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "dmTestProject.h"

#include "OPGC.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"

#include "ooList.h"

#include "MString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class TitleNumbers : public dmProgramChainTest {
 protected:
  OVTS* Set(size_t n) { return dynamic_cast<OVTS*>(built.titleSets[n].Get()); }
  OTitle* Title(size_t n) { return dynamic_cast<OTitle*>(built.titles[n].Get()); }
};

// Two title sets of two and three titles: numbers run 1 to 5 across them,
// the first set's titles first; the look-up by number is the inverse and
// answers null outside 1 to 5. A title whose title set is not in the
// scenario, or that has none, has no number.
TEST_F(TitleNumbers, TitlesAreNumberedAcrossTheTitleSets) {
  auto* second = dynamic_cast<OVTS*>(
      dmAppendNamed(OScenario::GetScenario(database.Get(), false)->GetVTSList(), kOVTSClassId, u"Second"));
  ASSERT_NE(second, nullptr);
  std::vector<OTitle*> titles = {Title(0), Title(1)};
  for (const char16_t* name : {u"Third", u"Fourth", u"Fifth"})
    titles.push_back(second->AddTitle(MString(name)));
  for (size_t i = 0; i < titles.size(); ++i) {
    ASSERT_NE(titles[i], nullptr) << i;
    EXPECT_EQ(titles[i]->GetTitleNumber(), int32_t(i + 1)) << i;
    EXPECT_EQ(OTitle::GetTitleByNumber(database.Get(), int32_t(i + 1)), titles[i]) << i;
  }
  EXPECT_EQ(OTitle::GetTitleByNumber(database.Get(), 0), nullptr);
  EXPECT_EQ(OTitle::GetTitleByNumber(database.Get(), 6), nullptr);

  TZuzSwizzler<OVTS> outside(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
  ooObj::InsertIntoDatabase(database.Get(), outside.Get());
  OTitle* stray = outside->AddTitle(MString(u"Stray"));
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(stray->GetTitleNumber(), -1);
  TZuzSwizzler<OTitle> alone(OTitle::Create());
  EXPECT_EQ(alone->GetTitleNumber(), -1);
  EXPECT_EQ(OTitle::GetTitleByNumber(database.Get(), 6), nullptr);
}

// Found by Name among the titles only: a title set's name finds none.
TEST_F(TitleNumbers, TitlesAreFoundByName) {
  const MString name = dmNameOf(Title(1));
  EXPECT_EQ(OTitle::FindTitleByName(database.Get(), name), Title(1));
  EXPECT_EQ(OTitle::FindTitleByName(database.Get(), dmNameOf(Set(0))), nullptr);
  EXPECT_EQ(OTitle::FindTitleByName(database.Get(), MString(u"Nowhere")), nullptr);
  EXPECT_EQ(OTitle::FindTitleByName(nullptr, name), nullptr);
}

// Program chain numbers run across the title set's titles: asked of
// either title, number 3 is the second title's first chain; 0 and a
// number past the last chain find none.
TEST_F(TitleNumbers, ProgramChainsAreNumberedAcrossTheTitleSet) {
  OPGC* a = dmBuildPGC(Title(0), u"A", {});
  OPGC* b = dmBuildPGC(Title(0), u"B", {});
  OPGC* c = dmBuildPGC(Title(1), u"C", {});
  const std::vector<OAction*> chains = {a, b, c};
  for (OTitle* asked : {Title(0), Title(1)}) {
    for (size_t i = 0; i < chains.size(); ++i)
      EXPECT_EQ(asked->GetPGCByNumber(int32_t(i + 1)), chains[i]) << i;
    EXPECT_EQ(asked->GetPGCByNumber(0), nullptr);
    EXPECT_EQ(asked->GetPGCByNumber(4), nullptr);
  }
}

}  // namespace
