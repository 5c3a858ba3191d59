// A project to make navigation commands in: two title sets of two titles,
// menu program chains of every kind the commands tell apart, title
// program chains with and without a played cell, a program chain whose
// programs are its title's parts of title, and the first-play program
// chain.
#pragma once

#include "PgcBuilders.h"
#include "dmTestProject.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"

#include "ooList.h"

#include "NVCommand.h"

#include <array>
#include <cstdint>

// Fills a fresh project file with jump targets, so that a test can make a command to one of them
// and compare the bytes it converts to. SetUp runs in dependency order: the project first, then
// the menu and title domains picked from it by position, then the chains inside those domains, and
// last the links that need finished chains. Tests reach the targets through the pointer members,
// and TearDown closes the file before the base fixture ends.
class dmCommandTargetTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 2, 2);
    auto domain = [&](TZuzSwizzler<ooObj>& held) { return dynamic_cast<ODomain*>(held.Get()); };
    ODomain* managerMenus = domain(built.languages[0]);
    ODomain* setMenus = domain(built.languages[1]);
    ODomain* secondSetMenus = domain(built.languages[2]);
    ODomain* firstTitle = domain(built.titles[0]);
    ODomain* secondTitle = domain(built.titles[1]);

    managerTitleMenu = Menu(managerMenus, u"VmTitle", 2);
    managerPlain = Menu(managerMenus, u"VmPlain", 0);
    setRoot = Menu(setMenus, u"SetRoot", 3);
    setAudio = Menu(setMenus, u"SetAudio", 5);
    secondSetRoot = Menu(secondSetMenus, u"Set2Root", 3);
    auto* firstSet = dynamic_cast<OVTS*>(built.titleSets[0].Get());
    auto* otherLanguage =
        dynamic_cast<ODomain*>(dmAppendNamed(firstSet->GetLanguageList(), kOLanguageClassId, u"Other"));
    // Shares Menu ID 3 with setRoot and secondSetRoot, so only the language or title set that
    // holds a chain tells these three apart.
    otherLanguageRoot = Menu(otherLanguage, u"OtherRoot", 3);

    empty = dmBuildPGC(firstTitle, u"Empty", {});
    playing = dmBuildPGC(firstTitle, u"Playing", {{1}, {3}});
    scene = TZuzSwizzler<OScene>(OScene::Create());
    ooObj::InsertIntoDatabase(database.Get(), scene.Get());
    // The link is made on cell 1 alone, while the chain has two programs.
    playing->GetCellByNumber(1)->LinkObject(scene.Get(), kOCellLinkedSceneId, 0);
    chapters = dmBuildPGC(secondTitle, u"Chapters", {{1}, {1}, {1}});
    // Numbers start at 1 and the parts are added in program order, so part 2 is the chain's second
    // program.
    for (int32_t n = 1; n <= 3; ++n)
      dynamic_cast<OTitle*>(secondTitle)->GetPTTList()->Add(chapters->GetProgramByNumber(n), false);
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    firstPlay = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
  }
  void TearDown() override {
    // An unset database means SetUp never got its file, and there is nothing to close.
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  // A menu program chain with one cell and the Menu ID.
  OPGC* Menu(ODomain* language, const std::u16string& name, int32_t menuId) {
    OPGC* chain = dmBuildPGC(language, name, {{1}});
    chain->SetMenuID(menuId, false);
    return chain;
  }

  static std::array<uint8_t, 8> Bytes(const C_NVCommand& command) {
    // Converting a copy leaves the caller's command as it was; the eight bytes are copied out
    // before that copy goes away.
    C_NVCommand copy(command);
    const uint8_t* bytes = copy.ConvertToDVD();
    std::array<uint8_t, 8> out{};
    std::copy(bytes, bytes + 8, out.begin());
    return out;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  TZuzSwizzler<OScene> scene;
  // These plain pointers keep nothing alive, so use them only between SetUp and TearDown.
  OPGC* managerTitleMenu = nullptr;
  OPGC* managerPlain = nullptr;
  OPGC* setRoot = nullptr;
  OPGC* setAudio = nullptr;
  OPGC* secondSetRoot = nullptr;
  OPGC* otherLanguageRoot = nullptr;
  OPGC* empty = nullptr;
  OPGC* playing = nullptr;
  OPGC* chapters = nullptr;
  OPGCAbstract* firstPlay = nullptr;
};
