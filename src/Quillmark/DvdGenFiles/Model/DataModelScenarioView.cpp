// The data-model scenario view: construction, the factory, handles and the
// navigation lists.
//
// Every query takes the object layer's global lock for its whole run, so
// the engine thread changes nothing while it reads; the objects it reaches
// are kept by counted references for the call and the answer carries
// object IDs only.
#include "DataModelScenarioView.h"

#include "GenFilesParams.h"

#include "OCell.h"
#include "ODVD.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "OElement.h"
#include "ooList.h"
#include "ooObj.h"

#include "MString.h"
#include "ScopeLocks.h"
#include "ZuzDatabase.h"

namespace {

using Found = DataModelScenarioView::Found;

// The IDs and classes of the list's elements in order; `flatten` answers
// the list of an element that stands for its own elements (a chain block,
// a cell block), null for one that is listed itself.
template <class Flatten>
void CollectIds(ooList* list, std::vector<Found>& found, Flatten flatten) {
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    TZuzSwizzler<ooObj> element = dmAt(list, i);
    if (!element) continue;
    if (ooList* inner = flatten(element.Get()))
      CollectIds(inner, found, flatten);
    else
      found.push_back(
          Found{static_cast<uint32_t>(element->GetObjectID()), static_cast<int32_t>(element->GetClassID())});
  }
}

std::vector<Found> IdsOf(ooList* list) {
  std::vector<Found> found;
  CollectIds(list, found, [](ooObj*) -> ooList* { return nullptr; });
  return found;
}

}  // namespace

DataModelScenarioView::DataModelScenarioView(CZuzDatabaseBase* database) : m_database(database) {}

std::shared_ptr<ScenarioView> DataModelScenarioView::Make(const GenFilesParams& params) {
  // The record carries the project database as an opaque pointer.
  auto* database = static_cast<CZuzDatabaseBase*>(const_cast<void*>(params.m_pProjectDatabase));
  if (!database) return nullptr;
  return std::make_shared<DataModelScenarioView>(database);
}

OScenario* DataModelScenarioView::Scenario(TZuzSwizzler<ooObj>& hold) const {
  ODVD* root = m_database ? ODVD::FindDVD(m_database) : nullptr;
  hold = root ? root->GetScenario(false) : nullptr;
  return dynamic_cast<OScenario*>(hold.Get());
}

ooObj* DataModelScenarioView::Object(uint32_t id) const {
  if (id == 0 || !m_database || !m_classes) return nullptr;
  int32_t classId = 0;
  {
    std::lock_guard<std::mutex> lock(m_classes->section);
    const auto known = m_classes->classes.find(id);
    if (known != m_classes->classes.end()) classId = known->second;
  }
  if (classId != 0) {
    if (ooObj* object = ooObj::FindObject(m_database, classId, static_cast<int32_t>(id), true)) return object;
  }
  // Not seen yet, or gone from its class: search every class.
  ooObj* object = ooObj::FindObject(m_database, kooObjClassId, static_cast<int32_t>(id), true);
  if (object) Remember(id, static_cast<int32_t>(object->GetClassID()));
  return object;
}

void DataModelScenarioView::Remember(uint32_t id, int32_t classId) const {
  if (!m_classes || id == 0) return;
  std::lock_guard<std::mutex> lock(m_classes->section);
  m_classes->classes[id] = classId;
}

VideoSpaceHandle DataModelScenarioView::GetVideoManager() {
  return ReadScenario(
      [&](OScenario* scenario) { return HandleOf<VideoSpaceHandle>(scenario->GetVideoMgr()); });
}

std::vector<VideoSpaceHandle> DataModelScenarioView::GetTitleSets() {
  return ReadScenario(
      [&](OScenario* scenario) { return HandlesOf<VideoSpaceHandle>(IdsOf(scenario->GetVTSList())); });
}

std::vector<TitleHandle> DataModelScenarioView::GetTitles(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id,
                          [&](OVTS* set) { return HandlesOf<TitleHandle>(IdsOf(set->GetTitleList())); });
}

// A chain block stands for its chains.
std::vector<PgcHandle> DataModelScenarioView::GetPgcs(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* domain) -> std::vector<PgcHandle> {
    std::vector<Found> ids;
    CollectIds(domain->GetPGCList(), ids, [](ooObj* element) -> ooList* {
      auto* block = dynamic_cast<OPGCBlock*>(element);
      return block ? block->GetChildList() : nullptr;
    });
    return HandlesOf<PgcHandle>(ids);
  });
}

std::vector<ProgramHandle> DataModelScenarioView::GetPrograms(PgcHandle pgc) {
  return ReadObject<OPGC>(
      pgc.id, [&](OPGC* chain) { return HandlesOf<ProgramHandle>(IdsOf(chain->GetChildList())); });
}

// A cell block stands for its cells.
std::vector<CellHandle> DataModelScenarioView::GetCells(ProgramHandle program) {
  return ReadObject<OProgram>(program.id, [&](OProgram* own) -> std::vector<CellHandle> {
    std::vector<Found> ids;
    CollectIds(own->GetChildList(), ids, [](ooObj* element) -> ooList* {
      auto* block = dynamic_cast<OCellBlock*>(element);
      return block ? block->GetChildList() : nullptr;
    });
    return HandlesOf<CellHandle>(ids);
  });
}

SceneHandle DataModelScenarioView::GetLinkedScene(CellHandle cell) {
  return ReadObject<OCellAbstract>(
      cell.id, [&](OCellAbstract* own) { return HandleOf<SceneHandle>(own->GetLinkedScene()); });
}

TrackHandle DataModelScenarioView::GetTrackOfScene(SceneHandle scene) {
  return ReadObject<OSceneAbstract>(
      scene.id, [&](OSceneAbstract* own) { return HandleOf<TrackHandle>(own->GetTrack()); });
}

namespace {

// The Name (at most 255 characters) in UTF-8; empty for none.
std::string NameOf(ooObj* object) { return dmNameOrEmpty(object).ToUtf8(); }

}  // namespace

std::string DataModelScenarioView::GetName(VideoSpaceHandle h) { return ReadObject<ooObj>(h.id, NameOf); }

std::string DataModelScenarioView::GetName(TitleHandle h) { return ReadObject<ooObj>(h.id, NameOf); }

std::string DataModelScenarioView::GetName(PgcHandle h) { return ReadObject<ooObj>(h.id, NameOf); }

std::string DataModelScenarioView::GetName(SceneHandle h) { return ReadObject<ooObj>(h.id, NameOf); }

std::string DataModelScenarioView::GetName(TrackHandle h) { return ReadObject<ooObj>(h.id, NameOf); }

PgcHandle DataModelScenarioView::GetFirstPlayPgc() {
  return ReadScenario([&](OScenario* scenario) { return HandleOf<PgcHandle>(scenario->GetFirstPGC()); });
}
