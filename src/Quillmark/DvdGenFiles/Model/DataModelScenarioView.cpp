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
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  OScenario* scenario = Scenario(hold);
  return scenario ? HandleOf<VideoSpaceHandle>(scenario->GetVideoMgr()) : VideoSpaceHandle{};
}

std::vector<VideoSpaceHandle> DataModelScenarioView::GetTitleSets() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  OScenario* scenario = Scenario(hold);
  return scenario ? HandlesOf<VideoSpaceHandle>(IdsOf(scenario->GetVTSList()))
                  : std::vector<VideoSpaceHandle>();
}

std::vector<TitleHandle> DataModelScenarioView::GetTitles(VideoSpaceHandle vts) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* set = ObjectAs<OVTS>(vts.id, hold);
  return set ? HandlesOf<TitleHandle>(IdsOf(set->GetTitleList())) : std::vector<TitleHandle>();
}

// A chain block stands for its chains.
std::vector<PgcHandle> DataModelScenarioView::GetPgcs(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* domain = ObjectAs<OTitle>(title.id, hold);
  if (!domain) return {};
  std::vector<Found> ids;
  CollectIds(domain->GetPGCList(), ids, [](ooObj* element) -> ooList* {
    auto* block = dynamic_cast<OPGCBlock*>(element);
    return block ? block->GetChildList() : nullptr;
  });
  return HandlesOf<PgcHandle>(ids);
}

std::vector<ProgramHandle> DataModelScenarioView::GetPrograms(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGC>(pgc.id, hold);
  return chain ? HandlesOf<ProgramHandle>(IdsOf(chain->GetChildList())) : std::vector<ProgramHandle>();
}

// A cell block stands for its cells.
std::vector<CellHandle> DataModelScenarioView::GetCells(ProgramHandle program) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OProgram>(program.id, hold);
  if (!own) return {};
  std::vector<Found> ids;
  CollectIds(own->GetChildList(), ids, [](ooObj* element) -> ooList* {
    auto* block = dynamic_cast<OCellBlock*>(element);
    return block ? block->GetChildList() : nullptr;
  });
  return HandlesOf<CellHandle>(ids);
}

SceneHandle DataModelScenarioView::GetLinkedScene(CellHandle cell) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OCellAbstract>(cell.id, hold);
  return own ? HandleOf<SceneHandle>(own->GetLinkedScene()) : SceneHandle{};
}

TrackHandle DataModelScenarioView::GetTrackOfScene(SceneHandle scene) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OSceneAbstract>(scene.id, hold);
  return own ? HandleOf<TrackHandle>(own->GetTrack()) : TrackHandle{};
}

namespace {

// The Name (at most 255 characters) in UTF-8; empty for none.
std::string NameOf(ooObj* object) { return dmNameOrEmpty(object).ToUtf8(); }

}  // namespace

std::string DataModelScenarioView::GetName(VideoSpaceHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return NameOf(ObjectAs<ooObj>(h.id, hold));
}

std::string DataModelScenarioView::GetName(TitleHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return NameOf(ObjectAs<ooObj>(h.id, hold));
}

std::string DataModelScenarioView::GetName(PgcHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return NameOf(ObjectAs<ooObj>(h.id, hold));
}

std::string DataModelScenarioView::GetName(SceneHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return NameOf(ObjectAs<ooObj>(h.id, hold));
}

std::string DataModelScenarioView::GetName(TrackHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return NameOf(ObjectAs<ooObj>(h.id, hold));
}

PgcHandle DataModelScenarioView::GetFirstPlayPgc() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  OScenario* scenario = Scenario(hold);
  return scenario ? HandleOf<PgcHandle>(scenario->GetFirstPGC()) : PgcHandle{};
}
