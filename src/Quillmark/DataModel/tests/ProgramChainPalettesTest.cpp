// A colour palette given to a program chain reaches every scene of each
// track its cells play, cell blocks included, and no other track; a block
// of program chains gives it to each of its chains.
#include "dmListReads.h"
#include "dmSceneJoinTest.h"

#include "OColorPalette.h"
#include "OPGC.h"
#include "OProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProgramChainPalettes : public dmSceneJoinTest {
 protected:
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) Track(kOVideoTrackClassId, name, 2);
    GiveAngle(u"C", 1);
  }
  OColorPalette* NewPalette() {
    auto* palette = Keep(dynamic_cast<OColorPalette*>(ooObj::CreateHeld(kOColorPaletteClassId)));
    ooObj::InsertIntoDatabase(database.Get(), palette);
    return palette;
  }
  // The tracks (by name) whose every scene holds the palette.
  std::vector<std::u16string> Holding(OColorPalette* palette) {
    std::vector<std::u16string> names;
    for (const auto& [name, list] : scenes) {
      bool all = true;
      for (OScene* scene : list) all = all && scene->GetStoredColorPalette() == palette;
      if (all) names.push_back(name);
    }
    return names;
  }
};

TEST_F(ProgramChainPalettes, EachPlayedTrackTakesThePalette) {
  // A is played by three cells, C by an angle block; B and D by none.
  OPGC* chain = Chain(title, {Scene(u"A", 1), Scene(u"A", 2)});
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  Block(program, Scene(u"C", 1));
  Cell(program->GetCellList(), Scene(u"A", 1));
  Cell(program->GetCellList(), nullptr);
  OColorPalette* palette = NewPalette();
  EXPECT_TRUE(chain->SetColorPalette(palette));
  EXPECT_EQ(Holding(palette), (std::vector<std::u16string>{u"A", u"C"}));

  OPGCBlock* block = Keep(dmAppendPGCBlock(title, u"Block"));
  OPGC* first = Keep(dmAppendPGC(block->GetPGCList(), u"First"));
  OPGC* second = Keep(dmAppendPGC(block->GetPGCList(), u"Second"));
  Cell(Keep(dmAppendProgram(first, u"p1"))->GetCellList(), Scene(u"B", 2));
  Cell(Keep(dmAppendProgram(second, u"p2"))->GetCellList(), Scene(u"D", 1));
  OColorPalette* other = NewPalette();
  EXPECT_TRUE(block->SetColorPalette(other));
  EXPECT_EQ(Holding(other), (std::vector<std::u16string>{u"B", u"D"}));
  EXPECT_EQ(Holding(palette), (std::vector<std::u16string>{u"A", u"C"}));
}

}  // namespace
