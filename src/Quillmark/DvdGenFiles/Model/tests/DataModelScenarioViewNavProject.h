// A small project for the scenario view's navigation tests, made with the
// data model's builders: one title set of two titles and two video tracks
// with scenes. Title 1 holds chain A (a program of one cell; a program of
// a cell and a cell block of two cells), then chain block B of chains B1
// to B3; title 2 holds chain C. The title set's menu language holds the
// chains Root and Audio, the video manager's the chain TitleMenu.
#pragma once

#include "PgcBuilders.h"
#include "dmTrackBuilders.h"

#include "OVideoTrack.h"

#include <vector>

class ScenarioViewNav : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    auto keep = [this](auto* object) { return Keep(object); };
    OVideoTrack* movie = dmNewVideoTrack(database.Get(), u"Movie", keep);
    OVideoTrack* extras = dmNewVideoTrack(database.Get(), u"Extras", keep);
    opening = Keep(dmAddScene(movie, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening"));
    middle = Keep(dmAddScene(movie, CTimecode(0, 0, 10, 0, kFrameType30), u"Middle"));
    bonus = Keep(dmAddScene(extras, CTimecode(0, 0, 0, 0, kFrameType30), u"Bonus"));

    a = Keep(dmAppendPGC(title->GetPGCList(), u"A"));
    OProgram* first = Keep(dmAppendProgram(a, u"A-pg1"));
    c1 = Keep(dmAppendCell(first->GetCellList(), u"c1", opening));
    OProgram* second = Keep(dmAppendProgram(a, u"A-pg2"));
    c2 = Keep(dmAppendCell(second->GetCellList(), u"c2", middle));
    cellBlock = Keep(dmAppendCellBlock(second, u"angles", 2));
    block = Keep(dmAppendPGCBlock(title, u"B"));
    b1 = Keep(dmAppendPGC(block->GetPGCList(), u"B1"));
    dmAppendCell(Keep(dmAppendProgram(b1, u"B1-pg"))->GetCellList(), u"c3", bonus);
    b2 = Keep(dmAppendPGC(block->GetPGCList(), u"B2"));
    b3 = Keep(dmAppendPGC(block->GetPGCList(), u"B3"));
    c = Keep(dmAppendPGC(secondTitle->GetPGCList(), u"C"));
    dmAppendCell(Keep(dmAppendProgram(c, u"C-pg"))->GetCellList(), u"c4", bonus);
    root = Keep(dmAppendPGC(setMenus->GetPGCList(), u"Root"));
    audio = Keep(dmAppendPGC(setMenus->GetPGCList(), u"Audio"));
    titleMenu = Keep(dmAppendPGC(managerMenus->GetPGCList(), u"TitleMenu"));
    ooObj::CommitDatabase(database.Get());
  }

  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  std::vector<TZuzSwizzler<ooObj>> kept;
  OScene *opening = nullptr, *middle = nullptr, *bonus = nullptr;
  OPGC *a = nullptr, *b1 = nullptr, *b2 = nullptr, *b3 = nullptr, *c = nullptr;
  OPGC *root = nullptr, *audio = nullptr, *titleMenu = nullptr;
  OPGCBlock* block = nullptr;
  OCell *c1 = nullptr, *c2 = nullptr;
  OCellBlock* cellBlock = nullptr;
};
