// A project from the data model's builder whose title-set menu shows a
// highlight play, for the tests that convert an older script's button
// sets into highlight plays and link them to their menus.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MImpose.h"
#include "MVolManager.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "PgcBuilders.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptImporter.h"
#include "ZuzSwizzler.h"
#include "dmListReads.h"

// Two sets of one overlay: two buttons in two groups, then three.
inline const char* const kSGITwoButtonSets = R"(Impose O : v.menu {
    Button B1 {
        EndTimeOfSelection = 00:00:04:20
        ButtonMode = Mode18x2
        DisplayType = (Wide_Btn, Pan_Btn)
        NumericalSelectButtonNo = 2
        ForcedSelect = 2
        ButtonColorInfo 2 {
            SelectionColor = (1, 2, 3, 4)
            SelectionContrast = (15, 14, 13, 12)
            ActionColor = (9, 10, 11, 12)
            ActionContrast = (3, 2, 1, 0)
        }
        ButtonNo 1 {
            ButtonPosition1 = (10, 20, 110, 60)
            ButtonPosition2 = (30, 40, 80, 90)
            ButtonAdjacent = (2, 3, 2, 2, 1, True)
            Command = "LinkPGCN 1"
        }
        ButtonNo 2 {
            ButtonPosition1 = (200, 20, 300, 60)
            ButtonPosition2 = (210, 40, 260, 90)
            ButtonAdjacent = (1, 1, 1, 1, 0, False)
            Command = "JumpTT 1"
        }
    }
    Button B2 {
        ButtonOffsetNo = 4
        ButtonNo 3 {
        }
    }
}
)";

class SGIHighlightProject : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    play = NewPlay();
    OPGC* chain = dmBuildPGC(setMenus, u"M", {{1}});
    auto* program = dmAt<OProgram>(chain->GetProgramList(), 0);
    menu = dmAppendMenu(dmAt<OCell>(program->GetCellList(), 0), u"Menu", play);
  }
  void TearDown() override {
    context.reset();
    plays.clear();
    dmProgramChainTest::TearDown();
  }

  // A highlight play of the project, held for the test.
  OHighlightPlay* NewPlay() {
    auto* made = dynamic_cast<OHighlightPlay*>(ooObj::CreateHeld(kOHighlightPlayClassId));
    ooObj::InsertIntoDatabase(database.Get(), made);
    plays.emplace_back(made);
    return made;
  }
  // Reads the script body and publishes its root for a conversion.
  bool Read(const std::string& body) {
    context.reset();
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, body);
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    if (!imported.result) return false;
    context = std::make_unique<CSGIConversionContext>(importer.GetRoot());
    return true;
  }
  // Button set `index` of the menu overlay "O" of title set "v".
  MButton* ButtonSet(int32_t index) {
    MImpose* overlay = importer.GetRoot().FindOverlay(6, u"v", u"O");
    return overlay ? overlay->GetButtonSet(index) : nullptr;
  }

  CSGIScriptImporter importer;
  std::unique_ptr<CSGIConversionContext> context;
  std::vector<TZuzSwizzler<ooObj>> plays;
  OHighlightPlay* play = nullptr;
  OMenu* menu = nullptr;
};
