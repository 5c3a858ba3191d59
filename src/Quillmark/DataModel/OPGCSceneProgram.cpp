// A program made for a scene: "%s-pg" after the scene, its first cell
// "%s-cell" linked to the scene (or to the story scene chosen), the
// program taken out again when the cell cannot be made.
//
// Built to the least the domains need (their program chains made from
// tracks and scenes): the cell skips the connection and aspect-ratio
// checks, and a multi-angle scene goes to CreateAngleCellBlock.
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OVideoScene.h"
#include "dmListReads.h"

#include "ooObj.h"

#include "MString.h"
#include "ZuzSwizzler.h"

OProgram* OPGC::CreateProgramForScene(ooObj* scene, int32_t story) {
  auto* played = dynamic_cast<OScene*>(scene);
  if (!played) return nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOProgramClassId));
  auto* program = dynamic_cast<OProgram*>(made.Get());
  if (!program) return nullptr;
  MString name;
  name.Format(u"%s-pg", dmNameOf(played).c_str());
  program->SetName(name.view(), true, true);
  AddProgram(program, true);
  if (!program->CreateCell(scene, true, story)) {
    RemoveProgram(program);
    return nullptr;
  }
  return program;
}

// A refused link takes the new cell out again.
OCellAbstract* OProgram::CreateCell(ooObj* scene, bool check, int32_t story) {
  auto* played = dynamic_cast<OScene*>(scene);
  if (!played) return nullptr;
  if (played->HasAngleScenes()) return CreateAngleCellBlock(scene, story);
  OSceneAbstract* linked = played;
  if (story != 0 && played->HasStoryScenes())
    if (OSceneAbstract* storyScene = played->GetStoryScene(story)) linked = storyScene;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOCellClassId));
  auto* cell = dynamic_cast<OCell*>(made.Get());
  if (!cell) return nullptr;
  MString name;
  name.Format(u"%s-cell", dmNameOf(linked).c_str());
  cell->SetName(name.view(), true, true);
  AddCell(cell);
  if (!cell->SetLinkedScene(linked, check)) {
    RemoveCell(cell);
    return nullptr;
  }
  cell->Notify(int32_t(kOCellSeamlessFlagId), 0, 0);
  return cell;
}
