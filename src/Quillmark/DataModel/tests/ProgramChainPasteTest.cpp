// Links travelling in script text: two program chains linked to each other
// copied and pasted into another title link the chains at the same
// positions there, into a menu language they lose Next and Prev; the
// dual-layer scene link writes its video space and scene by name and gets
// them back.
#include "PgcBuilders.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "ODualScene.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OScene.h"

#include "ooList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Holds(const std::u16string& text, const char16_t* line) {
  return text.find(line) != std::u16string::npos;
}

class ProgramChainPaste : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 1, 2);
  }
  void TearDown() override {
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  ODomain* Domain(const TZuzSwizzler<ooObj>& held) { return dynamic_cast<ODomain*>(held.Get()); }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
};

TEST_F(ProgramChainPaste, PastedLinksFollowThePositionsOfTheirTargets) {
  ODomain* source = Domain(built.titles[1]);
  OPGC* first = dmAppendPGC(source->GetPGCList(), u"S0");
  OPGC* second = dmAppendPGC(source->GetPGCList(), u"S1");
  first->LinkObject(second, kOPGCNextPGCId, 0);
  first->LinkObject(second, kOPGCGoUpPGCId, 0);
  second->LinkObject(first, kOPGCPrevPGCId, 0);
  const std::u16string firstText = dmScriptOf(first);
  const std::u16string secondText = dmScriptOf(second);
  // One line each, the target by name; an unset link is written empty.
  EXPECT_TRUE(Holds(firstText, u"Next PGC=S1\r\n")) << MString(firstText).ToUtf8();
  EXPECT_TRUE(Holds(firstText, u"Goup PGC=S1\r\n"));
  EXPECT_TRUE(Holds(firstText, u"Prev PGC=\r\n"));
  EXPECT_TRUE(Holds(secondText, u"Prev PGC=S0\r\n"));

  const struct {
    const char* what;
    ODomain* into;
    bool keepsNextAndPrev;
  } rows[] = {
      {"another title", Domain(built.titles[0]), true},
      {"a menu language", Domain(built.languages[1]), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OPGC* pastedFirst = dmAppendPGC(row.into->GetPGCList(), u"P0");
    OPGC* pastedSecond = dmAppendPGC(row.into->GetPGCList(), u"P1");
    dmPasteAll({{pastedFirst, firstText}, {pastedSecond, secondText}});
    EXPECT_EQ(pastedFirst->GetNextPGC(), row.keepsNextAndPrev ? pastedSecond : nullptr);
    EXPECT_EQ(pastedSecond->GetPrevPGC(), row.keepsNextAndPrev ? pastedFirst : nullptr);
    EXPECT_EQ(pastedFirst->GetGoUpPGC(), pastedSecond);
    EXPECT_EQ(pastedSecond->GetNextPGC(), nullptr);
    // The copied chains keep their own links.
    EXPECT_EQ(first->GetNextPGC(), second);
    EXPECT_EQ(second->GetPrevPGC(), first);
  }
}

// The record's video space and scene travel as names and come back as
// links; the domain as its number.
TEST_F(ProgramChainPaste, TheDualSceneLinksTravelByName) {
  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  auto* dual = dynamic_cast<ODualScene*>(scenario->GetVideoMgr()->GetDualSceneRecord());
  ASSERT_NE(dual, nullptr);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  scene->SetName(u"Layer Break", true, false);
  dual->Set(kDomainTitle, built.titleSets[0].Get(), scene.Get());
  const std::u16string text = dmScriptOf(dual);
  EXPECT_TRUE(Holds(text, u"Scene Video Space=VTS\r\n")) << MString(text).ToUtf8();
  EXPECT_TRUE(Holds(text, u"Scene=Layer Break\r\n"));

  dual->Set(0, nullptr, nullptr);
  ASSERT_EQ(dual->GetScene(), nullptr);
  dmPasteAll({{dual, text}});
  EXPECT_EQ(dual->GetSceneDomain(), kDomainTitle);
  EXPECT_EQ(dual->GetVideoSpace(), built.titleSets[0].Get());
  EXPECT_EQ(dual->GetScene(), scene.Get());
}

}  // namespace
