// The time map of a title (see TMap.h).
#include "TMap.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "MapEntryTab.h"
#include "OwnedChain.h"
#include "VobSet.h"
#include "VobUnit.h"

namespace {

// A unit of another angle than the first is passed over.
bool IsMarked(const SVobUnitRecord& unit) { return unit.stream != 0; }

// Doubles as the test for a known resolution: 0 means neither system, so a caller must check for
// it before dividing by the result.
int FramesPerSecond(int resolution) {
  switch (resolution) {
    case C_TMAP::kNtsc:
      return 30;
    case C_TMAP::kPal:
      return 25;
    default:
      return 0;
  }
}

}  // namespace

// The map owns its entries and its unit nodes. The VOB set and the TV system are only pointed to
// and are not deleted here.
C_TMAP::~C_TMAP() {
  DeleteChain(mEntryHead);
  DeleteChain(m_pTMapVobUnitHead);
}

// Names are kept in call order, which becomes the playing order in CollectUnits. A name added
// twice stays twice, and its units are then collected twice.
int C_TMAP::AddSceneName(const std::string& scene) {
  mSceneNames.push_back(scene);
  return 0;
}

int C_TMAP::GetSize() const { return 4 + C_MapEntryTab::kSize * mEntryCount; }

// Must run after Upload and before Write, because Write puts out mHeader as it stands. The time
// unit gets one byte, so it fits up to 255; the entry count is at most 2048 and fits the short.
void C_TMAP::SetHeader(int offset) {
  mStartOffset = offset;
  mHeader[0] = static_cast<unsigned char>(mTimeUnit);
  mHeader[1] = 0;
  SetShort(mHeader + 2, static_cast<int16_t>(mEntryCount));
}

// Splits the time into hours, minutes and seconds and joins them again, so the result is seconds
// times the frame rate: 3725 s is 1:02:05, and at 30 frames gives 111750.
int C_TMAP::GetFrame(int seconds, int resolution) {
  const int fps = FramesPerSecond(resolution);
  if (fps == 0) {
    GenError(GenFormat("Illegal Resolution<%d>(C_TMAP::GetFrame() \n", resolution));
    return -1;
  }
  const int hours = seconds / 3600;
  const int minutes = seconds / 60 % 60;
  return ((hours * 60 + minutes) * 60 + seconds % 60) * fps;
}

int C_TMAP::GetTotalFrame() const {
  if (!m_pTMapVobUnitHead) {
    GenError("m_pTMapVobUnitHead is NULL. (C_TMAP::GetTotalFrame())");
    return -1;
  }
  int total = 0;
  for (C_TMapVobUnitList* node = m_pTMapVobUnitHead; node; node = node->Next()) {
    // A node without a unit adds nothing here, whereas UploadTMapList treats one as an error.
    if (node->GetVobUnit() && !IsMarked(*node->GetVobUnit())) total += node->GetFrameCount();
  }
  return total;
}

// Returns 0 even when no unit can be chosen; the time unit and the planned entries then stay 0,
// and UploadTMapList makes nothing.
int C_TMAP::SetTimeUnit() {
  mTimeUnit = 0;
  mPlannedEntries = 0;
  const int total = GetTotalFrame();
  const int fps = FramesPerSecond(mResolution);
  if (total < 0 || fps == 0) return 0;
  const int seconds = total / fps;
  // The division drops a started second. Below two full seconds there is no multiple of the unit
  // with a whole unit of time left after it, so no entry is planned.
  if (seconds < 2) return 0;
  // Rounds seconds / 2049 up, the smallest unit that keeps to 2048 entries: 2049 s gives unit 1
  // and 2048 entries, 2050 s gives unit 2 and 1024.
  mTimeUnit = (seconds + 2048) / 2049;
  // One less than the quotient, so the last target lies at least one time unit before the end and
  // a unit containing it can be found.
  mPlannedEntries = seconds / mTimeUnit - 1;
  return 0;
}

// For each multiple of the time unit, the unit containing that frame: the
// first whose running frame total exceeds the frame index.
int C_TMAP::UploadTMapList() {
  // Node and frame total carry over from one entry to the next. Targets only grow, so one pass
  // along the chain serves them all, and a long unit may serve several entries.
  const C_TMapVobUnitList* node = m_pTMapVobUnitHead;
  int before = 0;  // frames of the units ahead of node
  for (int k = 1; k <= mPlannedEntries; ++k) {
    const int target = GetFrame(k * mTimeUnit, mResolution);
    if (target < 0) return -1;
    while (node) {
      const SVobUnitRecord* unit = node->GetVobUnit();
      if (!unit) {
        GenError("pVobUnit is NULL?? (C_TMAP::UploadTMapList())\n");
        return -1;
      }
      // The comparison is strict, so a target on a boundary goes to the later unit: with units of
      // 15 frames, target 30 passes the first two and stops at the third, where 30 + 15 > 30.
      if (!IsMarked(*unit) && before + node->GetFrameCount() > target) break;
      if (!IsMarked(*unit)) before += node->GetFrameCount();
      node = node->Next();
    }
    if (!node) {
      GenError("pTMapVobUnit is NULL?? (C_TMAP::UploadTMapList()) \n");
      return -1;
    }
    auto* entry = new C_MapEntryTab;
    entry->CopyCommon(*this);
    entry->SetVobUnitNode(node);
    AppendToChain(mEntryHead, mEntryTail, entry);
    ++mEntryCount;
  }
  return 0;
}

