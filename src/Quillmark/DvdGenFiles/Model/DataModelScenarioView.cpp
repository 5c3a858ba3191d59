// The data-model scenario view: construction, the factory, handles and the
// navigation lists.
#include "DataModelScenarioView.h"

#include "GenFilesParams.h"

#include "ooObj.h"

#include "ZuzDatabase.h"

DataModelScenarioView::DataModelScenarioView(CZuzDatabaseBase* database) : m_database(database) {}

std::shared_ptr<ScenarioView> DataModelScenarioView::Make(const GenFilesParams& params) {
  // The record carries the project database as an opaque pointer.
  auto* database = static_cast<CZuzDatabaseBase*>(const_cast<void*>(params.m_pProjectDatabase));
  if (!database) return nullptr;
  return std::make_shared<DataModelScenarioView>(database);
}

ooObj* DataModelScenarioView::Object(uint32_t id) const {
  if (id == 0) return nullptr;
  return ooObj::FindObject(m_database, kooObjClassId, static_cast<int32_t>(id), true);
}

// PENDING: Generator IX.
VideoSpaceHandle DataModelScenarioView::GetVideoManager() { return {}; }

// PENDING: Generator IX.
std::vector<VideoSpaceHandle> DataModelScenarioView::GetTitleSets() { return {}; }

// PENDING: Generator IX.
std::vector<TitleHandle> DataModelScenarioView::GetTitles(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
std::vector<PgcHandle> DataModelScenarioView::GetPgcs(TitleHandle) { return {}; }

// PENDING: Generator IX.
std::vector<ProgramHandle> DataModelScenarioView::GetPrograms(PgcHandle) { return {}; }

// PENDING: Generator IX.
std::vector<CellHandle> DataModelScenarioView::GetCells(ProgramHandle) { return {}; }

// PENDING: Generator IX.
SceneHandle DataModelScenarioView::GetLinkedScene(CellHandle) { return {}; }

// PENDING: Generator IX.
TrackHandle DataModelScenarioView::GetTrackOfScene(SceneHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(TitleHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(PgcHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(SceneHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(TrackHandle) { return {}; }

// PENDING: Generator IX.
PgcHandle DataModelScenarioView::GetFirstPlayPgc() { return {}; }
