// A fixture for joins of scenes and cells: a project with one title set
// (one title, one menu language), a track folder, tracks of any kind with
// scenes a second apart listed in the title set's title track list, angle
// scenes on numbered angle streams, and program chains whose cells and
// cell blocks play given scenes.
#pragma once

#include "PgcBuilders.h"
#include "dmAssetTest.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTitle.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "ooList.h"

#include "Timecode.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class dmSceneJoinTest : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    titleSet = ODVD::GetDVD(database.Get())->GetScenario(false)->GetVTS(1);
    ASSERT_NE(titleSet, nullptr);
    title = titleSet->GetTitle(1);
    menus = dmAt<OLanguage>(titleSet->GetLanguageList(), 0);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(menus, nullptr);
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }

  // ---- tracks and scenes ----------------------------------------------------------------------
  // A track of the class with `count` scenes a second apart, named
  // "<name>-1", "<name>-2" ...; `listed` puts it at the end of the title
  // set's title track list.
  OTrack* Track(int32_t classId, const std::u16string& name, int32_t count, bool listed = true) {
    OTrack* track = Keep(dmAddTrack(folder, classId, name));
    for (int32_t i = 0; i < count; ++i)
      scenes[name].push_back(Keep(dmAddScene(track, CTimecode(0, 0, i, 0, kFrameType30),
                                             name + u"-" + std::u16string(1, char16_t(u'1' + i)))));
    if (listed) titleSet->GetTitleTrackList()->AddReference(track);
    return track;
  }
  // Scene n (1-based) of the track named.
  OScene* Scene(const std::u16string& name, int32_t n) { return scenes[name][size_t(n - 1)]; }
  // An angle scene of scene n of the named video track on the track's
  // angle stream with the number (made on first use).
  OAngleScene* GiveAngle(const std::u16string& name, int32_t n, int16_t number = 1) {
    OScene* scene = Scene(name, n);
    auto* track = dynamic_cast<OVideoTrack*>(scene->GetTrack());
    OAngle*& angle = angles[{track, number}];
    if (!angle) angle = Keep(dmAddAngle(track, number));
    return Keep(dmAddAngleScene(scene, angle, name + u"-" + std::u16string(1, char16_t(u'0' + n)) + u"-a"));
  }

  // The title track list Stills (still show), Angles, V2, V3, Slides
  // (slide show), V4, two scenes each and three on Angles, whose scenes 1
  // and 3 are multi-angle: a join of every connection class.
  void BuildJoinLayout() {
    Track(kOStillShowTrackClassId, u"Stills", 2);
    Track(kOVideoTrackClassId, u"Angles", 3);
    Track(kOVideoTrackClassId, u"V2", 2);
    Track(kOVideoTrackClassId, u"V3", 2);
    Track(kOSlideShowTrackClassId, u"Slides", 2);
    Track(kOVideoTrackClassId, u"V4", 2);
    GiveAngle(u"Angles", 1);
    GiveAngle(u"Angles", 3);
  }

  // ---- program chains -------------------------------------------------------------------------
  // A program chain of the domain with one program whose cells play the
  // scenes in order.
  OPGC* Chain(ODomain* domain, std::initializer_list<OSceneAbstract*> played) {
    OPGC* chain = Keep(dmAppendPGC(domain->GetPGCList(), u"Chain"));
    OProgram* program = Keep(dmAppendProgram(chain, u"Chain-pg"));
    for (OSceneAbstract* scene : played) Cell(program->GetCellList(), scene);
    return chain;
  }
  OCell* Cell(ooOrderedList* cells, OSceneAbstract* scene) {
    return Keep(dmAppendCell(cells, u"Cell", scene));
  }
  // A cell block at the end of the program whose cells play the scene and
  // its angle scenes, in order.
  OCellBlock* Block(OProgram* program, OScene* scene) {
    auto* block = Keep(
        dynamic_cast<OCellBlock*>(dmAppendNamed(program->GetCellList(), kOCellBlockClassId, u"Chain_cellB")));
    Cell(block->GetCellList(), scene);
    for (int32_t i = 0, count = dmCount(scene->GetAngleSceneList()); i < count; ++i)
      Cell(block->GetCellList(), dmAt<OSceneAbstract>(scene->GetAngleSceneList(), i));
    return block;
  }
  // Cell n (0-based) of the program or block's cell list.
  template <class Cells>
  static OCell* CellAt(Cells* holder, int32_t n) {
    return dmAt<OCell>(holder->GetCellList(), n);
  }

  OVTS* titleSet = nullptr;
  OTitle* title = nullptr;
  OLanguage* menus = nullptr;
  OTrackGroup* folder = nullptr;
  std::map<std::u16string, std::vector<OScene*>> scenes;
  std::map<std::pair<ooObj*, int16_t>, OAngle*> angles;
};