// The units of each scene in playing order: from the scene's first unit
// on while the units carry its name, passing over marked units.
int C_TMAP::CollectUnits() {
  // Kept across scenes, so a new scene starts a new cell only if its VOB or cell id differs from
  // that of the last collected unit.
  const SVobUnitRecord* previous = nullptr;
  for (const std::string& scene : mSceneNames) {
    // The search restarts at the first unit for each scene, so scenes may play in another order
    // than their units are stored. Without a VOB set the first scene already fails.
    C_VobUnit* unit = mVobSet ? mVobSet->GetFirstUnit() : nullptr;
    while (unit && unit->record.sceneName != scene) unit = unit->Next();
    if (!unit) {
      GenError(GenFormat("VobUnit can not be found, Scene name<%s> (C_TMAP::Upload()) \n", scene.c_str()));
      return -1;
    }
    for (; unit; unit = unit->Next()) {
      const SVobUnitRecord& record = unit->record;
      // Tested before the name, so a marked unit never ends the run, whatever scene it belongs to.
      if (IsMarked(record)) continue;
      if (record.sceneName != scene) break;
      const int newCell =
          previous && previous->vobId == record.vobId && previous->cellId == record.cellId ? 0 : 1;
      // The node is handed the address of the record inside the VOB set, not a record of its own.
      auto* node = new C_TMapVobUnitList(&record, newCell);
      node->CopyCommon(*this);
      AppendToChain(m_pTMapVobUnitHead, m_pTMapVobUnitTail, node);
      previous = &record;
    }
  }
  return 0;
}

int C_TMAP::UploadFromDB(TitleHandle title, const C_VobSet* vobSet, CLayoutVideoAttr* tvSystem) {
  ScenarioView* view = GetView();
  if (!view || !title) return -1;
  SetTitleName(view->GetName(title));
  SetVobSet(vobSet);
  mTvSystem = tvSystem;
  SetResolution(view->GetDefaultResolution());
  const std::vector<PgcHandle> pgcs = view->GetPgcs(title);
  if (pgcs.empty()) return -1;
  const ScenarioView::SPgcAttributes first = view->GetPgcAttributes(pgcs.front());
  // Only the first chain is looked at; a nonzero place means that it belongs to a block.
  if (first.blockPlace != 0) {
    GenError(GenFormat("TMap is only OneSequential Title, but PGC Block<%s> exist(s), title<%s>",
                       first.blockName.c_str(), mTitleName.c_str()));
    return -1;
  }
  for (ProgramHandle program : view->GetPrograms(pgcs.front())) {
    for (CellHandle cell : view->GetCells(program)) {
      // A cell block stands for its first cell.
      const ScenarioView::SCellAttributes cellAttributes = view->GetCellAttributes(cell);
      if (cellAttributes.inBlock && cellAttributes.angle != 0) continue;
      const SceneHandle scene = view->GetLinkedScene(cell);
      if (!scene) {
        GenError(GenFormat("SceneObj is NULL, titleName<%s> (C_TMAP::UploadFromDB())", mTitleName.c_str()));
        return -1;
      }
      const int status = AddSceneName(view->GetName(scene));
      if (status < 0) return status;
    }
  }
  return Upload();
}

// The order matters: the time unit needs the frame total of the collected units, and the entries
// need the time unit. After a failure the nodes and entries made so far stay in their chains until
// the destructor frees them.
int C_TMAP::Upload() {
  int status = CollectUnits();
  if (status < 0) return status;
  if (FramesPerSecond(mResolution) == 0) {
    // Called only for its error message; the map stays empty and the status is still 0.
    GetFrame(0, mResolution);
    return 0;
  }
  SetTimeUnit();
  status = UploadTMapList();
  if (status < 0) return status;
  for (C_MapEntryTab* entry = mEntryHead; entry; entry = entry->Next()) {
    status = entry->UploadFromDB();
    if (status < 0) return status;
  }
  return 0;
}

int C_TMAP::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat(" VTS_TMAP:[Title:%s] Time Unit=%d, NumberofMapEntries=%d \n",
                                mTitleName.c_str(), mTimeUnit, mEntryCount));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mHeader), sizeof mHeader);
  if (status != static_cast<int32_t>(sizeof mHeader)) {
    GenError("Write failed. (VTS_TMAP)");
    return status < 0 ? status : -1;
  }
  WriteLayoutLog(log, "  flag          MAP_ENA                  SceneName\n");
  int total = status;
  // The entries' lines go to the log as one text: one line per entry.
  std::string lines;
  for (C_MapEntryTab* entry = mEntryHead; entry; entry = entry->Next()) {
    const int written = entry->Write(file, &lines);
    if (written < 0) {
      // The lines of the entries handled so far still reach the log when one fails.
      WriteLayoutLog(log, lines);
      return written;
    }
    total += written;
  }
  WriteLayoutLog(log, lines);
  return total;
}
