// Domains: program chains made from a dropped track (one program per
// scene) or scene. A program chain whose program cannot be made leaves
// again with what it made.
#include "ODomain.h"

#include "OPGC.h"
#include "OScene.h"
#include "OTrack.h"
#include "dmListReads.h"

#include "ooIterator.h"
#include "ooList.h"

#include "MString.h"
#include "ZuzSwizzler.h"

#include <cstddef>
#include <memory>

namespace {

MString PGCNameFor(ooObj* source) {
  auto* element = dynamic_cast<OElement*>(source);
  MString name;
  if (element) name.Format(u"%s-pgc", dmNameOf(element).c_str());
  return name;
}

}  // namespace

// The scenes in track order; scene i plays story i of the selection.
OAction* ODomain::CreatePGCFromTrack(ooObj* track, const dmStorySelection* stories) {
  auto* source = dynamic_cast<OTrack*>(track);
  if (!source) return nullptr;
  TZuzSwizzler<OPGC> chain(AddNewPGC(PGCNameFor(source)));
  if (chain.IsNull()) return nullptr;
  std::unique_ptr<ooIterator> scenes(source->GetSceneIterator(nullptr, true, -1));
  size_t i = 0;
  for (ooObj* scene = ooIterator::SafeCurrent(scenes.get()); scene;
       scene = ooIterator::SafeNext(scenes.get()), ++i) {
    const int32_t story = dmStoryAt(stories, i);
    if (!chain->CreateProgramForScene(scene, story)) return DiscardPGC(chain.Get());
  }
  return chain.Get();
}

OAction* ODomain::CreatePGCFromScene(ooObj* scene, int32_t story) {
  if (!dynamic_cast<OScene*>(scene)) return nullptr;
  TZuzSwizzler<OPGC> chain(AddNewPGC(PGCNameFor(scene)));
  if (chain.IsNull()) return nullptr;
  if (!chain->CreateProgramForScene(scene, story)) return DiscardPGC(chain.Get());
  return chain.Get();
}

// The programs and cells made so far go with it: their scene links and
// track registrations are undone and nothing of them stays in the file.
OAction* ODomain::DiscardPGC(OAction* chain) {
  if (ooOrderedList* chains = GetPGCList()) chains->Remove(chain, true);
  return nullptr;
}
