// A program chain's programs made from scenes and tracks: one program
// "%s-pg" per scene, its first cell (or angle block) made with the
// program's checks; a program whose cell cannot be made goes again.
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTrack.h"
#include "dmNamedAfter.h"

#include "ooIterator.h"
#include "ooList.h"

#include <memory>

OProgram* OPGC::CreateProgramForScene(ooObj* scene, int32_t story) {
  auto* program = dynamic_cast<OProgram*>(dmCreateNamedAfter(kOProgramClassId, scene, u"%s-pg"));
  if (!program || !AddProgram(program, true)) return nullptr;
  if (!program->CreateCell(scene, true, story)) {
    RemoveProgram(program);
    return nullptr;
  }
  return program;
}

OProgram* OPGC::CreateProgramsFromTrack(ooObj* track, const dmStorySelection* stories) {
  auto* own = dynamic_cast<OTrack*>(track);
  std::unique_ptr<ooIterator> walk(own ? own->GetSceneIterator(nullptr, true, -1) : nullptr);
  OProgram* first = nullptr;
  size_t i = 0;
  for (ooObj* scene = ooIterator::SafeCurrent(walk.get()); scene;
       scene = ooIterator::SafeNext(walk.get()), ++i) {
    const int32_t story = dmStoryAt(stories, i);
    OProgram* program = CreateProgramForScene(scene, story);
    if (!program) return nullptr;
    if (!first) first = program;
  }
  return first;
}

OAction* OPGC::CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) {
  return CreateProgramsFromTrack(track, stories);
}
OAction* OPGC::CreateChildFromScene(ooObj* scene) { return CreateProgramForScene(scene, 0); }
